#pragma once
// Unpacking a downloaded ZIP archive into the update folder.
//
// The archive comes from the network, so its entry names are hostile until shown otherwise:
// nothing is ever written outside the target folder, whatever the names say.

#include <string>

namespace corvid {

// Longest entry name taken from an archive, in characters.
inline constexpr size_t kMaxEntryNameChars = 260;

// Strips what makes a Windows-style name absolute, repeating until no rule applies: a drive
// prefix ("C:"), one leading "\" or "/", and everything up to the first "\..\", "\../",
// "/../" or "/..\" (tried in that order).
std::wstring CleanEntryName(std::wstring name);

// The path, relative to the target folder with "/" separators, at which an entry of this
// name is written: the cleaned name split at "/" and "\". Empty when the entry is skipped:
// nothing left, or a ".." component still present ("a/../../x" climbs out even after
// cleaning).
std::wstring EntryTargetPath(const std::wstring& name);

// Extracts every entry in index order under EntryTargetPath of its name, creating folders
// as needed; files get the entry's modification time (DOS date and time, local time) and,
// for archives made on Unix, the stored permission bits (so a packed program stays
// executable). Symbolic-link entries are skipped, existing links inside the target folder
// are never followed, and an entry that fails half-way leaves no partial file.
// False only when the archive cannot be opened; single entries may fail.
bool UnpackArchive(const std::wstring& archivePath, const std::wstring& targetFolder);

}  // namespace corvid
