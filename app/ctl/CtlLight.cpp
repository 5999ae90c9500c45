/*
 * Parses the `light` and `live` command words into a LightRequest, then runs four kinds of command
 * against a DeviceSession: listing the modes, setting a mode, storing an area colour and streaming
 * live frames. Parsing fills only the fields its sub-command uses. Each run function passes the
 * request to one light operation and turns its OperationResult or LiveRunResult into text and an
 * exit code. A live run installs InterruptGuard around RunLiveFrames, so SIGINT and SIGTERM only
 * set g_interrupted, which the frame loop reads to end early.
 */
#include "app/ctl/CtlLight.h"

#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>

#include "app/ctl/CtlCommands.h"
#include "platform/Text.h"

namespace corvid::ctl {
namespace {

// "#RRGGBB" (the # may be left out) as 0x00BBGGRR.
std::optional<int32_t> ParseColour(const std::string& text, std::string& error) {
  // One leading '#' is dropped; "#FF8800" and "FF8800" parse the same.
  const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  uint32_t rgb = 0;
  // For "FF8800", rgb becomes 0xFF8800, which is then passed to ColourFromRgb shifted right by 16,
  // 8 and 0 bits.
  const auto [ptr, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), rgb, 16);
  // All three checks are needed. The size rejects "FFF" and "1234567", `ec` rejects text that
  // starts with no hex digit, and the end-pointer check rejects "12345G", where from_chars stops
  // after five digits.
  if (hex.size() != 6 || ec != std::errc() || ptr != hex.data() + hex.size()) {
    error = "a colour is written #RRGGBB, not \"" + text + "\"";
    return std::nullopt;
  }
  return ColourFromRgb(static_cast<int32_t>(rgb >> 16), static_cast<int32_t>(rgb >> 8), static_cast<int32_t>(rgb));
}

bool ParseSetWords(const std::vector<std::string>& words, LightChange& change, std::string& error) {
  // MODE is words[2]; a missing MODE is passed as an empty string and left to Ranged to reject.
  const auto mode = Ranged(words.size() > 2 ? words[2] : "", 1, 255, "MODE", error);
  if (!mode) return false;
  change.mode = *mode;
  // The words after MODE are name/value pairs, taken two at a time from index 3.
  for (size_t i = 3; i < words.size(); i += 2) {
    const std::string& name = words[i];
    // A name with nothing after it, such as a trailing `speed`, is an error rather than being
    // skipped.
    if (i + 1 >= words.size()) {
      error = "\"" + name + "\" needs a value";
      return false;
    }
    const std::string& value = words[i + 1];
    std::optional<int32_t> parsed;
    // `field` points at the LightChange member that this name fills, so the duplicate check and
    // the store below serve every name alike.
    std::optional<int32_t>* field = nullptr;
    if (name == "brightness") {
      parsed = Ranged(value, 0, 255, "brightness", error), field = &change.brightness;
    } else if (name == "speed") {
      parsed = Ranged(value, 0, 255, "speed", error), field = &change.speed;
    } else if (name == "direction") {
      // "left" and "right" map to 0 and 1; otherwise the digits 0 or 1 are accepted.
      parsed = value == "left" ? 0 : value == "right" ? 1 : Ranged(value, 0, 1, "direction (or left, right)", error);
      field = &change.direction;
    } else if (name == "scheme") {
      // Either spelling of colourful maps to kColourfulScheme, which is also the top of the
      // numeric range.
      parsed = value == "colourful" || value == "colorful" ? kColourfulScheme
                                                           : Ranged(value, 0, kColourfulScheme, "scheme", error);
      field = &change.scheme;
    } else if (name == "colour" || name == "color") {
      parsed = ParseColour(value, error), field = &change.colour;
    } else {
      error = "light set takes brightness, speed, direction, scheme and colour, not \"" + name + "\"";
      return false;
    }
    if (!parsed) return false;
    // `speed 3 speed 4` is refused instead of the last value winning.
    if (field->has_value()) {
      error = "\"" + name + "\" is given twice";
      return false;
    }
    *field = parsed;
  }
  return true;
}

// Set from the signal handler and read by the live frame loop; being atomic lets both share it.
std::atomic<bool> g_interrupted{false};

// Does nothing but set the flag, so the run loop decides when to stop.
void OnInterrupt(int) { g_interrupted = true; }

// Ctrl-C or a termination request during a live run ends the run, not the program, so the
// capture thread and the worker still stop in order.
class InterruptGuard {
 public:
  // Clears the flag first, so an interrupt from an earlier run cannot end this one at once. The
  // previous SIGINT and SIGTERM actions are saved for the destructor.
  InterruptGuard() {
    g_interrupted = false;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &old_int_);
    sigaction(SIGTERM, &action, &old_term_);
  }
  // Restores the saved actions, so after the run Ctrl-C acts as it did before.
  ~InterruptGuard() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
  }
  // Not copyable: a copy would restore the saved actions a second time.
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  struct sigaction old_int_ {}, old_term_ {};
};

}  // namespace

