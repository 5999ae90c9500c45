#pragma once
// The window-system seam: the few Win32-shaped operations the toolkit needs, implemented once
// here on top of a small native backend (X11, or the in-memory headless one for tests).
//
// The common part owns what must behave the same everywhere: the window table, per-thread
// message queues, window timers, capture, mouse tracking, double-click timing, activation and
// the update region. A backend only shows pixels and reports raw input.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tessel/base/WinTypes.h"

namespace Tessel {

// What a backend is told when a native window is made.
struct NativeWindowParams {
  RECT rect;              // screen rectangle
  std::wstring title;
  bool popup = false;     // override-redirect: tooltips, lists, menus, balloons
  bool alpha = false;     // wants per-pixel alpha when the screen can show it
  HWND owner = nullptr;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  // Milliseconds on the backend's clock (monotonic; manual for the headless backend).
  virtual uint64_t NowMs() = 0;
  virtual bool CreateNative(HWND hwnd, const NativeWindowParams& params) = 0;
  virtual void DestroyNative(HWND hwnd) = 0;
  virtual void ShowNative(HWND hwnd, bool show) = 0;
  virtual void MinimizeNative(HWND) {}
  virtual void MoveNative(HWND hwnd, const RECT& screen) = 0;
  virtual void SetTitleNative(HWND, const std::wstring&) {}
  // Straight (not premultiplied) ARGB, row by row.
  virtual void SetIconNative(HWND, int /*width*/, int /*height*/, const uint32_t* /*argb*/) {}
  // Premultiplied ARGB pixels of the whole client; only `rect` (client coordinates) changed.
  virtual void Present(HWND hwnd, const uint32_t* pixels, int stridePixels, int width, int height,
                       const RECT& rect, bool alpha) = 0;
  // Starts a move driven by the window manager; false lets the common part move by hand.
  virtual bool BeginSystemMove(HWND, POINT) { return false; }
  virtual void SetCursorNative(HWND, HCURSOR) {}
  // Routes every pointer event to `hwnd` (null: ends it) even outside its rectangle.
  virtual void SetCaptureNative(HWND) {}
  // While a popup is active (null: none), the keyboard and the pointer go to the program even
  // outside its windows, so that the popup gets its keys and hears a press outside it.
  virtual void SetPopupGrab(HWND) {}
  // Keeps the window above the others (a window manager's "above" state, else raising it).
  virtual void SetTopmostNative(HWND, bool) {}
  // Asks for activation. A backend without a window manager reports it back at once.
  virtual void ActivateNative(HWND hwnd) = 0;
  // Reads native events (feeding them to the input entry points below). With wait set it
  // blocks until an event, a Wake() or the deadline (0 = none). Returns false when waiting
  // can never end (nothing can wake it).
  virtual bool Pump(bool wait, uint64_t deadlineMs) = 0;
  virtual void Wake() = 0;
  virtual RECT ScreenRect() = 0;
  virtual RECT WorkArea() { return ScreenRect(); }
  // Single-instance marking across processes: the window carries a property of this name
  // that other programs on the same display can find. A program finding it asks the marked
  // window to show itself (`msg` 0; its program then hears Win::InputShowRequest) or posts
  // it a program message (`msg` from WM_USER on; Win::InputPostedFromOutside). A backend
  // without other processes does neither (false).
  virtual bool MarkNative(HWND, const std::string& /*name*/) { return false; }
  virtual bool SignalMarked(const std::string& /*name*/, UINT /*msg*/, WPARAM, LPARAM) { return false; }
  // The display server's id of a window (an X window id), for programs that act on it
  // directly (a keyboard grab); 0 when the backend has no such windows.
  virtual unsigned long NativeWindowId(HWND) { return 0; }
  // The clipboard's text. By default it lives inside the process (the headless clipboard);
  // a backend with a system clipboard shares it with other programs.
  virtual void SetClipboardNative(const std::wstring& text) {
    std::lock_guard<std::mutex> g(clipboardMu_);
    clipboard_ = text;
  }
  virtual std::wstring GetClipboardNative() {
    std::lock_guard<std::mutex> g(clipboardMu_);
    return clipboard_;
  }

