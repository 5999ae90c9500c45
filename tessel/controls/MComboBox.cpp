/*
 * Keeps the combo box's items under a recursive lock, draws the field from a four-state render
 * cache and manages the popup's life. A press and release inside the field call OpenList, which
 * copies the items, places a CComboBoxWnd just below the field in screen coordinates and marks the
 * field open; the popup then reports a close or a choice through OnBaseMessage. ReleasePopup lets
 * go of the popup before each new opening and in the destructor.
 */
#include "tessel/controls/MComboBox.h"

#include <algorithm>

#include "tessel/controls/CComboBoxWnd.h"
#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/MWindow.h"
#include "tessel/framework/PaintManager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<MComboBox, ControlFactory::kNoTitle, ControlFactory::kEnabledFromB>(
        L"MComboBox", ControlFactory::kBothFactories)};

using RLock = std::lock_guard<std::recursive_mutex>;
constexpr Color kDisabledText = 0xFF808080;
constexpr int kTextInset = 3, kArrowWidth = 26;

}  // namespace

MComboBox::MComboBox(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, visible, enabled) {
  // A combo box created disabled starts in state 3.
  m_state = enabled ? 0 : 3;
}

MComboBox::~MComboBox() { ReleasePopup(); }

// ---- Items -----------------------------------------------------------------------------

int MComboBox::AddItem(const wchar_t* text, long data, const wchar_t* icon, Color colour) {
  return InsertItem(-1, text, data, icon, colour);
}

int MComboBox::InsertItem(int index, const wchar_t* text, long data, const wchar_t* icon, Color colour) {
  RLock g(m_itemLock);
  const int count = static_cast<int>(m_items.size());
  // -1 appends; any other index must name an existing row, so inserting at the count is refused.
  if (index < -1 || index >= count) return -1;
  ComboItem item{text ? text : L"", icon ? icon : L"", colour, data};
  m_items.insert(index == -1 ? m_items.end() : m_items.begin() + index, std::move(item));
  // Returns the old count, the new row's index only when appending: inserting at 1 into 3 items
  // returns 3.
  return count;
}

int MComboBox::SetItemText(int index, const CString& text) {
  {
    RLock g(m_itemLock);
    if (!ValidIndex(index)) return 0;
    if (m_items[index].text == text) return 1;
    m_items[index].text = text;
  }
  // The title and repaint run outside the lock.
  if (index == m_sel) SetControlTitle(text.c_str());
  UpdateControl(1);
  return 1;
}

CString MComboBox::GetItemText(int index) const {
  RLock g(m_itemLock);
  return ValidIndex(index) ? m_items[index].text : CString();
}

int MComboBox::SetItemData(int index, long data) {
  RLock g(m_itemLock);
  if (!ValidIndex(index)) return 0;
  m_items[index].data = data;
  return 1;
}

long MComboBox::GetItemData(int index) const {
  RLock g(m_itemLock);
  return ValidIndex(index) ? m_items[index].data : 0;
}

int MComboBox::GetCount() const {
  RLock g(m_itemLock);
  return static_cast<int>(m_items.size());
}

int MComboBox::SetCurSel(int index) {
  CString title;
  {
    RLock g(m_itemLock);
    // -1 is accepted and clears the selection and the title.
    if (index != -1 && !ValidIndex(index)) return 0;
    if (index >= 0) title = m_items[index].text;
  }
  m_sel = index;
  SetControlTitle(title.c_str());
  UpdateControl(1);
  return 1;
}

long MComboBox::GetCurData() const {
  // The selection may be stale after DeleteItem: read it against the list as it is now.
  return GetItemData(m_sel);
}

int MComboBox::FindData(long data) const {
  RLock g(m_itemLock);
  const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const ComboItem& i) { return i.data == data; });
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

int MComboBox::SelectData(long data) {
  const int index = FindData(data);
  return index >= 0 ? SetCurSel(index) : 0;
}

int MComboBox::DeleteItem(int index) {
  RLock g(m_itemLock);
  if (!ValidIndex(index)) return 0;
  m_items.erase(m_items.begin() + index);
  return 1;
}

int MComboBox::DelAllItems() {
  {
    RLock g(m_itemLock);
    m_items.clear();
  }
  m_sel = -1;
  SetControlTitle(L"");
  UpdateControl(1);
  return 1;
}

// ---- Look ------------------------------------------------------------------------------

void MComboBox::SetBackImage(const wchar_t* file) {
  m_backImage = file ? file : L"";
  // A file and a resource exclude each other: setting one clears the other.
  m_backId = 0;
}

void MComboBox::SetBackImage(UINT id, const CString& type) {
  m_backId = id;
  m_backType = type;
  m_backImage.clear();
}

void MComboBox::SetShowModeMID(int left, int top, int right, int bottom) {
  m_margins[0] = left, m_margins[1] = top, m_margins[2] = right, m_margins[3] = bottom;
  UpdateControl(1);
}

void MComboBox::SetTextRect(CRect rect) {
  m_textRect = rect;
  UpdateControl(1);
}

CRect MComboBox::GetTextRect() const {
  if (!m_textRect.IsRectEmpty()) return m_textRect;
  // The default on a 200x30 field is (3,3)-(171,27).
  return CRect(kTextInset, kTextInset, m_rect.Width() - kTextInset - kArrowWidth, m_rect.Height() - kTextInset);
}

void MComboBox::SetControlTitle(const wchar_t* title) {
  ClearGDIFont();
  MControlFont::SetControlTitle(title);
}

