#!/usr/bin/env bash
# Checks an installed man page: readable by all (mode 0644), and rendered at
# 80 columns in UTF-8 without a word from the formatters, every warning on:
#   MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z PAGE
#   groff -ww -man -z PAGE
# (a line that cannot be broken, a macro misused, a character unknown).
# Usage: check-man-page.sh PAGE    (exit 2 where man or groff is missing)
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
. "$here/check-kit.sh"

page=${1:?usage: check-man-page.sh PAGE}
[ $# -eq 1 ] || { echo "usage: check-man-page.sh PAGE" >&2; exit 2; }
[ -f "$page" ] || { echo "check-man-page: no such page: $page" >&2; exit 2; }
need_tools man groff

fail=0
mode=$(stat -c %a "$page")
if [ "$mode" = 644 ]; then
    echo "ok: $page: mode 0644"
else
    echo "FAIL: $page: mode 0$mode, not 0644"
    fail=1
fi
export LC_ALL=C.UTF-8
said=$({
    MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null || echo "man exited $?"
    groff -ww -man -z "$page" || echo "groff exited $?"
} 2>&1)
if [ -z "$said" ]; then
    echo "ok: $page: man and groff render it at 80 columns without a warning"
else
    echo "FAIL: $page: rendered at 80 columns, man and groff say:"
    sed 's/^/  /' <<<"$said"
    fail=1
fi
exit $fail
