#!/usr/bin/env bash
# Builds everything and runs all tests (SQLite and PostgreSQL). Needs the PostgreSQL test
# server: tests/peers/pg.sh start (CI starts it itself).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/qel-ccache}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 900
