#include "store/SettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/Text.h"
#include "store/ConfigKeys.h"
#include "store/SettingsStatements.h"

namespace corvid {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

bool StepSucceeded(int rc) { return rc == kSqliteOk || rc == kSqliteRow || rc == kSqliteDone; }

// The bytes must outlive the step: callers keep the std::string alive in their own frame.
int BindText(SQLiteStatement& statement, int index, const std::string& utf8) {
  return statement.BindText(index, utf8.data(), static_cast<int>(utf8.size()));
}

std::wstring ColumnWide(const SQLiteStatement& statement, int index) {
  const char* text = statement.ColumnText(index);
  if (!text) return {};
  return Utf8ToWide(std::string_view(text, static_cast<size_t>(statement.ColumnBytes(index))));
}

bool FileExists(const std::string& utf8Path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(utf8Path), ec);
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

// Steps through every row of a prepared statement into a fresh list.
template <typename Record, typename Reader>
int ReadAll(SQLiteStatement& statement, std::vector<Record>& out, Reader read) {
  while (statement.Step() == kSqliteRow) out.push_back(read(statement));
  return static_cast<int>(out.size());
}

// The five settings both music-layer updates write, parameters 1 to 5.
void BindMusicSettings(SQLiteStatement& st, const MusicLayerRecord& layer) {
  st.BindInt(1, layer.deviceindex);
  st.BindInt(2, layer.foremode);
  st.BindInt(3, layer.fore_amplitude);
  st.BindInt(4, layer.backmode);
  st.BindInt(5, layer.backb_right);
}

// Defaults of a new music layer: deviceindex, foremode, fore_amplitude, backmode,
// backb_right, sel.
constexpr int32_t kMusicDefaults[] = {0, 13, 300, 0, 100, 0};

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

void SettingsStore::ResetDeviceDatabase(const std::wstring& dataFolder, const std::wstring& name) {
  Lock lock(mutex_);
  OpenLocked(SettingsDatabasePath(dataFolder, name));
  ClearAllTablesLocked();
}

bool SettingsStore::OpenLocked(const std::wstring& file) {
  path_ = WideToUtf8(file);
  if (FileExists(path_))
    openSucceeded_ = db_.IsOpen() || db_.Open(path_.c_str(), key_, kOpenExistingFlags);
  else
    openSucceeded_ = CreateSchemaLocked();
  return openSucceeded_;
}

bool SettingsStore::CreateSchema() {
  Lock lock(mutex_);
  return CreateSchemaLocked();
}

bool SettingsStore::CreateSchemaLocked() {
  if (db_.IsOpen()) return true;
  // Without a path SQLite would quietly make a private temporary database instead.
  if (path_.empty()) return false;
  if (!db_.Open(path_.c_str(), key_, kOpenCreateFlags)) return false;
  bool allSucceeded = true;
  for (const char* statement : sql::kSchema)
    allSucceeded = (db_.Exec(statement) == kSqliteOk) && allSucceeded;
  return allSucceeded;
}

void SettingsStore::ClearAllTables() {
  Lock lock(mutex_);
  ClearAllTablesLocked();
}

void SettingsStore::ClearAllTablesLocked() {
  for (const char* statement : sql::kClearAllTables) db_.Exec(statement);
}

bool SettingsStore::Close() {
  Lock lock(mutex_);
  openSucceeded_ = false;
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

int32_t SettingsStore::InsertedRowId(int stepResult) const {
  if (!StepSucceeded(stepResult)) return 0;
  return static_cast<int32_t>(db_.LastInsertRowId());
}

int SettingsStore::CountRows(const char* sql, int32_t profile) {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql);
  st.BindInt(1, profile);
  return st.Step() == kSqliteRow ? st.ColumnInt(0) : 0;
}

// --- Configuration rows --------------------------------------------------------------------

bool SettingsStore::SetConfigValue(int32_t profile, const std::wstring& key,
                                   const std::wstring& value) {
  Lock lock(mutex_);
  const std::string valueUtf8 = WideToUtf8(value);
  const std::string keyUtf8 = WideToUtf8(key);
  SQLiteStatement st;
  db_.Prepare(st, sql::kSetConfigValue);
  BindText(st, 1, valueUtf8);
  st.BindInt(2, profile);
  BindText(st, 3, keyUtf8);
  return StepSucceeded(st.Step());
}

bool SettingsStore::GetConfigValue(int32_t profile, const std::wstring& key,
                                   std::wstring& value) {
  Lock lock(mutex_);
  value.clear();
  const std::string keyUtf8 = WideToUtf8(key);
  SQLiteStatement st;
  db_.Prepare(st, sql::kGetConfigValue);
  st.BindInt(1, profile);
  BindText(st, 2, keyUtf8);
  if (st.Step() != kSqliteRow) return false;
  value = ColumnWide(st, 0);
  return true;
}

void SettingsStore::InsertDefaultConfig(int32_t profile) {
  Lock lock(mutex_);
  SQLiteStatement st;
  for (const ConfigDefault& row : kDefaultConfigRows) {
    const std::string keyUtf8 = WideToUtf8(row.key);
    const std::string valueUtf8 = WideToUtf8(row.value);
    db_.Prepare(st, sql::kInsertConfigValue);
    st.BindInt(1, profile);
    BindText(st, 2, keyUtf8);
    BindText(st, 3, valueUtf8);
    st.Step();
  }
}

// --- Profiles --------------------------------------------------------------------------------

int32_t SettingsStore::AddProfile(const ProfileRecord& profile) {
  Lock lock(mutex_);
  const std::string nameUtf8 = WideToUtf8(profile.name);
  const std::string appUtf8 = WideToUtf8(profile.app);
  SQLiteStatement st;
  db_.Prepare(st, sql::kAddProfile);
  BindText(st, 1, nameUtf8);
  st.BindInt(2, 0);
  BindText(st, 3, appUtf8);
  st.BindInt(4, 0);
  return InsertedRowId(st.Step());
}

int SettingsStore::LoadProfiles(std::vector<ProfileRecord>& profiles) {
  Lock lock(mutex_);
  profiles.clear();
  SQLiteStatement st;
  db_.Prepare(st, sql::kLoadProfiles);
  return ReadAll(st, profiles, ReadProfile);
}

bool SettingsStore::SetActiveProfile(int32_t profile) {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql::kClearProfileStatus);
  st.BindInt(1, 0);
  st.Step();
  db_.Prepare(st, sql::kSetProfileStatus);
  st.BindInt(1, 1);
  st.BindInt(2, profile);
  return StepSucceeded(st.Step());
}

