#!/usr/bin/env bash
# Configures the checkout (nothing built) with install directories relative
# to the prefix and absolute, as GNUInstallDirs allows them, each into a
# directory of its own below one the script makes in the temporary place
# (scripts/own-dir.sh), and checks what the install would name:
#  - ocifmgr.pc and ocifmgr-standin.pc, written as the install writes them
#    (cmake/InstallPrefixed.cmake, the configured prefix written in) below a
#    staging directory and evaluated by pkg-config: the include directory,
#    the plug-in's and the stand-in's directories as installed, and with
#    --define-variable=prefix= the staging directory's prefix, as a tree
#    copied there is used (below the staging directory where they are
#    relative to the prefix, as given where an absolute directory or LIBDIR
#    makes them absolute), a "#" of the prefix or of a directory written "\#"
#    (which pkg-config reads as "#": a comment otherwise);
#  - the CMake package: its prefix (found from its own directory) and the
#    directories of ocifmgr_INCLUDE_DIR, ocifmgr_PLUGIN_DIR, ocifmgr_PLUGIN,
#    ocifmgr_STANDIN_DIR, where it is installed and as a tree copied below
#    the staging directory is (an absolute directory as given, as pkg-config
#    names it, below the prefix too);
#  - ocifmap's library (OCIFMAP_INSTALLED_LIB, relative to its directory or
#    absolute) and models' directory (OCIFMAP_MODELS_DIR), as a program
#    compiled with its settings.h reads them (a "#" or a quote of theirs
#    escaped there), and its RUNPATH once installed: the one the program
#    installed is linked with (its link command's -rpath), the install
#    rewriting no RUNPATH (no RPATH_CHANGE in cmake_install.cmake);
#  - that a build with an absolute CMAKE_INSTALL_BINDIR or LIBDIR refuses
#    cmake --install below another prefix than its own, naming the setting,
#    before anything is installed, and that one without is not refused
#    (nothing is built here, so its install fails at the first file: only
#    the absence of the refusal is checked; scripts/check-install.sh
#    installs a build); configured with a relative prefix, which CMake makes
#    absolute below the working directory (make install PREFIX=rel), such a
#    build installs with --prefix rel from that directory and is refused from
#    another;
#  - that cmake --install says in one line, before installing anything, what
#    a prefix holding a blank, a quote, a "#", a "," or a ":" breaks: what
#    pkg-config --cflags and --libs give as a shell reads it (a "#" escaped,
#    which only eval reads back), the search path of a program linked
#    through pkg-config or find_package.
# Usage: check-install-dirs.sh [CMAKE [GENERATOR]]   (default: cmake, Ninja)
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
. "$here/own-dir.sh"
cd -- "$here/.."
. scripts/check-kit.sh
src=$(pwd -P)
cmake=${1:-cmake}
generator=${2:-Ninja}
need_tools "$cmake" pkg-config realpath awk sed c++

own_traps
own_temp_dir work check-install-dirs
fail=0
complain() { echo "FAIL: $case_name: $*"; fail=1; case_failed=1; }
want() { # WHAT GOT EXPECTED
    [ "$2" = "$3" ] || complain "$1 is '$2', not '$3'"
}

