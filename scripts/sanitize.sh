#!/usr/bin/env bash
# Builds and tests under a sanitizer: scripts/sanitize.sh address|thread
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:?usage: scripts/sanitize.sh address|thread}
export BUILD_DIR=build-$kind
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export CORVID_FUZZ_SECONDS=0  # the fuzz targets have a build of their own
bash scripts/test.sh -DCORVID_SANITIZE="$kind" -DCORVID_BUILD_BENCH=OFF
