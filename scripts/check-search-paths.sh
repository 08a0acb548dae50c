#!/usr/bin/env bash
# Checks the library search paths of every ELF file below each DIR (a FILE
# is checked itself): each entry of a RUNPATH or RPATH is an absolute path
# or $ORIGIN-relative ($ORIGIN or ${ORIGIN}, alone or followed by "/"). An
# empty entry (as CMake's padding of a build RUNPATH, "::::") is the working
# directory to the dynamic loader, and a relative one is taken below it:
# either loads whatever library lies in the directory the program is run
# from. A file that goes while the check runs (a test's, beside it) is passed
# over. Exit 1 naming each file and entry that fails; 2 where readelf is
# missing, fails on an ELF file, or no file below the DIRs has a dynamic
# section (nothing was checked).
# Usage: check-search-paths.sh DIR|FILE...
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
. "$here/check-kit.sh"
[ $# -gt 0 ] || { echo "usage: check-search-paths.sh DIR|FILE..." >&2; exit 2; }
need_tools readelf find sed
for d in "$@"; do [ -e "$d" ] || { echo "check-search-paths: no such file or directory: $d" >&2; exit 2; }; done

entries() { [ "$1" = 1 ] && echo entry || echo entries; }
fail=0
dynamic=0
elf=$'\x7f'ELF
while IFS= read -r -d '' f; do
    magic=
    LC_ALL=C read -r -n 4 magic <"$f" 2>/dev/null || true
    [ "$magic" = "$elf" ] || continue
    if ! section=$(readelf -dW "$f" 2>/dev/null); then
        [ ! -e "$f" ] && continue
        echo "check-search-paths: readelf cannot read $f" >&2
        exit 2
    fi
    grep -q '^Dynamic section' <<<"$section" || continue
    dynamic=$((dynamic + 1))
    while read -r kind value; do
        empty=0 relative=()
        IFS=: read -ra entries <<<"$value:"
        for e in "${entries[@]}"; do
            case $e in
                /* | '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
                '') empty=$((empty + 1)) ;;
                *) relative+=("'$e'") ;;
            esac
        done
        said=
        [ $empty = 0 ] || said="$empty empty $(entries $empty) (the working directory)"
        [ ${#relative[@]} = 0 ] || said="${said:+$said and }the relative $(entries ${#relative[@]}) ${relative[*]}"
        if [ -n "$said" ]; then
            echo "FAIL: $f: $kind '$value' holds $said"
            fail=1
        fi
    done < <(sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\1 \2/p' <<<"$section")
done < <(find "$@" -type f -print0)
if [ $dynamic = 0 ]; then
    echo "check-search-paths: no file with a dynamic section below $*: nothing checked" >&2
    exit 2
fi
[ $fail = 0 ] &&
    echo "ok: $dynamic files with a dynamic section below $*: every search-path entry absolute or \$ORIGIN-relative"
exit $fail
