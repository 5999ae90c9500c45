/*
 * Applies a device-selector press: it records the pressed type, picks the keyboard or mouse tab
 * family by type number, and posts a device selection only when that type is not already current.
 */
#include "core/DeviceChoice.h"

#include "catalogue/DeviceModeEntry.h"

namespace corvid {

DeviceChoice ChooseDevice(DeviceSession& session, int32_t device_type) {
  DeviceChoice choice;
  if (device_type == 0) return choice;
  session.State().selected_device_type = device_type;
  choice.family = device_type <= kLastKeyboardDeviceType ? TabFamily::kKeyboard : TabFamily::kMouse;
  if (device_type != session.Devices().CurrentDeviceType()) {
    session.RunTask(WorkerTask::SelectDevice);
    choice.selection_posted = true;
  }
  return choice;
}

}  // namespace corvid
