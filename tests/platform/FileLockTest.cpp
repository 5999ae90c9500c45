// Advisory locks between processes: a lock held by another process keeps this one waiting
// (up to its limit), and is free again when that process lets go or dies.

#include "platform/FileLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "platform/Text.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A child process that takes the lock, says so through a pipe and keeps it until it is told
// to go (or killed).
class Holder {
 public:
  explicit Holder(const std::wstring& path) {
    int ready[2], go[2];
    if (pipe(ready) != 0 || pipe(go) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      FileLock lock = FileLock::OnLockFile(path);
      const char held = lock.Lock(2s) ? 'L' : 'x';
      if (write(ready[1], &held, 1) != 1) _exit(1);
      char byte;
      _exit(read(go[0], &byte, 1) == 1 ? 0 : 1);
    }
    close(ready[1]);
    close(go[0]);
    char held = 0;
    held_ = read(ready[0], &held, 1) == 1 && held == 'L';
    close(ready[0]);
    go_ = go[1];
  }
  ~Holder() { Release(); }
  bool Held() const { return held_; }
  void Release() {
    if (pid_ <= 0) return;
    const char byte = 'g';
    if (write(go_, &byte, 1) != 1) kill(pid_, SIGKILL);
    Wait();
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    Wait();
  }

 private:
  void Wait() {
    waitpid(pid_, nullptr, 0);
    close(go_);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int go_ = -1;
  bool held_ = false;
};

TEST(FileLock, AnotherProcessesLockKeepsThisOneWaitingUntilItGoes) {
  testing::TempDir dir;
  const std::wstring path = Utf8ToWide((dir / "device.lock").string());
  Holder holder(path);
  ASSERT_TRUE(holder.Held());

  FileLock lock = FileLock::OnLockFile(path);
  ASSERT_TRUE(lock.IsOpen());
  EXPECT_FALSE(lock.TryLock());
  const auto start = Clock::now();
  EXPECT_FALSE(lock.Lock(80ms));
  EXPECT_GE(Clock::now() - start, 80ms);
  EXPECT_LT(Clock::now() - start, 2s);
  EXPECT_FALSE(lock.IsHeld());

  holder.Release();
  EXPECT_TRUE(lock.Lock(2s));
  EXPECT_TRUE(lock.IsHeld());
  lock.Unlock();
  EXPECT_FALSE(lock.IsHeld());
}

TEST(FileLock, ALockDiesWithItsProcess) {
  testing::TempDir dir;
  const std::wstring path = Utf8ToWide((dir / "device.lock").string());
  Holder holder(path);
  ASSERT_TRUE(holder.Held());
  holder.Kill();
  FileLock lock = FileLock::OnLockFile(path);
  EXPECT_TRUE(lock.TryLock());
}

TEST(FileLock, SeparateLocksInOneProcessExcludeEachOther) {
  testing::TempDir dir;
  FileLock first = FileLock::OnExisting(Utf8ToWide(dir.path().string()));  // a folder works too
  FileLock second = FileLock::OnExisting(Utf8ToWide(dir.path().string()));
  ASSERT_TRUE(first.TryLock());
  EXPECT_FALSE(second.TryLock());
  FileLock moved = std::move(first);  // the lock goes with the object
  EXPECT_TRUE(moved.IsHeld());
  EXPECT_FALSE(first.IsOpen());
  moved = FileLock();  // closing lets go
  EXPECT_TRUE(second.TryLock());
}

TEST(FileLock, AFileThatCannotBeOpenedIsNeverHeld) {
  testing::TempDir dir;
  FileLock missing = FileLock::OnExisting(Utf8ToWide((dir / "missing").string()));
  FileLock no_folder = FileLock::OnLockFile(Utf8ToWide((dir / "no" / "folder.lock").string()));
  for (FileLock* lock : {&missing, &no_folder}) {
    EXPECT_FALSE(lock->IsOpen());
    EXPECT_FALSE(lock->TryLock());
    EXPECT_FALSE(lock->Lock(10ms));
  }
}

}  // namespace
}  // namespace corvid
