/*
 * Implements a colour wheel that picks colours by sampling its own window's back buffer. A press,
 * or a drag that started on the thumb, goes through MoveThumbPos. That method accepts only points
 * on the ring between kInnerRadius and kOuterRadius, stores the thumb relative to the control,
 * reads the pixel under the pointer, repaints and reports the colour. Drawing shows the wheel
 * image, the thumb dot with a one-pixel shadow and a centre disc filled with m_colour.
 */
#include "tessel/widgets/CirclePalette.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/PaintManager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CirclePalette, ControlFactory::kNoTitle, ControlFactory::kEnabledOne>(
        L"CirclePalette", ControlFactory::kBothFactories)};

constexpr Color kThumb = 0xFFFFFFFF, kThumbShade = 0xFF808080;
constexpr int kThumbDot = 8, kDisc = 40;
constexpr UINT kColourPicked = 27;

}  // namespace

CirclePalette::CirclePalette(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, visible, enabled) {}

// The wheel takes its picture without a repaint.
int CirclePalette::SetImage(const wchar_t* file, int count) { return TakeImage(file, count) ? 1 : 0; }

void CirclePalette::SetSelectColor(COLORREF colour) {
  m_colour = colour;
  UpdateControl(1);
}

// Euclidean distance from the control's centre, truncated to whole pixels; offsets of 30 and 40
// give 50, which lies on the ring.
int CirclePalette::GetDistanse(CPoint pt) const {
  const double dx = pt.x - (m_rect.left + m_rect.Width() / 2.0), dy = pt.y - (m_rect.top + m_rect.Height() / 2.0);
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

CRect CirclePalette::GetThumbRect() const {
  const int x = m_rect.left + m_thumbCentre.x - kThumbSize / 2, y = m_rect.top + m_thumbCentre.y - kThumbSize / 2;
  return CRect(x, y, x + kThumbSize, y + kThumbSize);
}

bool CirclePalette::WindowPixel(CPoint pt, COLORREF& colour) const {
  // Works only when the paint DC targets a cairo image surface. The pixel is read as a 32-bit
  // premultiplied ARGB word and returned with red in the low byte, as COLORREF expects.
  HDC back = m_manager ? m_manager->GetPaintDC() : nullptr;
  if (!back) return false;
  cairo_surface_t* s = cairo_get_target(back);
  if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  // Flushes so pending drawing reaches the surface memory before it is read.
  cairo_surface_flush(s);
  if (pt.x < 0 || pt.y < 0 || pt.x >= cairo_image_surface_get_width(s) || pt.y >= cairo_image_surface_get_height(s))
    return false;
  const auto* row = cairo_image_surface_get_data(s) + pt.y * cairo_image_surface_get_stride(s);
  const uint32_t argb = reinterpret_cast<const uint32_t*>(row)[pt.x];
  const uint32_t a = argb >> 24;
  // A fully transparent pixel yields 0 and avoids dividing by zero alpha.
  if (!a) return colour = 0, true;
  // Premultiplied: scale each channel back to full strength.
  auto channel = [&](int shift) { return std::min<uint32_t>(255, (((argb >> shift) & 0xFF) * 255 + a / 2) / a); };
  colour = channel(16) | (channel(8) << 8) | (channel(0) << 16);
  return true;
}

int CirclePalette::MoveThumbPos(CPoint pt) {
  const int distance = GetDistanse(pt);
  // Points in the inner hole (distance 32 or less) or beyond 65 return 0 and change nothing.
  if (distance <= kInnerRadius || distance > kOuterRadius) return 0;
  m_thumbCentre = CPoint(pt.x - m_rect.left, pt.y - m_rect.top);
  COLORREF picked = m_colour;
  // If sampling fails, the previous colour is kept, but the thumb still moves and code 27 still
  // goes out.
  if (WindowPixel(pt, picked)) m_colour = picked;
  UpdateControl(1);
  SendMessageW(kColourPicked, 0, static_cast<LONG>(m_colour));
  return 1;
}

void CirclePalette::DrawControl(HDC& dc, CRect) {
  DrawFromCache(dc, 1, 0, [this](HDC& cache, const CRect& slice, int) {
    if (m_image && m_frameWidth > 0) MRender::DrawImage(cache, m_image, slice, 0, 0, m_frameWidth, m_frameHeight);
    const int x = slice.left + m_thumbCentre.x - kThumbDot / 2, y = slice.top + m_thumbCentre.y - kThumbDot / 2;
    MRender::DrawEllipse(cache, CRect(x + 1, y + 1, x + 1 + kThumbDot, y + 1 + kThumbDot), kThumbShade, 1, true,
                         kThumbShade);
    MRender::DrawEllipse(cache, CRect(x, y, x + kThumbDot, y + kThumbDot), kThumb, 1, true, kThumb);
    const int cx = slice.left + slice.Width() / 2, cy = slice.top + slice.Height() / 2;
    const Color disc = Color::FromCOLORREF(m_colour);
    MRender::DrawEllipse(cache, CRect(cx - kDisc / 2, cy - kDisc / 2, cx + kDisc / 2, cy + kDisc / 2), disc, 0, true,
                         disc);
  });
}

int CirclePalette::OnControlMouseMove(UINT, CPoint pt) {
  // Without a drag, this only reports whether the pointer is inside. During a drag, moves of at
  // most kDragStep on both axes are ignored, so a new sample needs at least 6 pixels along one
  // axis.
  if (!m_dragging) return m_rect.PtInRect(pt) ? 1 : 0;
  if (std::abs(pt.x - m_dragLast.x) <= kDragStep && std::abs(pt.y - m_dragLast.y) <= kDragStep) return 1;
  m_dragLast = pt;
  MoveThumbPos(pt);
  return 1;
}

int CirclePalette::OnControlLButtonDown(UINT, CPoint pt) {
  if (!IsEnabled() || !m_rect.PtInRect(pt)) return 0;
  MoveThumbPos(pt);
  // The thumb has just moved under a ring press, so such a press starts a drag; a press off the
  // ring drags only if it hits the thumb where it was.
  m_dragging = GetThumbRect().PtInRect(pt);
  m_dragLast = pt;
  return 1;
}

int CirclePalette::OnControlLButtonUp(UINT, CPoint pt) {
  const bool was = m_dragging;
  m_dragging = false;
  // The release ends any drag and counts as handled when a drag was active, even outside the
  // control.
  return was || m_rect.PtInRect(pt) ? 1 : 0;
}

}  // namespace Tessel
