#pragma once
// The per-user values, the Linux form of the product's registry key: name=value lines in one
// file ($XDG_CONFIG_HOME/<product>/registry.ini for the program). The file's folder plays the
// key: a missing file is a key that does not exist yet.

#include <cstddef>
#include <string>

namespace corvid {

inline constexpr size_t kSettingValueMaxBytes = 255;

class SettingsFile {
 public:
  explicit SettingsFile(std::wstring path) : path_(std::move(path)) {}

  const std::wstring& Path() const { return path_; }

  // A missing file is created (with its folder) and reads 0; any other failure to open gives
  // 0. Values are decimal texts of at most 255 bytes; a longer value, a missing one and text
  // that is not a number read as 0. Names compare ignoring ASCII case, as registry value
  // names do.
  int ReadSettingInt(const std::wstring& name) const;
  // Replaces or adds one value and keeps every other line of the file as it was; a missing
  // file (and its folder) is created. Writes nothing when the file exists but cannot be
  // read or replaced, or when the name or text cannot be kept on one line (empty name, "=",
  // line breaks, NUL, a text over 255 bytes); the result says whether the value was stored.
  bool WriteSettingString(const std::wstring& name, const std::wstring& text) const;
  // As ReadSettingInt("LCID"), except that failures other than a missing file give 2052.
  int ReadLanguageId() const;
  bool WriteLanguageId(int id) const;

 private:
  int ReadSettingIntOr(const std::wstring& name, int open_failure, int create_failure) const;

  std::wstring path_;
};

}  // namespace corvid
