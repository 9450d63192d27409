#!/usr/bin/env bash
# Kills jxc-cli with SIGKILL at each step of `backup`, `restore` and `year-end` (the program
# stops itself there: JXC_STOP_AT_STEP=<operation>:<step>) on a small demo set, and after each
# kill: the set opens, `check` finds no difference (no document half-posted: every audited
# document matches its ledger rows) and the operation can be run again. On files always; on the
# server too when JXC_TEST_PGHOST / JXC_TEST_PGPORT / JXC_TEST_PGUSER name a cluster
# (scripts/pg_cluster.sh).
#   crash_test.sh [path to jxc-cli]
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "${1:-build/bin/jxc-cli}")
work=$(mktemp -d /tmp/jxc-crash.XXXXXX)
trap 'rm -rf "$work"' EXIT
export JXC_DB_PASSWORD=crash-test-key
year=$(($(date +%Y) - 1))
failures=0

say() { printf '%s\n' "$*"; }

# The set must open and check clean; what went wrong is shown with the step.
check_after() {
  local what=$1 out
  if ! out=$("$cli" check 2>&1); then
    say "FAIL after $what: jxc-cli check"
    say "$out" | tail -20
    failures=$((failures + 1))
  fi
}

# Runs the operation killed at step 1, 2, ... until it runs to its end without reaching the
# step; then once more without a stop (it must still succeed after all the kills).
kill_each_step() {
  local op=$1
  shift
  local step=1 rc
  while :; do
    rc=0
    # year-end settles the year by its end: each attempt starts from the unsettled books
    if [ "$op" = year-end ]; then
      "$cli" restore "$JXC_HOME/backups/source.DAT" >/dev/null
    fi
    # in a subshell of its own, which notes the kill in the output file
    (JXC_STOP_AT_STEP="$op:$step" "$cli" "$@"; exit $?) >"$work/last.out" 2>&1 || rc=$?
    if [ "$rc" -ne 137 ]; then
      break
    fi
    check_after "$op killed at step $step"
    step=$((step + 1))
  done
  if [ "$rc" -ne 0 ] && [ "$rc" -ne 137 ]; then
    say "FAIL: $op ran to its end with exit code $rc"
    tail -20 "$work/last.out"
    failures=$((failures + 1))
  fi
  say "  $op: killed at each of $((step - 1)) steps"
  if [ "$op" = year-end ]; then
    "$cli" restore "$JXC_HOME/backups/source.DAT" >/dev/null
  fi
  rc=0
  "$cli" "$@" >"$work/last.out" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ]; then
    say "FAIL: $op after the kills: exit code $rc"
    tail -20 "$work/last.out"
    failures=$((failures + 1))
  fi
  check_after "$op run again"
}

run_engine() {
  local engine=$1
  export JXC_HOME="$work/$engine"
  mkdir -p "$JXC_HOME/backups"
  if [ "$engine" = server ]; then
    cat >"$JXC_HOME/jxc.ini" <<EOF
[database]
engine=postgresql
host=$JXC_TEST_PGHOST
port=$JXC_TEST_PGPORT
user=$JXC_TEST_PGUSER
prefix=crash$$_
EOF
  fi
  say "crash test on $engine"
  "$cli" demo --size small >/dev/null
  check_after "demo"
  "$cli" backup "$JXC_HOME/backups/source.DAT" >/dev/null
  kill_each_step backup backup "$JXC_HOME/backups"
  kill_each_step restore restore "$JXC_HOME/backups/source.DAT"
  kill_each_step year-end year-end "$year"
}

run_engine files
if [ -n "${JXC_TEST_PGHOST:-}" ]; then
  run_engine server
fi
if [ "$failures" -ne 0 ]; then
  say "crash test: $failures failures"
  exit 1
fi
say "crash test: the books stood every kill"
