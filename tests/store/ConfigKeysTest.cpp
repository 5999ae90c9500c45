// Configuration rows: the defaults of the initial profiles, the key names, and the reading
// and writing rules the pages and commands rely on.

#include "store/ConfigKeys.h"
#include "StoreTestSupport.h"

namespace corvid::testing {
namespace {

// The rows every initial profile starts with, written out as the file must hold them.
const Rows kExpectedDefaults = {
    {"version", "1.0.1"}, {"keyboard_layout", "1"}, {"fn_layer", "0"}, {"lightmode", "1"},
    {"sleep_light", "1"}, {"wakeupmethod", "1"}, {"userlight", "0"}, {"customlight_run", "0"},
    {"gamemode", "0"}, {"disable_alttab", "0"}, {"disable_altf4", "0"}, {"disable_win", "0"},
    {"report_rate", "0"}, {"button_respondtime", "8"}, {"sensor_flag", "53"},
    {"liftoff_height", "1"}, {"scroll_flag", "1"}, {"leftbtn_lock", "1"}, {"dpi_flag", "5"},
    {"dpi_index", "1"}, {"antishake_time", "1"},
    {"dpi_group0_value", "800"}, {"dpi_group1_value", "1600"}, {"dpi_group2_value", "2400"},
    {"dpi_group3_value", "3200"}, {"dpi_group4_value", "6400"}, {"dpi_group5_value", "10000"},
    {"dpi_group6_value", "4000"}, {"dpi_group7_value", "4000"},
    {"dpi_color0_value", "0"}, {"dpi_color1_value", "1"}, {"dpi_color2_value", "2"},
    {"dpi_color3_value", "3"}, {"dpi_color4_value", "4"}, {"dpi_color5_value", "5"},
    {"dpi_color6_value", "6"}, {"dpi_color7_value", "7"},
    {"dpi_group0_rgb", "255"}, {"dpi_group1_rgb", "65280"}, {"dpi_group2_rgb", "16711680"},
    {"dpi_group3_rgb", "65535"}, {"dpi_group4_rgb", "13070079"}, {"dpi_group5_rgb", "33023"},
    {"dpi_group6_rgb", "16777215"}, {"dpi_group7_rgb", "16711935"},
    {"lightmode5_area0_rgb", "255"}, {"lightmode5_area1_rgb", "65535"},
    {"lightmode5_area2_rgb", "16776960"}, {"lightmode5_area3_rgb", "16711680"},
    {"lightmode5_area4_rgb", "65280"}, {"lightmode5_area5_rgb", "16711935"},
    {"lightmode2_area0_rgb", "16711935"}, {"lightmode2_area1_rgb", "255"},
    {"lightmode2_area2_rgb", "16776960"}, {"lightmode2_area3_rgb", "16711680"},
};

// What the mouse profile list does on the first device selection of a fresh database.
void CreateInitialMouseProfiles(SettingsStore& store) {
  // The helper first asserts that the database holds no profiles, so it only fits the first
  // selection on an empty file. ASSERT_EQ inside a void helper returns from the helper alone, and
  // the calling test goes on running.
  std::vector<ProfileRecord> profiles;
  ASSERT_EQ(store.LoadProfiles(profiles), 0);
  store.AddProfile({.name = L"Profile 1"});
  // Defaults for profiles 1 to 3 are written before profiles 2 and 3 exist, so configuration rows
  // do not need a matching profile row. Each call appends 55 rows.
  for (int32_t profile : {1, 2, 3}) store.InsertDefaultConfig(profile);
  store.AddProfile({.name = L"Profile 2"});
  store.AddProfile({.name = L"Profile 3"});
  store.SetActiveProfile(1);
}

TEST_F(StoreTest, FreshDatabaseGetsThe165DefaultRowsInOrder) {
  CreateInitialMouseProfiles(store_);

  RawDb raw(DbFile());
  const Rows rows = raw.Query("SELECT config_id, profile, key, value FROM t_configdata ORDER BY config_id");
  // 165 rows is three profiles times the 55 entries of kExpectedDefaults.
  ASSERT_EQ(rows.size(), 165u);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    // Row i has config_id i + 1 and belongs to profile i / 55 + 1, with the key at index i % 55.
    // For example, i = 60 gives config_id 61, profile 2 and entry 5, which is sleep_light with
    // value 1.
    EXPECT_EQ(rows[i][0], std::to_string(i + 1));
    EXPECT_EQ(rows[i][1], std::to_string(i / 55 + 1));
    EXPECT_EQ(rows[i][2], kExpectedDefaults[i % 55][0]);
    EXPECT_EQ(rows[i][3], kExpectedDefaults[i % 55][1]);
  }
  EXPECT_EQ(raw.Query("SELECT profile FROM t_profile_data ORDER BY profile"),
            (Rows{{"1"}, {"2"}, {"3"}}));
  // Numbers are stored as text. Scalar takes the first matching row, but all three profiles store
  // the value the same way.
  EXPECT_EQ(raw.Scalar("SELECT typeof(value) FROM t_configdata WHERE key = 'dpi_index'"), "text");
}

TEST_F(StoreTest, ResetThenFirstSelectionStartsAgainAtProfileOne) {
  CreateInitialMouseProfiles(store_);
  // After the reset the helper's check for an empty profile list passes again, and the same three
  // profiles are built a second time.
  store_.ResetDeviceDatabase(DataFolder(), kDatabaseProductName);
  CreateInitialMouseProfiles(store_);
  RawDb raw(DbFile());
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_configdata"), "165");
  // The ids start again at 1 instead of going on from 166, so the counters were cleared along with
  // the rows.
  EXPECT_EQ(raw.Scalar("SELECT min(config_id) || '-' || max(config_id) FROM t_configdata"), "1-165");
  EXPECT_EQ(store_.GetActiveProfileId(), 1);
}

TEST_F(StoreTest, ProfilesAddedLaterHaveNoRows) {
  CreateInitialMouseProfiles(store_);
  // Profile ids follow the three initial ones. AddProfile writes no configuration rows, so the new
  // profile has none.
  const int32_t fourth = store_.AddProfile({.name = L"Profile 4"});
  ASSERT_EQ(fourth, 4);
  std::wstring value;
  EXPECT_FALSE(store_.GetConfigValue(fourth, kConfigDpiIndex, value));
  EXPECT_EQ(ReadConfigInt(store_, fourth, kConfigDpiIndex), 0);
  // With no row for the key, the write still reports success although nothing changes, and the
  // next read is still 0.
  EXPECT_TRUE(WriteConfigInt(store_, fourth, kConfigDpiIndex, 3));
  EXPECT_EQ(ReadConfigInt(store_, fourth, kConfigDpiIndex), 0);
}

TEST_F(StoreTest, WakeupMethodAlwaysLivesUnderProfileOne) {
  CreateInitialMouseProfiles(store_);
  store_.SetActiveProfile(2);
  // Profile 2 is active, but the write lands in profile 1's row, as the query below shows.
  // Profiles 2 and 3 keep their default 1.
  EXPECT_TRUE(WriteWakeupMethod(store_, 2));
  EXPECT_EQ(ReadWakeupMethod(store_), 2);
  RawDb raw(DbFile());
  EXPECT_EQ(raw.Query("SELECT profile, value FROM t_configdata WHERE key = 'wakeupmethod' ORDER BY profile"),
            (Rows{{"1", "2"}, {"2", "1"}, {"3", "1"}}));
}

TEST_F(StoreTest, DefaultsWrittenTwiceGiveTwoRowsAndWritesReachBoth) {
  store_.InsertDefaultConfig(1);
  // A second call on the same profile appends another 55 rows instead of replacing the first set,
  // giving 110.
  store_.InsertDefaultConfig(1);
  RawDb raw(DbFile());
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_configdata"), "110");
  EXPECT_EQ(ReadConfigInt(store_, 1, DpiGroupValueKey(0)), 800);
  // One write updates every row with that profile and key, so both duplicates read 1200.
  EXPECT_TRUE(WriteConfigInt(store_, 1, DpiGroupValueKey(0), 1200));
  EXPECT_EQ(raw.Query("SELECT value FROM t_configdata WHERE key = 'dpi_group0_value'"),
            (Rows{{"1200"}, {"1200"}}));
}

TEST_F(StoreTest, ValuesReadByTheLeadingDigitsRule) {
  store_.InsertDefaultConfig(1);
  struct Case {
    const wchar_t* stored;
    int32_t read;
  };
  // Leading spaces are skipped and a sign is accepted. Digits are read up to the first other
  // character, so 1.0.1 gives 1. No digits gives 0, and a value beyond the 32-bit range is clamped
  // to 2147483647.
  for (const Case& c : {Case{L"2400", 2400}, Case{L"-5", -5}, Case{L"12abc", 12}, Case{L"abc", 0},
                        Case{L"", 0}, Case{L"  7", 7}, Case{L"1.0.1", 1},
                        Case{L"99999999999", 2147483647}}) {
    SCOPED_TRACE(WideToUtf8(c.stored));
    ASSERT_TRUE(store_.SetConfigValue(1, kConfigReportRate, c.stored));
    EXPECT_EQ(ReadConfigInt(store_, 1, kConfigReportRate), c.read);
  }
  // A key with no row reads as 0, the same result as a stored value that is not a number.
  EXPECT_EQ(ReadConfigInt(store_, 1, L"missing_key"), 0);
}

TEST(ConfigKeys, NumberedKeyNames) {
  struct Case {
    std::wstring built;
    const wchar_t* expected;
  };
  // Numbers are written in plain decimal without padding, so level 10 gives a two-digit name even
  // though the defaults only go up to level 7.
  for (const Case& c : {Case{DpiGroupValueKey(0), L"dpi_group0_value"},
                        Case{DpiGroupValueKey(5), L"dpi_group5_value"},
                        Case{DpiGroupRgbKey(7), L"dpi_group7_rgb"},
                        Case{DpiColorValueKey(3), L"dpi_color3_value"},
                        Case{LightMode5AreaRgbKey(5), L"lightmode5_area5_rgb"},
                        Case{DpiGroupValueKey(10), L"dpi_group10_value"}})
    EXPECT_EQ(c.built, c.expected);
  // Negative values keep their minus sign, and large colour values are written in full, not in
  // hexadecimal.
  EXPECT_EQ(ConfigValueText(-42), L"-42");
  EXPECT_EQ(ConfigValueText(16711680), L"16711680");
}

TEST(ConfigKeys, EveryNumberedDefaultRowHasTheBuiltName) {
  // The pages build names at run time; the defaults must contain exactly those rows.
  auto has = [](const std::wstring& key) {
    // The key is found by a linear comparison against every default row.
    for (const ConfigDefault& row : kDefaultConfigRows)
      if (key == row.key) return true;
    return false;
  };
  // A level or area whose built name is missing from the defaults fails with that number printed.
  for (int level = 0; level < kDpiLevelCount; ++level) {
    EXPECT_TRUE(has(DpiGroupValueKey(level))) << level;
    EXPECT_TRUE(has(DpiGroupRgbKey(level))) << level;
    EXPECT_TRUE(has(DpiColorValueKey(level))) << level;
  }
  for (int area = 0; area < kLightMode5AreaCount; ++area) EXPECT_TRUE(has(LightMode5AreaRgbKey(area)));
  EXPECT_TRUE(has(kConfigWakeupMethod));
  EXPECT_TRUE(has(kConfigReportRate));
  EXPECT_TRUE(has(kConfigDpiIndex));
  EXPECT_TRUE(has(kConfigLightMode));
  EXPECT_TRUE(has(kConfigVersion));
}

}  // namespace
}  // namespace corvid::testing
