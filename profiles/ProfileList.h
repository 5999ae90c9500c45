#pragma once
// The profile list of the mouse keys page: loading it (and creating the three initial
// profiles of an empty database), the names it shows, and choosing a profile.

#include <cstdint>
#include <string>
#include <vector>

#include "store/Records.h"

namespace corvid {

class SettingsStore;
struct SessionState;

// Text 65 of the language files: the word for "profile".
inline constexpr int kProfileWordText = 65;
inline constexpr int kInitialProfileCount = 3;

// What the list shows; the main window implements it with its list control, corvidctl with
// text output.
class ProfileListView {
 public:
  virtual ~ProfileListView() = default;
  virtual void ClearProfiles() = 0;
  virtual void AddProfileItem(const std::wstring& text, int32_t profile) = 0;
  // Selects the entry whose item data is `profile`; 0 selects nothing.
  virtual void SelectProfileItem(int32_t profile) = 0;
  // 1 or 2; 0 selects nothing.
  virtual void SelectWakeupMethod(int32_t method) = 0;
  // Shows the button functions of the current profile.
  virtual void RefreshButtonPage() = 0;
};

// The shown name of a stored name: a name starting with the other language's word for
// "profile" gets the word of `language_id` (`profile_word`, its text 65) instead. The stored
// name is never changed.
std::wstring ProfileDisplayName(const std::wstring& stored_name, int language_id, const std::wstring& profile_word);

struct StoredProfiles {
  std::vector<ProfileRecord> profiles;
  int32_t active = 0;  // 0 when none is active
};

// The data side of the list, which needs no window: an empty database first gets the initial
// profiles (named with `profile_word`) and their default configuration, and a database that
// lacks part of them is completed (SettingsStore::EnsureInitialProfiles); the active profile
// becomes current.
StoredProfiles LoadProfileList(SettingsStore& store, int32_t device_type, const std::wstring& profile_word,
                               SessionState& session);

// Loads the list as above and shows it with names in `language_id`; returns the active profile.
int32_t ReloadProfileList(SettingsStore& store, int32_t device_type, const std::wstring& profile_word,
                          int language_id, SessionState& session, ProfileListView& view);

// An entry was chosen: it becomes current and active; the caller then queues the profile
// switch for the mouse. False (and nothing changes) for an id that is no stored profile.
bool SelectProfile(SettingsStore& store, int32_t profile, SessionState& session);

}  // namespace corvid
