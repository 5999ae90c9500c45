/*
 * Collects the home page status from the link's catalogue rows and connection, the session's last
 * battery reading and the selected record's release number, which stays empty when it cannot be
 * read.
 */
#include "core/DeviceStatus.h"

namespace corvid {

DeviceStatus ReadDeviceStatus(DeviceSession& session) {
  DeviceStatus status;
  for (const auto& row : session.Link().Catalogue()) {
    status.modes.push_back({row.name, row.mode, row.vid, row.pid, row.connected});
  }
  status.connection_mode = session.Link().ConnectionMode();
  status.online = session.Link().Online();
  status.battery = session.Battery();
  uint16_t release = 0;
  if (session.Devices().GetReleaseNumber(session.Link().SelectedRecord(), &release)) status.firmware = release;
  return status;
}

}  // namespace corvid
