#include "app/ctl/CtlCommands.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <functional>

#include "app/LanguageText.h"
#include "app/ProcessEnv.h"
#include "app/ctl/CtlSession.h"
#include "device/commands/DeviceCommands.h"
#include "device/commands/PerformanceCommands.h"
#include "keys/KeyCodes.h"
#include "keys/KeyNames.h"
#include "platform/Text.h"
#include "app/ctl/CtlUpdate.h"
#include "store/ConfigKeys.h"
#include "store/SettingsStore.h"

namespace corvid::ctl {
namespace {

constexpr int kShownDpiLevels = 6;
constexpr int32_t kFirstKeyCode = 4;
constexpr int32_t kLastKeyCode = 231;

// The DPI colour dialog's presets (0x00BBGGRR): red, green, blue, yellow, pink, orange, white.
constexpr std::array<uint32_t, 7> kDpiPresetColours = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                                        0xC76EFF, 0x0080FF, 0xFFFFFF};

std::optional<long long> ParseNumber(const std::string& text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// A number that fits the 32 bits a function value is stored in; 4294967504 is not 208.
std::optional<int32_t> ParseInt32(const std::string& text) {
  const auto value = ParseNumber(text);
  if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*value);
}

// A number within [low, high], or an error naming what it is.
std::optional<int32_t> Ranged(const std::string& text, long long low, long long high, const std::string& what,
                              std::string& error) {
  const auto value = ParseNumber(text);
  if (!value || *value < low || *value > high) {
    error = what + " must be a number from " + std::to_string(low) + " to " + std::to_string(high) + ", not \"" +
            text + "\"";
    return std::nullopt;
  }
  return static_cast<int32_t>(*value);
}

bool ExpectArgs(const std::vector<std::string>& words, size_t count, std::string& error) {
  if (words.size() == count) return true;
  error = "wrong number of arguments for \"" + words[0] + (words.size() > 1 ? " " + words[1] : "") + "\"";
  return false;
}

std::optional<KeyFunctionType> ParseType(const std::string& name) {
  if (name == "mouse") return KeyFunctionType::MouseFunction;
  if (name == "key") return KeyFunctionType::KeyboardKey;
  if (name == "media") return KeyFunctionType::MediaFunction;
  if (name == "shortcut") return KeyFunctionType::Shortcut;
  if (name == "macro") return KeyFunctionType::Macro;
  return std::nullopt;
}

bool ParseFunctionValue(Command& command, const std::string& text, std::string& error) {
  switch (command.type) {
    case KeyFunctionType::KeyboardKey: {
      const uint32_t vk = VirtualKeyFromName(Utf8ToWide(text), CurrentKeyboardLayout());
      if (vk != 0) {
        command.value = VirtualKeyToKeyCode(vk);
        command.key_name = VirtualKeyName(vk);
        return true;
      }
      const auto code = Ranged(text, kFirstKeyCode, kLastKeyCode, "a key (name or key code)", error);
      if (!code) return false;
      command.value = *code;
      const uint32_t named = KeyCodeToVirtualKey(static_cast<uint8_t>(*code));
      command.key_name = named ? VirtualKeyName(named) : L"";
      if (command.key_name.empty()) command.key_name = L"Key " + IntToWide(*code);
      return true;
    }
    case KeyFunctionType::Macro: {
      const auto id = Ranged(text, 1, INT32_MAX, "a macro id", error);
      if (!id) return false;
      command.value = *id;
      return true;
    }
    default: {
      const auto value = ParseInt32(text);
      if (!value || !FindFunctionCode(command.type, *value)) {
        std::string choices;
        for (const auto& code : FunctionCodes(command.type)) choices += (choices.empty() ? "" : ", ") + std::to_string(code.value);
        error = "\"" + text + "\" is not one of the values " + choices;
        return false;
      }
      command.value = *value;
      return true;
    }
  }
}

bool ParseCommand(const std::vector<std::string>& words, Command& command, bool yes, std::string& error) {
  if (words.empty()) {
    error = "no command given";
    return false;
  }
  const std::string& verb = words[0];
  const std::string sub = words.size() > 1 ? words[1] : "";
  if (verb == "status") {
    command.kind = CommandKind::kStatus;
    return ExpectArgs(words, 1, error);
  }
  if (verb == "dpi") {
    if (words.size() == 1) return command.kind = CommandKind::kDpiList, true;
    if (sub == "select") {
      command.kind = CommandKind::kDpiSelect;
      if (!ExpectArgs(words, 3, error)) return false;
      const auto level = Ranged(words[2], 1, kShownDpiLevels, "LEVEL", error);
      return level && (command.level = *level, true);
    }
    if (sub == "set") {
      command.kind = CommandKind::kDpiSet;
      if (!ExpectArgs(words, 4, error)) return false;
      const auto level = Ranged(words[2], 1, kShownDpiLevels, "LEVEL", error);
      if (!level) return false;
      const auto dpi = Ranged(words[3], kDpiMin, kDpiMax, "DPI", error);
      if (!dpi) return false;
      if (*dpi % kDpiStepSize != 0) {
        error = "DPI must be a multiple of 100, not " + words[3];
        return false;
      }
      command.level = *level, command.dpi = *dpi;
      return true;
    }
    if (sub == "colour" || sub == "color") {
      command.kind = CommandKind::kDpiColour;
      if (!ExpectArgs(words, 4, error)) return false;
      const auto level = Ranged(words[2], 1, kShownDpiLevels, "LEVEL", error);
      if (!level) return false;
      const auto index = Ranged(words[3], 0, kDpiPresetColours.size() - 1, "INDEX", error);
      if (!index) return false;
      command.level = *level, command.colour_index = *index;
      return true;
    }
    error = "unknown dpi command \"" + sub + "\"";
    return false;
  }
  if (verb == "rate") {
    command.kind = CommandKind::kRate;
    if (!ExpectArgs(words, 2, error)) return false;
    const auto hz = ParseNumber(sub);
    for (size_t code = 0; hz && code < kReportRates.size(); ++code) {
      if (kReportRates[code] == *hz) return command.rate_code = static_cast<int>(code), true;
    }
    error = "rate must be 125, 250, 500 or 1000, not \"" + sub + "\"";
    return false;
  }
  if (verb == "wake") {
    command.kind = CommandKind::kWake;
    if (!ExpectArgs(words, 2, error)) return false;
    const auto method = Ranged(sub, 1, 2, "the wake-up method", error);
    return method && (command.wake_method = *method, true);
  }
  if (verb == "profile") {
    if (words.size() == 1) return command.kind = CommandKind::kProfileList, true;
    command.kind = CommandKind::kProfileActivate;
    if (sub != "activate") {
      error = "unknown profile command \"" + sub + "\"";
      return false;
    }
    if (!ExpectArgs(words, 3, error)) return false;
    const auto id = Ranged(words[2], 1, INT32_MAX, "ID", error);
    return id && (command.profile = *id, true);
  }
  if (verb == "button") {
    if (words.size() == 1) return command.kind = CommandKind::kButtonList, true;
    command.kind = CommandKind::kButtonAssign;
    if (sub != "assign") {
      error = "unknown button command \"" + sub + "\"";
      return false;
    }
    if (!ExpectArgs(words, 5, error)) return false;
    const auto button = Ranged(words[2], kFirstButtonCode, kLastButtonCode, "BUTTON", error);
    if (!button) return false;
    const auto type = ParseType(words[3]);
    if (!type) {
      error = "TYPE must be mouse, key, media, shortcut or macro, not \"" + words[3] + "\"";
      return false;
    }
    command.button = *button, command.type = *type;
    return ParseFunctionValue(command, words[4], error);
  }
  if (verb == "reset") {
    command.kind = CommandKind::kReset;
    if (!ExpectArgs(words, 1, error)) return false;
    if (!yes) {
      error = "reset restores the factory settings and empties the settings database; confirm with --yes";
      return false;
    }
    return true;
  }
  if (verb == "update") {
    command.kind = CommandKind::kUpdate;
    if (words.size() == 2 && sub == "firmware") return command.firmware = true, true;
    if (words.size() == 1) return true;
    error = "update takes nothing or \"firmware\"";
    return false;
  }
  error = "unknown command \"" + verb + "\"";
  return false;
}

std::string Utf8(const std::wstring& text) { return WideToUtf8(text); }

std::string HexColour(uint32_t colour_bgr) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour_bgr & 0xFF, (colour_bgr >> 8) & 0xFF, (colour_bgr >> 16) & 0xFF);
  return text;
}

