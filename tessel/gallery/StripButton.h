#pragma once
// The gallery's stand-in for the skinned buttons: a skin strip whose frame follows the mouse
// (0 normal, 1 hover, 2 pressed, 3 disabled; checkable strips add 4 for the checked half),
// with an optional title over it. A fixed frame turns it into a picture of that one state.

#include "tessel/controls/MControlFont.h"

namespace Gallery {

using namespace Tessel;

// Notification codes the gallery's controls send to their dialog.
inline constexpr UINT kNotifyClicked = 1;

class StripButton : public MControlFont {
 public:
  StripButton(MObject* parent, UINT id, CRect rect, const wchar_t* title);

  void SetCheckable(int on) { m_checkable = on; }
  int IsChecked() const { return m_checked; }
  // -1 follows the mouse; any other value always shows that frame.
  void SetFixedFrame(int frame);
  int CurrentFrame() const;

  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlMouseMove(UINT flags, CPoint pt) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;
  int OnControlLButtonUp(UINT flags, CPoint pt) override;

 private:
  int m_hover = 0;
  int m_pressed = 0;
  int m_checked = 0;
  int m_checkable = 0;
  int m_fixedFrame = -1;
};

// A line or block of text.
class Label : public MControlFont {
 public:
  Label(MObject* parent, UINT id, CRect rect, const wchar_t* title);
  void DrawControl(HDC& dc, CRect clip) override;
};

}  // namespace Gallery
