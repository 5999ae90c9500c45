/*
 * Keeps per-user integer and string settings as name=value lines in one file. Every read and write
 * holds g_settings_mutex and loads the whole file through OpenSettings. It then finds the first
 * line whose trimmed name matches, ignoring ASCII case. A read of a missing file creates it empty.
 * A write edits that one line in memory and hands the whole content to WriteFileAtomically,
 * leaving the other lines as they were.
 */
#include "platform/SettingsFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/Files.h"
#include "platform/LanguageText.h"
#include "platform/Text.h"

namespace corvid {
namespace {

// Serialises the read-modify-write of settings files within this process.
std::mutex g_settings_mutex;

// What loading the file gave: its bytes, no file at all, or another failure.
enum class SettingsKey { kOpened, kMissing, kOpenFailed };

struct SettingsContent {
  SettingsKey state = SettingsKey::kOpenFailed;
  std::string bytes;
};

SettingsContent OpenSettings(const std::wstring& path) {
  SettingsContent content;
  switch (ReadFileBytes(path, &content.bytes)) {
    case FileReadResult::kRead: content.state = SettingsKey::kOpened; break;
    case FileReadResult::kMissing: content.state = SettingsKey::kMissing; break;
    case FileReadResult::kFailed: content.state = SettingsKey::kOpenFailed; break;
  }
  return content;
}

// "/a/b/registry.ini" gives "/a/b"; a bare file name gives ".".
std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.rfind(L'/');
  return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

// The settings file's counterpart of creating the registry key: the folder and an empty
// file. A file that appeared in the meantime counts as created.
bool CreateSettingsKey(const std::wstring& path) {
  if (!EnsureDirectory(FolderOf(path))) return false;
  // O_EXCL never truncates a file that already exists; the EEXIST case below reports such a file
  // as created.
  const int fd = open(WideToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) return close(fd) == 0;
  return errno == EEXIST;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// One "name=value" line of the settings file: where it starts, how long it is without its
// line end, and the value.
struct SettingLine {
  size_t start = 0;
  size_t length = 0;
  std::string_view value;
};

// Skips a leading UTF-8 BOM and any line without '='. The length leaves out '\r' and '\n', so a
// replacement keeps the line's end. In "a=1\r\nB = 2\n", looking for "b" gives start 5, length 5
// and value " 2"; the value keeps its blanks.
std::optional<SettingLine> FindSettingLine(std::string_view content, std::string_view name) {
  size_t start = 0;
  if (content.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t equals = line.find('=');
    if (equals != std::string_view::npos && SameName(TrimBlanks(line.substr(0, equals)), name)) {
      return SettingLine{start, line.size(), line.substr(equals + 1)};
    }
    start = end + 1;
  }
  return std::nullopt;
}

int ValueAsInt(std::string_view content, const std::wstring& name) {
  const std::string key = WideToUtf8(name);
  const std::optional<SettingLine> line = FindSettingLine(content, TrimBlanks(key));
  // A value that does not fit the buffer is a failed read, as with RegQueryValueExW.
  if (!line || line->value.size() > kSettingValueMaxBytes) return 0;
  // ParseLeadingInt skips the value's leading blanks; "12abc" reads 12.
  return ParseLeadingInt(line->value);
}

// The view's length of 3 keeps the NUL among the characters searched.
bool FitsOnOneLine(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) == text.npos; }

}  // namespace

int SettingsFile::ReadSettingIntOr(const std::wstring& name, int open_failure, int create_failure) const {
  std::lock_guard lock(g_settings_mutex);
  const SettingsContent content = OpenSettings(path_);
  switch (content.state) {
    case SettingsKey::kOpened: return ValueAsInt(content.bytes, name);
    // A missing file reads 0 once it could be created; if creating it fails, the result is
    // create_failure.
    case SettingsKey::kMissing: return CreateSettingsKey(path_) ? 0 : create_failure;
    case SettingsKey::kOpenFailed: return open_failure;
  }
  return open_failure;
}

int SettingsFile::ReadSettingInt(const std::wstring& name) const { return ReadSettingIntOr(name, 0, 0); }

bool SettingsFile::WriteSettingString(const std::wstring& name, const std::wstring& text) const {
  const std::string utf8_name = WideToUtf8(name);
  const std::string_view key = TrimBlanks(utf8_name);
  const std::string value = WideToUtf8(text);
  // Checked before the lock and before the file is touched, so a refused value leaves the file as
  // it was.
  if (key.empty() || key.find('=') != std::string::npos || !FitsOnOneLine(key) ||
      !FitsOnOneLine(value) || value.size() > kSettingValueMaxBytes) {
    return false;
  }

  std::lock_guard lock(g_settings_mutex);
  SettingsContent content = OpenSettings(path_);
  if (content.state == SettingsKey::kOpenFailed) return false;
  // For a missing file only the folder is made here; the bytes stay empty and receive just the new
  // line.
  if (content.state == SettingsKey::kMissing && !EnsureDirectory(FolderOf(path_))) return false;

  std::string& bytes = content.bytes;
  // The name is written as given: replacing "Lcid = 1033\r\n" with LCID and 2052 leaves
  // "LCID=2052\r\n".
  const std::string line = std::string(key) + "=" + value;
  if (const std::optional<SettingLine> existing = FindSettingLine(bytes, key)) {
    bytes.replace(existing->start, existing->length, line);
  } else {
    // A last line without a line end gets one first: "x=1" plus y=2 becomes "x=1\ny=2\n".
    if (!bytes.empty() && bytes.back() != '\n') bytes.push_back('\n');
    bytes += line + "\n";
  }
  return WriteFileAtomically(path_, bytes);
}

// A missing file that can be created reads 0, not 2052.
int SettingsFile::ReadLanguageId() const { return ReadSettingIntOr(L"LCID", kLanguageChinese, kLanguageChinese); }

bool SettingsFile::WriteLanguageId(int id) const { return WriteSettingString(L"LCID", IntToWide(id)); }

}  // namespace corvid
