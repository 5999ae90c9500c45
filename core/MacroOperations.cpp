/*
 * Implements the macro page's operations and the exchange files over the session's settings store.
 * Each changing operation first returns the store's refusal through UnusableSettings, then checks
 * the macro, then stores. Only deleting a macro, and a profile import that set button rows, go on
 * to run a worker task, whose outcome becomes the result. Texts for the user come from the
 * session's language texts, with the English fallback used when a text is empty. ListMacros,
 * ReadMacro and the exchange-file functions skip the database check and report what the store and
 * the exchange code return.
 */
#include "core/MacroOperations.h"

#include "keys/KeyFunction.h"
#include "macros/ExchangeCommands.h"
#include "profiles/ProfileList.h"

namespace corvid {
namespace {

// An empty text for the number counts as missing, so the caller always gets something to show.
std::wstring TextOr(const DeviceSession& session, int number, const wchar_t* fallback) {
  std::wstring text = session.Text(number);
  return text.empty() ? fallback : text;
}

std::wstring MacroWord(const DeviceSession& session) { return TextOr(session, kMacroWordText, L"Macro"); }

// Ids of 0 or below are refused without a lookup; the record read is discarded.
bool MacroExists(DeviceSession& session, int32_t macro_id) {
  MacroRecord macro;
  return macro_id > 0 && session.Store().GetMacro(macro_id, macro);
}

OperationResult EmptyNameRefused(const DeviceSession& session) {
  return Outcome(OperationStatus::kInvalid, TextOr(session, kMacroNameEmptyText, L"The name cannot be empty."));
}

// The model's button codes an import may set; the mouse's own without a layout.
std::vector<int32_t> ButtonCodes(const DeviceSession& session) {
  std::vector<int32_t> codes;
  for (const auto& button : session.Layout().buttons) codes.push_back(button.key_value);
  // A layout without buttons falls back to every code from kFirstButtonCode to kLastButtonCode,
  // both included.
  if (codes.empty())
    for (int32_t code = kFirstButtonCode; code <= kLastButtonCode; ++code) codes.push_back(code);
  return codes;
}

std::wstring ShownProfileName(DeviceSession& session) {
  std::vector<ProfileRecord> profiles;
  session.Store().LoadProfiles(profiles);
  // Every profile is loaded to find the current one's row; no match gives an empty name.
  for (const auto& p : profiles) {
    if (p.profile == session.CurrentProfile())
      return ProfileDisplayName(p.name, session.LanguageId(), TextOr(session, kProfileWordText, L"Profile"));
  }
  return {};
}

ExchangeFileResult Written(const DeviceSession& session, bool written) {
  ExchangeFileResult result;
  result.file_ok = written;
  // The failure text is set only for a failed write and stays empty otherwise.
  if (!written) result.text = TextOr(session, kFileNotSavedText, L"The file could not be saved.");
  return result;
}

ExchangeFileResult Imported(const DeviceSession& session, const ImportResult& imported) {
  ExchangeFileResult result;
  // The read status, the added macros and the row count are copied whether or not the import
  // succeeded; only the text depends on it.
  result.file_ok = imported.ok();
  result.read = imported.read;
  result.macros = imported.macros;
  result.assignments = imported.assignments;
  if (!result.file_ok) result.text = TextOr(session, kFileNotImportedText, L"The file could not be imported.");
  return result;
}

}  // namespace

std::vector<MacroEntry> ListMacros(DeviceSession& session) {
  std::vector<MacroEntry> entries;
  for (const MacroListEntry& m : LoadMacroList(session.Store(), session.LanguageId(), MacroWord(session))) {
    std::vector<MacroEventRecord> events;
    // Events are loaded only to count them, one store read per listed macro.
    session.Store().LoadMacroEvents(m.macro_id, events);
    entries.push_back({m.macro_id, m.text, events.size()});
  }
  return entries;
}

std::optional<MacroDetails> ReadMacro(DeviceSession& session, int32_t macro_id) {
  MacroDetails details;
  // std::nullopt for an id of 0 or below or a macro the store does not have.
  if (macro_id <= 0 || !session.Store().GetMacro(macro_id, details.macro)) return std::nullopt;
  details.shown_name = MacroDisplayName(details.macro.name, session.LanguageId(), MacroWord(session));
  // Events come through the editor's loader, so they are the items the editor shows.
  details.events = LoadMacroIntoEditor(session.Store(), macro_id).events;
  return details;
}

OperationResult CreateMacro(DeviceSession& session, const std::wstring& name, int32_t& macro_id) {
  // Cleared first so that every refusal leaves macro_id at 0; it is set only once the insert
  // returned a positive id.
  macro_id = 0;
  if (auto unusable = UnusableSettings(session)) return *unusable;
  if (name.empty()) return EmptyNameRefused(session);
  const int32_t id = session.Store().AddMacro(name);
  // An id that is not positive names no row this insert made.
  if (id <= 0) return Outcome(OperationStatus::kNotStored, L"the macro could not be stored");
  macro_id = id;
  return Outcome(OperationStatus::kStoredOnly, name);
}

OperationResult RenameMacro(DeviceSession& session, int32_t macro_id, const std::wstring& name) {
  if (auto unusable = UnusableSettings(session)) return *unusable;
  // The store-level rename decides the outcome; kFailed falls through the switch to kNotFound.
  const RenameResult renamed = corvid::RenameMacro(session.Store(), macro_id, name);
  switch (renamed.outcome) {
    case RenameOutcome::kRenamed:
      return Outcome(OperationStatus::kStoredOnly, renamed.name);
    case RenameOutcome::kEmptyRefused:
      return EmptyNameRefused(session);
    case RenameOutcome::kFailed:
      break;
  }
  return Outcome(OperationStatus::kNotFound);
}

OperationResult DeleteMacro(DeviceSession& session, int32_t macro_id) {
  if (auto unusable = UnusableSettings(session)) return *unusable;
  // A missing macro and a delete that failed both report kNotFound, and in both cases no key table
  // is sent.
  if (!MacroExists(session, macro_id) || !corvid::DeleteMacro(session.Store(), macro_id))
    return Outcome(OperationStatus::kNotFound);
  // The keyboard keys that played it are gone: the key table goes to the device again.
  return ResultOfTask(session.RunTask(WorkerTask::DownloadKeyTable));
}

OperationResult AddMacroEvent(DeviceSession& session, int32_t macro_id, const MacroEventItem& event) {
  if (auto unusable = UnusableSettings(session)) return *unusable;
  if (!MacroExists(session, macro_id)) return Outcome(OperationStatus::kNotFound);
  // The whole list is loaded, the event appended and the list saved back, so each add rewrites
  // every event.
  std::vector<MacroEventItem> events = LoadMacroIntoEditor(session.Store(), macro_id).events;
  // A macro already at the limit is refused; one holding one fewer still takes a last event.
  if (events.size() >= kMaxExchangeMacroEvents)
    return Outcome(OperationStatus::kRefused, L"a macro holds at most 254 events");
  events.push_back(event);
  if (!SaveMacroEvents(session.Store(), macro_id, events))
    return Outcome(OperationStatus::kNotStored, L"the event could not be stored");
  // The result carries the event's description as its text.
  return Outcome(OperationStatus::kStoredOnly, event.desc);
}

OperationResult SetMacroPlayback(DeviceSession& session, int32_t macro_id, int32_t times, int32_t loop_type) {
  if (auto unusable = UnusableSettings(session)) return *unusable;
  MacroRecord macro;
  if (macro_id <= 0 || !session.Store().GetMacro(macro_id, macro)) return Outcome(OperationStatus::kNotFound);
  // Delay type and time come from the stored record, so only count and loop change; ClampPlayback
  // holds them to their ranges, a count of 150 being stored as 99.
  PlaybackSettings settings{times, macro.delay_type, macro.delay_time, loop_type};
  if (!SaveMacroPlayback(session.Store(), macro_id, ClampPlayback(settings)))
    return Outcome(OperationStatus::kNotStored, L"the playback settings could not be stored");
  return Outcome(OperationStatus::kStoredOnly);
}

ExchangeFileResult ExportProfileFile(DeviceSession& session, const std::wstring& path) {
  // The current profile's shown name goes into the file, empty when no profile row matches.
  return Written(session, corvid::ExportProfileFile(session.Store(), session.CurrentProfile(), ShownProfileName(session), path));
}

ExchangeFileResult ImportProfileFile(DeviceSession& session, const std::wstring& path) {
  // The import uses the model's button codes, or the full code range when the layout lists none.
  ExchangeFileResult result = Imported(
      session, corvid::ImportProfileFile(session.Store(), path, session.CurrentProfile(), ButtonCodes(session)));
  // The buttons are sent only when the file was stored in full and set at least one row; otherwise
  // sent keeps its kStoredOnly default.
  if (result.file_ok && result.assignments > 0) result.sent = ResultOfTask(session.RunTask(WorkerTask::DownloadAllButtons));
  return result;
}

ExchangeFileResult ExportMacroFile(DeviceSession& session, int32_t macro_id, const std::wstring& path) {
  return Written(session, corvid::ExportMacroFile(session.Store(), macro_id, path));
}

ExchangeFileResult ImportMacroFile(DeviceSession& session, const std::wstring& path) {
  return Imported(session, corvid::ImportMacroFile(session.Store(), path));
}

}  // namespace corvid
