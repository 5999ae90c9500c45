#pragma once
// The pages of the main window, one controller each. The home page is the frame's own (the
// device selector); the others get their (control id, code) handler tables with the issues
// that build their behaviour: until then their controls only show, and a notification of
// theirs is left to the toolkit.

#include <optional>
#include <vector>

#include "core/ButtonOperations.h"
#include "core/PageReadings.h"
#include "core/PerformanceOperations.h"
#include "platform/pointer/PointerSettings.h"
#include "ui/pages/PageController.h"
#include "ui/pages/ProfileList.h"

namespace corvid::ui {

// Page containers (MTabLayout), all at (60, 60, w - 1, h - 1).
enum PageId : uint32_t {
  kPageHome = 50,
  kPageCustomKey = 51,     // keyboard family, no controls
  kPageKeyboardLight = 52, // keyboard family, no controls
  kPageMacro = 53,
  kPageKeyboardSettings = 54,
  kPageMouseKeys = 501,
  kPagePerformance = 502,
  kPageMouseLight = 503,
  kPageMouseSettings = 504,
};

class HomePage final : public PageController {
 public:
  static constexpr uint32_t kDeviceCaption = 55;
  static constexpr uint32_t kDeviceSelector = 56;
  static constexpr uint32_t kNotice = 57;
  static constexpr uint32_t kVersion = 58;

  using PageController::PageController;
  uint32_t ContainerId() const override { return kPageHome; }
  std::span<const ControlRow> Rows() const override;
  bool Handle(const Notification& n) override;

  // Handlers (the table names them).
  void DeviceChosen(const Notification&);
};

// The mouse keys page: the profile list with its import and export buttons, the button list
// and the mouse picture (both select the current button), the function type and value boxes,
// the key field and the assign button.
class MouseKeysPage final : public PageController {
 public:
  static constexpr uint32_t kImportProfile = 509;
  static constexpr uint32_t kExportProfile = 510;
  static constexpr uint32_t kProfileList = 512;
  static constexpr uint32_t kButtonList = 516;
  static constexpr uint32_t kMousePicture = 517;
  static constexpr uint32_t kFunctionType = 519;
  static constexpr uint32_t kFunctionValue = 520;
  static constexpr uint32_t kKeyField = 521;
  static constexpr uint32_t kAssign = 522;
  // Codes of the key field's editor: it opened, it ended.
  static constexpr uint32_t kCodeEditStarted = 30;
  static constexpr uint32_t kCodeEditDone = 29;

  explicit MouseKeysPage(PageHost& host) : PageController(host), profiles_(host) {}
  uint32_t ContainerId() const override { return kPageMouseKeys; }
  std::span<const ControlRow> Rows() const override;
  bool Handle(const Notification& n) override;
  void BeforeNotification(const Notification& n) override;
  void Reload(PageReload reload) override;
  void Built() override;

  // Handlers (the table names them).
  void ImportClicked(const Notification&);
  void ExportClicked(const Notification&);
  void ProfileClicked(const Notification&);
  void ButtonListPressed(const Notification&);
  void PicturePressed(const Notification&);
  void FunctionTypeChosen(const Notification&);
  void FunctionValueChosen(const Notification&);
  void KeyFieldStarted(const Notification&);
  void KeyFieldDone(const Notification&);
  void AssignClicked(const Notification&);

  // Shows every button's function for the current profile and makes the left button current.
  void RefreshButtonPage();
  // Shows the current button's function in the type box and the value box or key field.
  void ShowButtonFunction();
  // Fills the value box for the type shown (or shows the empty key field for a key).
  void FillFunctionValues();

  // What the page shows.
  int32_t CurrentButton() const { return current_button_; }
  const std::vector<ButtonEntry>& Buttons() const { return buttons_; }
  KeyFunctionType ShownType() const;
  const std::vector<FunctionChoice>& Values() const { return values_; }
  int ValueIndex() const { return value_index_; }
  bool KeyFieldShown() const { return key_field_shown_; }
  // The key the key field holds: the stored one, or the one its last edit captured.
  const ButtonFunction& KeyFieldKey() const { return field_key_; }
  ProfileList& Profiles() { return profiles_; }

 private:
  void SelectButton(int32_t key_value);
  void ShowFunctionText(int32_t key_value, const std::wstring& text);
  void KeyCaptured(const std::wstring& name);
  void EndKeyFieldEdit();
  bool KeyFieldEditing() const;

