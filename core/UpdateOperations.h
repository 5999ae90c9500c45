#pragma once
// The update check run on request (corvidctl's `update`): the installed and the latest
// version, and the download and hand-over when the server has a newer one. The window's own
// checks run as worker tasks (SessionOptions::update_tasks).

#include <ostream>

#include "core/OperationResult.h"
#include "update/UpdateTasks.h"

namespace corvid {

enum class UpdateCheckStatus {
  kUpToDate,        // nothing newer (or the newer program was started and this one exits)
  kUnknown,         // the server gave no usable version
  kNotInstalled,    // a newer version exists but could not be started
  kNotStarted,      // a newer version came over plain http: unpacked for the user, not started
  kNoFirmwareKnown, // the firmware version is read from the selected mouse, and none is selected
};

// Prints the check's progress lines to `report` ("installed: ...", "latest: ...", ...).
UpdateCheckStatus CheckForUpdate(DeviceSession& session, UpdateKind kind, std::ostream& report);

// The website button: the catalogue's website address in the desktop's browser. False when
// the catalogue gave none (or not a web address) or no opener could be started.
bool OpenWebsite(const DeviceSession& session);

}  // namespace corvid
