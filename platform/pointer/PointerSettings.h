#pragma once
// The desktop's pointer settings shown on the performance page: pointer speed 1-20 and
// enhanced precision (acceleration), wheel lines or a page per notch, and the double-click
// time. Each desktop keeps them differently; a backend stands for one way, and the first
// that works wins: the GNOME settings (GSettings), else the X server's pointer, else only our
// settings file. The values always go to the settings file too, so they are kept when no
// backend takes them. The mapping of each range is in platform/README.md.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/SettingsFile.h"

namespace corvid {

inline constexpr int kPointerSpeedMin = 1;
inline constexpr int kPointerSpeedMax = 20;
inline constexpr int kPointerSpeedDefault = 10;
inline constexpr int kWheelLinesMax = 20;
inline constexpr int kDoubleClickMinMs = 200;
inline constexpr int kDoubleClickMaxMs = 900;

struct PointerMotion {
  int speed = kPointerSpeedDefault;  // 1..20
  bool enhanced_precision = true;    // acceleration on
  bool operator==(const PointerMotion&) const = default;
};

struct PointerValues {
  PointerMotion motion;
  int wheel_lines = 3;      // 0..20 lines per notch
  bool page_scroll = false; // one screen per notch (the lines are kept for unchecking)
  int double_click_ms = 500;
  bool operator==(const PointerValues&) const = default;
};

// Speed 1..20 on a [-1, 1] scale (libinput's and GNOME's): 10 is 0, 1 is -1, 20 is 1, each
// half linear. Reading takes the nearest speed, so every speed comes back as itself.
double SpeedToUnitScale(int speed);
int SpeedFromUnitScale(double value);

// Speed 1..20 as the X server's pointer acceleration (speed / 10), and precision as its
// threshold: 4 pixels with precision (slow moves stay exact, faster ones are accelerated),
// 0 without (every move is scaled alike).
struct XPointerControl {
  int numerator = 10;
  int denominator = 10;
  int threshold = 4;
};
XPointerControl MotionToXPointerControl(const PointerMotion& motion);
PointerMotion MotionFromXPointerControl(const XPointerControl& control);

class PointerBackend {
 public:
  virtual ~PointerBackend() = default;
  virtual std::string Name() const = 0;
  // Whether this backend can serve now (asked at every read and write: a desktop may start
  // or end its settings service meanwhile).
  virtual bool Available() = 0;
  virtual std::optional<PointerMotion> ReadMotion() = 0;
  virtual bool WriteMotion(const PointerMotion& motion) = 0;
  // The desktop's double-click time, where it keeps one.
  virtual std::optional<int> ReadDoubleClick() { return std::nullopt; }
  virtual bool WriteDoubleClick(int) { return false; }
};

// GNOME's org.gnome.desktop.peripherals.mouse through GSettings: speed, accel-profile and
// double-click. Available where the schema is installed, the settings go to a real backend
// (dconf with a session bus, or the key file) and the desktop is one that reads them.
std::unique_ptr<PointerBackend> MakeGnomePointerBackend();
// The X server's pointer on a connection of its own per call: the libinput acceleration
// properties of every pointer device that has them (XInput 2), else XChangePointerControl.
// `display_name` empty: $DISPLAY.
std::unique_ptr<PointerBackend> MakeX11PointerBackend(std::string display_name = {});

struct PointerWrite {
  std::string applied_by;  // the desktop backend that took the value; empty when none did
  bool kept = false;       // written to our settings file
};

class PointerSettings {
 public:
  // Backends in the order they are tried.
  PointerSettings(SettingsFile file, std::vector<std::unique_ptr<PointerBackend>> backends);
  // GNOME, then X11.
  static PointerSettings ForDesktop(SettingsFile file);

  // Speed and precision from the first available backend that reads them, else from the
  // file; wheel and page scroll from the file; the double-click time from the first backend
  // that keeps one, else from the file. Values out of their ranges read as the defaults.
  PointerValues Read();
  // The name of the backend a read or write of the motion uses now; "settings file" when none.
  std::string MotionBackend();

  PointerWrite SetMotion(const PointerMotion& motion);
  PointerWrite SetWheel(int lines, bool page_scroll);
  PointerWrite SetDoubleClick(int ms);

 private:
  PointerValues ReadKept() const;
  bool Keep(const PointerValues& values) const;

  SettingsFile file_;
  std::vector<std::unique_ptr<PointerBackend>> backends_;
};

}  // namespace corvid
