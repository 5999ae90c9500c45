#pragma once
// The numbered tasks the UI hands the device worker, and the queue they wait in.

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace corvid {

enum class WorkerTask : int32_t {
  InitialScan = 2,
  Rescan = 3,
  SelectDevice = 4,
  RefreshDeviceStatus = 5,
  DownloadKeyTable = 6,
  RestoreFactoryDefaults = 10,
  SwitchDeviceProfile = 12,
  SendButtonAssignment = 13,
  DownloadAllButtons = 14,
  ApplyMouseLight = 15,
  SetReportRate = 16,
  SetDpiLevel = 18,
  CheckSoftwareVersion = 19,
  CheckFirmwareVersion = 20,
  DownloadSoftware = 21,
  DownloadFirmwareTool = 22,
};

constexpr int32_t ToInt(WorkerTask task) { return static_cast<int32_t>(task); }

// Tasks after which the wait dialog the posting handler opened is closed.
bool TaskClosesWaitDialog(int32_t code);

// First in, first out, unbounded. The lock is held only while a code is appended, examined
// or removed, never while a task runs.
class TaskQueue {
 public:
  void Post(int32_t code);
  std::optional<int32_t> Front() const;
  void PopFront();
  bool Empty() const;
  size_t Size() const;
  // Whether the code waits in the queue; with skip_front the front entry is not looked at.
  bool Contains(int32_t code, bool skip_front) const;

 private:
  mutable std::mutex mutex_;
  std::deque<int32_t> codes_;
};

}  // namespace corvid
