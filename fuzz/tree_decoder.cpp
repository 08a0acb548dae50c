// The structure-aware decoder of the fuzz targets (layout in tree_decoder.h).
#include "tree_decoder.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "ocifmgr/namespaces.h"
#include "yfwhost/host.h"

namespace ocif_fuzz {

// ---------------------------------------------------------------- tables

const std::vector<const char *> &schema_tags() {
    static const std::vector<const char *> tags = {
#include "fuzz_tags.inc"
    };
    return tags;
}

const std::vector<const char *> &known_namespaces() {
    static const std::vector<const char *> ns = {
        OCIF_NS_OC_INTERFACES, OCIF_NS_OC_AGGREGATE, OCIF_NS_OC_LACP,     OCIF_NS_OC_ETHERNET,
        OCIF_NS_OC_VLAN,       OCIF_NS_OC_IP,        OCIF_NS_IANA_IF_TYPE, OCIF_NS_IFMGR_CFG,
        OCIF_NS_ETH_CFG,       OCIF_NS_BUNDLEMGR_CFG, OCIF_NS_PFI_IM_OPER, OCIF_NS_STATSD_OPER,
        OCIF_NS_BUNDLEMGR_OPER, OCIF_NS_MDRV_LIB_CFG, OCIF_NS_L2_ETH_CFG,  OCIF_NS_IPV4_IO_CFG,
        OCIF_NS_IPV6_MA_CFG,   OCIF_NS_IPV6_ND_CFG,  "",                   OCIF_NS_NATIVE_BASE,
    };
    return ns;
}

const std::vector<const char *> &known_values() {
    static const std::vector<const char *> v = {
        "true", "false", "", "0", "1", "10", "100", "1500", "9000", "65535", "4294967295", "4294967296",
        "18446744073709551615", "18446744073709551616", "-1", "act", "on", "inherit", "pre",
        "Eth0/1/2", "Eth0/1/3", "Eth0/0/1", "Eth0/1/3.10", "Eth0/1/3.20", "Eth0/1/2.5", "Bundle-Ether1",
        "Bundle-Ether1.100", "Bundle-Ether5", "Loopback5", "Eth0_1_2", "Eth", "Bundle-Ether", "Eth0/1/2.",
        ".", "/", "Eth0/1/2.4294967296",
        "ACTIVE", "PASSIVE", "LACP", "STATIC", "FAST", "SLOW", "IN_SYNC", "OUT_SYNC", "LONG", "SHORT",
        "UP", "DOWN", "TESTING", "UNKNOWN", "IPV4_UNICAST", "IPV6_UNICAST", "active", "passive",
        "ethernetCsmacd", "ieee8023adLag", "softwareLoopback", "l2vlan", "propVirtual", "other",
        "iana-if-type:ethernetCsmacd", "im-state-up", "im-state-down", "im-state-admin-down",
        "im-state-shutdown", "im-state-not-ready", "im-state-operational", "im-state-last", "default",
        "00:11:22:33:44:55", "%s%s%s%n", "interfaces", "interface",
    };
    return v;
}

// Operations the stand-in can fail (yfwhost::fail) and plug-in functions
// whose status it can set (yfwhost::set_plugin_status; their names start
// with "ymap_").  Appended only: an input names an entry by its index.
namespace {
bool is_plugin(const char *op) { return std::strncmp(op, "ymap_", 5) == 0; }
}  // namespace

const std::vector<const char *> &fault_ops() {
    static const std::vector<const char *> ops = {
        "yfw_strdup",
        "ubo_named_calloc_",
        "yfw_map_datatree_add_path_flagged",
        "yfw_map_search_list",
        "yfw_map_search_or_add_list",
        "imc_interface_find",
        "imc_interface_find.response",
        "sysdb_find",
        "yfw_map_get_node_info",
        "yfw_map_util_itree_stack_push",
        "yfw_map_update_current_list_node",
        "yfw_map_copy_trim_path_list_ctx",
        "ifname_to_index",
        "convert_ifmibtype_to_string",
        "yfw_map_check_oc_leafref",
        "yfw_map_validate_data_ns",
        "yfw_map_add_to_node_hierarchy",
        "imc_interface_get_type",
        "imc_ifname_parse",
        "yfw_map_util_itree_stack_peak",
        "yfw_map_util_itree_stack_peak_level",
        "sysdb_list_next",
        "yfw_map_datatree_add_data_ns",
        "yfw_add_to_output_list_ctx",
        "imc_s_interface_get_flags",
        "yfw_map_util_itree_stack_pop",
        "yfw_map_remove_from_node_hierarchy",
        // plug-in stand-ins
        "ymap_oq_oc_ethernet_openconfigifethernet_augment_lvla_interface",
        "ymap_qo_oc_ethernet_zarvokelqvmdrvlibcfg_augment_lvla_interface_configuration",
        "ymap_qo_oc_ethernet_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration",
        "ymap_oq_oc_ethernet_interface_create_defaults",
        "ymap_qo_oc_ethernet_get_interface_defaults",
        "ymap_oq_oc_vlan_openconfigvlan_augment_lvla_subinterface",
        "ymap_qo_oc_vlan_zarvokelqvl2ethinfracfg_augment_lvla_interface_configuration",
        "ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface",
        "ymap_oq_ocifip_openconfigifip_augment_lvlb_subinterface",
        "ymap_qo_ocifip_zarvokelqvipv4iocfg_augment_lvla_interface_configuration",
        "ymap_qo_ocifip_zarvokelqvipv6macfg_augment_lvla_interface_configuration",
        "ymap_qo_ocifip_zarvokelqvipv6ndcfg_augment_lvla_interface_configuration",
        // the start and stop hooks' services, conversions, router type, time, logger gate, framework
        "_sysdb_bind",
        "_sysdb_unbind",
        "imc_db_bind",
        "imc_db_unbind",
        "ifindex_initialize",
        "convert_imtype_to_ifmibtype",
        "platform_get_router_type",
        "fts_get_stamp_fast",
        "yfw_debug_should_log",
        "yfw_map_free_trim_path_list_ctx",
        "yfw_remove_from_output_list_ctx",
        // every allocation of request memory, whichever its operation (yfwhost::kAllocation)
        "allocation",
        // successes that hand back none, a count left unsaid
        "yfw_map_datatree_add_path_flagged.none",
        "yfw_map_search_list.none",
        "yfw_map_search_or_add_list.none",
        "yfw_map_get_node_info.none",
        "yfw_map_util_itree_stack_peak.none",
        "yfw_map_util_itree_stack_peak_level.none",
        "sysdb_list_next.none",
        "sysdb_find.count",
        "sysdb_find.none",
    };
    return ops;
}

const std::vector<uint32_t> &fault_statuses() {
    static const std::vector<uint32_t> st = {
        yfwhost::kNotFound, yfwhost::kNoMemory,  yfwhost::kServiceFail, yfwhost::kItreeFail,
        yfwhost::kBadArgs,  yfwhost::kImNotFound, 0x409a0600u,
    };
    return st;
}

// ---------------------------------------------------------------- arena

yfw_map_node *Arena::nodes(size_t count) {
    if (count == 0) return nullptr;
    arrays_.push_back(std::make_unique<yfw_map_node[]>(count));  // value-initialised: zeroed records
    node_count_ += count;
    return arrays_.back().get();
}

char *Arena::text(const char *data, size_t len) {
    texts_.push_back(std::make_unique<char[]>(len + 1));
    char *t = texts_.back().get();
    if (len != 0) std::memcpy(t, data, len);
    t[len] = '\0';
    return t;
}

// ---------------------------------------------------------------- decoding

namespace {

class Reader {
public:
    Reader(const uint8_t *d, size_t n) : d_(d), n_(n) {}
    uint8_t u8() { return pos_ < n_ ? d_[pos_++] : 0; }
    uint16_t u16() {
        uint16_t lo = u8();
        return static_cast<uint16_t>(lo | (static_cast<uint16_t>(u8()) << 8));
    }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(u8()) << (8 * i);
        return v;
    }
    uint32_t word() {
        uint8_t b = u8();
        return b == 0xff ? u32() : b;
    }
    // A literal text: its bytes, at most what is left.
    std::string_view literal() {
        size_t len = u8();
        if (len == 0xff) len = u16();
        len = std::min(len, n_ - pos_);
        std::string_view s(reinterpret_cast<const char *>(d_ + pos_), len);
        pos_ += len;
        return s;
    }
    bool done() const { return pos_ >= n_; }
    // A text reference: a known value, or (bit 7) a literal.
    std::string text() {
        const uint8_t b = u8();
        if (b & 0x80) {
            std::string s(literal());
            s.resize(std::strlen(s.c_str()));  // the platform takes C texts
            return s;
        }
        return known_values()[b % known_values().size()];
    }

private:
    const uint8_t *d_;
    size_t n_;
    size_t pos_ = 0;
};

const char *pick(const std::vector<const char *> &table, uint32_t index) {
    return table.empty() ? "" : table[index % table.size()];
}

// Decodes a tree without recursion: a tree may be kMaxDepth levels deep, more
// than the stack holds under the sanitizers at a frame or two a level.  The
// work stack holds what the recursive reading of the layout would keep in
// its frames: a node whose flags wait for its children, an array whose
// children are being read, a chain whose copies wait for its last node.
// The bytes are read, and the records and texts allocated, in the same order
// as that reading does: one input, one tree, whatever the decoder.
class Decoder {
public:
    Decoder(Reader &r, Arena &a) : r_(r), a_(a) {}

