/*
 * Holds every SQL text the settings store runs, as compile-time strings that SettingsStore.cpp and
 * SettingsBatch.cpp prepare on demand. kSchema is run both on the real file and, once per process,
 * in an in-memory database, whose resulting columns become the reference InspectSchema compares an
 * opened file against. Each `?` is bound by position, in the order the callers add values, so
 * reordering a placeholder means reordering its binding calls too. The `SELECT *` texts hand back
 * columns in table-definition order, which the Read* helpers index by number.
 */
#pragma once
// Every statement the settings store runs, byte for byte as the store has always written
// them: existing files were created by these texts, and sqlite_master keeps them.

#include <array>

namespace corvid::sql {

// The schema, in creation order.
inline constexpr std::array<const char*, 19> kSchema = {
    "CREATE TABLE IF NOT EXISTS t_configdata(config_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "profile INTEGER, key TEXT, value TEXT)",
    "CREATE TABLE IF NOT EXISTS t_profile_data(profile INTEGER PRIMARY KEY AUTOINCREMENT, "
    "name TEXT, status INTEGER, app TEXT, type INTEGER)",
    "CREATE INDEX IF NOT EXISTS profileindex ON t_profile_data(profile)",
    "CREATE TABLE IF NOT EXISTS t_key_macro_data(key_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "profile INTEGER, fn_layer INTEGER, key_code INTEGER, layout_value INTEGER, layout_desc TEXT, "
    "macro_type INTEGER, macro_value INTEGER, macro_value2 INTEGER, macro_value3 INTEGER, "
    "macro_desc TEXT)",
    "CREATE INDEX IF NOT EXISTS keyindex ON t_key_macro_data(key_id)",
    "CREATE TABLE IF NOT EXISTS t_mousekey_macro_data(key_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "profile INTEGER, fn_layer INTEGER, key_code INTEGER, layout_value INTEGER, layout_desc TEXT, "
    "macro_type INTEGER, macro_value INTEGER, macro_value2 INTEGER, macro_value3 INTEGER, "
    "macro_desc TEXT)",
    "CREATE INDEX IF NOT EXISTS mousekeyindex ON t_mousekey_macro_data(key_id)",
    "CREATE TABLE IF NOT EXISTS t_key_otherdata(macro_value INTEGER PRIMARY KEY AUTOINCREMENT, "
    "macro_desc TEXT, param TEXT, type INTEGER)",
    "CREATE INDEX IF NOT EXISTS otheridindex ON t_key_otherdata(macro_value)",
    "CREATE TABLE IF NOT EXISTS t_macro_data(macro_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "play_times INTEGER, delay_type INTEGER, delay_time INTEGER, link_count INTEGER, "
    "loop_type INTEGER, name TEXT)",
    "CREATE INDEX IF NOT EXISTS macroidindex ON t_macro_data(macro_id)",
    "CREATE TABLE IF NOT EXISTS t_macrorecord(record_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "macro_id INTEGER, type INTEGER, record_index INTEGER, desc TEXT, value INTEGER, "
    "delay_time INTEGER)",
    "CREATE INDEX IF NOT EXISTS macrorecordindex ON t_macrorecord(record_id)",
    "CREATE TABLE IF NOT EXISTS t_light_data(light_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "profile INTEGER, name TEXT, mode INTEGER, brightness INTEGER, speed INTEGER, "
    "direction INTEGER, colorful INTEGER, colorindex INTEGER, color_value INTEGER, "
    "config_func INTEGER, reserved INTEGER, status INTEGER)",
    "CREATE INDEX IF NOT EXISTS lightindex ON t_light_data(light_id)",
    "CREATE TABLE IF NOT EXISTS t_key_light_data(keylight_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "profile INTEGER, light_id INTEGER, key_code INTEGER, key_rgb INTEGER)",
    "CREATE INDEX IF NOT EXISTS keylightindex ON t_key_light_data(keylight_id)",
    "CREATE TABLE IF NOT EXISTS t_musiclayer_data(layer_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "profile INTEGER, name TEXT, deviceindex INTEGER, foremode INTEGER, fore_amplitude INTEGER, "
    "backmode INTEGER, backb_right INTEGER, sel INTEGER)",
    "CREATE INDEX IF NOT EXISTS musiclayerindex ON t_musiclayer_data(layer_id)",
};

// Restore defaults: everything but the macros, then the id counters.
inline constexpr std::array<const char*, 9> kClearAllTables = {
    "DELETE FROM t_configdata",
    "DELETE FROM t_profile_data",
    "DELETE FROM t_key_macro_data",
    "DELETE FROM t_mousekey_macro_data",
    "DELETE FROM t_key_otherdata",
    "DELETE FROM t_light_data",
    "DELETE FROM t_key_light_data",
    "DELETE FROM t_musiclayer_data",
    "DELETE FROM sqlite_sequence",
};

