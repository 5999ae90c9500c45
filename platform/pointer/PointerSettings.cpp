/*
 * Reads and writes the pointer settings through an ordered list of backends and keeps a copy of
 * every value in the settings file. Read starts from the file's values, then lets the first
 * available backend that answers replace the motion and, separately, the double-click time. Each
 * setter first offers its value to the backends in order and stops at the first that takes it. It
 * then re-reads everything, overlays the new value and rewrites the whole set to the file. The
 * speed conversions map 1..20 onto libinput's [-1, 1] scale and onto X pointer acceleration.
 */
#include "platform/pointer/PointerSettings.h"

#include <algorithm>
#include <cmath>

namespace corvid {

namespace {

// ReadKept ignores every other key unless this one reads exactly 1, and Keep writes it only after
// all the values.
constexpr wchar_t kKeptMark[] = L"pointer_kept";
constexpr wchar_t kSpeedKey[] = L"pointer_speed";
constexpr wchar_t kPrecisionKey[] = L"pointer_precision";
constexpr wchar_t kWheelLinesKey[] = L"wheel_scroll_lines";
constexpr wchar_t kPageScrollKey[] = L"wheel_page_scroll";
constexpr wchar_t kDoubleClickKey[] = L"double_click_time";
// Returned by MotionBackend when no backend reads the motion.
constexpr char kSettingsFileName[] = "settings file";

// Both ends are inclusive.
bool InRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

double SpeedToUnitScale(int speed) {
  speed = std::clamp(speed, kPointerSpeedMin, kPointerSpeedMax);
  // The halves have different spans, 9 below and 10 above: speed 1 gives (1-10)/9 = -1, speed 5
  // gives -5/9 ≈ -0.556, and speed 20 gives 10/10 = 1.
  if (speed <= kPointerSpeedDefault) return (speed - kPointerSpeedDefault) / double(kPointerSpeedDefault - kPointerSpeedMin);
  return (speed - kPointerSpeedDefault) / double(kPointerSpeedMax - kPointerSpeedDefault);
}

int SpeedFromUnitScale(double value) {
  // A NaN or infinite value yields the default speed rather than a clamped end.
  if (!std::isfinite(value)) return kPointerSpeedDefault;
  value = std::clamp(value, -1.0, 1.0);
  const double span = value <= 0 ? kPointerSpeedDefault - kPointerSpeedMin : kPointerSpeedMax - kPointerSpeedDefault;
  // The span is chosen by the sign, mirroring SpeedToUnitScale: -0.556 * 9 = -5.0, which rounds to
  // speed 5, so every speed makes the round trip.
  return static_cast<int>(std::lround(kPointerSpeedDefault + value * span));
}

XPointerControl MotionToXPointerControl(const PointerMotion& motion) {
  // Speed over a fixed denominator of 10: speed 15 becomes 15/10, an acceleration of 1.5.
  return {std::clamp(motion.speed, kPointerSpeedMin, kPointerSpeedMax), 10, motion.enhanced_precision ? 4 : 0};
}

PointerMotion MotionFromXPointerControl(const XPointerControl& control) {
  PointerMotion motion;
  if (control.denominator > 0 && control.numerator > 0) {
    // The fraction is rescaled to tenths, so 3/2 gives 15. A zero or negative numerator or
    // denominator leaves the default speed of 10.
    const long speed = std::lround(control.numerator * 10.0 / control.denominator);
    motion.speed = static_cast<int>(std::clamp<long>(speed, kPointerSpeedMin, kPointerSpeedMax));
  }
  // Any positive threshold counts as precision, not only 4.
  motion.enhanced_precision = control.threshold > 0;
  return motion;
}

PointerSettings::PointerSettings(SettingsFile file, std::vector<std::unique_ptr<PointerBackend>> backends)
    : file_(std::move(file)), backends_(std::move(backends)) {}

PointerSettings PointerSettings::ForDesktop(SettingsFile file) {
  std::vector<std::unique_ptr<PointerBackend>> backends;
  backends.push_back(MakeGnomePointerBackend());
  backends.push_back(MakeX11PointerBackend());
  return PointerSettings(std::move(file), std::move(backends));
}

PointerValues PointerSettings::ReadKept() const {
  PointerValues values;
  // Without the mark, all defaults are returned, even when some keys hold values.
  if (file_.ReadSettingInt(kKeptMark) != 1) return values;
  const int speed = file_.ReadSettingInt(kSpeedKey);
  // A stored value out of range leaves the default in place; the same holds below for lines and
  // the double-click time.
  if (InRange(speed, kPointerSpeedMin, kPointerSpeedMax)) values.motion.speed = speed;
  values.motion.enhanced_precision = file_.ReadSettingInt(kPrecisionKey) != 0;
  const int lines = file_.ReadSettingInt(kWheelLinesKey);
  if (InRange(lines, 0, kWheelLinesMax)) values.wheel_lines = lines;
  values.page_scroll = file_.ReadSettingInt(kPageScrollKey) == 1;
  const int double_click = file_.ReadSettingInt(kDoubleClickKey);
  if (InRange(double_click, kDoubleClickMinMs, kDoubleClickMaxMs)) values.double_click_ms = double_click;
  return values;
}

bool PointerSettings::Keep(const PointerValues& values) const {
  // The && chain stops at the first failed write, so the mark is not written and the result is
  // false.
  const auto text = [](long long n) { return std::to_wstring(n); };
  // The mark goes last: a file whose writes stopped half-way still reads as complete values
  // or as none.
  return file_.WriteSettingString(kSpeedKey, text(values.motion.speed)) &&
         file_.WriteSettingString(kPrecisionKey, text(values.motion.enhanced_precision ? 1 : 0)) &&
         file_.WriteSettingString(kWheelLinesKey, text(values.wheel_lines)) &&
         file_.WriteSettingString(kPageScrollKey, text(values.page_scroll ? 1 : 0)) &&
         file_.WriteSettingString(kDoubleClickKey, text(values.double_click_ms)) &&
         file_.WriteSettingString(kKeptMark, L"1");
}

PointerValues PointerSettings::Read() {
  PointerValues values = ReadKept();
  bool motion_read = false, double_click_read = false;
  for (const auto& backend : backends_) {
    // Once both parts are found, the remaining backends are skipped without asking Available,
    // which can be costly.
    if ((motion_read && double_click_read) || !backend->Available()) continue;
    if (!motion_read) {
      if (const auto motion = backend->ReadMotion()) values.motion = *motion, motion_read = true;
    }
    if (!double_click_read) {
      // A backend value outside 200..900 is ignored, and the next backend gets its turn.
      if (const auto ms = backend->ReadDoubleClick(); ms && InRange(*ms, kDoubleClickMinMs, kDoubleClickMaxMs)) {
        values.double_click_ms = *ms, double_click_read = true;
      }
    }
  }
  return values;
}

std::string PointerSettings::MotionBackend() {
  for (const auto& backend : backends_) {
    // Probes with a real ReadMotion, so a backend that is available but cannot read is passed
    // over.
    if (backend->Available() && backend->ReadMotion()) return backend->Name();
  }
  return kSettingsFileName;
}

PointerWrite PointerSettings::SetMotion(const PointerMotion& motion) {
  PointerWrite result;
  for (const auto& backend : backends_) {
    if (backend->Available() && backend->WriteMotion(motion)) {
      result.applied_by = backend->Name();
      break;
    }
  }
  // Re-reading keeps the fields not being set at their current values, from the backends or the
  // file, when Keep rewrites all of them.
  PointerValues values = Read();
  values.motion = motion;
  // The file is written whether or not any backend took the value.
  result.kept = Keep(values);
  return result;
}

PointerWrite PointerSettings::SetWheel(int lines, bool page_scroll) {
  PointerValues values = Read();
  // The wheel has no backend: it is kept only in the file, and applied_by stays empty.
  values.wheel_lines = std::clamp(lines, 0, kWheelLinesMax);
  values.page_scroll = page_scroll;
  PointerWrite result;
  result.kept = Keep(values);
  return result;
}

PointerWrite PointerSettings::SetDoubleClick(int ms) {
  // Clamped before any backend sees it: 100 becomes 200.
  ms = std::clamp(ms, kDoubleClickMinMs, kDoubleClickMaxMs);
  PointerWrite result;
  for (const auto& backend : backends_) {
    if (backend->Available() && backend->WriteDoubleClick(ms)) {
      result.applied_by = backend->Name();
      break;
    }
  }
  PointerValues values = Read();
  values.double_click_ms = ms;
  result.kept = Keep(values);
  return result;
}

}  // namespace corvid
