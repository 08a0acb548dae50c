#!/usr/bin/env bash
# The end-to-end benchmark: ocifmap as a whole (decoding, the library's walk,
# the stand-in, printing) beside its peers, on the benchmark's own data written
# as JSON (bench/e2e_gen.cpp: N interfaces, every third a physical port with
# two sub-interfaces).
#
#   scripts/bench-e2e.sh [BUILD_DIR] [--sizes=1000,10000,100000] [--runs=3] [--work=DIR] [--keep] [--before=DIR]
#                        [--names [--before-up-to=N]] [--annotations] [--interleaved [--before-up-to=N]]
#
# Per size and workload, --runs paired runs (the programs one after the other,
# run after run), each timed with /usr/bin/time (elapsed seconds, peak
# resident memory); the medians are compared:
#   read   native operational state with statistics (a get), and the native
#          interface configuration (a get-config): `ocifmap read`, then
#          `yanglint -t get` parsing, validating and printing ocifmap's answer
#          with the same published models, then bench/naive_peer.py mapping
#          the same native JSON to the same published leaves; and `ocifmap read`
#          of the same file without --device (the built-in device, which lacks
#          every interface of it: the stand-in notes each name it was asked
#          about), before the read with it in every other run and after it in
#          the rest;
#   edit   a published edit of every port: `ocifmap edit`, then the Python peer.
# Once per size the answers are compared: yanglint prints ocifmap's answer
# unchanged, and the Python peer's answer holds the same leaves and values.
# --before=DIR: the ocifmap of another build (an earlier commit) runs in the
# same paired runs, before this one in every other run and after it in the
# rest; its answers must be the same byte for byte, and its medians are
# printed beside (a change measured in one run).
# --names: instead, the read of N interface-configuration entries (a get-config)
# whose names are of one shape (bench/colliding_names.h), drawn at random
# ("ordinary") or chosen to collide under the stand-in's earlier, unkeyed hash
# ("colliding"), with a device file holding every name and without one, the
# two kinds in turn first; with --before, that build's runs beside, at the
# sizes up to --before-up-to only (the earlier hash takes minutes at 30,000
# colliding names). Goal: the colliding names' read at most 1.5x the ordinary
# names'.
# --annotations: instead, the read of one native interface-configuration entry
# of N more members (a get-config), and the --no-models edit of one interface
# whose config holds them, plain or half of them annotations, each beside its
# member (N/2 annotated members: N as --max-members counts them), the two kinds
# in turn first, over the published models of the lookup (--models, for
# --before's build too); the library refuses the edit at its first member (no
# leaf of the models) once the whole document is decoded: exit 1, alike for
# both kinds. Sizes default to 50000. Goal: the annotated at most 1.5x the
# plain.
# --interleaved: instead, reads of N native entries that build a few published
# entries, listed grouped by the entry they build or interleaved, each in turn
# (ocifmgr_e2e_gen entries): the sub-interfaces of two ports, and of 64 ports
# round robin (interface configuration, a get-config), the operational state of
# the two ports' sub-interfaces (a get), one bundle listed once per member
# against one entry holding them all (lacp-bundles, a get); the two orders in
# turn first. Sizes default to 4000,16000,64000, beside 8 entries (the start).
# The answers of the two orders are the same but for the order of list entries;
# with --before, that build runs beside at the sizes up to --before-up-to (all
# by default), its answers the same byte for byte. Goals at each size: the
# interleaved read's time and peak at most 1.5x the grouped read's; its time per
# entry (the start's taken off) at the largest size within 15% of the size before's.
# Goals at the largest size: ocifmap read without --device at most 1.5x the
# time of the read with it, its time per interface at most 15% above the
# size before's (no worse than linear); ocifmap read at most 0.6x yanglint's time and at
# least 2x faster than the Python peer, its peak memory at most 6x the native
# JSON's size and at most 2.5x yanglint's peak on the same answer; its peak
# per interface (the start's taken off) within 10% of the size before's (the
# peak grows linearly), its time per interface within 15% of the smallest's.
# Figures only: the script fails only when a program fails or an answer differs.
#
# Its work directory is one it makes itself (scripts/own-dir.sh: ocifmap-e2e.PID.RANDOM,
# mode 0700), in the temporary place (TMPDIR where no other user can rename or
# replace what is made there, else /tmp), or in --work=DIR.  DIR's path is judged
# whole by the place rule before anything is built or made (the part of it that
# is there: every directory and every link on the way the running user's or
# root's, one that others may write sticky); one another user could change is
# refused in one line, exit 2.  DIR, and its parents, are made where missing.
# Every file of the script's is in its own directory, so that no name another
# user put in DIR (a link to a file of the user's, say) is followed.  Without
# --keep it goes as the script ends, on EXIT, HUP, INT, QUIT and TERM (the status
# 128+N for a signal N), and so do a DIR and the parents the script made; what
# the user had in DIR stays.
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
cd -- "$here/.."

