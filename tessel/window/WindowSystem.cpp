/*
 * Emulates a Win32-style window and message system over a `Backend`: X11 when `DISPLAY` is set and
 * `TESSEL_BACKEND` is not "headless" and X11 opens, otherwise headless. All state sits in one
 * `State` behind a recursive mutex: window records, z-order, per-thread queues, timers, capture,
 * activation, hover tracking, key states and pending calls. Each window belongs to its creating
 * thread. Posts go into that thread's queue, and `SendMessageW` calls directly on the same thread
 * or queues and waits across threads. `PeekLocked` adds synthesized `WM_PAINT`, `WM_MOUSEHOVER`
 * and `WM_TIMER`. Backend events enter through the `Input*` functions, which update state and post
 * input messages.
 */
#include "tessel/window/WindowSystem.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>

#include "tessel/base/Utf8.h"
#include "tessel/window/HeadlessBackend.h"
#include "tessel/window/X11Backend.h"

namespace Tessel::Win {
namespace {

// A registered class. Its procedure and style are copied into each window created from it, and the
// style's `CS_DBLCLKS` decides whether that window gets double clicks.
struct ClassRec {
  WNDPROC proc = nullptr;
  UINT style = 0;
};

struct WindowRec {
  HWND hwnd = nullptr;
  // The creating thread. The window's messages are queued and dispatched there, and
  // `DestroyWindow` refuses calls from any other thread.
  std::thread::id thread;
  std::wstring className;
  WNDPROC proc = nullptr;
  UINT classStyle = 0;
  std::wstring title;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect;  // screen; these windows have no frame, so client = window
  // Set only if the parent handle names an existing window. Owned windows are destroyed with their
  // owner, and a popup hands activation back to it.
  HWND owner = nullptr;
  bool visible = false;
  bool enabled = true;
  bool iconic = false;
  bool zoomed = false;
  // Set when `DestroyWindow` starts. From then on posts, paints, `ShowWindow` and `IsWindow` treat
  // the window as gone, though its record stays until the end of `DestroyWindow`.
  bool destroying = false;
  // A tool or topmost window. It is activated by the window system itself rather than through the
  // backend, and it is dismissed by losing activation.
  bool popup = false;
  bool topmost = false;
  // These three are applied by `PresentBuffer`. `layeredFlags` 0 presents the pixels unchanged.
  COLORREF layeredKey = 0;
  BYTE layeredAlpha = 255;
  DWORD layeredFlags = 0;
  // The rectangle saved when maximizing, restored by `SW_RESTORE`.
  RECT restoreRect;
  LONG_PTR userData = 0;
  std::map<std::wstring, void*> props;
  RECT invalid;      // pending update region (bounding rectangle)
  RECT paintRect;    // the region handed to the WM_PAINT being handled
};

// Shared by a cross-thread `SendMessageW` and the receiving thread's `RunSent`. `done` and
// `result` are guarded by this object's own mutex, so the sender waits without holding the state
// lock.
struct SentState {
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;
  LRESULT result = 0;
};

using KeyStates = std::array<uint8_t, 256>;

// `sent` is set only for cross-thread sends, which `RunSent` answers. `keys` is set only for input
// messages.
struct QueueItem {
  MSG msg;
  std::shared_ptr<SentState> sent;
  // Input messages carry the keys and buttons as they were when the input happened.
  std::shared_ptr<const KeyStates> keys;
};

// One queue per thread, keyed by thread id and created on first use through `operator[]`.
// `PeekLocked` runs every pending send before it looks at posted messages.
struct ThreadQueue {
  std::deque<QueueItem> sent;
  std::deque<QueueItem> posted;
  std::condition_variable cv;
  bool quit = false;
  int quitCode = 0;
  // GetKeyState's answer: the state of the last input message this thread took.
  KeyStates keys{};
  bool hasKeys = false;
};

// `due` is in backend-clock milliseconds. Taking a due timer reschedules it `period` from now, at
// least 1 ms.
struct TimerRec {
  HWND hwnd = nullptr;
  uintptr_t id = 0;
  UINT period = 0;
  uint64_t due = 0;
  TIMERPROC proc = nullptr;
};

// A `PostCall` function waiting for its `WM_TESSEL_CALL`. `hwnd` lets the call be dropped with its
// window and checked again at dispatch.
struct PendingCall {
  HWND hwnd = nullptr;
  std::function<void()> call;
};
using DroppedCalls = std::vector<std::function<void()>>;

// `anyCv` is waited on with the recursive mutex held, hence `condition_variable_any`. Threads that
// do not pump the backend sleep on it. `zorder` runs bottom to top. `keys` is the live global key
// state, with 0x80 meaning down.
struct State {
  std::recursive_mutex mu;
  std::condition_variable_any anyCv;
  std::unique_ptr<Backend> backend;
  std::thread::id backendThread;
  std::map<uintptr_t, WindowRec> windows;
  uintptr_t nextId = 0x10000;
  std::vector<HWND> zorder;
  std::map<std::wstring, ClassRec> classes;
  std::map<std::thread::id, ThreadQueue> queues;
  std::vector<TimerRec> timers;
  HWND capture = nullptr, active = nullptr;
  HWND tracked = nullptr;
  DWORD trackFlags = 0;
  DWORD hoverMs = 400;
  uint64_t hoverDue = 0;
  bool hoverPending = false;
  HWND lastMouseWindow = nullptr;
  POINT cursor;
  std::array<uint8_t, 256> keys{};
  HCURSOR cursorShape = IDC_ARROW;
  HWND lastClickWnd = nullptr;
  int lastClickButton = -1;
  uint64_t lastClickTime = 0;
  POINT lastClickPt;
  HWND pressWnd = nullptr;  // takes the mouse while a button pressed on it is down
  HWND dragWnd = nullptr;   // moved by the mouse messages it is sent (a window drag)
  POINT dragLast;
  std::map<uintptr_t, PendingCall> calls;  // by the wParam of their WM_TESSEL_CALL
  uintptr_t nextCall = 1;
};

// Every function here reaches the shared state through this accessor.
State& S() {
  static State* state = new State;  // outlives every static destructor that may still post
  return *state;
}

using Lock = std::unique_lock<std::recursive_mutex>;

// Windows are keyed by their handle's numeric value.
uintptr_t Key(HWND h) { return reinterpret_cast<uintptr_t>(h); }

WindowRec* Find(HWND h) {
  auto it = S().windows.find(Key(h));
  return it == S().windows.end() ? nullptr : &it->second;
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// Bounding rectangle, where an empty side is ignored. Example: {0,0,10,10} and {20,0,30,5} give
// {0,0,30,10}.
RECT Union(const RECT& a, const RECT& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // An empty intersection comes back as an all-zero `RECT`, which `IsEmpty` recognises.
  return IsEmpty(r) ? RECT{} : r;
}
// These windows have no frame, so the client area is the window's size at origin 0,0.
RECT ClientOf(const WindowRec& w) { return {0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top}; }

// Creates the backend on first use. If `X11Backend::Open` yields nothing, the headless backend is
// used instead.
Backend& B() {
  State& s = S();
  if (!s.backend) {
    const char* display = std::getenv("DISPLAY");
    const char* choice = std::getenv("TESSEL_BACKEND");
    const bool headless = choice && std::string_view(choice) == "headless";
    std::unique_ptr<Backend> x11;
    if (!headless && display && *display) x11 = X11Backend::Open();
    if (x11) s.backend = std::move(x11);
    else s.backend = std::make_unique<HeadlessBackend>();
    // The thread that first reaches the window system becomes the one that pumps the backend.
    // `GetMessageW` on other threads waits on `anyCv` instead.
    s.backendThread = std::this_thread::get_id();
  }
  return *s.backend;
}

uint64_t Now() { return B().NowMs(); }

// The backend thread may be blocked inside `Pump`, so it is woken through the backend. Every other
// waiter is woken through `anyCv` and rechecks its own queue.
void WakeThread(std::thread::id thread) {
  State& s = S();
  if (s.backend && thread == s.backendThread) s.backend->Wake();
  s.anyCv.notify_all();
}

void PostLocked(HWND hwnd, std::thread::id thread, UINT msg, WPARAM w, LPARAM l) {
  State& s = S();
  QueueItem item;
  // The time comes from the backend clock, or 0 before any backend exists. The point is the cursor
  // at the time of posting.
  item.msg = {hwnd, msg, w, l, static_cast<DWORD>(s.backend ? s.backend->NowMs() : 0), s.cursor};
  s.queues[thread].posted.push_back(std::move(item));
  WakeThread(thread);
}

bool PostToWindow(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  WindowRec* rec = Find(hwnd);
  // Posts to a window being destroyed fail, so nothing new is queued for it once `DestroyWindow`
  // has begun.
  if (!rec || rec->destroying) return false;
  PostLocked(hwnd, rec->thread, msg, w, l);
  return true;
}

// An input message: it carries its own time (the native event's when the backend has one)
// and the key state of that moment, which GetKeyState answers while it is handled.
bool PostInputToWindow(HWND hwnd, UINT msg, WPARAM w, LPARAM l, DWORD time = 0) {
  State& s = S();
  WindowRec* rec = Find(hwnd);
  if (!rec || rec->destroying) return false;
  QueueItem item;
  item.msg = {hwnd, msg, w, l, time ? time : static_cast<DWORD>(s.backend ? s.backend->NowMs() : 0), s.cursor};
  // A snapshot of the key state at input time. When the message is taken, `PeekLocked` copies it
  // into the thread's queue, so `GetKeyState` matches this message even if keys changed since.
  item.keys = std::make_shared<const KeyStates>(s.keys);
  s.queues[rec->thread].posted.push_back(std::move(item));
  WakeThread(rec->thread);
  return true;
}

WPARAM MouseKeyFlags() {
  const State& s = S();
  WPARAM f = 0;
  // The down bit (0x80) of each button and modifier becomes the corresponding `MK_` flag in a
  // mouse message's wParam.
  if (s.keys[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (s.keys[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (s.keys[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (s.keys[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (s.keys[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

LPARAM ClientPointParam(const WindowRec& w, POINT screen) {
  // The point is given in client coordinates: screen position minus window origin. The difference
  // is negative when a captured or pressed window receives a point left of or above it.
  return MAKELPARAM(screen.x - w.rect.left, screen.y - w.rect.top);
}

LRESULT CallProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  WNDPROC proc = nullptr;
  {
    // The procedure is read under the lock and called without this hold, so it can call back into
    // the window system. A window that no longer exists answers 0.
    Lock lock(S().mu);
    WindowRec* rec = Find(hwnd);
    if (!rec) return 0;
    proc = rec->proc;
  }
  return proc ? proc(hwnd, msg, w, l) : DefWindowProcW(hwnd, msg, w, l);
}

// Runs every cross-thread send queued for this thread, unlocking around each call. Each result is
// stored in the sender's `SentState` before the sender is notified. Sends that arrive during a
// call are picked up by the same loop.
void RunSent(ThreadQueue& q, Lock& lock) {
  while (!q.sent.empty()) {
    QueueItem item = std::move(q.sent.front());
    q.sent.pop_front();
    lock.unlock();
    LRESULT r = CallProc(item.msg.hwnd, item.msg.message, item.msg.wParam, item.msg.lParam);
    {
      std::lock_guard<std::mutex> g(item.sent->mu);
      item.sent->result = r;
      item.sent->done = true;
    }
    item.sent->cv.notify_all();
    lock.lock();
  }
}

// A null filter matches every window.
bool MatchesFilter(HWND msgWnd, HWND filter) { return !filter || msgWnd == filter; }

// One look at the calling thread's sources, in the order the toolkit expects: sent, posted,
// quit, paint, hover, timers.
bool PeekLocked(MSG* out, HWND filter, bool remove, Lock& lock) {
  State& s = S();
  const auto self = std::this_thread::get_id();
  ThreadQueue& q = s.queues[self];
  RunSent(q, lock);
  // Takes the first posted message that matches the filter, in queue order. Removing it makes its
  // key snapshot the answer of `GetKeyState`.
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!MatchesFilter(it->msg.hwnd, filter)) continue;
    *out = it->msg;
    if (remove) {
      if (it->keys) q.keys = *it->keys, q.hasKeys = true;
      q.posted.erase(it);
    }
    return true;
  }
  // Quit is reported only when no matching posted message is left and no filter is set, so
  // messages posted before `PostQuitMessage` are still delivered.
  if (q.quit && !filter) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, 0, s.cursor};
    if (remove) q.quit = false;
    return true;
  }
  // A paint is synthesized for the first visible, non-minimized window of this thread that has an
  // invalid region, in handle order. Removing it moves the region into `paintRect`, where
  // `BeginPaint` finds it.
  for (auto& [key, w] : s.windows) {
    if (w.thread != self || w.destroying || !w.visible || w.iconic || IsEmpty(w.invalid)) continue;
    if (!MatchesFilter(w.hwnd, filter)) continue;
    *out = MSG{w.hwnd, WM_PAINT, 0, 0, 0, s.cursor};
    if (remove) {
      w.paintRect = Union(w.paintRect, w.invalid);
      w.invalid = RECT{};
    }
    return true;
  }
  const uint64_t now = s.backend ? s.backend->NowMs() : 0;
  // Hover fires once per `TrackMouseEvent`, when the pointer has rested for `hoverMs`.
  // `InputMouseMove` pushes `hoverDue` back on every move.
  if (s.hoverPending && s.tracked && now >= s.hoverDue) {
    WindowRec* w = Find(s.tracked);
    if (w && w->thread == self && MatchesFilter(w->hwnd, filter)) {
      *out = MSG{w->hwnd, WM_MOUSEHOVER, MouseKeyFlags(), ClientPointParam(*w, s.cursor), 0, s.cursor};
      if (remove) s.hoverPending = false;
      return true;
    }
  }
  // A due timer is rescheduled from now, not from its old due time, so a late loop gets one tick
  // instead of a burst. lParam carries the `TIMERPROC`, which `DispatchMessageW` calls in place of
  // the window procedure.
  for (auto& t : s.timers) {
    if (now < t.due) continue;
    WindowRec* w = Find(t.hwnd);
    if (!w || w->thread != self || !MatchesFilter(t.hwnd, filter)) continue;
    *out = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), static_cast<DWORD>(now), s.cursor};
    if (remove) t.due = now + std::max<UINT>(t.period, 1);
    return true;
  }
  return false;
}

// Returns the earliest timer or hover deadline of this thread, or 0 when there is none.
// `GetMessageW` waits no longer than that.
uint64_t NextDeadlineLocked() {
  State& s = S();
  const auto self = std::this_thread::get_id();
  uint64_t deadline = 0;
  // 0 means "no deadline yet", so the first candidate is always taken.
  auto consider = [&](uint64_t d) {
    if (!deadline || d < deadline) deadline = d;
  };
  for (const auto& t : s.timers) {
    WindowRec* w = Find(t.hwnd);
    if (w && w->thread == self) consider(t.due);
  }
  if (s.hoverPending && s.tracked) {
    WindowRec* w = Find(s.tracked);
    if (w && w->thread == self) consider(s.hoverDue);
  }
  return deadline;
}

// lParam carries the client width and height; `kind` is a `SIZE_` code.
void SendSize(HWND hwnd, WPARAM kind) {
  RECT rc;
  if (!GetClientRect(hwnd, &rc)) return;
  SendMessageW(hwnd, WM_SIZE, kind, MAKELPARAM(rc.right, rc.bottom));
}

// To the top of its layer: topmost windows stay above all others.
void RaiseLocked(HWND hwnd) {
  // Reinserts a non-topmost window before the first topmost one, so it lands just under the
  // topmost layer. A topmost window goes to the very top. Example: [A, T] with T topmost, raising
  // B gives [A, B, T].
  auto& z = S().zorder;
  z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
  WindowRec* w = Find(hwnd);
  auto at = z.end();
  if (w && !w->topmost)
    at = std::find_if(z.begin(), z.end(), [](HWND h) {
      WindowRec* other = Find(h);
      return other && other->topmost;
    });
  z.insert(at, hwnd);
}

void RequestActivation(HWND hwnd) {
  Backend* backend = nullptr;
  bool popup = false;
  {
    Lock lock(S().mu);
    WindowRec* w = Find(hwnd);
    // `WS_EX_NOACTIVATE` windows are never activated through this path.
    if (!w || (w->exStyle & WS_EX_NOACTIVATE)) return;
    popup = w->popup;
    backend = S().backend.get();
  }
  // No window manager decides for popups: the window system activates them itself (and
  // the backend makes sure the keyboard and the pointer reach them).
  if (popup) InputActivate(hwnd, true);
  else if (backend) backend->ActivateNative(hwnd);
}

bool IsActivePopupLocked() {
  WindowRec* w = Find(S().active);
  return w && w->popup;
}

// Whether `hwnd` is `popup` or one of the windows it owns (a submenu, its tip).
bool WithinPopupLocked(HWND hwnd, HWND popup) {
  // Walks up the owner chain from `hwnd`.
  for (WindowRec* w = Find(hwnd); w; w = Find(w->owner))
    if (w->hwnd == popup) return true;
  return false;
}

// A popup that goes away (hidden or destroyed) while active hands activation back.
void GiveBackPopupActivation(HWND hwnd) {
  {
    Lock lock(S().mu);
    // Only the active popup gives activation back. `InputActivate` with false then activates its
    // owner.
    if (S().active != hwnd || !IsActivePopupLocked()) return;
  }
  InputActivate(hwnd, false);
}

// The calls of a window that goes away. Their captures are released by the caller once it
// has let go of the lock: a capture's destructor may itself use the window system.
void DropCallsLocked(HWND hwnd, DroppedCalls& dropped) {
  // A null `hwnd` drops every pending call. The functions are moved into `dropped`, so their
  // captures are destroyed by the caller outside the lock.
  auto& calls = S().calls;
  for (auto it = calls.begin(); it != calls.end();) {
    if (hwnd && it->second.hwnd != hwnd) {
      ++it;
      continue;
    }
    dropped.push_back(std::move(it->second.call));
    it = calls.erase(it);
  }
}

// Clears every reference the global state holds to `hwnd`, so input, timers and capture no longer
// route to it. `DestroyWindow` calls this before `WM_DESTROY` and again after `WM_NCDESTROY`,
// which also clears anything set during those messages.
void ForgetWindowLocked(HWND hwnd) {
  State& s = S();
  if (s.capture == hwnd) s.capture = nullptr;
  if (s.active == hwnd) s.active = nullptr;
  if (s.tracked == hwnd) s.tracked = nullptr, s.hoverPending = false;
  if (s.lastMouseWindow == hwnd) s.lastMouseWindow = nullptr;
  if (s.lastClickWnd == hwnd) s.lastClickWnd = nullptr;
  if (s.dragWnd == hwnd) s.dragWnd = nullptr;
  if (s.pressWnd == hwnd) s.pressWnd = nullptr;
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [&](const TimerRec& t) { return t.hwnd == hwnd; }),
                 s.timers.end());
  s.zorder.erase(std::remove(s.zorder.begin(), s.zorder.end(), hwnd), s.zorder.end());
}

// The pixels of `rect` as a layered window shows them: opaque unless `alpha`, pixels whose
// colour is the key transparent, everything scaled by the constant alpha. Premultiplied ARGB;
// the key is compared with the straight colour, so a fill drawn nearly opaque still matches.
std::vector<uint32_t> ApplyLayering(const uint32_t* pixels, int stride, int width, int height, const RECT& rect,
                                   bool alpha, COLORREF key, BYTE constantAlpha, DWORD flags) {
  // The output is width×height, and pixels outside `rect` stay 0.
  std::vector<uint32_t> out(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0), 0);
  // `COLORREF` keeps red in the low byte. This swaps it into the 0x00RRGGBB order of the pixels.
  const uint32_t keyRgb = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
  for (int y = std::max(0, rect.top); y < std::min(rect.bottom, height); ++y)
    for (int x = std::max(0, rect.left); x < std::min(rect.right, width); ++x) {
      uint32_t p = pixels[static_cast<size_t>(y) * stride + x];
      const uint32_t a = p >> 24;
      bool keyed = false;
      // Fully transparent pixels never match the key, and the alpha check also keeps the division
      // below from dividing by zero.
      if ((flags & LWA_COLORKEY) && a) {
        // Un-premultiplies a channel with rounding. Example: channel 0x40 at alpha 0x80 gives
        // (64·255+64)/128 = 128.
        auto straight = [&](int shift) { return (((p >> shift) & 0xFF) * 255 + a / 2) / a; };
        keyed = ((straight(16) << 16) | (straight(8) << 8) | straight(0)) == keyRgb;
      }
      if (keyed) p = 0;
      else if (!alpha) p |= 0xFF000000u;
      if (flags & LWA_ALPHA) {
        // Scales every channel, alpha included, by constantAlpha/255 with rounding, so the result
        // stays premultiplied. Example: 0xFF at constant alpha 128 gives (255·128+127)/255 = 128.
        auto scale = [&](int shift) { return (((p >> shift) & 0xFF) * constantAlpha + 127) / 255 << shift; };
        p = scale(24) | scale(16) | scale(8) | scale(0);
      }
      out[static_cast<size_t>(y) * width + x] = p;
    }
  return out;
}

// A press on a window's background hands the window to the mouse (WM_NCLBUTTONDOWN with
// HTCAPTION). A window manager moves it when it can and the button is still down. Otherwise
// the window follows the mouse messages queued for it from the press on, so that a quick flick
// whose release was read before the press was handled still moves it all the way.
void BeginWindowDrag(HWND hwnd, POINT screen) {
  // `GetAsyncKeyState` reads the live button state. The backend is asked to start a system move
  // only while the left button is still down.
  if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) && B().BeginSystemMove(hwnd, screen)) {
    Lock lock(S().mu);
    S().pressWnd = nullptr;  // the window manager has the mouse until the release
    return;
  }
  Lock lock(S().mu);
  if (!(GetKeyState(VK_LBUTTON) & 0x8000)) return;  // the press being handled
  // The drag is measured from the press point. Each later mouse message moves the window by the
  // distance from the previous one.
  S().dragWnd = hwnd;
  S().dragLast = screen;
}

// Moves the dragged window by a mouse message sent to it; true when the message was the
// drag's (and is not delivered). The release ends the drag and is not a click.
bool DragsWindow(const MSG& msg) {
  // Only moves and the left release belong to a drag. Every other message reaches the window.
  if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) return false;
  RECT to;
  {
    Lock lock(S().mu);
    State& s = S();
    if (!s.dragWnd || s.dragWnd != msg.hwnd) return false;
    WindowRec* w = Find(msg.hwnd);
    if (!w) return false;
    // Example: press at (100,100), then a move to (130,90) shifts the window 30 right and 10 up.
    const int dx = msg.pt.x - s.dragLast.x, dy = msg.pt.y - s.dragLast.y;
    s.dragLast = msg.pt;
    to = {w->rect.left + dx, w->rect.top + dy, w->rect.right + dx, w->rect.bottom + dy};
    // A move without the left button down also ends the drag, so a release that never arrives
    // cannot leave the window following the mouse.
    if (msg.message == WM_LBUTTONUP || !(msg.wParam & MK_LBUTTON)) s.dragWnd = nullptr;
  }
  // Called outside the lock because `SetWindowPos` sends messages.
  SetWindowPos(msg.hwnd, nullptr, to.left, to.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

}  // namespace

// Replaces the backend and makes the calling thread the one that pumps it.
void SetBackend(std::unique_ptr<Backend> backend) {
  Lock lock(S().mu);
  S().backend = std::move(backend);
  S().backendThread = std::this_thread::get_id();
}

Backend* GetBackend() {
  Lock lock(S().mu);
  // Creates the default backend if none is installed yet.
  return &B();
}

// Destroys every window, then clears all shared state. `DestroyWindow` refuses windows of other
// threads, so those records are removed by the clear below without `WM_DESTROY`.
void ResetWindowSystem() {
  std::vector<HWND> all;
  {
    Lock lock(S().mu);
    // The handles are collected first because `DestroyWindow` takes the lock and sends messages
    // itself.
    for (auto& [k, w] : S().windows) all.push_back(w.hwnd);
  }
  for (HWND h : all) DestroyWindow(h);
  DroppedCalls dropped;
  Lock lock(S().mu);
  State& s = S();
  // `dropped` is declared before the lock, so the dropped calls are destroyed after the lock is
  // released.
  DropCallsLocked(nullptr, dropped);
  s.windows.clear();
  s.zorder.clear();
  s.queues.clear();
  s.timers.clear();
  s.classes.clear();
  s.capture = s.active = s.tracked = s.lastMouseWindow = s.lastClickWnd = s.dragWnd = s.pressWnd = nullptr;
  s.hoverPending = false;
  s.keys.fill(0);
  s.cursorShape = IDC_ARROW;
  s.lastClickButton = -1;
}

bool RegisterClassW(const wchar_t* className, WNDPROC proc, UINT classStyle) {
  if (!className || !*className) return false;
  Lock lock(S().mu);
  // `emplace` never overwrites: registering a name twice keeps the first class and returns false.
  auto [it, inserted] = S().classes.emplace(className, ClassRec{proc, classStyle});
  return inserted;
}

bool GetClassInfoW(const wchar_t* className, WNDPROC* proc, UINT* classStyle) {
  if (!className) return false;
  Lock lock(S().mu);
  auto it = S().classes.find(className);
  if (it == S().classes.end()) return false;
  if (proc) *proc = it->second.proc;
  if (classStyle) *classStyle = it->second.style;
  return true;
}

HWND CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, void* param) {
  HWND hwnd = nullptr;
  NativeWindowParams params;
  {
    Lock lock(S().mu);
    State& s = S();
    // Makes sure a backend exists, and the backend thread is chosen, before the window is created.
    Backend& backend = B();
    (void)backend;
    auto cls = s.classes.find(className ? className : L"");
    if (cls == s.classes.end()) return nullptr;
    WindowRec rec;
    // Handles are increasing numbers taken from `nextId`.
    rec.hwnd = hwnd = reinterpret_cast<HWND>(s.nextId++);
    rec.thread = std::this_thread::get_id();
    rec.className = cls->first;
    rec.proc = cls->second.proc;
    rec.classStyle = cls->second.style;
    rec.title = title ? title : L"";
    // `WS_VISIBLE` is stripped here. Visibility is tracked in `visible` and applied by
    // `ShowWindow` once creation has succeeded.
    rec.style = style & ~WS_VISIBLE;
    rec.exStyle = exStyle;
    rec.rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    rec.restoreRect = rec.rect;
    rec.owner = Find(parent) ? parent : nullptr;
    // Tool and topmost windows are treated as popups.
    rec.popup = (exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST)) != 0;
    rec.topmost = (exStyle & WS_EX_TOPMOST) != 0;
    // The backend learns the rectangle, title, popup kind and owner before any creation message is
    // sent.
    params = {rec.rect, rec.title, rec.popup, true, rec.owner};
    s.windows.emplace(Key(hwnd), std::move(rec));
    RaiseLocked(hwnd);
  }
  if (!B().CreateNative(hwnd, params)) {
    Lock lock(S().mu);
    ForgetWindowLocked(hwnd);  // nothing can have posted to it yet
    S().windows.erase(Key(hwnd));
    return nullptr;
  }
  CREATESTRUCTW cs;
  cs.lpCreateParams = param;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.x = x, cs.y = y, cs.cx = width, cs.cy = height;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = title;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // A `WM_NCCREATE` result of 0 or a `WM_CREATE` result of -1 fails the creation and destroys the
  // window.
  if (!CallProc(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      CallProc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The procedure may have destroyed the window during its creation messages.
  if (!IsWindow(hwnd)) return nullptr;
  SendSize(hwnd, SIZE_RESTORED);
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

bool DestroyWindow(HWND hwnd) {
  std::vector<HWND> owned;
  {
    Lock lock(S().mu);
    WindowRec* w = Find(hwnd);
    if (!w || w->destroying) return false;
    // Only the owning thread may destroy a window.
    if (w->thread != std::this_thread::get_id()) return false;
    w->destroying = true;
    for (auto& [k, other] : S().windows)
      if (other.owner == hwnd && !other.destroying) owned.push_back(other.hwnd);
  }
  // Owned windows are destroyed first, recursively, before their owner loses anything.
  for (HWND h : owned) DestroyWindow(h);
  // If this is the active popup, its owner is reactivated before the popup goes.
  GiveBackPopupActivation(hwnd);
  {
    Lock lock(S().mu);
    WindowRec* w = Find(hwnd);
    w->visible = false;
    ForgetWindowLocked(hwnd);
  }
  // The order is: hidden, `WM_DESTROY`, native window destroyed, `WM_NCDESTROY`. The record is
  // erased last, so the procedure can still query the window during these messages.
  B().ShowNative(hwnd, false);
  CallProc(hwnd, WM_DESTROY, 0, 0);
  B().DestroyNative(hwnd);
  CallProc(hwnd, WM_NCDESTROY, 0, 0);
  DroppedCalls dropped;
  Lock lock(S().mu);
  ForgetWindowLocked(hwnd);
  DropCallsLocked(hwnd, dropped);
  S().windows.erase(Key(hwnd));
  return true;
}

bool IsWindow(HWND hwnd) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  return w && !w->destroying;
}

bool ShowWindow(HWND hwnd, int cmd) {
  bool wasVisible = false;
  bool activate = false;
  // This sentinel means "send no `WM_SIZE`".
  WPARAM sizeKind = ~WPARAM{0};
  RECT moveTo{};
  bool move = false;
  {
    Lock lock(S().mu);
    WindowRec* w = Find(hwnd);
    if (!w || w->destroying) return false;
    wasVisible = w->visible;
    switch (cmd) {
      case SW_HIDE:
        w->visible = false;
        break;
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
        w->visible = true;
        // Minimizing an already minimized window sends no second `WM_SIZE`.
        if (!w->iconic) w->iconic = true, sizeKind = SIZE_MINIMIZED;
        break;
      case SW_MAXIMIZE:
        w->visible = true;
        w->iconic = false;
        if (!w->zoomed) {
          w->zoomed = true;
          w->restoreRect = w->rect;
          // Maximizing fills the backend's work area. `restoreRect` keeps the old rectangle for
          // `SW_RESTORE`.
          w->rect = B().WorkArea();
          moveTo = w->rect, move = true;
        }
        sizeKind = SIZE_MAXIMIZED;
        activate = true;
        break;
      default:
        w->visible = true;
        if (w->iconic) w->iconic = false, sizeKind = SIZE_RESTORED;
        if (cmd == SW_RESTORE && w->zoomed) {
          w->zoomed = false;
          w->rect = w->restoreRect;
          moveTo = w->rect, move = true;
          sizeKind = SIZE_RESTORED;
        }
        // Covers `SW_SHOW`, `SW_SHOWNORMAL`, `SW_RESTORE` and the rest. Every one activates except
        // `SW_SHOWNOACTIVATE` and `SW_SHOWNA`.
        activate = cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA;
        break;
    }
    if (w->visible) {
      // Showing invalidates the whole client area, so a `WM_PAINT` follows, and raises the window.
      w->invalid = ClientOf(*w);
      RaiseLocked(hwnd);
    }
    // Hiding an active non-popup clears the activation. A popup hands its activation back through
    // `GiveBackPopupActivation` below.
    if (!w->visible && S().active == hwnd && !w->popup) S().active = nullptr;
    if (w->visible) WakeThread(w->thread);
  }
  if (cmd == SW_HIDE) GiveBackPopupActivation(hwnd);
  if (move) {
    B().MoveNative(hwnd, moveTo);
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(moveTo.left, moveTo.top));
  }
  if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED) B().MinimizeNative(hwnd);
  else B().ShowNative(hwnd, cmd != SW_HIDE);
  if (sizeKind != ~WPARAM{0}) SendSize(hwnd, sizeKind);
  if (activate) RequestActivation(hwnd);
  // The result is the previous visibility, not success.
  return wasVisible;
}

