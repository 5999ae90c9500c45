/*
 * Keeps a vector of tab records and lays them out as a row or column inside the padded control
 * rect. While the bar is visible, it keeps the selected tab's page on screen. Insertion, deletion,
 * visibility changes and resizing all end in RefreshItems, which recomputes every tab rect and
 * pulls the selection, hover and tooltip indices back into range. Clicks, indices and ids all
 * select through SetSelectItem. It swaps pages, can start a timer-driven slide between the old and
 * new page, and sends code 2 with the new index. Drawing renders each icon state into a cache once
 * and copies the hovered and selected tabs out of it.
 */
#include "tessel/controls/MTabCtrl.h"

#include <algorithm>
#include <cwchar>

#include "tessel/controls/MTabLayout.h"
#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/Manager.h"
#include "tessel/framework/PaintManager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<MTabCtrl, ControlFactory::kNoTitle, ControlFactory::kEnabledFromB>(
        L"MTabCtrl", ControlFactory::kBothFactories)};

}  // namespace

MTabCtrl::MTabCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, visible, enabled) {}

// ---- Tabs ----------------------------------------------------------------------------------

int MTabCtrl::InsertItem(UINT id, const wchar_t* text, const wchar_t* iconFile, MControl* page, int frameCount,
                         int width) {
  TabItemInfo tab;
  tab.id = id;
  tab.text = text ? text : L"";
  tab.page = page;
  // Any count below 1 other than -1 becomes 1, so the division by frameCount below never divides
  // by zero.
  tab.frameCount = frameCount == -1 ? 3 : std::max(frameCount, 1);
  if (iconFile && *iconFile) tab.icon = MRender::LoadImageFromFile(Manager::SkinPath(iconFile));
  if (tab.icon) {
    // The icon is a horizontal strip of equal frames. A 96-pixel-wide icon with 3 frames gives
    // frameWidth 32.
    tab.frameWidth = tab.icon->GetWidth() / tab.frameCount;
    tab.frameHeight = tab.icon->GetHeight();
  }
  // The width falls back from the argument to the frame width to the bar width. It stays 0 when
  // none of these is set.
  tab.width = width ? width : tab.frameWidth ? tab.frameWidth : m_barWidth;
  m_items.push_back(std::move(tab));
  RefreshItems();
  // Reapplies the stored preferred and minimum size, so the shared item size fits the new tab
  // count.
  if (Vertical()) SetItemHeight(m_prefItemHeight, m_minItemHeight, 1);
  else SetItemWidth(m_prefItemWidth, m_minItemWidth, 1);
  UpdateControl(1);
  return 1;
}

TabItemInfo* MTabCtrl::GetItemInfo(int index) {
  return index >= 0 && index < GetItemCount() ? &m_items[index] : nullptr;
}

int MTabCtrl::GetItemID(int index) const {
  return index >= 0 && index < GetItemCount() ? static_cast<int>(m_items[index].id) : 0;
}

int MTabCtrl::FindItem(UINT id) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_items[i].id == id) return i;
  return -1;
}

int MTabCtrl::SetItemText(int index, CString text) {
  TabItemInfo* tab = GetItemInfo(index);
  if (!tab) return 0;
  tab->text = std::move(text);
  return 1;
}

int MTabCtrl::SetItemVisible(int index, int visible) {
  TabItemInfo* tab = GetItemInfo(index);
  if (!tab) return 0;
  tab->visible = visible ? 1 : 0;
  RefreshItems();
  return 1;
}

int MTabCtrl::GetItemVisible(int index) const { return Shown(index) ? 1 : 0; }

void MTabCtrl::DeleteItem(int index) {
  if (!GetItemInfo(index)) return;
  MControl* page = m_items[index].page;
  // A slide that involves the removed page is ended first, so the pointers to that page are
  // cleared.
  if (m_slideFrom == page || m_slideTo == page) EndSlide();
  m_items.erase(m_items.begin() + index);
  const auto own = GetControls();
  // Only a page among the bar's own children is removed. A page owned elsewhere is left alone.
  if (page && std::find(own.begin(), own.end(), page) != own.end()) RemoveControl(page);
  RefreshItems();
}

