#pragma once
// The statements that create a light-frame file. Shared by the program and the build-time
// generator of the shipped file, so both make the same tables.

#include <array>

namespace corvid::sql {

inline constexpr std::array<const char*, 3> kLightFrameSchema = {
    "CREATE TABLE IF NOT EXISTS t_default_light_frames(frames_id INTEGER PRIMARY KEY "
    "AUTOINCREMENT, \t\t\t\t\t\t\t\t  light_id INTEGER, frameIndex INTEGER, key_value INTEGER, "
    "rgb_value INTEGER)",
    "CREATE TABLE IF NOT EXISTS t_light_frames(frames_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "\t\t\t\t\t\t\t\t  light_id INTEGER, frameIndex INTEGER, key_value INTEGER, "
    "rgb_value INTEGER)",
    // Names a table that no statement creates, so it fails on every new file. Nothing reads
    // through this index; the statement is kept so that files stay as they always were.
    "CREATE INDEX IF NOT EXISTS led_frames_index ON t_led_frames(frames_id)",
};

inline constexpr char kLoadLightFrames[] = "SELECT * FROM t_light_frames WHERE light_id = ?";

inline constexpr char kInsertLightFrame[] =
    "INSERT INTO t_light_frames(light_id, frameIndex, key_value, rgb_value) VALUES (?, ?, ?, ?);";

}  // namespace corvid::sql
