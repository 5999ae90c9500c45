/*
 * Builds the frames of the light-settings command and sends the profile's stored active mode.
 * BuildLightCommand and BuildLiveFrame both hand their parameter bytes to BuildCommand with
 * kCmdLightSettings, and ApplyMouseLight reads the store when the task runs and sends through the
 * transport.
 */
#include "lighting/LightCommand.h"

#include "store/SettingsStore.h"

namespace corvid {

std::optional<ReportFrame> BuildLightCommand(int32_t connection_mode, const LightRecord& light) {
  // Keeps only the low byte: stored mode 1 is sent as 0, and the 0x00BBGGRR colour is split into
  // red, green and blue.
  const auto low = [](int32_t value) { return static_cast<uint8_t>(value & 0xFF); };
  const std::array<uint8_t, 8> params = {
      low(light.mode - 1),
      low(light.brightness),
      low(light.speed),
      low(light.colorful),
      low(light.direction),
      low(light.color_value),
      low(light.color_value >> 8),
      low(light.color_value >> 16),
  };
  return BuildCommand(connection_mode, kCmdLightSettings, params);
}

ReportFrame BuildLiveFrame(const LedColours& leds) {
  std::array<uint8_t, 1 + 3 * kLiveLedCount> params{};
  params[0] = kLiveFrameMode;
  for (int led = 0; led < kLiveLedCount; ++led) {
    params[1 + 3 * led] = static_cast<uint8_t>(leds[led]);
    params[2 + 3 * led] = static_cast<uint8_t>(leds[led] >> 8);
    params[3 + 3 * led] = static_cast<uint8_t>(leds[led] >> 16);
  }
  return *BuildCommand(kModeCable, kCmdLightSettings, params);
}

SendOutcome ApplyMouseLight(ReportTransport& transport, SettingsStore& store, const CommandContext& context) {
  const int32_t mode = store.GetActiveLightMode(context.profile);
  LightRecord light;
  if (mode == 0 || !store.GetLight(context.profile, mode, light)) return {};
  // On the cable a live row sends nothing and reports nothing attempted.
  if (context.connection_mode == kModeCable && IsLiveLightMode(light.config_func)) return {};
  auto frame = BuildLightCommand(context.connection_mode, light);
  if (!frame) return {};
  const bool delivered = transport.SendReport(*frame, false);
  // One frame attempted, counted as delivered only when SendReport returns true.
  return {1, delivered ? 1 : 0};
}

}  // namespace corvid