bool ParseLightWords(const std::vector<std::string>& words, LightRequest& request, std::string& error) {
  // `sub` is empty when only the command word was given.
  const std::string sub = words.size() > 1 ? words[1] : "";
  if (words[0] == "live") {
    // A live command is exactly `live music` or `live screen`; the frame count reaches
    // ParseFrameCount separately.
    if (words.size() != 2 || (sub != "music" && sub != "screen")) {
      error = "live takes music or screen, and --frames N";
      return false;
    }
    request.live = sub == "music" ? LiveSource::kMusic : LiveSource::kScreen;
    return true;
  }
  if (sub == "set") return ParseSetWords(words, request.change, error);
  // The area is kept 1-based here; SetAreaColour subtracts one.
  if (sub == "area") {
    if (words.size() != 4) {
      error = "light area takes an area number and a colour";
      return false;
    }
    const auto area = Ranged(words[2], 1, kLightMode5AreaCount, "the area", error);
    if (!area) return false;
    request.area = *area;
    const auto colour = ParseColour(words[3], error);
    // A bad colour stores 0, but the false return stops the request from being used.
    request.area_colour = static_cast<uint32_t>(colour.value_or(0));
    return colour.has_value();
  }
  error = "unknown light command \"" + sub + "\"";
  return false;
}

bool ParseFrameCount(const std::string& text, LightRequest& request, std::string& error) {
  // Frame counts run from 1 to kMaxLiveFrames; zero frames is refused.
  const auto frames = Ranged(text, 1, kMaxLiveFrames, "--frames", error);
  if (!frames) return false;
  request.frames = *frames;
  return true;
}

// Prints one line per mode, with '*' marking the active one and "mode N" when the mode has no
// name. Only the controls a mode has are printed. The area colours come from modes.areas, so every
// mode with areas prints the same list.
int ListLights(DeviceSession& session, std::ostream& out) {
  const LightModes modes = ReadLightModes(session);
  for (const LightModeSetting& mode : modes.modes) {
    const LightRecord& row = mode.row;
    const std::string name = mode.name.empty() ? "mode " + std::to_string(mode.item.mode) : WideToUtf8(mode.name);
    out << (mode.active ? "* " : "  ") << mode.item.mode << "  " << name;
    if (mode.controls.brightness) out << "  brightness " << row.brightness;
    if (mode.controls.speed) out << "  speed " << row.speed;
    if (mode.controls.direction) out << "  direction " << (row.direction == 0 ? "left" : "right");
    if (mode.controls.schemes)
      out << "  scheme " << (row.colorful == kColourfulScheme ? "colourful" : std::to_string(row.colorful));
    if (mode.controls.colour) out << "  colour " << HexColour(static_cast<uint32_t>(row.color_value));
    if (mode.controls.areas) {
      out << "  areas";
      for (uint32_t colour : modes.areas) out << ' ' << HexColour(colour);
    }
    if (mode.controls.music) out << "  live: corvidctl live music";
    if (mode.controls.screen) out << "  live: corvidctl live screen";
    out << '\n';
  }
  // An empty layout still succeeds, with a line saying why nothing was listed.
  if (modes.modes.empty()) out << "no light modes: the model's layout has none\n";
  return kExitOk;
}

