// Writes the seed corpora of the fuzz targets: the examples (decoded from
// JSON), a few native trees of the roots no example covers, and the trees of
// the generator's rows (schema_rows.h: the whole tree of each root and each of
// its top's children alone), encoded with literal texts (tree_decoder.h), one
// file per request; the JSON texts of the decoder target (the examples, the
// rows' trees, NUL texts, wide objects, annotations), the device files of the
// device target and the calls of the exports target.
//   fuzz_make_seeds <source-dir>   writes <source-dir>/fuzz/corpus_<target>/
//   fuzz_make_seeds --keep <target> <input> <output>
//                                  re-encodes a finding with literal texts, so
//                                  that it keeps its meaning when the schema
//                                  tags change (for fuzz/crashes/ and the
//                                  corpora); exit 3, writing nothing, when that
//                                  takes more than 64 KiB
//   fuzz_make_seeds --candidates <target> <run-corpus> <out-dir>
//                                  writes what the kept corpora may take of a
//                                  run: each input re-encoded, and its twin with
//                                  the messages switched (scripts/fuzz-keep.sh)
//   fuzz_make_seeds --fault-sweep <target> <in-dir> <out-dir>
//                                  writes each input of a tree target again
//                                  with a fault at each call its walk makes of
//                                  each operation (scripts/fuzz-keep.sh --sweep)
//   fuzz_make_seeds --hand <out-dir>   writes inputs made by hand toward what the
//                                  fuzzers reach seldom (scripts/fuzz-keep.sh --hand)
//   fuzz_make_seeds --exports <source-dir> <names-file>
//                                  writes a call of each function the file
//                                  names (one a line, "<file>: <name>" as the
//                                  coverage script's missed-generated.txt
//                                  lists them) to corpus_exports/
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "json_decode.h"
#include "json_print.h"
#include "ocifmgr/namespaces.h"
#include "schema_rows.h"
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

void write(const std::string &target, const std::string &name, const std::vector<uint8_t> &bytes,
           const char *ext = ".bin") {
    fs::path dir = g_out / ("corpus_" + target);
    fs::create_directories(dir);
    std::ofstream f(dir / (name + ext), std::ios::binary);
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

// ---------------------------------------------------------------- the generator's rows

constexpr uint32_t kOpGetConfig = 0, kOpEdit = 1, kOpGet = 2;

std::vector<uint8_t> encoded(yfw_map_node *top, uint32_t op_choice, const std::vector<uint8_t> &selector = {}) {
    ocif_fuzz::Case c;
    c.op_choice = op_choice;
    c.keep_top = true;
    c.top = top;
    std::vector<uint8_t> bytes = ocif_fuzz::encode(c);
    bytes.insert(bytes.begin(), selector.begin(), selector.end());
    return bytes;
}

// A decoder input: the selector byte (fuzz_decode.cpp) and the JSON text.
void write_json(const std::string &name, uint8_t selector, const std::string &json) {
    std::vector<uint8_t> bytes = {selector};
    bytes.insert(bytes.end(), json.begin(), json.end());
    write("decode", name, bytes, ".json");
}

// The decoder's selector: mode (0 edit, 1 filter, 2 read), schema, operation code choice, validator.
uint8_t decode_selector(int mode, bool schema, int op, bool validate) {
    return static_cast<uint8_t>(mode | (schema ? 0x04 : 0) | (op << 3) | (validate ? 0x40 : 0));
}

void schema_seeds(const std::vector<ocif_fuzz::Row> &rows) {
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    for (const ocif_fuzz::Target &t : ocif_fuzz::targets()) {
        if (t.entries.size() != 1) continue;
        const ocif_fuzz::Entry &e = t.entries.front();
        Spec tree;
        if (!ocif_fuzz::schema_tree(rows, e.walker, e.top_tag, tree)) {
            std::fprintf(stderr, "no rows for %s\n", e.walker);
            continue;
        }
        const bool edit = e.usual_op == YFW_MAP_OP_CODE_EDIT_KEYS;
        yfw_map_node *top = s.build(tree);
        for (uint32_t op : edit ? std::vector<uint32_t>{kOpEdit, kOpGet} : std::vector<uint32_t>{kOpGet, kOpGetConfig})
            write(t.name, "schema-all-op" + std::to_string(op), encoded(top, op));
        for (const Spec &kid : tree.kids) {
            Spec one = tree;
            one.kids = {kid};
            write(t.name, "schema-" + kid.tag, encoded(s.build(one), edit ? kOpEdit : kOpGet));
        }
        // The decoder's text of the same tree.
        const std::string json = ocifmap::print_plain(top);
        if (edit) {
            write_json("schema-" + std::string(t.name) + "-edit", decode_selector(0, true, 0, true), json);
            write_json("schema-" + std::string(t.name) + "-filter", decode_selector(1, false, 0, false), json);
        } else {
            write_json("schema-" + std::string(t.name), decode_selector(2, false, 0, true), json);
        }
    }
    // The augment walkers: the augment rows' subtree of each one's top tag.
    const ocif_fuzz::Target *aug = ocif_fuzz::find_target("augments");
    for (size_t i = 0; aug != nullptr && i < aug->entries.size(); ++i) {
        const ocif_fuzz::Entry &e = aug->entries[i];
        const ocifmap::ModuleInfo *m = ocifmap::find_module_by_ns(e.top_ns);
        Spec tree;
        if (m == nullptr || (!ocif_fuzz::augment_tree(rows, m->name, e.top_tag, tree) &&
                             !ocif_fuzz::schema_tree(rows, e.walker, e.top_tag, tree)))
            continue;
        const uint8_t sel = static_cast<uint8_t>(i | (e.under_entry ? 0x80u : 0u));
        write("augments", "schema-" + std::string(e.top_tag) + "-" + std::to_string(i),
              encoded(s.build(tree), e.usual_op == YFW_MAP_OP_CODE_EDIT_KEYS ? kOpEdit : kOpGetConfig, {sel}));
    }
}

// ---------------------------------------------------------------- wide trees and operations

void wide_and_operations_seeds() {
    yfwhost::Session s(YFW_MAP_OP_CODE_EDIT_KEYS);
    // 2000 interfaces in one list, and one interface's config with 2000 leaves.
    Spec many = N("interfaces").with_ns(OCIF_NS_OC_INTERFACES);
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "Eth0/1/" + std::to_string(i);
        many.kids.push_back(N("interface", {N("name", name), N("config", {N("name", name), N("mtu", "1500")})}));
    }
    write("edit_interfaces", "wide-list", encoded(s.build(many), kOpEdit));
    Spec leaves = N("config", {N("name", "Eth0/1/2")});
    for (int i = 0; i < 2000; ++i) leaves.kids.push_back(N(i % 2 ? "mtu" : "description", std::to_string(i)));
    write("edit_interfaces", "wide-leaves",
          encoded(s.build(N("interfaces", {N("interface", {N("name", "Eth0/1/2"), leaves})}).with_ns(OCIF_NS_OC_INTERFACES)),
                  kOpEdit));
    // Every operation on a list entry, a container and a leaf.
    for (uint32_t op = 1; op <= 4; ++op) {
        Spec t = N("interfaces", {N("interface", {N("name", "Eth0/1/3"),
                                                  N("config", {N("name", "Eth0/1/3"), N("mtu", "9000").with_op(op),
                                                               N("enabled", "false")})
                                                      .with_op(op),
                                                  N("subinterfaces", {N("subinterface", {N("index", "10")}).with_op(op)})})
                                          .with_op(op)})
                     .with_ns(OCIF_NS_OC_INTERFACES);
        write("edit_interfaces", "operation-" + std::to_string(op), encoded(s.build(t), kOpEdit));
        Spec l = N("lacp", {N("interfaces", {N("interface", {N("name", "Bundle-Ether1"),
                                                             N("config", {N("name", "Bundle-Ether1"),
                                                                          N("interval", "SLOW").with_op(op)})
                                                                 .with_op(op)})
                                                  .with_op(op)})})
                     .with_ns(OCIF_NS_OC_LACP);
        write("edit_lacp", "operation-" + std::to_string(op), encoded(s.build(l), kOpEdit));
    }
}

