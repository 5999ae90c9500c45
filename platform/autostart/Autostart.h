#pragma once
// Starting with the session: a desktop entry in $XDG_CONFIG_HOME/autostart/, named after the
// product, which freedesktop sessions start at login. Our entry carries a marker line, so a
// file of that name that someone wrote by hand is recognised and never changed.

#include <string>

namespace corvid {

struct AutostartEntry {
  std::wstring product;     // the entry's file name (without ".desktop") and Name=
  std::wstring exec_path;   // the program to start, as an absolute path
  std::wstring icon;        // icon name in the theme, or an absolute path
};

enum class AutostartState {
  kAbsent,   // no entry: the session does not start the program
  kOurs,     // our entry
  kForeign,  // a file of that name that we did not write (or cannot read): left alone
};

enum class AutostartChange {
  kDone,
  kForeignKept,      // a file we did not write is there; it stays as it is
  kFolderUnusable,   // the autostart folder cannot be created or is not a folder
  kWriteFailed,      // the folder is there but the file could not be written or removed
  kInvalidEntry,     // the path cannot be written into an entry (control characters, not absolute)
};

// $XDG_CONFIG_HOME/autostart/<product>.desktop (read from the environment at every call).
std::wstring AutostartFilePath(const std::wstring& product);

AutostartState QueryAutostart(const std::wstring& product);

// The entry's text (UTF-8); empty when the exec path cannot be written into one.
std::string AutostartDesktopEntry(const AutostartEntry& entry);

// Writes our entry in one step (a reader sees the old or the new file), creating the folder.
// An entry of ours is replaced (the program may have moved); a foreign file is kept.
AutostartChange EnableAutostart(const AutostartEntry& entry);
// Removes our entry; nothing there is kDone, a foreign file is kept.
AutostartChange DisableAutostart(const std::wstring& product);

// The program a login should start for a program folder: the launcher on the PATH of an
// installation (<prefix>/bin/corvid beside <prefix>/lib/corvid/), else the folder's own
// Corvid program.
std::wstring AutostartLauncher(const std::wstring& program_folder);

// The entry for the program in `program_folder`: its launcher, and the icon the installation
// put into the icon theme ("corvid") or, for a folder that is not installed, the skin's
// picture by its path.
AutostartEntry ProgramAutostartEntry(const std::wstring& product, const std::wstring& program_folder);

}  // namespace corvid
