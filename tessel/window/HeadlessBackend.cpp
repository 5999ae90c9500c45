/*
 * Implements an in-memory backend. The window system calls the `*Native` methods and `Present`,
 * and these keep one `Surface` per `HWND` in `surfaces_`. The test-facing methods (`MouseMove`,
 * `Click`, `KeyDown`, `CloseRequest`, `DestroyFromOutside`) hit-test against the window system's
 * visible windows and feed it through its `Input*` calls. Time is `now_`, a counter that starts at
 * 1000 and moves only through `AdvanceClock` and `Pump`. `mu_` guards the surfaces, clock, wake
 * flag and popup grab, because `Wake` is reached from whatever thread posts. `PumpPending` and
 * `RunFor` dispatch only the calling thread's queue.
 */
#include "tessel/window/HeadlessBackend.h"

#include <algorithm>
#include <chrono>

namespace Tessel {

HeadlessBackend::HeadlessBackend(int screenWidth, int screenHeight)
    : screen_{0, 0, screenWidth, screenHeight}, workArea_{0, 0, screenWidth, screenHeight - 40} {}

HeadlessBackend* HeadlessBackend::Install(int screenWidth, int screenHeight) {
  // The reset runs before the swap, so windows from earlier use are destroyed while their backend
  // is still installed.
  Win::ResetWindowSystem();
  auto backend = std::make_unique<HeadlessBackend>(screenWidth, screenHeight);
  HeadlessBackend* raw = backend.get();
  Win::SetBackend(std::move(backend));
  return raw;
}

uint64_t HeadlessBackend::NowMs() {
  std::lock_guard<std::mutex> g(mu_);
  return now_;
}

bool HeadlessBackend::CreateNative(HWND hwnd, const NativeWindowParams& params) {
  std::lock_guard<std::mutex> g(mu_);
  Surface s;
  s.rect = params.rect;
  s.popup = params.popup;
  s.title = params.title;
  // The buffer holds width×height zero (fully transparent) pixels. A negative extent counts as
  // zero.
  s.pixels.assign(static_cast<size_t>(std::max(0, params.rect.right - params.rect.left)) *
                      std::max(0, params.rect.bottom - params.rect.top),
                  0);
  surfaces_[hwnd] = std::move(s);
  return true;
}

void HeadlessBackend::DestroyNative(HWND hwnd) {
  std::lock_guard<std::mutex> g(mu_);
  surfaces_.erase(hwnd);
}

void HeadlessBackend::ShowNative(HWND hwnd, bool show) {
  std::lock_guard<std::mutex> g(mu_);
  auto it = surfaces_.find(hwnd);
  if (it == surfaces_.end()) return;
  it->second.visible = show;
  it->second.minimized = false;
}

void HeadlessBackend::MinimizeNative(HWND hwnd) {
  std::lock_guard<std::mutex> g(mu_);
  auto it = surfaces_.find(hwnd);
  if (it != surfaces_.end()) it->second.minimized = true;
}

void HeadlessBackend::MoveNative(HWND hwnd, const RECT& screen) {
  std::lock_guard<std::mutex> g(mu_);
  auto it = surfaces_.find(hwnd);
  if (it == surfaces_.end()) return;
  Surface& s = it->second;
  // Only a size change reallocates, and it clears the buffer until the next `Present`. A pure move
  // keeps the pixels.
  const bool sized = (screen.right - screen.left) != (s.rect.right - s.rect.left) ||
                     (screen.bottom - screen.top) != (s.rect.bottom - s.rect.top);
  s.rect = screen;
  if (sized)
    s.pixels.assign(static_cast<size_t>(std::max(0, screen.right - screen.left)) * std::max(0, screen.bottom - screen.top),
                    0);
}

void HeadlessBackend::SetTitleNative(HWND hwnd, const std::wstring& title) {
  std::lock_guard<std::mutex> g(mu_);
  auto it = surfaces_.find(hwnd);
  if (it != surfaces_.end()) it->second.title = title;
}

void HeadlessBackend::SetIconNative(HWND hwnd, int width, int, const uint32_t*) {
  std::lock_guard<std::mutex> g(mu_);
  auto it = surfaces_.find(hwnd);
  if (it != surfaces_.end()) it->second.iconWidth = width;
}

void HeadlessBackend::Present(HWND hwnd, const uint32_t* pixels, int stridePixels, int width, int height,
                              const RECT& rect, bool alpha) {
  std::lock_guard<std::mutex> g(mu_);
  auto it = surfaces_.find(hwnd);
  if (it == surfaces_.end()) return;
  Surface& s = it->second;
  const int w = s.rect.right - s.rect.left, h = s.rect.bottom - s.rect.top;
  // The copy is clipped by the update rect, the source size and the surface size. Example: a rect
  // 200 wide, a source 150 wide and a surface 100 wide copy columns 0..99.
  const int right = std::min({rect.right, width, w}), bottom = std::min({rect.bottom, height, h});
  for (int y = std::max(0, rect.top); y < bottom; ++y)
    for (int x = std::max(0, rect.left); x < right; ++x) {
      uint32_t p = pixels[static_cast<size_t>(y) * stridePixels + x];
      // Without `alpha`, each pixel is forced opaque.
      s.pixels[static_cast<size_t>(y) * w + x] = alpha ? p : (p | 0xFF000000u);
    }
  ++s.presents;
  s.lastPresentAlpha = alpha;
  s.lastPresentRect = rect;
}

void HeadlessBackend::SetCursorNative(HWND hwnd, HCURSOR cursor) {
  std::lock_guard<std::mutex> g(mu_);
  auto it = surfaces_.find(hwnd);
  if (it != surfaces_.end()) it->second.cursor = cursor;
}

// There is no window manager to ask, so activation happens at once.
void HeadlessBackend::ActivateNative(HWND hwnd) { Win::InputActivate(hwnd, true); }

void HeadlessBackend::SetPopupGrab(HWND hwnd) {
  std::lock_guard<std::mutex> g(mu_);
  popupGrab_ = hwnd;
}

HWND HeadlessBackend::PopupGrab() const {
  std::lock_guard<std::mutex> g(mu_);
  return popupGrab_;
}

bool HeadlessBackend::Pump(bool wait, uint64_t deadlineMs) {
  // A non-waiting pump has nothing to read, because synthetic input goes straight into the window
  // system.
  if (!wait) return true;
  std::unique_lock<std::mutex> g(mu_);
  if (woken_) {
    woken_ = false;
    return true;
  }
  // With auto-advance, a wait for a timer jumps the clock to its deadline and returns without
  // sleeping, so the timer is due on the next peek.
  if (deadlineMs && autoAdvance_) {
    now_ = std::max(now_, deadlineMs);
    return true;
  }
  // Only another thread can still post; give it a generous while before calling the loop stuck.
  const bool woke = cv_.wait_for(g, std::chrono::seconds(5), [&] { return woken_; });
  woken_ = false;
  if (!woke && deadlineMs) now_ = std::max(now_, deadlineMs);
  // Returns false only when nothing woke the loop within five seconds and there was no deadline;
  // `GetMessageW` then ends its loop. With a deadline, the clock is moved to it so the timer
  // fires.
  return woke || deadlineMs;
}

// `woken_` is set under the lock before notifying, and `Pump` checks it first, so a wake that
// comes before `Pump` starts waiting is not lost.
void HeadlessBackend::Wake() {
  {
    std::lock_guard<std::mutex> g(mu_);
    woken_ = true;
  }
  cv_.notify_all();
}

RECT HeadlessBackend::ScreenRect() { return screen_; }
RECT HeadlessBackend::WorkArea() { return workArea_; }

void HeadlessBackend::AdvanceClock(uint64_t ms) {
  std::lock_guard<std::mutex> g(mu_);
  now_ += ms;
}

HWND HeadlessBackend::WindowAt(POINT screen) const {
  // Walks from the top of the z-order so the uppermost visible window containing the point wins.
  // Right and bottom edges are exclusive.
  auto windows = Win::VisibleWindowsBottomUp();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    RECT r;
    if (Win::GetWindowRect(*it, &r) && screen.x >= r.left && screen.x < r.right && screen.y >= r.top &&
        screen.y < r.bottom)
      return *it;
  }
  return nullptr;
}