// ---------------------------------------------------------------- the decoder's texts

void decode_seeds(const fs::path &examples) {
    // The examples, as edits, filters or reads by their name, with and without the schema and the validator.
    std::vector<fs::path> files;
    for (const auto &de : fs::directory_iterator(examples))
        if (de.path().extension() == ".json" && de.path().filename().string().find("device") == std::string::npos)
            files.push_back(de.path());
    std::sort(files.begin(), files.end());
    for (const fs::path &p : files) {
        std::ifstream f(p);
        const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        const std::string stem = p.stem().string();
        const int mode = stem.rfind("read", 0) == 0 ? 2 : stem.find("filter") != std::string::npos ? 1 : 0;
        write_json("example-" + stem, decode_selector(mode, true, 0, true), text);
        write_json("example-" + stem + "-plain", decode_selector(mode, false, mode == 2 ? 1 : 0, false), text);
    }
    const std::string edit_head = R"({"openconfig-interfaces:interfaces":{"interface":[)";
    // NUL texts: in a member name, a value, a list key and the top member.
    write_json("nul-texts", decode_selector(0, true, 0, true),
               edit_head + R"({"name":"Eth0/1/2\u0000evil","config":{"name":"Eth0/1/2\u0000other",)"
                           R"("mtu\u0000x":1500,"mtu\u0000y":9000,"description":"a\u0000b"}}]}})");
    write_json("nul-top", decode_selector(0, false, 0, false),
               R"({"openconfig-interfaces:interfaces\u0000x":{"interface":[{"name":"Eth0/1/2"}]}})");
    write_json("nul-read", decode_selector(2, false, 0, true),
               R"({"Zarvo-KEL-QV-pfi-im-cmd-oper:interfaces":{"interface-qv":{"interface":[)"
               R"({"interface-name":"Eth0/1/2\u0000x","state":"im-state-up\u0000","mtu":9000}]}}})");
    // Wide objects: 3000 list entries, one object of 5000 members.
    std::string wide = edit_head;
    for (int i = 0; i < 3000; ++i)
        wide += std::string(i ? "," : "") + R"({"name":"Eth0/1/)" + std::to_string(i) + R"(","config":{"mtu":1500}})";
    write_json("wide-list", decode_selector(0, false, 0, false), wide + "]}}");
    std::string members = edit_head + R"({"name":"Eth0/1/2","config":{)";
    for (int i = 0; i < 5000; ++i) members += std::string(i ? "," : "") + "\"m" + std::to_string(i) + "\":" + std::to_string(i);
    write_json("wide-object", decode_selector(0, false, 0, false), members + "}}]}}");
    // Annotations: "@" in an entry and a container, "@name" beside a leaf, a leaf-list's array.
    for (const char *op : {"merge", "replace", "create", "delete", "remove"}) {
        const std::string a = std::string(R"({"ietf-netconf:operation":")") + op + "\"}";
        write_json(std::string("annotation-") + op, decode_selector(0, true, 0, true),
                   edit_head + R"({"name":"Eth0/1/3","@":)" + a + R"(,"config":{"@":)" + a +
                       R"(,"mtu":9000,"@mtu":)" + a + R"(,"enabled":false},"subinterfaces":{"subinterface":[)"
                       R"({"index":10,"@":)" + a + "}]}}]}}");
    }
    write_json("annotation-leaf-list", decode_selector(2, false, 0, false),
               R"({"Zarvo-KEL-QV-bundlemgr-oper:bundle-information":{"bundle":{"bundle-bundles":{"bundle-bundle":[)"
               R"({"bundle-name":"Bundle-Ether1","@bundle-name":{"ietf-netconf:operation":"delete"}}]}}}})");
    // Numbers beyond 64 bits and of the wrong JSON type, qualified twins, duplicate keys.
    write_json("numbers", decode_selector(0, true, 0, true),
               edit_head + R"({"name":"Eth0/1/2","config":{"mtu":100000000000000000000,"enabled":"false",)"
                           R"("description":1e+20}},{"name":"Eth0/1/3","config":{"mtu":"1500","enabled":1}}]}})");
    write_json("qualified-twins", decode_selector(0, true, 0, true),
               R"({"openconfig-interfaces:interfaces":{"interface":[{"name":"Eth0/1/2"}],)"
               R"("openconfig-interfaces:interface":[{"name":"Eth0/1/2"}]}})");
    write_json("duplicate-keys", decode_selector(0, true, 0, true),
               edit_head + R"({"name":"Eth0/1/2","config":{"mtu":1500}},{"name":"Eth0/1/2","config":{"mtu":9000}}]}})");
}

