// The data operations: what each stores, what it reads back, and the rules that are easy to
// get wrong (fixed bindings, rows that are replaced, rows that are left alone).

#include <algorithm>
#include <cstdint>
#include <functional>

#include "StoreTestSupport.h"

namespace corvid::testing {
namespace {

const std::wstring kChinese = L"\u914D\u7F6E\u6587\u4EF6\u4E00";          // 配置文件一
const std::wstring kEmoji = L"macro \U0001F3AE\U0001F5B1\uFE0F end";     // game controller, mouse

// AddProfile ignores the profile id, type and status it is given: rows get ids 1 and 2 from a
// fresh table, and both type and status read back as 0 even though the first record asked for 9
// and 1.
TEST_F(StoreTest, ProfilesStoreNameAndAppWithStatusAndTypeZero) {
  const int32_t first = store_.AddProfile({.profile = 77, .name = kChinese, .app = L"app.exe", .type = 9, .status = 1});
  const int32_t second = store_.AddProfile({.name = kEmoji});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);

  // The list starts with five entries, so a size of 2 afterwards shows LoadProfiles replaces the
  // contents instead of appending to them.
  std::vector<ProfileRecord> profiles(5);  // whatever the list held goes first
  ASSERT_EQ(store_.LoadProfiles(profiles), 2);
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_EQ(profiles[0].profile, 1);
  EXPECT_EQ(profiles[0].name, kChinese);
  EXPECT_EQ(profiles[0].app, L"app.exe");
  EXPECT_EQ(profiles[0].type, 0);
  EXPECT_EQ(profiles[0].status, 0);
  EXPECT_EQ(profiles[1].name, kEmoji);
  EXPECT_EQ(profiles[1].app, L"");

