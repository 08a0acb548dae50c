#!/usr/bin/env bash
# Fetches the published models the project loads: the OpenConfig project's
# public repository at tag v5.9.0 (its release/models/ tree and its
# third_party/ietf/ modules), of which it copies the modules ocifmap loads and
# everything they import or include (ocifmap-models --files decides which)
# into models/openconfig below the build directory, with the repository's
# LICENSE and a record of its own (fetch-models.txt: the tag, then the files
# it laid down).  After the download it checks the revisions of the modules
# mapped as the lookup reads them (ocifmap-models --revision), and before DIR
# is touched that the copy made loads as ocifmap loads it (ocifmap-models
# --loaded): a copy that does not is said in one line, exit 1, DIR as it was.
#
#   scripts/fetch-models.sh [--into DIR] [BUILD]     BUILD default build; DIR default BUILD/models/openconfig
#
# DIR is replaced only when an earlier fetch laid it down: its record and
# regular files the record lists, or, from before the record, regular files
# of the release's copy only (by name: the files this fetch lays down, and
# the LICENSE), module files with the LICENSE.  An empty directory is filled.
# Anything else (another file, named; a subdirectory or link in it; DIR a
# link or no directory) is refused in one line, exit 2, nothing changed.  So,
# before anything is made, is a DIR whose path another user could change,
# judged whole by the place rule (scripts/own-dir.sh): every directory on it,
# DIR too where it is there (else up to the nearest directory above it that
# is there), and every link met on the way, must be the running user's or
# root's, and a directory others than its owner may write sticky; else they
# could rename or replace what the script stages beside DIR.  The copy is
# made in a fresh directory beside DIR and put in DIR's place in one step,
# the two names exchanged (ocifmap-models --exchange: a reader finds the
# earlier copy or the new one, never no DIR), then the earlier copy removed;
# where DIR is not there the copy is renamed to it, replacing nothing.  A
# file system that does not exchange two names in one step (some network
# file systems) is said in one line, exit 1, DIR as it was, and so is any
# other step that fails.  DIR and the parents it makes are 0755 and its files
# 0644, whatever the umask.  A DIR or source named with a leading dash is
# taken as a name like any other.
#
# The script's own work directory is made in the temporary place
# (scripts/own-dir.sh: TMPDIR where no other user can rename or replace what
# is made there, else /tmp).  Every directory it makes has a name it picks
# itself, made with mkdir (mode 0700, another name tried where the name is
# taken), and known to its traps before it is made: on EXIT, HUP, INT, QUIT
# and TERM what the script made goes (a name whose mkdir has not returned
# only with rmdir), the status 128+N for a signal N.
#
# OCIFMAP_MODELS_SOURCE names another source: a URL of a tarball of that
# repository (file:// too), a tarball on disk, or an unpacked copy of it.
# Where nothing answered (no name, no route, no connection, a time-out: no
# network) it says so in one line on stderr and exits 3, so that a caller
# that needs the models stops, and one that goes on without them (make deps,
# make test, make demo: the tests that need the models then skip) takes
# exactly that status.  An answer that is an error (an HTTP status: a
# misspelt source, a tag gone, a proxy's page of its own) or a local source
# that is not there is said in one line with the reason, exit 1, as is a
# source that is no copy of the repository or holds other revisions; none
# installs anything.
set -uo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
umask 022

