#!/usr/bin/env bash
# Times the Corvid window on a private Xvfb display, with the virtual mouse:
#   - process start to the first fully painted main window (median and spread of N runs;
#     the window does not wait for the first device scan);
#   - resident memory once the first scan is shown;
#   - idle CPU over a period with the mouse connected (status poll included).
# When a peer GTK mouse configuration tool (piper) is installed, its start to its first
# mapped window is timed the same way for comparison.
#
#   bash bench/corvid_startup.sh [runs (default 15)] [idle seconds (default 60)]
#
# Needs a built program folder (${BUILD_DIR:-build}/Corvid) and Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
idle_seconds=${2:-60}
source bench/private_display.sh

# One start: milliseconds from the exec to the "painted" line's wall-clock time.
start_once() {
  local out="$work/trace.out"
  local begin
  begin=$(date +%s%N)
  "$corvid" --virtual-mouse --trace >"$out" 2>"$work/stderr" &
  corvid_pid=$!
  for _ in $(seq 1 500); do grep -q '^painted ' "$out" 2>/dev/null && break; sleep 0.01; done
  local painted
  painted=$(awk '/^painted /{print $4; exit}' "$out")
  kill "$corvid_pid" 2>/dev/null || true
  wait "$corvid_pid" 2>/dev/null || true
  corvid_pid=""
  [ -n "$painted" ] || { echo "no paint reported: $(grep -v "not available" "$work/stderr")" >&2; return 1; }
  echo $(( (painted - begin) / 1000 )) | awk '{printf "%.1f\n", $1 / 1000}'
}

"$corvid" --virtual-mouse --screenshot "$work/warm.png" >/dev/null 2>&1 || true  # caches warm
times=()
for _ in $(seq 1 "$runs"); do times+=("$(start_once)"); done
printf '%s\n' "${times[@]}" > "$work/times"
echo "Corvid start to first painted window, $runs runs: median $(median < "$work/times") ms," \
     "min $(sort -n "$work/times" | head -1) ms, max $(sort -n "$work/times" | tail -1) ms"

# Memory and idle CPU of one run left standing after its first scan.
"$corvid" --virtual-mouse --trace >"$work/idle.out" 2>/dev/null &
corvid_pid=$!
for _ in $(seq 1 1000); do grep -q '^scanned' "$work/idle.out" 2>/dev/null && break; sleep 0.01; done
sleep 2  # the first status refresh and the version check timer
rss_kb=$(awk '/^VmRSS/{print $2}' "/proc/$corvid_pid/status")
echo "resident memory after start: $((rss_kb / 1024)) MB ($rss_kb kB)"
ticks() { awk '{print $14 + $15}' "/proc/$corvid_pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$idle_seconds"
after=$(ticks)
awk -v t=$((after - before)) -v hz="$hz" -v s="$idle_seconds" \
    'BEGIN {printf "idle CPU over %d s with the mouse connected: %.2f %% of one core\n", s, 100 * t / hz / s}'
kill "$corvid_pid" 2>/dev/null || true
wait "$corvid_pid" 2>/dev/null || true
corvid_pid=""

if command -v piper >/dev/null && command -v xdotool >/dev/null; then
  peer=()
  for _ in $(seq 1 "$runs"); do
    begin=$(date +%s%N)
    piper >/dev/null 2>&1 &
    pid=$!
    xdotool search --sync --onlyvisible --pid "$pid" >/dev/null 2>&1
    end=$(date +%s%N)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    peer+=("$(awk -v d=$((end - begin)) 'BEGIN {printf "%.1f", d / 1e6}')")
  done
  echo "piper (GTK) start to its first mapped window: median $(printf '%s\n' "${peer[@]}" | median) ms"
else
  echo "no peer GTK mouse configuration tool (piper) installed: Corvid timed on its own"
fi