// ---------------------------------------------------------------- device files

void device_seeds(const fs::path &examples) {
    for (const char *name : {"device.json", "cfg-read-device.json", "filter-subinterfaces-device.json"}) {
        std::ifstream f(examples / name);
        const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        if (!text.empty()) write("device", fs::path(name).stem().string(), {text.begin(), text.end()}, ".json");
    }
    const std::vector<std::pair<const char *, std::string>> odd = {
        {"types", R"({"interfaces":[{"name":"Eth0/1/2","status":"0x409a0600","handle":"7","imtype":true,)"
                  R"("flags":"16777216","parse_kind":-1,"ifindex":1.5}],"router_type":"7"})"},
        {"ranges", R"({"interfaces":[{"name":"Eth0/1/2","handle":4294967296,"imtype":65536,"ifindex":-3}],)"
                   R"("time_stamp_ns":18446744073709551616})"},
        {"duplicates", R"({"interfaces":[{"name":"Eth0/1/2","handle":1},{"name":"Eth0/1/2","handle":1},)"
                       R"({"name":"Eth0_1_2","handle":2}],"subinterfaces":{"Eth0/1/2":["Eth0/1/2.1","Eth0/1/2.1"]}})"},
        {"unknown-keys", R"({"interfaces":[{"name":"Eth0/1/2","colour":"red"}],"extra":{"a":[1,2]}})"},
        {"nul-names", R"({"interfaces":[{"name":"Eth0/1/2\u0000x","ifindex":3}],)"
                      R"("subinterfaces":{"Eth0/1/2\u0000x":["Eth0/1/2.5\u0000"]}})"},
        {"long-names", R"({"interfaces":[{"name":")" + std::string(300, 'E') + R"(0/1/2","ifindex":3}]})"},
        {"shapes", R"({"interfaces":{"name":"Eth0/1/2"},"subinterfaces":["Eth0/1/2.1"]})"},
        {"virtual", R"({"interfaces":[{"name":"Bundle-Ether9","status":1083835904,"imtype":78,"parse_kind":0},)"
                    R"({"name":"Eth0/1/2","flags":25165888,"parse_kind":1,"imtype":24}],)"
                    R"("subinterfaces":{"Bundle-Ether9":["Bundle-Ether9.1"]}})"},
    };
    for (const auto &[name, text] : odd) write("device", name, {text.begin(), text.end()}, ".json");
}

// ---------------------------------------------------------------- the exports target