    // Decodes one tree into n (a record already allocated), its top at depth.
    void node(yfw_map_node &n, const char *parent_ns, uint32_t depth) {
        work_.clear();
        head(n, parent_ns, depth);
        while (!work_.empty()) {
            Work &w = work_.back();
            switch (w.kind) {
            case Work::Kind::Flags:
                set_flags(*w.n, w.raw_flags, w.flags);
                work_.pop_back();
                break;
            case Work::Kind::Kids:
                if (w.next < w.n->child_count) {
                    yfw_map_node &kid = w.n->children[w.next++];
                    const char *ns = w.n->ns;
                    const uint32_t below = w.depth + 1;
                    head(kid, ns, below);  // may grow the work stack: w is not used after it
                } else {
                    work_.pop_back();
                }
                break;
            case Work::Kind::Chain: {
                yfw_map_node &top = *w.n;
                yfw_map_node *last = w.last;
                const uint32_t length = w.length;
                work_.pop_back();
                stack_chain(top, last, length);
                break;
            }
            }
        }
    }

private:
    struct Work {
        enum class Kind : uint8_t {
            Flags,  // n's flags, once its children are read
            Kids,   // n's children array, read up to next
            Chain,  // n's chain, its last node read: the copies stacked above it
        };
        Kind kind;
        bool raw_flags = false;
        uint8_t flags = 0;
        yfw_map_node *n = nullptr;
        yfw_map_node *last = nullptr;  // Chain
        uint32_t depth = 0;            // Kids: n's depth
        uint32_t next = 0;             // Kids: the next child to read
        uint32_t length = 0;           // Chain
    };

