#!/usr/bin/env bash
# Runs the tests of a build directory with TMPDIR set to an empty directory
# of their own below it, and fails when they leave anything there: every
# test leaves its temporary directory as it found it.  What was left is
# listed (at most 20 entries); the directory goes as the script ends, on
# HUP, INT, QUIT and TERM too (its status then 128+N: a signal to make
# test's process group leaves nothing below BUILD), made by the kit
# (scripts/own-dir.sh: test-tmp.PID.RANDOM, mode 0700).
# Every test runs within a time bound, so that one that hangs fails, named,
# and the run ends: its own TIMEOUT, which every test carries in CTest itself
# (tests/timeouts.txt: 600 s for the tests that take long, 120 s for every
# other), so that no --timeout is given here, nor needed by a plain ctest.
#   scripts/ctest-clean-tmp.sh BUILD [CTEST OPTIONS...]
# The exit status is ctest's, else 1 when something was left, 2 when the
# directory could not be made.
set -u
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
own_name=ctest-clean-tmp
. "$here/own-dir.sh" || exit 2
[ $# -ge 1 ] || { echo "usage: $0 BUILD [CTEST OPTIONS...]" >&2; exit 2; }
build=$1
shift
own_traps
own_dir tmp "$(operand "$build")/test-tmp" || { echo "ctest-clean-tmp: cannot make a directory in $build: $own_why" >&2; exit 2; }
# The tests are given its absolute real path (BUILD may be relative); the sentinel keeps a name that ends in a
# newline whole.
real=$(cd -P -- "$tmp" && printf '%s/' "$PWD") || { echo "ctest-clean-tmp: cannot enter $tmp" >&2; exit 2; }
real=${real%/}
rc=0
TMPDIR=$real ctest --test-dir "$build" "$@" || rc=$?
# ctest ended by a signal: the script's status is the signal's, as its trap would make it.
[ "$rc" -le 128 ] || exit "$rc"
shopt -s nullglob dotglob
left=("$tmp"/*)
if [ ${#left[@]} -gt 0 ]; then
    echo "ctest-clean-tmp: FAIL: the tests left ${#left[@]} entries in their temporary directory $real:" >&2
    for entry in "${left[@]:0:20}"; do printf '    %s\n' "${entry##*/}" >&2; done
    [ "$rc" -ne 0 ] || rc=1
fi
exit "$rc"
