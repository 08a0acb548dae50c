# shellcheck shell=bash
# The scripts' own directories, sourced by them (bash): a directory a script
# works in is one it makes itself, by a name it picks, where no other user
# can rename or replace it, and nothing of it is left once the script ends,
# however it ends.  Where that may be is judged here, by the place rule:
# along the place's real path, every directory from "/" down belongs to the
# running user (the effective uid) or to root, every link met on the way
# too, and a directory its group or others may write is sticky (no one else
# may rename or remove the owner's names there).  The temporary place is
# TMPDIR where it is an absolute path that passes and takes a directory, else
# /tmp.  A path is used as judged, whatever bytes it holds (a name ending in
# a newline too): no command substitution strips it.  Every name is known to
# the traps before its mkdir runs ($pending, a name whose mkdir has not
# returned: removed only with rmdir, as an empty directory of the user's);
# rm -rf goes only to what own_dir made.  CDPATH takes no part in a cd of a
# script that sources the kit.
#   operand PATH            PATH as an operand: a relative one starting with
#                           a dash gets ./ before it (no command takes it for
#                           an option)
#   own_place VAR PATH      judges the absolute PATH by the place rule, each
#                           link on it followed (at most 40); sets VAR to its
#                           real path where it passes, else status 1 with the
#                           reason in $own_why ("NAME is owned by USER",
#                           "NAME may be written by others and is not
#                           sticky", "NAME, a link, is owned by USER", "NAME
#                           is no directory", "NAME: REASON" where it cannot
#                           be looked at, "PATH is not an absolute path")
#   own_dir VAR PREFIX      makes PREFIX.PID.RANDOM (PID the script's $$:
#                           whose it is; mode 0700; another name
#                           tried where one is taken), sets VAR to it and
#                           records it as the script's; status 1 with the
#                           reason in $own_why where none could be made
#   own_temp_dir VAR NAME   own_dir VAR PLACE/NAME in the temporary place;
#                           where no place will do, or none takes a
#                           directory: one line on stderr naming each place
#                           tried and why, exit 1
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
#                           then the exit status as it was); HUP, INT, QUIT
#                           and TERM run own_stop 128+N
#   own_stop STATUS         a signal's trap: every program of the script's
#                           still running gets SIGTERM, then the script exits
#                           with STATUS, which runs its EXIT trap.  bash may
#                           start a program after the signal came, which then
#                           missed it, and run the trap before the rest of
#                           that program's pipeline, and wait for it once
#                           the trap's first command has run, for good where
#                           it writes into a pipe no one reads: the pipes
#                           bash holds are closed first
# Messages start with $own_name (default the script's file name).
# bash 5.2 was seen to spin for good in a command substitution whose subshell
# waited for a pipeline or for `cmd || ...`, once SIGINT to the process group
# had ended those children, no trap run.  The scripts one interrupts by hand
# (fetch-models.sh, demo.sh, ocifmap-golden.sh, bench-e2e.sh, check-symbols.sh,
# check-tree-paths.sh) keep their substitutions to one command or builtins;
# other work goes through a file.  bash 5.2 may also run a trap while it
# parses a command substitution it is expanding, and then fail to parse the
# trap's own action ("trap: line 2: unexpected EOF while looking for matching
# `)'"): the script exits with status 2, its EXIT trap run.

