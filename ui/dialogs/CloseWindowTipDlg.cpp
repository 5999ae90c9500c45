/*
 * Asks whether closing the window should go to the tray or exit, and stores the answer in the
 * settings file. InitUI builds the heading, two radio buttons in one group and the apply button.
 * OnInitDialog then sets the radios from the stored exit_mode. Only apply ends the dialog, after
 * writing the choice.
 */
#include "ui/dialogs/CloseWindowTipDlg.h"

#include "tessel/controls/CRadioButton.h"
#include "tessel/controls/MButton.h"
#include "tessel/controls/MText.h"

namespace corvid::ui {

using namespace Tessel;

namespace {

CRadioButton* Radio(MDialog& dialog, UINT id) { return dynamic_cast<CRadioButton*>(dialog.GetControl(id)); }

}  // namespace

bool CloseWindowTipDlg::Open(MWindow* parent) {
  if (!Create(parent ? parent->GetSafeHwnd() : nullptr, L"CloseWindowTipDlg", 0x96000000u, 0,
              CRect(0, 0, kWidth, kHeight)))
    return false;
  CenterWindow();
  return true;
}

void CloseWindowTipDlg::InitUI(CRect client) {
  const int w = client.Width(), h = client.Height();
  if (auto* heading = static_cast<MText*>(
          CreateArea(L"MText", kHeading, CRect(w / 2 - 130, 5, w / 2 + 130, 35), text_(170).c_str())))
    heading->SetAlignment(DT_CENTER, DT_VCENTER);
  const struct {
    UINT id;
    int text;
    CRect rect;
  } radios[] = {{kTray, 171, CRect(30, 60, 355, 90)}, {kExit, 172, CRect(30, 95, 355, 125)}};
  for (const auto& r : radios) {
    auto* radio = static_cast<CRadioButton*>(CreateControl(L"CRadioButton", r.id, r.rect, text_(r.text).c_str()));
    if (!radio) continue;
    radio->SetImage(L"btn_radiobox.png", 8);
    radio->SetGroupName(kExitModeSetting);
  }
  // This default is replaced in OnInitDialog by the stored value.
  if (auto* tray = Radio(*this, kTray)) tray->SetCheck(1);
  if (auto* apply = static_cast<MButton*>(
          CreateControl(L"MButton", kApply, CRect(w - 120, h - 50, w - 20, h - 20), text_(22).c_str())))
    apply->SetImage(L"btn_apply.png", 4);
}

int CloseWindowTipDlg::OnInitDialog() {
  MDialog::OnInitDialog();
  SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
  // Any stored value other than kExitModeExit, including none, selects the tray option.
  const bool exits = settings_.ReadSettingInt(kExitModeSetting) == kExitModeExit;
  if (auto* tray = Radio(*this, kTray)) tray->SetControlCheck(exits ? 0 : 1);
  if (auto* exit = Radio(*this, kExit)) exit->SetControlCheck(exits ? 1 : 0);
  return 1;
}

LONG CloseWindowTipDlg::OnMessage(UINT id, UINT code, UINT, LONG) {
  if (code != 2) return 0;
  if (id == kApply) {
    const CRadioButton* tray = Radio(*this, kTray);
    // A failed write is not reported: the opener reads back whatever is stored.
    settings_.WriteSettingString(kExitModeSetting, tray && tray->GetCheck() ? L"1" : L"2");
    DoOK();
  }
  // Every code-2 notification is reported as handled, whether or not it came from apply.
  return 1;
}

}  // namespace corvid::ui
