#pragma once
// The keyboard grab of the main window: an X keyboard grab on the window's own X window, made
// on first use. Its keys are read by a window timer while the grab is held; each key keeps the
// display server's time stamp, so the timer's pace never changes a recorded delay. Without an
// X window (the headless backend) every grab answers kNoDisplay, which the capture reports.

#include <memory>

#include "platform/keyboard/KeyboardGrab.h"
#include "tessel/framework/MWindow.h"

namespace corvid::ui {

class WindowKeyboardGrab final : public KeyboardGrab {
 public:
  static constexpr unsigned kReadTimer = 201;
  static constexpr unsigned kReadPeriodMs = 2;

  explicit WindowKeyboardGrab(Tessel::MWindow& window) : window_(window) {}
  ~WindowKeyboardGrab() override;

  GrabResult Grab(KeyboardGrabListener& listener) override;
  void Release() override;
  bool Grabbed() const override { return x11_ && x11_->Grabbed(); }

  // Timer kReadTimer of the window: delivers the keys that arrived, and stops the timer once
  // the grab has ended.
  void OnReadTimer();

 private:
  Tessel::MWindow& window_;
  std::unique_ptr<X11KeyboardGrab> x11_;
};

}  // namespace corvid::ui