bool IsWindowVisible(HWND hwnd) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  return w && w->visible;
}

bool IsIconic(HWND hwnd) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  return w && w->iconic;
}

bool IsZoomed(HWND hwnd) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  return w && w->zoomed;
}

bool EnableWindow(HWND hwnd, bool enable) {
  bool wasDisabled;
  {
    Lock lock(S().mu);
    WindowRec* w = Find(hwnd);
    if (!w) return false;
    wasDisabled = !w->enabled;
    // An unchanged state sends no `WM_ENABLE`.
    if (w->enabled == enable) return wasDisabled;
    w->enabled = enable;
    // Disabling the capturing window also releases the capture.
    if (!enable && S().capture == hwnd) S().capture = nullptr, B().SetCaptureNative(nullptr);
  }
  SendMessageW(hwnd, WM_ENABLE, enable, 0);
  return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  return w && w->enabled;
}

bool SetWindowTextW(HWND hwnd, const wchar_t* text) {
  std::wstring title = text ? text : L"";
  {
    Lock lock(S().mu);
    WindowRec* w = Find(hwnd);
    if (!w) return false;
    w->title = title;
  }
  B().SetTitleNative(hwnd, title);
  return true;
}

std::wstring GetWindowTextW(HWND hwnd) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  return w ? w->title : std::wstring();
}

