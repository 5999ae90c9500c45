/*
 * Shows a busy animation in a square, topmost, draggable tool window centred over its owner. Open
 * creates the window, InitUI adds the GIF, and OnInitDialog sets the colour, the stacking and the
 * timer.
 */
#include "ui/dialogs/WaitDlg.h"

#include "tessel/controls/CGifPicture.h"

namespace corvid::ui {

using namespace Tessel;

namespace {
constexpr COLORREF kBackground = 0x333333;
constexpr UINT kAnimationPeriodMs = 10;
}  // namespace

bool WaitDlg::Open(MWindow& owner) {
  const CRect around = owner.GetWindowRect();
  // Centring by offset: an owner 800 wide at left 100 gives x = 100 + (800 - 102) / 2 = 449.
  const int x = around.left + (around.Width() - kSize) / 2;
  const int y = around.top + (around.Height() - kSize) / 2;
  return Create(owner.GetSafeHwnd(), L"WaitDlg", 0x96000000u, WS_EX_TOOLWINDOW, CRect(x, y, x + kSize, y + kSize)) !=
         nullptr;
}

void WaitDlg::InitUI(CRect) {
  SetLayeredWindow(1);
  auto* gif = static_cast<CGifPicture*>(CreateControl(L"CGifPicture", kAnimation, CRect(1, 1, kSize - 1, kSize - 1)));
  if (!gif) return;
  gif->SetImage(L"loading.gif", 1);
  gif->SetRunState(1, 0);
  gif->AddMTimer();
}

int WaitDlg::OnInitDialog() {
  MDialog::OnInitDialog();
  GetPaintManager().SetBackColor(kBackground, kBackground);
  SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetMTimer(kAnimationPeriodMs);
  EnableWndDrag(1);
  return 1;
}

}  // namespace corvid::ui
