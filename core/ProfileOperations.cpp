#include "core/ProfileOperations.h"

#include "profiles/ProfileList.h"

namespace corvid {

std::vector<ProfileEntry> ListProfiles(DeviceSession& session) {
  std::vector<ProfileRecord> profiles;
  session.Store().LoadProfiles(profiles);
  const int32_t active = session.Store().GetActiveProfileId();
  const std::wstring word = session.Text(kProfileWordText);
  std::vector<ProfileEntry> entries;
  for (const auto& p : profiles) {
    entries.push_back({p.profile, ProfileDisplayName(p.name, session.LanguageId(), word), p.profile == active});
  }
  return entries;
}

OperationResult ActivateProfile(DeviceSession& session, int32_t profile) {
  if (!SelectProfile(session.Store(), profile, session.State())) return {OperationStatus::kNotFound, {}, {}};
  return ResultOfTask(session.RunTask(WorkerTask::SwitchDeviceProfile));
}

}  // namespace corvid
