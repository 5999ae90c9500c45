/*
 * A colour swatch button. GetFrameIndex picks one of four states from the check, enabled, pressed
 * and hover flags. DrawState paints that state from the skin strip or as a solid fill, then adds
 * outlines. A press checks the swatch, which unchecks its group, then reports code 1 to the
 * parent. Mouse moves switch between hand and arrow cursors and show the hover state at once.
 */
#include "tessel/controls/CColorButton.h"

#include <algorithm>

#include "tessel/framework/ControlFactory.h"
#include "tessel/render/MRender.h"
#include "tessel/window/WindowSystem.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CColorButton, ControlFactory::kNoTitle, ControlFactory::kEnabledFromB>(
        L"CColorButton", ControlFactory::kBothFactories)};

constexpr DWORD kBorder = 0xFF595959, kHoverFrame = 0xFF3CAF36, kDisabledFrame = 0xFF808080;

// The outermost ring of pixels of the rectangle (a one-pixel pen around w - 1 x h - 1).
void Outline(HDC dc, const CRect& r, DWORD colour) {
  // Four one-pixel strips: top, bottom, left, right. The corners are covered twice in the same
  // colour.
  MRender::DrawColor(dc, CRect(r.left, r.top, r.right, r.top + 1), colour);
  MRender::DrawColor(dc, CRect(r.left, r.bottom - 1, r.right, r.bottom), colour);
  MRender::DrawColor(dc, CRect(r.left, r.top, r.left + 1, r.bottom), colour);
  MRender::DrawColor(dc, CRect(r.right - 1, r.top, r.right, r.bottom), colour);
}

}  // namespace

CColorButton::CColorButton(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MButtonBase(parent, id, rect, L"", visible, enabled) {}

void CColorButton::SetColor(COLORREF colour) {
  if (colour == m_colour) return;
  m_colour = colour;
  UpdateControl(1);
}

int CColorButton::SetCheck(int check) {
  if (!IsEnabled()) return m_checked;
  const int before = m_checked;
  MButtonBase::SetCheck(check);
  // Only the change from unchecked to checked clears the group, so re-checking a checked swatch
  // leaves the others alone.
  if (m_checked && !before) ResetGroupCheck();
  return m_checked;
}

void CColorButton::SetVisibleBorder(bool visible) {
  if (visible == m_border) return;
  m_border = visible;
  UpdateControl(1);
}

int CColorButton::GetFrameIndex() const {
  // The check is tested before enabled, so a checked, disabled swatch still shows state 2.
  if (m_checked) return 2;
  return !IsEnabled() ? 3 : m_pressed ? 2 : m_hover ? 1 : 0;
}

int CColorButton::OnControlMouseMove(UINT, CPoint pt) {
  const int inside = m_rect.PtInRect(pt) ? 1 : 0;
  // While disabled or held down, the hover state and cursor are left as they are; only the hit
  // result is returned.
  if (!IsEnabled() || m_pressed) return inside;
  if (inside != m_hover) Win::SetCursor(inside ? IDC_HAND : IDC_ARROW);
  // The hover frame shows at once (a slice copy), not only at the next repaint.
  ShowState(inside, 0);
  return inside;
}

void CColorButton::OnPress(UINT, CPoint) {
  SetCheck(1);
  SendMessageW(1, 0, 0);
}

void CColorButton::DrawState(HDC& cache, const CRect& slice, int state) {
  if (m_image && m_frameWidth > 0)
    MRender::DrawImage(cache, m_image, slice, std::min(state, m_imageCount - 1) * m_frameWidth, 0, m_frameWidth,
                       m_frameHeight);
  else
    MRender::DrawColor(cache, slice, Color::FromCOLORREF(m_colour).GetValue());
  if (m_border) Outline(cache, slice, kBorder);
  // Hover and press share the green frame. State 3 gets the grey frame instead, drawn over any
  // border.
  if (state == 1 || state == 2) Outline(cache, slice, kHoverFrame);
  else if (state == 3) Outline(cache, slice, kDisabledFrame);
}

}  // namespace Tessel
