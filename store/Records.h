#pragma once
// Rows of the settings database as the program sees them. Integers are the columns' signed
// 32-bit values, texts are wide strings (UTF-8 only in the file). Field order follows the
// program's use, which is not always the column order of the table.

#include <cstdint>
#include <string>

namespace corvid {

// t_profile_data
struct ProfileRecord {
  int32_t profile = 0;
  std::wstring name{};
  std::wstring app{};
  int32_t type = 0;
  int32_t status = 0;  // 1 for the active profile
};

// t_key_macro_data and t_mousekey_macro_data. macro_type holds the key function type as a
// plain number; its meaning belongs to the key function model.
struct KeyAssignmentRecord {
  int32_t key_id = 0;
  int32_t profile = 0;
  int32_t fn_layer = 0;
  int32_t key_code = 0;
  int32_t layout_value = 0;
  std::wstring layout_desc{};
  int32_t macro_type = 0;
  int32_t macro_value = 0;
  int32_t macro_value2 = 0;
  int32_t macro_value3 = 0;
  std::wstring macro_desc{};
};

// t_light_data
struct LightRecord {
  int32_t light_id = 0;
  int32_t profile = 0;
  std::wstring name{};
  int32_t mode = 0;
  int32_t brightness = 0;
  int32_t speed = 0;
  int32_t direction = 0;
  int32_t colorful = 0;
  int32_t colorindex = 0;
  int32_t color_value = 0;  // 0x00BBGGRR
  int32_t config_func = 0;
  int32_t reserved = 0;
  int32_t status = 0;  // 1 for the profile's active light mode
};

// t_macro_data
struct MacroRecord {
  int32_t macro_id = 0;
  std::wstring name{};
  int32_t link_count = 0;
  int32_t play_times = 0;
  int32_t delay_type = 0;
  int32_t delay_time = 0;
  int32_t loop_type = 0;
};

// t_macrorecord: one event of a macro.
struct MacroEventRecord {
  int32_t record_id = 0;
  int32_t macro_id = 0;
  int32_t type = 0;
  int32_t record_index = 0;
  int32_t value = 0;
  int32_t delay_time = 0;
  std::wstring desc{};
};

// t_musiclayer_data (the sel column is not part of the record).
struct MusicLayerRecord {
  int32_t layer_id = 0;
  int32_t profile = 0;
  std::wstring name{};
  int32_t deviceindex = 0;
  int32_t foremode = 0;
  int32_t fore_amplitude = 0;
  int32_t backmode = 0;
  int32_t backb_right = 0;
};

// t_light_frames of the light-frame store. light_id is a light mode number there.
struct LightFrameRecord {
  int32_t frames_id = 0;
  int32_t light_id = 0;
  int32_t frame_index = 0;
  int32_t key_value = 0;
  int32_t rgb_value = 0;
};

}  // namespace corvid
