/*
 * A scrolling list of rows, each holding text, an icon index and a data value, drawn at one fixed
 * height with hover and selection highlight. It offers an optional rename editor over the selected
 * row. Row storage is guarded by a recursive mutex; callers read the count outside the lock and
 * re-check it inside. Changes to the rows or the row height cancel a rename. Moving, hiding,
 * disabling or scrolling ends it but keeps the typed text. Mouse input notifies the parent with
 * codes 1, 2 and 5, and code 29 after a rename.
 */
#include "tessel/controls/DListBox.h"

#include <algorithm>

#include "tessel/controls/MScroll.h"
#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/Manager.h"
#include "tessel/framework/PaintManager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

const ControlFactory::Registration kRow{
    ControlFactory::Entry<DListBox, ControlFactory::kNoTitle, ControlFactory::kNoEnabled>(
        L"DListBox", ControlFactory::kPanelFactory)};

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr int kTextRightMargin = 30;
constexpr int kEditLeft = 27, kEditRightMargin = 6, kEditCorner = 6;
constexpr int kEditorInset = 3;

}  // namespace

// The panel is always created enabled, matching the factory row, which passes no enabled flag.
DListBox::DListBox(MObject* parent, UINT id, CRect rect, int visible) : MPanel(parent, id, rect, visible, 1) {
  m_textColor = kDefaultTextColour;
  // One wheel notch moves about one row.
  m_vertical->SetScrollSize(0, m_itemHeight);
}

DListBox::~DListBox() = default;

// ---- Items ---------------------------------------------------------------------------------

int DListBox::AddString(const wchar_t* text, long data, int icon) { return InsertString(-1, text, icon, data); }

int DListBox::InsertString(int index, const wchar_t* text, int icon, long data) {
  // -1 appends; any other index inserts before that row. An index equal to the count is rejected,
  // so appending goes only through -1.
  if (index < -1 || index >= GetItemCount()) return -1;
  // A rename in progress is cancelled before rows shift, so its text cannot land on a different
  // row.
  EndEdit(false);
  int last;
  {
    Lock g(m_itemLock);
    // The count may have changed since the unlocked check above.
    if (index >= static_cast<int>(m_items.size())) return -1;
    Item item{text ? text : L"", icon, data};
    if (index == -1) m_items.push_back(std::move(item));
    else m_items.insert(m_items.begin() + index, std::move(item));
    // The return value is the last index after the insert, which is the new row only when
    // appending.
    last = static_cast<int>(m_items.size()) - 1;
  }
  // Virtual height and repaint run after the lock is released.
  UpdateRange();
  UpdateControl(1);
  return last;
}

int DListBox::DeleteItem(int index) {
  if (index < 0 || index >= GetItemCount()) return 0;
  EndEdit(false);
  {
    Lock g(m_itemLock);
    if (index >= static_cast<int>(m_items.size())) return 0;
    m_items.erase(m_items.begin() + index);
    // Hover and selection are cleared because the indices after the erased row have shifted.
    m_hover = m_selected = -1;
  }
  UpdateRange();
  UpdateControl(1);
  return 1;
}

int DListBox::DeleteAllItems() {
  EndEdit(false);
  {
    Lock g(m_itemLock);
    m_items.clear();
    m_hover = m_selected = -1;
  }
  UpdateRange();
  UpdateControl(1);
  return 1;
}

int DListBox::GetItemCount() const {
  Lock g(m_itemLock);
  return static_cast<int>(m_items.size());
}

CString DListBox::GetItemText(int index) const {
  Lock g(m_itemLock);
  if (index < 0 || index >= static_cast<int>(m_items.size())) return CString();
  return m_items[index].text;
}

long DListBox::GetItemData(int index) const {
  Lock g(m_itemLock);
  if (index < 0 || index >= static_cast<int>(m_items.size())) return 0;
  return m_items[index].data;
}

int DListBox::SetItemData(int index, long data) {
  Lock g(m_itemLock);
  if (index < 0 || index >= static_cast<int>(m_items.size())) return 0;
  m_items[index].data = data;
  return 1;
}

int DListBox::GetItemIcon(int index) const {
  Lock g(m_itemLock);
  if (index < 0 || index >= static_cast<int>(m_items.size())) return -1;
  return m_items[index].icon;
}

