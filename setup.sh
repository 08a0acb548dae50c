#!/bin/sh
# Installs with apt-get the Debian packages that the named jobs need and this
# machine lacks, all in one apt-get run or none: as root, through sudo where
# there is sudo, else it prints the one command to run as root and exits 1.
# It is plain POSIX sh, so that a machine with nothing but a clone of the
# repository (no make, no compiler, no git) can start with it:
#
#   sh setup.sh demo && make demo
#   sh setup.sh test && make test
#
# Jobs (several may be named; default demo):
#   demo       the library, the stand-in and ocifmap (make demo, make install): make, cmake,
#              ninja, the compiler, pkg-config, git, binutils, libsafec, nlohmann-json, libyang,
#              curl and ca-certificates (make deps)
#   test       and GoogleTest, yanglint (libyang2-tools: the decoder is compared with it), man-db
#              (man and groff: ocifmap's man page is rendered) and jq (ctest's list of the tests is
#              read for their time bounds) (make test, make asan)
#   install-check  and man-db and dpkg-dev (dpkg-buildflags: a distribution's flags) (make install-check)
#   bench      and Google Benchmark and valgrind (callgrind counts the instructions per node) (make bench)
#   bench-e2e  and the end-to-end benchmark's peers: yanglint, Python 3, GNU time (make bench-e2e)
#   fuzz       and clang with its fuzzer and sanitizer runtimes (make fuzz)
#   fuzz-coverage  and LLVM's coverage tools (make fuzz-coverage)
#   tsan       GoogleTest and clang with its sanitizer runtimes (make tsan)
#   tidy       and clang-tidy (make tidy)
#   format     clang-format (make format)
# The Makefile runs it for each of its targets, so that make alone installs
# what the target needs once make is there.
set -eu
unset CDPATH

demo="make cmake ninja-build g++ pkg-config git binutils libsafec-dev nlohmann-json3-dev libyang2-dev
      curl ca-certificates"
test="libgtest-dev libgmock-dev googletest libyang2-tools man-db jq"
install_check="man-db dpkg-dev"
bench="libbenchmark-dev valgrind"
bench_e2e="libyang2-tools python3 time"
fuzz="clang libclang-rt-14-dev"
fuzz_coverage="llvm"
tidy="clang-tidy"
format="clang-format"

[ $# -gt 0 ] || set -- demo
need=""
for job in "$@"; do
    case $job in
        demo) need="$need $demo" ;;
        test) need="$need $demo $test" ;;
        install-check) need="$need $demo $install_check" ;;
        bench) need="$need $demo $bench" ;;
        bench-e2e) need="$need $demo $bench $bench_e2e" ;;
        fuzz) need="$need $demo $fuzz" ;;
        fuzz-coverage) need="$need $demo $fuzz $fuzz_coverage" ;;
        tsan) need="$need $demo $test $fuzz" ;;
        tidy) need="$need $demo $tidy" ;;
        format) need="$need $format" ;;
        *)
            echo "setup.sh: unknown job '$job' (demo, test, install-check, bench, bench-e2e, fuzz, fuzz-coverage, tsan, tidy," \
                 "format)" >&2
            exit 2
            ;;
    esac
done

missing=""
for p in $need; do
    case " $missing " in *" $p "*) continue ;; esac
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing="$missing $p"
done
missing=${missing# }
[ -n "$missing" ] || exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "setup.sh: no apt-get on this machine; install these Debian 12 packages or their equivalents: $missing" >&2
    exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "setup.sh: packages missing; as root run: apt-get update && apt-get install -y --no-install-recommends $missing" >&2
    exit 1
fi

echo "setup.sh: installing $missing"
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
