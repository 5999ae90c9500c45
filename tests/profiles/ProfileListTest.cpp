/*
 * Drives ReloadProfileList, LoadProfileList, SelectProfile and ProfileDisplayName against a
 * SettingsStore opened on a temporary database. RecordingListView captures each view call instead
 * of drawing. Reload loads or creates the profiles, sets session.current_profile, then pushes the
 * items, the selection, the wakeup method and a button page refresh to the view. LoadProfileList
 * does only the data half. Config rows are counted through a separate sqlite3 connection, so the
 * tests see what was actually written, not what the store reports.
 */
#include "profiles/ProfileList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sqlite3.h>

#include "device/SessionState.h"
#include "platform/LanguageText.h"
#include "platform/Text.h"
#include "store/ConfigKeys.h"
#include "store/SettingsStore.h"
#include "support/TempDir.h"

namespace corvid {
namespace {

// Records every view call: items in the order added, the last selected profile and wakeup method,
// and counts of clears and refreshes. A value of -1 means the call never happened.
class RecordingListView : public ProfileListView {
 public:
  void ClearProfiles() override { items.clear(), ++clears; }
  void AddProfileItem(const std::wstring& text, int32_t profile) override { items.emplace_back(text, profile); }
  void SelectProfileItem(int32_t profile) override { selected = profile; }
  void SelectWakeupMethod(int32_t method) override { wakeup = method; }
  void RefreshButtonPage() override { ++button_page_refreshes; }

  std::vector<std::pair<std::wstring, int32_t>> items;
  int clears = 0;
  int32_t selected = -1;
  int32_t wakeup = -1;
  int button_page_refreshes = 0;
};

class ProfileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "db");
    ASSERT_TRUE(store.OpenDeviceDatabase(Utf8ToWide(dir.path().string() + "/"), L"profiles"));
  }
  // Opens a second connection on the store's database file and counts the t_configdata rows of one
  // profile. It returns -1 when the query yields no row.
  int CountConfigRows(int32_t profile) {
    sqlite3* db = nullptr;
    sqlite3_open(store.DatabasePathUtf8().c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM t_configdata WHERE profile = ?", -1, &st, nullptr);
    sqlite3_bind_int(st, 1, profile);
    int count = -1;
    if (sqlite3_step(st) == SQLITE_ROW) count = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return count;
  }

  testing::TempDir dir;
  SettingsStore store;
  SessionState session;
  RecordingListView view;
};

TEST_F(ProfileListTest, FirstStartWithAMouseCreatesThreeProfiles) {
  // On an empty database, 601 creates three profiles with 55 config rows each, makes profile 1
  // current and returns 1.
  EXPECT_EQ(ReloadProfileList(store, 601, L"Profile", kLanguageEnglish, session, view), 1);
  const std::vector<std::pair<std::wstring, int32_t>> expected = {{L"Profile 1", 1}, {L"Profile 2", 2}, {L"Profile 3", 3}};
  EXPECT_EQ(view.items, expected);
  EXPECT_EQ(session.current_profile, 1);
  EXPECT_EQ(view.selected, 1);
  EXPECT_EQ(view.wakeup, 1);
  EXPECT_EQ(view.button_page_refreshes, 1);
  for (int32_t p : {1, 2, 3}) EXPECT_EQ(CountConfigRows(p), 55) << p;

  // A second load finds them and creates nothing.
  ReloadProfileList(store, 601, L"Profile", kLanguageEnglish, session, view);
  EXPECT_EQ(view.items, expected);
  EXPECT_EQ(CountConfigRows(1), 55);
}

TEST_F(ProfileListTest, TheDataSideNeedsNoView) {
  // The data half sets the session and returns the list, but never calls the view.
  const StoredProfiles list = LoadProfileList(store, 601, L"Profile", session);
  ASSERT_EQ(list.profiles.size(), 3u);
  EXPECT_EQ(list.profiles[1].name, L"Profile 2");
  EXPECT_EQ(list.active, 1);
  EXPECT_EQ(session.current_profile, 1);
  EXPECT_TRUE(view.items.empty());
  for (int32_t p : {1, 2, 3}) EXPECT_EQ(CountConfigRows(p), 55) << p;
}

TEST_F(ProfileListTest, KeyboardFamilyGetsDefaultsForProfileOneOnly) {
  // With 600 there are still three profiles, but only profile 1 gets the 55 default rows.
  ReloadProfileList(store, 600, L"Profile", kLanguageEnglish, session, view);
  EXPECT_EQ(view.items.size(), 3u);
  EXPECT_EQ(CountConfigRows(1), 55);
  EXPECT_EQ(CountConfigRows(2), 0);
  EXPECT_EQ(session.current_profile, 1);
}

