#pragma once
// The heart of a toolkit window: it keeps the window's controls, routes mouse and keyboard
// input to them, owns focus, capture, tooltips and timers, caches skin images and fonts,
// and paints everything into one back buffer.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tessel/framework/MObject.h"
#include "tessel/framework/RKTimer.h"
#include "tessel/render/Fonts.h"
#include "tessel/render/Image.h"

namespace Tessel {

class MControl;
class MWindow;
class MDialog;
class ToolTipWnd;
class MAirBladder;
class MShadow;

enum enumBackMode { BACK_MODE_NORMAL = 0, BACK_MODE_FRAME = 1, BACK_MODE_NONE = 2 };
enum MsgLevel { MSG_LEVEL_INFO = 0, MSG_LEVEL_WARNING = 1, MSG_LEVEL_ERROR = 2 };
enum AIRBLADDER_TYPE { AIRBLADDER_TYPE_NORMAL = 0, AIRBLADDER_TYPE_STAY = 4, AIRBLADDER_TYPE_HOVER = 5 };
enum AIRBLADDER_MODE {
  AIRBLADDER_MODE_AUTO = 0,
  AIRBLADDER_MODE_RIGHT = 1,
  AIRBLADDER_MODE_LEFT = 2,
  AIRBLADDER_MODE_TOP = 3,
  AIRBLADDER_MODE_BOTTOM = 4,
  AIRBLADDER_MODE_KEEP = 5
};

// One entry of the image cache. The image is owned by the cache; controls borrow it.
struct ImgResInfo {
  std::unique_ptr<Image> pImage;
  int nFrameWidth = 0;
  int nFrameHeight = 0;
  int nFrameCount = 1;
  CString strFile;
  UINT uResID = 0;
};

// Window timer ids handled before the control timer table.
inline constexpr UINT kMessageHoldTimer = 66, kMessageFadeTimer = 88, kProgressTimer = 99, kCaretTimer = 6553;
// Control timers are window timers too, with ids of their own: kControlTimerBase + 0..239.
// A window's own timers (the program's, the overlay's, the caret's) use small ids, and
// MWindow::SetTimer refuses this range, so the two never meet.
inline constexpr UINT kControlTimerBase = 0x40000000, kControlTimerSlots = 240;
inline constexpr bool IsControlTimerId(uintptr_t id) {
  return id >= kControlTimerBase && id < kControlTimerBase + kControlTimerSlots;
}

class PaintManager : public RKTimer {
 public:
  PaintManager();
  ~PaintManager() override;

  void Init(HWND hwnd, MWindow* owner);
  int IsInitialised() const { return m_init; }

  // Factory (kind 0: area list, kind 1: control list). Null for an empty or unknown name.
  MControl* CreateControl(UINT kind, MObject* parent, const wchar_t* className, UINT id, CRect rect,
                          const wchar_t* title, int a, int b);
  MControl* CreateArea(MObject* parent, const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a,
                       int b);
  MControl* CreateControl(MObject* parent, const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a,
                          int b);
  // Adds a control made by the caller (for classes the factory does not know).
  MControl* AppendControl(UINT kind, std::unique_ptr<MControl> control);

  MControl* GetControl(UINT id);
  std::vector<MControl*> GetControls();
  std::vector<MControl*> GetAreas();
  int RemoveControl(MControl* control);
  void ClearAllControls();
  void ClearAreaControls();
  void ClearControls();

  MControl* GetHoverControl() const { return m_hover; }
  MControl* GetFocusControl() const { return m_focus; }
  void SetFocusControl(MControl* control);
  MControl* GetNextFocusableControl();
  MControl* GetPrevFocusableControl();

  void SetCapture();
  void ReleaseCapture();
  int IsCaptured() const { return m_captured; }
  int IsPressed() const { return m_pressed; }

  void SetLayeredWindow(int layered) { m_layered = layered; }
  int IsLayered() const { return m_layered; }
  void EnableWndDrag(int enable) { m_wndDrag = enable; }
  int IsWndDragEnabled() const { return m_wndDrag; }

  void SetWindowMaxSize(int cx, int cy) { m_maxSize = {cx, cy}; }
  void GetWindowManSize(int& cx, int& cy) const { cx = m_maxSize.cx, cy = m_maxSize.cy; }
  void SetWindowMixSize(int cx, int cy) { m_minSize = {cx, cy}; }
  void GetWindowMinSize(int& cx, int& cy) const { cx = m_minSize.cx, cy = m_minSize.cy; }
  void SetCaptionRect(CRect rect) { m_captionRect = rect; }
  void GetCaptionRect(CRect& rect) const { rect = m_captionRect; }
  void GetClientRect(CRect& rect) const;
  void GetWindowRect(CRect& rect) const;
  void GetClientSize(int& cx, int& cy) const;
  HDC GetPaintDC() const { return m_backBuffer; }
  HWND GetPaintWnd() const { return m_hWnd; }
  HWND GetToolTipWnd() const;
  MDialog* GetMDialog() const;
  MWindow* GetOwner() const { return m_owner; }

