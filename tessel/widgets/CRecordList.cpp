/*
 * Implements a scrollable list of recorded key events that draws its own rows and lets the user
 * edit each row's delay in place. Rows live in m_items as owned pointers guarded by m_itemLock.
 * Each mutator changes them under the lock, then recomputes the virtual height through
 * UpdateScroll and repaints. Drawing and hit-testing both place rows from m_rowHeight and
 * GetContentOffset. A press in the delay column opens a RecordDelayEditor over that row's cell;
 * HideEdit parses the text back into the row, while DiscardEdit closes the editor without reading
 * it.
 */
#include "tessel/widgets/CRecordList.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "tessel/controls/MScroll.h"
#include "tessel/framework/ControlFactory.h"
#include "tessel/framework/EditWindow.h"
#include "tessel/framework/Manager.h"
#include "tessel/framework/PaintManager.h"
#include "tessel/render/MRender.h"

namespace Tessel {
namespace {

// Registers the class with the control factory under L"CRecordList", built by the panel factory
// with the kNoTitle and kNoEnabled options.
const ControlFactory::Registration kRow{
    ControlFactory::Entry<CRecordList, ControlFactory::kNoTitle, ControlFactory::kNoEnabled>(
        L"CRecordList", ControlFactory::kPanelFactory)};

// Notification codes for SendMessageW: kPress on a left press, kRightRelease over a row,
// kEditorText on each editor keystroke and kDelayChanged after a new delay is stored. kScrolled is
// the code from the scroll bars that OnMessage reacts to.
constexpr UINT kPress = 1, kRightRelease = 5, kScrolled = 8, kEditorText = 26, kDelayChanged = 29;
constexpr Color kEditorBackground = 0xFF3E3B36, kEditorForeground = 0xFFFFFFFF;

// Gives the text of the type column; any type other than 2 or 3 shows as empty.
const wchar_t* TypeLabel(int type) { return type == 2 ? L"Key Down" : type == 3 ? L"Key Up" : L""; }

}  // namespace

// The toolkit's edit window as the delay editor. Enter or the keyboard going elsewhere
// keeps the typed delay; Escape drops it.
class EditWindowDelayEditor : public RecordDelayEditor {
 public:
  // Forwards each keystroke to the list. When the window ends by itself, a cancel discards the
  // edit and any other end stores it through a forced HideEdit. m_closing silences this handler
  // while Close ends the window, because HideEdit and DiscardEdit already call Close themselves
  // and would otherwise be entered again.
  explicit EditWindowDelayEditor(CRecordList* list) : m_list(list) {
    m_window.SetChangeHandler([this](const std::wstring& text) { m_list->OnEditorText(text); });
    m_window.SetEndHandler([this](const std::wstring&, EditEnd how) {
      if (m_closing) return;
      if (how == EditEnd::kCancelled)
        m_list->DiscardEdit();
      else
        m_list->HideEdit(true);
    });
  }
  // Uses the list's title font and fixed colours, and allows only kDelayChars digits. The window
  // opens on the manager's paint window, or with a null parent when the list has no manager.
  void Open(CRect rect, const CString& text) override {
    EditWindowStyle style;
    style.font = m_list->GetTitleFont();
    style.textColour = kEditorForeground;
    style.background = kEditorBackground;
    style.limit = CRecordList::kDelayChars;
    style.digitsOnly = true;
    PaintManager* manager = m_list->GetManager();
    m_window.Open(manager ? manager->GetPaintWnd() : nullptr, rect, text, style);
  }
  CString GetText() const override { return m_window.GetText(); }
  // Returns early when the window is already closed. Otherwise it ends the window as a focus loss,
  // with m_closing set so the end handler does nothing.
  void Close() override {
    if (!m_window.IsOpen()) return;
    m_closing = true;
    m_window.End(EditEnd::kFocusLost);
    m_closing = false;
  }
  EditWindow& Window() { return m_window; }

