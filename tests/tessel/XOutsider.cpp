/*
 * Helpers that act on a display as a separate X client, each through its own connection, so what
 * they do comes from outside the backend under test. The one-shot helpers run through OnDisplay,
 * which opens a connection, runs one action, syncs and closes. OutsideClipboardOwner instead keeps
 * its connection open: its constructor claims CLIPBOARD and starts a thread that answers selection
 * requests until the destructor stops it. The destructor joins that thread before it destroys the
 * window and closes the display, because the thread uses both.
 */
#include "XOutsider.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tessel_test {
namespace {

// When the display cannot be opened, the action is never run and the result is false. XSync waits
// until the server has handled the requests before the connection closes.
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
    // A WM_PROTOCOLS client message whose first datum is WM_DELETE_WINDOW. With an empty event
    // mask, X delivers the event to the client that created the window.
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

std::string ReadClipboardFromOutside(const std::string& display) {
  std::string text;
  OnDisplay(display, [&](Display* d) {
    // A selection can only be converted into a property on a window, so a hidden 1x1 window serves
    // as the requestor. The loop polls 300 times, 10 ms apart, which is about three seconds. If no
    // answer comes, or the answer has property None, text stays empty.
    const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom property = XInternAtom(d, "OUTSIDER_CLIP", False);
    XConvertSelection(d, clipboard, utf8, property, window, CurrentTime);
    XFlush(d);
    for (int tries = 0; tries < 300; ++tries) {
      XEvent ev;
      if (XCheckTypedWindowEvent(d, window, SelectionNotify, &ev)) {
        if (ev.xselection.property == None) break;
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        // Delete set to True removes the property once it is read. For 8-bit data, count is the
        // number of bytes. The length limit of 1<<16 is counted in 32-bit units.
        if (XGetWindowProperty(d, window, property, 0, 1 << 16, True, AnyPropertyType, &type, &format, &count, &after,
                               &data) == Success &&
            data)
          text.assign(reinterpret_cast<const char*>(data), count);
        if (data) XFree(data);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XDestroyWindow(d, window);
  });
  return text;
}

// The server thread captures this State by reference, and the unique_ptr keeps its address fixed.
// stop is atomic because the destructor writes it while the thread reads it.
struct OutsideClipboardOwner::State {
  Display* display = nullptr;
  Window window = 0;
  std::string text;
  std::atomic<bool> stop{false};
  bool owns = false;
  std::thread server;
};

OutsideClipboardOwner::OutsideClipboardOwner(const std::string& display, const std::string& utf8)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.display = XOpenDisplay(display.c_str());
  if (!s.display) return;
  s.text = utf8;
  s.window = XCreateSimpleWindow(s.display, DefaultRootWindow(s.display), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(s.display, "CLIPBOARD", False);
  XSetSelectionOwner(s.display, clipboard, s.window, CurrentTime);
  // Reading the owner back shows whether the claim took effect. Owns() reports this result.
  s.owns = XGetSelectionOwner(s.display, clipboard) == s.window;
  XFlush(s.display);
  // XPending is polled and never blocks, so stop is seen within about 5 ms. Requests for any
  // target other than UTF8_STRING are answered with property None, which refuses them.
  s.server = std::thread([&s] {
    const Atom utf8String = XInternAtom(s.display, "UTF8_STRING", False);
    while (!s.stop) {
      while (XPending(s.display) > 0) {
        XEvent ev;
        XNextEvent(s.display, &ev);
        if (ev.type != SelectionRequest) continue;
        const XSelectionRequestEvent& req = ev.xselectionrequest;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = req.requestor;
        reply.xselection.selection = req.selection;
        reply.xselection.target = req.target;
        reply.xselection.time = req.time;
        reply.xselection.property = None;
        if (req.target == utf8String) {
          XChangeProperty(s.display, req.requestor, req.property, utf8String, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(s.text.data()), static_cast<int>(s.text.size()));
          reply.xselection.property = req.property;
        }
        XSendEvent(s.display, req.requestor, False, NoEventMask, &reply);
        XFlush(s.display);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
}

OutsideClipboardOwner::~OutsideClipboardOwner() {
  State& s = *state_;
  // If the display failed to open, no thread was started and joinable is false. Otherwise the
  // thread must end before the display it uses is closed.
  s.stop = true;
  if (s.server.joinable()) s.server.join();
  if (s.display) {
    XDestroyWindow(s.display, s.window);
    XCloseDisplay(s.display);
  }
}

bool OutsideClipboardOwner::Owns() const { return state_->owns; }

}  // namespace tessel_test
