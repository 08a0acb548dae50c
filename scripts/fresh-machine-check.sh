#!/usr/bin/env bash
# The README's two commands on a fresh machine.  Builds a minimal Debian 12
# (bookworm) root with mmdebstrap, copies a clean clone of this repository's
# HEAD into it as /src (nothing else is there: no make, no compiler, no git,
# no sudo, no published models), and runs there:
#  1. the first of the commands as a user without root and without sudo: it
#     must exit non-zero with one line saying what to run as root, and install
#     nothing;
#  2. the commands of README.md's "Commands" block (its first indented block),
#     one after the other as root, exactly as written (sh -c in /src).
# It reports each command's time and result, the time of the packages
# (setup.sh) and of the build within it, and the test summary; it fails when
# a command fails, make test warns about the labels, the commands wrote a
# file outside the clone, the temporary directories and the packages' places,
# or they left anything in their TMPDIR, an empty directory of the check's
# own (make test runs the tests with one of its own below the build tree,
# and fails on what they leave there: scripts/ctest-clean-tmp.sh).
# It needs root and mmdebstrap (apt-get install mmdebstrap) and a reachable
# Debian mirror; where root or mmdebstrap is missing it says so in one line
# and exits 2, as a check that cannot check.
#   scripts/fresh-machine-check.sh [--keep] [--mirror URL]
# It works in a directory of its own (scripts/own-dir.sh: mode 0700, by a
# name it picks) below FRESH_WORK, default /var/tmp, a place no other user
# can change (the kit's place rule: one that is not is refused in one line,
# exit 2).  --keep leaves the root (and the logs) there; else the directory
# goes as the script ends, on HUP, INT, QUIT and TERM too (the root's mounts
# undone first; the status then 128+N).
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
own_name=fresh-machine-check
. "$here/own-dir.sh"
cd -- "$here/.."
repo=$(pwd -P)

keep=0
mirror=""
while [ $# -gt 0 ]; do
    case "$1" in
        --keep) keep=1; shift ;;
        --mirror) mirror=${2:?--mirror needs a URL}; shift 2 ;;
        --mirror=*) mirror=${1#--mirror=}; shift ;;
        *) echo "usage: $0 [--keep] [--mirror URL]" >&2; exit 2 ;;
    esac
done

if [ "$(id -u)" -ne 0 ]; then
    echo "fresh-machine-check: needs root (it builds a Debian root with mmdebstrap and runs chroot): nothing checked" >&2
    exit 2
fi
if ! command -v mmdebstrap >/dev/null 2>&1; then
    echo "fresh-machine-check: needs mmdebstrap (apt-get install mmdebstrap): nothing checked" >&2
    exit 2
fi

rev=$(git rev-parse --short HEAD)
work=""
mounted=()
# On any exit: the root's mounts undone, each known here before its mount runs, then the work directory removed,
# or kept with --keep.  One still mounted keeps it: rm -rf would go on into the machine's own /dev.
cleanup() {
    local rc=$? m stuck=""
    trap '' HUP INT QUIT TERM
    for m in ${mounted[@]+"${mounted[@]}"}; do
        umount -R "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
        ! mountpoint -q -- "$m" 2>/dev/null || stuck=$m
    done
    if [ -n "$stuck" ]; then
        own_cleanup --keep
        echo "fresh-machine-check: $stuck is still mounted: $work is left" >&2
    elif [ $keep = 0 ]; then
        own_cleanup
    else
        own_cleanup --keep
        [ -z "$work" ] || echo "fresh-machine-check: kept $work"
    fi
    exit "$rc"
}
own_traps cleanup
place=${FRESH_WORK:-/var/tmp}
if ! own_place real "$place"; then
    echo "fresh-machine-check: FRESH_WORK $place will not do: $own_why: nothing checked" >&2
    exit 2
fi
own_dir work "$real/fresh-machine-check" ||
    { echo "fresh-machine-check: cannot make a directory in $real: $own_why: nothing checked" >&2; exit 2; }
root=$work/root

now() { date +%s; }
say() { echo "fresh-machine-check: $*"; }

t0=$(now)
# shellcheck disable=SC2086
if ! mmdebstrap --variant=minbase bookworm "$root" ${mirror:+"$mirror"} >"$work/mmdebstrap.log" 2>&1; then
    own_signalled
    tail -n 20 "$work/mmdebstrap.log"
    say "mmdebstrap failed (is a Debian mirror reachable?)"
    exit 1
fi
say "Debian 12 minimal root built with mmdebstrap in $(( $(now) - t0 )) s ($(du -sh "$root" | cut -f1)), on $(nproc) cores"

git clone -q --no-hardlinks "$repo" "$root/src"
git -C "$root/src" checkout -q --detach "$rev"
git -C "$root/src" remote remove origin
say "clean clone of $rev copied to /src"

