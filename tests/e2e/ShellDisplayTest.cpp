// The Corvid program's desktop side on its own Xvfb display and a private session bus: a test
// StatusNotifierWatcher takes the tray icon, shows its menu in the language file's words,
// brings a hidden window back and ends the program with the exit item; closing follows each
// stored close choice; `Corvid --quit` ends a window that could only be minimised. Each end
// leaves the settings database and the report log behind.

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/LanguageText.h"
#include "platform/Text.h"
#include "support/PrivateBus.h"
#include "support/SpawnedServer.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"
#include "support/XvfbDisplay.h"
#include "tray/TestWatcher.h"

namespace corvid {
namespace {

namespace fs = std::filesystem;
using testing::IsolatedHome;
using testing::PrivateBus;
using testing::ReadBytes;
using testing::SpawnedProcess;
using testing::TestWatcher;
using testing::TrayHostClient;
using testing::XvfbDisplay;

const std::string kCorvid = std::string(CORVID_PROGRAM_DIR) + "Corvid";
const std::string kProduct = "Ardenza V4 Max Gaming Mouse(209)";
// The close button's middle on a 1200 x 720 window centred on 1280 x 800.
constexpr int kCloseX = 40 + 1200 - 45, kCloseY = 40 + 25;

bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

class ShellOnXvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTool("Xvfb") || !HaveTool("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (!PrivateBus::Installed()) GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_TRUE(bus_.Start());
    display_ = std::make_unique<XvfbDisplay>(1280, 800);
    ASSERT_TRUE(display_->Start());
  }
  void TearDown() override {
    if (program_) program_->End();
    display_.reset();
  }

  fs::path Dir() const { return home_.dir().path(); }
  fs::path TraceFile() const { return Dir() / "corvid.out"; }
  fs::path ReportLog() const { return Dir() / "reports.log"; }
  fs::path Database() const {
    return home_.documents() / (kProduct + " Files") / "db" / (kProduct + "_V2_data_v6.db");
  }
  void StoreExitMode(const std::string& mode) {
    const fs::path folder = Dir() / "config" / kProduct;
    fs::create_directories(folder);
    std::ofstream(folder / "registry.ini") << "exit_mode=" << mode << "\n";
  }
  void Start() {
    program_ = std::make_unique<SpawnedProcess>();
    ASSERT_TRUE(program_->Spawn({kCorvid, "--virtual-mouse", "--report-log", ReportLog().string(), "--trace"},
                                {"DISPLAY=" + display_->Name(), "DBUS_SESSION_BUS_ADDRESS=" + bus_.Address()},
                                TraceFile().string()));
    ASSERT_TRUE(Said("scanned")) << ReadBytes(TraceFile());
  }
  bool Said(const std::string& line, int seconds = 30) {
    return testing::WaitFor([&] { return ReadBytes(TraceFile()).find(line + "\n") != std::string::npos; },
                            std::chrono::seconds(seconds));
  }
  std::string RunOn(const std::string& command) {
    std::string out;
    if (FILE* p = popen(("DISPLAY=" + display_->Name() + " " + command + " 2>/dev/null").c_str(), "r")) {
      char buffer[512];
      while (fgets(buffer, sizeof buffer, p)) out += buffer;
      pclose(p);
    }
    return out;
  }
  size_t VisibleWindows() {
    std::stringstream lines(RunOn("xdotool search --onlyvisible --name '^Ardenza V4 Max Gaming Mouse\\(209\\)$'"));
    size_t n = 0;
    for (std::string id; std::getline(lines, id);) n += !id.empty();
    return n;
  }
  void ClickClose() { RunOn("xdotool mousemove " + std::to_string(kCloseX) + " " + std::to_string(kCloseY) + " click 1"); }
  // The window takes no clicks while the mouse works through a task (the reads after the scan
  // may still run): the close button is clicked again until the program ends.
  int CloseUntilEnded() {
    for (int attempt = 0; attempt < 10; ++attempt) {
      ClickClose();
      const int status = Ended(2);
      if (status != -1) return status;
    }
    return -1;
  }
  // Waits for the program's end and answers its exit status (-1: it did not end in time).
  int Ended(int seconds = 30) { return program_->WaitExit(std::chrono::seconds(seconds)); }
  // What an orderly end leaves: the closing line, the database with the profiles, the log.
  void ExpectOrderlyEnd() {
    EXPECT_TRUE(Said("closed", 5)) << ReadBytes(TraceFile());
    EXPECT_TRUE(fs::exists(Database()));
    EXPECT_NE(ReadBytes(ReportLog()).find("OUT "), std::string::npos) << "the reports the mouse received";
  }
  std::string Text(int number) {
    return WideToUtf8(GetLanguageText(Utf8ToWide(CORVID_PROGRAM_DIR), 1033, kDialogSection, number));
  }

