// The FIFO that drives a running program's virtual mouse: commands written by one writer or
// several in turn reach the mouse, bad lines are reported and skipped, and the path is handled
// safely (made and removed when missing, refused when something else is there, survived when
// it vanishes).

#include "app/gui/VirtualMouseControl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emulator/VirtualArrangement.h"
#include "support/Fifo.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"

namespace corvid::app {
namespace {

namespace fs = std::filesystem;
using emulator::Identity;

bool IsFifo(const fs::path& path) { return fs::is_fifo(fs::symlink_status(path)); }

class VirtualMouseControlTest : public ::testing::Test {
 protected:
  bool Start(const fs::path& path) {
    VirtualMouseControl::Hooks hooks;
    hooks.applied = [this](const std::string& command) {
      std::lock_guard lock(mutex_);
      applied_.push_back(command);
    };
    hooks.rejected = [this](const std::string& complaint) {
      std::lock_guard lock(mutex_);
      rejected_.push_back(complaint);
    };
    error_.clear();
    return control_.Start(path.string(), mouse_, hooks, error_);
  }
  // One writer: opens, writes, closes (as `echo ... > fifo` does).
  static void Write(const fs::path& fifo, const std::string& bytes) {
    const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }
  size_t Applied() { return AppliedLines().size(); }
  std::vector<std::string> AppliedLines() {
    std::lock_guard lock(mutex_);
    return applied_;
  }
  std::vector<std::string> Rejected() {
    std::lock_guard lock(mutex_);
    return rejected_;
  }

  testing::TempDir dir_;
  std::shared_ptr<emulator::VirtualMouse> mouse_ = emulator::MakeVirtualMouse(emulator::VirtualArrangement::kCable);
  VirtualMouseControl control_;
  std::string error_;
  std::mutex mutex_;
  std::vector<std::string> applied_;
  std::vector<std::string> rejected_;
};

TEST_F(VirtualMouseControlTest, CommandsFromWritersInTurnReachTheMouseAndBadLinesAreSkipped) {
  const fs::path fifo = dir_ / "control";
  ASSERT_TRUE(Start(fifo)) << error_;
  EXPECT_TRUE(IsFifo(fifo)) << "made when missing";

  Write(fifo, "pull cable\n");
  ASSERT_TRUE(testing::WaitFor([&] { return Applied() == 1; }));
  EXPECT_FALSE(mouse_->IsPlugged(Identity::kCable));
  EXPECT_EQ(mouse_->Backend()->TakeChanges().size(), mouse_->Collections(Identity::kCable).size());

  // A second writer after the first closed; a line split over two writes; junk between.
  Write(fifo, "explode\nplug rec");
  Write(fifo, "eiver\n" + std::string(VirtualMouseControl::kMaxLine + 50, 'z') + "\n\n# note\noff\n");
  ASSERT_TRUE(testing::WaitFor([&] { return Applied() == 3; }));
  EXPECT_TRUE(mouse_->IsPlugged(Identity::kReceiver));
  EXPECT_FALSE(mouse_->MouseOn());
  EXPECT_EQ(AppliedLines(), (std::vector<std::string>{"pull cable", "plug receiver", "off"}));
  const auto rejected = Rejected();
  ASSERT_EQ(rejected.size(), 2u) << "the unknown command and the overlong line; blank and comment lines are none";
  EXPECT_NE(rejected[0].find("explode"), std::string::npos);

  control_.Stop();
  EXPECT_FALSE(fs::exists(fs::symlink_status(fifo))) << "the FIFO made here goes with the control";
}

TEST_F(VirtualMouseControlTest, APathThatIsNoFifoOrCannotBeMadeIsRefusedAndLeftAlone) {
  const fs::path file = dir_.Write("notes.txt", "plug cable\n");
  const fs::path folder = dir_ / "folder";
  fs::create_directories(folder);
  for (const fs::path& path : {file, folder, dir_ / "missing" / "control"}) {
    EXPECT_FALSE(Start(path)) << path;
    EXPECT_FALSE(error_.empty()) << path;
    EXPECT_FALSE(control_.Running());
  }
  EXPECT_EQ(testing::ReadBytes(file), "plug cable\n");
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(VirtualMouseControlTest, AFifoOfSomeoneElseIsKeptAndAVanishedPathHarmsNothing) {
  const fs::path theirs = dir_ / "theirs";
  ASSERT_TRUE(testing::MakeFifo(theirs));
  ASSERT_TRUE(Start(theirs)) << error_;
  Write(theirs, "pull cable\n");
  ASSERT_TRUE(testing::WaitFor([&] { return Applied() == 1; }));
  control_.Stop();
  EXPECT_TRUE(IsFifo(theirs)) << "not made here: not removed";

  // Ours vanishes while running and a file of the same name takes its place: the control keeps
  // running, and the stop leaves the newcomer.
  const fs::path ours = dir_ / "ours";
  ASSERT_TRUE(Start(ours)) << error_;
  fs::remove(ours);
  dir_.Write("ours", "someone else's");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(control_.Running());
  control_.Stop();
  EXPECT_EQ(testing::ReadBytes(ours), "someone else's");
}

}  // namespace
}  // namespace corvid::app
