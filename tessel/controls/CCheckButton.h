#pragma once
// A check box: an eight-frame box strip (four unchecked states, four checked) at the left,
// vertically centred, and the title eight pixels to its right. A click, or Space while it
// has the focus, inverts the check.

#include "tessel/controls/MButtonBase.h"

namespace Tessel {

class CCheckButton : public MButtonBase {
 public:
  static constexpr int kGapAfterBox = 8;

  CCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible = 1, int enabled = 1);

  // Only while enabled; returns the check (unchanged when disabled).
  int SetCheck(int check) override;
  int GetStateCount() const override { return 8; }
  int HasFocusLook() const { return m_focused; }

  int SetControlFocus(int focus) override;
  int OnControlKeyDown(UINT vk, UINT repeat, UINT modifier) override;

 protected:
  void DrawState(HDC& cache, const CRect& slice, int state) override;
  void OnPress(UINT, CPoint) override {}
  void OnClick(UINT flags, CPoint pt) override;
  // What a click or Space does: a check box inverts its check.
  virtual void Toggle();
};

}  // namespace Tessel
