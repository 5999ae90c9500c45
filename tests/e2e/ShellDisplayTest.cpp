// The Corvid program's desktop side on its own Xvfb display and a private session bus: a test
// StatusNotifierWatcher takes the tray icon, shows its menu in the language file's words,
// brings a hidden window back and ends the program with the exit item; closing follows each
// stored close choice; `Corvid --quit` ends a window that could only be minimised. Each end
// leaves the settings database and the report log behind. The virtual mouse's control FIFO
// plugs and pulls it while the window runs (the device view follows through the hot-plug
// path), and the settings page's language box, clicked, switches to Chinese and back.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/LanguageText.h"
#include "platform/Text.h"
#include "support/PrivateBus.h"
#include "tray/TestWatcher.h"
// Last: it brings Xlib's macros.
#include "e2e/CorvidOnXvfb.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using testing::kCorvid;
using testing::kProduct;
using testing::PrivateBus;
using testing::ReadBytes;
using testing::Spot;
using testing::TestWatcher;
using testing::TrayHostClient;

// The settings page's tab (the sixth of the mouse tab bar), its language box (control 132)
// and the rows of the box's list, which opens 2 pixels below the box with 6 pixels of
// padding and rows 30 pixels high.
constexpr Spot kSettingsTab = testing::TabSpot(5);
constexpr Spot kLanguageBox{190, 169};
constexpr int kLanguageRowY[] = {188 + 2 + 6 + 15, 188 + 2 + 6 + 30 + 15};  // Chinese, English

class ShellOnXvfbTest : public testing::CorvidOnXvfb {
 protected:
  void SetUp() override {
    CorvidOnXvfb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!PrivateBus::Installed()) GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_TRUE(bus_.Start());
  }

  // Writes the stored close choice as the settings file's only line.
  void StoreExitMode(const std::string& mode) {
    fs::create_directories(SettingsFile().parent_path());
    std::ofstream(SettingsFile()) << "exit_mode=" << mode << "\n";
  }
  // Starts Corvid on the private session bus and waits for its first scan and its window.
  ::testing::AssertionResult StartOnBus(const std::vector<std::string>& more = {}) {
    return StartScanned(more, {"DBUS_SESSION_BUS_ADDRESS=" + bus_.Address()});
  }
  // Starts the watcher and Corvid with `mode` stored; `item` is the icon the watcher got.
  ::testing::AssertionResult StartWithTray(TestWatcher& watcher, const std::string& mode, std::string& item) {
    if (!watcher.Start()) return ::testing::AssertionFailure() << "the watcher did not start";
    StoreExitMode(mode);
    if (auto started = StartOnBus(); !started) return started;
    if (!testing::WaitFor([&] { return !watcher.Items().empty(); }, std::chrono::seconds(10)))
      return ::testing::AssertionFailure() << "no tray item";
    item = watcher.Items().back();
    return ::testing::AssertionSuccess();
  }
  // Waits for the program's end and answers its exit status (-1: it did not end in time).
  int Ended(int seconds = 30) { return Program().WaitExit(std::chrono::seconds(seconds)); }
  // What an orderly end leaves: the closing line, the database with the profiles, the log.
  void ExpectOrderlyEnd() {
    EXPECT_TRUE(Said("closed", 5)) << ReadBytes(Trace());
    EXPECT_TRUE(fs::exists(Database()));
    EXPECT_NE(ReadBytes(ReportLog()).find("OUT "), std::string::npos) << "the reports the mouse received";
  }
  std::string Text(int number, int language = 1033) {
    return WideToUtf8(GetLanguageText(Utf8ToWide(CORVID_PROGRAM_DIR), language, kDialogSection, number));
  }
  // One command line to the virtual mouse's control FIFO, as `echo ... > FIFO` writes it.
  void Command(const fs::path& fifo, const std::string& line) {
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << fifo;
    const std::string bytes = line + "\n";
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }
  // The time stamp ("... at NS") of the trace's last line that starts with `prefix`, and of
  // the first "device VIEW" line after it: when the window showed `view` after that command.
  struct ViewAfter {
    long long command_ns = 0;
    long long view_ns = 0;
  };
  std::optional<ViewAfter> ViewAfterLast(const std::string& prefix, const std::string& view) {
    const std::string trace = ReadBytes(Trace());
    const size_t command = trace.rfind("\n" + prefix + " at ");
    if (command == std::string::npos) return std::nullopt;
    const size_t device = trace.find("\ndevice " + view + " at ", command + 1);
    if (device == std::string::npos) return std::nullopt;
    const auto stamp = [&](size_t line) {
      const size_t end = trace.find('\n', line + 1);
      const size_t at = trace.rfind(" at ", end);
      return std::stoll(trace.substr(at + 4, end - at - 4));
    };
    return ViewAfter{stamp(command), stamp(device)};
  }
  // The view the window shows now: its last "device ..." line.
  std::string LastView() {
    const std::string trace = ReadBytes(Trace());
    const size_t device = trace.rfind("\ndevice ");
    if (device == std::string::npos) return {};
    return trace.substr(device + 8, trace.find(' ', device + 8) - device - 8);
  }
  size_t Count(const std::string& text) {
    const std::string trace = ReadBytes(Trace());
    size_t n = 0;
    for (size_t at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) ++n;
    return n;
  }
  // Opens the settings page's language box and picks row `row`, again until the window shows
  // a language switch to `language` (while a task holds the window, clicks are lost).
  bool ChooseLanguage(int row, int language) {
    const std::string switched = "\nlanguage " + std::to_string(language);
    const size_t before = Count(switched);
    for (int attempt = 0; attempt < 10; ++attempt) {
      Click(kSettingsTab);
      Click(kLanguageBox);
      if (!testing::WaitFor([&] { return ListShows(); }, std::chrono::seconds(2)))
        continue;  // the box did not open: nothing else is clicked
      Click(kLanguageBox.x, kLanguageRowY[row]);
      if (testing::WaitFor([&] { return Count(switched) > before; }, std::chrono::seconds(2))) return true;
    }
    return false;
  }

  PrivateBus bus_;
};