// A label's text in the current language, or the built-in name when the language file
// has none.
std::wstring LabelText(int number, const wchar_t* fallback) {
  std::wstring text = Text(number);
  return text.empty() && fallback ? fallback : text;
}

std::wstring FunctionLabel(KeyFunctionType type, int32_t value) {
  const FunctionCode* code = FindFunctionCode(type, value);
  return code ? LabelText(code->label, code->name) : std::wstring();
}

// What a button shows: its stored function's text, or its factory function's label.
std::wstring ShownFunctionText(CtlSession& session, const LayoutButton& button) {
  KeyAssignmentRecord row;
  if (session.Store().GetMouseKeyAssignment(session.CurrentProfile(), button.key_value, row)) return row.macro_desc;
  const std::wstring label = Text(ParseLeadingInt(button.func_desc));
  if (!label.empty()) return label;
  return FunctionLabel(static_cast<KeyFunctionType>(button.func_type), button.func_value);
}

int ReportSend(const TaskResult& result, std::ostream& out, std::ostream& err, const std::string& done) {
  if (!result.finished) {
    err << "corvidctl: stored, but the device worker did not finish in time\n";
    return kExitNoMouse;
  }
  if (!result.ran) {
    err << "corvidctl: stored, but no mouse is connected: nothing was sent\n";
    return kExitNoMouse;
  }
  if (result.sent.reports == 0 || !result.sent.AllDelivered()) {
    err << "corvidctl: stored, but the mouse could not be reached (" << result.sent.delivered << " of "
        << result.sent.reports << " reports sent)\n";
    return kExitNoMouse;
  }
  out << done << '\n';
  return kExitOk;
}