int MTabCtrl::SetTabTooltip(int index, CString text) {
  if (!Shown(index) || !m_manager) return 0;
  m_manager->SetTooltip(text.c_str(), m_items[index].rect);
  m_manager->SetTooltipCtrlID(static_cast<int>(m_id));
  m_tooltipIndex = index;
  return 1;
}

MControl* MTabCtrl::CreatePanel(const wchar_t* className, UINT id, CRect rect) {
  if (!className || std::wcscmp(className, L"MTabLayout") != 0) return nullptr;
  return AppendChild(1, std::make_unique<MTabLayout>(this, id, rect, 1));
}

// ---- Layout --------------------------------------------------------------------------------

void MTabCtrl::SetItemWidth(int preferred, int minimum, int relayout) {
  m_prefItemWidth = preferred, m_minItemWidth = minimum;
  if (m_items.empty()) return;
  int width = preferred;
  if (minimum > 0) {
    // The padded length is shared evenly and then clamped. In 400 pixels with 5 tabs, available is
    // 80, so preferred 100 and minimum 60 give 80. With 10 tabs, available is 40 and the minimum
    // 60 wins, so the tabs overflow.
    const int available = (m_rect.Width() - m_padLeft - m_padRight) / GetItemCount();
    width = std::max(minimum, std::min(preferred, available));
  }
  // An unchanged size skips the relayout. SetControlRect passes relayout 0 because it calls
  // RefreshItems itself.
  if (width == m_itemWidth) return;
  m_itemWidth = width;
  if (relayout) RefreshItems();
}

void MTabCtrl::SetItemHeight(int preferred, int minimum, int relayout) {
  m_prefItemHeight = preferred, m_minItemHeight = minimum;
  if (m_items.empty()) return;
  int height = preferred;
  if (minimum > 0) {
    const int available = (m_rect.Height() - m_padTop - m_padBottom) / GetItemCount();
    height = std::max(minimum, std::min(preferred, available));
  }
  if (height == m_itemHeight) return;
  m_itemHeight = height;
  if (relayout) RefreshItems();
}

void MTabCtrl::SetControlRect(CRect rect) {
  MControlFont::SetControlRect(rect);
  if (Vertical()) SetItemHeight(m_prefItemHeight, m_minItemHeight, 0);
  else SetItemWidth(m_prefItemWidth, m_minItemWidth, 0);
  RefreshItems();
}

void MTabCtrl::RefreshItems() {
  int x = m_rect.left + m_padLeft, y = m_rect.top + m_padTop;
  // A vertical bar with no width set takes the first tab's width.
  if (Vertical() && m_barWidth == 0 && !m_items.empty()) m_barWidth = m_items.front().width;
  for (TabItemInfo& tab : m_items) {
    if (!tab.visible) {
      tab.rect.SetRectEmpty();
      continue;
    }
    if (Vertical()) {
      // Vertical tabs stack with a 1-pixel gap. The height is the bar height, else the shared item
      // height, else the icon frame height.
      const int height = m_barHeight ? m_barHeight : m_itemHeight ? m_itemHeight : tab.frameHeight;
      tab.rect = CRect(x, y, x + m_barWidth, y + height);
      y += height + 1;
    } else {
      const int width = m_itemWidth ? m_itemWidth : tab.width;
      tab.rect = CRect(x, y, x + width, y + (m_barHeight ? m_barHeight : tab.frameHeight));
      x += width;
    }
  }
  // Pulls the selection back to the last visible tab. When no tab is visible, the selection
  // becomes -1.
  if (m_select > LastVisible()) m_select = LastVisible();
  if (m_hover >= GetItemCount()) m_hover = -1;
  if (m_tooltipIndex >= GetItemCount()) m_tooltipIndex = -1;
  if (IsVisible()) ShowSelectedPage();
  UpdateControl(1);
}