int MComboBox::GetShownState() const {
  if (!m_enabled) return 3;
  // Disabled wins over open, and open shows as pressed whatever the hover.
  return m_open ? 2 : m_state;
}

void MComboBox::DrawControl(HDC& dc, CRect) {
  DrawFromCache(dc, 4, GetShownState(), [&](HDC& cache, const CRect& slice, int state) {
    // The frame is skipped unless the image, its frame width and a frame for this state exist; the
    // text still draws.
    if (m_image && m_frameWidth > 0 && state < m_imageCount)
      MRender::DrawImageFrameMID(cache, m_image, slice, state * m_frameWidth, 0, m_frameWidth, m_frameHeight,
                                 m_margins[0], m_margins[1], m_margins[2], m_margins[3]);
    if (m_title.empty()) return;
    CRect text = GetTextRect();
    text.OffsetRect(slice.left, slice.top);
    const Color colour = state == 3 ? kDisabledText : m_textColor;
    // One line with an ellipsis: a long text never runs into the arrow.
    MRender::DrawTextW(cache, text, m_title.c_str(), colour.ToCOLORREF(), GetGDIFont(),
                       DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS);
  });
}

// ---- Input -----------------------------------------------------------------------------

void MComboBox::SetState(int state) {
  const int before = GetShownState();
  m_state = state;
  // Only a change of the shown state repaints: hover moves while the popup is open cost nothing.
  if (GetShownState() != before) UpdateControl(0);
}

int MComboBox::OnControlMouseMove(UINT, CPoint pt) {
  // During a press hover is not tracked, so leaving the field keeps the pressed look.
  if (m_enabled && !m_pressed) SetState(m_rect.PtInRect(pt) ? 1 : 0);
  return 1;
}

int MComboBox::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled || !m_rect.PtInRect(pt)) return 0;
  m_pressed = 1;
  SetState(2);
  return 1;
}

int MComboBox::OnControlLButtonUp(UINT, CPoint pt) {
  // Cleared before the enabled test, so a press never carries into a later click.
  const bool pressed = m_pressed != 0;
  m_pressed = 0;
  if (!m_enabled) return 0;
  const bool inside = m_rect.PtInRect(pt);
  SetState(inside ? 1 : 0);
  // Only a press and a release both inside the field open the list.
  if (pressed && inside) OpenList();
  return 1;
}

void MComboBox::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  m_pressed = 0;
  m_state = 0;
  UpdateControl(0);
}

// ---- The popup -------------------------------------------------------------------------

int MComboBox::PopupHeight(int count) { return std::min(std::max(count, 0), kVisibleRows) * kRowHeight + kPopupPadding; }

int MComboBox::OpenList() {
  // An earlier popup is let go first, so only the newest one reports here.
  ReleasePopup();
  MWindow* window = m_manager ? m_manager->GetOwner() : nullptr;
  if (!window || !window->GetSafeHwnd()) return 0;
  std::vector<ComboItem> items;
  {
    RLock g(m_itemLock);
    // The popup works on a copy: later item changes do not reach an open list, which OnPopupChoice
    // allows for.
    items = m_items;
  }
  CRect screen(m_rect.left, m_rect.bottom + kPopupGap, m_rect.right,
               m_rect.bottom + kPopupGap + PopupHeight(static_cast<int>(items.size())));
  // Computed in the owner window's client coordinates, then converted to screen coordinates for
  // the popup.
  window->ClientToScreen(screen);
  auto popup = std::make_unique<CComboBoxWnd>(this, std::move(items), m_textColor,
                                              Font{m_fontName, m_fontSize, m_fontStyle});
  popup->SetListLook(m_backImage, m_backId, m_backType, m_scrollV, m_scrollH);
  // From here the popup is owned through the raw pointer, and only ReleasePopup gives it up.
  m_popup = popup.release();
  // Marked open before Open so the field already shows pressed; a failed open releases the popup,
  // which clears the mark.
  m_open = 1;
  UpdateControl(0);
  if (!m_popup->Open(window->GetSafeHwnd(), screen)) {
    ReleasePopup();
    return 0;
  }
  return 1;
}

void MComboBox::ReleasePopup() {
  CComboBoxWnd* popup = m_popup;
  m_popup = nullptr;
  if (m_open) {
    m_open = 0;
    UpdateControl(0);
  }
  if (!popup) return;
  popup->SetParent(nullptr);
  popup->DeleteWhenIdle();
}

void MComboBox::OnPopupChoice(int row) {
  // Reset before SetCurSel so its repaint shows the field closed and normal.
  m_open = 0;
  m_state = 0;
  // The list is a copy taken at opening: a row the program deleted since is no choice.
  if (!SetCurSel(row)) return;
  SendMessageW(kChoiceCode, static_cast<UINT>(row), 0);  // may remove this combo box: last
}

LONG MComboBox::OnBaseMessage(UINT id, UINT code, UINT wParam, LONG lParam) {
  if (id != CComboBoxWnd::kListId) return MControlFont::OnBaseMessage(id, code, wParam, lParam);
  // From the popup, which reports here only while it is ours.
  if (code == CComboBoxWnd::kClosedCode) {
    if (m_open) m_open = 0, UpdateControl(0);
  } else if (code == CComboBoxList::kChoiceCode && lParam == CComboBoxList::kChoiceTag) {
    OnPopupChoice(static_cast<int>(wParam));
  }
  return 0;
}

}  // namespace Tessel
