#include "catalogue/DeviceLayout.h"
#include "keys/KeyFunction.h"
#include "tessel/controls/MComboBox.h"
#include "tessel/controls/MEdit.h"
#include "tessel/widgets/MouseCtrl.h"
#include "tessel/widgets/MouseKeyCtrl.h"
#include "ui/ExchangeFlow.h"
#include "ui/KeyCapture.h"
#include "ui/dialogs/CUIMessageBox.h"
#include "ui/pages/Pages.h"

namespace corvid::ui {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

const ControlRow kMouseKeysRows[] = {
    {.id = 509, .cls = L"CImageButton", .place = P(90, 65, 110, 85), .skin = L"imgbtn_import.png", .frames = 4,
     .tooltip = 26},
    {.id = 510, .cls = L"CImageButton", .place = P(140, 65, 160, 85), .skin = L"imgbtn_export.png", .frames = 4,
     .tooltip = 27},
    {.id = 506, .cls = L"CImageButton", .skin = L"imgbtn_add.png", .frames = 4, .tooltip = 28},
    {.id = 507, .cls = L"CImageButton", .skin = L"imgbtn_del.png", .frames = 4, .tooltip = 30},
    {.id = 508, .cls = L"CImageButton", .skin = L"imgbtn_edit.png", .frames = 4, .tooltip = 29},
    {.id = 511, .cls = L"CArea", .place = P(At(60), At(90), At(330), B(-1)), .area = AreaLook::kPanel},
    {.id = 512, .cls = L"DListBox", .place = P(At(60), At(90), At(330), B(-1)), .skin = L"icon//icon_circle.png",
     .frames = 2},
    {.id = 514, .cls = L"CArea", .place = P(At(350), B(-290), W(-1), B(-1)), .area = AreaLook::kPanel},
    {.id = 515, .cls = L"MText", .place = P(At(400), B(-290), At(580), B(-260)), .text = 830, .colour = kWhite},
    {.id = 516, .cls = L"MouseKeyCtrl", .place = P(At(400), B(-260), At(660), B(-10))},
    {.id = 517, .cls = L"MouseCtrl", .place = P(550, 60, 1050, 420), .skin = L"img_key_bkg.png", .frames = 2},
    {.id = 518, .cls = L"MText", .place = P(At(700), B(-250), At(880), B(-220)), .text = 831, .colour = kWhite},
    {.id = 519, .cls = L"MComboBox", .place = P(At(700), B(-220), At(960), B(-190)), .skin = L"img_combobox.png",
     .frames = 4},
    {.id = 520, .cls = L"MComboBox", .place = P(At(700), B(-170), At(960), B(-140))},
    {.id = 521, .cls = L"MEdit", .place = P(At(700), B(-170), At(960), B(-140)), .centred = true, .hidden = true},
    {.id = 522, .cls = L"MButton", .place = P(At(860), B(-65), At(960), B(-35)), .skin = L"btn_apply.png",
     .frames = 4, .text = 22, .colour = kWhite},
};

const HandlerRow<MouseKeysPage> kMouseKeysHandlers[] = {
    {MouseKeysPage::kImportProfile, kCodeClick, &MouseKeysPage::ImportClicked},
    {MouseKeysPage::kExportProfile, kCodeClick, &MouseKeysPage::ExportClicked},
    {MouseKeysPage::kProfileList, kCodeClick, &MouseKeysPage::ProfileClicked},
    {MouseKeysPage::kButtonList, kAnyCode, &MouseKeysPage::ButtonListPressed},
    {MouseKeysPage::kMousePicture, kAnyCode, &MouseKeysPage::PicturePressed},
    // A choice in the list only: opening and closing the popup changes nothing.
    {MouseKeysPage::kFunctionType, kCodeClick, &MouseKeysPage::FunctionTypeChosen},
    {MouseKeysPage::kFunctionValue, kCodeClick, &MouseKeysPage::FunctionValueChosen},
    {MouseKeysPage::kKeyField, MouseKeysPage::kCodeEditStarted, &MouseKeysPage::KeyFieldStarted},
    {MouseKeysPage::kKeyField, MouseKeysPage::kCodeEditDone, &MouseKeysPage::KeyFieldDone},
    {MouseKeysPage::kAssign, kCodeClick, &MouseKeysPage::AssignClicked},
};

constexpr int kNoticeTitle = kLeftButtonGuardTitle;
// "Choose a key or a macro first": an assignment that would send nothing.
constexpr int kNoFunctionText = 842;

// A row of a list notification: wParam, -1 (empty space) as a negative row.
int RowOf(const Notification& n) { return static_cast<int32_t>(n.wParam); }

// Whether a result means the assignment was stored (whatever became of sending it).
bool Stored(OperationStatus status) {
  switch (status) {
    case OperationStatus::kDone:
    case OperationStatus::kQueued:
    case OperationStatus::kStoredOnly:
    case OperationStatus::kNoDevice:
    case OperationStatus::kNotDelivered:
    case OperationStatus::kTimedOut: return true;
    default: return false;
  }
}

}  // namespace