// Why the store failed last: its last statement, or its open when no statement failed since.
std::string StoreProblem(SettingsStore& store) {
  const StoreStatus failure = store.LastFailure();
  return Utf8(DescribeStoreStatus(failure.Usable() ? store.Status() : failure));
}

// What storing a command's settings did, in the words corvidctl prints.
int ReportStoreFailure(ConfigWrite result, CtlSession& session, std::ostream& err) {
  if (result == ConfigWrite::kNoRow) {
    err << "corvidctl: profile " << session.CurrentProfile()
        << " has no configuration rows for this setting: nothing was stored or sent\n";
  } else {
    err << "corvidctl: the setting could not be stored, nothing was sent: " << StoreProblem(session.Store()) << '\n';
  }
  return kExitStorage;
}

// Stores, then has the worker send what was stored, holding the settings file's write lock
// across both: another corvidctl or the window storing the same rows meanwhile would have
// this task send their values under this command's name. Nothing is sent when storing fails.
int StoreAndSend(CtlSession& session, std::ostream& out, std::ostream& err, const std::function<ConfigWrite()>& store,
                 WorkerTask task, const std::string& done) {
  SettingsTransaction transaction(session.Store());
  if (!transaction.IsActive()) return ReportStoreFailure(ConfigWrite::kFailed, session, err);
  const ConfigWrite stored = store();
  if (stored != ConfigWrite::kStored) return ReportStoreFailure(stored, session, err);
  const TaskResult result = session.RunTask(task);
  if (!transaction.Commit()) {
    err << "corvidctl: the setting was sent but could not be stored: " << StoreProblem(session.Store()) << '\n';
    return kExitStorage;
  }
  return ReportSend(result, out, err, done);
}

int Status(CtlSession& session, std::ostream& out) {
  for (const auto& row : session.Link().Catalogue()) {
    char identity[16];
    std::snprintf(identity, sizeof identity, "%04x:%04x", row.vid & 0xFFFF, row.pid & 0xFFFF);
    out << Utf8(row.name) << "  " << (row.mode == kModeCable ? "cable" : "receiver") << "  " << identity
        << "  connected: " << (row.connected ? "yes" : "no") << '\n';
  }
  const int32_t mode = session.Link().ConnectionMode();
  out << "connection: " << (mode == kModeCable ? "cable" : mode == kModeNone ? "none" : "receiver") << '\n';
  out << "online: " << (session.Link().Online() ? "yes" : "no") << '\n';
  if (const auto battery = session.Battery()) out << "battery: " << *battery << '\n';
  uint16_t release = 0;
  if (session.Devices().GetReleaseNumber(session.Link().SelectedRecord(), &release)) {
    char firmware[8];
    std::snprintf(firmware, sizeof firmware, "0x%04X", release);
    out << "firmware: " << firmware << '\n';
  }
  return kExitOk;
}

