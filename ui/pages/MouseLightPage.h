#pragma once
// The mouse light page (503): the mode list, the controls the selected mode uses (by its
// config_func bits), the area colours, the music controls, and the mouse picture showing the
// live frames. Every edit is a core call (core/LightOperations.h); the page only reads its
// controls, calls, and shows what came back.

#include <array>
#include <cstdint>

#include "core/LightOperations.h"
#include "ui/pages/PageController.h"

namespace corvid::ui {

class MouseLightPage final : public PageController {
 public:
  enum Id : uint32_t {
    kModeList = 555,
    kMousePicture = 556,
    kBrightness = 559,
    kSpeed = 561,
    kDirectionFirst = 563,
    kDirectionSecond = 564,
    kWheel = 565,
    kRed = 569,
    kGreen = 570,
    kBlue = 571,
    kFirstScheme = 572,
    kColourful = 579,
    kFirstArea = 586,
    kLastArea = 591,
    kAreaWheel = 592,
    kAreaRed = 596,
    kAreaGreen = 597,
    kAreaBlue = 598,
    kMusicScheme = 600,
    kSensitivity = 602,
  };
  // Slider moved, colour picked, in-place edit finished.
  static constexpr uint32_t kCodeMoved = 8, kCodeColour = 27, kCodeEdited = 29;
  // The music scheme list: its rows' texts and schemes.
  struct MusicChoice {
    int text;
    int32_t scheme;
  };
  static constexpr std::array<MusicChoice, 3> kMusicChoices = {{{926, 13}, {928, 17}, {929, 19}}};

  using PageController::PageController;
  uint32_t ContainerId() const override;
  std::span<const ControlRow> Rows() const override;
  bool Handle(const Notification& n) override;
  void Reload(PageReload reload) override;
  void OnWorkerEvent(const WorkerEvent& event) override;

  // Handlers (the table names them).
  void ModeClicked(const Notification&);
  void BrightnessMoved(const Notification&);
  void SpeedMoved(const Notification&);
  void DirectionClicked(const Notification&);
  void SchemePressed(const Notification&);
  void WheelPicked(const Notification&);
  void ColourEdited(const Notification&);
  void AreaPressed(const Notification&);
  void AreaWheelPicked(const Notification&);
  void AreaColourEdited(const Notification&);
  void MusicSchemeChosen(const Notification&);
  void SensitivityMoved(const Notification&);

  // What the page shows, for the tests.
  int32_t CurrentMode() const { return current_mode_; }
  const LightControls& Shown() const { return shown_; }
  int SelectedArea() const { return selected_area_; }
  const LedColours& LiveColours() const { return live_; }
  const OperationResult& LastResult() const { return last_; }

 private:
  void Load();
  void ShowMode(const LightRecord& row, const LightControls& controls);
  void ShowControls(const LightControls& controls);
  void ShowColour(uint32_t id_red, uint32_t wheel, uint32_t colour);
  void ShowAreas(const std::array<uint32_t, kLightMode5AreaCount>& areas);
  void ShowMusic();
  void ShowLive(const LedColours& leds);
  // Runs an edit of the active mode; the wait dialog shows while the task it posted runs.
  void Send(const std::function<OperationResult()>& operation);
  void Edit(LightField field, int32_t value);
  int32_t ColourOfFields(uint32_t first_id) const;
  void StoreArea(uint32_t colour);
  void SetShown(uint32_t first, uint32_t last, bool shown);

  int32_t current_mode_ = 0;
  LightControls shown_;
  int selected_area_ = 0;
  LedColours live_{};
  OperationResult last_;
};

}  // namespace corvid::ui