 private:
  CRecordList* m_list;
  EditWindow m_window;
  bool m_closing = false;
};

// Reads the leading '0' to '9' characters, at most kDelayChars of them, and stops at the first
// other character. For example, "12a4" gives 12, "1234567" gives 12345, "x9" gives 0 and an empty
// text gives kEmptyDelay. Five digits at most means the value never exceeds 99999.
int ParseDelayText(const CString& text) {
  if (text.empty()) return CRecordList::kEmptyDelay;
  int value = 0;
  for (size_t i = 0; i < text.size() && i < static_cast<size_t>(CRecordList::kDelayChars); ++i) {
    if (!std::iswdigit(text[i]) || text[i] > L'9') break;
    value = value * 10 + (text[i] - L'0');
  }
  return value;
}

CRecordList::CRecordList(MObject* parent, UINT id, CRect rect, int visible) : MPanel(parent, id, rect, visible) {
  // The list starts with no rows, so the vertical bar starts hidden.
  m_vertical->SetVisible(0);
}

CRecordList::~CRecordList() = default;

// ---- Rows --------------------------------------------------------------------------------

int CRecordList::AddString(CString text, int type, int value, int delay) {
  int index;
  {
    // The lock covers only the vector change. UpdateScroll and UpdateControl run after it is
    // released, because they lock m_itemLock again (through GetItemCount or drawing) and
    // std::mutex is not recursive.
    std::lock_guard<std::mutex> g(m_itemLock);
    auto item = std::make_unique<RecordItem>();
    item->text = std::move(text), item->type = type, item->value = value, item->delay = delay;
    m_items.push_back(std::move(item));
    // The new row's index is the size minus one; for example, the third row added returns 2.
    index = static_cast<int>(m_items.size()) - 1;
  }
  // Passing true scrolls to the end so the new row is the last one visible.
  UpdateScroll(true);
  UpdateControl(1);
  return index;
}

// Changes only the last row, the one most recently added; with no rows it returns false and does
// not repaint.
bool CRecordList::UpdateDelayTime(int delay) {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    if (m_items.empty()) return false;
    m_items.back()->delay = delay;
  }
  UpdateControl(1);
  return true;
}

int CRecordList::GetItemCount() const {
  std::lock_guard<std::mutex> g(m_itemLock);
  return static_cast<int>(m_items.size());
}

int CRecordList::SetCurSel(int row) {
  // -1 is accepted and clears the selection. Any other out-of-range row returns 0 and leaves the
  // selection alone. A repaint happens only when the selection actually changes.
  if (row < -1 || row >= GetItemCount()) return 0;
  if (row != m_select) {
    m_select = row;
    UpdateControl(1);
  }
  return 1;
}

void CRecordList::SetItemHeight(int height) {
  // Zero or negative heights are ignored, which keeps the divisions by m_rowHeight in drawing and
  // RowAt valid.
  if (height <= 0) return;
  m_rowHeight = height;
  UpdateScroll(false);
}

int CRecordList::DeleteItem(int row) {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    // Returns 0 without touching any state for a row outside 0..size-1.
    if (row < 0 || row >= static_cast<int>(m_items.size())) return 0;
    m_items.erase(m_items.begin() + row);
  }
  // Indices may now name different rows, so any open edit is dropped unsaved, and hover and
  // selection are cleared.
  DiscardEdit();
  m_hover = m_select = -1;
  UpdateScroll(false);
  UpdateControl(1);
  return 1;
}

int CRecordList::DeleteAllItems() {
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    m_items.clear();
  }
  DiscardEdit();
  m_hover = m_select = -1;
  UpdateScroll(false);
  UpdateControl(1);
  return 1;
}

// Swaps only the owned pointers, so pointers from GetRecordItems still reach the same items. No
// repaint or scroll update is requested here.
void CRecordList::SwapItem(int a, int b) {
  std::lock_guard<std::mutex> g(m_itemLock);
  const int n = static_cast<int>(m_items.size());
  if (a == b || a < 0 || b < 0 || a >= n || b >= n) return;
  std::swap(m_items[a], m_items[b]);
}

// The returned raw pointers stay valid only while their items remain in m_items; the lock is held
// only while they are copied.
std::vector<RecordItem*> CRecordList::GetRecordItems() const {
  std::lock_guard<std::mutex> g(m_itemLock);
  std::vector<RecordItem*> out;
  for (const auto& item : m_items) out.push_back(item.get());
  return out;
}

// ---- Scrolling ---------------------------------------------------------------------------

int CRecordList::ContentHeight() const { return GetItemCount() * m_rowHeight; }

// Sets the virtual height to rows times row height (10 rows of 41 pixels give 410) and keeps the
// horizontal bar hidden. With toEnd and a visible vertical bar, it jumps to the bar's maximum.
// When the bar is hidden, it resets the position to 0 so no stale offset remains.
void CRecordList::UpdateScroll(bool toEnd) {
  SetVirtualHeight(ContentHeight());
  m_horizontal->SetVisible(0);
  if (toEnd && m_vertical->IsVisible())
    m_vertical->SetScrollCurrentPos(m_vertical->GetScrollMaxRange());
  else if (!m_vertical->IsVisible())
    m_vertical->SetScrollCurrentPos(0);
}

// Maps the bar position, ranging over 0..range, onto the pixel overflow. With 410 pixels of
// content in a 300-pixel list, the overflow is 110, so position 50 of a range of 100 gives 55. The
// product is computed in long long; an empty range or no overflow gives 0.
int CRecordList::GetContentOffset() const {
  const int content = ContentHeight(), range = m_vertical->GetScrollMaxRange();
  if (range < 1 || content <= m_rect.Height()) return 0;
  return static_cast<int>(static_cast<long long>(m_vertical->GetScrollCurrentPos()) * (content - m_rect.Height()) /
                          range);
}

