// The gallery's page of edit fields and lists: typing, limits, renaming a row in place, and
// a list of ten thousand items.

#include <string>

#include "tessel/base/Utf8.h"

#include "tessel/controls/DListBox.h"
#include "tessel/controls/MEdit.h"
#include "tessel/controls/MListBox.h"
#include "tessel/controls/MText.h"
#include "tessel/gallery/GalleryDialog.h"

namespace Gallery {
namespace {

// ARGB colours: the accent for headings, the text colour for edit fields and the caption colour
// for labels.
constexpr uint32_t kAccent = 0xFF10A8FD, kTextColour = 0xFFE6E6E6, kCaptionColour = 0xFFB4B4B4;
constexpr int kLongListCount = 10000;

MEdit* AddEdit(MPanel& page, UINT id, CRect rect, const wchar_t* text) {
  // Every edit field uses a four-frame image strip, the light text colour and a 15-point font.
  auto* edit = static_cast<MEdit*>(page.CreateControl(L"MEdit", id, rect, text, 1, 1));
  edit->SetImage(L"img_edit.png", 4);
  edit->SetTextColor(kTextColour);
  edit->SetFontWidth(15);
  return edit;
}

template <class List>
List* AddList(MPanel& page, const wchar_t* className, UINT id, CRect rect) {
  // The same helper serves MListBox and DListBox, since both take these setters. The rectangle and
  // class name come from the caller.
  auto* list = static_cast<List*>(page.CreateControl(className, id, rect, nullptr, 1, 1));
  list->SetEditImage(L"img_edit.png", 4);
  list->SetFontWidth(15);
  list->EnableShowEdit(1);
  return list;
}

}  // namespace

void GalleryDialog::BuildEditAndLists(MPanel& page) {
  AddBackdrop(page, NextId(), CRect(100, 80, 620, 400));
  AddText(page, NextId(), CRect(120, 88, 600, 118), L"Edit fields: click and type", kAccent, 15);
  AddText(page, NextId(), CRect(120, 130, 300, 164), L"Profile name", kCaptionColour, 14);
  AddEdit(page, kIdEditName, CRect(300, 130, 600, 164), L"Profile 1");
  AddText(page, NextId(), CRect(120, 180, 300, 214), L"Delay (ms, digits)", kCaptionColour, 14);
  auto* delay = AddEdit(page, kIdEditDelay, CRect(300, 180, 420, 214), L"50");
  // The delay field takes digits only and at most five characters, so it tops out at 99999.
  delay->EnableNumber(1);
  delay->SetLimitText(5);
  auto* help = static_cast<MText*>(
      AddText(page, NextId(), CRect(120, 230, 600, 390),
              L"Enter or a click elsewhere ends an edit; Control+C, X and V use the clipboard. A list row is "
              L"renamed after a double click on it.",
              kCaptionColour, 13));
  help->EnableMultiLine(1);
  help->SetVAlignment(DT_TOP);

  AddBackdrop(page, NextId(), CRect(660, 80, 1140, 690));
  AddText(page, NextId(), CRect(680, 88, 1120, 118), L"Lists: double click a profile to rename it", kAccent, 15);
  auto* profiles = AddList<MListBox>(page, L"MListBox", kIdProfileList, CRect(680, 130, 1120, 280));
  // The fourth name is longer than the 440-px row, so its display is cut short.
  for (const wchar_t* name : {L"Default", L"Shooter", L"Strategy",
                              L"A profile whose name is far too long for the row it is shown in, so it ends short"})
    profiles->AddString(name, 0);
  AddText(page, NextId(), CRect(680, 300, 1120, 330), L"Ten thousand items (wheel scrolls)", kAccent, 15);
  auto* many = AddList<DListBox>(page, L"DListBox", kIdLongList, CRect(680, 340, 1120, 670));
  // Each item is passed its 0-based index, while the text counts from 1: index 0 reads "Item 1".
  for (int i = 0; i < kLongListCount; ++i) many->AddString((L"Item " + std::to_wstring(i + 1)).c_str(), i, 0);
}

// Besides the notification line: the text an edit ended with (`text <id> <utf-8>`) and the
// name a row was given (`row <index> <utf-8>`), so that a script can check what was typed.
void GalleryDialog::OnEditPageMessage(UINT id, UINT code, UINT wParam, LONG lParam) {
  // Code 29 from either edit field prints the field's final text as UTF-8.
  if ((id == kIdEditName || id == kIdEditDelay) && code == 29)
    if (auto* edit = static_cast<MEdit*>(GetControl(id)))
      Say("text %u %s", id, ToUtf8(edit->GetEditText()).c_str());
  auto* list = static_cast<MListBox*>(GetControl(kIdProfileList));
  // Past this point only the profile list is handled. Other ids, or a missing list, end the call
  // here.
  if (id != kIdProfileList || !list) return;
  // For code 29 from the list, lParam is the row index, and the row's new text is printed.
  if (code == 29) Say("row %ld %s", static_cast<long>(lParam), ToUtf8(list->GetItemText(lParam)).c_str());
  if (code == 3) {
    // wParam is the row. It is selected first, so the editor opens on that row.
    list->SetCurSel(static_cast<int>(wParam));
    list->ShowEdit();
  }
}

}  // namespace Gallery
