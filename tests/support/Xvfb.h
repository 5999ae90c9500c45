#pragma once
// A private Xvfb server for tests that need a display, a plain window on it, and xdotool to
// type. Tests skip when Xvfb or xdotool is not installed (OnPath).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// Last: Xlib's macros (None, Bool, Status) would clash with headers included after it.
#include <X11/Xlib.h>

extern char** environ;

namespace corvid::testing {

inline bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Xvfb on the first free display, which it reports itself (-displayfd).
class XvfbServer {
 public:
  XvfbServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char number[16] = {};
    ssize_t got = 0, n = 0;
    while (pid_ > 0 && got < 15 && (n = read(fds[0], number + got, 15 - got)) > 0) {
      got += n;
      if (number[got - 1] == '\n') break;
    }
    close(fds[0]);
    if (got > 0) display_ = ":" + std::string(number, number + got - 1);
  }
  ~XvfbServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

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
