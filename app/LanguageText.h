#pragma once
// Numbered texts of the language files: program folder + "language/" + id + ".lan",
// section "KB.DIALOG", key = the text number. Each file is read and decoded once and again
// whenever it changes on disk (its size, times or inode differ); lookups from any thread.

#include <cstddef>
#include <string>

namespace corvid {

inline constexpr wchar_t kDialogSection[] = L"KB.DIALOG";
inline constexpr size_t kLanguageTextMaxLength = 259;

// Program folder + "language/" + id + ".lan".
std::wstring LanguageFilePath(int language_id);

// Empty when the file, the section or the key is missing; values are cut to 259 characters.
std::wstring GetLanguageText(const std::wstring& section, int number);

// GetLanguageText(kDialogSection, number).
std::wstring Text(int number);

}  // namespace corvid
