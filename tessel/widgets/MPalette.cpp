/*
 * Draws a hue-by-brightness colour field and turns presses and drags into picked colours. Pick
 * clamps the pointer to the field, stores the thumb and the colour from ColourAt, repaints and
 * notifies. SetSelectColor runs the conversion backwards to place the thumb. DrawControl paints
 * the field column by column and draws the thumb image over it.
 */
#include "tessel/widgets/MPalette.h"

#include <algorithm>
#include <cmath>

#include "tessel/framework/ControlFactory.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<MPalette, ControlFactory::kNoTitle, ControlFactory::kNoEnabled>(
        L"MPalette", ControlFactory::kBothFactories)};

constexpr UINT kColourPicked = 27;

// Hue in [0, 360), value in [0, 1], full saturation, as COLORREF.
COLORREF FromHueValue(double hue, double value) {
  // c is the strongest channel and x the middle one; at hue 90, fmod(1.5, 2) - 1 is 0.5, so x is c
  // / 2.
  const double c = value, x = c * (1 - std::fabs(std::fmod(hue / 60.0, 2) - 1));
  double r = 0, g = 0, b = 0;
  // The 60-degree sector decides which channels get c and x; a hue of exactly 360 wraps to sector
  // 0.
  switch (static_cast<int>(hue / 60) % 6) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  auto byte = [](double v) { return static_cast<COLORREF>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  // COLORREF keeps red in the low byte and blue in the third.
  return byte(r) | (byte(g) << 8) | (byte(b) << 16);
}

}  // namespace

MPalette::MPalette(MObject* parent, UINT id, CRect rect, int visible) : MControlFont(parent, id, rect, visible) {}

void MPalette::InitControl(PaintManager* manager) {
  MControlFont::InitControl(manager);
  SetImage(L"img_palette_thumb.png", 1);
}

void MPalette::SetPalletHeight(int height) {
  m_height = height;
  UpdateControl(1);
}

COLORREF MPalette::ColourAt(CPoint local) const {
  const int w = std::max(1, static_cast<int>(m_rect.Width())), h = std::max(1, FieldHeight());
  const double hue = std::clamp(local.x, 0, w - 1) * 360.0 / w;
  // Row 0 is full brightness and the last row is 0; with h 101, y 50 gives 0.5. The max guards a
  // one-row field.
  const double value = 1.0 - static_cast<double>(std::clamp(local.y, 0, h - 1)) / std::max(1, h - 1);
  return FromHueValue(hue, value);
}

void MPalette::SetSelectColor(COLORREF colour) {
  m_colour = colour;
  // Only hue and the largest channel are kept, so the thumb goes where the field shows the colour
  // at full saturation.
  const double r = (colour & 0xFF) / 255.0, g = ((colour >> 8) & 0xFF) / 255.0, b = ((colour >> 16) & 0xFF) / 255.0;
  const double high = std::max({r, g, b}), low = std::min({r, g, b}), range = high - low;
  double hue = 0;
  if (range > 0) {
    if (high == r)
      hue = 60 * std::fmod((g - b) / range, 6.0);
    else if (high == g)
      hue = 60 * ((b - r) / range + 2);
    else
      hue = 60 * ((r - g) / range + 4);
  }
  // fmod keeps the sign of its dividend, so red-led colours with more blue than green come out
  // negative.
  if (hue < 0) hue += 360;
  m_thumb = CPoint(static_cast<int>(hue * m_rect.Width() / 360), static_cast<int>((1 - high) * (FieldHeight() - 1)));
  UpdateControl(1);
}

void MPalette::Pick(CPoint pt) {
  // Clamping keeps the thumb on the field's edge while a drag leaves the control.
  const CPoint local(
      std::clamp(static_cast<int>(pt.x - m_rect.left), 0, std::max(0, static_cast<int>(m_rect.Width()) - 1)),
      std::clamp(static_cast<int>(pt.y - m_rect.top), 0, std::max(0, FieldHeight() - 1)));
  m_thumb = local;
  m_colour = ColourAt(local);
  UpdateControl(1);
  SendMessageW(kColourPicked, 0, static_cast<LONG>(m_colour));
}

void MPalette::DrawControl(HDC& dc, CRect) {
  DrawFromCache(dc, 1, 0, [this](HDC& cache, const CRect& slice, int) {
    const int w = slice.Width(), h = FieldHeight();
    for (int x = 0; x < w; ++x) {
      const COLORREF top = ColourAt(CPoint(x, 0));
      // Each one-pixel column is a vertical gradient from its top colour down to opaque black.
      MRender::DrawGradient(cache, CRect(slice.left + x, slice.top, slice.left + x + 1, slice.top + h),
                            Color::FromCOLORREF(top).GetValue(), 0xFF000000, true, h);
    }
    // The thumb image is centred on m_thumb once its frame size is known.
    if (m_image && m_frameWidth > 0)
      MRender::DrawImage(cache, m_image, slice.left + m_thumb.x - m_frameWidth / 2,
                         slice.top + m_thumb.y - m_frameHeight / 2);
  });
}

int MPalette::OnControlMouseMove(UINT, CPoint pt) {
  if (m_dragging) Pick(pt);
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int MPalette::OnControlLButtonDown(UINT, CPoint pt) {
  // Presses below a field that is shorter than the control are not handled.
  if (!m_rect.PtInRect(pt) || pt.y - m_rect.top >= FieldHeight()) return 0;
  m_dragging = true;
  Pick(pt);
  return 1;
}

int MPalette::OnControlLButtonUp(UINT, CPoint) {
  const bool was = m_dragging;
  m_dragging = false;
  return was ? 1 : 0;
}

}  // namespace Tessel