int MTabCtrl::LastVisible() const {
  for (int i = GetItemCount() - 1; i >= 0; --i)
    if (m_items[i].visible) return i;
  return -1;
}

// ---- Selection and pages -------------------------------------------------------------------

int MTabCtrl::SetSelectItem(int index) {
  if (index == m_select || index < 0 || index >= GetItemCount()) return m_select;
  const int previous = m_select;
  m_prevSelect = previous;
  m_select = index;
  m_hover = -1;
  // The pages switch before the notification, so that a handler that hides the bar (the
  // home tab does) finds the new page already on screen.
  if (IsVisible()) ShowSelectedPage();
  // ShowSelectedPage has just shown the new page. StartSlide hides it again, so during the slide
  // only the animation draws it.
  if (m_animate && IsVisible()) StartSlide(previous, index);
  UpdateControl(0);
  SendMessageW(2, static_cast<UINT>(index), 0);
  return previous;
}

void MTabCtrl::ShowSelectedPage() {
  if (m_select < 0 || m_select >= GetItemCount()) return;
  MControl* selected = m_items[m_select].page;
  if (!selected) return;
  // A page shared with the selected tab is never hidden, because only pages different from the
  // selected one are hidden.
  for (const TabItemInfo& tab : m_items)
    if (tab.page && tab.page != selected) tab.page->SetVisible(0);
  if (selected != m_slideTo) selected->SetVisible(1);
}

void MTabCtrl::SetControlVisible(int visible) {
  MControlFont::SetControlVisible(visible);
  if (!visible && m_slideTo) EndSlide();
  if (visible) ShowSelectedPage();
}

// ---- Input ---------------------------------------------------------------------------------

int MTabCtrl::TabAt(CPoint pt) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_items[i].visible && m_items[i].rect.PtInRect(pt)) return i;
  return -1;
}

int MTabCtrl::OnCheckMouseResponse(UINT, CPoint pt) {
  // Outside the strip, below a row or right of a column, a point always responds. Inside the
  // strip, only a point on a visible tab responds. With a bar size of 0 there is no strip.
  const bool inStrip = Vertical() ? pt.x < m_rect.left + m_barWidth : pt.y < m_rect.top + m_barHeight;
  return !inStrip || TabAt(pt) >= 0 ? 1 : 0;
}

void MTabCtrl::SetHover(int index) {
  if (index == m_hover) return;
  m_hover = index;
  UpdateControl(0);
}

int MTabCtrl::OnControlMouseMove(UINT, CPoint pt) {
  if (!m_rect.PtInRect(pt)) {
    SetHover(-1);
    // The tooltip is cleared only when this bar was the one that set it.
    if (m_tooltipIndex >= 0 && m_manager && m_manager->GetTooltipCtrlID() == static_cast<int>(m_id))
      m_manager->ClearTooltip();
    m_tooltipIndex = -1;
    return 0;
  }
  // While the pointer stays on the hovered tab, its text is set as the tooltip once. Leaving that
  // tab clears the tooltip and hit-tests the tabs again.
  if (Shown(m_hover) && m_items[m_hover].rect.PtInRect(pt)) {
    if (m_tooltips && m_tooltipIndex != m_hover && m_manager) {
      m_manager->SetTooltip(m_items[m_hover].text.c_str(), m_items[m_hover].rect);
      m_manager->SetTooltipCtrlID(static_cast<int>(m_id));
      m_tooltipIndex = m_hover;
    }
  } else {
    if (m_tooltipIndex >= 0 && m_manager) m_manager->ClearTooltip();
    m_tooltipIndex = -1;
    SetHover(TabAt(pt));
  }
  return 1;
}