int32_t SettingsStore::GetActiveProfileId() {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql::kGetActiveProfile);
  st.BindInt(1, 1);
  return st.Step() == kSqliteRow ? st.ColumnInt(0) : 0;
}

// --- Button assignments ----------------------------------------------------------------------

int SettingsStore::LoadKeyAssignments(int32_t profile, int32_t fnLayer,
                                      std::vector<KeyAssignmentRecord>& keys) {
  Lock lock(mutex_);
  keys.clear();
  SQLiteStatement st;
  db_.Prepare(st, sql::kLoadKeyAssignments);
  st.BindInt(1, profile);
  st.BindInt(2, fnLayer);
  return ReadAll(st, keys, ReadKeyAssignment);
}

int32_t SettingsStore::SetMouseKeyAssignment(const KeyAssignmentRecord& key) {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql::kDeleteMouseKeyAssignment);
  st.BindInt(1, key.profile);
  st.BindInt(2, key.fn_layer);
  st.BindInt(3, key.key_code);
  st.Step();
  if (key.macro_value == 0 && key.macro_value2 == 0) return 0;

  const std::string layoutDesc = WideToUtf8(key.layout_desc);
  const std::string macroDesc = WideToUtf8(key.macro_desc);
  db_.Prepare(st, sql::kInsertMouseKeyAssignment);
  st.BindInt(1, key.profile);
  st.BindInt(2, key.fn_layer);
  st.BindInt(3, key.key_code);
  st.BindInt(4, key.layout_value);
  BindText(st, 5, layoutDesc);
  st.BindInt(6, key.macro_type);
  st.BindInt(7, key.macro_value);
  st.BindInt(8, key.macro_value2);
  st.BindInt(9, key.macro_value3);
  BindText(st, 10, macroDesc);
  return InsertedRowId(st.Step());
}

bool SettingsStore::GetMouseKeyAssignment(int32_t profile, int32_t keyCode,
                                          KeyAssignmentRecord& key) {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql::kGetMouseKeyAssignment);
  st.BindInt(1, profile);
  st.BindInt(2, 0);
  st.BindInt(3, keyCode);
  if (st.Step() != kSqliteRow) return false;
  key = ReadKeyAssignment(st);
  return true;
}

int SettingsStore::LoadMouseKeyAssignments(int32_t profile,
                                           std::vector<KeyAssignmentRecord>& keys) {
  Lock lock(mutex_);
  keys.clear();
  SQLiteStatement st;
  db_.Prepare(st, sql::kLoadMouseKeyAssignments);
  st.BindInt(1, profile);
  st.BindInt(2, 0);
  return ReadAll(st, keys, ReadKeyAssignment);
}

// --- Light modes -----------------------------------------------------------------------------

int SettingsStore::CountLights(int32_t profile) { return CountRows(sql::kCountLights, profile); }