CRect DListBox::GetItemRect(int index) const {
  if (index < 0 || index >= GetItemCount()) return CRect();
  // The rect is in unscrolled content coordinates. With row height 30, row 2 spans top+60 to
  // top+90.
  const int top = m_rect.top + index * m_itemHeight;
  return CRect(m_rect.left, top, m_rect.right, top + m_itemHeight);
}

int DListBox::ModifyItemString(int index, const wchar_t* text) {
  Lock g(m_itemLock);
  if (index < 0 || index >= static_cast<int>(m_items.size())) return 0;
  m_items[index].text = text ? text : L"";
  return 1;
}

int DListBox::FindString(const wchar_t* text) const {
  const CString wanted = text ? text : L"";
  Lock g(m_itemLock);
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].text == wanted) return static_cast<int>(i);
  return -1;
}

int DListBox::FindItemData(long data) const {
  Lock g(m_itemLock);
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].data == data) return static_cast<int>(i);
  return -1;
}

int DListBox::SetCurSel(int index) {
  // -1 clears the selection. Choosing the current row again returns 1 without a repaint.
  if (index < -1 || index >= GetItemCount()) return 0;
  if (index != m_selected) {
    m_selected = index;
    UpdateControl(1);
  }
  return 1;
}

// A selection is read through the bounds of the current rows: it may be older than them.
int DListBox::GetCurSel() const { return m_selected >= 0 && m_selected < GetItemCount() ? m_selected : -1; }

// With no selection this reads row -1 and returns 0, the same as a row whose data is 0.
long DListBox::GetCurData() const { return GetItemData(GetCurSel()); }

int DListBox::SetCurData(long data) {
  const int index = FindItemData(data);
  // The selection is left alone when no row holds the data.
  if (index >= 0) SetCurSel(index);
  return index;
}

void DListBox::SwapItem(int a, int b) {
  const int count = GetItemCount();
  if (a < 0 || b < 0 || a >= count || b >= count || a == b) return;
  EndEdit(false);
  {
    Lock g(m_itemLock);
    if (std::max(a, b) >= static_cast<int>(m_items.size())) return;
    // Text, icon and data move together. The selection stays on its index, so it now marks the
    // other item.
    std::swap(m_items[a], m_items[b]);
  }
  UpdateControl(1);
}

// ---- Look ----------------------------------------------------------------------------------

void DListBox::SetItemHeight(int height) {
  // Zero and negative heights are refused because row lookup and drawing divide by the height.
  if (height <= 0 || height == m_itemHeight) return;
  EndEdit(false);
  m_itemHeight = height;
  m_vertical->SetScrollSize(0, m_itemHeight);
  UpdateRange();
  UpdateControl(1);
}

int DListBox::SetImage(const wchar_t* file, int count) {
  // The icon strip holds its frames side by side. A selected row uses frame 1 when the strip has
  // one.
  m_icons = file && *file ? MRender::LoadImageFromFile(Manager::SkinPath(file)) : nullptr;
  m_iconCount = std::max(count, 1);
  UpdateControl(1);
  return m_icons ? 1 : 0;
}

int DListBox::SetEditImage(const wchar_t* file, int count) {
  m_editImage = file && *file ? MRender::LoadImageFromFile(Manager::SkinPath(file)) : nullptr;
  m_editImageCount = std::max(count, 1);
  UpdateControl(1);
  return m_editImage ? 1 : 0;
}

void DListBox::SetTextColor(Color colour) {
  MPanel::SetTextColor(colour);
  UpdateControl(1);
}

// For example, 12 rows of height 30 give a scroll range of 360.
void DListBox::UpdateRange() { SetVirtualHeight(GetItemCount() * m_itemHeight); }

void DListBox::SetControlRect(CRect rect) {
  // The editor is placed in window coordinates and would not follow a move, so the rename is taken
  // first.
  EndEdit(true);
  MPanel::SetControlRect(rect);
  UpdateRange();
}

void DListBox::SetControlVisible(int visible) {
  if (!visible) EndEdit(true);
  MPanel::SetControlVisible(visible);
}

