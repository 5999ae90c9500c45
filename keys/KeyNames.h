#pragma once
// Display names of keys, as the user's keyboard layout labels them. A few keys have fixed
// names; character keys are named after what the layout in use puts on them (through
// libxkbcommon), and the US layout stands in when no display tells us the user's layout.

#include <cstdint>
#include <string>

namespace corvid {

// The XKB description of a keyboard layout and the group (layout index) in use.
struct KeyboardLayout {
  std::string rules = "evdev";
  std::string model = "pc105";
  std::string layout = "us";
  std::string variant;
  std::string options;
  uint32_t group = 0;
};

// The layout of the X display named by $DISPLAY and its current group; the US layout when
// there is no display or it does not say.
KeyboardLayout CurrentKeyboardLayout();

// VirtualKeyName(virtual_key, CurrentKeyboardLayout()).
std::wstring VirtualKeyName(uint32_t virtual_key);
// Empty for a virtual-key code that stands for no key.
std::wstring VirtualKeyName(uint32_t virtual_key, const KeyboardLayout& layout);

// The virtual-key code whose name under `layout` equals `name` (letters compared without
// regard to case), 0 when no key has that name.
uint32_t VirtualKeyFromName(const std::wstring& name, const KeyboardLayout& layout);

}  // namespace corvid
