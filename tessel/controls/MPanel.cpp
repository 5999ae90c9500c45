/*
 * The panel creates its two scroll bars first, then appends children built by name through the
 * panel factory. SetControlRect measures how far the children reach to find the content size, and
 * a bar is shown only where the content is larger than the panel. The scroll offset comes from the
 * bars' positions and is applied in three places that must agree: mouse points in
 * OnMousePointChange, drawing in DrawSubControls, and the repaint rectangles sent upward by
 * OnControlUpdate. Child lists are walked under m_areaLock or m_controlLock.
 */
#include "tessel/controls/MPanel.h"

#include <algorithm>

#include "tessel/controls/CScrollHorizontal.h"
#include "tessel/controls/CScrollVertical.h"

namespace Tessel {
namespace {

using RLock = std::lock_guard<std::recursive_mutex>;

}  // namespace

MPanel::MPanel(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  // Each bar is m_thickness wide along the right or bottom edge; only the raw pointer is kept
  // here.
  m_vertical = static_cast<MScroll*>(AppendChild(
      1, std::make_unique<CScrollVertical>(this, kVerticalBarId,
                                           CRect(rect.right - m_thickness, rect.top, rect.right, rect.bottom), 0)));
  m_horizontal = static_cast<MScroll*>(AppendChild(
      1, std::make_unique<CScrollHorizontal>(this, kHorizontalBarId,
                                             CRect(rect.left, rect.bottom - m_thickness, rect.right, rect.bottom), 0)));
}

void MPanel::InitControl(PaintManager* manager) {
  MControlFont::InitControl(manager);
  // Until this is set, OnControlUpdate skips its overlap pass.
  m_initialised = 1;
}

MControl* MPanel::CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b) {
  // Kind 0, whereas the other CreateControl uses kind 1, the kind the scroll bars were appended
  // with.
  return CreateControl(0, this, className, id, rect, title, a, b);
}

MControl* MPanel::CreateControl(UINT kind, MObject* parent, const wchar_t* className, UINT id, CRect rect,
                                const wchar_t* title, int a, int b) {
  auto control = ControlFactory::Create(ControlFactory::kPanelFactory, parent ? parent : this, className, id, rect,
                                        title, a, b);
  if (!control) return nullptr;
  // Read before the move, since control is empty once AppendChild has taken it.
  MObject* owner = control->GetParantObject();
  MControl* raw = AppendChild(kind, std::move(control));
  raw->SetParent(owner);  // the creator chose the notification target
  return raw;
}

MControl* MPanel::CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b) {
  return CreateControl(1, this, className, id, rect, title, a, b);
}

// ---- Layout and scrolling ------------------------------------------------------------------

void MPanel::SetControlRect(CRect rect) {
  MControlFont::SetControlRect(rect);
  // Reset so the extents below are measured afresh; sizes set by SetVirtualHeight or
  // SetVirtualWidth do not survive a resize.
  m_virtualHeight = m_virtualWidth = 0;
  {
    // Over a copy of the list: moving a bar requests a repaint, which must not reach the
    // window's lists while this panel's list is held.
    for (MControl* c : GetControls()) {
      if (c == m_vertical) {
        c->SetRect(CRect(rect.right - m_thickness, rect.top, rect.right, rect.bottom));
      } else if (c == m_horizontal) {
        c->SetRect(CRect(rect.left, rect.bottom - m_thickness, rect.right, rect.bottom));
      } else {
        const CRect r = c->GetRect();
        // Extents run from the panel's top-left corner to each child's far edge: a panel with top
        // 100 and a child ending at 460 gives a content height of 360.
        m_virtualHeight = std::max(m_virtualHeight, static_cast<int>(r.bottom - rect.top));
        m_virtualWidth = std::max(m_virtualWidth, static_cast<int>(r.right - rect.left));
      }
    }
  }
  UpdateBars();
}

void MPanel::SetVirtualHeight(int height) {
  m_virtualHeight = height;
  UpdateBars();
}

void MPanel::SetVirtualWidth(int width) {
  m_virtualWidth = width;
  UpdateBars();
}

void MPanel::UpdateBars() {
  // A bar shows only when the content is strictly larger than the panel, and its range is the
  // content size in pixels.
  m_vertical->SetVisible(m_rect.Height() < m_virtualHeight);
  m_vertical->SetScrollMaxRange(m_virtualHeight);
  m_horizontal->SetVisible(m_rect.Width() < m_virtualWidth);
  m_horizontal->SetScrollMaxRange(m_virtualWidth);
}

bool MPanel::ContentFits() const {
  return !m_scrollEnabled || (m_virtualHeight <= m_rect.Height() && m_virtualWidth <= m_rect.Width());
}

CSize MPanel::GetScrollOffset() const {
  if (ContentFits()) return {0, 0};
  auto offset = [](int content, int extent, const MScroll* bar) {
    const int range = bar->GetScrollMaxRange();
    if (range <= 0 || content <= extent) return 0;
    // The hidden part of the content, scaled by the bar's position: content 600, panel 200, range
    // 600 and position 300 give (600 - 200) * 300 / 600 = 200 pixels. The product is computed in
    // 64 bits.
    return static_cast<int>(static_cast<long long>(content - extent) * bar->GetScrollCurrentPos() / range);
  };
  return {offset(m_virtualWidth, m_rect.Width(), m_horizontal), offset(m_virtualHeight, m_rect.Height(), m_vertical)};
}

