#!/usr/bin/env bash
# The longer fuzz runs: builds the targets (as scripts/fuzz-smoke.sh does)
# and runs them.
#   fuzz/run.sh [options] [TARGET...]     (fuzz_edit_lacp or edit_lacp; default: every fuzz/fuzz_*.cpp)
# Two ways:
#   (default)    each target for FUZZ_SECONDS, FUZZ_JOBS targets at a time
#                (default half the cores);
#   --campaign   every target side by side for one wall time, one process
#                per target whatever the number of cores (FUZZ_SECONDS
#                default 1800, FUZZ_JOBS default the number of targets), the
#                same-output check on one input in OCIF_FUZZ_TWICE (default
#                16, fuzz/checks.h) so that it does not halve the executions.
# Options (each also an environment variable):
#   --seconds N  FUZZ_SECONDS  time per target (default 600; campaign: the wall time, 1800)
#   --jobs N     FUZZ_JOBS     processes at a time
#   --keep       FUZZ_KEEP=1   afterwards, add the inputs that reach more than the kept corpora to
#                              fuzz/corpus_<target>/ (scripts/fuzz-keep.sh: merged, minimised, tree inputs
#                              re-encoded with literal texts)
# FUZZ_BUILD    build directory (default build-fuzz, shared with the smoke run)
# JOBS          build jobs (default: the cores)
# Each target keeps its growing corpus in $FUZZ_BUILD/corpus/<target>/ (seeded
# from fuzz/corpus_<target>/, which is only read) and writes what it finds to
# $FUZZ_BUILD/findings/.  The summary gives per target the executions and
# executions per second, coverage (libFuzzer's edges and features of the
# whole program), the corpus size, the peak memory, the failures without a
# subject under OCIF_FUZZ_SUBJECTS=report (fuzz/checks.h; the lines in
# $FUZZ_BUILD/logs/<target>.subjects; by default each is a finding), the
# second of the run at which it found its last new input ("last new") and
# whether that was in the first half of the run ("saturated"), and the
# second at which its edge count last grew ("last cov"; a new input may add
# features, counts of edges taken, without a new edge); a finding
# makes the script exit 1.  Keep a finding as a regression test: copy it
# (re-encoded by fuzz_make_seeds --keep) to fuzz/crashes/<target>-<what>.bin.
# Once built, every ELF file of the targets and the stand-in is checked for
# an empty or relative search-path entry (scripts/check-search-paths.sh).
# The library's coverage, counted one way: scripts/fuzz-coverage.sh.
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
cd -- "$here/.."

campaign=0
keep=${FUZZ_KEEP:-0}
seconds=${FUZZ_SECONDS:-}
jobs=${FUZZ_JOBS:-}
names=()
while [ $# -gt 0 ]; do
    case $1 in
    --campaign) campaign=1 ;;
    --keep) keep=1 ;;
    --seconds) seconds=$2; shift ;;
    --jobs) jobs=$2; shift ;;
    -h | --help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz/run.sh: unknown option $1" >&2; exit 2 ;;
    *) names+=("${1#fuzz_}") ;;
    esac
    shift
done

build=${FUZZ_BUILD:-build-fuzz}
cores=$(nproc)

san="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
rc=0
./scripts/clang-configure.sh "$build" "$san" "-fsanitize=address,undefined" -DOCIFMGR_FUZZ=ON -DOCIFMGR_TESTS=OFF || rc=$?
if [ "$rc" = 3 ]; then echo "fuzz/run.sh: the fuzz targets are clang-only" >&2; exit 0; fi
[ "$rc" = 0 ] || exit "$rc"
ASAN_OPTIONS=detect_leaks=0 cmake --build "$build" -j "${JOBS:-$cores}"
# The targets, as every program the build makes, search no empty or relative directory for their libraries.
./scripts/check-search-paths.sh "$build/fuzz" "$build/host"

