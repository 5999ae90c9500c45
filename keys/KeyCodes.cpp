/*
 * Converts virtual-key codes to HID key codes and back through two tables: runs of consecutive
 * codes mapped by offset, then single pairs searched in order. Both directions try the runs before
 * the singles, so a key code reached from several virtual keys converts back to the first one
 * found. AdjustHookedVirtualKey works before conversion, rewriting a hooked key from its scan code
 * and flags so keypad keys and keypad Enter get codes of their own.
 */
#include "keys/KeyCodes.h"

#include <array>
#include <utility>

namespace corvid {
namespace {

// Maps the run first_virtual_key to last_virtual_key onto consecutive key codes that start at
// first_key_code.
struct Range {
  uint32_t first_virtual_key;
  uint32_t last_virtual_key;
  uint8_t first_key_code;
};

// As an example, F5 is virtual key 116, which falls in {112, 123, 58} and gives 58 + 4 = 62.
constexpr std::array<Range, 5> kRanges{{
    {65, 90, 4},     // A to Z
    {49, 57, 30},    // 1 to 9
    {112, 123, 58},  // F1 to F12
    {97, 105, 89},   // keypad 1 to 9
    {124, 135, 104}, // F13 to F24
}};

// Searched front to back, so where two virtual keys share a key code, the earlier pair wins on the
// way back. Codes 136 to 139 map to the same numbers.
constexpr std::pair<uint32_t, uint8_t> kSingles[] = {
    {48, 39},
    {13, 40}, {27, 41}, {8, 42}, {9, 43}, {32, 44},
    {189, 45}, {187, 46}, {219, 47}, {221, 48}, {220, 49},
    {kVirtualKeyNonUsHash, 50},
    {186, 51}, {222, 52}, {192, 53}, {188, 54}, {190, 55}, {191, 56},
    {20, 57},
    {44, 70}, {145, 71}, {19, 72},
    {45, 73}, {36, 74}, {33, 75}, {46, 76}, {35, 77}, {34, 78},
    {39, 79}, {37, 80}, {40, 81}, {38, 82},
    {144, 83}, {111, 84}, {106, 85}, {109, 86}, {107, 87}, {kVirtualKeyNumEnter, 88},
    {96, 98}, {110, 99},
    {226, 100},
    {93, 101},
    {162, 224}, {160, 225}, {164, 226}, {91, 227},
    {163, 228}, {161, 229}, {165, 230}, {92, 231},
    {254, 175},
    {136, 136}, {137, 137}, {138, 138}, {139, 139},
    {kVirtualKeyStop, 236}, {kVirtualKeyMute, 235},
};

// Scan codes of the keypad's digit and decimal keys, to the keypad's virtual-key codes.
constexpr std::pair<uint32_t, uint32_t> kKeypadScanCodes[] = {
    {71, 103}, {72, 104}, {73, 105}, {75, 100}, {76, 101}, {77, 102},
    {79, 97}, {80, 98}, {81, 99}, {82, 96}, {83, 110},
};

constexpr uint32_t kEnterScanCode = 28;

}  // namespace

// Ranges are tried first, then singles; 0 means the virtual key has no key code.
uint8_t VirtualKeyToKeyCode(uint32_t virtual_key) {
  for (const auto& r : kRanges) {
    if (virtual_key >= r.first_virtual_key && virtual_key <= r.last_virtual_key)
      return static_cast<uint8_t>(r.first_key_code + (virtual_key - r.first_virtual_key));
  }
  for (const auto& [vk, code] : kSingles) {
    if (vk == virtual_key) return code;
  }
  return 0;
}

uint32_t KeyCodeToVirtualKey(uint8_t key_code) {
  // 0 is the "no key code" value and is answered without a search.
  if (key_code == 0) return 0;
  for (const auto& r : kRanges) {
    const uint32_t count = r.last_virtual_key - r.first_virtual_key + 1;
    // The upper bound is exclusive. For A to Z, count is 26, so codes 4 to 29 are accepted and 30
    // goes on to the next range.
    if (key_code >= r.first_key_code && key_code < r.first_key_code + count)
      return r.first_virtual_key + (key_code - r.first_key_code);
  }
  for (const auto& [vk, code] : kSingles) {
    if (code == key_code) return vk;
  }
  return 0;
}

uint32_t AdjustHookedVirtualKey(uint32_t virtual_key, uint32_t scan_code, uint32_t flags) {
  // With flags 0 or 0x80, a keypad scan code decides whatever virtual key was reported. Scan 75
  // arriving as virtual key 37 (Left) becomes 100, keypad 4.
  if (flags == 0 || flags == 0x80) {
    for (const auto& [scan, keypad_vk] : kKeypadScanCodes) {
      if (scan == scan_code) return keypad_vk;
    }
    return virtual_key;
  }
  // With flags 1 or 0x81, scan 28 is keypad Enter and becomes kVirtualKeyNumEnter, 108, which
  // converts to key code 88.
  if ((flags == 1 || flags == 0x81) && scan_code == kEnterScanCode) return kVirtualKeyNumEnter;
  // Any other flag value keeps the reported code.
  return virtual_key;
}

}  // namespace corvid
