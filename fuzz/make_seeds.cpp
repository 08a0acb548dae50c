// Writes the seed corpora of the fuzz targets: the examples (decoded from
// JSON) and a few native trees of the roots no example covers, encoded with
// literal texts (tree_decoder.h), one file per request.
//   fuzz_make_seeds <source-dir>   writes <source-dir>/fuzz/corpus_<target>/
//   fuzz_make_seeds --keep <target> <input> <output>
//                                  re-encodes a finding with literal texts, so
//                                  that it keeps its meaning when the schema
//                                  tags change (for fuzz/crashes/)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "json_decode.h"
#include "ocifmgr/namespaces.h"
#include "targets.h"
#include "tree_decoder.h"
#include "yfwhost/host.h"

namespace fs = std::filesystem;
using yfwhost::N;
using yfwhost::Spec;

namespace {

fs::path g_out;
size_t g_written = 0;
// The example trees by target, kept for the sequence seeds.
std::vector<std::unique_ptr<ocifmap::Arena>> g_arenas;
std::map<std::string, std::vector<yfw_map_node *>> g_tops;

void write(const std::string &target, const std::string &name, const std::vector<uint8_t> &bytes) {
    fs::path dir = g_out / ("corpus_" + target);
    fs::create_directories(dir);
    std::ofstream f(dir / (name + ".bin"), std::ios::binary);
    f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ++g_written;
}

// One tree under the given header choices: plain, with messages on, and
// (edit roots) on a device with odd sub-interfaces.
void emit(const std::string &target, const std::string &name, yfw_map_node *top, uint32_t op_choice,
          int selector = -1) {
    for (int variant = 0; variant < 3; ++variant) {
        ocif_fuzz::Case c;
        c.op_choice = op_choice;
        c.keep_top = true;
        c.messages = variant == 1;
        c.top = top;
        if (variant == 2) {
            if (target.rfind("edit_", 0) != 0) continue;
            c.args = 0x04;
            c.sub_lists = {{"Eth0/1/2", {"Eth0/1/2.5", "Eth0/1/2.4294967296", "Eth0/1/2.x", "Eth0/1/2",
                                         "Eth0/1/2." + std::string(300, '7')}},
                           {"Bundle-Ether1", {}}};
            c.ifaces = {{std::string(80, 'E') + "0/1/2", 0, 0, 2, 0, 9}, {"Bundle-Ether5", 1, 1, 0, 0, 0xffffffffu}};
        }
        std::vector<uint8_t> bytes = ocif_fuzz::encode(c);
        if (selector >= 0) bytes.insert(bytes.begin(), static_cast<uint8_t>(selector));
        static const char *const suffix[] = {"", "-msg", "-device"};
        write(target, name + "-op" + std::to_string(op_choice) + suffix[variant], bytes);
    }
}

// The targets (not the augments one) whose root takes this top node.
std::vector<const ocif_fuzz::Target *> roots_for(const yfw_map_node &top) {
    std::vector<const ocif_fuzz::Target *> out;
    if (top.tag == nullptr || top.ns == nullptr) return out;
    for (const ocif_fuzz::Target &t : ocif_fuzz::targets()) {
        if (t.entries.size() != 1) continue;
        const ocif_fuzz::Entry &e = t.entries.front();
        if (std::string(e.top_tag) == top.tag && std::string(e.top_ns) == top.ns) out.push_back(&t);
    }
    return out;
}

void examples(const fs::path &dir) {
    std::vector<fs::path> files;
    for (const auto &de : fs::directory_iterator(dir))
        if (de.path().extension() == ".json" && de.path().filename() != "device.json") files.push_back(de.path());
    std::sort(files.begin(), files.end());
    for (const fs::path &p : files) {
        g_arenas.push_back(std::make_unique<ocifmap::Arena>());
        ocifmap::Arena &arena = *g_arenas.back();
        ocifmap::Decoded doc;
        std::string msg;
        if (!ocifmap::decode_file(p.string(), ocifmap::request_options(), arena, doc, msg) &&
            !ocifmap::decode_file(p.string(), ocifmap::native_options(), arena, doc, msg)) {
            std::fprintf(stderr, "skipped %s: %s\n", p.c_str(), msg.c_str());
            continue;
        }
        const std::string stem = p.stem().string();
        const bool filter = stem.find("filter") != std::string::npos;
        for (uint32_t i = 0; i < doc.count; ++i) {
            yfw_map_node *top = &doc.tops[i];
            for (const ocif_fuzz::Target *t : roots_for(*top)) {
                g_tops[t->name].push_back(top);
                const bool edit = t->entries.front().usual_op == YFW_MAP_OP_CODE_EDIT_KEYS;
                std::vector<uint32_t> ops;
                if (!edit) ops = {0, 2};
                else if (filter) ops = {0, 2};
                else ops = {1, 3};
                for (uint32_t op : ops) emit(t->name, stem + "-" + std::to_string(i), top, op);
            }
        }
    }
}

void native_trees() {
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    emit("read_lacp_bundles", "bundles",
         s.build(N("lacp-bundles",
                   {N("bundles",
                      {N("bundle", {N("bundle-interface", "Bundle-Ether1"), N("data"),
                                    N("members", {N("member", {N("member-interface", "Eth0/1/2")}),
                                                  N("member", {N("member-interface", "Eth0/1/3")})})})})})
                     .with_ns(OCIF_NS_BUNDLEMGR_OPER)),
         2);
    emit("read_bundle_information", "small",
         s.build(N("bundle-information", {N("bfd-counters"), N("protect"), N("system-id"), N("mlacp-member-counters")})
                     .with_ns(OCIF_NS_BUNDLEMGR_OPER)),
         2);
    emit("read_bundle_information", "bundle",
         s.build(N("bundle-information",
                   {N("bundle", {N("bundle-bundles",
                                   {N("bundle-bundle", {N("bundle-name", "Bundle-Ether1"),
                                                        N("bundle-bundle-children-member",
                                                          {N("member-interface", "Eth0/1/2")})})})})})
                     .with_ns(OCIF_NS_BUNDLEMGR_OPER)),
         2);
    emit("read_bundlemgr_cfg", "global",
         s.build(N("lacp", {N("system-mac", "00:aa:bb:cc:dd:ee"), N("system-priority", "200")})
                     .with_ns(OCIF_NS_BUNDLEMGR_CFG)),
         0);
    emit("read_ifmgr_cfg_lacp", "bundle",
         s.build(N("interface-configurations",
                   {N("interface-configuration",
                      {N("active", "act"), N("interface-name", "Bundle-Ether1"),
                       N("lacp", {N("mode", "active"), N("period", "true"), N("system-priority", "100"),
                                  N("system-mac", "00:11:22:33:44:55")})
                           .with_ns(OCIF_NS_BUNDLEMGR_CFG),
                       N("bundle-member", {N("id", {N("bundle-id", "1"), N("port-activity", "active")})})
                           .with_ns(OCIF_NS_BUNDLEMGR_CFG)})})
                     .with_ns(OCIF_NS_IFMGR_CFG)),
         0);

    // The augments target: selector byte first (index of the walker).
    struct Aug {
        int index;
        const char *name;
        Spec tree;
    };
    const std::vector<Aug> augs = {
        {0, "aggregation",
         N("aggregation", {N("config", {N("lag-type", "LACP"), N("min-links", "2")})}).with_ns(OCIF_NS_OC_AGGREGATE)},
        {1, "agg-config", N("aggregate-id", "Bundle-Ether1").with_ns(OCIF_NS_OC_AGGREGATE)},
        {2, "agg-state", N("aggregate-id", "Bundle-Ether1").with_ns(OCIF_NS_OC_AGGREGATE)},
        {3 | 0x80, "bfd",
         N("bfd", {N("mode", "x"), N("address-family", {N("ipv4", {N("echo", {N("min-interval", "1")}),
                                                                    N("timers", {N("start-timer", "2")})})})})
             .with_ns(OCIF_NS_BUNDLEMGR_CFG)},
        {4 | 0x80, "bundle",
         N("bundle", {N("minimum-active", {N("links", "2")}), N("maximum-active", {N("links", "8")})})
             .with_ns(OCIF_NS_BUNDLEMGR_CFG)},
        {5 | 0x80, "lacp",
         N("lacp", {N("mode", "active"), N("period", "true"), N("system-priority", "100")})
             .with_ns(OCIF_NS_BUNDLEMGR_CFG)},
        {6 | 0x80, "bundle-member",
         N("bundle-member", {N("id", {N("bundle-id", "1"), N("port-activity", "active")})})
             .with_ns(OCIF_NS_BUNDLEMGR_CFG)},
        {7 | 0x80, "mlacp", N("mlacp", {N("maximize", {N("links", "1")})}).with_ns(OCIF_NS_BUNDLEMGR_CFG)},
        {8 | 0x80, "ethernet",
         N("ethernet", {N("carrier-delay", {N("carrier-delay-up", "10"), N("carrier-delay-down", "20")})})
             .with_ns(OCIF_NS_ETH_CFG)},
        {9, "global-interface-configuration",
         N("global-interface-configuration", {N("link-status", "default")}).with_ns(OCIF_NS_IFMGR_CFG)},
        {10, "lacp-data",
         N("lacp-data", {N("global", {N("system-id", {N("system-id", {N("system-prio", "32768")}),
                                                      N("system-priority", "32768")})})})
             .with_ns(OCIF_NS_BUNDLEMGR_OPER)},
        {11, "bundles",
         N("bundles", {N("bundles", {N("bundle", {N("data", {N("minimum-active-links", "2"),
                                                             N("bfd-config", {N("bundle-status", "up")})}),
                                                  N("members", {N("member", {N("bandwidth", "10000000")})}),
                                                  N("bundle-interface", "Bundle-Ether1")})})})
             .with_ns(OCIF_NS_BUNDLEMGR_OPER)},
        {12, "lacp-bundle-members",
         N("lacp-bundle-members",
           {N("nodes", {N("node", {N("counters", {N("time-since-cleared", "1")}), N("node", "0/RP0/CPU0")})}),
            N("members", {N("member", {N("data", {N("actor-port-state", "61")}),
                                       N("counters", {N("time-since-cleared", "1")}),
                                       N("member-interface", "GigabitEthernet0_0_0_1")})})})
             .with_ns(OCIF_NS_BUNDLEMGR_OPER)},
        {13, "bundles-adjacency",
         N("bundles-adjacency",
           {N("nodes",
              {N("node",
                 {N("brief", {N("bundle-data", {N("sub-interface", {N("load-balance-data", {N("type", "auto")})})})}),
                  N("bundles",
                    {N("bundle",
                       {N("bundle-info",
                          {N("brief", {N("sub-interface", {N("interface-name", "Bundle-Ether1.1")})}),
                           N("load-balance-data", {N("value", "0")}), N("member", {N("link-id", "1")}),
                           N("sub-interface", {N("load-balance-data", {N("local-link-threshold", "64")})})}),
                        N("bundle-name", "Bundle-Ether1")})}),
                  N("node-name", "0/RP0/CPU0")})})})
             .with_ns(OCIF_NS_BUNDLEMGR_OPER)},
    };
    for (const Aug &a : augs) emit("augments", a.name, s.build(a.tree), 5, a.index);
}

}  // namespace

