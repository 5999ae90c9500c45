#pragma once
// The mouse picture's buttons as the page that shows them describes them: one call-out per
// button, points relative to the picture's top-left corner. The page fills this from the
// model's layout file; the toolkit knows nothing of the file.

#include <vector>

#include "tessel/base/Types.h"

namespace Tessel {

struct MouseCallout {
  CString text;
  int keyValue = 0;
  int direction = 0;  // 1: dot on a, label right of b; otherwise label left of a, dot on b
  CPoint a;
  CPoint b;
};

struct MouseLayout {
  CSize picture;  // the picture's size; call-outs must lie on it
  std::vector<MouseCallout> callouts;
};

// Where one call-out draws, relative to the control, at scale s.
struct CalloutGeometry {
  CPoint a, b;  // the line, scaled
  CRect dot;    // 4s x 4s around the dot's centre
  CRect label;  // 66s x 26s beside the line's end
  CPoint DotCentre() const { return {(dot.left + dot.right) / 2, (dot.top + dot.bottom) / 2}; }
};
CalloutGeometry PlaceCallout(const MouseCallout& callout, float scale);

// Whether both points and the whole label of the call-out lie on a picture of that size.
bool CalloutFits(const MouseCallout& callout, CSize picture);

}  // namespace Tessel
