#pragma once
// The system tray of screen 0 on an X display, played by a test on a connection of its own:
// it takes the `_NET_SYSTEM_TRAY_S0` selection and announces it as a tray starting up does,
// reads the dock requests sent to it, and embeds an icon as an XEmbed embedder does
// (reparented into the tray's window, told with XEMBED_EMBEDDED_NOTIFY, mapped when its
// `_XEMBED_INFO` asks for it). Requests to windows that may be gone are made with X errors
// ignored, so an icon that ends early is an answer, not an end of the test.
//
// Include it last: Xlib's macros (None, Bool, Status) clash with headers after it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace corvid::testing {

class TestSystemTray {
 public:
  // What an icon's `_XEMBED_INFO` says.
  struct XEmbedInfo {
    long version = 0;
    long flags = 0;
    bool Mapped() const { return (flags & 1) != 0; }  // XEMBED_MAPPED
  };

  explicit TestSystemTray(const std::string& display_name) : display_(XOpenDisplay(display_name.c_str())) {
    selection_ = XInternAtom(display_, "_NET_SYSTEM_TRAY_S0", False);
    opcode_ = XInternAtom(display_, "_NET_SYSTEM_TRAY_OPCODE", False);
    xembed_ = XInternAtom(display_, "_XEMBED", False);
    xembed_info_ = XInternAtom(display_, "_XEMBED_INFO", False);
  }
  ~TestSystemTray() {
    End();
    XCloseDisplay(display_);
  }
  TestSystemTray(const TestSystemTray&) = delete;
  TestSystemTray& operator=(const TestSystemTray&) = delete;

  // Takes the selection and announces it, as a tray starting up does.
  void Begin() {
    const Window root = DefaultRootWindow(display_);
    window_ = XCreateSimpleWindow(display_, root, 0, 0, 100, 30, 0, 0, 0);
    XSetSelectionOwner(display_, selection_, window_, CurrentTime);
    XEvent manager{};
    manager.xclient.type = ClientMessage;
    manager.xclient.window = root;
    manager.xclient.message_type = XInternAtom(display_, "MANAGER", False);
    manager.xclient.format = 32;
    manager.xclient.data.l[0] = CurrentTime;
    manager.xclient.data.l[1] = static_cast<long>(selection_);
    manager.xclient.data.l[2] = static_cast<long>(window_);
    XSendEvent(display_, root, False, StructureNotifyMask, &manager);
    XSync(display_, False);
  }
  // Puts the tray's window on the screen at (x, y), above the others, as a panel shows it.
  void ShowAt(int x, int y) {
    XMoveWindow(display_, window_, x, y);
    XMapRaised(display_, window_);
    XSync(display_, False);
  }
  // The tray ends: its window goes, and the selection with it.
  void End() {
    if (window_) XDestroyWindow(display_, window_);
    window_ = 0;
    XFlush(display_);
  }
  Window TrayWindow() const { return window_; }

