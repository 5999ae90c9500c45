/*
 * Keeps the profile entries and the list control's highlight in step. Reload reads the entries and
 * picks the active row, and ShowSelection copies selected_ to the control. Clicked has the worker
 * switch profiles, then either rereads the list or marks the row active locally. Without an
 * attached DListBox, only entries_ and selected_ change.
 */
#include "ui/pages/ProfileList.h"

#include "tessel/controls/DListBox.h"
#include "ui/pages/PageController.h"

namespace corvid::ui {

void ProfileList::Reload() {
  entries_ = ListProfiles(host_.Session());
  selected_ = -1;
  // If several entries are flagged active, the last one is selected; if none is, selected_ stays
  // -1.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].active) selected_ = static_cast<int>(i);
  if (auto* list = dynamic_cast<Tessel::DListBox*>(list_)) {
    list->DeleteAllItems();
    for (const ProfileEntry& entry : entries_) list->AddString(entry.name.c_str(), entry.profile, 0);
  }
  ShowSelection();
}

void ProfileList::ShowSelection() {
  if (auto* list = dynamic_cast<Tessel::DListBox*>(list_)) list->SetCurSel(selected_);
}

OperationResult ProfileList::Clicked(int row) {
  if (row < 0 || row >= static_cast<int>(entries_.size())) return Outcome(OperationStatus::kInvalid);
  if (host_.Busy()) {
    ShowSelection();  // the click's row is not the current profile
    return Outcome(OperationStatus::kRefused);
  }
  const int32_t profile = entries_[static_cast<size_t>(row)].profile;
  const OperationResult result = host_.PostWithWait(static_cast<int32_t>(WorkerTask::SwitchDeviceProfile),
                                                    [&] { return ActivateProfile(host_.Session(), profile); });
  if (result.status == OperationStatus::kNotFound || result.status == OperationStatus::kNotStored) {
    Reload();  // another program removed it, or the database is gone: show what is there
    return result;
  }
  // Any other status counts as a switch, and the active flags are updated without reading the
  // profiles again.
  selected_ = row;
  for (size_t i = 0; i < entries_.size(); ++i) entries_[i].active = static_cast<int>(i) == row;
  ShowSelection();
  return result;
}

}  // namespace corvid::ui
