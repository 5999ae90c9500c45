/*
 * Builds the lock file path and takes a non-blocking lock on it; the outcome decides this start's
 * role.
 */
#include "app/gui/SingleInstance.h"

namespace corvid::app {

std::wstring SingleInstance::LockPath(const std::wstring& runtime_folder, const std::wstring& product) {
  return runtime_folder + L"/" + product + L".lock";
}

InstanceRole SingleInstance::Acquire(const std::wstring& lock_path) {
  lock_ = FileLock::OnLockFile(lock_path);
  // A lock file that cannot be opened means running without a guard, not a refusal.
  if (!lock_.IsOpen()) return InstanceRole::kUnguarded;
  return lock_.TryLock() ? InstanceRole::kFirst : InstanceRole::kSecond;
}

}  // namespace corvid::app
