#!/usr/bin/env bash
# Builds everything and runs every test: the unit and golden-picture tests through CTest, the soak
# under the sanitizers, then the fuzz targets for a bounded time. Installs missing Debian packages
# first.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-deps.sh
quorvik_ensure_deps

jobs=$(nproc)
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build/test -j "$jobs"
(cd build/test && ctest --output-on-failure -j "$jobs" --timeout 600)

# Fuzz targets: clang with libFuzzer and the address and undefined-behaviour sanitizers. Each first
# replays its seeds (fuzz/corpus/<name>) and every input that once failed (fuzz/crashes/<name>),
# then fuzzes for FUZZ_SECONDS; an input that fails now is kept in fuzz/crashes/<name>/.
FUZZ_SECONDS=${FUZZ_SECONDS:-20}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DQUORVIK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVIK_SOAK_DATA="$PWD/build/test/game/Data" > /dev/null
cmake --build build/fuzz -j "$jobs" --target quorvik_fuzz_targets soak_test

# The soak: the whole game, built with the same sanitizers, for 100,000 frames of random input on
# the Data folder of the test build above; a sanitizer report, a leak or a byte the allocation
# tracker still holds at exit fails it.
(cd build/fuzz && ctest --output-on-failure -R '^Soak\.')

failed=0
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="fuzz/corpus/${name#fuzz_}"
  # Absolute: a target that reads its input as a file runs inside a folder of its own, and a
  # relative path would put a failing input there.
  crashes="$PWD/fuzz/crashes/${name#fuzz_}"
  mkdir -p "$crashes"
  work=$(mktemp -d)
  echo "== $name: seeds and past failures, then ${FUZZ_SECONDS}s"
  if ! "$target" -runs=0 -artifact_prefix="$crashes/" "$corpus" "$crashes" > "$work.log" 2>&1 ||
     ! "$target" -max_total_time="$FUZZ_SECONDS" -print_final_stats=1 -artifact_prefix="$crashes/" \
         "$work" "$corpus" "$crashes" >> "$work.log" 2>&1; then
    tail -40 "$work.log"
    echo "$name found a fault; the input is in $crashes/"
    failed=1
  else
    grep -E '^stat::number_of_executed_units' "$work.log" | tail -1 | sed "s/^/   /"
  fi
  rmdir "$crashes" 2> /dev/null || true
  rm -rf "$work" "$work.log"
done
[ "$failed" = 0 ] || exit 1
echo "fuzz targets ran clean"
