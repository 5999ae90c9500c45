/*
 * Parses one line of the control language into a ControlCommand, applies a command to a
 * VirtualMouse, and formats a command back into a line. A caller parses a line and applies the
 * command only when one comes back. A result with neither a command nor an error is a blank or
 * comment line to skip.
 */
#include "emulator/VirtualControl.h"

#include <charconv>
#include <vector>

namespace corvid::emulator {
namespace {

constexpr char kUsage[] = "plug cable|receiver, pull cable|receiver, on, off, battery 0-100";

// Splits on spaces, tabs and carriage returns, so a line ending in CR LF loses its CR. Runs of
// separators produce no empty words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// For example, a 70-byte line is shown as its first 60 bytes plus "...", with any control or
// non-ASCII byte replaced by '?'.
ControlParse Rejected(std::string_view line, const std::string& why) {
  // A line from outside may hold anything: quote a bounded, printable form of it.
  std::string shown;
  for (char c : line.substr(0, 60)) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
  if (line.size() > 60) shown += "...";
  return {std::nullopt, "\"" + shown + "\": " + why + " (commands: " + kUsage + ")"};
}

std::optional<Identity> IdentityNamed(std::string_view name) {
  if (name == "cable") return Identity::kCable;
  if (name == "receiver") return Identity::kReceiver;
  return std::nullopt;
}

}  // namespace

ControlParse ParseControlCommand(std::string_view line) {
  const auto words = Words(line);
  // Only the first character of the first word counts: "  # note" is a comment, but "plug cable #
  // note" has three words and is rejected.
  if (words.empty() || words[0].front() == '#') return {};
  const std::string_view verb = words[0];
  ControlCommand command;
  if (verb == "plug" || verb == "pull") {
    command.verb = verb == "plug" ? ControlVerb::kPlug : ControlVerb::kPull;
    const auto identity = words.size() == 2 ? IdentityNamed(words[1]) : std::nullopt;
    if (!identity) return Rejected(line, std::string(verb) + " takes cable or receiver");
    command.identity = *identity;
    return {command, {}};
  }
  if (verb == "on" || verb == "off") {
    if (words.size() != 1) return Rejected(line, std::string(verb) + " takes nothing more");
    command.verb = verb == "on" ? ControlVerb::kOn : ControlVerb::kOff;
    return {command, {}};
  }
  if (verb == "battery") {
    int level = -1;
    if (words.size() == 2) {
      // from_chars must consume the whole word. "40" gives 40, while "40%", "+5" or an
      // out-of-range number leave level at -1 and are rejected. "-3" parses but fails the range
      // check.
      const auto [end, ec] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), level);
      if (ec != std::errc() || end != words[1].data() + words[1].size()) level = -1;
    }
    if (level < 0 || level > 100) return Rejected(line, "battery takes a level from 0 to 100");
    command.verb = ControlVerb::kBattery;
    command.battery = level;
    return {command, {}};
  }
  return Rejected(line, "unknown command");
}

void ApplyControlCommand(VirtualMouse& mouse, const ControlCommand& command) {
  switch (command.verb) {
    case ControlVerb::kPlug:
      mouse.Plug(command.identity);
      break;
    case ControlVerb::kPull:
      mouse.Pull(command.identity);
      break;
    case ControlVerb::kOn:
    case ControlVerb::kOff:
      mouse.SetMouseOn(command.verb == ControlVerb::kOn);
      break;
    case ControlVerb::kBattery:
      mouse.SetBattery(command.battery);
      break;
  }
}

// The identity is read only for plug and pull. Any command the parser produces formats back into a
// line that parses to the same command, e.g. "battery 040" becomes "battery 40".
std::string FormatControlCommand(const ControlCommand& command) {
  const char* identity = command.identity == Identity::kCable ? "cable" : "receiver";
  switch (command.verb) {
    case ControlVerb::kPlug:
      return std::string("plug ") + identity;
    case ControlVerb::kPull:
      return std::string("pull ") + identity;
    case ControlVerb::kOn:
      return "on";
    case ControlVerb::kOff:
      return "off";
    case ControlVerb::kBattery:
      return "battery " + std::to_string(command.battery);
  }
  return {};
}

}  // namespace corvid::emulator
