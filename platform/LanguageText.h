#pragma once
// The two languages of the user interface, the desktop's language, and the numbered texts of
// the language files: program folder + "language/" + id + ".lan", section "KB.DIALOG", key =
// the text number. Each file is read and decoded once and again whenever it changes on disk
// (its size, times or inode differ); lookups from any thread.

#include <cstddef>
#include <string>

namespace corvid {

inline constexpr int kLanguageChinese = 2052;
inline constexpr int kLanguageEnglish = 1033;

inline constexpr wchar_t kDialogSection[] = L"KB.DIALOG";
inline constexpr size_t kLanguageTextMaxLength = 259;

// The desktop's language: LC_ALL, then LC_MESSAGES, then LANG; Simplified Chinese locales
// give 2052, everything else 1033.
int SystemDefaultLanguageId();

// Program folder (ending in "/") + "language/" + id + ".lan".
std::wstring LanguageFilePath(const std::wstring& program_folder, int language_id);

// Empty when the file, the section or the key is missing; values are cut to 259 characters.
std::wstring GetLanguageText(const std::wstring& program_folder, int language_id, const std::wstring& section,
                             int number);

}  // namespace corvid
