#pragma once
// The mouse keys page's operations: what each button shows, and giving a button a function.

#include <cstdint>
#include <string>
#include <vector>

#include "core/OperationResult.h"
#include "keys/KeyFunction.h"

namespace corvid {

struct ButtonEntry {
  int32_t key_value = 0;
  std::wstring name;      // the button's name from the layout, in the current language
  std::wstring function;  // what it does: its stored function's text or its factory label
};

// The selected model's buttons in layout order, for the current profile.
std::vector<ButtonEntry> ListButtons(DeviceSession& session);

// A function chosen for a button. A keyboard key carries the captured key's name; the other
// types take their text from the value (a macro's name, a function's label).
struct ButtonFunction {
  KeyFunctionType type = KeyFunctionType::MouseFunction;
  int32_t value = 0;
  std::wstring key_name;
};

// Stores the function for `button` (208 to 214) of the current profile and sends it. Refused
// (text 841) when the button is the only one left doing the left click (mouse function 208,
// whatever the functions are called); kNotFound for a macro
// that is not stored; kInvalid for a value the page does not offer. The result's text is the
// function's text as the button now shows it.
OperationResult AssignButton(DeviceSession& session, int32_t button, const ButtonFunction& function);

}  // namespace corvid