  // The file holds UTF-8.
  RawDb raw(DbFile());
  // The second connection reads the stored text as it is in the file, so this compares the file's
  // bytes with the UTF-8 form of the name.
  EXPECT_EQ(raw.Scalar("SELECT name FROM t_profile_data WHERE profile = 1"), WideToUtf8(kChinese));
  // hex() returns the exact stored bytes, so any other encoding of the same name, such as UTF-16,
  // would fail this comparison.
  EXPECT_EQ(raw.Scalar("SELECT hex(name) FROM t_profile_data WHERE profile = 2"),
            "6D6163726F20F09F8EAEF09F96B1EFB88F20656E64");
}

// The rows are written with NULL text columns through the second connection, which the store's own
// inserts never produce.
TEST_F(StoreTest, NullTextColumnsReadAsEmpty) {
  {
    RawDb raw(DbFile());
    // The profile row's NULL type must read as 0, just as its NULL name and app must read as empty
    // strings.
    ASSERT_TRUE(raw.Exec("INSERT INTO t_profile_data(name, status, app, type) VALUES (NULL, 1, NULL, NULL)"));
    ASSERT_TRUE(raw.Exec("INSERT INTO t_macro_data(play_times) VALUES (2)"));
  }
  std::vector<ProfileRecord> profiles;
  ASSERT_EQ(store_.LoadProfiles(profiles), 1);
  EXPECT_EQ(profiles[0].name, L"");
  EXPECT_EQ(profiles[0].app, L"");
  EXPECT_EQ(profiles[0].type, 0);
  // The name is filled in first, so an empty name afterwards proves GetMacro overwrites the field
  // instead of skipping a NULL column.
  MacroRecord macro{.name = L"stale"};
  // In a fresh table the row inserted above gets id 1.
  ASSERT_TRUE(store_.GetMacro(1, macro));
  EXPECT_EQ(macro.name, L"");
  EXPECT_EQ(macro.play_times, 2);
}

TEST_F(StoreTest, ExactlyOneActiveProfile) {
  // With no profile rows, no status is 1, and the result is 0.
  EXPECT_EQ(store_.GetActiveProfileId(), 0);
  for (int i = 0; i < 3; ++i) store_.AddProfile({.name = L"p"});
  EXPECT_TRUE(store_.SetActiveProfile(1));
  // Activating 3 after 1 must clear 1, which the raw query checks: only profile 3 has status 1.
  EXPECT_TRUE(store_.SetActiveProfile(3));
  EXPECT_EQ(store_.GetActiveProfileId(), 3);
  RawDb raw(DbFile());
  EXPECT_EQ(raw.Query("SELECT profile, status FROM t_profile_data ORDER BY profile"),
            (Rows{{"1", "0"}, {"2", "0"}, {"3", "1"}}));
  // An unknown id is still a successful statement, and leaves no profile active.
  EXPECT_TRUE(store_.SetActiveProfile(9));
  // The previously active profile 3 was cleared as well, so every status is now 0.
  EXPECT_EQ(store_.GetActiveProfileId(), 0);
}

TEST_F(StoreTest, ConfigValueRoundTripAndMissingRows) {
  store_.InsertDefaultConfig(1);
  EXPECT_TRUE(store_.SetConfigValue(1, L"dpi_group2_value", L"2450"));
  std::wstring value = L"stale";
  // The output starts as "stale", so reading "2450" shows the stored value replaced it.
  EXPECT_TRUE(store_.GetConfigValue(1, L"dpi_group2_value", value));
  EXPECT_EQ(value, L"2450");

  // No row for profile 4 or for an unknown key: writes succeed and create nothing.
  EXPECT_TRUE(store_.SetConfigValue(4, L"dpi_index", L"3"));
  EXPECT_TRUE(store_.SetConfigValue(1, L"no_such_key", L"3"));
  // After a miss the output is emptied, even though it held "2450" from the successful read above.
  EXPECT_FALSE(store_.GetConfigValue(4, L"dpi_index", value));
  EXPECT_EQ(value, L"");
  RawDb raw(DbFile());
  // Neither write added a row, so the table holds only what InsertDefaultConfig(1) created.
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_configdata"), "55");
  // Keys match exactly, not by prefix or case.
  EXPECT_FALSE(store_.GetConfigValue(1, L"DPI_INDEX", value));
  EXPECT_FALSE(store_.GetConfigValue(1, L"dpi_inde", value));
}

TEST_F(StoreTest, MouseKeyAssignmentReplacesTheButtonsRow) {
  const KeyAssignmentRecord forward{.profile = 2, .fn_layer = 0, .key_code = 4, .layout_value = 7,
                                    .layout_desc = kChinese, .macro_type = 1, .macro_value = 211,
                                    .macro_value2 = -3, .macro_value3 = 2147483647,
                                    .macro_desc = kEmoji};
  // The returned value is the new row's id, which the read below must report as key_id.
  const int32_t id = store_.SetMouseKeyAssignment(forward);
  EXPECT_GT(id, 0);

  KeyAssignmentRecord read;
  ASSERT_TRUE(store_.GetMouseKeyAssignment(2, 4, read));
  EXPECT_EQ(read.key_id, id);
  EXPECT_EQ(read.profile, 2);
  EXPECT_EQ(read.key_code, 4);
  EXPECT_EQ(read.layout_value, 7);
  EXPECT_EQ(read.layout_desc, kChinese);
  EXPECT_EQ(read.macro_type, 1);
  EXPECT_EQ(read.macro_value, 211);
  EXPECT_EQ(read.macro_value2, -3);
  // The largest int32_t value comes back unchanged.
  EXPECT_EQ(read.macro_value3, 2147483647);
  EXPECT_EQ(read.macro_desc, kEmoji);

  KeyAssignmentRecord replacement = forward;
  replacement.macro_value = 0;
  replacement.macro_value2 = 5;  // either value being set keeps the row
  // A replacement deletes the old row and inserts a new one, so the id grows instead of staying
  // the same.
  const int32_t newId = store_.SetMouseKeyAssignment(replacement);
  EXPECT_GT(newId, id);
  std::vector<KeyAssignmentRecord> keys;
  // Only one row remains for the button after the replacement.
  ASSERT_EQ(store_.LoadMouseKeyAssignments(2, keys), 1);
  EXPECT_EQ(keys[0].macro_value2, 5);

  // Both values 0 is the factory function: the row goes and nothing takes its place.
  replacement.macro_value2 = 0;
  // A return of 0 means no row was written.
  EXPECT_EQ(store_.SetMouseKeyAssignment(replacement), 0);
  EXPECT_FALSE(store_.GetMouseKeyAssignment(2, 4, read));
  EXPECT_EQ(store_.LoadMouseKeyAssignments(2, keys), 0);
}

TEST_F(StoreTest, MouseButtonReadsSeeOnlyLayerZero) {
  // This row is on fn_layer 1, so the mouse readers below never see it.
  store_.SetMouseKeyAssignment({.profile = 1, .fn_layer = 1, .key_code = 3, .macro_value = 9});
  store_.SetMouseKeyAssignment({.profile = 1, .fn_layer = 0, .key_code = 5, .macro_value = 8});
  // Same key code on another profile: it must not appear in profile 1's results.
  store_.SetMouseKeyAssignment({.profile = 2, .fn_layer = 0, .key_code = 3, .macro_value = 7});
  KeyAssignmentRecord read;
  EXPECT_FALSE(store_.GetMouseKeyAssignment(1, 3, read));
  std::vector<KeyAssignmentRecord> keys;
  ASSERT_EQ(store_.LoadMouseKeyAssignments(1, keys), 1);
  EXPECT_EQ(keys[0].key_code, 5);
  RawDb raw(DbFile());
  // All three rows were stored; only the reads filter them.
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_mousekey_macro_data"), "3");
}

TEST_F(StoreTest, KeyboardKeyAssignmentsByProfileAndLayer) {
  {
    RawDb raw(DbFile());
    // The rows are inserted directly, mixing profiles, layers and NULL text, to test the filter on
    // profile and layer.
    ASSERT_TRUE(raw.Exec(
        "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, layout_desc, macro_type,"
        " macro_value, macro_value2, macro_value3, macro_desc) VALUES"
        " (1, 0, 4, 1, 'a', 2, 3, 4, 5, 'x'), (1, 1, 5, 0, NULL, 0, 0, 0, 0, NULL),"
        " (2, 0, 6, 0, '', 0, 0, 0, 0, ''), (1, 0, 7, 0, 'b', 0, 0, 0, 0, 'y')"));
  }
  std::vector<KeyAssignmentRecord> keys;
  // Of the profile 1 rows, keys 4 and 7 are on layer 0, in that order; key 5 is on layer 1, and
  // key 6 belongs to profile 2.
  ASSERT_EQ(store_.LoadKeyAssignments(1, 0, keys), 2);
  EXPECT_EQ(keys[0].key_code, 4);
  EXPECT_EQ(keys[0].layout_desc, L"a");
  EXPECT_EQ(keys[0].macro_type, 2);
  EXPECT_EQ(keys[0].macro_value3, 5);
  EXPECT_EQ(keys[0].macro_desc, L"x");
  EXPECT_EQ(keys[1].key_code, 7);
  ASSERT_EQ(store_.LoadKeyAssignments(1, 1, keys), 1);
  // Key 5's NULL layout_desc reads as an empty string.
  EXPECT_EQ(keys[0].layout_desc, L"");
}

// Builds a light whose fields all differ, so a value read back shows which field it came from; for
// example, profile 1, mode 2, base 20 gives name L"12", brightness 21, speed 22 and reserved 26.
LightRecord Light(int32_t profile, int32_t mode, int32_t base) {
  return {.profile = profile, .name = L"1" + std::to_wstring(mode), .mode = mode,
          .brightness = base + 1, .speed = base + 2, .direction = base + 3, .colorful = base + 4,
          .colorindex = base + 5, .color_value = 0x00FDA80F, .config_func = 0x200,
          .reserved = base + 6, .status = 0};
}

TEST_F(StoreTest, LightRowsRoundTripAndUpdateOnlyTheSettings) {
  EXPECT_EQ(store_.CountLights(1), 0);
  // On a fresh table, ids 1 to 3 follow the insertion order, which here matches the mode.
  for (int32_t mode = 1; mode <= 3; ++mode) EXPECT_EQ(store_.AddLight(Light(1, mode, 10 * mode)), mode);
  // A second profile's mode 1 row, with id 4, shows that updates keyed on profile 1 leave it
  // alone.
  store_.AddLight(Light(2, 1, 0));
  EXPECT_EQ(store_.CountLights(1), 3);

  LightRecord read;
  ASSERT_TRUE(store_.GetLight(1, 2, read));
  EXPECT_EQ(read.light_id, 2);
  EXPECT_EQ(read.name, L"12");
  EXPECT_EQ(read.brightness, 21);
  EXPECT_EQ(read.reserved, 26);
  EXPECT_EQ(read.color_value, 0x00FDA80F);
  EXPECT_EQ(read.config_func, 0x200);

  // Base 100 makes the written settings read back as 101 to 106. The row to change is chosen by
  // UpdateLight's arguments (1, 2), not by the profile 9 and mode 9 in the record.
  LightRecord changed = Light(9, 9, 100);  // profile, mode, name and status are not written
  changed.name = L"ignored";
  changed.status = 1;
  changed.color_value = 255;
  EXPECT_TRUE(store_.UpdateLight(1, 2, changed));
  ASSERT_TRUE(store_.GetLight(1, 2, read));
  EXPECT_EQ(read.profile, 1);
  EXPECT_EQ(read.mode, 2);
  EXPECT_EQ(read.name, L"12");
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.brightness, 101);
  EXPECT_EQ(read.speed, 102);
  EXPECT_EQ(read.direction, 103);
  EXPECT_EQ(read.colorful, 104);
  EXPECT_EQ(read.colorindex, 105);
  EXPECT_EQ(read.color_value, 255);
  EXPECT_EQ(read.config_func, 0x200);
  EXPECT_EQ(read.reserved, 106);
  ASSERT_TRUE(store_.GetLight(2, 1, read));
  EXPECT_EQ(read.brightness, 1);  // the other profile's mode 1 is untouched

