#pragma once
// Per-profile configuration values: the key names of t_configdata, the rows every initial
// profile starts with, and the rules for reading and writing them. Values are decimal texts
// ("%d"), colours in the 0x00BBGGRR layout (255 is pure red).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace corvid {

class SettingsStore;
enum class ConfigWrite;

inline constexpr wchar_t kConfigVersion[] = L"version";
inline constexpr wchar_t kConfigLightMode[] = L"lightmode";
inline constexpr wchar_t kConfigWakeupMethod[] = L"wakeupmethod";
inline constexpr wchar_t kConfigReportRate[] = L"report_rate";
inline constexpr wchar_t kConfigDpiIndex[] = L"dpi_index";

// The wake-up method is a setting of the mouse, not of a profile: it always lives in the rows
// of profile 1, whatever profile is current.
inline constexpr int32_t kWakeupMethodProfile = 1;

inline constexpr int kDpiLevelCount = 8;
inline constexpr int kLightMode5AreaCount = 6;

struct ConfigDefault {
  const wchar_t* key;
  const wchar_t* value;
};

// The rows written for each initial profile, in this order.
inline constexpr std::array<ConfigDefault, 55> kDefaultConfigRows = {{
    {L"version", L"1.0.1"},
    {L"keyboard_layout", L"1"},
    {L"fn_layer", L"0"},
    {L"lightmode", L"1"},
    {L"sleep_light", L"1"},
    {L"wakeupmethod", L"1"},
    {L"userlight", L"0"},
    {L"customlight_run", L"0"},
    {L"gamemode", L"0"},
    {L"disable_alttab", L"0"},
    {L"disable_altf4", L"0"},
    {L"disable_win", L"0"},
    {L"report_rate", L"0"},
    {L"button_respondtime", L"8"},
    {L"sensor_flag", L"53"},
    {L"liftoff_height", L"1"},
    {L"scroll_flag", L"1"},
    {L"leftbtn_lock", L"1"},
    {L"dpi_flag", L"5"},
    {L"dpi_index", L"1"},
    {L"antishake_time", L"1"},
    {L"dpi_group0_value", L"800"},
    {L"dpi_group1_value", L"1600"},
    {L"dpi_group2_value", L"2400"},
    {L"dpi_group3_value", L"3200"},
    {L"dpi_group4_value", L"6400"},
    {L"dpi_group5_value", L"10000"},
    {L"dpi_group6_value", L"4000"},
    {L"dpi_group7_value", L"4000"},
    {L"dpi_color0_value", L"0"},
    {L"dpi_color1_value", L"1"},
    {L"dpi_color2_value", L"2"},
    {L"dpi_color3_value", L"3"},
    {L"dpi_color4_value", L"4"},
    {L"dpi_color5_value", L"5"},
    {L"dpi_color6_value", L"6"},
    {L"dpi_color7_value", L"7"},
    {L"dpi_group0_rgb", L"255"},
    {L"dpi_group1_rgb", L"65280"},
    {L"dpi_group2_rgb", L"16711680"},
    {L"dpi_group3_rgb", L"65535"},
    {L"dpi_group4_rgb", L"13070079"},
    {L"dpi_group5_rgb", L"33023"},
    {L"dpi_group6_rgb", L"16777215"},
    {L"dpi_group7_rgb", L"16711935"},
    {L"lightmode5_area0_rgb", L"255"},
    {L"lightmode5_area1_rgb", L"65535"},
    {L"lightmode5_area2_rgb", L"16776960"},
    {L"lightmode5_area3_rgb", L"16711680"},
    {L"lightmode5_area4_rgb", L"65280"},
    {L"lightmode5_area5_rgb", L"16711935"},
    {L"lightmode2_area0_rgb", L"16711935"},
    {L"lightmode2_area1_rgb", L"255"},
    {L"lightmode2_area2_rgb", L"16776960"},
    {L"lightmode2_area3_rgb", L"16711680"},
}};

// "dpi_group<level>_value": the DPI of a level.
std::wstring DpiGroupValueKey(int level);
// "dpi_group<level>_rgb": the colour of a level.
std::wstring DpiGroupRgbKey(int level);
// "dpi_color<level>_value": the colour number of a level.
std::wstring DpiColorValueKey(int level);
// "lightmode5_area<area>_rgb": the colour of an area of light mode 5.
std::wstring LightMode5AreaRgbKey(int area);

// Leading-digits conversion of a stored value; empty text gives 0.
int32_t ConfigValueToInt(const std::wstring& value);
// "%d" of a value.
std::wstring ConfigValueText(int32_t value);

// A missing row (or a closed store) reads as 0.
int32_t ReadConfigInt(SettingsStore& store, int32_t profile, const std::wstring& key);
// The value of a row that is there; nothing for a missing row or a closed store. Commands
// read with this, so a value that was never stored is never sent as 0.
std::optional<int32_t> FindConfigInt(SettingsStore& store, int32_t profile, const std::wstring& key);
// Changes an existing row only; a missing row stays missing and the write still reports
// success, as SetConfigValue does.
bool WriteConfigInt(SettingsStore& store, int32_t profile, const std::wstring& key,
                    int32_t value);
// The same write, saying whether there was a row to change.
ConfigWrite StoreConfigInt(SettingsStore& store, int32_t profile, const std::wstring& key, int32_t value);

// The wake-up method number ("1" or "2") under profile 1; other stored values read as
// themselves, and the caller decides what they select.
int32_t ReadWakeupMethod(SettingsStore& store);
bool WriteWakeupMethod(SettingsStore& store, int32_t method);
ConfigWrite StoreWakeupMethod(SettingsStore& store, int32_t method);

}  // namespace corvid