unset CDPATH
own_name=${own_name:-${0##*/}}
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
    local own_try own_i own_fault="" own_ok
    own_why=""
    for ((own_i = 0; own_i < 100; ++own_i)); do
        printf -v own_try '%s.%d.%08x%08x' "$2" "$$" "${SRANDOM:-$RANDOM$RANDOM}" "${SRANDOM:-$RANDOM$$}"
        pending=$own_try
        # mkdir runs in the script's own process, not in a command substitution: a signal to the whole group
        # then meets no subshell of bash's (one caught that way was seen to spin, its trap never run).  The
        # reason is asked for only once the name is known to be free and mkdir still fails.  A mkdir that a
        # signal ended may have made the name, and bash may run the signal's trap only some commands later:
        # the script exits there and then, the name still $pending for its cleanup (own_signalled).
        own_ok=""
        if mkdir -m 0700 -- "$own_try" 2>/dev/null; then
            own_ok=1
        else
            own_signalled
            if [ ! -e "$own_try" ] && [ ! -L "$own_try" ]; then
                own_fault=$(mkdir -m 0700 -- "$own_try" 2>&1) && own_ok=1 || own_signalled
            fi
        fi
        if [ -n "$own_ok" ]; then
            own_made+=("$own_try")
            printf -v "$1" '%s' "$own_try"
            pending=""
            return 0
        fi
        pending=""
        [ -e "$own_try" ] || [ -L "$own_try" ] || {
            own_why=${own_fault##*: }
            return 1
        }
    done
    own_why="every name tried is taken"
    return 1
}

# own_look NAME: what NAME is, not followed where it is a link: own_kind (d a directory, l a link, f anything
# else), own_uid, own_user and own_mode (its permission bits, as a number); status 1 with the reason in own_why
# where it cannot be looked at.  stat prints no path, so its output is whole whatever the name holds.
own_look() {
    local own_info own_raw
    own_info=$(LC_ALL=C stat -c '%f %u %U' -- "$1" 2>&1) || {
        own_signalled  # a stat a signal ended says nothing of NAME: no other place is tried
        own_why="$1: ${own_info##*: }"
        return 1
    }
    read -r own_raw own_uid own_user <<<"$own_info"
    own_mode=$((16#$own_raw & 8#7777))
    case $((16#$own_raw & 8#170000)) in
        $((8#040000))) own_kind=d ;;
        $((8#120000))) own_kind=l ;;
        *) own_kind=f ;;
    esac
}

# own_judged NAME: whether the directory or link NAME (just looked at) passes the place rule; else own_why.
own_judged() {
    if [ "$own_uid" != 0 ] && [ "$own_uid" != "$EUID" ]; then
        if [ "$own_kind" = l ]; then own_why="$1, a link, is owned by $own_user"; else own_why="$1 is owned by $own_user"; fi
        return 1
    fi
    if [ "$own_kind" = d ] && ((own_mode & 8#022)) && ! ((own_mode & 8#1000)); then
        own_why="$1 may be written by others and is not sticky"
        return 1
    fi
}

own_place() {
    local own_real=/ own_rest=$2 own_step own_next own_target own_links=0
    own_why=""
    case $2 in
        /*) ;;
        *) own_why="$2 is not an absolute path"; return 1 ;;
    esac
    own_look / && own_judged / || return 1
    # own_real: the directories judged so far, links resolved; own_rest: the names still to walk, a link's target
    # put before them.
    own_rest=${own_rest#/}
    while [ -n "$own_rest" ]; do
        own_step=${own_rest%%/*}
        if [ "$own_step" = "$own_rest" ]; then own_rest=""; else own_rest=${own_rest#*/}; fi
        case $own_step in
            '' | .) continue ;;
            ..)
                own_real=${own_real%/*}
                [ -n "$own_real" ] || own_real=/
                continue
                ;;
        esac
        own_next=${own_real%/}/$own_step
        own_look "$own_next" || return 1
        if [ "$own_kind" = l ]; then
            own_judged "$own_next" || return 1
            if ((++own_links > 40)); then
                own_why="$2: too many links on the way"
                return 1
            fi
            # The target whole, through read -d '' (a substitution would strip a newline it ends in).
            own_target=""
            IFS= read -r -d '' own_target < <(readlink -z -- "$own_next")
            if [ -z "$own_target" ]; then
                own_why="$own_next: the link cannot be read"
                return 1
            fi
            case $own_target in
                /*) own_real=/ own_rest=${own_target#/}${own_rest:+/$own_rest} ;;
                *) own_rest=$own_target${own_rest:+/$own_rest} ;;
            esac
            continue
        fi
        if [ "$own_kind" != d ]; then
            own_why="$own_next is no directory"
            return 1
        fi
        own_judged "$own_next" || return 1
        own_real=$own_next
    done
    printf -v "$1" '%s' "$own_real"
}

own_temp_dir() {
    local own_at own_tried="" own_given
    for own_given in ${TMPDIR:+"TMPDIR $TMPDIR"} /tmp; do
        if own_place own_at "${own_given#TMPDIR }"; then
            [ "$own_given" = /tmp ] || [ "$own_at" != /tmp ] || continue  # /tmp, tried next
            own_dir "$1" "$own_at/$2" && return 0
        fi
        own_tried+="${own_tried:+; }$own_given: $own_why"
    done
    echo "$own_name: no temporary directory to work in: $own_tried" >&2
    exit 1
}

own_missing() {
    local -n own_into=$1
    local own_d=$2 own_up
    own_into=()
    while [ ! -e "$own_d" ] && [ ! -L "$own_d" ]; do
        own_into=("$own_d" ${own_into[@]+"${own_into[@]}"})
        own_up=$(dirname -- "$own_d") || own_signalled
        [ "$own_up" != "$own_d" ] || break  # "." that cannot be looked at, or a dirname that gave nothing
        own_d=$own_up
    done
    own_there=$own_d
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

own_stop() {
    # Before any other command.  Once a command of the trap has run, bash waits for the pipeline the trap cut
    # short, one of whose programs may be writing into a pipe whose reader was never started: its reading end
    # is bash's own.  Closed, it ends that program (SIGPIPE).  No script keeps a descriptor above 2 (255 is the
    # script bash reads); a pipe is the lowest one free.  The status of the command is that pipeline's, which
    # errexit must not take for the script's.
    exec 3<&- 4<&- 5<&- 6<&- 7<&- 8<&- 9<&- 10<&- 11<&- 12<&- 13<&- 14<&- 15<&- 16<&- 17<&- \
        18<&- 19<&- 20<&- 21<&- 22<&- 23<&- 24<&- 25<&- 26<&- 27<&- 28<&- 29<&- 30<&- 31<&- || true
    trap '' HUP INT QUIT TERM
    # The parent of every process (/proc/PID/stat: the fields after the command's closing parenthesis are the state,
    # then the parent), then the script's descendants, found a generation at a time.
    local own_f own_stat own_pid own_kin=" $BASHPID " own_more=1
    local -A own_parent=()
    for own_f in /proc/[0-9]*/stat; do
        IFS= read -r own_stat 2>/dev/null <"$own_f" || continue
        own_stat=${own_stat##*) }
        own_stat=${own_stat#* }
        own_pid=${own_f#/proc/}
        own_parent[${own_pid%/stat}]=${own_stat%% *}
    done
    while [ -n "$own_more" ]; do
        own_more=""
        for own_pid in "${!own_parent[@]}"; do
            [[ $own_kin == *" ${own_parent[$own_pid]} "* && $own_kin != *" $own_pid "* ]] || continue
            own_kin+="$own_pid "
            own_more=1
        done
    done
    for own_pid in $own_kin; do
        [ "$own_pid" = "$BASHPID" ] || kill -TERM "$own_pid" 2>/dev/null || true
    done
    exit "$1"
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
    trap 'own_stop 129' HUP
    trap 'own_stop 130' INT
    trap 'own_stop 131' QUIT
    trap 'own_stop 143' TERM
}