# What the script made, each known to the traps before it is made: its own work directories (own_dir,
# scripts/own-dir.sh: they go whole; the one name whose mkdir has not returned is $pending) and the --work DIR
# and parents of it that it made (deepest first), which go once empty.
own_name=bench-e2e.sh
. scripts/own-dir.sh
made_dirs=()
keep=0
work=
into=
cleanup() {
  local rc=$? p
  trap '' HUP INT QUIT TERM
  if [ "$keep" = 0 ]; then
    own_cleanup
    for p in ${made_dirs[@]+"${made_dirs[@]}"}; do rmdir -- "$p" 2>/dev/null || break; done
  else
    own_cleanup --keep
  fi
  exit "$rc"
}
own_traps cleanup

build=build-release
sizes=
runs=3
before=
names=0
annotations=0
interleaved=0
before_up_to=
for a in "$@"; do
  case "$a" in
    --sizes=*) sizes=${a#--sizes=} ;;
    --runs=*) runs=${a#--runs=} ;;
    --work=*) into=${a#--work=} ;;
    --keep) keep=1 ;;
    --before=*) before=${a#--before=}/ocifmap/ocifmap ;;
    --names) names=1 ;;
    --annotations) annotations=1 ;;
    --interleaved) interleaved=1 ;;
    --before-up-to=*) before_up_to=${a#--before-up-to=} ;;
    -*) echo "bench-e2e.sh: unknown option $a" >&2; exit 2 ;;
    *) build=$a ;;
  esac
done
if [ -z "$sizes" ]; then
  if [ "$annotations" = 1 ]; then
    sizes=50000
  elif [ "$interleaved" = 1 ]; then
    sizes=4000,16000,64000
  else
    sizes=1000,10000,100000
  fi
fi
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then echo "bench-e2e.sh: --runs takes a positive number" >&2; exit 2; fi
if [ -n "$before_up_to" ] && ! [[ "$before_up_to" =~ ^[1-9][0-9]*$ ]]; then
  echo "bench-e2e.sh: --before-up-to takes a positive number" >&2
  exit 2
fi

