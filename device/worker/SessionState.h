#pragma once
// The main window's selection state the worker reads when a task runs: which profile, layer
// and button the pages show and which page is up. Written on the UI thread (and by device
// selection on the worker), read on the worker; single values, no lock.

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
};

}  // namespace corvid
