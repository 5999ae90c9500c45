/*
 * An icon-and-title push button with four states. Pressed, checked and held-down all share the
 * pressed look, and disabled takes precedence. Checking, whether by SetCheck or by a click on a
 * grouped button, unchecks its group.
 */
#include "tessel/controls/CIconButton.h"

#include "tessel/framework/ControlFactory.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CIconButton, ControlFactory::kTitle, ControlFactory::kEnabledFromB>(
        L"CIconButton", ControlFactory::kBothFactories)};

constexpr Color kDisabledText = 0xFF808080;

}  // namespace

CIconButton::CIconButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
  m_halign = DT_LEFT;
}

int CIconButton::SetCheck(int check) {
  const int before = m_checked;
  MButton::SetCheck(check);
  if (m_checked && !before) ResetGroupCheck();
  return m_checked;
}

void CIconButton::SetDownState(int down) {
  // Compared as booleans, so 1 and 2 count as the same state.
  if (!!down == !!m_down) return;
  m_down = down ? 1 : 0;
  UpdateControl(0);
}

int CIconButton::GetFrameIndex() const {
  if (!IsEnabled()) return 3;
  return m_pressed || m_checked || m_down ? 2 : m_hover ? 1 : 0;
}

void CIconButton::OnClick(UINT flags, CPoint pt) {
  // Only grouped buttons check on click; ungrouped ones stay plain push buttons.
  if (!m_groupName.empty()) SetCheck(1);
  MButton::OnClick(flags, pt);
}

void CIconButton::DrawState(HDC& cache, const CRect& slice, int state) {
  if (state < m_imageCount) DrawSkinFrame(cache, slice, state, m_frameCorner);
  const int iconX = slice.left + kIconMargin;
  DrawIcon(cache, iconX, slice.top + (slice.Height() - m_iconHeight) / 2, state);
  // Example: a 16-wide icon puts the text at left + 32. With no icon the text starts 8 pixels in.
  CRect text(iconX + m_iconWidth + (m_iconWidth ? kIconMargin : 0), slice.top, slice.right - kIconMargin, slice.bottom);
  // A non-empty text rect set on the button overrides the layout, relative to the slice.
  if (!m_textRect.IsRectEmpty()) {
    text = m_textRect;
    text.OffsetRect(slice.left, slice.top);
  }
  // The pressed state shifts the title one pixel right and down.
  if (state == 2) text.OffsetRect(1, 1);
  DrawTitle(cache, text, state == 3 ? kDisabledText : m_textColor);
}

}  // namespace Tessel
