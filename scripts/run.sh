#!/usr/bin/env bash
# Sets up, builds and starts the program on its default account set.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
home="${JXC_HOME:-$PWD/build/bin}"
if [ ! -f "$home/data/jxc.mdb" ]; then
  JXC_HOME="$home" build/bin/jxc-cli init
fi
if [ -x build/bin/jxc ]; then
  JXC_HOME="$home" exec build/bin/jxc "$@"
fi
# Until the window program exists: the command-line tool on the default set.
JXC_HOME="$home" exec build/bin/jxc-cli sql "${1:-select c_name,c_jc,c_tele from jxc_company}"
