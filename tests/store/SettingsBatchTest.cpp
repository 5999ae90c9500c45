// Writes that land together or not at all: a macro's events replaced in one transaction, and
// batches that roll back whole when any row fails.

#include <atomic>
#include <chrono>
#include <thread>

#include "StoreTestSupport.h"

namespace corvid::testing {
namespace {

// Every save writes this many events, so the reader thread below treats any other count for the
// macro as a torn read.
constexpr int kEvents = 60;

// Every event of one generation carries the generation number as its value, so rows from two
// different saves show up as MIN(value) differing from MAX(value). macro_id is not set here; the
// first test expects ReplaceMacroEvents to stamp it.
std::vector<MacroEventRecord> Generation(int32_t generation) {
  std::vector<MacroEventRecord> events;
  for (int i = 0; i < kEvents; ++i)
    events.push_back({.type = 2 + i % 2, .record_index = i, .value = generation, .delay_time = i, .desc = L"k"});
  return events;
}

// A refusal the test can place on any row: inserting an event with this value fails.
void RefuseEventValue(RawDb& raw, int value) {
  // RAISE(ABORT) fails only the insert statement that hit the refused value. Undoing the delete
  // and the rows already inserted is left to the store's own transaction.
  ASSERT_TRUE(raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON t_macrorecord WHEN NEW.value = " +
                       std::to_string(value) + " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
}

// The other macro's 60 events show that a replace touches only its own macro.
TEST_F(StoreTest, ReplaceMacroEventsSwapsTheWholeListAndStampsTheMacroId) {
  const int32_t macro = store_.AddMacro(L"m");
  const int32_t other = store_.AddMacro(L"other");
  ASSERT_TRUE(store_.ReplaceMacroEvents(other, Generation(7)));
  ASSERT_TRUE(store_.ReplaceMacroEvents(macro, Generation(1)));
  const std::vector<MacroEventRecord> second = Generation(2);
  // Three rows replace all sixty of generation 1, so the list is swapped whole rather than
  // overwritten from the front.
  ASSERT_TRUE(store_.ReplaceMacroEvents(macro, std::span(second).first(3)));

  std::vector<MacroEventRecord> read;
  ASSERT_EQ(store_.LoadMacroEvents(macro, read), 3);
  for (const auto& e : read) {
    EXPECT_EQ(e.macro_id, macro);
    EXPECT_EQ(e.value, 2);
  }
  EXPECT_EQ(store_.LoadMacroEvents(other, read), kEvents) << "another macro's events are not touched";
  // An empty list still succeeds and leaves the macro with no events.
  ASSERT_TRUE(store_.ReplaceMacroEvents(macro, {}));
  EXPECT_EQ(store_.LoadMacroEvents(macro, read), 0);
}

TEST_F(StoreTest, AFailedEventKeepsTheOldEvents) {
  const int32_t macro = store_.AddMacro(L"m");
  ASSERT_TRUE(store_.ReplaceMacroEvents(macro, Generation(1)));
  RawDb raw(DbFile());
  RefuseEventValue(raw, 99);
  std::vector<MacroEventRecord> next = Generation(2);
  // By the time this row is refused, 59 rows of generation 2 are already in. A count of 60 rows
  // that still hold value 1 proves the delete and those inserts were all undone.
  next[kEvents - 1].value = 99;  // the very last row fails

  EXPECT_FALSE(store_.ReplaceMacroEvents(macro, next));
  EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM t_macrorecord WHERE macro_id = " + std::to_string(macro) + " AND value = 1"),
            std::to_string(kEvents));
  EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM t_macrorecord"), std::to_string(kEvents));
  // The connection is usable afterwards: no transaction was left open.
  EXPECT_TRUE(store_.ReplaceMacroEvents(macro, Generation(3)));
}

TEST_F(StoreTest, ABatchCommitsOnTrueAndLeavesNothingOnFalse) {
  // One batch writes to three tables; the callback's return value decides whether they commit
  // together or roll back together.
  auto write = [&](bool keep) {
    return store_.WriteBatch([&](SettingsStore::Batch& batch) {
      const int32_t id = batch.AddMacroWithSettings({.name = L"batch", .play_times = 2});
      EXPECT_GT(id, 0);
      EXPECT_TRUE(batch.AddMacroEvent({.macro_id = id, .type = 2, .value = 65, .desc = L"A"}));
      // The assignment points at the new macro through macro_value, and that link is checked once
      // the batch commits.
      EXPECT_TRUE(batch.SetMouseKeyAssignment({.profile = 1, .key_code = 209, .macro_type = 3, .macro_value = id}));
      return keep;
    });
  };
  RawDb raw(DbFile());
  EXPECT_FALSE(write(false));
  EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM t_macro_data"), "0");
  EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM t_macrorecord"), "0");
  EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM t_mousekey_macro_data"), "0");

  EXPECT_TRUE(write(true));
  EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM t_macro_data"), "1");
  EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM t_macrorecord"), "1");
  EXPECT_EQ(raw.Scalar("SELECT macro_value = (SELECT macro_id FROM t_macro_data) FROM t_mousekey_macro_data"), "1");
}

TEST_F(StoreTest, BatchRowIdsThatDoNotFitAreFailures) {
  RawDb raw(DbFile());
  // With the sequence at the int32 maximum, the next AUTOINCREMENT rowid is 2147483648, which an
  // int32_t cannot hold. The batch reports 0 for it, and returning false rolls back the row that
  // was inserted.
  ASSERT_TRUE(raw.Exec("INSERT INTO sqlite_sequence(name, seq) VALUES ('t_macro_data', 2147483647)"));
  int32_t id = -1;
  EXPECT_FALSE(store_.WriteBatch([&](SettingsStore::Batch& batch) {
    id = batch.AddMacroWithSettings({.name = L"wrapped"});
    return id > 0;
  }));
  EXPECT_EQ(id, 0);
  EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM t_macro_data"), "0");
}

TEST(StoreBatchClosed, AClosedStoreWritesNothing) {
  SettingsStore store;
  bool ran = false;
  // On a closed store the callback is never run, which is why ran stays false.
  EXPECT_FALSE(store.WriteBatch([&](SettingsStore::Batch&) { return ran = true; }));
  EXPECT_FALSE(ran);
  EXPECT_FALSE(store.ReplaceMacroEvents(1, Generation(1)));
}

// The worker reads a macro (to send it) while the editor saves it again and again, each save
// on its own connection as another process would: every read sees one whole save.
TEST_F(StoreTest, AReaderNeverSeesHalfASavedMacro) {
  const int32_t macro = store_.AddMacro(L"m");
  ASSERT_TRUE(store_.ReplaceMacroEvents(macro, Generation(0)));

  std::atomic<bool> done{false};
  std::atomic<int> torn{0}, reads{0};
  // The reader uses its own read-only connection, as another process would. Its 2000 ms busy
  // timeout makes it wait out a save instead of failing.
  std::thread reader([&] {
    sqlite3* db = nullptr;
    sqlite3_open_v2(DbFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db, 2000);
    const std::string sql = "SELECT COUNT(*), MIN(value), MAX(value) FROM t_macrorecord WHERE macro_id = " +
                            std::to_string(macro);
    while (!done) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
      // A step that does not return a row is skipped and not counted. That is why reads must be
      // above zero for the torn count to mean anything.
      if (sqlite3_step(st) == SQLITE_ROW) {
        ++reads;
        if (sqlite3_column_int(st, 0) != kEvents || sqlite3_column_int(st, 1) != sqlite3_column_int(st, 2)) ++torn;
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
  });
  // Saving stops after 200 generations or two seconds, whichever comes first.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (int32_t generation = 1; generation <= 200 && std::chrono::steady_clock::now() < deadline; ++generation)
    store_.ReplaceMacroEvents(macro, Generation(generation));
  done = true;
  reader.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace corvid::testing
