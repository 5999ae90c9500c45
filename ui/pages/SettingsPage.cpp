/*
 * Builds and runs the settings page for either device kind. Rows picks the mouse or keyboard
 * control table, and Handle routes click notifications through kSettingsHandlers. Once the
 * controls exist, Built fills the language box and, on the mouse page, the wake-up box. The
 * handlers read the boxes' item data rather than row numbers, and wake_method_ keeps the last
 * accepted wake-up method for the next build.
 */
#include "core/SettingsOperations.h"
#include "store/ConfigKeys.h"
#include "tessel/controls/MComboBox.h"
#include "ui/dialogs/CUIMessageBox.h"
#include "ui/pages/Pages.h"

namespace corvid::ui {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

// Shared ids 130 to 137; the mouse page is 10 px wider and adds the wake-up method.
const ControlRow kKeyboardSettingsRows[] = {
    {.id = 130, .cls = L"CArea", .place = P(At(60), At(60), At(320), H(-1)), .area = AreaLook::kPanel},
    {.id = 131, .cls = L"MText", .place = P(80, 120, 180, 150), .text = 150, .colour = kWhite},
    {.id = 132, .cls = L"MComboBox", .place = P(80, 150, 300, 188), .skin = L"img_combobox.png", .frames = 4},
    {.id = 133, .cls = L"CCheckButton", .place = P(80, 200, 300, 238), .skin = L"btn_checkbox.png", .frames = 8,
     .text = 151, .colour = kWhite},
    {.id = 134, .cls = L"MButton", .skin = L"btn_apply.png", .frames = 4, .text = 152},
    {.id = 135, .cls = L"MButton", .place = P(80, 360, 300, 396), .skin = L"btn_apply.png", .frames = 4,
     .text = 153, .colour = kWhite},
    {.id = 136, .cls = L"UpgradeButton", .text = 156},
    {.id = 137, .cls = L"UpgradeButton", .text = 157},
    {.id = 138, .cls = L"KeyboardCtrl"},
};

// Unlike the keyboard table, ids 136 and 137 are plain MButtons here and there is no 138. Ids 611
// to 613 add a panel with a text and a combo box.
const ControlRow kMouseSettingsRows[] = {
    {.id = 130, .cls = L"CArea", .place = P(At(60), At(60), At(330), B(-1)), .area = AreaLook::kPanel},
    {.id = 131, .cls = L"MText", .place = P(80, 120, 180, 150), .text = 150, .colour = kWhite},
    {.id = 132, .cls = L"MComboBox", .place = P(80, 150, 310, 188), .skin = L"img_combobox.png", .frames = 4},
    {.id = 133, .cls = L"CCheckButton", .place = P(80, 200, 310, 238), .skin = L"btn_checkbox.png", .frames = 8,
     .text = 151, .colour = kWhite},
    {.id = 134, .cls = L"MButton", .skin = L"btn_apply.png", .frames = 4, .text = 152},
    {.id = 135, .cls = L"MButton", .place = P(80, 360, 310, 396), .skin = L"btn_apply.png", .frames = 4,
     .text = 153, .colour = kWhite},
    {.id = 136, .cls = L"MButton", .text = 156},
    {.id = 137, .cls = L"MButton", .text = 157},
    {.id = 611, .cls = L"CArea", .place = P(At(350), B(-270), W(-1), B(-1)), .area = AreaLook::kPanel},
    {.id = 612, .cls = L"MText", .place = P(85, 450, 310, 488), .text = 183, .colour = kWhite},
    {.id = 613, .cls = L"MComboBox", .place = P(80, 500, 310, 538), .skin = L"img_combobox.png", .frames = 4},
};

// Each row ties a control id and a notification code to the member that Handle dispatches to. All
// four react to the click code.
const HandlerRow<SettingsPage> kSettingsHandlers[] = {
    {SettingsPage::kRestore, kCodeClick, &SettingsPage::RestoreClicked},
    {SettingsPage::kWakeMethod, kCodeClick, &SettingsPage::WakeMethodChosen},
    {SettingsPage::kLanguage, kCodeClick, &SettingsPage::LanguageChosen},
    {SettingsPage::kAutostart, kCodeClick, &SettingsPage::AutostartClicked},
};

// The language box's items are the same in every language.
struct LanguageItem {
  const wchar_t* text;
  int language_id;
};
// Each item's data is a language id: Built selects by it and LanguageChosen passes it on. The
// order of this table only sets the display order.
constexpr LanguageItem kLanguageItems[] = {{L"Chinese(简体中文)", 2052}, {L"English", 1033}};

constexpr int kRestoreQuestion = 167;
constexpr int kRestoreTitle = 168;
constexpr int kAnswerOk = 1;

}  // namespace

