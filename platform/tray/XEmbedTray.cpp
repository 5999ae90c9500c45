// The XEmbed system tray: a small window of ours, handed to the owner of the screen's
// _NET_SYSTEM_TRAY_S<n> selection with a dock request. A tray that starts later announces
// itself with a MANAGER message on the root window; a tray that ends destroys its window.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "platform/Text.h"
#include "platform/tray/TrayBackends.h"
#include "platform/tray/TrayThread.h"

namespace corvid {

namespace {

constexpr long kRequestDock = 0;
constexpr int kIconSize = 24;
constexpr long kXEmbedVersion = 0;
constexpr long kXEmbedMapped = 1;

}  // namespace

struct XEmbedTray::Impl : TrayThread {
  using TrayThread::TrayThread;
  std::string display_name;
  std::atomic<bool> standing_by{false};

  // Thread-only state.
  bool look_for_tray = true;  // after a wake-up or a tray's announcement
  Display* display = nullptr;
  Window root = 0;
  Window manager = 0;  // the tray's window
  Window icon = 0;
  Atom selection = 0, opcode = 0, manager_atom = 0, xembed_info = 0;

  void Run();
  void Apply();
  void Dock();
  void Undock();
  void SetHostPresent(bool now) {
    if (host_present.exchange(now) != now) Send({TrayEventKind::kHostChanged});
  }
  void Handle(const XEvent& event);
  void Draw();
};

// The icon window is made first; the tray's window is then looked up, watched and sent the
// dock request under one server grab, so it cannot end in between (Xlib's default error
// handler would end the program on a request to a window that is gone).
void XEmbedTray::Impl::Dock() {
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = ParentRelative;
  attributes.event_mask = ButtonPressMask | ExposureMask | StructureNotifyMask;
  const Window window = XCreateWindow(display, root, 0, 0, kIconSize, kIconSize, 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
  const long info[2] = {kXEmbedVersion, kXEmbedMapped};
  XChangeProperty(display, window, xembed_info, xembed_info, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);
  const std::string title = WideToUtf8(TrayTooltip(setup.tooltip));
  XStoreName(display, window, title.c_str());
  XClassHint hint{const_cast<char*>(setup.id.c_str()), const_cast<char*>(setup.id.c_str())};
  XSetClassHint(display, window, &hint);

  XGrabServer(display);
  manager = XGetSelectionOwner(display, selection);
  if (manager != None) {
    XSelectInput(display, manager, StructureNotifyMask);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = manager;
    request.xclient.message_type = opcode;
    request.xclient.format = 32;
    request.xclient.data.l[0] = CurrentTime;
    request.xclient.data.l[1] = kRequestDock;
    request.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, manager, False, NoEventMask, &request);
  }
  XUngrabServer(display);
  if (manager == None) {
    XDestroyWindow(display, window);
    XFlush(display);
    return;
  }
  icon = window;
  XFlush(display);
  SetHostPresent(true);
}

void XEmbedTray::Impl::Undock() {
  if (icon) XDestroyWindow(display, icon);
  icon = 0;
  manager = 0;
  XFlush(display);
  SetHostPresent(false);
}

void XEmbedTray::Impl::Apply() {
  const bool wanted = want_shown && !standing_by;
  if (wanted && !icon && look_for_tray) Dock();
  look_for_tray = false;
  if (!wanted && icon) Undock();
}

// The picture scaled to the window, drawn over the tray's own background; pixels that are
// mostly transparent are left to the background.
void XEmbedTray::Impl::Draw() {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, icon, &attributes)) return;
  XClearWindow(display, icon);
  const TrayImage& image = setup.image;
  if (image.argb.size() != size_t(image.width) * size_t(image.height) || image.argb.empty()) return;
  GC gc = XCreateGC(display, icon, 0, nullptr);
  const bool true_colour = attributes.visual->c_class == TrueColor;
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const uint32_t pixel = image.argb[size_t(y * image.height / attributes.height) * size_t(image.width) +
                                        size_t(x * image.width / attributes.width)];
      if ((pixel >> 24) < 0x80) continue;
      XSetForeground(display, gc, true_colour ? (pixel & 0xFFFFFF) : BlackPixel(display, DefaultScreen(display)));
      XDrawPoint(display, icon, gc, x, y);
    }
  }
  XFreeGC(display, gc);
  XFlush(display);
}

void XEmbedTray::Impl::Handle(const XEvent& event) {
  switch (event.type) {
    case ClientMessage:
      // A tray started: offer the icon to it (an announcement of the tray we are in, read
      // late, changes nothing).
      if (event.xclient.window == root && event.xclient.message_type == manager_atom &&
          static_cast<Atom>(event.xclient.data.l[1]) == selection &&
          !(icon && static_cast<Window>(event.xclient.data.l[2]) == manager)) {
        if (icon) Undock();
        look_for_tray = true;
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == manager && manager) Undock();
      else if (event.xdestroywindow.window == icon) icon = 0, manager = 0, SetHostPresent(false);
      break;
    case ButtonPress:
      if (event.xbutton.window != icon) break;
      if (event.xbutton.button == Button1) Send({TrayEventKind::kActivate, 0, event.xbutton.x_root, event.xbutton.y_root});
      if (event.xbutton.button == Button3) {
        Send({TrayEventKind::kContextMenu, 0, event.xbutton.x_root, event.xbutton.y_root});
      }
      break;
    case Expose:
      if (event.xexpose.window == icon && event.xexpose.count == 0) Draw();
      break;
    default:
      break;
  }
}

void XEmbedTray::Impl::Run() {
  const int screen = DefaultScreen(display);
  root = RootWindow(display, screen);
  selection = XInternAtom(display, ("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str(), False);
  opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
  manager_atom = XInternAtom(display, "MANAGER", False);
  xembed_info = XInternAtom(display, "_XEMBED_INFO", False);
  XSelectInput(display, root, StructureNotifyMask);
  XFlush(display);
  while (!stop) {
    Apply();
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      Handle(event);
      Apply();
    }
    pollfd fds[2] = {{WakeFd(), POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
    if (poll(fds, 2, 1000) > 0 && (fds[0].revents & POLLIN)) {
      DrainWake();
      look_for_tray = true;
    }
    if (fds[1].revents & (POLLHUP | POLLERR)) break;  // the display went away
  }
  if (icon) XDestroyWindow(display, icon);
  icon = 0;
  host_present = false;
}

XEmbedTray::XEmbedTray(TrayIconSetup setup, std::string display_name)
    : impl_(std::make_unique<Impl>(std::move(setup))) {
  impl_->display_name = std::move(display_name);
  impl_->display = XOpenDisplay(impl_->display_name.empty() ? nullptr : impl_->display_name.c_str());
  if (impl_->display) impl_->Start([impl = impl_.get()] { impl->Run(); });
}

XEmbedTray::~XEmbedTray() {
  impl_->Join();  // the thread uses the display to its last moment
  if (impl_->display) XCloseDisplay(impl_->display);
}

void XEmbedTray::Show() { impl_->WantShown(true); }

void XEmbedTray::Remove() { impl_->WantShown(false); }

void XEmbedTray::SetStandingBy(bool standing_by) {
  impl_->standing_by = standing_by;
  impl_->Wake();
}

bool XEmbedTray::HostPresent() const { return impl_->host_present; }

std::unique_ptr<TrayIcon> MakeXEmbedTray(TrayIconSetup setup, std::string display_name) {
  return std::make_unique<XEmbedTray>(std::move(setup), std::move(display_name));
}

}  // namespace corvid
