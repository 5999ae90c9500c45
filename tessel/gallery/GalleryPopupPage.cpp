// The gallery's page of popups: combo boxes (a short list, one that scrolls, one with a text
// too long for its field) and a button that opens a popup menu modally. The menu's result
// is printed as `menu-result <id>` (0 when cancelled), each notification it posts to the
// gallery as `menu-notify <wParam> <id>`.

#include "tessel/controls/MButton.h"
#include "tessel/controls/MComboBox.h"
#include "tessel/controls/MText.h"
#include "tessel/controls/MenuWnd.h"
#include "tessel/gallery/GalleryDialog.h"

namespace Gallery {
namespace {

constexpr uint32_t kAccent = 0xFF10A8FD, kTextColour = 0xFFE6E6E6;
constexpr UINT kOpenMenuMessage = WM_APP + 20;
constexpr UINT kMenuNotifyMessage = WM_APP + 21;

MComboBox* AddCombo(MPanel& page, UINT id, CRect rect) {
  auto* combo = static_cast<MComboBox*>(page.CreateControl(L"MComboBox", id, rect, nullptr, 1, 1));
  combo->SetImage(L"img_combobox.png", 4);
  combo->SetTextColor(kTextColour);
  combo->SetFontWidth(14);
  return combo;
}

}  // namespace

void GalleryDialog::BuildPopups(MPanel& page) {
  AddBackdrop(page, NextId(), CRect(100, 80, 620, 460));
  AddText(page, NextId(), CRect(120, 88, 600, 118), L"Combo boxes", kAccent, 15);
  auto* rate = AddCombo(page, kIdRateCombo, CRect(120, 130, 360, 164));
  for (const wchar_t* text : {L"125Hz", L"250Hz", L"500Hz", L"1000Hz"}) rate->AddItem(text, rate->GetCount() + 1);
  rate->SetCurSel(3);
  auto* profiles = AddCombo(page, kIdProfileCombo, CRect(120, 190, 360, 224));
  for (int i = 1; i <= 8; ++i) profiles->AddItem((L"Profile " + std::to_wstring(i)).c_str(), i);
  profiles->SetCurSel(0);
  auto* longest = AddCombo(page, NextId(), CRect(120, 250, 360, 284));
  longest->AddItem(L"A profile name far too long to fit into the field of its combo box", 1);
  longest->AddItem(L"\u914d\u7f6e\u6587\u4ef6 \u2014 \u4e2d\u6587", 2);
  longest->SetCurSel(0);
  auto* off = AddCombo(page, NextId(), CRect(120, 310, 360, 344));
  off->AddItem(L"Disabled", 1);
  off->SetCurSel(0);
  off->SetEnabled(0);

  AddBackdrop(page, NextId(), CRect(680, 80, 1140, 460));
  AddText(page, NextId(), CRect(700, 88, 1120, 118), L"Popup menu", kAccent, 15);
  auto* open = static_cast<MButton*>(
      page.CreateControl(L"MButton", kIdOpenMenu, CRect(720, 130, 840, 164), L"Open menu", 1, 1));
  open->SetImage(L"btn_apply.png", 4);
  open->SetFontWidth(13);
}

void GalleryDialog::OnPopupPageNotify(UINT id, UINT code) {
  // After this click has been handled: the menu's modal loop must not run inside the button.
  if (id == kIdOpenMenu && code == 2) PostMessageW(kOpenMenuMessage);
}

bool GalleryDialog::OnPopupPageMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kMenuNotifyMessage) {
    Say("menu-notify %lu %ld", static_cast<unsigned long>(wParam), static_cast<long>(lParam));
    return true;
  }
  if (msg != kOpenMenuMessage) return false;
  MControl* button = GetControl(kIdOpenMenu);
  if (!button) return true;
  CPoint below(button->GetRect().left, button->GetRect().bottom + 2);
  ClientToScreen(below);
  auto* menu = new MenuWnd(this);  // deletes itself when its window is gone
  if (!menu->Create(GetSafeHwnd(), below, kMenuNotifyMessage)) {
    delete menu;
    return true;
  }
  menu->AddMenu(L"Show the main window", kIdMenuShow, L"", 0, 0);
  menu->AddMenu(L"Start with the system", kIdMenuAutostart, L"", 0, 0);
  menu->SetItemCheck(L"Start with the system", 1);
  menu->AddSeparator(0, L"");
  menu->AddMenu(L"Exit", kIdMenuExit, L"", 0, 0);
  Say("menu-shown");
  const UINT result = menu->ShowModal(SW_SHOWNORMAL);
  Say("menu-result %u", result);
  return true;
}

}  // namespace Gallery
