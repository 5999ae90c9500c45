/*
 * Tests the reports that carry a light setting to the mouse. BuildLightCommand packs a LightRecord
 * into an output frame whose header depends on the connection. BuildLiveFrame packs seven LED
 * colours. ApplyMouseLight reads the profile's active light row from the store at run time and
 * sends it through the bench's virtual mouse. The bench records each report as an "OUT" line of
 * hex bytes, so frames are compared as text.
 */
#include "lighting/LightCommand.h"

#include <gtest/gtest.h>

#include "commands/BytesTest.h"
#include "lighting/LightBench.h"
#include "lighting/LightModes.h"

namespace corvid {
namespace {

using emulator::VirtualArrangement;
using testing::ContextOf;
using testing::Hex;
using testing::Line;
using testing::MouseBench;

// Each field gets a distinct value so that its byte can be found in the frame. Mode 3 goes out as
// 02, one less than the stored mode, just as mode 1 goes out as 00 in the template test.
LightRecord Example() {
  LightRecord light;
  light.mode = 3;
  light.brightness = 4;
  light.speed = 2;
  light.colorful = 7;
  light.direction = 1;
  light.color_value = ColourFromRgb(15, 168, 253);
  return light;
}

TEST(BuildLightCommand, CarriesTheRowInTheFormOfTheConnection) {
  const struct {
    int32_t mode;
    std::string bytes;
  } cases[] = {
      {kModeCable, Line("OUT", "00 08 FC 02 04 02 07 01 0F A8 FD")},
      {kModeReceiver, Line("OUT", "00 BB AA 99 88 09 FC 02 04 02 07 01 0F A8 FD")},
      {kModeReceiverAlias, Line("OUT", "00 BB AA 99 88 09 FC 02 04 02 07 01 0F A8 FD")},
  };
  // The cable frame after 00 08 FC is: mode, brightness, speed, scheme, direction, red, green,
  // blue. The receiver form adds the bytes BB AA 99 88 and uses 09 instead of 08, and both
  // receiver modes give the same bytes.
  for (const auto& c : cases) {
    const auto frame = BuildLightCommand(c.mode, Example());
    ASSERT_TRUE(frame) << c.mode;
    EXPECT_EQ("OUT " + Hex(*frame), c.bytes);
  }
  // With no connection there is no frame, so the optional is empty.
  EXPECT_FALSE(BuildLightCommand(kModeNone, Example()));
}

TEST(BuildLightCommand, SendsTheLowByteOfValuesTheSlidersNeverProduce) {
  LightRecord light = Example();
  light.mode = 0x101;  // goes out as 0x100 & 0xFF
  light.brightness = 300;
  light.speed = -1;
  light.color_value = -1;
  const auto frame = BuildLightCommand(kModeCable, light);
  ASSERT_TRUE(frame);
  // Only the low byte of each value is sent: brightness 300 is 0x2C, speed -1 is FF, and colour -1
  // gives FF in all three channels.
  EXPECT_EQ(testing::HexRange(*frame, 1, 10), "08 FC 00 2C FF 07 01 FF FF FF");
}

TEST(BuildLiveFrame, SevenLedsRedGreenBlueAfterModeByte0B) {
  const LedColours leds = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0x000000, 0xFFFFFF, 0x0A0B0C};
  const ReportFrame frame = BuildLiveFrame(leds);
  // Bytes 0 to 3 are the header. Bytes 4 to 24 hold seven LEDs, three bytes each, written red,
  // green, blue from the low byte up, so 0x123456 appears as 56 34 12.
  EXPECT_EQ(testing::HexRange(frame, 0, 24),
            "00 08 FC 0B FF 00 00 00 FF 00 00 00 FF 56 34 12 00 00 00 FF FF FF 0C 0B 0A");
  EXPECT_TRUE(testing::AllZeroFrom(frame, 25));
}

// The template rows of the shipped layout: brightness 3, speed 1, scheme 7, direction 0 and
// colour 15, 168, 253. Every mode is sent as it is stored, except that on the cable the
// music and screen rows are not sent as light modes: mode byte 0x0B there is the live frame.
TEST(ApplyMouseLight, SendsEveryTemplateModeInBothForms) {
  const struct {
    int32_t mode;
    std::string cable;     // empty: nothing is sent
    std::string receiver;
  } cases[] = {
      {testing::kStaticMode, "00 08 FC 00 03 01 07 00 0F A8 FD", "00 BB AA 99 88 09 FC 00 03 01 07 00 0F A8 FD"},
      {testing::kBreathingMode, "00 08 FC 01 03 01 07 00 0F A8 FD", "00 BB AA 99 88 09 FC 01 03 01 07 00 0F A8 FD"},
      {testing::kCycleMode, "00 08 FC 02 03 01 07 00 0F A8 FD", "00 BB AA 99 88 09 FC 02 03 01 07 00 0F A8 FD"},
      {testing::kWaveMode, "00 08 FC 03 03 01 07 00 0F A8 FD", "00 BB AA 99 88 09 FC 03 03 01 07 00 0F A8 FD"},
      {testing::kAreasMode, "00 08 FC 04 03 01 07 00 0F A8 FD", "00 BB AA 99 88 09 FC 04 03 01 07 00 0F A8 FD"},
      {testing::kOffMode, "00 08 FC 05 03 01 07 00 0F A8 FD", "00 BB AA 99 88 09 FC 05 03 01 07 00 0F A8 FD"},
      {testing::kMusicMode, "", "00 BB AA 99 88 09 FC 0B 03 01 07 00 0F A8 FD"},
      {testing::kScreenMode, "", "00 BB AA 99 88 09 FC 0C 03 01 07 00 0F A8 FD"},
  };
  // The layout is loaded once and shared by both arrangements.
  const DeviceLayout layout = testing::ShippedLayout();
  for (const auto arrangement : {VirtualArrangement::kCable, VirtualArrangement::kReceiver}) {
    MouseBench bench(arrangement);
    // Each arrangement has its own bench, so profile 1's template rows are created for each.
    ASSERT_TRUE(EnsureLightRows(bench.store, layout, 1));
    for (const auto& c : cases) {
      SCOPED_TRACE(c.mode);
      // Clearing the reports leaves only this mode's report in Lines.
      bench.mouse->ClearReports();
      // ApplyMouseLight sends the active row, so activating the mode chooses what is sent.
      ASSERT_TRUE(bench.store.SetActiveLight(1, c.mode));
      const SendOutcome sent = ApplyMouseLight(bench.devices, bench.store, ContextOf(bench));
      const std::string& expected = arrangement == VirtualArrangement::kCable ? c.cable : c.receiver;
      // On the cable, music and screen rows produce no report at all, not an empty one.
      if (expected.empty()) {
        EXPECT_EQ(sent.reports, 0);
        EXPECT_TRUE(bench.Lines().empty());
      } else {
        EXPECT_EQ(sent.reports, 1);
        EXPECT_TRUE(sent.AllDelivered());
        EXPECT_EQ(bench.Lines(), std::vector<std::string>{Line("OUT", expected)});
      }
    }
  }
}

TEST(ApplyMouseLight, ReadsTheRowWhenItRunsAndSendsNothingWithoutOne) {
  MouseBench bench;
  // No rows yet: nothing to send.
  EXPECT_EQ(ApplyMouseLight(bench.devices, bench.store, ContextOf(bench)).reports, 0);
  ASSERT_TRUE(EnsureLightRows(bench.store, testing::ShippedLayout(), 1));
  ASSERT_TRUE(StoreLightField(bench.store, 1, testing::kCycleMode, LightField::kBrightness, 1));
  // Two stores in a row: only the last value, 2, reaches the mouse, because the row is read when
  // ApplyMouseLight runs.
  ASSERT_TRUE(StoreLightField(bench.store, 1, testing::kCycleMode, LightField::kBrightness, 2));
  EXPECT_EQ(ApplyMouseLight(bench.devices, bench.store, ContextOf(bench)).delivered, 1);
  // The virtual mouse's model keeps what it received for each profile.
  const auto light = bench.mouse->Model().Profile(1)->light;
  EXPECT_EQ(light.mode, testing::kCycleMode);
  EXPECT_EQ(light.brightness, 2);
  // Another profile's rows are its own: profile 2 has none.
  EXPECT_EQ(ApplyMouseLight(bench.devices, bench.store, ContextOf(bench, 2)).reports, 0);
}

TEST(ApplyMouseLight, AFailedWriteIsReportedNotRepeated) {
  MouseBench bench;
  ASSERT_TRUE(EnsureLightRows(bench.store, testing::ShippedLayout(), 1));
  // Only the cable write is made to fail, which is the path the default bench uses.
  bench.mouse->FailWrites(emulator::Identity::kCable, 1);
  const SendOutcome sent = ApplyMouseLight(bench.devices, bench.store, ContextOf(bench));
  // The single attempt counts as a report but not as delivered, so the failure is reported without
  // a second send.
  EXPECT_EQ(sent.reports, 1);
  EXPECT_EQ(sent.delivered, 0);
}

}  // namespace
}  // namespace corvid
