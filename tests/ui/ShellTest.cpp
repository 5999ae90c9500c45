// The window's desktop side on the headless backend, over a real session with the virtual
// mouse: the tray icon and its menu, what closing does with each stored choice, the autostart
// box, the language switch, hot-plug and the message of an update that was not started.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "UiFixture.h"
#include "commands/MouseBench.h"
#include "core/DeviceSession.h"
#include "platform/Text.h"
#include "support/TempDir.h"
#include "tessel/controls/CCheckButton.h"
#include "tessel/controls/MTabCtrl.h"
#include "tessel/controls/MText.h"
#include "ui/CloseBehaviour.h"
#include "ui/KeyboardDlg.h"
#include "platform/LanguageText.h"
#include "ui/dialogs/CloseWindowTipDlg.h"
#include "ui/pages/AutostartBox.h"

namespace corvid::ui {
namespace {

using namespace Tessel;

using emulator::Identity;
using emulator::VirtualArrangement;
using testing::UiTest;

constexpr wchar_t kProduct[] = L"Corvid Test Mouse";

// The headless tray, counting take-downs where the test can read them after the window
// destroyed the icon.
class CountingTray : public HeadlessTray {
 public:
  CountingTray(TrayIconSetup setup, int* removed) : HeadlessTray(std::move(setup)), removed_(removed) {}
  void Remove() override {
    HeadlessTray::Remove();
    ++*removed_;
  }

 private:
  int* removed_;
};

class ShellTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The autostart folder of this test only.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    old_config_ = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_CONFIG_HOME", (dir_.path() / "config").string().c_str(), 1);
  }
  void TearDown() override {
    window_.reset();
    if (session_) session_->Stop();
    session_.reset();
    if (old_config_) setenv("XDG_CONFIG_HOME", old_config_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    UiTest::TearDown();
  }

  void Open(const char* exit_mode = nullptr, int language = kLanguageEnglish,
            std::chrono::milliseconds scan_pause = std::chrono::milliseconds(0)) {
    SessionOptions options = corvid::testing::TestSessionOptions(dir_, &relay_);
    options.initial_scan_pause = scan_pause;
    options.environment.language_id = language;
    options.update_view = &relay_;
    session_ = std::make_unique<DeviceSession>(options);
    if (exit_mode) {
      ASSERT_TRUE(session_->Env().Settings().WriteSettingString(kExitModeSetting, Utf8ToWide(exit_mode)));
    }
    mouse_ = session_->UseVirtualMouse(VirtualArrangement::kCable);
    KeyboardDlg::Options window_options;
    window_options.product = kProduct;
    window_options.make_tray = [this](TrayIconSetup setup) {
      auto tray = std::make_unique<CountingTray>(std::move(setup), &removed_);
      tray_ = tray.get();
      return tray;
    };
    window_options.on_message = [this](const std::wstring& title, const std::wstring& message) {
      messages_.push_back(title + L": " + message);
      // Answer the box once its loop runs (it is the active window then).
      window_->RunOnWindowThread([this] { backend_->CloseRequest(Win::GetActiveWindow()); });
    };
    window_ = std::make_unique<KeyboardDlg>(*session_, relay_, window_options);
    ASSERT_NE(window_->Create(nullptr, L"Corvid", 0x96000000u, 0, CRect(0, 0, 1200, 720)), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return window_->ViewState() == DeviceViewState::kMouseByCable; }));
  }
  std::wstring TabText(int index) {
    auto* bar = dynamic_cast<MTabCtrl*>(window_->Control(kIdMouseTabs));
    return bar && bar->GetItemInfo(index) ? std::wstring(bar->GetItemInfo(index)->text.c_str()) : L"<none>";
  }
  std::wstring Caption() {
    auto* caption = dynamic_cast<MText*>(window_->Page(kPageHome)->Find(HomePage::kDeviceCaption));
    return caption ? std::wstring(caption->GetTitle().c_str()) : L"<none>";
  }
  CCheckButton* AutostartBox() {
    return dynamic_cast<CCheckButton*>(window_->Page(kPageMouseSettings)->Find(kIdAutostartBox));
  }
  std::filesystem::path AutostartFile() {
    return dir_.path() / "config" / "autostart" / (WideToUtf8(kProduct) + ".desktop");
  }

  corvid::testing::TempDir dir_;
  std::optional<std::string> old_config_;
  WindowEventRelay relay_;
  std::unique_ptr<DeviceSession> session_;
  std::shared_ptr<emulator::VirtualMouse> mouse_;
  std::unique_ptr<KeyboardDlg> window_;
  HeadlessTray* tray_ = nullptr;  // valid until the window takes the icon down
  int removed_ = 0;
  std::vector<std::wstring> messages_;
};

