#!/usr/bin/env bash
# Checks that every test a build directory registers with CTest carries a
# time bound of its own (its TIMEOUT property, above 0: tests/timeouts.txt), as ctest
# lists them after the build (the test cases gtest_discover_tests finds when
# a test program is built among them), so that a plain ctest, without
# --timeout, bounds every test.  Exit 1 naming each test without one; 2
# where ctest or jq is missing, ctest cannot list the tests or lists none
# (nothing was checked).
# Usage: check-test-timeouts.sh BUILD
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
. "$here/check-kit.sh"
[ $# -eq 1 ] || { echo "usage: check-test-timeouts.sh BUILD" >&2; exit 2; }
need_tools ctest jq
build=$1
[ -d "$build" ] || { echo "check-test-timeouts: no such directory: $build" >&2; exit 2; }

listed=$(ctest --test-dir "$build" --show-only=json-v1) ||
    { echo "check-test-timeouts: ctest cannot list the tests of $build" >&2; exit 2; }
count=$(jq '.tests | length' <<<"$listed") ||
    { echo "check-test-timeouts: ctest's list of the tests of $build is not JSON" >&2; exit 2; }
if [ "$count" = 0 ]; then
    echo "check-test-timeouts: $build registers no test: nothing checked" >&2
    exit 2
fi
# A TIMEOUT of 0 is none to CTest.
unbounded=$(jq -r '.tests[] | select(([.properties[]? | select(.name == "TIMEOUT") | .value] | first // 0) <= 0)
                   | .name' <<<"$listed")
if [ -n "$unbounded" ]; then
    echo "FAIL: $(wc -l <<<"$unbounded") of the $count tests of $build have no TIMEOUT (a plain ctest runs them without a bound):"
    sed 's/^/    /' <<<"$unbounded"
    exit 1
fi
echo "ok: the $count tests of $build each have a TIMEOUT"
