#!/usr/bin/env bash
# Builds the program and starts it on a local SQLite database (build/datos/qel.db). The first
# start on a new database opens the users window: create the first administrator there.
set -euo pipefail
cd "$(dirname "$0")/.."
need=""
for p in cmake ninja-build g++ pkg-config qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libpq-dev libsqlite3-dev libgl-dev \
         libcurl4-openssl-dev libssl-dev libzip-dev libxlsxwriter-dev libzint-dev libgtest-dev ca-certificates xdg-utils \
         qt6-translations-l10n; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need="$need $p"
done
if [ -n "$need" ]; then
  hint() {
    echo "Missing Debian packages:$need" >&2
    echo "Install them as root, then run this again:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends$need" >&2
    exit 1
  }
  sudo=""
  if [ "$(id -u)" != 0 ]; then
    command -v sudo >/dev/null 2>&1 || hint
    sudo=sudo
  fi
  # the packages' scripts must not depend on a locale the machine may never have generated
  $sudo env LC_ALL=C.UTF-8 apt-get update -qq || hint
  $sudo env LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $need || hint
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build --target qel -j"$(nproc)"
if [ ! -f build/KRD.txt ]; then
  printf 'SQLite\r\nqel\r\n\r\n%s\r\nqel\r\n' "$(pwd)/build/datos" > build/KRD.txt
  chmod 600 build/KRD.txt
fi
exec ./build/qel "$@"
