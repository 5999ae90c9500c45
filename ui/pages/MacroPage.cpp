/*
 * Runs the macro page: the macro list, an editor for the selected macro's playback settings and
 * events, and recording into it. Notifications reach the handlers through the handler table, and
 * most handlers call core with the host's session and show the answer. events_ and selected_event_
 * mirror the event list, and they are the page's only copy when the list control is absent. While
 * recording_ is set, list reloads are postponed and replayed from ShowRecording. The capture
 * object feeds recorded events in through the RecordingView methods.
 */
#include "ui/pages/MacroPage.h"

#include <algorithm>

#include "core/DeviceSession.h"
#include "core/MacroEditorOperations.h"
#include "core/MacroOperations.h"
#include "tessel/controls/CRadioButton.h"
#include "tessel/controls/DListBox.h"
#include "tessel/controls/MEdit.h"
#include "ui/ExchangeFlow.h"
#include "ui/dialogs/CUIMessageBox.h"

// The event list control comes with the device widgets; until the toolkit has it, the page
// keeps the events by itself and the list is simply not there.
#if __has_include("tessel/widgets/CRecordList.h")
#include "tessel/widgets/CRecordList.h"
// Set only when the record list header exists. Every use of the event list control sits behind
// this macro, so without it the events live in events_ alone.
#define CORVID_RECORD_LIST 1
#endif

