/*
 * Implements StripButton, a button whose frame can be pinned to one index or left to follow the
 * mouse, and which sends its check state on each click, and Label, a control that draws only its
 * title.
 */
#include "tessel/gallery/StripButton.h"

namespace Gallery {

StripButton::StripButton(MObject* parent, UINT id, CRect rect, const wchar_t* title)
    : MButtonBase(parent, id, rect, title) {
  SetFrameSize(0);
}

void StripButton::SetFixedFrame(int frame) {
  m_fixedFrame = frame;
  // Only a button that follows the mouse (frame -1) keeps responding; a pinned frame turns it off.
  SetRresponse(frame < 0);
  UpdateControl(0);
}

int StripButton::GetFrameIndex() const {
  return m_fixedFrame >= 0 ? m_fixedFrame : MButtonBase::GetFrameIndex();
}

void StripButton::OnClick(UINT, CPoint) {
  // Non-checkable buttons keep their check state and report it unchanged.
  if (m_checkable) SetCheck(!GetCheck());
  SendMessageW(kNotifyClicked, static_cast<UINT>(GetCheck()), 0);
}

Label::Label(MObject* parent, UINT id, CRect rect, const wchar_t* title) : MControlFont(parent, id, rect, 1, 1, 0) {
  m_title = title ? title : L"";
}

void Label::DrawControl(HDC& dc, CRect) { DrawTitle(dc, m_rect, m_textColor); }

}  // namespace Gallery
