#pragma once
// The virtual mouse's firmware: what it keeps of the commands it was sent, and how it answers.
// Not thread-safe on its own; VirtualMouse serialises every call.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "device/ReportFrame.h"

namespace corvid::emulator {

inline constexpr int kDpiLevelCount = 8;
inline constexpr int kLedCount = 7;
inline constexpr size_t kMacroImageBytes = kMacroBlockCount * kMacroBlockSize;  // 138

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

struct DpiLevel {
  bool set = false;
  int dpi = 0;  // 0 when the step was outside the table
  uint8_t step_byte = 0;  // as received: the wired form carries step - 1, the receiver the step
  uint8_t colour_index = 0;
  Rgb colour;
};

struct LightSettings {
  bool set = false;
  int mode = 0;  // from 1; the wire carries mode - 1
  uint8_t brightness = 0, speed = 0, colorful = 0, direction = 0;
  Rgb colour;
};

// A macro image as reassembled from blocks F0..F5 (bytes 0..137 of the host's image).
struct MacroImage {
  std::array<uint8_t, kMacroImageBytes> bytes{};
  uint8_t loop_type = 0;   // high nibble of byte 0
  uint8_t play_count = 0;  // byte 2
  uint8_t event_count = 0;  // byte 3: counts every event the host encoded, even untransmitted
  std::vector<std::pair<uint8_t, uint8_t>> events;  // (key code, delay byte) that arrived
};

struct ProfileModel {
  std::array<DpiLevel, kDpiLevelCount> dpi_levels{};
  int current_dpi_level = -1;
  int report_rate = -1;  // rate code 0..3, -1 never sent
  std::map<uint8_t, uint8_t> buttons;    // button code -> function code
  std::map<uint8_t, MacroImage> macros;  // button code -> last complete image
  LightSettings light;
};

struct FirmwareModel {
  int active_profile = 1;
  std::map<int, ProfileModel> profiles;  // by profile id; created when first addressed
  int wake_up_method = -1;               // as sent (method - 1); -1 never sent
  int factory_resets = 0;
  int live_frames = 0;
  std::array<Rgb, kLedCount> live_leds{};
  int feature_reports = 0;       // keyboard-family feature reports: counted, not decoded
  int unrecognised_reports = 0;  // wrong form for the interface or unknown command
  int dropped_while_off = 0;     // receiver commands that found no mouse
  int incomplete_macros = 0;     // a block 5 that closed an image with blocks missing

  const ProfileModel* Profile(int id) const {
    auto it = profiles.find(id);
    return it == profiles.end() ? nullptr : &it->second;
  }
};

// How the firmware's interface was reached.
enum class LinkKind { kCable, kReceiver };

class MouseFirmware {
 public:
  MouseFirmware();

  // One output report on the vendor collection of a link. Returns the answer the collection
  // puts in its input queue (64 bytes), or nothing.
  std::optional<ReportPayload> HandleOutput(LinkKind link, std::span<const uint8_t> report,
                                            bool mouse_reachable, uint8_t battery_byte);
  void HandleFeature(std::span<const uint8_t> report);
  // An unsolicited status report, as the mouse pushes after a change.
  ReportPayload StatusReply(LinkKind link, bool mouse_reachable, uint8_t battery_byte) const;

  const FirmwareModel& Model() const { return model_; }

 private:
  ProfileModel& ProfileAt(int id) { return model_.profiles[id]; }
  void ApplyDpiLevel(LinkKind link, const uint8_t* params);
  void ApplyLight(const uint8_t* params);
  void ApplyLiveFrame(const uint8_t* params);
  void ApplyMacroBlock(int block, const uint8_t* params);
  void FactoryReset();

  FirmwareModel model_;
  std::array<uint8_t, kMacroImageBytes> pending_image_{};
  unsigned pending_blocks_ = 0;  // bit k: block k arrived since the last block 0
};

}  // namespace corvid::emulator