TEST_F(ShellOnXvfbTest, TheWatcherGetsTheIconItsMenuBringsTheHiddenWindowBackAndItsExitEndsInOrder) {
  TestWatcher watcher;
  std::string item;
  ASSERT_TRUE(StartWithTray(watcher, "1", item));
  TrayHostClient host;
  ASSERT_TRUE(host.Connected());
  EXPECT_EQ(host.ToolTipTitle(item), kProduct);
  const auto menu = host.OpenMenu(item);
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[0].label, Text(10));
  EXPECT_EQ(menu[1].label, Text(11));

  // "exit_mode" 1 and a host: into the tray (clicked again while a task holds the window).
  ASSERT_TRUE(Until([&] { Click(testing::kCloseX, testing::kCloseY); }, [&] { return MainWindows(true).empty(); }));
  EXPECT_TRUE(Program().Alive());
  ASSERT_TRUE(host.Activate(item, 0, 0));
  ASSERT_TRUE(testing::WaitFor([&] { return MainWindows(true).size() == 1; }, std::chrono::seconds(10)));

  ASSERT_TRUE(host.Click(item, menu[1].id));
  EXPECT_EQ(Ended(), 0);
  ExpectOrderlyEnd();
  watcher.Stop();
}

TEST_F(ShellOnXvfbTest, CloseFollowsEachStoredChoice) {
  const struct {
    const char* mode;
    bool ends;
  } cases[] = {{"2", true}, {"3", true}, {"1", false}};  // "1" without any tray: minimised
  for (const auto& c : cases) {
    StoreExitMode(c.mode);
    ASSERT_TRUE(StartOnBus()) << c.mode;  // each start prints into a trace of its own
    if (c.ends) {
      EXPECT_EQ(CloseUntilEnded(), 0) << c.mode;
      ExpectOrderlyEnd();
    } else {
      Click(testing::kCloseX, testing::kCloseY);
      // Still running and reachable; the exit request of `Corvid --quit` ends it in order.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      EXPECT_TRUE(Program().Alive()) << c.mode;
      EXPECT_EQ(Finish({kCorvid, "--quit"}), 0);
      EXPECT_EQ(Ended(), 0) << c.mode;
      ExpectOrderlyEnd();
    }
  }
}

TEST_F(ShellOnXvfbTest, WhereTheHostAsksForOurMenuItsExitItemEndsTheProgram) {
  TestWatcher watcher;
  std::string item;
  ASSERT_TRUE(StartWithTray(watcher, "2", item));
  const auto shown = [&] { return testing::WindowIds(Display(), ".*").size(); };
  const size_t before = shown();
  TrayHostClient host;
  ASSERT_TRUE(host.ContextMenu(item, 100, 100));
  ASSERT_TRUE(testing::WaitFor([&] { return shown() > before; }, std::chrono::seconds(10))) << "the menu maps";
  // At (100, 100): six pixels of padding, then items 35 pixels high; the second is "exit".
  testing::ClickAt(Display(), 150, 100 + 6 + 35 + 17);
  EXPECT_EQ(Program().WaitExit(std::chrono::seconds(20)), 0) << ReadBytes(Trace());
  ExpectOrderlyEnd();
  watcher.Stop();
}

