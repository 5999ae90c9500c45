#pragma once
// One program around the device link, for every front end: the device set, the settings
// database, the session state, the catalogue and the selected model's layout, the device link
// and the worker with its task queue. The session implements the link's host itself (closing
// and opening the database, loading the layout, resetting the selection are not window
// work) and is the worker's event sink: it keeps what the data needs from each event (the
// battery level, the initial profiles of a fresh or emptied database, how a task ended) and
// passes every event on to the front end.
//
// Threads: the front end builds, starts and stops the session and calls the operations
// (core/Operations.h) on its own thread. Worker events reach the session and the front end's
// sink on the worker thread; a window forwards them to its own thread from there.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "catalogue/CatalogueView.h"
#include "catalogue/DeviceCatalogue.h"
#include "catalogue/DeviceLayout.h"
#include "device/DeviceLink.h"
#include "device/DeviceSet.h"
#include "device/SessionState.h"
#include "device/worker/DeviceWorker.h"
#include "device/worker/WorkerClock.h"
#include "device/worker/WorkerEvents.h"
#include "emulator/VirtualArrangement.h"
#include "lighting/LiveEffects.h"
#include "platform/Environment.h"
#include "store/SettingsStore.h"
#include "update/UpdateTasks.h"

namespace corvid {

// How long a waiting session waits for the worker. The longest task (a full button download
// with macros) takes a few seconds, so this only catches a worker that never finishes.
inline constexpr std::chrono::seconds kTaskTimeout{120};

struct SessionOptions {
  Environment environment;
  // Gets every worker event after the session has kept what it needs; may be null.
  WorkerEventSink* front_end = nullptr;
  // The worker's clock; the steady clock when null.
  WorkerClock* clock = nullptr;
  // The settling pause before each InitialScan. The window keeps it; a front end that scans
  // once at start (corvidctl) needs none: udev announces an interface once it is ready.
  std::chrono::milliseconds initial_scan_pause = kInitialScanPause;
  // Whether operations wait until their task has run (corvidctl, tests) or return as soon as
  // it is queued (the window, which learns the rest from the events).
  bool wait_for_tasks = false;
  // Whether the worker runs the update tasks 19-22 (the window). corvidctl leaves them
  // unhandled, so that no command but `update` touches the network.
  bool update_tasks = false;
  // Hears how the update tasks went (the window tells the user of a version it did not
  // start); may be null.
  UpdateView* update_view = nullptr;
  // Where the live light effects take their colours from; null: the PulseAudio monitor of
  // the default output and the X11 screen of $DISPLAY (neither is reached until a live mode
  // runs). Tests pass scripted audio and a fake screen.
  std::function<std::unique_ptr<audio::LoopbackCapture>()> audio_source;
  std::function<std::unique_ptr<screen::ScreenSource>()> screen_source;
  VisualizerTiming visualizer_timing;
};

enum class TaskStatus {
  kQueued,    // posted; the session does not wait
  kRan,       // the worker ran it
  kDropped,   // the worker took it without running it: no device was present
  kTimedOut,  // the worker did not finish it in time
};

struct TaskOutcome {
  TaskStatus status = TaskStatus::kQueued;
  SendOutcome sent;
};

class DeviceSession : public DeviceLinkHost, public WorkerEventSink {
 public:
  explicit DeviceSession(SessionOptions options);
  // Stops the worker before the device set and the database go.
  ~DeviceSession() override;
  DeviceSession(const DeviceSession&) = delete;
  DeviceSession& operator=(const DeviceSession&) = delete;

  // The virtual mouse in place of the system's HID devices. Before LoadCatalogue and Start.
  std::shared_ptr<emulator::VirtualMouse> UseVirtualMouse(emulator::VirtualArrangement arrangement);

