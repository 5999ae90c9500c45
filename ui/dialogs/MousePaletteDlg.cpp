/*
 * Lets the user pick one of the preset colours. InitUI creates the close button, one grouped
 * colour swatch per preset and the apply button with empty rectangles, then calls UISize to place
 * them. OnMessage records the clicked swatch's index and ends the dialog with cancel or OK.
 */
#include "ui/dialogs/MousePaletteDlg.h"

#include "tessel/controls/CColorButton.h"
#include "tessel/controls/CImageButton.h"
#include "tessel/controls/MButton.h"

namespace corvid::ui {

using namespace Tessel;

namespace {
constexpr int kSwatches = static_cast<int>(kPaletteColours.size());
constexpr const wchar_t* kSwatchGroup = L"DPI_COLOR";
}  // namespace

bool MousePaletteDlg::Open(MWindow* parent) {
  if (!Create(parent ? parent->GetSafeHwnd() : nullptr, L"Mouse PaletteDlg", 0x96000000u, 0,
              CRect(0, 0, kWidth, kHeight)))
    return false;
  CenterWindow();
  return true;
}

void MousePaletteDlg::InitUI(CRect client) {
  // Controls start with empty rectangles; UISize gives them their real positions.
  if (auto* close = static_cast<CImageButton*>(CreateControl(L"CImageButton", kClose, CRect())))
    close->SetImage(L"sysbtn_close.png", 4);
  for (int i = 0; i < kSwatches; ++i) {
    auto* swatch = static_cast<CColorButton*>(CreateControl(L"CColorButton", kFirstSwatch + i, CRect()));
    if (!swatch) continue;
    swatch->SetColor(kPaletteColours[static_cast<size_t>(i)]);
    swatch->SetGroupName(kSwatchGroup);
  }
  if (auto* apply = static_cast<MButton*>(CreateControl(L"MButton", kApply, CRect(), text_(803).c_str()))) {
    apply->SetImage(L"btn_apply.png", 4);
    apply->SetTextColor(Color(0xFEFFFFFF));
  }
  UISize(client);
}

void MousePaletteDlg::UISize(CRect client) {
  MControl* close = GetControl(kClose);
  // Until InitUI has created the controls there is nothing to place, so the method returns early.
  if (!close) return;
  const int w = client.Width(), h = client.Height();
  close->SetRect(CRect(w - 40, 15, w - 20, 35));
  for (int i = 0; i < kSwatches; ++i)
    if (MControl* swatch = GetControl(kFirstSwatch + i)) swatch->SetRect(CRect(25 + 39 * i, 100, 60 + 39 * i, 135));
  if (MControl* apply = GetControl(kApply)) apply->SetRect(CRect(w - 120, h - 50, w - 20, h - 20));
}

LONG MousePaletteDlg::OnMessage(UINT id, UINT code, UINT, LONG) {
  if (code != 2) return 0;
  if (id == kClose) return DoCancel(), 1;
  if (id == kApply) return DoOK(), 1;
  if (id >= kFirstSwatch && id < kFirstSwatch + kSwatches) {
    // The range check above keeps the index within kPaletteColours.
    selected_ = static_cast<int>(id - kFirstSwatch);
    return 1;
  }
  return 0;
}

}  // namespace corvid::ui
