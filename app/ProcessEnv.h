#pragma once
// Process-wide environment: the product name, the per-user settings ("registry"), the
// current language and the folder layout. Paths are wide strings with "/" separators;
// folders end with "/".

#include <string>

namespace corvid {

inline constexpr wchar_t kProductName[] = L"Ardenza V4 Max Gaming Mouse(209)";

inline constexpr int kLanguageChinese = 2052;
inline constexpr int kLanguageEnglish = 1033;

// Per-user values, kept as name=value lines in $XDG_CONFIG_HOME/<product>/registry.ini.
// A missing file is a key that does not exist yet; reading creates it and gives 0. Any
// other failure to open gives 0. Values are decimal texts of at most 255 bytes.
int ReadSettingInt(const std::wstring& name);
// Writes nothing (and says nothing) when the settings file cannot be opened.
void WriteSettingString(const std::wstring& name, const std::wstring& text);
// As ReadSettingInt("LCID"), except that failures other than a missing key give 2052.
int ReadLanguageId();
void WriteLanguageId(int id);

// The language of this run's texts. Written on the UI thread, read from any thread.
int CurrentLanguageId();
void SetCurrentLanguageId(int id);
// The desktop's language: LC_ALL, then LC_MESSAGES, then LANG; Simplified Chinese
// locales give 2052, everything else 1033.
int SystemDefaultLanguageId();

// Folder of the running program file.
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
