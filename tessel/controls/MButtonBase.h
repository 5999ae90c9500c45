#pragma once
// What every button of the family shares: the hover, pressed, checked and disabled state, the
// skin frame that shows it, the press and click reports, and the radio-style group. A
// concrete button overrides only what differs from the plain push button:
//   DrawState     how one state looks in its slice of the render cache (default: skin frame i
//                 as a nine-grid with the frame corner, the title in the control's alignment,
//                 grey when disabled, one pixel right and down while pressed);
//   OnPress       a press inside an enabled button (default: notify code 1);
//   OnClick       a release inside after a press (default: notify code 2);
//   GetFrameIndex the state shown (default: 0 normal, 1 hover, 2 pressed, 3 disabled, plus 4
//                 while checked when the strip has eight frames).

#include "tessel/controls/MControlFont.h"

namespace Tessel {

class MButtonBase : public MControlFont {
 public:
  MButtonBase(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible = 1, int enabled = 1);

  int IsHover() const { return m_hover; }
  int IsPressed() const { return m_pressed; }
  int GetCheck() const { return m_checked; }
  // Stores the check; a change repaints without redraw (the cache holds the checked states
  // too). Returns the check.
  virtual int SetCheck(int check);
  // Buttons with the same class name and group name among one container's children form a
  // group; the empty name is a group too.
  void SetGroupName(const wchar_t* name) { m_groupName = name ? name : L""; }
  const CString& GetGroupName() const { return m_groupName; }
  // The nine-grid corner of the skin frame; 0 stretches the frame as a whole.
  void SetFrameSize(int corner);
  int GetFrameSize() const { return m_frameCorner; }

  virtual int GetFrameIndex() const;
  // The states the render cache holds: eight for an eight-frame (check) strip, else four.
  virtual int GetStateCount() const { return m_imageCount >= 8 ? 8 : 4; }

  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlMouseMove(UINT flags, CPoint pt) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;
  int OnControlLButtonUp(UINT flags, CPoint pt) override;
  void SetControlEnabled(int enabled) override;

 protected:
  virtual void DrawState(HDC& cache, const CRect& slice, int state);
  virtual void OnPress(UINT flags, CPoint pt);
  virtual void OnClick(UINT flags, CPoint pt);
  // Unchecks the other buttons of this one's group (each repaints without redraw).
  void ResetGroupCheck();
  // Shows a new state: a repaint without redraw when the shown frame changed.
  void ShowState(int hover, int pressed);

  int m_hover = 0;
  int m_pressed = 0;
  int m_checked = 0;
  int m_frameCorner = 8;
  CString m_groupName;
};

}  // namespace Tessel
