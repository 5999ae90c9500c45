#pragma once
// A progress bar: a value from 0 to a maximum, drawn from a background and a foreground
// image, or else the control's skin strip (track, fill), or else a thin line with a yellow
// bar. Running, the window's animation timer counts it up every third tick.

#include <atomic>
#include <memory>

#include "tessel/controls/MControlFont.h"

namespace Tessel {

class MProgress : public MControlFont {
 public:
  MProgress(MObject* parent, UINT id, CRect rect, int visible = 1, int enabled = 1);

  int SetBackGroundImage(const wchar_t* file);
  int SetBackGroundImage(UINT resourceId, CString type);
  int SetForeGroundImage(const wchar_t* file);
  int SetForeGroundImage(UINT resourceId, CString type);
  // Clamped to [0, maximum]; nothing changes while the control is disabled. Returns the value.
  int SetProgress(int value);
  int GetProgress() const { return m_value; }
  void SetMaxProgress(int maximum);
  int GetMaxProgress() const { return m_max; }
  void EnableShowText(int show);
  void SetRun(int run, int value);
  int IsRunning() const { return m_running; }
  CString GetDisplayText() const;

  void DrawControl(HDC& dc, CRect clip) override;
  int OnControlTimer() override;

 private:
  int FillWidth(int width) const;

  std::unique_ptr<Image> m_back, m_fore;
  std::atomic<int> m_value{0};
  std::atomic<int> m_max{100};
  std::atomic<int> m_running{0};
  std::atomic<int> m_ticks{0};
  int m_showText = 0;
};

}  // namespace Tessel