  // The seven entries are replaced: the call returns 3, and the third light is mode 3.
  std::vector<LightRecord> lights(7);
  ASSERT_EQ(store_.LoadLights(1, lights), 3);
  EXPECT_EQ(lights[2].mode, 3);
  // Profile 1 has no mode 4 row.
  EXPECT_FALSE(store_.GetLight(1, 4, read));
}

TEST_F(StoreTest, EachProfileKeepsItsOwnActiveLightMode) {
  for (int32_t mode = 1; mode <= 3; ++mode) {
    store_.AddLight(Light(1, mode, 0));
    store_.AddLight(Light(2, mode, 0));
  }
  // No light row has status 1 yet, so the result is 0.
  EXPECT_EQ(store_.GetActiveLightMode(1), 0);
  EXPECT_TRUE(store_.SetActiveLight(1, 2));
  // Setting mode 3 clears mode 2 within profile 1 only; profile 2's choice below stays separate.
  EXPECT_TRUE(store_.SetActiveLight(1, 3));
  EXPECT_TRUE(store_.SetActiveLight(2, 1));
  EXPECT_EQ(store_.GetActiveLightMode(1), 3);
  EXPECT_EQ(store_.GetActiveLightMode(2), 1);
  RawDb raw(DbFile());
  // Two successive activations still leave exactly one active row for profile 1.
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM t_light_data WHERE profile = 1 AND status = 1"), "1");
}

