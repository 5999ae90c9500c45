#pragma once
// An in-memory window system: windows are rectangles with a pixel buffer, input is synthetic
// and time is a manual clock. Toolkit behaviour runs on it fast and the same way every time.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "tessel/window/WindowSystem.h"

namespace Tessel {

class HeadlessBackend : public Backend {
 public:
  struct Surface {
    RECT rect;
    bool visible = false;
    bool minimized = false;
    bool popup = false;
    int presents = 0;
    bool lastPresentAlpha = false;
    RECT lastPresentRect;
    std::vector<uint32_t> pixels;  // premultiplied ARGB, client sized
    int iconWidth = 0;
    HCURSOR cursor = 0;
    std::wstring title;
  };

  HeadlessBackend(int screenWidth = 1920, int screenHeight = 1080);

  // Installs a fresh headless backend (after resetting the window system) and returns it.
  static HeadlessBackend* Install(int screenWidth = 1920, int screenHeight = 1080);

  const char* Name() const override { return "headless"; }
  uint64_t NowMs() override;
  bool CreateNative(HWND hwnd, const NativeWindowParams& params) override;
  void DestroyNative(HWND hwnd) override;
  void ShowNative(HWND hwnd, bool show) override;
  void MinimizeNative(HWND hwnd) override;
  void MoveNative(HWND hwnd, const RECT& screen) override;
  void SetTitleNative(HWND hwnd, const std::wstring& title) override;
  void SetIconNative(HWND hwnd, int width, int height, const uint32_t* argb) override;
  void Present(HWND hwnd, const uint32_t* pixels, int stridePixels, int width, int height, const RECT& rect,
               bool alpha) override;
  void SetCursorNative(HWND hwnd, HCURSOR cursor) override;
  void ActivateNative(HWND hwnd) override;
  void SetPopupGrab(HWND hwnd) override;
  // The popup that holds the keyboard and pointer, null when none.
  HWND PopupGrab() const;
  bool Pump(bool wait, uint64_t deadlineMs) override;
  void Wake() override;
  RECT ScreenRect() override;
  RECT WorkArea() override;

  // The clock. With auto-advance on (the default) a loop that would wait for a timer jumps
  // the clock to it instead.
  void AdvanceClock(uint64_t ms);
  void SetAutoAdvance(bool on) { autoAdvance_ = on; }
  void SetWorkArea(const RECT& area) { workArea_ = area; }

  // Synthetic input at client coordinates of `hwnd` (points outside it are allowed: the
  // window below the pointer is found by hit testing, as a server would).
  void MouseMove(HWND hwnd, int x, int y);
  // `eventTime` stamps the press or release as a native event would (0: the clock now).
  void MouseDown(HWND hwnd, int x, int y, int button = 0, DWORD eventTime = 0);
  void MouseUp(HWND hwnd, int x, int y, int button = 0, DWORD eventTime = 0);
  void Click(HWND hwnd, int x, int y, int button = 0);
  void Wheel(HWND hwnd, int x, int y, int delta);
  void KeyDown(UINT vk, wchar_t character = 0);
  void KeyUp(UINT vk);
  void Activate(HWND hwnd, bool active);
  // What a window manager or another program may do to a window: ask it to close, or
  // destroy its native window outright.
  void CloseRequest(HWND hwnd);
  void DestroyFromOutside(HWND hwnd);

  // Dispatches every message that is ready now (timers that are due included); returns the count.
  static int PumpPending();
  // Advances the clock in steps of `stepMs`, dispatching what becomes due at each step.
  int RunFor(uint64_t ms, uint64_t stepMs = 1);

  // What the screen shows.
  bool HasSurface(HWND hwnd) const;
  Surface SurfaceOf(HWND hwnd) const;
  uint32_t Pixel(HWND hwnd, int x, int y) const;

 private:
  HWND WindowAt(POINT screen) const;
  POINT ToScreen(HWND hwnd, int x, int y) const;

  mutable std::mutex mu_;
  std::condition_variable cv_;
  bool woken_ = false;
  bool autoAdvance_ = true;
  uint64_t now_ = 1000;
  RECT screen_;
  RECT workArea_;
  std::map<HWND, Surface> surfaces_;
  HWND popupGrab_ = nullptr;
};

}  // namespace Tessel
