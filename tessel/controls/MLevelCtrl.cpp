/*
 * Shows a level as a row of equal segments, one per value from minimum to maximum, with an
 * optional caption below them. The level is stored as an offset from the minimum, from 0 to
 * maximum - minimum, and the caption adds the minimum back. Clicks pick a segment and report it as
 * code 2.
 */
#include "tessel/controls/MLevelCtrl.h"

#include <algorithm>

#include "tessel/framework/ControlFactory.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<MLevelCtrl, ControlFactory::kNoTitle, ControlFactory::kEnabledFromB>(
        L"MLevelCtrl", ControlFactory::kBothFactories)};

}  // namespace

MLevelCtrl::MLevelCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  m_halign = DT_CENTER;
}

void MLevelCtrl::SetRangeValue(int minimum, int maximum) {
  m_min = minimum;
  // The maximum is raised to at least the minimum, so there is always at least one segment.
  m_max = std::max(minimum, maximum);
  m_level = std::clamp(m_level, 0, m_max - m_min);
  UpdateControl(1);
}

int MLevelCtrl::SetLevelValue(int level) {
  level = std::clamp(level, 0, m_max - m_min);
  if (level != m_level) {
    m_level = level;
    UpdateControl(1);
  }
  return m_level;
}

void MLevelCtrl::EnableShowText(int show) {
  m_showText = show;
  UpdateControl(1);
}

CString MLevelCtrl::GetDisplayText() const {
  // A percent sign is appended only when the maximum is exactly 100.
  return m_title + std::to_wstring(m_level + m_min) + (m_max == 100 ? L"%" : L"");
}

CRect MLevelCtrl::Segment(int index) const {
  const int n = GetSegmentCount();
  // One gap is taken per segment: 200 pixels with the default range 0..15 gives 16 segments of
  // (200 - 80) / 16 = 7 pixels each, starting every 12 pixels.
  const int width = (m_rect.Width() - kGap * n) / n;
  const int x = m_rect.left + index * (width + kGap);
  // When there are too many segments for the width, the width goes negative and is clamped to an
  // empty rectangle, which hit testing skips and which ends drawing.
  return CRect(x, m_rect.top, x + std::max(width, 0), m_rect.top + kSegmentHeight);
}

int MLevelCtrl::SegmentAt(CPoint pt) const {
  for (int i = 0; i < GetSegmentCount(); ++i) {
    const CRect s = Segment(i);
    if (!s.IsRectEmpty() && s.PtInRect(pt)) return i;
  }
  return -1;
}

void MLevelCtrl::DrawControl(HDC& dc, CRect) {
  DrawFromCache(dc, 1, 0, [&](HDC& cache, const CRect& slice, int) {
    const int dx = slice.left - m_rect.left, dy = slice.top - m_rect.top;
    for (int i = 0; i < GetSegmentCount(); ++i) {
      CRect s = Segment(i);
      if (s.IsRectEmpty()) break;
      s.OffsetRect(dx, dy);
      MRender::DrawColor(cache, s, 0xFEA0A0A0);
      // Segments at or below the level get a yellow fill inside a one-pixel grey border, so even
      // level 0 fills the first segment.
      if (i > m_level) continue;
      s.DeflateRect(1, 1);
      MRender::DrawColor(cache, s, 0xFEFFE100);
    }
    if (m_showText)
      MRender::DrawString(cache, CRect(slice.left, slice.top + kSegmentHeight, slice.right, slice.bottom),
                          GetDisplayText().c_str(), GetTitleFont(), m_textColor, DT_CENTER, DT_VCENTER);
  });
}

int MLevelCtrl::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  const int segment = SegmentAt(pt);
  // A click on the current segment is consumed without a message. A click between segments or
  // outside them is left unhandled.
  if (segment < 0 || segment == m_level) return segment >= 0 ? 1 : 0;
  m_level = segment;
  UpdateControl(1);
  SendMessageW(2, static_cast<UINT>(segment), 0);
  return 1;
}

}  // namespace Tessel