POINT HeadlessBackend::ToScreen(HWND hwnd, int x, int y) const {
  POINT pt{x, y};
  Win::ClientToScreen(hwnd, &pt);
  return pt;
}

void HeadlessBackend::MouseMove(HWND hwnd, int x, int y) {
  POINT pt = ToScreen(hwnd, x, y);
  HWND under = WindowAt(pt);
  // When the pointer moves to where no window is, the window it was over gets a pointer-left
  // first. The old position must be read before `InputMouseMove` overwrites the cursor.
  if (!under) {
    POINT old;
    Win::GetCursorPos(&old);
    HWND was = WindowAt(old);
    if (was) Win::InputPointerLeft(was);
  }
  // `under` may be null. The cursor is still recorded, and the move may still reach a capturing or
  // pressed window.
  Win::InputMouseMove(under, pt);
}

void HeadlessBackend::MouseDown(HWND hwnd, int x, int y, int button, DWORD eventTime) {
  POINT pt = ToScreen(hwnd, x, y);
  Win::InputMouseButton(WindowAt(pt), pt, button, true, eventTime);
}

void HeadlessBackend::MouseUp(HWND hwnd, int x, int y, int button, DWORD eventTime) {
  POINT pt = ToScreen(hwnd, x, y);
  Win::InputMouseButton(WindowAt(pt), pt, button, false, eventTime);
}

