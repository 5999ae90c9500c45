#pragma once
// corvidctl's command line: what it accepts, and each command run as a core operation with
// its result printed.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/ctl/CtlDesktop.h"
#include "app/ctl/CtlLight.h"
#include "app/ctl/CtlMacros.h"
#include "core/OperationResult.h"
#include "emulator/VirtualArrangement.h"
#include "keys/KeyFunction.h"

namespace corvid {
class DeviceSession;
}

namespace corvid::ctl {

enum ExitStatus {
  kExitOk = 0,
  kExitUsage = 1,    // the command line is wrong or a value is out of range
  kExitNoMouse = 2,  // no mouse connected: the command could not reach it
  kExitRefused = 3,  // the command was refused
  kExitStorage = 4,  // the settings (database or settings file), the report log or an exchange
                     // file could not be read or written
};

enum class CommandKind {
  kStatus,
  kDpiList,
  kDpiSelect,
  kDpiSet,
  kDpiColour,
  kRate,
  kWake,
  kProfileList,
  kProfileActivate,
  kButtonList,
  kButtonAssign,
  kReset,
  kUpdate,  // the software, or with `firmware` set the firmware tool
  kLightList,
  kLightSet,
  kLightArea,
  kLive,
  kMacro,   // the macro and exchange-file commands
  kDesktop, // autostart and the pointer settings
};

struct Command {
  CommandKind kind = CommandKind::kStatus;
  int level = 0;  // 1..6
  int32_t dpi = 0;
  int colour_index = 0;
  int rate_code = 0;
  int wake_method = 0;
  int32_t profile = 0;
  int32_t button = 0;
  KeyFunctionType type = KeyFunctionType::MouseFunction;
  int32_t value = 0;
  std::wstring key_name;  // the captured key's name for a keyboard key
  bool firmware = false;
  LightRequest light;
  MacroCommand macro;
  DesktopCommand desktop;
};

struct Invocation {
  std::optional<emulator::VirtualArrangement> virtual_mouse;
  std::string report_log;
  bool yes = false;
  Command command;
};

// Everything that can be checked without the database; the message says what is wrong.
std::optional<Invocation> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

std::string UsageText();

// What the command files share: a whole decimal number; one within [low, high], or an error
// naming `what`; a 0x00BBGGRR colour as "#RRGGBB".
std::optional<long long> ParseNumber(const std::string& text);
std::optional<int32_t> Ranged(const std::string& text, long long low, long long high, const std::string& what,
                              std::string& error);
std::string HexColour(uint32_t colour_bgr);
// False, with the message, when the command does not have exactly `count` words.
bool ExpectArgs(const std::vector<std::string>& words, size_t count, std::string& error);

// A stored setting's result as a line (`done` when it went well) and an exit status.
int Report(const OperationResult& result, std::ostream& out, std::ostream& err, const std::string& done);

// Appends every report the session's virtual mouse received, one line each. False when the
// file cannot be opened.
bool AppendReportLog(const DeviceSession& session, const std::string& path);

// Runs the command (the session is started) and returns its exit status.
int RunCommand(const Invocation& invocation, DeviceSession& session, std::ostream& out, std::ostream& err);

}  // namespace corvid::ctl