    size_t budget() const { return a_.node_count() >= kMaxNodes ? 0 : kMaxNodes - a_.node_count(); }

    // The bytes of node n up to its children; its flags at once when it has none to read, else when they are
    // read (the work stack).
    void head(yfw_map_node &n, const char *parent_ns, uint32_t depth) {
        const uint8_t s = r_.u8();
        switch (s & 0x03) {
        case 0: n.tag = copy(pick(schema_tags(), r_.u16())); break;
        case 1: n.tag = copy(r_.literal()); break;
        case 2: n.tag = nullptr; break;
        default: {
            const char *unit = pick(schema_tags(), r_.u16());
            n.tag = longtext(unit, r_.u16());
            break;
        }
        }
        switch ((s >> 2) & 0x03) {
        case 0: n.value = nullptr; break;
        case 1: n.value = copy(pick(known_values(), r_.u8())); break;
        case 2: n.value = copy(r_.literal()); break;
        default: n.value = copy(pick(schema_tags(), r_.u16())); break;
        }
        switch ((s >> 4) & 0x03) {
        case 0: n.ns = nullptr; break;
        case 1: n.ns = copy(pick(known_namespaces(), r_.u8())); break;
        case 2: n.ns = parent_ns != nullptr ? copy(parent_ns) : nullptr; break;
        default: n.ns = copy(r_.literal()); break;
        }
        bool raw_flags = false;
        uint8_t flags = 0;
        if (s & 0x40) {
            const uint8_t e = r_.u8();
            n.op = e & 0x07u;
            n.schema_kind = (e >> 3) & 0x07u;
            n.is_key = (e >> 6) & 0x01u;
            if (e & 0x80) {
                const uint8_t f = r_.u8();
                if (f & 0x01) {
                    raw_flags = true;
                    flags = r_.u8();
                }
                if (f & 0x02) yfwhost::set_identity_ns(&n, copy(pick(known_namespaces(), r_.u8())));
                if (f & 0x04) {
                    n.key_flags = r_.u8();
                    n.walk_flags = r_.u8();
                }
            }
        }
        if ((s & 0x80) == 0) {
            set_flags(n, raw_flags, flags);
            return;
        }
        Work w{Work::Kind::Flags};
        w.n = &n;
        w.raw_flags = raw_flags;
        w.flags = flags;
        work_.push_back(w);
        children(n, depth);
    }

