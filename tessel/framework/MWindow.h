#pragma once
// A thin object wrapper around one window of the window system. Every operation is safe on
// a window that does not exist (yet, or any more): it does nothing and answers 0 or null.

#include <atomic>
#include <functional>

#include "tessel/base/Types.h"
#include "tessel/window/WindowSystem.h"

namespace Tessel {

class MWindow {
 public:
  MWindow();
  virtual ~MWindow();
  MWindow(const MWindow&) = delete;
  MWindow& operator=(const MWindow&) = delete;

  virtual const wchar_t* GetWindowClassName() const { return L"MWindow"; }
  // Non-null: an existing class is reused under this object's class name (superclassing).
  virtual const wchar_t* GetSuperClassName() const { return nullptr; }
  virtual void ShowWindow(int cmdShow);
  virtual LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual LRESULT PreTranslateMessage(MSG* msg);
  virtual int OnInitDialog() { return 1; }
  virtual void OnDestroyMessage(HWND) {}

  HWND Create(HWND parent);
  HWND Create(HWND parent, CRect rect);
  HWND Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, CRect rect);
  HWND Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, CRect rect, HMENU menu);
  int RegisterWindowClass();
  int RegisterSuperClass();

  HWND GetSafeHwnd() const { return m_hWnd; }
  HWND GetParentHwnd() const { return m_hParent; }
  // Icons: a program resource by id, or a PNG file.
  void SetIcon(UINT resourceId);
  void SetIcon(const CString& pngFile);

  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  int ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
  int ModifyExStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
  CRect GetClientRect() const;
  CRect GetWindowRect() const;
  int SetWindowTextW(const wchar_t* text);
  int GetWindowTextW(CString& text) const;
  int GetWindowTextLengthW() const;
  int EnableWindow(int enable);
  int IsWindowEnabled() const;
  int IsWindowVisible() const;
  int IsIconic() const;
  int InvalidateRect(const CRect* rect, int erase);
  HWND SetCapture();
  int ReleaseCapture();
  HWND SetFocus();
  // A window timer; 0 for an id in the control timers' range (kControlTimerBase).
  uintptr_t SetTimer(UINT id, UINT ms, TIMERPROC proc = nullptr);
  int KillTimer(UINT id);
  int ClientToScreen(CPoint& pt) const;
  int ClientToScreen(CRect& rect) const;
  int ScreenToClient(CPoint& pt) const;
  int ScreenToClient(CRect& rect) const;
  int SetWindowPos(HWND after, int x, int y, int cx, int cy, UINT flags);
  int MoveWindow(int x, int y, int cx, int cy, int repaint = 1);
  int MoveWindow(const CRect& rect, int repaint = 1);
  int DestroyWindow();
  LRESULT SendMessageW(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  int PostMessageW(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  // Runs `call` on this window's thread, after everything already posted there; calls from
  // one thread run in the order they were made. This is how other threads reach the UI: they
  // never touch controls themselves. Safe from any thread while this object exists. 0 when
  // the window does not exist; a call still queued when the window is destroyed never runs.
  int RunOnWindowThread(std::function<void()> call);

  // Runs a message loop until the window is gone; the result is the wParam of the WM_CLOSE
  // that closed it (0 when none), 0xFFFFFFFF when the window does not exist.
  UINT ShowModal(int cmdShow);
  void CenterWindow(MWindow* over = nullptr);
  void BringToTop();

  static LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT Route(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool byProperty);

 protected:
  HWND m_hParent = nullptr;
  // Atomic: RunOnWindowThread reads it from other threads.
  std::atomic<HWND> m_hWnd{nullptr};
  WNDPROC m_oldWndProc = &Win::DefWindowProcW;
};

}  // namespace Tessel
