// The macro page of the main window over a real device session with the virtual mouse, keys
// typed through the headless keyboard grab and files chosen by path: its handlers reach the
// settings database, recording fills the event list and stores it, the keyboard is given back
// before every dialog, and the exchange commands say what went wrong.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CaptureWindowFixture.h"
#include "commands/MouseBench.h"
#include "core/ButtonOperations.h"
#include "core/DeviceSession.h"
#include "core/MacroOperations.h"
#include "keys/LinuxKeys.h"
#include "platform/Text.h"
#include "macros/ExchangeCommands.h"
#include "support/TempDir.h"
#include "tessel/controls/CRadioButton.h"
#include "tessel/controls/DListBox.h"
#include "tessel/controls/MEdit.h"
#include "tessel/widgets/CRecordList.h"
#include "ui/ExchangeFlow.h"
#include "ui/KeyboardDlg.h"

namespace corvid::ui {
namespace {

using namespace Tessel;
namespace fs = std::filesystem;

using emulator::VirtualArrangement;
using testing::CaptureWindowTest;
using testing::Message;

// The grab delivers these Linux input codes; the recorder stores the virtual-key codes on the next
// line, so events are compared against kVkA and kVkB, never against kA or kB.
constexpr uint32_t kA = 30, kB = 48;  // Linux input codes
constexpr int32_t kVkA = 0x41, kVkB = 0x42;

// The grab reports X keycodes, which sit kXKeycodeOffset above the Linux input code; ms is the
// key's timestamp, and the recorder turns the gap between two timestamps into the earlier event's
// delay.
GrabbedKey Down(uint32_t code, uint64_t ms) { return {false, code + kXKeycodeOffset, ms}; }
GrabbedKey Up(uint32_t code, uint64_t ms) { return {true, code + kXKeycodeOffset, ms}; }

// Every test starts from the CaptureWindowTest window with a headless grab_, a scripted file
// chooser_ and the messages_ the window showed; this fixture only adds the macro page and helpers
// that drive its controls.
class MacroPageTest : public CaptureWindowTest {
 protected:
  void SetUp() override {
    CaptureWindowTest::SetUp();
    // A fatal failure in the base SetUp leaves no window, so the page lookup below would
    // dereference nothing.
    if (HasFatalFailure()) return;
    page_ = dynamic_cast<MacroPage*>(window_->Page(kPageMacro));
    ASSERT_NE(page_, nullptr);
  }

  // A click as the control reports it: a radio button is checked first.
  void Click(uint32_t id) {
    // The window reads the radio state when it handles the click, so the check has to be set
    // before the message, as a real click would set it.
    if (auto* radio = dynamic_cast<CRadioButton*>(page_->Find(id))) radio->SetCheck(1);
    window_->OnMessage(id, kCodeClick, 0, 0);
    Pump();
  }
  // A notification of a page control. The event list arrives with the device widgets; until
  // the toolkit builds it, its notifications are handed to the page directly.
  void Notify(uint32_t id, uint32_t code, uint32_t wParam = 0, int32_t lParam = 0) {
    // Find returns null for the event list until the toolkit has built it, and the window cannot
    // route a message to a control it does not have, so the page handles it directly.
    if (page_->Find(id)) window_->OnMessage(id, code, wParam, lParam);
    else page_->Handle({id, code, wParam, lParam});
    Pump();
  }
  void Type(std::initializer_list<GrabbedKey> keys) {
    grab_.Type(std::vector<GrabbedKey>(keys));
    Pump();
  }
  DListBox* List() { return dynamic_cast<DListBox*>(page_->Find(MacroPage::kMacroList)); }
  CRecordList* EventList() { return dynamic_cast<CRecordList*>(page_->Find(MacroPage::kEventList)); }
  // What the event list control shows: value * 10 + type, and the delays.
  std::vector<int32_t> ListedValues() {
    std::vector<int32_t> values;
    // One number per item keeps value and type together for comparison; for example value 0x41
    // (65) with type t gives 650 + t.
    for (const RecordItem* item : EventList()->GetRecordItems()) values.push_back(item->value * 10 + item->type);
    return values;
  }
  MEdit* Edit(uint32_t id) { return dynamic_cast<MEdit*>(page_->Find(id)); }
  // Both helpers read false for a control the page does not have, so a missing control fails the
  // check instead of crashing.
  bool Enabled(uint32_t id) { return page_->Find(id) && page_->Find(id)->IsEnabled(); }
  bool Shown(uint32_t id) { return page_->Find(id) && page_->Find(id)->IsVisible(); }

