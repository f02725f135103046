#!/usr/bin/env bash
# Starts, stops or checks a MariaDB server of the tests (the customer web site's database) on
# 127.0.0.1:${QEL_TEST_MARIADB_PORT:-25433}, user root without a password, in a folder of its
# own (${QEL_TEST_MARIADB_DIR:-/tmp/qel-test-mariadb}). Run as root, the server runs as the
# mysql user; run as anyone else, as that user. "status" exits 0 when that server runs.
# The server's temporary files go to a folder of its own inside that one: the caller's TMPDIR
# may be a private folder the mysql user cannot write.
set -euo pipefail
port=${QEL_TEST_MARIADB_PORT:-25433}
dir=${QEL_TEST_MARIADB_DIR:-/tmp/qel-test-mariadb}
case $dir in /*) ;; *) dir=$PWD/$dir ;; esac
# the server binaries live in sbin, which a plain user's PATH may lack
PATH=$PATH:/usr/sbin:/usr/local/sbin
server=$(command -v mariadbd || command -v mysqld || true)
[ -n "$server" ] || { echo "MariaDB server not found (install the mariadb-server package)" >&2; exit 1; }
admin=$(command -v mariadb-admin || command -v mysqladmin || true)
[ -n "$admin" ] || { echo "MariaDB client not found (install the mariadb-client package)" >&2; exit 1; }
cd /
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LANGUAGE
sock=$dir/mariadb.sock
pidfile=$dir/mariadb.pid
runas=()
[ "$(id -u)" = 0 ] && runas=(--user=mysql)

ping() { "$admin" --no-defaults --socket="$sock" -uroot --connect-timeout=2 ping >/dev/null 2>&1; }
# The server of that folder answers on the port asked for; one running on another port (started
# before the ports moved) is said so, and left alone.
en_su_puerto() {
  ping || return 1
  "$admin" --no-defaults --protocol=TCP --host=127.0.0.1 --port="$port" -uroot --connect-timeout=2 ping >/dev/null 2>&1 && return 0
  echo "The MariaDB test server of $dir does not answer on port $port: stop it first ($0 stop)" >&2
  return 2
}

case "${1:-start}" in
status)
  en_su_puerto
  ;;
start)
  estado=0
  en_su_puerto || estado=$?
  if [ "$estado" = 0 ]; then exit 0; fi
  if [ "$estado" = 2 ]; then exit 1; fi
  mkdir -p "$dir/tmp"
  [ "$(id -u)" = 0 ] && chown mysql:mysql "$dir" "$dir/tmp"
  export TMPDIR=$dir/tmp
  if [ ! -d "$dir/data/mysql" ]; then
    rm -rf "$dir/data"
    # root may log in without a password: the server listens on loopback only and holds
    # nothing but the tests' throw-away databases
    mariadb-install-db --no-defaults "${runas[@]}" --datadir="$dir/data" \
      --auth-root-authentication-method=normal --skip-test-db --skip-name-resolve \
      >"$dir/install.log" 2>&1 || { cat "$dir/install.log" >&2; exit 1; }
  fi
  # durability is of no use to a test server: nothing waits for the disk
  setsid "$server" --no-defaults "${runas[@]}" --datadir="$dir/data" \
    --port="$port" --bind-address=127.0.0.1 --socket="$sock" --pid-file="$pidfile" --tmpdir="$dir/tmp" \
    --log-error="$dir/server.log" --skip-name-resolve --max-connections=300 \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
    --innodb-buffer-pool-size=64M --innodb-log-file-size=32M \
    --innodb-flush-log-at-trx-commit=0 --skip-innodb-doublewrite --innodb-use-native-aio=0 \
    --sync-binlog=0 --performance-schema=OFF </dev/null >/dev/null 2>&1 &
  for _ in $(seq 1 300); do
    if ping; then exit 0; fi
    if ! kill -0 $! 2>/dev/null; then break; fi
    sleep 0.1
  done
  echo "MariaDB test server did not start; see $dir/server.log" >&2
  tail -n 20 "$dir/server.log" >&2 2>/dev/null || true
  exit 1
  ;;
stop)
  if [ -f "$pidfile" ]; then
    pid=$(cat "$pidfile")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 300); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  ;;
*)
  echo "usage: $0 [start|stop|status]" >&2
  exit 2
  ;;
esac
