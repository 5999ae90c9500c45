// The mouse keys page with its profile list, the performance page and the settings page,
// each built into a headless dialog over a waiting session with the virtual mouse. The host
// stands in for the window: it answers the message box and the colour dialog as a test
// says, notes every wait and can claim that a task runs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/SessionFixture.h"
#include "core/SettingsOperations.h"
#include "store/ConfigKeys.h"
#include "tessel/controls/CCheckButton.h"
#include "tessel/controls/CRadioButton.h"
#include "tessel/controls/MComboBox.h"
#include "tessel/controls/MEdit.h"
#include "tessel/controls/MSlider.h"
#include "tessel/controls/MText.h"
#include "keys/LinuxKeys.h"
#include "platform/keyboard/KeyboardGrab.h"
#include "tessel/window/HeadlessBackend.h"
#include "ui/KeyCapture.h"
#include "ui/pages/Pages.h"

namespace corvid::ui {
namespace {

using emulator::VirtualArrangement;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using corvid::testing::Line;

// One message box as TestHost received it: its title, its text and the style it was asked with.
struct Shown {
  std::wstring title, message;
  int style;
};

// Plays the window for a page. Message boxes get `answer` and the colour dialog gets `colour`, and
// both task paths append to waits. PostWithWait and RunLater run their calls at once, so a page's
// effects are visible when Handle returns.
class TestHost final : public PageHost {
 public:
  explicit TestHost(DeviceSession& session) : session_(session) {}
  DeviceSession& Session() override { return session_; }
  std::wstring Text(int number) override { return session_.Text(number); }
  void OnDeviceChosen() override {}
  // Every box gets the same answer; the default 1 is the one the restore test treats as OK.
  int ShowMessage(const std::wstring& title, const std::wstring& message, int style) override {
    messages.push_back({title, message, style});
    return answer;
  }
  // Counts each opening; std::nullopt plays a dialog closed without a choice.
  std::optional<int> ChooseDpiColour() override {
    ++colour_dialogs;
    return colour;
  }
  // Records the task code before running post synchronously, so waits lists tasks in the order
  // they were posted.
  OperationResult PostWithWait(int32_t task, const std::function<OperationResult()>& post) override {
    waits.push_back(task);
    return post();
  }
  // While busy is true the pages are expected to queue nothing, as NothingIsQueuedWhileATaskRuns
  // checks.
  bool Busy() override { return busy; }
  // The key field's capture, keys typed through the headless grab.
  KeyCapture& Capture() override { return capture_; }
  // Turns the text numbers into strings, caption as title and text as message. It goes through the
  // string overload, so these boxes are recorded too.
  unsigned ShowMessage(int text, int caption, int style) override {
    return static_cast<unsigned>(ShowMessage(session_.Text(caption), session_.Text(text), style));
  }
  // Counts the request and answers as a cancelled choice.
  std::optional<std::wstring> ChooseFile(const FileChoice&) override {
    ++files_asked;
    return std::nullopt;
  }
  // Shares waits with PostWithWait, so a test cannot tell which path a page used.
  void WaitForTask(int32_t code) override { waits.push_back(code); }
  void ReloadPage(PageReload) override {}
  // Runs the call at once instead of later, keeping each test synchronous.
  void RunLater(std::function<void()> call) override { call(); }
  // Only records the language id; nothing is reloaded here.
  void ChangeLanguage(int language_id) override { languages.push_back(language_id); }
  void ApplyLanguage() override { ++languages_applied; }
  void AutostartClicked(MControl* box) override { autostart_boxes.push_back(box); }

  std::vector<int> languages;
  int languages_applied = 0;
  std::vector<MControl*> autostart_boxes;
  int answer = 1;
  std::optional<int> colour;
  bool busy = false;
  std::vector<Shown> messages;
  int colour_dialogs = 0;
  std::vector<int32_t> waits;
  int files_asked = 0;
  // Declared before capture_, which is built from it. Members initialise in declaration order, so
  // grab must stay above capture_.
  HeadlessKeyboardGrab grab;

 private:
  DeviceSession& session_;
  // Bound to grab and the session's store; its callback ignores what it is given.
  KeyCapture capture_{grab, session_.Store(), [](int, int) {}};
};

// A pointer backend that is there but takes and gives nothing.
class FailingPointer final : public PointerBackend {
 public:
  std::string Name() const override { return "failing"; }
  bool Available() override { return true; }
  std::optional<PointerMotion> ReadMotion() override { return std::nullopt; }
  bool WriteMotion(const PointerMotion&) override { return false; }
};

// Each test gets a session with the cable mouse, a TestHost over it, and one headless dialog that
// holds every page the test builds.
class PagesTest : public corvid::testing::SessionFixture {
 protected:
  void SetUp() override {
    // The headless backend has to be installed before the dialog below is created.
    Tessel::HeadlessBackend::Install(1280, 800);
    Start(VirtualArrangement::kCable);
    host_ = std::make_unique<TestHost>(*session_);
    dialog_ = std::make_unique<Tessel::MDialog>();
    ASSERT_NE(dialog_->Create(nullptr, L"pages", 0x96000000u, 0, CRect(0, 0, 1200, 720)), nullptr);
  }
  void TearDown() override {
    // Pages go before the dialog that holds their controls. The window system is reset last, so
    // the next test installs a fresh backend.
    pages_.clear();
    dialog_.reset();
    Tessel::Win::ResetWindowSystem();
  }

