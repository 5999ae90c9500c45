/*
 * Carries the hover, selection and scale state shared by the item panels, and asks the derived
 * class only for GetItemCount and HitTest; a change to any of them repaints through
 * UpdateControl(1).
 */
#include "tessel/widgets/MItemPanel.h"

namespace Tessel {

MItemPanel::MItemPanel(MObject* parent, UINT id, CRect rect, int visible) : MPanel(parent, id, rect, visible) {}

void MItemPanel::SetSelectItem(int index) {
  // With 5 items, 7 and -3 both become -1.
  if (index < 0 || index >= GetItemCount()) index = -1;
  if (index == m_select) return;
  m_select = index;
  UpdateControl(1);
}

void MItemPanel::SetScaleValue(float scale) {
  if (scale <= 0 || scale == m_scale) return;
  m_scale = scale;
  UpdateControl(1);
}

int MItemPanel::OnControlMouseMove(UINT, CPoint pt) {
  const bool inside = m_rect.PtInRect(pt);
  // HitTest takes points relative to the control: with left 100, a pointer at x 130 is tested at x
  // 30.
  const int hover = inside ? HitTest(CPoint(pt.x - m_rect.left, pt.y - m_rect.top)) : -1;
  if (hover != m_hover) {
    m_hover = hover;
    UpdateControl(1);
  }
  return inside ? 1 : 0;
}

int MItemPanel::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_rect.PtInRect(pt)) return 0;
  m_select = m_hover;
  SendMessageW(1, static_cast<UINT>(m_hover), 0);
  UpdateControl(1);
  return 1;
}

int MItemPanel::OnControlLButtonUp(UINT, CPoint pt) {
  // After a press on empty space m_select is -1, so the release that follows sends nothing.
  if (!m_rect.PtInRect(pt) || m_select < 0) return 0;
  m_select = m_hover;
  SendMessageW(2, static_cast<UINT>(m_hover), 0);
  UpdateControl(1);
  return 1;
}

}  // namespace Tessel
