#include "app/ctl/CtlMacros.h"

#include "app/LanguageText.h"
#include "app/ProcessEnv.h"
#include "app/ctl/CtlCommands.h"
#include "app/ctl/CtlSession.h"
#include "app/ctl/CtlShared.h"
#include "keys/KeyCodes.h"
#include "keys/KeyNames.h"
#include "macros/MacroEditor.h"
#include "platform/Text.h"
#include "profiles/ExchangeCommands.h"
#include "profiles/ExchangeFiles.h"
#include "profiles/ProfileList.h"

namespace corvid::ctl {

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

bool ParseId(const std::string& text, int32_t& id, std::string& error) {
  const auto value = Ranged(text, 1, INT32_MAX, "ID", error);
  return value && (id = *value, true);
}

bool ParseName(const std::string& text, std::wstring& name, std::string& error) {
  name = Utf8ToWide(text);
  if (!name.empty()) return true;
  error = Utf8(LabelText(kMacroNameEmptyText, L"The name cannot be empty."));
  return false;
}

// A key by its name in the layout in use, or by its key code (two or more digits).
bool ParseKey(const std::string& text, MacroCommand& command, std::string& error) {
  uint32_t vk = VirtualKeyFromName(Utf8ToWide(text), CurrentKeyboardLayout());
  if (vk == 0) {
    const auto code = text.size() >= 2 ? ParseNumber(text) : std::nullopt;
    if (code && *code >= 4 && *code <= 231) vk = KeyCodeToVirtualKey(static_cast<uint8_t>(*code));
  }
  if (vk == 0) {
    error = "KEY must be a key name such as A, F5, Enter, or a key code of two or more digits, not \"" + text + "\"";
    return false;
  }
  command.virtual_key = vk;
  command.key_name = VirtualKeyName(vk);
  return true;
}

bool ParseLoop(const std::string& text, int32_t& loop_type, std::string& error) {
  if (text == "once" || text == "0") return loop_type = kLoopOnce, true;
  if (text == "held" || text == "16") return loop_type = kLoopWhileHeld, true;
  if (text == "toggle" || text == "32") return loop_type = kLoopToggle, true;
  error = "LOOP must be once, held or toggle, not \"" + text + "\"";
  return false;
}

std::string LoopName(int32_t loop_type) {
  return loop_type == kLoopWhileHeld ? "held" : loop_type == kLoopToggle ? "toggle" : "once";
}

std::string DelayName(const MacroRecord& m) {
  if (m.delay_type == kDelayNone) return "none";
  if (m.delay_type == kDelayFixed) return "fixed " + std::to_string(m.delay_time) + " ms";
  return "recorded";
}

std::wstring MacroWord() { return LabelText(kMacroWordText, L"Macro"); }

int NoMacro(int32_t id, std::ostream& err) {
  err << "corvidctl: there is no macro " << id << "\n";
  return kExitUsage;
}

int FileFailed(int text, const wchar_t* fallback, const std::string& why, std::ostream& err) {
  err << "corvidctl: " << Utf8(LabelText(text, fallback)) << (why.empty() ? "" : " (" + why + ")") << '\n';
  return kExitFileFailed;
}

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
  return "";
}

int ReportImport(const ImportResult& result, std::ostream& out, std::ostream& err) {
  if (!result.ok()) {
    return FileFailed(kFileNotImportedText, L"The file could not be imported.",
                      result.read == ExchangeReadStatus::kRead ? "the database refused it" : ReadProblem(result.read), err);
  }
  for (const ImportedMacro& m : result.macros) out << "macro " << m.macro_id << ": " << Utf8(m.name) << '\n';
  return kExitOk;
}

int List(CtlSession& session, std::ostream& out) {
  for (const MacroListEntry& entry : LoadMacroList(session.Store(), CurrentLanguageId(), MacroWord())) {
    std::vector<MacroEventRecord> events;
    session.Store().LoadMacroEvents(entry.macro_id, events);
    out << entry.macro_id << "  " << Utf8(entry.text) << "  (" << events.size() << " events)\n";
  }
  return kExitOk;
}