int GetWindowTextLengthW(HWND hwnd) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  return w ? static_cast<int>(w->title.size()) : 0;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE:
      // The stored style never holds these bits, because `SetWindowLongPtrW` strips them. They are
      // merged in from the live flags, so setting the style cannot change visibility, enabling or
      // minimizing.
      return static_cast<LONG_PTR>(w->style | (w->visible ? WS_VISIBLE : 0) | (w->enabled ? 0 : WS_DISABLED) |
                                   (w->iconic ? WS_MINIMIZE : 0));
    case GWL_EXSTYLE:
      return w->exStyle;
    case GWLP_USERDATA:
      return w->userData;
    default:
      return 0;
  }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWL_STYLE:
      old = static_cast<LONG_PTR>(w->style);
      w->style = static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE);
      break;
    case GWL_EXSTYLE:
      old = w->exStyle;
      w->exStyle = static_cast<DWORD>(value);
      break;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      break;
    default:
      break;
  }
  return old;
}

bool SetPropW(HWND hwnd, const wchar_t* name, void* value) {
  if (!name) return false;
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  if (!w) return false;
  w->props[name] = value;
  return true;
}

void* GetPropW(HWND hwnd, const wchar_t* name) {
  if (!name) return nullptr;
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  if (!w) return nullptr;
  auto it = w->props.find(name);
  return it == w->props.end() ? nullptr : it->second;
}

