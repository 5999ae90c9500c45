#pragma once
// What the device link decides for whatever shows it (the main window's device selector and
// pages, or corvidctl's text output): the selector's per-model states and the state of the
// main window after a device-list refresh. The link decides; the view only shows.

#include <cstdint>

namespace corvid {

// The device selector's per-model state.
inline constexpr int kSelectorConnected = 1;
inline constexpr int kSelectorNotConnected = 2;

// One catalogue row's report to the device selector, in catalogue order.
struct SelectorEntry {
  int32_t device_type = 0;
  int state = kSelectorNotConnected;

  bool operator==(const SelectorEntry&) const = default;
};

// What the main window shows after a device-list refresh.
enum class DeviceViewState {
  kNoDevice,              // nothing selected in the device selector: home page, tab bar hidden
  kKeyboardFamily,        // a device type of 600 or below: the keyboard-family pages
  kNotConnected,          // no record at all: title text 61, selector hidden
  kMouseByCable,          // mouse pages, cable icon, wake-up method hidden
  kMouseByReceiver,       // mouse pages, receiver icon
  kReceiverNotAnswering,  // receiver mode but not online: title text 61, selector, battery
                          // and mode icon hidden
  kMouseOff,              // records present, none online (receiver with the mouse off):
                          // title text 61, logo, wake-up method shown
};

}  // namespace corvid
