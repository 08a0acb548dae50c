#!/usr/bin/env bash
# Checks that built files to be installed hold no path of the build or
# source trees outside their debug information: each FILE's debug
# information is stripped into a temporary file (objcopy --strip-debug; a
# file that is no ELF object is read whole) and its strings are searched for
# each TREE, as given and with its links resolved, where it stands as a path
# of its own.  The debug information
# names the trees (the compilation directory, the sources' paths) unless the
# flags map them; __FILE__ is written relative to them by the build
# (-fmacro-prefix-map, CMakeLists.txt).  A file that names the install
# prefix (the man page, the pkg-config files) is checked as built, the prefix
# not yet written in.  Exit 2 where objcopy or strings is missing, or fails
# on an object: nothing was checked.  It works in a directory of its own
# in the temporary place (scripts/own-dir.sh).
# Usage: check-tree-paths.sh FILE... -- TREE...
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
. "$here/check-kit.sh"
. "$here/own-dir.sh"

usage() { echo "usage: check-tree-paths.sh FILE... -- TREE..." >&2; exit 2; }
files=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do files+=("$1"); shift; done
[ $# -gt 1 ] && [ ${#files[@]} -gt 0 ] || usage
shift
need_tools objcopy strings grep sed sort
# A tree's path where it stands as a path: not inside a longer one ("/src" is not held by "ocifmgr/src/"),
# and whole (not "/src" of "/srcx").
patterns=()
add_tree() {
    local ere
    ere=$(sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"${1%/}")
    patterns+=(-e "(^|[^[:alnum:]._/~-])$ere(/|[^[:alnum:]._~-]|\$)")
}
for tree in "$@"; do
    add_tree "$tree"
    real=$(cd "$tree" 2>/dev/null && pwd -P || true)
    [ -z "$real" ] || [ "$real" = "$tree" ] || add_tree "$real"
done

own_traps
own_temp_dir tmp check-tree-paths
fail=0
for f in "${files[@]}"; do
    [ -f "$f" ] || { echo "no such file: $f" >&2; exit 2; }
    if [ "$(head -c 4 "$f")" = $'\177ELF' ]; then
        objcopy --strip-debug "$f" "$tmp/file" || { own_signalled; echo "objcopy cannot strip $f" >&2; exit 2; }
    else
        cp "$f" "$tmp/file"
    fi
    strings -a "$tmp/file" >"$tmp/strings" || { own_signalled; echo "strings cannot read $f" >&2; exit 2; }
    LC_ALL=C grep_lines -E "${patterns[@]}" "$tmp/strings" >"$tmp/held"
    held=$(LC_ALL=C sort -u -- "$tmp/held")
    if [ -n "$held" ]; then
        echo "FAIL: $f holds $(wc -l <<<"$held") paths of the trees outside its debug information:"
        sed 's/^/  /' <<<"$held"
        fail=1
    else
        echo "ok: $f: no path of the trees (its debug information aside)"
    fi
done
exit $fail