int MTabCtrl::OnControlLButtonDown(UINT, CPoint) {
  m_pressed = 1;
  return 1;
}

int MTabCtrl::OnControlLButtonUp(UINT, CPoint pt) {
  const int wasPressed = m_pressed;
  m_pressed = 0;
  // (-1, -1) comes from a window that lost activation mid-click.
  if (pt.x <= 0 || pt.y <= 0 || !wasPressed) return 0;
  if (Shown(m_hover) && m_items[m_hover].rect.PtInRect(pt)) SetSelectItem(m_hover);
  UpdateControl(0);
  return 1;
}

int MTabCtrl::OnControlScroll(int kind, UINT down, CPoint pt) {
  // Scrolling goes to the selected page only when the pointer is over the selected tab.
  if (!Shown(m_select) || !m_items[m_select].rect.PtInRect(pt) || !m_items[m_select].page) return 0;
  return m_items[m_select].page->OnScroll(kind, down, pt);
}

int MTabCtrl::OnControlKeyDown(UINT vk, UINT repeat, UINT modifier) {
  if (MControlFont::OnControlKeyDown(vk, repeat, modifier)) return 1;
  if (m_select < 0 || m_select >= GetItemCount() || !m_items[m_select].page) return 0;
  return m_items[m_select].page->OnKeyDown(vk, repeat, modifier);
}

// ---- Drawing -------------------------------------------------------------------------------

void MTabCtrl::DrawIcon(HDC dc, const TabItemInfo& tab, const CRect& where, int frame, int top) {
  if (!tab.icon || tab.frameWidth <= 0) return;
  // A state past the last frame reuses that frame, so a 3-frame icon draws state 3 with frame 2.
  frame = std::clamp(frame, 0, tab.frameCount - 1);
  const int x = where.left + (where.Width() - tab.frameWidth) / 2;
  // The icon is centred horizontally. Vertically it is centred unless a top is given.
  const int y = top >= 0 ? top : where.top + (where.Height() - tab.frameHeight) / 2;
  MRender::DrawImage(dc, tab.icon.get(), CRect(x, y, x + tab.frameWidth, y + tab.frameHeight),
                     frame * tab.frameWidth, 0, tab.frameWidth, tab.frameHeight);
}

void MTabCtrl::DrawControl(HDC& dc, CRect) {
  // Every icon state is rendered once: columns 0-3 (vertical: normal, hover, selected,
  // disabled) or rows 0-2 (horizontal: normal, hover and selected, normal). The bar shows
  // the normal state and copies the hovered and selected tabs from their own column or row.
  const bool vertical = Vertical();
  const int w = m_rect.Width(), h = m_rect.Height();
  DrawFromCache(
      dc, vertical ? 4 : 3, 0,
      [&](HDC& cache, const CRect& slice, int state) {
        for (const TabItemInfo& tab : m_items) {
          if (!tab.visible) continue;
          CRect where = tab.rect;
          where.OffsetRect(slice.left - m_rect.left, slice.top - m_rect.top);
          if (vertical) DrawIcon(cache, tab, where, state, -1);
          else DrawIcon(cache, tab, where, state == 1 && tab.frameCount > 1 ? 1 : 0, where.top + 10);
        }
      },
      !vertical);
  HDC cache = GetMemDC();
  auto copy = [&](int index, int state) {
    if (!Shown(index) || !cache) return;
    const CRect& r = m_items[index].rect;
    // Vertical slices lie side by side. In a 50-wide bar, state 2 of a tab at offset 10 is read
    // from x 110. Horizontal slices stack, so the offset goes into y.
    const int sx = r.left - m_rect.left + (vertical ? state * w : 0);
    const int sy = r.top - m_rect.top + (vertical ? 0 : state * h);
    CRect visible;
    // A tab that hangs past the control's edge copies only its visible part, with the source
    // shifted by the same amount.
    if (!visible.IntersectRect(r, m_rect)) return;
    MRender::BitBlt(dc, visible.left, visible.top, visible.Width(), visible.Height(), cache,
                    sx + visible.left - r.left, sy + visible.top - r.top);
  };
  copy(m_hover, 1);
  // The selection is copied after the hover, so it wins when both are the same tab.
  copy(m_select, vertical ? 2 : 1);
  if (m_slideTo) DrawSlide(dc);
}

