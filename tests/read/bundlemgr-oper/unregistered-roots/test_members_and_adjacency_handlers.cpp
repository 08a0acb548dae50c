// The handler names of the unregistered roots lacp-bundle-members and
// bundles-adjacency as the walkers call them.  The handlers of this program
// replace the model's defaults: every list handler skips the entries that hold
// a marker child, the look-alike leaves record the handler name they were
// called under, and the two roots' container handlers record their child
// count.  YFW_MAP_SKIP_ENTRY: a container turns it into 0 at once and goes on;
// a list entry passes it up (a sub-interface in a bundle-data entry ends that
// entry, and the node's brief goes on).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "members_and_adjacency_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "oper_read_support.h"

#define BM(name) ymap_qo_ocif_zarvokelqvbundlemgroper_##name
SKIPPING_LIST_HANDLER(BM(list_lvla_lacpbundlemembers_nodes_node), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvla_lacpbundlemembers_members_member), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundlesadjacency_nodes_node), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundlesadjacency_brief_bundledata), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundlesadjacency_bundles_bundle), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundlesadjacency_bundleinfo_member), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundlesadjacency_bundledata_subinterface), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundlesadjacency_brief_subinterface), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundlesadjacency_bundleinfo_subinterface), "skip-me")

namespace {
std::vector<std::string> g_called;                           // the recording leaf handlers, in call order
std::vector<std::pair<std::string, uint32_t>> g_root_counts;  // root container handler, child count
}  // namespace

// The look-alike leaves whose handlers record their own name.
#define RECORDED_LEAVES(X)                                                                                             \
    X(leaf_lvla_lacpbundlemembers_counters_timesincecleared)                                                           \
    X(leaf_lvla_lacpbundlemembers_counters_timesinceunexpectedevent)                                                   \
    X(leaf_lvlb_lacpbundlemembers_counters_timesincecleared)                                                           \
    X(leaf_lvlb_lacpbundlemembers_counters_timesinceunexpectedevent)                                                   \
    X(leaf_lvla_bundlesadjacency_loadbalancedata_type)                                                                 \
    X(leaf_lvla_bundlesadjacency_loadbalancedata_value)                                                                \
    X(leaf_lvla_bundlesadjacency_loadbalancedata_locallinkthreshold)                                                   \
    X(leaf_lvlb_bundlesadjacency_loadbalancedata_type)                                                                 \
    X(leaf_lvlb_bundlesadjacency_loadbalancedata_value)                                                                \
    X(leaf_lvlb_bundlesadjacency_loadbalancedata_locallinkthreshold)                                                   \
    X(leaf_lvlc_bundlesadjacency_loadbalancedata_type)                                                                 \
    X(leaf_lvlc_bundlesadjacency_loadbalancedata_value)                                                                \
    X(leaf_lvlc_bundlesadjacency_loadbalancedata_locallinkthreshold)                                                   \
    X(leaf_lvld_bundlesadjacency_loadbalancedata_type)                                                                 \
    X(leaf_lvld_bundlesadjacency_loadbalancedata_value)                                                                \
    X(leaf_lvld_bundlesadjacency_loadbalancedata_locallinkthreshold)                                                   \
    X(leaf_lvla_bundlesadjacency_subinterface_interfacename)                                                           \
    X(leaf_lvlb_bundlesadjacency_subinterface_interfacename)                                                           \
    X(leaf_lvlc_bundlesadjacency_subinterface_interfacename)