void* RemovePropW(HWND hwnd, const wchar_t* name) {
  if (!name) return nullptr;
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  if (!w) return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end()) return nullptr;
  void* v = it->second;
  w->props.erase(it);
  return v;
}

HWND GetParent(HWND hwnd) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  return w ? w->owner : nullptr;
}

std::wstring GetClassNameW(HWND hwnd) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  return w ? w->className : std::wstring();
}

bool GetClientRect(HWND hwnd, RECT* rect) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  if (!w || !rect) return false;
  *rect = ClientOf(*w);
  return true;
}

bool GetWindowRect(HWND hwnd, RECT* rect) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  if (!w || !rect) return false;
  *rect = w->rect;
  return true;
}

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  RECT before, after;
  int topmostChange = -1;
  {
    Lock lock(S().mu);
    WindowRec* w = Find(hwnd);
    if (!w || w->destroying) return false;
    if (!(flags & SWP_NOZORDER)) {
      // `HWND_TOPMOST` and `HWND_NOTOPMOST` switch the window's layer before it is raised.
      if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        const bool topmost = insertAfter == HWND_TOPMOST;
        if (w->topmost != topmost) topmostChange = topmost ? 1 : 0;
        w->topmost = topmost;
      }
      // Any other insert-after value raises the window. `HWND_BOTTOM` leaves its z-order place as
      // it was.
      if (insertAfter != HWND_BOTTOM) RaiseLocked(hwnd);
    }
    before = after = w->rect;
    if (!(flags & SWP_NOMOVE)) {
      // A move keeps the size. Example: {10,10,110,60} moved to (50,0) becomes {50,0,150,50}.
      after.right = x + (after.right - after.left), after.bottom = y + (after.bottom - after.top);
      after.left = x, after.top = y;
    }
    if (!(flags & SWP_NOSIZE)) after.right = after.left + std::max(cx, 0), after.bottom = after.top + std::max(cy, 0);
  }
  WINDOWPOS pos{hwnd, nullptr, after.left, after.top, after.right - after.left, after.bottom - after.top, flags};
  // The procedure sees the planned position first. The rectangle stored below is `after` as
  // computed here.
  SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  const bool sized = (after.right - after.left) != (before.right - before.left) ||
                     (after.bottom - after.top) != (before.bottom - before.top);
  {
    Lock lock(S().mu);
    WindowRec* w = Find(hwnd);
    if (!w) return false;
    w->rect = after;
    // Only a size change invalidates the whole client area.
    if (sized) w->invalid = ClientOf(*w);
  }
  const bool moved = after.left != before.left || after.top != before.top;
  if (topmostChange >= 0) B().SetTopmostNative(hwnd, topmostChange == 1);
  if (moved || sized) B().MoveNative(hwnd, after);
  SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  // Moves the toolkit makes itself are reported as the window manager's are.
  if (moved) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(after.left, after.top));
  if (sized) SendSize(hwnd, SIZE_RESTORED);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int cx, int cy, bool repaint) {
  bool ok = SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  // `repaint` invalidates the whole client area.
  if (ok && repaint) InvalidateRect(hwnd, nullptr, false);
  return ok;
}

