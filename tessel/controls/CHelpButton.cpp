/*
 * A help mark that draws skin frame 0 in every state. It shows its title in a balloon while
 * hovered and does nothing on press or click.
 */
#include "tessel/controls/CHelpButton.h"

#include "tessel/controls/HoverBalloon.h"
#include "tessel/framework/ControlFactory.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CHelpButton, ControlFactory::kTitle, ControlFactory::kEnabledFromB>(
        L"CHelpButton", ControlFactory::kBothFactories)};

}  // namespace

CHelpButton::CHelpButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MButtonBase(parent, id, rect, title, visible, enabled) {
  m_imageCount = 1;
}

void CHelpButton::DrawState(HDC& cache, const CRect& slice, int) { DrawSkinFrame(cache, slice, 0, 0); }

int CHelpButton::OnControlMouseMove(UINT flags, CPoint pt) {
  // Hover is compared before and after the base handler, so the balloon opens on entry and closes
  // on exit, not on every move.
  const int before = m_hover;
  const int result = MButtonBase::OnControlMouseMove(flags, pt);
  // Anchored 25 pixels below the top-left corner.
  if (m_hover && !before) HoverBalloon::Show(*this, GetTitle(), CPoint(m_rect.left, m_rect.top + 25), AIRBLADDER_MODE_LEFT);
  else if (!m_hover && before) HoverBalloon::Hide(*this);
  return result;
}

}  // namespace Tessel
