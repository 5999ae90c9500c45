#include "tessel/window/X11Backend.h"

#include "tessel/base/Utf8.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Tessel {
namespace {

// Motif window-manager hints: the only widely honoured way to ask for no decorations.
struct MotifHints {
  unsigned long flags;
  unsigned long functions;
  unsigned long decorations;
  long inputMode;
  unsigned long status;
};
constexpr unsigned long kMotifHintsDecorations = 1ul << 1;
constexpr long kNetMoveResizeMove = 8;
constexpr int kWheelStep = 120;
constexpr size_t kRequestedMemory = 64;
// The virtual key Windows gives keystrokes that only carry a character.
constexpr UINT kVkPacket = 0xE7;

// WM_NAME is Latin-1 by definition; whatever does not fit is shown as '?'.
std::string Latin1Of(const std::wstring& text) {
  std::string out;
  for (wchar_t wc : text) out += (static_cast<uint32_t>(wc) < 0x100) ? static_cast<char>(wc) : '?';
  return out;
}

int IgnoreXError(Display* display, XErrorEvent* error) {
  // Requests on windows that the server or the window manager has just withdrawn fail
  // harmlessly (focus on an unmapped window, a grab that lost the race); Xlib's default
  // handler would end the program for them.
  if (std::getenv("TESSEL_X11_DEBUG")) {
    char text[128] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "tessel x11: %s (request %d)\n", text, error->request_code);
  }
  return 0;
}