int32_t SettingsStore::AddLight(const LightRecord& light) {
  Lock lock(mutex_);
  const std::string nameUtf8 = WideToUtf8(light.name);
  SQLiteStatement st;
  db_.Prepare(st, sql::kAddLight);
  st.BindInt(1, light.profile);
  BindText(st, 2, nameUtf8);
  st.BindInt(3, light.mode);
  st.BindInt(4, light.brightness);
  st.BindInt(5, light.speed);
  st.BindInt(6, light.direction);
  st.BindInt(7, light.colorful);
  st.BindInt(8, light.colorindex);
  st.BindInt(9, light.color_value);
  st.BindInt(10, light.config_func);
  st.BindInt(11, light.reserved);
  st.BindInt(12, light.status);
  return InsertedRowId(st.Step());
}

bool SettingsStore::UpdateLight(int32_t profile, int32_t mode, const LightRecord& light) {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql::kUpdateLight);
  st.BindInt(1, light.brightness);
  st.BindInt(2, light.speed);
  st.BindInt(3, light.direction);
  st.BindInt(4, light.colorful);
  st.BindInt(5, light.colorindex);
  st.BindInt(6, light.color_value);
  st.BindInt(7, light.config_func);
  st.BindInt(8, light.reserved);
  st.BindInt(9, profile);
  st.BindInt(10, mode);
  return StepSucceeded(st.Step());
}

bool SettingsStore::SetActiveLight(int32_t profile, int32_t mode) {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql::kClearLightStatus);
  st.BindInt(1, 0);
  st.BindInt(2, profile);
  st.Step();
  db_.Prepare(st, sql::kSetLightStatus);
  st.BindInt(1, 1);
  st.BindInt(2, profile);
  st.BindInt(3, mode);
  return StepSucceeded(st.Step());
}

int32_t SettingsStore::GetActiveLightMode(int32_t profile) {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql::kGetActiveLightMode);
  st.BindInt(1, profile);
  st.BindInt(2, 1);
  return st.Step() == kSqliteRow ? st.ColumnInt(0) : 0;
}

bool SettingsStore::GetLight(int32_t profile, int32_t mode, LightRecord& light) {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql::kGetLight);
  st.BindInt(1, profile);
  st.BindInt(2, mode);
  if (st.Step() != kSqliteRow) return false;
  light = ReadLight(st);
  return true;
}

int SettingsStore::LoadLights(int32_t profile, std::vector<LightRecord>& lights) {
  Lock lock(mutex_);
  lights.clear();
  SQLiteStatement st;
  db_.Prepare(st, sql::kLoadLights);
  st.BindInt(1, profile);
  return ReadAll(st, lights, ReadLight);
}

int SettingsStore::AddLightsIfNone(int32_t profile, const std::vector<LightRecord>& rows, int32_t activeMode) {
  Lock lock(mutex_);
  if (rows.empty() || db_.Exec(sql::kBeginImmediate) != kSqliteOk) return 0;
  if (CountLights(profile) != 0) {
    db_.Exec(sql::kRollback);
    return 0;
  }
  bool written = true;
  bool hasActiveMode = false;
  for (const LightRecord& template_row : rows) {
    LightRecord row = template_row;
    row.profile = profile;
    hasActiveMode = hasActiveMode || row.mode == activeMode;
    written = written && AddLight(row) != 0;
  }
  written = written && SetActiveLight(profile, hasActiveMode ? activeMode : rows.front().mode);
  if (written && db_.Exec(sql::kCommit) == kSqliteOk) return static_cast<int>(rows.size());
  db_.Exec(sql::kRollback);
  return 0;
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
  const std::string nameUtf8 = WideToUtf8(macro.name);
  SQLiteStatement st;
  db_.Prepare(st, sql::kAddMacro);
  st.BindInt(1, macro.play_times);
  st.BindInt(2, macro.delay_type);
  st.BindInt(3, macro.delay_time);
  st.BindInt(4, macro.link_count);
  st.BindInt(5, macro.loop_type);
  BindText(st, 6, nameUtf8);
  return InsertedRowId(st.Step());
}

bool SettingsStore::RenameMacro(int32_t macroId, const std::wstring& name) {
  Lock lock(mutex_);
  const std::string nameUtf8 = WideToUtf8(name);
  SQLiteStatement st;
  db_.Prepare(st, sql::kRenameMacro);
  BindText(st, 1, nameUtf8);
  st.BindInt(2, macroId);
  return StepSucceeded(st.Step());
}

bool SettingsStore::UpdateMacroPlayback(const MacroRecord& macro) {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql::kUpdateMacroPlayback);
  st.BindInt(1, macro.play_times);
  st.BindInt(2, macro.delay_type);
  st.BindInt(3, macro.delay_time);
  st.BindInt(4, macro.loop_type);
  st.BindInt(5, macro.macro_id);
  return StepSucceeded(st.Step());
}

