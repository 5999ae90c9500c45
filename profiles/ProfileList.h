#pragma once
// The profile list of the mouse keys page: loading it (and creating the three initial
// profiles of an empty database), the names it shows, and choosing a profile.

#include <cstdint>
#include <string>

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
  // After a profile was chosen: queue the profile switch for the mouse and show the wait
  // dialog while it runs.
  virtual void PostSwitchDeviceProfile() = 0;
};

// The shown name of a stored name: a name starting with the other language's word for
// "profile" gets the current word instead. The stored name is never changed.
std::wstring ProfileDisplayName(const std::wstring& stored_name, int language_id, const std::wstring& profile_word);
// With the current language and its text 65.
std::wstring ProfileDisplayName(const std::wstring& stored_name);

// Loads the list; an empty database first gets the initial profiles with their default
// configuration, and a database lacking part of them is completed (see
// SettingsStore::EnsureInitialProfiles). Makes the active profile current (0 when none is
// active) and returns it.
int32_t ReloadProfileList(SettingsStore& store, int32_t device_type, const std::wstring& profile_word,
                          SessionState& session, ProfileListView& view);
int32_t ReloadProfileList(SettingsStore& store, int32_t device_type, SessionState& session, ProfileListView& view);

// An entry was clicked: it becomes current and active, and the mouse is told. False (and
// nothing changes) for an id that is no stored profile.
bool SelectProfile(SettingsStore& store, int32_t profile, SessionState& session, ProfileListView& view);

}  // namespace corvid
