// How X keysyms become the virtual keys and characters the toolkit's key routing speaks.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "tessel/window/X11Backend.h"

namespace tessel_test {
namespace {

using namespace Tessel;

struct KeyCase {
  unsigned long keysym;
  UINT vk;
  wchar_t character;
};

const KeyCase kKeys[] = {
    {XK_a, 'A', L'a'},
    {XK_Z, 'Z', L'Z'},
    {XK_7, '7', L'7'},
    {XK_KP_7, VK_NUMPAD0 + 7, L'7'},
    {XK_F1, VK_F1, 0},
    {XK_F12, VK_F12, 0},
    {XK_Return, VK_RETURN, L'\r'},
    {XK_KP_Enter, VK_RETURN, L'\r'},
    {XK_BackSpace, VK_BACK, L'\b'},
    {XK_Tab, VK_TAB, L'\t'},
    {XK_ISO_Left_Tab, VK_TAB, 0},
    {XK_Escape, VK_ESCAPE, 0x1B},
    {XK_space, VK_SPACE, L' '},
    {XK_Left, VK_LEFT, 0},
    {XK_KP_Left, VK_LEFT, 0},
    {XK_Delete, VK_DELETE, 0},
    // Both shift keys are the one VK_SHIFT the window messages carry; Alt is VK_MENU.
    {XK_Shift_L, VK_SHIFT, 0},
    {XK_Shift_R, VK_SHIFT, 0},
    {XK_Control_R, VK_CONTROL, 0},
    {XK_Alt_L, VK_MENU, 0},
    {XK_semicolon, VK_OEM_1, L';'},
    {XK_minus, VK_OEM_MINUS, L'-'},
    {XK_bracketleft, VK_OEM_4, L'['},
    {XK_apostrophe, VK_OEM_7, L'\''},
    {XK_adiaeresis, 0, 0xE4},
    {0x01004E2D, 0, 0x4E2D},  // a Unicode keysym (U+4E2D) types its character
    {XK_VoidSymbol, 0, 0},
};

TEST(X11KeysTest, KeysymsMapToVirtualKeysAndCharacters) {
  for (const KeyCase& k : kKeys) {
    EXPECT_EQ(X11Backend::VirtualKeyOf(k.keysym), k.vk) << std::hex << k.keysym;
    EXPECT_EQ(X11Backend::CharacterOf(k.keysym), k.character) << std::hex << k.keysym;
  }
}

}  // namespace
}  // namespace tessel_test
