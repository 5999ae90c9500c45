#pragma once
// What a button does: the function types, the code lists the button page offers, the
// built-in shortcuts and the rule that keeps one button on the left-button function.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "store/Records.h"

namespace corvid {

// Stored as the plain int32 macro_type of a KeyAssignmentRecord; 4 is never produced.
enum class KeyFunctionType : int32_t {
  FactoryFunction = 0,
  KeyDisabled = 1,
  KeyboardKey = 2,
  Macro = 3,
  MouseFunction = 5,
  MediaFunction = 6,
  Shortcut = 7,
  RunProgram = 8,
  OpenWebPage = 9,
  PasteText = 10,
  SwitchProfile = 11,
};

constexpr int32_t ToInt(KeyFunctionType type) { return static_cast<int32_t>(type); }

// Program codes of the mouse's buttons, in the order the button page lists them.
inline constexpr int32_t kLeftButton = 208;
inline constexpr int32_t kRightButton = 209;
inline constexpr int32_t kMiddleButton = 210;
inline constexpr int32_t kBackwardButton = 211;
inline constexpr int32_t kForwardButton = 212;
inline constexpr int32_t kDpiUpButton = 213;
inline constexpr int32_t kDpiDownButton = 214;
inline constexpr int32_t kFirstButtonCode = kLeftButton;
inline constexpr int32_t kLastButtonCode = kDpiDownButton;

constexpr bool IsMouseButtonCode(int32_t code) {
  return code >= kFirstButtonCode && code <= kLastButtonCode;
}

// Label text numbers (section KB.DIALOG) of the button page.
inline constexpr int kLeftButtonLabel = 820;
inline constexpr int kLeftButtonGuardTitle = 840;
inline constexpr int kLeftButtonGuardText = 841;

// One entry of a value list: the function value, its label text number and the name used
// when the language file has no text for the label.
struct FunctionCode {
  int32_t value;
  int label;
  const wchar_t* name;
};

// One entry of the type list.
struct FunctionTypeEntry {
  KeyFunctionType type;
  int label;
};

// The type list of the button page, in its order: 5, 2, 3, 6, 7.
std::span<const FunctionTypeEntry> ButtonPageTypes();

// The value list of a type (5, 6 or 7); empty for the other types, whose values come from
// the key capture (2) or the stored macros (3).
std::span<const FunctionCode> FunctionCodes(KeyFunctionType type);

// The entry of `value` in the list of `type`, or nullptr.
const FunctionCode* FindFunctionCode(KeyFunctionType type, int32_t value);

// One key event of a built-in shortcut.
struct ShortcutEvent {
  uint8_t key_code;
  bool release;
};

inline constexpr int32_t kFirstShortcut = 1;
inline constexpr int32_t kLastShortcut = 15;

// The key events of shortcut `value` (1 to 15); empty for any other value.
std::span<const ShortcutEvent> ShortcutEvents(int32_t value);

// What a button does right now: its stored row when the profile has one, otherwise its
// factory function (from the layout file: func_type, func_value and func_desc).
KeyAssignmentRecord ResolveButtonFunction(const KeyAssignmentRecord* stored, const KeyAssignmentRecord& factory);

// The row the button page stores for a chosen function: current profile, layer 0, no layout
// data, no modifiers, the label as its text. A function whose value is 0 stores no row and
// leaves the button on its factory function.
KeyAssignmentRecord MakeButtonAssignment(int32_t profile, int32_t button, KeyFunctionType type, int32_t value,
                                         const std::wstring& desc);

// Where the button page's two lists stand for a button: the position in the type list and
// in the type's value list, -1 where nothing is selected. Without a row the first type
// (mouse functions) and the button's own position (208 first, 209 second, ...) are selected.
// Keyboard keys show their name in the capture field and macros are found by the page in
// its own list of stored macros, so both give value -1.
struct ButtonPageSelection {
  int type_index = -1;
  int value_index = -1;
};
ButtonPageSelection ShownSelection(const KeyAssignmentRecord* stored, int32_t button);

// The left click: mouse function 208.
bool IsLeftClick(const KeyAssignmentRecord& function);

// The left-button guard: refuses a new function for the selected button when that button
// does the left click and no other button does, so at least one button always keeps it.
// `functions` are what every button of the page does now (its stored row or its factory
// function, ResolveButtonFunction). The function is compared by type and value, never by
// its text: a macro named "Left button" does not click.
bool LeftButtonGuardRefuses(const KeyAssignmentRecord& selected, const std::vector<KeyAssignmentRecord>& functions);

}  // namespace corvid
