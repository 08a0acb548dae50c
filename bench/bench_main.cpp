// Benchmarks of the main road: the reads of operational state with
// statistics and of interface configuration, the edit of every interface's
// configuration and the get filter of every interface, each for devices of
// 1k, 10k and 100k interfaces, through the root walkers the registration
// records name.
//
// Each workload runs four ways:
//   library    the walk against the stand-in as the tests use it (output
//              tree built, journal and logging off)
//   null       the same walk with the stand-in in null mode (its output-tree
//              operations answer at once, its searches from a small index of
//              the entries the walk opened): the library's own cost
//   floor      the fair floor (floor.h): the same tree dispatched through the
//              rows' child tables, each mapped leaf's value read and handed to
//              one output call of the null sink
//   traversal  a plain recursive traversal of the same trees that compares
//              each tag once and reads nothing
// each with cold caches (a buffer larger than the last-level cache written
// before every walk, outside the timing) and with warm caches (an untimed
// walk first, then walk after walk).  Every benchmark is three runs; the
// summary gives the median of the three, per size: time per node, the
// ratios to the floor and the stand-in's share, allocations, the output
// tree's teardown, and the growth of the per-node time from the smallest to
// the largest size.
//
//   --count=WORKLOAD:N[:MODE]   one walk (null, floor or library) counted by
//                               callgrind (scripts/bench.sh runs it under
//                               valgrind; without it the walk just runs)
//   --dump=WORKLOAD:N           the output tree of one library walk
//   --sizes=1000,10000          the sizes
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define OCIFBENCH_CALLGRIND 1
#else
#define OCIFBENCH_CALLGRIND 0
#endif

#include "alloc_count.h"
#include "floor.h"
#include "frame/msg.h"
#include "ocifmgr/ocifmgr.h"
#include "workload.h"
#include "yfwhost/host.h"

