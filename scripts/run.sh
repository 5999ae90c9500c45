#!/usr/bin/env bash
# Sets up the machine, builds Corvid and runs its main job against the built-in virtual mouse.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec "${BUILD_DIR:-build}/Corvid/corvidctl" --virtual-mouse=cable status
