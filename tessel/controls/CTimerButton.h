#pragma once
// A push button that can run a ten-second countdown, shown after its title as "title(9s)";
// when the countdown ends it reports code 2. The countdown runs on a window timer, so its
// report arrives on the window's thread like every other notification.

#include "tessel/controls/MButton.h"

namespace Tessel {

class CTimerButton : public MButton {
 public:
  static constexpr int kRunSeconds = 10;
  static constexpr UINT kCountdownTimer = 1;

  CTimerButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible = 1, int enabled = 1);

  // Starts the countdown from ten seconds, or stops it.
  void SetRun(int run);
  int IsRunning() const { return m_left > 0; }
  int GetSecondsLeft() const { return m_left; }

  int OnControlTimer() override;

 protected:
  CString DisplayText() override;

 private:
  int m_left = 0;
};

}  // namespace Tessel
