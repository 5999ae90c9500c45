/*
 * Remembers which task's end should close the wait dialog, so an end that arrives early stops the
 * dialog from ever opening.
 */
#include "ui/WaitDialogSlot.h"

namespace corvid::ui {

void WaitDialogSlot::Expect(int32_t code) {
  dialog_.reset();
  expected_ = code;
  ended_ = false;
}

void WaitDialogSlot::Run(Tessel::MWindow& owner) {
  // With no expected task, or one already ended, no dialog is created.
  if (expected_ == 0 || ended_) return;
  dialog_ = std::make_unique<WaitDlg>();
  if (!dialog_->Open(owner)) return;
  dialog_->ShowModal(Tessel::SW_SHOW);
}

void WaitDialogSlot::TaskEnded(int32_t code) {
  if (code != expected_ || ended_) return;
  ended_ = true;
  if (dialog_) dialog_->DoOK();
}

}  // namespace corvid::ui