bool ClientToScreen(HWND hwnd, POINT* pt) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  if (!w || !pt) return false;
  pt->x += w->rect.left, pt->y += w->rect.top;
  return true;
}

bool ScreenToClient(HWND hwnd, POINT* pt) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  if (!w || !pt) return false;
  pt->x -= w->rect.left, pt->y -= w->rect.top;
  return true;
}

bool SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  if (!w || w->destroying) return false;
  // The key is masked to 24 bits and the flags to the two known ones. The whole client area is
  // invalidated, so the next paint presents with the new attributes.
  w->layeredKey = key & 0xFFFFFF, w->layeredAlpha = alpha, w->layeredFlags = flags & (LWA_COLORKEY | LWA_ALPHA);
  w->invalid = ClientOf(*w);
  WakeThread(w->thread);
  return true;
}

bool GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  if (!w) return false;
  if (key) *key = w->layeredKey;
  if (alpha) *alpha = w->layeredAlpha;
  if (flags) *flags = w->layeredFlags;
  return true;
}

bool IsTopmost(HWND hwnd) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  return w && w->topmost;
}

bool SetWindowIcon(HWND hwnd, int width, int height, const uint32_t* argb) {
  // Requires a live window, positive sizes and pixels.
  if (!IsWindow(hwnd) || width <= 0 || height <= 0 || !argb) return false;
  B().SetIconNative(hwnd, width, height, argb);
  return true;
}

HWND SetFocus(HWND hwnd) {
  HWND old;
  {
    Lock lock(S().mu);
    old = S().active;
    // There is no separate keyboard focus: focusing requests activation. The previous active
    // window is returned.
    if (!Find(hwnd)) return old;
  }
  RequestActivation(hwnd);
  return old;
}

HWND GetFocus() {
  Lock lock(S().mu);
  return S().active;
}

HWND GetActiveWindow() { return GetFocus(); }

bool SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return false;
  {
    Lock lock(S().mu);
    RaiseLocked(hwnd);
  }
  RequestActivation(hwnd);
  return true;
}

HWND SetCapture(HWND hwnd) {
  Lock lock(S().mu);
  HWND old = S().capture;
  if (!Find(hwnd)) return old;
  S().capture = hwnd;
  // The backend is told only when the capture changes hands.
  if (old != hwnd) B().SetCaptureNative(hwnd);
  return old;
}

bool ReleaseCapture() {
  Lock lock(S().mu);
  State& s = S();
  if (!s.capture) return true;
  s.capture = nullptr;
  B().SetCaptureNative(nullptr);
  // A leave that happened while the capture held the mouse is reported now.
  if (s.tracked && s.lastMouseWindow != s.tracked && (s.trackFlags & TME_LEAVE)) {
    PostToWindow(s.tracked, WM_MOUSELEAVE, 0, 0);
    s.tracked = nullptr;
    s.hoverPending = false;
  }
  return true;
}

HWND GetCapture() {
  Lock lock(S().mu);
  return S().capture;
}

