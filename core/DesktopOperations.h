#pragma once
// The settings page's desktop operations: starting with the session (autostart) and the
// desktop's pointer settings of the performance page. Neither touches the mouse or the
// settings database; both front ends call these.

#include <string>

#include "core/OperationResult.h"
#include "platform/Environment.h"
#include "platform/autostart/Autostart.h"
#include "platform/pointer/PointerSettings.h"

namespace corvid {

// The autostart box: checked when an entry of that name exists, ours or not.
bool AutostartChecked(const std::wstring& product);

// Writes (on) or removes (off) our entry. kRefused when a file we did not write is in the
// way (it is left alone: the box stays checked), kNotStored when the folder or file cannot
// be written (the box shows the state QueryAutostart reads afterwards), kInvalid when the
// program's path cannot be written into an entry.
OperationResult SetAutostart(const AutostartEntry& entry, bool on);

// The desktop's pointer settings for this environment's settings file.
PointerSettings DesktopPointerSettings(const Environment& environment);

// Each operation checks its value (kInvalid: nothing changed) and reports where it went:
// kDone when the desktop took it (text names the backend) or, for the wheel and the
// double-click time, when the settings file keeps it; kStoredOnly when speed or precision
// could only be kept in the settings file; kNotStored when nothing took it. A desktop that
// took the value while the settings file could not be written is named in storage_problem.
OperationResult SetPointerSpeed(PointerSettings& settings, int speed);  // 1..20
OperationResult SetPointerPrecision(PointerSettings& settings, bool enhanced);
// Lines per notch, 0..20; turns one screen per notch off.
OperationResult SetScrollLines(PointerSettings& settings, int lines);
// On: one screen per notch (the lines show 0); off: 3 lines.
OperationResult SetPageScroll(PointerSettings& settings, bool on);
OperationResult SetDoubleClickTime(PointerSettings& settings, int ms);  // 200..900

}  // namespace corvid
