#pragma once
// The gallery's stand-in for the skinned buttons: the toolkit's button base over a skin strip
// (0 normal, 1 hover, 2 pressed, 3 disabled; checkable strips add 4 for the checked half),
// stretched over the control, with an optional title. It reports clicks only. A fixed frame
// turns it into a picture of that one state.

#include "tessel/controls/MButtonBase.h"

namespace Gallery {

using namespace Tessel;

// Notification codes the gallery's controls send to their dialog.
inline constexpr UINT kNotifyClicked = 1;

class StripButton : public MButtonBase {
 public:
  StripButton(MObject* parent, UINT id, CRect rect, const wchar_t* title);

  void SetCheckable(int on) { m_checkable = on; }
  int IsChecked() const { return GetCheck(); }
  // -1 follows the mouse; any other value always shows that frame.
  void SetFixedFrame(int frame);
  int GetFrameIndex() const override;

 protected:
  void OnPress(UINT, CPoint) override {}
  void OnClick(UINT flags, CPoint pt) override;

 private:
  int m_checkable = 0;
  int m_fixedFrame = -1;
};

// A line or block of text.
class Label : public MControlFont {
 public:
  Label(MObject* parent, UINT id, CRect rect, const wchar_t* title);
  void DrawControl(HDC& dc, CRect clip) override;
};

}  // namespace Gallery
