#pragma once
// Initialisation files in the Windows profile format: "[section]" headers and "key=value"
// lines, looked up the way GetPrivateProfileStringW does it. The language files are such
// files; they are written by hand and shipped, so the reader takes what editors produce:
// UTF-8 with or without a BOM, UTF-16 with a BOM, CRLF or LF line ends, blanks around
// names and values, ";" comment lines. Binary or cut-off files read as whatever complete
// lines they hold; nothing here fails loudly.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace corvid {

// Text of a file's bytes: UTF-16LE or UTF-16BE when the bytes start with that BOM, UTF-8
// otherwise (a UTF-8 BOM is dropped). Invalid sequences become U+FFFD.
std::wstring DecodeTextBytes(std::string_view bytes);

// The value of `key` in the first section named `section` of an INI text. Section and key
// names compare ignoring ASCII case and surrounding blanks; the first matching key wins.
// The value loses its surrounding blanks and one pair of enclosing quotes, and ends at a
// NUL character. nullopt when the section or the key is missing.
std::optional<std::wstring> FindIniValue(std::wstring_view text, std::wstring_view section,
                                         std::wstring_view key);

// Every value of an INI text, for repeated lookups: section name -> key -> value, names in
// ASCII lower case without surrounding blanks. Holds exactly what FindIniValue finds: the
// first section of each name, the first value of each key, values cleaned the same way.
using IniSections = std::unordered_map<std::wstring, std::unordered_map<std::wstring, std::wstring>>;
IniSections ParseIni(std::wstring_view text);
// The value of `key` in `section` (names as given to FindIniValue); nullopt when missing.
std::optional<std::wstring> LookUpIni(const IniSections& sections, std::wstring_view section, std::wstring_view key);

// FindIniValue on the decoded content of a file, read anew on every call. nullopt also
// when the file cannot be read. The file is only ever read.
std::optional<std::wstring> ReadIniValue(const std::wstring& path, std::wstring_view section,
                                         std::wstring_view key);

}  // namespace corvid