class X11Native final : public Backend {
 public:
  X11Native(Display* display, int wakeRead, int wakeWrite)
      : display_(display), wakeRead_(wakeRead), wakeWrite_(wakeWrite) {
    screen_ = DefaultScreen(display_);
    root_ = RootWindow(display_, screen_);
    const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_PING", "_MOTIF_WM_HINTS",
                           "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_ICON", "_NET_WORKAREA",
                           "_NET_WM_MOVERESIZE", "_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK",
                           "_NET_ACTIVE_WINDOW", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_PID",
                           "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", "CLIPBOARD", "TARGETS", "TEXT",
                           "TESSEL_SELECTION"};
    static_assert(sizeof names / sizeof *names == kAtomCount);
    XInternAtoms(display_, const_cast<char**>(names), kAtomCount, False, atoms_);
    ChooseVisual();
    // The clipboard is owned and read through a window of its own that is never shown.
    clipboardWindow_ = XCreateSimpleWindow(display_, root_, -10, -10, 1, 1, 0, 0, 0);
    OpenInputMethod();
  }

  ~X11Native() override {
    for (auto& [hwnd, win] : windows_) {
      if (win.ic) XDestroyIC(win.ic);
      XFreeGC(display_, win.gc);
      XDestroyWindow(display_, win.xid);
    }
    for (auto& [id, cursor] : cursors_) XFreeCursor(display_, cursor);
    if (argbColormap_) XFreeColormap(display_, argbColormap_);
    if (im_) XCloseIM(im_);
    XDestroyWindow(display_, clipboardWindow_);
    XCloseDisplay(display_);
    close(wakeRead_);
    close(wakeWrite_);
  }

  const char* Name() const override { return "x11"; }

  uint64_t NowMs() override {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }

  bool CreateNative(HWND hwnd, const NativeWindowParams& params) override {
    std::lock_guard<std::mutex> g(mu_);
    const bool argb = params.alpha && argbVisual_;
    Visual* visual = argb ? argbVisual_ : DefaultVisual(display_, screen_);
    const int depth = argb ? 32 : DefaultDepth(display_, screen_);
    XSetWindowAttributes attrs{};
    unsigned long mask = CWBackPixel | CWBorderPixel | CWEventMask | CWColormap | CWOverrideRedirect | CWSaveUnder;
    // The toolkit's dark grey until the first paint arrives, opaque in either visual.
    attrs.background_pixel = 0xFF373737u;
    attrs.border_pixel = 0;
    attrs.colormap = argb ? argbColormap_ : DefaultColormap(display_, screen_);
    attrs.override_redirect = params.popup ? True : False;
    attrs.save_under = params.popup ? True : False;
    attrs.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                       PointerMotionMask | EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                       FocusChangeMask;
    const RECT& r = params.rect;
    const unsigned width = static_cast<unsigned>(std::max(1, r.right - r.left));
    const unsigned height = static_cast<unsigned>(std::max(1, r.bottom - r.top));
    const Window xid = XCreateWindow(display_, root_, r.left, r.top, width, height, 0, depth, InputOutput, visual,
                                     mask, &attrs);
    if (!xid) return false;
    NativeWindow win;
    win.xid = xid;
    win.gc = XCreateGC(display_, xid, 0, nullptr);
    win.depth = depth;
    win.visual = visual;
    win.popup = params.popup;
    win.rect = r;
    win.ic = CreateInputContext(xid, attrs.event_mask);
    if (!params.popup) DecorateManaged(xid, params);
    SetTitleLocked(xid, params.title);
    windows_[hwnd] = win;
    byXid_[xid] = hwnd;
    XFlush(display_);
    return true;
  }

  void DestroyNative(HWND hwnd) override {
    std::lock_guard<std::mutex> g(mu_);
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    if (grabbed_ == hwnd) grabbed_ = nullptr;
    if (popupGrab_ == hwnd) {
      popupGrab_ = nullptr;
      XUngrabKeyboard(display_, CurrentTime);
    }
    if (!grabbed_ && !popupGrab_) XUngrabPointer(display_, CurrentTime);
    if (it->second.ic) XDestroyIC(it->second.ic);
    XFreeGC(display_, it->second.gc);
    if (!it->second.gone) XDestroyWindow(display_, it->second.xid);
    byXid_.erase(it->second.xid);
    windows_.erase(it);
    XFlush(display_);
  }

  void ShowNative(HWND hwnd, bool show) override {
    std::lock_guard<std::mutex> g(mu_);
    NativeWindow* win = Lookup(hwnd);
    if (!win) return;
    win->wantMapped = show;
    win->wantIconic = false;
    if (show) {
      XMapRaised(display_, win->xid);
      if (!win->topmost) RaiseTopmostWithoutManager();
    } else if (win->popup) {
      XUnmapWindow(display_, win->xid);
    } else {
      XWithdrawWindow(display_, win->xid, screen_);
    }
    XFlush(display_);
  }

  void MinimizeNative(HWND hwnd) override {
    std::lock_guard<std::mutex> g(mu_);
    NativeWindow* win = Lookup(hwnd);
    if (!win) return;
    win->wantIconic = true;
    if (!WindowManagerRunning()) {
      // Nobody can show an icon to bring it back from, so minimising only hides it.
      XUnmapWindow(display_, win->xid);
    } else {
      XIconifyWindow(display_, win->xid, screen_);
    }
    XFlush(display_);
  }

  void MoveNative(HWND hwnd, const RECT& screen) override {
    std::lock_guard<std::mutex> g(mu_);
    NativeWindow* win = Lookup(hwnd);
    if (!win) return;
    const bool same = screen.left == win->rect.left && screen.top == win->rect.top &&
                      screen.right == win->rect.right && screen.bottom == win->rect.bottom;
    if (same) return;
    win->rect = screen;
    win->requested.push_back(screen);
    if (win->requested.size() > kRequestedMemory) win->requested.pop_front();
    XMoveResizeWindow(display_, win->xid, screen.left, screen.top,
                      static_cast<unsigned>(std::max(1, screen.right - screen.left)),
                      static_cast<unsigned>(std::max(1, screen.bottom - screen.top)));
    XFlush(display_);
  }

  void SetTitleNative(HWND hwnd, const std::wstring& title) override {
    std::lock_guard<std::mutex> g(mu_);
    NativeWindow* win = Lookup(hwnd);
    if (!win) return;
    SetTitleLocked(win->xid, title);
    XFlush(display_);
  }

  void SetIconNative(HWND hwnd, int width, int height, const uint32_t* argb) override {
    std::lock_guard<std::mutex> g(mu_);
    NativeWindow* win = Lookup(hwnd);
    if (!win || width <= 0 || height <= 0 || !argb) return;
    // Format-32 properties travel as longs, whatever their width on this machine.
    std::vector<unsigned long> data;
    data.reserve(2 + static_cast<size_t>(width) * height);
    data.push_back(static_cast<unsigned long>(width));
    data.push_back(static_cast<unsigned long>(height));
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) data.push_back(argb[i]);
    XChangeProperty(display_, win->xid, atoms_[kNetWmIcon], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
    XFlush(display_);
  }

  void Present(HWND hwnd, const uint32_t* pixels, int stridePixels, int width, int height, const RECT& rect,
               bool alpha) override {
    std::lock_guard<std::mutex> g(mu_);
    NativeWindow* win = Lookup(hwnd);
    if (!win || !pixels) return;
    const int left = std::max(0, rect.left), top = std::max(0, rect.top);
    const int right = std::min(rect.right, width), bottom = std::min(rect.bottom, height);
    if (right <= left || bottom <= top) return;
    const int w = right - left, h = bottom - top;
    // A copy of the changed rectangle, a band of rows at a time: opaque presents need the
    // alpha byte set (an ARGB window would show through otherwise), and the X image must own
    // a tight buffer. The band keeps the copy small, however large the window.
    const int rowsPerBand = std::clamp(kStagingPixels / w, 1, h);
    staging_.resize(static_cast<size_t>(w) * rowsPerBand);
    const uint32_t forced = (alpha && win->depth == 32) ? 0u : 0xFF000000u;
    // The pixels are in this machine's byte order; Xlib swaps them if the server's differs.
    const uint32_t probe = 1;
    const int byteOrder = *reinterpret_cast<const uint8_t*>(&probe) ? LSBFirst : MSBFirst;
    for (int bandTop = top; bandTop < bottom; bandTop += rowsPerBand) {
      const int rows = std::min(rowsPerBand, bottom - bandTop);
      for (int y = 0; y < rows; ++y) {
        const uint32_t* src = pixels + static_cast<size_t>(bandTop + y) * stridePixels + left;
        uint32_t* dst = staging_.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) dst[x] = src[x] | forced;
      }
      XImage* image = XCreateImage(display_, win->visual, static_cast<unsigned>(win->depth), ZPixmap, 0,
                                   reinterpret_cast<char*>(staging_.data()), static_cast<unsigned>(w),
                                   static_cast<unsigned>(rows), 32, w * 4);
      if (!image) break;
      image->byte_order = byteOrder;
      XPutImage(display_, win->xid, win->gc, image, 0, 0, left, bandTop, static_cast<unsigned>(w),
                static_cast<unsigned>(rows));
      image->data = nullptr;  // staging_ owns the pixels
      XDestroyImage(image);
    }
    XFlush(display_);
  }

  bool BeginSystemMove(HWND hwnd, POINT pt) override {
    std::lock_guard<std::mutex> g(mu_);
    NativeWindow* win = Lookup(hwnd);
    if (!win || win->popup || !Supports(atoms_[kNetWmMoveResize])) return false;
    // The window manager must be free to grab the pointer for the move.
    XUngrabPointer(display_, CurrentTime);
    grabbed_ = nullptr;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = win->xid;
    ev.xclient.message_type = atoms_[kNetWmMoveResize];
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = pt.x;
    ev.xclient.data.l[1] = pt.y;
    ev.xclient.data.l[2] = kNetMoveResizeMove;
    ev.xclient.data.l[3] = Button1;
    ev.xclient.data.l[4] = 1;  // a normal application
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(display_);
    // The window manager swallows the release that ends the move.
    systemMovePending_ = true;
    return true;
  }

  void SetCursorNative(HWND hwnd, HCURSOR id) override {
    std::lock_guard<std::mutex> g(mu_);
    NativeWindow* win = Lookup(hwnd);
    if (!win) return;
    XDefineCursor(display_, win->xid, CursorFor(id));
    XFlush(display_);
  }

  void SetCaptureNative(HWND hwnd) override {
    std::lock_guard<std::mutex> g(mu_);
    if (!hwnd) {
      grabbed_ = nullptr;
      // An active popup keeps the pointer: it must hear a press outside it.
      if (NativeWindow* popup = Lookup(popupGrab_)) GrabPointer(*popup);
      else XUngrabPointer(display_, CurrentTime);
      XFlush(display_);
      return;
    }
    NativeWindow* win = Lookup(hwnd);
    if (!win) return;
    if (GrabPointer(*win)) grabbed_ = hwnd;
    XFlush(display_);
  }

  void SetTopmostNative(HWND hwnd, bool topmost) override {
    std::lock_guard<std::mutex> g(mu_);
    NativeWindow* win = Lookup(hwnd);
    if (!win) return;
    win->topmost = topmost;
    if (WindowManagerRunning() && !win->popup) {
      // The state list is read at map time; a mapped window asks the window manager.
      if (win->mapped) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = win->xid;
        ev.xclient.message_type = atoms_[kNetWmState];
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = topmost ? 1 : 0;  // add or remove
        ev.xclient.data.l[1] = static_cast<long>(atoms_[kNetWmStateAbove]);
        ev.xclient.data.l[3] = 1;  // from an application
        XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
      } else if (topmost) {
        Atom above = atoms_[kNetWmStateAbove];
        XChangeProperty(display_, win->xid, atoms_[kNetWmState], XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&above), 1);
      } else {
        XDeleteProperty(display_, win->xid, atoms_[kNetWmState]);
      }
    } else if (topmost) {
      XRaiseWindow(display_, win->xid);
    }
    XFlush(display_);
  }

  void SetPopupGrab(HWND hwnd) override {
    std::lock_guard<std::mutex> g(mu_);
    if (popupGrab_ && popupGrab_ != hwnd) {
      if (NativeWindow* old = Lookup(popupGrab_); old && old->ic) XUnsetICFocus(old->ic);
      XUngrabKeyboard(display_, CurrentTime);
      if (!grabbed_) XUngrabPointer(display_, CurrentTime);
    }
    popupGrab_ = hwnd;
    if (NativeWindow* win = Lookup(hwnd)) {
      // A window that is not viewable yet cannot be grabbed; its MapNotify does it.
      if (win->mapped) GrabForPopup(*win);
      else win->grabOnMap = true;
    }
    XFlush(display_);
  }

  unsigned long NativeWindowId(HWND hwnd) override {
    std::lock_guard<std::mutex> g(mu_);
    NativeWindow* win = Lookup(hwnd);
    return win ? win->xid : 0;
  }

  bool MarkNative(HWND hwnd, const std::string& name) override {
    std::lock_guard<std::mutex> g(mu_);
    NativeWindow* win = Lookup(hwnd);
    if (!win || name.empty()) return false;
    markerAtom_ = XInternAtom(display_, name.c_str(), False);
    long one = 1;
    XChangeProperty(display_, win->xid, markerAtom_, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&one), 1);
    XFlush(display_);
    return true;
  }

  // The marked window is looked for among the top-level windows and, under a reparenting
  // window manager, their children (the frames' clients). Its owner shows and raises it
  // itself when the message arrives; the activation request tells a window manager with
  // focus-stealing prevention that the user asked for it.
  bool SignalMarked(const std::string& name, UINT msg, WPARAM wParam, LPARAM lParam) override {
    std::lock_guard<std::mutex> g(mu_);
    const Atom marker = XInternAtom(display_, name.c_str(), True);
    if (marker == None) return false;
    const Window found = FindMarked(root_, marker, 2);
    if (!found) return false;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = found;
    ev.xclient.message_type = marker;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(msg);
    ev.xclient.data.l[1] = static_cast<long>(wParam);
    ev.xclient.data.l[2] = static_cast<long>(lParam);
    XSendEvent(display_, found, False, NoEventMask, &ev);
    if (msg == 0 && WindowManagerRunning()) {
      XEvent activate{};
      activate.xclient.type = ClientMessage;
      activate.xclient.window = found;
      activate.xclient.message_type = atoms_[kNetActiveWindow];
      activate.xclient.format = 32;
      activate.xclient.data.l[0] = 2;  // from a pager-like tool: the user asked for it
      activate.xclient.data.l[1] = CurrentTime;
      XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &activate);
    }
    XSync(display_, False);
    return true;
  }

  void ActivateNative(HWND hwnd) override {
    bool reportNow = false;
    {
      std::lock_guard<std::mutex> g(mu_);
      NativeWindow* win = Lookup(hwnd);
      if (!win) return;
      if (WindowManagerRunning()) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = win->xid;
        ev.xclient.message_type = atoms_[kNetActiveWindow];
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 1;  // from an application
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
      } else if (win->mapped) {
        XSetInputFocus(display_, win->xid, RevertToParent, CurrentTime);
      } else {
        win->focusOnMap = true;
      }
      XFlush(display_);
      // Without a window manager nothing else decides; the focus events that follow agree.
      reportNow = !WindowManagerRunning();
    }
    if (reportNow) Win::InputActivate(hwnd, true);
  }

  bool Pump(bool wait, uint64_t deadlineMs) override {
    if (wait && !HasQueuedEvents()) WaitForInput(deadlineMs);
    DrainWakePipe();
    std::vector<Raw> batch = ReadEvents();
    for (const Raw& raw : batch) Deliver(raw);
    return true;
  }

  void Wake() override {
    const char byte = 1;
    // A full pipe already holds a wake-up; the loop drains it all at once.
    [[maybe_unused]] ssize_t n = write(wakeWrite_, &byte, 1);
  }

  RECT ScreenRect() override {
    std::lock_guard<std::mutex> g(mu_);
    return {0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
  }

  RECT WorkArea() override {
    std::lock_guard<std::mutex> g(mu_);
    const RECT screen{0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    RECT area = screen;
    if (XGetWindowProperty(display_, root_, atoms_[kNetWorkArea], 0, 4, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32 && count >= 4) {
      const auto* v = reinterpret_cast<const long*>(data);
      const RECT found{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[0] + v[2]),
                       static_cast<int>(v[1] + v[3])};
      if (found.right > found.left && found.bottom > found.top) area = found;
    }
    if (data) XFree(data);
    return area;
  }

 private:
  enum AtomIndex {
    kWmProtocols,
    kWmDeleteWindow,
    kNetWmPing,
    kMotifWmHints,
    kNetWmName,
    kUtf8String,
    kNetWmIcon,
    kNetWorkArea,
    kNetWmMoveResize,
    kNetSupported,
    kNetSupportingWmCheck,
    kNetActiveWindow,
    kNetWmWindowType,
    kNetWmWindowTypeNormal,
    kNetWmWindowTypeDialog,
    kNetWmWindowTypeTooltip,
    kNetWmPid,
    kNetWmState,
    kNetWmStateAbove,
    kClipboard,
    kTargets,
    kText,
    kTesselSelection,
    kAtomCount
  };

  struct NativeWindow {
    Window xid = 0;
    GC gc = nullptr;
    int depth = 24;
    Visual* visual = nullptr;
    XIC ic = nullptr;  // the input method's context, null without one
    bool popup = false;
    bool mapped = false;
    bool wantMapped = false;
    bool wantIconic = false;
    bool focusOnMap = false;
    bool grabOnMap = false;
    bool topmost = false;
    bool gone = false;  // destroyed by someone else: no more requests for it
    RECT rect;
    std::deque<RECT> requested;  // moves asked of the server and not yet confirmed
  };

  // One X event, read under the lock and delivered to the window system without it (the
  // window system calls back into this backend, and its lock comes first).
  struct Raw {
    enum Kind { kMove, kButton, kWheel, kLeave, kKey, kFocusIn, kFocusOut, kConfigure, kExpose, kClose, kMapped,
                kUnmapped, kReleaseAfterMove, kDestroyed, kShowRequest, kPosted } kind;
    HWND hwnd = nullptr;
    POINT screen;
    RECT rect;
    int button = 0;
    bool down = false;
    UINT vk = 0;
    wchar_t character = 0;
    std::wstring moreText;   // what an input method committed after `character`
    unsigned long time = 0;  // the server's timestamp of a button event
    UINT msg = 0;            // a message posted by another program
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  };

  void ChooseVisual() {
    XVisualInfo info{};
    if (!XMatchVisualInfo(display_, screen_, 32, TrueColor, &info)) return;
    argbVisual_ = info.visual;
    argbColormap_ = XCreateColormap(display_, root_, argbVisual_, AllocNone);
  }

  void DecorateManaged(Window xid, const NativeWindowParams& params) {
    MotifHints motif{kMotifHintsDecorations, 0, 0, 0, 0};
    XChangeProperty(display_, xid, atoms_[kMotifWmHints], atoms_[kMotifWmHints], 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&motif), 5);
    Atom protocols[] = {atoms_[kWmDeleteWindow], atoms_[kNetWmPing]};
    XSetWMProtocols(display_, xid, protocols, 2);
    // Place the window where the program asked, not where the window manager would.
    XSizeHints* size = XAllocSizeHints();
    if (size) {
      size->flags = USPosition | PPosition | PSize;
      size->x = params.rect.left, size->y = params.rect.top;
      size->width = params.rect.right - params.rect.left, size->height = params.rect.bottom - params.rect.top;
      XSetWMNormalHints(display_, xid, size);
      XFree(size);
    }
    XWMHints* wm = XAllocWMHints();
    if (wm) {
      wm->flags = InputHint | StateHint;
      wm->input = True;
      wm->initial_state = NormalState;
      XSetWMHints(display_, xid, wm);
      XFree(wm);
    }
    XClassHint* cls = XAllocClassHint();
    if (cls) {
      std::string name = program_invocation_short_name ? program_invocation_short_name : "tessel";
      cls->res_name = name.data();
      cls->res_class = name.data();
      XSetClassHint(display_, xid, cls);
      XFree(cls);
    }
    Atom type = atoms_[kNetWmWindowTypeNormal];
    if (params.owner) {
      auto owner = windows_.find(params.owner);
      if (owner != windows_.end()) XSetTransientForHint(display_, xid, owner->second.xid);
      type = atoms_[kNetWmWindowTypeDialog];
    }
    XChangeProperty(display_, xid, atoms_[kNetWmWindowType], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    long pid = getpid();
    XChangeProperty(display_, xid, atoms_[kNetWmPid], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
  }

  void SetTitleLocked(Window xid, const std::wstring& title) {
    const std::string utf8 = ToUtf8(title);
    const std::string latin1 = Latin1Of(title);
    XChangeProperty(display_, xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
    XChangeProperty(display_, xid, atoms_[kNetWmName], atoms_[kUtf8String], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  }

  // Null for a window someone else destroyed: nothing is asked of it any more.
  NativeWindow* Lookup(HWND hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() || it->second.gone ? nullptr : &it->second;
  }

  // A window below `parent` (depth levels deep) that carries the marker property. Windows
  // that vanish meanwhile only raise errors the handler ignores.
  Window FindMarked(Window parent, Atom marker, int depth) {
    Window rootReturn = 0, parentReturn = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, parent, &rootReturn, &parentReturn, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = count; i-- > 0 && !found;) {  // topmost first
      Atom type = None;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display_, children[i], marker, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                             &after, &data) == Success && type == XA_CARDINAL && items == 1)
        found = children[i];
      if (data) XFree(data);
      if (!found && depth > 1) found = FindMarked(children[i], marker, depth - 1);
    }
    if (children) XFree(children);
    return found;
  }

  HWND HwndOf(Window xid) const {
    auto it = byXid_.find(xid);
    return it == byXid_.end() ? nullptr : it->second;
  }

  // Checked each time: a window manager may start or stop while the program runs.
  bool WindowManagerRunning() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool running = false;
    if (XGetWindowProperty(display_, root_, atoms_[kNetSupportingWmCheck], 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1)
      running = *reinterpret_cast<const Window*>(data) != 0;
    if (data) XFree(data);
    return running;
  }

  bool Supports(Atom feature) {
    if (!WindowManagerRunning()) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display_, root_, atoms_[kNetSupported], 0, 4096, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
      const auto* list = reinterpret_cast<const Atom*>(data);
      found = std::find(list, list + count, feature) != list + count;
    }
    if (data) XFree(data);
    return found;
  }

  Cursor CursorFor(HCURSOR id) {
    auto it = cursors_.find(id);
    if (it != cursors_.end()) return it->second;
    unsigned shape = XC_left_ptr;
    switch (id) {
      case IDC_IBEAM: shape = XC_xterm; break;
      case IDC_WAIT: shape = XC_watch; break;
      case IDC_CROSS: shape = XC_crosshair; break;
      case IDC_SIZENWSE: shape = XC_bottom_right_corner; break;
      case IDC_SIZENESW: shape = XC_bottom_left_corner; break;
      case IDC_SIZEWE: shape = XC_sb_h_double_arrow; break;
      case IDC_SIZENS: shape = XC_sb_v_double_arrow; break;
      case IDC_HAND: shape = XC_hand2; break;
      case IDC_HELP: shape = XC_question_arrow; break;
      default: break;
    }
    const Cursor cursor = XCreateFontCursor(display_, shape);
    cursors_[id] = cursor;
    return cursor;
  }

  // owner_events: our other windows still see their own events; the rest go to `win`.
  bool GrabPointer(const NativeWindow& win) {
    if (win.gone) return false;
    const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    return XGrabPointer(display_, win.xid, True, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
           GrabSuccess;
  }

  // Keys typed anywhere reach the program (the window system gives them to the popup), and
  // a press outside our windows is reported to the popup, which loses activation by it.
  void GrabForPopup(NativeWindow& win) {
    win.grabOnMap = false;
    if (win.gone) return;
    XGrabKeyboard(display_, win.xid, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    // The popup never gets the X focus (the grab brings it the keys): its input method
    // context is told by hand that typing goes there now.
    if (win.ic) XSetICFocus(win.ic);
    GrabPointer(win);
  }

  // Without a window manager nothing keeps topmost windows above: each window shown is
  // followed by raising them again.
  void RaiseTopmostWithoutManager() {
    if (WindowManagerRunning()) return;
    for (auto& [hwnd, win] : windows_)
      if (win.topmost && win.mapped && !win.gone) XRaiseWindow(display_, win.xid);
  }

  bool HasQueuedEvents() {
    std::lock_guard<std::mutex> g(mu_);
    return XPending(display_) > 0;
  }

  void WaitForInput(uint64_t deadlineMs) {
    // Another thread's round trip may pull events into Xlib's queue after it was checked,
    // where poll cannot see them; the cap bounds how late such an event is read.
    constexpr uint64_t kLongestSleepMs = 250;
    uint64_t timeout = kLongestSleepMs;
    if (deadlineMs) {
      const uint64_t now = NowMs();
      timeout = deadlineMs > now ? std::min(deadlineMs - now, kLongestSleepMs) : 0;
    }
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    poll(fds, 2, static_cast<int>(timeout));
  }

  void DrainWakePipe() {
    char buffer[64];
    while (read(wakeRead_, buffer, sizeof buffer) > 0) {
    }
  }

  std::vector<Raw> ReadEvents() {
    std::lock_guard<std::mutex> g(mu_);
    std::vector<Raw> batch;
    while (XPending(display_) > 0) {
      XEvent ev;
      XNextEvent(display_, &ev);
      // Keys that are part of a composition belong to the input method.
      if (XFilterEvent(&ev, None)) continue;
      Translate(ev, batch);
    }
    // A burst of configure events (a window being dragged) needs only its last one; a window
    // destroyed from outside was unmapped on the way, which is no minimising.
    std::map<HWND, size_t> lastConfigure;
    std::set<HWND> destroyed;
    for (size_t i = 0; i < batch.size(); ++i) {
      if (batch[i].kind == Raw::kConfigure) lastConfigure[batch[i].hwnd] = i;
      if (batch[i].kind == Raw::kDestroyed) destroyed.insert(batch[i].hwnd);
    }
    std::vector<Raw> kept;
    kept.reserve(batch.size());
    for (size_t i = 0; i < batch.size(); ++i) {
      if (batch[i].kind == Raw::kConfigure && lastConfigure[batch[i].hwnd] != i) continue;
      if (batch[i].kind == Raw::kUnmapped && destroyed.count(batch[i].hwnd)) continue;
      kept.push_back(batch[i]);
    }
    return kept;
  }

  void Translate(XEvent& ev, std::vector<Raw>& out) {
    if (ev.type == MappingNotify) {
      XRefreshKeyboardMapping(&ev.xmapping);
      return;
    }
    if (ev.xany.window == clipboardWindow_) {
      AnswerClipboard(ev);
      return;
    }
    const HWND hwnd = HwndOf(ev.xany.window);
    if (!hwnd) return;
    NativeWindow* win = Lookup(hwnd);
    if (!win) return;  // destroyed by someone else: its last events mean nothing
    Raw raw{};
    raw.hwnd = hwnd;
    switch (ev.type) {
      case MotionNotify:
      case EnterNotify:
        if (ev.type == EnterNotify && ev.xcrossing.mode != NotifyNormal) return;
        AfterSystemMove(ev.type == MotionNotify ? ev.xmotion.state : ev.xcrossing.state, hwnd, out);
        raw.kind = Raw::kMove;
        raw.screen = ev.type == MotionNotify ? POINT{ev.xmotion.x_root, ev.xmotion.y_root}
                                             : POINT{ev.xcrossing.x_root, ev.xcrossing.y_root};
        break;
      case LeaveNotify:
        if (ev.xcrossing.mode != NotifyNormal) return;
        raw.kind = Raw::kLeave;
        break;
      case ButtonPress:
      case ButtonRelease: {
        raw.screen = {ev.xbutton.x_root, ev.xbutton.y_root};
        const unsigned b = ev.xbutton.button;
        if (b == Button4 || b == Button5) {
          if (ev.type == ButtonRelease) return;
          raw.kind = Raw::kWheel;
          raw.button = b == Button4 ? kWheelStep : -kWheelStep;
          break;
        }
        if (b != Button1 && b != Button2 && b != Button3) return;
        if (ev.type == ButtonPress) AfterSystemMove(ev.xbutton.state, hwnd, out);
        raw.kind = Raw::kButton;
        raw.time = ev.xbutton.time;
        raw.button = b == Button1 ? 0 : b == Button3 ? 1 : 2;
        raw.down = ev.type == ButtonPress;
        break;
      }
      case KeyPress:
      case KeyRelease: {
        raw.kind = Raw::kKey;
        raw.down = ev.type == KeyPress;
        raw.vk = X11Backend::VirtualKeyOf(XLookupKeysym(&ev.xkey, 0));
        KeySym typed = NoSymbol;
        std::wstring text;
        if (raw.down && win->ic) {
          text = LookupWithInputMethod(win->ic, ev.xkey, &typed);
        } else {
          char latin1[8] = {};
          const int n = XLookupString(&ev.xkey, latin1, sizeof latin1, &typed, nullptr);
          if (n == 1) text = static_cast<wchar_t>(static_cast<unsigned char>(latin1[0]));
        }
        const wchar_t character = !text.empty() ? text[0] : X11Backend::CharacterOf(typed);
        if (text.size() > 1) raw.moreText = text.substr(1);
        // A key with no virtual-key name (an 'ä' on a German layout) still types its character.
        if (!raw.vk && character) raw.vk = kVkPacket;
        if (!raw.vk) return;
        if (raw.down) raw.character = character;
        break;
      }
      case FocusIn:
      case FocusOut:
        if (ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab) return;
        if (ev.xfocus.detail == NotifyPointer || ev.xfocus.detail == NotifyInferior) return;
        raw.kind = ev.type == FocusIn ? Raw::kFocusIn : Raw::kFocusOut;
        if (win->ic && ev.type == FocusIn) XSetICFocus(win->ic);
        if (win->ic && ev.type == FocusOut) XUnsetICFocus(win->ic);
        break;
      case ConfigureNotify: {
        Window child = 0;
        int x = 0, y = 0;
        // Behind a reparenting window manager the event's coordinates are the frame's.
        XTranslateCoordinates(display_, win->xid, root_, 0, 0, &x, &y, &child);
        raw.kind = Raw::kConfigure;
        raw.rect = {x, y, x + ev.xconfigure.width, y + ev.xconfigure.height};
        // The answer to one of our own requests is old news: the window system already has
        // that rectangle or a newer one, and reporting it would drag a moving window back.
        if (ForgetRequested(*win, raw.rect)) return;
        win->rect = raw.rect;
        break;
      }
      case Expose:
        raw.kind = Raw::kExpose;
        raw.rect = {ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width, ev.xexpose.y + ev.xexpose.height};
        break;
      case MapNotify:
        win->mapped = true;
        if (win->focusOnMap) {
          win->focusOnMap = false;
          XSetInputFocus(display_, win->xid, RevertToParent, CurrentTime);
        }
        if (win->grabOnMap && popupGrab_ == hwnd) GrabForPopup(*win);
        if (!win->wantIconic) win->wantMapped = true;
        raw.kind = Raw::kMapped;
        break;
      case DestroyNotify:
        if (ev.xdestroywindow.window != win->xid) return;
        // Someone else destroyed it; the window system follows.
        win->gone = true;
        win->mapped = false;
        raw.kind = Raw::kDestroyed;
        break;
      case UnmapNotify:
        win->mapped = false;
        // Unmapped while we wanted it shown: the window manager minimised it.
        if (!win->wantMapped || win->wantIconic) return;
        raw.kind = Raw::kUnmapped;
        break;
      case ClientMessage:
        if (markerAtom_ != None && static_cast<Atom>(ev.xclient.message_type) == markerAtom_) {
          // data: the message (0 asks to be shown), its wParam and lParam.
          raw.msg = static_cast<UINT>(ev.xclient.data.l[0]);
          raw.wParam = static_cast<WPARAM>(ev.xclient.data.l[1]);
          raw.lParam = static_cast<LPARAM>(ev.xclient.data.l[2]);
          raw.kind = raw.msg == 0 ? Raw::kShowRequest : Raw::kPosted;
          break;
        }
        if (static_cast<Atom>(ev.xclient.message_type) != atoms_[kWmProtocols]) return;
        if (static_cast<Atom>(ev.xclient.data.l[0]) == atoms_[kNetWmPing]) {
          ev.xclient.window = root_;
          XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
          return;
        }
        if (static_cast<Atom>(ev.xclient.data.l[0]) != atoms_[kWmDeleteWindow]) return;
        raw.kind = Raw::kClose;
        break;
      default:
        return;
    }
    out.push_back(raw);
  }

  static bool ForgetRequested(NativeWindow& win, const RECT& r) {
    auto same = [&](const RECT& q) {
      return q.left == r.left && q.top == r.top && q.right == r.right && q.bottom == r.bottom;
    };
    auto it = std::find_if(win.requested.begin(), win.requested.end(), same);
    if (it == win.requested.end()) return false;
    win.requested.erase(win.requested.begin(), it + 1);
    return true;
  }

  // After a move handed to the window manager the first pointer event with the left button up
  // ends the press the toolkit still believes in.
  void AfterSystemMove(unsigned state, HWND hwnd, std::vector<Raw>& out) {
    if (!systemMovePending_ || (state & Button1Mask)) return;
    systemMovePending_ = false;
    Raw raw{};
    raw.kind = Raw::kReleaseAfterMove;
    raw.hwnd = hwnd;
    out.push_back(raw);
  }

  // The window under a screen point: the event's own window when the point is inside it
  // (the usual case), else the topmost of ours that contains it (events during a grab).
  static HWND WindowUnder(HWND eventWindow, POINT pt) {
    auto inside = [&](HWND h) {
      RECT r;
      return Win::GetWindowRect(h, &r) && pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
    };
    if (Win::IsWindowVisible(eventWindow) && inside(eventWindow)) return eventWindow;
    const auto windows = Win::VisibleWindowsBottomUp();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
      if (inside(*it)) return *it;
    return nullptr;
  }

  void Deliver(const Raw& raw) {
    switch (raw.kind) {
      case Raw::kMove:
        Win::InputMouseMove(WindowUnder(raw.hwnd, raw.screen), raw.screen);
        break;
      case Raw::kButton:
        Win::InputMouseButton(WindowUnder(raw.hwnd, raw.screen), raw.screen, raw.button, raw.down,
                              static_cast<DWORD>(raw.time));
        break;
      case Raw::kWheel:
        Win::InputWheel(WindowUnder(raw.hwnd, raw.screen), raw.screen, raw.button);
        break;
      case Raw::kLeave:
        Win::InputPointerLeft(raw.hwnd);
        break;
      case Raw::kKey:
        Win::InputKey(raw.vk, raw.down, raw.character);
        // The rest of a text committed at once arrives as keystrokes of one character each.
        for (wchar_t ch : raw.moreText) {
          Win::InputKey(kVkPacket, true, ch);
          Win::InputKey(kVkPacket, false, 0);
        }
        break;
      case Raw::kFocusIn:
        Win::InputActivate(raw.hwnd, true);
        break;
      case Raw::kFocusOut:
        // Focus passing to another of our windows activates that one, which deactivates
        // this; only focus leaving the program deactivates here.
        if (!FocusIsOurs()) Win::InputActivate(raw.hwnd, false);
        break;
      case Raw::kConfigure:
        Win::InputConfigure(raw.hwnd, raw.rect);
        break;
      case Raw::kExpose:
        Win::InvalidateRect(raw.hwnd, &raw.rect, false);
        break;
      case Raw::kClose:
        Win::InputCloseRequest(raw.hwnd);
        break;
      case Raw::kShowRequest:
        Win::InputShowRequest(raw.hwnd);
        break;
      case Raw::kPosted:
        Win::InputPostedFromOutside(raw.hwnd, raw.msg, raw.wParam, raw.lParam);
        break;
      case Raw::kDestroyed:
        Win::InputDestroyed(raw.hwnd);
        break;
      case Raw::kMapped:
        if (Win::IsIconic(raw.hwnd)) Win::ShowWindow(raw.hwnd, SW_SHOWNA);
        break;
      case Raw::kUnmapped:
        if (Win::IsWindowVisible(raw.hwnd) && !Win::IsIconic(raw.hwnd)) Win::ShowWindow(raw.hwnd, SW_MINIMIZE);
        break;
      case Raw::kReleaseAfterMove: {
        POINT pt;
        Win::GetCursorPos(&pt);
        // No window: only the button state is brought up to date, nobody sees a release.
        Win::InputMouseButton(nullptr, pt, 0, false);
        break;
      }
    }
  }

  // The input method named by XMODIFIERS when one runs, else Xlib's built-in one (dead keys
  // and compose); without either, keys are read with XLookupString.
  void OpenInputMethod() {
    if (!XSupportsLocale()) return;
    XSetLocaleModifiers("");
    im_ = XOpenIM(display_, nullptr, nullptr, nullptr);
    if (!im_) {
      XSetLocaleModifiers("@im=none");
      im_ = XOpenIM(display_, nullptr, nullptr, nullptr);
    }
    if (!im_) return;
    XIMStyles* styles = nullptr;
    if (XGetIMValues(im_, XNQueryInputStyle, &styles, nullptr) == nullptr && styles) {
      // The method draws its own composition window (root style): the toolkit has no
      // pre-edit area to offer.
      for (const XIMStyle wanted : {XIMPreeditNothing | XIMStatusNothing, XIMPreeditNone | XIMStatusNone})
        for (unsigned short i = 0; i < styles->count_styles && !imStyle_; ++i)
          if (styles->supported_styles[i] == wanted) imStyle_ = wanted;
    }
    if (styles) XFree(styles);
    if (!imStyle_) {
      XCloseIM(im_);
      im_ = nullptr;
    }
  }

  XIC CreateInputContext(Window xid, long eventMask) {
    if (!im_) return nullptr;
    XIC ic = XCreateIC(im_, XNInputStyle, imStyle_, XNClientWindow, xid, XNFocusWindow, xid, nullptr);
    if (!ic) return nullptr;
    long filter = 0;
    if (XGetICValues(ic, XNFilterEvents, &filter, nullptr) == nullptr) XSelectInput(display_, xid, eventMask | filter);
    return ic;
  }

  static std::wstring LookupWithInputMethod(XIC ic, XKeyPressedEvent& key, KeySym* typed) {
    char small[64];
    Status status = 0;
    int n = Xutf8LookupString(ic, &key, small, sizeof small, typed, &status);
    std::string utf8;
    if (status == XBufferOverflow) {
      std::string big(static_cast<size_t>(n), '\0');
      n = Xutf8LookupString(ic, &key, big.data(), n, typed, &status);
      big.resize(static_cast<size_t>(std::max(0, n)));
      utf8 = std::move(big);
    } else if (status == XLookupChars || status == XLookupBoth) {
      utf8.assign(small, static_cast<size_t>(std::max(0, n)));
    }
    if (status != XLookupKeySym && status != XLookupBoth) *typed = NoSymbol;
    return FromUtf8(utf8);
  }

  void SetClipboardNative(const std::wstring& text) override {
    std::lock_guard<std::mutex> g(mu_);
    clipboardUtf8_ = ToUtf8(text);
    XSetSelectionOwner(display_, atoms_[kClipboard], clipboardWindow_, CurrentTime);
    XFlush(display_);
  }

  std::wstring GetClipboardNative() override {
    for (const Atom target : {atoms_[kUtf8String], static_cast<Atom>(XA_STRING)}) {
      bool answered = false;
      std::wstring text = ConvertClipboard(target, &answered);
      if (answered) return text;
    }
    return {};
  }

  // Asks the clipboard's owner for its text as `target` and waits up to a second for the
  // answer; `answered` is false when the owner refused that form (or nobody owns it).
  std::wstring ConvertClipboard(Atom target, bool* answered) {
    constexpr uint64_t kAnswerWaitMs = 1000;
    {
      std::lock_guard<std::mutex> g(mu_);
      const Window owner = XGetSelectionOwner(display_, atoms_[kClipboard]);
      if (owner == None) {
        *answered = true;
        return {};
      }
      if (owner == clipboardWindow_) {
        *answered = true;
        return FromUtf8(clipboardUtf8_);
      }
      XDeleteProperty(display_, clipboardWindow_, atoms_[kTesselSelection]);
      XConvertSelection(display_, atoms_[kClipboard], target, atoms_[kTesselSelection], clipboardWindow_,
                        CurrentTime);
      XFlush(display_);
    }
    const uint64_t deadline = NowMs() + kAnswerWaitMs;
    while (NowMs() < deadline) {
      {
        std::lock_guard<std::mutex> g(mu_);
        XEvent ev;
        if (XCheckTypedWindowEvent(display_, clipboardWindow_, SelectionNotify, &ev)) {
          if (ev.xselection.property == None) return {};
          *answered = true;
          return ReadSelectionProperty(target);
        }
      }
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, 20);
    }
    return {};
  }

  std::wstring ReadSelectionProperty(Atom target) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::wstring text;
    if (XGetWindowProperty(display_, clipboardWindow_, atoms_[kTesselSelection], 0, 1 << 20, True, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 8) {
      const std::string_view bytes(reinterpret_cast<const char*>(data), count);
      if (target == XA_STRING) {
        for (unsigned char c : bytes) text += static_cast<wchar_t>(c);
      } else {
        text = FromUtf8(bytes);
      }
    }
    if (data) XFree(data);
    return text;
  }

  // Another program asks for the text this program put on the clipboard.
  void AnswerClipboard(const XEvent& ev) {
    if (ev.type != SelectionRequest) return;
    const XSelectionRequestEvent& req = ev.xselectionrequest;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = req.requestor;
    reply.xselection.selection = req.selection;
    reply.xselection.target = req.target;
    reply.xselection.time = req.time;
    reply.xselection.property = None;
    // Old clients name no property: the target's name is used then.
    const Atom property = req.property == None ? req.target : req.property;
    if (req.selection == atoms_[kClipboard]) {
      if (req.target == atoms_[kTargets]) {
        Atom offered[] = {atoms_[kTargets], atoms_[kUtf8String], atoms_[kText], XA_STRING};
        XChangeProperty(display_, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(offered), 4);
        reply.xselection.property = property;
      } else if (req.target == atoms_[kUtf8String] || req.target == atoms_[kText]) {
        XChangeProperty(display_, req.requestor, property, atoms_[kUtf8String], 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(clipboardUtf8_.data()),
                        static_cast<int>(clipboardUtf8_.size()));
        reply.xselection.property = property;
      } else if (req.target == XA_STRING) {
        const std::string latin1 = Latin1Of(FromUtf8(clipboardUtf8_));
        XChangeProperty(display_, req.requestor, property, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
        reply.xselection.property = property;
      }
    }
    XSendEvent(display_, req.requestor, False, NoEventMask, &reply);
    XFlush(display_);
  }

  bool FocusIsOurs() {
    std::lock_guard<std::mutex> g(mu_);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return byXid_.count(focus) != 0;
  }

  Display* display_;
  int wakeRead_, wakeWrite_;
  int screen_ = 0;
  Window root_ = 0;
  Atom atoms_[kAtomCount] = {};
  Visual* argbVisual_ = nullptr;
  Colormap argbColormap_ = 0;
  std::mutex mu_;
  Atom markerAtom_ = None;  // the single-instance property this program's window carries
  std::map<HWND, NativeWindow> windows_;
  std::map<Window, HWND> byXid_;
  std::map<HCURSOR, Cursor> cursors_;
  // The present's copy of one band of rows; kStagingPixels bounds it (256 KB), where a
  // whole-window copy would keep the window's size in memory for the program's life.
  static constexpr int kStagingPixels = 64 * 1024;
  std::vector<uint32_t> staging_;
  HWND grabbed_ = nullptr;
  HWND popupGrab_ = nullptr;
  bool systemMovePending_ = false;
  Window clipboardWindow_ = 0;
  std::string clipboardUtf8_;  // what this program put on the clipboard
  XIM im_ = nullptr;
  XIMStyle imStyle_ = 0;
};

struct KeyRow {
  unsigned long keysym;
  UINT vk;
};

constexpr KeyRow kKeys[] = {
    {XK_BackSpace, VK_BACK},     {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},      {XK_KP_Enter, VK_RETURN},   {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},        {XK_Prior, VK_PRIOR},       {XK_Next, VK_NEXT},
    {XK_End, VK_END},            {XK_Home, VK_HOME},         {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},              {XK_Right, VK_RIGHT},       {XK_Down, VK_DOWN},
    {XK_KP_Prior, VK_PRIOR},     {XK_KP_Next, VK_NEXT},      {XK_KP_End, VK_END},
    {XK_KP_Home, VK_HOME},       {XK_KP_Left, VK_LEFT},      {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},     {XK_KP_Down, VK_DOWN},      {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},   {XK_Insert, VK_INSERT},     {XK_Delete, VK_DELETE},
    {XK_Pause, VK_PAUSE},        {XK_Caps_Lock, VK_CAPITAL}, {XK_Print, VK_SNAPSHOT},
    {XK_Num_Lock, VK_NUMLOCK},   {XK_Scroll_Lock, VK_SCROLL}, {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},      {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},         {XK_Alt_R, VK_MENU},        {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},        {XK_ISO_Level3_Shift, VK_MENU}, {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},       {XK_Menu, VK_APPS},         {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},         {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},   {XK_semicolon, VK_OEM_1},   {XK_equal, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},    {XK_minus, VK_OEM_MINUS},   {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},        {XK_grave, VK_OEM_3},       {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},    {XK_bracketright, VK_OEM_6}, {XK_apostrophe, VK_OEM_7},
};

}  // namespace

UINT X11Backend::VirtualKeyOf(unsigned long keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<UINT>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<UINT>('A' + (keysym - XK_A));
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<UINT>('0' + (keysym - XK_0));
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<UINT>(VK_NUMPAD0 + (keysym - XK_KP_0));
  if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<UINT>(VK_F1 + (keysym - XK_F1));
  for (const KeyRow& row : kKeys)
    if (row.keysym == keysym) return row.vk;
  return 0;
}

wchar_t X11Backend::CharacterOf(unsigned long keysym) {
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return static_cast<wchar_t>(keysym);
  // Keysyms 0x01000000 + code point carry any Unicode character.
  if (keysym >= 0x01000100 && keysym <= 0x0110FFFF) return static_cast<wchar_t>(keysym - 0x01000000);
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<wchar_t>(L'0' + (keysym - XK_KP_0));
  switch (keysym) {
    case XK_BackSpace: return L'\b';
    case XK_Tab: return L'\t';
    case XK_Return:
    case XK_KP_Enter: return L'\r';
    case XK_Escape: return 0x1B;
    default: return 0;
  }
}

std::unique_ptr<Backend> X11Backend::Open() {
  static std::once_flag threadsReady;
  std::call_once(threadsReady, [] { XInitThreads(); });
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  XSetErrorHandler(IgnoreXError);
  int pipeFds[2];
  if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
    XCloseDisplay(display);
    return nullptr;
  }
  return std::make_unique<X11Native>(display, pipeFds[0], pipeFds[1]);
}

}  // namespace Tessel
