/*
 * Turns corvidctl's argument list into an Invocation and runs its command against a started
 * DeviceSession. ParseCommandLine first takes the device options, --frames and --yes, gathers the
 * remaining words and hands them to ParseCommand, which sets the CommandKind and checks each
 * value's range before any device or database is touched. RunCommand then reports the settings
 * store's state, refuses commands that need an unusable store, and dispatches on the kind to a
 * core operation. Setting commands pass their OperationResult through Report, which maps it to a
 * message and one of the ExitStatus codes.
 */
#include "app/ctl/CtlCommands.h"

#include "app/DeviceOptions.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>

#include "core/ButtonOperations.h"
#include "core/DeviceStatus.h"
#include "core/PerformanceOperations.h"
#include "core/ProfileOperations.h"
#include "core/SettingsOperations.h"
#include "core/UpdateOperations.h"
#include "device/commands/PerformanceCommands.h"
#include "keys/KeyCodes.h"
#include "keys/KeyNames.h"
#include "platform/Text.h"

namespace corvid::ctl {

// from_chars accepts an optional leading minus but no plus sign or spaces; trailing text such as
// "12a", an empty string or a value outside long long all give nothing.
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
    // For example, Ranged("7", 1, 6, "LEVEL", error) yields: LEVEL must be a number from 1 to 6,
    // not "7".
    error = what + " must be a number from " + std::to_string(low) + " to " + std::to_string(high) + ", not \"" +
            text + "\"";
    return std::nullopt;
  }
  // The cast is exact only when the bounds fit in int32_t, so callers must keep low and high
  // within that range.
  return static_cast<int32_t>(*value);
}

bool ExpectArgs(const std::vector<std::string>& words, size_t count, std::string& error) {
  if (words.size() == count) return true;
  // words[0] must exist; ParseCommand rejects an empty list first. With "dpi set 1" the message
  // names "dpi set".
  error = "wrong number of arguments for \"" + words[0] + (words.size() > 1 ? " " + words[1] : "") + "\"";
  return false;
}

std::string HexColour(uint32_t colour_bgr) {
  char text[8];
  // The value holds red in its low byte, so 0x00336699 prints as #996633; the eight-byte buffer
  // fits the '#', six digits and the NUL.
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour_bgr & 0xFF, (colour_bgr >> 8) & 0xFF, (colour_bgr >> 16) & 0xFF);
  return text;
}

namespace {

// The range of key codes a keyboard key may be given as when it is written as a number.
constexpr int32_t kFirstKeyCode = 4;
constexpr int32_t kLastKeyCode = 231;


// Maps the TYPE word of button assign; any other word leaves the result empty so the caller can
// list the valid choices.
std::optional<KeyFunctionType> ParseType(const std::string& name) {
  if (name == "mouse") return KeyFunctionType::MouseFunction;
  if (name == "key") return KeyFunctionType::KeyboardKey;
  if (name == "media") return KeyFunctionType::MediaFunction;
  if (name == "shortcut") return KeyFunctionType::Shortcut;
  if (name == "macro") return KeyFunctionType::Macro;
  return std::nullopt;
}

// Fills command.value (and key_name for keys) for the type already chosen, or sets error. Keys
// accept a layout key name or a key code, macros accept any positive id, and other types accept
// only a value listed by FunctionCodes.
bool ParseFunctionValue(Command& command, const std::string& text, std::string& error) {
  switch (command.type) {
    case KeyFunctionType::KeyboardKey: {
      // A name the current layout resolves wins over reading the text as a number; only text it
      // does not resolve falls through to the key-code range.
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
      // A code with no virtual key, or one whose name comes back empty, is shown as a generic name
      // such as "Key 100".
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
        // The error lists every allowed value, comma separated, so the user sees the valid choices
        // for this type.
        for (const auto& code : FunctionCodes(command.type)) choices += (choices.empty() ? "" : ", ") + std::to_string(code.value);
        error = "\"" + text + "\" is not one of the values " + choices;
        return false;
      }
      command.value = *value;
      return true;
    }
  }
}

