#include "store/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <string_view>
#include <utility>

#include "platform/FileLock.h"
#include "platform/Text.h"
#include "store/ConfigKeys.h"
#include "store/SettingsStatements.h"

namespace corvid {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

bool StepSucceeded(int rc) { return rc == kSqliteOk || rc == kSqliteRow || rc == kSqliteDone; }

// One statement and its bindings, numbered in the order they are added. The first failure
// (prepare or bind) is kept and handed back by Step instead of stepping a half-bound
// statement. Bound texts live in the object until it goes, as SQLite binds them without a
// copy.
class Bound {
 public:
  Bound(SQLiteDB& db, const char* sql) : rc_(db.Prepare(statement_, sql)) {}

  Bound& Int(int32_t value) {
    Keep(statement_.BindInt(++index_, value));
    return *this;
  }
  Bound& Text(const std::wstring& text) {
    const std::string& utf8 = texts_.emplace_back(WideToUtf8(text));
    Keep(statement_.BindText(++index_, utf8.data(), static_cast<int>(utf8.size())));
    return *this;
  }
  int Step() { return rc_ == kSqliteOk ? statement_.Step() : rc_; }
  const SQLiteStatement& Row() const { return statement_; }

 private:
  void Keep(int rc) {
    if (rc_ == kSqliteOk) rc_ = rc;
  }

  SQLiteStatement statement_;
  std::deque<std::string> texts_;  // element addresses stay put as texts are added
  int rc_;
  int index_ = 0;
};

std::wstring ColumnWide(const SQLiteStatement& statement, int index) {
  const char* text = statement.ColumnText(index);
  if (!text) return {};
  return Utf8ToWide(std::string_view(text, static_cast<size_t>(statement.ColumnBytes(index))));
}

std::wstring SystemError(int error) { return Utf8ToWide(std::strerror(error)); }

StoreStatus StatusOf(StoreCondition condition, const std::wstring& file) {
  StoreStatus status;
  status.condition = condition;
  status.file = file;
  return status;
}

// Column positions follow the table definitions of the schema (SELECT * order).
ProfileRecord ReadProfile(const SQLiteStatement& st) {
  ProfileRecord r;
  r.profile = st.ColumnInt(0);
  r.name = ColumnWide(st, 1);
  r.status = st.ColumnInt(2);
  r.app = ColumnWide(st, 3);
  r.type = st.ColumnInt(4);
  return r;
}

KeyAssignmentRecord ReadKeyAssignment(const SQLiteStatement& st) {
  KeyAssignmentRecord r;
  r.key_id = st.ColumnInt(0);
  r.profile = st.ColumnInt(1);
  r.fn_layer = st.ColumnInt(2);
  r.key_code = st.ColumnInt(3);
  r.layout_value = st.ColumnInt(4);
  r.layout_desc = ColumnWide(st, 5);
  r.macro_type = st.ColumnInt(6);
  r.macro_value = st.ColumnInt(7);
  r.macro_value2 = st.ColumnInt(8);
  r.macro_value3 = st.ColumnInt(9);
  r.macro_desc = ColumnWide(st, 10);
  return r;
}

LightRecord ReadLight(const SQLiteStatement& st) {
  LightRecord r;
  r.light_id = st.ColumnInt(0);
  r.profile = st.ColumnInt(1);
  r.name = ColumnWide(st, 2);
  r.mode = st.ColumnInt(3);
  r.brightness = st.ColumnInt(4);
  r.speed = st.ColumnInt(5);
  r.direction = st.ColumnInt(6);
  r.colorful = st.ColumnInt(7);
  r.colorindex = st.ColumnInt(8);
  r.color_value = st.ColumnInt(9);
  r.config_func = st.ColumnInt(10);
  r.reserved = st.ColumnInt(11);
  r.status = st.ColumnInt(12);
  return r;
}

MacroRecord ReadMacro(const SQLiteStatement& st) {
  MacroRecord r;
  r.macro_id = st.ColumnInt(0);
  r.play_times = st.ColumnInt(1);
  r.delay_type = st.ColumnInt(2);
  r.delay_time = st.ColumnInt(3);
  r.link_count = st.ColumnInt(4);
  r.loop_type = st.ColumnInt(5);
  r.name = ColumnWide(st, 6);
  return r;
}

MacroEventRecord ReadMacroEvent(const SQLiteStatement& st) {
  MacroEventRecord r;
  r.record_id = st.ColumnInt(0);
  r.macro_id = st.ColumnInt(1);
  r.type = st.ColumnInt(2);
  r.record_index = st.ColumnInt(3);
  r.desc = ColumnWide(st, 4);
  r.value = st.ColumnInt(5);
  r.delay_time = st.ColumnInt(6);
  return r;
}

MusicLayerRecord ReadMusicLayer(const SQLiteStatement& st) {
  MusicLayerRecord r;
  r.layer_id = st.ColumnInt(0);
  r.profile = st.ColumnInt(1);
  r.name = ColumnWide(st, 2);
  r.deviceindex = st.ColumnInt(3);
  r.foremode = st.ColumnInt(4);
  r.fore_amplitude = st.ColumnInt(5);
  r.backmode = st.ColumnInt(6);
  r.backb_right = st.ColumnInt(7);
  return r;
}

// Defaults of a new music layer: deviceindex, foremode, fore_amplitude, backmode,
// backb_right, sel.
constexpr int32_t kMusicDefaults[] = {0, 13, 300, 0, 100, 0};

constexpr char kListTables[] =
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'";

// The settings tables with their columns in order, as the schema statements make them.
using TableColumns = std::map<std::string, std::vector<std::string>>;

std::vector<std::string> ColumnNames(SQLiteDB& db, const std::string& table) {
  std::vector<std::string> names;
  SQLiteStatement st;
  if (db.Prepare(st, ("PRAGMA table_info(\"" + table + "\")").c_str()) != kSqliteOk) return names;
  while (st.Step() == kSqliteRow) names.emplace_back(st.ColumnText(1) ? st.ColumnText(1) : "");
  return names;
}

// Built once from the schema statements in a private in-memory database, so the check
// below can never disagree with what CreateSchema makes.
const TableColumns& SettingsTables() {
  static const TableColumns tables = [] {
    TableColumns built;
    SQLiteDB memory;
    if (!memory.Open(":memory:", "", kOpenCreateFlags)) return built;
    for (const char* statement : sql::kSchema) memory.Exec(statement);
    SQLiteStatement st;
    std::vector<std::string> names;
    memory.Prepare(st, kListTables);
    while (st.Step() == kSqliteRow) names.emplace_back(st.ColumnText(0));
    st.Finalize();
    for (const auto& name : names) built[name] = ColumnNames(memory, name);
    return built;
  }();
  return tables;
}

enum class SchemaState { kComplete, kIncomplete, kForeign, kUnreadable };

// kIncomplete: some settings tables are missing (an empty file, one another process is
// just creating, or one an earlier run left half-built), and every table that is there is
// one of ours. kForeign: a table of ours has other columns, or the file holds only tables
// of something else. Extra columns after ours are accepted.
SchemaState InspectSchema(SQLiteDB& db, int* rc) {
  std::vector<std::string> present;
  SQLiteStatement st;
  *rc = db.Prepare(st, kListTables);
  if (*rc != kSqliteOk) return SchemaState::kUnreadable;
  while ((*rc = st.Step()) == kSqliteRow) present.emplace_back(st.ColumnText(0));
  if (*rc != kSqliteDone) return SchemaState::kUnreadable;
  *rc = kSqliteOk;
  st.Finalize();

  const TableColumns& expected = SettingsTables();
  size_t ours = 0;
  for (const auto& name : present) {
    const auto table = expected.find(name);
    if (table == expected.end()) continue;
    ++ours;
    const std::vector<std::string> columns = ColumnNames(db, name);
    if (columns.size() < table->second.size() ||
        !std::equal(table->second.begin(), table->second.end(), columns.begin())) {
      return SchemaState::kForeign;
    }
  }
  if (ours == 0 && !present.empty()) return SchemaState::kForeign;
  return ours == expected.size() ? SchemaState::kComplete : SchemaState::kIncomplete;
}

// Reads every row of a statement into a fresh list; a statement that fails before its end
// leaves the list empty.
template <typename Record, typename Reader>
int ReadAll(Bound& statement, std::vector<Record>& out, Reader read, int* rc) {
  out.clear();
  while ((*rc = statement.Step()) == kSqliteRow) out.push_back(read(statement.Row()));
  if (*rc != kSqliteDone) out.clear();
  return static_cast<int>(out.size());
}

std::string ParentFolder(const std::string& file) {
  const std::string folder = std::filesystem::path(file).parent_path().string();
  return folder.empty() ? "." : folder;
}

// "<file>.<YYYYMMDD-HHMMSS>.bak", with "-2", "-3", ... before ".bak" when that name is taken.
std::string BackupName(const std::string& file, int attempt) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = file + "." + stamp;
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + ".bak";
}

