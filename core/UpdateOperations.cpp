/*
 * Runs an update check on request by filling an UpdateContext from the catalogue, layout and
 * environment, then passing it to RunUpdateCommand. Its result code is mapped to
 * UpdateCheckStatus. A firmware check needs the selected record's release number; a software check
 * runs without it.
 */
#include "core/UpdateOperations.h"

#include "update/Launch.h"
#include "update/UpdateCommand.h"

namespace corvid {

UpdateCheckStatus CheckForUpdate(DeviceSession& session, UpdateKind kind, std::ostream& report) {
  const bool firmware = kind == UpdateKind::kFirmwareTool;
  uint16_t release = 0;
  // For a software check a missing release leaves 0, which is passed on unused by the early
  // return.
  const bool has_release = session.Devices().GetReleaseNumber(session.Link().SelectedRecord(), &release);
  if (firmware && !has_release) return UpdateCheckStatus::kNoFirmwareKnown;

  UpdateContext context;
  context.installedSoftwareVersion = session.Catalogue().software.version;
  context.softwareBaseUrl = session.Catalogue().software.upgrade_url;
  context.firmwareBaseUrl = session.Layout().firmware_url;
  context.dataFolder = session.Env().data_folder;
  switch (RunUpdateCommand(context, firmware, release, report)) {
    case kUpdateUpToDate: return UpdateCheckStatus::kUpToDate;
    case kUpdateUnknown: return UpdateCheckStatus::kUnknown;
    case kUpdateNotStarted: return UpdateCheckStatus::kNotStarted;
    // Any code other than the three named ones, including failures, is reported as kNotInstalled.
    default: return UpdateCheckStatus::kNotInstalled;
  }
}

bool OpenWebsite(const DeviceSession& session) { return OpenAddress(session.Catalogue().software.website_url); }

}  // namespace corvid