  void Invalidate();
  void InvalidateRect(CRect rect, int erase);
  LRESULT SendMessageW(UINT msg, WPARAM wParam, LPARAM lParam);
  int PostMessageW(UINT msg, WPARAM wParam, LPARAM lParam);

  // Repaint request: the control (and, with redraw, its cache) and every later control that
  // overlaps it are drawn again. Safe from any thread: requests from other threads are
  // carried out on the window's thread at its next paint.
  LONG OnControlUpdate(CRect rect, int redraw, MControl* control);

  // Tooltip (one per window).
  void SetTooltip(const wchar_t* text, CRect rect);
  void ClearTooltip();
  // Hides the tip; when the pointer left its owner, the owner shows it again on re-entry.
  void HideTooltip(bool pointerLeft);
  void SetTooltipCtrlID(int id) { m_tooltipOwner = id; }
  int GetTooltipCtrlID() const { return m_tooltipOwner; }
  CString GetTooltipText() const;
  int IsTooltipShown() const;

  // Balloon tips (one per window).
  int SetAirBladderMsg(const wchar_t* text, POINT screenPoint, AIRBLADDER_TYPE type, AIRBLADDER_MODE mode);
  int ShowAirBladder(int show, int owner);
  MAirBladder* GetAirBladder() const { return m_airBladder.get(); }

  // Control timers: one window timer per (control, key), ids from kControlTimerBase up.
  int SetTimer(MControl* control, UINT key, UINT ms);
  int KillTimer(MControl* control, UINT key);
  int KillTimer(MControl* control);
  void ClearTimers();
  // The window timer id of a (control, key) pair, 0 when it has none.
  UINT GetTimerID(MControl* control, UINT key);

  // The multimedia animation timer.
  UINT SetMTimer(UINT ms);
  void KillMTimer(UINT id);
  void KillMTimer();
  void AddMTimer(MControl* control);
  // Whether `control` is among those the shared animation timer runs for.
  bool HasMTimer(const MControl* control);
  int DeleteFSTimer(MControl* control);
  // On the timer thread the tick is handed to the window's thread; the controls' timers run
  // there (at once when this is called on the window's thread).
  void OnMTimer(UINT id) override;
  UINT GetMTimerID() const { return m_mtimerId; }

  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT PreTranslateMessage(MSG* msg);
  void OnDestroyMessage(HWND hwnd);
  void DestroyData();
  // Forgets every reference to the control and its descendants (hover, focus, timers,
  // animation list, pending repaints) before it is destroyed.
  void ForgetControl(MControl* control);
  // Destroys now, or after the message being handled when a handler may still be running
  // inside the control.
  void Dispose(std::unique_ptr<MControl> control);
  void ClearList(std::recursive_mutex& lock, std::vector<std::unique_ptr<MControl>>& list);

  // Rendering.
  int LoadBKImage(const CString& file);
  int LoadBKImage(UINT id, const CString& type);
  void SetBackMode(enumBackMode mode, int value);
  enumBackMode GetBackMode() const { return m_backMode; }
  void SetBackColor(DWORD fill, DWORD border);
  DWORD GetBackFillColor() const { return m_fillColor; }
  int HasBKImage() const { return m_bkImage != nullptr; }
  void SetScrollResID(UINT vertical, UINT horizontal) { m_scrollV = vertical, m_scrollH = horizontal; }
  UINT GetScrollVID() const { return m_scrollV; }
  UINT GetScrollHID() const { return m_scrollH; }
  ImgResInfo* AddImgResInfo(const wchar_t* file, int count);
  ImgResInfo* AddImgResInfo(UINT id, const CString& type, int count, int fromProgram);
  void ClearImgResInfo();
  int GetImageCacheSize();
  FontFamily* AddTempFont(const wchar_t* family, const wchar_t* file);
  FontFamily* AddTempFont(const wchar_t* family, UINT id);
  FontFamily* FindTempFont(const wchar_t* name);
  void AddGDITempFont(UINT id);
  void ClearTempFont();
  DWORD GetDefaultEnabledColor() const { return m_disabledColor; }
  void SetDefaultEnabledColor(DWORD colour) { m_disabledColor = colour; }

  void SetMessage(const CString& text, CRect rect, MsgLevel level);
  void SetProgress(int percent, const CString& text, CRect rect);
  int GetMessageAlpha() const { return m_msgAlpha; }
  int GetProgress() const { return m_msgProgress; }
  CString GetMessageText() const { return m_msgText; }

  void ShowCaret(int show);
  void SetCaretPos(MControl* owner, int x, int y);
  void CreateCaret(int width, int height);
  MControl* GetCurrentCaretObject() const { return m_caretOwner; }
  void DrawCaret(HDC dc, const CRect& clip);
  int IsCaretVisible() const { return m_caretVisible; }

  int CreateShadow(int size, bool show);
  int SetSize(int size);
  int SetSharpness(int sharpness);
  int SetDarkness(int darkness);
  int SetPosition(int x, int y);
  int SetShadowColor(DWORD colour);
  int SetShadowImage(const CString& file, CRect corner);
  int SetShadowShow(int show);
  int DisableShadow(int disable);
  MShadow* GetShadow() const { return m_shadow.get(); }