    static void set_flags(yfw_map_node &n, bool raw_flags, uint8_t flags) {
        if (raw_flags) {
            n.flags = flags;
        } else {
            n.flags = static_cast<uint8_t>((n.tag ? YFW_MAP_NF_TAG : 0) | (n.value ? YFW_MAP_NF_VALUE : 0) |
                                           (n.ns ? YFW_MAP_NF_NS : 0) |
                                           (n.child_count != 0 ? YFW_MAP_NF_CHILDREN : 0));
        }
    }

    // The children byte of n; an array of children to read goes on the work stack.
    void children(yfw_map_node &n, uint32_t depth) {
        const uint8_t c = r_.u8();
        uint32_t count = c & 0x3fu;
        if (count == 0x3f) count = r_.u16();
        if (c & 0x40) {  // a count without an array
            n.child_count = count;
            n.children = nullptr;
            return;
        }
        if (c & 0x80) {
            chain(n, depth, r_.u16());
            return;
        }
        count = static_cast<uint32_t>(std::min<size_t>(count, budget()));
        if (count == 0 || depth >= kMaxDepth || r_.done()) {
            n.child_count = 0;
            return;
        }
        n.children = a_.nodes(count);
        n.child_count = count;
        Work w{Work::Kind::Kids};
        w.n = &n;
        w.depth = depth;
        work_.push_back(w);
    }

    // n gets a single child decoded once, with `length` copies of its record
    // stacked in between: n -> copy -> ... -> copy -> child.  The copies are
    // made once the child (and all below it) is read (stack_chain).
    void chain(yfw_map_node &n, uint32_t depth, uint32_t length) {
        length = static_cast<uint32_t>(std::min<size_t>({length, budget(), kMaxDepth - std::min(depth, kMaxDepth)}));
        if (length == 0) {
            n.child_count = 0;
            return;
        }
        yfw_map_node *last = a_.nodes(1);
        Work w{Work::Kind::Chain};
        w.n = &n;
        w.last = last;
        w.length = length;
        work_.push_back(w);
        head(*last, n.ns, depth + length);
    }

