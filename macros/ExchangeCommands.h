#pragma once
// The four import and export commands of the mouse keys page and the macro page: check the
// selection, ask for the file, write or read it, and say what the page shows afterwards.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "macros/ExchangeFiles.h"

namespace corvid {

class FileChooser;
class SettingsStore;

// Language texts (section KB.DIALOG) of these commands.
inline constexpr int kSelectProfileFirstText = 158;
inline constexpr int kSelectMacroFirstText = 540;
inline constexpr int kExchangeNoticeCaption = 541;
inline constexpr int kFileNotSavedText = 372;
inline constexpr int kFileNotImportedText = 373;

struct ExchangeOutcome {
  bool done = false;        // a file was written, or read and stored
  int message_text = 0;     // a message box to show (caption message_caption); 0: none
  int message_caption = 0;
  // Macros the import added: appended to the macro list, the last one selected and loaded
  // into the editor.
  std::vector<ImportedMacro> macros;
  // The import stored button rows: show the button page again and send every button to the
  // mouse (with the wait dialog).
  bool send_assignments = false;
};

// `selected_profile` 0 and `selected_macro` 0 mean nothing is selected in the list;
// `parent_window` is the window the file dialog belongs to.
ExchangeOutcome ExportProfile(SettingsStore& store, FileChooser& chooser, int32_t selected_profile,
                              const std::wstring& shown_name, unsigned long parent_window = 0);
ExchangeOutcome ImportProfile(SettingsStore& store, FileChooser& chooser, int32_t current_profile,
                              std::span<const int32_t> button_codes, unsigned long parent_window = 0);
ExchangeOutcome ExportMacro(SettingsStore& store, FileChooser& chooser, int32_t selected_macro,
                            unsigned long parent_window = 0);
ExchangeOutcome ImportMacro(SettingsStore& store, FileChooser& chooser, unsigned long parent_window = 0);

}  // namespace corvid