TEST_F(StoreTest, MacroHeaderDefaultsSettingsAndRename) {
  // A plain AddMacro stores only the name; play_times and delay_type default to 1, and the
  // remaining settings default to 0.
  const int32_t plain = store_.AddMacro(kChinese);
  MacroRecord read;
  ASSERT_TRUE(store_.GetMacro(plain, read));
  EXPECT_EQ(read.name, kChinese);
  EXPECT_EQ(read.play_times, 1);
  EXPECT_EQ(read.delay_type, 1);
  EXPECT_EQ(read.delay_time, 0);
  EXPECT_EQ(read.link_count, 0);
  EXPECT_EQ(read.loop_type, 0);

  const int32_t custom = store_.AddMacroWithSettings(
      {.name = L"m", .link_count = 4, .play_times = 3, .delay_type = 2, .delay_time = 50, .loop_type = 1});
  ASSERT_TRUE(store_.GetMacro(custom, read));
  EXPECT_EQ(read.link_count, 4);
  EXPECT_EQ(read.play_times, 3);
  EXPECT_EQ(read.delay_type, 2);
  EXPECT_EQ(read.delay_time, 50);
  EXPECT_EQ(read.loop_type, 1);

  // Only play_times, delay_type, delay_time and loop_type are written: the name and link_count in
  // the record are ignored, and link_count stays 4.
  EXPECT_TRUE(store_.UpdateMacroPlayback(
      {.macro_id = custom, .name = L"not written", .link_count = 99, .play_times = 7, .delay_type = 0,
       .delay_time = 5, .loop_type = 2}));
  EXPECT_TRUE(store_.RenameMacro(custom, kEmoji));
  ASSERT_TRUE(store_.GetMacro(custom, read));
  EXPECT_EQ(read.name, kEmoji);
  EXPECT_EQ(read.link_count, 4);
  EXPECT_EQ(read.play_times, 7);
  EXPECT_EQ(read.delay_type, 0);
  EXPECT_EQ(read.delay_time, 5);
  EXPECT_EQ(read.loop_type, 2);

  int32_t playTimes = 0;
  EXPECT_TRUE(store_.GetMacroPlayTimes(custom, playTimes));
  EXPECT_EQ(playTimes, 7);
  // An unknown macro id gives false.
  EXPECT_FALSE(store_.GetMacroPlayTimes(99, playTimes));
  EXPECT_FALSE(store_.GetMacro(99, read));

  std::vector<MacroRecord> macros;
  // Macros come back in id order.
  ASSERT_EQ(store_.LoadMacros(macros), 2);
  EXPECT_EQ(macros[0].macro_id, plain);
  EXPECT_EQ(macros[1].macro_id, custom);
}

