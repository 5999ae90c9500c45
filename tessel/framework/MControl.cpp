/*
 * Implements the base of the control tree: two owned child lists, repaint requests climbing
 * through parents, and input routed down to the child under the mouse or the focused chain.
 * Repaint requests mark the requester and every later overlapping sibling stale before passing one
 * merged rectangle upward. Routing uses list snapshots from GetControls and GetAreas, so hooks run
 * without a list lock held. Removed children pass through the manager's Dispose when there is a
 * manager. DrawFromCache keeps a per-state render cache that is rebuilt only after something has
 * marked it stale.
 */
#include "tessel/framework/MControl.h"

#include <algorithm>
#include <cwchar>

#include "tessel/window/WindowSystem.h"
#include "tessel/framework/PaintManager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

using RLock = std::lock_guard<std::recursive_mutex>;

// Children 1 and 2 are a container's own scroll bars: they live in window coordinates.
CPoint PointFor(const MControl* child, CPoint original, CPoint translated) {
  const UINT id = child->GetControlID();
  // Every other child gets the point after OnMousePointChange, which may have translated it into
  // content coordinates.
  return id == 1 || id == 2 ? original : translated;
}

// The enabled flag is not part of this test; RoutePress and OnScroll check it separately.
bool Responsive(MControl* c) { return c->IsVisible() && c->GetRresponse(); }

}  // namespace

MControl::MControl(MObject* parent, UINT id, CRect rect, int visible, int enabled, int response)
    : m_parent(parent), m_id(id), m_rect(rect), m_visible(visible), m_enabled(enabled), m_response(response) {}

MControl::~MControl() {
  // The manager forgets this control before the child lists are cleared, and the unique_ptrs then
  // destroy the whole subtree.
  DetachFromManager();
  m_areaChildren.clear();
  m_controlChildren.clear();
  MRender::DeleteDC(m_memDC);
  MRender::DeleteDC(m_animDC);
}

void MControl::DetachFromManager() {
  if (m_manager) m_manager->ForgetControl(this);
}

