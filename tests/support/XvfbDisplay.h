#pragma once
// A virtual X display of the test's own (Xvfb), with the size asked for, and painting on its
// root window.

#include <X11/Xlib.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "support/SpawnedServer.h"
#include "support/TempDir.h"

namespace corvid::testing {

class XvfbDisplay {
 public:
  XvfbDisplay(int width, int height) : width_(width), height_(height) {}
  ~XvfbDisplay() { End(); }

  // Starts Xvfb on a free display number (it writes the number it took to a pipe).
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                           std::to_string(width_) + "x" + std::to_string(height_) + "x24",
                                           "-nolisten", "tcp", "-noreset"};
    const bool spawned = process_.Spawn(argv, {}, (dir_ / "xvfb.log").string());
    close(fds[1]);
    if (!spawned) {
      close(fds[0]);
      return false;
    }
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    name_ = ":" + number;
    painter_ = XOpenDisplay(name_.c_str());
    return painter_ != nullptr;
  }

  const std::string& Name() const { return name_; }

  // Fills a rectangle of the root window with a colour given as 0x00BBGGRR.
  void Fill(int x, int y, int w, int h, uint32_t colour_bgr) {
    const unsigned long pixel = ((colour_bgr & 0xFF) << 16) | (colour_bgr & 0xFF00) | ((colour_bgr >> 16) & 0xFF);
    const Window root = DefaultRootWindow(painter_);
    GC gc = XCreateGC(painter_, root, 0, nullptr);
    XSetSubwindowMode(painter_, gc, IncludeInferiors);
    XSetForeground(painter_, gc, pixel);
    XFillRectangle(painter_, root, gc, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFreeGC(painter_, gc);
    XSync(painter_, False);
  }

  // The painting connection is closed first: Xlib ends a program whose connection breaks.
  void End() {
    if (painter_) XCloseDisplay(painter_);
    painter_ = nullptr;
    process_.End();
  }

 private:
  int width_, height_;
  std::string name_;
  TempDir dir_;
  SpawnedProcess process_;
  Display* painter_ = nullptr;
};

}  // namespace corvid::testing
