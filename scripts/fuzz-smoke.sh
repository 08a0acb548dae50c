#!/usr/bin/env bash
# The short fuzz run of CI: every libFuzzer target, one after the other,
# FUZZ_SECONDS (default 60) for all of them together, shared out evenly.
#   scripts/fuzz-smoke.sh [BUILD_DIR]       (default: build-fuzz)
# The build and the runs are fuzz/run.sh's; without clang it prints why and
# exits 0 (the targets are clang-only); a finding makes it exit 1.
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
cd -- "$here/.."
total=${FUZZ_SECONDS:-60}
n=$(ls fuzz/fuzz_*.cpp 2>/dev/null | wc -l)
[ "$n" -gt 0 ] || { echo "fuzz-smoke: no fuzz target in fuzz/" >&2; exit 1; }
each=$(( total / n ))
[ "$each" -ge 1 ] || each=1
FUZZ_BUILD=${1:-build-fuzz} FUZZ_SECONDS=$each FUZZ_JOBS=1 exec ./fuzz/run.sh
