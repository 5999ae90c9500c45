#include "app/ProcessEnv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/XdgDirs.h"

namespace corvid {
namespace {

std::atomic<int> g_current_language{kLanguageEnglish};

std::mutex g_program_folder_mutex;
std::wstring g_program_folder_override;

// Serialises the read-modify-write of the settings file within this process.
std::mutex g_settings_mutex;

enum class SettingsKey { kOpened, kMissing, kOpenFailed };

struct SettingsContent {
  SettingsKey state = SettingsKey::kOpenFailed;
  std::string bytes;
};

SettingsContent OpenSettings() {
  SettingsContent content;
  switch (ReadFileBytes(GetSettingsFilePath(), &content.bytes)) {
    case FileReadResult::kRead: content.state = SettingsKey::kOpened; break;
    case FileReadResult::kMissing: content.state = SettingsKey::kMissing; break;
    case FileReadResult::kFailed: content.state = SettingsKey::kOpenFailed; break;
  }
  return content;
}

std::wstring SettingsFolder() { return ConfigHomeFolder() + L"/" + kProductName; }

// The settings file's counterpart of creating the registry key: the folder and an empty
// file. A file that appeared in the meantime counts as created.
bool CreateSettingsKey() {
  if (!EnsureDirectory(SettingsFolder())) return false;
  const int fd = open(WideToUtf8(GetSettingsFilePath()).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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
  return ParseLeadingInt(line->value);
}

bool FitsOnOneLine(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) == text.npos; }

int ReadSettingIntOr(const std::wstring& name, int open_failure, int create_failure) {
  std::lock_guard lock(g_settings_mutex);
  const SettingsContent content = OpenSettings();
  switch (content.state) {
    case SettingsKey::kOpened: return ValueAsInt(content.bytes, name);
    case SettingsKey::kMissing: return CreateSettingsKey() ? 0 : create_failure;
    case SettingsKey::kOpenFailed: return open_failure;
  }
  return open_failure;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsSimplifiedChineseLocale(std::string locale) {
  for (char& c : locale) {
    if (c == '-') c = '_';
  }
  for (std::string_view prefix : {"zh_CN", "zh_SG", "zh_Hans"}) {
    if (locale.compare(0, prefix.size(), prefix) != 0) continue;
    const char next = locale.size() > prefix.size() ? locale[prefix.size()] : '\0';
    if (next == '\0' || next == '.' || next == '@' || next == '_') return true;
  }
  return false;
}

std::wstring WithTrailingSlash(std::wstring folder) {
  if (folder.empty() || folder.back() != L'/') folder.push_back(L'/');
  return folder;
}

std::wstring ExecutableFolder() {
  std::string target(4096, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
    if (length < 0) return L"./";
    if (static_cast<size_t>(length) < target.size()) {
      target.resize(static_cast<size_t>(length));
      break;
    }
    target.resize(target.size() * 2);
  }
  const size_t slash = target.rfind('/');
  if (slash == std::string::npos) return L"./";
  return Utf8ToWide(target.substr(0, slash + 1));
}

}  // namespace

int ReadSettingInt(const std::wstring& name) { return ReadSettingIntOr(name, 0, 0); }

bool WriteSettingString(const std::wstring& name, const std::wstring& text) {
  const std::string utf8_name = WideToUtf8(name);
  const std::string_view key = TrimBlanks(utf8_name);
  const std::string value = WideToUtf8(text);
  if (key.empty() || key.find('=') != std::string::npos || !FitsOnOneLine(key) ||
      !FitsOnOneLine(value) || value.size() > kSettingValueMaxBytes) {
    return false;
  }

  std::lock_guard lock(g_settings_mutex);
  SettingsContent content = OpenSettings();
  if (content.state == SettingsKey::kOpenFailed) return false;
  if (content.state == SettingsKey::kMissing && !EnsureDirectory(SettingsFolder())) return false;

  std::string& bytes = content.bytes;
  const std::string line = std::string(key) + "=" + value;
  if (const std::optional<SettingLine> existing = FindSettingLine(bytes, key)) {
    bytes.replace(existing->start, existing->length, line);
  } else {
    if (!bytes.empty() && bytes.back() != '\n') bytes.push_back('\n');
    bytes += line + "\n";
  }
  return WriteFileAtomically(GetSettingsFilePath(), bytes);
}

int ReadLanguageId() { return ReadSettingIntOr(L"LCID", kLanguageChinese, kLanguageChinese); }

bool WriteLanguageId(int id) { return WriteSettingString(L"LCID", IntToWide(id)); }

int CurrentLanguageId() { return g_current_language.load(std::memory_order_relaxed); }

void SetCurrentLanguageId(int id) { g_current_language.store(id, std::memory_order_relaxed); }

int SystemDefaultLanguageId() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return IsSimplifiedChineseLocale(value) ? kLanguageChinese : kLanguageEnglish;
  }
  return kLanguageEnglish;
}

std::wstring GetProgramFolder() {
  {
    std::lock_guard lock(g_program_folder_mutex);
    if (!g_program_folder_override.empty()) return g_program_folder_override;
  }
  static const std::wstring folder = ExecutableFolder();
  return folder;
}

std::wstring GetSkinFolder() { return GetProgramFolder() + L"skins/theme1/"; }

std::wstring GetDataFolder() { return GetDocumentsFolder() + L"/" + kProductName + L" Files/"; }

std::wstring GetDocumentsFolder() { return DocumentsFolder(); }

std::wstring GetSettingsFilePath() { return SettingsFolder() + L"/registry.ini"; }

bool EnsureDirectory(const std::wstring& path) {
  const std::string target = WideToUtf8(path);
  if (target.empty()) return false;
  if (IsDirectory(target)) return true;
  // Every level in order; a level that cannot be made shows up in the final creation.
  for (size_t slash = target.find('/', 1); slash != std::string::npos; slash = target.find('/', slash + 1)) {
    if (target[slash - 1] != '/') mkdir(target.substr(0, slash).c_str(), 0755);
  }
  if (mkdir(target.c_str(), 0755) == 0) return true;
  // EEXIST alone would also accept a regular file of that name.
  return errno == EEXIST && IsDirectory(target);
}

bool EnableDebugPrivilege() { return true; }

void SetProgramFolderOverride(const std::wstring& folder) {
  std::lock_guard lock(g_program_folder_mutex);
  g_program_folder_override = folder.empty() ? std::wstring() : WithTrailingSlash(folder);
}

}  // namespace corvid
