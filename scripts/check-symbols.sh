#!/usr/bin/env bash
# Checks the dynamic symbol table of libocifmgr.so:
#  - every name of the list is there with one of its bindings
#    (T text, W weak, D data, B bss: defined; U: an undefined reference,
#    under its name or under the checking variant __NAME_chk that a
#    fortified build calls in its place (_FORTIFY_SOURCE, which a
#    distribution's flags give: __syslog_chk for syslog); -: the library
#    does not export the name);
#  - nothing else is exported, except generated handler and walker names
#    ("ymap_..." or "__ymap_...", text or weak);
#  - no operation of the platform interface is defined by the library.
# Without PLATFORM_HEADER only the names of the list are checked.  It works
# in a directory of its own in the temporary place (scripts/own-dir.sh).
# Usage: check-symbols.sh LIBRARY NAMES_FILE [PLATFORM_HEADER]   (exit 2 where nm is missing)
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
. "$here/check-kit.sh"
. "$here/own-dir.sh"
need_tools nm awk sed sort grep

lib=${1:?library}
names=${2:?names file}
platform=${3:-}

[ -f "$lib" ] || { echo "no such library: $lib" >&2; exit 2; }

own_traps
own_temp_dir tmp check-symbols

# "<binding> <name>" of every defined and every undefined dynamic symbol.
for kind in defined undefined; do
    nm -D --$kind-only "$lib" >"$tmp/nm-$kind" || { own_signalled; echo "nm cannot read $lib" >&2; exit 2; }
done
awk 'NF >= 3 { print $2, $3 }' "$tmp/nm-defined" | sed 's/@.*//' | sort -u >"$tmp/defined"
awk '{ print $(NF-1), $NF }' "$tmp/nm-undefined" | sed 's/@.*//' | sort -u >"$tmp/undefined"
# The platform's function names: "name(" on the declaration lines of the header.
if [ -n "$platform" ]; then
    grep -oE '\b[A-Za-z_][A-Za-z0-9_]*\(' "$platform" | tr -d '(' |
        grep -vE '^(sizeof|format|printf|__attribute__|defined)$' | sort -u >"$tmp/platform"
fi

fail=0
complain() { echo "FAIL: $*"; fail=1; }

declare -A listed
while read -r name bindings _; do
    [ -z "${name:-}" ] && continue
    case "$name" in \#*) continue ;; esac
    [ -n "${bindings:-}" ] || { complain "$names: no binding for $name"; continue; }
    if [ "$bindings" = - ]; then
        grep -qE "^[A-Za-z] $name\$" "$tmp/defined" && complain "$name is exported"
        continue
    fi
    if [ "$bindings" = U ]; then
        grep -qE "^[Uw] ($name|__${name}_chk)\$" "$tmp/undefined" ||
            complain "$name is not an undefined reference of the library (nor __${name}_chk)"
        grep -qE "^[A-Za-z] ($name|__${name}_chk)\$" "$tmp/defined" && complain "$name is defined by the library"
        continue
    fi
    listed[$name]=1
    got=$(awk -v n="$name" '$2 == n { print $1; exit }' "$tmp/defined")
    if [ -z "$got" ]; then
        complain "$name is not exported"
    elif [[ "$bindings" != *"$got"* ]]; then
        complain "$name is exported as $got, expected one of $bindings"
    fi
done <"$names"

if [ -n "$platform" ]; then
    while read -r binding name; do
        [ -n "${listed[$name]:-}" ] && continue
        case "$name" in
            ymap_* | __ymap_*)
                [[ "$binding" == [TW] ]] || complain "$name is exported as $binding (generated names are T or W)"
                ;;
            _init | _fini) ;;
            __odr_asan.* | __asan_* | __ubsan_* | __sanitizer_*) ;; # added by a sanitizer build
            *) complain "$name ($binding) is exported but not in the list" ;;
        esac
    done <"$tmp/defined"

    while read -r name; do
        grep -qE "^[A-Za-z] $name\$" "$tmp/defined" && complain "platform operation $name is defined by the library"
    done <"$tmp/platform"
fi

count=$(wc -l <"$tmp/defined")
if [ "$fail" -ne 0 ]; then
    echo "symbol check failed ($count exported names)"
    exit 1
fi
echo "symbol check passed ($count exported names)"
