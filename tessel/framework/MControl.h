#pragma once
// The base of every control: a rectangle in client coordinates, a parent that hears its
// notifications and repaint requests, the window's PaintManager, and two owned child lists
// (areas drawn first, controls above them). Input arrives through the non-virtual routing
// entry points and flows down the tree; a control overrides only the OnControl... hooks.
//
// Controls are used on their window's thread. Routing and drawing walk copies of the child
// lists, so no list lock is held while a hook runs; a child removed during the walk stays
// alive until the message is handled (PaintManager::Dispose).

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "tessel/framework/MObject.h"

namespace Tessel {

class PaintManager;

class MControl : public MObject {
 public:
  MControl(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1, int response = 1);
  ~MControl() override;

  const wchar_t* GetClassNameW() const override { return L"FSControl"; }
  // Children's notifications go through OnMessage and then on to this control's parent.
  LONG OnBaseMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;
  // A child's repaint request: the child and later overlapping children become stale, and
  // the request goes on to the parent with this control as the requester.
  LONG OnControlUpdate(CRect rect, int redraw, MControl* control) override;

  // Virtual operations, in the order controls rely on.
  virtual void InitControl(PaintManager* manager);
  virtual int PtInRect(CPoint pt);
  virtual void DrawControl(HDC& dc, CRect clip) = 0;
  virtual int DrawSubControls(HDC& dc, CRect clip);
  virtual int IsDraw(CPoint) { return 0; }
  virtual void SetUpdate(int upToDate, DWORD background);
  virtual int SetControlFocus(int focus);
  virtual void InitUI(CRect) {}
  virtual int OnMousePointChange(CPoint&) { return 0; }
  virtual int OnCheckMouseResponse(UINT, CPoint) { return 1; }
  virtual LONG OnWindowMessage(UINT, WPARAM, LPARAM) { return 0; }
  virtual LONG OnMessage(UINT, UINT, UINT, LONG) { return 0; }
  virtual void SetControlRect(CRect rect);
  virtual void SetControlVisible(int visible);
  virtual void SetControlWndVisible(int) {}
  virtual void SetControlEnabled(int enabled);
  virtual int OnControlTimer() { return 0; }
  virtual HDC GetControlDropBitmap() { return nullptr; }
  virtual int OnControlMouseMove(UINT, CPoint) { return 0; }
  virtual int OnControlSetCursor(UINT flags, CPoint pt);
  virtual int OnControlLButtonDown(UINT, CPoint) { return 0; }
  virtual int OnControlLButtonUp(UINT, CPoint) { return 0; }
  virtual int OnControlLButtonDblClk(UINT, CPoint) { return 0; }
  virtual int OnControlScroll(int, UINT, CPoint) { return 0; }
  virtual int OnControlRButtonDown(UINT, CPoint) { return 0; }
  virtual int OnControlRButtonUp(UINT, CPoint) { return 0; }
  virtual int OnControlRButtonDblClk(UINT, CPoint) { return 0; }
  virtual int OnControlKeyDown(UINT vk, UINT repeat, UINT modifier);
  virtual void OnPositionChange() {}
  virtual void InvalidateRect(const RECT* rect, int erase);
  // The colour of the caret while this control owns it (controls with text: their text colour).
  virtual Color GetCaretColor() const { return Color(0xFFFFFFFF); }

  // Geometry, visibility, enabling.
  void SetRect(CRect rect);
  void SetRect(int x, int y, int cx, int cy);
  CRect GetRect() const { return m_rect; }
  void SetVisible(int visible);
  void SetVisible(int visible, int repaint);
  void SetEnabled(int enabled);
  int IsVisible() const { return m_visible; }
  int IsEnabled() const { return m_enabled; }
  // 1 when every ancestor up to the dialog is visible.
  int IsParentVisible() const;

  // Repaint requests through the parent.
  void UpdateControl(int redraw = 1, int force = 0);
  void UpdateControl(CRect rect, int force, int redraw);
  void UpdateAControl(int useCache, int force = 0);

  // Tooltips, cursors, balloon anchor.
  void SetTooltip(const wchar_t* text);
  void SetTooltip(const CString& text, CRect rect);
  void ClearTooltip();
  CString GetTooltip() const { return m_tooltip; }
  LONG SetCursorEx(const wchar_t* name);
  HCURSOR GetCursorEx() const { return m_cursor; }

  // The multimedia animation timer reaches controls registered here while their run-timer
  // flag is set.
  void AddMTimer();
  void SetRunTimer(int run) { m_runTimer = run; }
  int IsRunTimer() const { return m_runTimer; }

  // Children.
  MControl* GetControl(UINT id);
  std::vector<MControl*> GetControls();
  std::vector<MControl*> GetAreas();
  // Whether `child` is (still) one of the control children.
  bool HasChild(MControl* child) const;
  // Takes ownership: kind 0 appends to the areas, kind 1 to the controls. The child gets
  // this control's manager (and InitControl) when there is one.
  MControl* AppendChild(UINT kind, std::unique_ptr<MControl> child);
  // Destroys a child of either list; returns 0.
  int RemoveControl(MControl* child);
  void RemoveAllControl();
  MControl* GetChildUnderMouse() const { return m_childUnderMouse; }

  void SetManager(PaintManager* manager);
  void SetParent(MObject* parent) { m_parent = parent; }
  MObject* GetParantObject() const { return m_parent; }
  PaintManager* GetManager() const { return m_manager; }
  UINT GetControlID() const { return m_id; }

