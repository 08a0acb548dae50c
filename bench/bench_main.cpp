// Benchmarks of the main road: the reads of operational state with
// statistics and of interface configuration, the edit of every interface's
// configuration and the get filter of every interface, each for devices of
// 1k, 10k and 100k interfaces, through the root walkers the registration
// records name.
//
// Each workload runs three ways:
//   library   the walk against the stand-in as the tests use it (output tree
//             built, journal and logging off)
//   null      the same walk against the stand-in in null mode (the output
//             tree operations answer at once): the library's own cost
//   baseline  a plain recursive traversal of the same trees that compares
//             each tag once
// and the summary after the run gives, per size: time per node, the
// stand-in's share, the ratio to the baseline, bytes allocated per node, and
// the growth of the per-node time from the smallest to the largest size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "alloc_count.h"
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
};

const Kind kKinds[] = {
    {"oper_stats_read", "read of operational state and statistics into one tree (get)",
     ocifbench::make_oper_stats},
    {"config_read", "read of interface configuration (get-config)", ocifbench::make_config_read},
    {"config_edit", "edit of every interface's configuration (edit with keys)", ocifbench::make_config_edit},
    {"get_filter", "get filter of every interface by its key (get)", ocifbench::make_get_filter},
};

enum Mode { kLibrary, kNull, kBaseline };
const char *const kModeName[] = {"library", "null", "baseline"};

std::vector<size_t> g_sizes = {1000, 10000, 100000};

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

// ---------------------------------------------------------------- results

struct Result {
    size_t interfaces = 0;
    size_t nodes = 0;
    size_t out_nodes = 0;
    double ns_per_node = 0;
    double bytes_per_node = 0;
    double allocs_per_node = 0;
    uint32_t status = 0;
    bool have = false;
};

// kind name -> size -> mode; the last (measured) run of each benchmark wins.
// Times are those of the fastest iteration of the run (the least disturbed by
// the rest of the machine); bytes and allocations are means over iterations.
std::map<std::string, std::map<size_t, Result[3]>> g_results;

using Clock = std::chrono::steady_clock;

// The plain traversal: every record's tag compared once.
size_t plain_walk(const yfw_map_node *n, const char *tag) {
    size_t hits = (n->tag && strcmp(n->tag, tag) == 0) ? 1u : 0u;
    if ((n->flags & YFW_MAP_NF_CHILDREN) && n->children)
        for (uint32_t i = 0; i < n->child_count; ++i) hits += plain_walk(&n->children[i], tag);
    return hits;
}

// Every timed run starts with cold caches, whatever the size: a buffer
// larger than the last-level cache is written through before it.  Without
// it the smallest sizes would run from the cache and the largest from memory,
// and the growth check would measure the cache instead of the walk.
void evict_caches() {
    static std::vector<uint64_t> buf(size_t(96) << 17);  // 96 MiB
    static uint64_t stamp = 0;
    ++stamp;
    for (size_t i = 0; i < buf.size(); i += 8) buf[i] = stamp;
    benchmark::ClobberMemory();
}

