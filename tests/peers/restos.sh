#!/usr/bin/env bash
# What a test program leaves behind when it is ended before it can clean up (CTest's limit, a
# crash, a kill): its run's folder in the temporary folder, the servers of its own and the
# network namespace it laid. Each such folder holds a file .proceso with "PID START" of the
# program that owns it (START: when that process began, so that a later process given the same
# number is not taken for it).
# usage: restos.sh barrer TMP      stops and removes the folders whose owner is gone
#        restos.sh vigilar TMP PID  barrer, then waits until standard input ends (the owner's
#                                 end, however it came) and the owner PID is gone, and barrer again
#        restos.sh proceso PID    prints "PID START" of that process
set -uo pipefail
aqui=$(cd "$(dirname "$0")" && pwd)
cd /

# when the process began (field 22 of /proc/PID/stat, counted after the command's name,
# which may hold spaces); nothing for a process that has ended, even one its parent has not
# yet collected (a zombie keeps its number and its start until then)
inicio() {
  local s
  s=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  s=${s##*) }
  # shellcheck disable=SC2086
  set -- $s
  case $1 in Z | X | x) return 1 ;; esac
  echo "${20}"
}

barrer() {
  local tmp=$1 d pid comienzo
  for d in "$tmp"/qel-pruebas-* /tmp/qel-pg-espanol.*; do
    # a folder just made has no owner written yet: left for its owner
    [ -f "$d/.proceso" ] || continue
    # (one still being written names no one yet)
    read -r pid comienzo <"$d/.proceso" || continue
    [ -n "$comienzo" ] || continue
    [ "$(inicio "$pid")" = "$comienzo" ] && continue
    case $d in
    /tmp/qel-pg-espanol.*) bash "$aqui/pg_espanol.sh" stop "$d" ;;
    *) rm -rf "$d" ;;
    esac
  done
}

case ${1:-} in
barrer) barrer "${2:?TMP}" ;;
vigilar)
  tmp=${2:?TMP}
  # what earlier runs left whose watcher was ended with them (a kill of the whole session)
  barrer "$tmp"
  dueno=${3:-}
  comienzo=""
  [ -n "$dueno" ] && comienzo=$(inicio "$dueno")
  cat >/dev/null
  # the input ends as the owner closes its files, a moment before it has ended: until then it
  # would still be taken for alive
  if [ -n "$comienzo" ]; then
    for _ in $(seq 600); do
      [ "$(inicio "$dueno")" = "$comienzo" ] || break
      sleep 0.1
    done
  fi
  if [ -n "$dueno" ]; then
    # the network namespace and its cable of a workstation cut off the network, named by the
    # program's number (grep reads the whole list: ip must not end on a closed pipe)
    ip=$(command -v ip || echo /usr/sbin/ip)
    if [ -x "$ip" ] && "$ip" netns list 2>/dev/null | grep -w "qelred-$dueno" >/dev/null; then
      "$ip" link del "qelred${dueno}a" >/dev/null 2>&1
      "$ip" netns del "qelred-$dueno" >/dev/null 2>&1
    fi
  fi
  barrer "$tmp"
  ;;
proceso)
  c=$(inicio "${2:?PID}") || exit 1
  echo "$2 $c"
  ;;
*)
  echo "usage: $0 barrer TMP | vigilar TMP [PID] | proceso PID" >&2
  exit 2
  ;;
esac
