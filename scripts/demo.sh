#!/usr/bin/env bash
# Runs the ocifmap command of a build on the library of that build.
# Usage: scripts/demo.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build=${1:-build}
ocifmap="$build/host/ocifmap/ocifmap"
[ -x "$ocifmap" ] || { echo "no ocifmap in $build: build first (make demo builds)" >&2; exit 1; }

echo "== ocifmap hooks: the eight registration records, then the start and stop hooks binding and releasing the services"
"$ocifmap" hooks
