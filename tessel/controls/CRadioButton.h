#pragma once
// A radio button: drawn like a check box; a click, or Space while it has the focus, checks it
// and unchecks the other radio buttons of its group in the same container (buttons with the
// same group name in another container are a different group).

#include "tessel/controls/CCheckButton.h"

namespace Tessel {

class CRadioButton : public CCheckButton {
 public:
  CRadioButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible = 1, int enabled = 1);

  const wchar_t* GetClassNameW() const override { return L"RadioButton"; }
  // Checking unchecks the group. Works on a disabled button too. Returns the check.
  int SetCheck(int check) override;
  // Sets the check alone: the group is left as it is.
  void SetControlCheck(int check) { MButtonBase::SetCheck(check); }
  using MButtonBase::ResetGroupCheck;

 protected:
  void Toggle() override;
};

}  // namespace Tessel
