#pragma once
// The worker wired as the main window wires it, with a recorder in place of the window's
// controls. Tests drive Step() themselves or run the thread.

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "commands/MouseBench.h"
#include "device/DeviceLink.h"
#include "device/worker/DeviceWorker.h"

namespace corvid::testing {

class RecordingWindow : public DeviceView, public DeviceLinkHost, public WorkerView {
 public:
  // DeviceView
  void ResetAllDeviceStates() override {}
  void SetDeviceState(int32_t, int) override {}
  int32_t SelectedDeviceType() override { return selected_type; }
  void ShowDeviceState(DeviceViewState state) override { Log("state " + std::to_string(static_cast<int>(state))); }
  // DeviceLinkHost
  void PostTask(int32_t code) override {
    if (worker) worker->PostTask(code);
  }
  void CloseSettingsDatabase() override {}
  void LoadDeviceLayout(const DeviceModeEntry&) override {}
  void OpenDeviceDatabase(int32_t) override {}
  void ResetProfileSelection() override {
    if (session) session->current_profile = 1;
  }
  // WorkerView
  void EnableMainWindow(bool enable) override { Log(enable ? "enable" : "disable"); }
  bool MainWindowVisible() override { return visible; }
  void CloseWaitDialog() override { Log("close wait dialog"); }
  void ShowBattery(int level) override { Log("battery " + std::to_string(level)); }
  void ReloadMacroList() override { Log("reload macros"); }
  void ReloadProfileList() override { Log("reload profiles"); }
  void ReloadButtonPage() override { Log("reload buttons"); }
  void ReloadMouseLightPage() override { Log("reload light"); }
  void ReloadPerformancePage() override { Log("reload performance"); }
  void ReloadMusicSettings() override { Log("reload music"); }
  void TaskFinished(int32_t code, bool ran, const SendOutcome& sent) override {
    Log("task " + std::to_string(code) + (ran ? " ran " : " dropped ") + std::to_string(sent.delivered) + "/" +
        std::to_string(sent.reports));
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

  DeviceWorker* worker = nullptr;
  SessionState* session = nullptr;
  bool visible = true;
  std::atomic<int32_t> selected_type{kBenchDeviceType};  // the device selector's model

 private:
  void Log(const std::string& event) {
    std::lock_guard lock(mutex);
    events.push_back(event);
  }
  mutable std::mutex mutex;
  std::vector<std::string> events;
};

inline std::vector<DeviceModeEntry> BenchCatalogue() {
  DeviceModeEntry cable;
  cable.name = L"Ardenza V4 Max Gaming Mouse";
  cable.device_type = kBenchDeviceType;
  cable.device_info = L"ardenza_v4_max";
  cable.mode = kModeCable;
  cable.vid = emulator::kVirtualVid;
  cable.pid = emulator::kCablePid;
  DeviceModeEntry receiver = cable;
  receiver.mode = kModeReceiver;
  receiver.pid = emulator::kReceiverPid;
  return {cable, receiver};
}

class WorkerBench {
 public:
  explicit WorkerBench(emulator::VirtualArrangement arrangement = emulator::VirtualArrangement::kCable)
      : bench(arrangement),
        link(bench.devices, window, window),
        worker(link, bench.devices, bench.store, session, window) {
    window.worker = &worker;
    window.session = &session;
    link.SetCatalogue(BenchCatalogue());
  }

  // What InitialScan leaves behind, without its one-second pause: the device state, the
  // model selected and the profile current.
  void Scan() {
    link.RefreshDeviceList();
    link.UpdateDeviceView();
    while (worker.PendingTasks() > 0) worker.Step();  // SelectDevice's follow-up tasks
    session.current_profile = 1;
    bench.mouse->ClearReports();
    window.ClearEvents();
  }

  // Runs the thread until `done` holds or `limit` passes; returns whether it held.
  template <typename Predicate>
  bool RunUntil(Predicate done, std::chrono::milliseconds limit) {
    worker.Start();
    const auto end = std::chrono::steady_clock::now() + limit;
    bool held = false;
    while (!(held = done()) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    worker.Stop();
    return held;
  }

  MouseBench bench;
  SessionState session;
  RecordingWindow window;
  DeviceLink link;
  DeviceWorker worker;
};

}  // namespace corvid::testing
