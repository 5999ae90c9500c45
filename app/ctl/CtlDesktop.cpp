/*
 * Parses the `autostart` and `pointer` command words into a DesktopCommand and then runs it.
 * ParseDesktopCommand hands the words to one of two parsers according to words[0]. Each parser
 * sets the verb and, for pointer settings, either `value` (a number) or `on` (a switch); on
 * failure it leaves a message in `error`. RunDesktopCommand switches on the verb. The status and
 * show verbs print state directly; every other verb makes one autostart or pointer operation call
 * and passes its OperationResult to Report.
 */
#include "app/ctl/CtlDesktop.h"

#include "app/ProcessEnv.h"
#include "app/ctl/CtlCommands.h"
#include "core/DesktopOperations.h"
#include "platform/Text.h"

namespace corvid::ctl {

// Help text for these commands. The ranges in it are written out by hand, apart from the constants
// ParsePointer checks against.
const char kDesktopUsage[] =
    "  autostart [on|off|status]   whether the window starts with the session\n"
    "  pointer                     the desktop's pointer settings and where they are kept\n"
    "  pointer speed N             pointer speed 1-20\n"
    "  pointer precision on|off    enhanced pointer precision (acceleration)\n"
    "  pointer wheel N|page        lines per wheel notch (0-20), or one screen per notch\n"
    "  pointer double-click MS     double-click time, 200-900 ms\n";

namespace {

// Only the exact lower-case words count, so "On", "1" or "yes" set the error and give nullopt.
std::optional<bool> OnOff(const std::string& word, std::string& error) {
  if (word == "on") return true;
  if (word == "off") return false;
  error = "expected on or off, not \"" + word + "\"";
  return std::nullopt;
}

bool ParseAutostart(const std::vector<std::string>& words, DesktopCommand& command, std::string& error) {
  // A bare `autostart` means status. The comma expression stores the verb and then returns true.
  if (words.size() == 1) return command.verb = DesktopVerb::kAutostartStatus, true;
  // Any other form is checked against two words before words[1] is read.
  if (!ExpectArgs(words, 2, error)) return false;
  // `autostart status` gives the same verb as the bare form.
  if (words[1] == "status") return command.verb = DesktopVerb::kAutostartStatus, true;
  const auto on = OnOff(words[1], error);
  if (!on) return false;
  command.verb = *on ? DesktopVerb::kAutostartOn : DesktopVerb::kAutostartOff;
  return true;
}

bool ParsePointer(const std::vector<std::string>& words, DesktopCommand& command, std::string& error) {
  // A bare `pointer` prints the current settings.
  if (words.size() == 1) return command.verb = DesktopVerb::kPointerShow, true;
  // Every setting form, `wheel page` included, is three words, so words[1] and words[2] are read
  // only after this count check.
  if (!ExpectArgs(words, 3, error)) return false;
  const std::string& what = words[1];
  const std::string& value = words[2];
  std::optional<int32_t> number;
  if (what == "speed") {
    command.verb = DesktopVerb::kPointerSpeed;
    // On an out-of-range or non-numeric value, Ranged leaves `number` empty and writes the error.
    // The verb is already set, but the final return still rejects the command.
    number = Ranged(value, kPointerSpeedMin, kPointerSpeedMax, "the pointer speed", error);
  } else if (what == "precision") {
    command.verb = DesktopVerb::kPointerPrecision;
    const auto on = OnOff(value, error);
    // Precision stores a bool in `on`, not `value`, and returns here so the numeric check at the
    // end never sees an empty `number`.
    return on && (command.on = *on, true);
  } else if (what == "wheel") {
    // "page" is tested before any number parse, so it is not reported as a bad line count. Page
    // scroll carries no value.
    if (value == "page") return command.verb = DesktopVerb::kPointerPageScroll, true;
    command.verb = DesktopVerb::kPointerWheel;
    // Zero lines is accepted, unlike the speed range, which starts at kPointerSpeedMin.
    number = Ranged(value, 0, kWheelLinesMax, "the wheel lines", error);
  } else if (what == "double-click") {
    command.verb = DesktopVerb::kPointerDoubleClick;
    number = Ranged(value, kDoubleClickMinMs, kDoubleClickMaxMs, "the double-click time", error);
  } else {
    error = "unknown pointer setting \"" + what + "\"";
    return false;
  }
  // False keeps the message Ranged wrote; true stores the parsed number in `value`.
  return number && (command.value = *number, true);
}

// Reads every pointer value once, then prints them. The wheel line shows "one screen per notch" in
// place of the line count when page_scroll is set, and the last line names where speed and
// precision are kept.
int ShowPointer(const Environment& environment, std::ostream& out) {
  PointerSettings settings = DesktopPointerSettings(environment);
  const PointerValues values = settings.Read();
  out << "speed " << values.motion.speed << "\n"
      << "enhanced precision " << (values.motion.enhanced_precision ? "on" : "off") << "\n"
      << "wheel " << (values.page_scroll ? "one screen per notch" : std::to_string(values.wheel_lines) + " lines") << "\n"
      << "double-click " << values.double_click_ms << " ms\n"
      << "speed and precision kept by: " << settings.MotionBackend() << "\n";
  return kExitOk;
}

}  // namespace

// Only "autostart" is tested, so any other first word, not just "pointer", goes to ParsePointer.
// `words` must not be empty.
bool ParseDesktopCommand(const std::vector<std::string>& words, DesktopCommand& command, std::string& error) {
  return words[0] == "autostart" ? ParseAutostart(words, command, error) : ParsePointer(words, command, error);
}

int RunDesktopCommand(const DesktopCommand& command, const Environment& environment, std::ostream& out,
                      std::ostream& err) {
  // The autostart entry and the pointer settings are built for every verb, even those that use
  // neither.
  const AutostartEntry entry = ProgramAutostartEntry(kProductName, environment.program_folder);
  PointerSettings pointer = DesktopPointerSettings(environment);
  // The operation's own wide text, converted to UTF-8, is the message Report prints.
  const auto report = [&](const OperationResult& result) { return Report(result, out, err, WideToUtf8(result.text)); };
  switch (command.verb) {
    case DesktopVerb::kAutostartStatus:
      switch (QueryAutostart(entry.product)) {
        case AutostartState::kAbsent: out << "autostart off\n"; break;
        case AutostartState::kOurs: out << "autostart on\n"; break;
        // A foreign entry still counts as on; the path is printed so the user can see which file
        // is in the way.
        case AutostartState::kForeign:
          out << "autostart on (" << WideToUtf8(AutostartFilePath(entry.product)) << " was not written by Corvid)\n";
          break;
      }
      return kExitOk;
    case DesktopVerb::kAutostartOn:
    case DesktopVerb::kAutostartOff:
      // Both verbs share one call, with the bool taken from which verb it is.
      return report(SetAutostart(entry, command.verb == DesktopVerb::kAutostartOn));
    case DesktopVerb::kPointerShow: return ShowPointer(environment, out);
    case DesktopVerb::kPointerSpeed: return report(SetPointerSpeed(pointer, command.value));
    case DesktopVerb::kPointerPrecision: return report(SetPointerPrecision(pointer, command.on));
    case DesktopVerb::kPointerWheel: return report(SetScrollLines(pointer, command.value));
    case DesktopVerb::kPointerPageScroll: return report(SetPageScroll(pointer, true));
    case DesktopVerb::kPointerDoubleClick: return report(SetDoubleClickTime(pointer, command.value));
  }
  // Reached only for a verb value outside the listed cases.
  return kExitUsage;
}

}  // namespace corvid::ctl
