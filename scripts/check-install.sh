#!/usr/bin/env bash
# The install check: builds what make demo builds, as a distribution builds
# a package, from two copies of the checkout (paths of two lengths) in a
# directory of its own made in the temporary place (scripts/own-dir.sh),
# each with Debian's compiler and linker
# flags (dpkg-buildflags: the prefix map of the tree's own directory, so that
# the debug information names no build path), -DCMAKE_INSTALL_PREFIX=/usr
# -DCMAKE_INSTALL_LIBDIR=lib/x86_64-linux-gnu and the same SOURCE_DATE_EPOCH,
# installs each with DESTDIR into a staging directory and checks
#  - the layout: exactly the files cmake/Install.cmake names, below
#    GNUInstallDirs' directories; the plug-in the plain file
#    usr/lib/x86_64-linux-gnu/ocifmgr/libocifmgr.so (no versioned name, no
#    link), the stand-in in its own directory, nothing in usr/lib itself;
#  - that every header the installed headers, package files and man page
#    name is installed;
#  - the installed plug-in's dynamic section (scripts/check-links.sh), the
#    RUNPATHs of ocifmap and of the stand-ins ($ORIGIN-relative), and that no
#    installed ELF file (installed with DESTDIR or --prefix) has an empty or
#    relative search-path entry (scripts/check-search-paths.sh);
#  - that no installed file (binaries included) holds a path of a build tree,
#    a source tree (the copies' or the checkout's) or a staging directory;
#  - that the two builds installed byte-identical files;
#  - the man page: its sections, the options' arguments kept with their
#    option, the date of SOURCE_DATE_EPOCH, the installed library's place
#    (also installed with cmake --install --prefix P: P's), rendered at 80
#    columns by man and groff without a warning, readable by all (mode 0644);
#  - installed with --prefix P under umask 077, into a new prefix, one whose
#    bin/, lib/, include/, share/ are there, one whose deeper directories
#    (include/ocifmgr, LIBDIR/ocifmgr/stand-in, share/man/man1,
#    LIBDIR/pkgconfig) are there at narrow modes, one holding "#", a relative
#    one from another directory and the same staged there with a relative
#    DESTDIR: every file readable by all, every directory the install makes
#    0755 (DESTDIR's too) and every one that was there as it was, the
#    pkg-config files and the man page naming P made absolute (and nothing
#    written beside the prefix and DESTDIR), ocifmap --help the library the
#    page names, install_manifest.txt every file installed, without DESTDIR;
#    where it runs as root, another user runs P's ocifmap --version, finds
#    the pkg-config files and reads a header (one skip line otherwise);
#  - installed with --strip: no installed ELF file keeps its symbol table,
#    and the stripped command runs;
#  - that installing into a prefix without write access fails with CMake's
#    message and leaves nothing behind;
# then removes both copies, build trees and all, and with the examples and
# golden files copied aside runs the installed ocifmap: --version (also from
# a directory holding a file named as each library it needs), --help
# (naming installed places only), hooks (scripts/check-ocifmap-hooks.sh: the
# start hook's status 0, both handles 0 after the stop hook) and every golden
# case (edit, filter, read, read --root, --validate: the published models
# through $OCIFMAP_MODELS), and three consumers (tests/install/), built
# against the staged install alone and linked with --as-needed: one through
# pkg-config (ocifmgr-standin) that loads the plug-in with dlopen, one
# through pkg-config that links it (ocifmgr, ocifmgr-standin), one through
# find_package(ocifmgr) that links ocifmgr::ocifmgr and ocifmgr::standin;
# each calls the eight registration entry points, the start hook (status
# 0) and the stop hook (both handles 0 again), run from /.  The staged tree
# is used as a tree copied elsewhere is, with pkg-config
# --define-variable=prefix=; the two pkg-config consumers are built once
# more against the install at its prefix P, their RUNPATH the libraries'
# directories themselves, and run with P's pkg-config directory removed,
# and against the installs with the relative prefix and the prefix holding
# "#" (pkg-config's output read as a shell reads it).  The find_package
# consumer is installed with cmake --install into a prefix of its own, built
# against the staged tree, against P and against a copy of P run with P
# moved away: its RUNPATH the stand-in's and the plug-in's directories,
# installed and in its build tree alike.  No consumer, nor any ELF file of
# the find_package consumer's build tree, has an empty or relative
# search-path entry (scripts/check-search-paths.sh).
# The published models are taken from $OCIFMAP_MODELS, else from the places
# beside the checkout (../shared/models/openconfig, build/models/openconfig);
# without them the golden cases are skipped (where CI is set: a failure).
# Usage: scripts/check-install.sh     (JOBS: the build's jobs, default the machine's cores)
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
own_name=check-install
. "$here/own-dir.sh"
cd -- "$here/.."
. scripts/check-kit.sh
src=$(pwd -P)
jobs=${JOBS:-$(nproc)}
[ $# -eq 0 ] || { echo "usage: scripts/check-install.sh (it builds in directories of its own)" >&2; exit 2; }
cc=${CC:-cc}
need_tools cmake ninja readelf pkg-config tar "${cc%% *}"
[ "$(id -u)" -ne 0 ] || need_tools setpriv

work=""
cleanup() {
    local rc=$?
    trap '' HUP INT QUIT TERM
    [ -z "$work" ] || chmod -R u+w "$work" 2>/dev/null || true
    own_cleanup
    exit "$rc"
}
own_traps cleanup
own_temp_dir work check-install

fail=0
complain() { echo "FAIL: $*"; fail=1; }
ok() { echo "ok: $*"; }
started=$(date +%s)
section() { echo "== $* ($(($(date +%s) - started)) s)"; }

version=$(sed -n 's/^project(ocifmgr VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "check-install: no project version in CMakeLists.txt" >&2; exit 2; }
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
pkg_existed=0
[ ! -e /pkg ] || pkg_existed=1

models=${OCIFMAP_MODELS:-}
if [ -z "$models" ]; then
    for d in "$src/../shared/models/openconfig" "$src/build/models/openconfig"; do
        if [ -d "$d" ]; then models=$(cd "$d" && pwd -P); break; fi
    done
fi

multiarch=x86_64-linux-gnu
libdir=usr/lib/$multiarch
# The two copies: paths of different lengths, so that a build path's length left in a file shows as a difference.
sides=("$work/a/src" "$work/bb/source-copy")

# What the checkout holds (tracked files and untracked ones not ignored), copied into DIR.
copy_checkout() {
    mkdir -p "$1"
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z --cached --others --exclude-standard |
            while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
            tar --null -T - -cf - | tar -xf - -C "$1"
    else
        tar --exclude='./build*' -cf - . | tar -xf - -C "$1"
    fi
}

# Debian's flags, computed in DIR (the prefix map names it); Debian 12's defaults where dpkg-dev is missing.
flags() { # DIR VAR
    if command -v dpkg-buildflags >/dev/null; then
        (cd "$1" && dpkg-buildflags --get "$2")
    else
        case $2 in
            CFLAGS | CXXFLAGS) echo "-g -O2 -ffile-prefix-map=$1=. -fstack-protector-strong -Wformat -Werror=format-security" ;;
            CPPFLAGS) echo "-Wdate-time -D_FORTIFY_SOURCE=2" ;;
            LDFLAGS) echo "-Wl,-z,relro" ;;
        esac
    fi
}

