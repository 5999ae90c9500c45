#pragma once
// A colour picker made of parts: a row of preset swatches (group "clr_palette_group"), a
// hue and brightness field (MPalette), the current colour in a swatch of its own (group
// "clr_sel_group") and its red, green and blue values and "#rrggbb" beside labels "R", "G",
// "B" and "#". The values are shown, not typed. Any pick reports code 27 (0, colour as
// COLORREF).

#include <vector>

#include "tessel/controls/MPanel.h"

namespace Tessel {

class CColorButton;
class MPalette;
class MText;

class CColorPalette : public MPanel {
 public:
  static constexpr UINT kPresetFirst = 10, kFieldId = 20, kCurrentId = 21, kLabelFirst = 30, kValueFirst = 40;
  static constexpr int kSwatch = 20, kGap = 4, kRow = 24;

  CColorPalette(MObject* parent, UINT id, CRect rect, int visible = 1);

  const wchar_t* GetClassNameW() const override { return L"CColorPalette"; }

  void SetSelectColor(COLORREF colour);
  COLORREF GetSelectColor() const { return m_colour; }
  // "%02x%02x%02x" of red, green and blue.
  static CString HexText(COLORREF colour);
  MPalette* GetField() const { return m_field; }

  void InitControl(PaintManager* manager) override;
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;

 private:
  void ShowColour();

  COLORREF m_colour = 0x0000FF;
  std::vector<CColorButton*> m_presets;
  MPalette* m_field = nullptr;
  CColorButton* m_current = nullptr;
  std::vector<MText*> m_values;
};

}  // namespace Tessel
