#pragma once
// How the device worker reaches the user interface. The main window implements it with its
// controls (called from the worker thread, as the toolkit allows), corvidctl with text
// output and tests with recorders. The device selector is the device link's DeviceView.

#include <cstdint>

#include "device/commands/DeviceCommands.h"

namespace corvid {

class WorkerView {
 public:
  virtual ~WorkerView() = default;

  // The main window is disabled while a task runs.
  virtual void EnableMainWindow(bool enable) = 0;
  virtual bool MainWindowVisible() = 0;
  // Closes the wait dialog if one is open.
  virtual void CloseWaitDialog() = 0;
  // A battery level of 0..100.
  virtual void ShowBattery(int level) = 0;

  // Reloads of the pages from the settings database.
  virtual void ReloadMacroList() = 0;
  virtual void ReloadProfileList() = 0;
  virtual void ReloadButtonPage() = 0;
  virtual void ReloadMouseLightPage() = 0;
  virtual void ReloadPerformancePage() = 0;
  virtual void ReloadMusicSettings() = 0;

  // After every task taken from the queue: whether it ran (false: dropped because no device
  // was present) and what its commands sent. The window has no use for it; corvidctl turns
  // it into its exit status.
  virtual void TaskFinished(int32_t code, bool ran, const SendOutcome& sent) {
    (void)code, (void)ran, (void)sent;
  }
};

}  // namespace corvid
