#pragma once
// What the device link needs from the program around it when a model is selected or a device
// comes or goes: the worker's task queue, the settings database and the layout. None of it is
// user-interface work: the device session (core/) implements it; tests record it.

#include <cstdint>

#include "catalogue/DeviceModeEntry.h"

namespace corvid {

class DeviceLinkHost {
 public:
  virtual ~DeviceLinkHost() = default;
  // Appends a task to the worker's queue; never blocks.
  virtual void PostTask(int32_t code) = 0;
  // Model selection, in the order SelectDevice calls them.
  virtual void CloseSettingsDatabase() = 0;
  virtual void LoadDeviceLayout(const DeviceModeEntry& row) = 0;
  virtual void OpenDeviceDatabase(int32_t device_type) = 0;
  // Current profile 1, function layer 0, no key selected on the keyboard page.
  virtual void ResetProfileSelection() = 0;
};

}  // namespace corvid