// Builds count events with distinct values; for example, i = 3 gives type 2, value 7, delay_time
// 30 and a desc ending in "3".
std::vector<MacroEventRecord> Events(int32_t macroId, int count) {
  std::vector<MacroEventRecord> events;
  for (int i = 0; i < count; ++i)
    events.push_back({.macro_id = macroId, .type = i % 2 ? 2 : 1, .record_index = i,
                      .value = 4 + i, .delay_time = 10 * i, .desc = L"\u952E " + std::to_wstring(i)});
  return events;
}

TEST_F(StoreTest, MacroEventsAreStoredTogetherAndReadInRecordOrder) {
  const int32_t macro = store_.AddMacro(L"m");
  std::vector<MacroEventRecord> events = Events(macro, 60);
  // Stored in reverse: the read orders by record_index, not by insertion.
  std::reverse(events.begin(), events.end());
  // AddMacroEvents takes the events out of the vector and leaves it empty.
  store_.AddMacroEvents(events);
  EXPECT_TRUE(events.empty());

  std::vector<MacroEventRecord> read;
  ASSERT_EQ(store_.LoadMacroEvents(macro, read), 60);
  const std::vector<MacroEventRecord> expected = Events(macro, 60);
  for (int i = 0; i < 60; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].macro_id, macro);
    EXPECT_EQ(read[i].record_index, i);
    EXPECT_EQ(read[i].type, expected[i].type);
    EXPECT_EQ(read[i].value, expected[i].value);
    EXPECT_EQ(read[i].delay_time, expected[i].delay_time);
    EXPECT_EQ(read[i].desc, expected[i].desc);
    EXPECT_GT(read[i].record_id, 0);
  }

  // There is no macro row with this id; the event is still stored and gets its own id.
  const int32_t single = store_.AddMacroEvent({.macro_id = macro + 1, .record_index = 0, .value = 1});
  EXPECT_GT(single, 0);
  // Only the events of the given macro are removed; the single event for macro + 1 remains.
  EXPECT_TRUE(store_.DeleteMacroEvents(macro));
  EXPECT_EQ(store_.LoadMacroEvents(macro, read), 0);
  EXPECT_EQ(store_.LoadMacroEvents(macro + 1, read), 1);
}

