/*
 * Turns a Linux input key code into the hook record the key capture works with, by a linear search
 * of a fixed table keyed on the input code. Each table entry gives the virtual-key code of the US
 * position, the scan code and whether the extended flag applies. A code the table lacks yields
 * virtual key 0 with the input code passed through as the scan code. The key-up flag is set before
 * the search, so it holds in both outcomes.
 */
#include "keys/LinuxKeys.h"

namespace corvid {
namespace {

// One physical key: its input code, the virtual-key code of its US position, the scan code it
// sends, and whether it carries kHookFlagExtended.
struct KeyEntry {
  uint32_t input_code;
  uint32_t virtual_key;
  // Equals input_code for the main block; extended keys reuse the scan code of their plain twin,
  // e.g. keypad Enter (input 96) carries 28, the scan code of Enter.
  uint32_t scan_code;
  bool extended;
};

// Input codes of linux/input-event-codes.h, the US positions of the virtual-key codes.
constexpr KeyEntry kKeys[] = {
    {1, 27, 1, false},      // Esc
    {2, 49, 2, false},      {3, 50, 3, false},   {4, 51, 4, false},   {5, 52, 5, false},
    {6, 53, 6, false},      {7, 54, 7, false},   {8, 55, 8, false},   {9, 56, 9, false},
    {10, 57, 10, false},    {11, 48, 11, false},  // 1 .. 9, 0
    {12, 189, 12, false},   {13, 187, 13, false}, {14, 8, 14, false},  {15, 9, 15, false},
    {16, 81, 16, false},    {17, 87, 17, false},  {18, 69, 18, false}, {19, 82, 19, false},
    {20, 84, 20, false},    {21, 89, 21, false},  {22, 85, 22, false}, {23, 73, 23, false},
    {24, 79, 24, false},    {25, 80, 25, false},  // Q .. P
    {26, 219, 26, false},   {27, 221, 27, false}, {28, 13, 28, false}, {29, 162, 29, false},
    {30, 65, 30, false},    {31, 83, 31, false},  {32, 68, 32, false}, {33, 70, 33, false},
    {34, 71, 34, false},    {35, 72, 35, false},  {36, 74, 36, false}, {37, 75, 37, false},
    {38, 76, 38, false},    // A .. L
    {39, 186, 39, false},   {40, 222, 40, false}, {41, 192, 41, false}, {42, 160, 42, false},
    {43, 220, 43, false},
    {44, 90, 44, false},    {45, 88, 45, false},  {46, 67, 46, false}, {47, 86, 47, false},
    {48, 66, 48, false},    {49, 78, 49, false},  {50, 77, 50, false},  // Z .. M
    {51, 188, 51, false},   {52, 190, 52, false}, {53, 191, 53, false}, {54, 161, 54, false},
    {55, 106, 55, false},   {56, 164, 56, false}, {57, 32, 57, false},  {58, 20, 58, false},
    {59, 112, 59, false},   {60, 113, 60, false}, {61, 114, 61, false}, {62, 115, 62, false},
    {63, 116, 63, false},   {64, 117, 64, false}, {65, 118, 65, false}, {66, 119, 66, false},
    {67, 120, 67, false},   {68, 121, 68, false},  // F1 .. F10
    {69, 144, 69, true},    // Num Lock
    {70, 145, 70, false},   // Scroll Lock
    {71, 103, 71, false},   {72, 104, 72, false}, {73, 105, 73, false}, {74, 109, 74, false},
    {75, 100, 75, false},   {76, 101, 76, false}, {77, 102, 77, false}, {78, 107, 78, false},
    {79, 97, 79, false},    {80, 98, 80, false},  {81, 99, 81, false},  {82, 96, 82, false},
    {83, 110, 83, false},   // keypad
    {86, 226, 86, false},   // the key between left Shift and Z
    {87, 122, 87, false},   {88, 123, 88, false},  // F11, F12
    {96, 13, 28, true},     // keypad Enter
    {97, 163, 29, true},    // right Ctrl
    {98, 111, 53, true},    // keypad /
    {99, 44, 55, true},     // Print Screen
    {100, 165, 56, true},   // right Alt
    {102, 36, 71, true},    {103, 38, 72, true},  {104, 33, 73, true},  {105, 37, 75, true},
    {106, 39, 77, true},    {107, 35, 79, true},  {108, 40, 80, true},  {109, 34, 81, true},
    {110, 45, 82, true},    {111, 46, 83, true},  // Home .. Delete
    {119, 19, 69, false},   // Pause
    {125, 91, 91, true},    {126, 92, 92, true},  {127, 93, 93, true},  // Windows, Application
    {183, 124, 100, false}, {184, 125, 101, false}, {185, 126, 102, false}, {186, 127, 103, false},
    {187, 128, 104, false}, {188, 129, 105, false}, {189, 130, 106, false}, {190, 131, 107, false},
    {191, 132, 108, false}, {192, 133, 109, false}, {193, 134, 110, false}, {194, 135, 118, false},  // F13 .. F24
};

}  // namespace

HookRecord HookRecordFromLinuxKey(uint32_t input_code, bool release) {
  HookRecord record;
  record.flags = release ? kHookFlagKeyUp : 0;
  // The first entry with a matching input code wins; the table holds each input code once.
  for (const KeyEntry& key : kKeys) {
    if (key.input_code != input_code) continue;
    record.virtual_key = key.virtual_key;
    record.scan_code = key.scan_code;
    // Added on top of the key-up flag, e.g. releasing right Ctrl (97) gives virtual key 163, scan
    // code 29, flags 0x80 | 0x01 = 0x81.
    if (key.extended) record.flags |= kHookFlagExtended;
    return record;
  }
  // An unknown code keeps virtual_key 0 and passes its input code through as the scan code, e.g.
  // 240 gives scan code 240 and flags of key-up only.
  record.scan_code = input_code;
  return record;
}

}  // namespace corvid
