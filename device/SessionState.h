#pragma once
// The selection state of the front end that the device link and the worker read when they
// run: which profile, layer and button the pages show, which page is up, which model the
// device selector shows and whether the window is visible. The front end writes what the
// user changes on its own thread; the worker writes what its tasks change (a device-list
// refresh moves the selector, a device selection resets the profile). Single values, no lock:
// the worker never reads a control.

#include <atomic>
#include <cstdint>

namespace corvid {

inline constexpr int32_t kMouseLightPage = 9;
inline constexpr int32_t kLightFlagLiveFrames = 0x200;
inline constexpr int32_t kLightFlagScreenColour = 0x400;

struct SessionState {
  std::atomic<int32_t> current_profile{0};  // 0 before the profile list is loaded
  std::atomic<int32_t> fn_layer{0};
  std::atomic<int32_t> selected_button{0};  // button page
  std::atomic<int32_t> selected_key{0};     // keyboard page
  std::atomic<int32_t> current_page{0};
  std::atomic<int32_t> active_light_flags{0};  // config_func of the active light mode
  // The device selector's model: 0 while no entry has a state, else the device type of its
  // current entry. A refresh reports every catalogue row, and each report makes that row's
  // model current; a press in the selector makes the pressed model current.
  std::atomic<int32_t> selected_device_type{0};
  std::atomic<bool> window_visible{false};  // the main window is shown (not hidden to the tray)
};

}  // namespace corvid
