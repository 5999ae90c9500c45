#pragma once
// A horizontal slider: a value between a minimum and a maximum, shown as a track filled up
// to a thumb, with an optional "title value[%]" text under it. The mouse presses, drags and
// releases the thumb; with the focus, the arrow keys, Home and End move it too.

#include "tessel/controls/MControlFont.h"

namespace Tessel {

class MSlider : public MControlFont {
 public:
  MSlider(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  // The track image: its top row is the filled part, its bottom row the empty track.
  int SetImage(const wchar_t* file, int count) override;
  // The thumb strip, four frames (normal, hover, dragging, disabled).
  int SetThumbImage(const wchar_t* file);
  // Values above the maximum count as the maximum, below the minimum as the minimum;
  // negative values are refused. Returns the value now held.
  int SetProgress(int value);
  int GetProgress() const { return m_value; }
  void SetMaxProgress(int maximum);
  int GetMaxProgress() const { return m_max; }
  void SetMinProgress(int minimum);
  int GetMinProgress() const { return m_min; }
  void SetShowText(int show);
  void SetScale(int scale) { m_scale = scale; }
  int GetScale() const { return m_scale; }
  void SetThumbSize(int width, int height);
  // The value under the point; a changed value moves the thumb and is reported (code 8).
  int MoveThumbPos(CPoint pt);
  CRect GetThumbRect() const { return m_thumb; }
  int GetState() const { return m_state; }
  // "title value" with "%" when the maximum is 100.
  CString GetDisplayText() const;

  void SetControlRect(CRect rect) override;
  void SetControlEnabled(int enabled) override;
  int SetControlFocus(int focus) override;
  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlMouseMove(UINT flags, CPoint pt) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;
  int OnControlLButtonUp(UINT flags, CPoint pt) override;
  int OnControlScroll(int, UINT, CPoint) override { return 1; }
  int OnControlKeyDown(UINT vk, UINT repeat, UINT modifier) override;

 private:
  void PlaceThumb();
  void SetState(int state);
  void SetValue(int value);


  int m_value = 0, m_min = 0, m_max = 10;
  Image* m_thumbImage = nullptr;
  int m_thumbFrameWidth = 0, m_thumbFrameHeight = 0;
  int m_thumbWidth = 16, m_thumbHeight = 27;
  CRect m_thumb;
  int m_state = 0;  // 0 normal, 1 over the thumb, 2 dragging
  int m_pressed = 0;
  int m_showText = 1;
  int m_scale = 1;
};

}  // namespace Tessel
