#pragma once
// Starting a downloaded program, detached from this process (which ends right after), and
// opening a web address in the desktop's browser.

#include <string>

namespace corvid {

// Runs `path` on its own: executed directly when it is a file with the executable bit,
// otherwise handed to the desktop's opener (xdg-open). The started process is detached
// (its own session, not a child of this process). True when the program or opener was
// started; false when the file is missing or could not be executed.
bool StartProgram(const std::wstring& path);

// Hands a web address (http:// or https://, no blanks or line breaks) to the desktop's
// opener, detached. False for anything else, or when the opener could not be started.
bool OpenAddress(const std::wstring& address);

}  // namespace corvid
