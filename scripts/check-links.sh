#!/usr/bin/env bash
# Checks the dynamic section of libocifmgr.so (built or installed), so that
# the plug-in loads in the framework's process, which has no stand-in:
#  - its needed libraries are exactly libsafec, the Ethernet and VLAN
#    plug-ins' libraries (libyfweth.so, libyfwvlan.so), the C++ runtime
#    (libstdc++, libgcc_s) and the C library (libc, libm); with --sanitize
#    the sanitizers' runtimes besides;
#  - it carries no RPATH and no RUNPATH: the host process finds the plug-ins
#    it needs (the framework has loaded them; the programs of this build
#    link the stand-in's);
#  - no entry names a path below one of the TREE directories (the build and
#    source trees);
#  - its file name is the plain libocifmgr.so, and it is a file, not a link.
# (That the framework's operations stay undefined is check-symbols.sh's.)
# Usage: check-links.sh [--sanitize] LIBRARY [TREE...]   (exit 2 where readelf is missing)
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
. "$here/check-kit.sh"
need_tools readelf grep sed

sanitize=0
if [ "${1:-}" = --sanitize ]; then sanitize=1; shift; fi
lib=${1:?usage: check-links.sh [--sanitize] LIBRARY [TREE...]}
shift
[ -f "$lib" ] || { echo "no such library: $lib" >&2; exit 2; }

fail=0
complain() { echo "FAIL: $lib: $*"; fail=1; }

[ "$(basename "$lib")" = libocifmgr.so ] || complain "the plug-in's file name is not libocifmgr.so"
[ -L "$lib" ] && complain "is a symbolic link: the plug-in is one plain file"

dynamic=$(readelf -dW "$lib") || { echo "readelf cannot read $lib" >&2; exit 2; }

# The needed libraries, each matched by the pattern of what it may be.
allowed=('libsafec\.so\.[0-9]+' 'libyfweth\.so' 'libyfwvlan\.so'
         'libstdc\+\+\.so\.[0-9]+' 'libgcc_s\.so\.[0-9]+' 'libc\.so\.[0-9]+' 'libm\.so\.[0-9]+')
required=('libsafec\.so\.[0-9]+' 'libyfweth\.so' 'libyfwvlan\.so')
if [ $sanitize = 1 ]; then
    allowed+=('libasan\.so\.[0-9]+' 'libubsan\.so\.[0-9]+')
fi
needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' <<<"$dynamic")
while read -r n; do
    [ -n "$n" ] || continue
    ok=0
    for p in "${allowed[@]}"; do [[ "$n" =~ ^$p$ ]] && ok=1; done
    [ $ok = 1 ] || complain "needs $n, which is no library the plug-in may need"
done <<<"$needed"
for p in "${required[@]}"; do
    grep -qE "^$p\$" <<<"$needed" || complain "does not name a library matching $p as needed"
done

# No search path of its own, and no path of the build or source trees.
while read -r kind value; do
    complain "carries a $kind: $value"
done < <(sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\1 \2/p' <<<"$dynamic")
for tree in "$@"; do
    tree=$(cd "$tree" 2>/dev/null && pwd -P || echo "$tree")
    grep -qF "[$tree/" <<<"$dynamic" && complain "names a path below $tree in its dynamic section"
done

[ $fail = 0 ] && echo "ok: $lib needs $(tr '\n' ' ' <<<"$needed")and carries no search path"
exit $fail
