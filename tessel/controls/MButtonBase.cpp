/*
 * Implements the shared button behaviour: the mouse handlers change hover and pressed through
 * ShowState, which repaints only when GetFrameIndex changes, and DrawControl hands DrawFromCache
 * the state count, the frame to show and DrawState to paint each state. Press and click reach the
 * parent through OnPress and OnClick, and ResetGroupCheck clears the check of matching siblings.
 */
#include "tessel/controls/MButtonBase.h"

#include <cwchar>

#include "tessel/framework/PaintManager.h"
#include "tessel/window/WindowSystem.h"

namespace Tessel {
namespace {

constexpr Color kDisabledText = 0xFF808080;

}  // namespace

MButtonBase::MButtonBase(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  m_title = title ? title : L"";
  m_halign = DT_CENTER;
}

int MButtonBase::SetCheck(int check) {
  // Any non-zero value is stored as 1, so setting 5 on a checked button changes nothing.
  check = check ? 1 : 0;
  if (check != m_checked) {
    m_checked = check;
    UpdateControl(0);
  }
  return m_checked;
}

void MButtonBase::SetFrameSize(int corner) {
  if (corner == m_frameCorner) return;
  m_frameCorner = corner;
  UpdateControl(1);
}

int MButtonBase::GetFrameIndex() const {
  const int state = !IsEnabled() ? 3 : m_pressed ? 2 : m_hover ? 1 : 0;
  // A checked, hovered button shows 5 with an eight-frame strip, but 1 with four.
  return m_checked && GetStateCount() == 8 ? state + 4 : state;
}

void MButtonBase::DrawControl(HDC& dc, CRect) {
  DrawFromCache(dc, GetStateCount(), GetFrameIndex(),
                [this](HDC& cache, const CRect& slice, int state) { DrawState(cache, slice, state); });
}

void MButtonBase::DrawState(HDC& cache, const CRect& slice, int state) {
  if (state < m_imageCount) DrawSkinFrame(cache, slice, state, m_frameCorner);
  CRect text = slice;
  // state % 4 also covers the checked copies: 6 is pressed and is offset like 2.
  if (state % 4 == 2) text.OffsetRect(1, 1);
  DrawTitle(cache, text, state % 4 == 3 ? kDisabledText : m_textColor);
}

void MButtonBase::ShowState(int hover, int pressed) {
  const int before = GetFrameIndex();
  m_hover = hover, m_pressed = pressed;
  if (GetFrameIndex() != before) UpdateControl(0);
}

int MButtonBase::OnControlMouseMove(UINT, CPoint pt) {
  const int inside = m_rect.PtInRect(pt) ? 1 : 0;
  // While pressed the look is held until the release, so dragging off keeps it.
  if (!IsEnabled() || m_pressed) return inside;
  // Only a change of hover sets the cursor: every top-level control sees every move, and
  // a button the pointer is not over must not take the hand away from one it is over.
  if (inside != m_hover) Win::SetCursor(inside ? IDC_HAND : IDC_ARROW);
  ShowState(inside, 0);
  return inside;
}

int MButtonBase::OnControlLButtonDown(UINT flags, CPoint pt) {
  if (!IsEnabled() || !m_rect.PtInRect(pt)) return 0;
  Win::SetCursor(IDC_HAND);
  ShowState(1, 1);
  OnPress(flags, pt);
  return 1;
}

int MButtonBase::OnControlLButtonUp(UINT flags, CPoint pt) {
  if (!IsEnabled()) return 0;
  // Read before ShowState clears it.
  const int wasPressed = m_pressed;
  const int inside = m_rect.PtInRect(pt) ? 1 : 0;
  ShowState(inside, 0);
  // Last: a click handler may change or remove this button.
  if (inside && wasPressed) OnClick(flags, pt);
  return 1;
}

void MButtonBase::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // Cleared so a re-enabled button does not come back showing an old hover or press.
  m_hover = m_pressed = 0;
}

void MButtonBase::OnPress(UINT, CPoint) { SendMessageW(1); }

void MButtonBase::OnClick(UINT, CPoint) { SendMessageW(2); }

void MButtonBase::ResetGroupCheck() {
  auto* container = dynamic_cast<MControl*>(m_parent);
  // Siblings are the parent control's children, else the manager's controls; with neither, nothing
  // changes.
  const std::vector<MControl*> siblings =
      container ? container->GetControls() : m_manager ? m_manager->GetControls() : std::vector<MControl*>{};
  for (MControl* sibling : siblings) {
    auto* other = dynamic_cast<MButtonBase*>(sibling);
    if (!other || other == this || !other->m_checked) continue;
    // Buttons of another class with the same group name are left alone.
    if (std::wcscmp(other->GetClassNameW(), GetClassNameW()) != 0 || other->m_groupName != m_groupName) continue;
    other->m_checked = 0;
    other->UpdateControl(0);
  }
}

}  // namespace Tessel