# Configures, builds and stages one copy: SRC/obj-x86_64-linux-gnu, staged in SRC.stage.
build_side() { # SRC JOBS
    local s=$1 b=$1/obj-$multiarch cppflags
    cppflags=$(flags "$s" CPPFLAGS)
    (cd "$s" &&
        CFLAGS="$(flags "$s" CFLAGS) $cppflags" CXXFLAGS="$(flags "$s" CXXFLAGS) $cppflags" LDFLAGS="$(flags "$s" LDFLAGS)" \
            cmake -S . -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
            -DCMAKE_INSTALL_LIBDIR=lib/$multiarch -DOCIFMGR_TESTS=OFF -DOCIFMGR_BENCH=OFF &&
        cmake --build "$b" -j "$2" --target ocifmgr ocifmap ocifmap-models &&
        DESTDIR="$s.stage" cmake --install "$b")
}

section "two builds as a package's (dpkg-buildflags, prefix /usr, LIBDIR lib/$multiarch, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH, $jobs jobs)"
pids=()
half=$(((jobs + 1) / 2))
for s in "${sides[@]}"; do
    copy_checkout "$s"
    build_side "$s" "$half" >"$s.log" 2>&1 &
    pids+=($!)
done
built=1
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        tail -40 "${sides[$i]}.log"
        complain "building and installing ${sides[$i]} failed"
        built=0
    fi
done
[ $built = 1 ] || exit 1
stage=${sides[0]}.stage
build=${sides[0]}/obj-$multiarch
ok "built and staged: ${sides[*]}"