std::span<const ControlRow> MouseKeysPage::Rows() const { return kMouseKeysRows; }

bool MouseKeysPage::Handle(const Notification& n) { return Dispatch<MouseKeysPage>(*this, kMouseKeysHandlers, n); }

// The field's editor may have closed without telling (its text as it was): whatever the user
// does next in the window, the keyboard is not kept for it.
void MouseKeysPage::BeforeNotification(const Notification& n) {
  if (n.id != kKeyField && host_.Capture().Mode() == CaptureMode::kKeyField && host_.Capture().KeyboardHeld() &&
      !KeyFieldEditing())
    host_.Capture().StopKeyField();
}

void MouseKeysPage::Built() {
  profiles_.Attach(Find(kProfileList));
  // The field shows captured keys only: nothing typed into its editor counts.
  if (auto* field = dynamic_cast<Tessel::MEdit*>(Find(kKeyField))) field->EnableCharMessage(0);
  if (auto* box = dynamic_cast<Tessel::MComboBox*>(Find(kFunctionType))) {
    box->DelAllItems();
    for (const FunctionTypeEntry& entry : ButtonPageTypes())
      box->AddItem(host_.Text(entry.label).c_str(), ToInt(entry.type));
    box->SetCurSel(type_index_);
  }
}

void MouseKeysPage::Reload(PageReload reload) {
  if (reload == PageReload::kProfileList) {
    profiles_.Reload();
    RefreshButtonPage();
  } else if (reload == PageReload::kButtonPage) {
    RefreshButtonPage();
  }
}

// ---- The profile list ----------------------------------------------------------------------

void MouseKeysPage::ProfileClicked(const Notification& n) { profiles_.Clicked(RowOf(n)); }

// The import stores the file's buttons, shows the button page again and waits while task 14
// sends them; a click while a task runs imports nothing.
void MouseKeysPage::ImportClicked(const Notification&) {
  if (host_.Busy()) return;
  ImportProfileCommand(host_);
}

void MouseKeysPage::ExportClicked(const Notification&) { ExportProfileCommand(host_); }

// ---- The current button --------------------------------------------------------------------

void MouseKeysPage::ButtonListPressed(const Notification& n) {
  const int row = RowOf(n);
  if (row < 0) return;  // empty space: the current button stays
  int32_t key_value = 0;
  if (auto* list = dynamic_cast<Tessel::MouseKeyCtrl*>(Find(kButtonList))) key_value = list->GetItemKeyValue(row);
  if (key_value == 0 && row < static_cast<int>(buttons_.size())) key_value = buttons_[static_cast<size_t>(row)].key_value;
  if (key_value != 0) SelectButton(key_value);
}

void MouseKeysPage::PicturePressed(const Notification& n) {
  const int index = RowOf(n);
  if (index < 0) return;
  int32_t key_value = 0;
  if (auto* picture = dynamic_cast<Tessel::MouseCtrl*>(Find(kMousePicture)))
    key_value = picture->GetItemKeyValue(index);
  if (key_value == 0 && index < static_cast<int>(buttons_.size()))
    key_value = buttons_[static_cast<size_t>(index)].key_value;
  if (key_value != 0) SelectButton(key_value);
}

void MouseKeysPage::SelectButton(int32_t key_value) {
  current_button_ = key_value;
  if (auto* list = dynamic_cast<Tessel::MouseKeyCtrl*>(Find(kButtonList))) list->SetSelectItem(list->FindItem(key_value));
  if (auto* picture = dynamic_cast<Tessel::MouseCtrl*>(Find(kMousePicture)))
    picture->SetSelectItem(picture->FindItem(key_value));
  ShowButtonFunction();
}