  ProfileList profiles_;
  std::vector<ButtonEntry> buttons_;
  int32_t current_button_ = kLeftButton;
  int type_index_ = 0;
  std::vector<FunctionChoice> values_;
  int value_index_ = -1;
  bool key_field_shown_ = false;
  ButtonFunction field_key_{KeyFunctionType::KeyboardKey, 0, {}};
};

// The performance page: the report rate, the desktop's pointer settings and the DPI levels
// with their colours and slider.
class PerformancePage final : public PageController {
 public:
  static constexpr uint32_t kFirstRate = 525;  // 525 to 528: 125, 250, 500, 1000 Hz
  static constexpr uint32_t kPointerSpeed = 530, kPointerSpeedText = 531, kPrecision = 532;
  static constexpr uint32_t kScrollLines = 534, kScrollLinesText = 535, kPageScroll = 536;
  static constexpr uint32_t kDoubleClick = 538, kDoubleClickText = 539;
  static constexpr uint32_t kDpiCaption = 543;
  static constexpr uint32_t kFirstLevel = 544;  // 544 to 549
  static constexpr uint32_t kDpiSlider = 551;
  static constexpr uint32_t kDpiScaleEnd = 553;
  static constexpr uint32_t kCodeSliderMoved = 8;
  // lParam of a DPI level's notification from its colour swatch.
  static constexpr int32_t kSwatchPart = 2;

  // Without pointer settings the pointer controls only show.
  explicit PerformancePage(PageHost& host, std::optional<PointerSettings> pointer = std::nullopt)
      : PageController(host), pointer_(std::move(pointer)) {}
  uint32_t ContainerId() const override { return kPagePerformance; }
  std::span<const ControlRow> Rows() const override;
  bool Handle(const Notification& n) override;
  void Reload(PageReload reload) override;
  void Built() override;

  // Handlers (the table names them).
  void RateClicked(const Notification&);
  void PointerSpeedMoved(const Notification&);
  void PrecisionClicked(const Notification&);
  void ScrollLinesMoved(const Notification&);
  void PageScrollClicked(const Notification&);
  void DoubleClickMoved(const Notification&);
  void LevelClicked(const Notification&);
  void DpiSliderMoved(const Notification&);
  void DpiSliderReleased(const Notification&);

  // Shows the current profile's stored settings (the worker's reload).
  void ReloadPerformancePage();
  // Shows the desktop's pointer settings (when the page is built).
  void ShowPointerSettings();

  // What the page shows.
  std::optional<int> CheckedRate() const { return checked_rate_; }
  std::optional<int> SelectedLevel() const { return selected_level_; }
  const std::vector<DpiLevelSetting>& Levels() const { return levels_; }
  const std::wstring& Caption() const { return caption_; }
  int DpiSliderPosition() const { return dpi_position_; }

 private:
  void ShowCaption(int32_t dpi);
  void CheckRate(std::optional<int> index);
  void ShowLevel(int level);
  void SetSlider(uint32_t id, uint32_t text_id, int value, const std::wstring& text);
  bool Checked(uint32_t id, bool& model);

  std::optional<PointerSettings> pointer_;
  std::optional<int> checked_rate_;
  std::optional<int> selected_level_;
  std::vector<DpiLevelSetting> levels_;
  std::wstring caption_;
  int dpi_position_ = 5;
  bool precision_ = false;
  bool page_scroll_ = true;
};

// The keyboard settings page (54) and the mouse settings page (504) answer to the same ids.
class SettingsPage final : public PageController {
 public:
  SettingsPage(PageHost& host, bool mouse) : PageController(host), mouse_(mouse) {}
  static constexpr uint32_t kLanguage = 132;
  static constexpr uint32_t kAutostart = 133;
  static constexpr uint32_t kRestore = 135;
  static constexpr uint32_t kWakeMethod = 613;

  uint32_t ContainerId() const override { return mouse_ ? kPageMouseSettings : kPageKeyboardSettings; }
  std::span<const ControlRow> Rows() const override;
  bool Handle(const Notification& n) override;
  void Built() override;

  // Handlers (the table names them).
  void RestoreClicked(const Notification&);
  void WakeMethodChosen(const Notification&);
  void LanguageChosen(const Notification&);
  void AutostartClicked(const Notification&);

  // The wake-up method the box shows (1 or 2).
  int32_t ShownWakeMethod() const { return wake_method_; }

 private:
  bool mouse_;
  int32_t wake_method_ = 1;
};

}  // namespace corvid::ui

#include "ui/pages/MacroPage.h"
#include "ui/pages/MouseLightPage.h"  // IWYU pragma: export
