#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Corvid needs.
# Idempotent and non-interactive: packages already present are left alone and the
# package lists are refreshed only when something is missing.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config python3 ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  # core libraries
  libsqlite3-dev sqlite3 libpugixml-dev libhidapi-dev libudev-dev
  libcurl4-openssl-dev libssl-dev libminizip-dev zlib1g-dev
  libpulse-dev libxkbcommon-dev libdbus-1-dev
  # music mode: the spectrum, and a sound server for its tests
  libfftw3-dev pulseaudio pulseaudio-utils
  # toolkit: windows, drawing, text, images, fonts
  libx11-dev libxext-dev libxrandr-dev libcairo2-dev libpango1.0-dev libgif-dev
  libfontconfig-dev fonts-open-sans fonts-wqy-microhei
  # fuzzing (clang's libFuzzer) and the update tests' https server certificate
  clang libclang-rt-14-dev openssl
  # looking at the program without a display
  xvfb xdotool x11-apps imagemagick xdg-utils
  # file choice: the portal tests run their own session bus
  dbus-daemon
  # desktop: the tray icon over sd-bus, the pointer settings (GNOME's GSettings, libinput's
  # properties through XInput 2) and the schema they are read from
  libsystemd-dev libglib2.0-dev libxi-dev gsettings-desktop-schemas
  # installing and packaging: udev's pkg-config file names its rules folder; the validators
  # of the desktop entry, the AppStream file and the man pages; cpack's dpkg-shlibdeps
  udev desktop-file-utils appstream man-db groff-base dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"
