/*
 * Builds what the mouse-keys and performance pages read: value-box entries for a function type,
 * the function a button shows, a keyboard key looked up by its typed name, the stored report rate,
 * and the mapping between DPI slider positions and DPI values. Button functions come from the
 * settings store first, then from the device layout's factory buttons. DPI values move from the
 * slider to the store through SliderPositionOfDpi and StoreDpiValue, which only stores; sending is
 * left to SelectDpiLevel.
 */
#include "core/PageReadings.h"

#include <algorithm>

#include "catalogue/DeviceLayout.h"
#include "core/MacroOperations.h"
#include "core/PerformanceOperations.h"
#include "device/commands/PerformanceCommands.h"
#include "keys/KeyCodes.h"
#include "keys/KeyNames.h"
#include "store/ConfigKeys.h"

namespace corvid {
namespace {

// Count of slider positions, both ends included: with a minimum of 100, a maximum of 10000 and a
// step of 100 this is 9900 / 100 + 1 = 100.
constexpr int kDpiPositions = (kDpiMax - kDpiMin) / kDpiStepSize + 1;

}  // namespace

std::vector<FunctionChoice> FunctionChoices(DeviceSession& session, KeyFunctionType type) {
  std::vector<FunctionChoice> choices;
  if (type == KeyFunctionType::Macro) {
    // Macros are listed by their stored id and name, so no code list or translation is involved.
    for (const MacroEntry& macro : ListMacros(session)) choices.push_back({macro.macro_id, macro.name});
    return choices;
  }
  for (const FunctionCode& code : FunctionCodes(type)) {
    std::wstring text = session.Text(code.label);
    // Uses the code's own name only when the translated label is empty and the code has a name;
    // otherwise the translated text is kept, even if it is empty.
    choices.push_back({code.value, text.empty() && code.name ? code.name : text});
  }
  return choices;
}

ShownButtonFunction ReadButtonFunction(DeviceSession& session, int32_t button) {
  KeyAssignmentRecord stored;
  // A stored assignment wins over the layout, and only a stored row carries key text.
  if (session.Store().GetMouseKeyAssignment(session.CurrentProfile(), button, stored))
    return {static_cast<KeyFunctionType>(stored.macro_type), stored.macro_value, stored.macro_desc};
  const DeviceLayout layout = session.Layout();
  if (const LayoutButton* factory = FindLayoutButton(layout, button))
    return {static_cast<KeyFunctionType>(factory->func_type), factory->func_value, {}};
  // With neither a stored row nor a layout button, the button is shown as a mouse function whose
  // value is the button id itself.
  return {KeyFunctionType::MouseFunction, button, {}};
}

ButtonFunction KeyboardKeyByName(const std::wstring& typed) {
  ButtonFunction function;
  function.type = KeyFunctionType::KeyboardKey;
  const KeyboardLayout layout = CurrentKeyboardLayout();
  const uint32_t virtual_key = VirtualKeyFromName(typed, layout);
  // An unknown name returns the function with only its type set.
  if (virtual_key == 0) return function;
  function.value = VirtualKeyToKeyCode(virtual_key);
  // The name is looked up only when the virtual key maps to a key code, so a key without a code
  // gets no name.
  if (function.value != 0) function.key_name = VirtualKeyName(virtual_key, layout);
  return function;
}

std::optional<int32_t> StoredReportRate(DeviceSession& session) {
  return FindConfigInt(session.Store(), session.CurrentProfile(), kConfigReportRate);
}

int32_t DpiAtSliderPosition(int position) {
  // Out-of-range positions are clamped first, e.g. position 150 with 100 positions becomes 99, the
  // top DPI.
  return kDpiMin + kDpiStepSize * std::clamp(position, 0, kDpiPositions - 1);
}

std::optional<int> SliderPositionOfDpi(int32_t dpi) {
  // Rejects values off the grid as well as out of range; with minimum 100 and step 100, 150 fails
  // the remainder check.
  if (dpi < kDpiMin || dpi > kDpiMax || (dpi - kDpiMin) % kDpiStepSize != 0) return std::nullopt;
  return (dpi - kDpiMin) / kDpiStepSize;
}

OperationResult StoreDpiValue(DeviceSession& session, int level, int32_t dpi) {
  // The range checks come before the usability check, so bad arguments report kInvalid even when
  // the settings cannot be used.
  if (level < 0 || level >= kShownDpiLevels || !SliderPositionOfDpi(dpi)) return Outcome(OperationStatus::kInvalid);
  if (auto unusable = UnusableSettings(session)) return *unusable;
  const ConfigWrite stored = StoreConfigInt(session.Store(), session.CurrentProfile(), DpiGroupValueKey(level), dpi);
  if (stored != ConfigWrite::kStored) return Outcome(OperationStatus::kNotStored);
  // Success is kStoredOnly because nothing is sent here.
  return Outcome(OperationStatus::kStoredOnly);
}

}  // namespace corvid
