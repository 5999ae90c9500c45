/*
 * Lists the stored profiles with display names and the active mark, and switches the active
 * profile. ActivateProfile confirms the id is stored before changing anything, then lets
 * StoreAndRun perform the switch and post the device task.
 */
#include "core/ProfileOperations.h"

#include <algorithm>

#include "profiles/ProfileList.h"

namespace corvid {

std::vector<ProfileEntry> ListProfiles(DeviceSession& session) {
  std::vector<ProfileRecord> profiles;
  session.Store().LoadProfiles(profiles);
  const int32_t active = session.Store().GetActiveProfileId();
  const std::wstring word = session.Text(kProfileWordText);
  std::vector<ProfileEntry> entries;
  for (const auto& p : profiles) {
    // The display name depends on the session language and the translated profile word, so it
    // differs between languages.
    entries.push_back({p.profile, ProfileDisplayName(p.name, session.LanguageId(), word), p.profile == active});
  }
  return entries;
}

OperationResult ActivateProfile(DeviceSession& session, int32_t profile) {
  if (auto unusable = UnusableSettings(session)) return *unusable;
  std::vector<ProfileRecord> profiles;
  session.Store().LoadProfiles(profiles);
  // Unknown ids return kNotFound before anything is written or sent.
  if (std::none_of(profiles.begin(), profiles.end(), [&](const ProfileRecord& p) { return p.profile == profile; }))
    return Outcome(OperationStatus::kNotFound);
  return StoreAndRun(
      session,
      [&] {
        SelectProfile(session.Store(), profile, session.State());
        // Success is judged by reading back the active id, because SelectProfile's own result is
        // not used.
        return session.Store().GetActiveProfileId() == profile ? ConfigWrite::kStored : ConfigWrite::kFailed;
      },
      WorkerTask::SwitchDeviceProfile);
}

}  // namespace corvid
