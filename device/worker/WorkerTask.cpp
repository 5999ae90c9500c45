/*
 * Implements the mutex-guarded task queue and the set of task codes after which a wait dialog
 * closes.
 */
#include "device/worker/WorkerTask.h"

#include <algorithm>

namespace corvid {

bool TaskClosesWaitDialog(int32_t code) {
  // Any code that is not listed returns false, including one outside the enum.
  switch (static_cast<WorkerTask>(code)) {
    case WorkerTask::DownloadKeyTable:
    case WorkerTask::RestoreFactoryDefaults:
    case WorkerTask::SwitchDeviceProfile:
    case WorkerTask::SendButtonAssignment:
    case WorkerTask::DownloadAllButtons:
    case WorkerTask::ApplyMouseLight:
    case WorkerTask::SetReportRate:
    case WorkerTask::SetDpiLevel:
      return true;
    default:
      return false;
  }
}

void TaskQueue::Post(int32_t code) {
  std::lock_guard lock(mutex_);
  codes_.push_back(code);
}

std::optional<int32_t> TaskQueue::Front() const {
  std::lock_guard lock(mutex_);
  if (codes_.empty()) return std::nullopt;
  return codes_.front();
}

void TaskQueue::PopFront() {
  std::lock_guard lock(mutex_);
  if (!codes_.empty()) codes_.pop_front();
}

bool TaskQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return codes_.empty();
}

size_t TaskQueue::Size() const {
  std::lock_guard lock(mutex_);
  return codes_.size();
}

bool TaskQueue::Contains(int32_t code, bool skip_front) const {
  std::lock_guard lock(mutex_);
  // With skip_front the search starts at the second entry, and an empty queue searches nothing;
  // for [5, 15, 5], Contains(5, true) finds the last 5, while for [5] it returns false.
  const auto first = codes_.begin() + (skip_front && !codes_.empty() ? 1 : 0);
  return std::find(first, codes_.end(), code) != codes_.end();
}

}  // namespace corvid
