#pragma once
// The "busy" dialog: an animated GIF on a dark square, 102 x 102, centred over the main
// window while the worker changes the mouse. The user cannot close it (the window manager's
// close is ignored); it closes when the task it waits for is over (WaitDialogSlot).

#include "tessel/framework/MDialog.h"
#include "ui/UiTypes.h"

namespace corvid::ui {

class WaitDlg final : public Tessel::MDialog {
 public:
  static constexpr int kSize = 102;
  static constexpr UINT kAnimation = 30;

  // Creates the window centred over `owner`'s window rectangle (also when that lies partly
  // off the screen). False when the window could not be made.
  bool Open(Tessel::MWindow& owner);

  int OnInitDialog() override;
  void InitUI(Tessel::CRect client) override;
  void UISize(Tessel::CRect) override {}
  LONG OnMessage(UINT, UINT, UINT, LONG) override { return 0; }
  LONG OnCloseRequest() override { return 0; }
};

}  // namespace corvid::ui