std::span<const ControlRow> SettingsPage::Rows() const {
  if (mouse_) return kMouseSettingsRows;
  return kKeyboardSettingsRows;
}

bool SettingsPage::Handle(const Notification& n) { return Dispatch<SettingsPage>(*this, kSettingsHandlers, n); }

// Proceeds on the answer OK alone: the box's cancel, a close from outside or a box that
// could not be shown leave every setting as it is.
void SettingsPage::RestoreClicked(const Notification&) {
  // A click while a worker task runs is dropped without any message.
  if (host_.Busy()) return;
  const std::wstring title = host_.Text(kRestoreTitle);
  if (host_.ShowMessage(title, host_.Text(kRestoreQuestion), kTwoButtonStyle) != kAnswerOk) return;
  // The restore runs through PostWithWait, as a worker task under the wait dialog. Its result is
  // used only for the storage message below.
  const OperationResult result = host_.PostWithWait(static_cast<int32_t>(WorkerTask::RestoreFactoryDefaults),
                                                    [&] { return RestoreFactorySettings(host_.Session()); });
  // A storage problem is shown in a one-button box under the same title. The language is applied
  // afterwards in either case.
  if (!result.storage_problem.empty()) host_.ShowMessage(title, result.storage_problem, kOneButtonStyle);
  // The restore puts the stored language back too: every text follows it.
  host_.ApplyLanguage();
}

void SettingsPage::Built() {
  if (auto* box = dynamic_cast<Tessel::MComboBox*>(Find(kLanguage))) {
    box->DelAllItems();
    for (const LanguageItem& item : kLanguageItems) box->AddItem(item.text, item.language_id);
    // SelectData picks the row by item data, so the session's current language is selected
    // whatever its position.
    box->SelectData(host_.Session().LanguageId());
  }
  if (!mouse_) return;
  const int32_t stored = ReadWakeupMethod(host_.Session().Store());
  // A stored value other than 1 or 2 is ignored and the earlier wake_method_ is kept, so the box
  // shows the last valid choice.
  if (stored == 1 || stored == 2) wake_method_ = stored;
  if (auto* box = dynamic_cast<Tessel::MComboBox*>(Find(kWakeMethod))) {
    box->DelAllItems();
    box->AddItem(host_.Text(184).c_str(), 1);
    box->AddItem(host_.Text(185).c_str(), 2);
    box->SelectData(wake_method_);
  }
}

// The box's rows are the methods 1 and 2.
void SettingsPage::WakeMethodChosen(const Notification& n) {
  // If the box cannot be found, the row plus one is used. Otherwise the row's item data is the
  // method, 1 or 2 as Built added them. Example: row 1 gives 2 either way.
  int32_t method = static_cast<int32_t>(n.wParam) + 1;
  if (auto* box = dynamic_cast<Tessel::MComboBox*>(Find(kWakeMethod)))
    method = static_cast<int32_t>(box->GetItemData(static_cast<int>(n.wParam)));
  const OperationResult result = SetWakeUpMethod(host_.Session(), method);
  // wake_method_ follows the choice unless the setting was refused as invalid or could not be
  // stored. Every other status counts as applied.
  if (result.status != OperationStatus::kInvalid && result.status != OperationStatus::kNotStored)
    wake_method_ = method;
}

void SettingsPage::LanguageChosen(const Notification& n) {
  auto* box = dynamic_cast<Tessel::MComboBox*>(Find(kLanguage));
  if (!box) return;
  const long language_id = box->GetItemData(static_cast<int>(n.wParam));
  // Item data of zero or below, and the language already in use, change nothing.
  if (language_id > 0 && language_id != host_.Session().LanguageId()) host_.ChangeLanguage(static_cast<int>(language_id));
}

void SettingsPage::AutostartClicked(const Notification&) { host_.AutostartClicked(Find(kAutostart)); }

}  // namespace corvid::ui