  // Builds `page` into the dialog and lets it show what it reads at start.
  template <class Page, class... Args>
  Page& Build(Args&&... args) {
    // Every page takes the host first; further Build arguments go to its constructor.
    auto page = std::make_unique<Page>(*host_, std::forward<Args>(args)...);
    const auto text = [this](int n) { return session_->Text(n); };
    // In a page container of its own, as the window builds it: the device widgets and the
    // lists are made by containers only.
    MControl* container = dialog_->CreateControl(L"MTabLayout", page->ContainerId(), CRect(60, 60, 1199, 719));
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
    // returns a reference.
    EXPECT_NE(container, nullptr);
    // BuildRows makes the page's rows inside the container and adds to missing_ each class name it
    // could not create; tests check missing_ to prove a widget exists.
    page->Attach(container, BuildRows(page->Rows(), PanelContext(*container, text, &missing_)));
    PlaceRows(page->Rows(), page->Controls(), 1200, 720);
    // Built runs only after the rows are made and placed.
    page->Built();
    Page& built = *page;
    // The page moves into pages_, but the reference stays valid because the unique_ptr keeps the
    // same object; pages live until TearDown.
    pages_.push_back(std::move(page));
    return built;
  }
  // w is cast to uint32_t, so a row of -1 arrives as 4294967295, and pages must treat that as no
  // row.
  static Notification Note(uint32_t id, uint32_t code, int32_t w = 0, int32_t l = 0) {
    return {id, code, static_cast<uint32_t>(w), l};
  }
  // A macro_type of -1 marks a button that has no stored row in the current profile.
  KeyAssignmentRecord Stored(int32_t button) {
    KeyAssignmentRecord row;
    if (!session_->Store().GetMouseKeyAssignment(session_->CurrentProfile(), button, row)) row.macro_type = -1;
    return row;
  }
  // Writes into the current profile only.
  void SetConfig(const std::wstring& key, const std::wstring& value) {
    session_->Store().SetConfigValue(session_->CurrentProfile(), key, value);
  }
  template <class Control>
  Control* Get(PageController& page, uint32_t id) {
    return dynamic_cast<Control*>(page.Find(id));
  }

