/*
 * Runs corvidctl's foreground update check. A firmware check is refused when no release number is
 * known; otherwise an UpdateContext is filled from the request and RunUpdateCommand's code is
 * mapped onto corvidctl's exit codes.
 */
#include "app/ctl/CtlUpdate.h"

#include "app/ctl/CtlCommands.h"
#include "update/UpdateCommand.h"

namespace corvid::ctl {

int RunUpdate(UpdateRequest request, std::ostream& out, std::ostream& err) {
  if (request.firmware && !request.has_release) {
    err << "corvidctl: the firmware version is read from the connected mouse, and none is selected\n";
    return kExitNoMouse;
  }
  UpdateContext context;
  context.installedSoftwareVersion = request.installed_version;
  context.softwareBaseUrl = request.software_url;
  context.firmwareBaseUrl = request.firmware_url;
  const int code = RunUpdateCommand(context, request.firmware, request.release, out);
  // Only up to date counts as success. Not started is refused, and every other code reports as
  // kExitNoMouse.
  if (code == kUpdateNotStarted) return kExitRefused;
  return code == kUpdateUpToDate ? kExitOk : kExitNoMouse;
}

}  // namespace corvid::ctl
