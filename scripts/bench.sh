#!/usr/bin/env bash
# Runs the benchmarks of a Release build directory and prints the report:
# Google Benchmark's table, then the summary (time per node with cold and
# with warm caches, medians of three runs, the ratios to the fair floor, the
# stand-in's share, allocations, the output tree's teardown, growth from the
# smallest size to the largest), then the instructions per node of the
# library's own walk and of the floor at the smallest and the largest size,
# counted by callgrind (valgrind), which no other load on the machine moves,
# in a directory of its own in the temporary place (scripts/own-dir.sh).
#   scripts/bench.sh BUILD_DIR [--sizes=1000,10000] [--benchmark_filter=REGEX] ...
#   OCIFBENCH_COUNTS=0 scripts/bench.sh BUILD_DIR     without the instruction counts
#   OCIFBENCH_JOBS=N                                  callgrind runs at a time (default 4)
set -euo pipefail
unset CDPATH
# The script's directory, with no child process: one a signal ends would leave it empty.
here=${0%/*}
[ "$here" != "$0" ] || here=.
. "$here/own-dir.sh"
build="${1:-build-release}"
[ $# -gt 0 ] && shift
bin="$build/bench/ocifmgr_bench"
if [ ! -x "$bin" ]; then
  echo "bench.sh: $bin is not built (make bench builds it)" >&2
  exit 1
fi
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ "$type" != "Release" ]; then
  echo "bench.sh: warning: $build is a '${type:-unknown}' build; the figures are those of a Release build" >&2
fi
model=$(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -n 1)
echo "ocifmgr benchmarks: ${model:-$(uname -m)}, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(date -u +%Y-%m-%dT%H:%MZ)"

# The sizes the program runs, for the counts: the smallest and the largest.
sizes="1000,10000,100000"
for a in "$@"; do
  case "$a" in --sizes=*) sizes="${a#--sizes=}" ;; esac
done
"$bin" "$@"

[ "${OCIFBENCH_COUNTS:-1}" = "0" ] && exit 0
if ! command -v valgrind >/dev/null 2>&1; then
  echo "instructions per node: valgrind is not installed (Debian package valgrind); no counts"
  exit 0
fi
lo=$(tr ',' '\n' <<<"$sizes" | sort -n | head -n 1)
hi=$(tr ',' '\n' <<<"$sizes" | sort -n | tail -n 1)
own_traps
own_temp_dir tmp bench
jobs="${OCIFBENCH_JOBS:-4}"
for w in oper_stats_read config_read config_edit get_filter; do
  for n in $(printf '%s\n' "$lo" "$hi" | sort -un); do
    for m in null floor; do echo "$w $n $m"; done
  done
done >"$tmp/list"
# One walk each, counted alone (an untimed walk before it), at most $jobs at a time.
xargs -P "$jobs" -L 1 sh -c '
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$0/cg.$2.$3.$4" "$1" --count="$2:$3:$4" \
    >"$0/out.$2.$3.$4" 2>"$0/err.$2.$3.$4" || echo "bench.sh: callgrind of $2 $3 $4 failed" >&2
' "$tmp" "$bin" <"$tmp/list" || true
echo
echo "==================== instructions per node (callgrind, one walk) ===================="
printf '  %-16s %8s %10s | %12s %8s | %12s %8s | %s\n' "workload" "N" "nodes" "null instr" "/node" "floor instr" \
  "/node" "null/floor"
declare -A per split
while read -r w n m; do
  f="$tmp/cg.$w.$n.$m"
  [ -s "$f" ] || continue
  # The totals line holds what was counted between the marks (the summary line says 0 once they stop it).
  ir=$(sed -n 's/^totals: *//p' "$f" | head -n 1 | cut -d' ' -f1)
  [ -n "$ir" ] && [ "$ir" != 0 ] || ir=$(sed -n 's/^summary: *//p' "$f" | head -n 1 | cut -d' ' -f1)
  nodes=$(sed -n 's/.* nodes=\([0-9]*\).*/\1/p' "$tmp/out.$w.$n.$m")
  [ -n "$ir" ] && [ -n "$nodes" ] && [ "$nodes" -gt 0 ] || continue
  per["$w.$n.$m"]="$ir $nodes"
  # Where the null walk's instructions go: the library's objects (linked into the program), the stand-in
  # (libyfwhost.so), the C and C++ runtime (called by both).
  if [ "$m" = null ] && command -v callgrind_annotate >/dev/null 2>&1; then
    split["$w.$n"]=$(callgrind_annotate --threshold=100 "$f" 2>/dev/null | awk '
      /^ *[0-9,]+ \( *[0-9.]+%\)  / && !/PROGRAM TOTALS/ {
        ir = $1; gsub(/,/, "", ir)
        if ($0 ~ /libyfwhost\.so\]$/) s += ir; else if ($0 ~ /ocifmgr_bench\]$/) l += ir; else r += ir }
      END { printf "%d %d %d", l, s, r }')
  fi
