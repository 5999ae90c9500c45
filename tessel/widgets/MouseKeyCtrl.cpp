/*
 * Keeps the button rows under m_itemLock and lays them out with RowRect as a fixed stack from the
 * control's top. Each row's rectangle is both its drawn area and its hit area. Names and key
 * values are reached by row, and descriptions by key value through FindLocked. Drawing fills each
 * row, outlines the hovered one and writes the name and description columns.
 */
#include "tessel/widgets/MouseKeyCtrl.h"

#include <cmath>

#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/Manager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<MouseKeyCtrl, ControlFactory::kNoTitle, ControlFactory::kNoEnabled>(
        L"MouseKeyCtrl", ControlFactory::kPanelFactory)};

// The fill of rows that are not selected.
constexpr DWORD kRowFill = 0xFF6D6D6D;
// A divisor this large leaves corners well below a pixel: a plain rectangle.
constexpr float kSquareCorners = 1000;
constexpr Color kText = 0xFFFFFFFF, kSelectedText = 0xFF050505;

}  // namespace

MouseKeyCtrl::MouseKeyCtrl(MObject* parent, UINT id, CRect rect, int visible) : MItemPanel(parent, id, rect, visible) {}

int MouseKeyCtrl::AddItem(CString keyName, CString keyDesc, int keyValue) {
  int index;
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    m_items.push_back({std::move(keyName), std::move(keyDesc), keyValue});
    index = static_cast<int>(m_items.size()) - 1;
  }
  UpdateControl(1);
  return index;
}

int MouseKeyCtrl::DeleteAllItems() {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    m_items.clear();
    ForgetIndexes();
  }
  UpdateControl(1);
  return 1;
}

void MouseKeyCtrl::SetItemText(int index, CString keyName) {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    if (index < 0 || index >= static_cast<int>(m_items.size())) return;
    m_items[index].name = std::move(keyName);
  }
  UpdateControl(1);
}

CString MouseKeyCtrl::GetItemKeyName(int index) const {
  std::lock_guard<std::mutex> g(m_itemLock);
  return index >= 0 && index < static_cast<int>(m_items.size()) ? m_items[index].name : CString();
}

// This takes no lock itself: callers already hold m_itemLock, because a std::mutex may not be
// locked again by the same thread.
int MouseKeyCtrl::FindLocked(int keyValue) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].keyValue == keyValue) return static_cast<int>(i);
  return -1;
}

int MouseKeyCtrl::SetItemKeyDesc(int keyValue, CString keyDesc) {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    const int index = FindLocked(keyValue);
    if (index < 0) return 0;
    m_items[index].desc = std::move(keyDesc);
  }
  UpdateControl(1);
  return 1;
}

CString MouseKeyCtrl::GetItemKeyDesc(int keyValue) const {
  std::lock_guard<std::mutex> g(m_itemLock);
  const int index = FindLocked(keyValue);
  return index < 0 ? CString() : m_items[index].desc;
}

int MouseKeyCtrl::GetItemKeyValue(int index) const {
  std::lock_guard<std::mutex> g(m_itemLock);
  return index >= 0 && index < static_cast<int>(m_items.size()) ? m_items[index].keyValue : 0;
}

int MouseKeyCtrl::FindItem(int keyValue) const {
  std::lock_guard<std::mutex> g(m_itemLock);
  // This is the same search the description setter uses, here under its own lock.
  return FindLocked(keyValue);
}

int MouseKeyCtrl::GetItemCount() const {
  std::lock_guard<std::mutex> g(m_itemLock);
  return static_cast<int>(m_items.size());
}

CRect MouseKeyCtrl::RowRect(int index) const {
  // The height scales but the gap does not: at scale 1.5, h is 41, so row 2 starts at 2 * 46 = 92.
  const int h = static_cast<int>(std::lround(kRowHeight * m_scale));
  const int top = index * (h + kRowGap);
  return CRect(0, top, m_rect.Width(), top + h);
}

CRect MouseKeyCtrl::GetRowRect(int index) const {
  // GetItemCount takes the lock; RowRect needs none because it reads no items.
  return index >= 0 && index < GetItemCount() ? RowRect(index) : CRect();
}

int MouseKeyCtrl::HitTest(CPoint local) const {
  std::lock_guard<std::mutex> g(m_itemLock);
  for (size_t i = 0; i < m_items.size(); ++i)
    if (RowRect(static_cast<int>(i)).PtInRect(local)) return static_cast<int>(i);
  return -1;
}

void MouseKeyCtrl::DrawControl(HDC& dc, CRect) {
  DrawFromCache(dc, 1, 0, [this](HDC& cache, const CRect& slice, int) {
    const Font font = GetTitleFont();
    const DWORD select = Manager::GetSelectColor();
    // The name column starts at 10 and is 70 wide, and the description starts at 80, all scaled.
    const int nameLeft = static_cast<int>(std::lround(10 * m_scale));
    const int nameWidth = static_cast<int>(std::lround(70 * m_scale));
    const int descLeft = static_cast<int>(std::lround(80 * m_scale));
    std::lock_guard<std::mutex> g(m_itemLock);
    for (size_t i = 0; i < m_items.size(); ++i) {
      CRect row = RowRect(static_cast<int>(i));
      row.OffsetRect(slice.left, slice.top);
      const bool selected = static_cast<int>(i) == m_select;
      MRender::DrawColor(cache, row, selected ? select : kRowFill);
      // Only a hovered row that is not also selected gets the outline.
      if (!selected && static_cast<int>(i) == m_hover)
        MRender::DrawRoundRectange(cache, row.left + 1.0f, row.top + 1.0f, row.Width() - 3.0f, row.Height() - 2.0f,
                                   kSquareCorners, select, 2, false, 0);
      const Color text = selected ? kSelectedText : kText;
      const CRect name(row.left + nameLeft, row.top, row.left + nameLeft + nameWidth, row.bottom);
      MRender::DrawString(cache, name, m_items[i].name.c_str(), font, text, DT_LEFT, DT_VCENTER);
      if (!m_items[i].desc.empty())
        MRender::DrawString(cache, CRect(row.left + descLeft, row.top, row.right - 80, row.bottom),
                            m_items[i].desc.c_str(), font, text, DT_LEFT, DT_VCENTER);
    }
  });
}

}  // namespace Tessel
