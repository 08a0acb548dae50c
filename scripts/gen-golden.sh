#!/usr/bin/env bash
# Golden test of the generator: the sources it generates from the test
# schemas (tests/walk/schema/*.schema) against their copies in tests/golden/gen/.
#
#   scripts/gen-golden.sh [--update] BUILD_DIR
#
# Compares every BUILD_DIR/gen-test-read/*.cpp and BUILD_DIR/gen-test-edit/*.cpp
# with the file of the same name in tests/golden/gen/ and prints a diff for
# each that differs (or is missing on either side).  With --update the copies
# are rewritten from the build instead; review the diff before committing it:
# it is how a change of the generator shows in review.
set -uo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.

root=$(cd -- "$here/.." && pwd) || exit 2
golden="$root/tests/golden/gen"
update=0
if [ "${1:-}" = --update ]; then update=1; shift; fi
[ $# -eq 1 ] || { echo "usage: $0 [--update] BUILD_DIR" >&2; exit 2; }
build=$1

generated=()
for dir in gen-test-read gen-test-edit; do
    for f in "$build/$dir"/*.cpp; do [ -f "$f" ] && generated+=("$f"); done
done
[ ${#generated[@]} -gt 0 ] || { echo "$0: no generated test sources in $build (build first)" >&2; exit 2; }

if [ "$update" -eq 1 ]; then
    mkdir -p "$golden"
    rm -f "$golden"/*.cpp
    for f in "${generated[@]}"; do cp "$f" "$golden/"; done
    echo "rewrote ${#generated[@]} files in tests/golden/gen/"
    exit 0
fi

failed=0
declare -A seen
for f in "${generated[@]}"; do
    name=$(basename "$f")
    seen[$name]=1
    if [ ! -f "$golden/$name" ]; then
        echo "FAIL: tests/golden/gen/$name is missing (scripts/gen-golden.sh --update $build)"
        failed=1
    elif ! diff -u "$golden/$name" "$f"; then
        echo "FAIL: $f differs from tests/golden/gen/$name"
        failed=1
    fi
done
for g in "$golden"/*.cpp; do
    [ -f "$g" ] || continue
    [ -n "${seen[$(basename "$g")]:-}" ] && continue
    echo "FAIL: tests/golden/gen/$(basename "$g") has no generated counterpart"
    failed=1
done
[ "$failed" -eq 0 ] && echo "generated test sources match tests/golden/gen/ (${#generated[@]} files)"
exit "$failed"
