#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks it as a user of the
# installed plug-in finds it (cmake/Install.cmake):
#  - the layout: the plug-in as the plain file P/lib/libocifmgr.so (no
#    versioned name, no link), the headers, the pkg-config file and the CMake
#    package, ocifmap in P/bin, the stand-in's libraries in P/lib/ocifmgr and
#    nowhere else, the man page;
#  - the installed plug-in's dynamic section (scripts/check-links.sh);
#  - ocifmap: its RUNPATH names the stand-in relative to $ORIGIN, --version
#    prints the project's version, hooks runs on the installed plug-in with
#    the build's moved out of the way, man finds its page below the prefix;
#  - two consumers (tests/install/): one built through pkg-config that loads
#    the plug-in with dlopen, one built through find_package(ocifmgr) that
#    links ocifmgr::ocifmgr; each links the installed stand-in (the
#    platform's operations) and calls the eight registration entry points;
#  - installing into a prefix without write access fails with CMake's
#    message and leaves the build tree as it was.
# The build must be built (make demo's targets at least).
# Usage: scripts/check-install.sh [BUILD]     (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd -P)
build=$(cd "${1:-build}" && pwd -P)

work=$(mktemp -d)
moved=""
cleanup() {
    [ -z "$moved" ] || mv "$moved" "$build/libocifmgr.so"
    rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/prefix

fail=0
complain() { echo "FAIL: $*"; fail=1; }
ok() { echo "ok: $*"; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "check-install: no project version in $build/CMakeCache.txt" >&2; exit 2; }

echo "== cmake --install $build --prefix $prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log"
    echo "FAIL: cmake --install failed"
    exit 1
}

# ---------------------------------------------------------------- layout
for f in lib/libocifmgr.so include/ocifmgr/ocifmgr.h include/ocifmgr/yfw_types.h include/ocifmgr/yfw_platform.h \
         lib/pkgconfig/ocifmgr.pc lib/cmake/ocifmgr/ocifmgrConfig.cmake lib/cmake/ocifmgr/ocifmgrConfigVersion.cmake \
         bin/ocifmap lib/ocifmgr/libyfwhost.so lib/ocifmgr/libyfweth.so lib/ocifmgr/libyfwvlan.so \
         share/man/man1/ocifmap.1; do
    [ -f "$prefix/$f" ] || complain "$f is not installed"
done
[ -L "$prefix/lib/libocifmgr.so" ] && complain "lib/libocifmgr.so is a link"
others=$(cd "$prefix/lib" && ls -A | grep -vxE 'libocifmgr\.so|pkgconfig|cmake|ocifmgr' || true)
[ -z "$others" ] || complain "lib/ holds more than the plug-in: $others"
ok "layout: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"

scripts/check-links.sh "$prefix/lib/libocifmgr.so" "$build" "$src" || fail=1

# ---------------------------------------------------------------- ocifmap
ocifmap=$prefix/bin/ocifmap
runpath=$(readelf -dW "$ocifmap" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p')
[ "$runpath" = '$ORIGIN/../lib/ocifmgr' ] || complain "ocifmap's RUNPATH is '$runpath', not \$ORIGIN/../lib/ocifmgr"
got=$("$ocifmap" --version) || complain "ocifmap --version failed"
[ "$got" = "ocifmap $version" ] && ok "ocifmap --version: $got" || complain "ocifmap --version printed '$got'"
# The installed command loads the installed plug-in by default, not the build's.
mv "$build/libocifmgr.so" "$work/libocifmgr.so.build"
moved=$work/libocifmgr.so.build
if "$ocifmap" hooks >"$work/hooks.out" 2>&1 && grep -qxF "library $prefix/lib/libocifmgr.so" "$work/hooks.out"; then
    ok "ocifmap hooks ran on the installed plug-in"
else
    cat "$work/hooks.out"
    complain "ocifmap hooks did not run on $prefix/lib/libocifmgr.so"
fi
mv "$moved" "$build/libocifmgr.so"
moved=""
if command -v man >/dev/null; then
    if MANPATH=$prefix/share/man man -P cat ocifmap 2>/dev/null | grep -q -- '--version'; then
        ok "man ocifmap (MANPATH=$prefix/share/man) shows the page"
    else
        complain "man ocifmap does not show the installed page"
    fi
else
    echo "skipped: man ocifmap (no man here)"
fi

# ---------------------------------------------------------------- consumers
standin=$prefix/lib/ocifmgr
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
cc=${CC:-cc}
pc_version=$(pkg-config --modversion ocifmgr) || complain "pkg-config does not find ocifmgr"
[ "$pc_version" = "$version" ] || complain "pkg-config gives version '$pc_version', not $version"
plugin=$(pkg-config --variable=plugin ocifmgr)
# shellcheck disable=SC2046
if $cc -std=c11 -Wall -Wextra -Werror $(pkg-config --cflags ocifmgr) tests/install/consumer.c -o "$work/consumer-pc" \
       -L"$standin" -Wl,--no-as-needed -lyfwhost -lyfweth -lyfwvlan -Wl,--as-needed -Wl,-rpath,"$standin" -ldl; then
    if "$work/consumer-pc" "$plugin" >"$work/consumer-pc.out" 2>&1; then
        ok "pkg-config consumer loaded $plugin: $(wc -l <"$work/consumer-pc.out") records"
    else
        cat "$work/consumer-pc.out"
        complain "pkg-config consumer failed"
    fi
else
    complain "pkg-config consumer does not build"
fi

if cmake -S tests/install -B "$work/consumer-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >"$work/consumer-cmake.log" 2>&1 &&
   cmake --build "$work/consumer-cmake" >>"$work/consumer-cmake.log" 2>&1; then
    if "$work/consumer-cmake/consumer" >"$work/consumer-cmake.out" 2>&1; then
        ok "find_package consumer linked ocifmgr::ocifmgr: $(wc -l <"$work/consumer-cmake.out") records"
    else
        cat "$work/consumer-cmake.out"
        complain "find_package consumer failed"
    fi
    needed=$(readelf -dW "$work/consumer-cmake/consumer" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | tr '\n' ' ')
    [[ " $needed" == *" libocifmgr.so "* ]] || complain "the find_package consumer does not need libocifmgr.so ($needed)"
else
    cat "$work/consumer-cmake.log"
    complain "find_package consumer does not build"
fi
cmp -s "$work/consumer-pc.out" "$work/consumer-cmake.out" || complain "the two consumers print different records"

# ---------------------------------------------------------------- a prefix without write access
readonly_prefix=$work/readonly/prefix
mkdir -p "$work/readonly"
chmod 555 "$work/readonly"
touch "$work/marker"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    # root writes anywhere: the install runs as nobody, who cannot.
    chmod 755 "$work"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
if "${as_user[@]}" cmake --install "$build" --prefix "$readonly_prefix" >"$work/readonly.log" 2>&1; then
    complain "installing into a prefix without write access succeeded"
elif ! grep -q "CMake Error" "$work/readonly.log"; then
    cat "$work/readonly.log"
    complain "installing into a prefix without write access failed without CMake's message"
else
    ok "a prefix without write access: $(grep -m1 -A1 'file cannot' "$work/readonly.log" | tr -s ' \n' ' ')"
fi
changed=$(find "$build" -newer "$work/marker" -print | head -5)
[ -z "$changed" ] || complain "the failed install changed the build tree: $changed"
chmod 755 "$work/readonly"

[ $fail = 0 ] && echo "check-install: all checks passed"
exit $fail
