#!/usr/bin/env bash
# Configures a clang build of the tree, the compile flags on every source and
# the link flags on every program and library (the sanitizer and coverage
# builds: fuzz/run.sh, scripts/fuzz-coverage.sh, scripts/tsan.sh).
#   scripts/clang-configure.sh BUILD COMPILE_FLAGS LINK_FLAGS [CMAKE_ARGUMENT...]
# The system-database stand-in file goes below BUILD.  Exit status 3, with
# one line on stderr, when clang is not installed; CLANG_SUFFIX picks a
# version (-14: clang-14, clang++-14).
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
cd -- "$here/.."
build=$1 compile=$2 link=$3
shift 3
case $build in /*) abs=$build ;; *) abs=$(pwd)/$build ;; esac
cc=$(command -v "clang${CLANG_SUFFIX:-}" || command -v clang || true)
cxx=$(command -v "clang++${CLANG_SUFFIX:-}" || command -v clang++ || true)
if [ -z "$cc" ] || [ -z "$cxx" ]; then
    echo "clang is not installed" >&2
    exit 3
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_C_FLAGS="$compile" -DCMAKE_CXX_FLAGS="$compile" \
      -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" \
      -DOCIFMGR_BENCH=OFF -DOCIFMGR_WERROR=ON "$@" >/dev/null
