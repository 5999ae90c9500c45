#pragma once
// The list inside a combo box's popup: rows 30 pixels high, the row under the mouse
// highlighted, a vertical scroll bar while the rows do not fit (one wheel notch scrolls two
// steps). Releasing the mouse over a row after a press in the list reports code 2 with
// wParam = the row and lParam = 19 to its parent, the popup window.

#include <mutex>
#include <vector>

#include "tessel/controls/MPanel.h"

namespace Tessel {

// One entry of a combo box: what the field and its list show, and the program's value.
struct ComboItem {
  CString text;
  CString icon;       // skin file; empty for none
  Color colour = 0;   // the row's text colour; alpha 0: the list's
  long data = 0;
};

class CComboBoxList : public MPanel {
 public:
  static constexpr int kRowHeight = 30;
  static constexpr UINT kChoiceCode = 2;
  static constexpr LONG kChoiceTag = 19;
  static constexpr DWORD kHoverColour = 0xFF0FA8FD;

  CComboBoxList(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  const wchar_t* GetClassNameW() const override { return L"CComboBoxList"; }
  void SetItems(std::vector<ComboItem> items);
  int GetCount() const;
  int GetHoverRow() const { return m_hoverRow; }
  // The row under a window point (scrolling counted), -1 between or outside the rows.
  int RowAt(CPoint pt) const;
  // The first row shown at the top, in pixels of content scrolled away.
  int GetTopOffset() const { return GetScrollOffset().cy; }

  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlMouseMove(UINT flags, CPoint pt) override;
  int OnControlLButtonDown(UINT flags, CPoint pt) override;
  int OnControlLButtonUp(UINT flags, CPoint pt) override;
  int OnControlScroll(int kind, UINT down, CPoint pt) override;
  void SetControlRect(CRect rect) override;
  // Rows are hit-tested against the scrolled content here, not by the panel.
  int OnMousePointChange(CPoint&) override { return 0; }

 private:
  void SetHoverRow(int row);
  void UpdateRange();

  std::vector<ComboItem> m_items;
  mutable std::recursive_mutex m_itemLock;
  int m_hoverRow = -1;
  int m_pressed = 0;
};

}  // namespace Tessel
