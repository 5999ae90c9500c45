#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test, then runs each fuzz target
# for a few seconds from its seed corpus as a smoke check (CORVID_FUZZ_SECONDS, default 5;
# 0 skips it, as the sanitizer runs do).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh "$@"
(cd "${BUILD_DIR:-build}" && ctest --output-on-failure -j "$(nproc)")
fuzz_seconds=${CORVID_FUZZ_SECONDS:-5}
if [ "$fuzz_seconds" -gt 0 ]; then bash scripts/fuzz.sh "$fuzz_seconds"; fi
