#pragma once
// corvidctl's light commands: the light modes of the current profile, setting one, the area
// colours, and the live effects for a number of frames. Parsing and printing only: each
// command is one operation of core/LightOperations.h.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/LightOperations.h"

namespace corvid::ctl {

struct LightRequest {
  LightChange change;      // light set
  int area = 0;            // light area: 1..6
  uint32_t area_colour = 0;
  LiveSource live = LiveSource::kMusic;
  int frames = 0;          // live --frames
};

inline constexpr int kMaxLiveFrames = 100000;

// `words` start with "light" or "live". False with a message for anything malformed; what
// depends on the model (slider maxima, the controls a mode has) is the operation's to check.
bool ParseLightWords(const std::vector<std::string>& words, LightRequest& request, std::string& error);
// "--frames N" of a live command.
bool ParseFrameCount(const std::string& text, LightRequest& request, std::string& error);

int ListLights(DeviceSession& session, std::ostream& out);
int SetLight(const LightRequest& request, DeviceSession& session, std::ostream& out, std::ostream& err);
int SetAreaColour(const LightRequest& request, DeviceSession& session, std::ostream& out, std::ostream& err);
int RunLive(const LightRequest& request, DeviceSession& session, std::ostream& out, std::ostream& err);

}  // namespace corvid::ctl
