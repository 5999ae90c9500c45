/*
 * Answers numbered-text lookups and the desktop's language. GetLanguageText builds the file path
 * and asks the one process-wide LanguageFileCache. That cache stats the file, reparses it only
 * when its stamp changed, and looks the key up in the parsed sections, all under one mutex.
 */
#include "platform/LanguageText.h"

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

namespace corvid {
namespace {

// Taken by value so that '-' can become '_': "zh-Hans-CN" matches as "zh_Hans_CN". A prefix must
// end the text or be followed by '.', '@' or '_'. "zh_CN.UTF-8" matches; "zh_CNX" and "zh_cn" do
// not.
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

// What tells one version of a file from the next without reading it.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modified_ns = 0;
  long long changed_ns = 0;
  // Any differing field, status-change time included, counts as a new version of the file.
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::wstring& path) {
  struct stat info {};
  if (stat(WideToUtf8(path).c_str(), &info) != 0) return std::nullopt;
  auto ns = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; };
  return FileStamp{info.st_dev, info.st_ino, info.st_size, ns(info.st_mtim), ns(info.st_ctim)};
}

// Each language file is read and decoded once, and again only when it changes on disk (a
// replaced or edited file shows its new texts at the next lookup). Lookups come from the UI
// and worker threads.
class LanguageFileCache {
 public:
  std::optional<std::wstring> Find(const std::wstring& path, const std::wstring& section, const std::wstring& key) {
    // The stat runs outside the lock; a file that no longer stats also loses its cached entry.
    const std::optional<FileStamp> stamp = StampOf(path);
    std::lock_guard lock(mutex_);
    if (!stamp) {
      files_.erase(path);
      return std::nullopt;
    }
    auto cached = files_.find(path);
    if (cached == files_.end() || cached->second.stamp != *stamp) {
      std::string bytes;
      // An unreadable file is forgotten rather than served from its old entry.
      if (ReadFileBytes(path, &bytes) != FileReadResult::kRead) {
        files_.erase(path);
        return std::nullopt;
      }
      cached = files_.insert_or_assign(path, CachedFile{*stamp, ParseIni(DecodeTextBytes(bytes))}).first;
    }
    return LookUpIni(cached->second.sections, section, key);
  }

 private:
  struct CachedFile {
    FileStamp stamp;
    IniSections sections;
  };

  std::mutex mutex_;
  std::map<std::wstring, CachedFile> files_;
};

LanguageFileCache& Cache() {
  // Created on the first call under thread-safe static initialisation, and never deleted.
  static LanguageFileCache* const cache = new LanguageFileCache;  // used until the process ends
  return *cache;
}

}  // namespace

int SystemDefaultLanguageId() {
  // The first variable that is set and non-empty decides alone: LC_ALL=C with LANG=zh_CN.UTF-8
  // gives 1033.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return IsSimplifiedChineseLocale(value) ? kLanguageChinese : kLanguageEnglish;
  }
  return kLanguageEnglish;
}

std::wstring LanguageFilePath(const std::wstring& program_folder, int language_id) {
  return program_folder + L"language/" + IntToWide(language_id) + L".lan";
}

std::wstring GetLanguageText(const std::wstring& program_folder, int language_id, const std::wstring& section,
                             int number) {
  std::optional<std::wstring> text =
      Cache().Find(LanguageFilePath(program_folder, language_id), section, IntToWide(number));
  if (!text) return {};
  if (text->size() > kLanguageTextMaxLength) text->resize(kLanguageTextMaxLength);
  return *std::move(text);
}

}  // namespace corvid
