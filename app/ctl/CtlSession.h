#pragma once
// corvidctl's program around the core: the same device set, device link, worker, settings
// database and profile list the main window wires, with text-side views instead of
// controls. The worker runs for real; the session waits until the queue has drained.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "catalogue/DeviceCatalogue.h"
#include "catalogue/DeviceLayout.h"
#include "device/DeviceLink.h"
#include "device/DeviceSet.h"
#include "device/worker/DeviceWorker.h"
#include "emulator/VirtualArrangement.h"
#include "lighting/LiveEffects.h"
#include "profiles/ProfileList.h"
#include "store/SettingsStore.h"

namespace corvid::ctl {

// How long corvidctl waits for the worker; the longest task (a full button download with
// macros) takes a few seconds, so this only catches a worker that never finishes.
inline constexpr std::chrono::seconds kIdleTimeout{120};

struct TaskResult {
  bool finished = false;  // the worker took the task before the time-out
  bool ran = false;       // false: dropped because no device was present
  SendOutcome sent;
};

// What a run of live frames did.
struct LiveRun {
  int sent = 0;
  int delivered = 0;
  LedColours last{};
  bool heard = false;  // a sound server was captured while the frames went out
};

class CtlSession : public DeviceView, public DeviceLinkHost, public WorkerView, public ProfileListView {
 public:
  CtlSession();
  ~CtlSession() override;

  // The virtual mouse in place of the system's HID devices.
  void UseVirtualMouse(emulator::VirtualArrangement arrangement);
  emulator::VirtualMouse* VirtualMouse() const { return mouse_.get(); }

  // Reads the catalogue, starts the worker with InitialScan and waits for the scan, the
  // device selection and the status refresh that follow. Opens the user's database when the
  // scan did not (no mouse), so settings can still be stored.
  bool Start();
  // Posts a task and waits until the queue has drained.
  TaskResult RunTask(WorkerTask task);
  // Lets the worker send live frames, as it does while the window shows the light page, until
  // `frames` were sent, none came for `stall`, or `interrupted` turned true. The light mode
  // must be selected first.
  LiveRun RunLiveFrames(int frames, std::chrono::milliseconds stall, const std::atomic<bool>& interrupted);
  // Ends the live capture thread, then stops the worker (running cleared, done event
  // awaited), before the device set goes.
  void Stop();

  DeviceLink& Link() { return link_; }
  DeviceSet& Devices() { return devices_; }
  SettingsStore& Store() { return store_; }
  SessionState& Session() { return session_; }
  const DeviceCatalogue& Catalogue() const { return catalogue_; }
  const DeviceLayout& Layout() const { return layout_; }
  LiveEffects& Live() { return live_; }
  // The device type the pages are shown for: the current one, else the selector's.
  int32_t ShownDeviceType();
  std::optional<int> Battery() const;
  // The profile every per-profile value is read and written for.
  int32_t CurrentProfile();
  // Appends every report the virtual mouse received, one line each. False when the file
  // cannot be opened.
  bool AppendReportLog(const std::string& path) const;

  // DeviceView
  void ResetAllDeviceStates() override {}
  void SetDeviceState(int32_t, int) override {}
  int32_t SelectedDeviceType() override;
  void ShowDeviceState(DeviceViewState) override {}
  // DeviceLinkHost
  void PostTask(int32_t code) override;
  void CloseSettingsDatabase() override;
  void LoadDeviceLayout(const DeviceModeEntry& row) override;
  void OpenDeviceDatabase(int32_t device_type) override;
  void ResetProfileSelection() override;
  // WorkerView
  void EnableMainWindow(bool) override {}
  // "Visible" only while live frames are wanted: the worker sends them to a visible page.
  bool MainWindowVisible() override;
  void CloseWaitDialog() override {}
  void ShowBattery(int level) override;
  void ReloadMacroList() override {}
  void ReloadProfileList() override;
  void ReloadButtonPage() override {}
  void ReloadMouseLightPage() override {}
  void ReloadPerformancePage() override {}
  void ReloadMusicSettings() override;
  void TaskFinished(int32_t code, bool ran, const SendOutcome& sent) override;
  // ProfileListView: corvidctl prints the list itself.
  void ClearProfiles() override {}
  void AddProfileItem(const std::wstring&, int32_t) override {}
  void SelectProfileItem(int32_t) override {}
  void SelectWakeupMethod(int32_t) override {}
  void RefreshButtonPage() override {}
  void PostSwitchDeviceProfile() override {}

 private:
  std::shared_ptr<emulator::VirtualMouse> mouse_;
  DeviceSet devices_;
  SettingsStore store_;
  SessionState session_;
  DeviceCatalogue catalogue_;
  DeviceLayout layout_;
  DeviceLink link_;
  LiveEffects live_;  // outlives the worker, which calls it
  DeviceWorker worker_;

  mutable std::mutex mutex_;
  std::optional<int> battery_;
  int32_t watched_code_ = 0;
  TaskResult watched_;

  std::condition_variable live_frame_;
  int live_wanted_ = 0;
  LiveRun live_run_;
};

}  // namespace corvid::ctl
