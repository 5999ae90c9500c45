#pragma once
// The per-user settings database: one SQLite file shared by every mouse model, holding the
// profiles, their configuration rows, button assignments, light modes, music settings and
// the macros. Every statement the program runs against it lives here.
//
// Thread use: the UI thread and the device worker both call in. One lock is held for the
// whole of every operation, so a reader never sees half of a multi-statement write (a macro's
// events, a reset) and the connection is never closed under a running statement.
//
// Failures are results: with the store closed (or the file unreadable) reads report "not
// found", counts and lists are empty, inserts give id 0 and writes false.

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "store/Records.h"
#include "store/SQLite.h"

namespace corvid {

// The file name of the database carries this second form of the product name.
inline constexpr wchar_t kDatabaseProductName[] = L"Ardenza V4 Max Gaming Mouse(209)_V2";

// The key function type of a button that plays a macro (macro_value is then the macro id).
inline constexpr int32_t kMacroKeyFunctionType = 3;

// <data folder>db/<name>_data_v6.db
std::wstring SettingsDatabasePath(const std::wstring& dataFolder, const std::wstring& name);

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
  bool OpenDeviceDatabase(const std::wstring& dataFolder, const std::wstring& name);
  // What selecting a device does: close a connection that opened before, then open again.
  bool ReopenDeviceDatabase(const std::wstring& dataFolder, const std::wstring& name);
  // Any settings file by its full path (tools, tests), reopened as above; a missing file is
  // created with the schema when its folder exists.
  bool OpenDatabaseFile(const std::wstring& file);
  // Restore defaults: open as above, then empty everything but the macros.
  void ResetDeviceDatabase(const std::wstring& dataFolder, const std::wstring& name);
  // With a connection open this does nothing and reports success. Otherwise it creates and
  // opens the file and runs every schema statement; false if the file could not be opened or
  // any statement failed (the connection then stays open).
  bool CreateSchema();
  // Empties every table but t_macro_data and t_macrorecord, and restarts the ids at 1.
  void ClearAllTables();
  bool Close();

  bool IsOpen() const;
  // The result of the last open attempt.
  bool OpenSucceeded() const;
  std::string DatabasePathUtf8() const;

  // --- Configuration rows ----------------------------------------------------------------
  // Updates existing rows only; a key without a row stays absent (and this still succeeds).
  bool SetConfigValue(int32_t profile, const std::wstring& key, const std::wstring& value);
  // value is emptied first; true when a row was found.
  bool GetConfigValue(int32_t profile, const std::wstring& key, std::wstring& value);
  // Appends the 55 default rows of one profile, without looking for rows already there.
  void InsertDefaultConfig(int32_t profile);

  // --- Profiles ----------------------------------------------------------------------------
  // Stores name and app with status 0 and type 0; returns the new profile id or 0.
  int32_t AddProfile(const ProfileRecord& profile);
  int LoadProfiles(std::vector<ProfileRecord>& profiles);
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
  // All events in one transaction; the list is consumed (left empty).
  void AddMacroEvents(std::vector<MacroEventRecord>& events);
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

 private:
  bool OpenLocked(const std::wstring& file);
  bool CreateSchemaLocked();
  void ClearAllTablesLocked();
  bool CloseLocked();
  int32_t InsertedRowId(int stepResult) const;
  int CountRows(const char* sql, int32_t profile);

  mutable std::recursive_mutex mutex_;
  SQLiteDB db_;
  std::string path_;  // UTF-8, as SQLite wants it
  std::string key_;   // always empty: the file is not encrypted
  bool openSucceeded_ = false;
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