namespace {

using ocifbench::Workload;

// ---------------------------------------------------------------- workloads

struct Kind {
    const char *name;
    const char *what;
    Workload (*make)(size_t n);
    bool read;  // a read workload (the floor goal holds for these)
};

const Kind kKinds[] = {
    {"oper_stats_read", "read of operational state and statistics into one tree (get)",
     ocifbench::make_oper_stats, true},
    {"config_read", "read of interface configuration (get-config)", ocifbench::make_config_read, true},
    {"config_edit", "edit of every interface's configuration (edit with keys)", ocifbench::make_config_edit, false},
    {"get_filter", "get filter of every interface by its key (get)", ocifbench::make_get_filter, false},
};

enum Mode { kLibrary, kNull, kFloor, kTraversal, kModes };
const char *const kModeName[] = {"library", "null", "floor", "traversal"};
enum Cache { kCold, kWarm, kCaches };
const char *const kCacheName[] = {"cold", "warm"};

constexpr int kRuns = 3;               // runs of every benchmark; the summary takes their median
constexpr double kFloorGoal = 3.0;     // the library's own walk (null) at most this many times the floor
constexpr double kGrowthGoal = 15.0;   // |growth| of the per-node time, smallest to largest size, in percent
constexpr double kAllocsPerNodeGoal = 0.001;  // allocations per walked node the null walk may add, smallest to largest size

std::vector<size_t> g_sizes = {1000, 10000, 100000};

const ocifbench::Floor &the_floor() {
    static const ocifbench::Floor f;
    return f;
}

// One workload and one device model in memory at a time: the benchmarks of a
// workload and size run one after the other.
struct Current {
    const Kind *kind = nullptr;
    size_t n = 0;
    Workload w;
    size_t device_n = 0;
} g_cur;

Workload &workload(const Kind &k, size_t n) {
    if (g_cur.kind != &k || g_cur.n != n) {
        g_cur.w = Workload{};
        g_cur.kind = nullptr;
        if (g_cur.device_n != n) {
            std::string err;
            if (!yfwhost::device_load_json(ocifbench::device_json(n), &err))
                fprintf(stderr, "device model of %zu interfaces not loaded: %s\n", n, err.c_str());
            g_cur.device_n = n;
        }
        g_cur.w = k.make(n);
        g_cur.kind = &k;
        g_cur.n = n;
    }
    return g_cur.w;
}

// ---------------------------------------------------------------- one walk

// The plain traversal: every record's tag compared once.
size_t plain_walk(const yfw_map_node *n, const char *tag) {
    size_t hits = (n->tag && strcmp(n->tag, tag) == 0) ? 1u : 0u;
    if ((n->flags & YFW_MAP_NF_CHILDREN) && n->children)
        for (uint32_t i = 0; i < n->child_count; ++i) hits += plain_walk(&n->children[i], tag);
    return hits;
}

// A buffer larger than the last-level cache, written through.
void evict_caches() {
    static std::vector<uint64_t> buf(size_t(96) << 17);  // 96 MiB
    static uint64_t stamp = 0;
    ++stamp;
    for (size_t i = 0; i < buf.size(); i += 8) buf[i] = stamp;
    benchmark::ClobberMemory();
}

using Clock = std::chrono::steady_clock;
double ns_since(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

struct WalkResult {
    double walk_ns = 0;      // the walk itself
    double teardown_ns = 0;  // the session's end: the output tree freed
    size_t out_nodes = 0;    // output nodes written (library), output calls (floor)
    ocifbench::AllocTotals allocs;
    uint32_t status = 0;
};

// One walk of the workload in mode md (the session set up and the caches evicted outside the timing when asked).
WalkResult walk_once(Workload &w, Mode md, bool evict, bool counted = false) {
    WalkResult r;
    if (md == kTraversal) {
        if (evict) evict_caches();
        const ocifbench::AllocTotals a0 = ocifbench::alloc_totals();
        auto t0 = Clock::now();
        ocifbench::alloc_count_on();
        size_t hits = 0;
        for (auto *top : w.tops) hits += plain_walk(top, "interface");
        benchmark::DoNotOptimize(hits);
        ocifbench::alloc_count_off();
        r.walk_ns = ns_since(t0);
        const ocifbench::AllocTotals a1 = ocifbench::alloc_totals();
        r.allocs = {a1.bytes - a0.bytes, a1.calls - a0.calls};
        return r;
    }
    if (w.mutates) w.arena->restore();
    auto s = std::make_unique<yfwhost::Session>(w.op_code);
    yfwhost::set_null_mode(md != kLibrary);
    yfwhost::set_null_index(md != kLibrary);
    if (evict) evict_caches();
    const ocifbench::AllocTotals a0 = ocifbench::alloc_totals();
#if OCIFBENCH_CALLGRIND
    if (counted) CALLGRIND_START_INSTRUMENTATION;
#else
    (void)counted;
#endif
    auto t0 = Clock::now();
    ocifbench::alloc_count_on();
    size_t calls = 0;
    for (size_t i = 0; i < w.tops.size(); ++i) {
        if (md == kFloor) {
            calls += the_floor().walk(*w.models[i], s->ctx(), w.tops[i], s->tree());
            continue;
        }
        uint32_t rc = w.walkers[i] ? w.walkers[i](s->ctx(), w.tops[i], s->tree()) : YFW_MAP_ERR_INVALID_ARGS;
        if (rc != 0 && r.status == 0) r.status = rc;
    }
    ocifbench::alloc_count_off();
    r.walk_ns = ns_since(t0);
#if OCIFBENCH_CALLGRIND
    if (counted) CALLGRIND_STOP_INSTRUMENTATION;
#endif
    const ocifbench::AllocTotals a1 = ocifbench::alloc_totals();
    r.allocs = {a1.bytes - a0.bytes, a1.calls - a0.calls};
    yfwhost::set_null_mode(false);
    yfwhost::set_null_index(false);
    r.out_nodes = md == kFloor ? calls : s->output_node_count();
    auto t1 = Clock::now();
    s.reset();
    r.teardown_ns = ns_since(t1);
    return r;
}

// ---------------------------------------------------------------- results

// What one run of one benchmark measured: means over its walks.
struct Run {
    double ns_per_node = 0;
    double teardown_ns = 0;
    double allocs_per_walk = 0;
    double bytes_per_walk = 0;
};

struct Result {
    size_t interfaces = 0;
    size_t nodes = 0;
    size_t out_nodes = 0;
    uint32_t status = 0;
    std::vector<Run> runs;
};

// kind name -> size -> mode -> cache
std::map<std::string, std::map<size_t, Result[kModes][kCaches]>> g_results;

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

template <class F>
double median_of(const Result &r, F field) {
    std::vector<double> v;
    for (const Run &run : r.runs) v.push_back(field(run));
    return median(v);
}

double med_ns(const Result &r) { return median_of(r, [](const Run &x) { return x.ns_per_node; }); }

void run_benchmark(benchmark::State &st, const Kind *k, size_t n, Mode md, Cache cache) {
    Workload &w = workload(*k, n);
    yfwhost::quiet();
    yfwhost::clear_faults();
    if (cache == kWarm) (void)walk_once(w, md, false);  // untimed: caches and heap warm
    double walk = 0, teardown = 0, allocs = 0, bytes = 0;
    size_t walks = 0;
    Result &res = g_results[k->name][n][md][cache];
    for (auto _ : st) {
        const WalkResult r = walk_once(w, md, cache == kCold);
        st.SetIterationTime(r.walk_ns * 1e-9);
        walk += r.walk_ns;
        teardown += r.teardown_ns;
        allocs += static_cast<double>(r.allocs.calls);
        bytes += static_cast<double>(r.allocs.bytes);
        ++walks;
        res.out_nodes = r.out_nodes;
        if (r.status != 0 && res.status == 0) res.status = r.status;
    }
    const double d = walks ? static_cast<double>(walks) : 1;
    res.interfaces = w.interfaces;
    res.nodes = w.nodes;
    res.runs.push_back(Run{walk / d / static_cast<double>(w.nodes), teardown / d, allocs / d, bytes / d});
    st.counters["nodes"] = static_cast<double>(w.nodes);
    st.counters["ns/node"] = res.runs.back().ns_per_node;
    st.counters["allocs/walk"] = res.runs.back().allocs_per_walk;
    if (md != kTraversal) st.counters["out"] = static_cast<double>(res.out_nodes);
    if (res.status != 0) {
        char label[64];
        snprintf(label, sizeof label, "status=0x%08" PRIx32, res.status);
        st.SetLabel(label);
    }
}

// ---------------------------------------------------------------- message sites

// A silent site: gate closed (quiet), trace buffer off.
double g_site_ns = 0, g_gate_ns = 0;

void run_silent_site(benchmark::State &st) {
    yfwhost::quiet();
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    yfwhost::set_lstrace(s.ctx(), false);
    yfw_map_ctx *ctx = s.ctx();
    auto t0 = Clock::now();
    size_t runs = 0;
    for (auto _ : st) {
        YFW_TRC(ctx, "Start");
        ++runs;
    }
    g_site_ns = ns_since(t0) / static_cast<double>(runs);
}

void run_gate_call(benchmark::State &st) {
    yfwhost::quiet();
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    yfw_map_ctx *ctx = s.ctx();
    auto t0 = Clock::now();
    size_t runs = 0;
    for (auto _ : st) {
        int g = yfw_debug_should_log(&ctx->_debug_ctx, YFW_LVL_TRC);
        benchmark::DoNotOptimize(g);
        ++runs;
    }
    g_gate_ns = ns_since(t0) / static_cast<double>(runs);
}

// ---------------------------------------------------------------- summary

std::string cpu_model() {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("model name", 0) == 0) {
            const size_t colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(line.find_first_not_of(' ', colon + 1));
        }
    return "unknown CPU";
}

double pct(double a, double b) { return b > 0 ? 100.0 * (a - b) / b : 0.0; }

void print_table(const char *title, const std::map<size_t, Result[kModes][kCaches]> &m, Cache c) {
    printf("  %s caches, ns/node (median of %d runs):\n", title, kRuns);
    printf("  %8s %10s %10s | %8s %8s %8s %9s | %9s %9s %8s | %10s %8s | %9s\n", "N", "nodes", "out", "library",
           "null", "floor", "traversal", "lib/floor", "null/floor", "stand-in", "allocs", "allocs", "teardown");
    printf("  %8s %10s %10s | %8s %8s %8s %9s | %9s %9s %8s | %10s %8s | %9s\n", "", "", "nodes", "", "", "", "",
           "", "(goal)", "share", "/walk null", "/node", "ms");
    for (const auto &[n, rs] : m) {
        const double lib = med_ns(rs[kLibrary][c]), nul = med_ns(rs[kNull][c]), flo = med_ns(rs[kFloor][c]),
                     tra = med_ns(rs[kTraversal][c]);
        const double allocs = median_of(rs[kNull][c], [](const Run &x) { return x.allocs_per_walk; });
        const double teardown = median_of(rs[kLibrary][c], [](const Run &x) { return x.teardown_ns; });
        const Result &lr = rs[kLibrary][c];
        printf("  %8zu %10zu %10zu | %8.1f %8.1f %8.1f %9.2f | %8.2fx %8.2fx %7.1f%% | %10.0f %8.5f | %9.2f\n", n,
               lr.nodes, lr.out_nodes, lib, nul, flo, tra, flo > 0 ? lib / flo : 0, flo > 0 ? nul / flo : 0,
               lib > 0 ? 100.0 * (lib - nul) / lib : 0, allocs, lr.nodes ? allocs / static_cast<double>(lr.nodes) : 0,
               teardown / 1e6);
        if (lr.status || rs[kNull][c].status)
            printf("  %8s status library 0x%08" PRIx32 ", null 0x%08" PRIx32 "\n", "", lr.status,
                   rs[kNull][c].status);
    }
}

struct Verdicts {
    bool floor_ok = true;
    bool growth_ok = true;
    bool allocs_ok = true;
    std::string floor_worst;
};

void print_summary() {
    printf("\n==================== summary ====================\n");
    printf("machine: %s\n", cpu_model().c_str());
    printf("N: interfaces of the device (one physical port in three, each with two sub-interfaces); nodes: records\n"
           "walked (native data for reads, the published request for edits and filters); out nodes: output nodes\n"
           "the library's walk wrote.  library: the walk against the stand-in; null: the same walk, stand-in in\n"
           "null mode (the library's own cost); floor: the fair floor (rows' child tables, value, one output call\n"
           "per mapped leaf); traversal: every tag compared once; stand-in share: (library - null) / library;\n"
           "allocs: heap allocations during the null walk; teardown: the output tree freed after a library walk.\n");
    Verdicts v;
    for (const Kind &k : kKinds) {
        auto it = g_results.find(k.name);
        if (it == g_results.end()) continue;
        const auto &m = it->second;
        printf("\n%s: %s\n", k.name, k.what);
        print_table("cold", m, kCold);
        print_table("warm", m, kWarm);
        for (const auto &[n, rs] : m) {
            const double flo = med_ns(rs[kFloor][kCold]), nul = med_ns(rs[kNull][kCold]);
            if (k.read && flo > 0 && nul / flo > kFloorGoal) {
                v.floor_ok = false;
                v.floor_worst += std::string(v.floor_worst.empty() ? "" : ", ") + k.name + "/" + std::to_string(n);
            }
        }
        if (m.size() >= 2) {
            const size_t lo_n = m.begin()->first, hi_n = m.rbegin()->first;
            const auto &lo = m.begin()->second, &hi = m.rbegin()->second;
            for (Cache c : {kCold, kWarm}) {
                printf("  growth of ns/node, %zu vs %zu, %s caches:", hi_n, lo_n, kCacheName[c]);
                for (Mode md : {kLibrary, kNull, kFloor}) {
                    const double g = pct(med_ns(hi[md][c]), med_ns(lo[md][c]));
                    const bool ok = g <= kGrowthGoal && g >= -kGrowthGoal;
                    if (c == kCold && md != kLibrary && !ok) v.growth_ok = false;
                    printf(" %s %+.1f%%%s", kModeName[md], g, ok ? "" : " (beyond 15%)");
                }
                printf("\n");
            }
            const double a_lo = median_of(lo[kNull][kCold], [](const Run &x) { return x.allocs_per_walk; });
            const double a_hi = median_of(hi[kNull][kCold], [](const Run &x) { return x.allocs_per_walk; });
            // None per walked node: the walks of the largest size allocate fewer than one block per thousand
            // nodes more than those of the smallest (memory that grows in doubling blocks adds a few per walk).
            const double more_nodes =
                static_cast<double>(hi[kNull][kCold].nodes) - static_cast<double>(lo[kNull][kCold].nodes);
            const double per_node = more_nodes > 0 ? (a_hi - a_lo) / more_nodes : 0;
            const bool flat = a_hi <= a_lo || per_node < kAllocsPerNodeGoal;
            if (!flat) v.allocs_ok = false;
            printf("  allocations of the null walk: %.0f per walk at %zu, %.0f at %zu (%.5f per node more): %s\n", a_lo,
                   lo_n, a_hi, hi_n, per_node, flat ? "none per walked node" : "they grow with the nodes");
        }
    }
    if (g_site_ns > 0)
        printf("\nsilent message site (gate closed, trace buffer off): %.2f ns per site; the gate call alone: "
               "%.2f ns\n",
               g_site_ns, g_gate_ns);
    printf("\ngoals: the library's own walk at most %.1fx the floor in every read workload (cold medians): %s%s\n",
           kFloorGoal, v.floor_ok ? "met" : "NOT met: ", v.floor_worst.c_str());
    printf("       |growth| of null and floor at most 15%% (cold medians): %s\n", v.growth_ok ? "met" : "NOT met");
    printf("       no heap allocation per walked node (null): %s\n", v.allocs_ok ? "met" : "NOT met");
    printf("       instructions per node: scripts/bench.sh counts them under callgrind after this program\n");
    printf("=================================================\n");
}

// ---------------------------------------------------------------- options

// "--sizes=1000,10000" picks the sizes (default 1000,10000,100000).
void take_sizes(int *argc, char **argv) {
    int out = 1;
    for (int i = 1; i < *argc; ++i) {
        if (strncmp(argv[i], "--sizes=", 8) == 0) {
            g_sizes.clear();
            for (const char *p = argv[i] + 8; *p;) {
                char *end = nullptr;
                unsigned long long v = strtoull(p, &end, 10);
                if (end == p) break;
                if (v > 0) g_sizes.push_back(static_cast<size_t>(v));
                p = *end == ',' ? end + 1 : end;
            }
            continue;
        }
        argv[out++] = argv[i];
    }
    *argc = out;
}

// "--NAME=<workload>:<n>[:<mode>]": the workload, size and mode of a one-walk option.
bool take_one(int argc, char **argv, const char *name, const Kind *&kind, size_t &n, Mode &md, bool &bad) {
    const size_t len = strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], name, len) != 0) continue;
        std::string arg = argv[i] + len;
        std::vector<std::string> part;
        for (size_t at = 0;;) {
            const size_t colon = arg.find(':', at);
            part.push_back(arg.substr(at, colon == std::string::npos ? std::string::npos : colon - at));
            if (colon == std::string::npos) break;
            at = colon + 1;
        }
        kind = nullptr;
        for (const Kind &k : kKinds)
            if (part[0] == k.name) kind = &k;
        n = part.size() > 1 ? static_cast<size_t>(strtoull(part[1].c_str(), nullptr, 10)) : 3;
        md = kNull;
        if (part.size() > 2) {
            bool known = false;
            for (int m = 0; m < kTraversal; ++m)
                if (part[2] == kModeName[m]) {
                    md = static_cast<Mode>(m);
                    known = true;
                }
            bad = !known;
        }
        bad = bad || kind == nullptr || n == 0;
        if (bad) fprintf(stderr, "%s: give WORKLOAD:N[:null|floor|library]\n", argv[i]);
        return true;
    }
    return false;
}

