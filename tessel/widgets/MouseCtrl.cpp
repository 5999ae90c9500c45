/*
 * Keeps the call-out items under m_itemLock and turns each into line, dot and label geometry with
 * PlaceCallout at the current scale. The label serves as both the drawn frame and the hit area.
 * SetLayout rebuilds the list from a layout and drops any call-out that CalloutFits rejects. Each
 * mutator releases the lock before calling UpdateControl.
 */
#include "tessel/widgets/MouseCtrl.h"

#include <algorithm>
#include <cmath>

#include "tessel/framework/ControlFactory.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<MouseCtrl, ControlFactory::kNoTitle, ControlFactory::kNoEnabled>(
        L"MouseCtrl", ControlFactory::kPanelFactory)};

// Lit items draw white with near-black text; the others draw grey with white text.
constexpr Color kLit = 0xFFFFFFFF, kDim = 0xFF6D6D6D, kLitText = 0xFF050505, kText = 0xFFFFFFFF;
constexpr int kCalloutCorner = 6;

int Scaled(int v, float s) { return static_cast<int>(std::lround(v * s)); }

}  // namespace

CalloutGeometry PlaceCallout(const MouseCallout& c, float s) {
  CalloutGeometry g;
  g.a = CPoint(Scaled(c.a.x, s), Scaled(c.a.y, s));
  g.b = CPoint(Scaled(c.b.x, s), Scaled(c.b.y, s));
  // Each size is rounded separately: at scale 1.5, r is 3, one is 2, half is 20 and far is 101, so
  // the label spans b.x + 2 to b.x + 101.
  const int r = Scaled(2, s), one = Scaled(1, s), half = Scaled(13, s), far = Scaled(67, s);
  const CPoint dot = c.direction == 1 ? g.a : g.b;
  g.dot = CRect(dot.x - r, dot.y - r, dot.x + r, dot.y + r);
  g.label = c.direction == 1 ? CRect(g.b.x + one, g.b.y - half, g.b.x + far, g.b.y + half)
                             : CRect(g.a.x - far, g.a.y - half, g.a.x - one, g.a.y + half);
  return g;
}

bool CalloutFits(const MouseCallout& c, CSize picture) {
  const CRect area(0, 0, picture.cx, picture.cy);
  const CalloutGeometry g = PlaceCallout(c, 1.0f);
  CRect inside;
  // The test runs at scale 1 only. The intersection equals the label only when the whole label
  // lies on the picture, and PtInRect leaves out the right and bottom edges.
  return area.PtInRect(c.a) && area.PtInRect(c.b) && inside.IntersectRect(area, g.label) && inside == g.label;
}

MouseCtrl::MouseCtrl(MObject* parent, UINT id, CRect rect, int visible) : MItemPanel(parent, id, rect, visible) {}

int MouseCtrl::AddItem(CString text, int keyValue, int direction, CPoint a, CPoint b) {
  int index;
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    m_items.push_back({std::move(text), keyValue, direction, a, b});
    // The index is taken under the lock, so another add cannot shift it before it is returned.
    index = static_cast<int>(m_items.size()) - 1;
  }
  UpdateControl(1);
  return index;
}

int MouseCtrl::SetLayout(const MouseLayout& layout) {
  // Clearing first means an empty layout leaves no items and returns 0.
  DeleteAllItems();
  int placed = 0;
  for (const MouseCallout& c : layout.callouts) {
    if (!CalloutFits(c, layout.picture)) continue;
    AddItem(c.text, c.keyValue, c.direction, c.a, c.b);
    ++placed;
  }
  return placed;
}

int MouseCtrl::DeleteAllItems() {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    m_items.clear();
    // Hover and selection are reset under the same lock, so no index outlives the items it pointed
    // at.
    ForgetIndexes();
  }
  UpdateControl(1);
  return 1;
}

void MouseCtrl::SetItemText(int index, CString text) {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    if (index < 0 || index >= static_cast<int>(m_items.size())) return;
    m_items[index].text = std::move(text);
  }
  UpdateControl(1);
}

CString MouseCtrl::GetItemText(int index) const {
  std::lock_guard<std::mutex> g(m_itemLock);
  return index >= 0 && index < static_cast<int>(m_items.size()) ? m_items[index].text : CString();
}

int MouseCtrl::GetItemKeyValue(int index) const {
  std::lock_guard<std::mutex> g(m_itemLock);
  return index >= 0 && index < static_cast<int>(m_items.size()) ? m_items[index].keyValue : 0;
}

int MouseCtrl::FindItem(int keyValue) const {
  std::lock_guard<std::mutex> g(m_itemLock);
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].keyValue == keyValue) return static_cast<int>(i);
  return -1;
}

int MouseCtrl::GetItemCount() const {
  std::lock_guard<std::mutex> g(m_itemLock);
  return static_cast<int>(m_items.size());
}

CRect MouseCtrl::GetLabelRect(int index) const {
  std::lock_guard<std::mutex> g(m_itemLock);
  // The rectangle is computed at m_scale, so it follows SetScaleValue.
  return index >= 0 && index < static_cast<int>(m_items.size()) ? PlaceCallout(m_items[index], m_scale).label : CRect();
}

int MouseCtrl::HitTest(CPoint local) const {
  std::lock_guard<std::mutex> g(m_itemLock);
  for (size_t i = 0; i < m_items.size(); ++i)
    if (PlaceCallout(m_items[i], m_scale).label.PtInRect(local)) return static_cast<int>(i);
  return -1;
}

void MouseCtrl::DrawControl(HDC& dc, CRect) {
  DrawFromCache(dc, 1, 0, [this](HDC& cache, const CRect& slice, int) {
    Font font = GetTitleFont();
    // The font scales with the call-outs and never goes below 1.
    font.size = std::max(1, Scaled(font.size, m_scale));
    // The lock is held for the whole loop, so the list stays fixed while it draws.
    std::lock_guard<std::mutex> g(m_itemLock);
    for (size_t i = 0; i < m_items.size(); ++i) {
      const bool lit = IsLit(static_cast<int>(i));
      CalloutGeometry geo = PlaceCallout(m_items[i], m_scale);
      const int x = slice.left, y = slice.top;
      MRender::DrawLine(cache, x + geo.a.x, y + geo.a.y, x + geo.b.x, y + geo.b.y, lit ? kLit : kDim, 1, false);
      geo.dot.OffsetRect(x, y);
      MRender::DrawEllipse(cache, geo.dot, lit ? kLit : kDim, 1, true, lit ? kLit : kDim);
      CRect label = geo.label;
      label.OffsetRect(x, y);
      DrawSkinFrame(cache, label, lit ? 1 : 0, kCalloutCorner);
      const CString& text = m_items[i].text;
      // Labels whose text contains "Button" are drawn one pixel higher.
      if (text.find(L"Button") != CString::npos) label.OffsetRect(0, -1);
      MRender::DrawString(cache, label, text.c_str(), font, lit ? kLitText : kText, DT_CENTER, DT_VCENTER);
    }
  });
}

}  // namespace Tessel