TEST_F(StoreTest, DeleteMacroRemovesEventsAndKeyboardUsesButNotMouseButtons) {
  const int32_t doomed = store_.AddMacro(L"doomed");
  const int32_t kept = store_.AddMacro(L"kept");
  std::vector<MacroEventRecord> events = Events(doomed, 3);
  store_.AddMacroEvents(events);
  events = Events(kept, 2);
  store_.AddMacroEvents(events);
  // A mouse button that plays the doomed macro; it must survive the delete below.
  store_.SetMouseKeyAssignment({.profile = 1, .key_code = 1, .macro_type = 3, .macro_value = doomed});
  {
    RawDb raw(DbFile());
    ASSERT_TRUE(raw.Exec("INSERT INTO t_key_macro_data(profile, fn_layer, key_code, macro_type, macro_value) VALUES"
                         " (1, 0, 4, 3, " + std::to_string(doomed) + "),"    // plays the macro: goes
                         " (1, 0, 5, 1, " + std::to_string(doomed) + "),"    // same number, not a macro
                         " (1, 0, 6, 3, " + std::to_string(kept) + ")"));
  }

  // The delete takes the macro row, its events and the keyboard rows that play it.
  EXPECT_TRUE(store_.DeleteMacro(doomed));

  MacroRecord macro;
  EXPECT_FALSE(store_.GetMacro(doomed, macro));
  EXPECT_TRUE(store_.GetMacro(kept, macro));
  std::vector<MacroEventRecord> read;
  EXPECT_EQ(store_.LoadMacroEvents(doomed, read), 0);
  EXPECT_EQ(store_.LoadMacroEvents(kept, read), 2);
  std::vector<KeyAssignmentRecord> keys;
  // Key 4 (type 3, playing the doomed macro) is gone. Key 5 holds the same number with type 1 and
  // stays, and key 6 plays the kept macro.
  ASSERT_EQ(store_.LoadKeyAssignments(1, 0, keys), 2);
  EXPECT_EQ(keys[0].key_code, 5);
  EXPECT_EQ(keys[1].key_code, 6);
  KeyAssignmentRecord button;
  // The button row from above is still there.
  EXPECT_TRUE(store_.GetMouseKeyAssignment(1, 1, button));
}

TEST_F(StoreTest, MusicLayerDefaultsAndUpdatesAlwaysGoToLayerOne) {
  EXPECT_EQ(store_.CountMusicLayers(1), 0);
  // Each call returns the new layer's id: 1 and then 2.
  EXPECT_EQ(store_.AddMusicLayer(1, L"Music"), 1);
  EXPECT_EQ(store_.AddMusicLayer(2, kChinese), 2);
  EXPECT_EQ(store_.CountMusicLayers(2), 1);

  MusicLayerRecord layer;
  ASSERT_TRUE(store_.GetMusicLayer(2, layer));
  EXPECT_EQ(layer.layer_id, 2);
  EXPECT_EQ(layer.profile, 2);
  EXPECT_EQ(layer.name, kChinese);
  // A new layer starts with fixed values: deviceindex 0, foremode 13, fore_amplitude 300, backmode
  // 0 and backb_right 100.
  EXPECT_EQ(layer.deviceindex, 0);
  EXPECT_EQ(layer.foremode, 13);
  EXPECT_EQ(layer.fore_amplitude, 300);
  EXPECT_EQ(layer.backmode, 0);
  EXPECT_EQ(layer.backb_right, 100);
  RawDb raw(DbFile());
  // sel is checked through the raw connection because the record has no such field.
  EXPECT_EQ(raw.Scalar("SELECT sel FROM t_musiclayer_data WHERE layer_id = 2"), "0");

  layer.foremode = 5;
  layer.fore_amplitude = 45;
  // The update lands on layer_id 1 whatever layer_id the record carries, so layer 1 changes and
  // layer 2 keeps foremode 13.
  EXPECT_TRUE(store_.UpdateMusicLayer(layer));  // carries layer_id 2
  MusicLayerRecord first;
  ASSERT_TRUE(store_.GetMusicLayer(1, first));
  EXPECT_EQ(first.foremode, 5);
  EXPECT_EQ(first.fore_amplitude, 45);
  ASSERT_TRUE(store_.GetMusicLayer(2, layer));
  EXPECT_EQ(layer.foremode, 13);
  // Only layers 1 and 2 exist.
  EXPECT_FALSE(store_.GetMusicLayer(3, layer));
}

