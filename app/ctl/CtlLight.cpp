#include "app/ctl/CtlLight.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <thread>

#include "app/LanguageText.h"
#include "app/ctl/CtlCommands.h"
#include "app/ctl/CtlSession.h"
#include "lighting/LightCommand.h"
#include "lighting/LightModes.h"
#include "platform/Text.h"

namespace corvid::ctl {
namespace {

// Live frames come every idle worker step (music) or at most every 100 ms (screen); a run
// that sends none for this long has lost its mouse.
constexpr auto kLiveStall = std::chrono::seconds(5);

std::optional<long long> Number(const std::string& text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<int32_t> InRange(const std::string& text, long long low, long long high, const std::string& what,
                               std::string& error) {
  const auto value = Number(text);
  if (!value || *value < low || *value > high) {
    error = what + " must be a number from " + std::to_string(low) + " to " + std::to_string(high) + ", not \"" +
            text + "\"";
    return std::nullopt;
  }
  return static_cast<int32_t>(*value);
}

// "#RRGGBB" (the # may be left out) as 0x00BBGGRR.
std::optional<int32_t> ParseColour(const std::string& text, std::string& error) {
  const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  uint32_t rgb = 0;
  const auto [ptr, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), rgb, 16);
  if (hex.size() != 6 || ec != std::errc() || ptr != hex.data() + hex.size()) {
    error = "a colour is written #RRGGBB, not \"" + text + "\"";
    return std::nullopt;
  }
  return ColourFromRgb(static_cast<int32_t>(rgb >> 16), static_cast<int32_t>(rgb >> 8), static_cast<int32_t>(rgb));
}

std::string HexColour(uint32_t colour_bgr) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour_bgr & 0xFF, (colour_bgr >> 8) & 0xFF,
                (colour_bgr >> 16) & 0xFF);
  return text;
}

std::string DirectionName(int32_t direction) { return direction == 0 ? "left" : "right"; }

std::string SchemeName(int32_t scheme) {
  return scheme == kColourfulScheme ? "colourful" : std::to_string(scheme);
}

std::string ModeName(const LightModeItem& item) {
  const std::string text = WideToUtf8(Text(item.text_number));
  return text.empty() ? "mode " + std::to_string(item.mode) : text;
}

bool ParseSetWords(const std::vector<std::string>& words, LightRequest& request, std::string& error) {
  const auto mode = InRange(words.size() > 2 ? words[2] : "", 1, 255, "MODE", error);
  if (!mode) return false;
  request.mode = *mode;
  for (size_t i = 3; i < words.size(); i += 2) {
    const std::string& name = words[i];
    if (i + 1 >= words.size()) {
      error = "\"" + name + "\" needs a value";
      return false;
    }
    const std::string& value = words[i + 1];
    std::optional<int32_t> parsed;
    std::optional<int32_t>* field = nullptr;
    if (name == "brightness") {
      parsed = InRange(value, 0, 255, "brightness", error), field = &request.brightness;
    } else if (name == "speed") {
      parsed = InRange(value, 0, 255, "speed", error), field = &request.speed;
    } else if (name == "direction") {
      parsed = value == "left" ? 0 : value == "right" ? 1 : InRange(value, 0, 1, "direction (or left, right)", error);
      field = &request.direction;
    } else if (name == "scheme") {
      parsed = value == "colourful" || value == "colorful" ? kColourfulScheme
                                                           : InRange(value, 0, kColourfulScheme, "scheme", error);
      field = &request.scheme;
    } else if (name == "colour" || name == "color") {
      parsed = ParseColour(value, error), field = &request.colour;
    } else {
      error = "light set takes brightness, speed, direction, scheme and colour, not \"" + name + "\"";
      return false;
    }
    if (!parsed) return false;
    if (field->has_value()) {
      error = "\"" + name + "\" is given twice";
      return false;
    }
    *field = parsed;
  }
  return true;
}

// Whether the mode's controls include every field the request sets; names the first missing.
bool ModeTakes(const LightRequest& request, const LightControls& controls, std::string& missing) {
  const std::pair<bool, const char*> fields[] = {
      {request.brightness && !controls.brightness, "brightness"},
      {request.speed && !controls.speed, "speed"},
      {request.direction && !controls.direction, "direction"},
      {request.scheme && !controls.schemes, "scheme"},
      {request.colour && !controls.colour, "colour"},
  };
  for (const auto& [absent, name] : fields) {
    if (absent) {
      missing = name;
      return false;
    }
  }
  return true;
}