// Configuration rows.
inline constexpr char kSetConfigValue[] =
    "UPDATE t_configdata SET value = ? WHERE profile = ? and key = ?";
// GetConfigValue reads only the first row this returns; with no row it clears the output and
// reports not found.
inline constexpr char kGetConfigValue[] =
    "SELECT value FROM t_configdata WHERE profile = ? and key = ?";
// InsertDefaultRowsLocked runs this once per default key the profile lacks; StoreConfigValue
// reports kNoRow when the UPDATE above matched nothing, and this insert is how such a row comes to
// exist.
inline constexpr char kInsertConfigValue[] =
    "INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?);";
// Which keys a profile has rows for (completing the initial profiles).
inline constexpr char kLoadConfigKeys[] = "SELECT key FROM t_configdata WHERE profile = ?";

// Profiles.
inline constexpr char kAddProfile[] =
    "INSERT INTO t_profile_data(name, status, app, type) VALUES (?, ?, ?, ?);";
// No ORDER BY, so SurveyProfilesLocked sorts the result by id itself; ReadProfile expects columns
// 0 to 4 as t_profile_data defines them.
inline constexpr char kLoadProfiles[] = "SELECT * FROM t_profile_data";
// Touches every profile; SetActiveProfile binds 0 here and then 1 with the next statement in one
// write scope, so once it commits only the chosen profile holds 1.
inline constexpr char kClearProfileStatus[] = "UPDATE t_profile_data SET status = ?";
// A profile id with no row matches nothing here, yet the step still finishes as success, so the
// commit leaves no active profile.
inline constexpr char kSetProfileStatus[] =
    "UPDATE t_profile_data SET status = ? WHERE profile = ?";
// Bound with 1; GetActiveProfileId takes the first row and returns 0 when there is none, which
// EnsureInitialProfiles reads as no active profile.
inline constexpr char kGetActiveProfile[] =
    "SELECT profile FROM t_profile_data WHERE status = ?";

// Button assignments.
inline constexpr char kLoadKeyAssignments[] =
    "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ?";
// Run before the insert so the insert replaces the old row; when macro_value and macro_value2 are
// both 0 the delete alone is committed, clearing the assignment.
inline constexpr char kDeleteMouseKeyAssignment[] =
    "DELETE FROM t_mousekey_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?";
// S2: 21 blanks after "layout_desc,", five tabs before VALUES.
inline constexpr char kInsertMouseKeyAssignment[] =
    "INSERT INTO t_mousekey_macro_data(profile, fn_layer, key_code, layout_value, layout_desc,"
    "                     macro_type, macro_value, macro_value2, macro_value3, macro_desc) "
    "\t\t\t\t\t VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
// GetMouseKeyAssignment always binds fn_layer 0.
inline constexpr char kGetMouseKeyAssignment[] =
    "SELECT * FROM t_mousekey_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?";
// LoadMouseKeyAssignments also binds fn_layer 0, so only the base layer's rows come back.
inline constexpr char kLoadMouseKeyAssignments[] =
    "SELECT * FROM t_mousekey_macro_data WHERE profile = ? and fn_layer = ?";

// Light modes.
inline constexpr char kCountLights[] = "select count(*) FROM t_light_data WHERE profile = ?";
// S3
inline constexpr char kAddLight[] =
    "INSERT INTO t_light_data(profile, name, mode, brightness, speed, direction, "
    "\t\t\t\t\t colorful, colorindex, color_value, config_func, reserved, status) "
    "\t\t\t\t\t VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
// Ten parameters: the eight settings, then profile and mode to pick the row; name and status stay
// as they are, and a pair with no row still counts as success.
inline constexpr char kUpdateLight[] =
    "UPDATE t_light_data SET brightness = ?, speed = ?, direction = ?, colorful = ?, "
    "colorindex = ?,\t\t\t color_value = ?, config_func = ?, reserved = ? "
    "WHERE profile = ? AND mode = ?";
// Only the profile's own rows: each profile keeps its own active light mode, and clearing
// every profile's rows here would leave the others with no active mode at all.
inline constexpr char kClearLightStatus[] = "UPDATE t_light_data SET status = ? WHERE profile = ?";
// The second step of SetActiveLight, after kClearLightStatus has set the profile's rows to 0 in
// the same write scope.
inline constexpr char kSetLightStatus[] =
    "UPDATE t_light_data SET status = ? WHERE profile = ? and mode = ?";