TEST(CloseBehaviourTest, EachStoredChoiceLeadsToItsActionAndTooltip) {
  const struct {
    int mode;
    bool host;
    CloseAction action;
    int tooltip;
  } cases[] = {
      {0, true, CloseAction::kAsk, 171},      {1, true, CloseAction::kHide, 171},
      {1, false, CloseAction::kMinimise, 171}, {2, true, CloseAction::kExit, 172},
      {3, true, CloseAction::kExit, 171},      {-1, false, CloseAction::kExit, 171},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseCloseAction(c.mode, c.host), c.action) << c.mode << " host " << c.host;
    EXPECT_EQ(CloseTooltipText(c.mode), c.tooltip) << c.mode;
  }
}

TEST_F(ShellTest, TheTrayIconCarriesTheProductPictureAndAMenuInTheCurrentLanguage) {
  Open("2");
  ASSERT_NE(tray_, nullptr);
  EXPECT_TRUE(tray_->shown());
  EXPECT_EQ(tray_->setup().tooltip, kProduct);
  EXPECT_EQ(tray_->setup().icon_name, "corvid");
  // The 256-pixel program picture, scaled down for the panel.
  const TrayImage& image = tray_->setup().image;
  EXPECT_EQ(image.width, 64);
  EXPECT_EQ(image.height, 64);
  ASSERT_EQ(image.argb.size(), static_cast<size_t>(image.width) * image.height);
  EXPECT_EQ(image.argb[0] >> 24, 0u) << "the corner stays transparent";
  EXPECT_EQ(image.argb[32 * 64 + 32] >> 24, 0xFFu) << "the middle is the picture";
  auto menu = tray_->OpenMenu();
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[0].command, 200);
  EXPECT_EQ(menu[0].text, session_->Text(10));
  EXPECT_EQ(menu[1].command, 100);
  EXPECT_EQ(menu[1].text, session_->Text(11));
  // The texts are read when the menu opens.
  window_->ChangeLanguage(kLanguageChinese);
  menu = tray_->OpenMenu();
  EXPECT_EQ(menu[1].text, session_->Text(11));
  EXPECT_NE(menu[1].text, GetLanguageText(session_->Env().program_folder, kLanguageEnglish, L"KB.DIALOG", 11));
}

TEST_F(ShellTest, HiddenIntoTheTrayAClickBringsTheWindowBackAndTheExitItemEndsIt) {
  Open("1");
  window_->CloseCommand();
  EXPECT_FALSE(window_->IsWindowVisible());
  EXPECT_FALSE(session_->State().window_visible);
  EXPECT_FALSE(window_->ClosedByCommand());
  // A click arrives on the tray's thread; the window acts on its own.
  std::thread([this] { tray_->Click(); }).join();
  ASSERT_TRUE(PumpUntil([&] { return window_->IsWindowVisible() != 0; }));
  EXPECT_TRUE(session_->State().window_visible);
  std::thread([this] { tray_->Choose(100); }).join();
  ASSERT_TRUE(PumpUntil([&] { return window_->ClosedByCommand(); }));
  EXPECT_FALSE(Win::IsWindow(window_->GetSafeHwnd()));
  EXPECT_EQ(removed_, 1) << "the icon is taken down before the end";
  EXPECT_EQ(window_->Tray(), nullptr);
}