targets=("${names[@]}")
if [ ${#targets[@]} -eq 0 ]; then
    for src in fuzz/fuzz_*.cpp; do
        targets+=("$(basename "$src" .cpp | sed 's/^fuzz_//')")
    done
fi
if [ "$campaign" = 1 ]; then
    seconds=${seconds:-1800}
    jobs=${jobs:-${#targets[@]}}
    export OCIF_FUZZ_TWICE=${OCIF_FUZZ_TWICE:-16}
else
    seconds=${seconds:-600}
    jobs=${jobs:-$(( cores / 2 > 0 ? cores / 2 : 1 ))}
fi
mkdir -p "$build/corpus" "$build/findings" "$build/logs"
dict="$build/gen-fuzz/ocifmgr.dict"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Each line of libFuzzer's output with the second of the run it came at ("<s> <line>").
stamped() {
    local start=$1 now line
    while IFS= read -r line; do
        printf -v now '%(%s)T' -1
        printf '%s %s\n' "$(( now - start ))" "$line"
    done
}

run_one() {
    local t=$1 bin="$build/fuzz/fuzz_$1" log="$build/logs/$1.log" start
    rm -f "$build/logs/$t.subjects"
    local args=("$build/corpus/$t")
    mkdir -p "$build/corpus/$t"
    [ -d "fuzz/corpus_$t" ] && args+=("fuzz/corpus_$t")
    local extra=()
    case $t in decode | device) ;; *) [ -f "$dict" ] && extra+=("-dict=$dict") ;; esac
    printf -v start '%(%s)T' -1
    set +e
    OCIF_FUZZ_REPORT="$build/logs/$t.subjects" "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$t-" "${extra[@]}" "${args[@]}" 2>&1 |
        stamped "$start" >"$log"
    local rc=${PIPESTATUS[0]}
    set -e
    return "$rc"
}

if [ "$campaign" = 1 ]; then
    echo "fuzz/run.sh: campaign of ${#targets[@]} targets side by side, ${seconds}s of wall time, $jobs processes" \
         "at a time on $cores cores, the same-output check on one input in $OCIF_FUZZ_TWICE"
else
    echo "fuzz/run.sh: ${#targets[@]} targets, ${seconds}s each, $jobs at a time"
fi
pids=()
ran=()
for t in "${targets[@]}"; do
    [ -x "$build/fuzz/fuzz_$t" ] || { echo "no target fuzz_$t" >&2; exit 2; }
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
    run_one "$t" &
    pids+=($!)
    ran+=("$t")
done
status=0
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        status=1
        echo "FINDING in ${ran[$i]}: see $build/logs/${ran[$i]}.log" >&2
    fi
done

# The figures of one log: executions, executions per second, libFuzzer's coverage and features, corpus size,
# peak memory, the second of its last new input.
printf '%-24s %10s %7s %6s %7s %6s %7s %7s %9s %9s %8s\n' target execs exec/s cov ft corpus rss-MB no-subj \
       "last new" saturated "last cov" | tee "$build/logs/summary.txt"
saturated_all=1
for t in "${ran[@]}"; do
    log="$build/logs/$t.log"
    last=$(grep -E '^[0-9]+ #[0-9]+' "$log" | tail -n 1 || true)
    statval() { sed -nE "s/^[0-9]+ stat::$1:[[:space:]]+([0-9]+).*/\1/p" "$log" | tail -n 1; }
    execs=$(statval number_of_executed_units)
    eps=$(statval average_exec_per_sec)
    rss=$(statval peak_rss_mb)
    cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
    ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
    corp=$(sed -nE 's/.* corp: ([0-9]+)\/.*/\1/p' <<<"$last")
    new=$(grep -E '^[0-9]+ #[0-9]+[[:space:]]+NEW ' "$log" | tail -n 1 | cut -d' ' -f1 || true)
    # the second at which the edge count (cov) last grew, the features aside
    lastcov=$(awk '/^[0-9]+ #[0-9]+/ && / cov: / { for (i = 1; i < NF; ++i) if ($i == "cov:" && $(i+1) + 0 > c) { c = $(i+1) + 0; s = $1 } }
                   END { if (s != "") print s }' "$log")
    subj=0
    if [ -f "$build/logs/$t.subjects" ]; then subj=$(sort -u "$build/logs/$t.subjects" | wc -l); fi
    sat=yes
    if [ -n "$new" ] && [ $(( 2 * new )) -gt "$seconds" ]; then sat=no; saturated_all=0; fi
    printf '%-24s %10s %7s %6s %7s %6s %7s %7s %9s %9s %8s\n' "$t" "${execs:--}" "${eps:--}" "${cov:--}" "${ft:--}" \
        "${corp:--}" "${rss:--}" "$subj" "${new:-none}" "$sat" "${lastcov:--}" | tee -a "$build/logs/summary.txt"
done
found=$(find "$build/findings" -type f 2>/dev/null | wc -l)
echo "findings: $found (in $build/findings); every target saturated: $([ $saturated_all = 1 ] && echo yes || echo no)" |
    tee -a "$build/logs/summary.txt"
[ "$found" -eq 0 ] || status=1
if [ "$keep" = 1 ]; then FUZZ_BUILD=$build ./scripts/fuzz-keep.sh "${ran[@]}"; fi
exit $status
