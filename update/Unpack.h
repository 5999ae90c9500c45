#pragma once
// Unpacking a downloaded ZIP archive into the update folder.
//
// The archive comes from the network, so its entry names are hostile until shown otherwise:
// nothing is ever written outside the target folder, whatever the names say, and a small
// archive cannot fill the disk.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvid {

// Longest entry name taken from an archive, in characters.
inline constexpr size_t kMaxEntryNameChars = 260;

// Strips what makes a Windows-style name absolute, repeating until no rule applies: a drive
// prefix ("C:"), one leading "\" or "/", and everything up to the first "\..\", "\../",
// "/../" or "/..\" (tried in that order).
std::wstring CleanEntryName(std::wstring name);

// Where an entry whose stored name is `rawName` (the bytes in the archive, read as UTF-8 and
// cut to kMaxEntryNameChars characters) is written: the folders and the file below the
// target folder, each part exactly the bytes the kernel is given. The name is cleaned and
// split at "/" and "\"; empty and "." parts drop out. Empty when the entry is skipped:
// nothing left, a raw name holding a NUL byte (the kernel would read only up to it, so the
// name checked would not be the name opened), or a part that still climbs ("..", as in
// "a/../../x", which the cleaning leaves climbing out).
std::vector<std::string> EntryTargetParts(std::string_view rawName);

// EntryTargetParts of a wide name, joined with "/"; empty when the entry is skipped.
std::wstring EntryTargetPath(const std::wstring& name);

// What one unpack may write. Sizes count the bytes actually written, whatever the archive
// claims; an entry or archive that would go beyond a limit is refused.
struct UnpackLimits {
  uint64_t maxEntryBytes = uint64_t{1} << 30;  // 1 GiB per file
  uint64_t maxTotalBytes = uint64_t{2} << 30;  // 2 GiB for the whole archive
  // A file may grow to this many times its compressed size once it is past ratioGraceBytes:
  // small files of zeros compress very well without being a bomb.
  uint64_t maxRatio = 200;
  uint64_t ratioGraceBytes = uint64_t{1} << 20;
  uint64_t maxEntries = 10000;
};

struct UnpackReport {
  size_t filesWritten = 0;
  size_t entriesSkipped = 0;  // hostile names, links, failed or refused entries
  // A limit was reached: the entry that reached it was removed and nothing after it was
  // unpacked. The archive is not to be trusted further.
  bool limitReached = false;
};

// Extracts every entry in index order under EntryTargetParts of its name, creating folders
// as needed; files get the entry's modification time (DOS date and time, local time) and,
// for archives made on Unix, the stored permission bits (so a packed program stays
// executable). Symbolic-link entries are skipped, existing links inside the target folder
// are never followed, and an entry that fails half-way or goes beyond `limits` leaves no
// partial file. False only when the archive cannot be opened; single entries may fail.
bool UnpackArchive(const std::wstring& archivePath, const std::wstring& targetFolder,
                   const UnpackLimits& limits = {}, UnpackReport* report = nullptr);

}  // namespace corvid
