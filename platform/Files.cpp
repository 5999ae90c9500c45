/*
 * Wraps POSIX calls for reading and replacing files. OpenRegularFile is the single opening step
 * that ProbeRegularFile and ReadFileBytes build on. WriteFileAtomically writes through
 * WriteAllBytes into a temporary file that it renames over the target. FileDescriptor closes a
 * descriptor on every early return and hands it over with release once the caller owns it.
 */
#include "platform/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/Text.h"

namespace corvid {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// The process id plus a per-process counter keeps writers in this and other processes from
// choosing the same temporary name, and O_EXCL at the open refuses any collision.
std::string TemporaryNameFor(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  return target + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// The open is non-blocking so a FIFO does not wait for a writer, and blocking is restored only
// after fstat has shown a regular file. An empty name or ENOENT counts as missing; every other
// refusal counts as failed.
int OpenRegularFile(const std::wstring& path, FileReadResult* result) {
  FileReadResult ignored;
  FileReadResult& outcome = result ? *result : ignored;
  const std::string name = WideToUtf8(path);
  // A name with a NUL in it would be cut short by the kernel and name another file.
  if (name.empty() || name.find('\0') != std::string::npos) {
    outcome = name.empty() ? FileReadResult::kMissing : FileReadResult::kFailed;
    return -1;
  }
  FileDescriptor fd(open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    outcome = errno == ENOENT ? FileReadResult::kMissing : FileReadResult::kFailed;
    return -1;
  }
  struct stat info {};
  const int flags = fcntl(fd.get(), F_GETFL);
  if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    outcome = FileReadResult::kFailed;
    return -1;
  }
  outcome = FileReadResult::kRead;
  return fd.release();
}

FileReadResult ProbeRegularFile(const std::wstring& path) {
  FileReadResult result;
  const int fd = OpenRegularFile(path, &result);
  if (fd >= 0) close(fd);
  return result;
}

// Reads in 64 KiB chunks until read returns 0, retrying on EINTR. The content is built in a local
// string, so a failure part-way leaves `bytes` empty.
FileReadResult ReadFileBytes(const std::wstring& path, std::string* bytes) {
  bytes->clear();
  FileReadResult opened;
  FileDescriptor fd(OpenRegularFile(path, &opened));
  if (fd.get() < 0) return opened;

  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return FileReadResult::kFailed;
    }
    if (got == 0) break;
    content.append(buffer, static_cast<size_t>(got));
  }
  *bytes = std::move(content);
  return FileReadResult::kRead;
}

bool WriteAllBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A short write drops only the written prefix, and the loop writes the rest. Example: 100
    // bytes with 60 written leaves 40 for the next write.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool WriteFileAtomically(const std::wstring& path, std::string_view bytes) {
  const std::string target = WideToUtf8(path);
  if (target.empty()) return false;
  // A new file gets mode 0644 and an existing one keeps its permission bits. A target that is not
  // a regular file, such as a folder, is refused before anything is written.
  mode_t mode = 0644;
  struct stat existing {};
  if (stat(target.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) return false;
    mode = existing.st_mode & 07777;
  }

  const std::string temporary = TemporaryNameFor(target);
  FileDescriptor fd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (fd.get() < 0) return false;
  // fchmod sets the mode exactly, because open's mode is reduced by the umask. fsync runs before
  // the rename so the new content is on disk before it replaces the old. Any failure unlinks the
  // temporary file and leaves the target as it was.
  const bool written = WriteAllBytes(fd.get(), bytes) && fchmod(fd.get(), mode) == 0 && fsync(fd.get()) == 0;
  const bool closed = close(fd.release()) == 0;
  if (!written || !closed || rename(temporary.c_str(), target.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool EnsureDirectory(const std::wstring& path) {
  const std::string target = WideToUtf8(path);
  if (target.empty()) return false;
  if (IsDirectory(target)) return true;
  // Each prefix up to a slash is created in turn, skipping the root slash and the empty levels
  // that doubled slashes make; their errors are ignored. Example: "/a/b/c" tries "/a" and "/a/b",
  // then creates "/a/b/c" below.
  for (size_t slash = target.find('/', 1); slash != std::string::npos; slash = target.find('/', slash + 1)) {
    if (target[slash - 1] != '/') mkdir(target.substr(0, slash).c_str(), 0755);
  }
  if (mkdir(target.c_str(), 0755) == 0) return true;
  // EEXIST alone would also accept a regular file of that name.
  return errno == EEXIST && IsDirectory(target);
}

std::wstring NormalizePath(std::wstring_view path) {
  std::wstring out;
  out.reserve(path.size());
  for (wchar_t c : path) {
    // Backslashes are turned into slashes before the collapse check, so a backslash next to a
    // slash also becomes a single separator.
    if (c == L'\\') c = L'/';
    if (c == L'/' && !out.empty() && out.back() == L'/') continue;
    out.push_back(c);
  }
  return out;
}

}  // namespace corvid
