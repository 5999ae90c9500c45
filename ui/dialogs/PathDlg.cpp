/*
 * Asks for one file path in a small modal window. Open creates it over the parent and centres it,
 * InitUI lays out the heading, the path field and the buttons, and OnMessage turns a press into
 * the result that AskForPath hands back.
 */
#include "ui/dialogs/PathDlg.h"

#include <memory>

#include "platform/XdgDirs.h"
#include "tessel/controls/MButton.h"
#include "tessel/controls/MEdit.h"
#include "tessel/controls/MText.h"

namespace corvid::ui {

using namespace Tessel;

bool PathDlg::Open(MWindow* parent) {
  if (!Create(parent ? parent->GetSafeHwnd() : nullptr, L"PathDlg", 0x96000000u, 0, CRect(0, 0, kWidth, kHeight)))
    return false;
  CenterWindow();
  return true;
}

void PathDlg::InitUI(CRect client) {
  const int w = client.Width(), h = client.Height();
  // The title stands alone without a filter name; otherwise it is the title, two spaces, then the
  // filter name, so "Save" with "*.txt" shows "Save  *.txt".
  const std::wstring heading = choice_.filter_name.empty() ? choice_.title : choice_.title + L"  " + choice_.filter_name;
  CreateArea(L"MText", kHeading, CRect(20, 10, w - 20, 40), heading.c_str());
  std::wstring suggested;
  // Only a save with a suggested name prefills the field; an open starts empty.
  if (choice_.save && !choice_.suggested_name.empty()) suggested = HomeFolder() + L"/" + choice_.suggested_name;
  if (auto* edit = static_cast<MEdit*>(CreateControl(L"MEdit", kPathField, CRect(20, 60, w - 20, 95), suggested.c_str()))) {
    edit->SetImage(L"img_edit.png", 4);
    edit->SetEditText(suggested.c_str());
  }
  const struct {
    UINT id;
    int text;
    CRect rect;
  } buttons[] = {{kOk, 23, CRect(w - 240, h - 55, w - 130, h - 20)}, {kCancel, 25, CRect(w - 120, h - 55, w - 20, h - 20)}};
  for (const auto& b : buttons)
    if (auto* button = static_cast<MButton*>(CreateControl(L"MButton", b.id, b.rect, text_(b.text).c_str())))
      button->SetImage(L"btn_apply.png", 4);
}

LONG PathDlg::OnMessage(UINT id, UINT code, UINT, LONG) {
  if (code != 2) return 0;
  if (id == kOk) {
    auto* edit = dynamic_cast<MEdit*>(GetControl(kPathField));
    const std::wstring path = edit ? edit->GetEditText() : std::wstring{};
    // An empty field leaves chosen_ unset, so OK on nothing reads as a cancel.
    if (!path.empty()) chosen_ = path;
    DoOK();
  } else if (id == kCancel) {
    DoCancel();
  }
  return 1;
}

std::optional<std::wstring> AskForPath(MWindow* parent, const FileChoice& choice, const TextSource& text) {
  auto dialog = std::make_unique<PathDlg>(choice, text);
  // A window that cannot be made counts as cancelled.
  if (!dialog->Open(parent)) return std::nullopt;
  dialog->ShowModal(SW_SHOWNORMAL);
  return dialog->Chosen();
}

}  // namespace corvid::ui
