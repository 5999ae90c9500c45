#!/usr/bin/env bash
# Sets up the machine, builds Corvid and makes its Debian package:
# ${BUILD_DIR:-build}/corvid_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
build_dir=$(cd "${BUILD_DIR:-build}" && pwd)
(cd "$build_dir" && cpack -G DEB --config CPackConfig.cmake -B "$build_dir" >&2)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build_dir/CPackConfig.cmake")
package="$build_dir/corvid_${version}_$(dpkg --print-architecture).deb"
test -f "$package"
echo "$package"
