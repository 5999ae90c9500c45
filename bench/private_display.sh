# Sourced by the window benchmarks (corvid_startup.sh, window_memory.sh) from the source
# tree's top folder: checks for the built program and Xvfb, makes a private home (so that
# each run starts like a user's and the single-instance lock is ours) and a private Xvfb
# display, and on exit ends the Corvid in $corvid_pid and the display and removes $work.
# Gives $corvid, $work, $xvfb_pid, $corvid_pid and median (of numbers on standard input).
corvid="${BUILD_DIR:-build}/Corvid/Corvid"
[ -x "$corvid" ] || { echo "build Corvid first ($corvid is missing)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
corvid_pid=""
cleanup() {
  [ -n "$corvid_pid" ] && kill "$corvid_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
export XDG_DOCUMENTS_DIR="$work/home/Documents"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$XDG_DOCUMENTS_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 number <&"$fd" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"

median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else printf "%.1f\n", (a[NR/2]+a[NR/2+1])/2}'; }