    void stack_chain(yfw_map_node &n, yfw_map_node *last, uint32_t length) {
        yfw_map_node *below = last;
        for (uint32_t k = 1; k < length && budget() != 0; ++k) {
            yfw_map_node *link = a_.nodes(1);
            *link = *last;
            link->children = below;
            link->child_count = 1;
            link->flags |= YFW_MAP_NF_CHILDREN;
            below = link;
        }
        n.children = below;
        n.child_count = 1;
    }

    char *copy(const char *s) { return a_.text(s, std::strlen(s)); }
    char *copy(std::string_view s) { return a_.text(s.data(), s.size()); }
    char *longtext(const char *unit, uint16_t len) {
        std::string t;
        const size_t ul = std::max<size_t>(1, std::strlen(unit));
        t.reserve(len);
        while (t.size() < len) t.append(*unit ? unit : "x", std::min<size_t>(ul, len - t.size()));
        return a_.text(t.data(), t.size());
    }

    Reader &r_;
    Arena &a_;
    std::vector<Work> work_;
};

}  // namespace

void decode(const uint8_t *data, size_t size, Arena &arena, Case &c, size_t max_steps) {
    Reader r(data, size);
    const uint8_t h = r.u8();
    c.op_choice = h & 0x07u;
    if (c.op_choice == 4) c.op_word = r.word();
    c.have_words = (h & 0x08) != 0;
    if (c.have_words) {
        c.list_walk_mode = r.word();
        c.expand_all = r.word();
        c.keys_only = r.word();
        c.data_type = r.word();
        c.edit_pass_flags = r.word();
        for (uint8_t &b : c.select_flags) b = r.u8();
        for (uint8_t &b : c.select_node) b = r.u8();
    }
    auto faults = [&r](std::vector<Fault> &out, bool later) {
        const uint8_t n = r.u8() % 4;
        for (uint8_t i = 0; i < n; ++i) {
            Fault f;
            f.op = static_cast<uint8_t>(r.u8() % fault_ops().size());
            if (later) f.call = r.word();
            f.times = r.u8() % 5;
            f.status = r.u8() % 8;
            if (f.status == 7) f.word = r.word();
            out.push_back(f);
        }
    };
    if (h & 0x10) faults(c.faults, false);
    if (h & 0x20) c.args = r.u8() & 0x1fu;
    if (c.args & 0x04) {
        const uint8_t lists = r.u8() % 8;
        for (uint8_t i = 0; i < lists; ++i) {
            SubList l;
            l.parent = r.text();
            const uint8_t m = r.u8() % 8;
            for (uint8_t k = 0; k < m; ++k) l.subs.push_back(r.text());
            c.sub_lists.push_back(std::move(l));
        }
        const uint8_t ifs = r.u8() % 4;
        for (uint8_t i = 0; i < ifs; ++i) {
            Iface f;
            f.name = r.text();
            f.status = r.u8();
            f.imtype = r.u8();
            f.parse_kind = r.u8();
            f.flags = r.u8();
            f.ifindex = r.word();
            c.ifaces.push_back(std::move(f));
        }
    }
    if (c.args & 0x10) faults(c.later, true);
    c.messages = (h & 0x40) != 0;
    c.keep_top = (h & 0x80) != 0;
    c.top = arena.nodes(1);
    Decoder(r, arena).node(*c.top, nullptr, 0);
    while (c.steps.size() < max_steps && !r.done()) {
        Case::Step step;
        step.selector = r.u8();
        step.top = arena.nodes(1);
        Decoder(r, arena).node(*step.top, nullptr, 0);
        c.steps.push_back(step);
    }
}

const char *fault_op(const Fault &f) { return fault_ops()[f.op % fault_ops().size()]; }
uint32_t fault_status(const Fault &f) {
    return f.status == 7 ? f.word : fault_statuses()[f.status % fault_statuses().size()];
}

