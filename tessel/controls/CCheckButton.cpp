/*
 * A check box on the shared button base that draws only its own box frame and title. A click, or
 * Space while focused, becomes a toggle. The parent then hears code 2 for a click, or code 7 with
 * lParam set to the new check for a key. SetCheck ignores calls while disabled, so every toggle
 * path does too.
 */
#include "tessel/controls/CCheckButton.h"

#include "tessel/framework/ControlFactory.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CCheckButton, ControlFactory::kTitle, ControlFactory::kEnabledFromB>(
        L"CCheckButton", ControlFactory::kBothFactories)};

constexpr COLORREF kDisabledText = 0x808080;

}  // namespace

CCheckButton::CCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MButtonBase(parent, id, rect, title, visible, enabled) {
  m_imageCount = 8;
  m_halign = DT_LEFT;
  SetTabStop(1);
}

int CCheckButton::SetCheck(int check) {
  // While disabled the check is returned unchanged, so Toggle and both input paths change nothing.
  if (!IsEnabled()) return m_checked;
  return MButtonBase::SetCheck(check);
}

void CCheckButton::Toggle() { SetCheck(!m_checked); }

void CCheckButton::OnClick(UINT, CPoint) {
  Toggle();
  // Sent after Toggle, so the parent reads the new check.
  SendMessageW(2, 0, 0);
}

int CCheckButton::SetControlFocus(int focus) {
  const int before = m_focused;
  m_focused = focus ? 1 : 0;
  // Repaints only when the focus look really changes on a visible, enabled control.
  if (m_focused != before && IsVisible() && IsEnabled()) UpdateControl(1);
  return MButtonBase::SetControlFocus(focus);
}

int CCheckButton::OnControlKeyDown(UINT vk, UINT repeat, UINT modifier) {
  // The base handles hot keys first. Its answer is kept so a hot key still reports handled while
  // disabled.
  const bool hotKey = MButtonBase::OnControlKeyDown(vk, repeat, modifier) != 0;
  const bool space = vk == VK_SPACE && modifier == 0 && m_focused;
  // Example: Space with Shift held (modifier non-zero) and no hot key returns 0 without toggling.
  if (!IsEnabled() || (!hotKey && !space)) return hotKey ? 1 : 0;
  Toggle();
  SendMessageW(7, 0, m_checked);
  return 1;
}

void CCheckButton::DrawState(HDC& cache, const CRect& slice, int state) {
  const int boxWidth = m_frameWidth, boxHeight = m_frameHeight;
  // Example: a slice 24 high and a box 16 high put the box 4 pixels below the slice top.
  const int boxTop = slice.top + (slice.Height() - boxHeight) / 2;
  if (m_image && state < m_imageCount)
    MRender::DrawImage(cache, m_image, CRect(slice.left, boxTop, slice.left + boxWidth, boxTop + boxHeight),
                       state * boxWidth, 0, boxWidth, boxHeight);
  const CString title = GetControlTitle();
  if (title.empty()) return;
  // The title's line is the box's height, centred on the control like the box.
  const int lineHeight = boxHeight > 0 ? boxHeight : slice.Height();
  const int lineTop = slice.top + (slice.Height() - lineHeight) / 2;
  CRect text(slice.left + boxWidth + kGapAfterBox, lineTop, slice.right, lineTop + lineHeight);
  // The last frame of each group of four (states 3 and 7) draws the title in grey.
  const COLORREF colour = state % 4 == 3 ? kDisabledText : m_textColor.ToCOLORREF();
  MRender::DrawTextW(cache, text, title.c_str(), colour, GetGDIFont(),
                     m_valign | m_halign | DT_SINGLELINE | DT_WORD_ELLIPSIS);
}

}  // namespace Tessel