  std::unique_ptr<TestHost> host_;
  std::unique_ptr<Tessel::MDialog> dialog_;
  std::vector<std::unique_ptr<PageController>> pages_;
  // Class names BuildRows could not make, shared by every page a test builds.
  std::set<std::wstring> missing_;
};

// ---- Mouse keys page -----------------------------------------------------------------------

class MouseKeysPageTest : public PagesTest {
 protected:
  // Reloading the profile list fills the list and, as the first test checks, makes the left button
  // current.
  MouseKeysPage& Open() {
    MouseKeysPage& page = Build<MouseKeysPage>();
    page.Reload(PageReload::kProfileList);
    return page;
  }
  // Chooses the type of `type` in the type box (a choice: code 2 with its row).
  static void ChooseType(MouseKeysPage& page, KeyFunctionType type) {
    // The row sent is the type's position in ButtonPageTypes, so the box must list types in that
    // order; a type missing from it sends nothing.
    const auto types = ButtonPageTypes();
    for (size_t i = 0; i < types.size(); ++i)
      if (types[i].type == type) page.Handle(Note(MouseKeysPage::kFunctionType, kCodeClick, static_cast<int>(i)));
  }
  // Opens the key field's editor (the dialog hears its code 30; the page is told here) and
  // types the key with Linux input code `key`, or none.
  void CaptureKey(MouseKeysPage& page, std::optional<uint32_t> key) {
    auto* field = Get<Tessel::MEdit>(page, MouseKeysPage::kKeyField);
    ASSERT_NE(field, nullptr);
    field->ShowEdit();
    ASSERT_TRUE(field->IsEditFocused());
    page.Handle(Note(MouseKeysPage::kKeyField, MouseKeysPage::kCodeEditStarted));
    // A key is typed as a press then a release, each with kXKeycodeOffset added to the Linux code:
    // F, code 33, travels as 33 + kXKeycodeOffset. After the release the grab is expected to be
    // over.
    if (key) {
      host_->grab.Type(GrabbedKey{false, *key + kXKeycodeOffset, 0});
      host_->grab.Type(GrabbedKey{true, *key + kXKeycodeOffset, 0});
    } else {
      // Without a key the editor is closed and the page is told the edit is done, with nothing
      // captured.
      field->HideEdit();
      page.Handle(Note(MouseKeysPage::kKeyField, MouseKeysPage::kCodeEditDone));
    }
    EXPECT_FALSE(host_->grab.Grabbed()) << "the edit is over";
  }
  static void ChooseValue(MouseKeysPage& page, int32_t value) {
    // Picks by value, not by row; a value absent from the list sends nothing.
    for (size_t i = 0; i < page.Values().size(); ++i)
      if (page.Values()[i].value == value) page.Handle(Note(MouseKeysPage::kFunctionValue, kCodeClick, static_cast<int>(i)));
  }
};

// Rows map to button ids: row 4 is 212, row 1 is 209 and row 6 is the DPI-down button. The cases
// run in order on one page, so a row of -1, or one past the last of the seven, keeps the button
// chosen by the case before.
TEST_F(MouseKeysPageTest, TheListAndThePictureSelectTheSameButtonAndEmptySpaceKeepsIt) {
  MouseKeysPage& page = Open();
  // An absent class name shows that the list and both mouse widgets were really made.
  for (const wchar_t* cls : {L"DListBox", L"MouseKeyCtrl", L"MouseCtrl"}) EXPECT_EQ(missing_.count(cls), 0u) << cls;
  ASSERT_THAT(page.Buttons(), SizeIs(7));
  EXPECT_EQ(page.CurrentButton(), kLeftButton) << "a reload makes the left button current";
  const struct {
    uint32_t control;
    uint32_t code;
    int32_t row;
    int32_t expected;
  } cases[] = {
      {MouseKeysPage::kButtonList, kCodePress, 4, 212},
      {MouseKeysPage::kMousePicture, kCodePress, -1, 212},  // empty space of the picture
      {MouseKeysPage::kButtonList, kCodeClick, -1, 212},    // empty space of the list
      {MouseKeysPage::kMousePicture, kCodePress, 1, 209},
      {MouseKeysPage::kButtonList, kCodePress, 7, 209},      // past the last row
      {MouseKeysPage::kButtonList, kCodeClick, 6, kDpiDownButton},
  };
  for (const auto& c : cases) {
    page.Handle(Note(c.control, c.code, c.row));
    EXPECT_EQ(page.CurrentButton(), c.expected) << c.control << " row " << c.row;
  }
}

TEST_F(MouseKeysPageTest, TheTypeBoxReloadsItsValuesOnAChoiceOnly) {
  MouseKeysPage& page = Open();
  ASSERT_EQ(page.ShownType(), KeyFunctionType::MouseFunction);
  // A fresh page shows the mouse functions; their count is kept to compare after the other codes.
  const std::vector<FunctionChoice> mouse_functions = page.Values();
  // Opening and closing the popup report other codes with the row under the pointer.
  for (uint32_t code : {kCodePress, 3u, 4u}) page.Handle(Note(MouseKeysPage::kFunctionType, code, 3));
  EXPECT_EQ(page.ShownType(), KeyFunctionType::MouseFunction);
  EXPECT_EQ(page.Values().size(), mouse_functions.size());

  // Only kCodeClick changes the type, and the new list's first value is chosen at once.
  ChooseType(page, KeyFunctionType::MediaFunction);
  EXPECT_EQ(page.ShownType(), KeyFunctionType::MediaFunction);
  EXPECT_FALSE(page.Values().empty());
  EXPECT_EQ(page.ValueIndex(), 0) << "the first value is chosen";
  // The keyboard key type has no value list and shows the key field instead.
  ChooseType(page, KeyFunctionType::KeyboardKey);
  EXPECT_TRUE(page.KeyFieldShown());
  EXPECT_THAT(page.Values(), IsEmpty());
}

TEST_F(MouseKeysPageTest, DpiMinusCanBeAssignedBackWithItsOwnLabel) {
  MouseKeysPage& page = Open();
  // The DPI-down value must be offered among the mouse functions, labelled with text 836.
  const auto dpi_down = std::find_if(page.Values().begin(), page.Values().end(),
                                     [](const FunctionChoice& c) { return c.value == kDpiDownButton; });
  ASSERT_NE(dpi_down, page.Values().end());
  EXPECT_EQ(dpi_down->text, session_->Text(836));
  page.Handle(Note(MouseKeysPage::kButtonList, kCodePress, 4));
  ChooseValue(page, kDpiDownButton);
  page.Handle(Note(MouseKeysPage::kAssign, kCodeClick));
  EXPECT_EQ(Stored(212).macro_type, ToInt(KeyFunctionType::MouseFunction));
  EXPECT_EQ(Stored(212).macro_value, kDpiDownButton);
  // The button list shows the same label as the value box.
  EXPECT_EQ(page.Buttons()[4].function, session_->Text(836));
}

TEST_F(MouseKeysPageTest, AKeyAndAMediaFunctionAreStoredShownAndSentWithTheWaitDialog) {
  MouseKeysPage& page = Open();
  page.Handle(Note(MouseKeysPage::kButtonList, kCodePress, 4));  // forward, 212
  ChooseType(page, KeyFunctionType::KeyboardKey);
  CaptureKey(page, 33);  // F
  // The field names the key after capture, and that name becomes the stored description and the
  // list's label.
  EXPECT_EQ(page.KeyFieldKey().key_name, L"F") << "the key's own name";
  page.Handle(Note(MouseKeysPage::kAssign, kCodeClick));
  const KeyAssignmentRecord key = Stored(212);
  EXPECT_EQ(key.macro_type, ToInt(KeyFunctionType::KeyboardKey));
  // The stored value is a keyboard usage, not the Linux code 33 that was typed.
  EXPECT_EQ(key.macro_value, 0x09) << "F as a keyboard usage";
  EXPECT_EQ(key.macro_desc, L"F");
  EXPECT_EQ(page.Buttons()[4].function, L"F");
  EXPECT_THAT(Sent(), SizeIs(1));

  // Clearing the reports lets the second assignment be checked as a single exact line.
  mouse_->ClearReports();
  ChooseType(page, KeyFunctionType::MediaFunction);
  ChooseValue(page, 234);
  page.Handle(Note(MouseKeysPage::kAssign, kCodeClick));
  EXPECT_EQ(Stored(212).macro_type, ToInt(KeyFunctionType::MediaFunction));
  EXPECT_EQ(Stored(212).macro_value, 234);
  EXPECT_THAT(Sent(), ElementsAre(Line("OUT", "00 08 F6 01 D4 EA")));
  // Each assignment waits on task 13, one wait per send, and neither shows a message.
  EXPECT_EQ(host_->waits, (std::vector<int32_t>{13, 13}));
  EXPECT_THAT(host_->messages, IsEmpty());

  // The page shows the stored function again when the button is selected anew.
  page.Handle(Note(MouseKeysPage::kButtonList, kCodePress, 0));
  page.Handle(Note(MouseKeysPage::kButtonList, kCodePress, 4));
  EXPECT_EQ(page.ShownType(), KeyFunctionType::MediaFunction);
  ASSERT_GE(page.ValueIndex(), 0);
  // ValueIndex is checked to be non-negative before it indexes Values.
  EXPECT_EQ(page.Values()[static_cast<size_t>(page.ValueIndex())].value, 234);
}

// Starts from media function 234 stored on button 212, then checks that each refused choice leaves
// it in place.
TEST_F(MouseKeysPageTest, AnAssignmentThatWouldSendNothingIsRefusedAndTheStoredOneStays) {
  MouseKeysPage& page = Open();
  page.Handle(Note(MouseKeysPage::kButtonList, kCodePress, 4));
  ChooseType(page, KeyFunctionType::MediaFunction);
  ChooseValue(page, 234);
  page.Handle(Note(MouseKeysPage::kAssign, kCodeClick));
  ASSERT_EQ(Stored(212).macro_value, 234);
  mouse_->ClearReports();
  host_->waits.clear();

  const struct {
    const char* what;
    std::function<void()> choose;
  } cases[] = {
      {"a key type with no key", [&] { ChooseType(page, KeyFunctionType::KeyboardKey); }},
      {"a key field edited without a key", [&] { ChooseType(page, KeyFunctionType::KeyboardKey), CaptureKey(page, {}); }},
      {"a macro type with no macro stored", [&] { ChooseType(page, KeyFunctionType::Macro); }},
  };
  // Each case shows message 842 with style 0 once. The cases share one page, and the second relies
  // on the comma operator to choose the type and then edit the field.
  for (const auto& c : cases) {
    host_->messages.clear();
    c.choose();
    page.Handle(Note(MouseKeysPage::kAssign, kCodeClick));
    ASSERT_THAT(host_->messages, SizeIs(1)) << c.what;
    EXPECT_EQ(host_->messages[0].message, session_->Text(842)) << c.what;
    EXPECT_EQ(host_->messages[0].style, 0);
    EXPECT_EQ(Stored(212).macro_value, 234) << c.what;
  }
  // Across all three cases no task was posted and no report was sent.
  EXPECT_THAT(host_->waits, IsEmpty()) << "nothing was posted";
  EXPECT_THAT(Sent(), IsEmpty());
}

TEST_F(MouseKeysPageTest, TheLastLeftClickIsKeptWithTheGuardsMessageBox) {
  // After Open the left button is current. Giving it a media function, the first value the box
  // chose, is stopped by the guard with texts 840 and 841.
  MouseKeysPage& page = Open();
  ChooseType(page, KeyFunctionType::MediaFunction);
  page.Handle(Note(MouseKeysPage::kAssign, kCodeClick));
  ASSERT_THAT(host_->messages, SizeIs(1));
  EXPECT_EQ(host_->messages[0].title, session_->Text(840));
  EXPECT_EQ(host_->messages[0].message, session_->Text(841));
  EXPECT_EQ(Stored(kLeftButton).macro_type, -1) << "no row was stored";
  EXPECT_THAT(Sent(), IsEmpty());
}

TEST_F(MouseKeysPageTest, NothingIsQueuedWhileATaskRuns) {
  MouseKeysPage& page = Open();
  // A performance page built beside the keys page in the same dialog lets both pages be checked
  // while busy.
  PerformancePage& performance = Build<PerformancePage>();
  performance.Reload(PageReload::kPerformancePage);
  const std::wstring rate_before = Config(1, kConfigReportRate);
  const std::wstring index_before = Config(1, kConfigDpiIndex);
  // With busy set, every action below that would post or send is dropped: an assignment, a profile
  // switch, an import, a rate, a level, and a slider move with its release.
  host_->busy = true;
  page.Handle(Note(MouseKeysPage::kButtonList, kCodePress, 4));
  ChooseType(page, KeyFunctionType::MediaFunction);
  page.Handle(Note(MouseKeysPage::kAssign, kCodeClick));
  page.Handle(Note(MouseKeysPage::kProfileList, kCodeClick, 1));
  page.Handle(Note(MouseKeysPage::kImportProfile, kCodeClick));
  EXPECT_EQ(host_->files_asked, 0) << "an import is not even asked for";
  performance.Handle(Note(PerformancePage::kFirstRate + 2, kCodeClick));
  performance.Handle(Note(PerformancePage::kFirstLevel + 3, kCodeClick, 0, 3));
  performance.Handle(Note(PerformancePage::kDpiSlider, PerformancePage::kCodeSliderMoved, 40));
  performance.Handle(Note(PerformancePage::kDpiSlider, kCodeClick));
  EXPECT_THAT(host_->waits, IsEmpty());
  EXPECT_THAT(Sent(), IsEmpty());
  // Nothing reached the store, the profile or the config, and the rate radio still matches the
  // stored rate.
  EXPECT_EQ(Stored(212).macro_type, -1);
  EXPECT_EQ(session_->CurrentProfile(), 1);
  EXPECT_EQ(Config(1, kConfigReportRate), rate_before);
  EXPECT_EQ(Config(1, kConfigDpiIndex), index_before);
  EXPECT_EQ(performance.CheckedRate(), std::optional<int>(std::stoi(rate_before)));
}

TEST_F(MouseKeysPageTest, AMouseUnpluggedBeforeTheSendKeepsTheStoredAssignment) {
  MouseKeysPage& page = Open();
  page.Handle(Note(MouseKeysPage::kButtonList, kCodePress, 4));
  ChooseType(page, KeyFunctionType::MediaFunction);
  ChooseValue(page, 234);
  // The value was chosen while the mouse was present; Pull takes the cable mouse away before the
  // assignment.
  mouse_->Pull(emulator::Identity::kCable);
  page.Handle(Note(MouseKeysPage::kAssign, kCodeClick));  // returns: the send finds no mouse
  // The assignment is still stored and shown in the list, while the failed send adds no report and
  // no message.
  EXPECT_EQ(Stored(212).macro_value, 234);
  EXPECT_EQ(page.Buttons()[4].function, page.Values()[static_cast<size_t>(page.ValueIndex())].text);
  EXPECT_THAT(Sent(), IsEmpty());
  EXPECT_THAT(host_->messages, IsEmpty());
}

TEST_F(MouseKeysPageTest, TheProfileListSwitchesAndCopesWithAProfileThatIsGone) {
  MouseKeysPage& page = Open();
  ProfileList& list = page.Profiles();
  // Starts with three profiles, the first selected.
  ASSERT_THAT(list.Entries(), SizeIs(3));
  EXPECT_EQ(list.Entries()[0].name, L"Profile 1") << "in the current language";
  EXPECT_EQ(list.SelectedRow(), 0);

  // Row 1 switches to profile 2, in the session and in the store, with wait 12 and one report.
  page.Handle(Note(MouseKeysPage::kProfileList, kCodeClick, 1));
  EXPECT_EQ(session_->CurrentProfile(), 2);
  EXPECT_EQ(session_->Store().GetActiveProfileId(), 2);
  EXPECT_EQ(list.SelectedRow(), 1);
  EXPECT_EQ(host_->waits, (std::vector<int32_t>{12}));
  EXPECT_THAT(Sent(), SizeIs(1));

  // Another program removes profile 3 while the list still shows it.
  sqlite3* db = nullptr;
  // A second connection to the same database file deletes the rows behind the session's back.
  ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DELETE FROM t_profile_data WHERE profile = 3", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  mouse_->ClearReports();
  // Choosing the vanished profile sends nothing and keeps profile 2, and the list is read again:
  // two entries, with row 1 still selected.
  page.Handle(Note(MouseKeysPage::kProfileList, kCodeClick, 2));
  EXPECT_EQ(session_->CurrentProfile(), 2);
  EXPECT_THAT(Sent(), IsEmpty());
  EXPECT_THAT(list.Entries(), SizeIs(2)) << "the list shows what is there";
  EXPECT_EQ(list.SelectedRow(), 1);

  // A negative row, the now-missing row 2 and row 40 all change nothing.
  for (int32_t row : {-1, 2, 40}) page.Handle(Note(MouseKeysPage::kProfileList, kCodeClick, row));
  EXPECT_EQ(session_->CurrentProfile(), 2);
  EXPECT_THAT(Sent(), IsEmpty());
}

// ---- Performance page ----------------------------------------------------------------------

class PerformancePageTest : public PagesTest {
 protected:
  PerformancePage& Open() {
    PerformancePage& page = Build<PerformancePage>();
    // Reloading the performance page reads the stored rate, the DPI levels and the caption.
    page.Reload(PageReload::kPerformancePage);
    return page;
  }
  // Scans the four rate radios. If several were checked the last wins, and none checked gives
  // std::nullopt.
  std::optional<int> RadioChecked(PerformancePage& page) {
    std::optional<int> checked;
    for (int i = 0; i < 4; ++i)
      if (auto* radio = Get<Tessel::CRadioButton>(page, PerformancePage::kFirstRate + static_cast<uint32_t>(i)))
        if (radio->GetCheck()) checked = i;
    return checked;
  }
  std::wstring CaptionShown(PerformancePage& page) {
    auto* caption = Get<Tessel::MText>(page, PerformancePage::kDpiCaption);
    return caption ? std::wstring(caption->GetTitle()) : L"<none>";
  }
  int Slider(PerformancePage& page, uint32_t id) {
    auto* slider = Get<Tessel::MSlider>(page, id);
    // -1000 marks a missing slider, a value no test expects.
    return slider ? slider->GetProgress() : -1000;
  }
};

TEST_F(PerformancePageTest, TheStoredRateChecksItsOwnRadioAndAnyOtherValueNone) {
  // Builds without Open and reloads per case, so each stored value is read fresh. 0 to 3 check
  // their own radio; anything else, including 4, -1 and 1000, checks none.
  PerformancePage& page = Build<PerformancePage>();
  EXPECT_EQ(missing_.count(L"DPIControl"), 0u);
  const struct {
    const wchar_t* stored;
    std::optional<int> radio;
  } cases[] = {
      {L"0", 0}, {L"1", 1}, {L"2", 2}, {L"3", 3}, {L"4", std::nullopt}, {L"-1", std::nullopt}, {L"1000", std::nullopt},
  };
  for (const auto& c : cases) {
    SetConfig(kConfigReportRate, c.stored);
    page.Reload(PageReload::kPerformancePage);
    EXPECT_EQ(page.CheckedRate(), c.radio) << c.stored;
    EXPECT_EQ(RadioChecked(page), c.radio) << c.stored;
  }
}

TEST_F(PerformancePageTest, ARateRadioStoresItsCodeAndSendsIt) {
  PerformancePage& page = Open();
  // The radio's index is stored as the rate code, here "2", and sent once without a wait.
  page.Handle(Note(PerformancePage::kFirstRate + 2, kCodeClick));
  EXPECT_EQ(Config(1, kConfigReportRate), L"2");
  EXPECT_EQ(page.CheckedRate(), 2);
  EXPECT_EQ(RadioChecked(page), 2);
  EXPECT_THAT(Sent(), SizeIs(1));
  EXPECT_THAT(host_->waits, IsEmpty()) << "the rate has no wait dialog";
}

TEST_F(PerformancePageTest, AStoredLevelIndexOutsideTheLevelsSelectsNoTile) {
  for (const wchar_t* index : {L"6", L"-1", L"99"}) {
    SetConfig(kConfigDpiIndex, index);
    // Each index builds a new page after the config is written, because the index is read at
    // reload.
    PerformancePage& fresh = Build<PerformancePage>();
    fresh.Reload(PageReload::kPerformancePage);
    EXPECT_EQ(fresh.SelectedLevel(), std::nullopt) << index;
    for (const DpiLevelSetting& level : fresh.Levels()) EXPECT_FALSE(level.selected) << index;
    // The slider then stores into no level.
    mouse_->ClearReports();
    // With no selected level, the slider move and its release send nothing.
    fresh.Handle(Note(PerformancePage::kDpiSlider, PerformancePage::kCodeSliderMoved, 30));
    fresh.Handle(Note(PerformancePage::kDpiSlider, kCodeClick));
    EXPECT_THAT(Sent(), IsEmpty()) << index;
  }
}

TEST_F(PerformancePageTest, TheCaptionHasThreeBlanksOnEveryPathAndTheScaleEndItsOwnId) {
  // With level 1 at 1600 the slider sits at 15, and moving it to 23 reads 2400. The numbers in
  // these tests fit dpi = (position + 1) × 100, e.g. (15 + 1) × 100 = 1600.
  SetConfig(kConfigDpiIndex, L"1");
  SetConfig(L"dpi_group1_value", L"1600");
  PerformancePage& page = Open();
  const std::wstring word = session_->Text(806);
  EXPECT_EQ(page.Caption(), word + L"   1600") << "reload";
  EXPECT_EQ(CaptionShown(page), word + L"   1600");
  EXPECT_EQ(Slider(page, PerformancePage::kDpiSlider), 15);
  page.Handle(Note(PerformancePage::kDpiSlider, PerformancePage::kCodeSliderMoved, 23));
  EXPECT_EQ(page.Caption(), word + L"   2400") << "slider";
  // Clicking level 1's value area leaves the caption at the slider's 2400.
  page.Handle(Note(PerformancePage::kFirstLevel + 1, kCodeClick, 0, 3));
  EXPECT_EQ(page.Caption(), word + L"   2400") << "level click";

  // The rows must hold exactly one caption and one scale end, each with its own id.
  int captions = 0, scale_ends = 0;
  for (const ControlRow& row : page.Rows()) {
    captions += row.id == PerformancePage::kDpiCaption;
    scale_ends += row.id == PerformancePage::kDpiScaleEnd;
  }
  EXPECT_EQ(captions, 1);
  EXPECT_EQ(scale_ends, 1);
  auto* end = Get<Tessel::MText>(page, PerformancePage::kDpiScaleEnd);
  ASSERT_NE(end, nullptr);
  // The scale end reads 10000, the upper clamp that the slider test reaches.
  EXPECT_EQ(std::wstring(end->GetTitle()), L"10000");
}

TEST_F(PerformancePageTest, TheDpiSliderStoresWhileItMovesAndSendsOnReleaseClampedAtBothEnds) {
  // Level 2 is selected, so moves store into dpi_group2_value.
  SetConfig(kConfigDpiIndex, L"2");
  PerformancePage& page = Open();
  ASSERT_EQ(page.SelectedLevel(), 2);
  const struct {
    int32_t position;
    const wchar_t* stored;
  } cases[] = {{150, L"10000"}, {-5, L"100"}, {99, L"10000"}, {0, L"100"}, {23, L"2400"}};
  // Positions are clamped to 100..10000: 150 and 99 give 10000, -5 and 0 give 100, and 23 gives
  // (23 + 1) × 100 = 2400.
  for (const auto& c : cases) {
    page.Handle(Note(PerformancePage::kDpiSlider, PerformancePage::kCodeSliderMoved, c.position));
    EXPECT_EQ(Config(1, L"dpi_group2_value"), c.stored) << c.position;
  }
  EXPECT_THAT(Sent(), IsEmpty()) << "moves only store";
  // The release sends one report, and the page's level 2 now holds the last stored 2400.
  page.Handle(Note(PerformancePage::kDpiSlider, kCodeClick));
  EXPECT_THAT(Sent(), ElementsAre(Line("OUT", "00 08 F9 02 02 17 00 00 FF")));
  EXPECT_EQ(page.Levels()[2].dpi, 2400);
}

TEST_F(PerformancePageTest, TheSwatchOpensTheColourDialogAndAClosedDialogKeepsTheColour) {
  PerformancePage& page = Open();
  // Level 4's colour before any click, to show that a closed dialog changes nothing.
  const std::wstring colour_before = Config(1, L"dpi_group4_rgb");
  host_->colour = std::nullopt;  // closed by its close button or the window manager
  // kSwatchPart as lParam marks a click on the swatch rather than the value area.
  page.Handle(Note(PerformancePage::kFirstLevel + 4, kCodeClick, 0, PerformancePage::kSwatchPart));
  EXPECT_EQ(host_->colour_dialogs, 1);
  EXPECT_EQ(Config(1, L"dpi_group4_rgb"), colour_before);
  EXPECT_EQ(Config(1, kConfigDpiIndex), L"4") << "the level is selected all the same";
  // Even without a colour the level is selected and one report is sent.
  EXPECT_THAT(Sent(), SizeIs(1));

  mouse_->ClearReports();
  host_->colour = 3;  // yellow
  page.Handle(Note(PerformancePage::kFirstLevel + 4, kCodeClick, 0, PerformancePage::kSwatchPart));
  // Colour 3 stores both an rgb value and the colour number, and the page's level shows the
  // matching colour.
  EXPECT_EQ(Config(1, L"dpi_group4_rgb"), L"65535");
  EXPECT_EQ(Config(1, L"dpi_color4_value"), L"3");
  EXPECT_EQ(page.Levels()[4].colour, 0x00FFFFu);
  EXPECT_THAT(Sent(), SizeIs(1)) << "one send for colour and level";

  page.Handle(Note(PerformancePage::kFirstLevel + 1, kCodeClick, 0, 3));  // the value area
  EXPECT_EQ(host_->colour_dialogs, 2) << "only the swatch opens the dialog";
  EXPECT_EQ(page.SelectedLevel(), 1);
}

TEST_F(PerformancePageTest, PointerSettingsAreKeptWhenTheDesktopTakesNothing) {
  // One settings file serves the page and the later reads, so what the page writes can be read
  // back.
  const SettingsFile file(Utf8ToWide(SettingsFilePath().string()));
  std::vector<std::unique_ptr<PointerBackend>> backends;
  backends.push_back(std::make_unique<FailingPointer>());
  // The only backend reports itself available but takes no writes, so whatever is kept must come
  // from the settings file.
  PerformancePage& page = Build<PerformancePage>(PointerSettings(file, std::move(backends)));
  page.Handle(Note(PerformancePage::kPointerSpeed, PerformancePage::kCodeSliderMoved, 40));  // past the end
  page.Handle(Note(PerformancePage::kDoubleClick, PerformancePage::kCodeSliderMoved, 100));
  page.Handle(Note(PerformancePage::kScrollLines, PerformancePage::kCodeSliderMoved, 7));
  PointerValues kept = PointerSettings(file, {}).Read();
  // Position 40 keeps a speed of 20, while the slider shows 19.
  EXPECT_EQ(kept.motion.speed, 20);
  EXPECT_EQ(kept.double_click_ms, 200);
  EXPECT_EQ(kept.wheel_lines, 7);
  EXPECT_FALSE(kept.page_scroll);
  EXPECT_EQ(Slider(page, PerformancePage::kPointerSpeed), 19);

  auto* page_scroll = Get<Tessel::CCheckButton>(page, PerformancePage::kPageScroll);
  ASSERT_NE(page_scroll, nullptr);
  page_scroll->SetCheck(1);  // what the click did before it reported
  page.Handle(Note(PerformancePage::kPageScroll, kCodeClick));
  // Checking page scroll zeroes the lines slider; unchecking sets the lines to 3, not the 7 set
  // before.
  EXPECT_TRUE(PointerSettings(file, {}).Read().page_scroll);
  EXPECT_EQ(Slider(page, PerformancePage::kScrollLines), 0);
  page_scroll->SetCheck(0);
  page.Handle(Note(PerformancePage::kPageScroll, kCodeClick));
  EXPECT_EQ(PointerSettings(file, {}).Read().wheel_lines, 3);
  EXPECT_EQ(Slider(page, PerformancePage::kScrollLines), 3);

  // A page built again shows what was kept.
  std::vector<std::unique_ptr<PointerBackend>> again;
  again.push_back(std::make_unique<FailingPointer>());
  // A page built over the same file starts from the kept speed and double-click time.
  PerformancePage& rebuilt = Build<PerformancePage>(PointerSettings(file, std::move(again)));
  EXPECT_EQ(Slider(rebuilt, PerformancePage::kPointerSpeed), 19);
  EXPECT_EQ(Slider(rebuilt, PerformancePage::kDoubleClick), 200);
}

// ---- Settings page -------------------------------------------------------------------------

TEST_F(PagesTest, RestoreFactorySettingsProceedsOnOkAlone) {
  // The page is built once, and each case resets exit_mode, the rate and the host's records before
  // the click.
  const SettingsFile settings(Utf8ToWide(SettingsFilePath().string()));
  const struct {
    int answer;
    bool restores;
  } cases[] = {{0, false}, {2, false}, {1, true}};
  SettingsPage& page = Build<SettingsPage>(true);
  for (const auto& c : cases) {
    settings.WriteSettingString(L"exit_mode", L"2");
    SetConfig(kConfigReportRate, L"3");
    mouse_->ClearReports();
    host_->messages.clear();
    host_->waits.clear();
    host_->answer = c.answer;
    // Every click asks the question with texts 168 and 167 and style 4; only answer 1 goes on.
    page.Handle(Note(SettingsPage::kRestore, kCodeClick));
    ASSERT_THAT(host_->messages, SizeIs(1));
    EXPECT_EQ(host_->messages[0].title, session_->Text(168));
    EXPECT_EQ(host_->messages[0].message, session_->Text(167));
    EXPECT_EQ(host_->messages[0].style, 4);
    // A restore sets exit_mode to 0, replaces rate 3, waits on task 10 and sends one report; any
    // other answer leaves all of these untouched.
    EXPECT_EQ(settings.ReadSettingInt(L"exit_mode"), c.restores ? 0 : 2) << c.answer;
    EXPECT_EQ(Config(1, kConfigReportRate) == L"3", !c.restores) << c.answer;
    EXPECT_EQ(host_->waits, c.restores ? std::vector<int32_t>{10} : std::vector<int32_t>{}) << c.answer;
    if (c.restores) EXPECT_THAT(Sent(), ElementsAre(Line("OUT", "00 08 FB")));
    else EXPECT_THAT(Sent(), IsEmpty()) << c.answer;
  }
}

TEST_F(PagesTest, TheWakeUpMethodBoxStoresItsRowsMethod) {
  SettingsPage& page = Build<SettingsPage>(true);
  // Row 1 of the wake box stores method 2, and a row the box lacks keeps the stored method.
  page.Handle(Note(SettingsPage::kWakeMethod, kCodeClick, 1));
  EXPECT_EQ(ReadWakeupMethod(session_->Store()), 2);
  EXPECT_EQ(page.ShownWakeMethod(), 2);
  page.Handle(Note(SettingsPage::kWakeMethod, kCodeClick, 5));
  EXPECT_EQ(ReadWakeupMethod(session_->Store()), 2) << "a row the box does not have";
  EXPECT_EQ(page.ShownWakeMethod(), 2);
}

TEST_F(PagesTest, TheLanguageBoxOffersBothLanguagesAndAChoiceOfAnotherSwitches) {
  for (bool mouse : {true, false}) {
    // Both kinds of settings page, with the mouse or without, offer the same two languages with
    // the current one selected.
    SettingsPage& page = Build<SettingsPage>(mouse);
    auto* box = dynamic_cast<Tessel::MComboBox*>(page.Find(SettingsPage::kLanguage));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetCount(), 2);
    EXPECT_EQ(box->GetItemText(0), L"Chinese(简体中文)");
    EXPECT_EQ(box->GetItemData(0), 2052);
    EXPECT_EQ(box->GetItemText(1), L"English");
    EXPECT_EQ(box->GetItemData(1), 1033);
    EXPECT_EQ(box->GetCurData(), session_->LanguageId()) << "the current language is selected";
  }
  SettingsPage& page = Build<SettingsPage>(true);
  host_->languages.clear();
  // other is the row of the language not in use.
  const int other = session_->LanguageId() == 2052 ? 1 : 0;
  page.Handle(Note(SettingsPage::kLanguage, kCodeClick, static_cast<uint32_t>(other)));
  page.Handle(Note(SettingsPage::kLanguage, kCodeClick, 1 - static_cast<uint32_t>(other)));  // the current one
  page.Handle(Note(SettingsPage::kLanguage, kCodeClick, 7));                                   // no such row
  // Only the choice of the other language reaches ChangeLanguage; the current row and row 7 do
  // nothing.
  EXPECT_EQ(host_->languages, std::vector<int>{other == 0 ? 2052 : 1033});

  // The host receives the autostart box's own control.
  page.Handle(Note(SettingsPage::kAutostart, kCodeClick, 0));
  ASSERT_EQ(host_->autostart_boxes.size(), 1u);
  EXPECT_EQ(host_->autostart_boxes[0], page.Find(SettingsPage::kAutostart));
}

}  // namespace
}  // namespace corvid::ui
