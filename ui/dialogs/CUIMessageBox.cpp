/*
 * Builds and runs the skinned message box. Open creates the layered, framed window from its
 * background picture and centres it. InitUI then lays out the title, the vertically centred
 * message and one or two buttons, with labels taken from the text source. OnInitDialog keeps the
 * box topmost. OnMessage ends the modal loop with OK or Cancel, depending on which button sent the
 * notification.
 */
#include "ui/dialogs/CUIMessageBox.h"

#include "tessel/controls/MButton.h"
#include "tessel/controls/MText.h"

namespace corvid::ui {

using namespace Tessel;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int kFontSize = 16;
constexpr int kButtonFontSize = 14;

MButton* AddButton(MDialog& dialog, UINT id, CRect rect, const std::wstring& text) {
  auto* button = static_cast<MButton*>(dialog.CreateControl(L"MButton", id, rect, text.c_str()));
  if (!button) return nullptr;
  button->SetImage(L"btn_apply.png", 4);
  button->SetFrameSize(8);
  button->SetFontWidth(kButtonFontSize);
  button->SetTextColor(Color(kWhite));
  return button;
}

}  // namespace

CUIMessageBox::CUIMessageBox(std::wstring title, std::wstring message, int style, TextSource text)
    : title_(std::move(title)), message_(std::move(message)), style_(style), text_(std::move(text)) {}

bool CUIMessageBox::Open(MWindow* parent) {
  LoadBKImage(L"bk_prompt.png");
  SetBackMode(BACK_MODE_FRAME, 30);
  // When there is no parent, the box is created without an owner window.
  if (!Create(parent ? parent->GetSafeHwnd() : nullptr, L"MessageBox", 0x96000000u, WS_EX_TOOLWINDOW,
              CRect(0, 0, kWidth, kHeight)))
    return false;
  CenterWindow();
  return true;
}

void CUIMessageBox::InitUI(CRect client) {
  const int w = client.Width(), h = client.Height();
  SetLayeredWindow(1);
  // The title row spans the client width less 20 pixels on each side, from y 15 to 40.
  if (auto* title = static_cast<MText*>(CreateArea(L"MText", kTitle, CRect(20, 15, w - 20, 40), title_.c_str()))) {
    title->SetFontWidth(kFontSize);
    title->SetAlignment(DT_CENTER);
    title->SetTextColor(Color(kWhite));
  }
  if (auto* message = static_cast<MText*>(
          CreateArea(L"MText", kMessage, CRect(20, h / 2 - 30, w - 20, h / 2 + 30), message_.c_str()))) {
    message->SetFontWidth(kFontSize);
    message->SetVAlignment(DT_VCENTER);
    message->SetAlignment(DT_CENTER);
    message->EnableMultiLine(1);
    message->EnableVCenter(1);
    message->SetTextColor(Color(kWhite));
  }
  if (style_ == kOneButtonStyle) {
    AddButton(*this, kFirstButton, CRect(60, h - 40, w - 60, h - 10), text_(20));
  } else if (style_ == kTwoButtonStyle) {
    // The two 100-pixel buttons sit 20 pixels either side of the centre line. At width 380 they
    // span 70–170 and 210–310.
    const int c = w / 2;
    AddButton(*this, kFirstButton, CRect(c - 120, h - 40, c - 20, h - 10), text_(23));
    AddButton(*this, kSecondButton, CRect(c + 20, h - 40, c + 120, h - 10), text_(25));
  }
}

int CUIMessageBox::OnInitDialog() {
  MDialog::OnInitDialog();
  SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  return 1;
}

LONG CUIMessageBox::OnMessage(UINT id, UINT code, UINT, LONG) {
  // Notifications other than code 2 are passed over, returning 0.
  if (code != 2) return 0;
  if (id == kFirstButton) return DoOK(), 1;
  if (id == kSecondButton) return DoCancel(), 1;
  return 0;
}

UINT ShowMessageBox(MWindow* parent, const std::wstring& message, const std::wstring& title, int style,
                    const TextSource& text) {
  auto box = std::make_unique<CUIMessageBox>(title, message, style, text);
  // A box that cannot be created answers 2, the same value as a cancel.
  if (!box->Open(parent)) return 2;
  return box->ShowModal(SW_SHOWNORMAL);
}

}  // namespace corvid::ui
