#!/usr/bin/env bash
# Starts, stops or checks a PostgreSQL server of the tests on 127.0.0.1:${QEL_TEST_PG_PORT:-55432},
# trusting loopback connections, in a folder of its own (${QEL_TEST_PG_DIR:-/tmp/qel-test-pg}).
# "status" exits 0 when that server runs. Its sessions run on UTC whatever this machine's zone,
# while the PostgreSQL pass of the tests runs in the office's zone: a date that travels through
# a zone is caught.
# "scram start|stop|status": a second server on 127.0.0.1:${QEL_TEST_PG_SCRAM_PORT:-55434}
# (${QEL_TEST_PG_SCRAM_DIR:-/tmp/qel-test-pg-scram}) that asks every login for its
# scram-sha-256 password (postgres: "qelprueba"), standing for the servers outside the office.
# "stock start|stop|status": a third server on 127.0.0.1:${QEL_TEST_PG_STOCK_PORT:-55440}
# (${QEL_TEST_PG_STOCK_DIR:-/tmp/qel-test-pg-stock}) with PostgreSQL's own durability (fsync,
# synchronous commit and full page writes on), as an office's server runs, for benchmarks whose
# figures the commit's flush changes; the tests' servers keep them off for speed.
# The server and its set-up keep their temporary files in a folder of their own beside that one
# (its name followed by "-tmp"): the caller's TMPDIR may be a private folder the postgres user
# cannot read.
set -euo pipefail
scram=""
stock=""
if [ "${1:-}" = scram ]; then scram=1; shift; fi
if [ "${1:-}" = stock ]; then stock=1; shift; fi
if [ -n "$scram" ]; then
  port=${QEL_TEST_PG_SCRAM_PORT:-55434}
  dir=${QEL_TEST_PG_SCRAM_DIR:-/tmp/qel-test-pg-scram}
elif [ -n "$stock" ]; then
  port=${QEL_TEST_PG_STOCK_PORT:-55440}
  dir=${QEL_TEST_PG_STOCK_DIR:-/tmp/qel-test-pg-stock}
else
  port=${QEL_TEST_PG_PORT:-55432}
  dir=${QEL_TEST_PG_DIR:-/tmp/qel-test-pg}
fi
case $dir in /*) ;; *) dir=$PWD/$dir ;; esac
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[ -n "$bin" ] || { echo "PostgreSQL server binaries not found (install the postgresql package)" >&2; exit 1; }
# The server's user must be able to enter the current folder (runuser keeps it).
cd /
# A fixed locale whatever the caller's LANG names (it may be one this machine never generated):
# C.UTF-8 always exists, and the tests compare text the same way under any server locale.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LANGUAGE
as_pg() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
tmp=${dir%/}-tmp
case "${1:-start}" in
status)
  as_pg "$bin/pg_ctl" -D "$dir" status >/dev/null 2>&1
  ;;
start)
  if as_pg "$bin/pg_ctl" -D "$dir" status >/dev/null 2>&1; then exit 0; fi
  mkdir -p "$tmp"
  chmod 700 "$tmp"
  if [ "$(id -u)" = 0 ]; then chown postgres:postgres "$tmp"; fi
  export TMPDIR=$tmp
  if [ ! -f "$dir/PG_VERSION" ]; then
    mkdir -p "$dir"
    if [ "$(id -u)" = 0 ]; then chown postgres:postgres "$dir"; fi
    if [ -n "$scram" ]; then
      pw=$(mktemp)
      echo qelprueba >"$pw"
      chmod 644 "$pw"
      as_pg "$bin/initdb" -D "$dir" -U postgres --auth=scram-sha-256 --pwfile="$pw" -E UTF8 --locale=C.UTF-8 >/dev/null
      rm -f "$pw"
    else
      as_pg "$bin/initdb" -D "$dir" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
    fi
  fi
  durabilidad="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  if [ -n "$stock" ]; then durabilidad=""; fi
  as_pg "$bin/pg_ctl" -D "$dir" -l "$dir/server.log" -w \
    -o "-p $port -k /tmp -c listen_addresses=127.0.0.1 -c timezone=UTC $durabilidad -c max_connections=300" start >/dev/null
  ;;
stop)
  as_pg "$bin/pg_ctl" -D "$dir" -m fast stop >/dev/null 2>&1 || true
  ;;
*)
  echo "usage: $0 [scram|stock] [start|stop|status]" >&2
  exit 2
  ;;
esac
