// The database file: where it lives, the schema a new file gets, opening an existing one,
// the factory reset, and files that are missing, foreign or damaged.

#include <atomic>
#include <ctime>
#include <random>
#include <thread>

#include "store/SettingsStatements.h"
#include "StoreTestSupport.h"

namespace corvid::testing {
namespace {

// sqlite_master keeps each CREATE text as written, minus "IF NOT EXISTS".
std::string AsStoredBySqlite(std::string statement) {
  // The clause starts with a space so one space stays between words, e.g. "CREATE TABLE IF NOT
  // EXISTS t" becomes "CREATE TABLE t". Each schema statement must contain the clause, because
  // erase at npos throws std::out_of_range.
  const std::string clause = " IF NOT EXISTS";
  statement.erase(statement.find(clause), clause.size());
  return statement;
}

TEST_F(StoreTest, NewFileHoldsTheNineteenSchemaObjectsInOrder) {
  ASSERT_TRUE(std::filesystem::exists(DbFile()));
  EXPECT_TRUE(store_.OpenSucceeded());
  EXPECT_EQ(store_.DatabasePathUtf8(), DbFile().string());

  RawDb raw(DbFile());
  // SQLite creates sqlite_sequence itself for the first AUTOINCREMENT table, so it is not in
  // sql::kSchema and is counted separately below. Ordering by rowid gives the order of creation.
  const Rows objects =
      raw.Query("SELECT sql FROM sqlite_master WHERE name != 'sqlite_sequence' ORDER BY rowid");
  ASSERT_EQ(objects.size(), sql::kSchema.size());
  for (size_t i = 0; i < objects.size(); ++i)
    EXPECT_EQ(objects[i][0], AsStoredBySqlite(sql::kSchema[i])) << "object " << i + 1;
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'"), "1");
}

TEST_F(StoreTest, ReopeningAnExistingFileDoesNotRunTheSchemaAgain) {
  {
    RawDb raw(DbFile());
    // The raw connection closes at the end of this block, before the store reopens. If opening ran
    // the schema again, IF NOT EXISTS would recreate keyindex and the count below would be 1.
    ASSERT_TRUE(raw.Exec("DROP INDEX keyindex"));
  }
  SettingsStore again;
  ASSERT_TRUE(again.OpenDeviceDatabase(DataFolder(), kDatabaseProductName));
  RawDb raw(DbFile());
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM sqlite_master WHERE name = 'keyindex'"), "0");
}

TEST_F(StoreTest, OpenKeepsAnOpenConnectionAndReopenSwitchesFiles) {
  EXPECT_TRUE(store_.CreateSchema());  // open already: nothing to do
  // This macro lives in the first file only, so the macro counts below show which file is open.
  ASSERT_GT(store_.AddMacro(L"kept"), 0);

  TempDir other;
  std::filesystem::create_directories(other.path() / "db");
  // The trailing slash matches the other callers. SettingsDatabasePath also adds the separator
  // when it is missing, as its second case shows.
  const std::wstring otherFolder = Utf8ToWide(other.path().string()) + L"/";
  // What selecting a device does: the previous connection is closed and the new file opened.
  ASSERT_TRUE(store_.ReopenDeviceDatabase(otherFolder, kDatabaseProductName));
  std::vector<MacroRecord> macros;
  // The other folder gets a new empty database, so it has no macros.
  EXPECT_EQ(store_.LoadMacros(macros), 0);
  ASSERT_TRUE(store_.ReopenDeviceDatabase(DataFolder(), kDatabaseProductName));
  // Switching back finds the macro again, so reopening neither deletes nor recreates the first
  // file.
  EXPECT_EQ(store_.LoadMacros(macros), 1);
}

TEST_F(StoreTest, ResetEmptiesSettingsRestartsIdsAndKeepsMacros) {
  ASSERT_EQ(store_.AddProfile({.name = L"A"}), 1);
  ASSERT_EQ(store_.AddProfile({.name = L"B"}), 2);
  store_.InsertDefaultConfig(1);
  // One row goes into each settings table that has a store method, so the reset has something to
  // clear everywhere.
  ASSERT_GT(store_.SetMouseKeyAssignment({.profile = 1, .key_code = 1, .macro_type = 1, .macro_value = 5}), 0);
  ASSERT_GT(store_.AddLight({.profile = 1, .mode = 1}), 0);
  ASSERT_GT(store_.AddMusicLayer(1, L"Music"), 0);
  const int32_t macro = store_.AddMacro(L"survivor");
  ASSERT_GT(macro, 0);
  store_.AddMacroEvent({.macro_id = macro, .type = 1, .record_index = 0, .value = 4});
  {
    RawDb raw(DbFile());
    // These three tables have no store methods, so rows are inserted directly.
    ASSERT_TRUE(raw.Exec("INSERT INTO t_key_macro_data(profile) VALUES (1)"));
    ASSERT_TRUE(raw.Exec("INSERT INTO t_key_otherdata(param) VALUES ('p')"));
    ASSERT_TRUE(raw.Exec("INSERT INTO t_key_light_data(profile) VALUES (1)"));
  }

  store_.ResetDeviceDatabase(DataFolder(), kDatabaseProductName);

  RawDb raw(DbFile());
  // sqlite_sequence holds the AUTOINCREMENT counters, so emptying it restarts every id. The two
  // macro tables below keep their rows.
  for (const char* table : {"t_configdata", "t_profile_data", "t_key_macro_data",
                            "t_mousekey_macro_data", "t_key_otherdata", "t_light_data",
                            "t_key_light_data", "t_musiclayer_data", "sqlite_sequence"})
    EXPECT_EQ(raw.Scalar(std::string("SELECT count(*) FROM ") + table), "0") << table;
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_macro_data"), "1");
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_macrorecord"), "1");

  // With the counters gone and these tables empty, each new id is 1 again.
  EXPECT_EQ(store_.AddProfile({.name = L"again"}), 1);
  EXPECT_EQ(store_.AddLight({.profile = 1, .mode = 1}), 1);
  EXPECT_EQ(store_.AddMusicLayer(1, L"Music"), 1);
  // The macro counter was reset with the others; the next id follows the rows that remain
  // because SQLite never reuses a live rowid.
  EXPECT_EQ(store_.AddMacro(L"next"), macro + 1);
}

TEST(SettingsDatabaseFile, NameIsSharedByAllModels) {
  // The file goes into a db sub-folder of the given folder, and its name is the product name
  // followed by _data_v6.db.
  EXPECT_EQ(SettingsDatabasePath(L"/home/u/Documents/X Files/", kDatabaseProductName),
            L"/home/u/Documents/X Files/db/Ardenza V4 Max Gaming Mouse(209)_V2_data_v6.db");
  // A folder without a trailing slash still gets a separator before db.
  EXPECT_EQ(SettingsDatabasePath(L"/data", L"n"), L"/data/db/n_data_v6.db");
}

// Every operation of a store that could not open: quiet failure, nothing written anywhere.
void ExpectQuietlyClosed(SettingsStore& store) {
  EXPECT_FALSE(store.IsOpen());
  // The value starts non-empty to show that a failed read clears it. In contrast, playTimes
  // further down is left unchanged on failure.
  std::wstring value = L"stale";
  EXPECT_FALSE(store.GetConfigValue(1, L"dpi_index", value));
  EXPECT_EQ(value, L"");
  EXPECT_FALSE(store.SetConfigValue(1, L"dpi_index", L"3"));
  store.InsertDefaultConfig(1);
  EXPECT_EQ(store.AddProfile({.name = L"p"}), 0);
  // The output vectors start non-empty to prove that a load on a closed store clears them as well
  // as returning 0.
  std::vector<ProfileRecord> profiles(2);
  EXPECT_EQ(store.LoadProfiles(profiles), 0);
  EXPECT_TRUE(profiles.empty());
  EXPECT_FALSE(store.SetActiveProfile(1));
  EXPECT_EQ(store.GetActiveProfileId(), 0);
  std::vector<KeyAssignmentRecord> keys(1);
  EXPECT_EQ(store.LoadKeyAssignments(1, 0, keys), 0);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(store.SetMouseKeyAssignment({.profile = 1, .key_code = 1, .macro_value = 1}), 0);
  KeyAssignmentRecord key;
  EXPECT_FALSE(store.GetMouseKeyAssignment(1, 1, key));
  EXPECT_EQ(store.LoadMouseKeyAssignments(1, keys), 0);
  EXPECT_EQ(store.CountLights(1), 0);
  EXPECT_EQ(store.AddLight({.profile = 1, .mode = 1}), 0);
  EXPECT_FALSE(store.UpdateLight(1, 1, {}));
  EXPECT_FALSE(store.SetActiveLight(1, 1));
  EXPECT_EQ(store.GetActiveLightMode(1), 0);
  LightRecord light;
  EXPECT_FALSE(store.GetLight(1, 1, light));
  std::vector<LightRecord> lights(1);
  EXPECT_EQ(store.LoadLights(1, lights), 0);
  EXPECT_TRUE(lights.empty());
  EXPECT_EQ(store.AddMacro(L"m"), 0);
  EXPECT_EQ(store.AddMacroWithSettings({.name = L"m"}), 0);
  EXPECT_FALSE(store.RenameMacro(1, L"n"));
  EXPECT_FALSE(store.UpdateMacroPlayback({.macro_id = 1}));
  EXPECT_FALSE(store.DeleteMacro(1));
  int32_t playTimes = -1;
  EXPECT_FALSE(store.GetMacroPlayTimes(1, playTimes));
  EXPECT_EQ(playTimes, -1);
  MacroRecord macro;
  EXPECT_FALSE(store.GetMacro(1, macro));
  std::vector<MacroRecord> macros(1);
  EXPECT_EQ(store.LoadMacros(macros), 0);
  EXPECT_TRUE(macros.empty());
  EXPECT_EQ(store.AddMacroEvent({.macro_id = 1}), 0);
  std::vector<MacroEventRecord> events(3);
  // AddMacroEvents returns nothing. Its only visible effect here is that it empties the vector
  // passed in.
  store.AddMacroEvents(events);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(store.LoadMacroEvents(1, events), 0);
  EXPECT_FALSE(store.DeleteMacroEvents(1));
  EXPECT_EQ(store.CountMusicLayers(1), 0);
  EXPECT_EQ(store.AddMusicLayer(1, L"Music"), 0);
  MusicLayerRecord layer;
  EXPECT_FALSE(store.GetMusicLayer(1, layer));
  EXPECT_FALSE(store.UpdateMusicLayer(layer));
  // Calls with no result are made only to show that they return quietly on a closed store.
  store.ClearAllTables();
}

TEST(SettingsDatabaseFile, MissingDbFolderLeavesTheStoreClosed) {
  TempDir dir;  // a data folder without its db sub-folder
  const std::wstring folder = Utf8ToWide(dir.path().string()) + L"/";
  SettingsStore store;
  // Opening does not create the missing db folder, and the status records why the store stayed
  // closed.
  EXPECT_FALSE(store.OpenDeviceDatabase(folder, kDatabaseProductName));
  EXPECT_FALSE(store.OpenSucceeded());
  EXPECT_EQ(store.Status().condition, StoreCondition::kNoFolder);
  EXPECT_FALSE(store.CreateSchema());
  ExpectQuietlyClosed(store);
  // A reset with no folder also creates nothing, so the data folder is still empty afterwards.
  store.ResetDeviceDatabase(folder, kDatabaseProductName);
  EXPECT_FALSE(store.IsOpen());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(SettingsDatabaseFile, StoreThatWasNeverOpenedFailsQuietly) {
  SettingsStore store;
  EXPECT_FALSE(store.CreateSchema());  // no path yet: no stray temporary database either
  ExpectQuietlyClosed(store);
}

// A file that SQLite cannot read as a settings database: every operation fails and the
// bytes stay exactly as they were.
void ExpectUntouched(const std::filesystem::path& file, const std::wstring& folder) {
  // The bytes are read before any store touches the file and compared again after Close at the
  // end.
  const std::string before = ReadBytes(file);
  SettingsStore store;
  EXPECT_FALSE(store.OpenDeviceDatabase(folder, kDatabaseProductName));
  // The readable description is printed on failure to show which condition was reported instead.
  EXPECT_EQ(store.Status().condition, StoreCondition::kDamaged) << WideToUtf8(DescribeStoreStatus(store.Status()));
  std::vector<ProfileRecord> profiles;
  EXPECT_EQ(store.LoadProfiles(profiles), 0);
  EXPECT_EQ(store.AddProfile({.name = L"p"}), 0);
  store.InsertDefaultConfig(1);
  EXPECT_FALSE(store.SetConfigValue(1, L"dpi_index", L"2"));
  EXPECT_EQ(store.AddMacro(L"m"), 0);
  std::vector<MacroEventRecord> events(60, MacroEventRecord{.macro_id = 1});
  store.AddMacroEvents(events);
  EXPECT_EQ(store.SetMouseKeyAssignment({.profile = 1, .key_code = 1, .macro_value = 1}), 0);
  EXPECT_EQ(store.AddLight({.profile = 1, .mode = 1}), 0);
  EXPECT_FALSE(store.DeleteMacro(1));
  store.ClearAllTables();
  // Neither the reset nor closing a store whose open failed may rewrite the damaged file.
  store.ResetDeviceDatabase(folder, kDatabaseProductName);
  store.Close();
  EXPECT_EQ(ReadBytes(file), before);
}

TEST(SettingsDatabaseFile, RandomBytesAreMovedAsideWholeAndAFreshDatabaseTakesTheirPlace) {
  TempDir dir;
  // A fixed seed gives the same noise on every run. Each 32-bit result is cut down to its low
  // byte.
  std::mt19937 random(20240611);
  std::string noise(64 * 1024, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const auto file = dir.Write(std::string("db/") + kDatabaseFileName, noise);

  SettingsStore store;
  // Unlike a cut-short database, bytes that SQLite does not recognise as a database at all are
  // renamed aside, and the open succeeds on a new file.
  ASSERT_TRUE(store.OpenDeviceDatabase(Utf8ToWide(dir.path().string()) + L"/", kDatabaseProductName));
  const StoreStatus status = store.Status();
  EXPECT_TRUE(status.Usable());
  ASSERT_FALSE(status.backup.empty());
  const std::filesystem::path backup(WideToUtf8(status.backup));
  // The backup sits next to the database in the same db folder.
  EXPECT_EQ(backup.parent_path(), file.parent_path());
  EXPECT_EQ(ReadBytes(backup), noise) << "the old bytes are kept, every one of them";
  const std::string message = WideToUtf8(DescribeStoreStatus(status));
  // The status message names the backup path so the user can find the old bytes.
  EXPECT_NE(message.find(backup.string()), std::string::npos) << message;

  EXPECT_EQ(store.AddProfile({.name = L"p"}), 1);
  RawDb raw(file);
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_profile_data"), "1");
  // The folder holds exactly two files, the new database and one backup.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 2) << "database and backup";

  SettingsStore again;
  ASSERT_TRUE(again.OpenDeviceDatabase(Utf8ToWide(dir.path().string()) + L"/", kDatabaseProductName));
  // Reopening the now valid file moves nothing aside.
  EXPECT_TRUE(again.Status().backup.empty()) << "a real database is never moved";
}

// Formats a time as local year, month, day, hour, minute and second, the stamp this test expects
// in backup names between the file name and .bak. localtime_r is the POSIX re-entrant form.
std::string BackupStamp(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

TEST(SettingsDatabaseFile, MovingAsideNeverReplacesAnEarlierBackup) {
  TempDir dir;
  const auto file = dir.Write(std::string("db/") + kDatabaseFileName, "plain text, no database");
  // Backups of this second and the next one are there already.
  const std::time_t now = std::time(nullptr);
  std::vector<std::filesystem::path> earlier;
  // Both the current second and the next one are taken, so a second boundary passing during the
  // open still meets an occupied name.
  for (std::time_t when : {now, now + 1}) {
    earlier.push_back(dir.Write(std::string("db/") + kDatabaseFileName + "." + BackupStamp(when) + ".bak",
                                "earlier backup " + std::to_string(when)));
  }
  SettingsStore store;
  ASSERT_TRUE(store.OpenDeviceDatabase(Utf8ToWide(dir.path().string()) + L"/", kDatabaseProductName));
  const std::filesystem::path backup(WideToUtf8(store.Status().backup));
  EXPECT_EQ(ReadBytes(backup), "plain text, no database");
  for (size_t i = 0; i < earlier.size(); ++i) {
    // The new backup has a name of its own, and each earlier one keeps its content.
    EXPECT_NE(backup, earlier[i]);
    EXPECT_EQ(ReadBytes(earlier[i]), "earlier backup " + std::to_string(now + static_cast<std::time_t>(i)));
  }
}

TEST(SettingsDatabaseFile, StoresOpeningAtOnceMoveTheFileOnceAndShareTheNewOne) {
  TempDir dir;
  // 5000 x characters are not a database, so one opener has to move them aside.
  dir.Write(std::string("db/") + kDatabaseFileName, std::string(5000, 'x'));
  const std::wstring folder = Utf8ToWide(dir.path().string()) + L"/";
  constexpr int kStores = 4;
  std::vector<std::unique_ptr<SettingsStore>> stores;
  for (int i = 0; i < kStores; ++i) stores.push_back(std::make_unique<SettingsStore>());
  std::vector<std::thread> openers;
  std::atomic<int> opened{0};
  for (auto& store : stores)
    openers.emplace_back([&, s = store.get()] { opened += s->OpenDeviceDatabase(folder, kDatabaseProductName); });
  for (auto& opener : openers) opener.join();
  EXPECT_EQ(opened, kStores);

  int backups = 0;
  for (const auto& store : stores) backups += !store->Status().backup.empty();
  // Only one store reports a backup. The others open the database that replaced the file, so the
  // folder holds one database and one backup.
  EXPECT_EQ(backups, 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "db"), {}), 2);
  // They all work on the one new database.
  EXPECT_EQ(stores[0]->AddMacro(L"shared"), 1);
  for (const auto& store : stores) {
    MacroRecord macro;
    EXPECT_TRUE(store->GetMacro(1, macro));
  }
}

TEST(SettingsDatabaseFile, TruncatedDatabasesAreLeftAsTheyWere) {
  // A real settings file with enough rows to span many pages, cut at several points.
  TempDir source;
  std::filesystem::create_directories(source.path() / "db");
  {
    // The scope closes the store before the file's bytes are read.
    SettingsStore store;
    ASSERT_TRUE(store.OpenDeviceDatabase(Utf8ToWide(source.path().string()) + L"/", kDatabaseProductName));
    // 40 profiles times 55 default rows gives 2200 configuration rows, enough to fill many pages.
    for (int32_t p = 1; p <= 40; ++p) {
      store.AddProfile({.name = L"profile"});
      store.InsertDefaultConfig(p);
    }
  }
  const std::string whole = ReadBytes(source.path() / "db" / kDatabaseFileName);
  // The file must be larger than 16 pages of 4096 bytes so the cut at half and the cut one page
  // short fall well inside the data.
  ASSERT_GT(whole.size(), 16u * 4096u);

  // The cuts fall below the 100-byte SQLite header, at exactly its end, at one page, at half the
  // file and one page short of the end. Each must be reported damaged and left byte for byte as it
  // was, unlike the random bytes above.
  for (size_t length : {size_t{50}, size_t{100}, size_t{4096}, whole.size() / 2, whole.size() - 4096}) {
    SCOPED_TRACE(length);
    TempDir dir;
    const auto file = dir.Write(std::string("db/") + kDatabaseFileName, whole.substr(0, length));
    ExpectUntouched(file, Utf8ToWide(dir.path().string()) + L"/");
  }
}

}  // namespace
}  // namespace corvid::testing

namespace corvid::testing {
namespace {

TEST(SettingsDatabaseFile, ProcessStoreIsOneObjectUsableFromAnywhere) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "db");
  // Instance returns the same object on every call.
  SettingsStore& store = SettingsStore::Instance();
  ASSERT_EQ(&store, &SettingsStore::Instance());
  // Reopen is used because reopening closes any connection the shared store already holds before
  // it opens this folder's file.
  ASSERT_TRUE(store.ReopenDeviceDatabase(Utf8ToWide(dir.path().string()) + L"/", kDatabaseProductName));
  EXPECT_EQ(store.AddMacro(L"shared"), 1);
  MacroRecord macro;
  EXPECT_TRUE(SettingsStore::Instance().GetMacro(1, macro));
  // Closing leaves the shared instance closed, as every later call to Instance sees.
  EXPECT_TRUE(store.Close());
  EXPECT_FALSE(SettingsStore::Instance().IsOpen());
}

}  // namespace
}  // namespace corvid::testing

namespace corvid::testing {
namespace {

TEST(SettingsDatabaseFile, ToolsOpenAFileByItsPath) {
  TempDir dir;
  // Any file name can be given here. It is not built by SettingsDatabasePath and needs no db
  // sub-folder.
  const std::wstring file = Utf8ToWide((dir / "custom settings.db").string());
  SettingsStore store;
  ASSERT_TRUE(store.OpenDatabaseFile(file));  // created with the schema
  EXPECT_EQ(store.AddProfile({.name = L"p"}), 1);
  SettingsStore reader;
  ASSERT_TRUE(reader.OpenDatabaseFile(file));  // existing: opened as it is
  std::vector<ProfileRecord> profiles;
  EXPECT_EQ(reader.LoadProfiles(profiles), 1);
  // A file in a missing folder is not created. The failed open also leaves the reader closed
  // although it was open before, so the next load returns 0.
  EXPECT_FALSE(reader.OpenDatabaseFile(Utf8ToWide((dir / "missing" / "x.db").string())));
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_EQ(reader.LoadProfiles(profiles), 0);
}

}  // namespace
}  // namespace corvid::testing
