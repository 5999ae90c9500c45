#!/usr/bin/env bash
# The Corvid window's memory once it has shown its first device scan, on a private Xvfb
# display with the virtual mouse: resident memory (VmRSS, with its anonymous and file
# parts), proportional set size (PSS, from smaps_rollup), median and range of N runs, and
# for the last run where the memory lies, mapping by mapping: the anonymous memory (the
# heap, the large blocks and thread stacks outside it), each library, fonts and other files.
#
#   bash bench/window_memory.sh [runs (default 5)] [mappings listed (default 15)]
#
# Needs a built program folder (${BUILD_DIR:-build}/Corvid) and Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
listed=${2:-15}
source bench/private_display.sh
status_kb() { awk -v key="$1:" '$1 == key {print $2}' "/proc/$corvid_pid/status"; }
rollup_kb() { awk -v key="$1:" '$1 == key {print $2}' "/proc/$corvid_pid/smaps_rollup"; }

# One run: start, wait for the first scan to be shown, let the first status refresh and the
# version check timer pass, read the numbers, keep the mappings, end the window.
measure_once() {
  "$corvid" --virtual-mouse --trace >"$work/trace" 2>"$work/stderr" &
  corvid_pid=$!
  for _ in $(seq 1 1000); do grep -q '^scanned' "$work/trace" 2>/dev/null && break; sleep 0.01; done
  grep -q '^scanned' "$work/trace" || { echo "no scan reported: $(cat "$work/stderr")" >&2; return 1; }
  sleep 2
  echo "$(status_kb VmRSS) $(status_kb RssAnon) $(status_kb RssFile) $(rollup_kb Pss)" >>"$work/numbers"
  cp "/proc/$corvid_pid/smaps" "$work/smaps"
  kill "$corvid_pid" 2>/dev/null || true
  wait "$corvid_pid" 2>/dev/null || true
  corvid_pid=""
}

"$corvid" --virtual-mouse --screenshot "$work/warm.png" >/dev/null 2>&1 || true  # caches warm
for _ in $(seq 1 "$runs"); do measure_once; done

column() { awk -v c="$1" '{print $c}' "$work/numbers"; }
report() {
  local values middle
  values=$(column "$2")
  middle=$(median <<<"$values")
  printf '%-34s median %8.1f kB (%5.1f MiB), min %6d kB, max %6d kB\n' "$1" "$middle" \
    "$(awk -v v="$middle" 'BEGIN {print v / 1024}')" "$(sort -n <<<"$values" | head -1)" \
    "$(sort -n <<<"$values" | tail -1)"
}
echo "Corvid --virtual-mouse after its first scan, $runs runs:"
report "resident memory (VmRSS)" 1
report "  anonymous (RssAnon)" 2
report "  files and libraries (RssFile)" 3
report "proportional set size (PSS)" 4

# The last run's mappings, summed per name: Rss, Pss, and the part of it that is anonymous
# (a library's relocated data is counted with the library).
echo
echo "largest mappings of the last run (kB):"
awk '
  /^[0-9a-f]+-[0-9a-f]+ / {
    name = $6
    for (i = 7; i <= NF; ++i) name = name " " $i
    if (name == "") name = "[anonymous: large blocks, arenas, stacks]"
    else if (name ~ /\.(ttf|otf|ttc)$/) name = "[fonts] " name
    next
  }
  $1 == "Rss:" { rss[name] += $2 }
  $1 == "Pss:" { pss[name] += $2 }
  $1 == "Anonymous:" { anon[name] += $2 }
  END {
    for (n in rss) if (rss[n] > 0) printf "%8d %8d %8d  %s\n", rss[n], pss[n], anon[n], n
  }' "$work/smaps" | sort -rn | head -n "$listed" | awk 'BEGIN {printf "%8s %8s %8s  %s\n", "Rss", "Pss", "Anon", "mapping"} {print}'