# ---------------------------------------------------------------- layout
section "the staged install"
expected="usr/bin/ocifmap
usr/include/ocifmgr/namespaces.h
usr/include/ocifmgr/ocifmgr.h
usr/include/ocifmgr/registrations.def
usr/include/ocifmgr/yfw_platform.h
usr/include/ocifmgr/yfw_types.h
usr/include/yfwhost/standin.h
$libdir/cmake/ocifmgr/ocifmgrConfig.cmake
$libdir/cmake/ocifmgr/ocifmgrConfigVersion.cmake
$libdir/ocifmgr/libocifmgr.so
$libdir/ocifmgr/stand-in/libyfweth.so
$libdir/ocifmgr/stand-in/libyfwhost.so
$libdir/ocifmgr/stand-in/libyfwvlan.so
$libdir/pkgconfig/ocifmgr-standin.pc
$libdir/pkgconfig/ocifmgr.pc
usr/share/man/man1/ocifmap.1"
got=$(cd "$stage" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
if [ "$got" = "$(LC_ALL=C sort <<<"$expected")" ]; then
    ok "layout: $(tr '\n' ' ' <<<"$got")"
else
    complain "the staged install is not the layout expected: $(diff <(LC_ALL=C sort <<<"$expected") <(echo "$got") | grep '^[<>]' | tr '\n' ' ')"
fi
for f in $libdir/ocifmgr/libocifmgr.so usr/bin/ocifmap; do
    [ ! -L "$stage/$f" ] || complain "$f is a link"
done
[ -z "$(cd "$stage/usr/lib" && ls -A | grep -vxF "$multiarch")" ] || complain "usr/lib holds more than $multiarch/"
# Every header the installed headers, package files and man page name is installed.
named=$(grep -rhoE '\b(ocifmgr|yfwhost)/[A-Za-z0-9_<>]+\.(h|def)\b' "$stage/usr/include" "$stage/$libdir/pkgconfig" \
        "$stage/$libdir/cmake" "$stage/usr/share/man" | LC_ALL=C sort -u)
missing_headers=""
for h in $named; do [ -f "$stage/usr/include/$h" ] || missing_headers+=" $h"; done
[ -z "$missing_headers" ] && ok "every header the installed files name is installed: $(tr '\n' ' ' <<<"$named")" ||
    complain "installed files name headers that are not installed:$missing_headers"

scripts/check-links.sh "$stage/$libdir/ocifmgr/libocifmgr.so" "$work" "$src" || fail=1
runpath() { readelf -dW "$1" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\1 \2/p'; }
want_runpath() { # FILE EXPECTED
    local got
    got=$(runpath "$stage/$1")
    [ "$got" = "$2" ] && ok "$1: ${2:-no search path}" || complain "$1 carries '$got', not '$2'"
}
want_runpath usr/bin/ocifmap "RUNPATH \$ORIGIN/../lib/$multiarch/ocifmgr/stand-in"
want_runpath "$libdir/ocifmgr/stand-in/libyfweth.so" "RUNPATH \$ORIGIN"
want_runpath "$libdir/ocifmgr/stand-in/libyfwvlan.so" "RUNPATH \$ORIGIN"
want_runpath "$libdir/ocifmgr/stand-in/libyfwhost.so" ""
# Every ELF file of both installs: no empty or relative search-path entry, which the loader takes below the
# working directory (scripts/check-search-paths.sh).
scripts/check-search-paths.sh "${sides[0]}.stage" "${sides[1]}.stage" || fail=1

# ---------------------------------------------------------------- no path of the build machine, the same bytes twice
paths=("$work" "$src")
for s in "${sides[@]}"; do paths+=("$s" "$s/obj-$multiarch" "$s.stage"); done
grep_args=()
for p in "${paths[@]}"; do grep_args+=(-e "$p"); done
held=$(grep_lines -rlaF "${grep_args[@]}" "${sides[0]}.stage" "${sides[1]}.stage")
[ -z "$held" ] && ok "no installed file holds a path of the build trees, the source trees or the staging directories" ||
    complain "installed files hold a path of the build machine: $(tr '\n' ' ' <<<"$held")"
listing() { (cd "$1" && find . -printf '%y %m %p\n' | LC_ALL=C sort); }
if [ "$(listing "${sides[0]}.stage")" != "$(listing "${sides[1]}.stage")" ]; then
    complain "the two builds installed different files: $(diff <(listing "${sides[0]}.stage") <(listing "${sides[1]}.stage") | grep '^[<>]' | tr '\n' ' ')"
elif ! differ=$(diff -rq "${sides[0]}.stage" "${sides[1]}.stage"); then
    complain "the two builds installed files that differ: $differ"
else
    ok "the builds from ${sides[0]} and ${sides[1]} installed identical files"
fi

# ---------------------------------------------------------------- the man page
page=$stage/usr/share/man/man1/ocifmap.1
date=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)
for want in "^\.TH \"OCIFMAP\" 1 \"${date//-/\\\\-}\" \"ocifmap $version\"" '^\.SH OPTIONS$' '^\.SH ENVIRONMENT$' '^\.SH "?EXIT STATUS"?$' \
            '^\.SH "?SEE ALSO"?$' '^\.BR yanglint \(1\)$' '^\\fB\\-\\-router\\-type\\fR\\ \\fIN\\fR$' \
            '^\\fB\\-\\-max\\-members\\fR\\ \\fIN\\fR$' "/usr/lib/x86_64\\\\-linux\\\\-gnu/ocifmgr/libocifmgr\\.so"; do
    grep -qE -- "$want" "$page" || complain "the man page has no line matching $want"
done
# Rendered at 80 columns, man and groff say nothing; the page is readable by all (scripts/check-man-page.sh).
if command -v man >/dev/null && command -v groff >/dev/null; then
    shown=$(MANPATH=$stage/usr/share/man MANWIDTH=80 LC_ALL=C.UTF-8 man -P cat ocifmap 2>/dev/null || true)
    if grep -q -- '--version' <<<"$shown" && grep -qE -- '^ +--router-type N$' <<<"$shown"; then
        ok "man ocifmap shows the staged page, --router-type N whole"
    else
        complain "man ocifmap does not show the staged page as written: $(head -c 400 <<<"$shown")"
    fi
    scripts/check-man-page.sh "$page" || fail=1
elif [ -n "${CI:-}" ]; then
    complain "no man or groff here: the man page cannot be rendered (CI never skips it; sh setup.sh install-check)"
else
    echo "skipped: man ocifmap and its rendering (no man or groff here: sh setup.sh install-check)"
fi

# ---------------------------------------------------------------- installed with --prefix P under umask 077
section "installed with --prefix P under umask 077"
# Where the check runs as root, another user uses what root installed (the nobody of setpriv below): the
# directories down to the prefixes are enterable by all.
other_user=()
if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$work"
    other_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# Installs the build under umask 077 with --prefix GIVEN from directory FROM (with DESTDIR=D where D is given),
# PREFIX being GIVEN made absolute there, and checks what it installed below PREFIX (below D): every file
# readable by all, every directory the install made 0755 (D's own too) and every one that was there as it was,
# the man page 0644 and naming PREFIX's library as ocifmap --help does (where it is installed: no D), the
# pkg-config files naming PREFIX (a "#" written "\#"), and install_manifest.txt listing every file installed,
# without D, as CMake lists its own.  (The page's rendering is the staged page's: a prefix as long as these
# leaves the library's path longer than the line, which no formatter breaks.)
dir_modes() { (cd "$1" && find . -type d -printf '%m %p\n' | LC_ALL=C sort); }
install_checked() { # TAG WHAT FROM GIVEN PREFIX [D]
    local tag=$1 what="installed under umask 077 into $2" from=$3 given=$4 p=$5 dest=${6:-} tree m d want wrong \
          unreadable mode lib listed found
    [ -z "$dest" ] || [[ "$dest" == /* ]] || dest=$from/$dest
    tree=${dest:-$p}
    declare -A was=()
    if [ -d "$tree" ]; then
        while read -r m d; do was[$d]=$m; done < <(dir_modes "$tree")
    fi
    if ! (cd "$from" && umask 077 && DESTDIR=${6:-} cmake --install "$build" --prefix "$given") >"$work/$tag.log" 2>&1; then
        cat "$work/$tag.log"
        complain "cmake --install --prefix $given under umask 077 from $from failed"
        return
    fi
    unreadable=$(find "$tree" -type f ! -perm -0444 -printf '%m %P\n')
    [ -z "$unreadable" ] && ok "$what: every file is readable by all" ||
        complain "$what: files not readable by all: $(tr '\n' ' ' <<<"$unreadable")"
    wrong=""
    while read -r m d; do
        want=${was[$d]:-755}
        [ "$m" = "$want" ] || wrong+=" ${d#./} (0$m, not 0$want)"
    done < <(dir_modes "$tree")
    [ -z "$wrong" ] && ok "$what: every directory it made is 0755$([ ${#was[@]} -eq 0 ] || echo ", those there as they were")" ||
        complain "$what: directories of the wrong mode:$wrong"
    mode=$(stat -c 0%a "$dest$p/share/man/man1/ocifmap.1" 2>/dev/null || echo "missing")
    [ "$mode" = 0644 ] && ok "$what: the man page's mode is 0644" ||
        complain "$what: the man page's mode is $mode, not 0644"
    lib=$p/lib/$multiarch/ocifmgr/libocifmgr.so
    grep -qF -- "${lib//-/\\-}" "$dest$p/share/man/man1/ocifmap.1" && ok "$what: the page names $lib" ||
        complain "$what: the page does not name $lib"
    if [ -z "$dest" ]; then
        [[ "$("$p/bin/ocifmap" --help)" == *"(default $lib)"* ]] && ok "$what: ocifmap --help names $lib" ||
            complain "$what: ocifmap --help does not name $lib"
    fi
    for pc in ocifmgr ocifmgr-standin; do
        grep -qxF "prefix=${p//#/\\#}" "$dest$p/lib/$multiarch/pkgconfig/$pc.pc" ||
            complain "$what: $pc.pc does not name the prefix: $(grep '^prefix=' "$dest$p/lib/$multiarch/pkgconfig/$pc.pc")"
    done
    # As paths: CMake lists its own files below the prefix as given (cwd/./relq/), the files written in at
    # install time below it made absolute and tidied (cwd/relq/).
    listed=$(tr '\n' '\0' <"$build/install_manifest.txt" | xargs -0 realpath -ms -- | LC_ALL=C sort) || true
    found=$(find "$tree" ! -type d | sed "s|^$dest||" | LC_ALL=C sort)
    [ "$listed" = "$found" ] && ok "$what: install_manifest.txt lists the $(wc -l <<<"$found") files installed${dest:+, without DESTDIR}" ||
        complain "$what: install_manifest.txt does not list the files installed: $(diff <(echo "$listed") <(echo "$found") | grep '^[<>]' | tr '\n' ' ')"
}
# A new prefix; one whose bin/, lib/, include/ and share/ are there (share/ 0711: enterable, not listable), which
# another user uses below; one whose deeper directories are there at narrow modes; a prefix holding "#"; a
# relative prefix, from another directory, and staged there with a relative DESTDIR.
prefix=$work/prefix
existing=$work/existing
mkdir -p "$existing/bin" "$existing/lib" "$existing/include" "$existing/share"
chmod 755 "$existing" "$existing/bin" "$existing/lib" "$existing/include"
chmod 711 "$existing/share"
narrow=$work/narrow
narrow_dirs=(include/ocifmgr lib/$multiarch/ocifmgr/stand-in share/man/man1 lib/$multiarch/pkgconfig)
for d in "${narrow_dirs[@]}"; do mkdir -p "$narrow/$d"; done
chmod 700 "$narrow/include/ocifmgr" "$narrow/lib/$multiarch/pkgconfig"
chmod 750 "$narrow/lib/$multiarch/ocifmgr/stand-in"
chmod 711 "$narrow/share/man/man1"
install_checked prefix "a new prefix" "$work" "$prefix" "$prefix"
install_checked existing "a prefix whose bin/, lib/, include/ and share/ are there" "$work" "$existing" "$existing"
install_checked narrow "a prefix whose ${narrow_dirs[*]} are there (0700, 0750, 0711)" "$work" "$narrow" "$narrow"
hashed=$work/Q#x
install_checked hash "a prefix holding #" "$work" "$hashed" "$hashed"
relative_from=$work/from
mkdir "$relative_from"
install_checked relative "the relative prefix rel, from another directory" "$relative_from" rel "$relative_from/rel"
install_checked relative-staged "the relative prefix ./relq/ with DESTDIR=stage, from another directory" \
    "$relative_from" ./relq/ "$relative_from/relq" stage
got=$(cd "$relative_from" && ls -A | tr '\n' ' ')
[ "$got" = "rel stage " ] && ok "installed with relative prefixes from $relative_from: nothing beside rel and stage" ||
    complain "installed with relative prefixes from $relative_from, it holds $got, not rel and stage"
# Installed with --prefix, no search path is rewritten either.
scripts/check-search-paths.sh "$prefix" "$existing" "$narrow" "$hashed" "$relative_from" || fail=1
# cmake --install --strip strips every ELF file it installs, the command (installed as a file of its own,
# not as a target) too, and the stripped command still runs.
stripped=$work/stripped
if cmake --install "$build" --prefix "$stripped" --strip >"$work/stripped.log" 2>&1; then
    unstripped=$(find "$stripped" -type f -exec sh -c 'for f; do
        readelf -h "$f" >/dev/null 2>&1 && readelf -S "$f" | grep -q "\.symtab" && echo "${f#$0/}"
        done; true' "$stripped" {} +)
    [ -z "$unstripped" ] && ok "installed with --strip: no ELF file keeps its symbol table" ||
        complain "installed with --strip, these keep their symbol table: $(tr '\n' ' ' <<<"$unstripped")"
    got=$("$stripped/bin/ocifmap" --version 2>&1) || true
    [ "$got" = "ocifmap $version" ] && ok "installed with --strip: bin/ocifmap --version: $got" ||
        complain "installed with --strip, bin/ocifmap --version printed '$got', not 'ocifmap $version'"
else
    cat "$work/stripped.log"
    complain "cmake --install --prefix $stripped --strip failed"
fi
# Another user runs the command, finds the pkg-config files and reads the headers.
if [ ${#other_user[@]} -gt 0 ]; then
    for p in "$prefix" "$existing"; do
        as=${other_user[*]}
        got=$("${other_user[@]}" "$p/bin/ocifmap" --version 2>&1) || true
        [ "$got" = "ocifmap $version" ] && ok "$as ${p##*/}/bin/ocifmap --version: $got" ||
            complain "$as ${p##*/}/bin/ocifmap --version printed '$got', not 'ocifmap $version'"
        got=$("${other_user[@]}" env PKG_CONFIG_PATH="$p/lib/$multiarch/pkgconfig" \
              pkg-config --modversion ocifmgr ocifmgr-standin 2>&1 | sort -u) || true
        [ "$got" = "$version" ] && ok "$as: pkg-config finds ${p##*/}'s ocifmgr and ocifmgr-standin" ||
            complain "$as: pkg-config on ${p##*/}'s files printed '$got', not $version"
        if "${other_user[@]}" cat "$p/include/ocifmgr/ocifmgr.h" "$p/include/yfwhost/standin.h" >/dev/null; then
            ok "$as reads ${p##*/}'s headers"
        else
            complain "$as cannot read ${p##*/}'s headers"
        fi
    done
else
    echo "skipped: another user running the install (the check runs as root to run as another user)"
fi

# ---------------------------------------------------------------- a prefix without write access
readonly_prefix=$work/readonly/prefix
mkdir -p "$work/readonly"
chmod 555 "$work/readonly"
touch "$work/marker"
# Root writes anywhere: the install runs as nobody, who cannot.
if "${other_user[@]}" cmake --install "$build" --prefix "$readonly_prefix" >"$work/readonly.log" 2>&1; then
    complain "installing into a prefix without write access succeeded"
elif ! grep -q "CMake Error" "$work/readonly.log"; then
    cat "$work/readonly.log"
    complain "installing into a prefix without write access failed without CMake's message"
else
    ok "a prefix without write access: $(grep -m1 -A2 'CMake Error' "$work/readonly.log" | tr -s ' \n' ' ')"
fi
[ ! -e "$readonly_prefix" ] || complain "the failed install left $readonly_prefix behind"
changed=$(find "$build" -newer "$work/marker" -print | sed -n 1,5p)
[ -z "$changed" ] || complain "the failed install changed the build tree: $changed"
chmod 755 "$work/readonly"

# ---------------------------------------------------------------- without the build trees
section "the build trees removed"
aside=$work/aside
mkdir -p "$aside/scripts" "$aside/tests"
cp -r examples "$aside/examples"
cp -r tests/golden "$aside/tests/golden"
cp -r tests/install "$aside/install"
cp scripts/ocifmap-golden.sh scripts/check-ocifmap-hooks.sh scripts/check-search-paths.sh scripts/check-kit.sh \
   scripts/own-dir.sh "$aside/scripts/"
for s in "${sides[@]}"; do rm -rf "$s"; done
cd "$aside"
ok "removed ${sides[*]} (sources and build trees); the examples and golden files copied to $aside"

section "the installed ocifmap without the build trees"
ocifmap=$stage/usr/bin/ocifmap
got=$("$ocifmap" --version) || complain "ocifmap --version failed"
[ "$got" = "ocifmap $version" ] && ok "ocifmap --version: $got" || complain "ocifmap --version printed '$got'"
# Run from a directory holding a file named as each library it needs, none of them a library: it looks for none
# there.
decoys=$work/decoys
mkdir "$decoys"
for n in $(readelf -dW "$ocifmap" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do echo "no library" >"$decoys/$n"; done
got=$(cd "$decoys" && "$ocifmap" --version 2>&1) || true
[ "$got" = "ocifmap $version" ] && ok "ocifmap --version run among files named as its libraries ($(ls "$decoys" | tr '\n' ' '))" ||
    complain "ocifmap --version run among files named as its libraries printed '$got'"
if help=$("$ocifmap" --help); then
    [[ "$help" == *"(default $stage/$libdir/ocifmgr/libocifmgr.so)"* ]] ||
        complain "ocifmap --help does not name the installed library $stage/$libdir/ocifmgr/libocifmgr.so"
    [[ "$help" == *'that holds them of $OCIFMAP_MODELS)'* ]] ||
        complain "ocifmap --help names models places besides \$OCIFMAP_MODELS: $(grep -A3 -- '--models DIR' <<<"$help")"
    # Where it is staged is where it is installed; no other path of the build machine.
    named=$(grep_lines -F -e "$work" -e "$src" <<<"${help//$stage\//}")
    [ -z "$named" ] && ok "ocifmap --help names installed places only" || complain "ocifmap --help names $named"
else
    complain "ocifmap --help failed"
fi
if out=$(scripts/check-ocifmap-hooks.sh "$ocifmap" 2>&1); then
    ok "ocifmap hooks on the installed plug-in: start hook 0, both handles 0 after the stop hook"
else
    echo "$out"
    "$ocifmap" hooks 2>&1 | sed -n '/^start:/,$p'
    complain "ocifmap hooks did not start and stop as it should"
fi
if [ -n "$models" ]; then
    section "the golden cases over the installed ocifmap"
    if OCIFMAP_MODELS=$models scripts/ocifmap-golden.sh "$ocifmap" >"$work/golden.log" 2>&1; then
        ok "every golden case ($(grep -c '^ok ' "$work/golden.log")) answers as from the build tree (OCIFMAP_MODELS=$models)"
    else
        # The first lines that differ, and the cases (sed reads it all: no broken pipe).
        grep -v '^ok ' "$work/golden.log" | sed -n '1,40p'
        complain "golden cases of the installed ocifmap differ: $(sed -n 's/^FAIL \([^ :]*\)$/\1/p' "$work/golden.log" | tr '\n' ' ')"
    fi
elif [ -n "${CI:-}" ]; then
    complain "no published models: the golden cases of the installed ocifmap cannot run (CI never skips them)"
else
    echo "skipped: the golden cases of the installed ocifmap (no published models: set OCIFMAP_MODELS)"
fi
for s in "${sides[@]}"; do [ ! -e "$s" ] || complain "running the installed ocifmap re-created $s"; done
[ $pkg_existed = 1 ] || [ ! -e /pkg ] || complain "running the installed ocifmap created /pkg"

# ---------------------------------------------------------------- consumers
section "three consumers of the staged install, used as a tree copied elsewhere is"
# The staged files name the prefix /usr: pkg-config is given the one they stand below, which every directory
# relative to the prefix follows.
export PKG_CONFIG_PATH=$stage/$libdir/pkgconfig
staged=(--define-variable=prefix="$stage/usr")
pc_version=$(pkg-config "${staged[@]}" --modversion ocifmgr ocifmgr-standin | sort -u) ||
    complain "pkg-config does not find ocifmgr, ocifmgr-standin"
[ "$pc_version" = "$version" ] || complain "pkg-config gives version '$pc_version', not $version"
sysdb_lib=$(pkg-config --variable=sysdblib ocifmgr)
[ "$sysdb_lib" = /pkg/lib/libsysdb.so ] || complain "pkg-config's sysdblib is '$sysdb_lib', not /pkg/lib/libsysdb.so"
needed() { readelf -dW "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | tr '\n' ' '; }
# Runs a consumer from /; its NEEDED must hold each of the libraries named.
consumer() { # NAME PROGRAM [ARG] -- NEEDED...
    local name=$1 prog=$2 arg=() n have
    shift 2
    if [ "$1" != -- ]; then arg=("$1"); shift; fi
    shift
    have=$(needed "$prog")
    for n in "$@"; do [[ " $have" == *" $n "* ]] || complain "the $name consumer does not need $n ($have)"; done
    if (cd / && "$prog" "${arg[@]}") >"$work/$name.out" 2>"$work/$name.err"; then
        ok "the $name consumer: $(grep -c ': tree ' "$work/$name.out") records, $(grep '^start: ' "$work/$name.out")"
    else
        cat "$work/$name.out" "$work/$name.err"
        complain "the $name consumer failed"
    fi
    # The database library answered missing: the start hook's failure named with the file, nothing left bound.
    local rc=0 want
    want="consumer: the start hook yfw_ifmgr_init failed: YFW_IFMGR_ERR_NO_SYSDB (0x8081c200): the system-database"
    want="$want library $sysdb_lib is not readable"
    (cd / && "$prog" "${arg[@]}" --sysdb-missing) >"$work/$name.missing.out" 2>"$work/$name.missing.err" || rc=$?
    if [ $rc -eq 1 ] && grep -qxF "$want" "$work/$name.missing.err" &&
       grep -qxF 'stop: yfw_intf_mgbl_connid = 0x0, yfw_ocifmgr_im_conn = 0x0' "$work/$name.missing.out"; then
        ok "the $name consumer, the library missing: exit 1, $(cut -d: -f2- "$work/$name.missing.err")"
    else
        cat "$work/$name.missing.out" "$work/$name.missing.err"
        complain "the $name consumer with the database library missing: exit $rc, not the failure named"
    fi
}
standin_needed=(libyfwhost.so libyfweth.so libyfwvlan.so)
# The two pkg-config consumers of the install below ROOT (pkg-config given ARGS): $work/consumer-TAG-dlopen, which
# loads the plug-in with dlopen, and $work/consumer-TAG-linked, which links it; each RUNPATH names the libraries'
# directories below ROOT themselves (not the pkg-config directory's neighbours), so that the program starts
# wherever the .pc files go.  What pkg-config prints is read as a shell reads it (a "#" of the prefix is "\#").
pc_consumers() { # TAG ROOT ARGS...
    local tag=$1 root=$2 lib got cflags libs
    shift 2
    lib=$root/lib/$multiarch/ocifmgr
    eval "cflags=($(pkg-config "$@" --cflags ocifmgr-standin)) libs=($(pkg-config "$@" --libs ocifmgr-standin))"
    if $cc -std=c11 -Wall -Wextra -Werror -DOCIFMGR_SYSDB_LIB="\"$sysdb_lib\"" "${cflags[@]}" \
           install/consumer.c -o "$work/consumer-$tag-dlopen" -Wl,--as-needed "${libs[@]}" -ldl; then
        got=$(runpath "$work/consumer-$tag-dlopen")
        [ "$got" = "RUNPATH $lib/stand-in" ] && ok "the $tag dlopen consumer: $got" ||
            complain "the $tag dlopen consumer carries '$got', not 'RUNPATH $lib/stand-in'"
        scripts/check-search-paths.sh "$work/consumer-$tag-dlopen" || fail=1
    else
        complain "the $tag pkg-config consumer that loads the plug-in with dlopen does not build"
    fi
    eval "cflags=($(pkg-config "$@" --cflags ocifmgr ocifmgr-standin))"
    eval "libs=($(pkg-config "$@" --libs ocifmgr-standin ocifmgr))"
    if $cc -std=c11 -Wall -Wextra -Werror -DCONSUMER_LINKED -DOCIFMGR_SYSDB_LIB="\"$sysdb_lib\"" "${cflags[@]}" \
           install/consumer.c -o "$work/consumer-$tag-linked" -Wl,--as-needed "${libs[@]}"; then
        got=$(runpath "$work/consumer-$tag-linked")
        [ "$got" = "RUNPATH $lib/stand-in:$lib" ] && ok "the $tag linking consumer: $got" ||
            complain "the $tag linking consumer carries '$got', not 'RUNPATH $lib/stand-in:$lib'"
        scripts/check-search-paths.sh "$work/consumer-$tag-linked" || fail=1
    else
        complain "the $tag pkg-config consumer that links the plug-in does not build"
    fi
}
# The find_package consumer of the install below ROOT, built in $work/consumer-cmake-TAG and installed with
# cmake --install into a prefix of its own, $work/consumer-TAG, as NAME: the installed program's RUNPATH names
# the stand-in's and the plug-in's directories below ROOT, which ocifmgr::standin and ocifmgr::ocifmgr give.
# It is linked with that RUNPATH in its build tree too (tests/install/CMakeLists.txt), whose every ELF file is
# checked as the installed ones are: CMake's own build RUNPATH, padded for the install, ends in an empty entry.
cmake_consumer() { # TAG ROOT NAME
    local tag=$1 root=$2 name=$3 lib=$2/lib/$multiarch/ocifmgr b=$work/consumer-cmake-$1 q=$work/consumer-$1 got
    if cmake -S install -B "$b" -G Ninja -DCMAKE_PREFIX_PATH="$root" -DCMAKE_EXE_LINKER_FLAGS=-Wl,--as-needed \
             >"$b.log" 2>&1 && cmake --build "$b" >>"$b.log" 2>&1 && cmake --install "$b" --prefix "$q" >>"$b.log" 2>&1; then
        got=$(runpath "$q/bin/consumer")
        [ "$got" = "RUNPATH $lib/stand-in:$lib" ] && ok "the $name consumer installed: $got" ||
            complain "the $name consumer installed carries '$got', not 'RUNPATH $lib/stand-in:$lib'"
        consumer "$name" "$q/bin/consumer" -- "${standin_needed[@]}" libocifmgr.so
        scripts/check-search-paths.sh "$b" || fail=1
    else
        cat "$b.log"
        complain "the $name consumer does not build or install"
    fi
}
pc_consumers staged "$stage/usr" "${staged[@]}"
plugin=$(pkg-config "${staged[@]}" --variable=plugin ocifmgr)
[ ! -e "$work/consumer-staged-dlopen" ] ||
    consumer dlopen "$work/consumer-staged-dlopen" "$plugin" -- "${standin_needed[@]}"
[ ! -e "$work/consumer-staged-linked" ] ||
    consumer pkg-config "$work/consumer-staged-linked" -- "${standin_needed[@]}" libocifmgr.so
cmake_consumer staged "$stage/usr" find_package

section "the pkg-config consumers of the install at its prefix P, P's pkg-config directory removed"
export PKG_CONFIG_PATH=$prefix/lib/$multiarch/pkgconfig
pc_consumers P "$prefix"
plugin=$(pkg-config --variable=plugin ocifmgr)
[ "$plugin" = "$prefix/lib/$multiarch/ocifmgr/libocifmgr.so" ] ||
    complain "P's ocifmgr.pc names the plug-in $plugin, not $prefix/lib/$multiarch/ocifmgr/libocifmgr.so"
mv "$prefix/lib/$multiarch/pkgconfig" "$work/pkgconfig-removed"
[ ! -e "$work/consumer-P-dlopen" ] || consumer dlopen-P "$work/consumer-P-dlopen" "$plugin" -- "${standin_needed[@]}"
[ ! -e "$work/consumer-P-linked" ] ||
    consumer pkg-config-P "$work/consumer-P-linked" -- "${standin_needed[@]}" libocifmgr.so

section "the pkg-config consumers of the installs with a relative prefix and a prefix holding #"
for tag in rel hash; do
    root=$relative_from/rel
    [ $tag = rel ] || root=$hashed
    export PKG_CONFIG_PATH=$root/lib/$multiarch/pkgconfig
    pc_consumers "$tag" "$root"
    plugin=$(pkg-config --variable=plugin ocifmgr)
    [ "$plugin" = "$root/lib/$multiarch/ocifmgr/libocifmgr.so" ] ||
        complain "$root's ocifmgr.pc names the plug-in $plugin, not $root/lib/$multiarch/ocifmgr/libocifmgr.so"
    [ ! -e "$work/consumer-$tag-dlopen" ] || consumer "dlopen-$tag" "$work/consumer-$tag-dlopen" "$plugin" -- "${standin_needed[@]}"
    [ ! -e "$work/consumer-$tag-linked" ] ||
        consumer "pkg-config-$tag" "$work/consumer-$tag-linked" -- "${standin_needed[@]}" libocifmgr.so
done

section "the find_package consumer of the install at P and of a copy of P (P moved away), each installed"
cmake_consumer P "$prefix" find_package-P
copy=$work/prefix-copy
cp -a "$prefix" "$copy"
mv "$prefix" "$prefix.moved"
cmake_consumer copy "$copy" find_package-copy

for name in pkg-config find_package dlopen-P pkg-config-P dlopen-rel pkg-config-rel dlopen-hash pkg-config-hash \
            find_package-P find_package-copy; do
    cmp -s "$work/dlopen.out" "$work/$name.out" || complain "the dlopen and $name consumers print different lines"
done

echo "check-install: $(($(date +%s) - started)) s"
[ $fail = 0 ] && echo "check-install: all checks passed"
exit $fail
