#pragma once
// A row of level segments: every segment is drawn grey and those up to the level yellow
// inside; a click on a segment sets the level.

#include "tessel/controls/MControlFont.h"

namespace Tessel {

class MLevelCtrl : public MControlFont {
 public:
  static constexpr int kSegmentHeight = 12, kGap = 5;

  MLevelCtrl(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  // The values shown; the level counts segments from 0 to maximum - minimum.
  void SetRangeValue(int minimum, int maximum);
  int GetMinValue() const { return m_min; }
  int GetMaxValue() const { return m_max; }
  // Clamped to the segments; returns the level.
  int SetLevelValue(int level);
  int GetLevelValue() const { return m_level; }
  void EnableShowText(int show);
  int GetSegmentCount() const { return m_max - m_min + 1; }
  // The segment under the point, -1 for none.
  int SegmentAt(CPoint pt) const;
  CString GetDisplayText() const;

  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;

 private:
  CRect Segment(int index) const;

  int m_min = 0, m_max = 15;
  int m_level = 0;
  int m_showText = 0;
};

}  // namespace Tessel
