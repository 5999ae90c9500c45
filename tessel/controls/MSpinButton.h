#pragma once
// A numeric spinner: the value at the left and two image buttons at the right that step it
// up and down, wrapping round at the ends of the range. With the focus, typed digits are
// appended to the value (or start it again when it would grow past the digit limit).
// Every step is reported as code 28.

#include "tessel/controls/MPanel.h"

namespace Tessel {

class CImageButton;

class MSpinButton : public MPanel {
 public:
  static constexpr UINT kUpId = 30, kDownId = 31;
  static constexpr int kButtonWidth = 16;

  MSpinButton(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  void SetRange(int minimum, int maximum);
  void SetLimitLength(int digits) { m_digits = digits; }
  void SetValue(int value);
  int GetValue() const { return m_value; }

  void InitControl(PaintManager* manager) override;
  LONG OnBaseMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;
  void SetControlRect(CRect rect) override;
  void DrawControl(HDC& dc, CRect clip) override;
  int SetControlFocus(int focus) override;
  int OnControlKeyDown(UINT vk, UINT repeat, UINT modifier) override;

 private:
  void Step(int value);

  CImageButton* m_up = nullptr;
  CImageButton* m_down = nullptr;
  int m_value = 0;
  int m_min = 1, m_max = 100;
  int m_digits = 3;
};

}  // namespace Tessel