uint32_t op_code(const Case &c, uint32_t usual) {
    switch (c.op_choice) {
    case 0: return YFW_MAP_OP_CODE_GET_CONFIG;
    case 1: return YFW_MAP_OP_CODE_EDIT_KEYS;
    case 2: return YFW_MAP_OP_CODE_GET;
    case 3: return 2u;
    case 4: return c.op_word;
    default: return usual;
    }
}

void apply_device(const Case &c) {
    if (c.args & 0x08) yfwhost::set_router_type(7);
    for (const SubList &l : c.sub_lists) yfwhost::device_set_subinterfaces(l.parent, l.subs);
    static const uint16_t imtypes[] = {15, 78, 24, 53, 135, 1};
    for (const Iface &f : c.ifaces) {
        yfwhost::Interface itf;
        itf.name = f.name;
        itf.status = f.status == 1 ? 0x409a0600u : f.status == 2 ? yfwhost::kImNotFound : 0u;
        itf.handle = 100 + static_cast<uint32_t>(&f - c.ifaces.data());
        itf.imtype = imtypes[f.imtype % 6];
        itf.flags = f.flags;
        itf.parse_kind = f.parse_kind % 4;
        itf.has_ifindex = f.ifindex != 0xffffffffu;
        itf.ifindex = f.ifindex;
        yfwhost::device_add_interface(itf);
    }
}

void apply(const Case &c, yfwhost::Session &session) {
    yfw_map_request_state *st = session.state();
    yfw_map_request *rq = session.request();
    if (c.have_words) {
        st->list_walk_mode = c.list_walk_mode;
        st->expand_all = c.expand_all;
        st->keys_only = c.keys_only;
        st->edit_pass_flags = c.edit_pass_flags;
        rq->data_type = c.data_type;
        std::memcpy(rq->select_flags, c.select_flags, sizeof rq->select_flags);
        rq->select_node.flags = c.select_node[0];
        rq->select_node.key_flags = c.select_node[1];
        rq->select_node.walk_flags = c.select_node[2] & 0x07u;
        rq->select_node.fw_sel_a = (c.select_node[2] >> 3) & 0x03u;
        rq->select_node.fw_sel_b = (c.select_node[2] >> 5) & 0x03u;
        rq->select_node.fw_sel_c = (c.select_node[2] >> 7) & 0x01u;
    }
    for (const Fault &f : c.faults) {
        if (is_plugin(fault_op(f))) {
            yfwhost::set_plugin_status(fault_op(f), fault_status(f));
        } else {
            yfwhost::fail(fault_op(f), fault_status(f), f.times == 0 ? -1 : f.times);
        }
    }
    for (const Fault &f : c.later)
        yfwhost::fail_at(fault_op(f), uint64_t(f.call) + 1, fault_status(f), f.times == 0 ? -1 : f.times);
    if (c.messages) {
        yfwhost::set_gate(0, true);
        yfwhost::set_gate(3, true);
        yfwhost::set_lstrace(session.ctx(), true);
    }
}

// ---------------------------------------------------------------- encoding

namespace {

class Writer {
public:
    void u8(uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v) {
        u8(v & 0xff);
        u8((v >> 8) & 0xff);
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8((v >> (8 * i)) & 0xff);
    }
    void word(uint32_t v) {
        if (v < 0xff) {
            u8(v);
        } else {
            u8(0xff);
            u32(v);
        }
    }
    void text(const std::string &s) {
        u8(0x80);
        literal(s.c_str());
    }
    void literal(const char *s) {
        size_t len = std::min(std::strlen(s), kMaxText);
        if (len < 0xff) {
            u8(static_cast<uint32_t>(len));
        } else {
            u8(0xff);
            u16(static_cast<uint32_t>(len));
        }
        out.insert(out.end(), s, s + len);
    }
    std::vector<uint8_t> out;
};

int ns_index(const char *ns) {
    if (ns == nullptr) return -1;
    const auto &t = known_namespaces();
    for (size_t i = 0; i < t.size(); ++i)
        if (std::strcmp(t[i], ns) == 0) return static_cast<int>(i);
    return -1;
}

bool same_text(const char *a, const char *b) { return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0); }

