#pragma once
// The device worker: every device exchange and every long operation runs here, one task per
// step, 33 ms apart. With no task waiting it polls the mouse's status (a listen every step,
// a status query every 5 s) and drives the live light effects.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "device/DeviceLink.h"
#include "device/DeviceSet.h"
#include "device/commands/DeviceCommands.h"
#include "device/worker/SessionState.h"
#include "device/worker/ThreadBasic.h"
#include "device/worker/WorkerTask.h"
#include "device/worker/WorkerView.h"

namespace corvid {

class SettingsStore;

inline constexpr int kInitialScanPauseMs = 1000;
inline constexpr int kWaitDialogPauseMs = 100;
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
               WorkerView& view);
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

  // Waits until the queue is empty and no task is running. False on time-out.
  bool WaitUntilIdle(std::chrono::milliseconds timeout);

  // The state a command reads, taken when the task runs.
  CommandContext Context() const;

  // One pass of the worker (public for tests that drive it without the thread).
  void Step() override;
  // The idle work of a step: listen, and every 5 s the status query.
  void StatusPoll();

 private:
  void RunTask(int32_t code, SendOutcome& sent);
  void RefreshDeviceStatus();
  void RefreshAndUpdate();
  void ReloadAfterReset(const CommandContext& context);
  void SendLiveFrames();
  void ApplyStatus(const ReportPayload& reply, bool from_query);

  DeviceLink& link_;
  DeviceSet& devices_;
  SettingsStore& store_;
  SessionState& session_;
  WorkerView& view_;
  DeviceCommands commands_;
  TaskQueue queue_;

  std::map<int32_t, TaskHandler> handlers_;
  std::function<void()> initial_scan_hook_;
  std::function<void()> live_frame_;
  std::function<void()> screen_frame_;
  bool first_scan_done_ = false;

  bool poll_clock_started_ = false;
  std::chrono::steady_clock::time_point last_query_;

  mutable std::mutex idle_mutex_;
  std::condition_variable idle_changed_;
  bool in_task_ = false;
};

}  // namespace corvid
