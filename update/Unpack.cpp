/*
 * Extracts a ZIP archive read with minizip into a target folder. Every path is reached through
 * directory descriptors rather than full path strings. UnpackArchive opens the archive and the
 * target folder once, then visits entries in index order through ExtractCurrentEntry. That
 * function turns each stored name into byte parts with EntryTargetParts, opens the folders with
 * OpenFolderChain and streams the data through CopyCurrentEntry. One Budget is shared by every
 * entry and counts entries and the bytes actually written. When it refuses, the current file is
 * removed and the walk stops. Any other failure only counts the entry as skipped.
 */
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

#include "platform/Files.h"
#include "platform/Text.h"

namespace corvid {
namespace {

// Upper byte of the "made by" version. When it is 3, the high 16 bits of the external attributes
// hold a Unix st_mode.
constexpr unsigned kMadeOnUnix = 3;
constexpr unsigned long kDosDirectoryAttribute = 0x10;
constexpr size_t kReadBytes = 64 * 1024;

// Applies the first rule that matches and reports whether the name changed. For example, "C:\..\x"
// loses "C:", then "\", and ends as "..\x"; EntryTargetParts then rejects it for its ".." part.
// For "a\..\b" the climb is found at 1, so 1 + 4 characters are erased, leaving "b".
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

// The bytes of one path part as the kernel will see them, or why the entry is skipped.
enum class PartKind { kName, kNothing, kClimbs };

// Parts come from splitting at "/", so "a//./b" yields only "a" and "b", while any ".." rejects
// the whole entry.
PartKind ClassifyPart(const std::string& part) {
  if (part.empty() || part == ".") return PartKind::kNothing;
  if (part == ".." || part.find('\0') != std::string::npos || part.find('/') != std::string::npos) {
    return PartKind::kClimbs;
  }
  return PartKind::kName;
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
  // Swaps rather than closes, so the descriptor this object held ends up in `other` and is closed
  // when `other` is destroyed.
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
  // Works on a duplicate, so closing descriptors during the walk never closes the caller's base.
  DirFd current(::dup(base));
  if (current.get() < 0) return false;
  for (size_t i = 0; i < count; ++i) {
    // EEXIST is accepted so existing folders are reused. The openat below then fails when that
    // name is a link or not a folder.
    if (::mkdirat(current.get(), parts[i].c_str(), 0755) != 0 && errno != EEXIST) return false;
    DirFd next(::openat(current.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) return false;
    current = std::move(next);
  }
  out = std::move(current);
  return true;
}

struct EntryInfo {
  std::string rawName;
  bool isFolder = false;
  bool isLink = false;
  mode_t unixMode = 0;  // 0 when the archive was not made on Unix
  uint64_t compressedSize = 0;
  tm_unz modified{};
};

bool ReadEntryInfo(unzFile zip, EntryInfo& entry) {
  unz_file_info64 info{};
  // ZIP stores name lengths in 16 bits, so 0x10000 bytes hold any name. The min on the next lines
  // keeps the copy inside the buffer regardless.
  std::vector<char> raw(0x10000 + 1, '\0');
  if (unzGetCurrentFileInfo64(zip, &info, raw.data(), raw.size() - 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return false;
  }
  entry.rawName.assign(raw.data(), std::min<size_t>(info.size_filename, raw.size() - 1));
  entry.compressedSize = info.compressed_size;
  entry.modified = info.tmu_date;
  // Without a Unix origin unixMode stays 0, so the link and folder tests on it are false.
  if ((info.version >> 8) == kMadeOnUnix) entry.unixMode = static_cast<mode_t>(info.external_fa >> 16);
  entry.isLink = S_ISLNK(entry.unixMode);
  const std::string& name = entry.rawName;
  // Any one sign makes a folder: a trailing separator, the DOS directory bit, or a Unix directory
  // mode.
  entry.isFolder = (!name.empty() && (name.back() == '/' || name.back() == '\\')) ||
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
  // tm_year holds the full year, hence the 1900 subtracted above. A tm_isdst of -1 lets mktime
  // decide daylight saving for that local time. When mktime fails, the file keeps its write time.
  local.tm_isdst = -1;
  const time_t when = std::mktime(&local);
  if (when == static_cast<time_t>(-1)) return;
  const timespec times[2] = {{when, 0}, {when, 0}};
  ::futimens(fd, times);
}

// Bytes written so far in this unpack, against its limits.
class Budget {
 public:
  // Keeps a reference, so the limits must outlive the Budget, as they do in UnpackArchive.
  explicit Budget(const UnpackLimits& limits) : limits_(limits) {}

  // Whether an entry of this compressed size may grow by `bytes` to `entryBytes` in all.
  bool Allows(uint64_t entryBytes, uint64_t compressedSize, uint64_t bytes) {
    // entryBytes already includes the chunk `bytes`, and total_ grows only for accepted chunks.
    // Example: 2,097,152 bytes (past the 1 MiB grace) from 10,000 compressed gives a ratio of 209
    // ≥ 200, so the chunk is refused. A compressed size of 0 counts as 1.
    if (entryBytes > limits_.maxEntryBytes || total_ + bytes > limits_.maxTotalBytes) return false;
    if (entryBytes > limits_.ratioGraceBytes && entryBytes / std::max<uint64_t>(compressedSize, 1) >= limits_.maxRatio) {
      return false;
    }
    total_ += bytes;
    return true;
  }
  // Counted before the entry is read, so skipped entries use up the limit too; with the defaults,
  // entry 10,001 stops the unpack.
  bool TakeEntry() { return ++entries_ <= limits_.maxEntries; }

 private:
  const UnpackLimits& limits_;
  uint64_t total_ = 0;
  uint64_t entries_ = 0;
};

enum class CopyResult { kCopied, kFailed, kOverLimit };

// Each chunk of up to 64 KiB is checked against the budget before it is written, so a refused
// chunk never reaches the file.
CopyResult CopyCurrentEntry(unzFile zip, int fd, uint64_t compressedSize, Budget& budget) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) return CopyResult::kFailed;
  std::vector<char> buffer(kReadBytes);
  CopyResult result = CopyResult::kCopied;
  uint64_t written = 0;
  for (;;) {
    const int got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (got == 0) break;
    if (got < 0) {
      result = CopyResult::kFailed;
      break;
    }
    written += static_cast<uint64_t>(got);
    if (!budget.Allows(written, compressedSize, static_cast<uint64_t>(got))) {
      result = CopyResult::kOverLimit;
      break;
    }
    if (!WriteAllBytes(fd, std::string_view(buffer.data(), static_cast<size_t>(got)))) {
      result = CopyResult::kFailed;
      break;
    }
  }
  // Closing the entry checks its CRC once all data has been read.
  if (unzCloseCurrentFile(zip) != UNZ_OK && result == CopyResult::kCopied) result = CopyResult::kFailed;
  return result;
}

// Writes the current entry; false when a limit stops the unpack.
bool ExtractCurrentEntry(unzFile zip, int base, Budget& budget, UnpackReport& report) {
  EntryInfo entry;
  // Checked first so that unreadable entries also count toward maxEntries.
  if (!budget.TakeEntry()) return false;
  const bool known = ReadEntryInfo(zip, entry);
  const std::vector<std::string> parts = known ? EntryTargetParts(entry.rawName) : std::vector<std::string>{};
  // Link entries are never created, so no link can appear inside the target from the archive.
  if (!known || entry.isLink || parts.empty()) {
    ++report.entriesSkipped;
    return true;
  }

  DirFd folder;
  if (entry.isFolder) {
    // A folder entry only creates its folder chain; a failure there counts as a skip, not a stop.
    if (!OpenFolderChain(base, parts, parts.size(), folder)) ++report.entriesSkipped;
    return true;
  }
  const char* leaf = parts.back().c_str();
  // O_NOFOLLOW refuses a link as the last part. O_NONBLOCK makes opening a FIFO under that name
  // fail at once instead of waiting for a reader.
  const int fd = OpenFolderChain(base, parts, parts.size() - 1, folder)
                     ? ::openat(folder.get(), leaf, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644)
                     : -1;
  if (fd < 0) {
    ++report.entriesSkipped;
    return true;
  }
  const CopyResult copied = CopyCurrentEntry(zip, fd, entry.compressedSize, budget);
  bool ok = copied == CopyResult::kCopied;
  if (ok) {
    // Only the 0777 permission bits are applied, never setuid, setgid or sticky.
    if (entry.unixMode != 0) ::fchmod(fd, entry.unixMode & 0777);
    SetModificationTime(fd, entry.modified);
  }
  // A failed close also counts as a failed write.
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    ::unlinkat(folder.get(), leaf, 0);
    ++report.entriesSkipped;
  } else {
    ++report.filesWritten;
  }
  // Only the over-limit case stops the walk; other failures leave it running.
  return copied != CopyResult::kOverLimit;
}

}  // namespace