done <"$tmp/list"
ok=1
for w in oper_stats_read config_read config_edit get_filter; do
  for n in $(printf '%s\n' "$lo" "$hi" | sort -un); do
    [ -n "${per[$w.$n.null]:-}" ] || continue
    read -r nir nodes <<<"${per[$w.$n.null]}"
    read -r fir _ <<<"${per[$w.$n.floor]:-0 1}"
    awk -v w="$w" -v n="$n" -v nodes="$nodes" -v nir="$nir" -v fir="$fir" 'BEGIN {
      printf "  %-16s %8d %10d | %12.0f %8.1f | %12.0f %8.1f | %.2fx\n", w, n, nodes, nir, nir / nodes, fir, fir / nodes,
             (fir > 0 ? nir / fir : 0) }'
    if [ -n "${split[$w.$n]:-}" ]; then
      read -r li si ri <<<"${split[$w.$n]}"
      awk -v nodes="$nodes" -v li="$li" -v si="$si" -v ri="$ri" 'BEGIN {
        printf "  %-16s %8s %10s   null per node: library %.1f, stand-in %.1f, C/C++ runtime %.1f\n", "", "", "",
               li / nodes, si / nodes, ri / nodes }'
    fi
  done
  if [ -n "${per[$w.$lo.null]:-}" ] && [ -n "${per[$w.$hi.null]:-}" ] && [ "$lo" != "$hi" ]; then
    read -r a na <<<"${per[$w.$lo.null]}"
    read -r b nb <<<"${per[$w.$hi.null]}"
    awk -v w="$w" -v a="$a" -v na="$na" -v b="$b" -v nb="$nb" -v lo="$lo" -v hi="$hi" 'BEGIN {
      g = 100 * ((b / nb) - (a / na)) / (a / na); if (g < 0) ag = -g; else ag = g
      printf "  %-16s null instructions per node at %d vs %d: %+.2f%% (%s)\n", w, hi, lo, g,
             (ag <= 5 ? "within 5%" : "NOT within 5%")
      exit (ag <= 5 ? 0 : 1) }' || ok=0
  fi
done
if [ -n "${per[oper_stats_read.$lo.null]:-}" ]; then
  read -r a na <<<"${per[oper_stats_read.$lo.null]}"
  awk -v a="$a" -v na="$na" 'BEGIN { v = a / na
    printf "goal: at most 350 instructions per native node in oper_stats_read (null): %.1f, %s\n", v,
           (v <= 350 ? "met" : sprintf("NOT met (%.1f over)", v - 350)) }'
fi
# The null walk against the floor, in instructions at the smallest size: WORKLOAD and its most.
for goal in "config_read 2.5" "get_filter 6"; do
  read -r w most <<<"$goal"
  [ -n "${per[$w.$lo.null]:-}" ] && [ -n "${per[$w.$lo.floor]:-}" ] || continue
  read -r nir _ <<<"${per[$w.$lo.null]}"
  read -r fir _ <<<"${per[$w.$lo.floor]}"
  awk -v w="$w" -v most="$most" -v nir="$nir" -v fir="$fir" 'BEGIN { v = nir / fir
    printf "goal: %s (null) at most %sx the floor in instructions: %.2fx, %s\n", w, most, v,
           (v <= most ? "met" : sprintf("NOT met (%.2fx over)", v / most)) }'
done
[ "$ok" = 1 ] && echo "goal: instructions per node within 5% from $lo to $hi: met" ||
  echo "goal: instructions per node within 5% from $lo to $hi: NOT met"
echo "======================================================================================="