// Whether the open connection's file can be an SQLite database: empty (SQLite makes one of
// it) or starting with the SQLite header. A file that cannot be read counts as one; the
// integrity check then says what is wrong with it.
bool LooksLikeDatabase(const SQLiteDB& db) {
  char header[sizeof kSqliteHeaderMagic] = {};
  int64_t size = 0;
  if (!db.ReadFileHeader(header, sizeof header, &size)) return true;
  return size == 0 || std::memcmp(header, kSqliteHeaderMagic, sizeof kSqliteHeaderMagic) == 0;
}

// The same, decided under SQLite's read lock: a file another process is committing to right
// now cannot be mistaken for one that is no database.
bool FileLooksLikeDatabase(const std::string& file) {
  SQLiteDB db;
  if (!db.Open(file.c_str(), "", kOpenExistingFlags)) return true;
  SQLiteStatement st;
  int rc = db.Prepare(st, "SELECT count(*) FROM sqlite_master");
  if (rc == kSqliteOk) rc = st.Step();
  return (rc & 0xFF) != kSqliteNotADatabase || LooksLikeDatabase(db);
}

// A failed write in the database folder as the store's condition.
StoreCondition ConditionOfWriteError(int error) {
  return error == EROFS || error == EACCES || error == EPERM ? StoreCondition::kReadOnly : StoreCondition::kFailed;
}

// Copies `from` into a new file `to` (never replacing one that is there) and makes the copy
// durable; 0, or the errno of what failed (the partial copy is removed then).
int CopyKeepingTarget(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    const int error = errno;
    close(in);
    return error;
  }
  int error = 0;
  char buffer[1 << 16];
  while (error == 0) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno != EINTR) error = errno;
      continue;
    }
    for (ssize_t done = 0; done < got && error == 0;) {
      const ssize_t put = write(out, buffer + done, static_cast<size_t>(got - done));
      if (put >= 0) done += put;
      else if (errno != EINTR) error = errno;
    }
  }
  if (error == 0 && fsync(out) != 0) error = errno;
  close(in);
  if (close(out) != 0 && error == 0) error = errno;
  if (error != 0) unlink(to.c_str());
  return error;
}

}  // namespace

