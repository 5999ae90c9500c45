#pragma once
// The per-user settings database: one SQLite file shared by every mouse model, holding the
// profiles, their configuration rows, button assignments, light modes, music settings and
// the macros. Every statement the program runs against it lives here.
//
// Thread use: the UI thread and the device worker both call in. One lock is held for the
// whole of every operation, so a reader never sees half of a multi-statement write (a macro's
// events, a reset) and the connection is never closed under a running statement.
//
// Process use: the window and any number of corvidctl runs may use the file at once. Each
// waits for the others' locks (up to the busy timeout), every multi-statement write is one
// transaction that takes the write lock first, and the initial profiles are created (or
// completed) in one such transaction, so concurrent first runs never leave half a database.
//
// Failures are results: with the store closed (or the file unusable) reads report "not
// found", counts and lists are empty, inserts give id 0 and writes false. Status() says why
// an open failed and LastFailure() why the last statement did.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "store/Records.h"
#include "store/SQLite.h"
#include "store/StoreStatus.h"

namespace corvid {

// The file name of the database carries this second form of the product name.
inline constexpr wchar_t kDatabaseProductName[] = L"Ardenza V4 Max Gaming Mouse(209)_V2";

// The key function type of a button that plays a macro (macro_value is then the macro id).
inline constexpr int32_t kMacroKeyFunctionType = 3;

// <data folder>db/<name>_data_v6.db
std::wstring SettingsDatabasePath(const std::wstring& dataFolder, const std::wstring& name);

// What a configuration write did.
enum class ConfigWrite {
  kStored,  // the row was changed
  kNoRow,   // the profile has no row for the key: nothing was stored
  kFailed,  // the statement failed (LastFailure says why)
};

// The profiles a database starts with: one per name, in order. The first
// `profiles_with_defaults` of them get the default configuration rows and the first becomes
// active.
struct InitialProfiles {
  std::vector<std::wstring> names;
  int profiles_with_defaults = 0;
};

enum class ProfileSetup {
  kReady,     // nothing was missing
  kCreated,   // the database had no profile; the initial ones were created
  kRepaired,  // missing profiles, default rows or the active mark were added
  kFailed,    // nothing was changed (closed store, locked or read-only file, ...)
};

class SettingsStore {
 public:
  // The process's store, created on first use; its connection is closed at exit, the object
  // itself stays so that a thread still running then fails quietly instead of crashing.
  static SettingsStore& Instance();

  // Separate stores (tests, tools) work on files of their own.
  SettingsStore() = default;
  ~SettingsStore() = default;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // --- Opening and maintenance ---------------------------------------------------------
  // Opens the existing file, or creates it with the schema when it is absent. A connection
  // that is already open is kept. The db folder must exist: the store never creates folders,
  // so a missing one leaves the store closed. Returns (and remembers) whether it opened.
  //
  // An existing file is checked before it is used: a file that is no SQLite database at all
  // is moved aside to "<file>.<date>-<time>.bak" (never deleted) and a fresh database takes
  // its place; a damaged file, one with other tables, a read-only or a locked file leaves the
  // store closed and untouched. An empty file (or one another process is just creating) gets
  // the schema. Status() tells which of these happened.
  bool OpenDeviceDatabase(const std::wstring& dataFolder, const std::wstring& name);
  // What selecting a device does: close a connection that opened before, then open again.
  bool ReopenDeviceDatabase(const std::wstring& dataFolder, const std::wstring& name);
  // Any settings file by its full path (tools, tests), reopened as above; a missing file is
  // created with the schema when its folder exists.
  bool OpenDatabaseFile(const std::wstring& file);
  // Restore defaults: open as above, then empty everything but the macros. True when the
  // tables were emptied.
  bool ResetDeviceDatabase(const std::wstring& dataFolder, const std::wstring& name);
  // With a connection open this does nothing and reports success. Otherwise it creates and
  // opens the file and builds the schema in one transaction; false if the file could not be
  // opened or the schema not built (the store is then closed).
  bool CreateSchema();
  // Empties every table but t_macro_data and t_macrorecord, and restarts the ids at 1; all or
  // nothing.
  bool ClearAllTables();
  bool Close();

  bool IsOpen() const;
  // The result of the last open attempt.
  bool OpenSucceeded() const;
  std::string DatabasePathUtf8() const;
  // What the last open found (kClosed before any).
  StoreStatus Status() const;
  // Why the last failing statement failed since the last open; kUsable when none failed.
  StoreStatus LastFailure() const;
  // How long statements wait for another process's lock; applies to the open connection and
  // later opens.
  void SetBusyTimeout(int milliseconds);

