#pragma once
// The list of mouse buttons beside the picture: one row per button with its name and the
// description of what it does, 27 pixels high (scaled) and 5 apart. The selected row is
// filled with the selection colour, the hovered one outlined in it. Mouse rules and
// notifications: see MItemPanel. A press on empty space reports -1 (wParam 0xFFFFFFFF):
// the main window must ignore it rather than make row 0 current.
//
// The description is set and read by the button's key value (the caller knows the buttons
// by their codes, 208 and up, not by row).

#include <vector>

#include "tessel/widgets/MItemPanel.h"

namespace Tessel {

class MouseKeyCtrl : public MItemPanel {
 public:
  static constexpr int kRowHeight = 27, kRowGap = 5;

  MouseKeyCtrl(MObject* parent, UINT id, CRect rect, int visible = 1);

  const wchar_t* GetClassNameW() const override { return L"MouseKeyCtrl"; }

  // Appends a row; returns count - 1.
  int AddItem(CString keyName, CString keyDesc, int keyValue);
  int DeleteAllItems();
  // The key name, by row; a bad row changes nothing or gives "".
  void SetItemText(int index, CString keyName);
  CString GetItemKeyName(int index) const;
  // The description of the row with that key value: 1 when found, 0 (nothing changed) when not.
  int SetItemKeyDesc(int keyValue, CString keyDesc);
  // "" when no row has that key value.
  CString GetItemKeyDesc(int keyValue) const;
  int GetItemKeyValue(int index) const;
  // The row of the first item with that key value, -1 when none has it.
  int FindItem(int keyValue) const;
  int GetItemCount() const override;
  // The row rectangle, relative to the control (empty for a bad row).
  CRect GetRowRect(int index) const;

  void DrawControl(HDC& dc, CRect clip) override;

 protected:
  int HitTest(CPoint local) const override;

 private:
  struct Item {
    CString name, desc;
    int keyValue = 0;
  };
  CRect RowRect(int index) const;
  int FindLocked(int keyValue) const;

  std::vector<Item> m_items;
};

}  // namespace Tessel