void DListBox::SetControlEnabled(int enabled) {
  if (!enabled) EndEdit(true);
  MPanel::SetControlEnabled(enabled);
}

// ---- Rename in place -----------------------------------------------------------------------

CRect DListBox::RowTextOnWindow(int index) const {
  CRect r = GetItemRect(index);
  // The scroll offset is removed to place the editor over the row as it appears in the window,
  // beside the icon column and inset on three sides.
  r.OffsetRect(0, -GetScrollOffset().cy);
  r.left += kIconColumn;
  r.right -= kEditRightMargin + kEditorInset;
  r.DeflateRect(0, kEditorInset);
  return r;
}

void DListBox::ShowEdit() {
  const int row = GetCurSel();
  // Renaming needs the feature turned on, an enabled list, a selected row, and a paint window to
  // host the editor.
  if (!m_showEdit || !m_enabled || row < 0 || !m_manager || !m_manager->GetPaintWnd()) return;
  // An earlier rename is closed with its text kept before m_editIndex is reassigned, so its
  // handler still sees its own row.
  EndEdit(true);
  if (!m_editor) {
    m_editor = std::make_unique<EditWindow>();
    // The editor is made once and reused. Its end handler always routes back to OnRenamed.
    m_editor->SetEndHandler([this](const std::wstring& text, EditEnd how) { OnRenamed(text, how); });
  }
  EditWindowStyle style;
  style.font = GetTitleFont();
  style.textColour = m_textColor;
  style.background = Color::FromCOLORREF(kEditBack);
  m_editIndex = row;
  if (!m_editor->Open(m_manager->GetPaintWnd(), RowTextOnWindow(row), GetItemText(row), style)) {
    // On failure the row goes back to normal drawing.
    m_editIndex = -1;
    return;
  }
  m_focused = 1;
  UpdateControl(1);
}

void DListBox::EndEdit(bool keep) {
  if (!m_editor || !m_editor->IsOpen()) return;
  m_editor->End(keep ? EditEnd::kFocusLost : EditEnd::kCancelled);
}

// Escape (or a change of the rows) drops the new name; Enter and focus loss keep it.
void DListBox::OnRenamed(const std::wstring& text, EditEnd how) {
  const int row = m_editIndex;
  // Edit state is cleared first so nothing below sees a stale row.
  m_editIndex = -1;
  m_focused = 0;
  bool renamed = false;
  if (how != EditEnd::kCancelled) {
    Lock g(m_itemLock);
    // The row is re-checked because the rows may have changed while editing. An unchanged name
    // sends no notification.
    if (row >= 0 && row < static_cast<int>(m_items.size()) && m_items[row].text != text) {
      m_items[row].text = text;
      renamed = true;
    }
  }
  UpdateControl(1);
  // Last: the parent may remove the list.
  if (renamed) SendMessageW(29, 0, row);
}

// ---- Input ---------------------------------------------------------------------------------

int DListBox::RowAt(CPoint contentPt) const {
  if (!InsideList(contentPt)) return -1;
  // contentPt is in scrolled content coordinates: InsideList removes the scroll to test the window
  // rect, and the row comes straight from content y. With top 100 and height 30, y 175 is row 2.
  const int row = (contentPt.y - m_rect.top) / m_itemHeight;
  return row < GetItemCount() ? row : -1;
}

bool DListBox::InsideList(CPoint contentPt) const {
  const CSize offset = GetScrollOffset();
  return m_rect.PtInRect(CPoint(contentPt.x - offset.cx, contentPt.y - offset.cy));
}

int DListBox::OnControlMouseMove(UINT, CPoint pt) {
  const int row = RowAt(pt);
  if (row != m_hover) {
    m_hover = row;
    UpdateControl(1);
  }
  return 1;
}

int DListBox::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled || !InsideList(pt)) return 0;
  const int row = RowAt(pt);
  m_hover = row;
  // A click on the row being edited leaves the editor open. A click anywhere else keeps the typed
  // name and closes it.
  if (m_editIndex >= 0 && m_editIndex != row) EndEdit(true);
  // A click below the last row gives -1, clearing the selection, and code 1 is sent with that -1
  // cast to UINT.
  m_selected = row;
  UpdateControl(1);
  SendMessageW(1, static_cast<UINT>(row), 0);
  return 1;
}