 private:
  std::mutex clipboardMu_;
  std::wstring clipboard_;
};

namespace Win {

// Backend selection. Without an explicit choice the first window picks X11 when a display is
// reachable and TESSEL_BACKEND is not "headless", else the headless backend.
void SetBackend(std::unique_ptr<Backend> backend);
Backend* GetBackend();
// Destroys every window and forgets queues, timers and classes (tests start clean with it).
void ResetWindowSystem();

// Classes and windows.
bool RegisterClassW(const wchar_t* className, WNDPROC proc, UINT classStyle);
bool GetClassInfoW(const wchar_t* className, WNDPROC* proc, UINT* classStyle);
HWND CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, void* param);
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);
bool ShowWindow(HWND hwnd, int cmdShow);
bool IsWindowVisible(HWND hwnd);
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);
bool EnableWindow(HWND hwnd, bool enable);
bool IsWindowEnabled(HWND hwnd);
bool SetWindowTextW(HWND hwnd, const wchar_t* text);
std::wstring GetWindowTextW(HWND hwnd);
int GetWindowTextLengthW(HWND hwnd);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
bool SetPropW(HWND hwnd, const wchar_t* name, void* value);
void* GetPropW(HWND hwnd, const wchar_t* name);
void* RemovePropW(HWND hwnd, const wchar_t* name);
HWND GetParent(HWND hwnd);  // the owner window
std::wstring GetClassNameW(HWND hwnd);
bool GetClientRect(HWND hwnd, RECT* rect);
bool GetWindowRect(HWND hwnd, RECT* rect);
bool SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
bool MoveWindow(HWND hwnd, int x, int y, int cx, int cy, bool repaint);
bool ClientToScreen(HWND hwnd, POINT* pt);
bool ScreenToClient(HWND hwnd, POINT* pt);
bool SetWindowIcon(HWND hwnd, int width, int height, const uint32_t* argb);
// A layered window's colour key (pixels of that COLORREF colour are transparent) and constant
// alpha, applied to everything the window presents from now on.
bool SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
bool GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);
bool IsTopmost(HWND hwnd);

// Focus, activation, capture.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
bool SetForegroundWindow(HWND hwnd);
HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();
bool TrackMouseEvent(DWORD flags, HWND hwnd, DWORD hoverMs);
// The key as it was when the input message this thread is handling happened (the live state
// for a thread that has handled none); GetAsyncKeyState is always the live state.
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);
bool GetCursorPos(POINT* pt);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// Painting.
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
bool ValidateRect(HWND hwnd, const RECT* rect);
bool GetUpdateRect(HWND hwnd, RECT* rect);
// The update rectangle of the WM_PAINT being handled; empty when nothing is to paint.
RECT BeginPaint(HWND hwnd);
void EndPaint(HWND hwnd);
bool UpdateWindow(HWND hwnd);
void PresentBuffer(HWND hwnd, const uint32_t* pixels, int stridePixels, int width, int height,
                   const RECT& rect, bool alpha);

// Messages and timers.
bool PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs `call` on the thread that owns `hwnd`, through that thread's posted-message queue: after
// everything posted to the thread before it, so the calls of one poster run in the order they
// were made. Safe from any thread. False (and `call` dropped) when the window does not exist;
// a call still queued when its window is destroyed is dropped without running.
bool PostCall(HWND hwnd, std::function<void()> call);
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// 1 for a message, 0 for WM_QUIT (or a headless loop that nothing can wake any more).
int GetMessageW(MSG* msg, HWND filter = nullptr);
bool PeekMessageW(MSG* msg, HWND filter, bool remove);
bool TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT ms, TIMERPROC proc);
bool KillTimer(HWND hwnd, uintptr_t id);
DWORD GetTickCount();
UINT GetDoubleClickTime();
UINT GetCaretBlinkTime();

// Clipboard text (the X CLIPBOARD selection on a display). Reading another program's
// selection waits for its answer for a moment; empty when there is none.
void SetClipboardText(const std::wstring& text);
std::wstring GetClipboardText();

// Screen.
int GetSystemMetrics(int index);
RECT GetWorkArea();
HCURSOR LoadCursorW(HCURSOR id);

// Raw input from a backend (screen coordinates; `under` is the window below the pointer).
void InputMouseMove(HWND under, POINT screen);
// Buttons: 0 left, 1 right, 2 middle. `time` is the event's own timestamp in milliseconds
// (0: the backend's clock now); double clicks are timed by it.
void InputMouseButton(HWND under, POINT screen, int button, bool down, DWORD time = 0);
void InputWheel(HWND under, POINT screen, int delta);
void InputPointerLeft(HWND hwnd);
void InputKey(UINT vk, bool down, wchar_t character);
void InputActivate(HWND hwnd, bool active);
void InputConfigure(HWND hwnd, const RECT& screen);
// The user asked to close the window from outside (the window manager's close): the window
// gets WM_SYSCOMMAND SC_CLOSE, unless it is disabled.
void InputCloseRequest(HWND hwnd);
// The native window was destroyed from outside: the window follows on its own thread.
void InputDestroyed(HWND hwnd);

// Marks a window for other programs (see Backend::MarkNative); false when the backend cannot.
bool MarkWindow(HWND hwnd, const std::wstring& name);
// Finds a window another program marked with `name` on this display and asks it to show
// itself; false when none was found (or the backend has no other programs).
bool ShowMarkedWindow(const std::wstring& name);
// Posts a program message (WM_USER and above; anything else is refused) to the window
// another program marked with `name`; false when none was found.
bool PostToMarkedWindow(const std::wstring& name, UINT msg, WPARAM wParam, LPARAM lParam);
// Another program asked this window to show itself: on its own thread it is shown normally
// (restored from minimised or hidden), raised and activated.
void InputShowRequest(HWND hwnd);
// Another program posted this window a message; only program messages (WM_USER and above)
// are delivered, so no other program can forge input or closing.
void InputPostedFromOutside(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The windows in stacking order, bottom first (for hit testing by backends without a server).
std::vector<HWND> VisibleWindowsBottomUp();

}  // namespace Win
}  // namespace Tessel
