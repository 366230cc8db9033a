#!/usr/bin/env bash
# Builds the game in Release and starts it from its game folder (game/), where its Data folder
# lives. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-deps.sh
quorvik_ensure_deps

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUORVIK_TESTS=OFF -DQUORVIK_BENCH=OFF \
  -DQUORVIK_GAME_DIR="$PWD/game" > /dev/null
cmake --build build/release -j "$(nproc)"

mkdir -p game
cd game
if [ ! -x ../build/release/shell/quorvik ]; then
  echo "The game program is not built yet."
  exit 1
fi
# Without a display choice the setup dialog asks for one first; the game starts only when "Okay"
# saved it (setup exits 0). Cancel, the close box or no display end here.
if [ ! -f Data/Setup.vlf ]; then
  if ! ../build/release/setup/setup; then
    echo "No display settings were saved, so the game does not start; ./play.sh asks again."
    exit 1
  fi
fi
exec ../build/release/shell/quorvik