bool TrackMouseEvent(DWORD flags, HWND hwnd, DWORD hoverMs) {
  Lock lock(S().mu);
  State& s = S();
  // A cancel affects only the currently tracked window.
  if (flags & TME_CANCEL) {
    if (s.tracked == hwnd) s.tracked = nullptr, s.hoverPending = false;
    return true;
  }
  if (!Find(hwnd)) return false;
  if (s.lastMouseWindow != hwnd && s.capture != hwnd) {
    // The pointer is already elsewhere: a leave is due at once.
    if (flags & TME_LEAVE) PostToWindow(hwnd, WM_MOUSELEAVE, 0, 0);
    return true;
  }
  s.tracked = hwnd;
  s.trackFlags = flags;
  // A hover time of 0 means the default of 400 ms.
  s.hoverMs = hoverMs ? hoverMs : 400;
  s.hoverPending = (flags & TME_HOVER) != 0;
  s.hoverDue = Now() + s.hoverMs;
  return true;
}

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  Lock lock(S().mu);
  const ThreadQueue& q = S().queues[std::this_thread::get_id()];
  // On a thread that has taken an input message, this is the key state of that message. Otherwise
  // it is the live global state.
  const KeyStates& keys = q.hasKeys ? q.keys : S().keys;
  return (keys[vk] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  Lock lock(S().mu);
  // Always the live global state, whatever message is being handled.
  return (S().keys[vk] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

bool GetCursorPos(POINT* pt) {
  if (!pt) return false;
  Lock lock(S().mu);
  *pt = S().cursor;
  return true;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HWND target;
  HCURSOR old;
  {
    Lock lock(S().mu);
    old = S().cursorShape;
    // Setting the same cursor makes no backend call.
    if (old == cursor) return old;
    S().cursorShape = cursor;
    // The shape goes to the capturing window, else to the window under the pointer. With neither,
    // it is only stored.
    target = S().capture ? S().capture : S().lastMouseWindow;
  }
  if (target) B().SetCursorNative(target, cursor);
  return old;
}

HCURSOR GetCursor() {
  Lock lock(S().mu);
  return S().cursorShape;
}

// Cursors are plain ids, so loading one returns it unchanged.
HCURSOR LoadCursorW(HCURSOR id) { return id; }

bool InvalidateRect(HWND hwnd, const RECT* rect, bool /*erase*/) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  if (!w || w->destroying) return false;
  // Clipped to the client area, where a null rect means all of it. An empty result changes nothing
  // but still succeeds.
  RECT r = rect ? Intersect(*rect, ClientOf(*w)) : ClientOf(*w);
  if (IsEmpty(r)) return true;
  w->invalid = Union(w->invalid, r);
  WakeThread(w->thread);
  return true;
}

// Clears the whole pending region whatever `rect` is.
bool ValidateRect(HWND hwnd, const RECT* /*rect*/) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  if (!w) return false;
  w->invalid = RECT{};
  return true;
}

bool GetUpdateRect(HWND hwnd, RECT* rect) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  if (!w) return false;
  // Includes the region already handed to a `WM_PAINT` that was taken but not yet painted.
  RECT r = Union(w->paintRect, w->invalid);
  if (rect) *rect = r;
  return !IsEmpty(r);
}

RECT BeginPaint(HWND hwnd) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  if (!w) return RECT{};
  // Hands out both regions and clears them, so the queue makes no further `WM_PAINT` for them.
  RECT r = Union(w->paintRect, w->invalid);
  w->paintRect = w->invalid = RECT{};
  return r;
}

void EndPaint(HWND) {}

bool UpdateWindow(HWND hwnd) {
  RECT r;
  // Paints only when something is pending and the window is visible and not minimized. The
  // procedure is called directly, not through the queue.
  if (!GetUpdateRect(hwnd, &r)) return true;
  if (!IsWindowVisible(hwnd) || IsIconic(hwnd)) return true;
  CallProc(hwnd, WM_PAINT, 0, 0);
  return true;
}

void PresentBuffer(HWND hwnd, const uint32_t* pixels, int stridePixels, int width, int height, const RECT& rect,
                   bool alpha) {
  COLORREF key = 0;
  BYTE constantAlpha = 255;
  DWORD flags = 0;
  // Getting the attributes fails for unknown windows, and `IsWindow` rejects windows being
  // destroyed.
  if (!pixels || !GetLayeredWindowAttributes(hwnd, &key, &constantAlpha, &flags) || !IsWindow(hwnd)) return;
  if (!flags) {
    B().Present(hwnd, pixels, stridePixels, width, height, rect, alpha);
    return;
  }
  const std::vector<uint32_t> layered = ApplyLayering(pixels, stridePixels, width, height, rect, alpha, key,
                                                      constantAlpha, flags);
  // The layered copy is packed (stride = width) and always carries alpha.
  B().Present(hwnd, layered.data(), width, width, height, rect, true);
}

bool PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Lock lock(S().mu);
  // A null `hwnd` posts a thread message to the caller's own queue. `DispatchMessageW` ignores it,
  // so only the loop that reads it sees it.
  if (!hwnd) {
    PostLocked(nullptr, std::this_thread::get_id(), msg, wParam, lParam);
    return true;
  }
  return PostToWindow(hwnd, msg, wParam, lParam);
}

bool PostCall(HWND hwnd, std::function<void()> call) {
  if (!call) return false;
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  if (!w || w->destroying) return false;
  // Ids start at 1 and only increase. The wParam of `WM_TESSEL_CALL` finds the call in `calls`.
  const uintptr_t id = S().nextCall++;
  S().calls[id] = PendingCall{hwnd, std::move(call)};
  PostLocked(hwnd, w->thread, WM_TESSEL_CALL, id, 0);
  return true;
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::thread::id target;
  {
    Lock lock(S().mu);
    WindowRec* w = Find(hwnd);
    if (!w) return 0;
    target = w->thread;
  }
  // On the window's own thread the procedure is called at once, with no queue.
  if (target == std::this_thread::get_id()) return CallProc(hwnd, msg, wParam, lParam);
  auto state = std::make_shared<SentState>();
  {
    Lock lock(S().mu);
    QueueItem item;
    item.msg = {hwnd, msg, wParam, lParam, 0, S().cursor};
    item.sent = state;
    S().queues[target].sent.push_back(std::move(item));
    WakeThread(target);
  }
  std::unique_lock<std::mutex> g(state->mu);
  while (!state->done) {
    // The sender rechecks every 20 ms. If the target window is destroyed before answering, it
    // gives up and returns 0.
    state->cv.wait_for(g, std::chrono::milliseconds(20));
    if (!state->done && !IsWindow(hwnd)) return 0;
  }
  return state->result;
}

void PostQuitMessage(int exitCode) {
  Lock lock(S().mu);
  ThreadQueue& q = S().queues[std::this_thread::get_id()];
  // Kept as a flag, which `PeekLocked` reports once the posted messages have drained.
  q.quit = true;
  q.quitCode = exitCode;
  WakeThread(std::this_thread::get_id());
}

int GetMessageW(MSG* msg, HWND filter) {
  MSG local;
  if (!msg) msg = &local;
  // Decides once whether this thread pumps the backend; `B()` creates the backend on a first call.
  const bool pumpsBackend = [] {
    Lock lock(S().mu);
    B();
    return std::this_thread::get_id() == S().backendThread;
  }();
  for (;;) {
    // Pulls in native events without blocking before looking at the queue.
    if (pumpsBackend) B().Pump(false, 0);
    uint64_t deadline;
    {
      Lock lock(S().mu);
      if (PeekLocked(msg, filter, true, lock)) return msg->message == WM_QUIT ? 0 : 1;
      deadline = NextDeadlineLocked();
      if (!pumpsBackend) {
        auto& q = S().queues[std::this_thread::get_id()];
        if (q.posted.empty() && q.sent.empty() && !q.quit) {
          // Other threads sleep until the earliest deadline (at least 1 ms) or for 100 ms without
          // one. A post or send through `WakeThread` ends the sleep early, and the loop then looks
          // again.
          if (deadline) S().anyCv.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(1, static_cast<int64_t>(deadline - Now()))));
          else S().anyCv.wait_for(lock, std::chrono::milliseconds(100));
        }
        continue;
      }
    }
    // The backend thread blocks inside the backend until woken or until the deadline. False ends
    // the loop.
    if (!B().Pump(true, deadline)) {
      *msg = MSG{};  // nothing can ever arrive: end the loop without a quit to re-post
      return 0;
    }
  }
}

bool PeekMessageW(MSG* msg, HWND filter, bool remove) {
  MSG local;
  if (!msg) msg = &local;
  bool pumps;
  {
    Lock lock(S().mu);
    B();
    pumps = std::this_thread::get_id() == S().backendThread;
  }
  if (pumps) B().Pump(false, 0);
  Lock lock(S().mu);
  return PeekLocked(msg, filter, remove, lock);
}