// Whether link is a record of a chain ending in last, as the decoder stacks them: a copy of last's record
// with one child and the children flag set.
bool chain_link(const yfw_map_node &link, const yfw_map_node &last) {
    return link.child_count == 1 && link.children != nullptr && same_text(link.tag, last.tag) &&
           same_text(link.value, last.value) && same_text(link.ns, last.ns) &&
           same_text(yfwhost::identity_ns(&link), yfwhost::identity_ns(&last)) && link.op == last.op &&
           link.schema_kind == last.schema_kind && link.is_key == last.is_key && link.key_flags == last.key_flags &&
           link.walk_flags == last.walk_flags && link.flags == (last.flags | YFW_MAP_NF_CHILDREN);
}

// The length of the longest chain below n (n's one child, its one child, ..., each a copy of the last), and
// its last node; 1 when there is none.  A run of records each a link of the next is a chain ending in the last
// of them (the fields are the same all down, the children flag set on every link): the longest chain is the
// longest such run from n's child, found in one pass down, at most 0xffff records (the width of the layout's
// length).
uint32_t chain_below(const yfw_map_node &n, const yfw_map_node **last) {
    const yfw_map_node *end = n.children;
    uint32_t length = 1;
    while (length < 0xffff && end->child_count == 1 && end->children != nullptr && chain_link(*end, *end->children)) {
        end = end->children;
        ++length;
    }
    *last = length > 1 ? end : n.children;
    return length;
}

// The children arrays still to encode, each with the number of its records left.
using Pending = std::vector<std::pair<const yfw_map_node *, uint32_t>>;

// The node's own bytes up to its children: a chain gives the node to encode next (its last), an array of
// children goes on `pending`.
const yfw_map_node *encode_head(Writer &w, const yfw_map_node &n, Pending &pending) {
    uint8_t s = 0x40;  // extras always: op, kind, key and the exact flags
    s |= n.tag ? 0x01 : 0x02;
    if (n.value) s |= 0x08;
    const int nsi = ns_index(n.ns);
    if (n.ns) s |= nsi >= 0 ? 0x10 : 0x30;
    if (n.child_count != 0) s |= 0x80;
    w.u8(s);
    if (n.tag) w.literal(n.tag);
    if (n.value) w.literal(n.value);
    if (n.ns) {
        if (nsi >= 0) {
            w.u8(static_cast<uint32_t>(nsi));
        } else {
            w.literal(n.ns);
        }
    }
    w.u8((n.op & 0x07u) | ((n.schema_kind & 0x07u) << 3) | ((n.is_key & 0x01u) << 6) | 0x80u);
    const int idi = ns_index(yfwhost::identity_ns(&n));
    const bool bits = n.key_flags != 0 || n.walk_flags != 0;
    w.u8(0x01u | (idi >= 0 ? 0x02u : 0u) | (bits ? 0x04u : 0u));
    w.u8(n.flags);
    if (idi >= 0) w.u8(static_cast<uint32_t>(idi));
    if (bits) {
        w.u8(n.key_flags);
        w.u8(n.walk_flags);
    }
    const yfw_map_node *last = nullptr;
    const uint32_t chain = n.child_count == 1 && n.children != nullptr ? chain_below(n, &last) : 1;
    if (chain > 1) {
        w.u8(0x80u);  // a chain: its length, then its last node once
        w.u16(chain);
        return last;
    }
    if (n.child_count != 0) {
        const uint32_t count = std::min<uint32_t>(n.child_count, 0xffff);
        const uint32_t missing = n.children == nullptr ? 0x40u : 0u;
        if (count < 0x3f) {
            w.u8(count | missing);
        } else {
            w.u8(0x3fu | missing);
            w.u16(count);
        }
        if (n.children != nullptr) pending.emplace_back(n.children, count);
    }
    return nullptr;
}

