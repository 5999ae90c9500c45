#include "XOutsider.h"

#include <X11/Xlib.h>

namespace tessel_test {
namespace {

template <class F>
bool OnDisplay(const std::string& name, F&& act) {
  Display* display = XOpenDisplay(name.c_str());
  if (!display) return false;
  act(display);
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

}  // namespace

bool AskWindowToClose(const std::string& display, unsigned long window) {
  return OnDisplay(display, [&](Display* d) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &ev);
  });
}

bool DestroyWindowFromOutside(const std::string& display, unsigned long window) {
  return OnDisplay(display, [&](Display* d) { XDestroyWindow(d, window); });
}

}  // namespace tessel_test