  // Returns whatever the page selected after the click, which the tests below rely on being the
  // new macro.
  int32_t NewMacro() {
    Click(MacroPage::kNewMacro);
    return page_->SelectedMacro();
  }
  MacroRecord Stored(int32_t id) {
    MacroRecord macro;
    session_->Store().GetMacro(id, macro);
    return macro;
  }
  std::vector<MacroEventRecord> StoredEvents(int32_t id) {
    std::vector<MacroEventRecord> events;
    session_->Store().LoadMacroEvents(id, events);
    return events;
  }
  std::vector<int32_t> StoredValues(int32_t id) {
    std::vector<int32_t> values;
    int32_t index = 0;
    for (const auto& e : StoredEvents(id)) {
      // Checked on every load, so any move or delete that leaves a hole in the indexes fails the
      // test that made it.
      EXPECT_EQ(e.record_index, index++) << "record_index runs without gaps";
      values.push_back(e.value * 10 + e.type);
    }
    return values;
  }
  // Records A down, A up, B down, B up with pauses of 100, 250 and 50 ms (and a repeat of A).
  void RecordFourKeys() {
    Click(MacroPage::kStartRecording);
    ASSERT_TRUE(grab_.Grabbed());
    // The second down at 1030 is a repeat and is dropped, so the pauses are 1100-1000 = 100,
    // 1350-1100 = 250 and 1400-1350 = 50, and the last event gets 0.
    Type({Down(kA, 1000), Down(kA, 1030), Up(kA, 1100), Down(kB, 1350), Up(kB, 1400)});
    Click(MacroPage::kStopRecording);
  }

