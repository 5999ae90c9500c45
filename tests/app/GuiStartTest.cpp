// The window program's start: its command line (the device options are corvidctl's) and
// the single-instance guard.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "app/gui/GuiOptions.h"
#include "app/gui/SingleInstance.h"
#include "platform/Text.h"
#include "support/TempDir.h"

namespace corvid::app {
namespace {

// Each row gives the argument list, whether parsing must succeed, and on success the expected
// virtual-mouse arrangement, report log, screenshot path and control path. For a failing row only
// a non-empty error is required; its other fields are never compared.
TEST(GuiOptions, AcceptsCorvidctlsDeviceOptionsAndRejectsWhatItCannotUse) {
  const struct {
    std::vector<std::string> args;
    bool ok;
    std::optional<emulator::VirtualArrangement> mouse;
    std::string log;
    std::string screenshot;
    // Defaults to empty, so the rows written with five values expect no control path; only the two
    // rows with a sixth value expect one.
    std::string control = "";
  } cases[] = {
      {{}, true, std::nullopt, "", ""},
      {{"--virtual-mouse"}, true, emulator::VirtualArrangement::kCable, "", ""},
      {{"--virtual-mouse=receiver-off", "--report-log", "r.log"}, true, emulator::VirtualArrangement::kReceiverOff,
       "r.log", ""},
      {{"--virtual-mouse=both", "--report-log=x.log", "--screenshot", "s.png", "--trace"}, true,
       emulator::VirtualArrangement::kBoth, "x.log", "s.png"},
      {{"--virtual-mouse=wireless"}, false, std::nullopt, "", ""},
      {{"--report-log", "r.log"}, false, std::nullopt, "", ""},  // a log needs the virtual mouse
      {{"--virtual-mouse", "--report-log"}, false, std::nullopt, "", ""},
      {{"--virtual-mouse", "--report-log="}, false, std::nullopt, "", ""},
      {{"--screenshot"}, false, std::nullopt, "", ""},
      {{"status"}, false, std::nullopt, "", ""},
      {{"--quit"}, true, std::nullopt, "", ""},
      {{"--quit", "--virtual-mouse"}, false, std::nullopt, "", ""},
      {{"--virtual-mouse", "--virtual-mouse-control", "/run/c"}, true, emulator::VirtualArrangement::kCable, "", "",
       "/run/c"},
      {{"--virtual-mouse=receiver", "--virtual-mouse-control=c.fifo"}, true, emulator::VirtualArrangement::kReceiver,
       "", "", "c.fifo"},
      {{"--virtual-mouse-control", "c.fifo"}, false, std::nullopt, "", ""},  // there is no virtual mouse to drive
      {{"--virtual-mouse", "--virtual-mouse-control"}, false, std::nullopt, "", ""},
      {{"--virtual-mouse", "--virtual-mouse-control="}, false, std::nullopt, "", ""},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto options = ParseGuiOptions(c.args, error);
    const std::string what = ::testing::PrintToString(c.args);
    // ASSERT stops at the first row whose success or failure differs, printing that row's
    // arguments and the parser's error text.
    ASSERT_EQ(options.has_value(), c.ok) << what << ": " << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << what;
      continue;
    }
    // A bare "--virtual-mouse" must give kCable, as the second and control rows show;
    // "=receiver-off", "=both" and "=receiver" pick the other arrangements.
    EXPECT_EQ(options->device.virtual_mouse, c.mouse) << what;
    EXPECT_EQ(options->device.report_log, c.log) << what;
    EXPECT_EQ(options->screenshot, c.screenshot) << what;
    EXPECT_EQ(options->virtual_mouse_control, c.control) << what;
  }
}

// Each test gets a fresh temporary folder, and LockIn builds a lock path inside whatever folder it
// is given.
class SingleInstanceTest : public ::testing::Test {
 protected:
  std::wstring LockIn(const std::filesystem::path& folder) {
    // LockPath takes wide strings, so the UTF-8 folder is converted first; the name "Product(209)"
    // matches the file "Product(209).lock" that the crash test creates in the same folder.
    return SingleInstance::LockPath(Utf8ToWide(folder.string()), L"Product(209)");
  }
  testing::TempDir dir_;
};

// The lock lives as long as its SingleInstance object: a second object sees kSecond while the
// first exists, and destroying the first lets a third become kFirst again.
TEST_F(SingleInstanceTest, TheFirstStartHoldsTheLockAndASecondFindsItHeldUntilTheFirstEnds) {
  const std::wstring lock = LockIn(dir_.path());
  auto first = std::make_unique<SingleInstance>();
  EXPECT_EQ(first->Acquire(lock), InstanceRole::kFirst);
  SingleInstance second;
  EXPECT_EQ(second.Acquire(lock), InstanceRole::kSecond);
  // Without this reset the third Acquire would still find the lock held and get kSecond.
  first.reset();  // the first instance ends
  SingleInstance third;
  EXPECT_EQ(third.Acquire(lock), InstanceRole::kFirst);
}

// A file that is present but held by nobody must not count as a running instance; Acquire takes it
// over and reports Held.
TEST_F(SingleInstanceTest, ALockFileLeftByACrashedInstanceDoesNotBlockTheStart) {
  const std::wstring lock = LockIn(dir_.path());
  // What a killed instance leaves: the file, with nobody holding it.
  dir_.Write("Product(209).lock", "");
  SingleInstance start;
  EXPECT_EQ(start.Acquire(lock), InstanceRole::kFirst);
  EXPECT_TRUE(start.Held());
}

// Both a folder that does not exist and one without write permission must give kUnguarded with
// nothing held, so the program starts without the guard instead of failing.
TEST_F(SingleInstanceTest, WithoutAUsableRuntimeFolderTheProgramRunsUnguarded) {
  const std::filesystem::path read_only = dir_.path() / "read-only";
  std::filesystem::create_directories(read_only);
  // 0500 leaves the owner read and search permission but no write permission.
  chmod(read_only.c_str(), 0500);
  const bool root = geteuid() == 0;  // root writes anywhere; the missing folder still counts
  const struct {
    std::filesystem::path folder;
    bool applies;
  } cases[] = {{dir_.path() / "missing", true}, {read_only, !root}};
  for (const auto& c : cases) {
    if (!c.applies) continue;
    SingleInstance start;
    EXPECT_EQ(start.Acquire(LockIn(c.folder)), InstanceRole::kUnguarded) << c.folder;
    EXPECT_FALSE(start.Held());
  }
  // Gives the owner write permission back so the folder's contents can be removed when the test
  // ends.
  chmod(read_only.c_str(), 0700);
}

}  // namespace
}  // namespace corvid::app
