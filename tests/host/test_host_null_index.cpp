// Null mode's index of list entries (benchmarks): searches answer what the
// output tree would answer, so that a walk in null mode takes the branches it
// takes against the tree, shown by the trace records of a read walked both
// ways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_infra_statsd_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "yfwhost/host.h"

namespace {

using yfwhost::N;
using yfwhost::Spec;

class NullIndex : public hosttest::HostTest {
protected:
    void SetUp() override {
        hosttest::HostTest::SetUp();
        yfwhost::set_null_mode(true);
        yfwhost::set_null_index(true);
    }
};

constexpr const char *kIf = "/interfaces/interface";
constexpr const char *kSubif = "/interfaces/interface/subinterfaces/subinterface";

TEST_F(NullIndex, SearchesFindTheEntriesTheWalkMadeAndKeyed) {
    yfwhost::Session s(10);
    yfw_map_ctx *ctx = s.ctx();
    yfw_map_datatree *found = nullptr;
    EXPECT_EQ(yfwhost::kNotFound, yfw_map_search_list(ctx, s.tree(), &found, kIf, "Eth0/1/2", "name", nullptr));

    // An entry made by a list add is keyed by the first value added directly below it.
    yfw_map_datatree *e = nullptr;
    ASSERT_EQ(0u, yfw_map_datatree_add_path_flagged(ctx, s.tree(), kIf, nullptr, nullptr, nullptr, &e, 1, 0));
    ASSERT_NE(nullptr, e);
    s.state()->list_slot = e;
    EXPECT_EQ(0u, yfw_map_copy_trim_path_list_ctx(ctx, kIf));
    EXPECT_EQ(0u, yfw_map_datatree_add_path_flagged(ctx, s.tree(), "/interfaces/interface/name", nullptr, "Eth0/1/2",
                                                    nullptr, nullptr, 0, 0));
    EXPECT_EQ(0u, yfw_map_search_list(ctx, s.tree(), &found, kIf, "Eth0/1/2", "name", nullptr));
    EXPECT_EQ(e, found);
    EXPECT_EQ(yfwhost::kNotFound, yfw_map_search_list(ctx, s.tree(), &found, kIf, "Eth0/1/3", "name", nullptr));

    // A list below an entry, added relative to it: found below that entry only.  Its key leaf is one a
    // search named before.
    EXPECT_EQ(yfwhost::kNotFound, yfw_map_search_list(ctx, e, &found, "/subinterfaces/subinterface", "100", "index",
                                                      nullptr));
    yfw_map_datatree *sub = nullptr;
    ASSERT_EQ(0u, yfw_map_datatree_add_path_flagged(ctx, e, kSubif, nullptr, nullptr, nullptr, &sub, 1, 0x20));
    ASSERT_NE(nullptr, sub);
    EXPECT_NE(e, sub);
    s.state()->list_slot = sub;
    EXPECT_EQ(0u, yfw_map_copy_trim_path_list_ctx(ctx, kSubif));
    EXPECT_EQ(0u, yfw_map_datatree_add_path_flagged(ctx, s.tree(), "/interfaces/interface/subinterfaces/subinterface/index",
                                                    nullptr, "100", nullptr, nullptr, 0, 0));
    EXPECT_EQ(0u, yfw_map_free_trim_path_list_ctx(ctx));
    EXPECT_EQ(0u, yfw_map_search_list(ctx, e, &found, "/subinterfaces/subinterface", "100", "index", nullptr));
    EXPECT_EQ(sub, found);
    EXPECT_EQ(yfwhost::kNotFound, yfw_map_search_list(ctx, s.tree(), &found, "/subinterfaces/subinterface", "100",
                                                      "index", nullptr));

    // search_or_add makes the entry once and leaves it in list_slot.
    yfw_map_datatree *a = nullptr, *b = nullptr;
    EXPECT_EQ(0u, yfw_map_search_or_add_list(ctx, s.tree(), &a, kIf, "Bundle-Ether1", "name", nullptr));
    EXPECT_EQ(a, s.state()->list_slot);
    EXPECT_EQ(0u, yfw_map_search_or_add_list(ctx, s.tree(), &b, kIf, "Bundle-Ether1", "name", nullptr));
    EXPECT_EQ(a, b);
    EXPECT_NE(e, a);
    EXPECT_EQ(0u, s.output_node_count());
    EXPECT_TRUE(yfwhost::journal().empty());
}

TEST_F(NullIndex, ANewSessionStartsWithAnEmptyIndex) {
    {
        yfwhost::Session s(10);
        yfw_map_datatree *a = nullptr;
        ASSERT_EQ(0u, yfw_map_search_or_add_list(s.ctx(), s.tree(), &a, kIf, "Eth0/1/2", "name", nullptr));
    }
    yfwhost::Session s(10);
    yfw_map_datatree *found = nullptr;
    EXPECT_EQ(yfwhost::kNotFound, yfw_map_search_list(s.ctx(), s.tree(), &found, kIf, "Eth0/1/2", "name", nullptr));
}

// One native interface entry of operational state with its counters.
Spec oper_entry(const std::string &name) {
    return N("interface", {N("interface-name", name), N("state", "im-state-up"), N("mtu", "1514"),
                           N("interface-statistics",
                             {N("stats-type", "full"),
                              N("full-interface-stats", {N("packets-received", "50"), N("bytes-received", "4000"),
                                                         N("multicast-packets-received", "5"),
                                                         N("broadcast-packets-received", "6")})})});
}

Spec stats_entry(const std::string &name) {
    return N("interface", {N("interface-name", name),
                           N("protocols", {N("protocol", {N("protocol-name", "IPV4_UNICAST"), N("bytes-received", "7"),
                                                          N("packets-received", "3")})})});
}

// A trace record without its number ("#12: ") and its context address (" ctx=0x...," kept as ",").
std::string without_numbers(const std::string &record) {
    std::string r = record;
    if (r.size() > 1 && r[0] == '#') {
        const size_t colon = r.find(": ");
        if (colon != std::string::npos && r.find_first_not_of("0123456789", 1) == colon) r.erase(0, colon + 2);
    }
    for (size_t at = r.find(" ctx="); at != std::string::npos; at = r.find(" ctx=", at)) {
        const size_t comma = r.find(',', at);
        if (comma == std::string::npos) break;
        r.replace(at, comma + 1 - at, ",");
        ++at;
    }
    return r;
}

// The trace records of the operational-state and statistics reads of the same data, numbers and context
// addresses left out, and those of the counter lookup, which reads the published counters below the entry
// it finds (null mode keeps none).
std::vector<std::string> traced_read(bool null_mode) {
    yfwhost::clear_faults();
    yfwhost::Session s(10);
    yfwhost::set_gate(0, false);
    yfwhost::set_gate(3, false);
    yfwhost::set_lstrace(s.ctx(), true);
    const size_t before = yfwhost::trace_records().size();
    // A sub-interface before its parent, a parent named twice, an interface of statistics only.
    yfw_map_node *oper = s.build(hosttest::in_namespace(
        N("interfaces", {N("interface-qv", {oper_entry("Eth0/1/3.20"), oper_entry("Eth0/1/3"), oper_entry("Eth0/1/2"),
                                            oper_entry("Eth0/1/2.10"), oper_entry("Eth0/1/2.11")})}),
        OCIF_NS_PFI_IM_OPER));
    yfw_map_node *stats = s.build(hosttest::in_namespace(
        N("infra-statistics", {N("interfaces", {stats_entry("Eth0/1/2"), stats_entry("Eth0/1/3"),
                                                stats_entry("Eth0/0/1"), stats_entry("Eth0/1/2")})}),
        OCIF_NS_STATSD_OPER));
    yfwhost::set_null_mode(null_mode);
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces(s.ctx(), oper, s.tree()));
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics(s.ctx(), stats, s.tree()));
    yfwhost::set_null_mode(false);
    std::vector<std::string> out;
    for (size_t k = before; k < yfwhost::trace_records().size(); ++k) {
        const std::string &r = yfwhost::trace_records()[k];
        if (r.find("yfw_map_get_output_node_info_counters:") != std::string::npos) continue;
        out.push_back(without_numbers(r));
    }
    return out;
}

TEST_F(NullIndex, AReadTakesTheBranchesItTakesAgainstTheOutputTree) {
    const std::vector<std::string> tree = traced_read(false);
    const std::vector<std::string> indexed = traced_read(true);
    ASSERT_GT(tree.size(), 100u);
    size_t k = 0;
    while (k < tree.size() && k < indexed.size() && tree[k] == indexed[k]) ++k;
    EXPECT_EQ(tree.size(), k) << "record " << k << " of " << tree.size() << ": against the tree '"
                              << (k < tree.size() ? tree[k] : "") << "', in null mode '"
                              << (k < indexed.size() ? indexed[k] : "") << "'";
    EXPECT_EQ(tree.size(), indexed.size());
    // Without the index every search finds the one blank entry: the walk goes other ways.
    yfwhost::set_null_index(false);
    EXPECT_NE(tree, traced_read(true));
}

}  // namespace
