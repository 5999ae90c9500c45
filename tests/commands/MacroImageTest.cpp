/*
 * Checks the macro encoders against exact byte strings. Delays become one delay byte and key
 * events become (key code, delay) pairs. BuildMacroImage puts a four-byte header in front of those
 * pairs: a profile byte with the loop type ORed in, the button, the play count and the event
 * count. BuildMacroBlockCommands cuts that image into six numbered commands in the wired or
 * receiver framing. BuildButtonCommand and BuildKeyTableReports are checked the same way, the
 * latter spreading a macro area and a remap area over fixed slots in framed reports.
 */
#include "device/commands/MacroImage.h"

#include <gtest/gtest.h>

#include "commands/BytesTest.h"

namespace corvid {
namespace {

using testing::AllZeroFrom;
using testing::Hex;
using testing::HexRange;

// Values of 10 and below, negatives and INT32_MIN all give the smallest byte 0x01, while 31000 and
// above, up to INT32_MAX, stay at 0x7F; release only adds the top bit, so 0x8C for 120 is 0x0C
// with 0x80 set and 40000 released gives 0xFF.
TEST(EncodeDelay, UnitsAndCounts) {
  const struct {
    int32_t delay;
    bool release;
    uint8_t byte;
  } cases[] = {
      {0, false, 0x01},     {0, true, 0x81},      {-50, false, 0x01},   {10, false, 0x01},
      {11, false, 0x01},    {19, false, 0x01},    {20, false, 0x02},    {120, true, 0x8C},
      {310, false, 0x1F},   {311, false, 0x26},   {1550, false, 0x3F},  {1551, false, 0x4F},
      {2000, false, 0x54},  {3100, false, 0x5F},  {3101, false, 0x63},  {5000, false, 0x65},
      {31000, false, 0x7F}, {40000, false, 0x7F}, {40000, true, 0xFF},  {INT32_MAX, false, 0x7F},
      {INT32_MIN, true, 0x81},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeDelay(c.delay, c.release), c.byte) << c.delay << " " << c.release;
}

TEST(ButtonCommand, CarriesProfileButtonAndFunctionCode) {
  // In the wired form the payload follows "00 08 F6": profile 1, button 212 as 0xD4 and function
  // code 234 as 0xEA; the receiver form puts the prefix BB AA 99 88 09 before the same command
  // byte, so its payload starts four bytes later.
  EXPECT_EQ(HexRange(*BuildButtonCommand(kModeCable, 1, 212, 234), 0, 5), "00 08 F6 01 D4 EA");
  EXPECT_EQ(HexRange(*BuildButtonCommand(kModeReceiver, 2, 210, 4), 1, 9), "BB AA 99 88 09 F6 02 D2 04");
  EXPECT_EQ((*BuildButtonCommand(kModeCable, 1, 210, 0x1FF))[5], 0xFF);  // low byte only
  // With no connection mode there is no command, so a caller must check the optional before
  // sending.
  EXPECT_FALSE(BuildButtonCommand(kModeNone, 1, 210, 4));
}

TEST(MacroImage, CtrlCShortcutOnButton211) {
  const auto events = EncodeShortcutEvents(2);
  // Shortcut 2 yields four events: two keys pressed with delay byte 0x01, then released in reverse
  // order with 0x81, so the header reads profile 1, button 0xD3, play count 1 and event count 4.
  const MacroImage image = BuildMacroImage(1, 211, 0, 1, events);
  const auto blocks = BuildMacroBlockCommands(kModeCable, image);
  // A four-event image still yields six blocks; block k carries command byte 0xF0 + k and an empty
  // block is zero after its head.
  ASSERT_EQ(blocks.size(), 6u);
  EXPECT_EQ(HexRange(blocks[0], 0, 2), "00 08 F0");
  EXPECT_EQ(HexRange(blocks[0], 3, 14), "01 D3 01 04 E0 01 06 01 06 81 E0 81");
  EXPECT_TRUE(AllZeroFrom(blocks[0], 15));
  for (int k = 1; k < 6; ++k) {
    EXPECT_EQ(blocks[k][2], 0xF0 + k);
    EXPECT_TRUE(AllZeroFrom(blocks[k], 3)) << k;
  }
}

TEST(MacroImage, WindowMenuShortcutsCountSixEvents) {
  // Shortcut 13 gives six events, three keys pressed and then released in reverse order, while
  // shortcuts 0 and 16 give no events rather than an error.
  const MacroImage image = BuildMacroImage(3, 208, 0, 1, EncodeShortcutEvents(13));
  EXPECT_EQ(HexRange(image, 0, 15), "03 D0 01 06 E2 01 2C 01 1B 01 1B 81 2C 81 E2 81");
  EXPECT_TRUE(EncodeShortcutEvents(16).empty());
  EXPECT_TRUE(EncodeShortcutEvents(0).empty());
}

TEST(MacroImage, StoredMacroWithLoopTypeAndPlayCount) {
  const std::vector<MacroEventRecord> records = {
      {1, 9, 2, 0, 65, 0, L"A"},    // press A
      {2, 9, 1, 1, 0, 500, L""},    // not a key event: skipped, not counted
      {3, 9, 3, 2, 65, 120, L"A"},  // release A
  };
  // The middle record is dropped, so the count byte is 2; the press of virtual key 65 becomes key
  // code 0x04 with delay 0x01, and the release after 120 becomes 0x04 with 0x8C.
  const auto events = EncodeMacroEvents(records);
  ASSERT_EQ(events.size(), 2u);
  const MacroImage image = BuildMacroImage(2, 212, 0x10, 3, events);
  // Loop type 0x10 is ORed onto profile 2, giving 0x12 in the first byte.
  EXPECT_EQ(HexRange(image, 0, 7), "12 D4 03 02 04 01 04 8C");
  EXPECT_TRUE(AllZeroFrom(image, 8));

  const auto receiver = BuildMacroBlockCommands(kModeReceiver, image);
  ASSERT_EQ(receiver.size(), 6u);
  // Receiver blocks keep the numbering F0 to F5 but carry the image from byte 7 instead of byte 3,
  // behind the five-byte prefix.
  EXPECT_EQ(HexRange(receiver[0], 1, 14), "BB AA 99 88 09 F0 12 D4 03 02 04 01 04 8C");
  EXPECT_EQ(HexRange(receiver[5], 1, 6), "BB AA 99 88 09 F5");
  EXPECT_TRUE(BuildMacroBlockCommands(kModeNone, image).empty());
}

// Only 0x00, 0x10 and 0x20 are ORed into the first byte; 0x01, 0x30, 0x110 and -1 leave the bare
// profile 0x02, and the play count is clamped to 0..255, so 256 and 100000 give 255 and -1 gives
// 0.
TEST(MacroImage, StoredLoopTypeAndPlayCountNeverSpillIntoOtherBytes) {
  // Imported macros carry whatever their file said; the profile nibble and the count stay sound.
  const struct {
    int32_t loop_type;
    int32_t play_count;
    uint8_t byte0;
    uint8_t byte2;
  } cases[] = {
      {0x00, 1, 0x02, 1},   {0x10, 99, 0x12, 99}, {0x20, 0, 0x22, 0},
      {0x01, 3, 0x02, 3},   {0x30, 3, 0x02, 3},   {0x110, 3, 0x02, 3}, {-1, 3, 0x02, 3},
      {0x10, 255, 0x12, 255}, {0x10, 256, 0x12, 255}, {0x10, 100000, 0x12, 255}, {0x10, -1, 0x12, 0},
  };
  for (const auto& c : cases) {
    const MacroImage image = BuildMacroImage(2, 212, c.loop_type, c.play_count, {});
    EXPECT_EQ(image[0], c.byte0) << c.loop_type << " " << c.play_count;
    EXPECT_EQ(image[2], c.byte2) << c.loop_type << " " << c.play_count;
  }
}

TEST(MacroImage, UnknownVirtualKeysBecomeKeyCodeZero) {
  // Virtual keys 12 and -5 have no key code, yet each still yields an event, with key code 0,
  // instead of being dropped.
  const std::vector<MacroEventRecord> records = {{1, 1, 2, 0, 12, 0, L""}, {2, 1, 3, 1, -5, 0, L""}};
  const auto events = EncodeMacroEvents(records);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].key_code, 0);
  EXPECT_EQ(events[1].key_code, 0);
}

