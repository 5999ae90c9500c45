#!/usr/bin/env bash
# Configures and builds Corvid into ${BUILD_DIR:-build}. Extra arguments go to CMake's
# configure step, e.g. scripts/build.sh -DCORVID_SANITIZE=address
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$build_dir/Makefile" ]; then generator=(-G Ninja); fi
cmake -S . -B "$build_dir" "${generator[@]}" "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