int SetLight(const LightRequest& request, DeviceSession& session, std::ostream& out, std::ostream& err) {
  const OperationResult result = SetLightMode(session, request.change);
  // The operation's text is the mode's name, used in every message below.
  const std::string mode = WideToUtf8(result.text);
  switch (result.status) {
    case OperationStatus::kNotFound:
    case OperationStatus::kInvalid:
      err << "corvidctl: " << mode << "\n";
      return kExitUsage;
    // Stored-only means the mode is driven by live frames: the setting is kept, but its colours
    // must come from `corvidctl live`.
    case OperationStatus::kStoredOnly:
      out << mode << " is live and stored; on the cable its colours come as live frames (corvidctl live)\n";
      return kExitOk;
    default:
      return Report(result, out, err, mode + " sent");
  }
}

int SetAreaColour(const LightRequest& request, DeviceSession& session, std::ostream& out, std::ostream& err) {
  // The 1-based area from the command line becomes the operation's 0-based index; for example,
  // area 3 is index 2.
  const OperationResult result = SetLightAreaColour(session, request.area - 1, request.area_colour);
  // Only stored-only counts as success, since area colours are never sent; any other status prints
  // the operation's text as an error.
  if (result.status != OperationStatus::kStoredOnly) {
    err << "corvidctl: " << WideToUtf8(result.text) << "\n";
    return kExitUsage;
  }
  out << "area " << request.area << ": " << HexColour(request.area_colour)
      << " stored (shown by the light page; the mouse has no command for area colours)\n";
  return kExitOk;
}

int RunLive(const LightRequest& request, DeviceSession& session, std::ostream& out, std::ostream& err) {
  const bool music = request.live == LiveSource::kMusic;
  LiveRunResult run;
  {
    // The guard lives only for this block, so the old signal actions are back before any output is
    // written.
    InterruptGuard guard;
    run = RunLiveFrames(session, request.live, request.frames, g_interrupted);
  }
  switch (run.status) {
    // A missing mouse, the receiver instead of the cable, and no X display all exit with
    // kExitNoMouse; a model without the live mode is a usage error instead.
    case LiveRunStatus::kNoMouse:
      err << "corvidctl: no mouse is connected: no live frames were sent\n";
      return kExitNoMouse;
    case LiveRunStatus::kNotOnCable:
      err << "corvidctl: live frames go over the cable only; the mouse is reached through the receiver\n";
      return kExitNoMouse;
    case LiveRunStatus::kNoScreen:
      err << "corvidctl: no X display to take the screen's colours from (is DISPLAY set?)\n";
      return kExitNoMouse;
    case LiveRunStatus::kNoLiveMode:
      err << "corvidctl: this mouse has no " << (music ? "music" : "screen") << " light mode\n";
      return kExitUsage;
    default:
      break;
  }
  // An interrupted run still reports how many frames went out.
  if (run.status == LiveRunStatus::kInterrupted) out << "interrupted\n";
  out << run.sent << " " << (music ? "music" : "screen") << " frames sent";
  if (run.sent > 0) {
    out << ", the last";
    for (uint32_t colour : run.last) out << ' ' << HexColour(colour);
  }
  out << '\n';
  // `heard` stays false when no music frame came while capture was running, so the frames carry no
  // sound.
  if (music && run.sent > 0 && !run.heard) out << "no sound server answered: the frames show silence (dark)\n";
  // Any end other than done, such as an interruption, reports delivered against requested frames;
  // for example, 40 delivered of 100 asked prints "40 of 100" and exits kExitNoMouse.
  if (run.status == LiveRunStatus::kDone) return kExitOk;
  err << "corvidctl: " << run.delivered << " of " << request.frames << " live frames reached the mouse\n";
  return kExitNoMouse;
}

}  // namespace corvid::ctl
