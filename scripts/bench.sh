#!/usr/bin/env bash
# Runs the benchmarks of a Release build directory and prints the report:
# Google Benchmark's table, then the summary (time per node, the stand-in's
# share, the ratio to the plain traversal, bytes allocated per node, growth
# from the smallest size to the largest).
#   scripts/bench.sh BUILD_DIR [--sizes=1000,10000] [--benchmark_filter=REGEX] ...
set -euo pipefail
build="${1:-build-release}"
[ $# -gt 0 ] && shift
bin="$build/bench/ocifmgr_bench"
if [ ! -x "$bin" ]; then
  echo "bench.sh: $bin is not built (make bench builds it)" >&2
  exit 1
fi
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ "$type" != "Release" ]; then
  echo "bench.sh: warning: $build is a '${type:-unknown}' build; the figures are those of a Release build" >&2
fi
echo "ocifmgr benchmarks: $(uname -m), $(nproc) cores, $(date -u +%Y-%m-%dT%H:%MZ)"
exec "$bin" "$@"
