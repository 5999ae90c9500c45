#pragma once
// A session bus of the test's own (dbus-daemon) at a fixed socket in a temporary folder, so
// that it can be ended and started again at the same address; DBUS_SESSION_BUS_ADDRESS points
// at it while the object lives.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "support/SpawnedServer.h"
#include "support/TempDir.h"

namespace corvid::testing {

class PrivateBus {
 public:
  PrivateBus() : address_("unix:path=" + (dir_.path() / "bus").string()), env_("DBUS_SESSION_BUS_ADDRESS", address_) {}

  static bool Installed() { return access("/usr/bin/dbus-daemon", X_OK) == 0; }

  // Starts (or starts again) the daemon; true once its socket takes connections.
  bool Start() {
    std::filesystem::remove(dir_.path() / "bus");
    if (!daemon_.Spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address_}, {},
                       (dir_.path() / "daemon.log").string())) {
      return false;
    }
    return WaitUntil(
        [&] {
          struct stat info {};
          return stat((dir_.path() / "bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
        },
        std::chrono::seconds(5));
  }
  // Ends the daemon: every connection on it breaks.
  void Stop() { daemon_.End(); }

  const std::string& Address() const { return address_; }

 private:
  TempDir dir_;
  std::string address_;
  ScopedEnv env_;
  SpawnedProcess daemon_;
};

}  // namespace corvid::testing