  HDC GetDropBitmap(MControl*, const CRect&, DWORD) { return nullptr; }

  // The paint pass (WM_PAINT).
  LRESULT OnPaint();
  int GetPaintCount() const { return m_paintCount; }
  // Repaint requests from other threads still waiting for the window's thread.
  size_t PendingUpdateCount() const {
    std::lock_guard<std::mutex> g(m_pendingLock);
    return m_pending.size();
  }
  // Draws the background and every control into `dc` (used by the paint pass and benchmarks).
  void DrawControl(HDC& dc, CRect clip);

 private:
  struct ControlTimer {
    HWND hwnd;
    MControl* control;
    UINT key;
    UINT id;
    int killed;
  };
  struct PendingUpdate {
    CRect rect;
    int redraw;
    MControl* control;
  };

  bool OnUiThread() const;
  void ApplyUpdate(CRect rect, int redraw, MControl* control);
  void DrainPendingUpdates();
  void FlushGraveyard();
  void DrawBackground(HDC dc);
  // `clip` grown by the rectangles of the visible controls it touches that capture their
  // background in this paint.
  CRect WithStaleControls(CRect clip);
  void DrawMessage(HDC dc);
  void OnTimerMessage(UINT id);
  void RouteMouse(UINT msg, WPARAM wParam, LPARAM lParam);
  void OnMouseMove(UINT flags, CPoint pt);
  void OnLButtonDown(UINT flags, CPoint pt, bool doubleClick);
  void OnLButtonUp(UINT flags, CPoint pt);
  void OnMouseLeave();
  void OnDeactivate();
  void RouteKey(UINT vk);
  void RunAnimationTick();
  bool IsTopLevel(MControl* control);
  UINT NextTimerId();
  static UINT ModifierCode();
  template <class F>
  void ForEachTopLevel(bool areasToo, F&& f);

  std::atomic<HWND> m_hWnd{nullptr};  // read by the animation timer's thread
  MWindow* m_owner = nullptr;
  std::thread::id m_uiThread;
  int m_init = 0;

  std::vector<std::unique_ptr<MControl>> m_areas;
  std::vector<std::unique_ptr<MControl>> m_controls;
  std::recursive_mutex m_areaLock;
  std::recursive_mutex m_controlLock;
  std::vector<std::unique_ptr<MControl>> m_graveyard;
  int m_dispatchDepth = 0;

  MControl* m_hover = nullptr;
  MControl* m_focus = nullptr;
  int m_tracking = 0;
  int m_pressed = 0;
  int m_captured = 0;
  int m_dblClk = 0;
  int m_wndDrag = 1;
  int m_layered = 0;
  CSize m_maxSize;
  CSize m_minSize;
  CRect m_captionRect;
  int m_dragArmed = 0;
  CPoint m_dragLast;

  std::vector<ControlTimer> m_timers;
  std::recursive_mutex m_timerLock;
  UINT m_timerCounter = 4096;

  std::vector<MControl*> m_mtimerControls;
  std::mutex m_mtimerLock;
  std::atomic<UINT> m_mtimerId{0};  // read by the timer thread, which may tick before SetMTimer returns
  std::atomic<bool> m_tickQueued{false};
  bool m_animationPaint = false;  // an animation tick changed a control since the last paint
  // Expires with this manager: a tick still queued for the window's thread checks it.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);

  std::vector<PendingUpdate> m_pending;
  mutable std::mutex m_pendingLock;

  std::unique_ptr<ToolTipWnd> m_tooltip;
  int m_tooltipOwner = 0;
  UINT m_hoverTime = 400;
  std::unique_ptr<MAirBladder> m_airBladder;
  std::unique_ptr<MShadow> m_shadow;

  // Rendering state.
  HDC m_backBuffer = nullptr;
  std::unique_ptr<Image> m_bkImage;
  int m_bkWidth = 0, m_bkHeight = 0;
  enumBackMode m_backMode = BACK_MODE_NORMAL;
  int m_backValue = 4;
  DWORD m_fillColor = 0x050505;
  DWORD m_borderColor = 0x575757;
  DWORD m_disabledColor = 0x808080;
  UINT m_scrollV = 0, m_scrollH = 0;
  std::map<CString, std::unique_ptr<ImgResInfo>> m_fileImages;
  std::map<UINT, std::unique_ptr<ImgResInfo>> m_programImages;
  std::map<UINT, std::unique_ptr<ImgResInfo>> m_libraryImages;
  std::recursive_mutex m_imageLock;
  std::map<CString, std::unique_ptr<FontFamily>> m_fonts;
  std::mutex m_fontLock;

  CString m_msgText;
  MsgLevel m_msgLevel = MSG_LEVEL_INFO;
  CRect m_msgRect;
  int m_msgAlpha = 0;
  int m_msgProgress = 0;
  int m_msgTarget = 0;

  CRect m_caretRect;
  MControl* m_caretOwner = nullptr;
  int m_caretVisible = 0;
  int m_caretPhase = 0;

  std::atomic<int> m_paintCount{0};
};

}  // namespace Tessel