# The README's commands: the first indented block of its "Commands" section.
mapfile -t commands < <(awk '
    /^## / { in_section = ($0 == "## Commands"); if (done) exit; next }
    !in_section || done { next }
    /^    [^ ]/ { sub(/^    /, ""); print; block = 1; next }
    block { done = 1 }' "$root/src/README.md")
[ ${#commands[@]} -gt 0 ] || { echo "fresh-machine-check: README.md has no commands under ## Commands" >&2; exit 1; }


cp /etc/resolv.conf "$root/etc/resolv.conf"
mounted+=("$root/proc")
mount -t proc proc "$root/proc"
mounted+=("$root/dev")
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"

# in_root [chroot options] -- COMMAND: COMMAND run by sh in /src of the root,
# with the environment of a fresh login (and TMPDIR=$tmpdir where that is
# set); its output, each line behind the seconds since the start, in $log.
tmpdir=""
in_root() {
    local opts=()
    while [ "$1" != -- ]; do opts+=("$1"); shift; done
    shift
    env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 TERM=dumb \
        ${tmpdir:+TMPDIR=$tmpdir} chroot "${opts[@]}" "$root" sh -c "cd /src && $1" 2>&1 |
        { start=$SECONDS; while IFS= read -r line; do printf '%5d %s\n' $(( SECONDS - start )) "$line"; done; } >"$log"
    return "${PIPESTATUS[0]}"
}
# first_at PATTERN: the seconds of the first line of $log that matches PATTERN.
first_at() { awk -v p="$1" '$0 ~ p { print $1; exit }' "$log"; }

failed=0

# 1. Without root and without sudo: one line, non-zero, nothing installed.
log=$work/no-root.log
rc=0
in_root --userspec=65534:65534 -- "${commands[0]}" || rc=$?
[ "$rc" -le 128 ] || exit "$rc"  # ended by a signal: the script's status is the signal's, as its trap makes it
lines=$(grep -c . "$log" || true)
if [ $rc -ne 0 ] && [ "$lines" -eq 1 ] && [ ! -e "$root/usr/bin/make" ]; then
    say "as a user without root or sudo, '${commands[0]}': exit $rc, one line: $(cut -c7- "$log")"
else
    cat "$log"
    say "FAIL: as a user without root or sudo, '${commands[0]}' gave exit $rc and $lines lines"
    failed=1
fi

# 2. The README's commands as root.  Nothing they build, test or run writes
# outside the clone (its build tree), the temporary directories and what the
# packages install (/usr, /etc, /var): files made anywhere else are listed
# (the root has no /pkg, where the device keeps its system-database library).
# Their TMPDIR is an empty directory, which they leave empty.
tmpdir=/tmp/fresh-machine-check.tmp
mkdir -m 0700 "$root$tmpdir"
marker=$work/marker
touch "$marker"
n=0
for cmd in "${commands[@]}"; do
    n=$((n + 1))
    log=$work/command-$n.log
    t=$(now)
    before=$(chroot "$root" dpkg-query -W -f='.\n' | wc -l)
    rc=0
    in_root -- "$cmd" || rc=$?
    [ "$rc" -le 128 ] || exit "$rc"
    after=$(chroot "$root" dpkg-query -W -f='.\n' | wc -l)
    took=$(( $(now) - t ))
    configure=$(first_at ' cmake -S \. -B ')
    end=""
    case "$cmd" in
        *"make demo"*) end=$(first_at ' \./scripts/demo\.sh ') ;;
        *"make test"*) end=$(first_at ' Test project ') ;;
    esac
    phases=""
    [ -n "$configure" ] && phases="packages (setup.sh) ${configure} s"
    [ -n "$configure" ] && [ -n "$end" ] && phases="$phases, configure and build $(( end - configure )) s"
    [ -n "$end" ] && phases="$phases, then $(( took - end )) s to the end"
    if [ $rc -eq 0 ]; then
        say "[$n] '$cmd': exit 0 in $took s${phases:+ ($phases)}"
    else
        tail -n 40 "$log"
        say "[$n] FAIL: '$cmd': exit $rc after $took s${phases:+ ($phases)}"
        failed=1
    fi
    named=$(sed -n 's/^ *[0-9]* setup\.sh: installing //p' "$log" | wc -w)
    say "    setup.sh named $named packages; $(( after - before )) were installed with what they depend on"
    grep -E '^ *[0-9]+ (100% tests passed|[0-9]+% tests passed|[0-9]+ tests that need the published models|warning: tests)' "$log" |
        cut -c7- | while IFS= read -r line; do say "    $line"; done || true
    if grep -qE '^ *[0-9]+ warning: tests ' "$log"; then
        say "    FAIL: make test warns about the labels"
        failed=1
    fi
done

strays=$(cd "$root" && find . -xdev \( -path ./src -o -path ./tmp -o -path ./var -o -path ./usr -o -path ./etc \
             -o -path ./proc -o -path ./dev -o -path ./sys -o -path ./run \) -prune -o -newer "$marker" -print |
         grep -vxE '\.|\./root' || true)
if [ -e "$root/pkg" ] || [ -n "$strays" ]; then
    say "FAIL: files made outside the clone, the temporary directories and the packages' places:"
    head -n 20 <<<"$strays" | sed 's/^/    /'
    failed=1
else
    say "nothing was written outside the clone, the temporary directories and the packages' places (no /pkg)"
fi

left=$(cd "$root$tmpdir" && find . -mindepth 1 -maxdepth 1 | sed 's|^\./||' | sort)
if [ -n "$left" ]; then
    say "FAIL: the commands left $(wc -l <<<"$left") entries in their TMPDIR $tmpdir:"
    head -n 20 <<<"$left" | sed 's/^/    /'
    failed=1
else
    say "the commands left their TMPDIR ($tmpdir) empty"
fi

say "total $(( $(now) - t0 )) s; $( [ $failed = 0 ] && echo "every check passed" || echo "FAILED" )"
exit $failed
