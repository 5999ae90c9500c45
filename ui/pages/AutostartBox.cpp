#include "ui/pages/AutostartBox.h"

#include "core/DesktopOperations.h"
#include "tessel/controls/CCheckButton.h"

namespace corvid::ui {

void ShowAutostartState(Tessel::MControl* box, const std::wstring& product) {
  if (auto* check = dynamic_cast<Tessel::CCheckButton*>(box)) check->SetCheck(AutostartChecked(product) ? 1 : 0);
}

void AutostartBoxClicked(Tessel::MControl* box, const std::wstring& product, const Environment& environment,
                         const std::function<void(const std::wstring&)>& tell) {
  auto* check = dynamic_cast<Tessel::CCheckButton*>(box);
  if (!check) return;
  const bool on = check->GetCheck() != 0;
  const OperationResult result = SetAutostart(ProgramAutostartEntry(product, environment.program_folder), on);
  if (result.status != OperationStatus::kDone && tell) tell(result.text);
  // The box shows what is there now: unticked after a failed write, still ticked beside a
  // file we did not write.
  ShowAutostartState(box, product);
}

}  // namespace corvid::ui
