// The copies of records that the output tree's searches hand out: a search hands its entry out with
// every record below it current, whatever was searched and added before, and what the copies cost grows
// with the nodes added and read, not with the square of the entries of a read that comes back to the same
// output entries in turn (counted, not timed: Session::records_copied).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "yfwhost/host.h"

using namespace yfwhost;
using hosttest::HostTest;

namespace {

// A node and everything below it, one line per node: read through the records' children arrays, as the
// library reads a handle, or through the tree itself, as the printers read it.
void lines(const yfw_map_node &r, size_t depth, std::string &out) {
    out.append(depth, ' ').append(r.tag != nullptr ? r.tag : "<no tag>");
    if (r.value != nullptr) out.append(" = ").append(r.value);
    out += '\n';
    if ((r.flags & YFW_MAP_NF_CHILDREN) != 0)
        for (uint32_t i = 0; i < r.child_count; ++i) lines(r.children[i], depth + 1, out);
}
void lines(const OutNode *n, size_t depth, std::string &out) {
    out.append(depth, ' ').append(n->tag);
    if (n->value != nullptr) out.append(" = ").append(n->value);
    out += '\n';
    for (const OutNode *k = n->first; k != nullptr; k = k->next) lines(k, depth + 1, out);
}
std::string record_lines(const yfw_map_datatree *handle) {
    std::string out;
    lines(*reinterpret_cast<const yfw_map_node *>(handle), 0, out);
    return out;
}
std::string tree_lines(const OutNode *n) {
    std::string out;
    if (n != nullptr) lines(n, 0, out);
    return out;
}

const OutNode *child(const OutNode *n, const std::string &tag) {
    for (const OutNode *k = n != nullptr ? n->first : nullptr; k != nullptr; k = k->next)
        if (tag == k->tag) return k;
    return nullptr;
}
// The entry of the list `list` below n whose key leaf holds key.
const OutNode *entry_below(const OutNode *n, const std::string &list, const std::string &key_leaf,
                           const std::string &key) {
    for (const OutNode *e = n != nullptr ? n->first : nullptr; e != nullptr; e = e->next) {
        const OutNode *k = e->entry && list == e->tag ? child(e, key_leaf) : nullptr;
        if (k != nullptr && k->value != nullptr && key == k->value) return e;
    }
    return nullptr;
}

// The node of the output tree at the path of containers (e.g. "/lacp/interfaces").
const OutNode *at(const Session &s, const std::string &containers) {
    const OutNode *n = s.out_root();
    for (size_t i = 1; n != nullptr && i < containers.size();) {
        const size_t end = std::min(containers.find('/', i), containers.size());
        n = child(n, containers.substr(i, end - i));
        i = end + 1;
    }
    return n;
}

// The published entry list_path[name=name], searched from the root: the records the search hands out
// read as the tree reads.
void expect_current(Session &s, const std::string &list_path, const std::string &name) {
    yfw_map_datatree *e = nullptr;
    ASSERT_EQ(0u, yfw_map_search_list(s.ctx(), s.tree(), &e, list_path.c_str(), name.c_str(), "name", nullptr))
        << list_path << "[name=" << name << "]";
    ASSERT_NE(nullptr, e);
    const size_t cut = list_path.rfind('/');
    EXPECT_EQ(tree_lines(entry_below(at(s, list_path.substr(0, cut)), list_path.substr(cut + 1), "name", name)),
              record_lines(e))
        << list_path << "[name=" << name << "]";
}

using SearchCopies = HostTest;

// Entries of two lists searched in a random order, each search followed by adds below the entry (leaves,
// sub-interface entries and their leaves, LACP members), now and then a refresh of the whole tree: the
// records every search hands out read as the tree, through the kept entries, the ones given back and made
// anew and the ones kept for good; the copies cost a few times the nodes added, not a copy of an entry per
// search.
TEST_F(SearchCopies, ASearchHandsOutItsEntryCurrentInAnyOrderOfSearches) {
    Session s(0);
    std::mt19937 pick(59);
    constexpr int kEntries = 24;
    constexpr int kSteps = 2000;
    for (int step = 0; step < kSteps; ++step) {
        // Mostly among a few entries in turn, now and then any.
        const int i = static_cast<int>(pick() % (step % 7 == 0 ? kEntries : 3));
        const bool lacp = pick() % 5 == 0;
        const std::string name = "Eth0/0/" + std::to_string(i);
        const std::string list = lacp ? "/lacp/interfaces/interface" : "/interfaces/interface";
        yfw_map_datatree *e = nullptr;
        ASSERT_EQ(0u, yfw_map_search_or_add_list(s.ctx(), s.tree(), &e, list.c_str(), name.c_str(), "name",
                                                 lacp ? OCIF_NS_OC_LACP : OCIF_NS_OC_INTERFACES));
        const OutNode *top = at(s, lacp ? "/lacp/interfaces" : "/interfaces");
        EXPECT_EQ(tree_lines(entry_below(top, "interface", "name", name)), record_lines(e)) << "step " << step;
        const std::string n = std::to_string(step);
        if (lacp) {
            yfw_map_datatree *m = nullptr;
            ASSERT_EQ(0u, yfw_map_search_or_add_list(s.ctx(), e, &m, "/members/member", n.c_str(), "interface",
                                                     OCIF_NS_OC_LACP));
            ASSERT_EQ(0u, yfw_map_datatree_add_path_flagged(s.ctx(), m, "state/interface", OCIF_NS_OC_LACP, n.c_str(),
                                                            nullptr, nullptr, 0, YFW_MAP_ADD_RELATIVE));
        } else if (pick() % 2 == 0) {
            yfw_map_datatree *sub = nullptr;
            const std::string index = std::to_string(step % 50);
            ASSERT_EQ(0u, yfw_map_search_or_add_list(s.ctx(), e, &sub, "/subinterfaces/subinterface", index.c_str(),
                                                     "index", OCIF_NS_OC_INTERFACES));
            EXPECT_EQ(tree_lines(entry_below(child(entry_below(top, "interface", "name", name), "subinterfaces"),
                                             "subinterface", "index", index)),
                      record_lines(sub))
                << "step " << step;
            ASSERT_EQ(0u,
                      yfw_map_datatree_add_path_flagged(s.ctx(), sub, ("config/d" + n).c_str(), OCIF_NS_OC_INTERFACES,
                                                        n.c_str(), nullptr, nullptr, 0, YFW_MAP_ADD_RELATIVE));
        } else {
            ASSERT_EQ(0u, yfw_map_datatree_add_path_flagged(s.ctx(), e, ("state/counters/c" + n).c_str(),
                                                            OCIF_NS_OC_INTERFACES, n.c_str(), nullptr, nullptr, 0,
                                                            YFW_MAP_ADD_RELATIVE));
        }
        if (step % 499 == 0) s.refresh();
    }
    for (int i = 0; i < kEntries; ++i) expect_current(s, "/interfaces/interface", "Eth0/0/" + std::to_string(i));
    EXPECT_LE(s.records_copied(), 8 * s.output_node_count())
        << "records copied for " << s.output_node_count() << " nodes added";
}

// ---------------------------------------------------------------- reads whose entries come interleaved

using Root = uint32_t (*)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);

