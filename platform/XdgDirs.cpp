/*
 * Works out the per-user folders from the environment. It falls back to the password database, the
 * user-dirs.dirs file and fixed defaults. Each public function recomputes its answer on every call
 * and converts the UTF-8 path to a wide string only at the end.
 */
#include "platform/XdgDirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "platform/Text.h"

namespace corvid {
namespace {

// Unset and empty variables both give an empty string.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string HomeUtf8() {
  std::string home = Environment("HOME");
  // HOME is taken whenever it is non-empty, without the absolute-path check that the XDG variables
  // get.
  if (!home.empty()) return WithoutTrailingSlash(home);
  // If the database lookup fails, the user has no entry, or the buffer is too small, the result is
  // "/".
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return WithoutTrailingSlash(found->pw_dir);
  }
  return "/";
}

std::string ConfigHomeUtf8() {
  const std::string config = Environment("XDG_CONFIG_HOME");
  if (IsAbsolute(config)) return WithoutTrailingSlash(config);
  return HomeUtf8() + "/.config";
}

// One value of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents". The file is written by
// xdg-user-dirs-update in shell syntax; only "$HOME" (or "${HOME}") is ever expanded there.
std::string UserDirsValue(std::string_view content, std::string_view name) {
  while (!content.empty()) {
    const size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);

    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // After any leading blanks, the name must be followed directly by '=': "XDG_DOCUMENTS_DIR ="
    // does not match.
    if (line.substr(0, name.size()) != name || line.substr(name.size(), 1) != "=") continue;
    line.remove_prefix(name.size() + 1);

    std::string value;
    bool quoted = false;
    // Quotes toggle and are not kept, and a backslash keeps the next byte. Outside quotes, a blank
    // or '#' ends the value: "$HOME/My Docs" in quotes gives the home folder + "/My Docs".
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '"') {
        quoted = !quoted;
      } else if (c == '\\' && i + 1 < line.size()) {
        value.push_back(line[++i]);
      } else if (!quoted && (c == ' ' || c == '\t' || c == '#')) {
        break;
      } else {
        value.push_back(c);
      }
    }
    for (std::string_view prefix : {"${HOME}", "$HOME"}) {
      if (value.compare(0, prefix.size(), prefix) == 0) {
        value = HomeUtf8() + value.substr(prefix.size());
        break;
      }
    }
    // The first matching line settles it: a value that is not absolute after expansion gives
    // empty, and later lines are not read.
    return IsAbsolute(value) ? WithoutTrailingSlash(value) : std::string();
  }
  return {};
}

}  // namespace

std::wstring HomeFolder() { return Utf8ToWide(HomeUtf8()); }

std::wstring ConfigHomeFolder() { return Utf8ToWide(ConfigHomeUtf8()); }

std::wstring DocumentsFolder() {
  const std::string direct = Environment("XDG_DOCUMENTS_DIR");
  // An empty or relative XDG_DOCUMENTS_DIR is passed over in favour of the file.
  if (IsAbsolute(direct)) return Utf8ToWide(WithoutTrailingSlash(direct));

  std::string user_dirs;
  if (ReadFileBytes(Utf8ToWide(ConfigHomeUtf8() + "/user-dirs.dirs"), &user_dirs) == FileReadResult::kRead) {
    const std::string configured = UserDirsValue(user_dirs, "XDG_DOCUMENTS_DIR");
    if (!configured.empty()) return Utf8ToWide(configured);
  }
  return Utf8ToWide(HomeUtf8() + "/Documents");
}

std::wstring RuntimeFolder() {
  const std::string runtime = Environment("XDG_RUNTIME_DIR");
  return Utf8ToWide(IsAbsolute(runtime) ? WithoutTrailingSlash(runtime) : std::string("/tmp"));
}

}  // namespace corvid
