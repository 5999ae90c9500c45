#pragma once
// A picture that slides into its place from one side, a tenth of the way per tick of the
// window's animation timer.

#include <atomic>

#include "tessel/controls/MPicture.h"

namespace Tessel {

// The side the picture comes in from.
enum SLIDER_MODE { SLIDER_MODE_LEFT = 0, SLIDER_MODE_RIGHT = 1, SLIDER_MODE_TOP = 2, SLIDER_MODE_BOTTOM = 3 };

class CSliderPicture : public MPicture {
 public:
  static constexpr int kSteps = 10;

  CSliderPicture(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  // Starts the slide from outside the control, or (run 0) stops and shows the picture in place.
  void SetRun(int run, SLIDER_MODE mode);
  int IsRunning() const { return m_running; }
  // Pixels still to go.
  int GetOffset() const { return m_offset; }

  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlTimer() override;

 private:
  int Extent() const;

  std::atomic<int> m_running{0};
  std::atomic<int> m_offset{0};
  std::atomic<int> m_mode{SLIDER_MODE_LEFT};
};

}  // namespace Tessel