# --work DIR: the part of its path that is there is judged whole before anything else; the rest the script makes.
if [ -n "$into" ]; then
  into=$(operand "$into")
  own_missing missing "$into"
  case $own_there in /*) there=$own_there ;; *) there=$PWD/$own_there ;; esac
  if ! own_place there_real "$there"; then
    echo "bench-e2e.sh: --work $into will not do: $own_why (another user could change what the script makes there)" >&2
    exit 2
  fi
fi

ocifmap=$build/ocifmap/ocifmap
gen=$build/bench/ocifmgr_e2e_gen
for p in "$ocifmap" "$gen" "$build/ocifmap/ocifmap-models" $before; do
  if [ ! -x "$p" ]; then echo "bench-e2e.sh: $p is not built (make bench-e2e builds it)" >&2; exit 1; fi
done
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null) || type=""
if [ "$type" != "Release" ]; then
  echo "bench-e2e.sh: warning: $build is a '${type:-unknown}' build; the figures are those of a Release build" >&2
fi
if ! models=$("$build/ocifmap/ocifmap-models"); then
  echo "bench-e2e.sh: the published models are needed (README \"The published models\")" >&2
  exit 1
fi
# Every ocifmap run, the --before build's too (whose own lookup may find none), loads these models.
export OCIFMAP_MODELS=$models
python=${PYTHON:-}
if [ -z "$python" ]; then
  if [ -x /usr/bin/python3 ]; then python=/usr/bin/python3; else python=$(command -v python3 || true); fi
fi
timer=/usr/bin/time
for p in yanglint "$python" "$timer"; do
  if [ -z "$p" ] || ! command -v "$p" >/dev/null; then
    echo "bench-e2e.sh: ${p:-python3} is missing (sh setup.sh bench-e2e installs it)" >&2
    exit 1
  fi
done

if [ -z "$into" ]; then
  own_temp_dir work ocifmap-e2e
else
  for d in ${missing[@]+"${missing[@]}"}; do
    pending=$d
    mkdir -- "$d" || { own_signalled; pending=""; exit 1; }
    made_dirs=("$d" ${made_dirs[@]+"${made_dirs[@]}"})
    pending=""
  done
  own_dir work "$into/ocifmap-e2e" || { echo "bench-e2e.sh: cannot make a directory in $into: $own_why" >&2; exit 1; }
fi
# The generator writes its last argument, a file in the script's directory.
generate() {
  "$gen" "$@"
}

# yanglint is given the files ocifmap loads, laid down as ocifmap gives them to libyang (ocifmap-models
# --lay-down), its only search directory: the models directory itself may hold other files of a module,
# which yanglint's own search could take.  It implements the modules ocifmap loads implemented (the
# published modules and those augmenting them, the copies the command prints), and -i what they refer
# to, as ocifmap does.
yl_top=
own_dir yl_top "$work/yang" || { echo "bench-e2e.sh: cannot make a directory in $work: $own_why" >&2; exit 1; }
yl_dir=$yl_top/models
mapfile -t yl_modules < <("$build/ocifmap/ocifmap-models" --lay-down "$yl_dir" --models "$models")
[ ${#yl_modules[@]} -gt 0 ] || { echo "bench-e2e.sh: no module files laid down for $models" >&2; exit 1; }
results=$work/results.tsv
: > "$results"

# run LABEL SIZE WORKLOAD STDOUT -- COMMAND...: one run, its elapsed time (the clock around it) and
# peak resident memory (/usr/bin/time) on one line of results; a run whose exit status is not $expect_rc
# (default 0) fails.
run() {
  local label=$1 n=$2 wl=$3 out=$4
  shift 5
  local t0 t1 rc=0
  t0=$(date +%s%N)
  "$timer" -f "%M" -o "$work/time" "$@" > "$out" 2> "$work/stderr" || rc=$?
  if [ "$rc" != "${expect_rc:-0}" ]; then
    echo "bench-e2e.sh: $label failed on $wl of $n interfaces (exit $rc): $*" >&2
    head -5 "$work/stderr" >&2
    exit 1
  fi
  t1=$(date +%s%N)
  printf '%s\t%s\t%s\t%s\t%s\n' "$wl" "$n" "$label" "$(( (t1 - t0) / 1000 ))e-6" "$(tail -1 "$work/time")" >> "$results"
}

# pair RUN SIZE WORKLOAD ARGS...: ocifmap's run, and with --before the other build's beside it, the
# two in turn first (the one that runs second finds the memory the first gave back).
pair() {
  local r=$1 n=$2 wl=$3
  shift 3
  local other=$before
  if [ -n "$before_up_to" ] && (( n > before_up_to )); then other=; fi
  if [ -n "$other" ] && (( r % 2 == 0 )); then
    run before "$n" "$wl" "$work/$wl-$n.before.json" -- "$other" "$@"
  fi
  run ocifmap "$n" "$wl" "$work/$wl-$n.answer.json" -- "$ocifmap" "$@"
  if [ -n "$other" ] && (( r % 2 == 1 )); then
    run before "$n" "$wl" "$work/$wl-$n.before.json" -- "$other" "$@"
  fi
}

# bare RUN SIZE WORKLOAD ARGS...: ocifmap's read without --device beside the read with it (pair, ARGS
# being the same but for --device FILE), the two in turn first.
bare() {
  local r=$1 n=$2 wl=$3
  shift 3
  local -a args=()
  local i
  for ((i = 1; i <= $#; ++i)); do
    if [ "${!i}" = --device ]; then i=$((i + 1)); else args+=("${!i}"); fi
  done
  if (( r % 2 == 0 )); then run nodevice "$n" "$wl" "$work/$wl-$n.nodevice.json" -- "$ocifmap" "${args[@]}"; fi
  pair "$r" "$n" "$wl" "$@"
  if (( r % 2 == 1 )); then run nodevice "$n" "$wl" "$work/$wl-$n.nodevice.json" -- "$ocifmap" "${args[@]}"; fi
}

# in_turn RUN A B: two kinds of input in the order run RUN takes them, A first in odd runs, B in even ones.
in_turn() {
  if (( $1 % 2 == 0 )); then echo "$3 $2"; else echo "$2 $3"; fi
}

# same_as_before WORKLOAD SIZE WHAT: where the --before build ran the workload, its answer is this one's byte for
# byte, else the script fails saying WHAT it read otherwise.
same_as_before() {
  if [ -f "$work/$1-$2.before.json" ] && ! cmp -s "$work/$1-$2.answer.json" "$work/$1-$2.before.json"; then
    echo "bench-e2e.sh: the before build answers $3 otherwise" >&2
    exit 1
  fi
}

same_leaves() {
  "$python" - "$1" "$2" <<'EOF'
import json, sys
with open(sys.argv[1]) as a, open(sys.argv[2]) as b:
    sys.exit(0 if json.load(a) == json.load(b) else 1)
EOF
}

echo "ocifmap end-to-end benchmark: $(uname -m), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(date -u +%Y-%m-%dT%H:%MZ)"
commit=$(git rev-parse --short HEAD 2>/dev/null) || commit="no commit"
yanglint_version=$(yanglint -v 2>/dev/null) || true
echo "  ocifmap $ocifmap ($commit), ${yanglint_version%%$'\n'*}, $("$python" --version 2>&1) ($python)"
echo "  models $models; $runs paired runs per size, medians; work directory $work"
if [ -n "$before" ]; then echo "  before: $before, in the same paired runs"; fi

IFS=, read -ra ns <<< "$sizes"

# The results by workload, size and program, and their medians: the start of the summaries of --annotations
# and --names (each a Python program reading the results).
read -r -d '' py_medians <<'EOF' || true
import collections, statistics, sys

rows = collections.defaultdict(list)
for line in open(sys.argv[1]):
    wl, n, label, a, b = line.rstrip("\n").split("\t")
    rows[wl, int(n), label].append((float(a), int(b)))

def med(wl, n, label):
    v = rows.get((wl, n, label))
    return (statistics.median(x[0] for x in v), statistics.median(x[1] for x in v) * 1024) if v else (None, None)

def s(t):
    return "%.3f" % t if t is not None else "-"

def x(a, b):
    return "%.2fx" % (a / b) if a is not None and b else "-"

def paired(a, b, n, label):
    # The median of each run's ratio of workload b to workload a (the two run one after the other).
    ra, rb = rows.get((a, n, label)), rows.get((b, n, label))
    return statistics.median(y[0] / z[0] for y, z in zip(rb, ra)) if ra and rb else None

def compare(first, second, variants, short):
    # The medians of two kinds of input (workloads first and second) at each size and variant (label, suffix of
    # the workloads), the before build's beside; the ratios of second to first (short names them), as
    # [(size, label, ratio)].
    head = "  %8s %-9s | %9s %9s %10s %8s %9s | %9s %9s %10s"
    print(head % ("N", "", first, second, short, "run by", "peak", "before", "before", "before"))
    print(head % ("", "", "s", "s", "", "run", second, first, second, short))
    out = []
    for n in sorted({n for (_, n, _) in rows}):
        for label, suffix in variants:
            t1, _ = med(first + suffix, n, "ocifmap")
            t2, m2 = med(second + suffix, n, "ocifmap")
            b1, _ = med(first + suffix, n, "before")
            b2, _ = med(second + suffix, n, "before")
            r = paired(first + suffix, second + suffix, n, "ocifmap")
            print(head % (n, label, s(t1), s(t2), x(t2, t1), "%.2fx" % r if r else "-", "%.1f MB" % (m2 / 1e6),
                          s(b1), s(b2), x(b2, b1)))
            out.append((n, label, t2 / t1))
    return out
EOF

# --annotations: the read and the edit of each kind of entry.
if [ "$annotations" = 1 ]; then
  for n in "${ns[@]}"; do
    most=$((n + 8))  # the entry's own members besides
    for k in plain annotated; do
      generate members "$k" "$n" "$work/members-$k-$n.json"
      generate edit-members "$k" "$n" "$work/edit-members-$k-$n.json"
    done
    for ((r = 1; r <= runs; ++r)); do
      for k in $(in_turn "$r" plain annotated); do
        pair "$r" "$n" "$k" --models "$models" --max-members "$most" read "$work/members-$k-$n.json"
        expect_rc=1 pair "$r" "$n" "$k-edit" --no-models --max-members "$most" edit "$work/edit-members-$k-$n.json"
      done
    done
    if ! cmp -s "$work/plain-$n.answer.json" "$work/annotated-$n.answer.json"; then
      echo "bench-e2e.sh: the read of $n annotated members answers otherwise than of $n plain ones" >&2
      exit 1
    fi
    for k in plain annotated; do
      same_as_before "$k" "$n" "the read of $n $k members"
      "$ocifmap" --no-models --max-members "$most" edit "$work/edit-members-$k-$n.json" > /dev/null \
        2> "$work/edit-$k-$n.stderr" || true
    done
    if ! cmp -s "$work/edit-plain-$n.stderr" "$work/edit-annotated-$n.stderr"; then
      echo "bench-e2e.sh: the edit of $n annotated members is refused otherwise than of $n plain ones" >&2
      exit 1
    fi
  done
  echo "  answers: the same for both kinds (the read's answer, the edit's refusal)"
  { printf '%s\n' "$py_medians"; cat <<'EOF'

print("\none entry of N members, plain or half of them annotations (N as --max-members counts them)")
goals = compare("plain", "annotated", (("read", ""), ("edit", "-edit")), "annot./pl.")
hi = max(n for n, _, _ in goals)
print("  at %d: %s" % (hi, "; ".join("the %s of the annotated %.2fx the plain (goal <= 1.5x: %s)" % (
    what, r, "met" if r <= 1.5 else "NOT met") for n, what, r in goals if n == hi)))
print("\nTimes are medians of elapsed seconds, peak the median of the peak resident memory (/usr/bin/time);")
print("run by run: the median of each run's ratio; edit: ocifmap --no-models edit, refused by the library at its")
print("first member once the document is decoded.")
EOF
  } | "$python" - "$results"
  exit 0
fi

# --names: the read of each kind of names, with the device file and without it.
if [ "$names" = 1 ]; then
  for n in "${ns[@]}"; do
    for k in ordinary colliding; do
      generate config-names "$k" "$n" "$work/names-$k-$n.json"
      generate device-names "$k" "$n" "$work/device-$k-$n.json"
    done
    for ((r = 1; r <= runs; ++r)); do
      for k in $(in_turn "$r" ordinary colliding); do
        pair "$r" "$n" "$k" read --op-code 0 --device "$work/device-$k-$n.json" "$work/names-$k-$n.json"
        pair "$r" "$n" "$k-nodevice" read --op-code 0 "$work/names-$k-$n.json"
      done
    done
    for wl in ordinary colliding ordinary-nodevice colliding-nodevice; do
      same_as_before "$wl" "$n" "the $wl names' read of $n entries"
    done
  done
  if [ -n "$before" ]; then echo "  answers: the before build's are the same byte for byte (where it ran)"; fi
  { printf '%s\n' "$py_medians"; cat <<'EOF'

print("\nread: interface configuration (get-config) of N names of one shape, drawn at random (ordinary) or chosen")
print("to collide under the earlier hash (colliding; bench/colliding_names.h)")
goals = compare("ordinary", "colliding", (("--device", ""), ("none", "-nodevice")), "coll./ord.")
hi = max(n for n, _, _ in goals)
print("  at %d: %s" % (hi, "; ".join("%s the colliding names' read %.2fx the ordinary names' (goal <= 1.5x: %s)" % (
    "with --device" if dev == "--device" else "without --device", r, "met" if r <= 1.5 else "NOT met")
    for n, dev, r in goals if n == hi)))
print("\nTimes are medians of elapsed seconds, peak the median of the peak resident memory (/usr/bin/time);")
print("run by run: the median of each run's ratio.")
EOF
  } | "$python" - "$results"
  exit 0
fi

# --interleaved: the reads of each shape, its entries grouped and interleaved.
if [ "$interleaved" = 1 ]; then
  shapes=(two-ports ports-64 state bundle)
  for n in 8 "${ns[@]}"; do
    for sh in "${shapes[@]}"; do
      for o in grouped interleaved; do generate entries "$sh" "$o" "$n" "$work/$o-$sh-$n.json"; done
    done
    for ((r = 1; r <= runs; ++r)); do
      for sh in "${shapes[@]}"; do
        op=()
        case $sh in two-ports | ports-64) op=(--op-code 0) ;; esac
        for o in $(in_turn "$r" grouped interleaved); do
          pair "$r" "$n" "$o-$sh" ${op[@]+"${op[@]}"} read "$work/$o-$sh-$n.json"
        done
      done
    done
    for sh in "${shapes[@]}"; do
      if ! "$python" - "$work/grouped-$sh-$n.answer.json" "$work/interleaved-$sh-$n.answer.json" <<'EOF'
import json, sys

def canon(v):
    # Every list's entries in one order: what is left is what the answer holds.
    if isinstance(v, dict):
        return {k: canon(x) for k, x in v.items()}
    if isinstance(v, list):
        return sorted((canon(x) for x in v), key=lambda x: json.dumps(x, sort_keys=True))
    return v

with open(sys.argv[1]) as a, open(sys.argv[2]) as b:
    sys.exit(0 if canon(json.load(a)) == canon(json.load(b)) else 1)
EOF
      then
        echo "bench-e2e.sh: the read of $n $sh entries interleaved answers otherwise than grouped" >&2
        exit 1
      fi
      for o in grouped interleaved; do same_as_before "$o-$sh" "$n" "the read of $n $sh entries $o"; done
    done
  done
  echo "  answers: interleaved as grouped, list order aside"
  if [ -n "$before" ]; then echo "  answers of the before build: the same byte for byte (where it ran)"; fi
  { printf '%s\n' "$py_medians"; cat <<'EOF'

titles = (("two-ports", "interface configuration (get-config): the sub-interfaces of two ports"),
          ("ports-64", "interface configuration (get-config): the sub-interfaces of 64 ports, round robin"),
          ("state", "operational state (get): the sub-interfaces of two ports"),
          ("bundle", "lacp-bundles (get): one bundle of N members, one entry or one entry per member"))
sizes = sorted({n for (_, n, _) in rows if n != 8})
head = "  %8s | %9s %9s %8s %8s | %9s %9s %8s | %8s %8s | %9s %9s"
goals = []
for sh, title in titles:
    print("\n%s, grouped by the published entry or interleaved" % title)
    print(head % ("N", "grouped", "interl.", "interl./", "run by", "grouped", "interl.", "interl./", "us/entry",
                  "us/entry", "before", "before"))
    print(head % ("", "s", "s", "grouped", "run", "peak", "peak", "grouped", "grouped", "interl.", "grouped s",
                  "interl. s"))
    g0, _ = med("grouped-" + sh, 8, "ocifmap")
    i0, _ = med("interleaved-" + sh, 8, "ocifmap")
    per = {}
    for n in sizes:
        tg, mg = med("grouped-" + sh, n, "ocifmap")
        ti, mi = med("interleaved-" + sh, n, "ocifmap")
        bg, _ = med("grouped-" + sh, n, "before")
        bi, _ = med("interleaved-" + sh, n, "before")
        r = paired("grouped-" + sh, "interleaved-" + sh, n, "ocifmap")
        per[n] = ((tg - g0) / n * 1e6, (ti - i0) / n * 1e6)
        print(head % (n, s(tg), s(ti), x(ti, tg), "%.2fx" % r, "%.1f MB" % (mg / 1e6), "%.1f MB" % (mi / 1e6),
                      x(mi, mg), "%.1f" % per[n][0], "%.1f" % per[n][1], s(bg), s(bi)))
        goals.append("%s at %d: time %.2fx (%s), peak %.2fx (%s)" % (
            sh, n, ti / tg, "met" if ti <= 1.5 * tg else "NOT met", mi / mg, "met" if mi <= 1.5 * mg else "NOT met"))
    if len(sizes) >= 2 and per[sizes[-2]][1] > 0:
        prev, hi = sizes[-2], sizes[-1]
        g = 100.0 * (per[hi][1] / per[prev][1] - 1.0)
        goals.append("%s: interleaved time per entry at %d vs %d %+.1f%% (goal within 15%%: %s)" % (
            sh, hi, prev, g, "met" if abs(g) <= 15 else "NOT met"))
print("\ngoals (the interleaved read at most 1.5x the grouped one in time and peak; its time per entry flat):")
for g in goals:
    print("  " + g)
print("\nTimes are medians of elapsed seconds, peak the median of the peak resident memory (/usr/bin/time);")
print("run by run: the median of each run's ratio; us/entry: (time - the same read of 8 entries) / N.")
EOF
  } | "$python" - "$results"
  exit 0
fi

# Three interfaces (one port) first: what a run costs whatever its size
# (loading the library and the models), taken off for the growth per interface.
for n in 3 "${ns[@]}"; do
  generate device "$n" "$work/device-$n.json"
  for wl in oper config edit; do
    generate "$wl" "$n" "$work/$wl-$n.json"
    printf '%s\t%s\tbytes\t%s\t0\n' "$wl" "$n" "$(stat -c %s "$work/$wl-$n.json")" >> "$results"
  done
  for ((r = 1; r <= runs; ++r)); do
    bare "$r" "$n" oper read --device "$work/device-$n.json" "$work/oper-$n.json"
    run yanglint "$n" oper "$work/oper-$n.yanglint.json" -- yanglint -Q -i -t get -f json -p "$yl_dir" "${yl_modules[@]}" "$work/oper-$n.answer.json"
    run python "$n" oper "$work/oper-$n.python.json" -- "$python" bench/naive_peer.py read "$work/oper-$n.json"
    bare "$r" "$n" config read --op-code 0 --device "$work/device-$n.json" "$work/config-$n.json"
    run yanglint "$n" config "$work/config-$n.yanglint.json" -- yanglint -Q -i -t getconfig -f json -p "$yl_dir" "${yl_modules[@]}" "$work/config-$n.answer.json"
    run python "$n" config "$work/config-$n.python.json" -- "$python" bench/naive_peer.py read "$work/config-$n.json"
    pair "$r" "$n" edit edit --device "$work/device-$n.json" "$work/edit-$n.json"
    run python "$n" edit "$work/edit-$n.python.json" -- "$python" bench/naive_peer.py edit "$work/edit-$n.json"
  done
  for wl in oper config edit; do
    same_as_before "$wl" "$n" "the $wl of $n interfaces"
    if [ "$wl" != edit ] && ! cmp -s "$work/$wl-$n.answer.json" "$work/$wl-$n.yanglint.json"; then
      echo "bench-e2e.sh: yanglint prints ocifmap's $wl answer of $n interfaces otherwise" >&2
      exit 1
    fi
    if ! same_leaves "$work/$wl-$n.answer.json" "$work/$wl-$n.python.json"; then
      echo "bench-e2e.sh: the Python peer's $wl answer of $n interfaces differs from ocifmap's" >&2
      exit 1
    fi
  done
done
echo "  answers: yanglint prints ocifmap's read answers unchanged; the Python peer's answers hold the same leaves"

"$python" - "$results" <<'EOF'
import collections, statistics, sys

rows = collections.defaultdict(list)
size = {}
for line in open(sys.argv[1]):
    wl, n, label, a, b = line.rstrip("\n").split("\t")
    if label == "bytes":
        size[wl, int(n)] = int(a)
    else:
        rows[wl, int(n), label].append((float(a), int(b)))

def med(wl, n, label):
    v = rows.get((wl, n, label))
    if not v:
        return None, None
    return statistics.median(x[0] for x in v), statistics.median(x[1] for x in v) * 1024

def mb(b):
    return "%.1f MB" % (b / 1e6) if b is not None else "-"

ns = sorted({n for (_, n) in size if n != 3})
titles = {"oper": "read: operational state with statistics (get)",
          "config": "read: interface configuration (get-config)",
          "edit": "edit: every port's configuration (edit with keys)"}
for wl in ("oper", "config", "edit"):
    print("\n%s" % titles[wl])
    head = "  %8s %9s | %8s %9s %7s %8s | %8s %8s | %8s %9s | %8s %9s | %10s %10s"
    print(head % ("N", "JSON", "ocifmap", "peak", "peak/", "us/intf", "no dev", "no dev/", "yanglint", "peak",
                  "python", "peak", "ocifmap/", "python/"))
    print(head % ("", "", "s", "", "JSON", "", "s", "ocifmap", "s", "", "s", "", "yanglint", "ocifmap"))
    t0, _ = med(wl, 3, "ocifmap")
    for n in [3] + ns:
        t, m = med(wl, n, "ocifmap")
        tb, _ = med(wl, n, "nodevice")
        ty, my = med(wl, n, "yanglint")
        tp, mp = med(wl, n, "python")
        per = max(t - t0, 0.0) / n * 1e6
        j = size[wl, n]
        print("  %8s %9s | %8.3f %9s %7s %8s | %8s %8s | %8s %9s | %8.3f %9s | %10s %10s" % (
            n if n != 3 else "start", mb(j), t, mb(m), "%.1fx" % (m / j) if n != 3 else "-",
            "%.1f" % per if n != 3 else "-",
            "%.3f" % tb if tb is not None else "-", "%.2fx" % (tb / t) if tb is not None else "-",
            "%.3f" % ty if ty is not None else "-", mb(my), tp, mb(mp),
            "%.2fx" % (t / ty) if ty else "-", "%.2fx" % (tp / t)))
    lo, hi = ns[0], ns[-1]
    t_lo, _ = med(wl, lo, "ocifmap")
    t_hi, m_hi = med(wl, hi, "ocifmap")
    raw = 100.0 * ((t_hi / hi) / (t_lo / lo) - 1.0) if hi != lo else 0.0
    growth = None
    if hi != lo and t_lo > t0:
        growth = 100.0 * (((t_hi - t0) / hi) / ((t_lo - t0) / lo) - 1.0)
    ty, _ = med(wl, hi, "yanglint")
    tp, _ = med(wl, hi, "python")
    _, my_hi = med(wl, hi, "yanglint")
    goals = []
    def goal(ok):
        return "met" if ok else "NOT met"
    tb_hi, _ = med(wl, hi, "nodevice")
    if tb_hi is not None:
        goals.append("without --device %.3f s, %.2fx the read with it (goal <= 1.5x: %s)" % (
            tb_hi, tb_hi / t_hi, goal(tb_hi <= 1.5 * t_hi)))
        tb0, _ = med(wl, 3, "nodevice")
        if len(ns) >= 2:
            prev = ns[-2]
            tb_prev, _ = med(wl, prev, "nodevice")
            if tb_prev > tb0:
                g = 100.0 * (((tb_hi - tb0) / hi) / ((tb_prev - tb0) / prev) - 1.0)
                goals.append("its time per interface at %d vs %d, start taken off, %+.1f%% (goal at most +15%%, linear: %s)" % (
                    hi, prev, g, goal(g <= 15)))
    if wl != "edit":
        goals.append("ocifmap/yanglint %.2fx (goal <= 0.6x: %s)" % (t_hi / ty, goal(t_hi <= 0.6 * ty)))
    goals.append("python/ocifmap %.2fx (goal >= 2x: %s)" % (tp / t_hi, goal(tp >= 2 * t_hi)))
    goals.append("peak/JSON %.1fx (goal <= 6x: %s)" % (m_hi / size[wl, hi], goal(m_hi <= 6 * size[wl, hi])))
    if wl != "edit" and my_hi:
        goals.append("peak/yanglint's %.2fx (goal <= 2.5x: %s)" % (m_hi / my_hi, goal(m_hi <= 2.5 * my_hi)))
    if len(ns) >= 2:
        prev = ns[-2]
        _, m_start = med(wl, 3, "ocifmap")
        _, m_prev = med(wl, prev, "ocifmap")
        a, b = (m_prev - m_start) / prev, (m_hi - m_start) / hi
        if a > 0:
            g = 100.0 * (b / a - 1.0)
            goals.append("peak per interface at %d vs %d %.0f vs %.0f bytes, %+.1f%% (goal within 10%%: %s)" % (
                hi, prev, b, a, g, goal(abs(g) <= 10)))
    if growth is None:
        goals.append("time per interface at %d vs %d: %+.1f%% as measured (the start takes all of the smallest)" % (
            hi, lo, raw))
    else:
        goals.append("time per interface at %d vs %d, start taken off, %+.1f%% (goal within 15%%: %s; %+.1f%% as measured)"
                     % (hi, lo, growth, "met" if abs(growth) <= 15 else "NOT met", raw))
    print("  at %d: %s" % (hi, "; ".join(goals)))
    if rows.get((wl, hi, "before")):
        def paired(n):
            # Each run's ratio (the two one after the other), the median of them: the machine's speed drifts less
            # within a run than across the runs.
            return statistics.median(b[0] / a[0] for a, b in zip(rows[wl, n, "ocifmap"], rows[wl, n, "before"]))
        print("  before (the same runs): " + "; ".join(
            "%d: %.3f s, %s (%.2fx this one's time; run by run %.2fx)" % (
                n, med(wl, n, "before")[0], mb(med(wl, n, "before")[1]),
                med(wl, n, "before")[0] / med(wl, n, "ocifmap")[0], paired(n))
            for n in [3] + ns))
print("\nTimes are medians of elapsed seconds, peak the median of the peak resident memory (/usr/bin/time);")
print("start: the same run over 3 interfaces (loading the library and the models); us/intf: (time - start) / N;")
print("no dev: ocifmap's read of the same file without --device (the built-in device lacks its interfaces).")
EOF
