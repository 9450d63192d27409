#!/usr/bin/env bash
# Packs the build in build/ (made by scripts/test.sh or scripts/run.sh) into the Debian
# package build/jxc_<version>_<arch>.deb and prints its path. Only what is missing or out
# of date is built first; nothing is built twice.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target jxc jxc-cli jxc_package_files jxc_goods_import_template >&2
# cpack installs into its own staging folder under build/_CPack_Packages; dpkg-shlibdeps
# reads the programs' libraries for the dependencies.
(cd build && cpack -G DEB -C RelWithDebInfo >&2)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
deb="$PWD/build/jxc_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "package.sh: $deb was not made" >&2; exit 1; }
echo "$deb"
