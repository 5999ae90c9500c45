#pragma once
// The worker wired by a device session, as every front end wires it, on a manual clock and
// with a recording window as the session's front end. The window turns each event into the
// lines a main window's adapter would act on, reloading the pages core/PageReloads.h names.
// Tests drive Step() themselves or run the thread.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "commands/MouseBench.h"
#include "core/PageReloads.h"
#include "device/DeviceLink.h"
#include "device/worker/DeviceWorker.h"
#include "support/ManualClock.h"
#include "support/WaitFor.h"

namespace corvid::testing {

inline std::string PageName(PageReload page) {
  switch (page) {
    case PageReload::kMacroList: return "reload macros";
    case PageReload::kProfileList: return "reload profiles";
    case PageReload::kButtonPage: return "reload buttons";
    case PageReload::kMouseLightPage: return "reload light";
    case PageReload::kPerformancePage: return "reload performance";
    case PageReload::kMusicSettings: return "reload music";
  }
  return "reload ?";
}

class RecordingWindow : public WorkerEventSink {
 public:
  void OnWorkerEvent(const WorkerEvent& event) override {
    for (const PageReload page : PagesToReload(event).InOrder()) Log(PageName(page));
    if (const auto* started = std::get_if<TaskStarted>(&event)) {
      (void)started;
      Log("disable");
    } else if (const auto* battery = std::get_if<BatteryRead>(&event)) {
      Log("battery " + std::to_string(battery->level));
    } else if (const auto* changed = std::get_if<DeviceStateChanged>(&event)) {
      Log("state " + std::to_string(static_cast<int>(changed->view)));
    } else if (std::holds_alternative<WaitOver>(event)) {
      Log("close wait dialog");
    } else if (const auto* finished = std::get_if<TaskFinished>(&event)) {
      Log("enable");
      Log("task " + std::to_string(finished->code) + " ran " + std::to_string(finished->sent.delivered) + "/" +
          std::to_string(finished->sent.reports));
    } else if (const auto* dropped = std::get_if<TaskDropped>(&event)) {
      Log("task " + std::to_string(dropped->code) + " dropped 0/0");
    }
  }

  std::vector<std::string> Events() const {
    std::lock_guard lock(mutex);
    return events;
  }
  void ClearEvents() {
    std::lock_guard lock(mutex);
    events.clear();
  }
  bool Saw(const std::string& event) const {
    const auto all = Events();
    return std::find(all.begin(), all.end(), event) != all.end();
  }

 private:
  void Log(const std::string& event) {
    std::lock_guard lock(mutex);
    events.push_back(event);
  }
  mutable std::mutex mutex;
  std::vector<std::string> events;
};

class WorkerBench {
 public:
  // On the bench's manual clock unless another is given (a benchmark passes the steady one).
  explicit WorkerBench(emulator::VirtualArrangement arrangement = emulator::VirtualArrangement::kCable,
                       WorkerClock* worker_clock = nullptr, const SessionCustomizer& customize = {})
      : bench(arrangement, &window, worker_clock ? worker_clock : &clock, customize),
        session(bench.session),
        state(session.State()),
        link(session.Link()),
        worker(session.Worker()) {}

  // What InitialScan leaves behind, without its pause: the device state, the model selected
  // and the profile current.
  void Scan() {
    link.RefreshDeviceList();
    link.UpdateDeviceView();
    RunQueue();  // SelectDevice's follow-up tasks
    state.current_profile = 1;
    bench.mouse->ClearReports();
    window.ClearEvents();
  }

  // Steps until the queue is empty (tasks may post tasks), at most `limit` steps.
  void RunQueue(int limit = 100) {
    for (int step = 0; step < limit && worker.PendingTasks() > 0; ++step) worker.Step();
  }

  // Runs the thread until `done` holds or `limit` (real time) passes; returns whether it held.
  template <typename Predicate>
  bool RunUntil(Predicate done, std::chrono::milliseconds limit) {
    worker.Start();
    const bool held = WaitFor(done, limit);
    worker.Stop();
    return held;
  }

  ManualClock clock;
  RecordingWindow window;
  MouseBench bench;
  DeviceSession& session;
  SessionState& state;
  DeviceLink& link;
  DeviceWorker& worker;
};

}  // namespace corvid::testing
