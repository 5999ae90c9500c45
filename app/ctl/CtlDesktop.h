#pragma once
// corvidctl's desktop commands: starting with the session (`autostart on|off|status`) and the
// desktop's pointer settings (`pointer ...`). Parsing and printing only; each command is one
// operation of core/DesktopOperations.h.

#include <ostream>
#include <string>
#include <vector>

#include "platform/Environment.h"

namespace corvid::ctl {

enum class DesktopVerb {
  kAutostartStatus,
  kAutostartOn,
  kAutostartOff,
  kPointerShow,
  kPointerSpeed,
  kPointerPrecision,
  kPointerWheel,      // value: lines
  kPointerPageScroll,
  kPointerDoubleClick,
};

struct DesktopCommand {
  DesktopVerb verb = DesktopVerb::kAutostartStatus;
  int value = 0;
  bool on = false;
};

// words[0] is "autostart" or "pointer".
bool ParseDesktopCommand(const std::vector<std::string>& words, DesktopCommand& command, std::string& error);

int RunDesktopCommand(const DesktopCommand& command, const Environment& environment, std::ostream& out,
                      std::ostream& err);

extern const char kDesktopUsage[];

}  // namespace corvid::ctl
