#pragma once
// A row of colour swatches, one square per colour (as tall as the control, 4 pixels
// apart); a press on one selects it and reports code 27 (index, colour as COLORREF).

#include <vector>

#include "tessel/controls/MControlFont.h"

namespace Tessel {

class CColorSelect : public MControlFont {
 public:
  static constexpr int kGap = 4;

  CColorSelect(MObject* parent, UINT id, CRect rect, int visible = 1);

  const wchar_t* GetClassNameW() const override { return L"CColorSelect"; }

  void SetColors(std::vector<COLORREF> colours);
  // -1 when nothing is selected.
  int GetSelectIndex() const { return m_select; }
  // 0 when nothing is selected.
  COLORREF GetSelectColor() const;
  // The swatch under a window point, -1 for none.
  int SwatchAt(CPoint pt) const;

  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;

 private:
  std::vector<COLORREF> m_colours;
  int m_select = -1;
};

}  // namespace Tessel
