#!/usr/bin/env bash
# Fetches the published models the project loads: the OpenConfig project's
# public repository at tag v5.9.0 (its release/models/ tree and its
# third_party/ietf/ modules), of which it copies the modules ocifmap loads and
# everything they import or include (ocifmap-models --files decides which)
# into models/openconfig below the build directory, with the repository's
# LICENSE.  After the download it checks the revisions of the modules mapped.
#
#   scripts/fetch-models.sh [--into DIR] [BUILD]     BUILD default build; DIR default BUILD/models/openconfig
#
# OCIFMAP_MODELS_SOURCE names another source: a URL of a tarball of that
# repository (file:// too), a tarball on disk, or an unpacked copy of it.
# When the source gives nothing (no network) it says so in one line and
# exits 0, so that make goes on (the tests that need the models then skip);
# a source that is no copy of the repository, or holds other revisions,
# exits 1 and installs nothing.
set -uo pipefail

tag=v5.9.0
source=${OCIFMAP_MODELS_SOURCE:-https://github.com/openconfig/public/archive/refs/tags/$tag.tar.gz}
# module revision: the revisions the mapping is written against
revisions=(openconfig-interfaces:2026-01-06 openconfig-lacp:2026-04-09 openconfig-if-aggregate:2026-01-06)

build=build
into=""
while [ $# -gt 0 ]; do
    case "$1" in
        --into) [ $# -ge 2 ] || { echo "$0: --into needs a directory" >&2; exit 2; }; into=$2; shift 2 ;;
        --into=*) into=${1#--into=}; shift ;;
        -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
        -*) echo "usage: $0 [--into DIR] [BUILD]" >&2; exit 2 ;;
        *) build=$1; shift ;;
    esac
done
[ -n "$into" ] || into=$build/models/openconfig
say() { echo "fetch-models: $*"; }

tool=$build/ocifmap/ocifmap-models
if [ ! -x "$tool" ] && ! cmake --build "$build" --target ocifmap-models >/dev/null 2>&1; then
    say "no $tool: configure $build first (make configure)" >&2
    exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The repository's tree: a directory as it is, a tarball unpacked.
if [ -d "$source" ]; then
    tree=$source
else
    if [ -f "$source" ]; then
        cp "$source" "$tmp/public.tar.gz"
    elif ! curl -fsSL --connect-timeout 5 --max-time 120 -o "$tmp/public.tar.gz" "$source" 2>/dev/null; then
        say "nothing downloaded from $source (no network?): the published models are not fetched"
        exit 0
    fi
    mkdir "$tmp/src"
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
    say "$source lacks modules the project loads: $(sed 's/^ocifmap-models: //' "$tmp/missing")" >&2
    exit 1
fi

# The latest revision statement of a module file.
revision_of() {
    sed -nE 's/^[[:space:]]*revision[[:space:]]+"?([0-9]{4}-[0-9]{2}-[0-9]{2})"?[[:space:]]*[{;].*/\1/p' "$1" |
        sort | tail -n 1
}
wrong=()
for want in "${revisions[@]}"; do
    module=${want%%:*}
    file=$(printf '%s\n' "$files" | grep -E "/$module(@[^/]*)?\.yang\$" | head -n 1)
    got=$(revision_of "$file")
    [ "$got" = "${want#*:}" ] || wrong+=("$module ${got:-without revision} (not ${want#*:})")
done
if [ ${#wrong[@]} -gt 0 ]; then
    say "$source is not the $tag release: $(IFS=,; echo "${wrong[*]}" | sed 's/,/, /g'); nothing installed" >&2
    exit 1
fi

# Installed whole or not at all.
staging=$into.new
rm -rf "$staging"
mkdir -p "$staging" || exit 1
printf '%s\n' "$files" | while IFS= read -r f; do cp "$f" "$staging/"; done
[ -f "$tree/LICENSE" ] && cp "$tree/LICENSE" "$staging/"
if ! "$tool" --models "$staging" >/dev/null; then
    rm -rf "$staging"
    exit 1
fi
rm -rf "$into"
mv "$staging" "$into"
say "$(printf '%s\n' "$files" | wc -l) modules of the $tag release in $into"
