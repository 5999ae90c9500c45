#pragma once
// The profile list's operations.

#include <cstdint>
#include <string>
#include <vector>

#include "core/OperationResult.h"

namespace corvid {

struct ProfileEntry {
  int32_t profile = 0;
  std::wstring name;  // as shown in the current language
  bool active = false;
};

std::vector<ProfileEntry> ListProfiles(DeviceSession& session);

// Makes `profile` current and active and tells the mouse. kNotFound (nothing changes) for an
// id that is no stored profile.
OperationResult ActivateProfile(DeviceSession& session, int32_t profile);

}  // namespace corvid
