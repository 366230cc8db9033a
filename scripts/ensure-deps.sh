#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when one is missing (apt-get update first,
# non-interactive). Sourced by play.sh and test.sh; safe to run again.
set -euo pipefail

QUORVIK_PACKAGES=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgtk-3-dev libfreetype-dev fonts-dejavu-core libpng-dev zlib1g-dev
  espeak-ng xvfb libxtst-dev desktop-file-utils appstream
)

quorvik_missing_packages() {
  local missing=()
  for package in "${QUORVIK_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  echo "${missing[@]:-}"
}

quorvik_ensure_deps() {
  local missing
  missing=$(quorvik_missing_packages)
  if [ -n "$missing" ]; then
    echo "Installing missing packages: $missing"
    local sudo=""
    if [ "$(id -u)" != "0" ]; then sudo="sudo"; fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
  fi
}
