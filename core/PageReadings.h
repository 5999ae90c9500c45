#pragma once
// What the mouse keys and performance pages read and keep between their clicks: the value
// lists of the function type box, the function a button shows, a key typed by its name,
// the stored report rate, and the DPI of a level while its slider moves (stored, sent on
// release).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ButtonOperations.h"
#include "core/OperationResult.h"

namespace corvid {

// One entry of the value box: what it sends and what it shows.
struct FunctionChoice {
  int32_t value = 0;
  std::wstring text;
};

// The value box's entries for a function type: the code list of mouse functions, media
// functions or shortcuts with their labels in the current language, the stored macros by
// their shown names; empty for a keyboard key (the key field takes it) and any other type.
std::vector<FunctionChoice> FunctionChoices(DeviceSession& session, KeyFunctionType type);

// What the page shows for `button` of the current profile: its stored function, else its
// factory function from the layout. `key_name` is the stored text of a keyboard key.
struct ShownButtonFunction {
  KeyFunctionType type = KeyFunctionType::MouseFunction;
  int32_t value = 0;
  std::wstring key_name;
};
ShownButtonFunction ReadButtonFunction(DeviceSession& session, int32_t button);

// A keyboard key given by its name as the user's layout labels it (letters in either case):
// the function with the key's code and its canonical name; value 0 when no key has that
// name.
ButtonFunction KeyboardKeyByName(const std::wstring& typed);

// The stored report-rate code of the current profile, as stored (any number); nothing when
// the profile has no such row.
std::optional<int32_t> StoredReportRate(DeviceSession& session);

// The DPI slider's table: position 0 is 100, each step 100 more, 100 positions. Positions
// outside it are taken as its nearest end.
int32_t DpiAtSliderPosition(int position);
// The position of a DPI that is in the table; nothing for any other value.
std::optional<int> SliderPositionOfDpi(int32_t dpi);

// Stores `dpi` as the value of `level` (0 to 5) of the current profile without sending it:
// the slider's moves store, its release sends (SelectDpiLevel). kInvalid for a level or DPI
// outside their ranges, kNotStored when the row could not be written.
OperationResult StoreDpiValue(DeviceSession& session, int level, int32_t dpi);

}  // namespace corvid