int DpiList(CtlSession& session, std::ostream& out) {
  SettingsStore& store = session.Store();
  const int32_t profile = session.CurrentProfile();
  const int32_t selected = ReadConfigInt(store, profile, kConfigDpiIndex);
  for (int level = 0; level < kShownDpiLevels; ++level) {
    const int32_t dpi = ReadConfigInt(store, profile, DpiGroupValueKey(level));
    const auto colour = static_cast<uint32_t>(ReadConfigInt(store, profile, DpiGroupRgbKey(level)));
    out << (level == selected ? "* " : "  ") << level + 1 << "  " << dpi << "  " << HexColour(colour) << '\n';
  }
  return kExitOk;
}

int ProfileList(CtlSession& session, std::ostream& out) {
  std::vector<ProfileRecord> profiles;
  session.Store().LoadProfiles(profiles);
  const int32_t active = session.Store().GetActiveProfileId();
  for (const auto& p : profiles)
    out << (p.profile == active ? "* " : "  ") << p.profile << "  " << Utf8(ProfileDisplayName(p.name)) << '\n';
  return kExitOk;
}

int ButtonList(CtlSession& session, std::ostream& out) {
  for (const auto& button : session.Layout().buttons) {
    out << button.key_value << "  " << Utf8(Text(ParseLeadingInt(button.name))) << "  "
        << Utf8(ShownFunctionText(session, button)) << '\n';
  }
  return kExitOk;
}

// What a button does now: its stored row, else its factory function from the layout.
KeyAssignmentRecord CurrentFunction(CtlSession& session, const LayoutButton& button) {
  KeyAssignmentRecord factory;
  factory.key_code = button.key_value;
  factory.macro_type = button.func_type;
  factory.macro_value = button.func_value;
  KeyAssignmentRecord stored;
  const bool has_row = session.Store().GetMouseKeyAssignment(session.CurrentProfile(), button.key_value, stored);
  return ResolveButtonFunction(has_row ? &stored : nullptr, factory);
}

bool LeftButtonGuardRefusesChange(CtlSession& session, int32_t button_code) {
  const LayoutButton* selected = FindLayoutButton(session.Layout(), button_code);
  if (!selected) return false;
  std::vector<KeyAssignmentRecord> functions;
  for (const auto& button : session.Layout().buttons) functions.push_back(CurrentFunction(session, button));
  return LeftButtonGuardRefuses(CurrentFunction(session, *selected), functions);
}

int ButtonAssign(const Command& command, CtlSession& session, std::ostream& out, std::ostream& err) {
  SettingsStore& store = session.Store();
  std::wstring desc;
  if (command.type == KeyFunctionType::KeyboardKey) {
    desc = command.key_name;
  } else if (command.type == KeyFunctionType::Macro) {
    MacroRecord macro;
    if (!store.GetMacro(command.value, macro)) {
      err << "corvidctl: there is no macro " << command.value << "\n";
      return kExitUsage;
    }
    desc = macro.name;
  } else {
    desc = FunctionLabel(command.type, command.value);
  }

  if (LeftButtonGuardRefusesChange(session, command.button)) {
    err << "corvidctl: " << Utf8(LabelText(kLeftButtonGuardText, L"At least one button must keep the left-click function."))
        << '\n';
    return kExitRefused;
  }

  session.Session().selected_button = command.button;
  const KeyAssignmentRecord row =
      MakeButtonAssignment(session.CurrentProfile(), command.button, command.type, command.value, desc);
  return StoreAndSend(
      session, out, err,
      [&] { return store.SetMouseKeyAssignment(row) != 0 ? ConfigWrite::kStored : ConfigWrite::kFailed; },
      WorkerTask::SendButtonAssignment, "button " + std::to_string(command.button) + ": " + Utf8(desc));
}

// The settings file keeps the close behaviour and the language; say so when it cannot be
// written instead of letting the reset look complete.
bool ResetSettingsFile(std::ostream& err) {
  const int language = SystemDefaultLanguageId();
  SetCurrentLanguageId(language);
  if (WriteSettingString(L"exit_mode", L"0") && WriteLanguageId(language)) return true;
  err << "corvidctl: cannot write the settings file " << Utf8(GetSettingsFilePath())
      << ": the close behaviour and the language were not reset\n";
  return false;
}

