#pragma once
// `corvidctl update [firmware]`: the update check and download in the foreground. The
// worker's own update tasks stay unhandled in corvidctl, so no other command touches the
// network. Kept apart from the device headers, whose task-code constants clash with the
// update's.

#include <cstdint>
#include <ostream>
#include <string>

namespace corvid::ctl {

struct UpdateRequest {
  bool firmware = false;
  bool has_release = false;  // a selected device record gave its release number
  uint16_t release = 0;
  std::wstring installed_version;
  std::wstring software_url;
  std::wstring firmware_url;
};

// 0 up to date (or handed over), 2 when no version could be learnt or installed, or the
// firmware version is unknown because no mouse is selected, 3 when the new version came over
// plain http and was unpacked but not started.
int RunUpdate(UpdateRequest request, std::ostream& out, std::ostream& err);

}  // namespace corvid::ctl
