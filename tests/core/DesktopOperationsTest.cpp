// The autostart box and the pointer settings as the window and corvidctl use them: what each
// result says, and that a refused or failed change leaves the box and the values readable.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/DesktopOperations.h"
#include "platform/Text.h"
#include "support/FakePointer.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

using testing::FakeDesktop;
using testing::FakePointerBackend;
using testing::IsolatedHome;

// The product string also names the autostart file, as the paths in the failure cases below show.
const AutostartEntry kEntry{L"Ardenza V4 Max Gaming Mouse(209)", L"/usr/bin/corvid", L"corvid"};

TEST(AutostartOperation, BoxFollowsWhatIsOnDisk) {
  IsolatedHome home;
  // The checked state is read from disk on each call, so it reflects every earlier SetAutostart.
  EXPECT_FALSE(AutostartChecked(kEntry.product));
  EXPECT_EQ(SetAutostart(kEntry, true).status, OperationStatus::kDone);
  EXPECT_TRUE(AutostartChecked(kEntry.product));
  EXPECT_EQ(SetAutostart(kEntry, false).status, OperationStatus::kDone);
  EXPECT_FALSE(AutostartChecked(kEntry.product));
}

// An entry already present with other contents is refused in both directions and stays checked. A
// plain file at the autostart folder path makes the write fail as kNotStored and leaves the box
// unticked. Each failure carries a non-empty text.
TEST(AutostartOperation, FailuresSayWhyAndTheBoxShowsTheTruth) {
  const struct {
    const char* name;
    const char* in_the_way;  // written under the config folder first
    bool on;
    OperationStatus status;
    bool checked_after;
  } cases[] = {
      {"hand-written entry, ticked", "autostart/Ardenza V4 Max Gaming Mouse(209).desktop", true, OperationStatus::kRefused, true},
      {"hand-written entry, unticked", "autostart/Ardenza V4 Max Gaming Mouse(209).desktop", false, OperationStatus::kRefused, true},
      {"a file where the folder belongs", "autostart", true, OperationStatus::kNotStored, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IsolatedHome home;
    // Written before SetAutostart, so the operation finds it on disk.
    home.dir().Write(std::string("config/") + c.in_the_way, "[Desktop Entry]\nExec=mine\n");
    const OperationResult result = SetAutostart(kEntry, c.on);
    EXPECT_EQ(result.status, c.status);
    EXPECT_FALSE(result.text.empty());
    EXPECT_EQ(AutostartChecked(kEntry.product), c.checked_after);
  }
  IsolatedHome home;
  // A relative program path is rejected as kInvalid.
  EXPECT_EQ(SetAutostart({kEntry.product, L"relative/corvid", L""}, true).status, OperationStatus::kInvalid);
}

class PointerOperations : public ::testing::Test {
 protected:
  // Each call builds settings over one fake backend that shares desktop_, with registry.ini in the
  // isolated home as the settings file, so a test can switch the desktop's availability between
  // calls.
  PointerSettings Settings() {
    std::vector<std::unique_ptr<PointerBackend>> backends;
    backends.push_back(std::make_unique<FakePointerBackend>("X server pointer", desktop_));
    return PointerSettings(SettingsFile(Utf8ToWide((home_.dir().path() / "registry.ini").string())), std::move(backends));
  }

  IsolatedHome home_;
  FakeDesktop desktop_;
};

TEST_F(PointerOperations, ValuesOutsideTheSlidersChangeNothing) {
  PointerSettings settings = Settings();
  // Each value is one step outside its slider: 0 and 21 for speed, -1 and 21 for lines, 199 and
  // 901 for double-click milliseconds.
  for (const OperationResult& result :
       {SetPointerSpeed(settings, 0), SetPointerSpeed(settings, 21), SetScrollLines(settings, -1),
        SetScrollLines(settings, 21), SetDoubleClickTime(settings, 199), SetDoubleClickTime(settings, 901)}) {
    EXPECT_EQ(result.status, OperationStatus::kInvalid);
  }
  // A rejected value reaches neither the desktop nor the file, and the file is not even created.
  EXPECT_EQ(desktop_.writes, 0);
  EXPECT_FALSE(std::filesystem::exists(home_.dir().path() / "registry.ini"));
}

// Speed and precision change only each other's own half; the result names who took them.
TEST_F(PointerOperations, MotionGoesToTheDesktopOrIsKeptOnly) {
  PointerSettings settings = Settings();
  OperationResult result = SetPointerSpeed(settings, 14);
  EXPECT_EQ(result.status, OperationStatus::kDone);
  EXPECT_EQ(result.text, L"pointer speed 14 (X server pointer)");
  // Precision stays false until it is set, and setting it keeps the speed at 14.
  EXPECT_EQ(desktop_.motion, (PointerMotion{14, false}));
  EXPECT_EQ(SetPointerPrecision(settings, true).status, OperationStatus::kDone);
  EXPECT_EQ(desktop_.motion, (PointerMotion{14, true}));

  desktop_.available = false;
  result = SetPointerSpeed(settings, 5);
  // With the desktop unavailable, the value is still written to the file, and kStoredOnly tells
  // the caller so.
  EXPECT_EQ(result.status, OperationStatus::kStoredOnly);
  EXPECT_EQ(settings.Read().motion, (PointerMotion{5, true})) << "kept, and read back from the file";
}

// The page-scroll box and the lines slider as the page shows them.
TEST_F(PointerOperations, PageScrollAndLines) {
  PointerSettings settings = Settings();
  // Page scroll stores 0 wheel lines; switching it off restores 3, and choosing a line count
  // switches it off again.
  EXPECT_EQ(SetPageScroll(settings, true).status, OperationStatus::kDone);
  EXPECT_TRUE(settings.Read().page_scroll);
  EXPECT_EQ(settings.Read().wheel_lines, 0);
  EXPECT_EQ(SetPageScroll(settings, false).status, OperationStatus::kDone);
  EXPECT_FALSE(settings.Read().page_scroll);
  EXPECT_EQ(settings.Read().wheel_lines, 3);
  SetPageScroll(settings, true);
  // The result text names the settings file as where the value went.
  EXPECT_EQ(SetScrollLines(settings, 9).text, L"9 lines per wheel notch (settings file)");
  EXPECT_FALSE(settings.Read().page_scroll);
  EXPECT_EQ(settings.Read().wheel_lines, 9);
  EXPECT_EQ(SetDoubleClickTime(settings, 350).status, OperationStatus::kDone);
  EXPECT_EQ(settings.Read().double_click_ms, 350);
}

// Nowhere to put the value: said as such. The desktop taking it while the file cannot be
// written is a success with the file named.
TEST_F(PointerOperations, NothingTakesTheValue) {
  // A folder named registry.ini stands where the settings file goes, so every write to the file
  // fails.
  home_.dir().Write("registry.ini/blocked", "");
  PointerSettings settings = Settings();
  OperationResult result = SetPointerSpeed(settings, 12);
  // The desktop took the speed, so the result is kDone, and the file's failure is reported
  // separately in storage_problem.
  EXPECT_EQ(result.status, OperationStatus::kDone);
  EXPECT_FALSE(result.storage_problem.empty());
  desktop_.available = false;
  // With neither the desktop nor the file able to take values, each setter reports kNotStored.
  EXPECT_EQ(SetPointerSpeed(settings, 13).status, OperationStatus::kNotStored);
  EXPECT_EQ(SetScrollLines(settings, 4).status, OperationStatus::kNotStored);
  EXPECT_EQ(SetDoubleClickTime(settings, 600).status, OperationStatus::kNotStored);
}

}  // namespace
}  // namespace corvid