tag=v5.9.0
source=${OCIFMAP_MODELS_SOURCE:-https://github.com/openconfig/public/archive/refs/tags/$tag.tar.gz}
# module revision: the revisions the mapping is written against
revisions=(openconfig-interfaces:2026-01-06 openconfig-lacp:2026-04-09 openconfig-if-aggregate:2026-01-06)

# What the script made, each known before it is made: its work directory ($tmp: the download, its messages)
# and the directory beside DIR ($work: the new copy in new/, which holds DIR's earlier copy once the two are
# exchanged), both made by own_dir (scripts/own-dir.sh: the one name whose mkdir has not returned is
# $pending); the parents of DIR it made (deepest first); whether the new copy is in DIR's place.
own_name=fetch-models
. "$here/own-dir.sh" || exit 2
tmp=""
work=""
made=()
installed=0
into=""
# On any exit: nothing of the script's is left (DIR is the earlier copy or the new one, whole).
finish() {
    local rc=$?
    trap '' HUP INT QUIT TERM
    own_cleanup
    if [ "$installed" = 0 ]; then
        for d in ${made[@]+"${made[@]}"}; do rmdir -- "$d" 2>/dev/null || break; done
    fi
    exit "$rc"
}
own_traps finish

say() { echo "fetch-models: $*"; }

build=build
while [ $# -gt 0 ]; do
    case "$1" in
        --into) [ $# -ge 2 ] || { echo "$0: --into needs a directory" >&2; exit 2; }; into=$2; shift 2 ;;
        --into=*) into=${1#--into=}; shift ;;
        -h|--help) sed -n -e 1d -e '/^#/!q' -e p -- "$0"; exit 0 ;;
        -*) echo "usage: $0 [--into DIR] [BUILD]" >&2; exit 2 ;;
        *) build=$1; shift ;;
    esac
done
[ -n "$into" ] || into=$build/models/openconfig
# DIR without its trailing slashes (DIR/ of a link is what the link points at); $into as given names it in the
# messages, $dir is the operand.
while [ "$into" != / ] && [ "${into%/}" != "$into" ]; do into=${into%/}; done
dir=$(operand "$into")
base=${dir##*/}
parent=$(dirname -- "$dir")
case $base in
    '' | . | ..) say "$into names no directory the models can be laid down as: nothing changed" >&2; exit 2 ;;
esac

