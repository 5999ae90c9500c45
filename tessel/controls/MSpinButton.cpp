/*
 * Builds the spinner from a panel with two child image buttons, keeps the buttons on the right
 * edge, and turns arrow clicks and typed digits into steps of the value. Each step goes through
 * Step, which wraps at the range ends, stores the value and sends code 28. Drawing renders only
 * the number, to the left of the arrows.
 */
#include "tessel/controls/MSpinButton.h"

#include "tessel/controls/CImageButton.h"
#include "tessel/framework/ControlFactory.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<MSpinButton, ControlFactory::kNoTitle, ControlFactory::kEnabledFromB>(
        L"MSpinButton", ControlFactory::kBothFactories)};

}  // namespace

MSpinButton::MSpinButton(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MPanel(parent, id, rect, visible, enabled) {
  m_up = static_cast<CImageButton*>(AppendChild(1, std::make_unique<CImageButton>(this, kUpId, CRect(), L"")));
  m_down = static_cast<CImageButton*>(AppendChild(1, std::make_unique<CImageButton>(this, kDownId, CRect(), L"")));
  m_halign = DT_LEFT;
  SetControlRect(rect);
}

void MSpinButton::SetControlRect(CRect rect) {
  // The height is split at its midpoint. For top 0 and bottom 21 the middle is 10, so the up arrow
  // covers 0-10 and the down arrow 10-21.
  const int middle = (rect.top + rect.bottom) / 2;
  m_up->SetRect(CRect(rect.right - kButtonWidth, rect.top, rect.right, middle));
  m_down->SetRect(CRect(rect.right - kButtonWidth, middle, rect.right, rect.bottom));
  MPanel::SetControlRect(rect);
}

void MSpinButton::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  m_up->SetImage(L"img_spin_up.png", 4);
  m_down->SetImage(L"img_spin_down.png", 4);
}

void MSpinButton::SetRange(int minimum, int maximum) {
  m_min = minimum;
  // A reversed range collapses to one value, so SetRange(5, 2) gives 5..5.
  m_max = std::max(minimum, maximum);
  UpdateControl(1);
}

void MSpinButton::SetValue(int value) {
  if (value == m_value) return;
  m_value = value;
  UpdateControl(1);
}

void MSpinButton::Step(int value) {
  // The value wraps instead of clamping. With the default 1..100, stepping up from 100 gives 1 and
  // stepping down from 1 gives 100. SetValue alone does no range check.
  if (value > m_max) value = m_min;
  else if (value < m_min) value = m_max;
  SetValue(value);
  SendMessageW(28, 0, 0);
}

LONG MSpinButton::OnBaseMessage(UINT id, UINT code, UINT wParam, LONG lParam) {
  // The arrows are the spinner's own parts: their clicks become steps, not notifications.
  if (id == kUpId || id == kDownId) {
    // Only code 2 from an arrow steps the value. Every code from the arrows returns 0 here.
    if (code == 2) Step(m_value + (id == kUpId ? 1 : -1));
    return 0;
  }
  return MPanel::OnBaseMessage(id, code, wParam, lParam);
}

int MSpinButton::SetControlFocus(int focus) {
  m_focused = focus ? 1 : 0;
  return MPanel::SetControlFocus(focus);
}

int MSpinButton::OnControlKeyDown(UINT vk, UINT repeat, UINT modifier) {
  if (MPanel::OnControlKeyDown(vk, repeat, modifier)) return 1;
  int digit = -1;
  if (vk >= '0' && vk <= '9') digit = static_cast<int>(vk - '0');
  else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) digit = static_cast<int>(vk - VK_NUMPAD0);
  if (digit < 0 || !m_focused || !m_enabled || modifier) return 0;
  // The digit is appended to the decimal text. Value 12 plus 5 gives 125, which fits the default
  // limit of 3. Value 125 plus 7 gives 1257, which is too long, so the value restarts at 7.
  const std::wstring typed = std::to_wstring(m_value) + std::to_wstring(digit);
  Step(static_cast<int>(typed.size()) > m_digits ? digit : std::stoi(typed));
  return 1;
}

void MSpinButton::DrawControl(HDC& dc, CRect) {
  DrawFromCache(dc, 1, 0, [&](HDC& cache, const CRect& slice, int) {
    // The number starts 4 pixels in and stops 2 pixels short of the arrow column.
    CRect text(slice.left + 4, slice.top, slice.right - kButtonWidth - 2, slice.bottom);
    MRender::DrawString(cache, text, std::to_wstring(m_value).c_str(), GetTitleFont(), m_textColor, m_halign,
                        m_valign);
  });
}

}  // namespace Tessel
