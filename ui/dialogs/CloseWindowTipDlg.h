#pragma once
// The close-behaviour question, 360 x 200: close minimises to the tray (radio 31, stored
// "exit_mode" 1) or exits (radio 32, stored 2). It closes only through its apply button,
// which stores the choice; the window manager's close is ignored. The opener reads the
// stored value back.

#include "platform/SettingsFile.h"
#include "tessel/framework/MDialog.h"
#include "ui/UiTypes.h"
#include "ui/dialogs/DialogTexts.h"

namespace corvid::ui {

inline constexpr wchar_t kExitModeSetting[] = L"exit_mode";
inline constexpr int kExitModeTray = 1;
inline constexpr int kExitModeExit = 2;

class CloseWindowTipDlg final : public Tessel::MDialog {
 public:
  static constexpr int kWidth = 360, kHeight = 200;
  static constexpr UINT kHeading = 30, kTray = 31, kExit = 32, kApply = 33;

  CloseWindowTipDlg(SettingsFile settings, TextSource text) : settings_(std::move(settings)), text_(std::move(text)) {}

  // Creates the window centred over `parent` (over the work area while it is hidden).
  bool Open(Tessel::MWindow* parent);

  int OnInitDialog() override;
  void InitUI(Tessel::CRect client) override;
  void UISize(Tessel::CRect) override {}
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;
  LONG OnCloseRequest() override { return 0; }

 private:
  SettingsFile settings_;
  TextSource text_;
};

}  // namespace corvid::ui
