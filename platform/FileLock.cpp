#include "platform/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/Text.h"

namespace corvid {
namespace {

int OpenForLocking(const std::wstring& path, int flags) {
  for (;;) {
    const int fd = open(WideToUtf8(path).c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

}  // namespace

FileLock FileLock::OnLockFile(const std::wstring& path) { return FileLock(OpenForLocking(path, O_RDWR | O_CREAT)); }

FileLock FileLock::OnExisting(const std::wstring& path) { return FileLock(OpenForLocking(path, O_RDONLY)); }

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), held_(std::exchange(other.held_, false)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

void FileLock::Release() {
  if (fd_ >= 0) close(fd_);  // closing drops the lock as well
  fd_ = -1;
  held_ = false;
}

bool FileLock::TryLock() {
  if (fd_ < 0) return false;
  if (held_) return true;
  int rc;
  do {
    rc = flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  held_ = rc == 0;
  return held_;
}

bool FileLock::Lock(std::chrono::milliseconds timeout) {
  // flock itself cannot wait with a limit; polling keeps a stuck holder from stopping the
  // caller for ever. The first retries come quickly: most holders only run one exchange.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::chrono::microseconds pause{200};
  while (!TryLock()) {
    if (fd_ < 0 || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds{5000});
  }
  return true;
}

void FileLock::Unlock() {
  if (!held_) return;
  flock(fd_, LOCK_UN);
  held_ = false;
}

}  // namespace corvid
