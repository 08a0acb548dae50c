#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short time.
#   scripts/fuzz-smoke.sh [BUILD_DIR]       (default: build-fuzz)
# FUZZ_SECONDS (default 60) is the time of all targets together, shared out
# evenly.  Without clang this prints why and exits 0: the targets are clang-only.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
total=${FUZZ_SECONDS:-60}

cc=$(command -v clang || true)
cxx=$(command -v clang++ || true)
if [ -z "$cc" ] || [ -z "$cxx" ]; then
    echo "fuzz-smoke: clang is not installed; the fuzz targets are skipped"
    exit 0
fi

# Everything is built with coverage instrumentation (fuzzer-no-link),
# AddressSanitizer and UndefinedBehaviorSanitizer, so that the fuzzer is
# guided by the decoder's and the library's code, not only by the target's own.  The build runs the generator,
# whose leaks at exit are no finding of this smoke run.
san="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
      -DOCIFMGR_FUZZ=ON -DOCIFMGR_TESTS=OFF -DOCIFMGR_BENCH=OFF \
      -DOCIFMGR_SYSDB_LIB="$(pwd)/$build/stand-in/libsysdb.so" >/dev/null
ASAN_OPTIONS=detect_leaks=0 cmake --build "$build" -j "$(nproc)"

# Every fuzz/fuzz_*.cpp is a target; its corpus, when there is one, is
# fuzz/corpus_<name without "fuzz_">.
targets=()
for src in fuzz/fuzz_*.cpp; do
    [ -e "$src" ] || continue
    name=$(basename "$src" .cpp)
    [ -x "$build/fuzz/$name" ] && targets+=("$name")
done
if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz-smoke: no fuzz target was built in $build/fuzz" >&2
    exit 1
fi
each=$(( total / ${#targets[@]} ))
[ "$each" -ge 1 ] || each=1

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for name in "${targets[@]}"; do
    seeds="fuzz/corpus_${name#fuzz_}"
    work=$(mktemp -d)
    args=("$work")
    [ -d "$seeds" ] && args+=("$seeds")
    echo "== $name: ${each}s"
    # New inputs go to a scratch directory; the committed corpus is only read.
    if ! "$build/fuzz/$name" -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$build/fuzz/$name-" -print_final_stats=1 "${args[@]}" 2>"$build/fuzz/$name.log"; then
        echo "fuzz-smoke: $name failed; its log: $build/fuzz/$name.log" >&2
        tail -n 40 "$build/fuzz/$name.log" >&2
        status=1
    else
        grep -E '^(stat::number_of_executed_units|#[0-9]+.*DONE)' "$build/fuzz/$name.log" | tail -n 2 || true
    fi
    rm -rf "$work"
done
exit $status
