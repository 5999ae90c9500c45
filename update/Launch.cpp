/*
 * Starts a program, or opens a file or web address, without waiting for it. Spawn forks a child
 * that starts a new session and forks again, so the program runs in a grandchild that nothing here
 * waits on. A close-on-exec pipe tells the parent whether exec worked. StartProgram runs
 * executables directly and hands other regular files to xdg-open; OpenAddress does the same for
 * http and https addresses.
 */
#include "update/Launch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/Text.h"

namespace corvid {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Only async-signal-safe calls from here on: the caller may have other threads.
[[noreturn]] void RunDetached(const std::vector<char*>& argv, bool searchPath, int errorPipe) {
  ::setsid();
  const pid_t grandchild = ::fork();
  // The middle child exits at once, with 0 only if the grandchild was forked. The parent's waitpid
  // therefore returns quickly, and the grandchild is never the caller's child.
  if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
  if (searchPath) ::execvp(argv[0], argv.data());
  else ::execv(argv[0], argv.data());
  const int error = errno;
  [[maybe_unused]] const ssize_t ignored = ::write(errorPipe, &error, sizeof error);
  ::_exit(127);
}

// Runs argv detached; true when the program was started.
bool Spawn(std::vector<char*> argv, bool searchPath) {
  argv.push_back(nullptr);
  // The pipe closes without data when exec succeeds; a failed exec writes its errno.
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return false;
  }
  if (child == 0) {
    ::close(pipeFds[0]);
    RunDetached(argv, searchPath, pipeFds[1]);
  }
  ::close(pipeFds[1]);
  int status = 0;
  // The read below returns 0 once exec has closed the last write end. If exec failed, it returns
  // sizeof(int) with the exec errno.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int execError = 0;
  ssize_t got;
  while ((got = ::read(pipeFds[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
  }
  ::close(pipeFds[0]);
  const bool forked = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return forked && got == 0;
}

}  // namespace

bool StartProgram(const std::wstring& path) {
  std::string file = WideToUtf8(path);
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;

  const bool direct = IsExecutableFile(file);
  std::string opener = "xdg-open";
  std::vector<char*> argv;
  // Non-executable files are opened by xdg-open, which is found through PATH; executables run by
  // their own path.
  if (!direct) argv.push_back(opener.data());
  argv.push_back(file.data());
  return Spawn(argv, !direct);
}

bool OpenAddress(const std::wstring& address) {
  std::string url = WideToUtf8(address);
  const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  // The prefix test is case-sensitive, and addresses that contain whitespace are refused.
  if (!web || url.find_first_of(" \t\r\n") != std::string::npos) return false;
  std::string opener = "xdg-open";
  return Spawn({opener.data(), url.data()}, true);
}

}  // namespace corvid
