// A settings file the store cannot use is reported with its reason and left exactly as it
// was: damaged, another program's tables, read-only, locked by another program, a folder
// that is a file, a path that is no regular file.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "StoreTestSupport.h"

namespace corvid::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr uid_t kNobody = 65534;

class UnusableDatabase : public ::testing::Test {
 protected:
  std::wstring DataFolder() const { return Utf8ToWide(dir_.path().string()) + L"/"; }
  std::filesystem::path DbFolder() const { return dir_.path() / "db"; }
  std::filesystem::path DbFile() const { return DbFolder() / kDatabaseFileName; }

  // An SQLite file made by `sql` in the database's place.
  void MakeDatabase(const std::string& sql) {
    std::filesystem::create_directories(DbFolder());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbFile().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }

  // Opens a store with a short busy timeout and checks that it says `expected`, stays closed,
  // refuses writes and changes nothing in the folder.
  void ExpectReported(StoreCondition expected) {
    const auto before = Snapshot();
    SettingsStore store;
    store.SetBusyTimeout(200);
    EXPECT_FALSE(store.OpenDeviceDatabase(DataFolder(), kDatabaseProductName));
    const StoreStatus status = store.Status();
    EXPECT_EQ(status.condition, expected) << WideToUtf8(DescribeStoreStatus(status));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_NE(WideToUtf8(DescribeStoreStatus(status)).find(DbFile().string()), std::string::npos);
    EXPECT_FALSE(store.SetConfigValue(1, L"dpi_index", L"2"));
    EXPECT_EQ(store.EnsureInitialProfiles({{L"Profile 1"}, 1}), ProfileSetup::kFailed);
    EXPECT_EQ(Snapshot(), before) << "nothing is created, moved or changed";
  }

  // Every file below the data folder with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
      if (entry.is_regular_file()) files[entry.path().string()] = ReadBytes(entry.path());
      else files[entry.path().string()] = "<not a file>";
    }
    return files;
  }

  TempDir dir_;
};

TEST_F(UnusableDatabase, TablesOfAnotherSchemaAreLeftAlone) {
  const char* schemas[] = {
      // a settings table with other columns
      "CREATE TABLE t_configdata(id INTEGER PRIMARY KEY, name TEXT, data BLOB)",
      // another program's database saved under this name
      "CREATE TABLE moz_places(id INTEGER PRIMARY KEY, url TEXT); INSERT INTO moz_places(url) VALUES ('x')",
  };
  for (const char* schema : schemas) {
    SCOPED_TRACE(schema);
    std::filesystem::remove_all(DbFolder());
    MakeDatabase(schema);
    ExpectReported(StoreCondition::kForeignSchema);
  }
}

TEST_F(UnusableDatabase, FolderThatIsAFileOrPathThatIsNoFile) {
  // The db folder is a file.
  dir_.Write("db", "not a folder");
  ExpectReported(StoreCondition::kFolderIsFile);
  std::filesystem::remove(DbFolder());

  // The database's name is taken by a folder, or by a pipe that nobody writes to (opening it
  // for reading would wait for ever).
  std::filesystem::create_directories(DbFile());
  ExpectReported(StoreCondition::kNotAFile);
  std::filesystem::remove(DbFile());
  ASSERT_EQ(mkfifo(DbFile().c_str(), 0600), 0);
  ExpectReported(StoreCondition::kNotAFile);
}

TEST_F(UnusableDatabase, DataFolderThatIsAFile) {
  const TempDir other;
  const auto file = other.Write("Files", "a file where the data folder should be");
  SettingsStore store;
  EXPECT_FALSE(store.OpenDeviceDatabase(Utf8ToWide(file.string()) + L"/", kDatabaseProductName));
  EXPECT_EQ(store.Status().condition, StoreCondition::kFolderIsFile);
  EXPECT_EQ(ReadBytes(file), "a file where the data folder should be");
}

TEST_F(UnusableDatabase, LockedLongerThanTheTimeoutIsReportedInTime) {
  std::filesystem::create_directories(DbFolder());
  {
    SettingsStore creator;  // a real settings file first
    ASSERT_TRUE(creator.OpenDeviceDatabase(DataFolder(), kDatabaseProductName));
  }
  RawDb holder(DbFile());
  ASSERT_TRUE(holder.Exec("BEGIN EXCLUSIVE"));
  const auto start = Clock::now();
  ExpectReported(StoreCondition::kLocked);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "the timeout bounds the wait";
  ASSERT_TRUE(holder.Exec("COMMIT"));

  // Opened while free, locked later: the write fails and says why.
  SettingsStore store;
  store.SetBusyTimeout(100);
  ASSERT_TRUE(store.OpenDeviceDatabase(DataFolder(), kDatabaseProductName));
  ASSERT_TRUE(holder.Exec("BEGIN EXCLUSIVE"));
  EXPECT_EQ(store.AddProfile({.name = L"p"}), 0);
  EXPECT_EQ(store.LastFailure().condition, StoreCondition::kLocked);
  EXPECT_EQ(store.StoreConfigValue(1, L"dpi_index", L"1"), ConfigWrite::kFailed);
  ASSERT_TRUE(holder.Exec("COMMIT"));
  EXPECT_EQ(store.AddProfile({.name = L"p"}), 1);
}

// Root writes to read-only files all the same, so the read-only cases run as another user
// when the tests run as root.
int AsUnprivilegedUser(const std::function<int()>& body) {
  if (geteuid() != 0) return body();
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST_F(UnusableDatabase, ReadOnlyFileOrFolderIsReported) {
  {
    std::filesystem::create_directories(DbFolder());
    SettingsStore creator;
    ASSERT_TRUE(creator.OpenDeviceDatabase(DataFolder(), kDatabaseProductName));
  }
  const auto open_condition = [&] {
    SettingsStore store;
    store.OpenDeviceDatabase(DataFolder(), kDatabaseProductName);
    return static_cast<int>(store.Status().condition);
  };
  chmod(dir_.path().c_str(), 0755);  // the other user must reach the folder at all

  // A read-only file in a writable folder.
  chmod(DbFolder().c_str(), 0777);
  chmod(DbFile().c_str(), 0444);
  EXPECT_EQ(AsUnprivilegedUser(open_condition), static_cast<int>(StoreCondition::kReadOnly));

  // A writable file in a read-only folder: SQLite could not write its journal.
  chmod(DbFile().c_str(), 0666);
  chmod(DbFolder().c_str(), 0555);
  EXPECT_EQ(AsUnprivilegedUser(open_condition), static_cast<int>(StoreCondition::kReadOnly));
  // And no new database can be made there either.
  std::filesystem::permissions(DbFolder(), std::filesystem::perms::all);
  std::filesystem::remove(DbFile());
  chmod(DbFolder().c_str(), 0555);
  EXPECT_EQ(AsUnprivilegedUser(open_condition), static_cast<int>(StoreCondition::kReadOnly));
  chmod(DbFolder().c_str(), 0755);
}

}  // namespace
}  // namespace corvid::testing
