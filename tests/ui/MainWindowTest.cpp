// The main window over a real device session with the virtual mouse, on the headless
// backend: its initialisation order, the frame after the first scan, page switching by tab
// item id, the device view's states, the wait dialog's end and the ways it closes.

#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "commands/MouseBench.h"
#include "core/DeviceSession.h"
#include "support/TempDir.h"
#include "tessel/controls/MPicture.h"
#include "tessel/controls/MTabCtrl.h"
#include "tessel/controls/MText.h"
#include "tessel/widgets/BatteryCtrl.h"
#include "tessel/widgets/CDeviceCtrl.h"
#include "ui/KeyboardDlg.h"
#include "ui/dialogs/CloseWindowTipDlg.h"

namespace corvid::ui {
namespace {

using namespace Tessel;

using emulator::VirtualArrangement;
using testing::UiTest;

// Each test owns one DeviceSession and one KeyboardDlg built over it. relay_ is declared before
// session_ and window_, so it outlives both when members are destroyed in reverse order.
class MainWindowTest : public UiTest {
 protected:
  // The window goes first because it was built over *session_ and relay_, and the session is
  // stopped only after that. Every step copes with null pointers, so TearDown can run on a fixture
  // that never opened, as happens when the close test calls SetUp last and the framework then
  // tears down.
  void TearDown() override {
    window_.reset();
    if (session_) session_->Stop();
    session_.reset();
    UiTest::TearDown();
  }

  // Builds the session and the window (1200 x 720 at the top left), without waiting.
  void Open(std::optional<VirtualArrangement> mouse = VirtualArrangement::kCable, int language = kLanguageEnglish) {
    // A zero initial_scan_pause lets the first scan start at once after construction.
    SessionOptions options = corvid::testing::TestSessionOptions(dir_, &relay_);
    options.initial_scan_pause = std::chrono::milliseconds(0);
    options.environment.language_id = language;
    session_ = std::make_unique<DeviceSession>(options);
    // With std::nullopt no virtual mouse is attached, which the dropped-task test relies on.
    if (mouse) session_->UseVirtualMouse(*mouse);
    KeyboardDlg::Options window_options;
    window_options.instance_property = L"corvid-test";
    // Each initialisation step name is appended to steps_ in the order the window reports it; the
    // first test compares the whole list.
    window_options.on_init_step = [this](const char* step) { steps_.push_back(step); };
    window_ = std::make_unique<KeyboardDlg>(*session_, relay_, window_options);
    ASSERT_NE(window_->Create(nullptr, L"Corvid", 0x96000000u, 0, CRect(0, 0, 1200, 720)), nullptr);
  }
  // Opens and waits until the device view has been applied.
  void OpenScanned(VirtualArrangement mouse = VirtualArrangement::kCable) {
    Open(mouse);
    // ViewState stays kNoDevice until a scan result is applied, so leaving it marks the first
    // scanned frame.
    ASSERT_TRUE(PumpUntil([&] { return window_->ViewState() != DeviceViewState::kNoDevice; }));
  }
  // Null when the id has no control or the control is not an MTabCtrl; callers that dereference it
  // assume the bar exists.
  MTabCtrl* Bar(uint32_t id) { return dynamic_cast<MTabCtrl*>(window_->Control(id)); }
  // A control that cannot be found counts as hidden, so a missing id fails an EXPECT_TRUE instead
  // of crashing.
  bool Visible(uint32_t id) {
    MControl* control = window_->Control(id);
    return control && control->IsVisible();
  }
  // Pages are looked up with GetControl rather than Control; as with Visible, a missing page reads
  // as hidden.
  bool PageVisible(uint32_t id) {
    MControl* page = window_->GetControl(id);
    return page && page->IsVisible();
  }
  std::wstring Caption() {
    auto* caption = dynamic_cast<MText*>(window_->Page(kPageHome)->Find(HomePage::kDeviceCaption));
    return caption ? caption->GetTitle() : L"<none>";
  }