void CRecordList::SetControlRect(CRect rect) {
  MPanel::SetControlRect(rect);
  UpdateScroll(false);
}

// The wheel does nothing while the content fits. Otherwise it moves kWheelRows bar steps, clamped
// to 0..range. Only an actual change of position commits an open edit and repaints, so the editor
// does not stay over a row that moved.
int CRecordList::OnControlScroll(int, UINT down, CPoint) {
  if (ContentHeight() <= m_rect.Height()) return 0;
  const int before = m_vertical->GetScrollCurrentPos();
  const int step = kWheelRows * m_vertical->GetScrollStep();
  m_vertical->SetScrollCurrentPos(std::clamp(before + (down ? step : -step), 0, m_vertical->GetScrollMaxRange()));
  m_vertical->UpdateControl(1);
  if (m_vertical->GetScrollCurrentPos() != before) {
    HideEdit(true);
    UpdateControl(1);
  }
  return 1;
}

LONG CRecordList::OnMessage(UINT id, UINT code, UINT, LONG) {
  // Repaints when either bar reports a scroll, so the rows follow a bar that is dragged directly.
  if (code == kScrolled && (id == kVerticalBarId || id == kHorizontalBarId)) UpdateControl(1);
  return 0;
}

// ---- Drawing -----------------------------------------------------------------------------

void CRecordList::DrawControl(HDC& dc, CRect) {
  // Draws only the rows from first to last that meet the view. With h 41 and an offset of 55,
  // first is 1 and y0 is 14, so row 1 starts 14 pixels above the slice top and is partly clipped.
  // last is (height + offset) / h, capped at the final row.
  DrawFromCache(dc, 1, 0, [this](HDC& cache, const CRect& slice, int) {
    const int h = m_rowHeight, c = GetContentOffset();
    const Font font = GetTitleFont();
    const DWORD outline = Manager::GetSelectColor();
    // The lock spans the whole loop, so the count and the element reads see the same vector.
    std::lock_guard<std::mutex> g(m_itemLock);
    const int count = static_cast<int>(m_items.size());
    if (!count) return;
    const int first = std::max(c / h, 0);
    const int last = std::clamp((m_rect.Height() + c) / h, 0, count - 1);
    const int y0 = std::max(c - first * h, 0);
    for (int i = first; i <= last; ++i) {
      RecordItem& item = *m_items[i];
      const int y = (i - first) * h;
      // item.rect is recorded relative to the first visible row and the slice width, without the
      // y0 shift.
      item.rect = CRect(0, y, slice.Width(), y + h);
      const int top = slice.top + y - y0;
      if (i == m_select || i == m_hover)
        MRender::DrawRoundRectange(cache, slice.left + 0.5f, top + 0.5f, slice.Width() - 2.0f, h - 1.0f, 1000, outline,
                                   1, false, 0);
      // Each column is drawn centred within its fixed horizontal span, from kXLeft to kXRight.
      auto cell = [&](int left, int right, const wchar_t* text) {
        MRender::DrawString(cache, CRect(slice.left + left, top, slice.left + right, top + h), text, font, m_textColor,
                            DT_CENTER, DT_VCENTER);
      };
      cell(kNameLeft, kNameRight, item.text.c_str());
      cell(kTypeLeft, kTypeRight, TypeLabel(item.type));
      cell(kDelayLeft, kDelayRight, std::to_wstring(item.delay).c_str());
    }
  });
}

// ---- Mouse and focus ---------------------------------------------------------------------

int CRecordList::RowAt(CPoint pt) const {
  // Adds the scroll offset before dividing. With m_rect.top 100, an offset of 55 and h 41, y 130
  // gives (30 + 55) / 41 = 2. A point below the last row gives -1.
  if (!m_rect.PtInRect(pt) || m_rowHeight <= 0) return -1;
  const int row = (pt.y - m_rect.top + GetContentOffset()) / m_rowHeight;
  return row < GetItemCount() ? row : -1;
}

CRect CRecordList::RowWindowRect(int row) const {
  // The inverse of RowAt: the row's top in window coordinates, moved up by the current offset.
  const int top = m_rect.top + row * m_rowHeight - GetContentOffset();
  return CRect(m_rect.left, top, m_rect.right, top + m_rowHeight);
}