TEST_F(StoreTest, IntegersAreSigned32BitEverywhere) {
  // Negative values and INT32_MIN are stored and read back unchanged.
  const int32_t macro = store_.AddMacroWithSettings({.name = L"x", .play_times = -1, .delay_time = INT32_MIN});
  MacroRecord read;
  ASSERT_TRUE(store_.GetMacro(macro, read));
  EXPECT_EQ(read.play_times, -1);
  EXPECT_EQ(read.delay_time, INT32_MIN);
  // Values written by someone else beyond 32 bits read as their low 32 bits.
  RawDb raw(DbFile());
  // 4294967298 is 2^32 + 2; reading it as 32 bits keeps only the low part, 2.
  ASSERT_TRUE(raw.Exec("UPDATE t_macro_data SET loop_type = 4294967298 WHERE macro_id = 1"));
  ASSERT_TRUE(store_.GetMacro(macro, read));
  EXPECT_EQ(read.loop_type, 2);
}

TEST_F(StoreTest, NewRowIdsAreTheirLow32Bits) {
  // Pairs each table with the store call that inserts one row into it, so every case runs against
  // every table.
  struct Insert {
    const char* table;
    std::function<int32_t(SettingsStore&)> insert;
  };
  const Insert inserts[] = {
      {"t_profile_data", [](SettingsStore& s) { return s.AddProfile({.name = L"p"}); }},
      {"t_light_data", [](SettingsStore& s) { return s.AddLight({.profile = 1, .mode = 1}); }},
      {"t_macro_data", [](SettingsStore& s) { return s.AddMacro(L"m"); }},
      {"t_macrorecord", [](SettingsStore& s) { return s.AddMacroEvent({.macro_id = 1}); }},
      {"t_musiclayer_data", [](SettingsStore& s) { return s.AddMusicLayer(1, L"music"); }},
      {"t_mousekey_macro_data",
       [](SettingsStore& s) { return s.SetMouseKeyAssignment({.profile = 1, .macro_value = 5}); }},
  };
  struct Case {
    const char* last_id;  // what sqlite_sequence holds before the insert
    int32_t new_id;
  };
  // The next id is one more than last_id; new_id is the low 32 bits of that, read as signed.
  const Case cases[] = {
      {"4294967302", 7},          // 2^32 + 7: the high bits are dropped
      {"2147483647", INT32_MIN},  // 2^31 reads as a negative id
      {"8589934591", 0},          // 2^33: a real row whose id reads as 0
  };
  RawDb raw(DbFile());
  for (const Insert& insert : inserts) {
    for (const Case& c : cases) {
      // The next id follows the larger of the counter and the highest id still in the table.
      ASSERT_TRUE(raw.Exec(std::string("DELETE FROM ") + insert.table));
      ASSERT_TRUE(raw.Exec(std::string("DELETE FROM sqlite_sequence WHERE name = '") + insert.table + "'"));
      // The counter is seeded directly in SQLite's own table for AUTOINCREMENT counters.
      ASSERT_TRUE(raw.Exec(std::string("INSERT INTO sqlite_sequence(name, seq) VALUES ('") + insert.table +
                           "', " + c.last_id + ")"));
      // Every insert method must return the same 32-bit value for the new row.
      EXPECT_EQ(insert.insert(store_), c.new_id) << insert.table << " after " << c.last_id;
    }
  }
}

}  // namespace
}  // namespace corvid::testing
