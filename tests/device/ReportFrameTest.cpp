/*
 * Checks how command frames and status queries are built for each connection mode, and how replies
 * and frames are checked and converted. Each connection mode has its own command layout: cable,
 * receiver, or none for modes without a form, and the receiver alias gives exactly the receiver's
 * bytes. Frames carry the report number at byte 0 ahead of the payload, and PayloadOf and FrameOf
 * convert between the two.
 */
#include "device/ReportFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvid {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies the first `count` bytes of a frame; `count` must not exceed the frame's size.
Bytes Head(const ReportFrame& frame, size_t count) { return Bytes(frame.begin(), frame.begin() + count); }

TEST(ReportFrame, CommandFormFollowsTheConnectionMode) {
  const Bytes light = {0x02, 0x04, 0x02, 0x07, 0x01, 0x0F, 0xA8, 0xFD};
  struct Case {
    int32_t mode;
    Bytes expected;  // from report offset 0
  };
  // The cable form puts 0x08 and the command byte (0xFC here) ahead of the parameters, so they
  // start at offset 3. The receiver form puts four prefix bytes and 0x09 first, so they start at
  // offset 7.
  const Case cases[] = {
      {kModeCable, {0x00, 0x08, 0xFC, 0x02, 0x04, 0x02, 0x07, 0x01, 0x0F, 0xA8, 0xFD}},
      {kModeReceiver, {0x00, 0xBB, 0xAA, 0x99, 0x88, 0x09, 0xFC, 0x02, 0x04, 0x02, 0x07, 0x01, 0x0F, 0xA8, 0xFD}},
      {kModeReceiverAlias, {0x00, 0xBB, 0xAA, 0x99, 0x88, 0x09, 0xFC, 0x02, 0x04, 0x02, 0x07, 0x01, 0x0F, 0xA8, 0xFD}},
  };
  for (const auto& c : cases) {
    const auto frame = BuildCommand(c.mode, kCmdLightSettings, light);
    ASSERT_TRUE(frame) << c.mode;
    EXPECT_EQ(Head(*frame, c.expected.size()), c.expected) << c.mode;
    // Every byte after the parameters, up to kFrameSize, must be zero.
    for (size_t i = c.expected.size(); i < kFrameSize; ++i) EXPECT_EQ((*frame)[i], 0) << c.mode << " @" << i;
  }
}

TEST(ReportFrame, NoFormNoFrame) {
  // Modes without a form give no frame at all and a parameter offset of 0.
  for (int32_t mode : {kModeNone, 3, -2, 100}) {
    EXPECT_FALSE(BuildCommand(mode, kCmdReportRate, Bytes{3})) << mode;
    EXPECT_EQ(ParamOffset(mode), 0u) << mode;
  }
}

// 100 bytes overrun the report, yet a frame is still built, cut at its last byte, and the
// receiver's command byte keeps its place.
TEST(ReportFrame, ParametersBeyondTheReportAreCut) {
  const Bytes many(100, 0x11);
  const auto wired = BuildCommand(kModeCable, kCmdMacroBlock0, many);
  const auto receiver = BuildCommand(kModeReceiver, kCmdMacroBlock0, many);
  ASSERT_TRUE(wired && receiver);
  EXPECT_EQ((*wired)[kFrameSize - 1], 0x11);
  EXPECT_EQ((*receiver)[kFrameSize - 1], 0x11);
  EXPECT_EQ((*receiver)[kReceiverCommandOffset], kCmdMacroBlock0);
}

TEST(ReportFrame, StatusQueryIsWiredUnlessTheReceiverIsInUse) {
  const Bytes wired = {0x08, 0xFD};
  const Bytes receiver = {0xBB, 0xAA, 0x99, 0x88, 0x09, 0xFD};
  // Payloads carry no report number byte, so the query starts with 0x08. Every mode other than the
  // two receiver ones gets the wired form, unknown values included.
  for (int32_t mode : {kModeCable, kModeNone, 5}) {
    const ReportPayload payload = StatusQueryPayload(mode);
    EXPECT_EQ(Bytes(payload.begin(), payload.begin() + 2), wired) << mode;
  }
  for (int32_t mode : {kModeReceiver, kModeReceiverAlias}) {
    const ReportPayload payload = StatusQueryPayload(mode);
    EXPECT_EQ(Bytes(payload.begin(), payload.begin() + 6), receiver) << mode;
  }
}

// A reply needs at least four bytes that match the signature exactly. Three bytes, one wrong byte
// or an empty reply all fail.
TEST(ReportFrame, ReplySignatureNeedsAllFourBytes) {
  EXPECT_TRUE(HasReplySignature(Bytes{0xAA, 0x55, 0xCC, 0x33, 0x00}));
  EXPECT_FALSE(HasReplySignature(Bytes{0xAA, 0x55, 0xCC}));
  EXPECT_FALSE(HasReplySignature(Bytes{0xAA, 0x55, 0xCC, 0x34}));
  EXPECT_FALSE(HasReplySignature(Bytes{}));
}

// FrameOf shifts the payload up one byte behind the report number, so frame[64] holds payload[63],
// which is 64. PayloadOf undoes the shift.
TEST(ReportFrame, PayloadAndFrameRoundTrip) {
  ReportPayload payload;
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i + 1);
  const ReportFrame frame = FrameOf(payload, kKeyboardFeatureReportNumber);
  EXPECT_EQ(frame[0], kKeyboardFeatureReportNumber);
  EXPECT_EQ(frame[1], 1);
  EXPECT_EQ(frame[64], 64);
  EXPECT_EQ(PayloadOf(frame), payload);
}

}  // namespace
}  // namespace corvid
