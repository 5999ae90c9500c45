/*
 * Turns desktop-side settings into operation results: autostart through the platform autostart
 * functions, and pointer speed, precision, wheel and double-click time through PointerSettings.
 * Each setter rejects an out-of-range value with kInvalid before writing anything. It then maps
 * the PointerWrite it gets back (which backend applied the value, whether the settings file kept
 * it) to a status and a text. Speed and precision count as done only when a desktop backend
 * applied them; the wheel and double-click time also count as done when only the settings file
 * kept them.
 */
#include "core/DesktopOperations.h"

#include "platform/Text.h"

namespace corvid {

namespace {

constexpr wchar_t kSettingsFileProblem[] = L"the settings file could not be written";

// Speed and precision belong to the desktop: kept only in our file they do not act.
OperationResult MotionResult(const PointerWrite& write, std::wstring text) {
  // A non-empty backend name means the desktop took the value: the text reads, for example,
  // "pointer speed 7 (backend)", and a failed file write only adds storage_problem.
  if (!write.applied_by.empty()) {
    OperationResult result = Outcome(OperationStatus::kDone, text + L" (" + Utf8ToWide(write.applied_by) + L")");
    if (!write.kept) result.storage_problem = kSettingsFileProblem;
    return result;
  }
  // Kept in the file but applied by no backend gives kStoredOnly, since only a desktop setting
  // makes speed or precision act.
  if (write.kept) {
    return Outcome(OperationStatus::kStoredOnly, text + L" kept in the settings file: no desktop setting took it");
  }
  return Outcome(OperationStatus::kNotStored, L"the pointer settings could not be stored");
}

// The wheel (and the double-click time where the desktop has none) live in our file.
OperationResult KeptResult(const PointerWrite& write, std::wstring text) {
  if (write.applied_by.empty() && !write.kept) {
    return Outcome(OperationStatus::kNotStored, L"the pointer settings could not be stored");
  }
  // With no backend, the settings file is named as the one that applied the value, so a kept wheel
  // value reads kDone, e.g. "5 lines per wheel notch (settings file)".
  return MotionResult(write.applied_by.empty() ? PointerWrite{"settings file", write.kept} : write, std::move(text));
}

}  // namespace

// Any state but kAbsent checks the box, including an entry this program did not write.
bool AutostartChecked(const std::wstring& product) { return QueryAutostart(product) != AutostartState::kAbsent; }

OperationResult SetAutostart(const AutostartEntry& entry, bool on) {
  const AutostartChange change = on ? EnableAutostart(entry) : DisableAutostart(entry.product);
  // The path is read for the result text whichever way the change went.
  const std::wstring path = AutostartFilePath(entry.product);
  switch (change) {
    case AutostartChange::kDone:
      return Outcome(OperationStatus::kDone, on ? L"starts with the session: " + path : L"does not start with the session");
    case AutostartChange::kForeignKept:
      return Outcome(OperationStatus::kRefused, path + L" was not written by this program and is left as it is");
    case AutostartChange::kFolderUnusable:
      return Outcome(OperationStatus::kNotStored, L"the autostart folder cannot be created: " + path);
    case AutostartChange::kWriteFailed:
      return Outcome(OperationStatus::kNotStored, L"the autostart entry cannot be changed: " + path);
    case AutostartChange::kInvalidEntry:
      return Outcome(OperationStatus::kInvalid, L"the program's path cannot be written into an autostart entry");
  }
  // Reached only by a value outside the listed changes.
  return Outcome(OperationStatus::kNotStored);
}

PointerSettings DesktopPointerSettings(const Environment& environment) {
  return PointerSettings::ForDesktop(environment.Settings());
}

OperationResult SetPointerSpeed(PointerSettings& settings, int speed) {
  if (speed < kPointerSpeedMin || speed > kPointerSpeedMax) return Outcome(OperationStatus::kInvalid);
  // Speed and precision are written together, so the current motion is read first and the
  // unchanged field goes back as it stands.
  PointerMotion motion = settings.Read().motion;
  motion.speed = speed;
  return MotionResult(settings.SetMotion(motion), L"pointer speed " + std::to_wstring(speed));
}

OperationResult SetPointerPrecision(PointerSettings& settings, bool enhanced) {
  PointerMotion motion = settings.Read().motion;
  motion.enhanced_precision = enhanced;
  return MotionResult(settings.SetMotion(motion), enhanced ? L"enhanced precision on" : L"enhanced precision off");
}

OperationResult SetScrollLines(PointerSettings& settings, int lines) {
  // 0 lines is accepted; every call here passes page scroll off.
  if (lines < 0 || lines > kWheelLinesMax) return Outcome(OperationStatus::kInvalid);
  return KeptResult(settings.SetWheel(lines, false), std::to_wstring(lines) + L" lines per wheel notch");
}

OperationResult SetPageScroll(PointerSettings& settings, bool on) {
  return on ? KeptResult(settings.SetWheel(0, true), L"one screen per wheel notch")
            : KeptResult(settings.SetWheel(3, false), L"3 lines per wheel notch");
}

OperationResult SetDoubleClickTime(PointerSettings& settings, int ms) {
  if (ms < kDoubleClickMinMs || ms > kDoubleClickMaxMs) return Outcome(OperationStatus::kInvalid);
  return KeptResult(settings.SetDoubleClick(ms), L"double-click time " + std::to_wstring(ms) + L" ms");
}

}  // namespace corvid
