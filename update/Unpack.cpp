#include "update/Unpack.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/Text.h"

namespace corvid {
namespace {

constexpr unsigned kMadeOnUnix = 3;
constexpr unsigned long kDosDirectoryAttribute = 0x10;
constexpr size_t kReadBytes = 64 * 1024;

bool StripOnce(std::wstring& name) {
  if (name.size() >= 2 && name[1] == L':') {
    name.erase(0, 2);
    return true;
  }
  if (!name.empty() && (name[0] == L'\\' || name[0] == L'/')) {
    name.erase(0, 1);
    return true;
  }
  for (const wchar_t* climb : {L"\\..\\", L"\\../", L"/../", L"/..\\"}) {
    const size_t at = name.find(climb);
    if (at != std::wstring::npos) {
      name.erase(0, at + 4);
      return true;
    }
  }
  return false;
}

std::vector<std::string> SplitPath(const std::wstring& path) {
  std::vector<std::string> parts;
  std::wstring part;
  for (const wchar_t c : path + L"/") {
    if (c != L'/') {
      part.push_back(c);
      continue;
    }
    if (!part.empty()) parts.push_back(WideToUtf8(part));
    part.clear();
  }
  return parts;
}

// An open directory descriptor that closes itself.
class DirFd {
 public:
  explicit DirFd(int fd = -1) : fd_(fd) {}
  ~DirFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  DirFd(const DirFd&) = delete;
  DirFd& operator=(const DirFd&) = delete;
  DirFd& operator=(DirFd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens (creating when missing) each folder of `parts` below `base`. A component that is a
// symbolic link or not a folder stops the walk, so a link placed in the target folder cannot
// redirect a write elsewhere.
bool OpenFolderChain(int base, const std::vector<std::string>& parts, size_t count, DirFd& out) {
  DirFd current(::dup(base));
  if (current.get() < 0) return false;
  for (size_t i = 0; i < count; ++i) {
    if (::mkdirat(current.get(), parts[i].c_str(), 0755) != 0 && errno != EEXIST) return false;
    DirFd next(::openat(current.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) return false;
    current = std::move(next);
  }
  out = std::move(current);
  return true;
}

struct EntryInfo {
  std::wstring name;
  bool isFolder = false;
  bool isLink = false;
  mode_t unixMode = 0;  // 0 when the archive was not made on Unix
  tm_unz modified{};
};

bool ReadEntryInfo(unzFile zip, EntryInfo& entry) {
  unz_file_info64 info{};
  std::vector<char> raw(0x10000 + 1, '\0');
  if (unzGetCurrentFileInfo64(zip, &info, raw.data(), raw.size() - 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return false;
  }
  std::wstring name = Utf8ToWide(std::string_view(raw.data(), std::min<size_t>(info.size_filename, raw.size() - 1)));
  if (name.size() > kMaxEntryNameChars) name.resize(kMaxEntryNameChars);
  entry.name = name;
  entry.modified = info.tmu_date;
  if ((info.version >> 8) == kMadeOnUnix) entry.unixMode = static_cast<mode_t>(info.external_fa >> 16);
  entry.isLink = S_ISLNK(entry.unixMode);
  entry.isFolder = (!name.empty() && (name.back() == L'/' || name.back() == L'\\')) ||
                   (info.external_fa & kDosDirectoryAttribute) != 0 || S_ISDIR(entry.unixMode);
  return true;
}

void SetModificationTime(int fd, const tm_unz& dos) {
  std::tm local{};
  local.tm_year = static_cast<int>(dos.tm_year) - 1900;
  local.tm_mon = static_cast<int>(dos.tm_mon);
  local.tm_mday = static_cast<int>(dos.tm_mday);
  local.tm_hour = static_cast<int>(dos.tm_hour);
  local.tm_min = static_cast<int>(dos.tm_min);
  local.tm_sec = static_cast<int>(dos.tm_sec);
  local.tm_isdst = -1;
  const time_t when = std::mktime(&local);
  if (when == static_cast<time_t>(-1)) return;
  const timespec times[2] = {{when, 0}, {when, 0}};
  ::futimens(fd, times);
}

bool CopyCurrentEntry(unzFile zip, int fd) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  std::vector<char> buffer(kReadBytes);
  bool ok = true;
  for (;;) {
    const int got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (got == 0) break;
    if (got < 0) {
      ok = false;
      break;
    }
    for (const char* data = buffer.data(); ok && data < buffer.data() + got;) {
      const ssize_t written = ::write(fd, data, static_cast<size_t>(buffer.data() + got - data));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) ok = false;
      else data += written;
    }
    if (!ok) break;
  }
  // Closing the entry checks its CRC once all data has been read.
  if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
  return ok;
}

void ExtractCurrentEntry(unzFile zip, int base) {
  EntryInfo entry;
  if (!ReadEntryInfo(zip, entry) || entry.isLink) return;
  const std::vector<std::string> parts = SplitPath(EntryTargetPath(entry.name));
  if (parts.empty()) return;

  DirFd folder;
  if (entry.isFolder) {
    OpenFolderChain(base, parts, parts.size(), folder);
    return;
  }
  if (!OpenFolderChain(base, parts, parts.size() - 1, folder)) return;

  const char* leaf = parts.back().c_str();
  const int fd = ::openat(folder.get(), leaf, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return;
  bool ok = CopyCurrentEntry(zip, fd);
  if (ok) {
    if (entry.unixMode != 0) ::fchmod(fd, entry.unixMode & 0777);
    SetModificationTime(fd, entry.modified);
  }
  if (::close(fd) != 0) ok = false;
  if (!ok) ::unlinkat(folder.get(), leaf, 0);
}

}  // namespace

std::wstring CleanEntryName(std::wstring name) {
  while (StripOnce(name)) {
  }
  return name;
}

std::wstring EntryTargetPath(const std::wstring& name) {
  std::wstring cleaned = CleanEntryName(name);
  for (wchar_t& c : cleaned) {
    if (c == L'\\') c = L'/';
  }
  std::wstring path;
  std::wstring part;
  for (const wchar_t c : cleaned + L"/") {
    if (c != L'/') {
      part.push_back(c);
      continue;
    }
    if (part == L"..") return {};
    if (!part.empty() && part != L".") path += (path.empty() ? L"" : L"/") + part;
    part.clear();
  }
  return path;
}

bool UnpackArchive(const std::wstring& archivePath, const std::wstring& targetFolder) {
  const std::string archive = WideToUtf8(archivePath);
  unzFile zip = unzOpen64(archive.c_str());
  if (!zip) return false;

  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(WideToUtf8(targetFolder)), ignored);
  DirFd base(::open(WideToUtf8(targetFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

  unz_global_info64 global{};
  if (base.get() >= 0 && unzGetGlobalInfo64(zip, &global) == UNZ_OK && unzGoToFirstFile(zip) == UNZ_OK) {
    for (ZPOS64_T index = 0; index < global.number_entry; ++index) {
      ExtractCurrentEntry(zip, base.get());
      if (unzGoToNextFile(zip) != UNZ_OK) break;
    }
  }
  unzClose(zip);
  return true;
}

}  // namespace corvid
