#!/usr/bin/env bash
# A copy of the program folder must load the library that sits beside it, not the one of the
# build folder it came from.
set -euo pipefail
programa=$1 biblioteca=$2
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
cp "$programa" "$biblioteca" "$d/"
linea=$(env -u LD_LIBRARY_PATH ldd "$d/$(basename "$programa")" | grep "$(basename "$biblioteca")" || true)
case "$linea" in
  *"=> $d/"*) echo "ok: $linea" ;;
  *) echo "la copia no carga su propia biblioteca: ${linea:-no la encuentra}" >&2; exit 1 ;;
esac
