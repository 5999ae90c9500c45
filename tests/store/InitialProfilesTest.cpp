// The initial profiles: created once in an empty database, and completed in a database that
// an interrupted or concurrent first run left with part of them. What is there is kept.

#include "store/ConfigKeys.h"
#include "StoreTestSupport.h"

namespace corvid::testing {
namespace {

InitialProfiles MouseProfiles() { return {{L"Profile 1", L"Profile 2", L"Profile 3"}, 3}; }

TEST_F(StoreTest, EmptyDatabaseGetsTheInitialProfilesOnce) {
  EXPECT_EQ(store_.EnsureInitialProfiles(MouseProfiles()), ProfileSetup::kCreated);
  EXPECT_EQ(store_.EnsureInitialProfiles(MouseProfiles()), ProfileSetup::kReady);
  RawDb raw(DbFile());
  EXPECT_EQ(raw.Query("SELECT profile, name, status FROM t_profile_data ORDER BY profile"),
            (Rows{{"1", "Profile 1", "1"}, {"2", "Profile 2", "0"}, {"3", "Profile 3", "0"}}));
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_configdata"), "165");
  // In the order the defaults are listed, profile by profile.
  EXPECT_EQ(raw.Scalar("SELECT key FROM t_configdata WHERE config_id = 56"), "version");
  EXPECT_EQ(raw.Scalar("SELECT profile FROM t_configdata WHERE config_id = 56"), "2");

  // The keyboard family's list gives only the first profile its rows.
  TempDir other;
  std::filesystem::create_directories(other.path() / "db");
  SettingsStore keyboard;
  ASSERT_TRUE(keyboard.OpenDeviceDatabase(Utf8ToWide(other.path().string()) + L"/", kDatabaseProductName));
  EXPECT_EQ(keyboard.EnsureInitialProfiles({{L"Profile 1", L"Profile 2", L"Profile 3"}, 1}), ProfileSetup::kCreated);
  RawDb keyboard_raw(other.path() / "db" / kDatabaseFileName);
  EXPECT_EQ(keyboard_raw.Scalar("SELECT count(*) || ' ' || min(profile) || ' ' || max(profile) FROM t_configdata"),
            "55 1 1");
}

TEST_F(StoreTest, HalfCreatedDatabaseIsCompletedKeepingWhatIsThere) {
  // What six parallel first runs used to leave: two profiles, none active, 37 of 165 rows
  // (one of them already changed by the user), and rows for a third profile whose own row
  // was never written.
  {
    RawDb raw(DbFile());
    ASSERT_TRUE(raw.Exec("INSERT INTO t_profile_data(name, status, app, type) VALUES ('Profile 1', 0, '', 0)"));
    ASSERT_TRUE(raw.Exec("INSERT INTO t_profile_data(name, status, app, type) VALUES ('Profile 2', 0, '', 0)"));
  }
  for (size_t i = 0; i < 37; ++i) {
    const ConfigDefault& row = kDefaultConfigRows[i];
    RawDb raw(DbFile());
    ASSERT_TRUE(raw.Exec("INSERT INTO t_configdata(profile, key, value) VALUES (1, '" + WideToUtf8(row.key) +
                         "', '" + (std::wstring(row.key) == kConfigDpiIndex ? "4" : WideToUtf8(row.value)) + "')"));
    if (i < 10) {
      ASSERT_TRUE(raw.Exec("INSERT INTO t_configdata(profile, key, value) VALUES (3, '" + WideToUtf8(row.key) +
                           "', '" + WideToUtf8(row.value) + "')"));
    }
  }

  EXPECT_EQ(store_.EnsureInitialProfiles(MouseProfiles()), ProfileSetup::kRepaired);
  RawDb raw(DbFile());
  EXPECT_EQ(raw.Query("SELECT profile, name, status FROM t_profile_data ORDER BY profile"),
            (Rows{{"1", "Profile 1", "1"}, {"2", "Profile 2", "0"}, {"3", "Profile 3", "0"}}));
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_configdata"), "165");
  EXPECT_EQ(raw.Scalar("SELECT count(DISTINCT profile || key) FROM t_configdata"), "165");
  EXPECT_EQ(ReadConfigInt(store_, 1, kConfigDpiIndex), 4) << "the user's value stays";
  EXPECT_EQ(ReadConfigInt(store_, 1, DpiGroupValueKey(5)), 10000) << "a missing row got its default";
  EXPECT_EQ(store_.EnsureInitialProfiles(MouseProfiles()), ProfileSetup::kReady);
}

TEST_F(StoreTest, ExtraProfilesAndAChosenActiveProfileStayAsTheyAre) {
  // Six profiles (two first runs that both created three), the fifth active.
  for (int i = 1; i <= 6; ++i) store_.AddProfile({.name = L"Profile " + std::to_wstring((i - 1) % 3 + 1)});
  ASSERT_TRUE(store_.SetActiveProfile(5));
  EXPECT_EQ(store_.EnsureInitialProfiles(MouseProfiles()), ProfileSetup::kRepaired);
  RawDb raw(DbFile());
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_profile_data"), "6") << "nothing is removed";
  EXPECT_EQ(store_.GetActiveProfileId(), 5);
  EXPECT_EQ(raw.Scalar("SELECT group_concat(DISTINCT profile) FROM t_configdata"), "1,2,3");
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_configdata"), "165");
}

TEST_F(StoreTest, InitialProfilesOnAClosedOrLockedStoreFailAndChangeNothing) {
  SettingsStore closed;
  EXPECT_EQ(closed.EnsureInitialProfiles(MouseProfiles()), ProfileSetup::kFailed);
  EXPECT_EQ(closed.LastFailure().condition, StoreCondition::kClosed);

  store_.SetBusyTimeout(50);
  RawDb holder(DbFile());
  ASSERT_TRUE(holder.Exec("BEGIN EXCLUSIVE"));
  EXPECT_EQ(store_.EnsureInitialProfiles(MouseProfiles()), ProfileSetup::kFailed);
  EXPECT_EQ(store_.LastFailure().condition, StoreCondition::kLocked);
  ASSERT_TRUE(holder.Exec("COMMIT"));
  EXPECT_EQ(holder.Scalar("SELECT count(*) FROM t_profile_data"), "0");
  EXPECT_EQ(store_.EnsureInitialProfiles(MouseProfiles()), ProfileSetup::kCreated);
}

}  // namespace
}  // namespace corvid::testing
