#pragma once
// The call-out labels over the mouse picture: per button a line between two points, a dot
// at one end and a label (two-frame skin: 0 normal, 1 selected) at the other, on the side
// the item's direction gives. The item under the pointer and the selected one are lit.
// Mouse rules and notifications: see MItemPanel. A press on empty space reports -1
// (wParam 0xFFFFFFFF): the main window must ignore it rather than make item 0 current.

#include <vector>

#include "tessel/widgets/MItemPanel.h"
#include "tessel/widgets/MouseLayout.h"

namespace Tessel {

class MouseCtrl : public MItemPanel {
 public:
  MouseCtrl(MObject* parent, UINT id, CRect rect, int visible = 1);

  const wchar_t* GetClassNameW() const override { return L"MouseCtrl"; }

  // Appends an item; returns count - 1.
  int AddItem(CString text, int keyValue, int direction, CPoint a, CPoint b);
  // Replaces the items by the layout's call-outs that lie on its picture; returns how many
  // were placed (a call-out off the picture would draw over other controls).
  int SetLayout(const MouseLayout& layout);
  int DeleteAllItems();
  // By index; an index outside the items changes nothing or gives "" / 0.
  void SetItemText(int index, CString text);
  CString GetItemText(int index) const;
  int GetItemKeyValue(int index) const;
  // The index of the first item with that key value, -1 when none has it.
  int FindItem(int keyValue) const;
  int GetItemCount() const override;
  // The label rectangle of an item at the current scale, relative to the control (its hit
  // area; empty for a bad index).
  CRect GetLabelRect(int index) const;

  void DrawControl(HDC& dc, CRect clip) override;

 protected:
  int HitTest(CPoint local) const override;

 private:
  std::vector<MouseCallout> m_items;
};

}  // namespace Tessel