// Bound with status 1; the first matching row wins, and 0 comes back when the profile has none.
inline constexpr char kGetActiveLightMode[] =
    "SELECT mode FROM t_light_data WHERE profile = ? and status = ?";
// ReadLight reads columns 0 to 12 in t_light_data order.
inline constexpr char kGetLight[] = "SELECT * FROM t_light_data WHERE profile = ? AND mode = ?";
inline constexpr char kLoadLights[] = "SELECT * FROM t_light_data WHERE profile = ?";
// A write transaction from the start, so that two programs creating a profile's light rows
// at the same moment take turns instead of both finding none.
inline constexpr char kBeginImmediate[] = "BEGIN IMMEDIATE";
inline constexpr char kCommit[] = "COMMIT";
inline constexpr char kRollback[] = "ROLLBACK";

// Macros.
inline constexpr char kAddMacro[] =
    "INSERT INTO t_macro_data(play_times, delay_type, delay_time, link_count, loop_type, name) "
    "VALUES (?, ?, ?, ?, ?, ?);";
// A macro id with no row changes nothing and still reports success.
inline constexpr char kRenameMacro[] = "UPDATE t_macro_data SET name = ? WHERE macro_id = ?";
// Parameter order is play_times, delay_type, delay_time, loop_type, then macro_id; link_count and
// name are left untouched.
inline constexpr char kUpdateMacroPlayback[] =
    "UPDATE t_macro_data SET play_times = ?, delay_type = ?, \t\t\t\t\t delay_time = ?, "
    "loop_type = ? WHERE macro_id = ?";
// DeleteMacro runs this, then kDeleteMacroEvents, then kDeleteMacroKeyAssignments, all in one
// write scope, so no part is kept unless all three finish.
inline constexpr char kDeleteMacro[] = "DELETE FROM t_macro_data WHERE macro_id = ?";
// Also the first step of ReplaceMacroEvents, whose batch then inserts the new list under the same
// macro id.
inline constexpr char kDeleteMacroEvents[] = "DELETE FROM t_macrorecord WHERE macro_id = ?";
// The first parameter is bound to kMacroKeyFunctionType; only t_key_macro_data is cleared,
// t_mousekey_macro_data is not touched.
inline constexpr char kDeleteMacroKeyAssignments[] =
    "DELETE FROM t_key_macro_data WHERE macro_type = ? and macro_value = ?";
inline constexpr char kGetMacroPlayTimes[] =
    "SELECT play_times FROM t_macro_data WHERE macro_id = ?";
inline constexpr char kGetMacro[] = "SELECT * FROM t_macro_data WHERE macro_id = ?";
inline constexpr char kLoadMacros[] = "SELECT * FROM t_macro_data";
// S4
inline constexpr char kAddMacroEvent[] =
    "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) "
    "\t\t\t\t\t VALUES (?, ?, ?, ?, ?, ?);";
// Playback order comes from record_index, not from insertion order or record_id.
inline constexpr char kLoadMacroEvents[] =
    "SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC";

// Music light settings.
inline constexpr char kCountMusicLayers[] =
    "select count(*) FROM t_musiclayer_data WHERE profile = ?";
// S5
inline constexpr char kAddMusicLayer[] =
    "INSERT INTO t_musiclayer_data(profile, name, deviceindex, foremode, fore_amplitude, "
    "backmode, backb_right, sel) \t\t\t\t\t\t\t\t\t\t\t\t\tVALUES (?, ?, ?, ?, ?, ?, ?, ?);";
// ReadMusicLayer reads columns 0 to 7; sel is not read back.
inline constexpr char kGetMusicLayer[] = "SELECT * FROM t_musiclayer_data WHERE layer_id = ?";
// Six parameters: five settings, then layer_id; profile, name and sel keep their values.
inline constexpr char kUpdateMusicLayer[] =
    "UPDATE t_musiclayer_data SET deviceindex= ?, foremode= ?, fore_amplitude = ?, "
    "backmode= ?, backb_right= ? WHERE layer_id = ?";
// A profile's own music settings: its first row.
inline constexpr char kGetProfileMusicLayer[] =
    "SELECT * FROM t_musiclayer_data WHERE profile = ? ORDER BY layer_id LIMIT 1";
// The subquery picks the profile's lowest layer_id; when the profile has no layer it yields NULL,
// no row matches, and the step still finishes as success.
inline constexpr char kUpdateProfileMusicLayer[] =
    "UPDATE t_musiclayer_data SET deviceindex= ?, foremode= ?, fore_amplitude = ?, "
    "backmode= ?, backb_right= ? WHERE layer_id = "
    "(SELECT layer_id FROM t_musiclayer_data WHERE profile = ? ORDER BY layer_id LIMIT 1)";

}  // namespace corvid::sql
