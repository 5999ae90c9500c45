#pragma once
// A button drawn as its skin frame at natural size with an icon on it and no title. With a
// balloon mode its title shows in the window's balloon tip while the mouse is over it.

#include "tessel/controls/MButton.h"
#include "tessel/framework/PaintManager.h"

namespace Tessel {

class CImageButton : public MButton {
 public:
  CImageButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible = 1, int enabled = 1);

  // AIRBLADDER_MODE_RIGHT anchors the balloon at the right edge, AIRBLADDER_MODE_LEFT at the
  // left edge (both vertically centred); AIRBLADDER_MODE_AUTO shows none.
  void SetAlrBladderMode(AIRBLADDER_MODE mode) { m_balloonMode = mode; }
  AIRBLADDER_MODE GetAlrBladderMode() const { return m_balloonMode; }

  int OnControlMouseMove(UINT flags, CPoint pt) override;

 protected:
  void DrawState(HDC& cache, const CRect& slice, int state) override;

 private:
  AIRBLADDER_MODE m_balloonMode = AIRBLADDER_MODE_AUTO;
};

}  // namespace Tessel
