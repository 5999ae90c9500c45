#pragma once
// The item list of the dialog factory: a DListBox whose double click on a row reports code 3
// (row, 0) instead of counting as a second press.

#include "tessel/controls/DListBox.h"

namespace Tessel {

class MListBox : public DListBox {
 public:
  MListBox(MObject* parent, UINT id, CRect rect, int visible = 1);
  int OnControlLButtonDblClk(UINT flags, CPoint pt) override;
};

}  // namespace Tessel
