/*
 * A scrolling list of fixed-height rows. SetItems and resizes set the content height (rows times
 * 30) that drives the vertical scroll bar. RowAt maps a window point through the scroll offset to
 * a row index, which the mouse handlers use for the hover highlight and the choice. Drawing goes
 * through the panel's cache: it clips to the slice and paints only rows from the first partly
 * visible one down. The item vector is guarded by a recursive mutex shared by SetItems, GetCount
 * and the draw callback.
 */
#include "tessel/controls/CComboBoxList.h"

#include "tessel/controls/MScroll.h"
#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/PaintManager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<CComboBoxList, ControlFactory::kNoTitle, ControlFactory::kEnabledOne>(
        L"CComboBoxList", ControlFactory::kDialogFactory)};

using RLock = std::lock_guard<std::recursive_mutex>;
constexpr int kTextIndent = 8, kIconColumn = 30;
// Scroll-bar units per wheel step: a notch (two steps) moves about one row.
constexpr int kStepUnits = CComboBoxList::kRowHeight / 2;

}  // namespace

CComboBoxList::CComboBoxList(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MPanel(parent, id, rect, visible, enabled) {
  m_textColor = 0xFFE6E6E6;
}

void CComboBoxList::SetItems(std::vector<ComboItem> items) {
  {
    // The lock covers only the swap and the hover reset. UpdateRange takes it again through
    // GetCount.
    RLock g(m_itemLock);
    m_items = std::move(items);
    // The old hover index may not exist in the new list.
    m_hoverRow = -1;
  }
  UpdateRange();
  UpdateControl(1);
}

int CComboBoxList::GetCount() const {
  RLock g(m_itemLock);
  return static_cast<int>(m_items.size());
}

void CComboBoxList::SetControlRect(CRect rect) {
  MPanel::SetControlRect(rect);
  // The row count is unchanged, but the scroll range is applied again for the new size.
  UpdateRange();
}

void CComboBoxList::UpdateRange() {
  // Example: 10 items give 300 pixels of content.
  SetVirtualHeight(GetCount() * kRowHeight);
  m_vertical->SetScrollInfo(m_virtualHeight, 0, 0, kStepUnits);
}

int CComboBoxList::RowAt(CPoint pt) const {
  if (!m_rect.PtInRect(pt)) return -1;
  // Example: with 45 pixels scrolled, a point 20 below the top gives y = 65, which is row 2.
  const int y = pt.y - m_rect.top + GetScrollOffset().cy;
  const int row = y / kRowHeight;
  return y >= 0 && row < GetCount() ? row : -1;
}

void CComboBoxList::SetHoverRow(int row) {
  if (row == m_hoverRow) return;
  m_hoverRow = row;
  UpdateControl(1);
}

void CComboBoxList::DrawControl(HDC& dc, CRect) {
  DrawFromCache(dc, 1, 0, [&](HDC& cache, const CRect& slice, int) {
    RLock g(m_itemLock);
    const int offset = GetScrollOffset().cy;
    // While the scroll bar shows, rows stop short of it by its thickness plus 2 pixels.
    const int right = slice.right - (m_vertical->IsVisible() ? m_thickness + 2 : 0);
    // The clip keeps part-visible rows inside the slice. The save and restore pair ends the clip
    // with the callback.
    cairo_save(cache);
    cairo_rectangle(cache, slice.left, slice.top, slice.Width(), slice.Height());
    cairo_clip(cache);
    // Example: an offset of 45 starts at row 1, drawn with its top 15 pixels above the slice.
    const int first = offset / kRowHeight;
    for (int i = first; i < static_cast<int>(m_items.size()); ++i) {
      const int top = slice.top + i * kRowHeight - offset;
      if (top >= slice.bottom) break;
      const ComboItem& item = m_items[i];
      const CRect row(slice.left, top, right, top + kRowHeight);
      if (i == m_hoverRow) MRender::DrawColor(cache, row, kHoverColour);
      int textLeft = row.left + kTextIndent;
      if (!item.icon.empty() && m_manager) {
        if (ImgResInfo* icon = m_manager->AddImgResInfo(item.icon.c_str(), 1)) {
          const int w = icon->nFrameWidth, h = icon->nFrameHeight;
          const CRect at(row.left + (kIconColumn - w) / 2, top + (kRowHeight - h) / 2,
                         row.left + (kIconColumn + w) / 2, top + (kRowHeight + h) / 2);
          MRender::DrawImage(cache, icon->pImage.get(), at, 0, 0, w, h);
        }
        // The icon column is reserved whenever the item names an icon, even if the image fails to
        // load.
        textLeft = row.left + kIconColumn;
      }
      CRect text(textLeft, top, row.right - kTextIndent, top + kRowHeight);
      // An item colour with alpha 0 falls back to the list's text colour.
      const Color colour = item.colour.GetA() ? item.colour : m_textColor;
      MRender::DrawTextW(cache, text, item.text.c_str(), colour.ToCOLORREF(), GetGDIFont(),
                         DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS);
    }
    cairo_restore(cache);
  });
}

int CComboBoxList::OnControlMouseMove(UINT, CPoint pt) {
  SetHoverRow(RowAt(pt));
  return 1;
}

int CComboBoxList::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled || !m_rect.PtInRect(pt)) return 0;
  m_pressed = 1;
  SetHoverRow(RowAt(pt));
  return 1;
}

int CComboBoxList::OnControlLButtonUp(UINT, CPoint pt) {
  const bool pressed = m_pressed != 0;
  // Cleared before the checks, so every release ends the press.
  m_pressed = 0;
  const int row = RowAt(pt);
  // A release that ends a press elsewhere (or a press cut short by the popup losing
  // activation, which arrives outside) chooses nothing.
  if (!pressed || row < 0) return 1;
  SendMessageW(kChoiceCode, static_cast<UINT>(row), kChoiceTag);  // may close the popup: last
  return 1;
}

int CComboBoxList::OnControlScroll(int, UINT down, CPoint) {
  // Returns 0, unhandled, when scrolling is off or all rows fit.
  if (!m_scrollEnabled || m_virtualHeight <= m_rect.Height()) return 0;
  // Repaints only when the bar actually moved; the wheel counts as handled either way.
  if (m_vertical->ScrollRow(down ? 2 : -2)) {
    RefreshScrolledContent();
    m_vertical->UpdateControl(1);
    UpdateControl(1);
  }
  return 1;
}

}  // namespace Tessel
