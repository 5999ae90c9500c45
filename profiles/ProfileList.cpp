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

void CreateInitialProfiles(SettingsStore& store, int32_t device_type, const std::wstring& word) {
  const bool mouse = IsMouseDeviceType(device_type);
  int32_t first = 0;
  for (int n = 1; n <= kInitialProfileCount; ++n) {
    ProfileRecord profile;
    profile.name = word + L" " + IntToWide(n);
    const int32_t id = store.AddProfile(profile);
    if (n == 1) {
      first = id;
      // The ids are literal: an emptied database restarts its ids at 1.
      if (mouse) {
        for (int32_t p = 1; p <= kInitialProfileCount; ++p) store.InsertDefaultConfig(p);
      } else {
        store.InsertDefaultConfig(1);
      }
    }
  }
  store.SetActiveProfile(mouse ? first : 1);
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
  StoredProfiles list;
  if (store.LoadProfiles(list.profiles) == 0) {
    CreateInitialProfiles(store, device_type, profile_word);
    store.LoadProfiles(list.profiles);
  }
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
