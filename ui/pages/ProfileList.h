#pragma once
// The profile list of the mouse keys page (control 512): the stored profiles by their names
// in the current language, the active one selected; a click on another profile makes it
// current and tells the mouse, with the wait dialog up until the mouse has it.

#include <cstdint>
#include <vector>

#include "core/OperationResult.h"
#include "core/ProfileOperations.h"
#include "ui/ControlTable.h"

namespace corvid::ui {

class PageHost;

class ProfileList {
 public:
  static constexpr uint32_t kId = 512;

  explicit ProfileList(PageHost& host) : host_(host) {}
  // The list control (a DListBox), null while it is not built.
  void Attach(MControl* list) { list_ = list; }

  // Reads the profiles again and shows them, the active one selected.
  void Reload();
  // A click on row `row` (code 2). A row outside the list, a click while a task runs, or a
  // profile that is gone (the list is read again) switches nothing.
  OperationResult Clicked(int row);

  const std::vector<ProfileEntry>& Entries() const { return entries_; }
  // The row shown selected, -1 when none.
  int SelectedRow() const { return selected_; }

 private:
  void ShowSelection();

  PageHost& host_;
  MControl* list_ = nullptr;
  std::vector<ProfileEntry> entries_;
  int selected_ = -1;
};

}  // namespace corvid::ui
