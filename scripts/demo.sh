#!/usr/bin/env bash
# Runs the ocifmap command of a build on the library of that build: the
# registration records and hooks, then a few examples, each printed as its
# input beside its output under a one-line caption, through files in a
# directory of its own in the temporary place (scripts/own-dir.sh).
# Usage: scripts/demo.sh [BUILD_DIR]   (default: build)
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
cd -- "$here/.."
. scripts/own-dir.sh
build=${1:-build}
ocifmap="$build/ocifmap/ocifmap"
[ -x "$ocifmap" ] || { echo "no ocifmap in $build: build first (make demo builds)" >&2; exit 1; }
own_traps
own_temp_dir tmp demo

# Without the published models every read is printed untyped: said once here,
# not by every example.
untyped=0
if ! why=$("$build/ocifmap/ocifmap-models" 2>&1 >/dev/null); then
    echo "== reads are printed untyped (values as strings): $why"
    untyped=1
fi

width=${COLUMNS:-}
[ -n "$width" ] || width=$(tput cols 2>/dev/null) || width=160
[[ "$width" =~ ^[0-9]+$ ]] && [ "$width" -ge 100 ] || width=160

# side_by_side LEFT RIGHT: the two files in two columns of half the width each.
side_by_side() {
    awk -v half=$(( width / 2 )) '
        NR == FNR { left[FNR] = $0; n = FNR; next }
        { right[FNR] = $0; m = FNR }
        END {
            rows = n > m ? n : m
            for (i = 1; i <= rows; i++) {
                l = (i in left) ? left[i] : ""
                if (length(l) > half - 2) l = substr(l, 1, half - 3) "~"
                printf "%-" half "s%s\n", l, (i in right) ? right[i] : ""
            }
        }' "$1" "$2"
}

# show CAPTION ARGS... FILE: the input file and what ocifmap prints for it, side by side.
show() {
    local caption=$1
    shift
    local file=${!#}
    echo
    echo "== $caption"
    echo "\$ ocifmap $*"
    local out=$tmp/out err=$tmp/err rc=0
    "$ocifmap" "$@" >"$out" 2>"$err" || rc=$?
    if [ $untyped = 1 ]; then
        grep -v '^ocifmap: warning: published models not found: ' "$err" >"$err.kept" || true
        mv "$err.kept" "$err"
    fi
    {
        printf '%s\n' "--- input: $file"
        cat "$file"
    } >"$out.in"
    {
        printf '%s\n' "--- output (exit $rc)"
        cat "$out"
    } >"$out.out"
    side_by_side "$out.in" "$out.out"
    if [ -s "$err" ]; then
        echo "--- stderr"
        cat "$err"
    fi
    rm -f "$out" "$err" "$out.in" "$out.out"
}

echo "== ocifmap hooks: the eight registration records, then the start and stop hooks binding and releasing the services"
"$ocifmap" hooks

show "edit: an interface's mtu and enabled become native mtus/mtu under the owner \"Eth\" and the shutdown leaf (added for false, removed for true)" \
    edit examples/edit-mtu-enabled.json
show "edit: a deleted mtu and description of Eth0/1/2, and Eth0/1/3 deleted with everything of it the mapping knows" \
    edit examples/edit-delete-interface.json
show "filter: a get of an interface's config and state leaves becomes the native configuration and operational paths to fetch" \
    filter examples/filter-get.json
show "read: native interface configuration (mtu, shutdown, carrier delay, bundle membership) answers as openconfig-interfaces and openconfig-lacp" \
    read examples/read-interface-config.json
show "read: native operational state with counters, plus the IPv4 and IPv6 unicast statistics summed into the octet and unicast counters" \
    read examples/read-interface-state.json
show "edit: LACP system priority and a bundle's interval, mode and priority become bundle-manager configuration" \
    edit examples/edit-lacp.json
show "read: bundle information answers each bundle as its interface with the aggregate's member leaf-list" \
    read examples/read-bundle-information.json
show "read: LACP bundle state answers each bundle's LACP members with their state and counters, and its lag speed" \
    read examples/read-lacp-bundles.json