// ---- Page slide ----------------------------------------------------------------------------

void MTabCtrl::StartSlide(int from, int to) {
  // Without a previous selection there is nothing to slide from, so the first selection appears at
  // once.
  if (!m_manager || from < 0 || from >= GetItemCount()) return;
  MControl* oldPage = m_items[from].page;
  MControl* newPage = m_items[to].page;
  if (!oldPage || !newPage || oldPage == newPage) return;
  if (m_slideTo) EndSlide();
  // The explicit update rect is used when set, else the new page's rect. Its width, or its height
  // when vertical, is the distance each page travels.
  const CRect area = m_slideRect.IsRectEmpty() ? newPage->GetRect() : m_slideRect;
  m_slideExtent = Vertical() ? area.Height() : area.Width();
  if (m_slideExtent <= 0) return;
  m_slideFrom = oldPage, m_slideTo = newPage;
  m_slideOffset = 0;
  m_slideDirection = to > from ? 1 : -1;
  // The bar draws both pages while they move; the new one appears for real at the end.
  newPage->SetControlVisible(0);
  m_manager->SetTimer(this, kSlideTimer, 30);
}

void MTabCtrl::EndSlide() {
  if (m_manager) m_manager->KillTimer(this, kSlideTimer);
  MControl* page = m_slideTo;
  m_slideFrom = m_slideTo = nullptr;
  if (page && IsVisible() && Shown(m_select) && m_items[m_select].page == page) page->SetVisible(1);
}

int MTabCtrl::OnControlTimer() {
  if (!m_slideTo) return 0;
  // Each tick advances a tenth of the extent, at least 1 pixel, so a 300-pixel slide takes 10
  // ticks.
  m_slideOffset += std::max(1, m_slideExtent / kSlideDivisor);
  const CRect area = m_slideRect.IsRectEmpty() ? m_slideTo->GetRect() : m_slideRect;
  // The final tick ends the slide but still repaints the union of the page area and the bar.
  if (m_slideOffset >= m_slideExtent) EndSlide();
  CRect both;
  both.UnionRect(area, m_rect);
  UpdateControl(both, 0, 0);
  return 1;
}

void MTabCtrl::DrawSlide(HDC dc) {
  const CRect area = m_slideRect.IsRectEmpty() ? m_slideTo->GetRect() : m_slideRect;
  auto drawShifted = [&](MControl* page, int shift) {
    const int dx = Vertical() ? 0 : shift, dy = Vertical() ? shift : 0;
    CRect clip = area;
    // The clip handed to the page is the area shifted back into the page's coordinates before the
    // translation.
    clip.OffsetRect(-dx, -dy);
    page->SetUpdate(0, 0);  // its children move with it: their cached backgrounds are stale
    cairo_save(dc);
    cairo_rectangle(dc, area.left, area.top, area.Width(), area.Height());
    cairo_clip(dc);
    cairo_translate(dc, dx, dy);
    page->DrawControl(dc, clip);
    page->DrawSubControls(dc, clip);
    cairo_restore(dc);
  };
  // At offset 100 of 300 with direction 1, the old page is drawn 100 pixels left of its place and
  // the new one 200 pixels right. Both meet their final places when the offset reaches the extent.
  drawShifted(m_slideFrom, -m_slideDirection * m_slideOffset);
  drawShifted(m_slideTo, m_slideDirection * (m_slideExtent - m_slideOffset));
}

}  // namespace Tessel