// Branches on the first word and, for most verbs, on the second. Each branch sets kind first and
// then checks the word count and ranges; on failure the caller discards the Command, so a half-set
// kind does no harm.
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
    // The comma expression sets the kind and returns true in one statement; the same form is used
    // below.
    if (words.size() == 1) return command.kind = CommandKind::kDpiList, true;
    if (sub == "select") {
      command.kind = CommandKind::kDpiSelect;
      if (!ExpectArgs(words, 3, error)) return false;
      // LEVEL stays 1-based here; RunCommand subtracts one before calling the core.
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
      // The range check alone would let a value like 1650 through, which is not on the step grid.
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
      // The upper bound follows the size of kDpiPresetColours, so adding a colour widens the
      // accepted range.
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
    // The stored code is the position in kReportRates, so "rate 500" stores the index where 500
    // sits. A non-number leaves hz empty and skips the loop straight to the error.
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
  // Must come before the general macro branch, or "macro assign" would go to ParseMacroCommand. It
  // takes four words: macro assign BUTTON ID.
  if (verb == "macro" && sub == "assign") {
    // A button assignment by another name.
    command.kind = CommandKind::kButtonAssign;
    if (!ExpectArgs(words, 4, error)) return false;
    const auto button = Ranged(words[2], kFirstButtonCode, kLastButtonCode, "BUTTON", error);
    if (!button) return false;
    command.button = *button, command.type = KeyFunctionType::Macro;
    return ParseFunctionValue(command, words[3], error);
  }
  // profile export and profile import are exchange-file commands handled with the macros, so this
  // branch has to precede the profile branch.
  if (verb == "macro" || (verb == "profile" && (sub == "export" || sub == "import"))) {
    command.kind = CommandKind::kMacro;
    return ParseMacroCommand(words, command.macro, error);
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
    // yes comes from --yes anywhere on the command line; without it the parse fails, so an
    // unconfirmed reset never runs.
    if (!yes) {
      error = "reset restores the factory settings and empties the settings database; confirm with --yes";
      return false;
    }
    return true;
  }
  if (verb == "light" && words.size() == 1) return command.kind = CommandKind::kLightList, true;
  if (verb == "light" || verb == "live") {
    // "light" with more words sets a mode unless the second word is area. The frame count for live
    // is checked later, in ParseCommandLine.
    command.kind = verb == "live" ? CommandKind::kLive : sub == "area" ? CommandKind::kLightArea : CommandKind::kLightSet;
    return ParseLightWords(words, command.light, error);
  }
  if (verb == "autostart" || verb == "pointer") {
    command.kind = CommandKind::kDesktop;
    return ParseDesktopCommand(words, command.desktop, error);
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

std::string Hex4(int32_t value) {
  char text[8];
  // Masks the value to 16 bits and prints four lowercase hex digits, so -1 gives ffff and 0x46D
  // gives 046d.
  std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(value) & 0xFFFF);
  return text;
}


// kDone, kQueued and kStoredOnly all count as done. Device failures map to kExitNoMouse, refusals
// to kExitRefused, not-found and out-of-range results to kExitUsage, and a failed store to
// kExitStorage.
int ReportOutcome(const OperationResult& result, std::ostream& out, std::ostream& err, const std::string& done) {
  switch (result.status) {
    case OperationStatus::kDone:
    case OperationStatus::kQueued:
    case OperationStatus::kStoredOnly:
      out << done << '\n';
      return kExitOk;
    case OperationStatus::kTimedOut:
      err << "corvidctl: stored, but the device worker did not finish in time\n";
      return kExitNoMouse;
    case OperationStatus::kNoDevice:
      err << "corvidctl: stored, but no mouse is connected: nothing was sent\n";
      return kExitNoMouse;
    case OperationStatus::kNotDelivered:
      err << "corvidctl: stored, but the mouse could not be reached (" << result.sent.delivered << " of "
          << result.sent.reports << " reports sent)\n";
      return kExitNoMouse;
    case OperationStatus::kRefused:
      err << "corvidctl: " << Utf8(result.text) << '\n';
      return kExitRefused;
    case OperationStatus::kNotFound:
      err << "corvidctl: nothing changed: not found\n";
      return kExitUsage;
    case OperationStatus::kInvalid:
      err << "corvidctl: nothing changed: a value is out of range\n";
      return kExitUsage;
    case OperationStatus::kNotStored:
      err << "corvidctl: " << Utf8(result.text) << '\n';
      return kExitStorage;
  }
  // Reached only by a status value outside the listed enumerators.
  return kExitUsage;
}

int Reset(DeviceSession& session, std::ostream& out, std::ostream& err) {
  OperationResult result = RestoreFactorySettings(session);
  // Nothing went out when no device was present or when delivery failed before a single report was
  // sent; a partial send still goes through Report.
  const bool nothing_sent = result.status == OperationStatus::kNoDevice ||
                            (result.status == OperationStatus::kNotDelivered && result.sent.reports == 0);
  if (!nothing_sent) return Report(result, out, err, "factory settings restored");
  // Only a mouse that a connection reaches can be reset; nothing else goes out in its place.
  err << "corvidctl: no mouse is reachable: the mouse's own factory reset was not sent\n";
  // The storage problem is still shown, but the exit status stays kExitNoMouse.
  if (!result.storage_problem.empty()) err << "corvidctl: " << Utf8(result.storage_problem) << '\n';
  return kExitNoMouse;
}

// Commands that read or write the settings database; they cannot run without it.
bool UsesSettings(CommandKind kind) {
  // Status, update and the desktop commands run even when the database is unusable.
  return kind != CommandKind::kStatus && kind != CommandKind::kUpdate && kind != CommandKind::kDesktop;
}

int Status(DeviceSession& session, std::ostream& out) {
  const DeviceStatus status = ReadDeviceStatus(session);
  for (const auto& mode : status.modes) {
    out << Utf8(mode.name) << "  " << (mode.mode == kModeCable ? "cable" : "receiver") << "  " << Hex4(mode.vid) << ':'
        << Hex4(mode.pid) << "  connected: " << (mode.connected ? "yes" : "no") << '\n';
  }
  const int32_t connection = status.connection_mode;
  // Any mode other than cable or none is shown as receiver.
  out << "connection: " << (connection == kModeCable ? "cable" : connection == kModeNone ? "none" : "receiver") << '\n';
  out << "online: " << (status.online ? "yes" : "no") << '\n';
  if (status.battery) out << "battery: " << *status.battery << '\n';
  if (status.firmware) {
    char firmware[8];
    // Printed as 0x followed by four upper-case hex digits, such as 0x0102.
    std::snprintf(firmware, sizeof firmware, "0x%04X", *status.firmware);
    out << "firmware: " << firmware << '\n';
  }
  return kExitOk;
}

int DpiList(DeviceSession& session, std::ostream& out) {
  const std::vector<DpiLevelSetting> levels = ReadDpiLevels(session);
  for (size_t level = 0; level < levels.size(); ++level) {
    // Levels print 1-based, with a star on the selected one, for example "* 2  1600  #FF0000".
    out << (levels[level].selected ? "* " : "  ") << level + 1 << "  " << levels[level].dpi << "  "
        << HexColour(levels[level].colour) << '\n';
  }
  return kExitOk;
}

int ProfileList(DeviceSession& session, std::ostream& out) {
  for (const auto& p : ListProfiles(session)) out << (p.active ? "* " : "  ") << p.profile << "  " << Utf8(p.name) << '\n';
  return kExitOk;
}

int ButtonList(DeviceSession& session, std::ostream& out) {
  for (const auto& button : ListButtons(session)) {
    out << button.key_value << "  " << Utf8(button.name) << "  " << Utf8(button.function) << '\n';
  }
  return kExitOk;
}

int ButtonAssign(const Command& command, DeviceSession& session, std::ostream& out, std::ostream& err) {
  const OperationResult result =
      AssignButton(session, command.button, ButtonFunction{command.type, command.value, command.key_name});
  // Here kNotFound is reported as an unknown macro with a usage exit, in place of Report's generic
  // not-found line.
  if (result.status == OperationStatus::kNotFound) {
    err << "corvidctl: there is no macro " << command.value << "\n";
    return kExitUsage;
  }
  return Report(result, out, err, "button " + std::to_string(command.button) + ": " + Utf8(result.text));
}

int WakeUp(const Command& command, DeviceSession& session, std::ostream& out, std::ostream& err) {
  const OperationResult result = SetWakeUpMethod(session, command.wake_method);
  const std::string method = "wake-up method " + std::to_string(command.wake_method);
  // kStoredOnly still exits 0 through Report; only the printed line differs, saying that nothing
  // was sent.
  if (result.status == OperationStatus::kStoredOnly) {
    return Report(result, out, err, method + " stored; the cable is in use, so nothing was sent");
  }
  return Report(result, out, err, method + " sent");
}

int Update(const Command& command, DeviceSession& session, std::ostream& out, std::ostream& err) {
  const UpdateKind kind = command.firmware ? UpdateKind::kFirmwareTool : UpdateKind::kSoftware;
  // out is handed to CheckForUpdate for its own output; here only the returned status chooses the
  // exit code.
  switch (CheckForUpdate(session, kind, out)) {
    case UpdateCheckStatus::kUpToDate:
      return kExitOk;
    case UpdateCheckStatus::kNoFirmwareKnown:
      err << "corvidctl: the firmware version is read from the connected mouse, and none is selected\n";
      return kExitNoMouse;
    case UpdateCheckStatus::kNotStarted:
      return kExitRefused;
    case UpdateCheckStatus::kUnknown:
    case UpdateCheckStatus::kNotInstalled:
      return kExitNoMouse;
  }
  return kExitNoMouse;
}

}  // namespace