bool SettingsStore::DeleteMacro(int32_t macroId) {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql::kDeleteMacro);
  st.BindInt(1, macroId);
  if (!StepSucceeded(st.Step())) return false;

  db_.Prepare(st, sql::kDeleteMacroEvents);
  st.BindInt(1, macroId);
  st.Step();

  db_.Prepare(st, sql::kDeleteMacroKeyAssignments);
  st.BindInt(1, kMacroKeyFunctionType);
  st.BindInt(2, macroId);
  return StepSucceeded(st.Step());
}

bool SettingsStore::GetMacroPlayTimes(int32_t macroId, int32_t& playTimes) {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql::kGetMacroPlayTimes);
  st.BindInt(1, macroId);
  if (st.Step() != kSqliteRow) return false;
  playTimes = st.ColumnInt(0);
  return true;
}

bool SettingsStore::GetMacro(int32_t macroId, MacroRecord& macro) {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql::kGetMacro);
  st.BindInt(1, macroId);
  if (st.Step() != kSqliteRow) return false;
  macro = ReadMacro(st);
  return true;
}

int SettingsStore::LoadMacros(std::vector<MacroRecord>& macros) {
  Lock lock(mutex_);
  macros.clear();
  SQLiteStatement st;
  db_.Prepare(st, sql::kLoadMacros);
  return ReadAll(st, macros, ReadMacro);
}

int32_t SettingsStore::AddMacroEvent(const MacroEventRecord& event) {
  Lock lock(mutex_);
  const std::string descUtf8 = WideToUtf8(event.desc);
  SQLiteStatement st;
  db_.Prepare(st, sql::kAddMacroEvent);
  st.BindInt(1, event.macro_id);
  st.BindInt(2, event.type);
  st.BindInt(3, event.record_index);
  BindText(st, 4, descUtf8);
  st.BindInt(5, event.value);
  st.BindInt(6, event.delay_time);
  return InsertedRowId(st.Step());
}

void SettingsStore::AddMacroEvents(std::vector<MacroEventRecord>& events) {
  Lock lock(mutex_);
  {
    SQLiteAutoTransaction transaction(db_);
    for (const MacroEventRecord& event : events) AddMacroEvent(event);
    transaction.Commit();
  }
  events.clear();
}

int SettingsStore::LoadMacroEvents(int32_t macroId, std::vector<MacroEventRecord>& events) {
  Lock lock(mutex_);
  events.clear();
  SQLiteStatement st;
  db_.Prepare(st, sql::kLoadMacroEvents);
  st.BindInt(1, macroId);
  return ReadAll(st, events, ReadMacroEvent);
}

bool SettingsStore::DeleteMacroEvents(int32_t macroId) {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql::kDeleteMacroEvents);
  st.BindInt(1, macroId);
  return StepSucceeded(st.Step());
}

// --- Music light settings --------------------------------------------------------------------

int SettingsStore::CountMusicLayers(int32_t profile) {
  return CountRows(sql::kCountMusicLayers, profile);
}

int32_t SettingsStore::AddMusicLayer(int32_t profile, const std::wstring& name) {
  Lock lock(mutex_);
  const std::string nameUtf8 = WideToUtf8(name);
  SQLiteStatement st;
  db_.Prepare(st, sql::kAddMusicLayer);
  st.BindInt(1, profile);
  BindText(st, 2, nameUtf8);
  for (int i = 0; i < 6; ++i) st.BindInt(3 + i, kMusicDefaults[i]);
  return InsertedRowId(st.Step());
}

bool SettingsStore::GetMusicLayer(int32_t layerId, MusicLayerRecord& layer) {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql::kGetMusicLayer);
  st.BindInt(1, layerId);
  if (st.Step() != kSqliteRow) return false;
  layer = ReadMusicLayer(st);
  return true;
}

bool SettingsStore::UpdateMusicLayer(const MusicLayerRecord& layer) {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql::kUpdateMusicLayer);
  BindMusicSettings(st, layer);
  st.BindInt(6, 1);
  return StepSucceeded(st.Step());
}

bool SettingsStore::GetProfileMusicLayer(int32_t profile, MusicLayerRecord& layer) {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql::kGetProfileMusicLayer);
  st.BindInt(1, profile);
  if (st.Step() != kSqliteRow) return false;
  layer = ReadMusicLayer(st);
  return true;
}

bool SettingsStore::UpdateProfileMusicLayer(int32_t profile, const MusicLayerRecord& layer) {
  Lock lock(mutex_);
  SQLiteStatement st;
  db_.Prepare(st, sql::kUpdateProfileMusicLayer);
  BindMusicSettings(st, layer);
  st.BindInt(6, profile);
  return StepSucceeded(st.Step());
}

}  // namespace corvid
