/*
 * Static tables behind the button page: the type list, the value list of each type that has one,
 * and the key events of the 15 built-in shortcuts. FunctionCodes picks a value list by type, and
 * FindFunctionCode and ShownSelection search it by value. ShortcutEvents turns a shortcut value
 * into its events. The left-button guard counts left clicks over what every button does now, so at
 * least one button keeps the left click.
 */
#include "keys/KeyFunction.h"

#include <algorithm>
#include <array>

namespace corvid {
namespace {

// Each type is paired with its label number, in the order the page lists them.
constexpr std::array<FunctionTypeEntry, 5> kButtonPageTypes{{
    {KeyFunctionType::MouseFunction, 207},
    {KeyFunctionType::KeyboardKey, 205},
    {KeyFunctionType::Macro, 206},
    {KeyFunctionType::MediaFunction, 208},
    {KeyFunctionType::Shortcut, 209},
}};

// The values equal the button codes 208 to 214 in the same order, so a button's own function sits
// at position button − 208, which ShownSelection relies on when a button has no row.
constexpr std::array<FunctionCode, 7> kMouseFunctions{{
    {208, 820, L"Left button"},
    {209, 821, L"Right button"},
    {210, 822, L"Middle button*"},
    {211, 823, L"Backward"},
    {212, 824, L"Forward"},
    {213, 835, L"DPI+"},
    {214, 836, L"DPI-"},  // so the DPI- button can be given its own function back
}};

// The list order is the page's, not the code order.
constexpr std::array<FunctionCode, 18> kMediaFunctions{{
    {238, 230, L"Play/Pause"},
    {236, 231, L"Stop"},
    {237, 232, L"Previous"},
    {239, 233, L"Next"},
    {234, 234, L"Volume +"},
    {233, 235, L"Volume -"},
    {235, 236, L"Mute"},
    {232, 272, L"Palyer"},
    {240, 271, L"DPI"},
    {241, 273, L"DPI"},
    {242, 270, L"DPI"},
    {243, 276, L"DPI"},
    {244, 277, L"DPI"},
    {245, 275, L"DPI"},
    {246, 274, L"DPI"},
    {247, 279, L"DPI"},
    {248, 278, L"DPI"},
    {249, 252, L"DPI"},
}};

constexpr std::array<FunctionCode, 15> kShortcuts{{
    {1, 701, L"Ctrl+A"},
    {2, 702, L"Ctrl+C"},
    {3, 703, L"Ctrl+X"},
    {4, 704, L"Ctrl+V"},
    {5, 705, L"Ctrl+Z"},
    {6, 706, L"Ctrl+S"},
    {7, 707, L"Windows+E"},
    {8, 708, L"Windows+L"},
    {9, 709, L"Windows+D"},
    {10, 710, L"Alt+Tab"},
    {11, 711, L"Windows+M"},
    {12, 712, L"Ctrl+W"},
    {13, 713, L"Alt+Space, X"},
    {14, 714, L"Alt+Space, N"},
    {15, 715, L"Alt+F4"},
}};

// HID key codes, the same numbers KeyCodes.cpp converts to: left Ctrl 224, left Alt 226, left
// Windows 227, Space 44.
constexpr uint8_t kLeftCtrl = 224;
constexpr uint8_t kLeftAlt = 226;
constexpr uint8_t kLeftWindows = 227;
constexpr uint8_t kSpace = 44;

// Modifier down, key down, key up, modifier up.
struct ChordShortcut {
  // Always four events: the modifier is pressed, then the key is pressed, then the key is
  // released, then the modifier is released.
  std::array<ShortcutEvent, 4> events;
};

constexpr ChordShortcut Chord(uint8_t modifier, uint8_t key) {
  // As an example, Chord(224, 4) gives 224 down, 4 down, 4 up, 224 up, which is Ctrl+A.
  return {{{{modifier, false}, {key, false}, {key, true}, {modifier, true}}}};
}

// Alt held, Space tapped into the window menu, then the menu key, everything released in
// reverse order.
constexpr std::array<ShortcutEvent, 6> WindowMenu(uint8_t key) {
  return {{{kLeftAlt, false}, {kSpace, false}, {key, false}, {key, true}, {kSpace, true}, {kLeftAlt, true}}};
}

// Entry value − 1 holds shortcut value. Values 13 to 15 are kept outside the array: 13 and 14 have
// six events, not four.
constexpr std::array<ChordShortcut, 12> kChords{{
    Chord(kLeftCtrl, 4),      // 1 Ctrl+A
    Chord(kLeftCtrl, 6),      // 2 Ctrl+C
    Chord(kLeftCtrl, 27),     // 3 Ctrl+X
    Chord(kLeftCtrl, 25),     // 4 Ctrl+V
    Chord(kLeftCtrl, 29),     // 5 Ctrl+Z
    Chord(kLeftCtrl, 22),     // 6 Ctrl+S
    Chord(kLeftWindows, 8),   // 7 Windows+E
    Chord(kLeftWindows, 15),  // 8 Windows+L
    Chord(kLeftWindows, 7),   // 9 Windows+D
    Chord(kLeftAlt, 43),      // 10 Alt+Tab
    Chord(kLeftWindows, 16),  // 11 Windows+M
    Chord(kLeftCtrl, 26),     // 12 Ctrl+W
}};
constexpr auto kMaximise = WindowMenu(27);  // 13 Alt+Space, X
constexpr auto kMinimise = WindowMenu(17);  // 14 Alt+Space, N
// Key 61 is F4 (the F1 to F12 range starts at 58).
constexpr auto kAltF4 = Chord(kLeftAlt, 61);  // 15

}  // namespace

std::span<const FunctionTypeEntry> ButtonPageTypes() { return kButtonPageTypes; }

// Keyboard keys, macros and every other type get an empty span.
std::span<const FunctionCode> FunctionCodes(KeyFunctionType type) {
  switch (type) {
    case KeyFunctionType::MouseFunction:
      return kMouseFunctions;
    case KeyFunctionType::MediaFunction:
      return kMediaFunctions;
    case KeyFunctionType::Shortcut:
      return kShortcuts;
    default:
      return {};
  }
}

// A linear search that returns the first entry whose value matches, or nullptr when nothing
// matches, including for types with an empty list.
const FunctionCode* FindFunctionCode(KeyFunctionType type, int32_t value) {
  const auto codes = FunctionCodes(type);
  const auto it = std::find_if(codes.begin(), codes.end(), [value](const FunctionCode& c) { return c.value == value; });
  return it == codes.end() ? nullptr : &*it;
}

std::span<const ShortcutEvent> ShortcutEvents(int32_t value) {
  // Value 2, for instance, gives kChords[1], Ctrl+C.
  if (value >= 1 && value <= 12) return kChords[value - 1].events;
  if (value == 13) return kMaximise;
  if (value == 14) return kMinimise;
  if (value == 15) return kAltF4.events;
  return {};
}

// The stored row wins whenever it exists; the factory row is returned only for a null pointer.
KeyAssignmentRecord ResolveButtonFunction(const KeyAssignmentRecord* stored, const KeyAssignmentRecord& factory) {
  return stored ? *stored : factory;
}

KeyAssignmentRecord MakeButtonAssignment(int32_t profile, int32_t button, KeyFunctionType type, int32_t value,
                                         const std::wstring& desc) {
  // Only the six fields below are set; every other field keeps what KeyAssignmentRecord's default
  // construction gives it.
  KeyAssignmentRecord row;
  row.profile = profile;
  row.fn_layer = 0;
  row.key_code = button;
  row.macro_type = ToInt(type);
  row.macro_value = value;
  row.macro_desc = desc;
  return row;
}

ButtonPageSelection ShownSelection(const KeyAssignmentRecord* stored, int32_t button) {
  const auto types = ButtonPageTypes();
  if (!stored) {
    // Button 210 gives position 2, Middle button. A code outside 208 to 214 selects no value (-1)
    // but still selects type 0.
    const int position = button - kFirstButtonCode;
    const int items = static_cast<int>(FunctionCodes(KeyFunctionType::MouseFunction).size());
    return {0, position >= 0 && position < items ? position : -1};
  }
  ButtonPageSelection selection;
  // A stored type that is not in the page's list leaves type_index at -1, and its empty value list
  // leaves value_index at -1 too.
  const auto type = static_cast<KeyFunctionType>(stored->macro_type);
  for (size_t i = 0; i < types.size(); ++i) {
    if (types[i].type == type) selection.type_index = static_cast<int>(i);
  }
  const auto codes = FunctionCodes(type);
  for (size_t i = 0; i < codes.size(); ++i) {
    // For keyboard keys and macros the list is empty, so value_index stays -1.
    if (codes[i].value == stored->macro_value) selection.value_index = static_cast<int>(i);
  }
  return selection;
}

bool IsLeftClick(const KeyAssignmentRecord& function) {
  return function.macro_type == ToInt(KeyFunctionType::MouseFunction) && function.macro_value == kLeftButton;
}

bool LeftButtonGuardRefuses(const KeyAssignmentRecord& selected, const std::vector<KeyAssignmentRecord>& functions) {
  if (!IsLeftClick(selected)) return false;
  // Refuses only when the selected function is the left click and at most one of `functions` is.
  // If buttons 208 and 210 both click, the count is 2 and the change is allowed.
  return std::count_if(functions.begin(), functions.end(), IsLeftClick) <= 1;
}

}  // namespace corvid