std::wstring SettingsDatabasePath(const std::wstring& dataFolder, const std::wstring& name) {
  std::wstring path = dataFolder;
  if (!path.empty() && path.back() != L'/') path += L'/';
  return path + L"db/" + name + L"_data_v6.db";
}

// The process's store is never destroyed: the worker thread may still be inside an
// operation while the process exits, and must not find the lock and connection gone. At exit
// the connection is closed under the lock instead; later calls then fail quietly.
SettingsStore& SettingsStore::Instance() {
  static SettingsStore* const store = [] {
    auto* created = new SettingsStore;
    std::atexit([] { Instance().Close(); });
    return created;
  }();
  return *store;
}

// --- Opening and maintenance -------------------------------------------------------------

bool SettingsStore::OpenDeviceDatabase(const std::wstring& dataFolder, const std::wstring& name) {
  Lock lock(mutex_);
  return OpenLocked(SettingsDatabasePath(dataFolder, name));
}

bool SettingsStore::OpenDatabaseFile(const std::wstring& file) {
  Lock lock(mutex_);
  if (openSucceeded_) db_.Close();
  openSucceeded_ = false;
  return OpenLocked(file);
}

bool SettingsStore::ReopenDeviceDatabase(const std::wstring& dataFolder,
                                         const std::wstring& name) {
  Lock lock(mutex_);
  if (openSucceeded_) db_.Close();
  openSucceeded_ = false;
  return OpenLocked(SettingsDatabasePath(dataFolder, name));
}

bool SettingsStore::ResetDeviceDatabase(const std::wstring& dataFolder, const std::wstring& name) {
  Lock lock(mutex_);
  return OpenLocked(SettingsDatabasePath(dataFolder, name)) && ClearAllTablesLocked();
}

