#!/usr/bin/env bash
# A PostgreSQL server of one test's own that answers in Spanish (es_AR.UTF-8 messages, the
# locale built into the server's folder), trusting loopback connections, with few places.
# usage: pg_espanol.sh start PORT MAX_CONNECTIONS SUPERUSER_RESERVED | stop DIR
# start prints "PORT n" and then the server's folder (a new one, that the server's user can reach
# whatever the caller's temporary folder is); stop stops that server and removes its folder. The
# folder names the caller as its owner: when the caller ends without stopping it, restos.sh does.
# PORT 0 takes a free port outside the kernel's range for outgoing connections (puertos.py),
# and another when the server finds it taken as it starts.
set -euo pipefail
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[ -n "$bin" ] || { echo "PostgreSQL server binaries not found (install the postgresql package)" >&2; exit 1; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LANGUAGE
as_pg() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
cmd=${1:-}
cd /
case "$cmd" in
start)
  port=${2:?PORT} max=${3:?MAX_CONNECTIONS} reservadas=${4:?SUPERUSER_RESERVED}
  dir=$(mktemp -d /tmp/qel-pg-espanol.XXXXXX)
  bash "$(dirname "$0")/restos.sh" proceso "$PPID" >"$dir/.proceso"
  # a start that fails leaves nothing: neither a server half started nor its folder
  # (its log said first)
  trap 'cat "$dir/datos/server.log" >&2 2>/dev/null; as_pg "$bin/pg_ctl" -D "$dir/datos" -m immediate stop >/dev/null 2>&1
        rm -rf "$dir"' EXIT
  chmod 755 "$dir"
  mkdir -p "$dir/locales"
  # the server's translations need the locale itself; one built here needs no root nor a
  # change of the machine's locales
  localedef -i es_AR -f UTF-8 "$dir/locales/es_AR.UTF-8" 2>/dev/null || [ -d "$dir/locales/es_AR.UTF-8" ]
  chmod -R a+rX "$dir"
  if [ "$(id -u)" = 0 ]; then chown postgres "$dir"; fi
  as_pg "$bin/initdb" -D "$dir/datos" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
  # waited for until it takes connections, or its postmaster ends; a loaded machine may take
  # minutes where an idle one takes a second, so the limit is only for a server that hangs
  elegido=$port
  for intento in $(seq 1 20); do
    if [ "$elegido" = 0 ]; then port=$(python3 "$(dirname "$0")/puertos.py"); fi
    if as_pg env LOCPATH="$dir/locales" "$bin/pg_ctl" -D "$dir/datos" -l "$dir/datos/server.log" -w -t 600 \
      -o "-p $port -k $dir/datos -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=$max \
          -c superuser_reserved_connections=$reservadas -c lc_messages=es_AR.UTF-8" start >/dev/null; then
      break
    fi
    # a port taken between its choice and the server's bind: another one (its log starts again)
    if [ "$elegido" != 0 ] || [ "$intento" = 20 ] || ! grep -q "could not bind\|no se pudo enlazar\|Address already in use" \
      "$dir/datos/server.log"; then
      exit 1
    fi
    as_pg rm -f "$dir/datos/server.log"
  done
  trap - EXIT
  echo "PORT $port"
  echo "$dir"
  ;;
stop)
  dir=${2:?DIR}
  case $dir in /tmp/qel-pg-espanol.*) ;; *) echo "not a folder of this script: $dir" >&2; exit 2 ;; esac
  as_pg "$bin/pg_ctl" -D "$dir/datos" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start PORT MAX_CONNECTIONS SUPERUSER_RESERVED | stop DIR" >&2
  exit 2
  ;;
esac