// Native entries of one read listed so that the output entries they open come back in turn.
struct Interleaved {
    const char *what;
    uint32_t op_code;
    Root root;
    Spec (*data)(size_t entries);
    // The published entries searched at the end: list path and name.
    std::vector<std::pair<std::string, std::string>> tops;
};

// The sub-interfaces of two ports listed alternately: Eth0/0/0.1, Eth0/0/1.1, Eth0/0/0.2, ...
std::string alternate(size_t k) { return "Eth0/0/" + std::to_string(k % 2) + "." + std::to_string(k / 2 + 1); }

Spec configuration(size_t entries) {
    Spec top = N("interface-configurations");
    for (size_t k = 0; k < entries; ++k)
        top.kids.push_back(N("interface-configuration", {N("active", "act"), N("interface-name", alternate(k)),
                                                         N("description", "d" + std::to_string(k))}));
    return top.with_ns(OCIF_NS_IFMGR_CFG);
}

Spec state(size_t entries) {
    Spec qv = N("interface-qv");
    for (size_t k = 0; k < entries; ++k)
        qv.kids.push_back(N("interface", {N("interface-name", alternate(k)), N("state", "im-state-up"),
                                          N("description", "d" + std::to_string(k))}));
    return N("interfaces", {qv}).with_ns(OCIF_NS_PFI_IM_OPER);
}

// One bundle listed once per member, each entry holding one member.
Spec one_bundle(size_t entries) {
    Spec bundles = N("bundles");
    for (size_t k = 0; k < entries; ++k)
        bundles.kids.push_back(
            N("bundle",
              {N("bundle-interface", "Bundle-Ether1"),
               N("members",
                 {N("member", {N("member-interface", "Eth0/" + std::to_string(k / 32) + "/" + std::to_string(k % 32)),
                               N("bandwidth", "1000")})})}));
    return N("lacp-bundles", {bundles}).with_ns(OCIF_NS_BUNDLEMGR_OPER);
}

void PrintTo(const Interleaved &c, std::ostream *os) { *os << c.what; }

class InterleavedRead : public HostTest, public ::testing::WithParamInterface<Interleaved> {
protected:
    // The records copied by the read of n entries; the entries searched at the end read as the tree.
    uint64_t copies(size_t n) {
        const Interleaved &c = GetParam();
        Session s(c.op_code);
        yfw_map_node *data = s.build(c.data(n));
        EXPECT_EQ(0u, c.root(s.ctx(), data, s.tree())) << c.what << ", " << n << " entries";
        const uint64_t copied = s.records_copied();
        for (const auto &[list, name] : c.tops) expect_current(s, list, name);
        return copied;
    }
};

// Linear in the entries is 4x from 1,000 to 4,000, their square 16x.
TEST_P(InterleavedRead, CopiesGrowWithTheEntriesNotTheirSquare) {
    const uint64_t small = copies(1000);
    const uint64_t large = copies(4000);
    EXPECT_LE(large, 5 * small) << GetParam().what << ": " << small << " records copied for 1,000 entries, " << large
                                << " for 4,000";
}

const Interleaved kInterleaved[] = {
    {"configuration, sub-interfaces of two ports in turn",
     YFW_MAP_OP_CODE_GET_CONFIG,
     ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations,
     configuration,
     {{"/interfaces/interface", "Eth0/0/0"}, {"/interfaces/interface", "Eth0/0/1"}}},
    {"operational state, sub-interfaces of two ports in turn",
     YFW_MAP_OP_CODE_GET,
     ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces,
     state,
     {{"/interfaces/interface", "Eth0/0/0"}, {"/interfaces/interface", "Eth0/0/1"}}},
    {"lacp-bundles, one bundle listed once per member",
     YFW_MAP_OP_CODE_GET,
     ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles,
     one_bundle,
     {{"/lacp/interfaces/interface", "Bundle-Ether1"}, {"/interfaces/interface", "Bundle-Ether1"}}},
};
const char *const kShapeNames[] = {"Configuration", "State", "OneBundle"};

INSTANTIATE_TEST_SUITE_P(Shapes, InterleavedRead, ::testing::ValuesIn(kInterleaved),
                         [](const ::testing::TestParamInfo<Interleaved> &info) {
                             return std::string(kShapeNames[info.index]);
                         });

}  // namespace
