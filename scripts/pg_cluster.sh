#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests: its files and its socket live in one
# temporary folder, it listens on no network port and runs as an unprivileged user (the
# "postgres" account of the Debian package when started by root).
#   pg_cluster.sh start DIR   -> prints the settings to export (JXC_TEST_PGHOST=DIR ...)
#   pg_cluster.sh stop DIR
set -euo pipefail
cmd=${1:?start|stop}
dir=${2:?folder}
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
as_user() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "$cmd" in
start)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  as_user "$bin/initdb" -D "$dir/data" -U jxc -A trust -E UTF8 --locale=C --no-sync >"$dir/initdb.log" 2>&1
  # Only the socket in the folder; durability is not wanted from a cluster thrown away.
  as_user "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -o \
    "-k $dir -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null
  echo "JXC_TEST_PGHOST=$dir JXC_TEST_PGPORT=5432 JXC_TEST_PGUSER=jxc"
  ;;
stop)
  [ -d "$dir/data" ] && as_user "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
esac
