#pragma once
// Typing on a test's own display (support/XvfbDisplay.h): a plain window standing in for the
// main window, and xdotool to type. Tests skip when Xvfb or xdotool is not installed (OnPath).

#include <cstdlib>
#include <string>

// Last: Xlib's macros (None, Bool, Status) would clash with headers included after it.
#include "support/XvfbDisplay.h"

namespace corvid::testing {

inline bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A plain mapped window standing in for the main window.
class TestWindow {
 public:
  explicit TestWindow(const std::string& display) {
    dpy_ = XOpenDisplay(display.c_str());
    if (!dpy_) return;
    window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 10, 10, 200, 100, 0, 0, 0);
    XSelectInput(dpy_, window_, StructureNotifyMask);
    XMapWindow(dpy_, window_);
    for (XEvent e; XNextEvent(dpy_, &e) == 0;)
      if (e.type == MapNotify) break;
  }
  ~TestWindow() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  Display* display() const { return dpy_; }
  Window window() const { return window_; }
  void Hide() {
    XUnmapWindow(dpy_, window_);
    XSync(dpy_, False);
  }

 private:
  Display* dpy_ = nullptr;
  Window window_ = 0;
};

// Runs xdotool with its arguments on the display; the keys go to whoever holds the keyboard.
inline bool XdoTool(const std::string& display, const std::string& script) {
  return std::system(("DISPLAY=" + display + " xdotool " + script + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace corvid::testing