int Show(const MacroCommand& command, CtlSession& session, std::ostream& out, std::ostream& err) {
  MacroRecord macro;
  if (!session.Store().GetMacro(command.id, macro)) return NoMacro(command.id, err);
  out << "macro " << macro.macro_id << ": " << Utf8(MacroDisplayName(macro.name, CurrentLanguageId(), MacroWord())) << '\n'
      << "play " << macro.play_times << " times, delays " << DelayName(macro) << ", loop " << LoopName(macro.loop_type)
      << '\n';
  const MacroEditorContent content = LoadMacroIntoEditor(session.Store(), command.id);
  for (size_t i = 0; i < content.events.size(); ++i) {
    const MacroEventItem& e = content.events[i];
    const char* kind = e.type == kEventKeyDown ? "down" : e.type == kEventKeyUp ? "up" : "?";
    out << i << "  " << kind << "  " << Utf8(e.desc) << "  " << e.delay << " ms\n";
  }
  return kExitOk;
}

int AddEvent(const MacroCommand& command, CtlSession& session, std::ostream& out, std::ostream& err) {
  MacroRecord macro;
  if (!session.Store().GetMacro(command.id, macro)) return NoMacro(command.id, err);
  MacroEditorContent content = LoadMacroIntoEditor(session.Store(), command.id);
  if (content.events.size() >= kMaxExchangeMacroEvents) {
    err << "corvidctl: a macro holds at most " << kMaxExchangeMacroEvents << " events\n";
    return kExitRefused;
  }
  content.events.push_back({command.key_name, command.release ? kEventKeyUp : kEventKeyDown,
                            static_cast<int32_t>(command.virtual_key), command.delay});
  if (!SaveMacroEvents(session.Store(), command.id, content.events)) {
    err << "corvidctl: the event could not be stored\n";
    return kExitFileFailed;
  }
  out << "macro " << command.id << ": event " << content.events.size() - 1 << " " << (command.release ? "up" : "down")
      << " " << Utf8(command.key_name) << " " << command.delay << " ms\n";
  return kExitOk;
}

int Playback(const MacroCommand& command, CtlSession& session, std::ostream& out, std::ostream& err) {
  MacroRecord macro;
  if (!session.Store().GetMacro(command.id, macro)) return NoMacro(command.id, err);
  PlaybackSettings settings;
  settings.play_times = command.times;
  settings.delay_type = macro.delay_type;
  settings.delay_time = macro.delay_time;
  settings.loop_type = command.loop_type;
  if (!SaveMacroPlayback(session.Store(), command.id, ClampPlayback(settings))) {
    err << "corvidctl: the playback settings could not be stored\n";
    return kExitFileFailed;
  }
  out << "macro " << command.id << ": play " << command.times << " times, loop " << LoopName(command.loop_type) << '\n';
  return kExitOk;
}

// The button codes an import may set: the current layout's, or the mouse's own without one.
std::vector<int32_t> ButtonCodes(CtlSession& session) {
  std::vector<int32_t> codes;
  for (const auto& button : session.Layout().buttons) codes.push_back(button.key_value);
  if (codes.empty())
    for (int32_t code = kFirstButtonCode; code <= kLastButtonCode; ++code) codes.push_back(code);
  return codes;
}

std::wstring ShownProfileName(CtlSession& session) {
  std::vector<ProfileRecord> profiles;
  session.Store().LoadProfiles(profiles);
  for (const auto& p : profiles)
    if (p.profile == session.CurrentProfile()) return ProfileDisplayName(p.name);
  return {};
}

}  // namespace

