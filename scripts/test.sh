#!/usr/bin/env bash
# Builds everything and runs all tests (SQLite and PostgreSQL). Needs the PostgreSQL test
# server: tests/peers/pg.sh start (CI starts it itself).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${CCACHE_DIR:-}" ]; then
  # HOME may be unset (a service, env -i): the account's home, else a folder of the build
  home=${HOME:-$(getent passwd "$(id -u)" 2>/dev/null | cut -d: -f6)}
  if [ -n "$home" ] && [ -d "$home" ] && [ -w "$home" ]; then cache=$home/.cache/qel-ccache; else cache=$PWD/build/.ccache; fi
  export CCACHE_DIR=$cache
fi
# the tests on, even in a build folder scripts/run.sh configured without them; the benchmarks
# built (not run), so that a change that breaks one is seen at once
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DQEL_BENCH=ON \
  -DQEL_DEPURACION="${QEL_DEPURACION:-ON}" >/dev/null
cmake --build build -j"$(nproc)"
if [ "${1:-}" = --solo-compilar ]; then exit 0; fi
cd build
ctest --output-on-failure --no-tests=error -j"$(nproc)" --timeout 900