namespace corvid::ui {
namespace {

constexpr uint32_t kMacroText = 0xFFE6E6E6;
constexpr const wchar_t* kButtonSkin = L"btn_apply.png";
constexpr const wchar_t* kRadioSkin = L"btn_radiobox.png";

// The start and stop buttons (116 and 117) share one place. 117 starts hidden, and ShowRecording
// swaps the two. The delay and loop radios form two groups, and each group starts with its first
// option checked.
const ControlRow kMacroRows[] = {
    {.id = 88, .cls = L"CArea", .place = P(At(60), At(90), At(330), B(-1)), .area = AreaLook::kPanel},
    {.id = 89, .cls = L"MText", .place = P(60, 60, 240, 90), .text = 300, .colour = kMacroText},
    {.id = 90, .cls = L"DListBox", .place = P(At(60), At(90), At(330), B(-1)), .skin = L"icon//icon_circle.png",
     .frames = 2},
    {.id = 100, .cls = L"MButton", .place = P(350, 150, 460, 185), .skin = kButtonSkin, .frames = 4, .text = 311,
     .colour = kMacroText},
    {.id = 101, .cls = L"MButton", .place = P(470, 150, 580, 185), .skin = kButtonSkin, .frames = 4, .text = 312,
     .colour = kMacroText},
    {.id = 105, .cls = L"MButton", .place = P(590, 150, 700, 185), .skin = kButtonSkin, .frames = 4, .text = 33,
     .colour = kMacroText},
    {.id = 103, .cls = L"MButton", .place = P(350, 195, 460, 230), .skin = kButtonSkin, .frames = 4, .text = 26,
     .colour = kMacroText},
    {.id = 104, .cls = L"MButton", .place = P(470, 195, 580, 230), .skin = kButtonSkin, .frames = 4, .text = 27,
     .colour = kMacroText},
    {.id = 107, .cls = L"MText", .place = P(350, 295, 510, 325), .text = 316, .colour = kMacroText},
    {.id = 106, .cls = L"MEdit", .place = P(510, 295, 570, 325), .skin = L"img_edit.png", .frames = 4,
     .literal = L"1", .colour = kMacroText},
    {.id = 108, .cls = L"CRadioButton", .place = P(350, 345, 550, 375), .skin = kRadioSkin, .frames = 8,
     .text = 317, .colour = kMacroText, .checked = true, .group = L"DELAY_TIME"},
    {.id = 109, .cls = L"CRadioButton", .place = P(350, 380, 550, 410), .skin = kRadioSkin, .frames = 8,
     .text = 318, .colour = kMacroText, .group = L"DELAY_TIME"},
    {.id = 110, .cls = L"CRadioButton", .place = P(350, 415, 550, 445), .skin = kRadioSkin, .frames = 8,
     .text = 319, .colour = kMacroText, .group = L"DELAY_TIME"},
    {.id = 111, .cls = L"CRadioButton", .place = P(350, 450, 550, 480), .skin = kRadioSkin, .frames = 8,
     .text = 342, .colour = kMacroText, .checked = true, .group = L"LOOP_TYPE"},
    {.id = 112, .cls = L"CRadioButton", .place = P(350, 485, 550, 515), .skin = kRadioSkin, .frames = 8,
     .text = 343, .colour = kMacroText, .group = L"LOOP_TYPE"},
    {.id = 113, .cls = L"CRadioButton", .place = P(350, 520, 550, 550), .skin = kRadioSkin, .frames = 8,
     .text = 344, .colour = kMacroText, .group = L"LOOP_TYPE"},
    {.id = 114, .cls = L"MEdit", .place = P(510, 415, 570, 445), .skin = L"img_edit.png", .frames = 4,
     .literal = L"10", .colour = kMacroText},
    {.id = 115, .cls = L"MText", .place = P(570, 415, 610, 445), .text = 320, .colour = kMacroText},
    {.id = 119, .cls = L"MText", .place = P(720, 120, 880, 150), .text = 323, .colour = kMacroText},
    {.id = 118, .cls = L"CArea", .place = P(At(720), At(150), R(), B(-80)), .area = AreaLook::kPanel},
    {.id = 124, .cls = L"CArea", .place = P(At(720), At(150), R(), At(180)), .area = AreaLook::kBand},
    {.id = 125, .cls = L"MText", .place = P(720, 150, 880, 180), .text = 335, .colour = kMacroText, .centred = true},
    {.id = 126, .cls = L"MText", .place = P(900, 150, 1000, 180), .text = 336, .colour = kMacroText, .centred = true},
    {.id = 127, .cls = L"MText", .place = P(1020, 150, 1140, 180), .text = 337, .colour = kMacroText,
     .centred = true},
    {.id = 128, .cls = L"CRecordList", .place = P(At(720), At(180), R(), B(-80))},
    {.id = 129, .cls = L"MButton", .place = P(W(-180), B(-60), R(), B(-30)), .skin = kButtonSkin, .frames = 4,
     .text = 329, .colour = kMacroText},
    {.id = 116, .cls = L"MButton", .place = P(W(-310), B(-60), R(-130), B(-30)), .skin = kButtonSkin, .frames = 4,
     .text = 321, .colour = kMacroText},
    {.id = 117, .cls = L"MButton", .place = P(W(-310), B(-60), R(-130), B(-30)), .skin = kButtonSkin, .frames = 4,
     .text = 322, .colour = kMacroText, .hidden = true},
    {.id = 122, .cls = L"CImageButton", .place = P(W(-80), At(120), R(), At(140)), .skin = L"btn_record_down.png",
     .frames = 4, .tooltip = 327},
    {.id = 121, .cls = L"CImageButton", .place = P(W(-110), At(120), R(-30), At(140)), .skin = L"btn_record_up.png",
     .frames = 4, .tooltip = 326},
    {.id = 123, .cls = L"CImageButton", .place = P(W(-140), At(120), R(-60), At(140)), .skin = L"btn_record_del.png",
     .frames = 4, .tooltip = 312},
    // The event editor of the original layout: built, never placed.
    {.id = 91, .cls = L"MText", .colour = kMacroText},
    {.id = 92, .cls = L"MComboBox"},
    {.id = 93, .cls = L"CRadioButton", .skin = kRadioSkin, .frames = 8, .text = 304, .group = L"MACRO_EVENT"},
    {.id = 94, .cls = L"CRadioButton", .skin = kRadioSkin, .frames = 8, .text = 305, .group = L"MACRO_EVENT"},
    {.id = 95, .cls = L"CRadioButton", .skin = kRadioSkin, .frames = 8, .text = 306, .group = L"MACRO_EVENT"},
    {.id = 96, .cls = L"MEdit"},
    {.id = 97, .cls = L"MEdit"},
    {.id = 98, .cls = L"MComboBox"},
    {.id = 99, .cls = L"MButton", .skin = kButtonSkin, .frames = 4, .text = 310},
    {.id = 102, .cls = L"MButton", .skin = kButtonSkin, .frames = 4, .text = 31},
    {.id = 120, .cls = L"CImageButton", .skin = L"btn_record_time.png", .frames = 4, .tooltip = 325},
};


// The macro list has two rows: code 1 for a selection and code 29 for an ended rename. The event
// list sends both codes to EventListChanged, which tells them apart itself. Code 29 on the play
// count and the three loop radios all save the playback settings.
const HandlerRow<MacroPage> kMacroHandlers[] = {
    {MacroPage::kMacroList, 1, &MacroPage::MacroSelected},
    {MacroPage::kMacroList, 29, &MacroPage::RenameEnded},
    {MacroPage::kNewMacro, kCodeClick, &MacroPage::NewMacro},
    {MacroPage::kDeleteMacro, kCodeClick, &MacroPage::DeleteMacro},
    {MacroPage::kRenameMacro, kCodeClick, &MacroPage::RenameMacro},
    {MacroPage::kImportMacro, kCodeClick, &MacroPage::ImportMacro},
    {MacroPage::kExportMacro, kCodeClick, &MacroPage::ExportMacro},
    {MacroPage::kPlayCount, 29, &MacroPage::PlaybackChanged},
    {MacroPage::kDelayRecorded, kCodeClick, &MacroPage::DelayOptionChosen},
    {MacroPage::kDelayNone, kCodeClick, &MacroPage::DelayOptionChosen},
    {MacroPage::kDelayFixed, kCodeClick, &MacroPage::DelayOptionChosen},
    {MacroPage::kPlayOnce, kCodeClick, &MacroPage::PlaybackChanged},
    {MacroPage::kPlayWhileHeld, kCodeClick, &MacroPage::PlaybackChanged},
    {MacroPage::kPlayToggle, kCodeClick, &MacroPage::PlaybackChanged},
    {MacroPage::kStartRecording, kCodeClick, &MacroPage::StartRecording},
    {MacroPage::kStopRecording, kCodeClick, &MacroPage::StopRecording},
    {MacroPage::kEventUp, kCodeClick, &MacroPage::EventUp},
    {MacroPage::kEventDown, kCodeClick, &MacroPage::EventDown},
    {MacroPage::kEventDelete, kCodeClick, &MacroPage::EventDelete},
    {MacroPage::kEventList, 1, &MacroPage::EventListChanged},
    {MacroPage::kEventList, 29, &MacroPage::EventListChanged},
    {MacroPage::kSaveEvents, kCodeClick, &MacroPage::SaveEvents},
};

// Disabled while no macro is selected.
constexpr uint32_t kEditorControls[] = {
    MacroPage::kPlayCount,      MacroPage::kDelayRecorded, MacroPage::kDelayNone,  MacroPage::kDelayFixed,
    MacroPage::kPlayOnce,       MacroPage::kPlayWhileHeld, MacroPage::kPlayToggle, MacroPage::kFixedDelay,
    MacroPage::kStartRecording, MacroPage::kEventUp,       MacroPage::kEventDown,  MacroPage::kEventDelete,
    MacroPage::kEventList,      MacroPage::kSaveEvents,
};
// Disabled as well while recording runs: everything but the stop button.
constexpr uint32_t kListControls[] = {
    MacroPage::kMacroList,   MacroPage::kNewMacro,    MacroPage::kDeleteMacro,
    MacroPage::kImportMacro, MacroPage::kExportMacro, MacroPage::kRenameMacro,
};

// Array order gives the option numbers used elsewhere: 1 is kDelayRecorded, 2 is kDelayNone and 3
// is kDelayFixed, so every check for option 3 means the fixed delay.
constexpr uint32_t kDelayOptions[] = {MacroPage::kDelayRecorded, MacroPage::kDelayNone, MacroPage::kDelayFixed};
constexpr uint32_t kPlaybackOptions[] = {MacroPage::kPlayOnce, MacroPage::kPlayWhileHeld, MacroPage::kPlayToggle};

// 1-based index of the checked option, 0 when none is.
template <size_t N>
int CheckedOption(const MacroPage& page, const uint32_t (&ids)[N]) {
  // The first checked radio wins, so with kDelayNone checked the result is 2. A missing control
  // counts as unchecked.
  for (size_t i = 0; i < N; ++i)
    if (auto* radio = dynamic_cast<Tessel::CRadioButton*>(page.Find(ids[i])); radio && radio->GetCheck())
      return static_cast<int>(i) + 1;
  return 0;
}

template <size_t N>
void CheckOption(const MacroPage& page, const uint32_t (&ids)[N], int option) {
  // Option 0 (nothing checked), or any number past N, leaves every radio as it is.
  if (option < 1 || option > static_cast<int>(N)) return;
  if (auto* radio = dynamic_cast<Tessel::CRadioButton*>(page.Find(ids[option - 1]))) radio->SetCheck(1);
}

}  // namespace

std::span<const ControlRow> MacroPage::Rows() const { return kMacroRows; }

// The page registers as the capture's recording view for its whole life and unregisters on
// destruction, so the capture never keeps calling a destroyed page.
MacroPage::MacroPage(PageHost& host) : PageController(host) { host_.Capture().SetRecordingView(this); }

MacroPage::~MacroPage() { host_.Capture().SetRecordingView(nullptr); }

bool MacroPage::Handle(const Notification& n) { return Dispatch<MacroPage>(*this, kMacroHandlers, n); }

// Only the macro list reload concerns this page; any other value is ignored.
void MacroPage::Reload(PageReload page) {
  if (page == PageReload::kMacroList) ReloadMacroList();
}

// ---- Small views of the controls --------------------------------------------------------

namespace {

// These helpers do nothing, or return empty, when the control is missing or is of another class.
Tessel::DListBox* MacroList(const MacroPage& page) {
  return dynamic_cast<Tessel::DListBox*>(page.Find(MacroPage::kMacroList));
}

std::wstring EditText(const MacroPage& page, uint32_t id) {
  auto* edit = dynamic_cast<Tessel::MEdit*>(page.Find(id));
  return edit ? edit->GetEditText() : std::wstring{};
}

void SetEditText(const MacroPage& page, uint32_t id, const std::wstring& text) {
  if (auto* edit = dynamic_cast<Tessel::MEdit*>(page.Find(id))) edit->SetEditText(text.c_str());
}

void Enable(const MacroPage& page, uint32_t id, bool enabled) {
  if (Tessel::MControl* control = page.Find(id)) control->SetEnabled(enabled ? 1 : 0);
}

void Show(const MacroPage& page, uint32_t id, bool shown) {
  if (Tessel::MControl* control = page.Find(id)) control->SetVisible(shown ? 1 : 0);
}

}  // namespace

int32_t MacroPage::SelectedMacro() const {
  Tessel::DListBox* list = MacroList(*this);
  // 0 stands for no macro, which covers no list and no selected row. Callers treat any id at or
  // below 0 that way.
  if (!list || list->GetCurSel() < 0) return 0;
  return static_cast<int32_t>(list->GetItemData(list->GetCurSel()));
}

std::vector<std::wstring> MacroPage::ShownNames() const {
  std::vector<std::wstring> names;
  if (Tessel::DListBox* list = MacroList(*this))
    for (int i = 0; i < list->GetItemCount(); ++i) names.push_back(list->GetItemText(i));
  return names;
}

void MacroPage::AddListEntry(int32_t macro_id, const std::wstring& text) {
  Tessel::DListBox* list = MacroList(*this);
  if (!list) return;
  // AddString returns the new row, which becomes the selection.
  list->SetCurSel(list->AddString(text.c_str(), macro_id, 0));
}

// ---- The editor -----------------------------------------------------------------------------

void MacroPage::EnableEditor(bool enabled) {
  // Kept so that ShowPlaybackControls and DelayOptionChosen enable the fixed delay only inside an
  // enabled editor.
  editor_enabled_ = enabled;
  for (uint32_t id : kEditorControls) Enable(*this, id, enabled);
  // The fixed delay is typed only with the third delay option.
  Enable(*this, kFixedDelay, enabled && CheckedOption(*this, kDelayOptions) == 3);
}

void MacroPage::ShowPlaybackControls(const PlaybackControls& controls) {
  SetEditText(*this, kPlayCount, controls.play_count_text);
  CheckOption(*this, kDelayOptions, controls.delay_option);
  SetEditText(*this, kFixedDelay, controls.delay_text);
  // Follows the loaded option itself: an option outside 1..3 checks nothing and leaves the field
  // disabled.
  Enable(*this, kFixedDelay, editor_enabled_ && controls.delay_option == 3);
  CheckOption(*this, kPlaybackOptions, controls.playback_option);
}

PlaybackControls MacroPage::ReadPlaybackControls() {
  PlaybackControls controls;
  // Text is taken as typed, and an option with no radio checked reads as 0.
  controls.play_count_text = EditText(*this, kPlayCount);
  controls.delay_option = CheckedOption(*this, kDelayOptions);
  controls.delay_text = EditText(*this, kFixedDelay);
  controls.playback_option = CheckedOption(*this, kPlaybackOptions);
  return controls;
}

void MacroPage::LoadEditor(int32_t macro_id) {
  const MacroEditorContent content = LoadMacroEditor(host_.Session(), macro_id);
  ShowPlaybackControls(content.playback);
  // The loaded events replace the page's copy and no event stays selected, so an old row index
  // cannot point into the new list.
  events_ = content.events;
  selected_event_ = -1;
  ShowEvents();
}

void MacroPage::ShowEvents() {
#ifdef CORVID_RECORD_LIST
  // The list is rebuilt from events_ each time, then the remembered row (or -1 for none) is
  // selected.
  if (auto* list = dynamic_cast<Tessel::CRecordList*>(Find(kEventList))) {
    list->DeleteAllItems();
    for (const MacroEventItem& e : events_) list->AddString(e.desc, e.type, e.value, e.delay);
    list->SetCurSel(selected_event_);
  }
#endif
}

void MacroPage::StoreEvents() {
  const int32_t macro_id = SelectedMacro();
  // Nothing is stored without a selected macro; events_ stays as edited.
  if (macro_id > 0) SaveMacroEventList(host_.Session(), macro_id, events_);
}

void MacroPage::ReloadMacroList() {
  // A reload clears events_, so during recording it is only noted; ShowRecording runs it once
  // recording stops.
  if (recording_) {
    reload_after_recording_ = true;
    return;
  }
  Tessel::DListBox* list = MacroList(*this);
  // The editor is emptied and disabled first, so an empty store or a missing list leaves it
  // disabled with no events.
  if (list) list->DeleteAllItems();
  events_.clear();
  selected_event_ = -1;
  ShowEvents();
  EnableEditor(false);
  for (const MacroEntry& macro : ListMacros(host_.Session()))
    if (list) list->AddString(macro.name.c_str(), macro.macro_id, 0);
  if (!list || list->GetItemCount() == 0) return;
  // For example, three stored macros fill three rows; row 0 is selected and its editor loaded.
  list->SetCurSel(0);
  EnableEditor(true);
  LoadEditor(SelectedMacro());
}

// ---- Handlers -------------------------------------------------------------------------------

void MacroPage::MacroSelected(const Notification&) {
  const int32_t macro_id = SelectedMacro();
  // A row without a positive id, or no row at all, empties and disables the editor instead of
  // loading it.
  if (macro_id <= 0) {
    events_.clear();
    selected_event_ = -1;
    ShowEvents();
    EnableEditor(false);
    return;
  }
  EnableEditor(true);
  LoadEditor(macro_id);
}

void MacroPage::NewMacro(const Notification&) {
  int32_t macro_id = 0;
  // The name is built from the page's macro word and the names already shown.
  const std::wstring name = MakeNewMacroName(host_.Text(kMacroWordText), ShownNames());
  const OperationResult result = corvid::CreateMacro(host_.Session(), name, macro_id);
  // Only a positive id stored with kStoredOnly adds a row; any other answer leaves the page
  // unchanged.
  if (macro_id <= 0 || result.status != OperationStatus::kStoredOnly) return;
  AddListEntry(macro_id, name);
  EnableEditor(true);
  LoadEditor(macro_id);
}

void MacroPage::DeleteMacro(const Notification&) {
  Tessel::DListBox* list = MacroList(*this);
  const int32_t macro_id = SelectedMacro();
  if (!list || macro_id <= 0) return;
  const OperationResult result = corvid::DeleteMacro(host_.Session(), macro_id);
  // Every status except kNotFound and kNotStored counts as deleted, and the row goes.
  if (result.status != OperationStatus::kNotFound && result.status != OperationStatus::kNotStored) {
    const int row = list->GetCurSel();
    list->DeleteItem(row);
    // Selection moves to the row above, or to row 0 when the first row went. Deleting row 3
    // selects row 2, deleting row 0 of three selects row 0, and an emptied list gets -1.
    list->SetCurSel(std::max(row - 1, list->GetItemCount() > 0 ? 0 : -1));
    events_.clear();
    selected_event_ = -1;
    ShowEvents();
    // The button page reloads after the row goes. A kQueued result also makes the host wait for
    // the DownloadKeyTable task.
    host_.ReloadPage(PageReload::kButtonPage);
    if (result.status == OperationStatus::kQueued)
      host_.WaitForTask(static_cast<int32_t>(WorkerTask::DownloadKeyTable));
  }
  // Reached also when deletion failed; the editor is switched off only once no rows remain.
  if (list->GetItemCount() == 0) EnableEditor(false);
}

void MacroPage::RenameMacro(const Notification&) {
  Tessel::DListBox* list = MacroList(*this);
  if (!list || SelectedMacro() <= 0) return;
  // Opens in-place editing of the selected row. The list reports the end with code 29, which
  // reaches RenameEnded.
  list->EnableShowEdit(1);
  list->ShowEdit();
}

void MacroPage::RenameEnded(const Notification& n) {
  Tessel::DListBox* list = MacroList(*this);
  // The notification's lParam carries the edited row.
  const int row = n.lParam;
  if (!list || row < 0 || row >= list->GetItemCount()) return;
  const auto macro_id = static_cast<int32_t>(list->GetItemData(row));
  const OperationResult result = corvid::RenameMacro(host_.Session(), macro_id, list->GetItemText(row));
  // kStoredOnly means the typed name was kept. For any other answer, an invalid name is reported
  // and the row is set back to the stored name.
  if (result.status == OperationStatus::kStoredOnly) return;
  if (result.status == OperationStatus::kInvalid)
    host_.ShowMessage(kMacroNameEmptyText, kMacroNameEmptyCaption, kOneButtonStyle);
  // The entry shows the stored name again.
  if (const auto stored = ReadMacro(host_.Session(), macro_id))
    list->ModifyItemString(row, stored->shown_name.c_str());
}

void MacroPage::ImportMacro(const Notification&) {
  // ImportMacroCommand does the whole import; an empty result means nothing was added.
  const std::vector<ImportedMacro> added = ImportMacroCommand(host_);
  if (added.empty()) return;
  const std::wstring word = host_.Text(kMacroWordText);
  // AddListEntry selects each new row in turn, so the last import ends up selected and is the one
  // loaded.
  for (const ImportedMacro& macro : added)
    AddListEntry(macro.macro_id, MacroDisplayName(macro.name, host_.Session().LanguageId(), word));
  EnableEditor(true);
  LoadEditor(added.back().macro_id);
}

void MacroPage::ExportMacro(const Notification&) { ExportMacroCommand(host_, SelectedMacro()); }

void MacroPage::PlaybackChanged(const Notification&) {
  const int32_t macro_id = SelectedMacro();
  if (macro_id <= 0) return;
  // The whole set of playback controls is saved together, and the count field is rewritten with
  // the text core answers with.
  const PlaybackSaveResult saved = SaveMacroPlaybackControls(host_.Session(), macro_id, ReadPlaybackControls());
  SetEditText(*this, kPlayCount, saved.shown.play_count_text);
}

// The delay options store nothing by themselves: the fixed delay is typed with the third only.
void MacroPage::DelayOptionChosen(const Notification& n) {
  // Any of the three radios lands here; only the third enables the fixed delay field.
  Enable(*this, kFixedDelay, editor_enabled_ && n.id == kDelayFixed);
}

void MacroPage::StartRecording(const Notification&) {
  const int32_t macro_id = SelectedMacro();
  if (macro_id <= 0) return;
  const PlaybackControls controls = ReadPlaybackControls();
  // The delay choice is passed as shown on screen, without saving it first.
  host_.Capture().StartRecording(macro_id, controls.delay_option, controls.delay_text);
}

void MacroPage::StopRecording(const Notification&) { host_.Capture().StopRecording(); }

void MacroPage::EventUp(const Notification&) {
  const int before = selected_event_;
  // MoveEventUp answers the new index. The same index means nothing moved, and then nothing is
  // redrawn or stored.
  selected_event_ = MoveEventUp(events_, selected_event_);
  if (selected_event_ == before) return;
  ShowEvents();
  StoreEvents();
}

void MacroPage::EventDown(const Notification&) {
  const int before = selected_event_;
  // The same rule applies downwards: an unchanged index means no move, so nothing is redrawn or
  // stored.
  selected_event_ = MoveEventDown(events_, selected_event_);
  if (selected_event_ == before) return;
  ShowEvents();
  StoreEvents();
}

void MacroPage::EventDelete(const Notification&) {
  // An out-of-range selection, including -1, deletes nothing.
  if (selected_event_ < 0 || selected_event_ >= static_cast<int>(events_.size())) return;
  // DeleteEvent answers which event is selected afterwards.
  selected_event_ = DeleteEvent(events_, selected_event_);
  ShowEvents();
  StoreEvents();
}

// A press chooses an event (wParam, -1 for none); an edited delay (code 29) is stored.
void MacroPage::EventListChanged(const Notification& n) {
  if (n.code == 1) {
    // wParam is read as signed 32 bits so that -1 survives: 0xFFFFFFFF gives -1, and a row past
    // the events also becomes -1.
    const int row = static_cast<int>(static_cast<int32_t>(n.wParam));
    selected_event_ = row >= 0 && row < static_cast<int>(events_.size()) ? row : -1;
    return;
  }
#ifdef CORVID_RECORD_LIST
  if (auto* list = dynamic_cast<Tessel::CRecordList*>(Find(kEventList))) {
    // Delays are copied back by position, up to the shorter of rows and events; other fields stay
    // as held.
    const auto items = list->GetRecordItems();
    for (size_t i = 0; i < items.size() && i < events_.size(); ++i) events_[i].delay = items[i]->delay;
  }
#endif
  // Anything but a press is stored at once, even without the record list.
  StoreEvents();
}

void MacroPage::SaveEvents(const Notification&) { StoreEvents(); }

// ---- Recording ------------------------------------------------------------------------------

void MacroPage::ShowRecording(bool recording) {
  recording_ = recording;
  // Start and stop swap visibility, and the macro list controls are locked while recording runs.
  Show(*this, kStartRecording, !recording);
  Show(*this, kStopRecording, recording);
  for (uint32_t id : kListControls) Enable(*this, id, !recording);
  // The editor comes back only after recording, and only with a selected macro.
  EnableEditor(!recording && SelectedMacro() > 0);
  // Stop stays enabled in both states, since EnableEditor never covers it.
  Enable(*this, kStopRecording, true);
  if (!recording && reload_after_recording_) {
    // The recorder stores its events right after this; the list is read once that is done.
    reload_after_recording_ = false;
    // The selected macro is remembered now, because the reload selects row 0.
    const int32_t macro_id = SelectedMacro();
    // The deferred call captures this. It reselects the remembered macro if it is still listed;
    // otherwise row 0 from the reload stays.
    host_.RunLater([this, macro_id] {
      ReloadMacroList();
      if (Tessel::DListBox* list = MacroList(*this); list && list->FindItemData(macro_id) >= 0) {
        list->SetCurSel(list->FindItemData(macro_id));
        LoadEditor(macro_id);
      }
    });
  }
}

void MacroPage::ClearEventList() {
  events_.clear();
  selected_event_ = -1;
  ShowEvents();
}

// A recorded event goes into events_ and into the list at once, without storing; the selection is
// left as it was.
void MacroPage::AppendEventItem(const MacroEventItem& item) {
  events_.push_back(item);
#ifdef CORVID_RECORD_LIST
  if (auto* list = dynamic_cast<Tessel::CRecordList*>(Find(kEventList)))
    list->AddString(item.desc, item.type, item.value, item.delay);
#endif
}

void MacroPage::SetEventDelay(size_t index, int32_t delay) {
  // An index past events_ changes nothing there, though the list still takes the delay.
  if (index < events_.size()) events_[index].delay = delay;
#ifdef CORVID_RECORD_LIST
  // The recorder sets the delay of the last event, which is the list's last row.
  if (auto* list = dynamic_cast<Tessel::CRecordList*>(Find(kEventList))) list->UpdateDelayTime(delay);
#endif
}

}  // namespace corvid::ui