std::wstring CleanEntryName(std::wstring name) {
  // Each successful strip shortens the name, so the loop ends.
  while (StripOnce(name)) {
  }
  return name;
}

std::vector<std::string> EntryTargetParts(std::string_view rawName) {
  // Checked on the raw bytes before conversion.
  if (rawName.find('\0') != std::string_view::npos) return {};
  std::wstring name = Utf8ToWide(rawName);
  // Cut before cleaning, so the cleaning rules see at most kMaxEntryNameChars characters.
  if (name.size() > kMaxEntryNameChars) name.resize(kMaxEntryNameChars);
  std::wstring cleaned = CleanEntryName(std::move(name));
  for (wchar_t& c : cleaned) {
    if (c == L'\\') c = L'/';
  }
  std::vector<std::string> parts;
  size_t start = 0;
  // Using `<=` handles the text after the last slash, and the min maps npos to the end. Example
  // "a/b/": "a" ends at 1, "b" at 3, the empty part at 4 drops out, and start 5 ends the loop.
  while (start <= cleaned.size()) {
    const size_t slash = std::min(cleaned.find(L'/', start), cleaned.size());
    std::string part = WideToUtf8(std::wstring_view(cleaned).substr(start, slash - start));
    switch (ClassifyPart(part)) {
      case PartKind::kClimbs: return {};
      case PartKind::kNothing: break;
      case PartKind::kName: parts.push_back(std::move(part)); break;
    }
    start = slash + 1;
  }
  return parts;
}

