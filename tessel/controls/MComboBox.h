#pragma once
// A drop-down combo box: a skinned field showing the selected item's text, and a popup list
// (CComboBoxWnd) opened by a click on the field. A row chosen in the list becomes the
// selection and is reported to the parent as code 2 (row, 0); SetCurSel never reports.
//
// Field states: 0 normal, 1 hover, 2 pressed or open, 3 disabled (the skin strip's frames).
// Index arguments outside their range change nothing and answer 0 or -1 as each operation
// says. The item list has its own lock: drawing may be asked for while the program changes
// the items.

#include <memory>
#include <mutex>
#include <vector>

#include "tessel/controls/CComboBoxList.h"
#include "tessel/controls/MControlFont.h"

namespace Tessel {

class CComboBoxWnd;

class MComboBox : public MControlFont {
 public:
  static constexpr int kRowHeight = CComboBoxList::kRowHeight;
  static constexpr int kVisibleRows = 5;
  // The popup sits this far below the field; it adds this much to the rows' height.
  static constexpr int kPopupGap = 2, kPopupPadding = 12;
  static constexpr UINT kChoiceCode = 2;

  MComboBox(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);
  ~MComboBox() override;

  const wchar_t* GetClassNameW() const override { return L"ComboBox"; }

  int AddItem(const wchar_t* text, long data = 0, const wchar_t* icon = nullptr, Color colour = 0);
  int InsertItem(int index, const wchar_t* text, long data = 0, const wchar_t* icon = nullptr, Color colour = 0);
  int SetItemText(int index, const CString& text);
  CString GetItemText(int index) const;
  int SetItemData(int index, long data);
  long GetItemData(int index) const;
  int GetCount() const;
  int SetCurSel(int index);
  int GetCurSel() const { return m_sel; }
  long GetCurData() const;
  int FindData(long data) const;
  int SelectData(long data);
  int DeleteItem(int index);
  int DelAllItems();

  void SetBackImage(const wchar_t* file);
  void SetBackImage(UINT id, const CString& type);
  void SetScrollResID(UINT vertical, UINT horizontal) { m_scrollV = vertical, m_scrollH = horizontal; }
  // The field skin's nine-grid margins (left 6, top 6, right 32, bottom 6 by default).
  void SetShowModeMID(int left, int top, int right, int bottom);
  // Where the title is drawn, relative to the control (default: inset 3, 26 less on the right).
  void SetTextRect(CRect rect);
  CRect GetTextRect() const;

  // The popup: its height for `count` items, and whether it is open.
  static int PopupHeight(int count);
  int IsOpen() const { return m_open; }
  // The open popup window, null when closed.
  CComboBoxWnd* GetPopup() const { return m_open ? m_popup : nullptr; }
  // Opens the list below the field (what a click on the field does); 1 when it opened.
  int OpenList();
  // The field state shown: 0 normal, 1 hover, 2 pressed or open, 3 disabled.
  int GetShownState() const;

  LONG OnBaseMessage(UINT id, UINT code, UINT wParam, LONG lParam) override;
  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlMouseMove(UINT flags, CPoint pt) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;
  int OnControlLButtonUp(UINT flags, CPoint pt) override;
  void SetControlEnabled(int enabled) override;
  void SetControlTitle(const wchar_t* title) override;

 private:
  bool ValidIndex(int index) const { return index >= 0 && index < GetCount(); }
  void SetState(int state);
  // Lets go of the popup: it no longer reports here, and goes away now or, when it is in
  // the middle of a message (the choice that led here), right after it.
  void ReleasePopup();
  void OnPopupChoice(int row);

  std::vector<ComboItem> m_items;
  mutable std::recursive_mutex m_itemLock;
  int m_sel = -1;
  int m_state = 0;
  int m_pressed = 0;
  int m_open = 0;
  CComboBoxWnd* m_popup = nullptr;  // owned: released through ReleasePopup
  CRect m_textRect;                 // empty: the default
  int m_margins[4] = {6, 6, 32, 6};
  CString m_backImage;
  UINT m_backId = 0;
  CString m_backType;
  UINT m_scrollV = 0, m_scrollH = 0;
};

}  // namespace Tessel