// Index of the sequence target's walker for a root target.
int sequence_index(const std::string &root) {
    const ocif_fuzz::Target *seq = ocif_fuzz::find_target("sequence");
    const ocif_fuzz::Target *t = ocif_fuzz::find_target(root);
    if (seq == nullptr || t == nullptr) return -1;
    for (size_t i = 0; i < seq->entries.size(); ++i)
        if (seq->entries[i].fn == t->entries.front().fn) return static_cast<int>(i);
    return -1;
}

// A filter of the edit root, then the read roots over the examples' native data.
void sequences() {
    const std::vector<std::vector<std::string>> plans = {
        {"edit_interfaces", "read_ifmgr_cfg", "read_pfi_im_oper", "read_statsd_oper"},
        {"edit_interfaces", "read_pfi_im_oper", "read_statsd_oper", "read_ifmgr_cfg_lacp"},
        {"edit_lacp", "read_ifmgr_cfg_lacp", "read_bundlemgr_cfg"},
        {"read_ifmgr_cfg", "read_ifmgr_cfg_lacp", "read_bundlemgr_cfg", "read_pfi_im_oper"},
    };
    int n = 0;
    for (const auto &plan : plans) {
        for (size_t pick = 0; pick < 2; ++pick) {
            ocif_fuzz::Case c;
            c.op_choice = 2;  // a get
            c.keep_top = true;
            std::vector<uint8_t> selectors;
            bool ok = true;
            for (const std::string &root : plan) {
                const auto &tops = g_tops[root];
                const int sel = sequence_index(root);
                if (tops.empty() || sel < 0) {
                    ok = false;
                    break;
                }
                yfw_map_node *top = tops[pick % tops.size()];
                if (c.top == nullptr) {
                    c.top = top;
                    selectors.push_back(static_cast<uint8_t>(sel));
                } else {
                    c.steps.push_back({static_cast<uint8_t>(sel), top});
                }
            }
            if (!ok) continue;
            std::vector<uint8_t> bytes = ocif_fuzz::encode(c);
            bytes.insert(bytes.begin(), selectors.front());
            write("sequence", "plan" + std::to_string(n++), bytes);
        }
    }
}

