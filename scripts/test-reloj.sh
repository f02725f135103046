#!/usr/bin/env bash
# Runs the whole suite (SQLite and PostgreSQL) with the program's clock set to the days that
# catch date faults: a leap day, the last half minute of a year and the first of the next;
# then on the real date. Each test runs with the program's clock held at the moment given
# (QEL_TEST_RELOJ). Needs the test servers up, as scripts/test.sh does.
#   JOBS: build jobs (3); CTEST_JOBS: test binaries at a time (2); extra arguments go to ctest.
set -uo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/qel-ccache}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null || exit 1
cmake --build build -j"${JOBS:-3}" || exit 1
ano=$(date +%Y)
fallas=""
for momento in "2028-02-29T10:00:00" "${ano}-12-31T23:59:30" "$((ano + 1))-01-01T00:00:30" ""; do
  echo "== reloj: ${momento:-el del sistema}"
  if ! (cd build && QEL_TEST_RELOJ="$momento" ctest --output-on-failure --no-tests=error -j"${CTEST_JOBS:-2}" --timeout 900 "$@"); then
    fallas="$fallas ${momento:-sistema}"
  fi
done
if [ -n "$fallas" ]; then
  echo "fallaron las corridas con el reloj en:$fallas"
  exit 1
fi
echo "todas las corridas pasaron"