// "--dump=<workload>:<n>" prints the output tree of one run of the library walk and the walkers' statuses.
bool take_dump(int argc, char **argv, int *exit_code) {
    const Kind *k = nullptr;
    size_t n = 0;
    Mode md = kLibrary;
    bool bad = false;
    if (!take_one(argc, argv, "--dump=", k, n, md, bad)) return false;
    *exit_code = bad ? 1 : 0;
    if (bad) return true;
    Workload &w = workload(*k, n);
    yfwhost::quiet();
    yfwhost::Session s(w.op_code);
    for (size_t t = 0; t < w.tops.size(); ++t)
        printf("walker %zu: status 0x%08" PRIx32 "\n", t, w.walkers[t](s.ctx(), w.tops[t], s.tree()));
    printf("%s", s.dump().c_str());
    return true;
}

// "--count=<workload>:<n>[:<mode>]": one untimed walk, then one counted by callgrind (run with
// --instr-atstart=no: the walk alone is instrumented); prints the nodes walked, for the instructions per node.
bool take_count(int argc, char **argv, int *exit_code) {
    const Kind *k = nullptr;
    size_t n = 0;
    Mode md = kNull;
    bool bad = false;
    if (!take_one(argc, argv, "--count=", k, n, md, bad)) return false;
    *exit_code = bad ? 1 : 0;
    if (bad) return true;
    Workload &w = workload(*k, n);
    yfwhost::quiet();
    (void)walk_once(w, md, false);
    const WalkResult r = walk_once(w, md, false, true);
    printf("count %s %zu %s nodes=%zu out=%zu status=0x%08" PRIx32 " callgrind=%d\n", k->name, n, kModeName[md],
           w.nodes, r.out_nodes, r.status, OCIFBENCH_CALLGRIND);
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    take_sizes(&argc, argv);
    // Freed memory stays with the process: every walk finds the heap as warm
    // as the one before it instead of faulting fresh pages in.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    yfwhost::reset_all();
    yfwhost::quiet();
    uint32_t rc = yfw_ifmgr_init();
    if (rc != 0) fprintf(stderr, "warning: the start hook answered 0x%08" PRIx32 "\n", rc);
    int exit_code = 0;
    if (take_dump(argc, argv, &exit_code) || take_count(argc, argv, &exit_code)) {
        g_cur.w = Workload{};
        yfw_ifmgr_cleanup();
        return exit_code;
    }

    for (const Kind &k : kKinds)
        for (size_t n : g_sizes)
            for (Mode m : {kLibrary, kNull, kFloor, kTraversal})
                for (Cache c : {kCold, kWarm}) {
                    std::string name =
                        std::string(k.name) + "/" + kModeName[m] + "/" + kCacheName[c] + "/" + std::to_string(n);
                    auto *b = benchmark::RegisterBenchmark(name.c_str(), run_benchmark, &k, n, m, c);
                    b->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(kRuns)->ReportAggregatesOnly();
                    // Walks per run: each walk of a cold run evicts the caches first, outside the timing.
                    b->Iterations(n >= 100000 ? 1 : n >= 10000 ? 4 : 20);
                }
    benchmark::RegisterBenchmark("message_site/silent", run_silent_site)->MinTime(0.3);
    benchmark::RegisterBenchmark("message_site/gate_call", run_gate_call)->MinTime(0.3);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_cur.w = Workload{};
    print_summary();
    yfw_ifmgr_cleanup();
    return 0;
}