int keep(const std::string &target, const fs::path &in, const fs::path &out) {
    const ocif_fuzz::Target *t = ocif_fuzz::find_target(target);
    if (t == nullptr) {
        std::fprintf(stderr, "no fuzz target %s\n", target.c_str());
        return 2;
    }
    std::ifstream f(in, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t skip = t->entries.size() > 1 && !bytes.empty() ? 1 : 0;
    ocif_fuzz::Arena arena;
    ocif_fuzz::Case c;
    ocif_fuzz::decode(bytes.data() + skip, bytes.size() - skip, arena, c, t->steps);
    std::vector<uint8_t> enc = ocif_fuzz::encode(c);
    if (skip != 0) enc.insert(enc.begin(), bytes[0]);
    std::ofstream o(out, std::ios::binary);
    o.write(reinterpret_cast<const char *>(enc.data()), static_cast<std::streamsize>(enc.size()));
    std::printf("%s: %zu bytes\n", out.c_str(), enc.size());
    return o ? 0 : 1;
}

int main(int argc, char **argv) {
    if (argc == 5 && std::string(argv[1]) == "--keep") return keep(argv[2], argv[3], argv[4]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <source-dir> | --keep <target> <input> <output>\n", argv[0]);
        return 2;
    }
    const fs::path src = argv[1];
    g_out = src / "fuzz";
    yfwhost::reset_all();
    yfwhost::quiet();
    examples(src / "examples");
    native_trees();
    sequences();
    std::printf("%zu seeds written below %s\n", g_written, g_out.c_str());
    return 0;
}