  MacroPage* page_ = nullptr;
};

TEST_F(MacroPageTest, NewMacrosGetTheNextFreeNameAndTheEditorOnlyWorksWithASelection) {
  EXPECT_EQ(List()->GetItemCount(), 0);
  EXPECT_FALSE(page_->EditorEnabled());
  EXPECT_FALSE(Enabled(MacroPage::kStartRecording));
  // Names are the page's word plus the next number, so the expected names are built from the same
  // text rather than from a fixed string.
  const std::wstring word = session_->Text(kMacroWordText);
  const int32_t first = NewMacro();
  const int32_t second = NewMacro();
  ASSERT_GT(first, 0);
  ASSERT_GT(second, first);
  EXPECT_EQ(Stored(first).name, word + L" 1");
  EXPECT_EQ(Stored(second).name, word + L" 2");
  EXPECT_EQ(List()->GetItemText(1), word + L" 2");
  EXPECT_EQ(List()->GetCurSel(), 1) << "the new macro is selected";
  EXPECT_TRUE(page_->EditorEnabled());
  EXPECT_TRUE(Enabled(MacroPage::kStartRecording));
  EXPECT_FALSE(Enabled(MacroPage::kFixedDelay)) << "typed only with the fixed delay option";
  EXPECT_EQ(Edit(MacroPage::kPlayCount)->GetEditText(), L"1");

  // A worker's status read shows the stored list again, the first macro selected.
  window_->ReloadPage(PageReload::kMacroList);
  EXPECT_EQ(List()->GetItemCount(), 2);
  EXPECT_EQ(page_->SelectedMacro(), first);
}

TEST_F(MacroPageTest, RecordingFillsTheListStoresItOnStopAndLocksThePageMeanwhile) {
  const int32_t macro = NewMacro();
  Click(MacroPage::kStartRecording);
  // Starting a recording takes the keyboard through the grab; the locked controls below stay
  // disabled until it is given back.
  EXPECT_TRUE(grab_.Grabbed());
  EXPECT_FALSE(Shown(MacroPage::kStartRecording));
  EXPECT_TRUE(Shown(MacroPage::kStopRecording));
  for (uint32_t id : {MacroPage::kMacroList, MacroPage::kNewMacro, MacroPage::kDeleteMacro, MacroPage::kExportMacro,
                      MacroPage::kEventUp, MacroPage::kPlayCount})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(MacroPage::kStopRecording));
  Type({Down(kA, 1000), Down(kA, 1030), Up(kA, 1100), Down(kB, 1350), Up(kB, 1400)});
  ASSERT_EQ(page_->Events().size(), 4u) << "the repeat is not an event";
  ASSERT_NE(EventList(), nullptr);
  ASSERT_EQ(EventList()->GetItemCount(), 4);
  // The first event's delay is known only once A up arrives at 1100, so the list fills in each
  // pause one key late.
  EXPECT_EQ(EventList()->GetRecordItems()[0]->delay, 100) << "each pause shows as the next key arrives";
  EXPECT_TRUE(StoredEvents(macro).empty()) << "stored when the recording stops";
  Click(MacroPage::kStopRecording);
  EXPECT_FALSE(grab_.Grabbed());
  EXPECT_TRUE(Shown(MacroPage::kStartRecording));
  EXPECT_TRUE(Enabled(MacroPage::kMacroList));
  const auto stored = StoredEvents(macro);
  ASSERT_EQ(stored.size(), 4u);
  const int32_t expected[][3] = {
      {kVkA, kEventKeyDown, 100}, {kVkA, kEventKeyUp, 250}, {kVkB, kEventKeyDown, 50}, {kVkB, kEventKeyUp, 0}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(stored[i].value, expected[i][0]) << i;
    EXPECT_EQ(stored[i].type, expected[i][1]) << i;
    EXPECT_EQ(stored[i].delay_time, expected[i][2]) << i;
  }
  // Keys after the stop go nowhere.
  Type({Down(kA, 2000)});
  EXPECT_EQ(StoredEvents(macro).size(), 4u);
}

TEST_F(MacroPageTest, AListReloadDuringARecordingWaitsForItsEndAndKeepsTheRecordedMacroShown) {
  NewMacro();
  const int32_t second = NewMacro();
  Click(MacroPage::kStartRecording);
  Type({Down(kA, 1000), Up(kA, 1100)});
  window_->ReloadPage(PageReload::kMacroList);  // a status read of the worker meanwhile
  // The reload is held back while recording, and the list keeps both events typed so far.
  EXPECT_EQ(page_->Events().size(), 2u) << "the recording's list is not emptied";
  Type({Down(kB, 1200), Up(kB, 1300)});
  Click(MacroPage::kStopRecording);
  Pump();
  EXPECT_EQ(StoredEvents(second).size(), 4u);
  // After the stop the held reload runs, and the recorded macro, not the first one, stays
  // selected.
  EXPECT_EQ(page_->SelectedMacro(), second);
  EXPECT_EQ(page_->Events().size(), 4u);
  EXPECT_EQ(List()->GetItemCount(), 2);
}

TEST_F(MacroPageTest, TheDelayOptionsDecideTheRecordedPausesAndTheFixedDelayField) {
  const struct {
    uint32_t option;
    std::wstring fixed;
    std::vector<int32_t> delays;
  } cases[] = {
      {MacroPage::kDelayRecorded, L"500", {100, 250, 50, 0}},
      {MacroPage::kDelayNone, L"500", {0, 0, 0, 0}},
      {MacroPage::kDelayFixed, L"25", {25, 25, 25, 0}},
  };
  const int32_t macro = NewMacro();
  for (const auto& c : cases) {
    // Each option is chosen before its own recording; the fixed field is typed even when disabled,
    // and the none and recorded cases show that its 500 is ignored.
    Click(c.option);
    EXPECT_EQ(Enabled(MacroPage::kFixedDelay), c.option == MacroPage::kDelayFixed) << c.option;
    Edit(MacroPage::kFixedDelay)->SetEditText(c.fixed.c_str());
    RecordFourKeys();
    std::vector<int32_t> delays;
    for (const auto& e : StoredEvents(macro)) delays.push_back(e.delay_time);
    EXPECT_EQ(delays, c.delays) << c.option;
    // The stored delay type is the option's offset from kDelayRecorded plus one, so kDelayRecorded
    // itself is stored as 1.
    EXPECT_EQ(Stored(macro).delay_type, static_cast<int32_t>(c.option - MacroPage::kDelayRecorded + 1)) << c.option;
  }
}

TEST_F(MacroPageTest, TheSixtiethEventStopsTheRecordingAndTheMessageComesWithTheKeyboardFree) {
  const int32_t macro = NewMacro();
  Click(MacroPage::kStartRecording);
  std::vector<GrabbedKey> keys;
  // 61 alternating downs and ups of A, 10 ms apart; the 60th event ends the recording and frees
  // the grab, so Type reports only 60 delivered.
  for (int i = 0; i < 61; ++i) keys.push_back(i % 2 ? Up(kA, 1000 + 10 * i) : Down(kA, 1000 + 10 * i));
  EXPECT_EQ(grab_.Type(keys), 60u) << "the 61st key is not delivered";
  ASSERT_TRUE(PumpUntil([&] { return !messages_.empty(); }));
  EXPECT_EQ(messages_, (std::vector<Message>{{kRecordingLimitText, kRecordingLimitCaption, false}}));
  EXPECT_EQ(StoredEvents(macro).size(), 60u);
  EXPECT_TRUE(Shown(MacroPage::kStartRecording));
  EXPECT_TRUE(page_->EditorEnabled());
}

TEST_F(MacroPageTest, FocusLossEndsTheRecordingAndKeepsWhatItHas) {
  const int32_t macro = NewMacro();
  Click(MacroPage::kStartRecording);
  Type({Down(kA, 1000), Up(kA, 1040)});
  // Losing focus both frees the keyboard and stores the two events recorded so far, without a stop
  // click.
  grab_.LoseFocus();
  Pump();
  EXPECT_FALSE(grab_.Grabbed());
  EXPECT_EQ(StoredValues(macro), (std::vector<int32_t>{kVkA * 10 + kEventKeyDown, kVkA * 10 + kEventKeyUp}));
  EXPECT_TRUE(Shown(MacroPage::kStartRecording));
  EXPECT_TRUE(Enabled(MacroPage::kMacroList));
}

TEST_F(MacroPageTest, AGrabThatFailsIsSaidAndTheEventsStay) {
  const int32_t macro = NewMacro();
  RecordFourKeys();
  // The failed start must leave the four events already recorded, both in the page and in the
  // store.
  grab_.FailNextGrab(GrabResult::kTakenElsewhere);
  Click(MacroPage::kStartRecording);
  ASSERT_TRUE(PumpUntil([&] { return !messages_.empty(); }));
  EXPECT_EQ(messages_, (std::vector<Message>{{kKeyboardGrabFailedText, kKeyboardGrabFailedCaption, false}}));
  EXPECT_EQ(page_->Events().size(), 4u);
  EXPECT_EQ(StoredEvents(macro).size(), 4u);
  EXPECT_TRUE(Shown(MacroPage::kStartRecording));
  EXPECT_TRUE(Enabled(MacroPage::kMacroList));
}

TEST_F(MacroPageTest, EveryDialogOfTheWindowComesAfterTheKeyboardIsGivenBack) {
  const int32_t macro = NewMacro();
  Click(MacroPage::kStartRecording);
  Type({Down(kA, 1000), Up(kA, 1020)});
  window_->ShowMessage(kSelectMacroFirstText, kExchangeNoticeCaption, 0);
  // keyboard_held records the grab state when the message was shown, so false proves the recording
  // stopped before the dialog.
  EXPECT_FALSE(messages_.back().keyboard_held);
  EXPECT_EQ(StoredEvents(macro).size(), 2u) << "the recording stopped and was stored";

  // The file dialog as well.
  Click(MacroPage::kStartRecording);
  ASSERT_TRUE(grab_.Grabbed());
  chooser_.path.clear();
  // An empty chooser path is a cancelled dialog; even so, the keyboard is given back before the
  // dialog is asked.
  window_->ChooseFile(FileChoice{});
  EXPECT_FALSE(grab_.Grabbed());
}

TEST_F(MacroPageTest, EventMovesAndDeletesAreStoredInListOrder) {
  const int32_t macro = NewMacro();
  RecordFourKeys();
  const int32_t aDown = kVkA * 10 + kEventKeyDown, aUp = kVkA * 10 + kEventKeyUp;
  const int32_t bDown = kVkB * 10 + kEventKeyDown, bUp = kVkB * 10 + kEventKeyUp;
  // Code 1 with wParam as the row selects that event, as the SelectedEvent checks below confirm;
  // row 0 here.
  Notify(MacroPage::kEventList, 1, 0);
  Click(MacroPage::kEventUp);  // the first does not move up
  EXPECT_EQ(StoredValues(macro), (std::vector<int32_t>{aDown, aUp, bDown, bUp}));
  Click(MacroPage::kEventDown);
  EXPECT_EQ(page_->SelectedEvent(), 1);
  EXPECT_EQ(StoredValues(macro), (std::vector<int32_t>{aUp, aDown, bDown, bUp}));
  // Selects row 3, the last of four, so that Down has nowhere to go.
  Notify(MacroPage::kEventList, 1, 3);
  Click(MacroPage::kEventDown);  // the last does not move down
  EXPECT_EQ(StoredValues(macro), (std::vector<int32_t>{aUp, aDown, bDown, bUp}));
  Click(MacroPage::kEventDelete);
  // Deleting the last row leaves no row after it, so the selection becomes -1 and the next delete
  // does nothing.
  EXPECT_EQ(page_->SelectedEvent(), -1) << "nothing follows the last";
  EXPECT_EQ(StoredValues(macro), (std::vector<int32_t>{aUp, aDown, bDown}));
  Click(MacroPage::kEventDelete);  // nothing selected: nothing deleted
  EXPECT_EQ(StoredEvents(macro).size(), 3u);
  EXPECT_EQ(ListedValues(), (std::vector<int32_t>{aUp, aDown, bDown})) << "the list shows what is stored";

  // A delay edited in place in the list is stored when its editor closes.
  Notify(MacroPage::kEventList, 1, 1);
  // The delay is written straight into the list item, as the in-place editor would, before the end
  // notification.
  EventList()->GetRecordItems()[1]->delay = 777;
  // Code 29 ends the edit; lParam 1 names the row, and the stored event 1 takes the item's delay.
  Notify(MacroPage::kEventList, 29, 0, 1);
  EXPECT_EQ(StoredEvents(macro)[1].delay_time, 777);
  // A row of -1, cast to the unsigned wParam, clears the selection.
  Notify(MacroPage::kEventList, 1, static_cast<uint32_t>(-1));
  EXPECT_EQ(page_->SelectedEvent(), -1);
}

TEST_F(MacroPageTest, PlaybackSettingsAreStoredWhenChosenAndTheCountShowsItsClamp) {
  const int32_t macro = NewMacro();
  const struct {
    std::wstring typed, shown;
    int32_t stored;
  } counts[] = {{L"150", L"99", 99}, {L"0", L"1", 1}, {L"x7", L"1", 1}, {L"12", L"12", 12}};
  for (const auto& c : counts) {
    Edit(MacroPage::kPlayCount)->SetEditText(c.typed.c_str());
    // Code 29 ends the count field's edit, which stores the count and rewrites the field.
    Notify(MacroPage::kPlayCount, 29);
    EXPECT_EQ(Stored(macro).play_times, c.stored) << c.typed;
    EXPECT_EQ(Edit(MacroPage::kPlayCount)->GetEditText(), c.shown) << c.typed;
  }
  const std::pair<uint32_t, int32_t> loops[] = {
      {MacroPage::kPlayWhileHeld, kLoopWhileHeld}, {MacroPage::kPlayToggle, kLoopToggle}, {MacroPage::kPlayOnce, kLoopOnce}};
  for (const auto& [option, loop] : loops) {
    Click(option);
    EXPECT_EQ(Stored(macro).loop_type, loop) << option;
  }
  // A delay option only opens or closes the fixed-delay field.
  Edit(MacroPage::kFixedDelay)->SetEditText(L"70");
  Click(MacroPage::kDelayFixed);
  EXPECT_TRUE(Enabled(MacroPage::kFixedDelay));
  // Only a recording writes the delay type, so clicking an option leaves the stored value as it
  // was.
  EXPECT_EQ(Stored(macro).delay_type, kDelayRecorded);
  Click(MacroPage::kDelayNone);
  EXPECT_FALSE(Enabled(MacroPage::kFixedDelay));
  EXPECT_EQ(Stored(macro).delay_type, kDelayRecorded);
  // Loading the macro again shows what is stored.
  Click(MacroPage::kPlayToggle);
  // Reloading reads the macro back from the store, so the field and radio show stored values, not
  // leftovers from the clicks.
  window_->ReloadPage(PageReload::kMacroList);
  EXPECT_EQ(Edit(MacroPage::kPlayCount)->GetEditText(), L"12");
  EXPECT_TRUE(dynamic_cast<CRadioButton*>(page_->Find(MacroPage::kPlayToggle))->GetCheck());
}

TEST_F(MacroPageTest, RenamingToNothingIsRefusedWithItsOwnMessageAndTheStoredNameComesBack) {
  const int32_t macro = NewMacro();
  const std::wstring stored = Stored(macro).name;
  // The list item is renamed in place; code 29 then asks the page to store the name it now shows.
  List()->ModifyItemString(0, L"");
  Notify(MacroPage::kMacroList, 29, 0, 0);
  EXPECT_EQ(messages_, (std::vector<Message>{{kMacroNameEmptyText, kMacroNameEmptyCaption, false}}));
  EXPECT_EQ(List()->GetItemText(0), stored);
  EXPECT_EQ(Stored(macro).name, stored);

  List()->ModifyItemString(0, L"Sprint");
  Notify(MacroPage::kMacroList, 29, 0, 0);
  EXPECT_EQ(Stored(macro).name, L"Sprint");
  EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(MacroPageTest, DeletingAMacroSelectsTheOneBeforeAndSendsTheKeyTableWithTheWaitDialog) {
  const int32_t first = NewMacro();
  const int32_t second = NewMacro();
  Click(MacroPage::kDeleteMacro);
  MacroRecord gone;
  EXPECT_FALSE(session_->Store().GetMacro(second, gone));
  EXPECT_EQ(List()->GetItemCount(), 1);
  EXPECT_EQ(page_->SelectedMacro(), first);
  // Deleting sends the key table through the worker under the wait dialog; Click's pump has
  // already seen that task end.
  EXPECT_FALSE(window_->WaitSlot().Waiting()) << "the wait ended with the task";
  Click(MacroPage::kDeleteMacro);
  EXPECT_EQ(List()->GetItemCount(), 0);
  EXPECT_FALSE(page_->EditorEnabled());
  // With the list empty there is no selection, so neither a deletion nor a message follows.
  Click(MacroPage::kDeleteMacro);  // nothing selected: nothing happens
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MacroPageTest, AMacroIsExportedToAnyPathAndImportedAsANewSelectedMacro) {
  const int32_t macro = NewMacro();
  RecordFourKeys();
  // The name mixes accented and CJK characters, so the path must survive the UTF-8 to wide
  // conversion and back on the way to the file.
  const std::string name = "Makró ünd 宏.xml";  // UTF-8
  const fs::path file = dir_.path() / name;
  chooser_.path = Utf8ToWide(dir_.path().string() + "/" + name);
  Click(MacroPage::kExportMacro);
  ASSERT_TRUE(messages_.empty());
  ASSERT_TRUE(chooser_.asked.back().save);
  std::ifstream in(file, std::ios::binary);
  std::string first_line;
  std::getline(in, first_line);
  EXPECT_EQ(first_line.rfind("<?xml", 0), 0u) << first_line;

  Click(MacroPage::kImportMacro);
  ASSERT_TRUE(messages_.empty());
  EXPECT_EQ(List()->GetItemCount(), 2);
  const int32_t imported = page_->SelectedMacro();
  // An import never overwrites: it adds a macro with its own id and selects it.
  EXPECT_NE(imported, macro);
  EXPECT_EQ(page_->Events().size(), 4u) << "the imported macro is in the editor";
  EXPECT_EQ(StoredEvents(imported).size(), 4u);
}

TEST_F(MacroPageTest, ExchangeFailuresAreSaidAndChangeNothing) {
  NewMacro();
  const fs::path broken = dir_.path() / "broken.xml";
  std::ofstream(broken) << "<macro><macroinfo>";
  const fs::path locked = dir_.path() / "locked";
  fs::create_directory(locked);
  chmod(locked.c_str(), 0500);
  // Write permission is checked instead of assumed, because for root the 0500 mode does not block
  // writes and the export would succeed.
  const bool root = access(locked.c_str(), W_OK) == 0;  // root writes anywhere
  const size_t macros = ListMacros(*session_).size();

  chooser_.path = broken.wstring();
  Click(MacroPage::kImportMacro);
  EXPECT_EQ(messages_.back(), (Message{kFileNotImportedText, kExchangeNoticeCaption, false}));
  EXPECT_EQ(ListMacros(*session_).size(), macros);
  EXPECT_EQ(List()->GetItemCount(), static_cast<int>(macros));

  // Without the locked directory's refusal no save can fail here, so that check is skipped.
  if (!root) {
    chooser_.path = (locked / "m.xml").wstring();
    Click(MacroPage::kExportMacro);
    EXPECT_EQ(messages_.back(), (Message{kFileNotSavedText, kExchangeNoticeCaption, false}));
  }
  // A cancelled dialog says nothing.
  const size_t said = messages_.size();
  chooser_.path.clear();
  Click(MacroPage::kImportMacro);
  Click(MacroPage::kExportMacro);
  EXPECT_EQ(messages_.size(), said);
  // Export without a selection asks for one before any dialog.
  List()->SetCurSel(-1);
  const size_t asked = chooser_.asked.size();
  Click(MacroPage::kExportMacro);
  EXPECT_EQ(messages_.back(), (Message{kSelectMacroFirstText, kExchangeNoticeCaption, false}));
  EXPECT_EQ(chooser_.asked.size(), asked);
  // Gives the directory its write permission back, so the temporary directory can be removed after
  // the test.
  chmod(locked.c_str(), 0700);
}

TEST_F(MacroPageTest, AProfileFileRoundTripsThroughTheWindowsCommands) {
  const int32_t macro = NewMacro();
  RecordFourKeys();
  // Button 212 gets the macro, so the exported profile carries a macro assignment and the import
  // has buttons to send.
  ASSERT_EQ(AssignButton(*session_, 212, {KeyFunctionType::Macro, macro, {}}).status, OperationStatus::kQueued);
  ASSERT_TRUE(session_->Worker().WaitUntilIdle(std::chrono::seconds(10)));
  Pump();
  const fs::path file = dir_.path() / "profile.xml";
  chooser_.path = file.wstring();
  ASSERT_TRUE(ExportProfileCommand(*window_));
  ASSERT_TRUE(fs::exists(file));
  ASSERT_TRUE(ImportProfileCommand(*window_));
  EXPECT_TRUE(messages_.empty());
  // The wait dialog runs once the command has returned, and closes when the buttons were sent.
  EXPECT_TRUE(window_->WaitSlot().Waiting()) << "the import waits for its task";
  EXPECT_TRUE(PumpUntil([&] { return !window_->WaitSlot().Waiting(); })) << "the buttons were sent";

  // Sixty-four NUL bytes are no profile file, so the import fails and says so with the
  // not-imported message.
  std::ofstream(file, std::ios::trunc) << std::string(64, '\0');
  EXPECT_FALSE(ImportProfileCommand(*window_));
  EXPECT_EQ(messages_.back(), (Message{kFileNotImportedText, kExchangeNoticeCaption, false}));
}

}  // namespace
}  // namespace corvid::ui
