/*
 * Checks the conversion between virtual-key codes and one-byte key codes, and the adjustment that
 * gives hooked keypad keys back their keypad identity. The forward direction is checked against
 * fixed pairs, and unlisted codes must give 0. The reverse direction only has to round-trip on key
 * codes, so several virtual keys may share one key code. The hook cases pass the virtual key, scan
 * code and flags that a hook record carries.
 */
#include "keys/KeyCodes.h"

#include <gtest/gtest.h>

namespace corvid {
namespace {

// One expected pair for the forward conversion.
struct Conversion {
  uint32_t virtual_key;
  uint8_t key_code;
};

TEST(VirtualKeyToKeyCode, FollowsTheConversionTable) {
  const Conversion cases[] = {
      {65, 4},     {90, 29},    {49, 30},    {57, 38},    {48, 39},    {13, 40},
      {27, 41},    {8, 42},     {9, 43},     {32, 44},    {189, 45},   {220, 49},
      {666, 50},   {186, 51},   {191, 56},   {20, 57},    {112, 58},   {123, 69},
      {44, 70},    {145, 71},   {19, 72},    {45, 73},    {34, 78},    {39, 79},
      {38, 82},    {144, 83},   {111, 84},   {108, 88},   {97, 89},    {105, 97},
      {96, 98},    {110, 99},   {226, 100},  {93, 101},   {124, 104},  {135, 115},
      {162, 224},  {160, 225},  {164, 226},  {91, 227},   {163, 228},  {161, 229},
      {165, 230},  {92, 231},   {254, 175},  {136, 136},  {139, 139},  {301, 236},
      {302, 235},  {187, 46},   {219, 47},   {221, 48},   {222, 52},   {192, 53},
      {188, 54},   {190, 55},   {36, 74},    {33, 75},    {46, 76},    {35, 77},
      {37, 80},    {40, 81},    {106, 85},   {109, 86},   {107, 87},   {137, 137},
      {138, 138},  {77, 16},    {53, 34},    {117, 63},   {101, 93},   {130, 110},
  };
  // Streaming the input into the failure message names the case that broke.
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyToKeyCode(c.virtual_key), c.key_code) << c.virtual_key;
}

TEST(VirtualKeyToKeyCode, UnlistedCodesGiveZero) {
  // 1013 shows that the listed 13 is not reached by wrapping or truncating a larger code. 300, 303
  // and 667 sit just beside the listed 301, 302 and 666.
  for (uint32_t vk : {0u, 12u, 13u + 1000u, 140u, 255u, 300u, 303u, 667u, 0xFFFFFFFFu})
    EXPECT_EQ(VirtualKeyToKeyCode(vk), 0) << vk;
}

TEST(KeyCodeToVirtualKey, InvertsTheTableForEveryKeyCode) {
  // The range 1 to 699 covers every listed virtual key, up to 666.
  for (uint32_t vk = 1; vk < 700; ++vk) {
    const uint8_t code = VirtualKeyToKeyCode(vk);
    if (code == 0) continue;
    // Key codes are compared, not virtual keys, because KeyCodeToVirtualKey may return a different
    // virtual key that maps to the same code.
    EXPECT_EQ(VirtualKeyToKeyCode(KeyCodeToVirtualKey(code)), code) << vk;
  }
  // Code 0 means no key and 0xFF is not produced by the table, so both give virtual key 0.
  EXPECT_EQ(KeyCodeToVirtualKey(0), 0u);
  EXPECT_EQ(KeyCodeToVirtualKey(0xFF), 0u);
}

// One hook record (virtual key, scan code, flags) and the virtual key the adjustment should
// return.
struct Hooked {
  uint32_t virtual_key, scan_code, flags, expected;
};

// Going by the case comments, flag 0x01 marks an extended key, 0x10 an injected key and 0x80 a
// release. A non-extended, non-injected key whose scan code is a keypad position is rewritten to
// the keypad code; anything else passes through unchanged.
TEST(AdjustHookedVirtualKey, KeypadKeysKeepTheirKeypadIdentity) {
  const Hooked cases[] = {
      {36, 71, 0, 103},      // keypad 7 with Num Lock off reports Home; captured as keypad 7
      {36, 71, 0x80, 103},   // and its release
      {45, 82, 0, 96},       // keypad 0 / Insert
      {46, 83, 0, 110},      // keypad decimal / Delete
      {12, 76, 0, 101},      // keypad 5 with Num Lock off is Clear
      {13, 28, 1, 108},      // keypad Enter is extended Enter
      {13, 28, 0x81, 108},
      {13, 28, 0, 13},       // main Enter
      {36, 71, 1, 36},       // the Home key of the navigation block is extended
      {36, 71, 0x10, 36},    // injected keys are not adjusted
      {36, 71, 0x90, 36},
      {13, 28, 0x11, 13},
      {65, 30, 0, 65},       // an ordinary key
      {0, 0, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AdjustHookedVirtualKey(c.virtual_key, c.scan_code, c.flags), c.expected)
        << c.virtual_key << "/" << c.scan_code << "/" << c.flags;
}

}  // namespace
}  // namespace corvid
