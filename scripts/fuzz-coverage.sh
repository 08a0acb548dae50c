#!/usr/bin/env bash
# The fuzz targets' coverage of the library, by clang's source-based coverage,
# counted one way: every input the repository keeps (the seeds and corpora
# fuzz/corpus_<target>/ and the findings fuzz/crashes/<target>-*) replayed
# once through its target with the profile on, so that a reviewer who runs it
# gets the same figures.
#   scripts/fuzz-coverage.sh [TARGET...]     (fuzz_edit_lacp or edit_lacp; default: every fuzz/fuzz_*.cpp)
# Builds the targets with coverage instrumentation and libFuzzer only (no
# sanitizers) into COV_BUILD and prints, per target and for all together:
#   functions  functions entered / functions
#   edges      branch outcomes taken / branch outcomes (each condition true and false)
#   regions    code regions run / regions
#   lines      lines run / lines
# for the hand-written library (src/) and for the generated walkers (gen/),
# then the denominator (what is counted: which files, how many of each), the
# files of ten or more branch outcomes below 85% and the goals (every
# function entered or named unreachable in fuzz/unreachable.txt, at least
# 95% of the branch outcomes of src/, each file of ten or more at or above
# 85%).  Written to COV_BUILD/coverage/: summary.txt, files.txt (per file),
# missed-functions.txt and missed-generated.txt (never entered),
# html/ (COV_HTML=1: the annotated sources).  Exit status 0 whether or not
# the goals are met (the summary says), 1 when a replay fails.
#
# FUZZ_SECONDS  fuzz each target this long from the kept corpora first (default 0: replay only what is
#               kept); what the run adds is replayed too, and the summary says so (not a kept figure)
# FUZZ_JOBS     targets fuzzed at the same time (default 4)
# FUZZ_SEED     libFuzzer's random seed (default 1)
# JOBS          build jobs (default 4)
# COV_BUILD     build directory (default build-cov)
# COV_KEEP=1    keep the corpus of an earlier run and fuzz on from it (default: start afresh)
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
cd -- "$here/.."
src_dir=$(pwd)
build=${COV_BUILD:-build-cov}
case $build in /*) abs=$build ;; *) abs=$src_dir/$build ;; esac
seconds=${FUZZ_SECONDS:-0}
jobs=${FUZZ_JOBS:-4}
seed=${FUZZ_SEED:-1}
bjobs=${JOBS:-4}

llvm_bin=${LLVM_BIN:-/usr/lib/llvm-14/bin}
profdata=$llvm_bin/llvm-profdata
llvmcov=$llvm_bin/llvm-cov
for tool in "$profdata" "$llvmcov"; do
    if [ ! -x "$tool" ]; then
        echo "fuzz-coverage: clang and the LLVM coverage tools are needed (LLVM_BIN=$llvm_bin)" >&2
        exit 2
    fi
done

flags="-fprofile-instr-generate -fcoverage-mapping -fsanitize=fuzzer-no-link"
CLANG_SUFFIX=-14 ./scripts/clang-configure.sh "$build" "$flags" -fprofile-instr-generate \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOCIFMGR_FUZZ=ON -DOCIFMGR_FUZZ_SANITIZERS= -DOCIFMGR_TESTS=OFF ||
    { echo "fuzz-coverage: clang and the LLVM coverage tools are needed" >&2; exit 2; }
cmake --build "$build" -j "$bjobs" >/dev/null

targets=()
for a in "$@"; do targets+=("${a#fuzz_}"); done
if [ ${#targets[@]} -eq 0 ]; then
    for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp | sed 's/^fuzz_//')"); done
fi
out=$abs/coverage
rm -rf "$out" "$abs/profiles" "$abs/kept"
mkdir -p "$out" "$abs/profiles" "$abs/corpus" "$abs/logs" "$abs/kept"
dict=$abs/gen-fuzz/ocifmgr.dict
export ASAN_OPTIONS=detect_leaks=0

# The kept inputs of a target: its corpus and its findings.
kept_of() {
    local t=$1 dir=$abs/kept/$1
    mkdir -p "$dir"
    [ -d "fuzz/corpus_$t" ] && cp -r "fuzz/corpus_$t"/. "$dir"/
    if [ -d fuzz/crashes ]; then
        for f in fuzz/crashes/"$t"-*; do
            [ -f "$f" ] || continue
            # the longest target name the file name starts with (read_ifmgr_cfg-... is not read_ifmgr_cfg_lacp's)
            local best="" o
            for o in "${all_targets[@]}"; do
                case $(basename "$f") in "$o"-*) [ ${#o} -gt ${#best} ] && best=$o ;; esac
            done
            [ "$best" = "$t" ] && cp "$f" "$dir/crash-$(basename "$f")"
        done
    fi
    echo "$dir"
}
all_targets=()
for f in fuzz/fuzz_*.cpp; do all_targets+=("$(basename "$f" .cpp | sed 's/^fuzz_//')"); done

fuzz_one() {
    local t=$1 bin=$abs/fuzz/fuzz_$1
    local extra=()
    case $t in decode | device) ;; *) [ -f "$dict" ] && extra+=("-dict=$dict") ;; esac
    LLVM_PROFILE_FILE=$abs/profiles/fuzzing-%p.profraw \
        "$bin" -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$abs/logs/$t-" "${extra[@]}" "$abs/corpus/$t" "$abs/kept/$t" \
        >"$abs/logs/$t.log" 2>&1 || echo "fuzz-coverage: $t stopped early (see $abs/logs/$t.log)" >&2
}

kept_inputs=0
for t in "${targets[@]}"; do
    [ -x "$abs/fuzz/fuzz_$t" ] || { echo "fuzz-coverage: no target fuzz_$t" >&2; exit 2; }
    [ "${COV_KEEP:-0}" = 1 ] || rm -rf "$abs/corpus/$t"
    mkdir -p "$abs/corpus/$t"
    kept_inputs=$(( kept_inputs + $(ls "$(kept_of "$t")" | wc -l) ))
done
fresh=0
if [ "$seconds" -gt 0 ]; then
    echo "fuzz-coverage: fuzzing ${#targets[@]} targets, ${seconds}s each, $jobs at a time"
    for t in "${targets[@]}"; do
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
        fuzz_one "$t" &
    done
    wait
    for t in "${targets[@]}"; do fresh=$(( fresh + $(ls "$abs/corpus/$t" | wc -l) )); done
fi
rm -f "$abs"/profiles/fuzzing-*.profraw

# The replay: every kept input once (and what a fresh run added), the profile on.
objects=()
for t in "${targets[@]}"; do
    bin=$abs/fuzz/fuzz_$t
    dirs=("$abs/kept/$t")
    [ "$fresh" -gt 0 ] && dirs+=("$abs/corpus/$t")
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
# shellcheck disable=SC2086
"$llvmcov" report "${all[@]}" $lib_sources >"$out/files.txt" 2>/dev/null
# shellcheck disable=SC2086
functions "${all[@]}" $lib_sources | sed -n 's/^M /src\//p' >"$out/missed-functions.txt"
# shellcheck disable=SC2086
functions "${all[@]}" $gen_sources | sed -n 's/^M /gen\//p' >"$out/missed-generated.txt"
# The functions named unreachable (fuzz/unreachable.txt: "<file>: <function>  -- <reason>").
named=$out/unreachable-named.txt
sed -n 's/^\([^#].*[^ ]\)  *-- .*$/\1/p' fuzz/unreachable.txt 2>/dev/null | sort -u >"$named" || true
unnamed=$(sort -u "$out/missed-functions.txt" "$out/missed-generated.txt" | comm -23 - "$named" | wc -l)
# shellcheck disable=SC2086
read -r src_fn src_ed src_rg src_ln <<<"$(totals "${all[@]}" $lib_sources)"
# shellcheck disable=SC2086
read -r gen_fn _ _ _ <<<"$(totals "${all[@]}" $gen_sources)"
{
    printf '%-24s %-4s %18s %20s %20s %20s\n' target code functions edges regions lines
    for t in "${targets[@]}"; do
        one=("$abs/fuzz/fuzz_$t" -instr-profile="$abs/profiles/$t.profdata")
        # shellcheck disable=SC2086
        row "$t" src "$(totals "${one[@]}" $lib_sources)"
        # shellcheck disable=SC2086
        row "" gen "$(totals "${one[@]}" $gen_sources)"
    done
    row "all" src "$src_fn $src_ed $src_rg $src_ln"
    # shellcheck disable=SC2086
    row "" gen "$(totals "${all[@]}" $gen_sources)"
    echo
    if [ "$fresh" -gt 0 ]; then
        echo "replayed: the $kept_inputs kept inputs and the $fresh of a fresh ${seconds}s run per target (not a kept figure)"
    else
        echo "replayed: the $kept_inputs kept inputs (fuzz/corpus_<target>/, fuzz/crashes/), once each"
    fi
    nfiles=$(awk '$1 ~ /\// && $1 != "TOTAL" && NF >= 13' "$out/files.txt" | wc -l)
    echo "counted: src/ = the hand-written library, the $nfiles files of src/*/*.cpp and src/*/*.h as compiled" \
         "into the targets (a header counted once, whichever targets compile it): ${src_fn#*/} functions," \
         "${src_ed#*/} branch outcomes (each condition true and false, as llvm-cov counts them)," \
         "${src_rg#*/} regions; gen/ = the generated walkers and handlers: ${gen_fn#*/} functions, each" \
         "straight-line (no branch outcomes)"
    echo "files of ten or more branch outcomes below 85%:"
    awk '$1 != "TOTAL" && NF >= 13 && $11 ~ /^[0-9]+$/ && $11 >= 10 {
             pct = 100 * ($11 - $12) / $11
             if (pct < 85) { f = $1; sub(/^.*\/src\//, "src/", f); printf "  %-50s %4d/%-4d %5.1f%%\n", f, $11 - $12, $11, pct; low++ } }
         END { if (!low) print "  none" }' "$out/files.txt"
    ed_pct=$(awk -v f="$src_ed" 'BEGIN { split(f, a, "/"); print (a[2] && 100 * a[1] >= 95 * a[2]) ? "met" : "not met" }')
    low=$(awk '$1 != "TOTAL" && NF >= 13 && $11 ~ /^[0-9]+$/ && $11 >= 10 && 100 * ($11 - $12) < 85 * $11' "$out/files.txt" | wc -l)
    echo "goal: branch outcomes of src/ at least 95%: $src_ed ($(pct "$src_ed")): $ed_pct"
    echo "goal: each file of ten or more at or above 85%: $([ "$low" -eq 0 ] && echo met || echo "not met ($low files)")"
    echo "goal: every function entered or named in fuzz/unreachable.txt: $([ "$unnamed" -eq 0 ] && echo met || echo "not met ($unnamed)")"
} | tee "$out/summary.txt"

echo "functions never entered: $(wc -l <"$out/missed-functions.txt") of src/ (in $out/missed-functions.txt)," \
     "$(wc -l <"$out/missed-generated.txt") of gen/ (in $out/missed-generated.txt)"
if [ "${COV_HTML:-0}" = 1 ]; then
    # shellcheck disable=SC2086
    "$llvmcov" show -format=html -output-dir="$out/html" -Xdemangler=c++filt "${all[@]}" $lib_sources
fi
