#pragma once
// The vertical scroll bar a container keeps along its right edge.

#include "tessel/controls/MScroll.h"

namespace Tessel {

class CScrollVertical : public MScroll {
 public:
  using MScroll::MScroll;

  int MoveRange(int delta) override { return MoveThumb(true, delta); }
  void SetRange() override { PlaceThumb(true, false); }
  void SetRangeEx() override { PlaceThumb(true, true); }

 protected:
  bool IsVertical() const override { return true; }
};

}  // namespace Tessel