TEST(MacroImage, LongMacrosAreCutAt254EventsAnd67ReachTheMouse) {
  std::vector<MacroEvent> events;
  // 300 alternating press and release events with key codes cycling from 4, more than the image
  // can hold.
  for (int i = 0; i < 300; ++i) events.push_back({static_cast<uint8_t>(4 + i % 26), static_cast<uint8_t>(i % 2 ? 0x81 : 0x01)});
  const MacroImage image = BuildMacroImage(1, 210, 0, 1, events);
  // Four header bytes plus 254 pairs fill exactly 512 bytes, which puts the last kept event's
  // delay at image[511].
  EXPECT_EQ(image[3], 254);
  EXPECT_EQ(image[4 + 2 * 253], events[253].key_code);
  EXPECT_EQ(image[511], events[253].delay);

  // Block k carries image bytes 23k to 23k + 22 from its byte 3 on, so block 5 covers 115 to 137,
  // and 137 = 4 + 2 × 66 + 1.
  const auto blocks = BuildMacroBlockCommands(kModeCable, image);
  // Block 5 ends with image byte 137: the delay byte of event 66, the 67th.
  EXPECT_EQ(blocks[5][3 + 22], image[137]);
  EXPECT_EQ(image[137], events[66].delay);
  EXPECT_EQ(kMaxTransmittedEvents, 67u);
}

