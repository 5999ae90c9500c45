#include "profiles/ProfileList.h"

#include <algorithm>
#include <vector>

#include "catalogue/DeviceModeEntry.h"
#include "device/SessionState.h"
#include "platform/LanguageText.h"
#include "platform/Text.h"
#include "store/ConfigKeys.h"
#include "store/SettingsStore.h"

namespace corvid {
namespace {

constexpr wchar_t kEnglishWord[] = L"Profile";
constexpr wchar_t kChineseWord[] = L"配置方案";

bool StartsWith(const std::wstring& text, std::wstring_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Three profiles named "<word> 1" to "<word> 3"; a mouse gives each of them the default
// configuration rows, the keyboard family only the first.
InitialProfiles InitialProfilesFor(int32_t device_type, const std::wstring& word) {
  InitialProfiles initial;
  for (int n = 1; n <= kInitialProfileCount; ++n) initial.names.push_back(word + L" " + IntToWide(n));
  initial.profiles_with_defaults = IsMouseDeviceType(device_type) ? kInitialProfileCount : 1;
  return initial;
}

}  // namespace

std::wstring ProfileDisplayName(const std::wstring& stored_name, int language_id, const std::wstring& profile_word) {
  // Each language shows the other language's default names in its own word.
  const std::wstring_view foreign = language_id == kLanguageChinese   ? std::wstring_view(kEnglishWord)
                                    : language_id == kLanguageEnglish ? std::wstring_view(kChineseWord)
                                                                      : std::wstring_view();
  if (foreign.empty() || !StartsWith(stored_name, foreign)) return stored_name;
  return profile_word + stored_name.substr(foreign.size());
}

StoredProfiles LoadProfileList(SettingsStore& store, int32_t device_type, const std::wstring& profile_word,
                               SessionState& session) {
  // Creates the initial profiles of an empty database, and completes a database that lacks
  // part of them (an earlier run that stopped half-way): one transaction, so two programs
  // starting at once never create them twice.
  store.EnsureInitialProfiles(InitialProfilesFor(device_type, profile_word));
  StoredProfiles list;
  store.LoadProfiles(list.profiles);
  list.active = store.GetActiveProfileId();
  session.current_profile = list.active;
  return list;
}

int32_t ReloadProfileList(SettingsStore& store, int32_t device_type, const std::wstring& profile_word,
                          int language_id, SessionState& session, ProfileListView& view) {
  view.ClearProfiles();
  const StoredProfiles list = LoadProfileList(store, device_type, profile_word, session);
  for (const auto& p : list.profiles) view.AddProfileItem(ProfileDisplayName(p.name, language_id, profile_word), p.profile);
  view.SelectProfileItem(list.active);

  const int32_t method = ReadWakeupMethod(store);
  view.SelectWakeupMethod(method == 1 || method == 2 ? method : 0);
  view.RefreshButtonPage();
  return list.active;
}

bool SelectProfile(SettingsStore& store, int32_t profile, SessionState& session) {
  std::vector<ProfileRecord> profiles;
  store.LoadProfiles(profiles);
  const bool known = std::any_of(profiles.begin(), profiles.end(), [profile](const ProfileRecord& p) {
    return p.profile == profile;
  });
  if (!known) return false;
  session.current_profile = profile;
  store.SetActiveProfile(profile);
  return true;
}

}  // namespace corvid