  void SetRresponse(int response) { m_response = response; }
  int GetRresponse() const { return m_response; }
  void SetTabStop(int tabStop) { m_tabStop = tabStop; }
  int IsTabStop() const { return m_tabStop; }
  void SetDragDrop(int drag) { m_dragEnabled = drag; }
  int IsDragDrop() const { return m_dragEnabled; }
  int IsFocused() const { return m_focused; }
  int IsFocusControl() const;
  void SetDblClk(int mode) { m_dblClkMode = mode; }
  int GetDblClk() const { return m_dblClkMode; }
  void SetDblClkNotify(int on) { m_dblClkNotify = on; }
  void SetKeyNotify(int on) { m_keyNotify = on; }
  void SetHotKey(UINT vk, UINT modifier) { m_hotKey = vk, m_hotKeyModifier = modifier; }
  int GetUpdate() const { return m_update; }
  // Whether the next Draw captures what lies under the control: it has never been drawn, or
  // its render cache is stale. The paint pass then redraws all that lies under it first.
  int NeedsBackground() const { return !m_drawn || (m_usesCache && (!m_update || !m_memDC)); }
  int IsAnimating() const { return m_animating; }

  // Sends a notification with this control's id to the parent.
  LONG SendMessageW(UINT code, UINT wParam = 0, LONG lParam = 0);

  // Drawing and the routing entry points the manager calls.
  void Draw(HDC& dc, CRect clip);
  int OnMouseMove(UINT flags, CPoint pt);
  int OnLButtonDown(UINT flags, CPoint pt);
  int OnLButtonUp(UINT flags, CPoint pt);
  int OnLButtonDblClk(UINT flags, CPoint pt);
  int OnRButtonDown(UINT flags, CPoint pt);
  int OnRButtonUp(UINT flags, CPoint pt);
  int OnRButtonDblClk(UINT flags, CPoint pt);
  int OnScroll(int kind, UINT down, CPoint pt);
  int OnKeyDown(UINT vk, UINT repeat, UINT modifier);
  int OnKeyUp(UINT vk, UINT repeat, UINT modifier);
  int OnTimer();
  int OnFocus(int focus) { return SetControlFocus(focus); }

  // Focus moves only between top-level controls.
  MControl* GetNextFocusableControl(MControl*) { return nullptr; }
  MControl* GetPrevFocusableControl(MControl*) { return nullptr; }
  MControl* GetFocusControl(MControl*) { return nullptr; }

  // Render cache: UpdateMemDC marks it up to date and replaces the surface when the size
  // changed; UpdateAnimateDC always builds a new animation surface.
  void UpdateMemDC(HDC& dc, int cx, int cy);
  void UpdateAnimateDC(HDC& dc, int cx, int cy);
  HDC GetMemDC() const { return m_memDC; }
  HDC GetAnimateDC() const { return m_animDC; }
  // The common way to draw: when the cache is stale, `states` slices of the control's size
  // (side by side, or stacked with `rows`) each start as the pixels under the control and
  // `render` draws state i into slice i; then slice `state` is copied to the target. The
  // pixels are taken where the slice will be copied to, also when the target draws through
  // a translation (a page sliding in).
  void DrawFromCache(HDC& dc, int states, int state, const std::function<void(HDC& cache, const CRect& slice, int state)>& render,
                     bool rows = false);

  // Called by the manager before a control leaves the tree (and by the destructor).
  void DetachFromManager();

 protected:
  void RouteToParentUpdate(CRect rect, int redraw);
  int RoutePress(UINT flags, CPoint pt, int (MControl::*route)(UINT, CPoint), int (MControl::*own)(UINT, CPoint));
  int RouteRelease(UINT flags, CPoint pt, int (MControl::*route)(UINT, CPoint), int (MControl::*own)(UINT, CPoint));
  int OwnLButtonDblClk(UINT flags, CPoint pt);
  int OwnRButtonDblClk(UINT flags, CPoint pt);

  MObject* m_parent = nullptr;
  PaintManager* m_manager = nullptr;
  UINT m_id = 0;
  CRect m_rect;
  std::atomic<int> m_visible{1};
  std::atomic<int> m_enabled{1};
  int m_dragEnabled = 0;
  int m_response = 1;
  int m_tabStop = 0;
  int m_dblClkMode = 0;
  int m_pressedInside = 0;
  int m_keyDown = 0;
  int m_focused = 0;
  UINT m_hotKey = 0;
  UINT m_hotKeyModifier = 0;
  std::atomic<int> m_update{0};
  std::atomic<int> m_animating{0};
  std::atomic<int> m_runTimer{0};
  int m_drawn = 0;
  int m_usesCache = 0;
  int m_imageECM = 0;
  std::vector<std::unique_ptr<MControl>> m_areaChildren;
  std::vector<std::unique_ptr<MControl>> m_controlChildren;
  mutable std::recursive_mutex m_areaLock;
  mutable std::recursive_mutex m_controlLock;
  MControl* m_childUnderMouse = nullptr;
  HDC m_memDC = nullptr;
  CSize m_memSize;
  HDC m_animDC = nullptr;
  CSize m_animSize;
  CString m_tooltip;
  HCURSOR m_cursor = 0;
  int m_dblClkNotify = 0;
  int m_keyNotify = 0;
};

}  // namespace Tessel
