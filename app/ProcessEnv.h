#pragma once
// Process-wide environment: the product name, the per-user settings ("registry"), the
// current language and the folder layout. Paths are wide strings with "/" separators;
// folders end with "/".

#include <cstddef>
#include <string>

namespace corvid {

inline constexpr wchar_t kProductName[] = L"Ardenza V4 Max Gaming Mouse(209)";

inline constexpr int kLanguageChinese = 2052;
inline constexpr int kLanguageEnglish = 1033;

// Per-user values, kept as name=value lines in $XDG_CONFIG_HOME/<product>/registry.ini.
// A missing file is a key that does not exist yet; reading creates it and gives 0. Any
// other failure to open gives 0. Values are decimal texts of at most 255 bytes; a longer
// value, a missing one and text that is not a number read as 0. Names compare ignoring
// ASCII case, as registry value names do.
inline constexpr size_t kSettingValueMaxBytes = 255;
int ReadSettingInt(const std::wstring& name);
// Replaces or adds one value and keeps every other line of the file as it was; a missing
// file (and its folder) is created. Writes nothing when the file exists but cannot be
// read or replaced, or when the name or text cannot be kept on one line (empty name, "=",
// line breaks, NUL, a text over 255 bytes); the result says whether the value was stored.
bool WriteSettingString(const std::wstring& name, const std::wstring& text);
// As ReadSettingInt("LCID"), except that failures other than a missing key give 2052.
int ReadLanguageId();
bool WriteLanguageId(int id);

// The language of this run's texts. Written on the UI thread, read from any thread.
int CurrentLanguageId();
void SetCurrentLanguageId(int id);
// The desktop's language: LC_ALL, then LC_MESSAGES, then LANG; Simplified Chinese
// locales give 2052, everything else 1033.
int SystemDefaultLanguageId();

// Folder of the running program file, with a trailing "/".
std::wstring GetProgramFolder();
// Program folder + "skins/theme1/".
std::wstring GetSkinFolder();
// Documents folder + "/" + product name + " Files/".
std::wstring GetDataFolder();
// The user's Documents folder, without trailing "/".
std::wstring GetDocumentsFolder();
// The file that holds the per-user values.
std::wstring GetSettingsFilePath();

// Creates every missing level of `path`; true when the path is a directory afterwards.
bool EnsureDirectory(const std::wstring& path);

// Windows needs a privilege for the filter-driver link; Linux has nothing to enable.
bool EnableDebugPrivilege();

// Tests and the corvidctl/GUI front ends may place the program folder elsewhere (for
// example the build's program folder when running from the test tree). Empty restores
// the default.
void SetProgramFolderOverride(const std::wstring& folder);

}  // namespace corvid
