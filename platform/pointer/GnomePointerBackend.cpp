// GNOME's pointer settings through GSettings. Only used where something reads them: with the
// memory backend (no dconf) a value would vanish, and without GNOME's settings daemon or
// compositor nothing applies it.

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "platform/pointer/PointerSettings.h"

namespace corvid {

namespace {

constexpr char kMouseSchema[] = "org.gnome.desktop.peripherals.mouse";

bool DesktopReadsGnomeSettings() {
  const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
  if (!desktops) return false;
  const std::string list = std::string(":") + desktops + ":";
  for (const char* name : {":GNOME:", ":GNOME-Classic:", ":Unity:", ":Budgie:", ":ubuntu:"}) {
    if (list.find(name) != std::string::npos) return true;
  }
  return false;
}

bool SessionBusReachable() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat info {};
  return runtime && stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// A backend that keeps what is written: dconf reaches its writer over the session bus, the
// key file needs nothing; the memory backend forgets everything.
bool SettingsBackendKeepsValues() {
  GSettingsBackend* backend = g_settings_backend_get_default();
  const char* type = G_OBJECT_TYPE_NAME(backend);
  const bool memory = std::strstr(type, "Memory") != nullptr || std::strstr(type, "Null") != nullptr;
  const bool dconf = std::strstr(type, "DConf") != nullptr;
  g_object_unref(backend);
  return !memory && (!dconf || SessionBusReachable());
}

class GnomePointerBackend : public PointerBackend {
 public:
  std::string Name() const override { return "GNOME settings"; }

  bool Available() override {
    if (!DesktopReadsGnomeSettings()) return false;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return false;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kMouseSchema, TRUE);
    if (!schema) return false;
    const bool complete = g_settings_schema_has_key(schema, "speed") && g_settings_schema_has_key(schema, "accel-profile");
    double_click_ = g_settings_schema_has_key(schema, "double-click");
    g_settings_schema_unref(schema);
    ready_ = complete && SettingsBackendKeepsValues();
    return ready_;
  }

  // GSettings ends the program on a schema or key that is not installed: nothing is touched
  // before Available() has found them.
  std::optional<PointerMotion> ReadMotion() override {
    if (!ready_) return std::nullopt;
    GSettings* settings = g_settings_new(kMouseSchema);
    PointerMotion motion;
    motion.speed = SpeedFromUnitScale(g_settings_get_double(settings, "speed"));
    gchar* profile = g_settings_get_string(settings, "accel-profile");
    motion.enhanced_precision = std::strcmp(profile, "flat") != 0;
    g_free(profile);
    g_object_unref(settings);
    return motion;
  }

  bool WriteMotion(const PointerMotion& motion) override {
    if (!ready_) return false;
    GSettings* settings = g_settings_new(kMouseSchema);
    const bool written = g_settings_set_double(settings, "speed", SpeedToUnitScale(motion.speed)) &&
                         g_settings_set_string(settings, "accel-profile", motion.enhanced_precision ? "adaptive" : "flat");
    g_settings_sync();
    g_object_unref(settings);
    return written;
  }

  std::optional<int> ReadDoubleClick() override {
    if (!ready_ || !double_click_) return std::nullopt;
    GSettings* settings = g_settings_new(kMouseSchema);
    const int ms = g_settings_get_int(settings, "double-click");
    g_object_unref(settings);
    return ms;
  }

  bool WriteDoubleClick(int ms) override {
    if (!ready_ || !double_click_) return false;
    GSettings* settings = g_settings_new(kMouseSchema);
    const bool written = g_settings_set_int(settings, "double-click", ms);
    g_settings_sync();
    g_object_unref(settings);
    return written;
  }

 private:
  bool ready_ = false;
  bool double_click_ = false;
};

}  // namespace

std::unique_ptr<PointerBackend> MakeGnomePointerBackend() { return std::make_unique<GnomePointerBackend>(); }

}  // namespace corvid
