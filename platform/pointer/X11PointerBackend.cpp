// The X server's pointer: libinput's acceleration properties on every pointer device that
// has them (XInput 2), else the core pointer control that every X server has.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cstring>
#include <vector>

#include "platform/pointer/PointerSettings.h"

namespace corvid {

namespace {

// Only devices listing this property are treated as libinput pointers.
constexpr char kAccelSpeed[] = "libinput Accel Speed";
// One byte flag per profile, adaptive first and flat second.
constexpr char kAccelProfile[] = "libinput Accel Profile Enabled";

// Xlib ends the program on a connection error by default; a failed property request must not.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Owns one display connection for the span of a single call and closes it on scope exit. Copying
// is deleted so the connection is never closed twice.
class Connection {
 public:
  // An empty name passes nullptr, which makes XOpenDisplay use $DISPLAY.
  explicit Connection(const std::string& name) : display_(XOpenDisplay(name.empty() ? nullptr : name.c_str())) {}
  ~Connection() {
    if (display_) XCloseDisplay(display_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* get() const { return display_; }

 private:
  Display* display_;
};

bool HasXInput2(Display* display) {
  int opcode = 0, event = 0, error = 0;
  // XIQueryVersion is sent only after the extension is known to exist.
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return false;
  int major = 2, minor = 0;
  // Asks for version 2.0; Success means the server speaks XInput 2.
  return XIQueryVersion(display, &major, &minor) == Success;
}

// The pointer devices with libinput's acceleration speed.
std::vector<int> LibinputPointers(Display* display) {
  std::vector<int> devices;
  if (!HasXInput2(display)) return devices;
  // True asks for an existing atom only; None means no device has ever had the property, so there
  // is nothing to scan.
  const Atom speed = XInternAtom(display, kAccelSpeed, True);
  if (speed == None) return devices;
  int count = 0;
  XIDeviceInfo* info = XIQueryDevice(display, XIAllDevices, &count);
  for (int i = 0; i < count; ++i) {
    // Only enabled physical (slave) pointers are considered; master pointers and keyboards are
    // skipped.
    if (info[i].use != XISlavePointer || !info[i].enabled) continue;
    int property_count = 0;
    Atom* properties = XIListProperties(display, info[i].deviceid, &property_count);
    for (int p = 0; p < property_count; ++p) {
      if (properties[p] == speed) devices.push_back(info[i].deviceid);
    }
    XFree(properties);
  }
  XIFreeDeviceInfo(info);
  return devices;
}

struct PropertyValue {
  Atom type = None;
  int format = 0;
  std::vector<unsigned char> bytes;
  unsigned long items = 0;
};

std::optional<PropertyValue> GetProperty(Display* display, int device, const char* name) {
  const Atom property = XInternAtom(display, name, True);
  if (property == None) return std::nullopt;
  PropertyValue value;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Asks for 16 items of 32 bits at offset 0, 64 bytes at most, and False leaves the property in
  // place.
  if (XIGetProperty(display, device, property, 0, 16, False, AnyPropertyType, &value.type, &value.format, &value.items,
                    &after, &data) != Success || !data) {
    return std::nullopt;
  }
  // Xlib hands back format-32 items as longs and format-16 items as shorts, so the copied length
  // follows those sizes.
  const size_t item_size = value.format == 8 ? 1 : value.format == 16 ? sizeof(short) : sizeof(long);
  value.bytes.assign(data, data + value.items * item_size);
  XFree(data);
  return value;
}

class X11PointerBackend : public PointerBackend {
 public:
  explicit X11PointerBackend(std::string display_name) : display_name_(std::move(display_name)) {}

  std::string Name() const override { return "X server pointer"; }

  // Each check opens and closes a whole connection, so the answer reflects the server right now.
  bool Available() override {
    Connection connection(display_name_);
    return connection.get() != nullptr;
  }

  std::optional<PointerMotion> ReadMotion() override {
    Connection connection(display_name_);
    Display* display = connection.get();
    if (!display) return std::nullopt;
    // The handler stays swapped until XSync has processed the errors of every request made here,
    // so late errors also reach IgnoreXError.
    const auto old_handler = XSetErrorHandler(IgnoreXError);
    std::optional<PointerMotion> motion;
    if (const auto devices = LibinputPointers(display); !devices.empty()) {
      // Only the first libinput device is read, though writes go to all of them.
      motion = ReadLibinput(display, devices.front());
    } else {
      XPointerControl control;
      // Falls back to the core pointer control when no device has the libinput properties.
      XGetPointerControl(display, &control.numerator, &control.denominator, &control.threshold);
      motion = MotionFromXPointerControl(control);
    }
    XSync(display, False);
    XSetErrorHandler(old_handler);
    return motion;
  }

  bool WriteMotion(const PointerMotion& motion) override {
    Connection connection(display_name_);
    Display* display = connection.get();
    if (!display) return false;
    const auto old_handler = XSetErrorHandler(IgnoreXError);
    bool written = false;
    if (const auto devices = LibinputPointers(display); !devices.empty()) {
      written = true;
      // The call comes before && written, so every device is written even after one fails, and the
      // result is false if any failed.
      for (const int device : devices) written = WriteLibinput(display, device, motion) && written;
    } else {
      const XPointerControl control = MotionToXPointerControl(motion);
      // Both True flags change the acceleration and the threshold together.
      XChangePointerControl(display, True, True, control.numerator, control.denominator, control.threshold);
      written = true;
    }
    XSync(display, False);
    XSetErrorHandler(old_handler);
    return written;
  }

 private:
  static std::optional<PointerMotion> ReadLibinput(Display* display, int device) {
    const auto speed = GetProperty(display, device, kAccelSpeed);
    if (!speed || speed->format != 32 || speed->items < 1) return std::nullopt;
    float value = 0;
    long raw = 0;
    // The float sits in the low 32 bits of the long slot: those bits are taken and reinterpreted,
    // so 0.0 gives speed 10.
    std::memcpy(&raw, speed->bytes.data(), sizeof raw);
    const uint32_t bits = static_cast<uint32_t>(raw);
    std::memcpy(&value, &bits, sizeof value);
    PointerMotion motion;
    motion.speed = SpeedFromUnitScale(value);
    // Profiles: adaptive, flat[, custom]; precision is the adaptive profile.
    const auto profile = GetProperty(display, device, kAccelProfile);
    // The first flag is the adaptive profile; any other arrangement reads as precision off.
    if (profile && profile->format == 8 && !profile->bytes.empty()) motion.enhanced_precision = profile->bytes[0] != 0;
    return motion;
  }

  static bool WriteLibinput(Display* display, int device, const PointerMotion& motion) {
    const Atom speed_atom = XInternAtom(display, kAccelSpeed, True);
    const auto speed = GetProperty(display, device, kAccelSpeed);
    // A device without the speed property returns false, so the whole write reports failure.
    if (speed_atom == None || !speed) return false;
    const float value = static_cast<float>(SpeedToUnitScale(motion.speed));
    long raw = 0;
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // The float bits are zero-extended into a long, the form Xlib expects for format-32 data.
    raw = bits;
    XIChangeProperty(display, device, speed_atom, speed->type, 32, PropModeReplace,
                     reinterpret_cast<unsigned char*>(&raw), 1);
    const Atom profile_atom = XInternAtom(display, kAccelProfile, True);
    if (auto profile = GetProperty(display, device, kAccelProfile);
        profile_atom != None && profile && profile->format == 8 && profile->bytes.size() >= 2) {
      std::fill(profile->bytes.begin(), profile->bytes.end(), 0);
      // Exactly one flag is set: with three flags, precision gives [1,0,0] and no precision gives
      // [0,1,0].
      profile->bytes[motion.enhanced_precision ? 0 : 1] = 1;
      XIChangeProperty(display, device, profile_atom, XA_INTEGER, 8, PropModeReplace, profile->bytes.data(),
                       static_cast<int>(profile->bytes.size()));
    }
    // The change requests report no errors here, so true means only that the speed property was
    // found.
    return true;
  }

  std::string display_name_;
};

}  // namespace

std::unique_ptr<PointerBackend> MakeX11PointerBackend(std::string display_name) {
  return std::make_unique<X11PointerBackend>(std::move(display_name));
}

}  // namespace corvid
