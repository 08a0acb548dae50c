#!/usr/bin/env bash
# The fuzz targets' coverage of the library, by clang's source-based coverage.
#   scripts/fuzz-coverage.sh [TARGET...]     (fuzz_edit_lacp or edit_lacp; default: every fuzz/fuzz_*.cpp)
# Builds the targets with coverage instrumentation and libFuzzer only (no
# sanitizers) into COV_BUILD, fuzzes each target for FUZZ_SECONDS from its
# seeds (fuzz/corpus_<target>/, only read) into COV_BUILD/corpus/<target>/,
# FUZZ_JOBS at a time, then replays the seeds and what the run kept with the
# profile on, and prints, per target and for all targets together, how much of
# the library they reach:
#   functions  functions entered / functions
#   edges      branch outcomes taken / branch outcomes (each condition true and false)
#   regions    code regions run / regions
#   lines      lines run / lines
# for the hand-written library (src/) and for the generated walkers (gen/).
# The functions of src/ never entered are listed in COV_BUILD/coverage/missed-functions.txt,
# the per-file figures in COV_BUILD/coverage/files.txt, the annotated sources
# in COV_BUILD/coverage/html/ (COV_HTML=1).
#
# FUZZ_SECONDS  fuzzing time per target (default 300; 0: replay the seeds only)
# FUZZ_JOBS     targets fuzzed at the same time (default 4)
# FUZZ_SEED     libFuzzer's random seed (default 1)
# JOBS          build jobs (default 4)
# COV_BUILD     build directory (default build-cov)
# COV_KEEP=1    keep the corpus of an earlier run and fuzz on from it (default: start afresh)
set -euo pipefail
cd "$(dirname "$0")/.."
src_dir=$(pwd)
build=${COV_BUILD:-build-cov}
case $build in /*) abs=$build ;; *) abs=$src_dir/$build ;; esac
seconds=${FUZZ_SECONDS:-300}
jobs=${FUZZ_JOBS:-4}
seed=${FUZZ_SEED:-1}
bjobs=${JOBS:-4}

llvm_bin=${LLVM_BIN:-/usr/lib/llvm-14/bin}
cc=$(command -v clang-14 || command -v clang || true)
cxx=$(command -v clang++-14 || command -v clang++ || true)
profdata=$llvm_bin/llvm-profdata
llvmcov=$llvm_bin/llvm-cov
for tool in "$cc" "$cxx" "$profdata" "$llvmcov"; do
    if [ -z "$tool" ] || [ ! -x "$tool" ]; then
        echo "fuzz-coverage: clang and the LLVM coverage tools are needed (LLVM_BIN=$llvm_bin)" >&2
        exit 2
    fi
done

flags="-fprofile-instr-generate -fcoverage-mapping -fsanitize=fuzzer-no-link"
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" -DCMAKE_SHARED_LINKER_FLAGS="-fprofile-instr-generate" \
      -DOCIFMGR_FUZZ=ON -DOCIFMGR_FUZZ_SANITIZERS= -DOCIFMGR_TESTS=OFF -DOCIFMGR_BENCH=OFF \
      -DOCIFMGR_SYSDB_LIB="$abs/stand-in/libsysdb.so" >/dev/null
cmake --build "$build" -j "$bjobs" >/dev/null

targets=()
for a in "$@"; do targets+=("${a#fuzz_}"); done
if [ ${#targets[@]} -eq 0 ]; then
    for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp | sed 's/^fuzz_//')"); done
fi
out=$abs/coverage
rm -rf "$out" "$abs/profiles"
mkdir -p "$out" "$abs/profiles" "$abs/corpus" "$abs/logs"
dict=$abs/gen-fuzz/ocifmgr.dict
export ASAN_OPTIONS=detect_leaks=0

fuzz_one() {
    local t=$1 bin=$abs/fuzz/fuzz_$1
    local extra=()
    case $t in decode | device) ;; *) [ -f "$dict" ] && extra+=("-dict=$dict") ;; esac
    [ -d "fuzz/corpus_$t" ] || mkdir -p "fuzz/corpus_$t"
    LLVM_PROFILE_FILE=$abs/profiles/fuzzing-%p.profraw \
        "$bin" -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$abs/logs/$t-" "${extra[@]}" "$abs/corpus/$t" "fuzz/corpus_$t" \
        >"$abs/logs/$t.log" 2>&1 || echo "fuzz-coverage: $t stopped early (see $abs/logs/$t.log)" >&2
}

for t in "${targets[@]}"; do
    [ -x "$abs/fuzz/fuzz_$t" ] || { echo "fuzz-coverage: no target fuzz_$t" >&2; exit 2; }
    [ "${COV_KEEP:-0}" = 1 ] || rm -rf "$abs/corpus/$t"
    mkdir -p "$abs/corpus/$t"
done
if [ "$seconds" -gt 0 ]; then
    echo "fuzz-coverage: fuzzing ${#targets[@]} targets, ${seconds}s each, $jobs at a time"
    for t in "${targets[@]}"; do
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
        fuzz_one "$t" &
    done
    wait
fi
rm -f "$abs"/profiles/fuzzing-*.profraw

# The replay: every kept input once, the profile on.
objects=()
for t in "${targets[@]}"; do
    bin=$abs/fuzz/fuzz_$t
    dirs=("$abs/corpus/$t")
    [ -d "fuzz/corpus_$t" ] && dirs+=("fuzz/corpus_$t")
    LLVM_PROFILE_FILE=$abs/profiles/$t-%p.profraw "$bin" -runs=0 "${dirs[@]}" >"$abs/logs/$t.replay.log" 2>&1 ||
        { echo "fuzz-coverage: the replay of $t failed (see $abs/logs/$t.replay.log)" >&2; exit 1; }
    "$profdata" merge -sparse "$abs"/profiles/"$t"-*.profraw -o "$abs/profiles/$t.profdata"
    objects+=("$bin")
done
"$profdata" merge -sparse "$abs"/profiles/*.profdata -o "$abs/profiles/all.profdata"

lib_sources=$(ls "$src_dir"/src/*/*.cpp "$src_dir"/src/*/*.h)
gen_sources=$(ls "$abs"/gen/*.cpp)

# The functions of a report, one line each: "F <file>: <name>" entered,
# "M <file>: <name>" never entered.  A function of a header compiled into
# several sources, or one a macro defines at several places, is one function
# by its name (llvm-cov's own summary counts a macro's functions as one).
functions() {
    "$llvmcov" report -show-functions -Xdemangler=c++filt "$@" 2>/dev/null |
        awk '/^File / { file = $2; sub(/^.*\/(src|gen)\//, "", file); sub(/.:$/, "", file); next }
             NF >= 10 && $1 != "TOTAL" && $(NF-8) ~ /^[0-9]+$/ && $(NF-8) > 0 {
                 name = $1; for (i = 2; i <= NF-9; ++i) name = name " " $i
                 sub(/^[A-Za-z0-9_.-]+\.(cpp|h):/, "", name)
                 key = file ": " name
                 if (!(key in hit)) { order[++n] = key; hit[key] = 0 }
                 if ($(NF-7) != $(NF-8)) hit[key] = 1 }
             END { for (i = 1; i <= n; ++i) print (hit[order[i]] ? "F " : "M ") order[i] }'
}
# "functions edges regions lines" of one report, each as reached/total.
totals() {
    local fn
    fn=$(functions "$@" | awk '{ n++ } /^F / { f++ } END { printf "%d/%d", f, n }')
    "$llvmcov" report "$@" 2>/dev/null | awk -v fn="$fn" '$1 == "TOTAL" {
        printf "%s %d/%d %d/%d %d/%d\n", fn, $11-$12, $11, $2-$3, $2, $8-$9, $8 }'
}
pct() { awk -v f="$1" 'BEGIN { split(f, a, "/"); printf "%5.1f%%", a[2] ? 100 * a[1] / a[2] : 0 }'; }
row() {
    local name=$1 scope=$2 fn ed rg ln
    read -r fn ed rg ln <<<"$3"
    printf '%-24s %-4s %11s %6s %13s %6s %13s %6s %13s %6s\n' "$name" "$scope" "$fn" "$(pct "$fn")" "$ed" \
        "$(pct "$ed")" "$rg" "$(pct "$rg")" "$ln" "$(pct "$ln")"
}

others=()
for o in "${objects[@]:1}"; do others+=(-object "$o"); done
all=("${objects[0]}" "${others[@]}" -instr-profile="$abs/profiles/all.profdata")
{
    printf '%-24s %-4s %18s %20s %20s %20s\n' target code functions edges regions lines
    for t in "${targets[@]}"; do
        one=("$abs/fuzz/fuzz_$t" -instr-profile="$abs/profiles/$t.profdata")
        # shellcheck disable=SC2086
        row "$t" src "$(totals "${one[@]}" $lib_sources)"
        # shellcheck disable=SC2086
        row "" gen "$(totals "${one[@]}" $gen_sources)"
    done
    # shellcheck disable=SC2086
    row "all" src "$(totals "${all[@]}" $lib_sources)"
    # shellcheck disable=SC2086
    row "" gen "$(totals "${all[@]}" $gen_sources)"
} | tee "$out/summary.txt"

# shellcheck disable=SC2086
"$llvmcov" report "${all[@]}" $lib_sources >"$out/files.txt" 2>/dev/null
# shellcheck disable=SC2086
functions "${all[@]}" $lib_sources | sed -n 's/^M /src\//p' >"$out/missed-functions.txt"
# shellcheck disable=SC2086
functions "${all[@]}" $gen_sources | sed -n 's/^M /gen\//p' >"$out/missed-generated.txt"
echo "functions never entered: $(wc -l <"$out/missed-functions.txt") of src/ (in $out/missed-functions.txt)," \
     "$(wc -l <"$out/missed-generated.txt") of gen/ (in $out/missed-generated.txt)"
if [ "${COV_HTML:-0}" = 1 ]; then
    # shellcheck disable=SC2086
    "$llvmcov" show -format=html -output-dir="$out/html" -Xdemangler=c++filt "${all[@]}" $lib_sources
fi
