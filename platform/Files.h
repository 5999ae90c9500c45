#pragma once
// Whole-file reads and replacing writes, and the one spelling of relative paths. Paths are
// wide strings inside the program and UTF-8 at the system boundary.

#include <string>
#include <string_view>

namespace corvid {

enum class FileReadResult {
  kRead,     // the bytes were read
  kMissing,  // no file and no folder of that name (a parent folder may be missing as well)
  kFailed,   // it exists but cannot be read, is not a regular file, or a parent is not a folder
};

// Every read of a file the program is given (settings, folders, language, catalogue, layout,
// exchange and data files) opens it here. The open never waits: a FIFO or a device node
// where a file is expected would otherwise hold the caller until some writer turns up. It is
// opened without blocking and refused unless it is a regular file; the descriptor returned
// (close-on-exec, blocking again) is the caller's to close. -1 with `result` kMissing or
// kFailed when refused; `result` may be null.
int OpenRegularFile(const std::wstring& path, FileReadResult* result);

// What OpenRegularFile would say about `path`, for readers that hand the path to a library
// that opens it itself (SQLite): kRead for a regular file that can be opened.
FileReadResult ProbeRegularFile(const std::wstring& path);

// Reads a regular file completely; `bytes` is left empty unless the result is kRead.
FileReadResult ReadFileBytes(const std::wstring& path, std::string* bytes);

// Writes all of `bytes` to `fd`, going on after short writes and interruptions; false on
// the first error.
bool WriteAllBytes(int fd, std::string_view bytes);

// Replaces the file's content as one step: the bytes go to a temporary file in the same
// folder, which is flushed and renamed over the target, so a reader sees either the old
// or the new content and a failure leaves the old file untouched. An existing file keeps
// its permission bits.
bool WriteFileAtomically(const std::wstring& path, std::string_view bytes);

// Creates every missing level of `path`; true when the path is a directory afterwards. A
// path that already is a directory is left untouched; failures of the intermediate levels
// show up only in the final creation.
bool EnsureDirectory(const std::wstring& path);

// Skin and data file names are written with "\" or "//" as separators in places
// ("icon\mode_usb.png", "icon//icon_circle.png"); both name the same file as
// "icon/mode_usb.png". Backslashes become "/" and runs of separators collapse into one.
std::wstring NormalizePath(std::wstring_view path);

}  // namespace corvid
