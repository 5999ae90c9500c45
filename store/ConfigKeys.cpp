/*
 * Builds the numbered key names of configuration rows and converts stored decimal texts to and
 * from integers. Every read and write passes the text form of a value to the store's
 * GetConfigValue, SetConfigValue or StoreConfigValue, so ConfigValueToInt and ConfigValueText
 * alone fix the stored format. The wake-up method helpers always use the rows of
 * kWakeupMethodProfile, whatever profile is current.
 */
#include "store/ConfigKeys.h"

#include "platform/Text.h"
#include "store/SettingsStore.h"

namespace corvid {

namespace {

// Joins prefix, decimal number and suffix: "dpi_group", 3 and "_value" give "dpi_group3_value".
std::wstring NumberedKey(const wchar_t* prefix, int number, const wchar_t* suffix) {
  return prefix + IntToWide(number) + suffix;
}

}  // namespace

std::wstring DpiGroupValueKey(int level) { return NumberedKey(L"dpi_group", level, L"_value"); }
std::wstring DpiGroupRgbKey(int level) { return NumberedKey(L"dpi_group", level, L"_rgb"); }
std::wstring DpiColorValueKey(int level) { return NumberedKey(L"dpi_color", level, L"_value"); }
std::wstring LightMode5AreaRgbKey(int area) {
  return NumberedKey(L"lightmode5_area", area, L"_rgb");
}

int32_t ConfigValueToInt(const std::wstring& value) { return ParseLeadingInt(value); }

std::wstring ConfigValueText(int32_t value) { return IntToWide(value); }

// The result of GetConfigValue is ignored here. A missing row leaves value empty, and empty text
// converts to 0.
int32_t ReadConfigInt(SettingsStore& store, int32_t profile, const std::wstring& key) {
  std::wstring value;
  store.GetConfigValue(profile, key, value);
  return ConfigValueToInt(value);
}

// The boolean from GetConfigValue separates a missing row from a stored "0", which ReadConfigInt
// cannot do.
std::optional<int32_t> FindConfigInt(SettingsStore& store, int32_t profile, const std::wstring& key) {
  std::wstring value;
  if (!store.GetConfigValue(profile, key, value)) return std::nullopt;
  return ConfigValueToInt(value);
}

bool WriteConfigInt(SettingsStore& store, int32_t profile, const std::wstring& key,
                    int32_t value) {
  return store.SetConfigValue(profile, key, ConfigValueText(value));
}

ConfigWrite StoreConfigInt(SettingsStore& store, int32_t profile, const std::wstring& key, int32_t value) {
  return store.StoreConfigValue(profile, key, ConfigValueText(value));
}

int32_t ReadWakeupMethod(SettingsStore& store) {
  return ReadConfigInt(store, kWakeupMethodProfile, kConfigWakeupMethod);
}

bool WriteWakeupMethod(SettingsStore& store, int32_t method) {
  return WriteConfigInt(store, kWakeupMethodProfile, kConfigWakeupMethod, method);
}

ConfigWrite StoreWakeupMethod(SettingsStore& store, int32_t method) {
  return StoreConfigInt(store, kWakeupMethodProfile, kConfigWakeupMethod, method);
}

}  // namespace corvid
