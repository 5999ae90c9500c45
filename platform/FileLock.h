#pragma once
// Advisory locks between processes: flock(2) on a file or folder. Every process (and every
// separately opened lock in one process) that locks the same file waits for the others, so
// a lock file in the runtime folder can guard a resource several programs share.

#include <chrono>
#include <string>

namespace corvid {

class FileLock {
 public:
  // A lock file, created (mode 0600) when missing.
  static FileLock OnLockFile(const std::wstring& path);
  // An existing file or folder, opened for reading only.
  static FileLock OnExisting(const std::wstring& path);

  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Whether the file could be opened; a lock that is not open can never be held.
  bool IsOpen() const { return fd_ >= 0; }
  // Waits up to `timeout` for the exclusive lock. False when it was not had in time.
  bool Lock(std::chrono::milliseconds timeout);
  bool TryLock();
  void Unlock();
  bool IsHeld() const { return held_; }

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  void Release();

  int fd_ = -1;
  bool held_ = false;
};

// Holds a lock for a scope.
class FileLockHold {
 public:
  FileLockHold(FileLock& lock, std::chrono::milliseconds timeout) : lock_(lock), held_(lock.Lock(timeout)) {}
  ~FileLockHold() {
    if (held_) lock_.Unlock();
  }
  FileLockHold(const FileLockHold&) = delete;
  FileLockHold& operator=(const FileLockHold&) = delete;
  bool Held() const { return held_; }

 private:
  FileLock& lock_;
  bool held_;
};

}  // namespace corvid