// A tree in pre-order without recursion (a decoded tree may be kMaxDepth levels deep): the children arrays
// still to encode on a stack.
void encode_node(Writer &w, const yfw_map_node &top) {
    Pending pending;
    const yfw_map_node *next = &top;
    while (next != nullptr || !pending.empty()) {
        if (next != nullptr) {
            next = encode_head(w, *next, pending);
            continue;
        }
        auto &[kids, left] = pending.back();
        if (left == 0) {
            pending.pop_back();
            continue;
        }
        next = kids++;
        --left;
    }
}

}  // namespace

std::vector<uint8_t> encode(const Case &c) {
    Writer w;
    uint32_t h = c.op_choice & 0x07u;
    if (c.have_words) h |= 0x08;
    if (!c.faults.empty()) h |= 0x10;
    if (c.args != 0 || !c.later.empty()) h |= 0x20;
    if (c.messages) h |= 0x40;
    if (c.keep_top) h |= 0x80;
    w.u8(h);
    if (c.op_choice == 4) w.word(c.op_word);
    if (c.have_words) {
        w.word(c.list_walk_mode);
        w.word(c.expand_all);
        w.word(c.keys_only);
        w.word(c.data_type);
        w.word(c.edit_pass_flags);
        for (uint8_t b : c.select_flags) w.u8(b);
        for (uint8_t b : c.select_node) w.u8(b);
    }
    auto faults = [&w](const std::vector<Fault> &list, bool later) {
        w.u8(static_cast<uint32_t>(std::min<size_t>(list.size(), 3)));
        for (size_t i = 0; i < list.size() && i < 3; ++i) {
            const Fault &f = list[i];
            w.u8(f.op);
            if (later) w.word(f.call);
            w.u8(f.times);
            w.u8(f.status);
            if (f.status == 7) w.word(f.word);
        }
    };
    if (!c.faults.empty()) faults(c.faults, false);
    const uint8_t args = static_cast<uint8_t>((c.args & 0x1fu) | (c.later.empty() ? 0u : 0x10u));
    if (args != 0) w.u8(args);
    if (c.args & 0x04) {
        w.u8(static_cast<uint32_t>(std::min<size_t>(c.sub_lists.size(), 7)));
        for (size_t i = 0; i < c.sub_lists.size() && i < 7; ++i) {
            const SubList &l = c.sub_lists[i];
            w.text(l.parent);
            w.u8(static_cast<uint32_t>(std::min<size_t>(l.subs.size(), 7)));
            for (size_t k = 0; k < l.subs.size() && k < 7; ++k) w.text(l.subs[k]);
        }
        w.u8(static_cast<uint32_t>(std::min<size_t>(c.ifaces.size(), 3)));
        for (size_t i = 0; i < c.ifaces.size() && i < 3; ++i) {
            const Iface &f = c.ifaces[i];
            w.text(f.name);
            w.u8(f.status);
            w.u8(f.imtype);
            w.u8(f.parse_kind);
            w.u8(f.flags);
            w.word(f.ifindex);
        }
    }
    if (args & 0x10) faults(c.later, true);
    if (c.top != nullptr) encode_node(w, *c.top);
    for (const Case::Step &step : c.steps) {
        w.u8(step.selector);
        encode_node(w, *step.top);
    }
    return w.out;
}

std::vector<uint8_t> encode_tree(const yfw_map_node *top, uint32_t op_choice, bool keep_top) {
    Case c;
    c.op_choice = op_choice;
    c.keep_top = keep_top;
    c.top = const_cast<yfw_map_node *>(top);
    return encode(c);
}

}  // namespace ocif_fuzz