TEST_F(ShellTest, CloseHidesMinimisesOrExitsByTheStoredChoice) {
  const struct {
    const char* mode;
    bool host;
    bool closed, visible, iconic;
  } cases[] = {
      {"1", true, false, false, false},  // into the tray
      {"1", false, false, true, true},   // no tray host: minimised, never unreachable
      {"2", true, true, false, false},
      {"3", true, true, false, false},  // any other choice exits
  };
  for (const auto& c : cases) {
    Open(c.mode);
    tray_->SetHost(c.host);
    const int removes = removed_;
    window_->CloseCommand();
    Pump();
    const std::string what = std::string("exit_mode ") + c.mode + (c.host ? " with host" : " without host");
    EXPECT_EQ(window_->ClosedByCommand(), c.closed) << what;
    if (!c.closed) {
      EXPECT_EQ(window_->IsWindowVisible() != 0, c.visible) << what;
      EXPECT_EQ(window_->IsIconic() != 0, c.iconic) << what;
      EXPECT_EQ(removed_, removes) << what << ": the icon stays";
    } else {
      EXPECT_GT(removed_, removes) << what;
    }
    TearDown();
    SetUp();
  }
}

TEST_F(ShellTest, TheLanguageSwitchRetextsTabsCaptionAndTooltipAndStoresTheChoice) {
  Open("2");
  const std::wstring english_tab = TabText(1);
  const auto chinese = [&](int n) {
    return GetLanguageText(session_->Env().program_folder, kLanguageChinese, L"KB.DIALOG", n);
  };
  window_->ChangeLanguage(kLanguageChinese);
  EXPECT_EQ(session_->LanguageId(), kLanguageChinese);
  EXPECT_EQ(session_->Env().Settings().ReadLanguageId(), kLanguageChinese);
  const int tab_texts[] = {50, 51, 52, 800, 53, 56};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(TabText(i), chinese(tab_texts[i])) << "tab " << i;
  EXPECT_NE(TabText(1), english_tab);
  EXPECT_EQ(Caption(), chinese(60)) << "a mouse is connected";
  EXPECT_EQ(std::wstring(window_->Control(kIdClose)->GetTooltip().c_str()), chinese(172)) << "exit_mode 2";
  EXPECT_EQ(std::wstring(window_->Control(kIdMinimise)->GetTooltip().c_str()), chinese(3));
  // Back, and the same language again: stored again, the same texts.
  for (int i = 0; i < 2; ++i) {
    window_->ChangeLanguage(kLanguageEnglish);
    EXPECT_EQ(TabText(1), english_tab);
    EXPECT_EQ(session_->Env().Settings().ReadLanguageId(), kLanguageEnglish);
  }
}

TEST_F(ShellTest, TheAutostartBoxFollowsTheFileAndAFailedChangeIsToldAndShown) {
  // A file written by hand is left alone and shows the box checked.
  std::filesystem::create_directories(AutostartFile().parent_path());
  { std::ofstream(AutostartFile()) << "[Desktop Entry]\nType=Application\nExec=/usr/bin/other\n"; }
  Open("2");
  ASSERT_NE(AutostartBox(), nullptr);
  EXPECT_EQ(AutostartBox()->GetCheck(), 1);
  AutostartBox()->SetCheck(0);
  AutostartBoxClicked(AutostartBox(), kProduct, session_->Env(), [&](const std::wstring& m) { messages_.push_back(m); });
  EXPECT_EQ(AutostartBox()->GetCheck(), 1);
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(AutostartFile()));

  // Ours: written on ticking, removed on unticking.
  std::filesystem::remove(AutostartFile());
  AutostartBox()->SetCheck(1);
  AutostartBoxClicked(AutostartBox(), kProduct, session_->Env(), [&](const std::wstring& m) { messages_.push_back(m); });
  EXPECT_EQ(AutostartBox()->GetCheck(), 1);
  EXPECT_TRUE(std::filesystem::exists(AutostartFile()));
  AutostartBox()->SetCheck(0);
  AutostartBoxClicked(AutostartBox(), kProduct, session_->Env(), [&](const std::wstring& m) { messages_.push_back(m); });
  EXPECT_EQ(AutostartBox()->GetCheck(), 0);
  EXPECT_FALSE(std::filesystem::exists(AutostartFile()));
  EXPECT_EQ(messages_.size(), 1u);

  // A folder that cannot be made: told, and the box unticked.
  std::filesystem::remove_all(AutostartFile().parent_path());
  { std::ofstream(AutostartFile().parent_path()) << "not a folder"; }
  AutostartBox()->SetCheck(1);
  window_->AutostartClicked(AutostartBox());  // the window's message box tells it
  EXPECT_EQ(AutostartBox()->GetCheck(), 0);
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[1].rfind(session_->Text(151), 0), 0u);
}

