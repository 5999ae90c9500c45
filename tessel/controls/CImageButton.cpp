/*
 * An image push button. It draws its skin frame at natural size in the slice's top-left corner and
 * its icon roughly centred. When its balloon mode is left or right, it shows its title in a
 * balloon beside the matching edge while hovered.
 */
#include "tessel/controls/CImageButton.h"

#include "tessel/controls/HoverBalloon.h"
#include "tessel/framework/ControlFactory.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CImageButton, ControlFactory::kTitle, ControlFactory::kEnabledFromB>(
        L"CImageButton", ControlFactory::kBothFactories)};

}  // namespace

CImageButton::CImageButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {}

void CImageButton::DrawState(HDC& cache, const CRect& slice, int state) {
  // The frame is drawn unscaled from the top-left, not stretched over the slice.
  if (m_image && state < m_imageCount && m_frameWidth > 0)
    MRender::DrawImage(cache, m_image, CRect(slice.left, slice.top, slice.left + m_frameWidth, slice.top + m_frameHeight),
                       state * m_frameWidth, 0, m_frameWidth, m_frameHeight);
  // The icon is centred, then nudged 2 pixels right and 4 up.
  DrawIcon(cache, slice.left + (slice.Width() - m_iconWidth) / 2 + 2, slice.top + (slice.Height() - m_iconHeight) / 2 - 4,
           state);
}

int CImageButton::OnControlMouseMove(UINT flags, CPoint pt) {
  const int before = m_hover;
  const int result = MButton::OnControlMouseMove(flags, pt);
  // Any other balloon mode shows no balloon; the base result still comes back.
  if (m_balloonMode != AIRBLADDER_MODE_RIGHT && m_balloonMode != AIRBLADDER_MODE_LEFT) return result;
  if (m_hover && !before) {
    // The anchor is the vertical middle of the right edge in right mode, or the left edge in left
    // mode.
    const int y = (m_rect.top + m_rect.bottom) / 2;
    const CPoint anchor(m_balloonMode == AIRBLADDER_MODE_RIGHT ? m_rect.right : m_rect.left, y);
    HoverBalloon::Show(*this, GetTitle(), anchor, m_balloonMode);
  } else if (!m_hover && before) {
    HoverBalloon::Hide(*this);
  }
  return result;
}

}  // namespace Tessel
