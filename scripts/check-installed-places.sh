#!/usr/bin/env bash
# An ocifmap installed below its own build directory loads what was installed
# with it, not the build tree's: installed with `--prefix BUILD/...` and with
# DESTDIR below BUILD, `ocifmap hooks` names the installed library and
# `--help` the installed library and no place of the build tree. Then a
# build-tree file (ocifmap/build-tree.txt naming its directory, another
# library and other models) is planted in every directory above the installed
# command up to the test's own directory, as another user who can write one
# of them would: the library line of `hooks` and the places `--help` names do
# not change. (The build tree's own file, above them all, is left as it is:
# the tests running beside this one read it.) Last, with the command's
# directory made sticky and writable by all (as the temporary directory is),
# a build-tree file beside the command naming the prefix and a copy of the
# library: written by the command's owner it is taken; writable by all, or
# (where the check runs as root) another user's, it changes nothing.
# Each run works in a directory of its own below BUILD (scripts/own-dir.sh),
# removed as it ends, on HUP, INT, QUIT and TERM too (its status then
# 128+N); its name holds a token of the help text, "{models}", which `--help`
# names as it stands in the default library's path.
# Usage: check-installed-places.sh BUILD
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
own_name=check-installed-places
. "$here/own-dir.sh"
own_traps
build=$(cd -P -- "${1:?build directory}" && printf '%s/' "$PWD")
build=${build%/}
own_dir work "$build/installed-places.{models}" ||
    { echo "check-installed-places: cannot make a directory in $build: $own_why" >&2; exit 1; }
fail=0
failed() {
    own_signalled
    echo "FAIL: $*"
    fail=1
}

# The build tree's library and models, which an installed command never names (it lies below the build
# directory, so the build directory itself is in its every place).
tree_places=()
while IFS='=' read -r key value; do
    case $key in library | models) tree_places+=("$value") ;; esac
done <"$build/ocifmap/build-tree.txt"

# check NAME PREFIX_DIR: the command installed below PREFIX_DIR
check() {
    local name=$1 root=$2 cmd lib out help
    cmd=$(find "$root" -path '*/bin/ocifmap' -type f)
    lib=$(find "$root" -name libocifmgr.so -type f)
    if [ -z "$cmd" ] || [ -z "$lib" ] || [ "$(wc -l <<<"$lib")" -ne 1 ]; then
        failed "$name: installed no single ocifmap and libocifmgr.so below $root"
        return
    fi
    lib=$(cd "$(dirname "$lib")" && pwd -P)/libocifmgr.so
    out=$("$cmd" hooks) || failed "$name: installed ocifmap hooks exited $?"
    [ "$(head -n1 <<<"$out")" = "library $lib" ] || failed "$name: hooks loaded '$(head -n1 <<<"$out")', not $lib"
    help=$("$cmd" --help)
    grep -qF -- "--lib PATH         the library to load (default $lib)" <<<"$help" ||
        failed "$name: --help does not name $lib as the default library"
    for place in "${tree_places[@]}"; do
        if grep -qF -- "$place" <<<"$help"; then failed "$name: --help names the build tree's $place"; fi
    done
    # A build-tree file planted in every directory above the command's own.
    local dir planted_lib=$work/planted/libplanted.so
    dir=$(dirname "$(dirname "$cmd")")
    local planted=()
    while :; do
        mkdir -p "$dir/ocifmap"
        printf 'build=%s\nlibrary=%s\nmodels=%s\n' "$dir" "$planted_lib" "$dir/planted-models" >"$dir/ocifmap/build-tree.txt"
        planted+=("$dir/ocifmap")
        [ "$dir" = "$work" ] && break
        dir=$(dirname "$dir")
    done
    local out2 help2
    out2=$("$cmd" hooks) || failed "$name: with planted files, installed ocifmap hooks exited $?"
    [ "$(head -n1 <<<"$out2")" = "library $lib" ] ||
        failed "$name: with planted files, hooks loaded '$(head -n1 <<<"$out2")', not $lib"
    help2=$("$cmd" --help)
    [ "$help2" = "$help" ] || failed "$name: with planted files, --help changed: $(diff <(echo "$help") <(echo "$help2") || true)"
    rm -rf "${planted[@]}"
    # A build-tree file beside the command, in its directory made sticky and writable by all.
    local bin beside copy=$work/planted/libocifmgr.so
    bin=$(dirname "$cmd")
    beside=$bin/build-tree.txt
    mkdir -p "$work/planted"
    cp "$lib" "$copy"
    chmod 1777 "$bin"
    printf 'build=%s\nlibrary=%s\nmodels=%s\n' "$(dirname "$bin")" "$copy" "$work/planted-models" >"$beside"
    chmod 0644 "$beside"
    out2=$("$cmd" hooks) || failed "$name: with its owner's file beside it, installed ocifmap hooks exited $?"
    [ "$(head -n1 <<<"$out2")" = "library $copy" ] ||
        failed "$name: its owner's file beside the command was not taken: hooks loaded '$(head -n1 <<<"$out2")'"
    local how
    for how in "writable by all" "another user's"; do
        case $how in
        "writable by all") chmod 0666 "$beside" ;;
        *)
            if [ "$(id -u)" -ne 0 ]; then
                [ -n "$skipped" ] ||
                    echo "skipped: a file beside the command another user's (needs root to give it to nobody)"
                skipped=1
                continue
            fi
            chmod 0644 "$beside"
            chown 65534:65534 "$beside"
            ;;
        esac
        out2=$("$cmd" hooks) || failed "$name: with a file $how beside it, installed ocifmap hooks exited $?"
        [ "$(head -n1 <<<"$out2")" = "library $lib" ] ||
            failed "$name: with a file $how beside it, hooks loaded '$(head -n1 <<<"$out2")', not $lib"
        help2=$("$cmd" --help)
        [ "$help2" = "$help" ] ||
            failed "$name: with a file $how beside it, --help changed: $(diff <(echo "$help") <(echo "$help2") || true)"
    done
    rm -f "$beside"
    chmod 0755 "$bin"
}
skipped=

cmake --install "$build" --prefix "$work/inst" >/dev/null
check "--prefix $work/inst" "$work/inst"
DESTDIR=$work/pkg cmake --install "$build" >/dev/null
check "DESTDIR=$work/pkg" "$work/pkg"

[ "$fail" -eq 0 ] || exit 1
echo "installed below the build directory: each loads its own library; planted build-tree files change nothing," \
    "one beside the command only where its owner alone may write it"
