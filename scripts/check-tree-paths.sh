#!/usr/bin/env bash
# Checks that built files to be installed hold no path of the build or
# source trees outside their debug information: each FILE's debug
# information is stripped into a temporary file (objcopy --strip-debug; a
# file that is no object is read whole) and its strings are searched for
# each TREE, as given and with its links resolved, where it stands as a path
# of its own.  The debug information
# names the trees (the compilation directory, the sources' paths) unless the
# flags map them; __FILE__ is written relative to them by the build
# (-fmacro-prefix-map, CMakeLists.txt).
# Usage: check-tree-paths.sh FILE... -- TREE...
set -euo pipefail

usage() { echo "usage: check-tree-paths.sh FILE... -- TREE..." >&2; exit 2; }
files=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do files+=("$1"); shift; done
[ $# -gt 1 ] && [ ${#files[@]} -gt 0 ] || usage
shift
# A tree's path where it stands as a path: not inside a longer one ("/src" is not held by "ocifmgr/src/"),
# and whole (not "/src" of "/srcx").
patterns=()
add_tree() {
    local ere
    ere=$(printf '%s' "${1%/}" | sed 's/[][\\.^$*+?(){}|]/\\&/g')
    patterns+=(-e "(^|[^[:alnum:]._/~-])$ere(/|[^[:alnum:]._~-]|\$)")
}
for tree in "$@"; do
    add_tree "$tree"
    real=$(cd "$tree" 2>/dev/null && pwd -P || true)
    [ -z "$real" ] || [ "$real" = "$tree" ] || add_tree "$real"
done

tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
fail=0
for f in "${files[@]}"; do
    [ -f "$f" ] || { echo "no such file: $f" >&2; exit 2; }
    objcopy --strip-debug "$f" "$tmp" 2>/dev/null || cp "$f" "$tmp"
    held=$(strings -a "$tmp" | LC_ALL=C grep -E "${patterns[@]}" | LC_ALL=C sort -u || true)
    if [ -n "$held" ]; then
        echo "FAIL: $f holds $(wc -l <<<"$held") paths of the trees outside its debug information:"
        sed 's/^/  /' <<<"$held"
        fail=1
    else
        echo "ok: $f: no path of the trees (its debug information aside)"
    fi
done
exit $fail
