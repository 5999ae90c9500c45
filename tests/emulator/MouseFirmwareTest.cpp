/*
 * Drives the emulated mouse firmware with raw output reports and checks both its answers and the
 * model it records. Each test builds a fresh MouseFirmware and feeds it frames through Send, which
 * zero-pads the bytes into a ReportFrame and calls HandleOutput with a link kind, a reachability
 * flag and a battery level of 80. It then inspects the optional reply and the snapshot returned by
 * Model(). Cable reports put the command byte straight after 0x08, while receiver reports carry a
 * longer prefix before it. Settings land in per-profile records chosen by the active profile or by
 * the command itself, so the order of frames within a test matters.
 */
#include "emulator/MouseFirmware.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvid::emulator {
namespace {

using Bytes = std::vector<uint8_t>;

// Report bytes from offset 0 (report number), zero-padded to 65.
ReportFrame Frame(const Bytes& bytes) {
  // Value-initialised, so every byte past the given ones is zero. Callers must pass no more bytes
  // than a frame holds, because the copy does not check the length.
  ReportFrame frame{};
  std::copy(bytes.begin(), bytes.end(), frame.begin());
  return frame;
}

std::optional<ReportPayload> Send(MouseFirmware& firmware, LinkKind link, const Bytes& bytes,
                                  bool reachable = true) {
  const ReportFrame frame = Frame(bytes);
  // The 80 is the battery level a status reply reports, which the status test reads back at
  // kReplyBatteryOffset.
  return firmware.HandleOutput(link, frame, reachable, 80);
}

// Each case gets its own firmware, so no state carries between cases. Reachability changes only
// the state byte: an unreachable mouse behind the receiver still gets a signed reply, carrying
// kStateMouseOff.
TEST(MouseFirmware, AnswersTheStatusQueryPerLink) {
  struct Case {
    std::string name;
    LinkKind link;
    Bytes query;
    bool reachable;
    uint8_t state;
  };
  const std::vector<Case> cases = {
      {"cable", LinkKind::kCable, {0x00, 0x08, 0xFD}, true, kStateByCable},
      {"receiver, mouse on", LinkKind::kReceiver, {0x00, 0xBB, 0xAA, 0x99, 0x88, 0x09, 0xFD}, true,
       kStateByReceiver},
      {"receiver, mouse off", LinkKind::kReceiver, {0x00, 0xBB, 0xAA, 0x99, 0x88, 0x09, 0xFD},
       false, kStateMouseOff},
  };
  for (const auto& c : cases) {
    MouseFirmware firmware;
    auto reply = Send(firmware, c.link, c.query, c.reachable);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_TRUE(HasReplySignature(*reply)) << c.name;
    EXPECT_EQ((*reply)[kReplyBatteryOffset], 80) << c.name;
    EXPECT_EQ((*reply)[kReplyStateOffset], c.state) << c.name;
  }
}

// A well-formed query on the wrong link and an unknown command byte both yield no reply. Each of
// the three counts once in unrecognised_reports.
TEST(MouseFirmware, EachInterfaceIgnoresTheOtherForm) {
  MouseFirmware firmware;
  EXPECT_FALSE(Send(firmware, LinkKind::kCable, {0x00, 0xBB, 0xAA, 0x99, 0x88, 0x09, 0xFD}));
  EXPECT_FALSE(Send(firmware, LinkKind::kReceiver, {0x00, 0x08, 0xFD}));
  EXPECT_FALSE(Send(firmware, LinkKind::kCable, {0x00, 0x08, 0x42}));  // unknown command
  EXPECT_EQ(firmware.Model().unrecognised_reports, 3);
}

// The same 2400 arrives as different value bytes in the two forms. Bytes absent from the
// firmware's table decode to 0 rather than being rejected. In every case the level at index 2 is
// marked set, takes colour index 2 and the trailing colour bytes, and becomes the current level.
TEST(MouseFirmware, DecodesDpiLevelsOfBothForms) {
  struct Case {
    std::string name;
    LinkKind link;
    Bytes report;
    int dpi;
  };
  const std::vector<Case> cases = {
      {"wired 2400", LinkKind::kCable, {0x00, 0x08, 0xF9, 0x02, 0x02, 0x17, 0x00, 0x00, 0xFF}, 2400},
      {"receiver 2400", LinkKind::kReceiver,
       {0x00, 0xBB, 0xAA, 0x99, 0x88, 0x09, 0xF9, 0x02, 0x02, 0x18, 0x00, 0x00, 0xFF}, 2400},
      {"wired value outside the table", LinkKind::kCable,
       {0x00, 0x08, 0xF9, 0x02, 0x02, 0xFF, 0x00, 0x00, 0xFF}, 0},
      {"receiver value outside the table", LinkKind::kReceiver,
       {0x00, 0xBB, 0xAA, 0x99, 0x88, 0x09, 0xF9, 0x02, 0x02, 0x00, 0x00, 0x00, 0xFF}, 0},
      {"wired 10000", LinkKind::kCable, {0x00, 0x08, 0xF9, 0x02, 0x02, 0x63, 0x00, 0x00, 0xFF}, 10000},
  };
  for (const auto& c : cases) {
    MouseFirmware firmware;
    EXPECT_FALSE(Send(firmware, c.link, c.report)) << c.name << ": the DPI command has no reply";
    // No profile switch was sent, so the DPI level is stored on profile 1.
    const ProfileModel* profile = firmware.Model().Profile(1);
    ASSERT_NE(profile, nullptr) << c.name;
    const DpiLevel& level = profile->dpi_levels[2];
    EXPECT_TRUE(level.set) << c.name;
    EXPECT_EQ(level.dpi, c.dpi) << c.name;
    EXPECT_EQ(level.colour_index, 2) << c.name;
    EXPECT_EQ(level.colour, (Rgb{0x00, 0x00, 0xFF})) << c.name;
    EXPECT_EQ(profile->current_dpi_level, 2) << c.name;
  }
}

TEST(MouseFirmware, KeepsSettingsPerActiveProfile) {
  MouseFirmware firmware;
  // Stored on profile 1, the active profile until a switch arrives.
  auto ack = Send(firmware, LinkKind::kCable, {0x00, 0x08, 0xF8, 0x03});
  ASSERT_TRUE(ack);
  EXPECT_EQ((*ack)[1], 0xF8) << "acknowledged with the request echoed";
  // Switches the active profile to 2, so the next report rate and light settings go there.
  EXPECT_TRUE(Send(firmware, LinkKind::kCable, {0x00, 0x08, 0xF7, 0x02}));
  EXPECT_TRUE(Send(firmware, LinkKind::kCable, {0x00, 0x08, 0xF8, 0x01}));
  // The stored light mode is one more than the byte sent: 0x02 here becomes mode 3, as 0x0B
  // becomes 12 in the receiver light test.
  EXPECT_FALSE(Send(firmware, LinkKind::kCable,
                    {0x00, 0x08, 0xFC, 0x02, 0x04, 0x02, 0x07, 0x01, 0x0F, 0xA8, 0xFD}));
  // The button command names its profile in its first byte (0x01), so it lands on profile 1 even
  // though profile 2 is active.
  EXPECT_TRUE(Send(firmware, LinkKind::kReceiver,
                   {0x00, 0xBB, 0xAA, 0x99, 0x88, 0x09, 0xF6, 0x01, 0xD3, 0x04}));

  const FirmwareModel model = firmware.Model();
  EXPECT_EQ(model.active_profile, 2);
  EXPECT_EQ(model.Profile(1)->report_rate, 3);
  EXPECT_EQ(model.Profile(2)->report_rate, 1);
  EXPECT_EQ(model.Profile(1)->buttons.at(0xD3), 0x04);
  const LightSettings& light = model.Profile(2)->light;
  EXPECT_TRUE(light.set);
  EXPECT_EQ(light.mode, 3);
  EXPECT_EQ(light.brightness, 4);
  EXPECT_EQ(light.speed, 2);
  EXPECT_EQ(light.colorful, 7);
  EXPECT_EQ(light.direction, 1);
  EXPECT_EQ(light.colour, (Rgb{15, 168, 253}));
  EXPECT_FALSE(model.Profile(1)->light.set);
}

TEST(MouseFirmware, LiveFramesDoNotChangeTheLightSettings) {
  MouseFirmware firmware;
  // After the 0x0B byte come kLedCount triples, LED k sending (k, 0x10+k, 0x20+k). That is why LED
  // 6 reads back as (0x06, 0x16, 0x26).
  Bytes frame = {0x00, 0x08, 0xFC, 0x0B};
  for (int led = 0; led < kLedCount; ++led) {
    frame.push_back(static_cast<uint8_t>(led));
    frame.push_back(static_cast<uint8_t>(0x10 + led));
    frame.push_back(static_cast<uint8_t>(0x20 + led));
  }
  EXPECT_FALSE(Send(firmware, LinkKind::kCable, frame));
  const FirmwareModel model = firmware.Model();
  EXPECT_EQ(model.live_frames, 1);
  EXPECT_EQ(model.live_leds[0], (Rgb{0x00, 0x10, 0x20}));
  EXPECT_EQ(model.live_leds[6], (Rgb{0x06, 0x16, 0x26}));
  // Nothing else was sent, so profile 1 may not exist at all; either way no light setting was
  // made.
  EXPECT_TRUE(model.Profile(1) == nullptr || !model.Profile(1)->light.set);
}

TEST(MouseFirmware, ModeTwelveThroughTheReceiverIsALightSettingNotALiveFrame) {
  MouseFirmware firmware;
  // Mode 12, brightness 3, speed 2, colourful 1, direction 0, colour (0x11, 0x22, 0x33).
  EXPECT_FALSE(Send(firmware, LinkKind::kReceiver,
                    {0x00, 0xBB, 0xAA, 0x99, 0x88, 0x09, 0xFC, 0x0B, 0x03, 0x02, 0x01, 0x00, 0x11,
                     0x22, 0x33}));
  const FirmwareModel model = firmware.Model();
  // Through the receiver, the byte that starts a live frame on the cable is read as a mode, so
  // live_frames stays 0.
  EXPECT_EQ(model.live_frames, 0);
  ASSERT_NE(model.Profile(1), nullptr);
  const LightSettings& light = model.Profile(1)->light;
  EXPECT_TRUE(light.set);
  EXPECT_EQ(light.mode, 12);
  EXPECT_EQ(light.brightness, 3);
  EXPECT_EQ(light.speed, 2);
  EXPECT_EQ(light.colorful, 1);
  EXPECT_EQ(light.colour, (Rgb{0x11, 0x22, 0x33}));
}

// Six blocks of 23 bytes each, as the host cuts a 138-byte image.
void SendMacro(MouseFirmware& firmware, const Bytes& image_head, std::vector<int> blocks = {0, 1, 2, 3, 4, 5}) {
  // The image is zero-filled to kMacroImageBytes and the head is copied over its start. Block k
  // then carries bytes 23k to 23k+22 under command byte 0xF0 + k, so block 5 covers bytes 115 to
  // 137. The head must not be longer than the image, and each block number must be 0 to 5.
  Bytes image(kMacroImageBytes, 0);
  std::copy(image_head.begin(), image_head.end(), image.begin());
  for (int k : blocks) {
    Bytes report = {0x00, 0x08, static_cast<uint8_t>(0xF0 + k)};
    report.insert(report.end(), image.begin() + 23 * k, image.begin() + 23 * k + 23);
    EXPECT_TRUE(Send(firmware, LinkKind::kCable, report)) << "block " << k << " is acknowledged";
  }
}

// The first head byte carries both the profile and the loop type: 0x01 gives profile 1 with loop
// type 0, and 0x12 gives profile 2 with loop type 0x10. Each event is then a two-byte pair, in
// image order.
TEST(MouseFirmware, ReassemblesMacroImages) {
  MouseFirmware firmware;
  // Ctrl+C on button 211 of profile 1.
  SendMacro(firmware, {0x01, 0xD3, 0x01, 0x04, 0xE0, 0x01, 0x06, 0x01, 0x06, 0x81, 0xE0, 0x81});
  // One press of A and its release, loop type 0x10, three plays, button 212 of profile 2.
  SendMacro(firmware, {0x12, 0xD4, 0x03, 0x02, 0x04, 0x01, 0x04, 0x8C});

  const FirmwareModel model = firmware.Model();
  const MacroImage& shortcut = model.Profile(1)->macros.at(0xD3);
  EXPECT_EQ(shortcut.play_count, 1);
  EXPECT_EQ(shortcut.loop_type, 0);
  using Event = std::pair<uint8_t, uint8_t>;
  EXPECT_EQ(shortcut.events,
            (std::vector<Event>{{0xE0, 0x01}, {0x06, 0x01}, {0x06, 0x81}, {0xE0, 0x81}}));
  const MacroImage& macro = model.Profile(2)->macros.at(0xD4);
  EXPECT_EQ(macro.loop_type, 0x10);
  EXPECT_EQ(macro.play_count, 3);
  EXPECT_EQ(macro.events, (std::vector<Event>{{0x04, 0x01}, {0x04, 0x8C}}));
  EXPECT_EQ(model.incomplete_macros, 0);
}

TEST(MouseFirmware, MacroWithAMissingBlockIsNotKept) {
  MouseFirmware firmware;
  // Block 2 is skipped, so the image never completes. It is counted in incomplete_macros and
  // stored on no profile.
  SendMacro(firmware, {0x01, 0xD5, 0x01, 0x02, 0x04, 0x01, 0x04, 0x81}, {0, 1, 3, 4, 5});
  const FirmwareModel model = firmware.Model();
  EXPECT_EQ(model.incomplete_macros, 1);
  EXPECT_TRUE(model.Profile(1) == nullptr || model.Profile(1)->macros.empty());
}

TEST(MouseFirmware, MacroEventCountBeyondTheImageKeepsOnlyArrivedEvents) {
  MouseFirmware firmware;
  // Only the head is non-zero, but all six blocks arrive. After the 4 head bytes, 138 − 4 = 134
  // bytes remain, which hold 67 two-byte events. The declared count of 200 is kept as sent, while
  // the event list stops at what the image holds.
  SendMacro(firmware, {0x01, 0xD6, 0x01, 200});
  const MacroImage& image = firmware.Model().Profile(1)->macros.at(0xD6);
  EXPECT_EQ(image.event_count, 200);
  EXPECT_EQ(image.events.size(), 67u);
}

TEST(MouseFirmware, WakeUpMethodOnlyThroughTheReceiver) {
  MouseFirmware firmware;
  // On the cable the wake-up command gets no reply and leaves the method at -1, its unset value.
  EXPECT_FALSE(Send(firmware, LinkKind::kCable, {0x00, 0x08, 0xFE, 0x01}));
  EXPECT_EQ(firmware.Model().wake_up_method, -1);
  EXPECT_TRUE(Send(firmware, LinkKind::kReceiver, {0x00, 0xBB, 0xAA, 0x99, 0x88, 0x09, 0xFE, 0x01}));
  EXPECT_EQ(firmware.Model().wake_up_method, 1);
}

TEST(MouseFirmware, ReceiverTakesTheWakeUpMethodWhileTheMouseSleeps) {
  MouseFirmware firmware;
  // The receiver stores and acknowledges the wake-up method itself, so it is not counted as
  // dropped even with the mouse unreachable.
  EXPECT_TRUE(Send(firmware, LinkKind::kReceiver, {0x00, 0xBB, 0xAA, 0x99, 0x88, 0x09, 0xFE, 0x00},
                   /*reachable=*/false));
  EXPECT_EQ(firmware.Model().wake_up_method, 0);
  EXPECT_EQ(firmware.Model().dropped_while_off, 0);
  // The cable still refuses the command, so the method stays 0.
  EXPECT_FALSE(Send(firmware, LinkKind::kCable, {0x00, 0x08, 0xFE, 0x01}, /*reachable=*/false));
  EXPECT_EQ(firmware.Model().wake_up_method, 0);
}

TEST(MouseFirmware, SwitchedOffMouseKeepsNothingButTheReceiverStillAnswers) {
  MouseFirmware firmware;
  // A settings command through the receiver to an unreachable mouse gets no reply, counts once in
  // dropped_while_off and creates no profile.
  EXPECT_FALSE(Send(firmware, LinkKind::kReceiver,
                    {0x00, 0xBB, 0xAA, 0x99, 0x88, 0x09, 0xF8, 0x02}, /*reachable=*/false));
  const FirmwareModel model = firmware.Model();
  EXPECT_EQ(model.dropped_while_off, 1);
  EXPECT_EQ(model.Profile(1), nullptr);
}

TEST(MouseFirmware, FactoryResetForgetsSettings) {
  MouseFirmware firmware;
  // The replies here are not checked; these sends only put settings in place for the reset to
  // clear.
  Send(firmware, LinkKind::kCable, {0x00, 0x08, 0xF7, 0x03});
  Send(firmware, LinkKind::kCable, {0x00, 0x08, 0xF8, 0x02});
  // Factory reset gets no reply. It sets active_profile back to 1 and removes every profile, not
  // only the active one.
  EXPECT_FALSE(Send(firmware, LinkKind::kCable, {0x00, 0x08, 0xFB}));
  const FirmwareModel model = firmware.Model();
  EXPECT_EQ(model.factory_resets, 1);
  EXPECT_EQ(model.active_profile, 1);
  EXPECT_TRUE(model.profiles.empty());
}

}  // namespace
}  // namespace corvid::emulator
