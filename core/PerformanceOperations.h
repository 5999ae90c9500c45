#pragma once
// The performance page's operations: the DPI levels with their colours, the selected level
// and the report rate. Each stores first and then hands the mouse its task.

#include <array>
#include <cstdint>
#include <vector>

#include "core/OperationResult.h"

namespace corvid {

// The DPI levels the performance page shows (level 0 to 5).
inline constexpr int kShownDpiLevels = 6;

// The DPI colour dialog's presets (0x00BBGGRR): red, green, blue, yellow, pink, orange, white.
inline constexpr std::array<uint32_t, 7> kDpiPresetColours = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                                               0xC76EFF, 0x0080FF, 0xFFFFFF};

struct DpiLevelSetting {
  int32_t dpi = 0;
  uint32_t colour = 0;  // 0x00BBGGRR
  bool selected = false;
};

// The current profile's levels 0 to 5 as stored.
std::vector<DpiLevelSetting> ReadDpiLevels(DeviceSession& session);

// Makes `level` (0 to 5) the selected level and sends it.
OperationResult SelectDpiLevel(DeviceSession& session, int level);
// Stores `dpi` (100 to 10000 in steps of 100) for `level`, selects the level and sends it.
OperationResult SetDpiLevel(DeviceSession& session, int level, int32_t dpi);
// Gives `level` the preset colour `colour_index` (0 to 6), selects the level and sends it.
OperationResult SetDpiColour(DeviceSession& session, int level, int colour_index);

// Stores the report-rate code (0 to 3: 125, 250, 500, 1000 Hz) and sends it.
OperationResult SetReportRate(DeviceSession& session, int rate_code);

}  // namespace corvid
