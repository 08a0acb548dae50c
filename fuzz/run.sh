#!/usr/bin/env bash
# The longer fuzz run: builds the targets (as scripts/fuzz-smoke.sh does) and
# runs every target, several at a time, each for FUZZ_SECONDS.
#   fuzz/run.sh [TARGET...]          (fuzz_edit_lacp or edit_lacp; default: every fuzz/fuzz_*.cpp)
# FUZZ_SECONDS  time per target (default 600)
# FUZZ_JOBS     targets run at the same time (default: half the cores)
# FUZZ_BUILD    build directory (default build-fuzz, shared with the smoke run)
# JOBS          build jobs (default: the cores)
# Each target keeps its growing corpus in $FUZZ_BUILD/corpus/<target>/ (seeded
# from fuzz/corpus_<target>/, which is only read) and writes what it finds to
# $FUZZ_BUILD/findings/.  The summary gives executions per second, coverage
# (edges and features), the corpus size and the number of failures without a
# subject under OCIF_FUZZ_SUBJECTS=report (fuzz/checks.h; the lines in
# $FUZZ_BUILD/logs/<target>.subjects; by default each is a finding) per
# target; a finding makes the script exit 1.  Keep a finding as a regression
# test: copy it (re-encoded by fuzz_make_seeds --keep) to
# fuzz/crashes/<target>-<what>.bin.  Line coverage of the library:
# scripts/fuzz-coverage.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD:-build-fuzz}
case $build in /*) abs=$build ;; *) abs=$(pwd)/$build ;; esac
seconds=${FUZZ_SECONDS:-600}
cores=$(nproc)
jobs=${FUZZ_JOBS:-$(( cores / 2 > 0 ? cores / 2 : 1 ))}

cc=$(command -v clang || true)
cxx=$(command -v clang++ || true)
if [ -z "$cc" ] || [ -z "$cxx" ]; then
    echo "fuzz/run.sh: clang is not installed; the fuzz targets are clang-only" >&2
    exit 0
fi
san="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
      -DOCIFMGR_FUZZ=ON -DOCIFMGR_TESTS=OFF -DOCIFMGR_BENCH=OFF \
      -DOCIFMGR_SYSDB_LIB="$abs/stand-in/libsysdb.so" >/dev/null
ASAN_OPTIONS=detect_leaks=0 cmake --build "$build" -j "${JOBS:-$cores}"

targets=()
for a in "$@"; do targets+=("${a#fuzz_}"); done
if [ ${#targets[@]} -eq 0 ]; then
    for src in fuzz/fuzz_*.cpp; do
        targets+=("$(basename "$src" .cpp | sed 's/^fuzz_//')")
    done
fi
mkdir -p "$build/corpus" "$build/findings" "$build/logs"
dict="$build/gen-fuzz/ocifmgr.dict"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {
    local t=$1 bin="$build/fuzz/fuzz_$1" log="$build/logs/$1.log"
    rm -f "$build/logs/$t.subjects"
    local args=("$build/corpus/$t")
    mkdir -p "$build/corpus/$t"
    [ -d "fuzz/corpus_$t" ] && args+=("fuzz/corpus_$t")
    local extra=()
    case $t in decode | device) ;; *) [ -f "$dict" ] && extra+=("-dict=$dict") ;; esac
    OCIF_FUZZ_REPORT="$build/logs/$t.subjects" "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$t-" "${extra[@]}" "${args[@]}" >"$log" 2>&1
}

echo "fuzz/run.sh: ${#targets[@]} targets, ${seconds}s each, $jobs at a time"
pids=()
names=()
for t in "${targets[@]}"; do
    [ -x "$build/fuzz/fuzz_$t" ] || { echo "no target fuzz_$t" >&2; exit 2; }
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
    run_one "$t" &
    pids+=($!)
    names+=("$t")
done
status=0
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        status=1
        echo "FINDING in ${names[$i]}: see $build/logs/${names[$i]}.log" >&2
    fi
done

printf '%-26s %10s %8s %7s %8s %7s %8s %8s\n' target execs exec/s cov ft corpus rss-MB no-subj
for t in "${names[@]}"; do
    log="$build/logs/$t.log"
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
    statval() { sed -nE "s/^stat::$1:[[:space:]]+([0-9]+).*/\1/p" "$log" | tail -n 1; }
    execs=$(statval number_of_executed_units)
    eps=$(statval average_exec_per_sec)
    rss=$(statval peak_rss_mb)
    cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
    ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
    corp=$(sed -nE 's/.* corp: ([0-9]+)\/.*/\1/p' <<<"$last")
    subj=0
    if [ -f "$build/logs/$t.subjects" ]; then subj=$(sort -u "$build/logs/$t.subjects" | wc -l); fi
    printf '%-26s %10s %8s %7s %8s %7s %8s %8s\n' "$t" "${execs:--}" "${eps:--}" "${cov:--}" "${ft:--}" "${corp:--}" \
        "${rss:--}" "$subj"
done
found=$(ls "$build/findings" 2>/dev/null | wc -l)
echo "findings: $found (in $build/findings)"
[ "$found" -eq 0 ] || status=1
exit $status