const LightModeItem* FindMode(const std::vector<LightModeItem>& modes, int32_t mode) {
  for (const auto& item : modes)
    if (item.mode == mode) return &item;
  return nullptr;
}

std::vector<LightModeItem> EnsuredModes(CtlSession& session) {
  EnsureLightRows(session.Store(), session.Layout(), session.CurrentProfile());
  return ListLightModes(session.Store(), session.CurrentProfile(), session.ShownDeviceType());
}

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) { g_interrupted = true; }

// Ctrl-C or a termination request during a live run ends the run, not the program, so the
// capture thread and the worker still stop in order.
class InterruptGuard {
 public:
  InterruptGuard() {
    g_interrupted = false;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &old_int_);
    sigaction(SIGTERM, &action, &old_term_);
  }
  ~InterruptGuard() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
  }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  struct sigaction old_int_ {}, old_term_ {};
};

}  // namespace

bool ParseLightWords(const std::vector<std::string>& words, LightRequest& request, std::string& error) {
  const std::string sub = words.size() > 1 ? words[1] : "";
  if (words[0] == "live") {
    if (words.size() != 2 || (sub != "music" && sub != "screen")) {
      error = "live takes music or screen, and --frames N";
      return false;
    }
    request.live = sub == "music" ? LiveSource::kMusic : LiveSource::kScreen;
    return true;
  }
  if (sub == "set") return ParseSetWords(words, request, error);
  if (sub == "area") {
    if (words.size() != 4) {
      error = "light area takes an area number and a colour";
      return false;
    }
    const auto area = InRange(words[2], 1, kLightMode5AreaCount, "the area", error);
    if (!area) return false;
    request.area = *area;
    request.colour = ParseColour(words[3], error);
    return request.colour.has_value();
  }
  error = "unknown light command \"" + sub + "\"";
  return false;
}

bool ParseFrameCount(const std::string& text, LightRequest& request, std::string& error) {
  const auto frames = InRange(text, 1, kMaxLiveFrames, "--frames", error);
  if (!frames) return false;
  request.frames = *frames;
  return true;
}

int ListLights(CtlSession& session, std::ostream& out) {
  SettingsStore& store = session.Store();
  const int32_t profile = session.CurrentProfile();
  const std::vector<LightModeItem> modes = EnsuredModes(session);
  const int32_t active = store.GetActiveLightMode(profile);
  const auto areas = LoadAreaColours(store, profile);
  for (const auto& item : modes) {
    LightRecord row;
    if (!store.GetLight(profile, item.mode, row)) continue;
    const LightControls controls = ControlsOf(row.config_func);
    out << (item.mode == active ? "* " : "  ") << item.mode << "  " << ModeName(item);
    if (controls.brightness) out << "  brightness " << row.brightness;
    if (controls.speed) out << "  speed " << row.speed;
    if (controls.direction) out << "  direction " << DirectionName(row.direction);
    if (controls.schemes) out << "  scheme " << SchemeName(row.colorful);
    if (controls.colour) out << "  colour " << HexColour(static_cast<uint32_t>(row.color_value));
    if (controls.areas) {
      out << "  areas";
      for (uint32_t colour : areas) out << ' ' << HexColour(colour);
    }
    if (controls.music) out << "  live: corvidctl live music";
    if (controls.screen) out << "  live: corvidctl live screen";
    out << '\n';
  }
  if (modes.empty()) out << "no light modes: the model's layout has none\n";
  return kExitOk;
}

