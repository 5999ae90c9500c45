/*
 * Reads, writes and removes the session autostart entry, telling ours apart from others' by an
 * exact marker line. QueryAutostart classifies the file, and EnableAutostart and DisableAutostart
 * consult it first, so a foreign file is never rewritten or removed. AutostartDesktopEntry builds
 * the text with escaping for string and Exec values. AutostartLauncher and ProgramAutostartEntry
 * derive the program to start and its icon from the program folder.
 */
#include "platform/autostart/Autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/XdgDirs.h"

namespace corvid {

namespace {

constexpr char kOwnerMark[] = "X-Corvid-Autostart=true";

std::wstring AutostartFolder() { return ConfigHomeFolder() + L"/autostart"; }

bool HasControlCharacter(std::wstring_view text) {
  for (const wchar_t c : text) {
    // Rejecting these keeps line breaks and other control characters out of the one-line key
    // values; 0x7F is DEL.
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// One argument of an Exec key: always double-quoted, with the characters the quoting rules
// name escaped; "%" doubled as field codes need; then every backslash doubled once more,
// since the Exec value is itself a string value whose escapes are undone first.
std::string QuotedExecArgument(const std::string& path) {
  std::string quoted = "\"";
  for (const char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (const char c : quoted) {
    // Example: the path /a$b becomes "/a\$b" after the first pass and "/a\\$b" after the second,
    // quotes included.
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

// A string value of a desktop entry: backslashes escaped, no line breaks possible.
std::string StringValue(const std::wstring& text) {
  std::string value;
  for (const char c : WideToUtf8(text)) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

bool IsDirectory(const std::wstring& path) {
  struct stat info {};
  return stat(WideToUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsExecutableFile(const std::wstring& path) {
  const std::string utf8 = WideToUtf8(path);
  struct stat info {};
  return stat(utf8.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(utf8.c_str(), X_OK) == 0;
}

}  // namespace

std::wstring AutostartFilePath(const std::wstring& product) { return AutostartFolder() + L"/" + product + L".desktop"; }

AutostartState QueryAutostart(const std::wstring& product) {
  std::string bytes;
  switch (ReadFileBytes(AutostartFilePath(product), &bytes)) {
    case FileReadResult::kMissing: return AutostartState::kAbsent;
    // Something unreadable in a usable folder is not ours to touch; with no folder there is
    // no entry either.
    case FileReadResult::kFailed: return IsDirectory(AutostartFolder()) ? AutostartState::kForeign : AutostartState::kAbsent;
    case FileReadResult::kRead: break;
  }
  // An empty file or one without the marker is foreign; only a line equal to the marker, after
  // dropping the CR of a CRLF ending, makes it ours.
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == kOwnerMark) return AutostartState::kOurs;
    // On the last line end is the size, so start passes it and the loop ends.
    start = end + 1;
  }
  return AutostartState::kForeign;
}

std::string AutostartDesktopEntry(const AutostartEntry& entry) {
  // A relative exec path or a control character in any field makes the entry unwritable; the empty
  // string tells EnableAutostart so.
  if (entry.exec_path.empty() || entry.exec_path[0] != L'/' || HasControlCharacter(entry.exec_path) ||
      HasControlCharacter(entry.product) || HasControlCharacter(entry.icon)) {
    return {};
  }
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=" + StringValue(entry.product) + "\n";
  text += "Exec=" + QuotedExecArgument(WideToUtf8(entry.exec_path)) + "\n";
  // An empty icon leaves out the Icon key rather than writing it empty.
  if (!entry.icon.empty()) text += "Icon=" + StringValue(entry.icon) + "\n";
  text += "Terminal=false\n";
  text += "X-GNOME-Autostart-enabled=true\n";
  text += std::string(kOwnerMark) + "\n";
  return text;
}

AutostartChange EnableAutostart(const AutostartEntry& entry) {
  const std::string text = AutostartDesktopEntry(entry);
  // The product becomes the file name, so an empty one, or one with a slash naming a file outside
  // the folder, is refused.
  if (text.empty() || entry.product.empty() || entry.product.find(L'/') != std::wstring::npos) {
    return AutostartChange::kInvalidEntry;
  }
  // Checked before creating the folder or writing, so a foreign file stays as it is; an entry of
  // ours is simply overwritten.
  if (QueryAutostart(entry.product) == AutostartState::kForeign) return AutostartChange::kForeignKept;
  if (!EnsureDirectory(AutostartFolder())) return AutostartChange::kFolderUnusable;
  return WriteFileAtomically(AutostartFilePath(entry.product), text) ? AutostartChange::kDone
                                                                     : AutostartChange::kWriteFailed;
}

AutostartChange DisableAutostart(const std::wstring& product) {
  switch (QueryAutostart(product)) {
    case AutostartState::kAbsent: return AutostartChange::kDone;
    case AutostartState::kForeign: return AutostartChange::kForeignKept;
    case AutostartState::kOurs: break;
  }
  // errno is read only when remove failed; ENOENT means the file vanished after the query, which
  // still leaves no entry.
  const bool removed = std::remove(WideToUtf8(AutostartFilePath(product)).c_str()) == 0 || errno == ENOENT;
  return removed ? AutostartChange::kDone : AutostartChange::kWriteFailed;
}

std::wstring AutostartLauncher(const std::wstring& program_folder) {
  std::wstring folder = program_folder;
  while (folder.size() > 1 && folder.back() == L'/') folder.pop_back();
  const size_t lib = folder.rfind(L"/lib/");
  // Only a folder that is exactly <prefix>/lib/<name>, with nothing below the name, counts:
  // "/usr/lib/corvid/" gives "/usr/bin/corvid", while "/usr/lib/corvid/x" falls back to its own
  // Corvid.
  if (lib != std::wstring::npos && folder.find(L'/', lib + 5) == std::wstring::npos) {
    const std::wstring launcher = folder.substr(0, lib) + L"/bin/corvid";
    // The launcher must be an executable regular file; otherwise the folder's own program is used.
    if (IsExecutableFile(launcher)) return launcher;
  }
  return folder + L"/Corvid";
}

AutostartEntry ProgramAutostartEntry(const std::wstring& product, const std::wstring& program_folder) {
  std::wstring folder = program_folder;
  // The added slash makes the fallback from AutostartLauncher equal folder + "Corvid": "/opt/c"
  // gives "/opt/c/Corvid" both ways.
  if (folder.empty() || folder.back() != L'/') folder += L'/';
  const std::wstring launcher = AutostartLauncher(folder);
  // Any other launcher means an installation, whose icon is in the theme.
  const bool installed = launcher != folder + L"Corvid";
  return {product, launcher, installed ? L"corvid" : folder + L"skins/theme1/Corvid.png"};
}

}  // namespace corvid
