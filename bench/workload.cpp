// Generators of the benchmark workloads (see workload.h).
#include "workload.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "floor.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "yfwhost/host.h"

namespace ocifbench {

// ---------------------------------------------------------------- arena

NodeArena::~NodeArena() {
    // Frees whole blocks and text chunks, so every tag, value and child pointer of the tree dies
    // with the arena. Nothing is freed record by record.
    for (auto &b : blocks_) free(b.base);
    for (auto *s : saved_) free(s);
    for (char *t : texts_) free(t);
}

// Hands out count adjacent records, as a children array needs. Blocks come zeroed from calloc and
// never move or grow, so earlier pointers stay valid while new blocks are added. A count of 0
// yields null.
yfw_map_node *NodeArena::nodes(size_t count) {
    if (count == 0) return nullptr;
    // When the last block has too little room, its tail is left unused and a new block starts. A
    // request for 100000 records, more than the usual 65536, gets a block of exactly that size.
    if (blocks_.empty() || blocks_.back().cap - blocks_.back().used < count) {
        constexpr size_t kBlock = 1u << 16;
        size_t cap = count > kBlock ? count : kBlock;
        auto *base = static_cast<yfw_map_node *>(calloc(cap, sizeof(yfw_map_node)));
        if (!base) throw std::bad_alloc();
        blocks_.push_back(Block{base, 0, cap});
    }
    Block &b = blocks_.back();
    yfw_map_node *p = b.base + b.used;
    b.used += count;
    used_nodes_ += count;
    return p;
}

// Copies n bytes and adds the terminator, so s itself need not be terminated. Texts are packed one
// after the other; a chunk without room for n + 1 bytes is left as it is and a new one begun,
// large enough for a text longer than kChunk.
char *NodeArena::text(const char *s, size_t n) {
    if (n + 1 > text_room_) {
        constexpr size_t kChunk = 1u << 20;
        size_t sz = n + 1 > kChunk ? n + 1 : kChunk;
        text_cur_ = static_cast<char *>(malloc(sz));
        if (!text_cur_) throw std::bad_alloc();
        texts_.push_back(text_cur_);
        text_room_ = sz;
    }
    char *p = text_cur_;
    memcpy(p, s, n);
    p[n] = '\0';
    text_cur_ += n + 1;
    text_room_ -= n + 1;
    return p;
}

// Takes a snapshot of the records in use, replacing any earlier one. The copy is flat: pointers
// between records stay right after a restore because the blocks keep their addresses. Text bytes
// are not copied, so a change made inside a text is not undone.
void NodeArena::save() {
    for (auto *s : saved_) free(s);
    saved_.clear();
    for (auto &b : blocks_) {
        // The extra byte keeps the size above zero, since malloc(0) may return null and would pass
        // for a failure.
        auto *copy = static_cast<yfw_map_node *>(malloc(b.used * sizeof(yfw_map_node) + 1));
        if (!copy) throw std::bad_alloc();
        memcpy(copy, b.base, b.used * sizeof(yfw_map_node));
        saved_.push_back(copy);
    }
}

// The length comes from the block's present use, not from the time of the snapshot, so no nodes
// may be taken between save() and restore().
void NodeArena::restore() {
    for (size_t i = 0; i < saved_.size() && i < blocks_.size(); ++i)
        memcpy(blocks_[i].base, saved_[i], blocks_[i].used * sizeof(yfw_map_node));
}

// Counts the record itself and everything below it. Children count only when both the flag and the
// pointer are set, so a cleared flag hides the whole subtree.
size_t count_nodes(const yfw_map_node *top) {
    if (!top) return 0;
    size_t n = 1;
    if ((top->flags & YFW_MAP_NF_CHILDREN) && top->children)
        for (uint32_t i = 0; i < top->child_count; ++i) n += count_nodes(&top->children[i]);
    return n;
}

namespace {

// ---------------------------------------------------------------- templates

// Where a template leaf takes its value from.
enum Slot : int {
    // Below kFixed, so no branch in fill() picks a value and the leaf keeps a null value without
    // the value flag.
    kNone = -1,
    kFixed = 0,    // the template's own text
    kName,         // the interface's name
    kParent,       // its parent's name (sub-interfaces)
    kDescr,        // its description
    kIndex,        // its sub-interface index
    kBundleId,     // bundle id of a member port ("12")
    kBundleName,   // bundle name of a member port ("Bundle-Ether12")
    kState,        // "im-state-up", or admin-down on every fourth
    kEnabled,      // "true", or "false" on every fourth
    kIfIndex,      // the interface index
    // Must stay last: it sizes Inst::text, whose indexes are the slots before it.
    kCounter,      // a counter value from the pool
};

// A template record. A tree of these is built once per workload and read for every interface;
// fill() turns it into nodes, and just the slot values differ from one interface to the next. The
// setters return the object itself so that they can be chained inside a nested template.
struct T {
    const char *tag = nullptr;
    const char *fixed = nullptr;
    int slot = kNone;
    const char *ns = nullptr;      // none: the parent's
    const char *id_ns = nullptr;   // identity namespace of the value
    bool entry = false;            // a list entry (schema_kind 4, as the decoder marks an array element)
    std::vector<T> kids;