bool TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return false;
  // `InputKey` puts the typed character in bits 32 and up of lParam. A key without one yields no
  // `WM_CHAR`.
  const auto ch = static_cast<wchar_t>(static_cast<uint64_t>(msg->lParam) >> 32);
  if (!ch) return false;
  return PostMessageW(msg->hwnd, WM_CHAR, static_cast<WPARAM>(ch), 1);
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  // Messages that move a dragged window are consumed before any procedure sees them.
  if (DragsWindow(*msg)) return 0;
  if (msg->message == WM_TESSEL_CALL) {
    std::function<void()> call;
    {
      Lock lock(S().mu);
      auto it = S().calls.find(msg->wParam);
      // The call is removed before it runs. If its window is being destroyed it does not run, and
      // the function is destroyed after the lock has been released.
      if (it == S().calls.end() || it->second.hwnd != msg->hwnd) return 0;
      call = std::move(it->second.call);
      S().calls.erase(it);
      WindowRec* w = Find(msg->hwnd);
      if (!w || w->destroying) return 0;
    }
    // Runs outside the lock, on the window's thread.
    call();
    return 0;
  }
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    // The timer procedure gets the message time as its last argument.
    if (IsWindow(msg->hwnd)) proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      return 1;
    case WM_CLOSE:
      // Closing destroys by default. `InputCloseRequest` posts `SC_CLOSE`, which becomes
      // `WM_CLOSE` below, so a procedure can stop a close at either step.
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT:
      // Default painting validates the window, which stops `WM_PAINT` from being synthesized
      // again.
      BeginPaint(hwnd);
      return 0;
    case WM_ERASEBKGND:
    case WM_NCACTIVATE:
      return 1;
    case WM_NCLBUTTONDOWN:
      if (wParam == static_cast<WPARAM>(HTCAPTION)) BeginWindowDrag(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_SETICON:
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are masked off before comparing.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(hwnd, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProcW(hwnd, msg, wParam, lParam);
}

uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT ms, TIMERPROC proc) {
  Lock lock(S().mu);
  if (!Find(hwnd)) return 0;
  auto& timers = S().timers;
  // A timer is due at least 1 ms from now. Setting an existing (hwnd, id) pair restarts it. The
  // result is the id, or 1 when the id is 0.
  const uint64_t due = Now() + std::max<UINT>(ms, 1);
  for (auto& t : timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.period = ms, t.due = due, t.proc = proc;
      return id ? id : 1;
    }
  }
  timers.push_back({hwnd, id, ms, due, proc});
  // Wakes the owning thread so a waiting `GetMessageW` recomputes its deadline.
  WakeThread(Find(hwnd)->thread);
  return id ? id : 1;
}

bool KillTimer(HWND hwnd, uintptr_t id) {
  Lock lock(S().mu);
  auto& timers = S().timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const TimerRec& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) return false;
  timers.erase(it);
  // A WM_TIMER already queued for this id must not run after the kill.
  for (auto& [thread, q] : S().queues)
    q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(),
                                  [&](const QueueItem& i) {
                                    return i.msg.hwnd == hwnd && i.msg.message == WM_TIMER && i.msg.wParam == id;
                                  }),
                   q.posted.end());
  return true;
}

DWORD GetTickCount() {
  Lock lock(S().mu);
  return static_cast<DWORD>(Now());
}

// Fixed values: no system settings are read.
UINT GetDoubleClickTime() { return 500; }
UINT GetCaretBlinkTime() { return 530; }

// The backend is asked without the lock: reading another program's selection waits for it.
static Backend& ClipboardBackend() {
  Lock lock(S().mu);
  return B();
}

void SetClipboardText(const std::wstring& text) { ClipboardBackend().SetClipboardNative(text); }

std::wstring GetClipboardText() { return ClipboardBackend().GetClipboardNative(); }

int GetSystemMetrics(int index) {
  Lock lock(S().mu);
  RECT screen = B().ScreenRect();
  switch (index) {
    // Screen sizes come from the backend. Icon and double-click sizes are fixed, and unknown
    // metrics return 0.
    case SM_CXSCREEN:
      return screen.right - screen.left;
    case SM_CYSCREEN:
      return screen.bottom - screen.top;
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    default:
      return 0;
  }
}

RECT GetWorkArea() {
  Lock lock(S().mu);
  return B().WorkArea();
}

void InputMouseMove(HWND under, POINT screen) {
  Lock lock(S().mu);
  State& s = S();
  s.cursor = screen;
  // `lastMouseWindow` is always the window under the pointer. Messages go to the capturing window
  // first, then to the window a button was pressed on, then to the one under the pointer.
  s.lastMouseWindow = under;
  const HWND target = s.capture ? s.capture : s.pressWnd ? s.pressWnd : under;
  // Leaving the tracked window posts `WM_MOUSELEAVE`, except under capture, where `ReleaseCapture`
  // reports it later.
  if (s.tracked && s.tracked != target && !s.capture) {
    if (s.trackFlags & TME_LEAVE) PostToWindow(s.tracked, WM_MOUSELEAVE, 0, 0);
    s.tracked = nullptr, s.hoverPending = false;
  }
  WindowRec* w = Find(target);
  // With no window or a disabled one, the cursor is still recorded but no message is posted.
  if (!w || !w->enabled) return;
  PostInputToWindow(target, WM_MOUSEMOVE, MouseKeyFlags(), ClientPointParam(*w, screen));
  // Every move restarts the hover timer.
  if (s.tracked == target && (s.trackFlags & TME_HOVER) && s.hoverPending) s.hoverDue = Now() + s.hoverMs;
}