  IsolatedHome home_;
  PrivateBus bus_;
  std::unique_ptr<XvfbDisplay> display_;
  std::unique_ptr<SpawnedProcess> program_;
};

TEST_F(ShellOnXvfbTest, TheWatcherGetsTheIconItsMenuBringsTheHiddenWindowBackAndItsExitEndsInOrder) {
  TestWatcher watcher;
  ASSERT_TRUE(watcher.Start());
  StoreExitMode("1");
  Start();
  ASSERT_TRUE(testing::WaitFor([&] { return !watcher.Items().empty(); }, std::chrono::seconds(10)));
  const std::string item = watcher.Items().back();
  TrayHostClient host;
  ASSERT_TRUE(host.Connected());
  EXPECT_EQ(host.ToolTipTitle(item), kProduct);
  const auto menu = host.OpenMenu(item);
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[0].label, Text(10));
  EXPECT_EQ(menu[1].label, Text(11));

  // "exit_mode" 1 and a host: into the tray (clicked again while a task holds the window).
  bool hidden = false;
  for (int attempt = 0; attempt < 10 && !hidden; ++attempt) {
    ClickClose();
    hidden = testing::WaitFor([&] { return VisibleWindows() == 0; }, std::chrono::seconds(2));
  }
  ASSERT_TRUE(hidden);
  EXPECT_TRUE(program_->Alive());
  ASSERT_TRUE(host.Activate(item, 0, 0));
  ASSERT_TRUE(testing::WaitFor([&] { return VisibleWindows() == 1; }, std::chrono::seconds(10)));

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
    fs::remove(TraceFile());
    Start();
    if (c.ends) {
      EXPECT_EQ(CloseUntilEnded(), 0) << c.mode;
      ExpectOrderlyEnd();
    } else {
      ClickClose();
      // Still running and reachable; the exit request of `Corvid --quit` ends it in order.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      EXPECT_TRUE(program_->Alive()) << c.mode;
      const int quit = std::system(("DISPLAY=" + display_->Name() + " timeout 30 '" + kCorvid + "' --quit").c_str());
      EXPECT_TRUE(WIFEXITED(quit) && WEXITSTATUS(quit) == 0);
      EXPECT_EQ(Ended(), 0) << c.mode;
      ExpectOrderlyEnd();
    }
    program_.reset();
  }
}

TEST_F(ShellOnXvfbTest, WhereTheHostAsksForOurMenuItsExitItemEndsTheProgram) {
  TestWatcher watcher;
  ASSERT_TRUE(watcher.Start());
  StoreExitMode("2");
  Start();
  ASSERT_TRUE(testing::WaitFor([&] { return !watcher.Items().empty(); }, std::chrono::seconds(10)));
  const std::string item = watcher.Items().back();
  const auto shown = [&] {
    std::stringstream lines(RunOn("xdotool search --onlyvisible --name '.*'"));
    size_t n = 0;
    for (std::string id; std::getline(lines, id);) n += !id.empty();
    return n;
  };
  const size_t before = shown();
  TrayHostClient host;
  ASSERT_TRUE(host.ContextMenu(item, 100, 100));
  ASSERT_TRUE(testing::WaitFor([&] { return shown() > before; }, std::chrono::seconds(10))) << "the menu maps";
  // At (100, 100): six pixels of padding, then items 35 pixels high; the second is "exit".
  RunOn("xdotool mousemove 150 " + std::to_string(100 + 6 + 35 + 17) + " click 1");
  EXPECT_EQ(program_->WaitExit(std::chrono::seconds(20)), 0) << ReadBytes(TraceFile());
  ExpectOrderlyEnd();
  watcher.Stop();
}

}  // namespace
}  // namespace corvid