# One case a line: name|configure settings|the .pc's directory|includedir|plugindir|standindir|ocifmap's
# library|ocifmap's RUNPATH|refused below another prefix (1) or not (0).  @S@ stands for the staging
# directory a tree copied there is evaluated below (nothing where it is evaluated where it is installed).
cases='debian|-DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=lib/x86_64-linux-gnu|/usr/lib/x86_64-linux-gnu/pkgconfig|@S@/usr/include|@S@/usr/lib/x86_64-linux-gnu/ocifmgr|@S@/usr/lib/x86_64-linux-gnu/ocifmgr/stand-in|../lib/x86_64-linux-gnu/ocifmgr/libocifmgr.so|$ORIGIN/../lib/x86_64-linux-gnu/ocifmgr/stand-in|0
plugindir-absolute|-DCMAKE_INSTALL_PREFIX=/usr/local -DOCIFMGR_INSTALL_PLUGINDIR=/opt/fw/plugins|/usr/local/lib/pkgconfig|@S@/usr/local/include|/opt/fw/plugins|@S@/usr/local/lib/ocifmgr/stand-in|/opt/fw/plugins/libocifmgr.so|$ORIGIN/../lib/ocifmgr/stand-in|0
plugindir-absolute-below-prefix|-DCMAKE_INSTALL_PREFIX=/usr/local -DOCIFMGR_INSTALL_PLUGINDIR=/usr/local/lib/fw|/usr/local/lib/pkgconfig|@S@/usr/local/include|/usr/local/lib/fw|@S@/usr/local/lib/ocifmgr/stand-in|/usr/local/lib/fw/libocifmgr.so|$ORIGIN/../lib/ocifmgr/stand-in|0
hash|-DCMAKE_INSTALL_PREFIX=/opt/Q#x -DOCIFMGR_INSTALL_STANDINDIR=/opt/fw#1/stand-in|/opt/Q#x/lib/pkgconfig|@S@/opt/Q#x/include|@S@/opt/Q#x/lib/ocifmgr|/opt/fw#1/stand-in|../lib/ocifmgr/libocifmgr.so|/opt/fw#1/stand-in|0
hash-compiled-in|-DCMAKE_INSTALL_PREFIX=/opt/Q#y -DOCIFMGR_INSTALL_PLUGINDIR=/opt/fw#2/plugins -DOCIFMAP_MODELS_DIR=/opt/m#"x|/opt/Q#y/lib/pkgconfig|@S@/opt/Q#y/include|/opt/fw#2/plugins|@S@/opt/Q#y/lib/ocifmgr/stand-in|/opt/fw#2/plugins/libocifmgr.so|$ORIGIN/../lib/ocifmgr/stand-in|0
libdir-absolute|-DCMAKE_INSTALL_PREFIX=/opt/ocif/ -DCMAKE_INSTALL_LIBDIR=/srv/lib64|/srv/lib64/pkgconfig|@S@/opt/ocif/include|/srv/lib64/ocifmgr|/srv/lib64/ocifmgr/stand-in|/srv/lib64/ocifmgr/libocifmgr.so|/srv/lib64/ocifmgr/stand-in|1
bindir-absolute|-DCMAKE_INSTALL_PREFIX=/opt/ocif -DCMAKE_INSTALL_BINDIR=/srv/bin|/opt/ocif/lib/pkgconfig|@S@/opt/ocif/include|@S@/opt/ocif/lib/ocifmgr|@S@/opt/ocif/lib/ocifmgr/stand-in|/opt/ocif/lib/ocifmgr/libocifmgr.so|/opt/ocif/lib/ocifmgr/stand-in|1
both-absolute|-DCMAKE_INSTALL_PREFIX=/opt/ocif -DCMAKE_INSTALL_BINDIR=/srv/bin -DCMAKE_INSTALL_LIBDIR=/srv/lib|/srv/lib/pkgconfig|@S@/opt/ocif/include|/srv/lib/ocifmgr|/srv/lib/ocifmgr/stand-in|/srv/lib/ocifmgr/libocifmgr.so|/srv/lib/ocifmgr/stand-in|1'

