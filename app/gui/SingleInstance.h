#pragma once
// The single-instance guard: an flock()ed lock file in the runtime folder, held for the
// whole run. The kernel drops the lock when its holder ends, however it ends, so a lock file
// left behind by a crashed instance never blocks a start. A runtime folder that is missing
// or not writable leaves the program without the guard rather than refusing to start.

#include <string>

#include "platform/FileLock.h"

namespace corvid::app {

enum class InstanceRole {
  kFirst,      // the lock is ours: this is the running instance
  kSecond,     // another instance holds it: show its window and end
  kUnguarded,  // no lock file could be made: run without the guard
};

class SingleInstance {
 public:
  // <runtime folder>/<product>.lock
  static std::wstring LockPath(const std::wstring& runtime_folder, const std::wstring& product);

  // Takes the lock (without waiting) and says which role this start has.
  InstanceRole Acquire(const std::wstring& lock_path);
  bool Held() const { return lock_.IsHeld(); }

 private:
  FileLock lock_;
};

}  // namespace corvid::app
