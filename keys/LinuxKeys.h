#pragma once
// Keys as Linux reports them (input key codes; an X keycode is the input code + 8), turned into
// what the keyboard hook of the program's key capture works with: a virtual-key code, the
// keyboard's scan code and the hook flags.

#include <cstdint>

namespace corvid {

inline constexpr uint32_t kHookFlagExtended = 0x01;
inline constexpr uint32_t kHookFlagInjected = 0x10;
inline constexpr uint32_t kHookFlagKeyUp = 0x80;

inline constexpr uint32_t kXKeycodeOffset = 8;

struct HookRecord {
  uint32_t virtual_key = 0;  // 0: a key the program has no code for
  uint32_t scan_code = 0;
  uint32_t flags = 0;
};

// The record of a key by its position on the keyboard, independent of the layout and of
// Num Lock: the keypad digits report their keypad codes with Num Lock off too. For the main
// block the input code is the scan code itself; keys that the keyboard sends with an
// extension prefix (arrows, the editing block, keypad Enter and /, right Ctrl and Alt, the
// Windows keys) carry their scan code with the extended flag.
HookRecord HookRecordFromLinuxKey(uint32_t input_code, bool release);

}  // namespace corvid