int DListBox::OnControlLButtonUp(UINT, CPoint pt) {
  const int row = RowAt(pt);
  // Releases over empty space are not consumed and send nothing.
  if (!m_enabled || row < 0) return 0;
  SetCurSel(row);
  SendMessageW(2, static_cast<UINT>(row), 0);
  return 1;
}

int DListBox::OnControlRButtonUp(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  m_hover = RowAt(pt);
  m_selected = m_hover;
  UpdateControl(1);
  // The selection changes even outside the list, but code 5 is sent only for points inside it.
  if (InsideList(pt)) SendMessageW(5, static_cast<UINT>(m_selected), 0);
  return 1;
}

int DListBox::OnControlScroll(int kind, UINT down, CPoint pt) {
  // The editor does not follow the rows: a rename in progress is taken as it stands.
  EndEdit(true);
  return MPanel::OnControlScroll(kind, down, pt);
}

LONG DListBox::OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) {
  // A code 8 from one of the list's own scroll bars ends the rename, keeping its text, before the
  // notification is passed on.
  if (code == 8 && IsScrollBar(GetControl(id))) EndEdit(true);
  // The base passes every notification of the list's parts on to its parent.
  return MPanel::OnMessage(id, code, wParam, lParam);
}

// ---- Drawing -------------------------------------------------------------------------------

void DListBox::DrawControl(HDC& dc, CRect clip) {
  CRect visible;
  if (!visible.IntersectRect(clip, m_rect)) return;
  const int offset = GetScrollOffset().cy;
  // The scroll bar's strip is left out of row fills when it is shown.
  const int right = m_vertical->IsVisible() ? m_rect.right - m_thickness : m_rect.right;
  const Font font = GetTitleFont();
  const DWORD fill = Manager::m_select_color;
  cairo_save(dc);
  cairo_rectangle(dc, visible.left, visible.top, visible.Width(), visible.Height());
  cairo_clip(dc);
  Lock g(m_itemLock);
  const int count = static_cast<int>(m_items.size());
  // Only rows meeting the clip are drawn. With top 100, height 30, offset 45 and clip 100 to 250,
  // rows 1 through 6 are drawn, capped at the last row.
  const int first = std::max(0, (visible.top - m_rect.top + offset) / m_itemHeight);
  const int last = std::min(count - 1, (visible.bottom - m_rect.top + offset) / m_itemHeight);
  for (int i = first; i <= last; ++i) {
    const int top = m_rect.top + i * m_itemHeight - offset;
    const CRect row(m_rect.left, top, right, top + m_itemHeight);
    // Hover and selection share one fill colour.
    if (i == m_hover || i == m_selected) MRender::DrawColor(dc, row, fill);
    if (m_icons) {
      const int w = m_icons->GetWidth() / m_iconCount, h = m_icons->GetHeight();
      // A selected row draws icon frame 1; a strip with a single frame falls back to frame 0.
      const int frame = std::min(i == m_selected ? 1 : 0, m_iconCount - 1);
      const int x = row.left + (kIconColumn - w) / 2, y = row.top + (m_itemHeight - h) / 2;
      MRender::DrawImage(dc, m_icons.get(), CRect(x, y, x + w, y + h), frame * w, 0, w, h);
    }
    if (i == m_editIndex) {
      if (m_editImage) {
        const int w = m_editImage->GetWidth() / m_editImageCount, h = m_editImage->GetHeight();
        const CRect back(row.left + kEditLeft, row.top, row.right - kEditRightMargin, row.bottom);
        MRender::DrawImageFrame(dc, m_editImage.get(), back, std::min(1, m_editImageCount - 1) * w, 0, w, h,
                                kEditCorner);
      }
      // The edited row shows the edit background and no text, because the editor window draws the
      // text over it.
      continue;
    }
    CRect text(row.left + kIconColumn, row.top, row.right - kTextRightMargin, row.bottom);
    // Text stops 30 pixels short of the right edge and is cut with an ellipsis on a single centred
    // line.
    MRender::DrawTextW(dc, text, m_items[i].text.c_str(), m_textColor.ToCOLORREF(), &font,
                       DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS);
  }
  cairo_restore(dc);
}

}  // namespace Tessel