// A storage problem is added as a second line. It turns a success into kExitStorage but keeps any
// failure code, so kDone gives 4 while kNoDevice stays 2.
int Report(const OperationResult& result, std::ostream& out, std::ostream& err, const std::string& done) {
  const int status = ReportOutcome(result, out, err, done);
  if (result.storage_problem.empty()) return status;
  err << "corvidctl: " << Utf8(result.storage_problem) << '\n';
  return status == kExitOk ? kExitStorage : status;
}

// Device options are offered first to TakeDeviceOption, which may advance i past a value. --frames
// and --yes are taken next, and every other argument becomes a command word.
std::optional<Invocation> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Invocation invocation;
  app::DeviceOptions devices;
  std::vector<std::string> words;
  std::optional<std::string> frames;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const app::OptionMatch device = app::TakeDeviceOption(args, i, devices, error);
    if (device == app::OptionMatch::kError) return std::nullopt;
    if (device == app::OptionMatch::kTaken) continue;
    if (arg == "--frames" || arg.rfind("--frames=", 0) == 0) {
      if (arg == "--frames" && i + 1 >= args.size()) {
        error = "--frames needs a number";
        return std::nullopt;
      }
      // Both --frames N and --frames=N fill frames; a trailing --frames with no number after it
      // was already refused above.
      frames = arg == "--frames" ? args[++i] : arg.substr(std::string("--frames=").size());
    } else if (arg == "--yes") {
      invocation.yes = true;
    } else if (arg.size() > 1 && arg[0] == '-' && !ParseNumber(arg)) {
      error = "unknown option \"" + arg + "\"";
      return std::nullopt;
    } else {
      words.push_back(arg);
    }
  }
  // This is checked after the loop, so the options can appear in any order.
  if (!app::CheckDeviceOptions(devices, error)) return std::nullopt;
  invocation.virtual_mouse = devices.virtual_mouse;
  invocation.report_log = devices.report_log;
  if (!ParseCommand(words, invocation.command, invocation.yes, error)) return std::nullopt;
  const bool live = invocation.command.kind == CommandKind::kLive;
  // --frames is required by live and refused with every other command; its text is parsed only
  // once the command is known to be live.
  if (live != frames.has_value()) {
    error = live ? "live needs --frames N" : "--frames belongs to the live command";
    return std::nullopt;
  }
  if (live && !ParseFrameCount(*frames, invocation.command.light, error)) return std::nullopt;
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
         + std::string(kMacroUsage) +
         "  light                       the light modes (* marks the active one) and their settings\n"
         "  light set MODE [brightness B] [speed S] [direction left|right] [scheme K|colourful]\n"
         "            [colour #RRGGBB]  make MODE active with these settings and send it\n"
         "  light area N #RRGGBB        colour of area N (1-6) of the six-area mode (stored only)\n"
         "  live music|screen --frames N\n"
         "                              send N live frames from the audio output or the screen (cable)\n"
         + std::string(kDesktopUsage) +
         "  reset --yes                 restore factory settings\n"
         "  update [firmware]           check for (and install) a newer program or firmware tool\n"
         "exit status: 0 done, 1 usage error, 2 no mouse (or update server, or screen) reached, 3 refused\n"
         "             (an update that came over plain http is unpacked, not started; a full macro),\n"
         "             4 the settings, the report log or an exchange file could not be read or written\n";
}