    T &in(const char *n) {
        ns = n;
        return *this;
    }
    T &identity(const char *n) {
        id_ns = n;
        return *this;
    }
    T &list() {
        entry = true;
        return *this;
    }
};

// Keeps the pointer, not a copy, so v must outlive the template; the callers pass literals or
// entries of kSubIndex.
T L(const char *tag, const char *v) {
    T t;
    t.tag = tag;
    t.fixed = v;
    t.slot = kFixed;
    return t;
}
T V(const char *tag, int slot) {
    T t;
    t.tag = tag;
    t.slot = slot;
    return t;
}
T K(const char *tag) { return V(tag, kCounter); }   // a counter leaf
T E(const char *tag) {                              // a leaf without value
    T t;
    t.tag = tag;
    return t;
}
T C(const char *tag, std::vector<T> kids) {
    T t;
    t.tag = tag;
    t.kids = std::move(kids);
    return t;
}

// Values of one interface.
struct Inst {
    // Indexed by Slot. A null entry, such as the parent of a physical port, gives a leaf without
    // value.
    const char *text[kCounter] = {};
    uint32_t seed = 0;
    // Moves on with each counter leaf filled, so the order of the leaves in a template decides
    // which pool value each one gets.
    uint32_t next_counter = 0;
};

// Counter values: decimal texts of 1 to 12 digits.
const std::vector<std::string> &counter_pool() {
    // Built once from a fixed start value, so every run sees the same texts and workloads can be
    // compared between runs.
    static const std::vector<std::string> pool = [] {
        std::vector<std::string> v;
        uint64_t x = 0x9e3779b97f4a7c15ull;
        for (int i = 0; i < 4096; ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            uint64_t mod = 1;
            // The limit runs through 10, 100 and so on up to 10^12 as i goes from 0 to 11, then
            // starts again. A remainder may be shorter than its limit allows.
            for (int d = 0; d < 1 + i % 12; ++d) mod *= 10;
            v.push_back(std::to_string(x % mod));
        }
        return v;
    }();
    return pool;
}

// A text of the record's own, as a decoder copies every tag and value out of its input.
char *own(NodeArena &a, const char *s) { return a.text(s, strlen(s)); }

// Writes template t and everything below it into out, which must be a zeroed record because fields
// without a source are left alone. The namespace is passed down, so a child without its own takes
// the nearest one above. In is shared by the whole tree, which keeps its counter running from
// branch to branch.
void fill(const T &t, yfw_map_node *out, const char *parent_ns, Inst &in, NodeArena &a) {
    out->tag = own(a, t.tag);
    out->flags = YFW_MAP_NF_TAG;
    const char *ns = t.ns ? t.ns : parent_ns;
    if (ns) {
        // The namespace is not copied: the record points at the caller's constant, which must
        // outlive the tree. Tags and values get copies of their own.
        out->ns = const_cast<char *>(ns);
        out->flags |= YFW_MAP_NF_NS;
    }
    const char *v = nullptr;
    if (t.slot == kFixed) {
        v = t.fixed;
    } else if (t.slot == kCounter) {
        const auto &pool = counter_pool();
        // The index depends on the interface and on the leaf's place in its tree, so the same
        // interface gets the same numbers on every build. For interface 0 the first counter leaf
        // reads pool[0] and the second pool[3639], which is 40503 % 4096.
        v = pool[(in.seed * 2654435761u + in.next_counter++ * 40503u) % pool.size()].c_str();
    } else if (t.slot > kFixed) {
        // Counters were taken out above, so the slot is below kCounter and within the array.
        v = in.text[t.slot];
    }
    if (v) {
        out->value = own(a, v);
        out->flags |= YFW_MAP_NF_VALUE;
    }
    if (t.id_ns) yfwhost::set_identity_ns(out, t.id_ns);
    if (t.entry) out->schema_kind = YFW_MAP_KIND_LIST_ENTRY;
    if (!t.kids.empty()) {
        // All siblings are reserved in one go before any is filled, since filling a child takes
        // further nodes from the arena and would break up the array.
        yfw_map_node *arr = a.nodes(t.kids.size());
        out->children = arr;
        out->child_count = static_cast<uint32_t>(t.kids.size());
        out->flags |= YFW_MAP_NF_CHILDREN;
        for (size_t i = 0; i < t.kids.size(); ++i) fill(t.kids[i], &arr[i], ns, in, a);
    }
}

// A container record (tag, ns) with count zeroed children; returns them.
yfw_map_node *container(yfw_map_node *n, const char *tag, const char *ns, size_t count, NodeArena &a) {
    n->tag = own(a, tag);
    n->flags = YFW_MAP_NF_TAG;
    if (ns) {
        n->ns = const_cast<char *>(ns);
        n->flags |= YFW_MAP_NF_NS;
    }
    if (count == 0) return nullptr;
    yfw_map_node *arr = a.nodes(count);
    n->children = arr;
    n->child_count = static_cast<uint32_t>(count);
    n->flags |= YFW_MAP_NF_CHILDREN;
    return arr;
}

// ---------------------------------------------------------------- the device

struct Names {
    // Parallel lists, one element per interface. A physical port p stands at position p * 3, with
    // its two sub-interfaces at p * 3 + 1 and p * 3 + 2.
    std::vector<const char *> name, parent, descr, index;
    std::vector<uint32_t> port;   // position of the physical port
};

constexpr size_t kPortsPerSlot = 48;
const char *const kSubIndex[2] = {"100", "200"};

// Rests on the order make_names() keeps: every third position, from 0 on, is a physical port.
bool is_sub(size_t i) { return i % 3 != 0; }

// Every interface of a device of n interfaces, in the device's order.
Names make_names(size_t n, NodeArena &a) {
    Names r;
    size_t ports = physical_count(n);
    char buf[96];
    for (size_t p = 0; p < ports; ++p) {
        // Port 50 becomes "Eth0/1/2", with slot 50 / 48 and port 50 % 48, and its description
        // reads "port 50 to rack 1".
        int len = snprintf(buf, sizeof buf, "Eth0/%zu/%zu", p / kPortsPerSlot, p % kPortsPerSlot);
        const char *phys = a.text(buf, static_cast<size_t>(len));
        len = snprintf(buf, sizeof buf, "port %zu to rack %zu", p, p / 40);
        r.name.push_back(phys);
        r.parent.push_back(nullptr);
        r.descr.push_back(a.text(buf, static_cast<size_t>(len)));
        r.index.push_back(nullptr);
        r.port.push_back(static_cast<uint32_t>(p));
        for (const char *ix : kSubIndex) {
            len = snprintf(buf, sizeof buf, "%s.%s", phys, ix);
            r.name.push_back(a.text(buf, static_cast<size_t>(len)));
            // Shares the port's text instead of copying it; fill() makes a copy for each record.
            r.parent.push_back(phys);
            len = snprintf(buf, sizeof buf, "customer %zu vlan %s", p, ix);
            r.descr.push_back(a.text(buf, static_cast<size_t>(len)));
            r.index.push_back(ix);
            r.port.push_back(static_cast<uint32_t>(p));
        }
    }
    return r;
}

// Collects the values for the interface at position i. Bundle, state and enabled follow the port,
// so a sub-interface always agrees with its parent, while the seed and the interface index follow
// i.
Inst inst_of(const Names &nm, size_t i, NodeArena &a) {
    Inst in;
    in.seed = static_cast<uint32_t>(i);
    in.text[kName] = nm.name[i];
    in.text[kParent] = nm.parent[i];
    in.text[kDescr] = nm.descr[i];
    in.text[kIndex] = nm.index[i];
    uint32_t port = nm.port[i];
    char buf[32];
    // Eight ports share a bundle: ports 0 to 7 get id 1, and port 8 starts id 2.
    int len = snprintf(buf, sizeof buf, "%u", port / 8 + 1);
    in.text[kBundleId] = a.text(buf, static_cast<size_t>(len));
    len = snprintf(buf, sizeof buf, "Bundle-Ether%u", port / 8 + 1);
    in.text[kBundleName] = a.text(buf, static_cast<size_t>(len));
    // Ports 3, 7, 11 and so on are down, the same test make_config_read() uses for its shutdown
    // leaf, so both workloads describe one device.
    in.text[kState] = port % 4 == 3 ? "im-state-admin-down" : "im-state-up";
    in.text[kEnabled] = port % 4 == 3 ? "false" : "true";
    // The same i + 10 that device_json() writes as ifindex; the two must change together.
    len = snprintf(buf, sizeof buf, "%zu", i + 10);
    in.text[kIfIndex] = a.text(buf, static_cast<size_t>(len));
    return in;
}

// ---------------------------------------------------------------- native templates

T oper_physical() {
    // Holds 22 counter leaves, each taking its own step through the pool. The final list() returns
    // a reference into the temporary, which is copied into the result before the temporary ends.
    return C("interface",
             {V("interface-name", kName), V("interface-handle", kName), L("interface-type", "IFT_ETHERNET"),
              V("state", kState), V("line-state", kState), L("mtu", "9014"), V("description", kDescr),
              V("if-index", kIfIndex), K("last-state-transition-time"), L("speed", "100000000"),
              L("bandwidth", "100000000"), C("mac-address", {L("address", "02:1a:2b:3c:4d:5e")}),
              C("data-rates", {K("input-data-rate"), K("input-packet-rate"), K("output-data-rate"),
                               K("output-packet-rate"), L("load-interval", "9"), L("bandwidth", "100000000")}),
              C("interface-statistics",
                {L("stats-type", "full"),
                 C("full-interface-stats",
                   {K("packets-received"), K("bytes-received"), K("packets-sent"), K("bytes-sent"),
                    K("multicast-packets-received"), K("broadcast-packets-received"), K("multicast-packets-sent"),
                    K("broadcast-packets-sent"), K("output-drops"), K("input-drops"), K("input-errors"),
                    K("output-errors"), K("unknown-protocol-packets-received"), K("crc-errors"),
                    K("carrier-transitions"), K("seconds-since-last-clear-counters"),
                    K("last-discontinuity-time")})})})
        .list();
}

// Lighter than the physical entry, with 9 counter leaves, no mac-address and no data-rates, and
// with the parent's name added.
T oper_sub() {
    return C("interface",
             {V("interface-name", kName), V("interface-handle", kName), L("interface-type", "IFT_VLAN_SUBIF"),
              V("parent-interface-name", kParent), V("state", kState), V("line-state", kState), L("mtu", "1518"),
              V("description", kDescr), V("if-index", kIfIndex), K("last-state-transition-time"),
              C("interface-statistics",
                {L("stats-type", "full"),
                 C("full-interface-stats",
                   {K("packets-received"), K("bytes-received"), K("packets-sent"), K("bytes-sent"),
                    K("multicast-packets-received"), K("broadcast-packets-received"), K("multicast-packets-sent"),
                    K("broadcast-packets-sent")})})})
        .list();
}

// Seven counter leaves. As the counter runs on, the first protocol of an interface uses steps 0 to
// 6 and the second steps 7 to 13.
T stats_protocol(const char *name) {
    return C("protocol", {L("protocol-name", name), K("bytes-received"), K("packets-received"), K("bytes-sent"),
                          K("packets-sent"), K("last-data-time"), K("input-data-rate"), K("output-data-rate")})
        .list();
}

T stats_interface() {
    return C("interface",
             {V("interface-name", kName),
              C("protocols", {stats_protocol("IPV4_UNICAST"), stats_protocol("IPV6_UNICAST")}),
              C("generic-counters", {K("packets-received"), K("bytes-received"), K("packets-sent"),
                                     K("bytes-sent"), K("input-errors"), K("output-errors")}),
              C("data-rate", {K("input-data-rate"), K("output-data-rate"), L("bandwidth", "100000000")})})
        .list();
}

// The optional parts are added in a fixed order, so the variants differ by whole records and not
// by the sequence of the shared ones. The ethernet and bundle-member parts carry their own
// namespaces, which the records below them inherit.
T config_physical(bool shutdown, bool member) {
    std::vector<T> k = {L("active", "act"), V("interface-name", kName), V("description", kDescr),
                        C("mtus", {C("mtu", {L("owner", "Eth"), L("mtu", "9000")}).list()})};
    // The presence of the leaf is the setting; it has no value.
    if (shutdown) k.push_back(E("shutdown"));
    k.push_back(C("ethernet", {C("carrier-delay", {L("carrier-delay-up", "100"), L("carrier-delay-down", "200")})})
                    .in(OCIF_NS_ETH_CFG));
    if (member)
        k.push_back(C("bundle-member", {C("id", {V("bundle-id", kBundleId), L("port-activity", "active")})})
                        .in(OCIF_NS_BUNDLEMGR_CFG));
    return C("interface-configuration", std::move(k)).list();
}

T config_sub(bool shutdown) {
    std::vector<T> k = {L("active", "act"), V("interface-name", kName), L("interface-mode-non-physical", "default"),
                        V("description", kDescr), C("mtus", {C("mtu", {L("owner", "sub_vlan"), L("mtu", "1518")}).list()})};
    if (shutdown) k.push_back(E("shutdown"));
    return C("interface-configuration", std::move(k)).list();
}

// ---------------------------------------------------------------- published templates

T edit_subinterface(const char *index) {
    // The order matters: make_config_edit() finds config as child 1 here and description as child
    // 1 of config.
    return C("subinterface", {L("index", index), C("config", {L("index", index), V("description", kDescr),
                                                              V("enabled", kEnabled)})})
        .list();
}

T edit_interface(bool member) {
    std::vector<T> k = {V("name", kName),
                        C("config", {V("name", kName), L("type", "ethernetCsmacd").identity(OCIF_NS_IANA_IF_TYPE),
                                     L("mtu", "9000"), V("description", kDescr), V("enabled", kEnabled)}),
                        C("hold-time", {C("config", {L("up", "100"), L("down", "200")})})};
    if (member) k.push_back(C("ethernet", {C("config", {V("aggregate-id", kBundleName).in(OCIF_NS_OC_AGGREGATE)})}).in(OCIF_NS_OC_ETHERNET));
    // Must be pushed last. The ethernet part is optional and shifts positions, so
    // make_config_edit() finds the sub-interfaces as the last child.
    k.push_back(C("subinterfaces", {edit_subinterface(kSubIndex[0]), edit_subinterface(kSubIndex[1])}));
    return C("interface", std::move(k)).list();
}

// Records the rounded interface count and not n, so that results per interface divide by what is
// really built.
Workload start(size_t n, uint32_t op_code) {
    Workload w;
    w.arena = std::make_unique<NodeArena>();
    w.op_code = op_code;
    w.interfaces = interface_count(n);
    return w;
}

// Must be the last step of a generator. The count walks the complete tree, and the snapshot for a
// mutating workload holds the records as they stand at this moment, so later changes would be lost
// on restore.
void finish(Workload &w) {
    w.nodes = 0;
    for (auto *t : w.tops) w.nodes += count_nodes(t);
    if (w.mutates) w.arena->save();
}

// The root walker a registration record names (read or edit).
yfw_map_walker_fn root_of(void (*reg)(yfw_map_reg_info *), bool read) {
    // Zeroed first, so a root the registration does not set comes back null.
    yfw_map_reg_info info{};
    reg(&info);
    return read ? info.read_root : info.edit_root;
}

}  // namespace

// Rounds up to whole groups of one port and two sub-interfaces: n = 10 gives 4 ports, and
// interface_count() then gives 12.
size_t physical_count(size_t n) { return (n + 2) / 3; }
size_t interface_count(size_t n) { return physical_count(n) * 3; }

// Describes the device that the workloads of the same n refer to, since names and order come from
// make_names() here as well. The local arena goes away on return; the text has been copied into j
// by then.
std::string device_json(size_t n) {
    NodeArena a;
    Names nm = make_names(n, a);
    std::string j = "{\"interfaces\":[";
    j.reserve(nm.name.size() * 96);
    char buf[256];
    for (size_t i = 0; i < nm.name.size(); ++i) {
        bool sub = is_sub(i);
        snprintf(buf, sizeof buf, "%s{\"name\":\"%s\",\"handle\":%zu,\"imtype\":%u,\"parse_kind\":%u,\"ifindex\":%zu}",
                 i ? "," : "", nm.name[i], i + 1, sub ? 135u : 15u, sub ? 0u : 2u, i + 10);
        j += buf;
    }
    j += "],\"subinterfaces\":{";
    // Steps from port to port. The list length is a multiple of three, so i + 1 and i + 2 exist
    // for every port.
    for (size_t i = 0; i < nm.name.size(); i += 3) {
        snprintf(buf, sizeof buf, "%s\"%s\":[\"%s\",\"%s\"]", i ? "," : "", nm.name[i], nm.name[i + 1],
                 nm.name[i + 2]);
        j += buf;
    }
    j += "}}";
    return j;
}

Workload make_oper_stats(size_t n) {
    Workload w = start(n, YFW_MAP_OP_CODE_GET);
    NodeArena &a = *w.arena;
    Names nm = make_names(n, a);
    // Built outside the loops, as every entry is filled from the same three trees.
    const T phys = oper_physical(), sub = oper_sub(), stats = stats_interface();

    yfw_map_node *oper = a.nodes(1);
    yfw_map_node *qv = container(oper, "interfaces", OCIF_NS_PFI_IM_OPER, 1, a);
    yfw_map_node *entries = container(qv, "interface-qv", OCIF_NS_PFI_IM_OPER, nm.name.size(), a);
    for (size_t i = 0; i < nm.name.size(); ++i) {
        // A new Inst for each entry starts the counter at 0 again, so an entry's numbers do not
        // depend on the entries before it.
        Inst in = inst_of(nm, i, a);
        fill(is_sub(i) ? sub : phys, &entries[i], OCIF_NS_PFI_IM_OPER, in, a);
    }

    yfw_map_node *st = a.nodes(1);
    yfw_map_node *ifs = container(st, "infra-statistics", OCIF_NS_STATSD_OPER, 1, a);
    entries = container(ifs, "interfaces", OCIF_NS_STATSD_OPER, nm.name.size(), a);
    for (size_t i = 0; i < nm.name.size(); ++i) {
        Inst in = inst_of(nm, i, a);
        fill(stats, &entries[i], OCIF_NS_STATSD_OPER, in, a);
    }

    // Tops, walkers and models are parallel: element 0 belongs to the interface tree and element 1
    // to the statistics tree, so their orders must match.
    w.tops = {oper, st};
    w.walkers = {root_of(yfw_map_reg_ocifmgr_oper, true), root_of(yfw_map_reg_ocifmgr_infrastats_oper, true)};
    w.models = {&ocif::walk::models::zarvo_kel_qv_pfi_im_cmd_oper_read,
                &ocif::walk::models::zarvo_kel_qv_infra_statsd_oper_read};
    finish(w);
    return w;
}

Workload make_config_read(size_t n) {
    Workload w = start(n, YFW_MAP_OP_CODE_GET_CONFIG);
    NodeArena &a = *w.arena;
    Names nm = make_names(n, a);
    const T tpl[6] = {config_physical(false, false), config_physical(false, true), config_physical(true, false),
                      config_physical(true, true),   config_sub(false),            config_sub(true)};
    yfw_map_node *top = a.nodes(1);
    yfw_map_node *entries = container(top, "interface-configurations", OCIF_NS_IFMGR_CFG, nm.name.size(), a);
    for (size_t i = 0; i < nm.name.size(); ++i) {
        Inst in = inst_of(nm, i, a);
        bool shutdown = nm.port[i] % 4 == 3;
        // Port 2 takes tpl[0], port 1 the bundle member tpl[1], and port 7, odd and shut down,
        // tpl[3]. The sub-interfaces of port 7 take tpl[5].
        const T &t = is_sub(i) ? tpl[4 + (shutdown ? 1 : 0)] : tpl[(shutdown ? 2 : 0) + (nm.port[i] % 2)];
        fill(t, &entries[i], OCIF_NS_IFMGR_CFG, in, a);
    }
    w.tops = {top};
    w.walkers = {root_of(yfw_map_reg_ocifmgr_conf, true)};
    w.models = {&ocif::walk::models::zarvo_kel_qv_ifmgr_cfg_read};
    finish(w);
    return w;
}

Workload make_config_edit(size_t n) {
    Workload w = start(n, YFW_MAP_OP_CODE_EDIT_KEYS);
    w.mutates = true;
    NodeArena &a = *w.arena;
    Names nm = make_names(n, a);
    const T tpl[2] = {edit_interface(false), edit_interface(true)};
    const size_t ports = physical_count(n);
    yfw_map_node *top = a.nodes(1);
    yfw_map_node *entries = container(top, "interfaces", OCIF_NS_OC_INTERFACES, ports, a);
    for (size_t p = 0; p < ports; ++p) {
        // Entries stand for ports alone, so p * 3 leads to the port's position in the names; its
        // sub-interfaces are nested inside the entry.
        Inst in = inst_of(nm, p * 3, a);
        // Odd ports are bundle members.
        fill(tpl[p % 2], &entries[p], OCIF_NS_OC_INTERFACES, in, a);
        // The template gives every description the port's; each sub-interface takes its own.
        yfw_map_node *subs = &entries[p].children[entries[p].child_count - 1];
        for (uint32_t s = 0; s < subs->child_count && s < 2; ++s) {
            // Child 1 of a sub-interface is its config, and child 1 of that is the description, as
            // laid out in edit_subinterface().
            yfw_map_node *cfg = &subs->children[s].children[1];
            // Replaces the pointer; the value flag is already set by fill(). For port 2 the two
            // texts come from positions 7 and 8. This has to happen before finish(), so that the
            // snapshot includes it.
            cfg->children[1].value = own(a, nm.descr[p * 3 + 1 + s]);
        }
    }
    w.tops = {top};
    w.walkers = {root_of(yfw_map_reg_ocifmgr_conf, false)};
    w.models = {&ocif::walk::models::openconfig_interfaces_edit};
    finish(w);
    return w;
}

Workload make_get_filter(size_t n) {
    Workload w = start(n, YFW_MAP_OP_CODE_GET);
    w.mutates = true;
    NodeArena &a = *w.arena;
    Names nm = make_names(n, a);
    // Each entry holds nothing but its name. Where name is the key of the list row, the floor
    // walks it as a keys-only entry and adds the row's expansion.
    const T entry = C("interface", {V("name", kName)});
    const size_t ports = physical_count(n);
    yfw_map_node *top = a.nodes(1);
    yfw_map_node *entries = container(top, "interfaces", OCIF_NS_OC_INTERFACES, ports, a);
    for (size_t p = 0; p < ports; ++p) {
        Inst in = inst_of(nm, p * 3, a);
        fill(entry, &entries[p], OCIF_NS_OC_INTERFACES, in, a);
    }
    w.tops = {top};
    // A get, but walked by the edit root and the edit model, because the filter is written in the
    // published tree and not in the native one.
    w.walkers = {root_of(yfw_map_reg_ocifmgr_conf, false)};
    w.models = {&ocif::walk::models::openconfig_interfaces_edit};
    finish(w);
    return w;
}

}  // namespace ocifbench