void run_workload(benchmark::State &st, const Kind *k, size_t n, Mode mode) {
    Workload &w = workload(*k, n);
    yfwhost::quiet();
    yfwhost::clear_faults();
    const ocifbench::AllocTotals a0 = ocifbench::alloc_totals();
    uint32_t status = 0;
    size_t out_nodes = 0;
    double best_ns = 0;
    size_t runs = 0;
    auto note = [&](Clock::time_point t0) {
        double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        if (runs == 0 || ns < best_ns) best_ns = ns;
        ++runs;
    };
    for (auto _ : st) {
        if (mode == kBaseline) {
            st.PauseTiming();
            evict_caches();
            st.ResumeTiming();
            auto t0 = Clock::now();
            ocifbench::alloc_count_on();
            size_t hits = 0;
            for (auto *top : w.tops) hits += plain_walk(top, "interface");
            benchmark::DoNotOptimize(hits);
            ocifbench::alloc_count_off();
            note(t0);
            continue;
        }
        st.PauseTiming();
        if (w.mutates) w.arena->restore();
        auto s = std::make_unique<yfwhost::Session>(w.op_code);
        yfwhost::set_null_mode(mode == kNull);
        evict_caches();
        st.ResumeTiming();
        auto t0 = Clock::now();
        ocifbench::alloc_count_on();
        for (size_t i = 0; i < w.tops.size(); ++i) {
            uint32_t rc = w.walkers[i] ? w.walkers[i](s->ctx(), w.tops[i], s->tree()) : YFW_MAP_ERR_INVALID_ARGS;
            if (rc != 0 && status == 0) status = rc;
        }
        ocifbench::alloc_count_off();
        note(t0);
        st.PauseTiming();
        yfwhost::set_null_mode(false);
        out_nodes = s->output_node_count();
        s.reset();
        st.ResumeTiming();
    }
    const ocifbench::AllocTotals a1 = ocifbench::alloc_totals();
    const double walked_nodes = static_cast<double>(w.nodes) * static_cast<double>(runs ? runs : 1);
    Result &r = g_results[k->name][n][mode];
    r.interfaces = w.interfaces;
    r.nodes = w.nodes;
    r.out_nodes = out_nodes;
    r.ns_per_node = best_ns / static_cast<double>(w.nodes);
    r.bytes_per_node = static_cast<double>(a1.bytes - a0.bytes) / walked_nodes;
    r.allocs_per_node = static_cast<double>(a1.calls - a0.calls) / walked_nodes;
    r.status = status;
    r.have = true;

    st.counters["nodes"] = static_cast<double>(w.nodes);
    st.counters["nodes/s"] = benchmark::Counter(static_cast<double>(w.nodes), benchmark::Counter::kIsIterationInvariantRate);
    st.counters["best_ns/node"] = r.ns_per_node;
    st.counters["B/node"] = r.bytes_per_node;
    st.counters["allocs/node"] = r.allocs_per_node;
    if (mode != kBaseline) st.counters["out_nodes"] = static_cast<double>(out_nodes);
    if (status != 0) {
        char label[64];
        snprintf(label, sizeof label, "status=0x%08" PRIx32, status);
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
    g_site_ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / static_cast<double>(runs);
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
    g_gate_ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / static_cast<double>(runs);
}

// ---------------------------------------------------------------- summary

void print_summary() {
    printf("\n==================== summary ====================\n");
    printf("N: interfaces of the device (one physical port in three, each with two sub-interfaces).\n");
    printf("nodes: records walked (native data for reads, the published request for edits and filters).\n");
    printf("library: the walk against the stand-in; null: the same walk, stand-in in null mode (the library's own\n"
           "cost); stand-in: its share of the library run; baseline: plain traversal comparing each tag once;\n"
           "ratio: null / baseline (library / baseline in brackets); B/node: bytes allocated per node.\n");
    for (const Kind &k : kKinds) {
        auto it = g_results.find(k.name);
        if (it == g_results.end()) continue;
        printf("\n%s: %s\n", k.name, k.what);
        printf("  %8s %10s %11s | %8s %8s %9s %8s | %7s %8s | %8s %8s | %9s | %s\n", "N", "nodes", "out nodes",
               "library", "null", "stand-in", "baseline", "ratio", "(lib)", "B/node", "B/node", "null ns/", "status");
        printf("  %8s %10s %11s | %8s %8s %9s %8s | %7s %8s | %8s %8s | %9s |\n", "", "", "", "ns/node", "ns/node",
               "share", "ns/node", "", "", "library", "null", "out node");
        for (auto &[n, rs] : it->second) {
            const Result &lib = rs[kLibrary], &nul = rs[kNull], &base = rs[kBaseline];
            double share = lib.have && nul.have && lib.ns_per_node > 0
                               ? 100.0 * (lib.ns_per_node - nul.ns_per_node) / lib.ns_per_node
                               : 0;
            double ratio = base.have && base.ns_per_node > 0 ? nul.ns_per_node / base.ns_per_node : 0;
            double ratio_lib = base.have && base.ns_per_node > 0 ? lib.ns_per_node / base.ns_per_node : 0;
            char status[32] = "0";
            if (lib.status || nul.status)
                snprintf(status, sizeof status, "0x%08" PRIx32 "/0x%08" PRIx32, lib.status, nul.status);
            double per_out = lib.out_nodes ? nul.ns_per_node * static_cast<double>(nul.nodes) /
                                                 static_cast<double>(lib.out_nodes)
                                           : 0;
            printf("  %8zu %10zu %11zu | %8.1f %8.1f %8.1f%% %8.2f | %6.1fx %7.1fx | %8.1f %8.1f | %9.1f | %s\n", n,
                   lib.nodes, lib.out_nodes, lib.ns_per_node, nul.ns_per_node, share, base.ns_per_node, ratio,
                   ratio_lib, lib.bytes_per_node, nul.bytes_per_node, per_out, status);
        }
        // Growth of the per-node time from the smallest size (and from the
        // second smallest) to the largest, and of the ratio to the baseline,
        // which takes the memory hierarchy out of the comparison.
        auto &m = it->second;
        if (m.size() >= 2) {
            const size_t lo_n = m.begin()->first, hi_n = m.rbegin()->first;
            const auto &lo = m.begin()->second, &hi = m.rbegin()->second;
            const auto *mid = m.size() >= 3 ? &std::next(m.begin())->second : nullptr;
            const size_t mid_n = m.size() >= 3 ? std::next(m.begin())->first : 0;
            auto pct = [](double a, double b) { return b > 0 ? 100.0 * (a - b) / b : 0.0; };
            for (Mode md : {kNull, kLibrary}) {
                if (!lo[md].have || !hi[md].have || lo[md].ns_per_node <= 0) continue;
                double growth = pct(hi[md].ns_per_node, lo[md].ns_per_node);
                printf("  growth (%s): ns/node at %zu vs %zu: %+.1f%% (%s)", kModeName[md], hi_n, lo_n, growth,
                       growth <= 15.0 ? "within 15%" : "NOT within 15%");
                if (mid && (*mid)[md].have) printf("; vs %zu: %+.1f%%", mid_n, pct(hi[md].ns_per_node, (*mid)[md].ns_per_node));
                if (lo[kBaseline].have && hi[kBaseline].have && lo[kBaseline].ns_per_node > 0 &&
                    hi[kBaseline].ns_per_node > 0)
                    printf("; ratio to baseline: %+.1f%%",
                           pct(hi[md].ns_per_node / hi[kBaseline].ns_per_node,
                               lo[md].ns_per_node / lo[kBaseline].ns_per_node));
                printf("\n");
            }
        }
    }
    if (g_site_ns > 0)
        printf("\nsilent message site (gate closed, trace buffer off): %.2f ns per site; the gate call alone: "
               "%.2f ns; the site's own two tests: %+.2f ns\n",
               g_site_ns, g_gate_ns, g_site_ns - g_gate_ns);
    printf("=================================================\n");
}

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

// "--dump=<workload>:<n>" prints the output tree of one run of the library
// walk (the stand-in's dump) and the walkers' statuses, and ends.
bool take_dump(int *argc, char **argv, int *exit_code) {
    for (int i = 1; i < *argc; ++i) {
        if (strncmp(argv[i], "--dump=", 7) != 0) continue;
        std::string arg = argv[i] + 7;
        size_t colon = arg.find(':');
        std::string name = arg.substr(0, colon);
        size_t n = colon == std::string::npos ? 3 : static_cast<size_t>(strtoull(arg.c_str() + colon + 1, nullptr, 10));
        for (const Kind &k : kKinds) {
            if (name != k.name) continue;
            Workload &w = workload(k, n);
            yfwhost::quiet();
            yfwhost::Session s(w.op_code);
            for (size_t t = 0; t < w.tops.size(); ++t)
                printf("walker %zu: status 0x%08" PRIx32 "\n", t, w.walkers[t](s.ctx(), w.tops[t], s.tree()));
            printf("%s", s.dump().c_str());
            *exit_code = 0;
            return true;
        }
        fprintf(stderr, "no workload named %s\n", name.c_str());
        *exit_code = 1;
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char **argv) {
    take_sizes(&argc, argv);
    // Freed memory stays with the process: every iteration finds the heap
    // as warm as the one before it instead of faulting fresh pages in.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    yfwhost::reset_all();
    yfwhost::quiet();
    uint32_t rc = yfw_ifmgr_init();
    if (rc != 0) fprintf(stderr, "warning: the start hook answered 0x%08" PRIx32 "\n", rc);
    int exit_code = 0;
    if (take_dump(&argc, argv, &exit_code)) {
        g_cur.w = Workload{};
        yfw_ifmgr_cleanup();
        return exit_code;
    }

    for (const Kind &k : kKinds)
        for (size_t n : g_sizes)
            for (Mode m : {kLibrary, kNull, kBaseline}) {
                std::string name = std::string(k.name) + "/" + kModeName[m] + "/" + std::to_string(n);
                auto *b = benchmark::RegisterBenchmark(name.c_str(), run_workload, &k, n, m);
                b->Unit(benchmark::kMillisecond);
                // Fixed iteration counts: each iteration evicts the caches
                // first, outside the timing.
                b->Iterations(n >= 100000 ? (m == kLibrary ? 3 : 10) : n >= 10000 ? 10 : 30);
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
