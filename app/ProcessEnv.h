#pragma once
// This process's environment: the product name and where the program and the user's files
// are, built into the one Environment value the front ends hand down. Paths are wide
// strings with "/" separators; folders end with "/".

#include <string>

#include "platform/Environment.h"

namespace corvid {

inline constexpr wchar_t kProductName[] = L"Ardenza V4 Max Gaming Mouse(209)";

// Folder of the running program file.
std::wstring GetProgramFolder();
// The user's Documents folder, without trailing "/".
std::wstring GetDocumentsFolder();
// Documents folder + "/" + product name + " Files/".
std::wstring GetDataFolder();
// $XDG_CONFIG_HOME/<product>/registry.ini: the per-user values.
std::wstring GetSettingsFilePath();

// The folders above with `language_id`.
Environment ProcessEnvironment(int language_id);

// Windows needs a privilege for the filter-driver link; Linux has nothing to enable.
bool EnableDebugPrivilege();

}  // namespace corvid