  // The icon window of the next dock request, waiting up to `limit`.
  std::optional<Window> NextDockRequest(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      XEvent event;
      while (XCheckTypedWindowEvent(display_, window_, ClientMessage, &event)) {
        if (event.xclient.message_type == opcode_ && event.xclient.data.l[1] == 0) {
          return static_cast<Window>(event.xclient.data.l[2]);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }

  // Embeds a docked icon at (x, y) of the tray's window: reparented, kept through the tray's
  // end (save set), told it is embedded, mapped when it asks to be. What its `_XEMBED_INFO`
  // said; nothing when the icon has none or is gone (then it is not embedded).
  std::optional<XEmbedInfo> Embed(Window icon, int x = 3, int y = 3) {
    IgnoringErrors ignore(display_);
    const std::optional<XEmbedInfo> info = InfoOf(icon);
    if (!info) return std::nullopt;
    XSelectInput(display_, icon, StructureNotifyMask | PropertyChangeMask);
    XAddToSaveSet(display_, icon);
    XReparentWindow(display_, icon, window_, x, y);
    XEvent notify{};
    notify.xclient.type = ClientMessage;
    notify.xclient.window = icon;
    notify.xclient.message_type = xembed_;
    notify.xclient.format = 32;
    notify.xclient.data.l[0] = CurrentTime;
    notify.xclient.data.l[1] = 0;  // XEMBED_EMBEDDED_NOTIFY
    notify.xclient.data.l[2] = 0;
    notify.xclient.data.l[3] = static_cast<long>(window_);
    notify.xclient.data.l[4] = std::min(info->version, 0L);  // the lower of the two versions
    XSendEvent(display_, icon, False, NoEventMask, &notify);
    if (info->Mapped()) XMapRaised(display_, icon);
    XSync(display_, False);
    if (ignore.Failed()) return std::nullopt;
    return info;
  }

  // A press of `button` on the icon, sent as the X server would deliver it.
  void Press(Window icon, unsigned button, int x_root, int y_root) {
    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.window = icon;
    press.xbutton.button = button;
    press.xbutton.x_root = x_root;
    press.xbutton.y_root = y_root;
    press.xbutton.same_screen = True;
    XSendEvent(display_, icon, False, ButtonPressMask, &press);
    XFlush(display_);
  }

  // Whether a window still exists (asked with errors ignored).
  bool Exists(Window window) {
    XSync(display_, False);
    IgnoringErrors ignore(display_);
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) != 0;
  }
  // Whether a window is on the screen: mapped, and every window above it too.
  bool Viewable(Window window) {
    IgnoringErrors ignore(display_);
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
  }
  // The window's parent; 0 when it is gone.
  Window Parent(Window window) {
    IgnoringErrors ignore(display_);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    return parent;
  }
  // The window's title (WM_NAME); empty when it has none.
  std::string Title(Window window) {
    IgnoringErrors ignore(display_);
    char* name = nullptr;
    std::string title;
    if (XFetchName(display_, window, &name) && name) title = name;
    if (name) XFree(name);
    return title;
  }
  // How many pixels of a viewable window differ from the tray's own background (black).
  int PaintedPixels(Window window) {
    IgnoringErrors ignore(display_);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable) return 0;
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    XSync(display_, False);
    if (!image) return 0;
    int painted = 0;
    for (int y = 0; y < attributes.height; ++y)
      for (int x = 0; x < attributes.width; ++x) painted += (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return painted;
  }

 private:
  // Ignores X errors on this connection while it lives; Failed() tells whether one came.
  struct IgnoringErrors {
    explicit IgnoringErrors(Display* display) : display(display) {
      XSync(display, False);
      Failures() = 0;
      old = XSetErrorHandler([](Display*, XErrorEvent*) { return ++Failures(), 0; });
    }
    ~IgnoringErrors() {
      XSync(display, False);
      XSetErrorHandler(old);
    }
    IgnoringErrors(const IgnoringErrors&) = delete;
    IgnoringErrors& operator=(const IgnoringErrors&) = delete;
    bool Failed() const {
      XSync(display, False);
      return Failures() != 0;
    }
    static int& Failures() {
      static int failures = 0;
      return failures;
    }
    Display* display;
    int (*old)(Display*, XErrorEvent*) = nullptr;
  };

  std::optional<XEmbedInfo> InfoOf(Window icon) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<XEmbedInfo> info;
    if (XGetWindowProperty(display_, icon, xembed_info_, 0, 2, False, xembed_info_, &type, &format, &count, &after,
                           &data) == Success &&
        type == xembed_info_ && format == 32 && count == 2) {
      const auto* values = reinterpret_cast<const long*>(data);
      info = XEmbedInfo{values[0], values[1]};
    }
    if (data) XFree(data);
    return info;
  }

  Display* display_;
  Window window_ = 0;
  Atom selection_ = 0, opcode_ = 0, xembed_ = 0, xembed_info_ = 0;
};

}  // namespace corvid::testing
