#pragma once
// corvidctl's macro commands and the exchange-file commands: parsed here, run against the
// session with the macro editor's and the exchange files' operations.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace corvid {
class DeviceSession;
}

namespace corvid::ctl {


enum class MacroVerb {
  kList,
  kShow,
  kNew,
  kRename,
  kDelete,
  kAddEvent,
  kPlayback,
  kExport,
  kImport,
  kProfileExport,
  kProfileImport,
};

struct MacroCommand {
  MacroVerb verb = MacroVerb::kList;
  int32_t id = 0;
  std::wstring name;
  bool release = false;  // add-event: up rather than down
  uint32_t virtual_key = 0;
  std::wstring key_name;
  int32_t delay = 0;
  int32_t times = 1;
  int32_t loop_type = 0;
  std::wstring file;
};

// words[0] is "macro" or "profile" (export / import). `macro assign BUTTON ID` is a button
// assignment and is parsed by the caller.
bool ParseMacroCommand(const std::vector<std::string>& words, MacroCommand& command, std::string& error);

int RunMacroCommand(const MacroCommand& command, DeviceSession& session, std::ostream& out, std::ostream& err);

extern const char kMacroUsage[];

}  // namespace corvid::ctl