TEST_F(ShellTest, PlugAndPullReachTheDeviceViewAndAStormEndsInTheRightState) {
  // The window's own settling pause: scans asked for in the storm settle together.
  Open("2", kLanguageEnglish, kUdevScanPause);
  ASSERT_TRUE(window_->WatchingHotplug());
  mouse_->Pull(Identity::kCable);
  ASSERT_TRUE(PumpUntil([&] { return window_->ViewState() != DeviceViewState::kMouseByCable; }, 5));
  mouse_->Plug(Identity::kCable);
  ASSERT_TRUE(PumpUntil([&] { return window_->ViewState() == DeviceViewState::kMouseByCable; }, 5));
  ASSERT_TRUE(PumpUntil([&] { return window_->IsWindowEnabled() && session_->Worker().PendingTasks() == 0; }, 10));
  const int handles_plugged = mouse_->OpenHandleCount();

  // Ten changes a second for ten seconds while the window runs; it ends plugged in.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool plugged = true;
  int changes = 0;
  for (auto next = std::chrono::steady_clock::now(); next < end; next += std::chrono::milliseconds(100)) {
    plugged ? mouse_->Pull(Identity::kCable) : mouse_->Plug(Identity::kCable);
    plugged = !plugged;
    ++changes;
    while (std::chrono::steady_clock::now() < next + std::chrono::milliseconds(100)) {
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  EXPECT_GE(changes, 95);
  if (!plugged) mouse_->Plug(Identity::kCable);
  // The final state: the mouse by cable, the window enabled, nothing left queued, and the
  // handles of the storm's scans closed again (as many open as after one plug).
  EXPECT_TRUE(PumpUntil([&] {
    return window_->ViewState() == DeviceViewState::kMouseByCable && window_->IsWindowEnabled() &&
           session_->Worker().PendingTasks() == 0;
  }, 20));
  EXPECT_EQ(mouse_->OpenHandleCount(), handles_plugged);
  EXPECT_EQ(session_->Link().ConnectionMode(), kModeCable);
}

TEST_F(ShellTest, AnUpdateLeftUnstartedIsToldWithItsFolder) {
  Open("2");
  const std::wstring folder = Utf8ToWide(dir_.path().string()) + L"/temp/";
  std::thread([&] { relay_.OnNotStarted(UpdateKind::kSoftware, folder + L"Mouse-Software-2.0.exe", folder); }).join();
  ASSERT_TRUE(PumpUntil([&] { return !messages_.empty(); }));
  // The language's sentence with the folder in its place.
  std::wstring sentence = session_->Text(843);
  const size_t slot = sentence.find(L"%s");
  ASSERT_NE(slot, std::wstring::npos) << "the sentence has a place for the folder";
  sentence.replace(slot, 2, folder);
  EXPECT_EQ(messages_[0], session_->Text(156) + L": " + sentence) << "titled as the software update";
  EXPECT_TRUE(Win::IsWindow(window_->GetSafeHwnd())) << "the program keeps running";
}

}  // namespace
}  // namespace corvid::ui