// The calls of one entry of the exports target: a small interface tree, and for a hand-written function one
// whose top holds a number.
void export_calls(const ocif_fuzz::Target &t, const ocif_fuzz::Entry &e, bool hand_written) {
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    const bool edit = e.usual_op == YFW_MAP_OP_CODE_EDIT_KEYS;
    for (const char *value : {"Eth0/1/2", "63"}) {
        if (!hand_written && value[0] == '6') continue;
        Spec tree = N("interface", value,
                      {N("name", "Eth0/1/2"), N("index", "5"), N("subinterfaces", {N("subinterface", {N("index", "0")})}),
                       N("state", {N("counters", {N("in-unicast-pkts", "7")})})})
                        .with_ns(edit ? OCIF_NS_OC_INTERFACES : OCIF_NS_PFI_IM_OPER);
        write("exports", std::string(e.walker) + (value[0] == '6' ? "-number" : ""),
              encoded(s.build(tree), edit ? kOpEdit : kOpGet, ocif_fuzz::selector_of(t, e, false)));
    }
    if (!hand_written) return;
    // Called without a node, and without a tree (argument bits 0 and 1): each function's own check of them.
    for (uint8_t args : {uint8_t{0x01}, uint8_t{0x02}}) {
        ocif_fuzz::Case c;
        c.op_choice = edit ? kOpEdit : kOpGet;
        c.keep_top = true;
        c.args = args;
        c.top = s.build(N("interface", "Eth0/1/2").with_ns(edit ? OCIF_NS_OC_INTERFACES : OCIF_NS_PFI_IM_OPER));
        std::vector<uint8_t> bytes = ocif_fuzz::encode(c);
        const std::vector<uint8_t> sel = ocif_fuzz::selector_of(t, e, false);
        bytes.insert(bytes.begin(), sel.begin(), sel.end());
        write("exports", std::string(e.walker) + (args == 1 ? "-no-node" : "-no-tree"), bytes);
    }
}

void exports_seeds() {
    const ocif_fuzz::Target *t = ocif_fuzz::find_target("exports");
    if (t == nullptr) return;
    const size_t hand = ocif_fuzz::export_hand_written();
    for (size_t i = 0; i < t->entries.size(); ++i)
        if (i < hand || i % 16 == 0) export_calls(*t, t->entries[i], i < hand);  // of the generated ones a sample
}

// The calls of the functions a file names (the generated functions no kept input enters, as the coverage
// script lists them).
int exports_for(const fs::path &src, const fs::path &names) {
    const ocif_fuzz::Target *t = ocif_fuzz::find_target("exports");
    std::ifstream in(names);
    if (t == nullptr || !in) {
        std::fprintf(stderr, "cannot read %s\n", names.c_str());
        return 2;
    }
    g_out = src / "fuzz";
    yfwhost::reset_all();
    yfwhost::quiet();
    size_t unknown = 0;
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.rfind(": ");
        const std::string name = at == std::string::npos ? line : line.substr(at + 2);
        if (name.empty()) continue;
        const auto e = std::find_if(t->entries.begin(), t->entries.end(),
                                    [&name](const ocif_fuzz::Entry &x) { return name == x.walker; });
        if (e == t->entries.end()) {
            std::fprintf(stderr, "no exported function %s\n", name.c_str());
            ++unknown;
            continue;
        }
        export_calls(*t, *e, false);
    }
    std::printf("%zu calls written below %s\n", g_written, (g_out / "corpus_exports").c_str());
    return unknown == 0 ? 0 : 1;
}

// The largest input kept (an input of a few bytes can stand for a tree of megabytes of literal texts).
constexpr size_t kMaxKept = 65536;

