#!/usr/bin/env bash
# Adds what a fuzz run found to the kept corpora: for each target, of the
# inputs of $FUZZ_BUILD/corpus/<target>/ (each re-encoded with literal texts
# for a tree target, so that it keeps its meaning when the schema tags change,
# and left out when that makes it larger than 64 KiB) and of their twins with
# the messages switched (fuzz_make_seeds --candidates), and of the twins of
# the kept inputs, those that reach code
# of the library (src/ and the generated walkers) that the kept corpus
# fuzz/corpus_<target>/ does not, by libFuzzer's merge over a build in which
# only the library is instrumented, unoptimised so that each branch of the
# source keeps its edge, edges only (KEEP_BUILD, default build-keep; the merge
# takes the smallest input of each reach); each named
# kept-<sha1 of its bytes>.bin.  The kept inputs themselves go through the
# same merge, after the seeds fuzz_make_seeds writes (the files not named
# kept-*, which stay as they are): a kept input that no longer reaches
# anything the seeds and the smaller inputs do not is dropped, so that every
# kept input adds coverage.  The new candidates go through after them, so a
# kept input stays unless it became redundant.
# With --sweep the candidates include, for each kept input of a tree target
# but the exports one (up to 8 KiB), that input with a fault at each call its walk makes of each
# operation of the fault table (fuzz_make_seeds --fault-sweep), so that a
# platform call failing half-way through a walk is tried wherever one is made.
# With --hand they include the inputs made by hand toward what the fuzzers
# reach seldom (fuzz_make_seeds --hand).  The merges work in a directory of
# its own in the temporary place (scripts/own-dir.sh).
#   scripts/fuzz-keep.sh [--sweep] [--hand] [TARGET...]     (default: every target with a run corpus)
# FUZZ_BUILD   the run corpora (default build-fuzz; fuzz/run.sh fills it)
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
cd -- "$here/.."
. scripts/own-dir.sh
build=${FUZZ_BUILD:-build-fuzz}
targets=()
sweep=0
hand=0
for a in "$@"; do
    case $a in
    --sweep) sweep=1 ;;
    --hand) hand=1 ;;
    *) targets+=("${a#fuzz_}") ;;
    esac
done
if [ ${#targets[@]} -eq 0 ]; then
    for d in "$build"/corpus/*/; do [ -d "$d" ] && targets+=("$(basename "$d")"); done
fi
keep=${KEEP_BUILD:-build-keep}
case $keep in /*) kabs=$keep ;; *) kabs=$(pwd)/$keep ;; esac
mkdir -p "$keep"
printf 'src:*/src/*\nsrc:*/gen/*\nfun:*\n' >"$kabs/library.allowlist"
./scripts/clang-configure.sh "$keep" "-fsanitize=fuzzer-no-link -fsanitize-coverage-allowlist=$kabs/library.allowlist" \
    "" -DCMAKE_BUILD_TYPE=Debug -DOCIFMGR_FUZZ=ON -DOCIFMGR_FUZZ_SANITIZERS= -DOCIFMGR_TESTS=OFF ||
    { echo "fuzz-keep: the merge build needs clang" >&2; exit 2; }
cmake --build "$keep" -j "${JOBS:-$(nproc)}" >/dev/null
seeds=$keep/fuzz/fuzz_make_seeds
mkdir -p "$build/logs"
added=0
skipped=0
hand_dir=$kabs/hand
rm -rf "$hand_dir"
mkdir -p "$hand_dir"
[ "$hand" = 0 ] || "$seeds" --hand "$hand_dir" >"$build/logs/hand.log"
# The merges' work: below it, for each target, the corpus merged into (TARGET), the candidates (TARGET.candidates)
# and the names the corpus had before (TARGET.before).
own_traps
own_temp_dir own fuzz-keep
for t in "${targets[@]}"; do
    bin=$keep/fuzz/fuzz_$t
    [ -x "$bin" ] || { echo "fuzz-keep: no target $bin" >&2; exit 2; }
    mkdir -p "$build/corpus/$t"
    kept=fuzz/corpus_$t
    mkdir -p "$kept"
    work=$own/$t
    mkdir "$work"
    # the merge starts from the seeds; the kept inputs are candidates like the run's
    mkdir -p "$work.candidates/previous"
    for f in "$kept"/*; do
        [ -f "$f" ] || continue
        case ${f##*/} in kept-*) cp "$f" "$work.candidates/previous"/ ;; *) cp "$f" "$work"/ ;; esac
    done
    ls "$work" | sort >"$work.before"
    mapfile -t previous < <(ls "$kept")
    before=$(find "$kept" -maxdepth 1 -name 'kept-*' | wc -l)
    # the run's inputs and the kept ones: the twins of both
    "$seeds" --candidates "$t" "$build/corpus/$t" "$work.candidates/run" >"$build/logs/$t.keep.log"
    "$seeds" --candidates "$t" "$kept" "$work.candidates/kept" >>"$build/logs/$t.keep.log"
    mkdir -p "$work.candidates/sweep" "$work.candidates/hand"
    [ -d "$hand_dir/$t" ] && cp -r "$hand_dir/$t"/. "$work.candidates/hand"/
    case $t in
    decode | device | exports) ;;  # text targets; the exports target's calls are each one function's
    *) [ "$sweep" = 0 ] || "$seeds" --fault-sweep "$t" "$kept" "$work.candidates/sweep" >>"$build/logs/$t.keep.log" ;;
    esac
    skipped=$((skipped + $(sed -nE 's/.*, ([0-9]+) left out.*/\1/p' "$build/logs/$t.keep.log" | awk '{ s += $1 } END { print s + 0 }')))
    # first the kept inputs over the seeds (those that add nothing go), then the new candidates over them
    # (so that a kept input is not traded for a smaller twin of the same reach)
    for dirs in "$work.candidates/previous" \
                "$work.candidates/run $work.candidates/kept $work.candidates/sweep $work.candidates/hand"; do
        # shellcheck disable=SC2086
        OCIF_FUZZ_SUBJECTS=off OCIF_FUZZ_TWICE=0 "$bin" -merge=1 -use_counters=0 "$work" $dirs \
            >>"$build/logs/$t.keep.log" 2>&1 ||
            { echo "fuzz-keep: the merge of $t failed (see $build/logs/$t.keep.log)" >&2; exit 1; }
    done
    rm -rf "$work.candidates"
    find "$kept" -maxdepth 1 -name 'kept-*' -delete
    n=0
    while IFS= read -r f; do
        sum=$(sha1sum "$work/$f" | cut -c1-16)
        mv "$work/$f" "$kept/kept-$sum.bin"
        n=$((n + 1))
    done < <(ls "$work" | sort | comm -13 "$work.before" -)
    rm -rf "$work" "$work.before"
    now=$(comm -13 <(printf '%s\n' "${previous[@]}" | sort) <(ls "$kept" | sort) | grep -c '^kept-' || true)
    echo "fuzz-keep: $t: $n kept inputs (were $before; $now of them new) in $kept/"
    added=$((added + now))
done
echo "fuzz-keep: $added inputs added; $skipped candidates left out (larger than 64 KiB once re-encoded)"