int Reset(CtlSession& session, std::ostream& out, std::ostream& err) {
  // What the settings page's restore does, without its confirmation box.
  bool complete = ResetSettingsFile(err);
  const int row_index = session.Link().SelectedRow();
  if (row_index >= 0) {
    if (!session.Store().ResetDeviceDatabase(GetDataFolder(), kDatabaseProductName)) {
      err << "corvidctl: the settings database could not be reset: " << StoreProblem(session.Store()) << '\n';
      complete = false;
    }
    const auto rows = session.Link().Catalogue();
    if (static_cast<size_t>(row_index) < rows.size()) session.LoadDeviceLayout(rows[row_index]);
  }
  const TaskResult result = session.RunTask(WorkerTask::RestoreFactoryDefaults);
  if (result.finished && (!result.ran || result.sent.reports == 0)) {
    // Only a reachable mouse can be reset; nothing else is sent in its place.
    err << "corvidctl: no mouse is reachable: the mouse's own factory reset was not sent\n";
    return kExitNoMouse;
  }
  const int sent = ReportSend(result, out, err, "factory settings restored");
  return sent == kExitOk && !complete ? kExitStorage : sent;
}

int Update(const Command& command, CtlSession& session, std::ostream& out, std::ostream& err) {
  UpdateRequest request;
  request.firmware = command.firmware;
  request.has_release = session.Devices().GetReleaseNumber(session.Link().SelectedRecord(), &request.release);
  request.installed_version = session.Catalogue().software.version;
  request.software_url = session.Catalogue().software.upgrade_url;
  request.firmware_url = session.Layout().firmware_url;
  return RunUpdate(request, out, err);
}

}  // namespace

std::optional<Invocation> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Invocation invocation;
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--virtual-mouse") {
      invocation.virtual_mouse = emulator::VirtualArrangement::kCable;
    } else if (arg.rfind("--virtual-mouse=", 0) == 0) {
      const std::string name = arg.substr(std::string("--virtual-mouse=").size());
      invocation.virtual_mouse = emulator::ParseVirtualArrangement(name);
      if (!invocation.virtual_mouse) {
        error = "--virtual-mouse takes cable, receiver, both or receiver-off, not \"" + name + "\"";
        return std::nullopt;
      }
    } else if (arg == "--report-log" || arg.rfind("--report-log=", 0) == 0) {
      if (arg == "--report-log") {
        if (i + 1 >= args.size()) {
          error = "--report-log needs a file name";
          return std::nullopt;
        }
        invocation.report_log = args[++i];
      } else {
        invocation.report_log = arg.substr(std::string("--report-log=").size());
      }
      if (invocation.report_log.empty()) {
        error = "--report-log needs a file name";
        return std::nullopt;
      }
    } else if (arg == "--yes") {
      invocation.yes = true;
    } else if (arg.size() > 1 && arg[0] == '-' && !ParseNumber(arg)) {
      error = "unknown option \"" + arg + "\"";
      return std::nullopt;
    } else {
      words.push_back(arg);
    }
  }
  if (!invocation.report_log.empty() && !invocation.virtual_mouse) {
    error = "--report-log records what the virtual mouse receives; use it with --virtual-mouse";
    return std::nullopt;
  }
  if (!ParseCommand(words, invocation.command, invocation.yes, error)) return std::nullopt;
  return invocation;
}

std::string UsageText() {
  return "usage: corvidctl [--virtual-mouse[=cable|receiver|both|receiver-off]] [--report-log FILE] COMMAND\n"
         "commands:\n"
         "  status                      catalogued modes, connection, battery, firmware\n"
         "  dpi                         the six DPI levels (* marks the selected one)\n"
         "  dpi select LEVEL            LEVEL 1-6\n"
         "  dpi set LEVEL DPI           DPI 100-10000 in steps of 100\n"
         "  dpi colour LEVEL INDEX      preset colour 0-6 (red, green, blue, yellow, pink, orange, white)\n"
         "  rate 125|250|500|1000       report rate in Hz\n"
         "  wake 1|2                    wake-up method (sent through the receiver only)\n"
         "  profile                     the profiles (* marks the active one)\n"
         "  profile activate ID\n"
         "  button                      the buttons and their functions\n"
         "  button assign BUTTON TYPE VALUE\n"
         "                              BUTTON 208-214; TYPE mouse|key|media|shortcut|macro; VALUE the\n"
         "                              function's value (key: a key name such as A, F5, Enter, or a key\n"
         "                              code of two or more digits)\n"
         "  reset --yes                 restore factory settings\n"
         "  update [firmware]           check for (and install) a newer program or firmware tool\n"
         "exit status: 0 done, 1 usage error, 2 no mouse (or update server) reached, 3 refused,\n"
         "             4 the settings or the report log could not be read or written\n";
}