while IFS='|' read -r case_name settings pcdir includedir plugindir standindir lib runpath refused; do
    case_failed=0
    b=$work/$case_name
    stage=$work/$case_name.stage
    read -ra args <<<"$settings"
    if ! "$cmake" -S "$src" -B "$b" -G "$generator" -DOCIFMGR_TESTS=OFF -DOCIFMGR_BENCH=OFF "${args[@]}" \
            >"$b.log" 2>&1; then
        cat "$b.log"
        complain "the configure failed"
        continue
    fi
    at() { sed "s|@S@|$stage|g" <<<"$1"; }     # below the staging directory
    final() { sed "s|@S@||g" <<<"$1"; }         # where it is installed

    # pkg-config, the files written as the install writes them, below the staging directory: evaluated as
    # installed, and as a tree copied below the staging directory is (its prefix given).
    prefix=$(sed -n 's/.*-DCMAKE_INSTALL_PREFIX=\([^ ]*\).*/\1/p' <<<"$settings")
    prefix=${prefix%/}
    for f in ocifmgr ocifmgr-standin; do
        DESTDIR=$stage "$cmake" -DCMAKE_INSTALL_PREFIX="$prefix" -DOCIFMGR_PREFIXED_BUILT="$b/install/$f.pc" \
            -DOCIFMGR_PREFIXED_DIR="$pcdir" -P "$src/cmake/InstallPrefixed.cmake" >>"$b.log" 2>&1 ||
            complain "$f.pc cannot be written as the install writes it: $(tail -3 "$b.log")"
    done
    # A path pkg-config gives (Cflags: its -I, a system directory too), its ".." resolved.
    pc() {
        PKG_CONFIG_PATH=$stage$pcdir PKG_CONFIG_LIBDIR= PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 pkg-config "$@" |
            sed 's/^-I//; s/ *$//' | xargs realpath -m --
    }
    for where in installed copied; do
        if [ $where = installed ]; then
            as=final define=()
        else
            as=at define=(--define-variable=prefix="$stage$prefix")
        fi
        want "ocifmgr.pc's includedir ($where)" "$(pc "${define[@]}" --variable=includedir ocifmgr)" "$($as "$includedir")"
        want "ocifmgr.pc's plugindir ($where)" "$(pc "${define[@]}" --variable=plugindir ocifmgr)" "$($as "$plugindir")"
        want "ocifmgr.pc's plugin ($where)" "$(pc "${define[@]}" --variable=plugin ocifmgr)" "$($as "$plugindir")/libocifmgr.so"
        want "ocifmgr.pc's standindir ($where)" "$(pc "${define[@]}" --variable=standindir ocifmgr)" "$($as "$standindir")"
        want "ocifmgr-standin.pc's include directory ($where)" "$(pc "${define[@]}" --cflags-only-I ocifmgr-standin)" \
             "$($as "$includedir")"
        want "ocifmgr-standin.pc's standindir ($where)" "$(pc "${define[@]}" --variable=standindir ocifmgr-standin)" \
             "$($as "$standindir")"
    done

    # The CMake package: its prefix found from the directory it is installed in, there and in a tree copied
    # below the staging directory.
    config=$b/install/ocifmgrConfig.cmake
    cmakedir=${pcdir%/pkgconfig}/cmake/ocifmgr
    rel=$(sed -n 's|^get_filename_component(PACKAGE_PREFIX_DIR "${CMAKE_CURRENT_LIST_DIR}/\(.*\)" ABSOLUTE)$|\1|p' "$config")
    # The value of a variable of the package below PREFIX, the prefix it finds.
    var() { # NAME PREFIX
        local v
        v=$(sed -n "s|^set_and_check($1 \"\\(.*\\)\")\$|\\1|p" "$config")
        v=${v//'${PACKAGE_PREFIX_DIR}'/$2}
        [[ "$v" != '${ocifmgr_PLUGIN_DIR}'* ]] || v=$(var ocifmgr_PLUGIN_DIR "$2")${v#'${ocifmgr_PLUGIN_DIR}'}
        echo "$v"
    }
    for where in installed copied; do
        if [ $where = installed ]; then
            as=final pkg_prefix=$(realpath -m "$cmakedir/$rel")
        else
            as=at pkg_prefix=$(realpath -m "$stage$cmakedir/$rel")
        fi
        want "the CMake package's ocifmgr_INCLUDE_DIR ($where)" "$(var ocifmgr_INCLUDE_DIR "$pkg_prefix")" "$($as "$includedir")"
        want "the CMake package's ocifmgr_PLUGIN_DIR ($where)" "$(var ocifmgr_PLUGIN_DIR "$pkg_prefix")" "$($as "$plugindir")"
        want "the CMake package's ocifmgr_PLUGIN ($where)" "$(var ocifmgr_PLUGIN "$pkg_prefix")" "$($as "$plugindir")/libocifmgr.so"
        want "the CMake package's ocifmgr_STANDIN_DIR ($where)" "$(var ocifmgr_STANDIN_DIR "$pkg_prefix")" "$($as "$standindir")"
    done

    # ocifmap: the library and the models' directory compiled in (its settings.h, read by a program compiled
    # with it, so that an escape the header got wrong shows), the RUNPATH the install gives it.
    printf '#include <cstdio>\n#include "settings.h"\nint main() { std::printf("%%s\\n%%s\\n", OCIFMAP_INSTALLED_LIB, OCIFMAP_MODELS_DIR); }\n' \
        >"$b/settings.cpp"
    if c++ -I"$b/ocifmap" -o "$b/settings" "$b/settings.cpp" 2>"$b.settings.log"; then
        want "ocifmap's installed library" "$("$b/settings" | sed -n 1p)" "$lib"
        models=$(sed -n 's/.*-DOCIFMAP_MODELS_DIR=\([^ ]*\).*/\1/p' <<<"$settings")
        want "ocifmap's models directory" "$("$b/settings" | sed -n 2p)" "$models"
    else
        complain "ocifmap's settings.h does not compile: $(head -3 "$b.settings.log")"
    fi
    # The link of the program installed (ocifmap_installed): Ninja's build statement ($ escaped $$), or the
    # Makefiles' link.txt; the -rpath's argument as the shell reads it (in double quotes, $ escaped \$, where
    # it holds one).
    if [ -f "$b/build.ninja" ]; then
        link=$(awk '/^build ocifmap\/installed\/ocifmap_installed:/ { f = 1 } f && /^  LINK_LIBRARIES = / { print; exit }' \
               "$b/build.ninja" | sed 's/\$\$/$/g')
    else
        link=$(cat "$b/ocifmap/CMakeFiles/ocifmap_installed.dir/link.txt" 2>/dev/null || true)
    fi
    got_runpath=$(sed -n 's/.*-Wl,-rpath,\("[^"]*"\|[^ "]*\).*/\1/p' <<<"$link" | sed 's/^"\(.*\)"$/\1/; s/\\\$/$/g')
    want "ocifmap's RUNPATH" "$got_runpath" "$runpath"
    rewritten=$(grep -rlF --include=cmake_install.cmake RPATH_CHANGE "$b" || true)
    [ -z "$rewritten" ] || complain "the install rewrites a RUNPATH: $(tr '\n' ' ' <<<"$rewritten")"

    # Below another prefix: refused before anything is installed where a directory is absolute.
    other=$work/$case_name.other
    rc=0
    DESTDIR=$work/$case_name.dest "$cmake" --install "$b" --prefix "$other" >"$b.install.log" 2>&1 || rc=$?
    said=$(tr -s ' \n' ' ' <"$b.install.log")
    if [ "$refused" = 1 ]; then
        [ $rc -ne 0 ] && [[ "$said" == *"was configured with CMAKE_INSTALL_"*"(absolute) and the prefix"*"install it with --prefix"* ]] ||
            complain "installing below $other was not refused naming the setting (exit $rc): $said"
        [ ! -e "$work/$case_name.dest" ] || complain "the refused install left $work/$case_name.dest behind"
    else
        [[ "$said" != *"(absolute) and the prefix"* ]] || complain "installing below $other was refused: $said"
    fi
    [ $case_failed = 1 ] || echo "ok: $case_name ($settings): the plug-in $(final "$plugindir")/libocifmgr.so for pkg-config, the CMake package and ocifmap"
done <<<"$cases"

# make install PREFIX=rel: configured from a directory with a relative prefix, which CMake makes absolute below
# it, a build with an absolute LIBDIR installs with --prefix rel (./rel/) from that directory, and is refused from
# another.
case_name=relative-prefix case_failed=0
mkdir -p "$work/here" "$work/elsewhere"
b=$work/$case_name
if ! (cd "$work/here" && "$cmake" -S "$src" -B "$b" -G "$generator" -DOCIFMGR_TESTS=OFF -DOCIFMGR_BENCH=OFF \
          -DCMAKE_INSTALL_PREFIX=rel -DCMAKE_INSTALL_LIBDIR=/srv/lib64) >"$b.log" 2>&1; then
    cat "$b.log"
    complain "the configure failed"
fi
for from in here elsewhere; do
    for given in rel ./rel/; do
        said=$(cd "$work/$from" && DESTDIR=$work/$case_name.dest "$cmake" --install "$b" --prefix "$given" 2>&1 |
               tr -s ' \n' ' ' || true)
        if [ $from = here ]; then
            [[ "$said" != *"(absolute) and the prefix"* ]] || complain "--prefix $given from $from was refused: $said"
        else
            [[ "$said" == *"and the prefix $work/here/rel, below which"* ]] ||
                complain "--prefix $given from $from was not refused naming $work/here/rel: $said"
        fi
    done
done
[ $case_failed = 1 ] || echo "ok: $case_name: configured with the prefix rel in a directory, installed with --prefix rel there, refused from another"

# A prefix a consumer's use of the pkg-config files or the CMake package cannot carry whole is said in one line
# before anything is installed (nothing is built here: the install fails at the first file), with what it
# breaks.  A case a line: the prefix's last component|what the line says it holds|what it breaks: shell (what
# pkg-config --cflags and --libs give, as a shell reads it), hash (the same, the escape "\#" read by eval only),
# comma (the driver's -Wl,-rpath,DIR), colon (a search path).
case_name=prefix-characters case_failed=0
b=$work/debian
unescaped='the pkg-config files name it as it is (pkg-config --variable gives it whole, --cflags and --libs do not)'
escaped='the pkg-config files name it "\#" (pkg-config --variable gives it whole, --cflags and --libs give "\#", which a shell reads back only through eval, not in $(pkg-config ...))'
linked='does not name the directory (pkg-config --variable gives it whole)'
while IFS='|' read -r last holds breaks; do
    given=$work/$last
    said=$(DESTDIR=$work/$case_name.dest "$cmake" --install "$b" --prefix "$given" 2>&1 | grep -F 'warning' || true)
    case $breaks in
        shell) breaks="which pkg-config does not carry through every use: $unescaped" ;;
        hash) breaks="which pkg-config does not carry through every use: $escaped" ;;
        comma) breaks="at which the compiler driver splits -Wl,-rpath,DIR: the search path of a program linked through pkg-config --libs or find_package(ocifmgr) (LINKER:-rpath,DIR, and CMake's own of the build tree) $linked" ;;
        colon) breaks="which ends a directory of a search path: the RUNPATH of a program linked through pkg-config --libs or find_package(ocifmgr) $linked" ;;
    esac
    want "what cmake --install --prefix '$given' warns" "$said" "ocifmgr: warning: $given holds $holds, $breaks"
done <<'EOF_CASES'
with blank|a blank|shell
it's|"'"|shell
Q#x|"#"|hash
a,b|","|comma
a:b|":"|colon
EOF_CASES
[ $case_failed = 1 ] || echo "ok: $case_name: a prefix holding a blank, a quote, a #, a comma or a colon said in one line at install time, with what it breaks"
exit $fail
