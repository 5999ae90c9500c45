# Every library comes from Debian 12 packages installed by scripts/setup.sh.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(pugixml REQUIRED)

pkg_check_modules(SQLITE3   REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(HIDAPI    REQUIRED IMPORTED_TARGET hidapi-hidraw)
pkg_check_modules(UDEV      REQUIRED IMPORTED_TARGET libudev)
pkg_check_modules(CURL      REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(CRYPTO    REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(MINIZIP   REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(ZLIB      REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(PULSE     REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(DBUS      REQUIRED IMPORTED_TARGET dbus-1)
pkg_check_modules(FFTW3F    REQUIRED IMPORTED_TARGET fftw3f)
pkg_check_modules(PULSE_SIMPLE REQUIRED IMPORTED_TARGET libpulse-simple)  # tests: playing into a private server
pkg_check_modules(XRANDR    REQUIRED IMPORTED_TARGET xrandr)           # tests: resizing a virtual screen
pkg_check_modules(XKB       REQUIRED IMPORTED_TARGET xkbcommon)
pkg_check_modules(X11       REQUIRED IMPORTED_TARGET x11 xext)
pkg_check_modules(XI        REQUIRED IMPORTED_TARGET xi)               # pointer settings: libinput properties
pkg_check_modules(GIO       REQUIRED IMPORTED_TARGET gio-2.0)          # pointer settings: GNOME's GSettings
pkg_check_modules(SYSTEMD   REQUIRED IMPORTED_TARGET libsystemd)       # tray icon: sd-bus
pkg_check_modules(CAIRO     REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGO     REQUIRED IMPORTED_TARGET pangocairo pangoft2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

# giflib ships no pkg-config file.
find_path(GIF_INCLUDE_DIR gif_lib.h REQUIRED)
find_library(GIF_LIBRARY gif REQUIRED)
add_library(Corvid::gif UNKNOWN IMPORTED)
set_target_properties(Corvid::gif PROPERTIES
  IMPORTED_LOCATION ${GIF_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${GIF_INCLUDE_DIR})
