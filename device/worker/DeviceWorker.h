#pragma once
// The device worker: every device exchange and every long operation runs here, one task per
// step, 33 ms apart. With no task waiting it polls the mouse's status (a listen every step,
// a status query every 5 s) and drives the live light effects. What it finds and how each
// task ends it reports as events (WorkerEvents.h); it never touches the user interface.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "device/DeviceLink.h"
#include "device/DeviceSet.h"
#include "device/SessionState.h"
#include "device/commands/DeviceCommands.h"
#include "device/worker/ThreadBasic.h"
#include "device/worker/WorkerClock.h"
#include "device/worker/WorkerEvents.h"
#include "device/worker/WorkerTask.h"

namespace corvid {

class SettingsStore;

// Before a scan the system gets this long to finish installing the interfaces that arrived,
// counted from the moment the scan was asked for.
inline constexpr std::chrono::milliseconds kInitialScanPause{1000};
// The window's settling pause on Linux. udev announces a hidraw node only after its rules ran
// (permissions included), so the node opens at once; the pause lets the other interfaces of
// the same plug (a receiver announces its collections one by one) arrive before the scan, and
// keeps a new mouse in view well within a second of its plug.
inline constexpr std::chrono::milliseconds kUdevScanPause{200};
inline constexpr std::chrono::milliseconds kWaitDialogPause{100};
inline constexpr std::chrono::milliseconds kStatusQueryInterval{5000};

// Device types whose status the worker listens for.
inline constexpr int32_t kListenDeviceTypeFirst = 600;
inline constexpr int32_t kListenDeviceTypeLast = 799;

class DeviceWorker : public CThreadBasic {
 public:
  // A task run by another part of the program (light settings, version checks, downloads);
  // returns what it sent.
  using TaskHandler = std::function<SendOutcome()>;

  DeviceWorker(DeviceLink& link, DeviceSet& devices, SettingsStore& store, SessionState& session,
               WorkerEventSink& events, WorkerClock& clock = SteadyWorkerClock());
  ~DeviceWorker() override;

  // Appends a task; never blocks, never fails. Any thread.
  void PostTask(int32_t code);
  void PostTask(WorkerTask task) { PostTask(ToInt(task)); }
  // Appends the task unless the same code already waits to run. A task that is running now
  // does not count: it may have read its data before the latest change. Returns whether it
  // was appended. Any thread.
  bool PostTaskUnlessWaiting(int32_t code);
  size_t PendingTasks() const { return queue_.Size(); }

  // Set before Start. Tasks without a handler are taken from the queue and do nothing.
  void SetTaskHandler(WorkerTask task, TaskHandler handler);
  // Every InitialScan, after its pause: starts the music visualizer once and clears the
  // live-effect flag.
  void SetInitialScanHook(std::function<void()> hook);
  // One live light frame and one screen-colour frame, sent while the light page is up.
  void SetLiveFrameSenders(std::function<void()> live_frame, std::function<void()> screen_frame);
  // The settling pause of InitialScan (1000 ms). It counts from the latest request of the
  // scan (the arrival, or the start), not from the step that takes it: scans asked for in a
  // burst of plugs settle together instead of one pause after another. Linux's udev has
  // finished with an interface before it is announced, so a front end that scans once at
  // start may pass 0.
  void SetInitialScanPause(std::chrono::milliseconds pause) { initial_scan_pause_ = pause; }

  // Waits (in real time) until the queue is empty and no task is running. False on time-out.
  bool WaitUntilIdle(std::chrono::milliseconds timeout);

  // The state a command reads, taken when the task runs.
  CommandContext Context() const;

  // One pass of the worker (public for tests that drive it without the thread).
  void Step() override;
  // The idle work of a step: listen, and every 5 s the status query.
  void StatusPoll();

 private:
  void RunTask(int32_t code, SendOutcome& sent);
  void NoteRequest(int32_t code);
  void SettleBeforeScan();
  void RefreshDeviceStatus();
  void RefreshAndUpdate();
  void SendLiveFrames();
  void ApplyStatus(const ReportPayload& reply, bool from_query);
  void ReportBattery(const ReportPayload& reply);

  DeviceLink& link_;
  DeviceSet& devices_;
  SessionState& session_;
  WorkerEventSink& events_;
  DeviceCommands commands_;
  TaskQueue queue_;

  std::map<int32_t, TaskHandler> handlers_;
  std::function<void()> initial_scan_hook_;
  std::function<void()> live_frame_;
  std::function<void()> screen_frame_;
  std::chrono::milliseconds initial_scan_pause_ = kInitialScanPause;
  bool first_scan_done_ = false;
  // When the latest InitialScan was asked for, on the worker's clock (nanoseconds).
  std::atomic<int64_t> scan_asked_at_{0};

  std::optional<WorkerClock::TimePoint> last_query_;  // empty until the first poll

  mutable std::mutex idle_mutex_;
  std::condition_variable idle_changed_;
  bool in_task_ = false;
};

}  // namespace corvid