// ---- The function boxes --------------------------------------------------------------------

KeyFunctionType MouseKeysPage::ShownType() const {
  const auto types = ButtonPageTypes();
  if (type_index_ < 0 || type_index_ >= static_cast<int>(types.size())) return types.front().type;
  return types[static_cast<size_t>(type_index_)].type;
}

void MouseKeysPage::ShowButtonFunction() {
  const ShownButtonFunction shown = ReadButtonFunction(host_.Session(), current_button_);
  const auto types = ButtonPageTypes();
  type_index_ = 0;  // a type the page does not offer shows the mouse functions, none chosen
  bool offered = false;
  for (size_t i = 0; i < types.size(); ++i)
    if (types[i].type == shown.type) type_index_ = static_cast<int>(i), offered = true;
  if (auto* box = dynamic_cast<Tessel::MComboBox*>(Find(kFunctionType))) box->SetCurSel(type_index_);
  FillFunctionValues();
  if (!offered) {
    value_index_ = -1;
  } else if (shown.type == KeyFunctionType::KeyboardKey) {
    field_key_ = {KeyFunctionType::KeyboardKey, shown.value, shown.key_name};
    if (auto* field = dynamic_cast<Tessel::MEdit*>(Find(kKeyField))) field->SetEditText(shown.key_name.c_str());
    return;
  } else {
    value_index_ = -1;
    for (size_t i = 0; i < values_.size(); ++i)
      if (values_[i].value == shown.value) value_index_ = static_cast<int>(i);
  }
  if (auto* box = dynamic_cast<Tessel::MComboBox*>(Find(kFunctionValue))) box->SetCurSel(value_index_);
}

void MouseKeysPage::FillFunctionValues() {
  const KeyFunctionType type = ShownType();
  key_field_shown_ = type == KeyFunctionType::KeyboardKey;
  field_key_ = {KeyFunctionType::KeyboardKey, 0, {}};
  values_ = key_field_shown_ ? std::vector<FunctionChoice>{} : FunctionChoices(host_.Session(), type);
  value_index_ = values_.empty() ? -1 : 0;
  if (MControl* box = Find(kFunctionValue)) box->SetVisible(key_field_shown_ ? 0 : 1);
  if (auto* field = dynamic_cast<Tessel::MEdit*>(Find(kKeyField))) {
    field->SetEditText(L"");
    field->SetVisible(key_field_shown_ ? 1 : 0);
  }
  if (auto* box = dynamic_cast<Tessel::MComboBox*>(Find(kFunctionValue))) {
    box->DelAllItems();
    for (const FunctionChoice& choice : values_) box->AddItem(choice.text.c_str(), choice.value);
    box->SetCurSel(value_index_);
  }
}

void MouseKeysPage::FunctionTypeChosen(const Notification& n) {
  const int row = RowOf(n);
  if (row < 0 || row >= static_cast<int>(ButtonPageTypes().size())) return;
  type_index_ = row;
  FillFunctionValues();
}

void MouseKeysPage::FunctionValueChosen(const Notification& n) {
  const int row = RowOf(n);
  if (row >= 0 && row < static_cast<int>(values_.size())) value_index_ = row;
}

// ---- The key field -------------------------------------------------------------------------
//
// Opening the field's editor takes the keyboard; the next key pressed is shown in the field,
// becomes the field's key and ends the edit, which gives the keyboard back. The editor tells
// its end (code 29) only when its text differs from the last text the page set, so the page
// ends the edit itself once it has a key.

namespace {
Tessel::MEdit* KeyFieldOf(const MouseKeysPage& page) {
  return dynamic_cast<Tessel::MEdit*>(page.Find(MouseKeysPage::kKeyField));
}
}  // namespace

bool MouseKeysPage::KeyFieldEditing() const {
  const Tessel::MEdit* field = KeyFieldOf(*this);
  return field && field->IsEditFocused();
}

void MouseKeysPage::KeyFieldStarted(const Notification&) {
  field_key_ = {KeyFunctionType::KeyboardKey, 0, {}};
  // A keyboard that cannot be had is told by the capture (text 371, once this notification
  // has been handled); the edit ends at once, so the field does not seem to wait for a key.
  if (!host_.Capture().StartKeyField([this](const std::wstring& name) { KeyCaptured(name); })) EndKeyFieldEdit();
}

