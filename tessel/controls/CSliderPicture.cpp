/*
 * Slides a picture into place: SetRun puts it a full extent outside the control and each animation
 * tick shortens the remaining offset until it reaches zero. Painting reads the offset once and
 * clips to the control, so only the part already inside shows.
 */
#include "tessel/controls/CSliderPicture.h"

#include <algorithm>

#include "tessel/framework/ControlFactory.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CSliderPicture, ControlFactory::kNoTitle, ControlFactory::kEnabledFromB>(
        L"CSliderPicture", ControlFactory::kBothFactories)};

}  // namespace

CSliderPicture::CSliderPicture(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MPicture(parent, id, rect, visible, enabled) {
  SetRunTimer(1);
}

int CSliderPicture::Extent() const {
  // Top and bottom slides travel the height; left and right slides travel the width.
  return m_mode == SLIDER_MODE_TOP || m_mode == SLIDER_MODE_BOTTOM ? m_rect.Height() : m_rect.Width();
}

void CSliderPicture::SetRun(int run, SLIDER_MODE mode) {
  m_mode = mode;
  m_offset = run ? Extent() : 0;
  // A control with no extent jumps straight to the resting state instead of running.
  m_running = run && Extent() > 0 ? 1 : 0;
  UpdateControl(1);
}

int CSliderPicture::OnControlTimer() {
  // On the animation timer's thread: the offset shrinks and a repaint is requested.
  if (!m_running) return 0;
  // The step is a tenth of the extent but at least one pixel. For width 95 the step is 9, so the
  // offsets go 86, 77, … 5, 0 over eleven ticks.
  const int left = std::max(0, m_offset - std::max(1, Extent() / kSteps));
  m_offset = left;
  if (!left) m_running = 0;
  UpdateControl(1);
  return 1;
}

void CSliderPicture::DrawControl(HDC& dc, CRect) {
  if (!m_picture) return;
  // The offset is read once because the timer thread may change it during the paint.
  const int offset = m_offset;
  CRect area = m_rect;
  switch (m_mode) {
    case SLIDER_MODE_LEFT: area.OffsetRect(-offset, 0); break;
    case SLIDER_MODE_RIGHT: area.OffsetRect(offset, 0); break;
    case SLIDER_MODE_TOP: area.OffsetRect(0, -offset); break;
    // The default case is the bottom slide: the picture starts below and moves up.
    default: area.OffsetRect(0, offset); break;
  }
  cairo_save(dc);
  cairo_rectangle(dc, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height());
  cairo_clip(dc);
  m_style.Draw(dc, m_picture.get(), 0, 0, m_frameWidth, m_frameHeight, area, m_halign, m_valign);
  cairo_restore(dc);
}

}  // namespace Tessel
