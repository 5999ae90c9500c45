#pragma once
// The horizontal scroll bar a container keeps along its bottom edge.

#include "tessel/controls/MScroll.h"

namespace Tessel {

class CScrollHorizontal : public MScroll {
 public:
  using MScroll::MScroll;

  int MoveRange(int delta) override { return MoveThumb(false, delta); }
  void SetRange() override { PlaceThumb(false, false); }
  void SetRangeEx() override { PlaceThumb(false, true); }

 protected:
  bool IsVertical() const override { return false; }
};

}  // namespace Tessel
