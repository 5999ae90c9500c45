#pragma once
// A scroll bar: a range, a position inside it and a page size, shown as a track with a
// thumb. MScroll keeps the numbers and the mouse handling; CScrollVertical and
// CScrollHorizontal say along which edge the bar runs and draw it.

#include "tessel/controls/MControlFont.h"

namespace Tessel {

class MScroll : public MControlFont {
 public:
  MScroll(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  // Virtual operations added after MControlFont's, in order. MScroll itself does nothing.
  virtual int MoveRange(int) { return 0; }
  virtual void SetRange() {}
  virtual void SetRangeEx() {}

  // A non-zero page (step) replaces the page size (step); page 0 keeps the automatic page.
  int SetScrollInfo(int range, int position, int page, int step);
  int SetScrollMaxRange(int range);
  int SetScrollSize(int page, int step);
  int SetScrollCurrentPos(int position);
  int SetScrollCurrentPosEx(int position);
  int SetScrollFinalPos();
  // Moves by rows steps, clamped to [0, range]; 1 when the position changed.
  int ScrollRow(int rows);
  int GetScrollMaxRange() const { return m_range; }
  int GetScrollCurrentPos() const { return m_position; }
  int GetScrollPage() const { return m_page; }
  int GetScrollStep() const { return m_step; }
  int IsChangeing() const { return m_changing; }
  // The thumb can be moved only while the page is smaller than the range.
  int IsUsable() const { return m_range > 0 && m_page < m_range; }
  CRect GetThumbRect() const { return m_thumb; }
  int GetHoverState() const { return m_state; }

  void SetControlRect(CRect rect) override;
  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlMouseMove(UINT flags, CPoint pt) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;
  int OnControlLButtonUp(UINT flags, CPoint pt) override;

 protected:
  // The geometry along one axis: the thumb follows the position (ex: the position counts
  // against range - track length, as item lists use it), or the position follows a thumb
  // moved by `delta` pixels (the distance actually moved is returned).
  void PlaceThumb(bool vertical, bool ex);
  int MoveThumb(bool vertical, int delta);
  virtual bool IsVertical() const { return true; }

 private:
  int TrackStart(bool vertical) const { return vertical ? m_rect.top : m_rect.left; }
  int TrackLength(bool vertical) const { return vertical ? m_rect.Height() : m_rect.Width(); }
  int ThumbStart(bool vertical) const { return vertical ? m_thumb.top : m_thumb.left; }
  int ThumbLength(bool vertical) const { return vertical ? m_thumb.Height() : m_thumb.Width(); }
  void SetThumb(bool vertical, int start, int length);
  void SetState(int state);
  Image* BarImage();

  int m_range = 1000;
  int m_position = 0;
  int m_page = 0;
  int m_step = 10;
  int m_autoPage = 1;
  CRect m_thumb;
  int m_state = 0;  // 0 none, 1 over the thumb, 2 dragging
  CPoint m_anchor;
  int m_changing = 0;
};

}  // namespace Tessel
