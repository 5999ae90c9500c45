#include <poll.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "platform/keyboard/KeyboardGrab.h"

namespace corvid {
namespace {

// Xlib's default error handler ends the process; a window id that went stale must only make
// the grab fail. Errors are caught for the lifetime of the object (one thread, the owner's).
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    caught_ = false;
    previous_ = XSetErrorHandler(&ErrorTrap::Catch);
  }
  ~ErrorTrap() { XSetErrorHandler(previous_); }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  bool Caught() {
    XSync(display_, False);
    return caught_;
  }

 private:
  static int Catch(Display*, XErrorEvent*) {
    caught_ = true;
    return 0;
  }
  static inline bool caught_ = false;
  Display* display_;
  XErrorHandler previous_;
};

}  // namespace

struct X11KeyboardGrab::Impl {
  Display* display = nullptr;
  Window window = 0;
  KeyboardGrabListener* listener = nullptr;
  // Server times are 32-bit milliseconds that wrap after 49 days; carried on in 64 bits.
  bool have_time = false;
  uint32_t last_server_time = 0;
  uint64_t time_ms = 0;

  uint64_t Extend(Time server_time) {
    const auto t = static_cast<uint32_t>(server_time);
    if (!have_time) {
      have_time = true;
      time_ms = t;
    } else {
      time_ms += static_cast<uint32_t>(t - last_server_time);
    }
    last_server_time = t;
    return time_ms;
  }

  // Without detectable auto-repeat a held key arrives as release/press pairs with one time
  // stamp; such a release is no release.
  bool IsRepeatRelease(const XKeyEvent& release) {
    if (XEventsQueued(display, QueuedAfterReading) == 0) return false;
    XEvent next;
    XPeekEvent(display, &next);
    return next.type == KeyPress && next.xkey.keycode == release.keycode && next.xkey.time == release.time;
  }

  void EndGrab(GrabEnd why) {
    KeyboardGrabListener* ended = listener;
    ReleaseGrab();
    if (ended) ended->OnGrabEnded(why);
  }

  void ReleaseGrab() {
    if (!listener) return;
    listener = nullptr;
    ErrorTrap trap(display);
    XUngrabKeyboard(display, CurrentTime);
    XSelectInput(display, window, NoEventMask);
    trap.Caught();
  }

  void Handle(XEvent& event) {
    if (!listener) return;
    switch (event.type) {
      case KeyPress:
      case KeyRelease: {
        const bool release = event.type == KeyRelease;
        if (release && IsRepeatRelease(event.xkey)) return;
        GrabbedKey key;
        key.release = release;
        key.keycode = event.xkey.keycode;
        key.time_ms = Extend(event.xkey.time);
        listener->OnGrabbedKey(key);
        return;
      }
      case FocusOut:
        if (event.xfocus.window != window || event.xfocus.detail == NotifyInferior ||
            event.xfocus.detail == NotifyPointer)
          return;
        // NotifyGrab is the focus event our own grab causes; NotifyUngrab one the display
        // sends when it ends the grab (the window became unviewable).
        if (event.xfocus.mode == NotifyUngrab) EndGrab(GrabEnd::kBroken);
        else if (event.xfocus.mode != NotifyGrab) EndGrab(GrabEnd::kFocusLost);
        return;
      case UnmapNotify:
      case DestroyNotify:
        if (event.xany.window == window) EndGrab(GrabEnd::kBroken);
        return;
      default:
        return;
    }
  }
};

X11KeyboardGrab::X11KeyboardGrab(const char* display_name, unsigned long window) : impl_(std::make_unique<Impl>()) {
  impl_->display = XOpenDisplay(display_name);
  impl_->window = window;
  if (impl_->display) {
    Bool supported = False;
    XkbSetDetectableAutoRepeat(impl_->display, True, &supported);
  }
}

X11KeyboardGrab::~X11KeyboardGrab() {
  if (!impl_->display) return;
  impl_->ReleaseGrab();
  XCloseDisplay(impl_->display);
}

GrabResult X11KeyboardGrab::Grab(KeyboardGrabListener& listener) {
  if (!impl_->display) return GrabResult::kNoDisplay;
  if (impl_->listener) {
    impl_->listener = &listener;
    return GrabResult::kGrabbed;
  }
  ErrorTrap trap(impl_->display);
  XSelectInput(impl_->display, impl_->window, FocusChangeMask | StructureNotifyMask);
  const int status = XGrabKeyboard(impl_->display, impl_->window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (trap.Caught()) {
    // The window id names no window (any more): nothing may stay grabbed or selected.
    XUngrabKeyboard(impl_->display, CurrentTime);
    trap.Caught();
    return GrabResult::kFailed;
  }
  if (status != GrabSuccess) {
    XSelectInput(impl_->display, impl_->window, NoEventMask);
    trap.Caught();
    if (status == AlreadyGrabbed || status == GrabFrozen) return GrabResult::kTakenElsewhere;
    if (status == GrabNotViewable) return GrabResult::kNotViewable;
    return GrabResult::kFailed;
  }
  impl_->listener = &listener;
  return GrabResult::kGrabbed;
}

void X11KeyboardGrab::Release() {
  if (impl_->display) impl_->ReleaseGrab();
}

bool X11KeyboardGrab::Grabbed() const { return impl_->listener != nullptr; }

int X11KeyboardGrab::ConnectionFd() const { return impl_->display ? ConnectionNumber(impl_->display) : -1; }

void X11KeyboardGrab::ProcessEvents(int timeout_ms) {
  if (!impl_->display) return;
  if (XPending(impl_->display) == 0 && timeout_ms > 0) {
    pollfd watched{ConnectionNumber(impl_->display), POLLIN, 0};
    poll(&watched, 1, timeout_ms);
  }
  while (XPending(impl_->display) > 0) {
    XEvent event;
    XNextEvent(impl_->display, &event);
    impl_->Handle(event);
  }
}

}  // namespace corvid