TEST_F(ShellOnXvfbTest, TheControlFifoPlugsAndPullsTheVirtualMouseAndTheViewFollows) {
  StoreExitMode("2");
  const fs::path fifo = Dir() / "mouse-control";
  ASSERT_TRUE(StartOnBus({"--virtual-mouse-control", fifo.string()}));
  ASSERT_TRUE(fs::is_fifo(fifo));
  ASSERT_TRUE(testing::WaitFor([&] { return Count("\ndevice cable at ") > 0; }, std::chrono::seconds(10)))
      << ReadBytes(Trace());

  // A pull shows the device as gone, a plug shows it again.
  std::optional<ViewAfter> after;
  Command(fifo, "pull cable");
  ASSERT_TRUE(testing::WaitFor(
      [&] { return (after = ViewAfterLast("virtual-mouse pull cable", "not-connected")).has_value(); },
      std::chrono::seconds(10)))
      << ReadBytes(Trace());
  Command(fifo, "plug cable");
  ASSERT_TRUE(testing::WaitFor([&] { return (after = ViewAfterLast("virtual-mouse plug cable", "cable")).has_value(); },
                               std::chrono::seconds(10)))
      << ReadBytes(Trace());
  // How long the window took is the benchmark's to judge; the run notes it.
  const long long plug_to_view_ms = (after->view_ns - after->command_ns) / 1000000;
  RecordProperty("plug_to_view_ms", std::to_string(plug_to_view_ms));
  std::cout << "plug to view: " << plug_to_view_ms << " ms\n";

  // A bad line is told and skipped; the program runs on.
  Command(fifo, "jump cable");
  EXPECT_TRUE(testing::WaitFor([&] { return ReadBytes(Trace()).find("\"jump cable\": unknown command") !=
                                            std::string::npos; }));
  EXPECT_TRUE(Program().Alive());

  // Ten changes a second for three seconds, then plugged in: the program stays up and shows
  // the mouse by cable.
  for (int i = 0; i < 30; ++i) {
    Command(fifo, i % 2 == 0 ? "pull cable" : "plug cable");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  Command(fifo, "pull cable");
  Command(fifo, "plug cable");
  ASSERT_TRUE(testing::WaitFor([&] { return ViewAfterLast("virtual-mouse plug cable", "cable").has_value(); },
                               std::chrono::seconds(20)))
      << ReadBytes(Trace());
  // Scans the burst asked for may still run: the last of them shows the mouse too.
  EXPECT_TRUE(testing::WaitFor([&] { return LastView() == "cable"; }, std::chrono::seconds(10)))
      << ReadBytes(Trace());
  EXPECT_TRUE(Program().Alive());
  EXPECT_EQ(CloseUntilEnded(), 0);
  ExpectOrderlyEnd();
  EXPECT_FALSE(fs::exists(fs::symlink_status(fifo))) << "the FIFO the program made goes with it";
}

TEST_F(ShellOnXvfbTest, TheLanguageBoxSwitchesToChineseAndBackAndStoresTheChoice) {
  StoreExitMode("2");
  ASSERT_TRUE(StartOnBus());
  const fs::path settings = SettingsFile();
  const int tab_texts[] = {50, 51, 52, 800, 53, 56};
  const struct {
    int row;
    int language;
  } cases[] = {{0, 2052}, {1, 1033}};
  for (const auto& c : cases) {
    ASSERT_TRUE(ChooseLanguage(c.row, c.language)) << c.language << "\n" << ReadBytes(Trace());
    // The mouse tab bar's texts, as the window's trace prints them after the switch.
    std::string expected = "\nlanguage " + std::to_string(c.language);
    for (int n : tab_texts) expected += "\t" + Text(n, c.language);
    EXPECT_TRUE(Said(expected.substr(1), 5)) << c.language << "\n" << ReadBytes(Trace());
    EXPECT_NE(ReadBytes(settings).find("LCID=" + std::to_string(c.language) + "\n"), std::string::npos)
        << ReadBytes(settings);
  }
  EXPECT_NE(Text(51, 2052), Text(51, 1033)) << "the two files differ where the test looks";
  EXPECT_EQ(CloseUntilEnded(), 0);
  ExpectOrderlyEnd();
}

}  // namespace
}  // namespace corvid
