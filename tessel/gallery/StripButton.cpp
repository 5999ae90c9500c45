#include "tessel/gallery/StripButton.h"

namespace Gallery {

StripButton::StripButton(MObject* parent, UINT id, CRect rect, const wchar_t* title)
    : MControlFont(parent, id, rect) {
  m_title = title ? title : L"";
  SetAlignment(DT_CENTER, DT_VCENTER);
}

void StripButton::SetFixedFrame(int frame) {
  m_fixedFrame = frame;
  SetRresponse(frame < 0);
  UpdateControl(0);
}

int StripButton::CurrentFrame() const {
  if (m_fixedFrame >= 0) return m_fixedFrame;
  const int state = !IsEnabled() ? 3 : m_pressed ? 2 : m_hover ? 1 : 0;
  return state + (m_checked ? 4 : 0);
}

void StripButton::DrawControl(HDC& dc, CRect) {
  const int frame = CurrentFrame();
  if (frame < m_imageCount) DrawSkinFrame(dc, m_rect, frame, 0);
  DrawTitle(dc, m_rect, IsEnabled() ? m_textColor : Color(0xFF808080));
}

int StripButton::OnControlMouseMove(UINT, CPoint pt) {
  const int hover = m_rect.PtInRect(pt) ? 1 : 0;
  if (hover != m_hover) {
    m_hover = hover;
    UpdateControl(0);
  }
  return 1;
}

int StripButton::OnControlLButtonDown(UINT, CPoint) {
  m_pressed = 1;
  UpdateControl(0);
  return 1;
}

int StripButton::OnControlLButtonUp(UINT, CPoint pt) {
  const bool inside = m_pressed && m_rect.PtInRect(pt);
  m_pressed = 0;
  m_hover = m_rect.PtInRect(pt) ? 1 : 0;
  if (inside && m_checkable) m_checked = !m_checked;
  UpdateControl(0);
  // Last: the dialog may react to the click by changing this control.
  if (inside) SendMessageW(kNotifyClicked, static_cast<UINT>(m_checked), 0);
  return 1;
}

Label::Label(MObject* parent, UINT id, CRect rect, const wchar_t* title) : MControlFont(parent, id, rect, 1, 1, 0) {
  m_title = title ? title : L"";
}

void Label::DrawControl(HDC& dc, CRect) { DrawTitle(dc, m_rect, m_textColor); }

}  // namespace Gallery
