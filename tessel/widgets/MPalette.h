#pragma once
// A hue and brightness field: hue runs left to right, brightness from full at the top to
// dark at the bottom of the field (SetPalletHeight; the control's height by default). A
// press or a drag picks the colour under the thumb ("img_palette_thumb.png") and reports
// code 27 (0, colour as COLORREF).

#include "tessel/controls/MControlFont.h"

namespace Tessel {

class MPalette : public MControlFont {
 public:
  MPalette(MObject* parent, UINT id, CRect rect, int visible = 1);

  const wchar_t* GetClassNameW() const override { return L"MPalette"; }

  // Moves the thumb to the colour's hue and brightness.
  void SetSelectColor(COLORREF colour);
  COLORREF GetSelectColor() const { return m_colour; }
  void SetPalletHeight(int height);
  // The colour of the field at a point relative to the control.
  COLORREF ColourAt(CPoint local) const;
  CPoint GetThumbPoint() const { return m_thumb; }

  void InitControl(PaintManager* manager) override;
  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlMouseMove(UINT flags, CPoint pt) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;
  int OnControlLButtonUp(UINT flags, CPoint pt) override;

 private:
  int FieldHeight() const { return m_height > 0 ? m_height : m_rect.Height(); }
  void Pick(CPoint pt);

  COLORREF m_colour = 0x0000FF;
  CPoint m_thumb;  // relative to the control
  int m_height = 0;
  bool m_dragging = false;
};

}  // namespace Tessel