  corvid::testing::TempDir dir_;
  WindowEventRelay relay_;
  std::unique_ptr<DeviceSession> session_;
  std::unique_ptr<KeyboardDlg> window_;
  std::vector<std::string> steps_;
};

// Open does not pump, so the steps and the kNoDevice state checked here are those of the window
// before any scan result.
TEST_F(MainWindowTest, InitialisesInTheOrderOfItsStartUpAndDoesNotWaitForTheScan) {
  Open();
  EXPECT_EQ(steps_, (std::vector<std::string>{"toolkit", "filter link", "light-frame store", "property", "tray",
                                              "catalogue", "timer 200", "animation timer", "worker", "task 2"}));
  EXPECT_EQ(window_->ViewState(), DeviceViewState::kNoDevice) << "the window is up before the first scan";
  EXPECT_FALSE(Visible(kIdMouseTabs));
  EXPECT_FALSE(Visible(kIdKeyboardTabs));
  EXPECT_TRUE(PageVisible(kPageHome));
  // The window keeps one catalogue entry per model the session knows.
  EXPECT_EQ(window_->CatalogueDevices().size(), session_->Catalogue().models.size());
}

// With the cable mouse the window lands on page 6, the mouse keys page, shows the mouse bar and
// hides the home page.
TEST_F(MainWindowTest, AfterTheScanTheMouseKeysPageTabsAndBatteryShow) {
  OpenScanned();
  EXPECT_EQ(window_->ViewState(), DeviceViewState::kMouseByCable);
  EXPECT_EQ(window_->CurrentPage(), 6);
  EXPECT_TRUE(Visible(kIdMouseTabs));
  EXPECT_FALSE(Visible(kIdKeyboardTabs));
  EXPECT_TRUE(PageVisible(kPageMouseKeys));
  EXPECT_FALSE(PageVisible(kPageHome));
  EXPECT_EQ(Caption(), session_->Text(60));
  // The battery level comes after the view is applied, so it needs a pump of its own; the virtual
  // mouse reports 80, shown as "80%".
  ASSERT_TRUE(PumpUntil([&] { return window_->BatteryLevel().has_value(); }));
  EXPECT_EQ(window_->BatteryLevel(), 80);
  auto* battery = dynamic_cast<BatteryCtrl*>(window_->Control(kIdBattery));
  ASSERT_NE(battery, nullptr);
  EXPECT_EQ(battery->GetLevel(), 80);
  EXPECT_EQ(battery->GetControlTitle(), L"80%");
  // The page number is passed on to the session state as well.
  EXPECT_EQ(session_->State().current_page, 6) << "the worker sees the page";

  // The selector lists every catalogued model and makes the connected one current.
  auto* selector = window_->DeviceSelector();
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->GetItemCount(), static_cast<int>(window_->CatalogueDevices().size()));
  EXPECT_EQ(selector->GetConnectCount(), 1);
  EXPECT_EQ(selector->GetCurDeviceType(), session_->Devices().CurrentDeviceType());
}

// Selecting by index must land on the item id, which the table puts five above the index: 1
// becomes 6, 5 becomes 10. Only the macro page hides the device picture. The last row returns to
// index 1, so the window ends on the mouse keys page.
TEST_F(MainWindowTest, TheTabBarsIndexIsTurnedIntoItsItemIdAndEachTabShowsItsPage) {
  OpenScanned();
  const struct {
    int index;
    int item_id;
    uint32_t page;
    bool device_picture;
  } tabs[] = {{2, 7, kPageMacro, false},         {3, 8, kPagePerformance, true}, {4, 9, kPageMouseLight, true},
              {5, 10, kPageMouseSettings, true}, {1, 6, kPageMouseKeys, true}};
  for (const auto& tab : tabs) {
    Bar(kIdMouseTabs)->SetSelectItem(tab.index);
    EXPECT_EQ(window_->CurrentPage(), tab.item_id) << "index " << tab.index;
    EXPECT_TRUE(PageVisible(tab.page)) << tab.page;
    // Exactly one of the five mouse pages is visible at a time.
    for (uint32_t other : {kPageMacro, kPagePerformance, kPageMouseLight, kPageMouseSettings, kPageMouseKeys})
      if (other != tab.page) {
        EXPECT_FALSE(PageVisible(other)) << other << " beside " << tab.page;
      }
    EXPECT_EQ(Visible(kIdDevicePicture), tab.device_picture) << tab.page;
    EXPECT_TRUE(Visible(kIdHeaderIcon));
    EXPECT_FALSE(Visible(kIdHomeLogo));
  }
}

TEST_F(MainWindowTest, TheHomeTabHidesTheBarButKeepsTheHomePageAndTheDeviceChoiceBringsItBack) {
  OpenScanned();
  // Index 0 is the home tab: page 0, the bar hidden, and the home logo shown in place of the
  // header icon.
  Bar(kIdMouseTabs)->SetSelectItem(0);
  EXPECT_EQ(window_->CurrentPage(), 0);
  EXPECT_FALSE(Visible(kIdMouseTabs));
  EXPECT_TRUE(PageVisible(kPageHome));
  EXPECT_TRUE(Visible(kIdHomeLogo));
  EXPECT_FALSE(Visible(kIdHeaderIcon));
  // The selector's press on the mouse that is already current: its first page again.
  window_->ShowDeviceChoice(session_->Devices().CurrentDeviceType());
  // Choosing the current mouse again shows the bar and page 6, not the home page it left.
  EXPECT_TRUE(Visible(kIdMouseTabs));
  EXPECT_EQ(window_->CurrentPage(), 6);
  EXPECT_TRUE(PageVisible(kPageMouseKeys));
}

// The states are walked in order on one window, so each row also checks that the previous state's
// bar and page were replaced.
TEST_F(MainWindowTest, EachDeviceViewStateShowsItsTitleIconsAndPage) {
  OpenScanned();
  const struct {
    DeviceViewState view;
    int title;  // 0: left as it was
    bool battery_and_icon;
    uint32_t bar;  // the visible bar, 0: none
    int page;
  } cases[] = {
      {DeviceViewState::kMouseByReceiver, 60, true, kIdMouseTabs, 6},
      {DeviceViewState::kReceiverNotAnswering, 61, false, 0, 0},
      {DeviceViewState::kMouseByCable, 60, true, kIdMouseTabs, 6},
      {DeviceViewState::kMouseOff, 61, false, 0, 0},
      {DeviceViewState::kNotConnected, 61, false, 0, 0},
      {DeviceViewState::kKeyboardFamily, 0, false, kIdKeyboardTabs, 1},
      {DeviceViewState::kNoDevice, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    window_->ShowDeviceView(c.view);
    const std::string what = "state " + std::to_string(static_cast<int>(c.view));
    // A title of 0 skips the caption check, leaving whatever the previous state showed.
    if (c.title) {
      EXPECT_EQ(Caption(), session_->Text(c.title)) << what;
    }
    if (c.battery_and_icon) {
      EXPECT_TRUE(Visible(kIdConnectionIcon)) << what;
    } else if (c.view != DeviceViewState::kKeyboardFamily && c.view != DeviceViewState::kNoDevice &&
               c.view != DeviceViewState::kNotConnected) {
      // For the keyboard family, no device and not connected, the connection icon is not checked
      // either way.
      EXPECT_FALSE(Visible(kIdConnectionIcon)) << what;
    }
    EXPECT_EQ(Visible(kIdMouseTabs), c.bar == kIdMouseTabs) << what;
    EXPECT_EQ(Visible(kIdKeyboardTabs), c.bar == kIdKeyboardTabs) << what;
    EXPECT_EQ(window_->CurrentPage(), c.page) << what;
    // Page 0 means no device page is current, and the home page must then be visible.
    if (c.page == 0) {
      EXPECT_TRUE(PageVisible(kPageHome)) << what << ": the home page stays reachable";
    }
  }
  // The connection icon follows the connection.
  window_->ShowDeviceView(DeviceViewState::kMouseByReceiver);
  auto* icon = dynamic_cast<MPicture*>(window_->Control(kIdConnectionIcon));
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(icon->GetImagePath().find(L"mode_24g.png"), std::wstring::npos);
}

TEST_F(MainWindowTest, ATaskDroppedForWantOfADeviceClosesItsWaitDialogAndLeavesTheWindowUsable) {
  Open(std::nullopt);  // no mouse at all: every task is dropped
  // Without a mouse the view may never leave kNoDevice, so the wait also ends once all ten
  // initialisation steps have been reported.
  ASSERT_TRUE(PumpUntil([&] { return window_->ViewState() != DeviceViewState::kNoDevice || steps_.size() >= 10; }));
  // The slot is armed for task 12 before the task is queued.
  window_->WaitSlot().Expect(12);
  session_->RunTask(WorkerTask::SwitchDeviceProfile);
  window_->WaitSlot().Run(*window_);  // returns once the drop has reached the window
  // After the drop the slot no longer waits and the window is enabled again.
  EXPECT_FALSE(window_->WaitSlot().Waiting());
  EXPECT_TRUE(window_->IsWindowEnabled());
}

TEST_F(MainWindowTest, MissingTextsAreEmptyAndTheWindowStillOpens) {
  Open(VirtualArrangement::kCable, 4242);  // no language file of that number
  ASSERT_TRUE(PumpUntil([&] { return window_->ViewState() != DeviceViewState::kNoDevice; }));
  // A missing text reads as an empty string, both in the caption and in the tab items.
  EXPECT_EQ(Caption(), L"");
  auto* bar = Bar(kIdMouseTabs);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetItemInfo(1)->text, L"");
  EXPECT_TRUE(Visible(kIdMouseTabs));
}

// Each row opens a fresh window and ends it either by a close request or by the exit message with
// one of two lParam values, of which only 610 closes it.
TEST_F(MainWindowTest, TheCloseRequestAndTheExitMessageEndTheWindowByCommand) {
  const struct {
    bool exit_message;
    LPARAM param;
    bool closes;
  } cases[] = {{false, 0, true}, {true, 610, true}, {true, 611, false}};
  for (const auto& c : cases) {
    Open();
    // The close request asks the close question while nothing is chosen; "exit" is.
    ASSERT_TRUE(session_->Env().Settings().WriteSettingString(kExitModeSetting, L"2"));
    // PostMessageW only queues the message, so it is handled in the Pump that follows.
    if (c.exit_message) window_->PostMessageW(kExitRequestMessage, 0, c.param);
    else backend_->CloseRequest(window_->GetSafeHwnd());
    Pump();
    // The window handle is gone exactly when the window closed, and ClosedByCommand agrees.
    EXPECT_EQ(Win::IsWindow(window_->GetSafeHwnd()), !c.closes) << c.param;
    EXPECT_EQ(window_->ClosedByCommand(), c.closes) << c.param;
    // TearDown then SetUp resets the fixture, so the next row opens on a clean window system.
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace corvid::ui
