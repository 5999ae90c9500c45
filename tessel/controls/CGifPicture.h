#pragma once
// An animated GIF stretched over the control. The window's animation timer (which reaches
// the control when it, or a page holding it, is registered) advances one frame every fifth
// tick while it runs; with mouse activation it runs while the mouse is over it.

#include <atomic>

#include "tessel/controls/MControlFont.h"

namespace Tessel {

class CGifPicture : public MControlFont {
 public:
  static constexpr int kTicksPerFrame = 5;

  CGifPicture(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  // Through the window's image cache; 1 when the image has at least one frame, else 0
  // (the control then has no image).
  int SetImage(const wchar_t* file, int count) override;
  // Only for an image of more than one frame (else 0): shows `frame` and runs or stops.
  int SetRunState(int run, int frame);
  void SetMouseMoveActive(bool active) { m_mouseActive = active; }
  int GetFrameCount() const { return m_frameCount; }
  int GetCurrentFrame() const { return m_frame; }
  int IsRunning() const { return m_running; }

  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlTimer() override;
  int OnControlMouseMove(UINT flags, CPoint pt) override;

 private:
  std::atomic<int> m_frameCount{0};
  std::atomic<int> m_frame{0};
  std::atomic<int> m_ticks{0};
  std::atomic<int> m_running{0};
  bool m_mouseActive = false;
};

}  // namespace Tessel
