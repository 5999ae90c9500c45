#pragma once
// Key codes: the HID Keyboard/Keypad usage codes the mouse takes in macros and key
// assignments, converted from the virtual-key codes that key capture and recorded macro
// events keep.

#include <cstdint>

namespace corvid {

// Virtual-key codes the program gives a meaning of its own.
inline constexpr uint32_t kVirtualKeyNonUsHash = 666;
inline constexpr uint32_t kVirtualKeyStop = 301;
inline constexpr uint32_t kVirtualKeyMute = 302;
inline constexpr uint32_t kVirtualKeyNumEnter = 108;

// 0 for every virtual-key code without a key code.
uint8_t VirtualKeyToKeyCode(uint32_t virtual_key);

// The first virtual-key code that converts to `key_code`, 0 when none does.
uint32_t KeyCodeToVirtualKey(uint8_t key_code);

// Key messages the keyboard hook delivers.
inline constexpr uint32_t kHookKeyDown = 256;
inline constexpr uint32_t kHookSysKeyDown = 260;
inline constexpr uint32_t kHookKeyUp = 257;
inline constexpr uint32_t kHookSysKeyUp = 261;

// The virtual-key code a hooked key is captured and named as: keypad keys keep their
// keypad identity whatever the Num Lock state, and keypad Enter is told from Enter.
// Injected keys (flag 0x10) and everything else keep their own code.
uint32_t AdjustHookedVirtualKey(uint32_t virtual_key, uint32_t scan_code, uint32_t flags);

}  // namespace corvid
