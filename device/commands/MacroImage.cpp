/*
 * Encodes button functions, macro events and the keyboard family's key table into raw report
 * bytes. Macro events become pairs of a key code and one delay byte. BuildMacroImage lays a header
 * and those pairs into a 512-byte image, which BuildMacroBlockCommands cuts into per-block
 * commands for the connection mode. For the keyboard family, BuildKeyTableReports fills a macro
 * area and a remap table. SlotReports then splits each into 8-byte slots framed by start and end
 * marker reports.
 */
#include "device/commands/MacroImage.h"

#include <algorithm>
#include <cstring>

#include "keys/KeyCodes.h"
#include "keys/KeyFunction.h"

namespace corvid {
namespace {

// 31000 ms is 31 units of 1000 ms, the largest count five bits can hold.
constexpr int32_t kMaxDelayMs = 31000;
constexpr uint8_t kReleaseBit = 0x80;
constexpr uint8_t kShortcutDelayMs = 10;

// The unit value is multiplied by 0x20 to put it in bits 6-5 of the delay byte.
enum DelayUnit : uint8_t { k10ms = 0, k50ms = 1, k100ms = 2, k1000ms = 3 };

constexpr std::array<uint8_t, 5> kMacroTableStart = {kKeyboardFeatureReportNumber, 0x01, 0x23, 0x45, 0x67};
constexpr std::array<uint8_t, 5> kMacroTableEnd = {kKeyboardFeatureReportNumber, 0xAB, 0xCD, 0xEF, 0x00};
constexpr std::array<uint8_t, 5> kRemapTableStart = {kKeyboardFeatureReportNumber, 0x76, 0x54, 0x32, 0x10};
constexpr std::array<uint8_t, 5> kRemapTableEnd = {kKeyboardFeatureReportNumber, 0xFE, 0xDC, 0xBA, 0x00};
constexpr uint8_t kMacroSlotMarker = 0x88;
constexpr uint8_t kRemapSlotMarker = 0x99;
constexpr size_t kSlotDataSize = 6;
// Eight slots of 2 + 6 bytes fill exactly 64 bytes of a frame.
constexpr size_t kSlotsPerReport = 8;
// The remap table holds 12 key codes followed by 12 function codes, with the rest zero.
constexpr size_t kRemapTableSize = 48;

ReportFrame MarkerReport(std::span<const uint8_t> head) {
  ReportFrame frame{};
  std::copy(head.begin(), head.end(), frame.begin());
  return frame;
}

// Eight slots of "07 <marker> <6 bytes>" fill bytes 0..63; the slot's 07 doubles as the
// report number of the first slot. Byte 64 stays zero.
std::vector<ReportFrame> SlotReports(std::span<const uint8_t> data, uint8_t marker) {
  std::vector<ReportFrame> reports;
  // A trailing remainder of fewer than six bytes is not sent; 768 bytes make 128 slots in 16
  // reports, and 48 bytes make 8 slots in one report.
  const size_t pieces = data.size() / kSlotDataSize;
  for (size_t first = 0; first < pieces; first += kSlotsPerReport) {
    ReportFrame frame{};
    for (size_t slot = 0; slot < kSlotsPerReport && first + slot < pieces; ++slot) {
      uint8_t* out = frame.data() + slot * (2 + kSlotDataSize);
      out[0] = kKeyboardFeatureReportNumber;
      out[1] = marker;
      std::memcpy(out + 2, data.data() + (first + slot) * kSlotDataSize, kSlotDataSize);
    }
    reports.push_back(frame);
  }
  return reports;
}

// Byte 0 shares the profile with the loop type. An imported loop type other than the
// editor's two is sent as 0, the editor's first option (which is how the editor shows it),
// rather than OR-ing stray bits into the profile and writing the macro into another
// profile's slot.
int32_t ImageLoopBits(int32_t loop_type) {
  // Any other loop value becomes 0, so only bits 0x10 or 0x20 can reach byte 0.
  return loop_type == kMacroLoopType2 || loop_type == kMacroLoopType3 ? loop_type : 0;
}

}  // namespace

std::optional<ReportFrame> BuildButtonCommand(int32_t connection_mode, int32_t profile, int32_t button,
                                              int32_t function_code) {
  const uint8_t params[] = {static_cast<uint8_t>(profile & 0xFF), static_cast<uint8_t>(button & 0xFF),
                            static_cast<uint8_t>(function_code & 0xFF)};
  return BuildCommand(connection_mode, kCmdButtonFunction, params);
}

uint8_t EncodeDelay(int32_t delay_ms, bool release) {
  // Traced: 250 ms gives unit 0, count 25 (0x19); 700 ms gives unit 1, count 14 (0x2E); 2000 ms
  // gives unit 2, count 20 (0x54); 5000 ms gives unit 3, count 5 (0x65). Integer division
  // truncates, so 255 ms goes out as 250 ms. Release adds 0x80.
  const int32_t d = std::min(delay_ms, kMaxDelayMs);
  uint8_t unit = k10ms;
  int32_t count = 1;
  if (d <= 10) {
    count = 1;
  } else if (d <= 310) {
    count = d / 10;
  } else if (d <= 1550) {
    unit = k50ms, count = d / 50;
  } else if (d <= 3100) {
    unit = k100ms, count = d / 100;
  } else {
    unit = k1000ms, count = d / 1000;
  }
  const uint8_t byte = static_cast<uint8_t>((release ? kReleaseBit : 0) + unit * 0x20 + count);
  return byte <= 1 ? 1 : byte;
}

std::vector<MacroEvent> EncodeMacroEvents(std::span<const MacroEventRecord> records) {
  std::vector<MacroEvent> events;
  for (const auto& r : records) {
    if (r.type != kMacroEventPress && r.type != kMacroEventRelease) continue;
    // A negative virtual-key value is looked up as key 0.
    const uint32_t virtual_key = r.value < 0 ? 0 : static_cast<uint32_t>(r.value);
    events.push_back({VirtualKeyToKeyCode(virtual_key), EncodeDelay(r.delay_time, r.type == kMacroEventRelease)});
  }
  return events;
}

std::vector<MacroEvent> EncodeShortcutEvents(int32_t shortcut) {
  std::vector<MacroEvent> events;
  // Each shortcut event gets delay byte 0x01, or 0x81 for a release.
  for (const auto& e : ShortcutEvents(shortcut)) events.push_back({e.key_code, EncodeDelay(kShortcutDelayMs, e.release)});
  return events;
}

MacroImage BuildMacroImage(int32_t profile, int32_t button, int32_t loop_type, int32_t play_count,
                           std::span<const MacroEvent> events) {
  MacroImage image{};
  // Events past 254 are dropped, and byte 3 counts only the events actually written.
  const size_t count = std::min(events.size(), kMaxImageEvents);
  // Profile and loop bits share byte 0; profile 2 with loop type 0x10 gives 0x12.
  image[0] = static_cast<uint8_t>((profile | ImageLoopBits(loop_type)) & 0xFF);
  image[1] = static_cast<uint8_t>(button & 0xFF);
  // Imported macros may carry any count; its low byte would turn 256 plays into none.
  image[2] = static_cast<uint8_t>(std::clamp(play_count, 0, 0xFF));
  image[3] = static_cast<uint8_t>(count);
  for (size_t i = 0; i < count; ++i) {
    image[4 + 2 * i] = events[i].key_code;
    image[5 + 2 * i] = events[i].delay;
  }
  return image;
}

std::vector<ReportFrame> BuildMacroBlockCommands(int32_t connection_mode, const MacroImage& image) {
  std::vector<ReportFrame> frames;
  for (int k = 0; k < kMacroBlockCount; ++k) {
    // Block k covers image bytes k*kMacroBlockSize onward, and its command byte is kCmdMacroBlock0
    // + k.
    const std::span<const uint8_t> block(image.data() + k * kMacroBlockSize, kMacroBlockSize);
    auto frame = BuildCommand(connection_mode, static_cast<uint8_t>(kCmdMacroBlock0 + k), block);
    // If the mode has no form, the result is empty rather than a partial set of blocks.
    if (!frame) return {};
    frames.push_back(*frame);
  }
  return frames;
}

KeyTableReports BuildKeyTableReports(std::span<const KeyMacroBlock> blocks,
                                     std::span<const std::pair<uint8_t, uint8_t>> remaps) {
  KeyTableReports reports;

  std::array<uint8_t, kKeyMacroAreaSize> area{};
  const size_t used_blocks = std::min(blocks.size(), kKeyMacroAreaBlocks);
  // A 64-byte block has bytes 0-1 left zero, byte 2 for the key, byte 3 for the play count and
  // room for 30 events.
  constexpr size_t kEventsPerBlock = (kKeyMacroBlockSize - 4) / 2;
  for (size_t b = 0; b < used_blocks; ++b) {
    uint8_t* out = area.data() + b * kKeyMacroBlockSize;
    out[2] = blocks[b].key_code;
    out[3] = blocks[b].play_count;
    const size_t events = std::min(blocks[b].events.size(), kEventsPerBlock);
    for (size_t i = 0; i < events; ++i) {
      out[4 + 2 * i] = blocks[b].events[i].key_code;
      out[5 + 2 * i] = blocks[b].events[i].delay;
    }
  }
  reports.macro_table.push_back(MarkerReport(kMacroTableStart));
  // Only the first 768 bytes of the area, blocks 0 to 11, go into slot reports.
  for (const auto& r : SlotReports(std::span(area.data(), kKeyMacroTransmittedBytes), kMacroSlotMarker))
    reports.macro_table.push_back(r);
  reports.macro_table.push_back(MarkerReport(kMacroTableEnd));

  std::array<uint8_t, kRemapTableSize> table{};
  const size_t entries = std::min(remaps.size(), kRemapEntries);
  for (size_t i = 0; i < entries; ++i) {
    // Key codes fill bytes 0..11 and their function codes bytes 12..23, in matching positions.
    table[i] = remaps[i].first;
    table[kRemapEntries + i] = remaps[i].second;
  }
  reports.remap_table.push_back(MarkerReport(kRemapTableStart));
  for (const auto& r : SlotReports(table, kRemapSlotMarker)) reports.remap_table.push_back(r);
  reports.remap_table.push_back(MarkerReport(kRemapTableEnd));
  return reports;
}

}  // namespace corvid