TEST_F(ProfileListTest, ActiveProfileBecomesCurrentAgain) {
  ReloadProfileList(store, 601, L"Profile", kLanguageEnglish, session, view);
  // Selecting stores 2 as active, sets status 1 on profile 2 and 0 on the others, and updates the
  // session.
  ASSERT_TRUE(SelectProfile(store, 2, session));
  EXPECT_EQ(session.current_profile, 2);
  EXPECT_EQ(store.GetActiveProfileId(), 2);
  std::vector<ProfileRecord> profiles;
  store.LoadProfiles(profiles);
  for (const auto& p : profiles) EXPECT_EQ(p.status, p.profile == 2 ? 1 : 0);

  // With the session reset to 0, the reload below has to take profile 2 from the store.
  session.current_profile = 0;
  EXPECT_EQ(ReloadProfileList(store, 601, L"Profile", kLanguageEnglish, session, view), 2);
  EXPECT_EQ(session.current_profile, 2);
  EXPECT_EQ(view.selected, 2);
}

TEST_F(ProfileListTest, UnknownProfileIsNotSelected) {
  ReloadProfileList(store, 601, L"Profile", kLanguageEnglish, session, view);
  // An unknown id returns false and leaves both the session and the stored active profile at 1.
  EXPECT_FALSE(SelectProfile(store, 9, session));
  EXPECT_EQ(session.current_profile, 1);
  EXPECT_EQ(store.GetActiveProfileId(), 1);
}

TEST_F(ProfileListTest, WakeupMethodSelectsOnlyOneOrTwo) {
  ReloadProfileList(store, 601, L"Profile", kLanguageEnglish, session, view);
  // A stored 2 or 1 selects that method. Anything else, including 3 and the empty string, selects
  // 0.
  for (auto [stored, selected] : {std::pair{L"2", 2}, std::pair{L"1", 1}, std::pair{L"3", 0}, std::pair{L"", 0}}) {
    store.SetConfigValue(1, kConfigWakeupMethod, stored);
    ReloadProfileList(store, 601, L"Profile", kLanguageEnglish, session, view);
    EXPECT_EQ(view.wakeup, selected) << stored;
  }
}

TEST_F(ProfileListTest, ClosedDatabaseLeavesAnEmptyList) {
  SettingsStore closed;
  // A store that was never opened gives 0 and an empty view, but SelectProfileItem is still
  // called, with 0, since selected moves from -1 to 0.
  EXPECT_EQ(ReloadProfileList(closed, 601, L"Profile", kLanguageEnglish, session, view), 0);
  EXPECT_TRUE(view.items.empty());
  EXPECT_EQ(session.current_profile, 0);
  EXPECT_EQ(view.selected, 0);
  EXPECT_FALSE(SelectProfile(closed, 1, session));
}

TEST(ProfileDisplayName, ShowsTheOtherLanguagesWordInTheCurrentOne) {
  const struct {
    std::wstring stored;
    int language;
    std::wstring shown;
  } cases[] = {
      {L"Profile 2", kLanguageChinese, L"配置方案 2"},
      {L"Profile", kLanguageChinese, L"配置方案"},
      {L"profile 2", kLanguageChinese, L"profile 2"},
      {L"Profile 2", kLanguageEnglish, L"Profile 2"},
      {L"配置方案 3", kLanguageEnglish, L"方案X 3"},
      {L"配置方案 3", kLanguageChinese, L"配置方案 3"},
      {L"Profil", kLanguageChinese, L"Profil"},
      {L"", kLanguageChinese, L""},
      {L"Profile 2", 1031, L"Profile 2"},
  };
  for (const auto& c : cases) {
    // word is the text shown for the current language. A stored name that begins with the other
    // language's exact word has that word replaced and keeps its suffix, so Profile 2 under
    // kLanguageChinese becomes the word followed by " 2". Lowercase profile, the partial Profil,
    // the empty name and a language id of 1031 pass through unchanged.
    const std::wstring word = c.language == kLanguageChinese ? L"配置方案" : L"方案X";
    EXPECT_EQ(ProfileDisplayName(c.stored, c.language, word), c.shown) << WideToUtf8(c.stored) << " " << c.language;
  }
}

}  // namespace
}  // namespace corvid
