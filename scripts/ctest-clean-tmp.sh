#!/bin/sh
# Runs the tests of a build directory with TMPDIR set to an empty directory
# of their own below it, and fails when they leave anything there: every
# test leaves its temporary directory as it found it.  What was left is
# listed (at most 20 entries) and removed; the directory goes when empty.
# Every test runs within a time bound, so that one that hangs fails, named,
# and the run ends: its own TIMEOUT, which every test carries in CTest itself
# (tests/timeouts.txt: 600 s for the tests that take long, 120 s for every
# other), so that no --timeout is given here, nor needed by a plain ctest.
#   scripts/ctest-clean-tmp.sh BUILD [CTEST OPTIONS...]
# The exit status is ctest's, else 1 when something was left, 2 when the
# directory could not be made.
set -u
[ $# -ge 1 ] || { echo "usage: $0 BUILD [CTEST OPTIONS...]" >&2; exit 2; }
build=$1
shift
tmp=$(mktemp -d "$build/test-tmp.XXXXXX") || { echo "ctest-clean-tmp: cannot make a directory in $build" >&2; exit 2; }
tmp=$(cd "$tmp" && pwd -P)
rc=0
TMPDIR=$tmp ctest --test-dir "$build" "$@" || rc=$?
left=$(cd "$tmp" && find . -mindepth 1 -maxdepth 1 | sed 's|^\./||' | sort)
if [ -n "$left" ]; then
    echo "ctest-clean-tmp: FAIL: the tests left $(printf '%s\n' "$left" | wc -l) entries in their temporary directory $tmp:" >&2
    printf '%s\n' "$left" | head -n 20 | sed 's/^/    /' >&2
    [ "$rc" -ne 0 ] || rc=1
fi
rm -rf "$tmp"
exit "$rc"
