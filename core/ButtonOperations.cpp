/*
 * Builds the mouse keys page from the selected model's layout and the settings store, and assigns
 * functions to buttons. A button's function is its stored row for the current profile when one
 * exists; otherwise it is the factory type and value from the layout. The shown text follows the
 * same order, then falls back to a language text and then to a catalogued function label.
 * Assigning validates the function, derives its text and applies the left-button guard to every
 * layout button's current function before storing the row and sending it through StoreAndRun.
 */
#include "core/ButtonOperations.h"

#include "platform/Text.h"

namespace corvid {
namespace {

// A label's text in the current language, or the built-in name when the language file
// has none.
std::wstring LabelText(const DeviceSession& session, int number, const wchar_t* fallback) {
  // An empty language text gives way to the built-in name; a null fallback leaves the empty text.
  std::wstring text = session.Text(number);
  return text.empty() && fallback ? fallback : text;
}

std::wstring FunctionLabel(const DeviceSession& session, KeyFunctionType type, int32_t value) {
  // A value with no catalogued function code gives empty text rather than a label.
  const FunctionCode* code = FindFunctionCode(type, value);
  return code ? LabelText(session, code->label, code->name) : std::wstring();
}

// What a button shows: its stored function's text, or its factory function's label.
std::wstring ShownFunctionText(DeviceSession& session, const LayoutButton& button) {
  KeyAssignmentRecord row;
  // A stored row wins: its description is the text saved when the function was assigned.
  if (session.Store().GetMouseKeyAssignment(session.CurrentProfile(), button.key_value, row)) return row.macro_desc;
  // The layout's description is used only by its leading number, as a language text number.
  const std::wstring label = session.Text(ParseLeadingInt(button.func_desc));
  if (!label.empty()) return label;
  return FunctionLabel(session, static_cast<KeyFunctionType>(button.func_type), button.func_value);
}

// What a button does now: its stored row, else its factory function from the layout.
KeyAssignmentRecord CurrentFunction(DeviceSession& session, const LayoutButton& button) {
  KeyAssignmentRecord factory;
  factory.key_code = button.key_value;
  factory.macro_type = button.func_type;
  factory.macro_value = button.func_value;
  KeyAssignmentRecord stored;
  const bool has_row = session.Store().GetMouseKeyAssignment(session.CurrentProfile(), button.key_value, stored);
  // ResolveButtonFunction gets null when the profile has no row, so the factory record decides.
  return ResolveButtonFunction(has_row ? &stored : nullptr, factory);
}

bool LeftButtonGuardRefusesFor(DeviceSession& session, const DeviceLayout& layout, int32_t button) {
  const LayoutButton* selected = FindLayoutButton(layout, button);
  // A button that is not in the layout is never refused.
  if (!selected) return false;
  std::vector<KeyAssignmentRecord> functions;
  // The guard sees every layout button's current function, factory ones included, not only the
  // stored rows.
  for (const auto& each : layout.buttons) functions.push_back(CurrentFunction(session, each));
  return LeftButtonGuardRefuses(CurrentFunction(session, *selected), functions);
}

// The types the button page offers, each with a value it can send.
bool IsAssignable(const ButtonFunction& function) {
  switch (function.type) {
    // A keyboard key must be a one-byte key code, 1 to 255; 0 is refused.
    case KeyFunctionType::KeyboardKey: return function.value > 0 && function.value <= 0xFF;
    case KeyFunctionType::Macro: return function.value > 0;
    case KeyFunctionType::MouseFunction:
    case KeyFunctionType::MediaFunction:
    // These types are accepted only for values with a catalogued function code, which also
    // supplies their label.
    case KeyFunctionType::Shortcut: return FindFunctionCode(function.type, function.value) != nullptr;
    default: return false;
  }
}

}  // namespace

std::vector<ButtonEntry> ListButtons(DeviceSession& session) {
  std::vector<ButtonEntry> entries;
  for (const auto& button : session.Layout().buttons) {
    entries.push_back({button.key_value, session.Text(ParseLeadingInt(button.name)), ShownFunctionText(session, button)});
  }
  return entries;
}

OperationResult AssignButton(DeviceSession& session, int32_t button, const ButtonFunction& function) {
  if (!IsMouseButtonCode(button) || !IsAssignable(function)) return Outcome(OperationStatus::kInvalid);
  if (auto unusable = UnusableSettings(session)) return *unusable;
  std::wstring desc;
  if (function.type == KeyFunctionType::KeyboardKey) {
    desc = function.key_name;
  } else if (function.type == KeyFunctionType::Macro) {
    MacroRecord macro;
    // A macro id with no stored macro stops here, before the guard or any store.
    if (!session.Store().GetMacro(function.value, macro)) return Outcome(OperationStatus::kNotFound);
    desc = macro.name;
  } else {
    desc = FunctionLabel(session, function.type, function.value);
  }

  // The guard weighs the button's function before this change against every button's current
  // function.
  if (LeftButtonGuardRefusesFor(session, session.Layout(), button)) {
    return Outcome(OperationStatus::kRefused,
                   LabelText(session, kLeftButtonGuardText, L"At least one button must keep the left-click function."));
  }

  const KeyAssignmentRecord row =
      MakeButtonAssignment(session.CurrentProfile(), button, function.type, function.value, desc);
  session.State().selected_button = button;
  return StoreAndRun(
      session, [&] { return session.Store().SetMouseKeyAssignment(row) != 0 ? ConfigWrite::kStored : ConfigWrite::kFailed; },
      WorkerTask::SendButtonAssignment, desc);
}

}  // namespace corvid
