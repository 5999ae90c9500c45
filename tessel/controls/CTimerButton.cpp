/*
 * A push button that counts down from ten on a one-second window timer. It shows the seconds left
 * after its title and reports code 2 when the count reaches zero.
 */
#include "tessel/controls/CTimerButton.h"

#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/PaintManager.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CTimerButton, ControlFactory::kTitle, ControlFactory::kEnabledFromB>(
        L"CTimerButton", ControlFactory::kBothFactories)};

}  // namespace

CTimerButton::CTimerButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {}

void CTimerButton::SetRun(int run) {
  // Any running countdown is stopped first, so a restart never leaves two timers.
  if (m_manager) m_manager->KillTimer(this, kCountdownTimer);
  m_left = 0;
  // The count starts only if the timer was set, so a failed SetTimer leaves the button idle.
  if (run && m_manager && m_manager->SetTimer(this, kCountdownTimer, 1000)) m_left = kRunSeconds;
  UpdateControl(1);
}

int CTimerButton::OnControlTimer() {
  // A tick arriving after the count ended is ignored.
  if (m_left <= 0) return 0;
  if (--m_left == 0 && m_manager) m_manager->KillTimer(this, kCountdownTimer);
  UpdateControl(1);
  if (m_left == 0) SendMessageW(2, 0, 0);  // last: the handler may restart or remove the button
  return 1;
}

CString CTimerButton::DisplayText() {
  const CString title = GetControlTitle();
  // For example, title "Send" with 7 seconds left shows as "Send(7s)".
  return m_left > 0 ? title + L"(" + std::to_wstring(m_left) + L"s)" : title;
}

}  // namespace Tessel
