/*
 * Emulates the mouse's firmware for one report at a time. It first checks that the report is in
 * the form its interface expects, then dispatches on the command byte. Each command updates a
 * model kept per profile, and the method answers with a status reply, an acknowledgement or
 * nothing. Macros arrive split across several blocks and are reassembled in a pending buffer with
 * a bit mask that persists between calls.
 */
#include "emulator/MouseFirmware.h"

#include <algorithm>

namespace corvid::emulator {
namespace {

constexpr int kDpiStepCount = 100;  // 100..10000 DPI in steps of 100
constexpr int kDpiPerStep = 100;
constexpr int kLastMacroBlock = kMacroBlockCount - 1;
// One bit per block; the block-0 through block-5 range gives six bits, 0x3F.
constexpr unsigned kAllMacroBlocks = (1u << kMacroBlockCount) - 1;
constexpr size_t kMacroEventsOffset = 4;
// The high nibble of image byte 0 is the loop type; its low nibble names the profile.
constexpr uint8_t kLoopTypeMask = 0xF0;

// Reads three consecutive bytes as red, green and blue.
Rgb RgbAt(const uint8_t* bytes) { return {bytes[0], bytes[1], bytes[2]}; }

}  // namespace

MouseFirmware::MouseFirmware() = default;

ReportPayload MouseFirmware::StatusReply(LinkKind link, bool mouse_reachable,
                                         uint8_t battery_byte) const {
  ReportPayload reply{};
  std::copy(kReplySignature.begin(), kReplySignature.end(), reply.begin());
  reply[kReplyBatteryOffset] = battery_byte;
  // A cable link reports kStateByCable whatever mouse_reachable says.
  if (link == LinkKind::kCable) reply[kReplyStateOffset] = kStateByCable;
  else reply[kReplyStateOffset] = mouse_reachable ? kStateByReceiver : kStateMouseOff;
  return reply;
}

std::optional<ReportPayload> MouseFirmware::HandleOutput(LinkKind link,
                                                         std::span<const uint8_t> report,
                                                         bool mouse_reachable,
                                                         uint8_t battery_byte) {
  ReportFrame frame{};
  // A short report is zero-padded and a long one is cut to the frame size.
  std::copy_n(report.begin(), std::min(report.size(), frame.size()), frame.begin());

  // Each interface understands only its own form.
  uint8_t command = 0;
  const uint8_t* params = nullptr;
  if (link == LinkKind::kCable && frame[1] == kWiredMarker) {
    command = frame[kWiredCommandOffset];
    params = &frame[kWiredParamOffset];
  } else if (link == LinkKind::kReceiver &&
             std::equal(kReceiverPrefix.begin(), kReceiverPrefix.end(), frame.begin() + 1) &&
             frame[5] == kReceiverMarker) {
    command = frame[kReceiverCommandOffset];
    params = &frame[kReceiverParamOffset];
  } else {
    // A report in the other interface's form, or in neither, is counted and gets no answer.
    ++model_.unrecognised_reports;
    return std::nullopt;
  }

  // A status query is answered even when the mouse is unreachable; through the receiver it then
  // reports kStateMouseOff.
  if (command == kCmdStatusQuery) return StatusReply(link, mouse_reachable, battery_byte);
  const ReportPayload acknowledgement = PayloadOf(frame);
  // The wake-up method is the receiver's own setting: it takes it while the mouse sleeps,
  // which is when the program offers it.
  if (command == kCmdWakeUpMethod && link == LinkKind::kReceiver) {
    model_.wake_up_method = params[0];
    return acknowledgement;
  }
  // Every remaining command needs the mouse; without it, the command is counted and gets no
  // answer.
  if (!mouse_reachable) {
    ++model_.dropped_while_off;
    return std::nullopt;
  }

  switch (command) {
    // DPI, light and reset commands get no answer; report rate, profile, button and macro-block
    // commands are acknowledged.
    case kCmdDpiLevel:
      ApplyDpiLevel(link, params);
      return std::nullopt;
    case kCmdLightSettings:
      // Only the wired form carries live frames; through the receiver the same mode byte is
      // light mode 12 with ordinary settings.
      if (link == LinkKind::kCable && params[0] == kLiveFrameMode) ApplyLiveFrame(params);
      else ApplyLight(params);
      return std::nullopt;
    case kCmdFactoryReset:
      FactoryReset();
      return std::nullopt;
    case kCmdReportRate:
      // ProfileAt creates the profile on first use, because it uses std::map::operator[].
      ProfileAt(model_.active_profile).report_rate = params[0];
      return acknowledgement;
    case kCmdActiveProfile:
      model_.active_profile = params[0];
      return acknowledgement;
    case kCmdButtonFunction:
      // The profile is the one named in params[0], not necessarily the active one.
      ProfileAt(params[0]).buttons[params[1]] = params[2];
      return acknowledgement;
    default:
      // For example, command kCmdMacroBlock0 + 3 stores block 3.
      if (command >= kCmdMacroBlock0 && command <= kCmdMacroBlock0 + kLastMacroBlock) {
        ApplyMacroBlock(command - kCmdMacroBlock0, params);
        return acknowledgement;
      }
      break;
  }
  ++model_.unrecognised_reports;
  return std::nullopt;
}

void MouseFirmware::HandleFeature(std::span<const uint8_t>) { ++model_.feature_reports; }

void MouseFirmware::ApplyDpiLevel(LinkKind link, const uint8_t* params) {
  const uint8_t level_index = params[0];
  // Only indices 0 to 7 are accepted; anything else is counted as unrecognised.
  if (level_index >= kDpiLevelCount) {
    ++model_.unrecognised_reports;
    return;
  }
  // The wired form carries the step minus one (so an unknown value arrives as 0xFF), the
  // receiver form the step itself.
  const uint8_t step_byte = params[2];
  // On the cable, step byte 9 means step 10, or 1000 DPI, and 0xFF wraps to step 0, giving DPI 0.
  // Through the receiver, byte 10 means 1000 DPI. Any step above 100 also gives DPI 0.
  const int step = link == LinkKind::kCable ? (step_byte + 1) & 0xFF : step_byte;
  ProfileModel& profile = ProfileAt(model_.active_profile);
  DpiLevel& level = profile.dpi_levels[level_index];
  level.set = true;
  level.step_byte = step_byte;
  level.dpi = step >= 1 && step <= kDpiStepCount ? step * kDpiPerStep : 0;
  level.colour_index = params[1];
  level.colour = RgbAt(params + 3);
  // Writing a level also makes it the current level.
  profile.current_dpi_level = level_index;
}

void MouseFirmware::ApplyLight(const uint8_t* params) {
  LightSettings& light = ProfileAt(model_.active_profile).light;
  light.set = true;
  // Wire byte 0 becomes mode 1.
  light.mode = params[0] + 1;
  light.brightness = params[1];
  light.speed = params[2];
  light.colorful = params[3];
  light.direction = params[4];
  light.colour = RgbAt(params + 5);
}

void MouseFirmware::ApplyLiveFrame(const uint8_t* params) {
  // LED k takes bytes 1+3k to 3+3k, so the seven LEDs use params[1] to params[21].
  for (int led = 0; led < kLedCount; ++led) model_.live_leds[led] = RgbAt(params + 1 + 3 * led);
  ++model_.live_frames;
}

void MouseFirmware::ApplyMacroBlock(int block, const uint8_t* params) {
  // Block 0 opens a new image; the image is kept when block 5 closes it with every block seen.
  if (block == 0) {
    pending_image_.fill(0);
    pending_blocks_ = 0;
  }
  std::copy_n(params, kMacroBlockSize, pending_image_.begin() + block * kMacroBlockSize);
  pending_blocks_ |= 1u << block;
  if (block != kLastMacroBlock) return;

  // An image missing any block is counted and discarded, so the button keeps its previous complete
  // image.
  if (pending_blocks_ != kAllMacroBlocks) {
    ++model_.incomplete_macros;
  } else {
    MacroImage image;
    image.bytes = pending_image_;
    image.loop_type = pending_image_[0] & kLoopTypeMask;
    image.play_count = pending_image_[2];
    image.event_count = pending_image_[3];
    // (138 - 4) / 2 leaves room for 67 event pairs; a larger event_count still records only 67
    // events.
    const size_t room = (kMacroImageBytes - kMacroEventsOffset) / 2;
    const size_t arrived = std::min<size_t>(image.event_count, room);
    for (size_t i = 0; i < arrived; ++i) {
      image.events.emplace_back(pending_image_[kMacroEventsOffset + 2 * i],
                                pending_image_[kMacroEventsOffset + 2 * i + 1]);
    }
    const int profile = pending_image_[0] & ~kLoopTypeMask;
    // Replaces any earlier image for that button in that profile.
    ProfileAt(profile).macros[pending_image_[1]] = std::move(image);
  }
  // The mask is cleared either way, so the next block 5 needs all six blocks again.
  pending_blocks_ = 0;
}

void MouseFirmware::FactoryReset() {
  // Only profile, wake-up, LED and pending-macro state is reset; the report counters keep their
  // values.
  model_.profiles.clear();
  model_.active_profile = 1;
  model_.wake_up_method = -1;
  model_.live_leds = {};
  pending_blocks_ = 0;
  ++model_.factory_resets;
}

}  // namespace corvid::emulator
