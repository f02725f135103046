#!/usr/bin/env bash
# Starts, stops or checks a PostgreSQL server of the tests on 127.0.0.1:${QEL_TEST_PG_PORT:-25432},
# trusting loopback connections, in a folder of its own (${QEL_TEST_PG_DIR:-/tmp/qel-test-pg}).
# "status" exits 0 when that server runs. Its sessions run on UTC whatever this machine's zone,
# while the PostgreSQL pass of the tests runs in the office's zone: a date that travels through
# a zone is caught.
# "scram start|stop|status": a second server on 127.0.0.1:${QEL_TEST_PG_SCRAM_PORT:-25434}
# (${QEL_TEST_PG_SCRAM_DIR:-/tmp/qel-test-pg-scram}) that asks every login for its
# scram-sha-256 password (postgres: "qelprueba"), standing for the servers outside the office.
# "stock start|stop|status": a third server on 127.0.0.1:${QEL_TEST_PG_STOCK_PORT:-25440}
# (${QEL_TEST_PG_STOCK_DIR:-/tmp/qel-test-pg-stock}) with PostgreSQL's own durability (fsync,
# synchronous commit and full page writes on), as an office's server runs, for benchmarks whose
# figures the commit's flush changes; the tests' servers keep them off for speed.
# "tls start|stop|status": a fourth server on 127.0.0.1:${QEL_TEST_PG_TLS_PORT:-25441}
# (${QEL_TEST_PG_TLS_DIR:-/tmp/qel-test-pg-tls}) that admits logins only over TLS, with the
# scram-sha-256 password (postgres: "qelprueba"), standing for a server outside the office:
# its certificate names 127.0.0.1 only and is signed by an authority of its own, whose
# certificate is left readable in that folder's name followed by "-ca.crt".
# The first server also listens beyond loopback, and admits there only password logins coming
# from 198.18.0.0/15 (a range kept for test networks): a test reaches it from a workstation in a
# network namespace of its own, through a virtual cable it pulls. Its postgres user has no
# password, so only a role such a test makes for itself (and drops) can log in that way.
# The server and its set-up keep their temporary files in a folder of their own beside that one
# (its name followed by "-tmp"): the caller's TMPDIR may be a private folder the postgres user
# cannot read.
set -euo pipefail
scram=""
stock=""
tls=""
if [ "${1:-}" = scram ]; then scram=1; shift; fi
if [ "${1:-}" = stock ]; then stock=1; shift; fi
if [ "${1:-}" = tls ]; then tls=1; scram=1; shift; fi
if [ -n "$tls" ]; then
  port=${QEL_TEST_PG_TLS_PORT:-25441}
  dir=${QEL_TEST_PG_TLS_DIR:-/tmp/qel-test-pg-tls}
elif [ -n "$scram" ]; then
  port=${QEL_TEST_PG_SCRAM_PORT:-25434}
  dir=${QEL_TEST_PG_SCRAM_DIR:-/tmp/qel-test-pg-scram}
elif [ -n "$stock" ]; then
  port=${QEL_TEST_PG_STOCK_PORT:-25440}
  dir=${QEL_TEST_PG_STOCK_DIR:-/tmp/qel-test-pg-stock}
else
  port=${QEL_TEST_PG_PORT:-25432}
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
# The server of that folder runs and listens on the port asked for; one running on another port
# (started before the ports moved) is said so, and left alone.
en_su_puerto() {
  as_pg "$bin/pg_ctl" -D "$dir" status >/dev/null 2>&1 || return 1
  local otro
  otro=$(as_pg sed -n 4p "$dir/postmaster.pid" 2>/dev/null || true)
  [ "$otro" = "$port" ] && return 0
  echo "The PostgreSQL test server of $dir runs on port ${otro:-?}, not $port: stop it first ($0 ${scram:+scram }${stock:+stock }stop)" >&2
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
  cifrado=""
  if [ -n "$tls" ]; then
    # an authority of its own and the server's certificate, for 127.0.0.1 alone; logins only
    # over TLS
    if [ ! -f "$dir/server.crt" ]; then
      openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=Autoridad de prueba Qel" \
        -keyout "$tmp/ca.key" -out "$dir-ca.crt" 2>/dev/null
      chmod 644 "$dir-ca.crt"
      openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout "$dir/server.key" -out "$tmp/server.csr" 2>/dev/null
      printf 'subjectAltName=IP:127.0.0.1\n' >"$tmp/san.ext"
      openssl x509 -req -in "$tmp/server.csr" -CA "$dir-ca.crt" -CAkey "$tmp/ca.key" -CAcreateserial -days 3650 \
        -extfile "$tmp/san.ext" -out "$dir/server.crt" 2>/dev/null
      rm -f "$tmp/ca.key" "$tmp/server.csr" "$tmp/san.ext" "$tmp"/*.srl "$dir-ca.srl"
      chmod 600 "$dir/server.key"
      if [ "$(id -u)" = 0 ]; then chown postgres:postgres "$dir/server.key" "$dir/server.crt"; fi
      {
        echo "local all all scram-sha-256"
        echo "hostssl all all 127.0.0.1/32 scram-sha-256"
        echo "host all all 127.0.0.1/32 reject"
      } >"$dir/pg_hba.conf"
    fi
    cifrado="-c ssl=on -c ssl_cert_file=server.crt -c ssl_key_file=server.key"
  fi
  escucha=127.0.0.1
  if [ -z "$scram$stock" ]; then
    escucha=0.0.0.0
    red="host all all 198.18.0.0/15 scram-sha-256"
    grep -qxF "$red" "$dir/pg_hba.conf" || echo "$red" >>"$dir/pg_hba.conf"
  fi
  as_pg "$bin/pg_ctl" -D "$dir" -l "$dir/server.log" -w \
    -o "-p $port -k /tmp -c listen_addresses=$escucha -c timezone=UTC $durabilidad $cifrado -c max_connections=300" start >/dev/null
  ;;
stop)
  as_pg "$bin/pg_ctl" -D "$dir" -m fast stop >/dev/null 2>&1 || true
  ;;
*)
  echo "usage: $0 [scram|stock|tls] [start|stop|status]" >&2
  exit 2
  ;;
esac
