/*
 * Maps the stored close behaviour to an action and to a tooltip text number. AskCloseBehaviour
 * runs the close-behaviour question and then reads the setting back, so the caller gets whatever
 * the dialog stored.
 */
#include "ui/CloseBehaviour.h"

#include "ui/dialogs/CloseWindowTipDlg.h"

namespace corvid::ui {

namespace {
constexpr int kTooltipMinimise = 171;
constexpr int kTooltipExit = 172;
}  // namespace

CloseAction ChooseCloseAction(int exit_mode, bool tray_host_present) {
  if (exit_mode == 0) return CloseAction::kAsk;
  if (exit_mode == kExitModeTray) return tray_host_present ? CloseAction::kHide : CloseAction::kMinimise;
  return CloseAction::kExit;
}

int CloseTooltipText(int exit_mode) { return exit_mode == kExitModeExit ? kTooltipExit : kTooltipMinimise; }

int AskCloseBehaviour(Tessel::MWindow* parent, const SettingsFile& settings, const TextSource& text) {
  {
    // The inner scope destroys the dialog before the setting is read back.
    CloseWindowTipDlg question(settings, text);
    if (question.Open(parent)) question.ShowModal(Tessel::SW_SHOW);
  }
  return settings.ReadSettingInt(kExitModeSetting);
}

}  // namespace corvid::ui
