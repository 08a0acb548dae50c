#!/usr/bin/env bash
# Checks that a library holds the strong definition of every name bound to
# hand-written code.
#
#   scripts/check-man-names.sh LIBRARY NAMES_FILE...
#
# NAMES_FILE is the generator's man-names.txt, one name a line: "NAME
# FILE:LINE", with " in template T used at FILE:N" for a row a template placed
# (handlers bound man, augments hooks with hook-body=man, functions named by
# "=> call").  A name the library's dynamic symbol table holds only weak (the
# generated default still in its place: the hand-written function is missing
# or its name misspelt) or not at all fails, one line each.  Exit 2 where nm
# is missing or cannot read LIBRARY.
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
. "$here/check-kit.sh"
need_tools nm awk

lib=${1:?library}
shift
[ $# -ge 1 ] || { echo "usage: $0 LIBRARY NAMES_FILE..." >&2; exit 2; }
[ -f "$lib" ] || { echo "no such library: $lib" >&2; exit 2; }

symbols=$(nm -D --defined-only "$lib") || { echo "nm cannot read $lib" >&2; exit 2; }
declare -A binding
while read -r _ letter name; do
    binding[${name%%@*}]=$letter
done < <(awk 'NF >= 3' <<<"$symbols")

fail=0 count=0
for names in "$@"; do
    [ -f "$names" ] || { echo "no such names file: $names" >&2; exit 2; }
    while read -r name where; do
        [ -z "${name:-}" ] && continue
        case "$name" in \#*) continue ;; esac
        count=$((count + 1))
        got=${binding[$name]:-}
        case "$got" in
            T) ;;
            W | w | V | v) echo "FAIL: $name (bound at $where) has no hand-written definition in $(basename "$lib") (only its weak generated name)"; fail=1 ;;
            '') echo "FAIL: $name (bound at $where) has no definition in $(basename "$lib")"; fail=1 ;;
            *) echo "FAIL: $name (bound at $where) is $got in $(basename "$lib"), not a function"; fail=1 ;;
        esac
    done <"$names"
done
if [ "$fail" -ne 0 ]; then
    echo "hand-written names check failed ($count names)"
    exit 1
fi
echo "hand-written names check passed ($count names)"
