#!/usr/bin/env bash
# Sets up, builds and starts the program on its default account set.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target jxc jxc-cli
home="${JXC_HOME:-$PWD/build/bin}"
# A fresh data folder only when there is none: a set missing from an existing folder is
# reported by the program, never silently replaced by an empty one.
if [ ! -d "$home/data" ]; then
  JXC_HOME="$home" build/bin/jxc-cli init
fi
JXC_HOME="$home" exec build/bin/jxc "$@"
