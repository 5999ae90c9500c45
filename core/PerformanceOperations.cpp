/*
 * Stores and sends the performance page's DPI levels, their colours, the selected level and the
 * report rate for the current profile. Each setter validates its arguments, then gives StoreAndRun
 * a write step and a worker task. The DPI setters share StoreLevelAndSend, which appends the
 * selected-level write after the caller's writes, so every DPI change also selects its level.
 * ReadDpiLevels reads the same keys back for display.
 */
#include "core/PerformanceOperations.h"

#include "device/commands/PerformanceCommands.h"
#include "store/ConfigKeys.h"

namespace corvid {
namespace {

bool IsShownLevel(int level) { return level >= 0 && level < kShownDpiLevels; }


}  // namespace

std::vector<DpiLevelSetting> ReadDpiLevels(DeviceSession& session) {
  SettingsStore& store = session.Store();
  const int32_t profile = session.CurrentProfile();
  // Marks at most one level as selected; a stored index outside 0 to 5 marks none.
  const int32_t selected = ReadConfigInt(store, profile, kConfigDpiIndex);
  std::vector<DpiLevelSetting> levels;
  for (int level = 0; level < kShownDpiLevels; ++level) {
    levels.push_back({ReadConfigInt(store, profile, DpiGroupValueKey(level)),
                      static_cast<uint32_t>(ReadConfigInt(store, profile, DpiGroupRgbKey(level))), level == selected});
  }
  return levels;
}

namespace {

// Stores `writes` (key and value) of the current profile, the level as the selected one last,
// and sends the level.
OperationResult StoreLevelAndSend(DeviceSession& session, int level,
                                  std::vector<std::pair<std::wstring, int32_t>> writes) {
  // The selected index is written after the level's own values, so it is stored only if they were.
  writes.emplace_back(kConfigDpiIndex, level);
  return StoreAndRun(
      session,
      [&] {
        for (const auto& [key, value] : writes) {
          const ConfigWrite stored = StoreConfigInt(session.Store(), session.CurrentProfile(), key, value);
          // Stops at the first failed write and returns its status; later keys, including the
          // selected index, stay unwritten.
          if (stored != ConfigWrite::kStored) return stored;
        }
        return ConfigWrite::kStored;
      },
      WorkerTask::SetDpiLevel);
}

}  // namespace

OperationResult SelectDpiLevel(DeviceSession& session, int level) {
  if (!IsShownLevel(level)) return Outcome(OperationStatus::kInvalid);
  // With no extra writes, only the selected index is stored before the task runs.
  return StoreLevelAndSend(session, level, {});
}

OperationResult SetDpiLevel(DeviceSession& session, int level, int32_t dpi) {
  // Checks only the range and divisibility by the step, not the offset from the minimum.
  if (!IsShownLevel(level) || dpi < kDpiMin || dpi > kDpiMax || dpi % kDpiStepSize != 0) return Outcome(OperationStatus::kInvalid);
  return StoreLevelAndSend(session, level, {{DpiGroupValueKey(level), dpi}});
}

OperationResult SetDpiColour(DeviceSession& session, int level, int colour_index) {
  if (!IsShownLevel(level) || colour_index < 0 || colour_index >= static_cast<int>(kDpiPresetColours.size())) {
    return Outcome(OperationStatus::kInvalid);
  }
  // Stores both the resolved colour and the preset index, e.g. index 1 stores 0x00FF00 as the RGB
  // value and 1 as the colour value.
  return StoreLevelAndSend(session, level,
                           {{DpiGroupRgbKey(level), static_cast<int32_t>(kDpiPresetColours[colour_index])},
                            {DpiColorValueKey(level), colour_index}});
}

OperationResult SetReportRate(DeviceSession& session, int rate_code) {
  // Valid codes are indexes into kReportRates; the code itself is stored, not the rate in Hz.
  if (rate_code < 0 || rate_code >= static_cast<int>(kReportRates.size())) return Outcome(OperationStatus::kInvalid);
  return StoreAndRun(
      session, [&] { return StoreConfigInt(session.Store(), session.CurrentProfile(), kConfigReportRate, rate_code); },
      WorkerTask::SetReportRate);
}

}  // namespace corvid
