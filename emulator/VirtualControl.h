#pragma once
// What a person or a script may tell a running program's virtual mouse, one command a line:
//
//   plug cable|receiver    the identity arrives (one notification per collection)
//   pull cable|receiver    the identity leaves
//   on | off               the mouse behind the receiver is switched on or off
//   battery N              the battery level, 0 to 100
//
// Blank lines and lines starting with '#' are no commands. Plugging and pulling raise the
// same arrival and removal notifications as a real device, so the program sees them through
// its ordinary hot-plug path.

#include <optional>
#include <string>
#include <string_view>

#include "emulator/VirtualMouse.h"

namespace corvid::emulator {

enum class ControlVerb { kPlug, kPull, kOn, kOff, kBattery };

struct ControlCommand {
  ControlVerb verb = ControlVerb::kOn;
  Identity identity = Identity::kCable;  // plug and pull
  int battery = 0;                       // battery
};

struct ControlParse {
  std::optional<ControlCommand> command;
  // Why a line is no command; empty for a blank or comment line.
  std::string error;
};

ControlParse ParseControlCommand(std::string_view line);

void ApplyControlCommand(VirtualMouse& mouse, const ControlCommand& command);

// The command as a line in its own syntax ("plug cable", "battery 40").
std::string FormatControlCommand(const ControlCommand& command);

}  // namespace corvid::emulator
