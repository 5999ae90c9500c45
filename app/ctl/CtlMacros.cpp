/*
 * Parses the `macro` and `profile` command words into a MacroCommand and runs it against a
 * DeviceSession through the macro and exchange-file operations. ParseMacroCommand picks the verb
 * from words[1] and fills only the fields that verb uses: id, name, key, delay, times, loop or
 * file. RunMacroCommand switches on the verb and turns each result into output and an exit code.
 * Editor operations go through ReportMacro, where a missing macro or a refusal is a usage error.
 * File operations go through FileFailed and ReportImport, where failures give kExitStorage.
 */
#include "app/ctl/CtlMacros.h"

#include "app/ctl/CtlCommands.h"
#include "core/MacroOperations.h"
#include "keys/KeyCodes.h"
#include "keys/KeyNames.h"
#include "platform/Text.h"

namespace corvid::ctl {

// Help text. `macro assign` is listed here although ParseMacroCommand does not handle it.
const char kMacroUsage[] =
    "  macro                       the macros: id, name, number of events\n"
    "  macro show ID               a macro's playback settings and events\n"
    "  macro new NAME\n"
    "  macro rename ID NAME\n"
    "  macro delete ID             also removes keyboard keys that play it\n"
    "  macro add-event ID down|up KEY DELAY\n"
    "                              appends a key event; KEY as for button assign, DELAY 0-31000 ms\n"
    "  macro playback ID TIMES LOOP\n"
    "                              TIMES 1-99; LOOP once|held|toggle\n"
    "  macro assign BUTTON ID      BUTTON 208-214 plays macro ID\n"
    "  macro export ID FILE        macro import FILE\n"
    "  profile export FILE         profile import FILE\n"
    "                              the current profile's buttons with the macros they play\n";

namespace {

std::string Utf8(const std::wstring& text) { return WideToUtf8(text); }

// Ids run from 1 to INT32_MAX, so 0 and negative numbers are refused. The comma expression stores
// the id only on success.
bool ParseId(const std::string& text, int32_t& id, std::string& error) {
  const auto value = Ranged(text, 1, INT32_MAX, "ID", error);
  return value && (id = *value, true);
}

// The name is converted first, so an empty argument is caught after conversion.
bool ParseName(const std::string& text, std::wstring& name, std::string& error) {
  name = Utf8ToWide(text);
  if (!name.empty()) return true;
  error = "the name cannot be empty";
  return false;
}

// A key by its name in the layout in use, or by its key code (two or more digits).
bool ParseKey(const std::string& text, MacroCommand& command, std::string& error) {
  // Tries the text as a key name in the current keyboard layout; 0 means no key was found.
  uint32_t vk = VirtualKeyFromName(Utf8ToWide(text), CurrentKeyboardLayout());
  if (vk == 0) {
    // The numeric fallback needs two or more characters and a code from 4 to 231; a single
    // character that is not a key name is refused. A code whose mapping gives 0 is refused too.
    const auto code = text.size() >= 2 ? ParseNumber(text) : std::nullopt;
    if (code && *code >= 4 && *code <= 231) vk = KeyCodeToVirtualKey(static_cast<uint8_t>(*code));
  }
  if (vk == 0) {
    error = "KEY must be a key name such as A, F5, Enter, or a key code of two or more digits, not \"" + text + "\"";
    return false;
  }
  // key_name comes from VirtualKeyName, so output shows the key's own name, not the text as typed.
  command.virtual_key = vk;
  command.key_name = VirtualKeyName(vk);
  return true;
}

bool ParseLoop(const std::string& text, int32_t& loop_type, std::string& error) {
  // Each loop choice also accepts a numeric spelling: 0, 16 or 32.
  if (text == "once" || text == "0") return loop_type = kLoopOnce, true;
  if (text == "held" || text == "16") return loop_type = kLoopWhileHeld, true;
  if (text == "toggle" || text == "32") return loop_type = kLoopToggle, true;
  error = "LOOP must be once, held or toggle, not \"" + text + "\"";
  return false;
}

std::string LoopName(int32_t loop_type) {
  // Any value other than held or toggle prints as "once", unknown values included.
  return loop_type == kLoopWhileHeld ? "held" : loop_type == kLoopToggle ? "toggle" : "once";
}

// Any delay type other than none or fixed prints as "recorded".
std::string DelayName(const MacroRecord& m) {
  if (m.delay_type == kDelayNone) return "none";
  if (m.delay_type == kDelayFixed) return "fixed " + std::to_string(m.delay_time) + " ms";
  return "recorded";
}

// kRead maps to an empty reason, so FileFailed prints no parentheses for it.
std::string ReadProblem(ExchangeReadStatus status) {
  switch (status) {
    case ExchangeReadStatus::kRead: return "";
    case ExchangeReadStatus::kMissing: return "no such file";
    case ExchangeReadStatus::kUnreadable: return "not a readable file";
    case ExchangeReadStatus::kTooLarge: return "larger than 4 MiB";
    case ExchangeReadStatus::kMalformed: return "not an exchange file";
    case ExchangeReadStatus::kOverLimit: return "more items or events than a file may hold";
    case ExchangeReadStatus::kBadText: return "a name with control characters or over 256 characters";
  }
  // Reached only for a status outside the listed cases.
  return "";
}

int NoMacro(int32_t id, std::ostream& err) {
  err << "corvidctl: there is no macro " << id << "\n";
  return kExitUsage;
}

// A macro operation's result: nothing sent, so only a refusal or a missing macro is special.
int ReportMacro(const OperationResult& result, int32_t id, std::ostream& out, std::ostream& err, const std::string& done) {
  // Not-found and invalid are usage errors. Every other status is left to Report with the `done`
  // message.
  if (result.status == OperationStatus::kNotFound) return NoMacro(id, err);
  if (result.status == OperationStatus::kInvalid) {
    err << "corvidctl: " << Utf8(result.text) << '\n';
    return kExitUsage;
  }
  return Report(result, out, err, done);
}

// The reason is added in parentheses only when non-empty. File failures always exit with
// kExitStorage.
int FileFailed(const ExchangeFileResult& result, const std::string& why, std::ostream& err) {
  err << "corvidctl: " << Utf8(result.text) << (why.empty() ? "" : " (" + why + ")") << '\n';
  return kExitStorage;
}

int ReportImport(const ExchangeFileResult& result, std::ostream& out, std::ostream& err) {
  // A file that was read but not stored is blamed on the database; otherwise the reason comes from
  // the read status.
  if (!result.file_ok) {
    return FileFailed(result, result.read == ExchangeReadStatus::kRead ? "the database refused it" : ReadProblem(result.read),
                      err);
  }
  // Lists each imported macro under the id it received.
  for (const ImportedMacro& m : result.macros) out << "macro " << m.macro_id << ": " << Utf8(m.name) << '\n';
  // An import with no button assignments sends nothing and succeeds here.
  if (result.assignments == 0) return kExitOk;
  return Report(result.sent, out, err, std::to_string(result.assignments) + " button assignments sent");
}

int List(DeviceSession& session, std::ostream& out) {
  for (const MacroEntry& m : ListMacros(session))
    out << m.macro_id << "  " << Utf8(m.name) << "  (" << m.events << " events)\n";
  return kExitOk;
}

// Events are numbered from 0; an event type that is neither down nor up prints as "?".
int Show(const MacroCommand& command, DeviceSession& session, std::ostream& out, std::ostream& err) {
  const auto details = ReadMacro(session, command.id);
  if (!details) return NoMacro(command.id, err);
  out << "macro " << command.id << ": " << Utf8(details->shown_name) << '\n'
      << "play " << details->macro.play_times << " times, delays " << DelayName(details->macro) << ", loop "
      << LoopName(details->macro.loop_type) << '\n';
  for (size_t i = 0; i < details->events.size(); ++i) {
    const MacroEventItem& e = details->events[i];
    const char* kind = e.type == kEventKeyDown ? "down" : e.type == kEventKeyUp ? "up" : "?";
    out << i << "  " << kind << "  " << Utf8(e.desc) << "  " << e.delay << " ms\n";
  }
  return kExitOk;
}

}  // namespace

bool ParseMacroCommand(const std::vector<std::string>& words, MacroCommand& command, std::string& error) {
  const std::string sub = words.size() > 1 ? words[1] : "";
  // For `profile`, any sub-command other than "export" is taken as import.
  if (words[0] == "profile") {
    command.verb = sub == "export" ? MacroVerb::kProfileExport : MacroVerb::kProfileImport;
    if (!ExpectArgs(words, 3, error)) return false;
    command.file = Utf8ToWide(words[2]);
    return true;
  }
  // A bare `macro` and `macro list` both list macros, and neither takes extra words.
  if (words.size() == 1 || sub == "list") {
    command.verb = MacroVerb::kList;
    return ExpectArgs(words, words.size() == 1 ? 1 : 2, error);
  }
  if (sub == "show" || sub == "delete") {
    command.verb = sub == "show" ? MacroVerb::kShow : MacroVerb::kDelete;
    // The && chain parses the id only after the word count has passed.
    return ExpectArgs(words, 3, error) && ParseId(words[2], command.id, error);
  }
  if (sub == "new") {
    command.verb = MacroVerb::kNew;
    return ExpectArgs(words, 3, error) && ParseName(words[2], command.name, error);
  }
  if (sub == "rename") {
    command.verb = MacroVerb::kRename;
    return ExpectArgs(words, 4, error) && ParseId(words[2], command.id, error) &&
           ParseName(words[3], command.name, error);
  }
  if (sub == "add-event") {
    command.verb = MacroVerb::kAddEvent;
    // The six words are: macro add-event ID down|up KEY DELAY.
    if (!ExpectArgs(words, 6, error) || !ParseId(words[2], command.id, error)) return false;
    if (words[3] != "down" && words[3] != "up") {
      error = "the event must be down or up, not \"" + words[3] + "\"";
      return false;
    }
    command.release = words[3] == "up";
    // DELAY is parsed before KEY, but KEY is checked first in the return. When both are bad,
    // ParseKey's message overwrites the delay error.
    const auto delay = Ranged(words[5], 0, kMaxEventDelay, "DELAY", error);
    return ParseKey(words[4], command, error) && delay && (command.delay = *delay, true);
  }
  if (sub == "playback") {
    command.verb = MacroVerb::kPlayback;
    if (!ExpectArgs(words, 5, error) || !ParseId(words[2], command.id, error)) return false;
    // TIMES must lie in kMinPlayTimes..kMaxPlayTimes before LOOP is parsed.
    const auto times = Ranged(words[3], kMinPlayTimes, kMaxPlayTimes, "TIMES", error);
    return times && (command.times = *times, true) && ParseLoop(words[4], command.loop_type, error);
  }
  if (sub == "export") {
    command.verb = MacroVerb::kExport;
    if (!ExpectArgs(words, 4, error) || !ParseId(words[2], command.id, error)) return false;
    command.file = Utf8ToWide(words[3]);
    return true;
  }
  if (sub == "import") {
    command.verb = MacroVerb::kImport;
    if (!ExpectArgs(words, 3, error)) return false;
    command.file = Utf8ToWide(words[2]);
    return true;
  }
  error = "unknown macro command \"" + sub + "\"";
  return false;
}

int RunMacroCommand(const MacroCommand& command, DeviceSession& session, std::ostream& out, std::ostream& err) {
  // This label uses the parsed id; the new-macro case builds its own label, because its id only
  // exists after CreateMacro.
  const std::string macro = "macro " + std::to_string(command.id);
  switch (command.verb) {
    case MacroVerb::kList:
      return List(session, out);
    case MacroVerb::kShow:
      return Show(command, session, out, err);
    case MacroVerb::kNew: {
      int32_t id = 0;
      const OperationResult result = CreateMacro(session, command.name, id);
      // `id` was filled by CreateMacro, so both the message and any not-found report name the new
      // macro.
      return ReportMacro(result, id, out, err, "macro " + std::to_string(id) + ": " + Utf8(result.text));
    }
    case MacroVerb::kRename: {
      const OperationResult result = RenameMacro(session, command.id, command.name);
      return ReportMacro(result, command.id, out, err, macro + ": " + Utf8(result.text));
    }
    case MacroVerb::kDelete: {
      // Deleted whether or not a mouse takes the key table afterwards.
      const OperationResult result = DeleteMacro(session, command.id);
      // Every status other than not-found prints "deleted".
      if (result.status == OperationStatus::kNotFound) return NoMacro(command.id, err);
      out << macro << " deleted\n";
      return kExitOk;
    }
    case MacroVerb::kAddEvent: {
      // The event carries the key's name, up or down, the virtual key as int32_t, and the delay in
      // ms.
      const MacroEventItem event{command.key_name, command.release ? kEventKeyUp : kEventKeyDown,
                                 static_cast<int32_t>(command.virtual_key), command.delay};
      return ReportMacro(AddMacroEvent(session, command.id, event), command.id, out, err,
                         macro + ": " + (command.release ? "up " : "down ") + Utf8(command.key_name) + " " +
                             std::to_string(command.delay) + " ms");
    }
    case MacroVerb::kPlayback:
      return ReportMacro(SetMacroPlayback(session, command.id, command.times, command.loop_type), command.id, out, err,
                         macro + ": play " + std::to_string(command.times) + " times, loop " + LoopName(command.loop_type));
    case MacroVerb::kExport: {
      // The existence check comes first, so a missing id gives the no-macro message rather than a
      // file failure.
      if (!ReadMacro(session, command.id)) return NoMacro(command.id, err);
      const ExchangeFileResult result = ExportMacroFile(session, command.id, command.file);
      if (!result.file_ok) return FileFailed(result, Utf8(command.file), err);
      out << macro << " written to " << Utf8(command.file) << '\n';
      return kExitOk;
    }
    case MacroVerb::kImport:
      return ReportImport(ImportMacroFile(session, command.file), out, err);
    case MacroVerb::kProfileExport: {
      const ExchangeFileResult result = ExportProfileFile(session, command.file);
      if (!result.file_ok) return FileFailed(result, Utf8(command.file), err);
      // The profile number printed is the session's current profile, which is the one exported.
      out << "profile " << session.CurrentProfile() << " written to " << Utf8(command.file) << '\n';
      return kExitOk;
    }
    case MacroVerb::kProfileImport:
      return ReportImport(ImportProfileFile(session, command.file), out, err);
  }
  return kExitUsage;
}

}  // namespace corvid::ctl