  // --- Configuration rows ----------------------------------------------------------------
  // Updates existing rows only; a key without a row stays absent (and this still succeeds).
  bool SetConfigValue(int32_t profile, const std::wstring& key, const std::wstring& value);
  // The same write, saying whether a row was there to change.
  ConfigWrite StoreConfigValue(int32_t profile, const std::wstring& key, const std::wstring& value);
  // value is emptied first; true when a row was found.
  bool GetConfigValue(int32_t profile, const std::wstring& key, std::wstring& value);
  // Appends the 55 default rows of one profile, without looking for rows already there; all
  // or nothing.
  bool InsertDefaultConfig(int32_t profile);

  // --- Profiles ----------------------------------------------------------------------------
  // Stores name and app with status 0 and type 0; returns the new profile id or 0.
  int32_t AddProfile(const ProfileRecord& profile);
  int LoadProfiles(std::vector<ProfileRecord>& profiles);
  // An empty database gets the initial profiles: the names in order, the default rows for
  // the first profiles_with_defaults of them, the first active. A database that has profiles
  // but lacks some of this (fewer profiles than names, default rows missing for the first
  // profiles in id order, no active profile) is completed: missing profiles are added with
  // their names, missing default rows are inserted, and the first profile is made active.
  // Nothing present is changed or removed. One transaction that takes the write lock first,
  // and only when something is missing, so concurrent callers create everything once.
  ProfileSetup EnsureInitialProfiles(const InitialProfiles& initial);
  // Makes `profile` the only active one, both statements in one transaction. An id without a
  // row still succeeds and leaves no profile active.
  bool SetActiveProfile(int32_t profile);
  // The profile whose status is 1; 0 when none is.
  int32_t GetActiveProfileId();

  // --- Button assignments ----------------------------------------------------------------
  int LoadKeyAssignments(int32_t profile, int32_t fnLayer, std::vector<KeyAssignmentRecord>& keys);
  // Replaces the button's row. A record with macro_value and macro_value2 both 0 is the
  // button's factory function: its row is removed, nothing is inserted and the result is 0.
  int32_t SetMouseKeyAssignment(const KeyAssignmentRecord& key);
  // Only fn_layer 0 rows exist for mouse buttons.
  bool GetMouseKeyAssignment(int32_t profile, int32_t keyCode, KeyAssignmentRecord& key);
  int LoadMouseKeyAssignments(int32_t profile, std::vector<KeyAssignmentRecord>& keys);

  // --- Light modes -------------------------------------------------------------------------
  int CountLights(int32_t profile);
  // Stores every field but light_id; returns the new light_id or 0.
  int32_t AddLight(const LightRecord& light);
  // Writes brightness through reserved of the row (profile, mode).
  bool UpdateLight(int32_t profile, int32_t mode, const LightRecord& light);
  // Makes mode the profile's only active light mode; other profiles keep theirs.
  bool SetActiveLight(int32_t profile, int32_t mode);
  // 0 when the profile has no active mode.
  int32_t GetActiveLightMode(int32_t profile);
  bool GetLight(int32_t profile, int32_t mode, LightRecord& light);
  int LoadLights(int32_t profile, std::vector<LightRecord>& lights);
  // A profile's first light rows: when it has none, adds `rows` in order and makes
  // `activeMode` active (the first row when no row has that mode), all in one write
  // transaction, so two threads or programs can never both add them. Returns the number of
  // rows added: 0 when the profile already had rows or when they could not all be written
  // (nothing is then left half-written).
  int AddLightsIfNone(int32_t profile, const std::vector<LightRecord>& rows, int32_t activeMode);

  // --- Macros ------------------------------------------------------------------------------
  // A new macro played once with recorded delays; returns its id or 0.
  int32_t AddMacro(const std::wstring& name);
  int32_t AddMacroWithSettings(const MacroRecord& macro);
  bool RenameMacro(int32_t macroId, const std::wstring& name);
  // Writes play_times, delay_type, delay_time and loop_type; link_count and name stay.
  bool UpdateMacroPlayback(const MacroRecord& macro);
  // Removes the macro, its events and the keyboard key rows that play it. Mouse button rows
  // are left as they are.
  bool DeleteMacro(int32_t macroId);
  bool GetMacroPlayTimes(int32_t macroId, int32_t& playTimes);
  bool GetMacro(int32_t macroId, MacroRecord& macro);
  int LoadMacros(std::vector<MacroRecord>& macros);
  int32_t AddMacroEvent(const MacroEventRecord& event);
  // All events in one transaction, all or none; the list is consumed (left empty).
  bool AddMacroEvents(std::vector<MacroEventRecord>& events);
  // In record_index order.
  int LoadMacroEvents(int32_t macroId, std::vector<MacroEventRecord>& events);
  bool DeleteMacroEvents(int32_t macroId);