#define RECORDING_LEAF(name)                                                                                           \
    extern "C" __attribute__((visibility("default"))) uint32_t BM(name)(yfw_map_ctx *, yfw_map_node *,                 \
                                                                       yfw_map_datatree *) {                           \
        g_called.push_back(#name);                                                                                     \
        return 0;                                                                                                      \
    }
RECORDED_LEAVES(RECORDING_LEAF)

#define RECORDING_ROOT(name)                                                                                           \
    extern "C" __attribute__((visibility("default"))) uint32_t BM(cont_lvla_##name)(yfw_map_ctx *, yfw_map_node *,     \
                                                                                   uint32_t child_count,               \
                                                                                   yfw_map_datatree *) {               \
        g_root_counts.emplace_back(#name, child_count);                                                                \
        return 0;                                                                                                      \
    }
RECORDING_ROOT(lacpbundlemembers)
RECORDING_ROOT(bundlesadjacency)

using namespace membersadjacencytest;
using lacpviewstest::cont;
using lacpviewstest::bare;
using lacpviewstest::count;
using lacpviewstest::entry;
using lacpviewstest::kBm;
using lacpviewstest::marked;
using lacpviewstest::Rec;
using lacpviewstest::records;
using lacpviewstest::skipped;
using lacpviewstest::started;
using yfwhost::N;
using yfwhost::Spec;

namespace {

class MembersAdjacencyHandlers : public lacpviewstest::LacpRead {
protected:
    void SetUp() override {
        LacpRead::SetUp();
        g_called.clear();
        g_root_counts.clear();
    }
    void again(uint32_t op = YFW_MAP_OP_CODE_GET) {
        restart(op);
        g_called.clear();
        g_root_counts.clear();
    }
};

// ---------------------------------------------------------------- handler names by letter

#define NAME_TEXT(name) #name,
const std::set<std::string> kRecorded = {RECORDED_LEAVES(NAME_TEXT)};

// The look-alike leaves whose handlers record their name (the places of the lettered walkers).
std::vector<const Lettered *> recorded_places() {
    std::vector<const Lettered *> out;
    for (const Lettered &l : kLettered)
        if (kRecorded.count("leaf_" + std::string(l.walker))) out.push_back(&l);
    return out;
}

TEST_F(MembersAdjacencyHandlers, EachLookAlikeLeafReachesTheHandlerOfItsPlace) {
    const std::vector<const Lettered *> places = recorded_places();
    ASSERT_EQ(kRecorded.size(), places.size());
    for (const Lettered *l : places) {
        SCOPED_TRACE(l->walker);
        again();
        EXPECT_EQ(0u, walk(*s, tag_chain(l->top, l->tags)));
        EXPECT_EQ(std::vector<std::string>{"leaf_" + std::string(l->walker)}, g_called);
    }
}

// The full fixtures: each recorded handler as often as its place stands, and nothing else recorded.
TEST_F(MembersAdjacencyHandlers, FullWalksCallEveryLetteredHandler) {
    std::map<std::string, size_t> calls;
    for (const Desc &top : {full_lacp_bundle_members(), full_bundles_adjacency()}) {
        again();
        EXPECT_EQ(0u, walk(*s, lacpviewstest::data(top)));
        for (const std::string &n : g_called) ++calls[n];
    }
    std::map<std::string, size_t> want;
    for (const Lettered *l : recorded_places()) want["leaf_" + std::string(l->walker)] = in_full_fixtures(*l);
    EXPECT_EQ(want, calls);
}

// A get-config calls the root's container handler with the root's child count, and nothing below.
TEST_F(MembersAdjacencyHandlers, GetConfigCallsTheRootHandlerWithItsChildCount) {
    struct Case {
        Desc top;
        const char *word;
    } cases[] = {{full_lacp_bundle_members(), "lacpbundlemembers"}, {full_bundles_adjacency(), "bundlesadjacency"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        for (const uint32_t op : {YFW_MAP_OP_CODE_GET_CONFIG, 5u}) {
            again(op);
            EXPECT_EQ(0u, walk(*s, lacpviewstest::data(c.top)));
            EXPECT_EQ((std::vector<std::pair<std::string, uint32_t>>{{c.word, static_cast<uint32_t>(c.top.kids.size())}}), g_root_counts);
            EXPECT_TRUE(g_called.empty());
            EXPECT_EQ(std::vector<std::string>{kBm + c.top.walker}, started());
            EXPECT_EQ(0u, s->output_node_count());
        }
    }
}

// ---------------------------------------------------------------- YFW_MAP_SKIP_ENTRY

Desc with_kids(Desc d, std::vector<Desc> kids) {
    d.kids = std::move(kids);
    return d;
}

Desc adjacency_of(std::vector<Desc> nodes) {
    return bundles_adjacency({cont("nodes", "lvla_bundlesadjacency_nodes", std::move(nodes))});
}

// A node entry holding a bundle entry whose bundle-info holds kids.
Desc node_with_info(std::vector<Desc> kids) {
    Desc info = with_kids(bundle_info(), std::move(kids));
    Desc bundle = with_kids(ba_bundle(), {info});
    return with_kids(ba_node(), {with_kids(node_bundles(0), {bundle})});
}

struct SkipCase {
    std::string what;
    Desc data;    // the subtree read
    Desc walked;  // what its walk reaches
};

std::vector<SkipCase> skip_cases() {
    const Desc info = bundle_info();
    const Desc &info_brief = info.kids[0];
    const Desc &media = info.kids[2];
    const Desc &member = info.kids[5];
    const Desc &sub3 = info.kids[6];
    const Desc bd = bundle_data();
    const Desc &sub1 = bd.kids[4];
    const Desc &weight1 = bd.kids[3];
    const Desc &sub2 = info_brief.kids[4];
    const Desc &weight2 = info_brief.kids[3];
    std::vector<SkipCase> out;
    // Place 1: the skip of a sub-interface ends its bundle-data entry; the node's brief goes on.
    out.push_back({"a sub-interface skipped in a bundle-data entry",
                   adjacency_of({with_kids(ba_node(), {with_kids(node_brief(0), {with_kids(bd, {skipped(sub1), weight1}), bd})})}),
                   adjacency_of({with_kids(ba_node(), {with_kids(node_brief(0), {with_kids(bd, {bare(sub1)}), bd})})})});
    // Place 2: the bundle-info's brief turns it into 0 at once and walks its next child.
    out.push_back({"a sub-interface skipped in a bundle-info's brief",
                   adjacency_of({node_with_info({with_kids(info_brief, {skipped(sub2), weight2}), media})}),
                   adjacency_of({node_with_info({with_kids(info_brief, {bare(sub2), weight2}), media})})});
    // Place 3 and the member entries: bundle-info goes on with its next child.
    out.push_back({"a sub-interface skipped in bundle-info", adjacency_of({node_with_info({skipped(sub3), sub3, media})}),
                   adjacency_of({node_with_info({bare(sub3), sub3, media})})});
    out.push_back({"a member skipped in bundle-info", adjacency_of({node_with_info({skipped(member), member, media})}),
                   adjacency_of({node_with_info({bare(member), member, media})})});
    out.push_back({"a bundle-data entry skipped", adjacency_of({with_kids(ba_node(), {with_kids(node_brief(0), {skipped(bd), bd})})}),
                   adjacency_of({with_kids(ba_node(), {with_kids(node_brief(0), {bare(bd), bd})})})});
    out.push_back({"a bundle skipped", adjacency_of({with_kids(ba_node(), {with_kids(node_bundles(0), {skipped(ba_bundle()), ba_bundle()})})}),
                   adjacency_of({with_kids(ba_node(), {with_kids(node_bundles(0), {bare(ba_bundle()), ba_bundle()})})})});
    out.push_back({"a node skipped", adjacency_of({skipped(ba_node()), ba_node()}),
                   adjacency_of({bare(ba_node()), ba_node()})});
    out.push_back({"a node of lacp-bundle-members skipped",
                   lacp_bundle_members({with_kids(lbm_nodes(0), {skipped(lbm_node()), lbm_node()}), lbm_members(1)}),
                   lacp_bundle_members({with_kids(lbm_nodes(0), {bare(lbm_node()), lbm_node()}), lbm_members(1)})});
    out.push_back({"a member skipped",
                   lacp_bundle_members({with_kids(lbm_members(0), {skipped(lbm_member()), lbm_member()})}),
                   lacp_bundle_members({with_kids(lbm_members(0), {bare(lbm_member()), lbm_member()})})});
    return out;
}

TEST_F(MembersAdjacencyHandlers, ASkippedEntryEndsItsEnclosingEntriesUpToTheFirstContainer) {
    for (const SkipCase &c : skip_cases()) {
        SCOPED_TRACE(c.what);
        again();
        EXPECT_EQ(0u, walk(*s, marked(c.data)));
        EXPECT_EQ(expected_starts(c.walked), started());
        lacpviewstest::expect_one_entry_skipped(*s, c.walked);
    }
}

// A skip answered by the list-node update: the entry goes on the output list and off again, its handler
// is not called, and its container goes on with the next entry.
TEST_F(MembersAdjacencyHandlers, ASkipFromTheListNodeUpdateEndsOnlyItsEntry) {
    const Desc top = lacp_bundle_members({lbm_members(2)});
    yfwhost::fail("yfw_map_update_current_list_node", YFW_MAP_SKIP_ENTRY, 1);
    EXPECT_EQ(0u, walk(*s, lacpviewstest::data(top)));
    Desc walked = top;
    walked.kids[0].kids[0].kids.clear();
    EXPECT_EQ(expected_starts(walked), started());
    EXPECT_EQ(2u, hosttest::journal_lines("output_list_push").size());
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ(0u, s->state()->out_list_depth);
}

}  // namespace