  // Reads config.xml of the program folder: every catalogued mode is registered with the
  // device set, the rows go to the link and the software version and update address to the
  // update context. `view` (may be null) is the window's device selector.
  DataFileResult LoadCatalogue(CatalogueView* view = nullptr);
  // Creates the data folder's db/ and temp/, starts the worker and posts the first scan.
  // A waiting session returns once the scan and the tasks it posted have run (false when
  // that took longer than kTaskTimeout); otherwise it returns at once.
  bool Start();
  // Ends the live capture thread, then stops the worker (running cleared, the last step
  // finished): the order every exit path needs. Safe to call more than once.
  void Stop();

  // Opens the settings database when no device selection has (no mouse yet), with the
  // initial profiles and the layout of the model the selector shows, so that a setting can be
  // kept for when the mouse comes. False when the database cannot be opened.
  bool OpenSettingsWithoutDevice();

  // The profile every per-profile value is read and written for: the current profile, or
  // the active one while no profile list has been loaded yet.
  int32_t CurrentProfile();

  // Posts a task; a waiting session waits until the worker has run or dropped it.
  TaskOutcome RunTask(WorkerTask task);
  bool WaitsForTasks() const { return options_.wait_for_tasks; }

  // The environment with the current language. The language is written on the front end's
  // thread and read on both.
  Environment Env() const;
  int LanguageId() const { return language_id_; }
  void SetLanguageId(int language_id) { language_id_ = language_id; }
  // Text `number` of the current language file.
  std::wstring Text(int number) const { return Env().Text(number); }

  DeviceSet& Devices() { return devices_; }
  SettingsStore& Store() { return store_; }
  SessionState& State() { return state_; }
  DeviceLink& Link() { return link_; }
  const DeviceLink& Link() const { return link_; }
  DeviceWorker& Worker() { return worker_; }
  // The music visualizer, the screen and the live-frame sender, wired into the worker.
  LiveEffects& Live() { return live_; }
  // Sees every live frame on the worker thread, before the front end hears of it (a
  // `LiveFrameSent` event); null to stop.
  void SetLiveFrameListener(std::function<void(const LiveFrameReport&)> listener);
  const DeviceCatalogue& Catalogue() const { return catalogue_; }
  // The selected model's layout, as the last selection (or reset) read it.
  DeviceLayout Layout() const;
  // The last battery level a status reply reported; empty before the first.
  std::optional<int> Battery() const;
  emulator::VirtualMouse* VirtualMouse() const { return mouse_.get(); }

  // Reads the layout of the catalogue row chosen by the last selection again (after a reset
  // of the settings); nothing before a selection.
  void ReloadSelectedLayout();

  // DeviceLinkHost (worker thread).
  void PostTask(int32_t code) override;
  void CloseSettingsDatabase() override;
  void LoadDeviceLayout(const DeviceModeEntry& row) override;
  void OpenDeviceDatabase(int32_t device_type) override;
  void ResetProfileSelection() override;

  // WorkerEventSink (worker thread).
  void OnWorkerEvent(const WorkerEvent& event) override;

 private:
  void ReadLayout(const DeviceModeEntry& row);
  // The data side of a profile-list reload: the initial profiles of an empty database, and
  // the active profile made current.
  void PrepareProfiles();
  void NoteTaskEnd(int32_t code, const TaskOutcome& outcome);
  void OnLiveFrame(const LiveFrameReport& report);

  const SessionOptions options_;
  std::atomic<int> language_id_;
  std::shared_ptr<emulator::VirtualMouse> mouse_;
  DeviceSet devices_;
  SettingsStore store_;
  SessionState state_;
  DeviceCatalogue catalogue_;
  UpdateContext update_;  // written on the worker thread once it runs
  DeviceLink link_;
  LiveEffects live_;  // outlives the worker, whose steps call it
  DeviceWorker worker_;

  mutable std::mutex mutex_;
  DeviceLayout layout_;        // under mutex_
  std::optional<int> battery_;  // under mutex_
  int32_t watched_code_ = 0;    // under mutex_: the task a waiting RunTask waits for
  std::optional<TaskOutcome> watched_;
  std::function<void(const LiveFrameReport&)> live_listener_;  // under mutex_
};

}  // namespace corvid