std::wstring EntryTargetPath(const std::wstring& name) {
  std::wstring path;
  // Goes through UTF-8 and back, so a wide name gets the same treatment as the bytes stored in an
  // archive.
  for (const std::string& part : EntryTargetParts(WideToUtf8(name))) {
    path += (path.empty() ? L"" : L"/") + Utf8ToWide(part);
  }
  return path;
}

bool UnpackArchive(const std::wstring& archivePath, const std::wstring& targetFolder, const UnpackLimits& limits,
                   UnpackReport* report) {
  UnpackReport ignored;
  // The report is optional; a local absorbs the counts when none is given.
  UnpackReport& outcome = report ? *report : ignored;
  outcome = {};
  const std::string archive = WideToUtf8(archivePath);
  unzFile zip = unzOpen64(archive.c_str());
  if (!zip) return false;

  std::error_code ignoredError;
  // Errors are ignored here; the open on the next line decides whether anything is extracted.
  std::filesystem::create_directories(std::filesystem::path(WideToUtf8(targetFolder)), ignoredError);
  DirFd base(::open(WideToUtf8(targetFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

  Budget budget(limits);
  unz_global_info64 global{};
  // When the target cannot be opened or there is no first entry, no entry is visited and the
  // result is still true with an empty report.
  if (base.get() >= 0 && unzGetGlobalInfo64(zip, &global) == UNZ_OK && unzGoToFirstFile(zip) == UNZ_OK) {
    // Bounded both by the announced entry count and by unzGoToNextFile.
    for (ZPOS64_T index = 0; index < global.number_entry; ++index) {
      if (!ExtractCurrentEntry(zip, base.get(), budget, outcome)) {
        outcome.limitReached = true;
        break;
      }
      if (unzGoToNextFile(zip) != UNZ_OK) break;
    }
  }
  unzClose(zip);
  return true;
}

}  // namespace corvid
