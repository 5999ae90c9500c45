#pragma once
// The macro editor's event list: one row per key event with its name, "Key Down" / "Key Up"
// and its delay, which is edited in place. The rows are drawn by the list itself (only the
// visible ones); the vertical bar shows while they do not fit, and adding a row scrolls so
// that it is the last one visible.
//
// Notifications: 1 left press inside (new selection or -1, 0); 5 right release over a row
// (selection, 0); 29 the delay editor closed with a changed number (0, row); 26 the
// editor's text changed (0, 0; the text is the list's title meanwhile); the scroll
// bars' own notifications pass on with their ids (1, 2).

#include <memory>
#include <mutex>
#include <vector>

#include "tessel/controls/MPanel.h"

namespace Tessel {

struct RecordItem {
  CString text;
  int type = 0;  // 2 key press, 3 key release
  int value = 0;
  int delay = 0;
  CRect rect;  // in the list's drawing surface, set when drawn
};

// The in-place editor the list lays over a row's delay cell. The list owns it, opens it on
// a press in the delay cell and reads it back when the edit ends. Unless one is set, the
// list makes the toolkit's edit window on first use (digits only, five characters).
class RecordDelayEditor {
 public:
  virtual ~RecordDelayEditor() = default;
  // Shows the editor over `rect` (client coordinates of the list's window) with `text`, the
  // caret after its last character and the keyboard focus.
  virtual void Open(CRect rect, const CString& text) = 0;
  virtual CString GetText() const = 0;
  // Hides it; it is opened again for the next edit.
  virtual void Close() = 0;
};

// The delay typed into the editor: an empty text counts as 10; otherwise the leading digits
// of the first five characters (the editor's limit, also for pasted text), 0 when none.
int ParseDelayText(const CString& text);

class CRecordList : public MPanel {
 public:
  static constexpr int kNameLeft = 0, kNameRight = 160, kTypeLeft = 180, kTypeRight = 280, kDelayLeft = 300,
                       kDelayRight = 420, kWheelRows = 10, kDelayChars = 5, kEmptyDelay = 10;

  CRecordList(MObject* parent, UINT id, CRect rect, int visible = 1);
  ~CRecordList() override;

  const wchar_t* GetClassNameW() const override { return L"CRecordList"; }

  int AddString(CString text, int type, int value, int delay);
  bool UpdateDelayTime(int delay);
  int GetItemCount() const;
  int SetCurSel(int row);
  int GetCurSel() const { return m_select; }
  int GetHoverItem() const { return m_hover; }
  void SetItemHeight(int height);
  int GetItemHeight() const { return m_rowHeight; }
  int DeleteItem(int row);
  int DeleteAllItems();
  void SwapItem(int a, int b);
  std::vector<RecordItem*> GetRecordItems() const;
  // The pixels the content is scrolled by.
  int GetContentOffset() const;

  void SetDelayEditor(std::unique_ptr<RecordDelayEditor> editor);
  void ShowEdit();
  // Ends an edit: unless forced, an edit of the selected row stays open.
  void HideEdit(bool force);
  int GetEditingRow() const { return m_editRow; }
  bool IsEditing() const { return m_editRow >= 0; }

  void SetControlRect(CRect rect) override;
  // The rows are the list's own drawing, not scrolled children: points stay as they are.
  int OnMousePointChange(CPoint&) override { return 0; }
  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlMouseMove(UINT flags, CPoint pt) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;
  int OnControlRButtonUp(UINT flags, CPoint pt) override;
  int OnControlScroll(int kind, UINT down, CPoint pt) override;
  int SetControlFocus(int focus) override;
  LONG OnMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;

 private:
  int ContentHeight() const;
  void UpdateScroll(bool toEnd);
  // The row under a window point, -1 when none.
  int RowAt(CPoint pt) const;
  // Where a row is on the window (its full width), by the current scroll offset.
  CRect RowWindowRect(int row) const;
  void DiscardEdit();
  void OnEditorText(const CString& text);
  friend class EditWindowDelayEditor;

  mutable std::mutex m_itemLock;
  std::vector<std::unique_ptr<RecordItem>> m_items;
  int m_rowHeight = 41;
  int m_hover = -1, m_select = -1, m_editRow = -1;
  std::unique_ptr<RecordDelayEditor> m_editor;
};

}  // namespace Tessel
