#!/usr/bin/env bash
# Builds the program and starts it on a local SQLite database (build/datos/qel.db). The first
# start on a new database opens the users window: create the first administrator there.
set -euo pipefail
cd "$(dirname "$0")/.."
need=""
for p in cmake ninja-build g++ pkg-config qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libgl-dev libcurl4-openssl-dev \
         libssl-dev libzip-dev libxlsxwriter-dev libgtest-dev; do
  dpkg -s "$p" >/dev/null 2>&1 || need="$need $p"
done
if [ -n "$need" ]; then
  sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq && $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $need
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build --target qel -j"$(nproc)"
if [ ! -f build/KRD.txt ]; then
  printf 'SQLite\r\nqel\r\n\r\n%s\r\nqel\r\n' "$(pwd)/build/datos" > build/KRD.txt
  chmod 600 build/KRD.txt
fi
exec ./build/qel "$@"