  // --- Writes that belong together ---------------------------------------------------------
  // Replaces all events of a macro by `events` in one transaction, so a reader (the worker
  // sending the macro) sees the old events or the new ones, never a mix. False, with the old
  // events kept, when any statement fails.
  bool ReplaceMacroEvents(int32_t macroId, std::span<const MacroEventRecord> events);

  class Batch;
  // Runs `body` inside one write transaction: committed when it returns true, rolled back
  // (nothing written) when it returns false or the commit fails. The body writes through the
  // batch only; calling the store's own operations from it is not allowed.
  bool WriteBatch(const std::function<bool(Batch&)>& body);

  // --- Music light settings --------------------------------------------------------------
  int CountMusicLayers(int32_t profile);
  // A layer with the default music settings; returns its layer_id or 0.
  int32_t AddMusicLayer(int32_t profile, const std::wstring& name);
  bool GetMusicLayer(int32_t layerId, MusicLayerRecord& layer);
  // The music settings are kept in the row with layer_id 1: that row is written whatever
  // layer_id the record carries.
  bool UpdateMusicLayer(const MusicLayerRecord& layer);
  // The music settings of one profile live in its first row (by layer_id). A profile
  // without a row is left without one by the update (which still succeeds).
  bool GetProfileMusicLayer(int32_t profile, MusicLayerRecord& layer);
  bool UpdateProfileMusicLayer(int32_t profile, const MusicLayerRecord& layer);

 private:
  friend class SettingsTransaction;

  bool OpenLocked(const std::wstring& file);
  bool OpenFileLocked(bool create);
  bool ReplaceWithFreshLocked();
  bool MoveAsideLocked();
  bool PrepareOpenedLocked();
  bool CheckIntegrityLocked();
  bool EnsureSchemaLocked();
  bool CreateSchemaLocked();
  bool FailOpen(StoreCondition condition, int code = 0, const std::wstring& detail = {});
  bool ClearAllTablesLocked();
  struct ProfileSurvey;
  ProfileSurvey SurveyProfilesLocked(const InitialProfiles& initial);
  std::vector<std::wstring> DefaultKeysPresentLocked(int32_t profile);
  bool InsertDefaultRowsLocked(int32_t profile, const std::vector<std::wstring>& present_keys);
  int CountRows(const char* sql, int32_t profile);
  // Remembers why a statement failed; returns false for use in return statements.
  bool Failed(int code);
  bool Finished(int stepResult);
  // For a lookup whose row was not there (or whose statement failed): false.
  bool NotFound(int stepResult);
  int32_t InsertedRowId(int stepResult);
  bool Committed(SQLiteWriteScope& scope);

  mutable std::recursive_mutex mutex_;
  SQLiteDB db_;
  std::string path_;  // UTF-8, as SQLite wants it
  std::string key_;   // always empty: the file is not encrypted
  bool openSucceeded_ = false;
  StoreStatus status_;
  StoreStatus lastFailure_ = {StoreCondition::kUsable, {}, {}, 0, {}};
};

// Holds the settings file's write lock across several operations of one store, from any of
// its threads: a front end that stores a value and then has the worker send what was stored
// keeps another process from changing the rows in between. Operations run meanwhile join
// the transaction; the changes are kept only when Commit succeeds (destruction without it
// rolls them back).
class SettingsTransaction {
 public:
  explicit SettingsTransaction(SettingsStore& store);
  ~SettingsTransaction();
  SettingsTransaction(const SettingsTransaction&) = delete;
  SettingsTransaction& operator=(const SettingsTransaction&) = delete;

  // False when the store is closed or the lock could not be had (the store's LastFailure
  // says why).
  bool IsActive() const;
  bool Commit();

 private:
  SettingsStore& store_;
  std::unique_ptr<SQLiteWriteScope> scope_;
};

// The writes a WriteBatch body may make. Each answers as the store operation of the same
// name does, except that a new id that does not fit a positive 32-bit id is a failure (0).
class SettingsStore::Batch {
 public:
  int32_t AddMacroWithSettings(const MacroRecord& macro);
  bool AddMacroEvent(const MacroEventRecord& event);
  bool DeleteMacroEvents(int32_t macroId);
  // Replaces the button's row; a record with macro_value and macro_value2 both 0 only
  // removes it (the button's factory function).
  bool SetMouseKeyAssignment(const KeyAssignmentRecord& key);

 private:
  friend class SettingsStore;
  explicit Batch(SQLiteDB& db) : db_(db) {}
  SQLiteDB& db_;
};

}  // namespace corvid
