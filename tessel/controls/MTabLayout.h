#pragma once
// A page: a panel a tab bar shows and hides. It draws nothing of its own, and only points
// over one of its children belong to it, so empty parts of a page let the mouse through
// to whatever lies beneath. The animation timer reaches its animated children.

#include "tessel/controls/MPanel.h"

namespace Tessel {

class MTabLayout : public MPanel {
 public:
  MTabLayout(MObject* parent, UINT id, CRect rect, int visible = 1);

  int OnCheckMouseResponse(UINT flags, CPoint pt) override;
};

}  // namespace Tessel
