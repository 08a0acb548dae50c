# What the check scripts share, sourced by them (POSIX sh): a check that
# cannot run its tools fails as one that cannot check (exit 2, naming what
# is missing), never as one that found nothing.
#   need_tools TOOL...   exits 2 naming the first TOOL that is not on PATH
#   grep_lines ARGS...   grep ARGS; no line matching (grep's status 1) is no
#                        line, any other failure of grep (a file it cannot
#                        read, a pattern it refuses) exits 2
# In a command substitution the exit ends the subshell with status 2, which
# set -e then makes the script's.
# CDPATH takes no part in a cd of a script that sources the kit.

unset CDPATH

need_tools() {
    for _tool in "$@"; do
        command -v "$_tool" >/dev/null 2>&1 && continue
        case $_tool in
            strings | objcopy | readelf | nm) _package=binutils ;;
            man) _package=man-db ;;
            groff) _package=groff-base ;;
            pkg-config) _package=pkgconf ;;
            ninja) _package=ninja-build ;;
            setpriv) _package=util-linux ;;
            *) _package=$_tool ;;
        esac
        echo "${0##*/}: no $_tool on PATH: the check cannot run (Debian: $_package)" >&2
        exit 2
    done
}

grep_lines() {
    _status=0
    grep "$@" || _status=$?
    [ "$_status" -le 1 ] || { echo "${0##*/}: grep failed (status $_status): grep $*" >&2; exit 2; }
}
