#!/usr/bin/env bash
# Requests side by side under ThreadSanitizer: builds the library, the
# stand-in and the concurrent-request test with clang and -fsanitize=thread
# in BUILD (default build-tsan) and runs the test, with the stand-in's own
# session test; any report fails the run, and so does a program that has
# not ended within 600 s (it is stopped, and named).
#   scripts/tsan.sh [BUILD]
# Without clang it prints why and exits 1 (CI has it).
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
cd -- "$here/.."
build=${1:-build-tsan}
rc=0
./scripts/clang-configure.sh "$build" "-fsanitize=thread -fno-omit-frame-pointer" -fsanitize=thread || rc=$?
if [ "$rc" = 3 ]; then echo "tsan: the ThreadSanitizer build needs clang" >&2; exit 1; fi
[ "$rc" = 0 ] || exit "$rc"
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target test_concurrent_requests test_host_context test_host_sessions
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
for t in test_concurrent_requests test_host_context test_host_sessions; do
    rc=0
    timeout --kill-after=10 600 "$build/tests/$t" || rc=$?
    if [ "$rc" = 124 ]; then echo "tsan: $t did not end within 600 s" >&2; fi
    [ "$rc" = 0 ] || exit "$rc"
done
echo "tsan: no report"