# DIR's path judged whole by the place rule (own_place), before anything is made or built: DIR where it is a
# directory there (a link at DIR is check_into's to refuse), else its parent, else the nearest directory above it
# that is there, the rest made by the script.  Else another user could rename or replace what is staged beside
# DIR.  Refused in one line, exit 2.
own_missing missing "$parent"
judged=$own_there
if [ ${#missing[@]} -eq 0 ] && [ -d "$dir" ] && [ ! -L "$dir" ]; then judged=$dir; fi
case $judged in /*) ;; *) judged=$PWD/$judged ;; esac
if ! own_place judged_real "$judged"; then
    say "$into will not do: $own_why (another user could change what the fetch stages there): nothing changed" >&2
    exit 2
fi

tool=$(operand "$build")/ocifmap/ocifmap-models
if [ ! -x "$tool" ] && ! cmake --build "$(operand "$build")" --target ocifmap-models >/dev/null 2>&1; then
    say "no $tool: configure $build first (make configure)" >&2
    exit 1
fi

own_temp_dir tmp fetch-models

# Ends the run after a failed step: what failed in one line, with the reason its command gave ($tmp/err).
failed() {
    own_signalled
    local why
    why=$(sed -n '1{s/.*: //;p;}' -- "$tmp/err" 2>/dev/null)
    say "$1${why:+: $why}" >&2
    exit 1
}

# The repository's tree: a directory as it is, a tarball unpacked.  A source with a scheme (file:// too) is
# downloaded; where nothing answered (curl: no proxy's or host's name, no connection or route, a time-out) the
# fetch ends with status 3, while an answer that is an error (an HTTP status, with -f) or a file:// source that
# is not there is said with curl's words, exit 1.  Any other source is a path, which must be there.
if [ -d "$source" ]; then
    tree=$(operand "$source")
else
    if [[ $source =~ ^[A-Za-z][A-Za-z0-9+.-]*:// ]]; then
        got=0
        curl -fsSL --connect-timeout 5 --max-time 120 -o "$tmp/public.tar.gz" --url "$source" 2>"$tmp/err" || got=$?
        [ "$got" -le 128 ] || exit "$got"  # ended by a signal: its status, as the trap makes it
        case $got in
            0) ;;
            5 | 6 | 7 | 28)
                say "nothing downloaded from $source (no network?): the published models are not fetched" >&2
                exit 3
                ;;
            *)
                why=$(sed -n '1{s/^curl: ([0-9]*) //;p;}' -- "$tmp/err")
                say "nothing fetched from $source: ${why:-curl exited $got}" >&2
                exit 1
                ;;
        esac
    elif [ -f "$source" ]; then
        cp -- "$source" "$tmp/public.tar.gz" 2>"$tmp/err" || failed "cannot read $source"
    else
        say "nothing fetched from $source: no such file or directory" >&2
        exit 1
    fi
    mkdir -m 0700 -- "$tmp/src" 2>"$tmp/err" || failed "cannot make $tmp/src"
    if ! tar -xzf "$tmp/public.tar.gz" -C "$tmp/src" 2>/dev/null; then
        say "$source is no tarball of the OpenConfig public repository" >&2
        exit 1
    fi
    tree=$tmp/src
    # An archive holds the repository in one top directory (public-5.9.0/).
    if [ ! -d "$tree/release" ]; then
        tops=("$tmp"/src/*/)
        [ ${#tops[@]} -eq 1 ] && tree=${tops[0]%/}
    fi
fi
if [ ! -d "$tree/release/models" ] || [ ! -d "$tree/third_party/ietf" ]; then
    say "$source holds no release/models/ and third_party/ietf/ of the OpenConfig public repository" >&2
    exit 1
fi

# The modules the project loads and what they import.
if ! files=$("$tool" --files "$tree/release/models" "$tree/third_party/ietf" 2>"$tmp/missing"); then
    say "$source lacks modules the project loads: $(sed 's/^ocifmap-models: //' -- "$tmp/missing")" >&2
    exit 1
fi
mapfile -t module_files < <(printf '%s\n' "$files" | sed '/^$/d')

# The revisions of the modules mapped, as the lookup reads them.
picked=()
for want in "${revisions[@]}"; do
    module=${want%%:*}
    re="/$module(@[^/]*)?\\.yang\$"
    file=""
    for f in "${module_files[@]}"; do
        if [[ $f =~ $re ]]; then
            file=$f
            break
        fi
    done
    picked+=("$file")
done
got=$("$tool" --revision "${picked[@]}" 2>"$tmp/err") || failed "cannot read the revisions of $source"
mapfile -t got_revisions <<<"$got"
wrong=()
for i in "${!revisions[@]}"; do
    want=${revisions[$i]}
    module=${want%%:*}
    rev=${got_revisions[$i]-}
    [ "$rev" = "${want#*:}" ] || wrong+=("$module ${rev:-without revision} (not ${want#*:})")
done
if [ ${#wrong[@]} -gt 0 ]; then
    printf -v named '%s, ' "${wrong[@]}"
    say "$source is not the $tag release: ${named%, }; nothing installed" >&2
    exit 1
fi

# The record of a fetch, in the directory it lays down: its first line, then the files laid down, one a line.
record=fetch-models.txt
record_head="scripts/fetch-models.sh $tag: the files it laid down here, one a line"
# The names of the release's copy: the files this fetch lays down, and the LICENSE.
declare -A release=([LICENSE]=1)
for f in "${module_files[@]}"; do release[${f##*/}]=1; done

# Whether DIR may be replaced: refused (one line, exit 2) unless it is missing, empty, or laid down by an
# earlier fetch: its record (a regular file whose first line is a record's) and regular files the record
# lists, or, from before the record, regular files the release's copy holds, module files with the LICENSE.
# Never followed when a link.
check_into() {
    local refuse="" entry kind name first="" modules=0 license=0
    local -A listed=()
    if [ -L "$dir" ]; then
        refuse="is a link"
    elif [ ! -e "$dir" ]; then
        return 0
    elif [ ! -d "$dir" ]; then
        refuse="is no directory"
    elif ! find "$dir" -mindepth 1 -maxdepth 1 -printf '%y/%f\0' >"$tmp/entries" 2>"$tmp/err"; then
        refuse="cannot be read ($(sed -n '1{s/.*: //;p;}' -- "$tmp/err"))"
    else
        if [ -f "$dir/$record" ] && [ ! -L "$dir/$record" ]; then
            IFS= read -r first 2>/dev/null <"$dir/$record"
        fi
        if [[ $first == "scripts/fetch-models.sh "* ]]; then
            while IFS= read -r name; do [ -z "$name" ] || listed[$name]=1; done < <(tail -n +2 -- "$dir/$record" 2>/dev/null)
            listed[$record]=1
        fi
        while [ -z "$refuse" ] && IFS= read -r -d '' entry; do
            kind=${entry%%/*} name=${entry#*/}
            case $kind in
                f) ;;
                d) refuse="holds the directory $name" ;;
                l) refuse="holds the link $name" ;;
                *) refuse="holds $name, no regular file" ;;
            esac
            [ -n "$refuse" ] && break
            if [ ${#listed[@]} -gt 0 ]; then
                [ -n "${listed[$name]+set}" ] || refuse="holds $name, which its $record does not list"
            elif [ -z "${release[$name]+set}" ]; then
                refuse="holds $name, which the $tag release's copy does not"
            elif [ "$name" = LICENSE ]; then
                license=1
            else
                modules=1
            fi
        done <"$tmp/entries"
        if [ -z "$refuse" ] && [ ${#listed[@]} -eq 0 ]; then
            case $modules$license in
                10) refuse="holds module files without the LICENSE a fetch lays beside them" ;;
                01) refuse="holds a LICENSE without module files" ;;
            esac
        fi
    fi
    [ -n "$refuse" ] || return 0
    say "$into $refuse: nothing changed (the script replaces only a directory an earlier fetch laid down)" >&2
    exit 2
}
check_into

# Installed whole or not at all: the copy is made in a fresh directory beside DIR, put in DIR's place in one step
# once it is complete, and the earlier one removed only then.  The parents of DIR are made when missing.
for d in ${missing[@]+"${missing[@]}"}; do
    pending=$d
    mkdir -m 0755 -- "$d" 2>"$tmp/err" || { own_signalled; pending=""; failed "cannot make $d"; }
    made=("$d" ${made[@]+"${made[@]}"})
    pending=""
done
own_dir work "$parent/.$base" || { say "cannot make a directory beside $into: $own_why" >&2; exit 1; }
staging=$work/new
mkdir -m 0755 -- "$staging" 2>"$tmp/err" || failed "cannot make a directory beside $into"
laid=()
for f in "${module_files[@]}"; do
    name=${f##*/}
    if [ -e "$staging/$name" ]; then
        say "two module files named $name: $f and one before it; nothing installed" >&2
        exit 1
    fi
    cp -- "$f" "$staging/" 2>"$tmp/err" || failed "cannot copy $f"
    laid+=("$name")
done
if [ -f "$tree/LICENSE" ]; then
    cp -- "$tree/LICENSE" "$staging/" 2>"$tmp/err" || failed "cannot copy $tree/LICENSE"
    laid+=(LICENSE)
fi
{ printf '%s\n' "$record_head" "${laid[@]}"; } 2>"$tmp/err" >"$staging/$record" ||
    failed "cannot write the record of the new copy"
(cd -- "$staging" && chmod 0644 -- "${laid[@]}" "$record") 2>"$tmp/err" ||
    failed "cannot make the new copy readable by all"
# The copy loads as ocifmap loads it (libyang parses every module), or nothing is installed.
if ! "$tool" --loaded --models "$staging" >/dev/null 2>"$tmp/err"; then
    why=$(sed -n '1{s/^ocifmap-models: //;p;}' -- "$tmp/err")
    say "$source gives models that do not load: ${why//"$staging"/the copy made}; nothing installed" >&2
    exit 1
fi
# DIR again: it may have changed while the copy was made.
check_into
# The two names exchanged, DIR's earlier copy then at $staging; where DIR is not there, the new copy renamed to
# it, replacing nothing.
"$tool" --exchange "$staging" "$dir" 2>"$tmp/err" || failed "cannot put the new copy in $into's place"
installed=1
say "${#module_files[@]} modules of the $tag release in $into"
if ! rm -rf -- "$work" 2>"$tmp/err"; then
    left=$work
    own_forget "$work"
    work=""
    failed "the new copy is in place, but the earlier one is left in $left"
fi
own_forget "$work"
work=""
