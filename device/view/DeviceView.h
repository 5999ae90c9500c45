#pragma once
// How the device link reports to whatever shows it: the main window's device selector and
// pages, or corvidctl's text output. The link decides; the view only shows.

#include <cstdint>

namespace corvid {

// The device selector's per-model state.
inline constexpr int kSelectorConnected = 1;
inline constexpr int kSelectorNotConnected = 2;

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

class DeviceView {
 public:
  virtual ~DeviceView() = default;
  // Device selector: forget every per-model state before a refresh reports them again.
  virtual void ResetAllDeviceStates() = 0;
  virtual void SetDeviceState(int32_t device_type, int state) = 0;
  // The device type selected in the device selector; 0 when none.
  virtual int32_t SelectedDeviceType() = 0;
  virtual void ShowDeviceState(DeviceViewState state) = 0;
};

}  // namespace corvid
