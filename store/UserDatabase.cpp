// Kept apart from SettingsStore.cpp so that users of explicit paths (tests, tools) do not
// need the process environment.
#include "app/ProcessEnv.h"
#include "store/SettingsStore.h"

namespace corvid {

bool SettingsStore::OpenUserDatabase() {
  return ReopenDeviceDatabase(GetDataFolder(), kDatabaseProductName);
}

}  // namespace corvid
