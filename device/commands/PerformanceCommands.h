#pragma once
// The performance and profile commands as bytes: DPI level, report rate, active profile,
// factory reset and wake-up method. Each builder gives the frame in the form of the
// connection mode, or nothing when that mode has no form and nothing may be sent.

#include <array>
#include <cstdint>
#include <optional>

#include "device/ReportFrame.h"

namespace corvid {

// The DPI table: 100, 200, ..., 10000.
inline constexpr int32_t kDpiMin = 100;
inline constexpr int32_t kDpiMax = 10000;
inline constexpr int32_t kDpiStepSize = 100;

// 1-based position of `dpi` in the DPI table; 0 for a value the table does not hold.
uint8_t DpiStep(int32_t dpi);

struct DpiLevel {
  int32_t level = 0;         // dpi_index
  int32_t colour_index = 0;  // dpi_color<level>_value
  int32_t dpi = 0;           // dpi_group<level>_value
  uint32_t colour = 0;       // dpi_group<level>_rgb, 0x00BBGGRR
};

// The wired form carries step - 1 (0xFF outside the table), the receiver form the step.
std::optional<ReportFrame> BuildDpiLevelCommand(int32_t connection_mode, const DpiLevel& level);

// Rate codes 0..3 = 125, 250, 500, 1000 Hz.
inline constexpr std::array<int32_t, 4> kReportRates = {125, 250, 500, 1000};
std::optional<ReportFrame> BuildReportRateCommand(int32_t connection_mode, int32_t rate_code);

std::optional<ReportFrame> BuildActiveProfileCommand(int32_t connection_mode, int32_t profile);

std::optional<ReportFrame> BuildFactoryResetCommand(int32_t connection_mode);

inline constexpr int32_t kFirstWakeUpMethod = 1;
inline constexpr int32_t kLastWakeUpMethod = 2;

// Only the receiver knows the wake-up method: nothing for the cable, the receiver form for
// every other mode. `method` is 1 or 2 and goes out as method - 1.
std::optional<ReportFrame> BuildWakeUpMethodCommand(int32_t connection_mode, int32_t method);

}  // namespace corvid
