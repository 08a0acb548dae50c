# shellcheck shell=bash
# The scripts' own directories, sourced by them (bash): a directory a script
# works in is one it makes itself, by a name it picks, where no other user
# can rename or replace it, and nothing of it is left once the script ends,
# however it ends.  The temporary place is the one of the models load's rule
# (ocifmap/models/private_dir.h), as `ocifmap-models --temp-dir` prints it: TMPDIR
# where every directory on its real path is the running user's or root's and
# one others may write is sticky, else /tmp.  Every name is known to the
# traps before its mkdir runs ($pending, a name whose mkdir has not
# returned: removed only with rmdir, as an empty directory of the user's);
# rm -rf goes only to what own_dir made.
#   operand PATH            PATH as an operand: a relative one starting with
#                           a dash gets ./ before it (no command takes it for
#                           an option)
#   own_dir VAR PREFIX      makes PREFIX.PID.RANDOM (PID the script's $$:
#                           whose it is; mode 0700; another name
#                           tried where one is taken), sets VAR to it and
#                           records it as the script's; status 1 with the
#                           reason in $own_why where none could be made
#   own_temp_dir VAR NAME TOOL
#                           own_dir VAR PLACE/NAME, PLACE what
#                           `TOOL --temp-dir` prints; where TOOL is missing,
#                           none will do, or no directory can be made there:
#                           one line on stderr, exit 1
#   own_models_tool         the ocifmap-models command a script run by CTest
#                           is given ($OCIFMAP_MODELS_TOOL), else the
#                           checkout's build's (build/ocifmap/ocifmap-models),
#                           as an absolute path (a relative
#                           $OCIFMAP_MODELS_TOOL is taken below the working
#                           directory: call it before a cd)
#   own_missing VAR PATH    sets the array VAR to the directories of PATH that
#                           are not there, PATH's last, from the one nearest
#                           the root down (what a script makes to reach PATH,
#                           each as $pending while its mkdir runs), and
#                           own_there to the directory above them that is
#                           there (one that cannot be looked at: where the
#                           walk stopped)
#   own_forget PATH         PATH, made by own_dir, is the script's no more
#                           (it was moved or removed)
#   own_cleanup [--keep]    removes what own_dir made (with --keep, only
#                           $pending), for a script's own EXIT trap
#   own_signalled           first in the handler of a command that failed:
#                           where a signal ended the command (status
#                           128+N), the script exits with that status, as
#                           its trap would (bash may run the handler
#                           before the trap of a signal sent to the whole
#                           group), not with the handler's
#   own_traps [FUNCTION]    EXIT runs FUNCTION (default own_exit: own_cleanup,
#                           then the exit status as it was), HUP, INT, QUIT
#                           and TERM exit 128+N, which runs it too
# Messages start with $own_name (default the script's file name).
# bash 5.2 was seen to spin for good in a command substitution whose subshell
# waited for a pipeline or for `cmd || ...`, once SIGINT to the process group
# had ended those children, no trap run.  The scripts one interrupts by hand
# (fetch-models.sh, demo.sh, ocifmap-golden.sh, bench-e2e.sh, check-symbols.sh,
# check-tree-paths.sh) keep their substitutions to one command or builtins;
# other work goes through a file.

own_name=${own_name:-${0##*/}}
own_kit_dir=${BASH_SOURCE[0]%/*}
[ "$own_kit_dir" != "${BASH_SOURCE[0]}" ] || own_kit_dir=.
own_checkout=$(CDPATH='' cd -- "$own_kit_dir/.." && pwd)
own_made=()
own_there=""
pending=""
own_why=""

operand() {
    case $1 in
        -*) printf '%s' "./$1" ;;
        *) printf '%s' "$1" ;;
    esac
}

own_dir() {
    local name i why=""
    own_why=""
    for ((i = 0; i < 100; ++i)); do
        printf -v name '%s.%d.%08x%08x' "$2" "$$" "${SRANDOM:-$RANDOM$RANDOM}" "${SRANDOM:-$RANDOM$$}"
        pending=$name
        # mkdir runs in the script's own process, not in a command substitution: a signal to the whole group
        # then meets no subshell of bash's (one caught that way was seen to spin, its trap never run).  The
        # reason is asked for only once the name is known to be free and mkdir still fails.
        if mkdir -m 0700 -- "$name" 2>/dev/null ||
            { [ ! -e "$name" ] && [ ! -L "$name" ] && why=$(mkdir -m 0700 -- "$name" 2>&1); }; then
            own_made+=("$name")
            printf -v "$1" '%s' "$name"
            pending=""
            return 0
        fi
        pending=""
        [ -e "$name" ] || [ -L "$name" ] || {
            own_why=${why##*: }
            return 1
        }
    done
    own_why="every name tried is taken"
    return 1
}

own_temp_dir() {
    local place
    if [ -z "$3" ]; then
        echo "$own_name: no ocifmap-models named, which names the temporary directory to work in (set OCIFMAP_MODELS_TOOL)" >&2
        exit 1
    fi
    if [ ! -f "$3" ] || [ ! -x "$3" ]; then
        echo "$own_name: no $3, which names the temporary directory to work in (build the ocifmap-models target)" >&2
        exit 1
    fi
    if ! place=$("$3" --temp-dir 2>&1); then
        echo "$own_name: ${place#ocifmap-models: }" >&2
        exit 1
    fi
    if ! own_dir "$1" "$place/$2"; then
        echo "$own_name: cannot make a directory in $place: $own_why" >&2
        exit 1
    fi
}

own_models_tool() {
    local tool=${OCIFMAP_MODELS_TOOL:-$own_checkout/build/ocifmap/ocifmap-models}
    case $tool in
        /*) printf '%s' "$tool" ;;
        *) printf '%s' "$PWD/$tool" ;;
    esac
}

own_missing() {
    local -n own_into=$1
    local d=$2 up
    own_into=()
    while [ ! -e "$d" ] && [ ! -L "$d" ]; do
        own_into=("$d" ${own_into[@]+"${own_into[@]}"})
        up=$(dirname -- "$d")
        [ "$up" != "$d" ] || break  # "." that cannot be looked at, or a dirname that gave nothing
        d=$up
    done
    own_there=$d
}

own_forget() {
    local kept=() p
    for p in ${own_made[@]+"${own_made[@]}"}; do
        [ "$p" = "$1" ] || kept+=("$p")
    done
    own_made=(${kept[@]+"${kept[@]}"})
}

own_cleanup() {
    local p
    if [ "${1:-}" != --keep ]; then
        for p in ${own_made[@]+"${own_made[@]}"}; do rm -rf -- "$p" || true; done
        own_made=()
    fi
    # A name whose mkdir may or may not have made it: only an empty directory of the user's goes.
    if [ -n "$pending" ] && [ -d "$pending" ] && [ ! -L "$pending" ] && [ -O "$pending" ]; then
        rmdir -- "$pending" 2>/dev/null || true
    fi
    pending=""
}

own_exit() {
    local rc=$?
    trap '' HUP INT QUIT TERM
    own_cleanup
    exit "$rc"
}

own_signalled() {
    local rc=$?
    [ "$rc" -le 128 ] || exit "$rc"
}

own_traps() {
    # shellcheck disable=SC2064  # the function is named now
    trap "${1:-own_exit}" EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 131' QUIT
    trap 'exit 143' TERM
}
