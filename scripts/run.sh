#!/usr/bin/env bash
# Sets up the machine, builds Corvid and starts the window against the built-in virtual
# mouse. On a machine with no display it starts the window under a private Xvfb instead,
# writes a screenshot (PNG) after the first device scan, prints its path and ends with 0.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
build_dir=${BUILD_DIR:-build}
corvid="$build_dir/Corvid/Corvid"

if [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
  exec "$corvid" --virtual-mouse
fi

# No display: a private Xvfb for one screenshot of the window after its first scan.
shot="$(pwd)/$build_dir/corvid-screenshot.png"
fd_pipe=$(mktemp -u)
mkfifo "$fd_pipe"
exec {fd}<>"$fd_pipe"
rm -f "$fd_pipe"
Xvfb -displayfd "$fd" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
read -r -t 10 number <&"$fd" || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
rm -f "$shot"
DISPLAY=":$number" "$corvid" --virtual-mouse --screenshot "$shot"
# A Corvid already running for this user answers the start itself (and takes no picture).
[ -f "$shot" ] || { echo "run.sh: no screenshot was written (is Corvid already running?)" >&2; exit 1; }
echo "$shot"