bool ParseMacroCommand(const std::vector<std::string>& words, MacroCommand& command, std::string& error) {
  const std::string sub = words.size() > 1 ? words[1] : "";
  if (words[0] == "profile") {
    command.verb = sub == "export" ? MacroVerb::kProfileExport : MacroVerb::kProfileImport;
    if (!ExpectArgs(words, 3, error)) return false;
    command.file = Utf8ToWide(words[2]);
    return true;
  }
  if (words.size() == 1 || sub == "list") {
    command.verb = MacroVerb::kList;
    return ExpectArgs(words, words.size() == 1 ? 1 : 2, error);
  }
  if (sub == "show" || sub == "delete") {
    command.verb = sub == "show" ? MacroVerb::kShow : MacroVerb::kDelete;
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
    if (!ExpectArgs(words, 6, error) || !ParseId(words[2], command.id, error)) return false;
    if (words[3] != "down" && words[3] != "up") {
      error = "the event must be down or up, not \"" + words[3] + "\"";
      return false;
    }
    command.release = words[3] == "up";
    const auto delay = Ranged(words[5], 0, kMaxEventDelay, "DELAY", error);
    return ParseKey(words[4], command, error) && delay && (command.delay = *delay, true);
  }
  if (sub == "playback") {
    command.verb = MacroVerb::kPlayback;
    if (!ExpectArgs(words, 5, error) || !ParseId(words[2], command.id, error)) return false;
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

int RunMacroCommand(const MacroCommand& command, CtlSession& session, std::ostream& out, std::ostream& err) {
  SettingsStore& store = session.Store();
  switch (command.verb) {
    case MacroVerb::kList:
      return List(session, out);
    case MacroVerb::kShow:
      return Show(command, session, out, err);
    case MacroVerb::kNew: {
      const int32_t id = store.AddMacro(command.name);
      if (id <= 0) {
        err << "corvidctl: the macro could not be stored\n";
        return kExitFileFailed;
      }
      out << "macro " << id << ": " << Utf8(command.name) << '\n';
      return kExitOk;
    }
    case MacroVerb::kRename: {
      const RenameResult renamed = RenameMacro(store, command.id, command.name);
      if (renamed.outcome != RenameOutcome::kRenamed) return NoMacro(command.id, err);
      out << "macro " << command.id << ": " << Utf8(renamed.name) << '\n';
      return kExitOk;
    }
    case MacroVerb::kDelete:
      if (!DeleteMacro(store, command.id)) return NoMacro(command.id, err);
      out << "macro " << command.id << " deleted\n";
      // The keyboard keys that played it are gone: the key table goes to the device again.
      session.RunTask(WorkerTask::DownloadKeyTable);
      return kExitOk;
    case MacroVerb::kAddEvent:
      return AddEvent(command, session, out, err);
    case MacroVerb::kPlayback:
      return Playback(command, session, out, err);
    case MacroVerb::kExport: {
      MacroRecord macro;
      if (!store.GetMacro(command.id, macro)) return NoMacro(command.id, err);
      if (!ExportMacroFile(store, command.id, command.file))
        return FileFailed(kFileNotSavedText, L"The file could not be saved.", Utf8(command.file), err);
      out << "macro " << command.id << " written to " << Utf8(command.file) << '\n';
      return kExitOk;
    }
    case MacroVerb::kImport:
      return ReportImport(ImportMacroFile(store, command.file), out, err);
    case MacroVerb::kProfileExport:
      if (!ExportProfileFile(store, session.CurrentProfile(), ShownProfileName(session), command.file))
        return FileFailed(kFileNotSavedText, L"The file could not be saved.", Utf8(command.file), err);
      out << "profile " << session.CurrentProfile() << " written to " << Utf8(command.file) << '\n';
      return kExitOk;
    case MacroVerb::kProfileImport: {
      const ImportResult result = ImportProfileFile(store, command.file, session.CurrentProfile(), ButtonCodes(session));
      const int status = ReportImport(result, out, err);
      if (status != kExitOk || result.assignments == 0) return status;
      return ReportSend(session.RunTask(WorkerTask::DownloadAllButtons), out, err,
                        std::to_string(result.assignments) + " button assignments sent");
    }
  }
  return kExitUsage;
}

}  // namespace corvid::ctl