std::vector<uint8_t> read_bytes(const fs::path &p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

bool write_bytes(const fs::path &p, const std::vector<uint8_t> &bytes) {
    std::ofstream o(p, std::ios::binary);
    o.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(o);
}

// An input of a tree target re-encoded with literal texts (messages as given: -1 as the input has them, 0 off,
// 1 on); empty when that takes more than kMaxKept bytes.
std::vector<uint8_t> reencoded(const ocif_fuzz::Target &t, const std::vector<uint8_t> &bytes, int messages,
                               bool withheld = false) {
    const uint8_t *data = bytes.data();
    size_t size = bytes.size();
    bool entry_tree = false;
    const ocif_fuzz::Entry *e = ocif_fuzz::select(t, data, size, entry_tree);
    ocif_fuzz::Arena arena;
    ocif_fuzz::Case c;
    ocif_fuzz::decode(data, size, arena, c, t.steps);
    if (messages >= 0) c.messages = messages == 1;
    if (withheld) {  // a selective read with a selection flag: configuration leaves withheld
        c.have_words = true;
        c.data_type = YFW_MAP_DATA_TYPE_SELECTIVE;
        c.select_flags[0] |= 0x01u;
    }
    std::vector<uint8_t> enc = ocif_fuzz::encode(c);
    const std::vector<uint8_t> sel = ocif_fuzz::selector_of(t, *e, entry_tree);
    enc.insert(enc.begin(), sel.begin(), sel.end());
    if (enc.size() > kMaxKept) enc.clear();
    return enc;
}

int keep(const std::string &target, const fs::path &in, const fs::path &out) {
    const ocif_fuzz::Target *t = ocif_fuzz::find_target(target);
    if (t == nullptr) {
        std::fprintf(stderr, "no fuzz target %s\n", target.c_str());
        return 2;
    }
    const std::vector<uint8_t> enc = reencoded(*t, read_bytes(in), -1);
    if (enc.empty()) {
        std::fprintf(stderr, "%s: more than %zu bytes once re-encoded: not written\n", in.c_str(), kMaxKept);
        return 3;
    }
    std::printf("%s: %zu bytes\n", out.c_str(), enc.size());
    return write_bytes(out, enc) ? 0 : 1;
}

// The inputs of a run a merge chooses from, for the kept corpora: each input of in_dir re-encoded (tree targets;
// left out when larger than kMaxKept), its twin with the messages switched (header bit 6 of a tree input, bit 7
// of the decoder target's first byte), so that the message sites of the walk it takes are run both ways, and
// (tree targets) its twin as a selective read that withholds the configuration leaves.
int candidates(const std::string &target, const fs::path &in_dir, const fs::path &out_dir) {
    const ocif_fuzz::Target *t = ocif_fuzz::find_target(target);
    const bool text = target == "decode" || target == "device";
    if (t == nullptr && !text) {
        std::fprintf(stderr, "no fuzz target %s\n", target.c_str());
        return 2;
    }
    fs::create_directories(out_dir);
    size_t written = 0, left_out = 0;
    for (const auto &de : fs::directory_iterator(in_dir)) {
        if (!de.is_regular_file()) continue;
        const std::vector<uint8_t> bytes = read_bytes(de.path());
        const std::string name = de.path().filename().string();
        std::vector<std::vector<uint8_t>> out;
        if (text) {
            out.push_back(bytes);
            if (target == "decode" && !bytes.empty()) {
                out.push_back(bytes);
                out.back()[0] ^= 0x80u;
            }
        } else {
            for (int messages : {0, 1}) out.push_back(reencoded(*t, bytes, messages));
            out.push_back(reencoded(*t, bytes, 0, true));
        }
        for (size_t k = 0; k < out.size(); ++k) {
            if (out[k].empty() || out[k].size() > kMaxKept) {
                ++left_out;
                continue;
            }
            if (!write_bytes(out_dir / (name + "-" + std::to_string(k)), out[k])) return 1;
            ++written;
        }
    }
    std::printf("%zu candidates written to %s, %zu left out (larger than %zu bytes)\n", written, out_dir.c_str(),
                left_out, kMaxKept);
    return 0;
}

// A text as the inside of a JSON string (control characters as \u00XX, quotes and backslashes escaped).
std::string printable_json(const char *text) {
    std::string out;
    for (const char *p = text; *p != '\0'; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (ch < 0x20 || ch == '"' || ch == '\\') {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", ch);
            out += esc;
        } else {
            out += *p;
        }
    }
    return out;
}

// ---------------------------------------------------------------- hand-made candidates

// Inputs written by hand toward what the fuzzers reach seldom, for the kept corpora to choose from
// (scripts/fuzz-keep.sh --hand): out_dir/<target>/ for each target.
//   exports  every hand-written function with each of the values its conversions and tests tell apart, and
//            every function without a node and without a tree
//   decode   native data whose counters the statistics read sums into what the operational read published
//   device   a device with more sub-interfaces than the enumeration holds in its frame, and long index texts
int hand_candidates(const fs::path &out_dir) {
    yfwhost::reset_all();
    yfwhost::quiet();
    g_out = out_dir;
    const auto put = [&out_dir](const std::string &target, const std::string &name, const std::vector<uint8_t> &bytes) {
        const fs::path dir = out_dir / target;
        fs::create_directories(dir);
        return write_bytes(dir / name, bytes);
    };
    size_t written = 0;
    // exports: each hand-written entry, each value, messages off and on
    if (const ocif_fuzz::Target *t = ocif_fuzz::find_target("exports")) {
        static const char *const kValues[] = {
            "0", "1", "2", "3", "4", "5", "14", "15", "16", "-1", "4294967295", "",
            "active", "passive", "on", "off", "ACTIVE", "PASSIVE", "LACP", "STATIC", "FAST", "SLOW",
            "Bundle-Ether1", "Bundle-Ether1.100", "Eth0/1/2.5", "Eth0/1/3", "Eth0_1_2", "Loopback5",
            "Eth0/1/2.0000000000005", "openconfig-lacp", "im-state-up", "im-state-admin-down",
        };
        yfwhost::Session s(YFW_MAP_OP_CODE_GET);
        const size_t hand = ocif_fuzz::export_hand_written();
        for (size_t i = 0; i < hand; ++i) {
            const ocif_fuzz::Entry &e = t->entries[i];
            const bool edit = e.usual_op == YFW_MAP_OP_CODE_EDIT_KEYS;
            for (size_t v = 0; v < sizeof kValues / sizeof kValues[0]; ++v) {
                for (bool messages : {false, true}) {
                    ocif_fuzz::Case c;
                    c.op_choice = edit ? kOpEdit : kOpGet;
                    c.keep_top = true;
                    c.messages = messages;
                    c.top = s.build(N("interface", kValues[v],
                                      {N("name", kValues[v]), N("index", "5"),
                                       N("state", {N("counters", {N("in-unicast-pkts", kValues[v])})})})
                                        .with_ns(edit ? OCIF_NS_OC_INTERFACES : OCIF_NS_PFI_IM_OPER));
                    std::vector<uint8_t> bytes = ocif_fuzz::encode(c);
                    const std::vector<uint8_t> sel = ocif_fuzz::selector_of(*t, e, false);
                    bytes.insert(bytes.begin(), sel.begin(), sel.end());
                    if (!put("exports", std::string(e.walker) + "-" + std::to_string(v) + (messages ? "-m" : ""), bytes))
                        return 1;
                    ++written;
                }
            }
        }
        // every entry without a node and without a tree, messages off and on: each handler's argument check
        for (const ocif_fuzz::Entry &e : t->entries) {
            const bool edit = e.usual_op == YFW_MAP_OP_CODE_EDIT_KEYS;
            for (uint8_t args : {uint8_t{0x01}, uint8_t{0x02}}) {
                for (bool messages : {false, true}) {
                    ocif_fuzz::Case c;
                    c.op_choice = edit ? kOpEdit : kOpGet;
                    c.keep_top = true;
                    c.args = args;
                    c.messages = messages;
                    c.top = s.build(N("interface", "Eth0/1/2"));
                    std::vector<uint8_t> bytes = ocif_fuzz::encode(c);
                    const std::vector<uint8_t> sel = ocif_fuzz::selector_of(*t, e, false);
                    bytes.insert(bytes.begin(), sel.begin(), sel.end());
                    if (!put("exports", std::string(e.walker) + (args == 1 ? "-no-node" : "-no-tree") + (messages ? "-m" : ""),
                             bytes))
                        return 1;
                    ++written;
                }
            }
        }
    }
    // tree targets: requests of particular shapes, words and faults
    {
        yfwhost::Session s(YFW_MAP_OP_CODE_EDIT_KEYS);
        const std::string oc_if = OCIF_NS_OC_INTERFACES;
        const std::string long_name(60, 'E');
        struct Made {
            const char *target;
            const char *name;
            Spec tree;
            uint32_t op_choice;
            bool expand_all;
            std::vector<std::pair<const char *, uint32_t>> faults;  // later faults: operation, its call (from 1)
            const char *fn = nullptr;  // the exports target's function
        };
        auto subif = [](const char *index, std::initializer_list<Spec> more) {
            Spec e = N("subinterface", {N("index", index)});
            e.kids.insert(e.kids.end(), more.begin(), more.end());
            return N("subinterfaces", {e});
        };
        auto iface = [&oc_if](const std::string &name, std::initializer_list<Spec> kids) {
            Spec e = N("interface", {N("name", name)});
            e.kids.insert(e.kids.end(), kids.begin(), kids.end());
            return N("interfaces", {e}).with_ns(oc_if);
        };
        std::vector<Made> made = {
            {"edit_interfaces", "config-two-names",
             iface("Eth0/1/2", {N("config", {N("name"), N("name", "Eth0/1/2"),
                                             N("type", "ethernetCsmacd").with_id_ns(OCIF_NS_IANA_IF_TYPE)})}),
             kOpEdit, false, {}},
            {"edit_interfaces", "subif-name-too-long",
             iface(long_name, {subif("12345", {N("config", {N("index", "12345")})})}), kOpEdit, false, {}},
            {"edit_interfaces", "subif-two-bare-keys",
             N("interfaces", {N("interface", {N("name", "Eth0/1/2"),
                                              N("subinterfaces", {N("subinterface", {N("index"), N("index")})})})})
                 .with_ns(oc_if),
             kOpGet, false, {}},
            {"edit_interfaces", "subif-ip",
             iface("Eth0/1/2", {subif("5", {N("ipv4", {N("enabled", "true")}).with_ns(OCIF_NS_OC_IP),
                                            N("ipv6", {N("enabled", "true")}).with_ns(OCIF_NS_OC_IP),
                                            N("other", {N("enabled", "true")}).with_ns(OCIF_NS_OC_IP)})}),
             kOpEdit, false, {}},
            {"edit_interfaces", "subif-index-expanding", iface("Eth0/1/2", {subif("5", {N("config", {N("index", "5")})})}),
             kOpEdit, true, {}},
            {"edit_interfaces", "subifs-count-unsaid-name-none",
             iface("Eth0/1/3", {N("subinterfaces", {N("subinterface")})}), kOpGetConfig, false,
             {{"sysdb_find.count", 1}, {"sysdb_list_next.none", 1}}},
            {"edit_interfaces", "subifs-no-list", iface("Eth0/1/3", {N("subinterfaces", {N("subinterface")})}),
             kOpGetConfig, false, {{"sysdb_find.none", 1}}},
            {"edit_interfaces", "subif-config-index-too-long",
             iface(long_name, {N("subinterfaces", {N("subinterface", {N("config", {N("index", "12345")})})})}), kOpGet,
             false, {}},
            {"exports", "config-index-expanding", N("index", "5").with_ns(oc_if), kOpEdit, true, {},
             "ymap_oq_ocif_openconfiginterfaces_leaf_lvla_interfaces_config_index"},
            {"edit_interfaces", "subifs-no-list-delete",
             iface("Eth0/1/3", {N("subinterfaces", {N("subinterface").with_op(YFW_MAP_OP_DELETE)})}), kOpEdit, false,
             {{"sysdb_find.none", 1}}},
        };
        for (const Made &m : made) {
            const ocif_fuzz::Target *t = ocif_fuzz::find_target(m.target);
            const ocif_fuzz::Entry *entry = t != nullptr && !t->entries.empty() ? &t->entries.front() : nullptr;
            if (m.fn != nullptr && t != nullptr)
                for (const ocif_fuzz::Entry &e : t->entries)
                    if (std::strcmp(e.walker, m.fn) == 0) entry = &e;
            for (bool messages : {false, true}) {
                ocif_fuzz::Case c;
                c.op_choice = m.op_choice;
                c.keep_top = true;
                c.messages = messages;
                if (m.expand_all) {
                    c.have_words = true;
                    c.expand_all = YFW_MAP_EXPAND_ALL;
                }
                for (const auto &[op, call] : m.faults) {
                    ocif_fuzz::Fault f;
                    for (size_t i = 0; i < ocif_fuzz::fault_ops().size(); ++i)
                        if (std::strcmp(ocif_fuzz::fault_ops()[i], op) == 0) f.op = static_cast<uint8_t>(i);
                    f.call = call - 1;
                    f.times = 1;
                    c.later.push_back(f);
                }
                c.top = s.build(m.tree);
                std::vector<uint8_t> bytes = ocif_fuzz::encode(c);
                if (entry != nullptr) {
                    const std::vector<uint8_t> sel = ocif_fuzz::selector_of(*t, *entry, false);
                    bytes.insert(bytes.begin(), sel.begin(), sel.end());
                }
                if (!put(m.target, std::string(m.name) + (messages ? "-m" : ""), bytes)) return 1;
                ++written;
            }
        }
    }
    // decode: the operational read publishes a counter's native text, the statistics read adds its sum to it
    for (const char *published : {" \t12x", "\x01 12", "99999999999999999999999", "18446744073709551615", "12"}) {
        const std::string json = std::string(R"({"Zarvo-KEL-QV-pfi-im-cmd-oper:interfaces":{"interface-qv":{"interface":[)") +
                                 R"({"interface-name":"Eth0/1/2","interface-statistics":{"full-interface-stats":)" +
                                 R"({"bytes-sent":")" + printable_json(published) + R"(","bytes-received":"7"}}}]}},)" +
                                 R"("Zarvo-KEL-QV-infra-statsd-oper:infra-statistics":{"interfaces":{"interface":[)" +
                                 R"({"interface-name":"Eth0/1/2","protocols":{"protocol":[)" +
                                 R"({"protocol-name":"IPV4_UNICAST","bytes-sent":"5","bytes-received":"18446744073709551615"},)" +
                                 R"({"protocol-name":"IPV6_UNICAST","bytes-sent":"6","bytes-received":"9"}]}}]}}})";
        for (uint8_t sel : {uint8_t{0x02}, uint8_t{0x82}}) {
            std::vector<uint8_t> bytes = {sel};
            bytes.insert(bytes.end(), json.begin(), json.end());
            if (!put("decode", "published-" + std::to_string(written) + "-" + std::to_string(sel), bytes)) return 1;
            ++written;
        }
    }
    // device: more sub-interfaces than the enumeration holds in its frame, index texts longer than an index's digits
    for (const char *form : {"Eth0/1/2.%u", "Eth0/1/2.00000000000%u"}) {
        std::string subs;
        for (unsigned k = 1; k <= 70; ++k) {
            char one[64];
            std::snprintf(one, sizeof one, form, k);
            subs += std::string(k > 1 ? "," : "") + "\"" + one + "\"";
        }
        const std::string json = R"({"interfaces":[{"name":"Eth0/1/2","ifindex":3}],"subinterfaces":{"Eth0/1/2":[)" + subs +
                                 "]}}";
        if (!put("device", "many-subinterfaces-" + std::to_string(written), {json.begin(), json.end()})) return 1;
        ++written;
    }
    std::printf("%zu hand-made candidates written below %s\n", written, out_dir.c_str());
    return 0;
}

// The fault sweep: for each input of in_dir of a tree target (up to kSweepInput bytes), the calls its run
// makes of each operation the fault table holds are counted, and for each operation an input is written with a
// later fault at each of its calls (up to kSweepCalls of them, spread over all), messages on and off: so that a
// platform call failing half-way through a walk is tried at every place the walk makes one.
constexpr size_t kSweepInput = 8192;
constexpr uint64_t kSweepCalls = 6;

int fault_sweep(const std::string &target, const fs::path &in_dir, const fs::path &out_dir) {
    const ocif_fuzz::Target *t = ocif_fuzz::find_target(target);
    if (t == nullptr) {
        std::fprintf(stderr, "no tree target %s\n", target.c_str());
        return 2;
    }
    fs::create_directories(out_dir);
    const std::vector<const char *> &ops = ocif_fuzz::fault_ops();
    size_t written = 0, inputs = 0;
    for (const auto &de : fs::directory_iterator(in_dir)) {
        if (!de.is_regular_file() || de.file_size() > kSweepInput) continue;
        const std::vector<uint8_t> bytes = read_bytes(de.path());
        ++inputs;
        std::vector<uint64_t> counts(ops.size(), 0);
        yfwhost::count_calls(true);
        ocif_fuzz::run(*t, bytes.data(), bytes.size(), [&](const ocif_fuzz::Outcome &, yfwhost::Session &) {
            for (size_t i = 0; i < ops.size(); ++i) counts[i] = yfwhost::calls_counted(ops[i]);
        });
        yfwhost::count_calls(false);
        const uint8_t *data = bytes.data();
        size_t size = bytes.size();
        bool entry_tree = false;
        const ocif_fuzz::Entry *e = ocif_fuzz::select(*t, data, size, entry_tree);
        ocif_fuzz::Arena arena;
        ocif_fuzz::Case c;
        ocif_fuzz::decode(data, size, arena, c, t->steps);
        if (c.later.size() > 2) c.later.resize(2);
        const std::vector<uint8_t> sel = ocif_fuzz::selector_of(*t, *e, entry_tree);
        const std::string name = de.path().filename().string();
        for (size_t i = 0; i < ops.size(); ++i) {
            const uint64_t n = counts[i];
            const uint64_t tries = std::min(n, kSweepCalls);
            // A service's refusal everywhere; an itree failure where the itree stack answers; the status by which
            // a list handler skips its entry, passed up by whatever answers it.
            std::vector<std::pair<uint8_t, uint32_t>> statuses = {{2, 0}, {7, YFW_MAP_SKIP_ENTRY}};
            if (std::strstr(ops[i], "itree") != nullptr) statuses.push_back({3, 0});
            for (uint64_t k = 0; k < tries; ++k) {
                const uint64_t call = tries > 1 ? k * (n - 1) / (tries - 1) : 0;  // spread from the first to the last
                for (const auto &[status, word] : statuses) {
                    ocif_fuzz::Case f = c;
                    ocif_fuzz::Fault fault;
                    fault.op = static_cast<uint8_t>(i);
                    fault.call = static_cast<uint32_t>(std::min<uint64_t>(call, UINT32_MAX));
                    fault.times = 1;
                    fault.status = status;
                    fault.word = word;
                    f.later.push_back(fault);
                    for (bool messages : {false, true}) {
                        f.messages = messages;
                        std::vector<uint8_t> enc = ocif_fuzz::encode(f);
                        enc.insert(enc.begin(), sel.begin(), sel.end());
                        if (enc.size() > kMaxKept) continue;
                        if (!write_bytes(out_dir / (name + "-" + std::to_string(i) + "-" + std::to_string(call) + "-" +
                                                    std::to_string(status) + (messages ? "-m" : "")),
                                         enc))
                            return 1;
                        ++written;
                    }
                }
            }
        }
    }
    std::printf("%zu inputs swept, %zu candidates written to %s\n", inputs, written, out_dir.c_str());
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 5 && std::string(argv[1]) == "--keep") return keep(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::string(argv[1]) == "--exports") return exports_for(argv[2], argv[3]);
    if (argc == 5 && std::string(argv[1]) == "--candidates") return candidates(argv[2], argv[3], argv[4]);
    if (argc == 5 && std::string(argv[1]) == "--fault-sweep") return fault_sweep(argv[2], argv[3], argv[4]);
    if (argc == 3 && std::string(argv[1]) == "--hand") return hand_candidates(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: %s <source-dir> | --keep <target> <input> <output> | --exports <source-dir> <names> |"
                     " --candidates <target> <run-corpus> <out-dir> | --fault-sweep <target> <in-dir> <out-dir> |"
                     " --hand <out-dir>\n",
                     argv[0]);
        return 2;
    }
    const fs::path src = argv[1];
    g_out = src / "fuzz";
    yfwhost::reset_all();
    yfwhost::quiet();
    examples(src / "examples");
    native_trees();
    sequences();
    const std::vector<ocif_fuzz::Row> rows = ocif_fuzz::read_rows(OCIF_FUZZ_ROWS);
    if (rows.empty()) {
        std::fprintf(stderr, "cannot read the generator's rows %s\n", OCIF_FUZZ_ROWS);
        return 1;
    }
    schema_seeds(rows);
    wide_and_operations_seeds();
    decode_seeds(src / "examples");
    device_seeds(src / "examples");
    exports_seeds();
    std::printf("%zu seeds written below %s\n", g_written, g_out.c_str());
    return 0;
}
