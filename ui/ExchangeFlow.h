#pragma once
// The window's import and export commands of the macro page (a macro) and the mouse keys page
// (the current profile): the selection check, the file dialog, the core operation, the
// message of a failure and, after a profile import that set buttons, the wait dialog while
// they are sent and the button page shown again.
//
// The mouse keys page calls ExportProfileCommand for control 510 and ImportProfileCommand for
// 509 with its host.

#include <cstdint>
#include <vector>

#include "macros/ExchangeFiles.h"
#include "ui/pages/PageController.h"

namespace corvid::ui {

// True when the file was written.
bool ExportMacroCommand(PageHost& host, int32_t selected_macro);
// The macros the file added (none when cancelled or refused).
std::vector<ImportedMacro> ImportMacroCommand(PageHost& host);
bool ExportProfileCommand(PageHost& host);
// True when the file was read and stored.
bool ImportProfileCommand(PageHost& host);

}  // namespace corvid::ui
