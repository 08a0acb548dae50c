#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over the C++ sources of the named folders, each
# with its subfolders but those given with --skip, the way the build compiles
# them (BUILD/compile_commands.json), and over the headers below those
# folders that they include.  Each finding is printed once, however many
# sources include its header; any finding makes it exit 1.  Their logs go
# in a directory of its own in the temporary place (scripts/own-dir.sh).
#   scripts/tidy.sh BUILD DIR... [--skip=DIR]...
# With --format it runs clang-format (.clang-format) instead, rewriting the
# sources and headers of the folders in place (no check: nothing fails on
# format).
#   scripts/tidy.sh --format DIR... [--skip=DIR]...
# JOBS  clang-tidy processes at a time (default: the cores)
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
cd -- "$here/.."
src=$(pwd -P)
. scripts/own-dir.sh

format=0
build=""
dirs=()
skips=()
for a in "$@"; do
    case "$a" in
        --format) format=1 ;;
        --skip=*) skips+=("${a#--skip=}") ;;
        -*) echo "usage: $0 BUILD DIR... [--skip=DIR]... | $0 --format DIR... [--skip=DIR]..." >&2; exit 2 ;;
        *) if [ $format = 0 ] && [ -z "$build" ]; then build=$a; else dirs+=("${a%/}"); fi ;;
    esac
done
[ ${#dirs[@]} -gt 0 ] || { echo "$0: no folder named" >&2; exit 2; }

# kept PATH: whether a path below the repository lies in a folder named and in none skipped.
kept() {
    local p=${1#"$src"/} d in=0
    for d in "${dirs[@]}"; do case "$p" in "$d"/*) in=1 ;; esac; done
    for d in "${skips[@]}"; do case "$p" in "${d%/}"/*) in=0 ;; esac; done
    [ $in = 1 ]
}

if [ $format = 1 ]; then
    command -v clang-format >/dev/null || { echo "tidy.sh: clang-format is not installed (sh setup.sh format)" >&2; exit 1; }
    n=0
    while IFS= read -r f; do
        kept "$src/$f" || continue
        clang-format -i "$f"
        n=$((n + 1))
    done < <(git ls-files '*.cpp' '*.h' '*.inc')
    echo "tidy.sh: clang-format rewrote what differed in $n files of ${dirs[*]}${skips:+ (skipped: ${skips[*]})}"
    exit 0
fi

command -v clang-tidy >/dev/null || { echo "tidy.sh: clang-tidy is not installed (sh setup.sh tidy)" >&2; exit 1; }
db=$build/compile_commands.json
[ -f "$db" ] || { echo "tidy.sh: no $db: configure $build first" >&2; exit 1; }

# The sources of the folders, each once, as the compile commands name them.
mapfile -t files < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$db" | sort -u | while IFS= read -r f; do
    kept "$f" && echo "$f"
done)
[ ${#files[@]} -gt 0 ] || { echo "tidy.sh: $db holds no source of ${dirs[*]}" >&2; exit 1; }

# The headers clang-tidy reports on: those below the folders (a skipped
# folder's headers are included only by its own sources, which are not read).
alternatives=$(IFS='|'; echo "${dirs[*]}")
header_filter="^$src/($alternatives)/"

own_traps
own_temp_dir out tidy
start=$SECONDS
# The largest sources first, so that the longest analyses do not start last.
ls -S "${files[@]}" | xargs -P "${JOBS:-$(nproc)}" -I{} sh -c \
    'clang-tidy --quiet -p "$1" --header-filter="$2" "$3" >"$4/$(echo "$3" | tr / _).log" 2>&1 || true' \
    sh "$build" "$header_filter" {} "$out"

# Every finding once: its line and the lines that show it (up to the next finding).
cat "$out"/*.log | awk '
    /^[^ ].*:[0-9]+:[0-9]+: (warning|error): / { show = !seen[$0]++; if (show) n++ }
    /^[0-9]+ warnings? (and [0-9]+ errors? )?generated/ { next }
    /^Suppressed [0-9]+ warnings/ || /^Use -header-filter=/ || /^Error while processing / { next }
    show { print }
    END { exit n > 0 }' >"$out/findings" && rc=0 || rc=1
cat "$out/findings"
n=$(grep -cE '^[^ ].*:[0-9]+:[0-9]+: (warning|error): ' "$out/findings" || true)
echo "tidy.sh: ${#files[@]} sources of ${dirs[*]}${skips:+ (skipped: ${skips[*]})}: $n findings in $((SECONDS - start)) s"
exit $rc
