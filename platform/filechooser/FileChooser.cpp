/*
 * Finds and runs the helper dialog programs, and turns their printed path or a portal's file URI
 * into a path. RunForOutput spawns a program with its standard output on a pipe and keeps what it
 * printed only on exit status 0; CommandFileChooser builds on it. SystemFileChooser picks the
 * portal, then a helper, then the caller's dialog, anew on each call.
 */
#include "platform/filechooser/FileChooser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/Text.h"

extern char** environ;

namespace corvid {
namespace {

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  // Without PATH a fixed default is searched; empty entries are skipped rather than taken as the
  // current folder.
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Runs the program and answers what it printed, when it exited with 0.
std::optional<std::string> RunForOutput(const std::vector<std::string>& argv) {
  int out[2];
  // O_CLOEXEC closes both ends in the spawned program; only the dup2 copy on descriptor 1 survives
  // there without the flag.
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // Standard error goes to /dev/null, so helper warnings never mix into the printed path.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const bool started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must close before reading, or read would never see end of file once the
  // child exits.
  close(out[1]);
  std::string text;
  char buffer[4096];
  // Reads until end of file, retrying on EINTR and stopping on other errors; nothing is read when
  // the spawn failed.
  for (ssize_t n; started && (n = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
    else if (errno != EINTR) break;
  }
  close(out[0]);
  if (!started) return std::nullopt;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Any non-zero exit, or an end by a signal, yields nothing, whatever was printed.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // Trailing line breaks are gone by now: "/home/u/a.xml\n" answers "/home/u/a.xml".
  return text;
}

}  // namespace

std::optional<std::wstring> PathFromFileUri(const std::string& uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.compare(0, kScheme.size(), kScheme) != 0) return std::nullopt;
  // "file:///p" or "file://host/p": the path starts at the first slash after the scheme.
  const size_t start = uri.find('/', kScheme.size());
  if (start == std::string::npos) return std::nullopt;
  std::string path;
  for (size_t i = start; i < uri.size(); ++i) {
    const int high = uri[i] == '%' && i + 2 < uri.size() ? HexDigit(uri[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(uri[i + 2]) : -1;
    if (low >= 0) {
      path += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      path += uri[i];
    }
  }
  // A NUL would cut the path short where the kernel reads it.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return Utf8ToWide(path);
}

std::optional<std::wstring> FixedPathChooser::Choose(const FileChoice& choice) {
  // Every request is recorded, including those answered with a cancel.
  asked_.push_back(choice);
  if (path_.empty()) return std::nullopt;
  return path_;
}

std::optional<CommandFileChooser::Tool> CommandFileChooser::Installed() {
  // zenity wins when both are installed.
  if (OnPath("zenity")) return Tool::kZenity;
  if (OnPath("kdialog")) return Tool::kKdialog;
  return std::nullopt;
}

std::vector<std::string> CommandFileChooser::Arguments(Tool tool, const FileChoice& choice) {
  const std::string title = WideToUtf8(choice.title);
  const std::string filter = WideToUtf8(choice.filter_name);
  const std::string pattern = WideToUtf8(choice.pattern);
  const std::string name = WideToUtf8(choice.suggested_name);
  if (tool == Tool::kZenity) {
    // zenity takes the filter as "name | pattern", e.g. "--file-filter=Profile (*.xml) | *.xml";
    // the parent window is not passed to it.
    std::vector<std::string> args = {"zenity", "--file-selection", "--title=" + title,
                                     "--file-filter=" + filter + " | " + pattern};
    if (choice.save) {
      args.push_back("--save");
      args.push_back("--confirm-overwrite");
      if (!name.empty()) args.push_back("--filename=" + name);
    }
    return args;
  }
  std::vector<std::string> args = {"kdialog", "--title", title};
  if (choice.parent_window != 0) {
    args.push_back("--attach");
    args.push_back(std::to_string(choice.parent_window));
  }
  args.push_back(choice.save ? "--getsavefilename" : "--getopenfilename");
  // kdialog's start argument: the suggested name when saving, else "." for the current folder.
  args.push_back(choice.save && !name.empty() ? name : ".");
  // kdialog wants the pattern first: "*.xml|Profile (*.xml)".
  args.push_back(pattern + "|" + filter);
  return args;
}

std::optional<std::wstring> CommandFileChooser::Choose(const FileChoice& choice) {
  const auto printed = RunForOutput(Arguments(tool_, choice));
  // An empty print counts as a cancel.
  if (!printed || printed->empty()) return std::nullopt;
  return Utf8ToWide(*printed);
}

std::optional<std::wstring> SystemFileChooser::Choose(const FileChoice& choice) {
  // Available opens and closes its own bus connection; the chooser then opens another.
  if (PortalFileChooser::Available()) return PortalFileChooser().Choose(choice);
  if (const auto tool = CommandFileChooser::Installed()) return CommandFileChooser(*tool).Choose(choice);
  // The own dialog may be unset; then, with no desktop dialog, the answer is nothing.
  if (own_dialog_) return own_dialog_(choice);
  return std::nullopt;
}

}  // namespace corvid
