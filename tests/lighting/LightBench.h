#pragma once
// The virtual mouse and a settings database (MouseBench) with the shipped layout of the
// Ardenza V4 Max, as the build copied it into the program folder: what the light page's
// operations and task 15 run against.

#include <string>

#include "catalogue/DeviceLayout.h"
#include "commands/MouseBench.h"
#include "device/commands/DeviceCommands.h"
#include "platform/Text.h"

namespace corvid::testing {

inline DeviceLayout ShippedLayout() {
  DeviceLayout layout;
  LoadDeviceLayout(Utf8ToWide(std::string(CORVID_PROGRAM_DIR) + "layouts/ardenza_v4_max.xml"), kBenchDeviceType,
                   nullptr, TextLookup(), layout);
  return layout;
}

// The shipped layout's light modes: number and config_func.
inline constexpr int32_t kStaticMode = 1;      // brightness, colour
inline constexpr int32_t kBreathingMode = 2;   // brightness, speed, colour, schemes
inline constexpr int32_t kCycleMode = 3;       // brightness, speed; the default mode
inline constexpr int32_t kWaveMode = 4;        // brightness, speed, direction, schemes
inline constexpr int32_t kAreasMode = 5;       // brightness, area colours
inline constexpr int32_t kOffMode = 6;
inline constexpr int32_t kMusicMode = 12;      // 0x200
inline constexpr int32_t kScreenMode = 13;     // 0x400

inline CommandContext ContextOf(const MouseBench& bench, int32_t profile = 1) {
  CommandContext context;
  context.connection_mode = bench.Mode();
  context.device_type = kBenchDeviceType;
  context.profile = profile;
  return context;
}

}  // namespace corvid::testing