int CRecordList::OnControlMouseMove(UINT, CPoint pt) {
  if (!IsEnabled()) return 0;
  const int hover = RowAt(pt);
  if (hover != m_hover) {
    m_hover = hover;
    UpdateControl(1);
  }
  // Hover is tracked even outside the rect (RowAt then gives -1), but the move is reported as
  // handled only inside.
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int CRecordList::OnControlLButtonDown(UINT, CPoint pt) {
  // The press selects the row under it, or -1 below the last row. Only a press in the delay column
  // of a real row opens the editor. Elsewhere, HideEdit(false) keeps an edit of the newly selected
  // row open and commits any other. kPress is sent even for -1, cast to UINT.
  if (!IsEnabled() || !m_rect.PtInRect(pt)) return 0;
  m_hover = RowAt(pt);
  const int before = m_select;
  m_select = m_hover;
  if (m_select >= 0 && pt.x >= m_rect.left + kDelayLeft && pt.x < m_rect.left + kDelayRight)
    ShowEdit();
  else
    HideEdit(false);
  SendMessageW(kPress, static_cast<UINT>(m_select), 0);
  if (m_select != before) UpdateControl(1);
  return 1;
}

int CRecordList::OnControlRButtonUp(UINT, CPoint pt) {
  if (!IsEnabled()) return 0;
  const int before = m_select;
  // The selection follows the release even outside the rect, where it becomes -1. kRightRelease is
  // sent only over a row.
  m_hover = RowAt(pt);
  m_select = m_hover;
  if (m_select >= 0) SendMessageW(kRightRelease, static_cast<UINT>(m_select), 0);
  if (m_select != before) UpdateControl(1);
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int CRecordList::SetControlFocus(int focus) {
  m_focused = focus;
  // Losing focus commits any open edit, then repaints so the stored delay shows.
  if (!focus && IsEditing()) {
    HideEdit(true);
    UpdateControl(1);
  }
  return 0;
}

// ---- The delay editor --------------------------------------------------------------------

void CRecordList::SetDelayEditor(std::unique_ptr<RecordDelayEditor> editor) {
  // Any open edit is dropped through the old editor before that editor is destroyed.
  DiscardEdit();
  m_editor = std::move(editor);
}

void CRecordList::ShowEdit() {
  // Creates the default edit-window editor lazily. It needs both a selection and a hover row. The
  // initial text is the hovered row's delay, which after a press is the same row as the selection.
  if (!m_editor) m_editor = std::make_unique<EditWindowDelayEditor>(this);
  if (!IsEnabled() || m_select < 0 || m_hover < 0) return;
  CString text;
  {
    std::lock_guard<std::mutex> g(m_itemLock);
    if (m_hover >= static_cast<int>(m_items.size())) return;
    text = std::to_wstring(m_items[m_hover]->delay);
  }
  // An edit of another row is committed first, so its typed delay is not lost.
  if (m_editRow >= 0 && m_editRow != m_select) HideEdit(true);
  m_editRow = m_select;
  const CRect row = RowWindowRect(m_editRow);
  const int s = m_fontSize;
  // Centres an m_fontSize-tall box in the row, raised by 3 pixels and made 3 taller. With a
  // 41-pixel row and size 14, the top is row.top + 13 - 3 = row.top + 10 and the cell is 17 high.
  const int top = row.top + (row.Height() - s) / 2 - 3;
  CRect cell(m_rect.left + kDelayLeft, top, m_rect.left + kDelayRight, top + s + 3);
  m_editor->Open(cell, text);
  m_focused = 1;
}

void CRecordList::HideEdit(bool force) {
  // Unforced calls keep an edit of the current selection open. m_editRow is cleared before the
  // text is read and the editor closed, so calls made during the close see no edit.
  if (!force && m_editRow == m_select) return;
  m_focused = 0;
  const int row = m_editRow;
  m_editRow = -1;
  if (!m_editor) return;
  bool changed = false;
  if (row >= 0) {
    // The text goes through ParseDelayText, so an emptied box stores kEmptyDelay. The row is
    // written, and kDelayChanged sent with the row in lParam, only when the delay actually
    // differs.
    const int delay = ParseDelayText(m_editor->GetText());
    std::lock_guard<std::mutex> g(m_itemLock);
    if (row < static_cast<int>(m_items.size()) && m_items[row]->delay != delay) {
      m_items[row]->delay = delay;
      changed = true;
    }
  }
  m_editor->Close();
  if (!changed) return;
  SendMessageW(kDelayChanged, 0, row);
  UpdateControl(1);
}

void CRecordList::OnEditorText(const CString& text) {
  // Puts the live text into the list's title, where a receiver of kEditorText can read it.
  SetControlTitle(text.c_str());
  SendMessageW(kEditorText, 0, 0);
}

void CRecordList::DiscardEdit() {
  // Closes without reading the text, so the row keeps its old delay; does nothing when no edit is
  // open.
  if (m_editRow < 0) return;
  m_editRow = -1;
  m_focused = 0;
  if (m_editor) m_editor->Close();
}

}  // namespace Tessel