void HeadlessBackend::Click(HWND hwnd, int x, int y, int button) {
  // Both halves carry `eventTime` 0, so they are stamped with the current clock. Two clicks
  // without advancing the clock fall within the double-click time on a `CS_DBLCLKS` window.
  MouseDown(hwnd, x, y, button);
  MouseUp(hwnd, x, y, button);
}

void HeadlessBackend::Wheel(HWND hwnd, int x, int y, int delta) {
  POINT pt = ToScreen(hwnd, x, y);
  Win::InputWheel(WindowAt(pt), pt, delta);
}

void HeadlessBackend::KeyDown(UINT vk, wchar_t character) { Win::InputKey(vk, true, character); }
void HeadlessBackend::KeyUp(UINT vk) { Win::InputKey(vk, false, 0); }
void HeadlessBackend::Activate(HWND hwnd, bool active) { Win::InputActivate(hwnd, active); }
void HeadlessBackend::CloseRequest(HWND hwnd) { Win::InputCloseRequest(hwnd); }

void HeadlessBackend::DestroyFromOutside(HWND hwnd) {
  {
    std::lock_guard<std::mutex> g(mu_);
    // The surface goes at once because the native window is gone. The toolkit's window is
    // destroyed later by the call `InputDestroyed` posts to its thread.
    surfaces_.erase(hwnd);
  }
  Win::InputDestroyed(hwnd);
}

int HeadlessBackend::PumpPending() {
  int count = 0;
  MSG msg;
  // A `WM_QUIT` is posted again and the loop stops, so the application's own `GetMessageW` loop
  // still sees it.
  while (Win::PeekMessageW(&msg, nullptr, true)) {
    if (msg.message == WM_QUIT) {
      Win::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    Win::TranslateMessage(&msg);
    Win::DispatchMessageW(&msg);
    ++count;
  }
  return count;
}

int HeadlessBackend::RunFor(uint64_t ms, uint64_t stepMs) {
  int count = PumpPending();
  // Example: ms 5 and stepMs 2 advance the clock by 2, 2 and 1, dispatching after each step.
  for (uint64_t passed = 0; passed < ms; passed += stepMs) {
    AdvanceClock(std::min(stepMs, ms - passed));
    count += PumpPending();
  }
  return count;
}

bool HeadlessBackend::HasSurface(HWND hwnd) const {
  std::lock_guard<std::mutex> g(mu_);
  return surfaces_.count(hwnd) != 0;
}

HeadlessBackend::Surface HeadlessBackend::SurfaceOf(HWND hwnd) const {
  std::lock_guard<std::mutex> g(mu_);
  auto it = surfaces_.find(hwnd);
  // An unknown window yields a default `Surface`: not visible, no pixels, zero presents.
  return it == surfaces_.end() ? Surface{} : it->second;
}

uint32_t HeadlessBackend::Pixel(HWND hwnd, int x, int y) const {
  std::lock_guard<std::mutex> g(mu_);
  auto it = surfaces_.find(hwnd);
  if (it == surfaces_.end()) return 0;
  const Surface& s = it->second;
  const int w = s.rect.right - s.rect.left, h = s.rect.bottom - s.rect.top;
  // Reads outside the client area return 0, as for an unknown window.
  if (x < 0 || y < 0 || x >= w || y >= h) return 0;
  return s.pixels[static_cast<size_t>(y) * w + x];
}

}  // namespace Tessel