void InputMouseButton(HWND under, POINT screen, int button, bool down, DWORD time) {
  static constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static constexpr UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  static constexpr UINT kDbl[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
  static constexpr int kVk[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  if (button < 0 || button > 2) return;
  HWND lostPopup = nullptr;
  if (down) {
    Lock lock(S().mu);
    // A press outside the active popup and every window it owns counts as leaving the popup.
    if (IsActivePopupLocked() && !WithinPopupLocked(under, S().active)) lostPopup = S().active;
  }
  // A press outside an active popup takes its activation first; the press itself then goes
  // where it would have gone.
  if (lostPopup) InputActivate(lostPopup, false);
  HWND activate = nullptr;
  {
    Lock lock(S().mu);
    State& s = S();
    s.cursor = screen;
    // The button state is updated before `anyDown` is computed.
    s.keys[kVk[button]] = down ? 0x80 : 0;
    const bool anyDown = (s.keys[VK_LBUTTON] | s.keys[VK_RBUTTON] | s.keys[VK_MBUTTON]) & 0x80;
    const HWND target = s.capture ? s.capture : s.pressWnd ? s.pressWnd : under;
    // The target is chosen before `pressWnd` is cleared, so the release of the last button still
    // goes to the window that got the press.
    if (!anyDown) s.pressWnd = nullptr;
    WindowRec* w = Find(target);
    if (!w || !w->enabled) return;
    // The first press claims the mouse until every button is up.
    if (down && !s.pressWnd) s.pressWnd = target;
    UINT msg = down ? kDown[button] : kUp[button];
    if (down) {
      // Double clicks are timed by the events' own clock: a late read of the queue must
      // neither make one nor break one.
      const uint64_t at = time ? time : Now();
      // A double click needs `CS_DBLCLKS`, the same window and button as the last press, at most
      // 500 ms by event time, and at most 2 pixels of movement on each axis. Example: presses at
      // 1000 and 1400 make a double click. A third at 1600 does not, because `lastClickButton` was
      // reset.
      const bool dbl = (w->classStyle & CS_DBLCLKS) && s.lastClickWnd == target && s.lastClickButton == button &&
                       at - s.lastClickTime <= GetDoubleClickTime() && std::abs(screen.x - s.lastClickPt.x) <= 2 &&
                       std::abs(screen.y - s.lastClickPt.y) <= 2;
      if (dbl) {
        msg = kDbl[button];
        s.lastClickButton = -1;
      } else {
        s.lastClickWnd = target, s.lastClickButton = button, s.lastClickTime = at, s.lastClickPt = screen;
      }
      // Pressing a window that is not active activates it unless a capture is held. This happens
      // after the lock is released.
      if (!s.capture && s.active != target) activate = target;
    }
    PostInputToWindow(target, msg, MouseKeyFlags(), ClientPointParam(*w, screen), time);
  }
  if (activate) RequestActivation(activate);
}

void InputWheel(HWND under, POINT screen, int delta) {
  Lock lock(S().mu);
  State& s = S();
  s.cursor = screen;
  // The wheel goes to the capturing window, else the window under the pointer, else the active
  // window.
  HWND target = s.capture ? s.capture : (under ? under : s.active);
  WindowRec* w = Find(target);
  if (!w || !w->enabled) return;
  // The delta is a signed 16-bit value in the high word, with the key flags low. lParam holds
  // screen coordinates, not client ones.
  const WPARAM wp = (static_cast<WPARAM>(static_cast<WORD>(static_cast<SHORT>(delta))) << 16) | MouseKeyFlags();
  PostInputToWindow(target, WM_MOUSEWHEEL, wp, MAKELPARAM(screen.x, screen.y));
}

void InputPointerLeft(HWND hwnd) {
  Lock lock(S().mu);
  State& s = S();
  if (s.lastMouseWindow == hwnd) s.lastMouseWindow = nullptr;
  if (s.tracked == hwnd && !s.capture) {
    if (s.trackFlags & TME_LEAVE) PostToWindow(hwnd, WM_MOUSELEAVE, 0, 0);
    s.tracked = nullptr, s.hoverPending = false;
  }
}

void InputKey(UINT vk, bool down, wchar_t character) {
  if (vk > 255) return;
  // Escape with an active popup only deactivates the popup and sends no key message. The key is
  // still recorded as down.
  if (vk == VK_ESCAPE && down) {
    HWND popup = nullptr;
    {
      Lock lock(S().mu);
      S().keys[vk] = 0x80;
      if (IsActivePopupLocked()) popup = S().active;
    }
    // Escape dismisses an active popup: it loses activation, which is how popups close.
    if (popup) {
      InputActivate(popup, false);
      return;
    }
  }
  Lock lock(S().mu);
  State& s = S();
  s.keys[vk] = down ? 0x80 : 0;
  // The left and right modifier keys also drive the generic `VK_SHIFT`, `VK_CONTROL` and `VK_MENU`
  // state.
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) s.keys[VK_SHIFT] = s.keys[VK_LSHIFT] | s.keys[VK_RSHIFT];
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) s.keys[VK_CONTROL] = s.keys[VK_LCONTROL] | s.keys[VK_RCONTROL];
  if (vk == VK_LMENU || vk == VK_RMENU) s.keys[VK_MENU] = s.keys[VK_LMENU] | s.keys[VK_RMENU];
  // Keys go to the active window. With none, or a disabled one, only the key state changes.
  WindowRec* w = Find(s.active);
  if (!w || !w->enabled) return;
  const bool alt = (s.keys[VK_MENU] & 0x80) != 0;
  const UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  // Repeat count 1. A release sets bits 30 and 31. The character goes in bits 32 and up, where
  // `TranslateMessage` reads it.
  LPARAM lp = 1 | (down ? 0 : (LPARAM{3} << 30));
  if (down && character) lp |= static_cast<LPARAM>(static_cast<uint64_t>(character) << 32);
  PostInputToWindow(s.active, msg, vk, lp);
}

void InputActivate(HWND hwnd, bool active) {
  HWND deactivated = nullptr, activated = nullptr;
  Backend* backend = nullptr;
  HWND grab = nullptr;
  bool grabChanges = false;
  {
    Lock lock(S().mu);
    State& s = S();
    WindowRec* w = Find(hwnd);
    const bool popupWasActive = IsActivePopupLocked();
    if (active) {
      // Activating an unknown, dying or already active window does nothing.
      if (!w || w->destroying || s.active == hwnd) return;
      deactivated = s.active;
      activated = s.active = hwnd;
    } else {
      // Deactivating a window that is not active does nothing.
      if (s.active != hwnd) return;
      deactivated = hwnd;
      // A popup that loses activation gives it back to its owner; other windows leave the
      // choice to the window manager.
      WindowRec* owner = w && w->popup ? Find(w->owner) : nullptr;
      activated = owner && owner->visible && !owner->destroying ? owner->hwnd : nullptr;
      s.active = activated;
    }
    // The grab follows whether a popup is active: it is set to the new popup and cleared when
    // activation leaves popups.
    if (IsActivePopupLocked() || popupWasActive) {
      grabChanges = true;
      grab = IsActivePopupLocked() ? s.active : nullptr;
      backend = s.backend.get();
    }
  }
  if (grabChanges && backend) backend->SetPopupGrab(grab);
  // Sent outside the lock. The window losing activation gets its three messages before the window
  // gaining it gets its three.
  if (deactivated) {
    SendMessageW(deactivated, WM_NCACTIVATE, 0, 0);
    SendMessageW(deactivated, WM_ACTIVATE, 0, reinterpret_cast<LPARAM>(activated));
    SendMessageW(deactivated, WM_KILLFOCUS, reinterpret_cast<WPARAM>(activated), 0);
  }
  if (activated) {
    SendMessageW(activated, WM_NCACTIVATE, 1, 0);
    SendMessageW(activated, WM_ACTIVATE, 1, reinterpret_cast<LPARAM>(deactivated));
    SendMessageW(activated, WM_SETFOCUS, reinterpret_cast<WPARAM>(deactivated), 0);
  }
}

void InputConfigure(HWND hwnd, const RECT& screen) {
  bool sized, moved;
  {
    Lock lock(S().mu);
    WindowRec* w = Find(hwnd);
    if (!w || w->destroying) return;
    sized = (screen.right - screen.left) != (w->rect.right - w->rect.left) ||
            (screen.bottom - screen.top) != (w->rect.bottom - w->rect.top);
    moved = screen.left != w->rect.left || screen.top != w->rect.top;
    w->rect = screen;
    // A size change invalidates the whole client area. `WM_MOVE` is posted, and `WM_SIZE` is sent
    // after the lock is released.
    if (sized) w->invalid = ClientOf(*w), WakeThread(w->thread);
    if (moved) PostToWindow(hwnd, WM_MOVE, 0, MAKELPARAM(screen.left, screen.top));
  }
  if (sized) SendSize(hwnd, SIZE_RESTORED);
}

void InputCloseRequest(HWND hwnd) {
  Lock lock(S().mu);
  WindowRec* w = Find(hwnd);
  // A disabled window (the owner of a running modal dialog) cannot be closed.
  if (!w || w->destroying || !w->enabled) return;
  // Posted as `SC_CLOSE`, so the default procedure turns it into `WM_CLOSE`.
  PostToWindow(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void InputDestroyed(HWND hwnd) {
  // On the window's own thread, in order with what is already queued for it.
  PostCall(hwnd, [hwnd] { DestroyWindow(hwnd); });
}

bool MarkWindow(HWND hwnd, const std::wstring& name) {
  if (!IsWindow(hwnd)) return false;
  // Mark names are passed to the backend as UTF-8.
  return B().MarkNative(hwnd, ToUtf8(name));
}

bool ShowMarkedWindow(const std::wstring& name) { return B().SignalMarked(ToUtf8(name), 0, 0, 0); }

bool PostToMarkedWindow(const std::wstring& name, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Only messages from `WM_USER` up may be sent to a marked window. Message 0 is what
  // `ShowMarkedWindow` sends.
  if (msg < WM_USER) return false;
  return B().SignalMarked(ToUtf8(name), msg, wParam, lParam);
}

void InputPostedFromOutside(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Messages from outside are held to `WM_USER` and above as well.
  if (msg < WM_USER) return;
  PostMessageW(hwnd, msg, wParam, lParam);
}

void InputShowRequest(HWND hwnd) {
  // Runs on the window's thread: the window is shown, painted at once and brought to the front.
  PostCall(hwnd, [hwnd] {
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    SetForegroundWindow(hwnd);
  });
}

// Lists visible, non-minimized windows bottom to top. Hit testing walks the list in reverse.
std::vector<HWND> VisibleWindowsBottomUp() {
  Lock lock(S().mu);
  std::vector<HWND> out;
  for (HWND h : S().zorder) {
    WindowRec* w = Find(h);
    if (w && w->visible && !w->iconic && !w->destroying) out.push_back(h);
  }
  return out;
}

}  // namespace Tessel::Win
