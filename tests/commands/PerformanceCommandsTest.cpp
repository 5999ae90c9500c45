/*
 * Checks the performance commands byte by byte. DpiStep turns a DPI value into a table step. Each
 * Build function returns an optional command framed for the wired or receiver connection mode, and
 * returns nothing for a mode it does not serve.
 */
#include "device/commands/PerformanceCommands.h"

#include <gtest/gtest.h>

#include "commands/BytesTest.h"

namespace corvid {
namespace {

using testing::AllZeroFrom;
using testing::HexRange;

// Only whole hundreds from 100 to 10000 count, as dpi / 100; 150, 99, 0, negatives and anything
// above 10000 give step 0.
TEST(DpiStep, CountsHundredsFromOne) {
  const std::pair<int32_t, int> cases[] = {{100, 1}, {800, 8}, {2400, 24}, {10000, 100}, {150, 0},
                                           {0, 0},   {-100, 0}, {10100, 0}, {20000, 0}, {99, 0}};
  for (auto [dpi, step] : cases) EXPECT_EQ(DpiStep(dpi), step) << dpi;
}

TEST(DpiLevelCommand, WiredAndReceiverForms) {
  const DpiLevel blue_2400{2, 2, 2400, 16711680};
  const auto wired = BuildDpiLevelCommand(kModeCable, blue_2400);
  ASSERT_TRUE(wired);
  EXPECT_EQ((*wired)[0], 0x00);
  // 2400 goes out as 0x17 in the wired form but as 0x18 in the receiver form, so the wired byte is
  // the step minus one.
  EXPECT_EQ(HexRange(*wired, 1, 8), "08 F9 02 02 17 00 00 FF");
  EXPECT_TRUE(AllZeroFrom(*wired, 9));

  for (int32_t mode : {kModeReceiverAlias, kModeReceiver}) {
    const auto receiver = BuildDpiLevelCommand(mode, blue_2400);
    ASSERT_TRUE(receiver);
    EXPECT_EQ(HexRange(*receiver, 1, 12), "BB AA 99 88 09 F9 02 02 18 00 00 FF");
    EXPECT_TRUE(AllZeroFrom(*receiver, 13));
  }
  EXPECT_FALSE(BuildDpiLevelCommand(kModeNone, blue_2400));
  // Mode 3 is neither cable nor receiver and gets no command.
  EXPECT_FALSE(BuildDpiLevelCommand(3, blue_2400));
}

TEST(DpiLevelCommand, StepOfValuesOutsideTheTable) {
  const struct {
    int32_t dpi;
    uint8_t wired, receiver;
  } cases[] = {{800, 0x07, 0x08}, {150, 0xFF, 0x00}, {0, 0xFF, 0x00}, {100, 0x00, 0x01}, {10000, 0x63, 0x64}};
  // Step 0 wraps to 0xFF in the wired byte while the receiver byte stays 0x00, so an off-table DPI
  // still produces a command.
  for (const auto& c : cases) {
    const DpiLevel level{0, 0, c.dpi, 255};
    EXPECT_EQ((*BuildDpiLevelCommand(kModeCable, level))[5], c.wired) << c.dpi;
    EXPECT_EQ((*BuildDpiLevelCommand(kModeReceiver, level))[9], c.receiver) << c.dpi;
  }
}

TEST(DpiLevelCommand, ColourGoesOutRedGreenBlue) {
  // The colour integer keeps red in its lowest byte: 13070079 is 0xC76EFF and goes out as FF 6E
  // C7, just as 16711680 (0xFF0000) went out as 00 00 FF.
  const DpiLevel pink{4, 4, 6400, 13070079};  // (255, 110, 199)
  EXPECT_EQ(HexRange(*BuildDpiLevelCommand(kModeCable, pink), 6, 8), "FF 6E C7");
}

TEST(OneParameterCommands, FollowTheConnectionMode) {
  EXPECT_EQ(HexRange(*BuildReportRateCommand(kModeCable, 3), 0, 3), "00 08 F8 03");
  EXPECT_TRUE(AllZeroFrom(*BuildReportRateCommand(kModeCable, 3), 4));
  EXPECT_EQ(HexRange(*BuildReportRateCommand(kModeReceiver, 0), 1, 7), "BB AA 99 88 09 F8 00");
  EXPECT_FALSE(BuildReportRateCommand(kModeNone, 3));

  EXPECT_EQ(HexRange(*BuildActiveProfileCommand(kModeCable, 2), 1, 3), "08 F7 02");
  EXPECT_EQ(HexRange(*BuildActiveProfileCommand(kModeReceiverAlias, 3), 1, 7), "BB AA 99 88 09 F7 03");
  EXPECT_FALSE(BuildActiveProfileCommand(kModeNone, 1));

  EXPECT_EQ(HexRange(*BuildFactoryResetCommand(kModeCable), 1, 2), "08 FB");
  EXPECT_TRUE(AllZeroFrom(*BuildFactoryResetCommand(kModeCable), 3));
  EXPECT_EQ(HexRange(*BuildFactoryResetCommand(kModeReceiver), 1, 6), "BB AA 99 88 09 FB");
  EXPECT_FALSE(BuildFactoryResetCommand(kModeNone));
}

TEST(WakeUpMethodCommand, ReceiverFormOnly) {
  EXPECT_FALSE(BuildWakeUpMethodCommand(kModeCable, 2));
  // Method 1 is sent as 0x00 and method 2 as 0x01, while the cable mode gets no command at all.
  EXPECT_EQ(HexRange(*BuildWakeUpMethodCommand(kModeReceiver, 1), 1, 7), "BB AA 99 88 09 FE 00");
  EXPECT_EQ(HexRange(*BuildWakeUpMethodCommand(kModeReceiver, 2), 1, 7), "BB AA 99 88 09 FE 01");
  // Not the cable: the receiver form, even while nobody answers.
  EXPECT_EQ(HexRange(*BuildWakeUpMethodCommand(kModeNone, 2), 1, 7), "BB AA 99 88 09 FE 01");
}

}  // namespace
}  // namespace corvid
