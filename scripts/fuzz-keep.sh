#!/usr/bin/env bash
# Adds what a fuzz run found to the kept corpora: for each target, the inputs
# of $FUZZ_BUILD/corpus/<target>/ that reach what the kept corpus
# fuzz/corpus_<target>/ does not, by libFuzzer's merge (which takes the
# smallest input of each reach); the tree targets' inputs re-encoded with
# literal texts (fuzz_make_seeds --keep), so that they keep their meaning when
# the schema tags change; each named kept-<sha1 of its bytes>.bin.
#   scripts/fuzz-keep.sh [TARGET...]     (default: every target with a run corpus)
# FUZZ_BUILD   the fuzz build and its run corpora (default build-fuzz; fuzz/run.sh builds it)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD:-build-fuzz}
targets=()
for a in "$@"; do targets+=("${a#fuzz_}"); done
if [ ${#targets[@]} -eq 0 ]; then
    for d in "$build"/corpus/*/; do [ -d "$d" ] && targets+=("$(basename "$d")"); done
fi
seeds=$build/fuzz/fuzz_make_seeds
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
added=0
for t in "${targets[@]}"; do
    bin=$build/fuzz/fuzz_$t
    [ -x "$bin" ] || { echo "fuzz-keep: no target $bin" >&2; exit 2; }
    [ -d "$build/corpus/$t" ] || continue
    kept=fuzz/corpus_$t
    mkdir -p "$kept"
    work=$(mktemp -d)
    cp "$kept"/. "$work"/ -r
    ls "$work" | sort >"$work.before"
    OCIF_FUZZ_SUBJECTS=off "$bin" -merge=1 "$work" "$build/corpus/$t" >"$build/logs/$t.keep.log" 2>&1 ||
        { echo "fuzz-keep: the merge of $t failed (see $build/logs/$t.keep.log)" >&2; rm -rf "$work" "$work.before"; exit 1; }
    n=0
    while IFS= read -r f; do
        case $t in
        decode | device) out=$work.out; cp "$work/$f" "$out" ;;
        *) out=$work.out; "$seeds" --keep "$t" "$work/$f" "$out" >/dev/null ;;
        esac
        sum=$(sha1sum "$out" | cut -c1-16)
        mv "$out" "$kept/kept-$sum.bin"
        n=$((n + 1))
    done < <(ls "$work" | sort | comm -13 "$work.before" -)
    rm -rf "$work" "$work.before"
    echo "fuzz-keep: $t: $n inputs added to $kept/"
    added=$((added + n))
done
echo "fuzz-keep: $added inputs added"
