#pragma once
// Button functions and macros as the mouse stores them: the button command, the two-byte
// macro events with their delay encoding, the 512-byte macro image cut into six blocks,
// and the keyboard family's feature-report key table.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "device/ReportFrame.h"
#include "store/Records.h"

namespace corvid {

// Function code: the low byte of the assignment's macro_value.
std::optional<ReportFrame> BuildButtonCommand(int32_t connection_mode, int32_t profile, int32_t button,
                                              int32_t function_code);

// Delay byte of an event: bit 7 release, bits 6-5 unit (10, 50, 100, 1000 ms), bits 4-0 the
// count of units. Delays are clamped to 31 s; 10 ms and less (also negative) is one 10 ms unit.
uint8_t EncodeDelay(int32_t delay_ms, bool release);

struct MacroEvent {
  uint8_t key_code = 0;
  uint8_t delay = 0;
};

// Macro event types of t_macrorecord that reach the mouse.
inline constexpr int32_t kMacroEventPress = 2;
inline constexpr int32_t kMacroEventRelease = 3;

// The events of a stored macro: presses and releases only, key codes from their
// virtual-key codes. Other rows are skipped and not counted.
std::vector<MacroEvent> EncodeMacroEvents(std::span<const MacroEventRecord> records);
// The events of built-in shortcut 1..15, each 10 ms; empty for any other value.
std::vector<MacroEvent> EncodeShortcutEvents(int32_t shortcut);

inline constexpr size_t kMacroImageSize = 512;
// Four header bytes and two per event fill the image at 254 events.
inline constexpr size_t kMaxImageEvents = (kMacroImageSize - 4) / 2;
// Six blocks of 23 bytes reach the mouse: bytes 0..137, the header and 67 events.
inline constexpr size_t kTransmittedImageBytes = kMacroBlockCount * kMacroBlockSize;
inline constexpr size_t kMaxTransmittedEvents = (kTransmittedImageBytes - 4) / 2;

using MacroImage = std::array<uint8_t, kMacroImageSize>;

// The loop types the macro editor stores besides 0 (its second and third playback option);
// what each makes the mouse do is the mouse's business.
inline constexpr int32_t kMacroLoopType2 = 0x10;
inline constexpr int32_t kMacroLoopType3 = 0x20;

// Byte 0 profile (OR-ed with the loop type; any other loop type counts as 0), 1 button,
// 2 play count (held to 0..255), 3 event count, then the events; events beyond 254 are
// dropped.
MacroImage BuildMacroImage(int32_t profile, int32_t button, int32_t loop_type, int32_t play_count,
                           std::span<const MacroEvent> events);

// Block k (0..5) carries image bytes 23k..23k+22 with command byte F0+k. Empty for a mode
// without a form.
std::vector<ReportFrame> BuildMacroBlockCommands(int32_t connection_mode, const MacroImage& image);

// The keyboard family's key table, as the sequence of feature reports (report number 7):
// the macro table (start, 16 slot reports, end) and the remap table (start, one slot
// report, end). The pause between the two tables is the sender's.
struct KeyTableReports {
  std::vector<ReportFrame> macro_table;
  std::vector<ReportFrame> remap_table;
};

// A Macro or Shortcut row's block input.
struct KeyMacroBlock {
  uint8_t key_code = 0;
  uint8_t play_count = 1;
  std::vector<MacroEvent> events;
};

inline constexpr size_t kKeyMacroAreaSize = 1200;
inline constexpr size_t kKeyMacroBlockSize = 64;
inline constexpr size_t kKeyMacroAreaBlocks = kKeyMacroAreaSize / kKeyMacroBlockSize;  // 18
inline constexpr size_t kKeyMacroTransmittedBytes = 768;                               // 12 blocks
inline constexpr size_t kRemapEntries = 12;

// Macro blocks first, then shortcut blocks, as the caller orders them; blocks beyond the
// area's 18 are ignored and events that would spill into the next block are cut. Remap
// entries (key code, function code) beyond 12 are ignored.
KeyTableReports BuildKeyTableReports(std::span<const KeyMacroBlock> blocks,
                                     std::span<const std::pair<uint8_t, uint8_t>> remaps);

}  // namespace corvid
