#pragma once
// What the device worker reports, as values: the task it takes, what a task or the status poll
// found, and how the task ended. The worker says what happened, never what to show; the
// receiver decides (core/PageReloads.h maps events to the pages that show the database
// again). Events are delivered on the worker thread, in the order they happen, through one
// sink; a window forwards each to its own thread and applies them there in that order.
//
// A task that runs reports TaskStarted, then what it found, then WaitOver when its wait
// dialog is due to close, then TaskFinished. A task taken while no device is present reports
// TaskDropped alone.

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

#include "device/commands/DeviceCommands.h"
#include "device/view/DeviceView.h"

namespace corvid {

// A task is about to run: the main window is disabled until it has finished.
struct TaskStarted {
  int32_t code = 0;
};

// A status reply carried a battery level of 0 to 100 (task 5, the poll or a pushed report).
struct BatteryRead {
  int level = 0;
};

// Task 5 ended: the settings of the selected model are to be shown again. The current device
// type and the device type of the last device change decide which family's pages.
struct StatusRefreshed {
  int32_t device_type = 0;
  int32_t last_change_device_type = 0;
};

// Task 12 sent the active profile and waited for the mouse to switch.
struct ProfileSwitched {
  int32_t profile = 0;
};

// Task 10 ran. The connection mode chose which reset went out; the settings database was
// emptied before the task.
struct DefaultsRestored {
  int32_t connection_mode = kModeNone;
  int32_t device_type = 0;
};

// A device-list refresh and the view decision that followed it: the device selector's
// per-model states in catalogue order, and what the main window shows.
struct DeviceStateChanged {
  std::vector<SelectorEntry> selector;
  DeviceViewState view = DeviceViewState::kNoDevice;
};

// A task whose wait dialog closes when it ends has ended (the worker then pauses 100 ms).
struct WaitOver {
  int32_t code = 0;
};

// The task ran; what its commands sent. The main window is enabled again.
struct TaskFinished {
  int32_t code = 0;
  SendOutcome sent;
};

// The task was taken from the queue without running: no device was present.
struct TaskDropped {
  int32_t code = 0;
};

// An idle step sent a live light frame (music or screen colours) on the light page: the seven
// LED colours (0x00BBGGRR) for the mouse picture, and whether the write reached the mouse.
struct LiveFrameSent {
  bool music = true;  // false: screen colours
  std::array<uint32_t, 7> leds{};
  bool delivered = false;
};

using WorkerEvent = std::variant<TaskStarted, BatteryRead, StatusRefreshed, ProfileSwitched, DefaultsRestored,
                                 DeviceStateChanged, WaitOver, TaskFinished, TaskDropped, LiveFrameSent>;

class WorkerEventSink {
 public:
  virtual ~WorkerEventSink() = default;
  // Called on the worker thread (and on whichever thread drives Step in tests).
  virtual void OnWorkerEvent(const WorkerEvent& event) = 0;
};

}  // namespace corvid
