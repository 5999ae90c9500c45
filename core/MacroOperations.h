#pragma once
// The macro page's operations and the exchange files of both pages, over the session: what
// the macro list shows, a macro's settings and events, creating, renaming, deleting, adding
// events, playback settings, and writing and reading exchange files. Each stores first and
// then hands the mouse its task where one is due; none touches a control.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/OperationResult.h"
#include "macros/MacroEditor.h"
#include "macros/ExchangeFiles.h"

namespace corvid {

struct MacroEntry {
  int32_t macro_id = 0;
  std::wstring name;  // as the list shows it in the current language
  size_t events = 0;
};

std::vector<MacroEntry> ListMacros(DeviceSession& session);

struct MacroDetails {
  MacroRecord macro;  // as stored
  std::wstring shown_name;
  std::vector<MacroEventItem> events;
};
std::optional<MacroDetails> ReadMacro(DeviceSession& session, int32_t macro_id);

// A new macro under `name` (the macro page names it "<text 331> <n>", corvidctl takes the
// user's). kInvalid (text 159) for an empty name; the result's text is the name.
OperationResult CreateMacro(DeviceSession& session, const std::wstring& name, int32_t& macro_id);

// kInvalid with text 159 and the stored name left for an empty name; kNotFound for no macro.
OperationResult RenameMacro(DeviceSession& session, int32_t macro_id, const std::wstring& name);

// Removes the macro, its events and the keyboard keys that play it, then sends the key table
// (task 6). Mouse buttons bound to it keep their rows.
OperationResult DeleteMacro(DeviceSession& session, int32_t macro_id);

// Appends one event; kRefused when the macro already holds the 254 the mouse can take.
OperationResult AddMacroEvent(DeviceSession& session, int32_t macro_id, const MacroEventItem& event);

// Play count (held to 1..99) and loop type (0, 16 or 32); the delay settings stay.
OperationResult SetMacroPlayback(DeviceSession& session, int32_t macro_id, int32_t times, int32_t loop_type);

// --- Exchange files ---------------------------------------------------------------------------

struct ExchangeFileResult {
  bool file_ok = false;  // written, or read and everything stored
  ExchangeReadStatus read = ExchangeReadStatus::kRead;  // why an import stored nothing
  std::vector<ImportedMacro> macros;                   // what an import added
  int assignments = 0;                                 // button rows an import stored
  OperationResult sent = Outcome(OperationStatus::kStoredOnly);  // the buttons sent after an import
  std::wstring text;  // the message of a failure (texts 372, 373)
};

// The current profile's buttons and the macros they play; the profile's shown name goes in.
ExchangeFileResult ExportProfileFile(DeviceSession& session, const std::wstring& path);
// Into the current profile, with the selected model's button codes; the buttons are sent to
// the mouse (task 14) when the file set any.
ExchangeFileResult ImportProfileFile(DeviceSession& session, const std::wstring& path);
ExchangeFileResult ExportMacroFile(DeviceSession& session, int32_t macro_id, const std::wstring& path);
ExchangeFileResult ImportMacroFile(DeviceSession& session, const std::wstring& path);

}  // namespace corvid
