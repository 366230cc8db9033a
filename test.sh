#!/usr/bin/env bash
# Builds everything and runs every test: the unit and golden-picture tests through CTest, then the
# fuzz targets for a bounded time. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-deps.sh
quorvik_ensure_deps

jobs=$(nproc)
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build/test -j "$jobs"
(cd build/test && ctest --output-on-failure -j "$jobs" --timeout 600)

# Fuzz targets: clang with libFuzzer and the address and undefined-behaviour sanitizers.
FUZZ_SECONDS=${FUZZ_SECONDS:-30}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DQUORVIK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build/fuzz -j "$jobs"
failed=0
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  echo "== $name for ${FUZZ_SECONDS}s"
  if ! "$target" -max_total_time="$FUZZ_SECONDS" -print_final_stats=0 "$work" "$corpus" > "$work.log" 2>&1; then
    tail -40 "$work.log"
    echo "$name found a fault"
    failed=1
  fi
  rm -rf "$work" "$work.log"
done
[ "$failed" = 0 ] || exit 1
echo "fuzz targets ran clean"
