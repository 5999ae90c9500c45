#include "core/PerformanceOperations.h"

#include "device/commands/PerformanceCommands.h"
#include "store/ConfigKeys.h"

namespace corvid {
namespace {

bool IsShownLevel(int level) { return level >= 0 && level < kShownDpiLevels; }

OperationResult Invalid() { return {OperationStatus::kInvalid, {}, {}}; }

}  // namespace

std::vector<DpiLevelSetting> ReadDpiLevels(DeviceSession& session) {
  SettingsStore& store = session.Store();
  const int32_t profile = session.CurrentProfile();
  const int32_t selected = ReadConfigInt(store, profile, kConfigDpiIndex);
  std::vector<DpiLevelSetting> levels;
  for (int level = 0; level < kShownDpiLevels; ++level) {
    levels.push_back({ReadConfigInt(store, profile, DpiGroupValueKey(level)),
                      static_cast<uint32_t>(ReadConfigInt(store, profile, DpiGroupRgbKey(level))), level == selected});
  }
  return levels;
}

OperationResult SelectDpiLevel(DeviceSession& session, int level) {
  if (!IsShownLevel(level)) return Invalid();
  WriteConfigInt(session.Store(), session.CurrentProfile(), kConfigDpiIndex, level);
  return ResultOfTask(session.RunTask(WorkerTask::SetDpiLevel));
}

OperationResult SetDpiLevel(DeviceSession& session, int level, int32_t dpi) {
  if (!IsShownLevel(level) || dpi < kDpiMin || dpi > kDpiMax || dpi % kDpiStepSize != 0) return Invalid();
  WriteConfigInt(session.Store(), session.CurrentProfile(), DpiGroupValueKey(level), dpi);
  return SelectDpiLevel(session, level);
}

OperationResult SetDpiColour(DeviceSession& session, int level, int colour_index) {
  if (!IsShownLevel(level) || colour_index < 0 || colour_index >= static_cast<int>(kDpiPresetColours.size())) {
    return Invalid();
  }
  const int32_t profile = session.CurrentProfile();
  WriteConfigInt(session.Store(), profile, DpiGroupRgbKey(level), static_cast<int32_t>(kDpiPresetColours[colour_index]));
  WriteConfigInt(session.Store(), profile, DpiColorValueKey(level), colour_index);
  return SelectDpiLevel(session, level);
}

OperationResult SetReportRate(DeviceSession& session, int rate_code) {
  if (rate_code < 0 || rate_code >= static_cast<int>(kReportRates.size())) return Invalid();
  WriteConfigInt(session.Store(), session.CurrentProfile(), kConfigReportRate, rate_code);
  return ResultOfTask(session.RunTask(WorkerTask::SetReportRate));
}

}  // namespace corvid