namespace {

// Commands that read or write the settings database; they cannot run without it.
bool UsesSettings(CommandKind kind) { return kind != CommandKind::kStatus && kind != CommandKind::kUpdate; }

int DpiCommand(const Command& command, CtlSession& session, std::ostream& out, std::ostream& err) {
  SettingsStore& store = session.Store();
  const int32_t profile = session.CurrentProfile();
  const int level = command.level - 1;
  auto store_level = [&] {
    ConfigWrite result = ConfigWrite::kStored;
    auto write = [&](const std::wstring& key, int32_t value) {
      if (result == ConfigWrite::kStored) result = StoreConfigInt(store, profile, key, value);
    };
    if (command.kind == CommandKind::kDpiSet) write(DpiGroupValueKey(level), command.dpi);
    if (command.kind == CommandKind::kDpiColour) {
      write(DpiGroupRgbKey(level), static_cast<int32_t>(kDpiPresetColours[command.colour_index]));
      write(DpiColorValueKey(level), command.colour_index);
    }
    write(kConfigDpiIndex, level);
    return result;
  };
  return StoreAndSend(session, out, err, store_level, WorkerTask::SetDpiLevel,
                      "DPI level " + std::to_string(command.level) + " sent");
}

int WakeCommand(const Command& command, CtlSession& session, std::ostream& out, std::ostream& err) {
  const int32_t mode = session.Link().ConnectionMode();
  const WakeUpOutcome outcome = SetWakeUpMethod(session.Devices(), session.Store(), mode, command.wake_method);
  if (outcome.stored != ConfigWrite::kStored) return ReportStoreFailure(outcome.stored, session, err);
  if (mode == kModeCable) {
    out << "wake-up method " << command.wake_method << " stored; the cable is in use, so nothing was sent\n";
    return kExitOk;
  }
  TaskResult result{true, session.Link().DevicePresent(), outcome.sent};
  return ReportSend(result, out, err, "wake-up method " + std::to_string(command.wake_method) + " sent");
}

int ProfileActivate(const Command& command, CtlSession& session, std::ostream& out, std::ostream& err) {
  SettingsStore& store = session.Store();
  std::vector<ProfileRecord> profiles;
  store.LoadProfiles(profiles);
  if (std::none_of(profiles.begin(), profiles.end(), [&](const ProfileRecord& p) { return p.profile == command.profile; })) {
    err << "corvidctl: there is no profile " << command.profile << "\n";
    return kExitUsage;
  }
  auto activate = [&] {
    SelectProfile(store, command.profile, session.Session(), session);
    return store.GetActiveProfileId() == command.profile ? ConfigWrite::kStored : ConfigWrite::kFailed;
  };
  return StoreAndSend(session, out, err, activate, WorkerTask::SwitchDeviceProfile,
                      "profile " + std::to_string(command.profile) + " active");
}

}  // namespace

int RunCommand(const Invocation& invocation, CtlSession& session, std::ostream& out, std::ostream& err) {
  const Command& command = invocation.command;
  SettingsStore& store = session.Store();
  // An unusable database is said at once; a file that had to be moved aside as well.
  const StoreStatus status = store.Status();
  if (const std::wstring message = DescribeStoreStatus(status); !message.empty())
    err << "corvidctl: " << Utf8(message) << '\n';
  if (!status.Usable() && UsesSettings(command.kind)) return kExitStorage;

  const int32_t profile = session.CurrentProfile();
  switch (command.kind) {
    case CommandKind::kStatus:
      return Status(session, out);
    case CommandKind::kDpiList:
      return DpiList(session, out);
    case CommandKind::kDpiSelect:
    case CommandKind::kDpiSet:
    case CommandKind::kDpiColour:
      return DpiCommand(command, session, out, err);
    case CommandKind::kRate:
      return StoreAndSend(
          session, out, err, [&] { return StoreConfigInt(store, profile, kConfigReportRate, command.rate_code); },
          WorkerTask::SetReportRate, "report rate " + std::to_string(kReportRates[command.rate_code]) + " Hz sent");
    case CommandKind::kWake:
      return WakeCommand(command, session, out, err);
    case CommandKind::kProfileList:
      return ProfileList(session, out);
    case CommandKind::kProfileActivate:
      return ProfileActivate(command, session, out, err);
    case CommandKind::kButtonList:
      return ButtonList(session, out);
    case CommandKind::kButtonAssign:
      return ButtonAssign(command, session, out, err);
    case CommandKind::kReset:
      return Reset(session, out, err);
    case CommandKind::kUpdate:
      return Update(command, session, out, err);
  }
  return kExitUsage;
}

}  // namespace corvid::ctl
