/*
 * Runs an X keyboard grab for the main window and polls its events with a window timer. The X grab
 * object is made on the first Grab from the window's native id. The timer runs only while the grab
 * holds.
 */
#include "ui/WindowKeyboardGrab.h"

#include "tessel/window/WindowSystem.h"

namespace corvid::ui {

WindowKeyboardGrab::~WindowKeyboardGrab() {
  if (x11_ && x11_->Grabbed()) x11_->Release();
}

GrabResult WindowKeyboardGrab::Grab(KeyboardGrabListener& listener) {
  if (!x11_) {
    Tessel::Backend* backend = Tessel::Win::GetBackend();
    const unsigned long xid = backend ? backend->NativeWindowId(window_.GetSafeHwnd()) : 0;
    if (xid == 0) return GrabResult::kNoDisplay;
    x11_ = std::make_unique<X11KeyboardGrab>(nullptr, xid);
  }
  const GrabResult result = x11_->Grab(listener);
  if (result == GrabResult::kGrabbed) window_.SetTimer(kReadTimer, kReadPeriodMs);
  return result;
}

void WindowKeyboardGrab::Release() {
  if (x11_) x11_->Release();
  window_.KillTimer(kReadTimer);
}

void WindowKeyboardGrab::OnReadTimer() {
  if (x11_) x11_->ProcessEvents(0);
  // The timer stops itself once the grab has ended, so a release made elsewhere needs no separate
  // KillTimer.
  if (!Grabbed()) window_.KillTimer(kReadTimer);
}

}  // namespace corvid::ui