int MPanel::OnMousePointChange(CPoint& pt) {
  const CSize offset = GetScrollOffset();
  // Points are left unchanged and 0 is returned while nothing is scrolled.
  if (!offset.cx && !offset.cy) return 0;
  pt.x += offset.cx;
  pt.y += offset.cy;
  return 1;
}

int MPanel::OnControlScroll(int, UINT down, CPoint) {
  // The wheel moves the vertical bar one row. The event is consumed even when the bar cannot move,
  // but the content is redrawn only when it did move.
  if (!m_scrollEnabled || m_virtualHeight < m_rect.Height()) return 0;
  if (m_vertical->ScrollRow(down ? 1 : -1)) {
    RefreshScrolledContent();
    m_vertical->UpdateControl(1);
  }
  return 1;
}

void MPanel::RefreshScrolledContent() {
  {
    RLock g(m_controlLock);
    for (auto& c : m_controlChildren)
      if (!IsScrollBar(c.get())) c->SetUpdate(0, 0);
  }
  UpdateControl(0);
}

LONG MPanel::OnMessage(UINT id, UINT code, UINT, LONG) {
  // A scroll bar dragged by the mouse moved the content.
  if (code == 8 && (id == kVerticalBarId || id == kHorizontalBarId)) RefreshScrolledContent();
  return 0;
}

// ---- Drawing and repaint requests ----------------------------------------------------------

int MPanel::DrawSubControls(HDC& dc, CRect clip) {
  const bool fits = ContentFits();
  const CSize offset = GetScrollOffset();
  CRect window;
  window.IntersectRect(clip, m_rect);
  CRect content = window;
  content.OffsetRect(offset.cx, offset.cy);
  RLock g(m_controlLock);
  for (size_t i = 0; i < m_controlChildren.size(); ++i) {
    MControl* c = m_controlChildren[i].get();
    if (IsScrollBar(c) || !c->IsVisible()) continue;
    // While nothing is scrolled, children draw in place with the full clip.
    if (fits) {
      c->Draw(dc, clip);
      continue;
    }
    // Scrolled children draw only inside the part of the panel that lies within the clip,
    // translated by the negative offset. The clip handed to them is that part moved into content
    // coordinates, where their rectangles live.
    if (window.IsRectEmpty()) continue;
    cairo_save(dc);
    cairo_rectangle(dc, window.left, window.top, window.Width(), window.Height());
    cairo_clip(dc);
    cairo_translate(dc, -offset.cx, -offset.cy);
    c->Draw(dc, content);
    cairo_restore(dc);
  }
  // The bars lie above the content.
  for (MControl* bar : {static_cast<MControl*>(m_vertical), static_cast<MControl*>(m_horizontal)})
    if (bar->IsVisible()) bar->Draw(dc, clip);
  return 1;
}

LONG MPanel::OnControlUpdate(CRect rect, int redraw, MControl* child) {
  if (!child) return 0;
  // A redraw first marks the changed child's own cache stale.
  if (redraw) child->SetUpdate(0, 0);
  CRect area = rect;
  if (m_initialised) {
    bool after = false;
    // Children after the changed one in drawing order, across both lists with area children first,
    // that overlap the changed rectangle draw over it. They are marked stale and their rectangles
    // are joined into the repaint area.
    auto visit = [&](MControl* c) {
      if (after && c->IsVisible() && c->GetRect().Intersects(rect)) {
        c->SetUpdate(0, 0);
        area.UnionRect(area, c->GetRect());
      }
      if (c == child) after = true;
    };
    {
      RLock g(m_areaLock);
      for (size_t i = 0; i < m_areaChildren.size(); ++i) visit(m_areaChildren[i].get());
    }
    RLock g(m_controlLock);
    for (size_t i = 0; i < m_controlChildren.size(); ++i) visit(m_controlChildren[i].get());
  }
  if (!IsScrollBar(child) && !ContentFits()) {
    // Content rectangles show shifted by the scroll offset, and only inside the panel.
    const CSize offset = GetScrollOffset();
    area.OffsetRect(-offset.cx, -offset.cy);
    // A change scrolled wholly out of the panel requests no repaint.
    if (!area.IntersectRect(area, m_rect)) return 0;
  }
  RouteToParentUpdate(area, 0);
  return 0;
}

// ---- Messages and enabling -----------------------------------------------------------------

LONG MPanel::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The first child that handles the message stops the walk.
  for (MControl* c : GetControls())
    if (c->OnWindowMessage(msg, wParam, lParam)) return 1;
  return 0;
}

void MPanel::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // Every child follows the panel's enabled state, the scroll bars included.
  for (MControl* c : GetControls()) c->SetEnabled(enabled);
}

}  // namespace Tessel
