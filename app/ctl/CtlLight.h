#pragma once
// corvidctl's light commands: the light modes of the current profile, setting one, the area
// colours, and the live effects for a number of frames. Each runs the light page's own
// operations (lighting/LightModes.h), so what is stored and sent is what the window does.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace corvid::ctl {

class CtlSession;

enum class LiveSource { kMusic, kScreen };

struct LightRequest {
  int32_t mode = 0;
  std::optional<int32_t> brightness, speed, direction, scheme, colour;  // colour 0x00BBGGRR
  int area = 0;  // 1..6
  LiveSource live = LiveSource::kMusic;
  int frames = 0;
};

inline constexpr int kMaxLiveFrames = 100000;

// `words` start with "light" or "live". False with a message for anything malformed; values
// that depend on the model (slider maxima, the controls a mode has) are checked when it runs.
bool ParseLightWords(const std::vector<std::string>& words, LightRequest& request, std::string& error);
// "--frames N" of a live command.
bool ParseFrameCount(const std::string& text, LightRequest& request, std::string& error);

int ListLights(CtlSession& session, std::ostream& out);
int SetLight(const LightRequest& request, CtlSession& session, std::ostream& out, std::ostream& err);
int SetAreaColour(const LightRequest& request, CtlSession& session, std::ostream& out, std::ostream& err);
int RunLiveFrames(const LightRequest& request, CtlSession& session, std::ostream& out, std::ostream& err);

}  // namespace corvid::ctl
