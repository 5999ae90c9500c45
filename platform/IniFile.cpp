/*
 * Reads INI text. DecodeTextBytes turns file bytes into wide text according to the byte order
 * mark. ParseIni builds a map from lower-cased section name to lower-cased key to cleaned value,
 * and LookUpIni queries that map with the same lower-casing. FindIniValue and ReadIniValue chain
 * these steps for a single lookup from text or from a file, and give nullopt for an unreadable
 * file, a missing section or a missing key.
 */
#include "platform/IniFile.h"

#include "platform/Files.h"
#include "platform/Text.h"

namespace corvid {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// A high surrogate followed by a low one becomes one code point, and any other surrogate becomes
// U+FFFD. Example: units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
std::wstring DecodeUtf16(std::string_view bytes, bool little_endian) {
  std::wstring out;
  out.reserve(bytes.size() / 2);
  auto unit_at = [&](size_t i) -> char32_t {
    // The byte order decides which byte of each pair is the low one.
    const auto lo = static_cast<unsigned char>(bytes[little_endian ? i : i + 1]);
    const auto hi = static_cast<unsigned char>(bytes[little_endian ? i + 1 : i]);
    return static_cast<char32_t>(lo | (hi << 8));
  };
  const size_t units = bytes.size() / 2;  // a dangling odd byte is a cut-off unit
  for (size_t u = 0; u < units; ++u) {
    const char32_t unit = unit_at(u * 2);
    if (unit >= 0xD800 && unit <= 0xDBFF && u + 1 < units) {
      const char32_t low = unit_at((u + 1) * 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
        ++u;
        continue;
      }
    }
    const bool lone_surrogate = unit >= 0xD800 && unit <= 0xDFFF;
    out.push_back(static_cast<wchar_t>(lone_surrogate ? kReplacement : unit));
  }
  return out;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f'; }

std::wstring_view Trim(std::wstring_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Names compare ignoring ASCII case and surrounding blanks.
std::wstring LowerName(std::wstring_view name) {
  name = Trim(name);
  std::wstring lower(name);
  for (wchar_t& c : lower) c = AsciiLower(c);
  return lower;
}

// Cuts the value at the first NUL, trims blanks, then strips one pair of matching quotes. Example:
// `  "a b" ` gives a b, while `"x'` keeps both quotes.
std::wstring CleanValue(std::wstring_view value) {
  value = value.substr(0, value.find(L'\0'));
  value = Trim(value);
  if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::wstring(value);
}

}  // namespace

// A UTF-16 mark selects that byte order, a UTF-8 mark is dropped, and any other text is taken as
// UTF-8.
std::wstring DecodeTextBytes(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return DecodeUtf16(bytes.substr(2), true);
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return DecodeUtf16(bytes.substr(2), false);
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return Utf8ToWide(bytes);
}

IniSections ParseIni(std::wstring_view text) {
  IniSections sections;
  // Lines of a section seen before go nowhere: only the first section of a name counts, as
  // with GetPrivateProfileString.
  std::unordered_map<std::wstring, std::wstring>* current = nullptr;
  while (!text.empty()) {
    // Lines split at CR or LF, so CRLF leaves an empty line, which the blank check skips.
    const size_t end = text.find_first_of(L"\r\n");
    std::wstring_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::wstring_view::npos ? text.size() : end + 1);

    if (line.empty() || line.front() == L';') continue;
    if (line.front() == L'[') {
      const size_t close = line.find(L']');
      // A header without "]" takes the rest of the line as the section name.
      const std::wstring name = LowerName(line.substr(1, close == std::wstring_view::npos ? line.npos : close - 1));
      const bool seen = sections.count(name) != 0;
      current = seen ? nullptr : &sections[name];
      continue;
    }
    // Lines before any section, and lines in a repeated section, are skipped here; lines without
    // "=" are skipped next.
    if (!current) continue;
    const size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos) continue;
    // try_emplace keeps the first value of a repeated key. Only the first "=" splits the line, so
    // a value may contain more of them.
    current->try_emplace(LowerName(line.substr(0, equals)), CleanValue(line.substr(equals + 1)));
  }
  return sections;
}

std::optional<std::wstring> LookUpIni(const IniSections& sections, std::wstring_view section, std::wstring_view key) {
  const auto found = sections.find(LowerName(section));
  if (found == sections.end()) return std::nullopt;
  const auto value = found->second.find(LowerName(key));
  if (value == found->second.end()) return std::nullopt;
  return value->second;
}

std::optional<std::wstring> FindIniValue(std::wstring_view text, std::wstring_view section,
                                         std::wstring_view key) {
  return LookUpIni(ParseIni(text), section, key);
}

std::optional<std::wstring> ReadIniValue(const std::wstring& path, std::wstring_view section,
                                         std::wstring_view key) {
  std::string bytes;
  if (ReadFileBytes(path, &bytes) != FileReadResult::kRead) return std::nullopt;
  return FindIniValue(DecodeTextBytes(bytes), section, key);
}

}  // namespace corvid