bool SettingsStore::OpenLocked(const std::wstring& file) {
  path_ = WideToUtf8(file);
  lastFailure_ = StatusOf(StoreCondition::kUsable, file);
  if (db_.IsOpen()) return openSucceeded_ = true;  // the open connection is kept

  // A file moved aside stays worth telling while this store works on its replacement (a
  // device selection closes and reopens the file right after the first open).
  const std::wstring backup = status_.file == file ? status_.backup : std::wstring();
  status_ = StatusOf(StoreCondition::kClosed, file);
  status_.backup = backup;
  openSucceeded_ = false;
  struct stat info {};
  if (stat(ParentFolder(path_).c_str(), &info) != 0) {
    const int error = errno;
    return FailOpen(error == ENOENT ? StoreCondition::kNoFolder
                    : error == ENOTDIR ? StoreCondition::kFolderIsFile
                                       : StoreCondition::kFailed,
                    error, SystemError(error));
  }
  if (!S_ISDIR(info.st_mode)) return FailOpen(StoreCondition::kFolderIsFile);

  bool exists = false;
  if (stat(path_.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return FailOpen(StoreCondition::kNotAFile);
    exists = true;
  } else if (errno != ENOENT) {
    const int error = errno;
    return FailOpen(StoreCondition::kFailed, error, SystemError(error));
  }

  if (!OpenFileLocked(!exists)) return false;
  if (exists && !LooksLikeDatabase(db_)) {
    db_.Close();
    return ReplaceWithFreshLocked();
  }
  return PrepareOpenedLocked();
}

bool SettingsStore::OpenFileLocked(bool create) {
  if (db_.Open(path_.c_str(), key_, create ? kOpenCreateFlags : kOpenExistingFlags)) return true;
  // Moved aside by another process between the look and the open (and perhaps already
  // replaced by its fresh database): the file at the path now is opened, or made, instead.
  if (!create && db_.Open(path_.c_str(), key_, kOpenCreateFlags)) return true;
  const bool writable = access(ParentFolder(path_).c_str(), W_OK) == 0;
  return FailOpen(create && !writable ? StoreCondition::kReadOnly : StoreCondition::kFailed, kSqliteCantOpen);
}

// A file that is no database at all (another program's file saved under this name, a
// download gone wrong) would leave the user without settings for good. It is moved aside,
// never deleted, so a fresh database can take its place. The folder is locked until the fresh
// database has its tables and the file is looked at again under the lock: a process that
// arrives second finds the finished database and opens it as it is.
bool SettingsStore::ReplaceWithFreshLocked() {
  const std::wstring folder = Utf8ToWide(ParentFolder(path_));
  FileLock folder_lock = FileLock::OnExisting(folder);
  FileLockHold hold(folder_lock, std::chrono::milliseconds(db_.BusyTimeout()));
  if (!hold.Held()) return FailOpen(StoreCondition::kLocked);
  if (!FileLooksLikeDatabase(path_) && !MoveAsideLocked()) return false;
  return OpenFileLocked(true) && PrepareOpenedLocked();
}

bool SettingsStore::MoveAsideLocked() {
  for (int attempt = 1; attempt < 100; ++attempt) {
    const std::string backup = BackupName(path_, attempt);
    const int error = CopyKeepingTarget(path_, backup);
    if (error == 0) {
      // Emptied in place, not renamed: every connection to the path, in this process or
      // another, keeps meaning the one file there, so none can take the fresh database's
      // journal (named after the path) for a journal of the file it still holds.
      if (truncate(path_.c_str(), 0) != 0) {
        const int failed = errno;
        return FailOpen(ConditionOfWriteError(failed), failed, SystemError(failed));
      }
      status_.backup = Utf8ToWide(backup);
      return true;
    }
    if (error == ENOENT) return true;  // gone meanwhile: nothing to keep
    if (error != EEXIST) return FailOpen(ConditionOfWriteError(error), error, SystemError(error));
  }
  return FailOpen(StoreCondition::kFailed, EEXIST, SystemError(EEXIST));
}

bool SettingsStore::PrepareOpenedLocked() {
  if (db_.IsReadOnly() || access(ParentFolder(path_).c_str(), W_OK) != 0)
    return FailOpen(StoreCondition::kReadOnly);
  if (!CheckIntegrityLocked() || !EnsureSchemaLocked()) return false;
  status_.condition = StoreCondition::kUsable;
  return openSucceeded_ = true;
}

bool SettingsStore::CheckIntegrityLocked() {
  SQLiteStatement st;
  int rc = db_.Prepare(st, "PRAGMA quick_check");
  if (rc == kSqliteOk) rc = st.Step();
  if (rc == kSqliteRow) {
    const std::wstring verdict = ColumnWide(st, 0);
    if (verdict == L"ok") return true;
    return FailOpen(StoreCondition::kDamaged, kSqliteCorrupt, verdict);
  }
  return FailOpen(ConditionOfSqliteCode(rc), rc, Utf8ToWide(db_.ErrorMessage()));
}

bool SettingsStore::EnsureSchemaLocked() {
  int rc = kSqliteOk;
  SchemaState state = InspectSchema(db_, &rc);
  if (state == SchemaState::kComplete) return true;
  if (state == SchemaState::kForeign) return FailOpen(StoreCondition::kForeignSchema);
  if (state == SchemaState::kUnreadable) return FailOpen(ConditionOfSqliteCode(rc), rc);

  // Built in one transaction that holds the write lock: a second process opening the file
  // meanwhile waits, then finds every table.
  SQLiteWriteScope scope(db_);
  if (!scope.IsActive()) return FailOpen(ConditionOfSqliteCode(scope.BeginResult()), scope.BeginResult());
  state = InspectSchema(db_, &rc);
  if (state == SchemaState::kForeign) return FailOpen(StoreCondition::kForeignSchema);
  if (state == SchemaState::kUnreadable) return FailOpen(ConditionOfSqliteCode(rc), rc);
  if (state == SchemaState::kIncomplete) {
    for (const char* statement : sql::kSchema) {
      rc = db_.Exec(statement);
      if (rc != kSqliteOk) return FailOpen(ConditionOfSqliteCode(rc), rc, Utf8ToWide(db_.ErrorMessage()));
    }
  }
  rc = scope.Commit();
  return rc == kSqliteOk || FailOpen(ConditionOfSqliteCode(rc), rc);
}

bool SettingsStore::FailOpen(StoreCondition condition, int code, const std::wstring& detail) {
  // The message belongs to the connection, which is about to go.
  const std::wstring words = detail.empty() && code != 0 && db_.IsOpen() ? Utf8ToWide(db_.ErrorMessage()) : detail;
  db_.Close();
  openSucceeded_ = false;
  status_.condition = condition;
  status_.sqlite_code = code;
  status_.detail = words;
  return false;
}

bool SettingsStore::CreateSchema() {
  Lock lock(mutex_);
  return CreateSchemaLocked();
}

bool SettingsStore::CreateSchemaLocked() {
  if (db_.IsOpen()) return true;
  // Without a path SQLite would quietly make a private temporary database instead.
  if (path_.empty()) return false;
  status_ = StatusOf(StoreCondition::kClosed, Utf8ToWide(path_));
  return OpenFileLocked(true) && PrepareOpenedLocked();
}

bool SettingsStore::ClearAllTables() {
  Lock lock(mutex_);
  return ClearAllTablesLocked();
}

bool SettingsStore::ClearAllTablesLocked() {
  SQLiteWriteScope scope(db_);
  if (!scope.IsActive()) return Failed(scope.BeginResult());
  for (const char* statement : sql::kClearAllTables) {
    const int rc = db_.Exec(statement);
    if (rc != kSqliteOk) return Failed(rc);
  }
  return Committed(scope);
}

bool SettingsStore::Close() {
  Lock lock(mutex_);
  openSucceeded_ = false;
  status_.condition = StoreCondition::kClosed;
  return db_.Close();
}

bool SettingsStore::IsOpen() const {
  Lock lock(mutex_);
  return db_.IsOpen();
}

bool SettingsStore::OpenSucceeded() const {
  Lock lock(mutex_);
  return openSucceeded_;
}

std::string SettingsStore::DatabasePathUtf8() const {
  Lock lock(mutex_);
  return path_;
}

StoreStatus SettingsStore::Status() const {
  Lock lock(mutex_);
  return status_;
}

StoreStatus SettingsStore::LastFailure() const {
  Lock lock(mutex_);
  return lastFailure_;
}

void SettingsStore::SetBusyTimeout(int milliseconds) {
  Lock lock(mutex_);
  db_.SetBusyTimeout(milliseconds);
}

bool SettingsStore::Failed(int code) {
  lastFailure_.condition = db_.IsOpen() ? ConditionOfSqliteCode(code) : StoreCondition::kClosed;
  lastFailure_.file = Utf8ToWide(path_);
  lastFailure_.sqlite_code = code;
  lastFailure_.detail = db_.IsOpen() ? Utf8ToWide(db_.ErrorMessage()) : std::wstring();
  return false;
}

bool SettingsStore::Finished(int stepResult) { return StepSucceeded(stepResult) || Failed(stepResult); }

bool SettingsStore::NotFound(int stepResult) {
  Finished(stepResult);
  return false;
}

int32_t SettingsStore::InsertedRowId(int stepResult) {
  if (!Finished(stepResult)) return 0;
  return static_cast<int32_t>(db_.LastInsertRowId());
}

bool SettingsStore::Committed(SQLiteWriteScope& scope) {
  const int rc = scope.Commit();
  return rc == kSqliteOk || Failed(rc);
}

int SettingsStore::CountRows(const char* sql, int32_t profile) {
  Lock lock(mutex_);
  Bound st(db_, sql);
  st.Int(profile);
  const int rc = st.Step();
  if (rc == kSqliteRow) return st.Row().ColumnInt(0);
  Finished(rc);
  return 0;
}

// --- Configuration rows --------------------------------------------------------------------

bool SettingsStore::SetConfigValue(int32_t profile, const std::wstring& key,
                                   const std::wstring& value) {
  return StoreConfigValue(profile, key, value) != ConfigWrite::kFailed;
}

ConfigWrite SettingsStore::StoreConfigValue(int32_t profile, const std::wstring& key,
                                            const std::wstring& value) {
  Lock lock(mutex_);
  Bound st(db_, sql::kSetConfigValue);
  st.Text(value).Int(profile).Text(key);
  if (!Finished(st.Step())) return ConfigWrite::kFailed;
  return db_.Changes() > 0 ? ConfigWrite::kStored : ConfigWrite::kNoRow;
}

bool SettingsStore::GetConfigValue(int32_t profile, const std::wstring& key,
                                   std::wstring& value) {
  Lock lock(mutex_);
  value.clear();
  Bound st(db_, sql::kGetConfigValue);
  st.Int(profile).Text(key);
  const int rc = st.Step();
  if (rc != kSqliteRow) return NotFound(rc);
  value = ColumnWide(st.Row(), 0);
  return true;
}

bool SettingsStore::InsertDefaultConfig(int32_t profile) {
  Lock lock(mutex_);
  SQLiteWriteScope scope(db_);
  if (!scope.IsActive()) return Failed(scope.BeginResult());
  return InsertDefaultRowsLocked(profile, {}) && Committed(scope);
}

std::vector<std::wstring> SettingsStore::DefaultKeysPresentLocked(int32_t profile) {
  Bound st(db_, sql::kLoadConfigKeys);
  st.Int(profile);
  std::vector<std::wstring> keys;
  int rc;
  while ((rc = st.Step()) == kSqliteRow) {
    const std::wstring key = ColumnWide(st.Row(), 0);
    const bool is_default = std::any_of(kDefaultConfigRows.begin(), kDefaultConfigRows.end(),
                                        [&](const ConfigDefault& row) { return key == row.key; });
    if (is_default && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  Finished(rc);
  return keys;
}

bool SettingsStore::InsertDefaultRowsLocked(int32_t profile, const std::vector<std::wstring>& present_keys) {
  for (const ConfigDefault& row : kDefaultConfigRows) {
    if (std::find(present_keys.begin(), present_keys.end(), row.key) != present_keys.end()) continue;
    Bound st(db_, sql::kInsertConfigValue);
    st.Int(profile).Text(row.key).Text(row.value);
    if (!Finished(st.Step())) return false;
  }
  return true;
}

// --- Profiles --------------------------------------------------------------------------------

int32_t SettingsStore::AddProfile(const ProfileRecord& profile) {
  Lock lock(mutex_);
  Bound st(db_, sql::kAddProfile);
  st.Text(profile.name).Int(0).Text(profile.app).Int(0);
  return InsertedRowId(st.Step());
}

int SettingsStore::LoadProfiles(std::vector<ProfileRecord>& profiles) {
  Lock lock(mutex_);
  Bound st(db_, sql::kLoadProfiles);
  int rc = kSqliteOk;
  const int count = ReadAll(st, profiles, ReadProfile, &rc);
  Finished(rc);
  return count;
}

// What a database has of its initial profiles.
struct SettingsStore::ProfileSurvey {
  bool read = false;
  std::vector<ProfileRecord> profiles;  // in id order
  bool has_active = false;
  bool defaults_complete = true;  // every profile that gets defaults has all of its rows

  // The profiles (in id order) that get the default rows.
  size_t WithDefaults(const InitialProfiles& initial) const {
    return std::min(profiles.size(), static_cast<size_t>(std::max(initial.profiles_with_defaults, 0)));
  }
  bool Complete(const InitialProfiles& initial) const {
    return profiles.size() >= initial.names.size() && has_active && defaults_complete;
  }
};

SettingsStore::ProfileSurvey SettingsStore::SurveyProfilesLocked(const InitialProfiles& initial) {
  lastFailure_ = StatusOf(StoreCondition::kUsable, Utf8ToWide(path_));
  ProfileSurvey survey;
  LoadProfiles(survey.profiles);
  std::sort(survey.profiles.begin(), survey.profiles.end(),
            [](const ProfileRecord& a, const ProfileRecord& b) { return a.profile < b.profile; });
  survey.has_active = GetActiveProfileId() != 0;
  for (size_t i = 0; i < survey.WithDefaults(initial); ++i) {
    if (DefaultKeysPresentLocked(survey.profiles[i].profile).size() < kDefaultConfigRows.size())
      survey.defaults_complete = false;
  }
  survey.read = lastFailure_.Usable();
  return survey;
}

ProfileSetup SettingsStore::EnsureInitialProfiles(const InitialProfiles& initial) {
  Lock lock(mutex_);
  if (!db_.IsOpen()) {
    Failed(kSqliteMisuse);
    return ProfileSetup::kFailed;
  }
  // Looked at without the write lock first: nearly always nothing is missing.
  ProfileSurvey survey = SurveyProfilesLocked(initial);
  if (!survey.read) return ProfileSetup::kFailed;
  if (survey.Complete(initial)) return ProfileSetup::kReady;

  SQLiteWriteScope scope(db_);
  if (!scope.IsActive()) {
    Failed(scope.BeginResult());
    return ProfileSetup::kFailed;
  }
  // Again under the write lock: another process may have done it meanwhile.
  survey = SurveyProfilesLocked(initial);
  if (!survey.read) return ProfileSetup::kFailed;
  if (survey.Complete(initial)) return Committed(scope) ? ProfileSetup::kReady : ProfileSetup::kFailed;

  const bool empty = survey.profiles.empty();
  for (size_t n = survey.profiles.size(); n < initial.names.size(); ++n) {
    ProfileRecord profile;
    profile.name = initial.names[n];
    profile.profile = AddProfile(profile);
    if (profile.profile == 0) return ProfileSetup::kFailed;
    survey.profiles.push_back(profile);
  }
  // Rows are looked up per profile again: an interrupted first run may have left rows for an
  // id whose profile row it never wrote.
  for (size_t i = 0; i < survey.WithDefaults(initial); ++i) {
    const int32_t id = survey.profiles[i].profile;
    if (!InsertDefaultRowsLocked(id, DefaultKeysPresentLocked(id))) return ProfileSetup::kFailed;
  }
  if (!survey.has_active && !survey.profiles.empty() && !SetActiveProfile(survey.profiles.front().profile))
    return ProfileSetup::kFailed;
  if (!Committed(scope)) return ProfileSetup::kFailed;
  return empty ? ProfileSetup::kCreated : ProfileSetup::kRepaired;
}

bool SettingsStore::SetActiveProfile(int32_t profile) {
  Lock lock(mutex_);
  SQLiteWriteScope scope(db_);
  if (!scope.IsActive()) return Failed(scope.BeginResult());
  Bound clear(db_, sql::kClearProfileStatus);
  clear.Int(0);
  if (!Finished(clear.Step())) return false;
  Bound set(db_, sql::kSetProfileStatus);
  set.Int(1).Int(profile);
  return Finished(set.Step()) && Committed(scope);
}

int32_t SettingsStore::GetActiveProfileId() {
  Lock lock(mutex_);
  Bound st(db_, sql::kGetActiveProfile);
  st.Int(1);
  const int rc = st.Step();
  if (rc == kSqliteRow) return st.Row().ColumnInt(0);
  Finished(rc);
  return 0;
}

// --- Button assignments ----------------------------------------------------------------------

int SettingsStore::LoadKeyAssignments(int32_t profile, int32_t fnLayer,
                                      std::vector<KeyAssignmentRecord>& keys) {
  Lock lock(mutex_);
  Bound st(db_, sql::kLoadKeyAssignments);
  st.Int(profile).Int(fnLayer);
  int rc = kSqliteOk;
  const int count = ReadAll(st, keys, ReadKeyAssignment, &rc);
  Finished(rc);
  return count;
}

int32_t SettingsStore::SetMouseKeyAssignment(const KeyAssignmentRecord& key) {
  Lock lock(mutex_);
  // The old row goes only together with the new one arriving.
  SQLiteWriteScope scope(db_);
  if (!scope.IsActive()) {
    Failed(scope.BeginResult());
    return 0;
  }
  Bound remove(db_, sql::kDeleteMouseKeyAssignment);
  remove.Int(key.profile).Int(key.fn_layer).Int(key.key_code);
  if (!Finished(remove.Step())) return 0;
  if (key.macro_value == 0 && key.macro_value2 == 0) {
    Committed(scope);
    return 0;
  }

  Bound insert(db_, sql::kInsertMouseKeyAssignment);
  insert.Int(key.profile).Int(key.fn_layer).Int(key.key_code).Int(key.layout_value).Text(key.layout_desc);
  insert.Int(key.macro_type).Int(key.macro_value).Int(key.macro_value2).Int(key.macro_value3).Text(key.macro_desc);
  const int32_t id = InsertedRowId(insert.Step());
  return id != 0 && Committed(scope) ? id : 0;
}

bool SettingsStore::GetMouseKeyAssignment(int32_t profile, int32_t keyCode,
                                          KeyAssignmentRecord& key) {
  Lock lock(mutex_);
  Bound st(db_, sql::kGetMouseKeyAssignment);
  st.Int(profile).Int(0).Int(keyCode);
  const int rc = st.Step();
  if (rc != kSqliteRow) return NotFound(rc);
  key = ReadKeyAssignment(st.Row());
  return true;
}

int SettingsStore::LoadMouseKeyAssignments(int32_t profile,
                                           std::vector<KeyAssignmentRecord>& keys) {
  Lock lock(mutex_);
  Bound st(db_, sql::kLoadMouseKeyAssignments);
  st.Int(profile).Int(0);
  int rc = kSqliteOk;
  const int count = ReadAll(st, keys, ReadKeyAssignment, &rc);
  Finished(rc);
  return count;
}

// --- Light modes -----------------------------------------------------------------------------

int SettingsStore::CountLights(int32_t profile) { return CountRows(sql::kCountLights, profile); }

int32_t SettingsStore::AddLight(const LightRecord& light) {
  Lock lock(mutex_);
  Bound st(db_, sql::kAddLight);
  st.Int(light.profile).Text(light.name).Int(light.mode).Int(light.brightness).Int(light.speed);
  st.Int(light.direction).Int(light.colorful).Int(light.colorindex).Int(light.color_value);
  st.Int(light.config_func).Int(light.reserved).Int(light.status);
  return InsertedRowId(st.Step());
}

bool SettingsStore::UpdateLight(int32_t profile, int32_t mode, const LightRecord& light) {
  Lock lock(mutex_);
  Bound st(db_, sql::kUpdateLight);
  st.Int(light.brightness).Int(light.speed).Int(light.direction).Int(light.colorful).Int(light.colorindex);
  st.Int(light.color_value).Int(light.config_func).Int(light.reserved).Int(profile).Int(mode);
  return Finished(st.Step());
}

bool SettingsStore::SetActiveLight(int32_t profile, int32_t mode) {
  Lock lock(mutex_);
  SQLiteWriteScope scope(db_);
  if (!scope.IsActive()) return Failed(scope.BeginResult());
  Bound clear(db_, sql::kClearLightStatus);
  clear.Int(0).Int(profile);
  if (!Finished(clear.Step())) return false;
  Bound set(db_, sql::kSetLightStatus);
  set.Int(1).Int(profile).Int(mode);
  return Finished(set.Step()) && Committed(scope);
}

int32_t SettingsStore::GetActiveLightMode(int32_t profile) {
  Lock lock(mutex_);
  Bound st(db_, sql::kGetActiveLightMode);
  st.Int(profile).Int(1);
  const int rc = st.Step();
  if (rc == kSqliteRow) return st.Row().ColumnInt(0);
  Finished(rc);
  return 0;
}

bool SettingsStore::GetLight(int32_t profile, int32_t mode, LightRecord& light) {
  Lock lock(mutex_);
  Bound st(db_, sql::kGetLight);
  st.Int(profile).Int(mode);
  const int rc = st.Step();
  if (rc != kSqliteRow) return NotFound(rc);
  light = ReadLight(st.Row());
  return true;
}

int SettingsStore::LoadLights(int32_t profile, std::vector<LightRecord>& lights) {
  Lock lock(mutex_);
  Bound st(db_, sql::kLoadLights);
  st.Int(profile);
  int rc = kSqliteOk;
  const int count = ReadAll(st, lights, ReadLight, &rc);
  Finished(rc);
  return count;
}

int SettingsStore::AddLightsIfNone(int32_t profile, const std::vector<LightRecord>& rows, int32_t activeMode) {
  Lock lock(mutex_);
  if (rows.empty()) return 0;
  SQLiteWriteScope scope(db_);
  if (!scope.IsActive()) {
    Failed(scope.BeginResult());
    return 0;
  }
  if (CountLights(profile) != 0) return 0;
  bool written = true;
  bool hasActiveMode = false;
  for (const LightRecord& template_row : rows) {
    LightRecord row = template_row;
    row.profile = profile;
    hasActiveMode = hasActiveMode || row.mode == activeMode;
    written = written && AddLight(row) != 0;
  }
  written = written && SetActiveLight(profile, hasActiveMode ? activeMode : rows.front().mode);
  return written && Committed(scope) ? static_cast<int>(rows.size()) : 0;
}

// --- Macros ----------------------------------------------------------------------------------

int32_t SettingsStore::AddMacro(const std::wstring& name) {
  MacroRecord macro;
  macro.name = name;
  macro.play_times = 1;
  macro.delay_type = 1;
  return AddMacroWithSettings(macro);
}

int32_t SettingsStore::AddMacroWithSettings(const MacroRecord& macro) {
  Lock lock(mutex_);
  Bound st(db_, sql::kAddMacro);
  st.Int(macro.play_times).Int(macro.delay_type).Int(macro.delay_time).Int(macro.link_count);
  st.Int(macro.loop_type).Text(macro.name);
  return InsertedRowId(st.Step());
}

bool SettingsStore::RenameMacro(int32_t macroId, const std::wstring& name) {
  Lock lock(mutex_);
  Bound st(db_, sql::kRenameMacro);
  st.Text(name).Int(macroId);
  return Finished(st.Step());
}

bool SettingsStore::UpdateMacroPlayback(const MacroRecord& macro) {
  Lock lock(mutex_);
  Bound st(db_, sql::kUpdateMacroPlayback);
  st.Int(macro.play_times).Int(macro.delay_type).Int(macro.delay_time).Int(macro.loop_type).Int(macro.macro_id);
  return Finished(st.Step());
}

bool SettingsStore::DeleteMacro(int32_t macroId) {
  Lock lock(mutex_);
  SQLiteWriteScope scope(db_);
  if (!scope.IsActive()) return Failed(scope.BeginResult());
  Bound macro(db_, sql::kDeleteMacro);
  macro.Int(macroId);
  if (!Finished(macro.Step())) return false;
  Bound events(db_, sql::kDeleteMacroEvents);
  events.Int(macroId);
  if (!Finished(events.Step())) return false;
  Bound keys(db_, sql::kDeleteMacroKeyAssignments);
  keys.Int(kMacroKeyFunctionType).Int(macroId);
  return Finished(keys.Step()) && Committed(scope);
}

bool SettingsStore::GetMacroPlayTimes(int32_t macroId, int32_t& playTimes) {
  Lock lock(mutex_);
  Bound st(db_, sql::kGetMacroPlayTimes);
  st.Int(macroId);
  const int rc = st.Step();
  if (rc != kSqliteRow) return NotFound(rc);
  playTimes = st.Row().ColumnInt(0);
  return true;
}

bool SettingsStore::GetMacro(int32_t macroId, MacroRecord& macro) {
  Lock lock(mutex_);
  Bound st(db_, sql::kGetMacro);
  st.Int(macroId);
  const int rc = st.Step();
  if (rc != kSqliteRow) return NotFound(rc);
  macro = ReadMacro(st.Row());
  return true;
}

int SettingsStore::LoadMacros(std::vector<MacroRecord>& macros) {
  Lock lock(mutex_);
  Bound st(db_, sql::kLoadMacros);
  int rc = kSqliteOk;
  const int count = ReadAll(st, macros, ReadMacro, &rc);
  Finished(rc);
  return count;
}

int32_t SettingsStore::AddMacroEvent(const MacroEventRecord& event) {
  Lock lock(mutex_);
  Bound st(db_, sql::kAddMacroEvent);
  st.Int(event.macro_id).Int(event.type).Int(event.record_index).Text(event.desc).Int(event.value);
  st.Int(event.delay_time);
  return InsertedRowId(st.Step());
}

bool SettingsStore::AddMacroEvents(std::vector<MacroEventRecord>& events) {
  Lock lock(mutex_);
  // A macro with only some of its events would play something the user never recorded.
  const std::vector<MacroEventRecord> taken = std::exchange(events, {});
  SQLiteWriteScope scope(db_);
  if (!scope.IsActive()) return Failed(scope.BeginResult());
  for (const MacroEventRecord& event : taken) {
    if (AddMacroEvent(event) == 0) return false;
  }
  return Committed(scope);
}

int SettingsStore::LoadMacroEvents(int32_t macroId, std::vector<MacroEventRecord>& events) {
  Lock lock(mutex_);
  Bound st(db_, sql::kLoadMacroEvents);
  st.Int(macroId);
  int rc = kSqliteOk;
  const int count = ReadAll(st, events, ReadMacroEvent, &rc);
  Finished(rc);
  return count;
}

bool SettingsStore::DeleteMacroEvents(int32_t macroId) {
  Lock lock(mutex_);
  Bound st(db_, sql::kDeleteMacroEvents);
  st.Int(macroId);
  return Finished(st.Step());
}

// --- Music light settings --------------------------------------------------------------------

int SettingsStore::CountMusicLayers(int32_t profile) {
  return CountRows(sql::kCountMusicLayers, profile);
}

int32_t SettingsStore::AddMusicLayer(int32_t profile, const std::wstring& name) {
  Lock lock(mutex_);
  Bound st(db_, sql::kAddMusicLayer);
  st.Int(profile).Text(name);
  for (int32_t value : kMusicDefaults) st.Int(value);
  return InsertedRowId(st.Step());
}

bool SettingsStore::GetMusicLayer(int32_t layerId, MusicLayerRecord& layer) {
  Lock lock(mutex_);
  Bound st(db_, sql::kGetMusicLayer);
  st.Int(layerId);
  const int rc = st.Step();
  if (rc != kSqliteRow) return NotFound(rc);
  layer = ReadMusicLayer(st.Row());
  return true;
}

bool SettingsStore::UpdateMusicLayer(const MusicLayerRecord& layer) {
  Lock lock(mutex_);
  Bound st(db_, sql::kUpdateMusicLayer);
  st.Int(layer.deviceindex).Int(layer.foremode).Int(layer.fore_amplitude).Int(layer.backmode);
  st.Int(layer.backb_right).Int(1);
  return Finished(st.Step());
}

// --- Transactions across operations ----------------------------------------------------------

SettingsTransaction::SettingsTransaction(SettingsStore& store) : store_(store) {
  Lock lock(store_.mutex_);
  scope_ = std::make_unique<SQLiteWriteScope>(store_.db_);
  if (!scope_->IsActive()) store_.Failed(scope_->BeginResult());
}

SettingsTransaction::~SettingsTransaction() {
  Lock lock(store_.mutex_);
  scope_.reset();
}

bool SettingsTransaction::IsActive() const {
  Lock lock(store_.mutex_);
  return scope_->IsActive();
}

bool SettingsTransaction::Commit() {
  Lock lock(store_.mutex_);
  if (!scope_->IsActive()) return false;
  return store_.Committed(*scope_);
}

bool SettingsStore::GetProfileMusicLayer(int32_t profile, MusicLayerRecord& layer) {
  Lock lock(mutex_);
  Bound st(db_, sql::kGetProfileMusicLayer);
  st.Int(profile);
  const int rc = st.Step();
  if (rc != kSqliteRow) return NotFound(rc);
  layer = ReadMusicLayer(st.Row());
  return true;
}

bool SettingsStore::UpdateProfileMusicLayer(int32_t profile, const MusicLayerRecord& layer) {
  Lock lock(mutex_);
  Bound st(db_, sql::kUpdateProfileMusicLayer);
  st.Int(layer.deviceindex).Int(layer.foremode).Int(layer.fore_amplitude).Int(layer.backmode);
  st.Int(layer.backb_right).Int(profile);
  return Finished(st.Step());
}

}  // namespace corvid
