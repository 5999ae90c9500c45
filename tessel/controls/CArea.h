#pragma once
// A translucent overlay: a colour blended over what lies beneath with a graded transparency,
// or an opaque fill with an optional one-pixel frame.

#include "tessel/framework/MControl.h"

namespace Tessel {

class CArea : public MControl {
 public:
  CArea(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  // Transparency in percent at the start and the end of the gradient, and the COLORREF.
  void SetTransparent(int fromPercent, int toPercent, COLORREF colour);
  void SetFrame(int on, Color frameColour, int);
  void SetDirection(int vertical) { m_vertical = vertical; }

  void DrawControl(HDC& dc, CRect clip) override;

 private:
  int m_vertical = 1;
  int m_from = 80;
  int m_to = 80;
  COLORREF m_colour = 0xFFFFFF;
  int m_frame = 0;
  Color m_frameColour = 0xFE050505;
};

}  // namespace Tessel
