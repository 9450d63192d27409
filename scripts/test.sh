#!/usr/bin/env bash
# Installs what is missing, builds everything once with Ninja and runs every test, the logic
# suites on both engines (their _pg twins on a throw-away PostgreSQL cluster); then the engine
# and the ledgers once more under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# translator under libFuzzer for a bounded time ($JXC_FUZZ_SECONDS, 60 by default; 0 skips the
# fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
export QT_QPA_PLATFORM=offscreen

# The cluster lives in a temporary folder and goes with it, whether the tests pass or not.
pgdir=$(mktemp -d /tmp/jxc-pg.XXXXXX)
trap './scripts/pg_cluster.sh stop "$pgdir"' EXIT
trap 'exit 130' INT TERM
pgsettings=$(./scripts/pg_cluster.sh start "$pgdir")
export $pgsettings
ctest --test-dir build --output-on-failure -j2
./scripts/crash_test.sh build/bin/jxc-cli # kills at every step of backup, restore, year-end
./scripts/pg_cluster.sh stop "$pgdir"
unset JXC_TEST_PGHOST JXC_TEST_PGPORT JXC_TEST_PGUSER
./scripts/package_test.sh "$(./scripts/package.sh)" # the package of this build, run as installed

# A second, small build: engine and ledger sources with their tests, and the fuzz target.
cmake -S fuzz -B build-san -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-san
ctest --test-dir build-san --output-on-failure -j2

seconds="${JXC_FUZZ_SECONDS:-60}"
if [ "$seconds" -gt 0 ]; then
  # Seeds: every statement the system runs, one file each.
  corpus=build-san/corpus
  mkdir -p "$corpus"
  awk -v dir="$corpus" '
    /^;;$/ { if (s != "") { n++; f = dir "/seed" n; printf "%s", s > f; close(f) } s = ""; next }
    /^-- / && s == "" { next }
    { s = s $0 "\n" }' tests/data/jet_statements.txt
  build-san/jxc_fuzz_translator -max_total_time="$seconds" -timeout=10 -max_len=4096 -rss_limit_mb=2048 \
    -artifact_prefix=build-san/ -print_final_stats=1 "$corpus"
fi
