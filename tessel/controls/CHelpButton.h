#pragma once
// A help mark: its one-frame image, and its title in the window's balloon tip (left of the
// point under its top-left corner) while the mouse is over it. It reports nothing.

#include "tessel/controls/MButtonBase.h"

namespace Tessel {

class CHelpButton : public MButtonBase {
 public:
  CHelpButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible = 1, int enabled = 1);

  int GetStateCount() const override { return 1; }
  int GetFrameIndex() const override { return 0; }
  int OnControlMouseMove(UINT flags, CPoint pt) override;

 protected:
  void DrawState(HDC& cache, const CRect& slice, int state) override;
  void OnPress(UINT, CPoint) override {}
  void OnClick(UINT, CPoint) override {}
};

}  // namespace Tessel