LONG MControl::OnBaseMessage(UINT id, UINT code, UINT wParam, LONG lParam) {
  OnMessage(id, code, wParam, lParam);
  // Every ancestor's OnMessage sees the notification in turn; the root's parent-less call returns
  // 0.
  return m_parent ? m_parent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

LONG MControl::OnControlUpdate(CRect rect, int redraw, MControl* control) {
  if (!control) return 0;
  if (redraw) control->SetUpdate(0, 0);
  CRect area = rect;
  bool after = false;
  auto visit = [&](MControl* c) {
    // The after flag persists across both loops, so a requesting area also stales each overlapping
    // control child, because control children are drawn above areas.
    if (after && c->IsVisible() && c->GetRect().Intersects(rect)) {
      c->SetUpdate(0, 0);
      area.UnionRect(area, c->GetRect());
    }
    // The flag is set after the check, so the requester itself is not unioned twice. Example: the
    // requester covers (0,0,10,10) and a later visible child covers (5,5,20,20); area grows to
    // (0,0,20,20).
    if (c == control) after = true;
  };
  {
    RLock g(m_areaLock);
    for (size_t i = 0; i < m_areaChildren.size(); ++i) visit(m_areaChildren[i].get());
  }
  {
    RLock g(m_controlLock);
    for (size_t i = 0; i < m_controlChildren.size(); ++i) visit(m_controlChildren[i].get());
  }
  // Redraw is 0 because the stale marking has already been done here.
  RouteToParentUpdate(area, 0);
  return 0;
}

void MControl::RouteToParentUpdate(CRect rect, int redraw) {
  if (m_parent) m_parent->OnControlUpdate(rect, redraw, this);
}

void MControl::InitControl(PaintManager*) {}

int MControl::PtInRect(CPoint pt) { return m_visible && m_rect.PtInRect(pt) ? 1 : 0; }

int MControl::DrawSubControls(HDC& dc, CRect clip) {
  for (MControl* c : GetControls())
    if (c->IsVisible()) c->Draw(dc, clip);
  return 1;
}

// Runs under this control's child lock (it may come from another thread's repaint request,
// and the lock keeps the list whole while it is walked); overrides only mark caches.
void MControl::SetUpdate(int upToDate, DWORD background) {
  m_update = upToDate;
  RLock g(m_controlLock);
  for (auto& c : m_controlChildren)
    if (c->GetRect().Intersects(m_rect)) c->SetUpdate(upToDate, background);
}

int MControl::SetControlFocus(int focus) {
  if (!focus)
    for (MControl* c : GetControls()) c->SetControlFocus(0);
  return 0;
}

void MControl::SetControlRect(CRect rect) { m_rect = rect; }
void MControl::SetControlVisible(int visible) { m_visible = visible; }
void MControl::SetControlEnabled(int enabled) { m_enabled = enabled; }

int MControl::OnControlSetCursor(UINT, CPoint pt) {
  if (m_cursor && m_rect.PtInRect(pt)) {
    Win::SetCursor(m_cursor);
    return 1;
  }
  return 0;
}

int MControl::OnControlKeyDown(UINT vk, UINT, UINT modifier) {
  // Hot key 0 means none, and the modifier must match exactly.
  return m_hotKey && m_hotKey == vk && m_hotKeyModifier == modifier ? 1 : 0;
}

void MControl::InvalidateRect(const RECT*, int) {
  if (!m_manager) return;
  // The rectangle argument is ignored: a layered window invalidates everything, otherwise just
  // this control's rectangle.
  if (m_manager->IsLayered()) m_manager->Invalidate();
  else m_manager->InvalidateRect(m_rect, 0);
}

void MControl::SetRect(CRect rect) {
  const CRect old = m_rect;
  SetControlRect(rect);
  if (m_visible) {
    CRect both;
    // The union covers the uncovered old area as well. Example: moving from (0,0,10,10) to
    // (20,0,30,10) repaints (0,0,30,10).
    both.UnionRect(old, m_rect);
    RouteToParentUpdate(both, 1);
  }
}

void MControl::SetRect(int x, int y, int cx, int cy) { SetRect(CRect(x, y, x + cx, y + cy)); }

void MControl::SetVisible(int visible) { SetVisible(visible, 1); }

void MControl::SetVisible(int visible, int repaint) {
  // The comparison is by truthiness, so 1 and 2 count as equal and cause no repaint.
  if (!!visible == !!m_visible) return;
  SetControlVisible(visible);
  // The current rectangle is repainted on hide too, so the vacated space is redrawn.
  if (repaint) RouteToParentUpdate(m_rect, 1);
}

void MControl::SetEnabled(int enabled) {
  if (!!enabled == !!m_enabled) return;
  SetControlEnabled(enabled);
  if (m_visible) RouteToParentUpdate(m_rect, 1);
}

int MControl::IsParentVisible() const {
  // The walk stops with 1 at a dialog or at a parent that is not a control. It returns 0 as soon
  // as any control ancestor is hidden.
  for (MObject* p = m_parent; p; ) {
    if (p->IsClass(L"MDialog")) return 1;
    auto* c = dynamic_cast<MControl*>(p);
    if (!c) return 1;
    if (!c->IsVisible()) return 0;
    p = c->GetParantObject();
  }
  return 1;
}

void MControl::UpdateControl(int redraw, int force) {
  if (m_visible || force) RouteToParentUpdate(m_rect, redraw);
}

void MControl::UpdateControl(CRect rect, int force, int redraw) {
  if (m_visible || force) RouteToParentUpdate(rect, redraw);
}

void MControl::UpdateAControl(int useCache, int force) {
  if (!m_visible && !force) return;
  // Redraw 0 leaves the render cache marked valid; only the animating flag records that the cache
  // should not be used.
  m_animating = !useCache;
  RouteToParentUpdate(m_rect, 0);
}

// An empty tooltip turns off the hover tooltip logic in OnMouseMove.
void MControl::SetTooltip(const wchar_t* text) { m_tooltip = text ? text : L""; }

void MControl::SetTooltip(const CString& text, CRect rect) {
  m_tooltip = text;
  if (!m_manager) return;
  m_manager->SetTooltip(text.c_str(), rect);
  // Recording the id lets OnMouseMove treat this tooltip as already shown.
  m_manager->SetTooltipCtrlID(static_cast<int>(m_id));
}

void MControl::ClearTooltip() {
  if (m_manager) m_manager->ClearTooltip();
}

LONG MControl::SetCursorEx(const wchar_t* name) {
  static const struct {
    const wchar_t* name;
    HCURSOR cursor;
  } kCursors[] = {{L"arrow", IDC_ARROW}, {L"wait", IDC_WAIT},     {L"cross", IDC_CROSS}, {L"sizewe", IDC_SIZEWE},
                  {L"sizens", IDC_SIZENS}, {L"hand", IDC_HAND}, {L"help", IDC_HELP}};
  if (!name) return 0;
  // An unknown name leaves the cursor unchanged; the result is 0 either way.
  for (const auto& c : kCursors)
    if (std::wcscmp(c.name, name) == 0) {
      m_cursor = c.cursor;
      Win::SetCursor(c.cursor);
    }
  return 0;
}

void MControl::AddMTimer() {
  if (m_manager) m_manager->AddMTimer(this);
}

MControl* MControl::GetControl(UINT id) {
  {
    RLock g(m_controlLock);
    // The search is depth-first, control children before areas, and the first match wins.
    for (auto& c : m_controlChildren) {
      if (c->GetControlID() == id) return c.get();
      if (MControl* inner = c->GetControl(id)) return inner;
    }
  }
  RLock g(m_areaLock);
  for (auto& c : m_areaChildren) {
    if (c->GetControlID() == id) return c.get();
    if (MControl* inner = c->GetControl(id)) return inner;
  }
  return nullptr;
}

std::vector<MControl*> MControl::GetControls() {
  RLock g(m_controlLock);
  std::vector<MControl*> out;
  // The snapshot lets callers run child hooks, which may add or remove children, without the lock
  // held.
  for (auto& c : m_controlChildren) out.push_back(c.get());
  return out;
}

bool MControl::HasChild(MControl* child) const {
  RLock g(m_controlLock);
  return std::any_of(m_controlChildren.begin(), m_controlChildren.end(), [&](auto& c) { return c.get() == child; });
}

std::vector<MControl*> MControl::GetAreas() {
  RLock g(m_areaLock);
  std::vector<MControl*> out;
  for (auto& c : m_areaChildren) out.push_back(c.get());
  return out;
}

MControl* MControl::AppendChild(UINT kind, std::unique_ptr<MControl> child) {
  if (!child) return nullptr;
  MControl* raw = child.get();
  // Parent and manager are set before insertion. SetManager runs InitControl on the whole new
  // subtree. Any nonzero kind goes to the controls.
  raw->SetParent(this);
  if (m_manager) raw->SetManager(m_manager);
  if (kind == 0) {
    RLock g(m_areaLock);
    m_areaChildren.push_back(std::move(child));
  } else {
    RLock g(m_controlLock);
    m_controlChildren.push_back(std::move(child));
  }
  return raw;
}

int MControl::RemoveControl(MControl* child) {
  if (!child) return 0;
  if (m_manager) m_manager->ForgetControl(child);
  // Clearing the hover pointer keeps later routing from reaching the removed child.
  if (m_childUnderMouse == child) m_childUnderMouse = nullptr;
  std::unique_ptr<MControl> owned;
  {
    RLock g(m_controlLock);
    auto it = std::find_if(m_controlChildren.begin(), m_controlChildren.end(), [&](auto& c) { return c.get() == child; });
    if (it != m_controlChildren.end()) owned = std::move(*it), m_controlChildren.erase(it);
  }
  if (!owned) {
    RLock g(m_areaLock);
    auto it = std::find_if(m_areaChildren.begin(), m_areaChildren.end(), [&](auto& c) { return c.get() == child; });
    if (it != m_areaChildren.end()) owned = std::move(*it), m_areaChildren.erase(it);
  }
  // Without a manager, owned is destroyed when this scope ends.
  if (owned && m_manager) m_manager->Dispose(std::move(owned));
  return 0;
}

void MControl::RemoveAllControl() {
  std::vector<std::unique_ptr<MControl>> all;
  {
    RLock g(m_areaLock);
    // Children are moved out under the locks, and the manager work then runs with no lock held.
    for (auto& c : m_areaChildren) all.push_back(std::move(c));
    m_areaChildren.clear();
  }
  {
    RLock g(m_controlLock);
    for (auto& c : m_controlChildren) all.push_back(std::move(c));
    m_controlChildren.clear();
  }
  m_childUnderMouse = nullptr;
  for (auto& c : all) {
    if (m_manager) {
      m_manager->ForgetControl(c.get());
      m_manager->Dispose(std::move(c));
    }
  }
}

void MControl::SetManager(PaintManager* manager) {
  m_manager = manager;
  // The whole subtree receives the manager before this control's own InitControl runs.
  for (MControl* c : GetAreas()) c->SetManager(manager);
  for (MControl* c : GetControls()) c->SetManager(manager);
  InitControl(manager);
}

int MControl::IsFocusControl() const { return m_manager && m_manager->GetFocusControl() == this ? 1 : 0; }

LONG MControl::SendMessageW(UINT code, UINT wParam, LONG lParam) {
  return m_parent ? m_parent->OnBaseMessage(m_id, code, wParam, lParam) : 0;
}

void MControl::Draw(HDC& dc, CRect clip) {
  if (!m_visible || !m_rect.Intersects(clip)) return;
  for (MControl* area : GetAreas())
    if (area->GetRect().Intersects(m_rect)) area->Draw(dc, clip);
  // Areas are drawn before the control's own content and control children after it. m_drawn feeds
  // NeedsBackground.
  DrawControl(dc, clip);
  m_drawn = 1;
  DrawSubControls(dc, clip);
}

int MControl::OnMouseMove(UINT flags, CPoint pt) {
  if (!Responsive(this)) return 0;
  const CPoint original = pt;
  OnMousePointChange(pt);
  MControl* under = m_childUnderMouse;
  if (under) {
    const CPoint cp = PointFor(under, original, pt);
    // The hovered child keeps the move while the point is inside it and it responds, or while a
    // press that began inside this control is held.
    if ((under->PtInRect(cp) && under->OnCheckMouseResponse(flags, cp)) || m_pressedInside)
      return under->OnMouseMove(flags, cp);
  }
  m_childUnderMouse = nullptr;
  // The manager's current tooltip id decides show or hide, so the tooltip is set once on entering
  // rather than on every move.
  if (!m_tooltip.empty() && m_manager) {
    const bool inside = m_rect.PtInRect(pt) && OnCheckMouseResponse(flags, pt);
    const bool shown = m_manager->GetTooltipCtrlID() == static_cast<int>(m_id);
    if (inside && !shown) {
      m_manager->SetTooltip(m_tooltip.c_str(), m_rect);
      m_manager->SetTooltipCtrlID(static_cast<int>(m_id));
    } else if (!inside && shown) {
      // Left this control for another part of its container.
      m_manager->HideTooltip(true);
    }
  }
  OnControlSetCursor(flags, pt);
  int result = OnControlMouseMove(flags, pt);
  // While pressed, children are not offered the move.
  if (m_pressedInside) return result;
  for (MControl* c : GetControls()) {
    const CPoint cp = PointFor(c, original, pt);
    const int answer = c->OnMouseMove(flags, cp);
    if (answer) result = answer;
    // Every child sees the move so the ones the mouse left can react. The last child that answers
    // and contains the point becomes hovered; HasChild drops one that a handler removed.
    if (answer && c->PtInRect(cp) && HasChild(c)) m_childUnderMouse = c;
  }
  return m_childUnderMouse ? 1 : result;
}

// A press goes to the responsive child under the point, or is this control's own; either
// way the control remembers whether it was pressed inside its rectangle.
int MControl::RoutePress(UINT flags, CPoint pt, int (MControl::*route)(UINT, CPoint),
                         int (MControl::*own)(UINT, CPoint)) {
  if (!Responsive(this)) return 0;
  const CPoint original = pt;
  OnMousePointChange(pt);
  m_pressedInside = m_rect.PtInRect(original) ? 1 : 0;
  for (MControl* c : GetControls()) {
    const CPoint cp = PointFor(c, original, pt);
    // The last qualifying child in list order, the one drawn on top, becomes the target.
    if (c->PtInRect(cp) && c->IsVisible() && c->IsEnabled() && c->GetRresponse() && HasChild(c))
      m_childUnderMouse = c;
  }
  if (MControl* under = m_childUnderMouse) return (under->*route)(flags, PointFor(under, original, pt));
  // Only a press this control keeps for itself takes the focus.
  if (m_manager) m_manager->SetFocusControl(this);
  return (this->*own)(flags, pt);
}

// A release goes where the press went: the child that was under the mouse, or this control.
int MControl::RouteRelease(UINT flags, CPoint pt, int (MControl::*route)(UINT, CPoint),
                           int (MControl::*own)(UINT, CPoint)) {
  if (!Responsive(this)) return 0;
  const CPoint original = pt;
  OnMousePointChange(pt);
  // The pressed flag is cleared before routing, so the release ends the drag that OnMouseMove
  // follows.
  m_pressedInside = 0;
  if (MControl* under = m_childUnderMouse) return (under->*route)(flags, PointFor(under, original, pt));
  return (this->*own)(flags, pt);
}

int MControl::OnLButtonDown(UINT flags, CPoint pt) {
  return RoutePress(flags, pt, &MControl::OnLButtonDown, &MControl::OnControlLButtonDown);
}

int MControl::OnLButtonUp(UINT flags, CPoint pt) {
  return RouteRelease(flags, pt, &MControl::OnLButtonUp, &MControl::OnControlLButtonUp);
}

// A double click is routed as a press (the pressed-inside flag, the child under the mouse,
// the focus) and reaches one control only: the one the press would reach, which turns it
// into its second press in double-click mode 0.
int MControl::OnLButtonDblClk(UINT flags, CPoint pt) {
  return RoutePress(flags, pt, &MControl::OnLButtonDblClk, &MControl::OwnLButtonDblClk);
}

int MControl::OwnLButtonDblClk(UINT flags, CPoint pt) {
  if (m_dblClkMode == 0) return OnControlLButtonDown(flags, pt);
  // Notification code 3 carries the address of the local point, which is valid only during the
  // call.
  if (m_dblClkNotify && m_rect.PtInRect(pt)) SendMessageW(3, flags, reinterpret_cast<LONG>(&pt));
  return OnControlLButtonDblClk(flags, pt);
}

int MControl::OnRButtonDown(UINT flags, CPoint pt) {
  return RoutePress(flags, pt, &MControl::OnRButtonDown, &MControl::OnControlRButtonDown);
}

int MControl::OnRButtonUp(UINT flags, CPoint pt) {
  return RouteRelease(flags, pt, &MControl::OnRButtonUp, &MControl::OnControlRButtonUp);
}

int MControl::OnRButtonDblClk(UINT flags, CPoint pt) {
  return RoutePress(flags, pt, &MControl::OnRButtonDblClk, &MControl::OwnRButtonDblClk);
}

int MControl::OwnRButtonDblClk(UINT flags, CPoint pt) {
  return m_dblClkMode == 0 ? OnControlRButtonDown(flags, pt) : OnControlRButtonDblClk(flags, pt);
}

int MControl::OnScroll(int kind, UINT down, CPoint pt) {
  if (!Responsive(this) || !m_enabled) return 0;
  const CPoint original = pt;
  OnMousePointChange(pt);
  if (MControl* under = m_childUnderMouse) {
    const CPoint cp = PointFor(under, original, pt);
    // The hovered child gets the first chance; otherwise the first child in list order that
    // handles the scroll wins.
    if (under->PtInRect(cp) && under->OnCheckMouseResponse(0, cp) && under->OnScroll(kind, down, cp)) return 1;
  }
  if (!m_rect.PtInRect(original)) return 0;  // the window point: a scrolled content point may lie past the bottom
  if (OnControlScroll(kind, down, pt)) return 1;
  for (MControl* c : GetControls()) {
    const CPoint cp = PointFor(c, original, pt);
    if (c->PtInRect(cp) && c->OnCheckMouseResponse(0, cp) && c->OnScroll(kind, down, cp)) return 1;
  }
  return 0;
}

int MControl::OnKeyDown(UINT vk, UINT repeat, UINT modifier) {
  if (!Responsive(this)) return 0;
  MControl* at = this;
  // The loop descends to the deepest focused control, taking the first focused responsive child at
  // each level.
  for (;;) {
    MControl* next = nullptr;
    for (MControl* c : at->GetControls())
      if (c->IsFocused() && Responsive(c)) {
        next = c;
        break;
      }
    if (!next) break;
    at = next;
  }
  if (MControl* under = at->m_childUnderMouse)
    if (under->OnKeyDown(vk, repeat, modifier)) return 1;
  int handled = at->OnControlKeyDown(vk, repeat, modifier);
  if (!handled)
    for (MControl* c : at->GetControls())
      if (c->OnKeyDown(vk, repeat, modifier)) {
        handled = 1;
        break;
      }
  // Notification code 14 is sent whether or not the key was handled.
  if (at->m_keyNotify) at->SendMessageW(14, vk, static_cast<LONG>(modifier));
  return handled;
}

int MControl::OnKeyUp(UINT, UINT, UINT) { return 0; }

int MControl::OnTimer() {
  int result = OnControlTimer() ? 1 : 0;
  for (MControl* c : GetControls())
    if (c->IsVisible() && c->IsRunTimer() && c->OnTimer()) result = 1;
  return result;
}

void MControl::UpdateMemDC(HDC&, int cx, int cy) {
  m_update = 1;
  // A same-size cache is reused; only a size change reallocates it.
  if (m_memDC && m_memSize == CSize(cx, cy)) return;
  MRender::DeleteDC(m_memDC);
  m_memDC = MRender::CreateARGB32Bitmap(cx, cy);
  m_memSize = CSize(cx, cy);
}

void MControl::UpdateAnimateDC(HDC&, int cx, int cy) {
  MRender::DeleteDC(m_animDC);
  m_animDC = MRender::CreateARGB32Bitmap(cx, cy);
  m_animSize = CSize(cx, cy);
  m_animating = 1;
}

void MControl::DrawFromCache(HDC& dc, int states, int state,
                             const std::function<void(HDC& cache, const CRect& slice, int state)>& render, bool rows) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0 || states <= 0 || !dc) return;
  // Example: w=40, h=20, states=3 side by side gives a 120x20 cache, and state 5 is clamped to 2,
  // so the copy starts at x=80.
  state = std::clamp(state, 0, states - 1);
  m_usesCache = 1;
  // UpdateMemDC sets m_update, so the slices are rebuilt only after SetUpdate(0) or while no
  // surface exists.
  if (!m_update || !m_memDC) {
    UpdateMemDC(dc, rows ? w : w * states, rows ? h * states : h);
    cairo_surface_t* background = cairo_get_target(dc);
    // Where the slice lands on the target's pixels: a scrolled container, and a page sliding
    // in, draw their children through a translation.
    double x = m_rect.left, y = m_rect.top;
    // Example: left=100 under a translation of -30 gives x=70. For slice 1 (left 40) the source
    // offset is -30, so cache pixel 40 takes target pixel 70.
    cairo_user_to_device(dc, &x, &y);
    for (int i = 0; i < states; ++i) {
      const CRect slice = rows ? CRect(0, i * h, w, (i + 1) * h) : CRect(i * w, 0, (i + 1) * w, h);
      cairo_save(m_memDC);
      cairo_set_operator(m_memDC, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_surface(m_memDC, background, slice.left - x, slice.top - y);
      cairo_rectangle(m_memDC, slice.left, slice.top, w, h);
      cairo_fill(m_memDC);
      cairo_restore(m_memDC);
      cairo_save(m_memDC);
      cairo_rectangle(m_memDC, slice.left, slice.top, w, h);
      // Clipping keeps render from spilling into neighbouring slices.
      cairo_clip(m_memDC);
      render(m_memDC, slice, i);
      cairo_restore(m_memDC);
    }
    // The flush makes the drawing visible to the BitBlt read that follows.
    cairo_surface_flush(cairo_get_target(m_memDC));
  }
  MRender::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_memDC, rows ? 0 : state * w, rows ? state * h : 0);
}

}  // namespace Tessel
