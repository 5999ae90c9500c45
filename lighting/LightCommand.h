#pragma once
// The light settings command (0xFC) in both forms, the live frame that shares its command
// byte, and task 15, which sends the active light mode of the current profile as stored.

#include <array>
#include <cstdint>
#include <optional>

#include "device/ReportFrame.h"
#include "device/ReportTransport.h"
#include "device/commands/DeviceCommands.h"
#include "device/SessionState.h"
#include "store/Records.h"

namespace corvid {

class SettingsStore;

// A row whose config_func carries a live-effect flag (music or screen colours) is driven by
// the program, not by the mouse's own effects.
constexpr bool IsLiveLightMode(int32_t config_func) {
  return (config_func & (kLightFlagLiveFrames | kLightFlagScreenColour)) != 0;
}

// Parameters: mode - 1, brightness, speed, colorful, direction, red, green, blue; each value
// as stored, low byte. Nothing for a connection mode without a form.
std::optional<ReportFrame> BuildLightCommand(int32_t connection_mode, const LightRecord& light);

// The seven LEDs of a live frame, 0x00BBGGRR each.
inline constexpr int kLiveLedCount = 7;
using LedColours = std::array<uint32_t, kLiveLedCount>;
inline constexpr size_t kLiveFirstLedOffset = 4;

// 00 08 FC 0B, then red, green, blue of LED 0 to 6; the rest zero. Wired form only.
ReportFrame BuildLiveFrame(const LedColours& leds);

// Task 15: the row of (current profile, its active light mode), read when the task runs.
// Nothing without a row, and nothing for a music or screen row on the cable, where mode
// byte 0x0B is the live frame and the live effect sends its own frames.
SendOutcome ApplyMouseLight(ReportTransport& transport, SettingsStore& store, const CommandContext& context);

}  // namespace corvid
