#pragma once
// The device selector's press, as both the window and its tests run it: the pressed model
// becomes the selector's model, the window shows that family's tab bar, and the mouse is
// selected again only when it is not already the current device type.

#include <cstdint>

#include "core/DeviceSession.h"

namespace corvid {

enum class TabFamily { kNone, kKeyboard, kMouse };

struct DeviceChoice {
  TabFamily family = TabFamily::kNone;  // the tab bar to show; kNone: nothing was chosen
  bool selection_posted = false;         // task 4 (SelectDevice) was posted
};

// `device_type` 0 (no entry under the press) changes nothing.
DeviceChoice ChooseDevice(DeviceSession& session, int32_t device_type);

}  // namespace corvid
