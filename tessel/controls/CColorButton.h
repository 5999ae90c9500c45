#pragma once
// A colour swatch: its skin frame stretched, or a solid fill in its colour, with an optional
// grey border and a green frame while hovered or pressed. A press checks it (the checked
// swatch shows its pressed look) and unchecks the other swatches of its group.

#include "tessel/controls/MButtonBase.h"

namespace Tessel {

class CColorButton : public MButtonBase {
 public:
  CColorButton(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  const wchar_t* GetClassNameW() const override { return L"ColorButton"; }
  void SetColor(COLORREF colour);
  COLORREF GetColor() const { return m_colour; }
  // Only while enabled; checking unchecks the group. Returns the check.
  int SetCheck(int check) override;
  void SetVisibleBorder(bool visible);
  int GetFrameIndex() const override;
  int GetStateCount() const override { return 4; }

  int OnControlMouseMove(UINT flags, CPoint pt) override;

 protected:
  void DrawState(HDC& cache, const CRect& slice, int state) override;
  void OnPress(UINT flags, CPoint pt) override;

 private:
  COLORREF m_colour = 0xFFFFFF;
  bool m_border = false;
};

}  // namespace Tessel
