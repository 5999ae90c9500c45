#pragma once
// The DPI level colour dialog, 320 x 260: seven preset swatches, apply (result 1) and close
// (result 2, also the window manager's close). The opener reads the selected index (0 when
// no swatch was clicked) and takes the preset's colour when the result is 1.

#include <array>
#include <cstdint>

#include "tessel/framework/MDialog.h"
#include "ui/UiTypes.h"
#include "ui/dialogs/DialogTexts.h"

namespace corvid::ui {

// The presets in swatch order, COLORREF (0x00BBGGRR): red, green, blue, yellow, pink,
// orange, white.
inline constexpr std::array<uint32_t, 7> kPaletteColours = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                                             0xC76EFF, 0x0080FF, 0xFFFFFF};

class MousePaletteDlg final : public Tessel::MDialog {
 public:
  static constexpr int kWidth = 320, kHeight = 260;
  static constexpr UINT kClose = 31, kFirstSwatch = 39, kApply = 46;

  explicit MousePaletteDlg(TextSource text) : text_(std::move(text)) {}

  // Creates the window centred over `parent`. False when the window could not be made.
  bool Open(Tessel::MWindow* parent);

  void InitUI(Tessel::CRect client) override;
  void UISize(Tessel::CRect client) override;
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;

  int SelectedIndex() const { return selected_; }
  uint32_t SelectedColour() const { return kPaletteColours[static_cast<size_t>(selected_)]; }

 private:
  TextSource text_;
  int selected_ = 0;
};

}  // namespace corvid::ui