void MouseKeysPage::KeyFieldDone(const Notification&) { host_.Capture().StopKeyField(); }

void MouseKeysPage::KeyCaptured(const std::wstring& name) {
  Tessel::MEdit* field = KeyFieldOf(*this);
  if (name.empty()) {  // a new edit: the field starts empty
    if (field) field->SetEditText(L"");
    return;
  }
  // A key after the editor closed belongs to no edit: it is swallowed, and the keyboard is given back.
  if (KeyFieldEditing()) {
    field_key_ = {KeyFunctionType::KeyboardKey, host_.Capture().CapturedKeyCode(), host_.Capture().CapturedKeyName()};
    field->SetEditText(field_key_.key_name.c_str());
  }
  host_.RunLater([this] { EndKeyFieldEdit(); });
}

void MouseKeysPage::EndKeyFieldEdit() {
  if (Tessel::MEdit* field = KeyFieldOf(*this)) field->HideEdit();
  if (host_.Capture().Mode() == CaptureMode::kKeyField) host_.Capture().StopKeyField();
}

// ---- Assigning -----------------------------------------------------------------------------

void MouseKeysPage::AssignClicked(const Notification&) {
  if (host_.Busy()) return;
  ButtonFunction function = field_key_;
  if (!key_field_shown_) {
    function = {ShownType(), 0, {}};
    if (value_index_ >= 0 && value_index_ < static_cast<int>(values_.size()))
      function.value = values_[static_cast<size_t>(value_index_)].value;
  }
  const std::wstring title = host_.Text(kNoticeTitle);
  if (function.value == 0) {  // no key, no macro: nothing to send, the stored function stays
    host_.ShowMessage(title, host_.Text(kNoFunctionText), kOneButtonStyle);
    return;
  }
  const int32_t button = current_button_;
  const OperationResult result = host_.PostWithWait(static_cast<int32_t>(WorkerTask::SendButtonAssignment),
                                                    [&] { return AssignButton(host_.Session(), button, function); });
  if (Stored(result.status)) {
    ShowFunctionText(button, result.text);
    return;
  }
  switch (result.status) {
    case OperationStatus::kRefused:
    case OperationStatus::kNotStored: host_.ShowMessage(title, result.text, kOneButtonStyle); break;
    case OperationStatus::kNotFound:  // the macro was deleted meanwhile: show the macros there are
      host_.ShowMessage(title, host_.Text(kNoFunctionText), kOneButtonStyle);
      FillFunctionValues();
      break;
    default: host_.ShowMessage(title, host_.Text(kNoFunctionText), kOneButtonStyle); break;
  }
}

void MouseKeysPage::ShowFunctionText(int32_t key_value, const std::wstring& text) {
  for (ButtonEntry& entry : buttons_)
    if (entry.key_value == key_value) entry.function = text;
  if (auto* list = dynamic_cast<Tessel::MouseKeyCtrl*>(Find(kButtonList))) list->SetItemKeyDesc(key_value, text.c_str());
}

void MouseKeysPage::RefreshButtonPage() {
  buttons_ = ListButtons(host_.Session());
  if (auto* list = dynamic_cast<Tessel::MouseKeyCtrl*>(Find(kButtonList))) {
    list->DeleteAllItems();
    for (const ButtonEntry& entry : buttons_) list->AddItem(entry.name.c_str(), entry.function.c_str(), entry.key_value);
  }
  // The picture's call-outs, placed by the layout's points on the picture's own area.
  if (auto* picture = dynamic_cast<Tessel::MouseCtrl*>(Find(kMousePicture))) {
    Tessel::MouseLayout callouts;
    callouts.picture = Tessel::CSize(picture->GetRect().Width(), picture->GetRect().Height());
    const std::vector<LayoutButton> layout = host_.Session().Layout().buttons;
    for (size_t i = 0; i < layout.size() && i < buttons_.size(); ++i) {
      const LayoutButton& b = layout[i];
      callouts.callouts.push_back({buttons_[i].name, b.key_value, b.direction, Tessel::CPoint(b.callout_start.x, b.callout_start.y),
                                   Tessel::CPoint(b.callout_end.x, b.callout_end.y)});
    }
    picture->SetLayout(callouts);
  }
  SelectButton(kLeftButton);
}

}  // namespace corvid::ui
