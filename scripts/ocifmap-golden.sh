#!/usr/bin/env bash
# Golden test of the ocifmap command over the examples.
#
#   scripts/ocifmap-golden.sh [--update] [--window=N] OCIFMAP [CASE...]
#
# The cases are the lines of tests/golden/cases.txt ("NAME | ARGUMENTS"; the
# arguments are ocifmap's, run from the repository root).  Each case is run
# twice and compared with three files of tests/golden/:
#   NAME.out      what ocifmap prints on stdout (the output tree as JSON)
#   NAME.err      what it prints on stderr, then "exit: N"
#   NAME.journal  the stdout of the same run with --journal (every call the
#                 library made into the stand-in), then "exit: N"
# Time stamps the library computes from the clock are written <time stamp>,
# the line and context of --log trace records <line> and <ctx>.
# With --update the files are rewritten from the current build instead
# (review the diff before committing it).  Without CASE every case runs.
# --window=N runs the read cases with `--window N` (the native list entries
# decoded and mapped N at a time; the other cases run as they stand) against
# the same files: the same answer and the same stderr, exit status and error
# records byte for byte; not the journal nor the trace records, since each
# window is a call of the read root of its own (the default window holds
# every golden case whole, so their journals and traces stay as they are).
# Requests are decoded and answers printed over the published models: when
# the ocifmap-models command beside OCIFMAP finds none, every case is skipped
# with its reason, exit status 77 (where CI is set: exit 1, CI never skips).
# It works in a directory of its own in the temporary place
# (scripts/own-dir.sh).
set -uo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.

root=$(cd -- "$here/.." && pwd) || exit 2
. "$root/scripts/own-dir.sh" || exit 2
golden="$root/tests/golden"
update=0
window=
while [ $# -gt 0 ]; do
    case "$1" in
        --update) update=1; shift ;;
        --window=*) window=${1#--window=}; shift ;;
        -h|--help) sed -n -e 1d -e '/^#/!q' -e p -- "$0"; exit 0 ;;
        *) break ;;
    esac
done
[ $# -ge 1 ] || { echo "usage: $0 [--update] [--window=N] OCIFMAP [CASE...]" >&2; exit 2; }
[ $update = 0 ] || [ -z "$window" ] || { echo "$0: --update writes the files of the cases as they stand, without --window" >&2; exit 2; }
case $1 in */*) ocifmap_dir=${1%/*} ;; *) ocifmap_dir=. ;; esac
ocifmap=$(cd -- "${ocifmap_dir:-/}" && pwd)/${1##*/}
shift
[ -x "$ocifmap" ] || { echo "$0: $ocifmap is not executable" >&2; exit 2; }
wanted=("$@")

models=${ocifmap%/*}/ocifmap-models
if [ -x "$models" ] && ! why=$("$models" 2>&1 >/dev/null); then
    if [ -n "${CI:-}" ]; then
        echo "FAIL: $why"
        exit 1
    fi
    echo "SKIP: $why"
    exit 77
fi

# Clock-derived time stamps ("2026-12-26 07:57:31.196 UTC", milliseconds padded with blanks: ".  4") differ from run to run;
# so do the context addresses of --log trace records ("#12: TRC: <function>:<line> ctx=0x55d0c1e2a100,Start"),
# whose source and schema lines move with every edit: written <line> and <ctx>.
normalize() {
    sed -E -e 's/[0-9]{4}-[0-9]{2}-[0-9]{2}[ T][0-9]{2}:[0-9]{2}:[0-9]{2}(\.[ ]*[0-9]+)?( ?[A-Z]{2,5}|Z|[+-][0-9:]{4,5})?/<time stamp>/g' \
        -e 's/^(#[0-9]+: (TRC|ERR): [A-Za-z0-9_]+):[0-9]+ ctx=0x[0-9a-f]+,/\1:<line> ctx=<ctx>,/'
}


dups=$(awk -F'|' '/^[[:space:]]*(#|$)/ { next } { n = $1; gsub(/[[:blank:]]/, "", n); if (seen[n]++ == 1) print n }' \
    "$golden/cases.txt")
if [ -n "$dups" ]; then
    echo "$0: tests/golden/cases.txt names these cases more than once: $dups" >&2
    exit 2
fi

own_traps
own_temp_dir tmp ocifmap-golden
failed=0
ran=0
cd "$root"
while IFS= read -r line || [ -n "$line" ]; do
    case "$line" in ''|'#'*) continue ;; esac
    name=${line%%|*}
    name=${name//[[:space:]]/}
    args=${line#*|}
    args=${args#"${args%%[![:space:]]*}"}
    args=${args%"${args##*[![:space:]]}"}
    if [ ${#wanted[@]} -gt 0 ]; then
        hit=0
        for w in "${wanted[@]}"; do [ "$w" = "$name" ] && hit=1; done
        [ $hit = 1 ] || continue
    fi
    if [ -n "$window" ] && [ "${args%% *}" = read ]; then args="read --window $window ${args#read}"; fi
    # shellcheck disable=SC2086  # the arguments are words of the case line
    "$ocifmap" $args >"$tmp/out" 2>"$tmp/err.raw"
    rc=$?
    { normalize <"$tmp/err.raw"; echo "exit: $rc"; } >"$tmp/err"
    normalize <"$tmp/out" >"$tmp/out.n"
    if [ -z "$window" ]; then
        # shellcheck disable=SC2086
        "$ocifmap" --journal $args >"$tmp/journal.raw" 2>/dev/null
        jrc=$?
        { normalize <"$tmp/journal.raw"; echo "exit: $jrc"; } >"$tmp/journal"
    fi
    ran=$((ran + 1))
    if [ $update = 1 ]; then
        cp "$tmp/out.n" "$golden/$name.out"
        cp "$tmp/err" "$golden/$name.err"
        cp "$tmp/journal" "$golden/$name.journal"
        echo "updated $name"
        continue
    fi
    ok=1
    kinds="out err journal"
    if [ -n "$window" ]; then
        kinds="out err"
        # The error records without their numbers, no trace records.
        records() { sed -E -e '/^#[0-9]+: TRC: /d' -e 's/^#[0-9]+: ERR: /ERR: /' "$1"; }
        records "$golden/$name.err" >"$tmp/err.want"
        records "$tmp/err" >"$tmp/err.got"
    fi
    for kind in $kinds; do
        want="$golden/$name.$kind"
        got="$tmp/$kind"
        [ $kind = out ] && got="$tmp/out.n"
        if [ -n "$window" ] && [ $kind = err ]; then got="$tmp/err.got"; [ -f "$want" ] && want="$tmp/err.want"; fi
        if [ ! -f "$want" ]; then
            echo "FAIL $name: $want is missing (run $0 --update $ocifmap $name)"
            ok=0
        elif ! diff -u --label "expected $name.$kind" --label "actual (ocifmap $args)" "$want" "$got"; then
            ok=0
        fi
    done
    if [ $ok = 1 ]; then echo "ok   $name"; else echo "FAIL $name"; failed=$((failed + 1)); fi
done <"$golden/cases.txt"

if [ ${#wanted[@]} -gt 0 ] && [ $ran = 0 ]; then
    echo "$0: no case named ${wanted[*]}" >&2
    exit 2
fi
[ $update = 1 ] && exit 0
[ $failed = 0 ] || { echo "$failed golden case(s) differ; after a deliberate change: $0 --update $ocifmap"; exit 1; }
exit 0