int SetLight(const LightRequest& request, CtlSession& session, std::ostream& out, std::ostream& err) {
  SettingsStore& store = session.Store();
  const int32_t profile = session.CurrentProfile();
  const LightModeItem* item = nullptr;
  const std::vector<LightModeItem> modes = EnsuredModes(session);
  if (!(item = FindMode(modes, request.mode))) {
    err << "corvidctl: there is no light mode " << request.mode << " (see corvidctl light)\n";
    return kExitUsage;
  }
  std::string missing;
  if (!ModeTakes(request, ControlsOf(item->config_func), missing)) {
    err << "corvidctl: light mode " << request.mode << " has no " << missing << "\n";
    return kExitUsage;
  }
  const DeviceLayout& layout = session.Layout();
  if (request.brightness && *request.brightness > layout.brightness_max) {
    err << "corvidctl: brightness must be a number from 0 to " << layout.brightness_max << "\n";
    return kExitUsage;
  }
  if (request.speed && *request.speed > layout.speed_max) {
    err << "corvidctl: speed must be a number from 0 to " << layout.speed_max << "\n";
    return kExitUsage;
  }

  // What the page does: select the mode, store each changed field, then task 15.
  ShowLightMode(store, session.Session(), nullptr, profile, request.mode);
  const std::pair<const std::optional<int32_t>&, LightField> edits[] = {
      {request.brightness, LightField::kBrightness}, {request.speed, LightField::kSpeed},
      {request.direction, LightField::kDirection},   {request.scheme, LightField::kScheme},
      {request.colour, LightField::kColour},
  };
  for (const auto& [value, field] : edits) {
    if (value && !StoreLightField(store, profile, request.mode, field, *value)) {
      err << "corvidctl: the settings database could not store the light mode\n";
      return kExitUsage;
    }
  }
  const std::string done = "light mode " + std::to_string(request.mode) + " (" + ModeName(*item) + ") sent";
  if (IsLiveLightMode(item->config_func) && session.Link().ConnectionMode() == kModeCable) {
    out << "light mode " << request.mode << " is live and stored; on the cable its colours come as live frames: "
        << "corvidctl live " << ((item->config_func & kLightFlagLiveFrames) ? "music" : "screen") << " --frames N\n";
    return kExitOk;
  }
  return ReportTaskSent(session.RunTask(WorkerTask::ApplyMouseLight), out, err, done);
}

int SetAreaColour(const LightRequest& request, CtlSession& session, std::ostream& out, std::ostream& err) {
  if (!StoreAreaColour(session.Store(), session.CurrentProfile(), request.area - 1,
                       static_cast<uint32_t>(*request.colour))) {
    err << "corvidctl: the area colour could not be stored for profile " << session.CurrentProfile() << "\n";
    return kExitUsage;
  }
  out << "area " << request.area << ": " << HexColour(static_cast<uint32_t>(*request.colour))
      << " stored (shown by the light page; the mouse has no command for area colours)\n";
  return kExitOk;
}

int RunLiveFrames(const LightRequest& request, CtlSession& session, std::ostream& out, std::ostream& err) {
  const bool music = request.live == LiveSource::kMusic;
  if (!session.Link().DevicePresent() || session.Link().ConnectionMode() == kModeNone) {
    err << "corvidctl: no mouse is connected: no live frames were sent\n";
    return kExitNoMouse;
  }
  if (session.Link().ConnectionMode() != kModeCable) {
    err << "corvidctl: live frames go over the cable only; the mouse is reached through the receiver\n";
    return kExitNoMouse;
  }
  int width = 0, height = 0;
  if (!music && !session.Live().Screen().Size(width, height)) {
    err << "corvidctl: no X display to take the screen's colours from (is DISPLAY set?)\n";
    return kExitNoMouse;
  }
  const int32_t flag = music ? kLightFlagLiveFrames : kLightFlagScreenColour;
  const std::vector<LightModeItem> modes = EnsuredModes(session);
  const auto live_mode = std::find_if(modes.begin(), modes.end(), [flag](const auto& m) { return m.config_func & flag; });
  if (live_mode == modes.end()) {
    err << "corvidctl: this mouse has no " << (music ? "music" : "screen") << " light mode\n";
    return kExitUsage;
  }
  ShowLightMode(session.Store(), session.Session(), &session.Live().Music(), session.CurrentProfile(), live_mode->mode);

  LiveRun run;
  {
    InterruptGuard guard;
    run = session.RunLiveFrames(request.frames, kLiveStall, g_interrupted);
  }
  if (g_interrupted) out << "interrupted\n";
  out << run.sent << " " << (music ? "music" : "screen") << " frames sent";
  if (run.sent > 0) {
    out << ", the last";
    for (uint32_t colour : run.last) out << ' ' << HexColour(colour);
  }
  out << '\n';
  if (music && !run.heard) out << "no sound server answered: the frames show silence (dark)\n";
  if (run.sent == request.frames && run.delivered == run.sent) return kExitOk;
  err << "corvidctl: " << run.delivered << " of " << request.frames << " live frames reached the mouse\n";
  return kExitNoMouse;
}

}  // namespace corvid::ctl
