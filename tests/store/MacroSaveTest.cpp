// The events of one macro save are written in one transaction. Inside this process the
// store's lock already keeps readers out; a second connection to the same file (corvidctl
// while the window runs) has only the transaction between it and a half-written macro. A
// probe built into the writer's own connection looks through a second connection after every
// single event the save inserts.

#include <sqlite3.h>

#include <vector>

#include "StoreTestSupport.h"

namespace corvid::testing {
namespace {

struct Probe {
  SettingsStore* reader = nullptr;
  int32_t macro = 0;
  std::vector<int> seen;  // the events the reader found, once per inserted event
};
Probe* g_probe = nullptr;

void LookFromTheOtherConnection(sqlite3_context* context, int, sqlite3_value**) {
  if (g_probe) {
    std::vector<MacroEventRecord> events;
    g_probe->seen.push_back(g_probe->reader->LoadMacroEvents(g_probe->macro, events));
  }
  sqlite3_result_null(context);
}

// Runs for every connection opened while it is registered.
int RegisterProbe(sqlite3* db, char**, const sqlite3_api_routines*) {
  return sqlite3_create_function(db, "corvid_probe", 0, SQLITE_UTF8, nullptr, LookFromTheOtherConnection, nullptr,
                                 nullptr);
}

using EntryPoint = void (*)();

TEST_F(StoreTest, AReaderOnAnotherConnectionNeverSeesPartOfAMacro) {
  constexpr int kEvents = 6;
  const int32_t macro = store_.AddMacro(L"Macro 1");
  ASSERT_NE(macro, 0);
  ASSERT_TRUE(RawDb(DbFile()).Exec(
      "CREATE TRIGGER probe_each_event AFTER INSERT ON t_macrorecord BEGIN SELECT corvid_probe(); END"));

  const auto entry = reinterpret_cast<EntryPoint>(&RegisterProbe);
  ASSERT_EQ(sqlite3_auto_extension(entry), SQLITE_OK);
  store_.Close();
  ASSERT_TRUE(store_.OpenDeviceDatabase(DataFolder(), kDatabaseProductName));  // the probe is on its connection
  SettingsStore reader;
  ASSERT_TRUE(reader.OpenDatabaseFile(Utf8ToWide(DbFile().string())));

  Probe probe{&reader, macro, {}};
  g_probe = &probe;
  std::vector<MacroEventRecord> events;
  for (int i = 0; i < kEvents; ++i) events.push_back({.macro_id = macro, .type = 1, .record_index = i, .value = 65 + i});
  store_.AddMacroEvents(events);
  g_probe = nullptr;
  sqlite3_cancel_auto_extension(entry);

  ASSERT_EQ(probe.seen.size(), static_cast<size_t>(kEvents)) << "the probe runs after every inserted event";
  for (size_t i = 0; i < probe.seen.size(); ++i) EXPECT_EQ(probe.seen[i], 0) << "after event " << i + 1;
  std::vector<MacroEventRecord> saved;
  EXPECT_EQ(reader.LoadMacroEvents(macro, saved), kEvents) << "after the save the reader sees all of it";
}

}  // namespace
}  // namespace corvid::testing
