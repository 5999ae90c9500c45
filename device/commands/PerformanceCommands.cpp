/*
 * Builds the DPI, report-rate, active-profile, factory-reset and wake-up commands by packing
 * parameters into low bytes and passing them to BuildCommand for the connection mode.
 */
#include "device/commands/PerformanceCommands.h"

namespace corvid {
namespace {

uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(value & 0xFF); }

std::optional<ReportFrame> WithOneParameter(int32_t connection_mode, uint8_t command, int32_t value) {
  const uint8_t params[] = {LowByte(value)};
  return BuildCommand(connection_mode, command, params);
}

}  // namespace

uint8_t DpiStep(int32_t dpi) {
  // 1600 gives step 16, while 150, 50 and 10100 give 0 because they fall off the 100-step grid or
  // outside it.
  if (dpi < kDpiMin || dpi > kDpiMax || dpi % kDpiStepSize != 0) return 0;
  return static_cast<uint8_t>(dpi / kDpiStepSize);
}

std::optional<ReportFrame> BuildDpiLevelCommand(int32_t connection_mode, const DpiLevel& level) {
  const uint8_t step = DpiStep(level.dpi);
  // The cable counts steps from 0, the receiver from 1; step 0 wraps to 0xFF on the cable.
  const uint8_t sent_step = connection_mode == kModeCable ? static_cast<uint8_t>(step - 1) : step;
  const uint8_t params[] = {
      LowByte(level.level),
      LowByte(level.colour_index),
      sent_step,
      static_cast<uint8_t>(level.colour & 0xFF),
      static_cast<uint8_t>((level.colour >> 8) & 0xFF),
      static_cast<uint8_t>((level.colour >> 16) & 0xFF),
  };
  return BuildCommand(connection_mode, kCmdDpiLevel, params);
}

std::optional<ReportFrame> BuildReportRateCommand(int32_t connection_mode, int32_t rate_code) {
  return WithOneParameter(connection_mode, kCmdReportRate, rate_code);
}

std::optional<ReportFrame> BuildActiveProfileCommand(int32_t connection_mode, int32_t profile) {
  return WithOneParameter(connection_mode, kCmdActiveProfile, profile);
}

std::optional<ReportFrame> BuildFactoryResetCommand(int32_t connection_mode) {
  return BuildCommand(connection_mode, kCmdFactoryReset);
}

std::optional<ReportFrame> BuildWakeUpMethodCommand(int32_t connection_mode, int32_t method) {
  if (connection_mode == kModeCable) return std::nullopt;
  // The receiver form is used for every non-cable mode, and method 1 goes out as 0, method 2 as 1.
  return WithOneParameter(kModeReceiver, kCmdWakeUpMethod, method - 1);
}

}  // namespace corvid
