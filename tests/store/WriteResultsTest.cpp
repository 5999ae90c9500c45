// Every write says whether it stored: a configuration row that is not there, a statement
// that fails half-way through a multi-statement write (which then leaves nothing behind),
// and a transaction held across operations.

#include "store/ConfigKeys.h"
#include "StoreTestSupport.h"

namespace corvid::testing {
namespace {

// Makes the n-th matching insert fail, as a full disk or an I/O error would.
std::string FailingInsert(const std::string& table, const std::string& condition) {
  return "CREATE TRIGGER fail_insert BEFORE INSERT ON " + table + " WHEN " + condition +
         " BEGIN SELECT RAISE(ABORT, 'disk trouble'); END";
}

TEST_F(StoreTest, ConfigWritesSayWhetherARowWasThere) {
  ASSERT_TRUE(store_.InsertDefaultConfig(1));
  EXPECT_EQ(store_.StoreConfigValue(1, kConfigReportRate, L"3"), ConfigWrite::kStored);
  EXPECT_EQ(StoreConfigInt(store_, 1, kConfigReportRate, 3), ConfigWrite::kStored) << "the same value again";
  EXPECT_EQ(StoreConfigInt(store_, 4, kConfigReportRate, 3), ConfigWrite::kNoRow);
  EXPECT_EQ(StoreWakeupMethod(store_, 2), ConfigWrite::kStored);
  EXPECT_EQ(FindConfigInt(store_, 1, kConfigReportRate), 3);
  EXPECT_EQ(FindConfigInt(store_, 4, kConfigReportRate), std::nullopt);
  store_.Close();
  EXPECT_EQ(StoreConfigInt(store_, 1, kConfigReportRate, 1), ConfigWrite::kFailed);
  EXPECT_EQ(store_.LastFailure().condition, StoreCondition::kClosed);
  EXPECT_EQ(FindConfigInt(store_, 1, kConfigReportRate), std::nullopt);
}

TEST_F(StoreTest, MultiStatementWritesAreAllOrNothing) {
  store_.AddProfile({.name = L"p"});
  ASSERT_GT(store_.SetMouseKeyAssignment({.profile = 1, .key_code = 210, .macro_type = 6, .macro_value = 234}), 0);
  RawDb raw(DbFile());

  // Half of a macro's events.
  ASSERT_TRUE(raw.Exec(FailingInsert("t_macrorecord", "NEW.record_index = 30")));
  std::vector<MacroEventRecord> events;
  for (int i = 0; i < 60; ++i) events.push_back({.macro_id = 1, .type = 1, .record_index = i, .value = i});
  EXPECT_FALSE(store_.AddMacroEvents(events));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_macrorecord"), "0");
  EXPECT_NE(WideToUtf8(store_.LastFailure().detail).find("disk trouble"), std::string::npos);
  ASSERT_TRUE(raw.Exec("DROP TRIGGER fail_insert"));

  // A button's new row that cannot be written keeps its old one.
  ASSERT_TRUE(raw.Exec(FailingInsert("t_mousekey_macro_data", "1")));
  EXPECT_EQ(store_.SetMouseKeyAssignment({.profile = 1, .key_code = 210, .macro_type = 2, .macro_value = 4}), 0);
  EXPECT_EQ(raw.Scalar("SELECT macro_type || ' ' || macro_value FROM t_mousekey_macro_data"), "6 234");
  ASSERT_TRUE(raw.Exec("DROP TRIGGER fail_insert"));

  // Default rows cut off after a few keys.
  ASSERT_TRUE(raw.Exec(FailingInsert("t_configdata", "NEW.key = 'dpi_index'")));
  EXPECT_FALSE(store_.InsertDefaultConfig(1));
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_configdata"), "0");
  EXPECT_EQ(store_.EnsureInitialProfiles({{L"Profile 1", L"Profile 2", L"Profile 3"}, 3}), ProfileSetup::kFailed);
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_profile_data"), "1") << "the added profiles went with the rows";
  ASSERT_TRUE(raw.Exec("DROP TRIGGER fail_insert"));

  // No transaction is left open after all of this.
  EXPECT_EQ(store_.AddMacro(L"after"), 1);
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_macro_data"), "1");
}

TEST_F(StoreTest, TransactionAcrossOperationsKeepsOthersOutAndRollsBackUnlessCommitted) {
  ASSERT_TRUE(store_.InsertDefaultConfig(1));
  SettingsStore other;
  other.SetBusyTimeout(50);
  ASSERT_TRUE(other.OpenDeviceDatabase(DataFolder(), kDatabaseProductName));
  {
    SettingsTransaction transaction(store_);
    ASSERT_TRUE(transaction.IsActive());
    EXPECT_EQ(StoreConfigInt(store_, 1, kConfigReportRate, 2), ConfigWrite::kStored);
    EXPECT_TRUE(store_.InsertDefaultConfig(2)) << "a multi-statement write joins the transaction";
    EXPECT_EQ(StoreConfigInt(other, 1, kConfigReportRate, 3), ConfigWrite::kFailed);
    EXPECT_EQ(other.LastFailure().condition, StoreCondition::kLocked);
    EXPECT_EQ(ReadConfigInt(other, 1, kConfigReportRate), 0) << "others read what was committed";
  }  // not committed
  EXPECT_EQ(ReadConfigInt(store_, 1, kConfigReportRate), 0);
  EXPECT_EQ(FindConfigInt(store_, 2, kConfigReportRate), std::nullopt);
  {
    SettingsTransaction transaction(store_);
    EXPECT_EQ(StoreConfigInt(store_, 1, kConfigReportRate, 2), ConfigWrite::kStored);
    EXPECT_TRUE(transaction.Commit());
  }
  EXPECT_EQ(ReadConfigInt(other, 1, kConfigReportRate), 2);
  EXPECT_EQ(StoreConfigInt(other, 1, kConfigReportRate, 3), ConfigWrite::kStored);

  SettingsStore closed;
  SettingsTransaction nothing(closed);
  EXPECT_FALSE(nothing.IsActive());
  EXPECT_FALSE(nothing.Commit());
}

}  // namespace
}  // namespace corvid::testing
