// Keys as Linux reports them, turned into the hook's records and through the hook-path
// adjustment into the virtual-key codes the program records and names.

#include "keys/LinuxKeys.h"

#include <gtest/gtest.h>

#include "keys/KeyCodes.h"
#include "keys/KeyNames.h"

namespace corvid {
namespace {

// What the capture finally sees for a key: the adjusted virtual-key code.
uint32_t CapturedKey(uint32_t input_code, bool release) {
  const HookRecord r = HookRecordFromLinuxKey(input_code, release);
  return AdjustHookedVirtualKey(r.virtual_key, r.scan_code, r.flags);
}

TEST(HookRecordFromLinuxKey, KeysKeepTheirIdentityThroughTheHookAdjustment) {
  struct Case {
    uint32_t input_code;
    uint32_t virtual_key;
    const char* what;
  };
  const Case cases[] = {
      {30, 65, "A"},
      {2, 49, "1"},
      {11, 48, "0"},
      {28, 13, "Enter"},
      {96, 108, "keypad Enter is told from Enter"},
      {71, 103, "keypad 7, also with Num Lock off"},
      {75, 100, "keypad 4"},
      {82, 96, "keypad 0"},
      {83, 110, "keypad decimal"},
      {98, 111, "keypad /"},
      {55, 106, "keypad *"},
      {74, 109, "keypad -"},
      {78, 107, "keypad +"},
      {102, 36, "Home stays Home although it shares scan code 71 with keypad 7"},
      {103, 38, "Up shares scan code 72 with keypad 8"},
      {111, 46, "Delete shares scan code 83 with keypad decimal"},
      {97, 163, "right Ctrl"},
      {100, 165, "right Alt"},
      {29, 162, "left Ctrl"},
      {42, 160, "left Shift"},
      {54, 161, "right Shift"},
      {125, 91, "left Windows"},
      {69, 144, "Num Lock"},
      {119, 19, "Pause"},
      {59, 112, "F1"},
      {88, 123, "F12"},
      {183, 124, "F13"},
      {86, 226, "the key left of Z on ISO keyboards"},
      {240, 0, "a key without a code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CapturedKey(c.input_code, false), c.virtual_key);
    EXPECT_EQ(CapturedKey(c.input_code, true), c.virtual_key) << "release";
  }
}

TEST(HookRecordFromLinuxKey, FlagsCarryTheReleaseAndTheExtension) {
  EXPECT_EQ(HookRecordFromLinuxKey(30, false).flags, 0u);
  EXPECT_EQ(HookRecordFromLinuxKey(30, true).flags, kHookFlagKeyUp);
  const HookRecord keypad_enter = HookRecordFromLinuxKey(96, true);
  EXPECT_EQ(keypad_enter.scan_code, 28u);
  EXPECT_EQ(keypad_enter.flags, kHookFlagKeyUp | kHookFlagExtended);
}

TEST(HookRecordFromLinuxKey, EveryCapturedKeyHasAKeyCodeAndAName) {
  // Every key the table knows can be assigned to a button and shown in the event list.
  for (uint32_t code = 1; code < 256; ++code) {
    const uint32_t vk = CapturedKey(code, false);
    if (vk == 0) continue;
    SCOPED_TRACE(code);
    EXPECT_NE(VirtualKeyToKeyCode(vk), 0) << vk;
    EXPECT_FALSE(VirtualKeyName(vk, KeyboardLayout{}).empty()) << vk;
  }
}

}  // namespace
}  // namespace corvid
