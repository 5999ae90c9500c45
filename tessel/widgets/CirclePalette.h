#pragma once
// A colour wheel: the wheel image scaled to the control, a thumb on the ring and a disc of
// the selected colour in the middle. Only points on the ring (more than 32 and at most 65
// pixels from the centre) move the thumb; the colour picked is the window's own pixel
// under the pointer, reported with code 27 (0, colour as COLORREF).

#include "tessel/controls/MControlFont.h"

namespace Tessel {

class CirclePalette : public MControlFont {
 public:
  static constexpr int kInnerRadius = 32, kOuterRadius = 65, kThumbSize = 10, kDragStep = 5;

  CirclePalette(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  const wchar_t* GetClassNameW() const override { return L"CirclePalette"; }

  // The wheel; unlike other controls this does not repaint.
  int SetImage(const wchar_t* file, int count) override;
  void SetSelectColor(COLORREF colour);
  COLORREF GetSelectColor() const { return m_colour; }
  // 1 when the point (window coordinates) lies on the ring and the thumb moved there.
  int MoveThumbPos(CPoint pt);
  // Whole pixels from the control's centre to the point.
  int GetDistanse(CPoint pt) const;
  // The thumb, in window coordinates.
  CRect GetThumbRect() const;
  bool IsDragging() const { return m_dragging; }

  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlMouseMove(UINT flags, CPoint pt) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;
  int OnControlLButtonUp(UINT flags, CPoint pt) override;

 private:
  // The window's back-buffer pixel at a client point, as COLORREF; false outside it.
  bool WindowPixel(CPoint pt, COLORREF& colour) const;

  COLORREF m_colour = 0x0000FF;
  CPoint m_thumbCentre{105, 35};  // relative to the control
  bool m_dragging = false;
  CPoint m_dragLast;
};

}  // namespace Tessel
