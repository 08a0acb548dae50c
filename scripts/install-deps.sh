#!/usr/bin/env bash
# Installs, from Debian's packages, whatever of the build's needs is missing.
#   scripts/install-deps.sh            the build's needs
#   scripts/install-deps.sh --bench    and the end-to-end benchmark's peers (yanglint, Python 3, GNU time)
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config libsafec-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
      nlohmann-json3-dev libyang2-dev clang libclang-rt-14-dev binutils curl)
if [ "${1:-}" = --bench ]; then
  pkgs+=(libyang2-tools python3 time)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