// Forwards to the app-level report-log writer that the front ends share.
bool AppendReportLog(const DeviceSession& session, const std::string& path) {
  return app::AppendReportLog(session, path);
}

int RunCommand(const Invocation& invocation, DeviceSession& session, std::ostream& out, std::ostream& err) {
  const Command& command = invocation.command;
  // An unusable database is said at once (and so is a file that had to be moved aside).
  const StoreStatus settings = SettingsStatus(session);
  if (const std::wstring message = DescribeStoreStatus(settings); !message.empty())
    err << "corvidctl: " << Utf8(message) << '\n';
  // Commands that need the database stop here with kExitStorage; the message above has already
  // said why.
  if (!settings.Usable() && UsesSettings(command.kind)) return kExitStorage;
  switch (command.kind) {
    case CommandKind::kStatus:
      return Status(session, out);
    case CommandKind::kDpiList:
      return DpiList(session, out);
    case CommandKind::kDpiSelect:
      // Levels are 1-based on the command line and 0-based in the core operations.
      return Report(SelectDpiLevel(session, command.level - 1), out, err,
                    "DPI level " + std::to_string(command.level) + " sent");
    case CommandKind::kDpiSet:
      return Report(SetDpiLevel(session, command.level - 1, command.dpi), out, err,
                    "DPI level " + std::to_string(command.level) + " sent");
    case CommandKind::kDpiColour:
      return Report(SetDpiColour(session, command.level - 1, command.colour_index), out, err,
                    "DPI level " + std::to_string(command.level) + " sent");
    case CommandKind::kRate:
      // rate_code is an index into kReportRates, so the line shows the Hz value, for example 1000
      // Hz.
      return Report(SetReportRate(session, command.rate_code), out, err,
                    "report rate " + std::to_string(kReportRates[command.rate_code]) + " Hz sent");
    case CommandKind::kWake:
      return WakeUp(command, session, out, err);
    case CommandKind::kProfileList:
      return ProfileList(session, out);
    case CommandKind::kProfileActivate: {
      const OperationResult result = ActivateProfile(session, command.profile);
      // An unknown profile id gets its own message and a usage exit in place of Report's generic
      // one.
      if (result.status == OperationStatus::kNotFound) {
        err << "corvidctl: there is no profile " << command.profile << "\n";
        return kExitUsage;
      }
      return Report(result, out, err, "profile " + std::to_string(command.profile) + " active");
    }
    case CommandKind::kButtonList:
      return ButtonList(session, out);
    case CommandKind::kButtonAssign:
      return ButtonAssign(command, session, out, err);
    case CommandKind::kReset:
      return Reset(session, out, err);
    case CommandKind::kUpdate:
      return Update(command, session, out, err);
    case CommandKind::kLightList:
      return ListLights(session, out);
    case CommandKind::kLightSet:
      return SetLight(command.light, session, out, err);
    case CommandKind::kLightArea:
      return SetAreaColour(command.light, session, out, err);
    case CommandKind::kLive:
      return RunLive(command.light, session, out, err);
    case CommandKind::kMacro:
      return RunMacroCommand(command.macro, session, out, err);
    case CommandKind::kDesktop:
      // Desktop commands take only the session's environment, not the device.
      return RunDesktopCommand(command.desktop, session.Env(), out, err);
  }
  // Reached only by a kind outside the listed enumerators.
  return kExitUsage;
}

}  // namespace corvid::ctl