TEST(KeyTable, FramesTheMacroAndRemapTables) {
  const std::vector<KeyMacroBlock> blocks = {
      {30, 3, {{4, 0x01}, {4, 0x81}}},
      {31, 1, EncodeShortcutEvents(2)},
  };
  const std::vector<std::pair<uint8_t, uint8_t>> remaps = {{4, 5}, {5, 0xEA}};
  // Area byte a lands in report 1 + a / 48, slot (a % 48) / 6, at byte 8 × slot + 2 + a % 6, with
  // each 64-byte block starting at area byte 64n; for example area 66 lands in report 2 at byte
  // 26.
  const auto reports = BuildKeyTableReports(blocks, remaps);

  ASSERT_EQ(reports.macro_table.size(), 18u);
  EXPECT_EQ(HexRange(reports.macro_table[0], 0, 4), "07 01 23 45 67");
  EXPECT_TRUE(AllZeroFrom(reports.macro_table[0], 5));
  // Block 0 = 00 00 1E 03 04 01 04 81 ...; slots of six bytes behind 07 88.
  EXPECT_EQ(HexRange(reports.macro_table[1], 0, 15), "07 88 00 00 1E 03 04 01 07 88 04 81 00 00 00 00");
  EXPECT_EQ(reports.macro_table[1][64], 0);
  for (size_t slot = 0; slot < 8; ++slot) {
    EXPECT_EQ(reports.macro_table[1][slot * 8], 0x07);
    EXPECT_EQ(reports.macro_table[1][slot * 8 + 1], 0x88);
  }
  // Block 1 starts at area byte 64 = piece 10 (bytes 60..65), slot 2 of report 2: bytes 4,5.
  EXPECT_EQ(HexRange(reports.macro_table[2], 16, 23), "07 88 00 00 00 00 00 00");
  EXPECT_EQ(HexRange(reports.macro_table[2], 24, 31), "07 88 1F 01 E0 01 06 01");
  EXPECT_EQ(HexRange(reports.macro_table[17], 0, 4), "07 AB CD EF 00");

  // The middle remap report holds the pairs' first members from area byte 0 and their second
  // members from area byte 12, so 4→5 and 5→0xEA appear as 04 05 and 05 EA.
  ASSERT_EQ(reports.remap_table.size(), 3u);
  EXPECT_EQ(HexRange(reports.remap_table[0], 0, 4), "07 76 54 32 10");
  EXPECT_EQ(HexRange(reports.remap_table[1], 0, 7), "07 99 04 05 00 00 00 00");
  EXPECT_EQ(HexRange(reports.remap_table[1], 16, 23), "07 99 05 EA 00 00 00 00");  // B starts at byte 12
  EXPECT_EQ(reports.remap_table[1][64], 0);
  EXPECT_EQ(HexRange(reports.remap_table[2], 0, 4), "07 FE DC BA 00");
}

TEST(KeyTable, CapacitiesAreKept) {
  // Twenty-five blocks still give 18 reports. Block 0's 40 events are cut after 4 header bytes and
  // 30 pairs, at area byte 63, so block 1's start is not overwritten.
  std::vector<KeyMacroBlock> blocks(25, KeyMacroBlock{40, 1, {}});
  std::vector<MacroEvent> many(40, MacroEvent{4, 0x01});
  blocks[0].events = many;  // 40 events do not fit a 64-byte block
  blocks[1].key_code = 41;
  // Only 12 of the 20 remaps are kept: area bytes 0..23 fill with 09, while the slots from area
  // byte 30 on stay zero.
  std::vector<std::pair<uint8_t, uint8_t>> remaps(20, {9, 9});
  const auto reports = BuildKeyTableReports(blocks, remaps);
  EXPECT_EQ(reports.macro_table.size(), 18u);
  // Block 1 is untouched by block 0's overflow: area byte 66 (piece 11, offset 0) holds 41.
  EXPECT_EQ(reports.macro_table[2][26], 41);
  EXPECT_EQ(HexRange(reports.macro_table[2], 16, 23), "07 88 04 01 04 01 00 00");  // block 0 ends at 63
  EXPECT_EQ(reports.remap_table.size(), 3u);
  EXPECT_EQ(HexRange(reports.remap_table[1], 8, 15), "07 99 09 09 09 09 09 09");   // A ends at entry 11
  EXPECT_EQ(HexRange(reports.remap_table[1], 24, 31), "07 99 09 09 09 09 09 09");  // B ends at byte 23
  EXPECT_EQ(HexRange(reports.remap_table[1], 40, 63), "07 99 00 00 00 00 00 00 07 99 00 00 00 00 00 00 07 99 00 00 00 00 00 00");
}

}  // namespace
}  // namespace corvid
