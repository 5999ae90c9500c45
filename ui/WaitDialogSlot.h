#pragma once
// The main window's one wait dialog: the "busy" picture a handler shows after posting a
// task, closed when the worker says that task is over. The handler registers the task
// before posting it, so an end that arrives before the dialog runs is not lost (the dialog
// then does not open at all), and a task dropped because no device is present closes it
// as well (otherwise it would stay up and the window disabled for good).
//
// UI thread only: the worker's events reach it through the window's thread.

#include <cstdint>
#include <memory>

#include "ui/dialogs/WaitDlg.h"

namespace corvid::ui {

class WaitDialogSlot {
 public:
  // From now on the end of task `code` closes the wait dialog. The previous dialog object
  // goes first.
  void Expect(int32_t code);
  // Shows the dialog centred over `owner` and returns when it closes; at once when the task
  // has already ended or nothing was expected.
  void Run(Tessel::MWindow& owner);
  // The worker ended task `code` (its wait is over) or dropped it.
  void TaskEnded(int32_t code);

  bool Waiting() const { return expected_ != 0 && !ended_; }
  WaitDlg* Dialog() const { return dialog_.get(); }

 private:
  std::unique_ptr<WaitDlg> dialog_;
  int32_t expected_ = 0;
  bool ended_ = false;
};

}  // namespace corvid::ui
