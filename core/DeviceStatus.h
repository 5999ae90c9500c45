#pragma once
// The device state as the home page shows it: every catalogued mode with its connection,
// how the mouse is reached, whether it answers, its battery and its firmware.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/DeviceSession.h"

namespace corvid {

struct CatalogueModeStatus {
  std::wstring name;
  int32_t mode = 0;  // 0 cable, 2 receiver
  int32_t vid = 0;
  int32_t pid = 0;
  bool connected = false;
};

struct DeviceStatus {
  std::vector<CatalogueModeStatus> modes;  // in catalogue order
  int32_t connection_mode = kModeNone;
  bool online = false;
  std::optional<int> battery;
  std::optional<uint16_t> firmware;  // the selected record's release number
};

DeviceStatus ReadDeviceStatus(DeviceSession& session);

}  // namespace corvid
