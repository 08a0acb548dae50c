// Malformed native data and failing framework operations in the mLACP data
// and the mLACP bundle counters: a child without tag ends the walk at every
// level above it after the pops; a node with a child count and no children
// fails before it is pushed or handled; a failing update of the current list
// node leaves the entry unhandled and unwalked but still pushed on and popped
// from the output list, and its status ends the walk, unless it is
// YFW_MAP_SKIP_ENTRY, which the container above turns into 0.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "mlacp_data_support.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "yfwhost/host.h"

namespace {

using namespace mlacpdatatest;
using yfwhost::N;
using yfwhost::Spec;

#define BM(name) ymap_qo_ocif_zarvokelqvbundlemgroper_##name

const uint32_t kFault = 0x7ab10001u;

class MlacpFaults : public MlacpTest {
protected:
    void fresh() {
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
    }
};

// A node of a grouping's data, named by the child indexes from its top, and what lies around it.
struct Place {
    const char *what;
    Walker walker;  // the grouping's top walker
    Road road;
    std::vector<uint32_t> path;  // to the node
    const char *node_walker;     // the walker of the node (after the prefix)
    const char *before;          // a walker that has run before the fault (once or more), or none
    const char *after;           // a walker that would run after it, or none
};

void expect_around(const Place &p) {
    if (p.before) {
        EXPECT_LE(1u, starts_of(kBm + p.before)) << p.before;
    }
    if (p.after) {
        EXPECT_EQ(0u, starts_of(kBm + p.after)) << p.after;
    }
}

// The child at the last index of each place's path has no tag.
TEST_F(MlacpFaults, AChildWithoutTagEndsTheWalkAtEveryLevelAboveIt) {
    const Place places[] = {
        {"a node-data entry of ICCP group data",
         BM(lvla_bundleinformation_mlacpdata_iccpgroupdata),
         iccp_group_data(kGroupData[0]),
         {3, 2},
         "lvla_bundleinformation_iccpgroupdata_nodedata",
         "lvla_bundleinformation_nodedata_mlacpnodeid",
         "lvla_bundleinformation_nodedata_versionnumber"},
        {"system-mac-addr of a node",
         BM(lvla_bundleinformation_mlacpiccpgroupitem_iccpgroupdata),
         iccp_group_data(kGroupData[3]),
         {3, 0, 0, 0},
         "lvld_bundleinformation_systemid_systemmacaddr",
         "lvld_bundleinformation_systemid_systemmacaddr",
         "lvld_bundleinformation_systemid_systemprio"},
        {"mac-address of an mLACP bundle",
         BM(lvlb_bundleinformation_mlacpdata_bundledata),
         bundle_data(kBundleData[2]),
         {3, 0, 0},
         "lvlc_bundleinformation_mlacpbundledata_macaddress",
         "lvlc_bundleinformation_bundledata_mediatype",
         "lvlc_bundleinformation_mlacpbundledata_bundlename"},
        {"an mLACP member",
         BM(lvla_bundleinformation_mlacpbrieficcpgroupitem_bundledata),
         bundle_data(kBundleData[1]),
         {4, 3},
         "lvlb_bundleinformation_bundledata_mlacpmemberdata",
         "lvlb_bundleinformation_mlacpmemberdata_mlacpnodeid",
         "lvlb_bundleinformation_mlacpmemberdata_portnumber"},
        {"a bundle item of mlacp-bundle-briefs",
         BM(lvla_bundleinformation_mlacpbrief_mlacpbundlebriefs),
         bundle_view(kMlacp[0]),
         {0, 0, 1},
         "lvla_bundleinformation_mlacpbundlebrief_mlacpbundleitembrief",
         "lvla_bundleinformation_mlacpbundleitembrief_mlacpdata",
         "lvla_bundleinformation_mlacpbundlebrief_bundleinterface"},
        {"an ICCP group of mlacp-iccp-groups",
         BM(lvla_bundleinformation_mlacp),
         mlacp_container(kMlacp[1]),
         {1, 0, 1},
         "lvla_bundleinformation_mlacpiccpgroups_mlacpiccpgroup",
         "lvla_bundleinformation_mlacpiccpgroup_mlacpiccpgroupitem",
         nullptr},
        {"received-sync-requests of a sync-request counter container",
         BM(lvlb_bundleinformation_iccpgroupdata_mlacpsyncrequestsonalllocalbundles),
         sync_counts("iccpgroupdata", "mlacp-sync-requests-on-all-local-bundles", "mlacpsyncrequestsonalllocalbundles",
                     'b', 'h'),
         {0, 1},
         "lvlb_bundleinformation_mlacpsyncrequestsonalllocalbundles_receivedsyncrequests",
         "lvlh_bundleinformation_receivedsyncrequests_allsyncs",
         "lvlb_bundleinformation_mlacpsyncrequestsonalllocalbundles_lasttimecleared"},
        {"TLV counters",
         BM(lvle_bundleinformation_bundledata_mlacptlvcounters),
         tlv_counts('e', 'o'),
         {4},
         "lvle_bundleinformation_bundledata_mlacptlvcounters",
         "lvle_bundleinformation_mlacptlvcounters_sentprioritytlvs",
         "lvle_bundleinformation_mlacptlvcounters_receivednaktlvs"},
        {"the node-data container of a counter node",
         BM(lvla_bundleinformation_iccpgroupitem_nodedata),
         counter_groups(kGroups[0])[1],
         {0, 2},
         "lvla_bundleinformation_nodedata_nodedata",
         "lvla_bundleinformation_nodedata_mlacpsyncrequestsonallforeignbundles",
         "lvla_bundleinformation_nodedata_bundledata"},
        {"a bundle item of the counters' bundle view",
         BM(lvla_bundleinformation_mlacpbundlecounters),
         bundle_counters(),
         {1, 0, 0, 1},
         "lvla_bundleinformation_bundle_bundleitem",
         "lvla_bundleinformation_bundleitem_iccpgroup",
         "lvla_bundleinformation_mlacpbundlecounters_nodes"},
        {"a node of the counters' node view",
         BM(lvla_bundleinformation_mlacpbundlecounters_nodes),
         nodes_view(),
         {1, 0},
         "lvla_bundleinformation_nodes_node",
         "lvla_bundleinformation_node_node",
         nullptr},
    };
    for (const Place &p : places) {
        SCOPED_TRACE(p.what);
        fresh();
        const uint32_t status =
            run_edited(p.walker, p.road.data, [&](yfw_map_node *top) { at(top, p.path)->tag = nullptr; });
        EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, status);
        EXPECT_EQ(1u, lacpviewstest::count(kBm + p.node_walker, "Tag name is not available!"));
        EXPECT_EQ(1u, hosttest::log_texts(0).size());
        expect_around(p);
        // Every walker that started ended.
        for (const auto &st : records_by_function("Start"))
            EXPECT_EQ(st.second, lacpviewstest::count(st.first, "End")) << st.first;
        expect_balanced();
    }
}

// The walkers of the mLACP bundle counters take a child's tag text as its tag, whatever its tag-present
// flag says; those of the mLACP data take the flag with the text.  A child whose flag alone is cleared is
// walked as any other below mlacp-bundle-counters, and has no tag in the mLACP data.
TEST_F(MlacpFaults, AChildWhoseTagFlagAloneIsClearedIsTaggedInTheBundleCountersOnly) {
    struct Case {
        const char *what;
        Walker walker;
        Road road;
        std::vector<uint32_t> path;  // to the child
        const char *parent_walker;   // the walker of its parent (after the prefix)
        bool counters;               // below mlacp-bundle-counters
    };
    const Case cases[] = {
        {"a node-data entry of ICCP group data", BM(lvla_bundleinformation_mlacpdata_iccpgroupdata),
         iccp_group_data(kGroupData[0]), {3, 2}, "lvla_bundleinformation_iccpgroupdata_nodedata", false},
        {"a bundle item of the counters' bundle view", BM(lvla_bundleinformation_mlacpbundlecounters),
         bundle_counters(), {1, 0, 0, 1}, "lvla_bundleinformation_bundle_bundleitem", true},
        {"a node of the counters' node view", BM(lvla_bundleinformation_mlacpbundlecounters_nodes), nodes_view(),
         {1, 0}, "lvla_bundleinformation_nodes_node", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        const uint32_t whole = run_edited(c.walker, c.road.data, [](yfw_map_node *) {});
        const std::map<std::string, size_t> walked = records_by_function("Start");
        fresh();
        const uint32_t status = run_edited(c.walker, c.road.data, [&](yfw_map_node *top) {
            at(top, c.path)->flags &= static_cast<uint8_t>(~YFW_MAP_NF_TAG);
        });
        if (c.counters) {
            EXPECT_EQ(whole, status);
            EXPECT_EQ(0u, lacpviewstest::count(kBm + c.parent_walker, "Tag name is not available!"));
            EXPECT_TRUE(hosttest::log_texts(0).empty());
            EXPECT_EQ(walked, records_by_function("Start"));
        } else {
            EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, status);
            EXPECT_EQ(1u, lacpviewstest::count(kBm + c.parent_walker, "Tag name is not available!"));
        }
        expect_balanced();
    }
}

// The node at each place's path has a child count and no children.
TEST_F(MlacpFaults, AChildCountWithoutChildrenFailsBeforeTheNodeIsPushedOrHandled) {
    const Place places[] = {
        {"a node-data entry of ICCP group data",
         BM(lvlb_bundleinformation_mlacpdata_iccpgroupdata),
         iccp_group_data(kGroupData[2]),
         {4},
         "lvlc_bundleinformation_iccpgroupdata_nodedata",
         "lvlc_bundleinformation_nodedata_iccpgroupstate",
         nullptr},
        {"system-id of a node",
         BM(lvla_bundleinformation_mlacpbrieficcpgroupitem_iccpgroupdata),
         iccp_group_data(kGroupData[1]),
         {3, 0},
         "lvlb_bundleinformation_nodedata_systemid",
         "lvlb_bundleinformation_iccpgroupdata_connecttimerrunning",
         "lvlb_bundleinformation_nodedata_mlacpnodeid"},
        {"an mLACP bundle",
         BM(lvla_bundleinformation_mlacpiccpgroupitem_bundledata),
         bundle_data(kBundleData[3]),
         {3},
         "lvld_bundleinformation_bundledata_mlacpbundledata",
         "lvld_bundleinformation_bundledata_redundancyobjectid",
         "lvld_bundleinformation_bundledata_mlacpmemberdata"},
        {"an mlacp-data entry",
         BM(lvla_bundleinformation_mlacp_mlacpbundles),
         bundle_view(kMlacp[1]),
         {0, 0, 1},
         "lvla_bundleinformation_mlacpbundleitem_mlacpdata",
         "lvlc_bundleinformation_mlacpmemberdata_memberstate",
         "lvla_bundleinformation_mlacpbundle_bundleinterface"},
        {"an ICCP group item",
         BM(lvla_bundleinformation_mlacpbrief_mlacpbrieficcpgroups),
         iccp_group_view(kMlacp[0]),
         {0, 0},
         "lvla_bundleinformation_mlacpbrieficcpgroup_mlacpbrieficcpgroupitem",
         nullptr,
         "lvla_bundleinformation_mlacpbrieficcpgroup_iccpgroup"},
        {"received-sync-requests of a sync-request counter container",
         BM(lvlc_bundleinformation_nodedata_mlacpsyncrequestsonallforeignports),
         sync_counts("nodedata", "mlacp-sync-requests-on-all-foreign-ports", "mlacpsyncrequestsonallforeignports", 'c',
                     'p'),
         {0},
         "lvlc_bundleinformation_mlacpsyncrequestsonallforeignports_receivedsyncrequests",
         nullptr,
         "lvlc_bundleinformation_mlacpsyncrequestsonallforeignports_lasttimecleared"},
        {"TLV counters of a bundle",
         BM(lvla_bundleinformation_iccpgroup_iccpgroupdata),
         counter_groups(kGroups[1])[0],
         {3, 0},
         "lvlc_bundleinformation_bundledata_mlacptlvcounters",
         "lvlb_bundleinformation_iccpgroupdata_iccpgroupid",
         "lvlc_bundleinformation_bundledata_bundlename"},
        {"a bundle of the counters' bundle view",
         BM(lvla_bundleinformation_mlacpbundlecounters_bundles),
         bundles_view(),
         {1},
         "lvla_bundleinformation_bundles_bundle",
         "lvla_bundleinformation_bundle_bundleinterface",
         nullptr},
        {"a node item",
         BM(lvla_bundleinformation_mlacpbundlecounters),
         bundle_counters(),
         {2, 0, 0},
         "lvla_bundleinformation_node_nodeitem",
         "lvla_bundleinformation_bundles_bundle",
         "lvla_bundleinformation_node_node"},
    };
    for (const Place &p : places) {
        SCOPED_TRACE(p.what);
        fresh();
        std::string tag;
        const uint32_t status = run_edited(p.walker, p.road.data, [&](yfw_map_node *top) {
            yfw_map_node *n = at(top, p.path);
            tag = n->tag;
            n->children = nullptr;
        });
        EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, status);
        const std::string w = kBm + p.node_walker;
        EXPECT_EQ(1u, lacpviewstest::count(w, "Failed to get subtrees!"));
        EXPECT_EQ(1u, hosttest::log_texts(0).size());
        EXPECT_EQ(starts_of(w), lacpviewstest::count(w, "End")) << "End follows the failure";
        expect_around(p);
        // The last push is of the node's parent: the failing node was neither pushed nor recorded.
        const Road got = seen();
        ASSERT_FALSE(got.hierarchy.empty());
        EXPECT_NE(0u, got.hierarchy.back().rfind(tag + " kind=", 0)) << got.hierarchy.back();
        expect_balanced();
    }
}

// The update of the current list node fails for the entry: the list handler
// is not called, the children are not walked, the entry goes on the output
// list and comes off again, and the status is the entry's.
TEST_F(MlacpFaults, AFailingListUpdateLeavesTheEntryUnhandledButOnTheOutputList) {
    struct Case {
        Walker walker;
        Spec entry;
        const char *child;  // the walker of one of its children (after the prefix)
    } cases[] = {
        {BM(lvla_bundleinformation_iccpgroupdata_nodedata), iccp_group_data(kGroupData[0]).data.kids[3],
         "lvla_bundleinformation_nodedata_ldpid"},
        {BM(lvlb_bundleinformation_mlacpdata_bundledata), bundle_data(kBundleData[2]).data,
         "lvlc_bundleinformation_bundledata_mediatype"},
        {BM(lvla_bundleinformation_bundledata_mlacpmemberdata), bundle_data(kBundleData[0]).data.kids[4],
         "lvla_bundleinformation_mlacpmemberdata_portname"},
        {BM(lvla_bundleinformation_mlacpbundles_mlacpbundle), bundle_view(kMlacp[1]).data.kids[0],
         "lvla_bundleinformation_mlacpbundle_bundleinterface"},
        {BM(lvla_bundleinformation_mlacpbundleitembrief_mlacpdata), bundle_view(kMlacp[0]).data.kids[0].kids[0].kids[0],
         "lvla_bundleinformation_mlacpdata_iccpgroupdata"},
        {BM(lvla_bundleinformation_mlacpbrieficcpgroups_mlacpbrieficcpgroup), iccp_group_view(kMlacp[0]).data.kids[0],
         "lvla_bundleinformation_mlacpbrieficcpgroup_iccpgroup"},
        {BM(lvla_bundleinformation_iccpgroupitem_nodedata), counter_groups(kGroups[0])[1].data,
         "lvla_bundleinformation_nodedata_nodedata"},
        {BM(lvlb_bundleinformation_iccpgroupdata_bundledata), counter_groups(kGroups[1])[0].data.kids[3],
         "lvlc_bundleinformation_bundledata_bundlename"},
        {BM(lvla_bundleinformation_iccpgroups_iccpgroup), iccp_groups_view().data.kids[0],
         "lvla_bundleinformation_iccpgroup_iccpgroup"},
        {BM(lvla_bundleinformation_bundles_bundle), bundles_view().data.kids[0],
         "lvla_bundleinformation_bundle_bundleinterface"},
        {BM(lvla_bundleinformation_bundleitem_iccpgroup), bundles_view().data.kids[0].kids[0].kids[0],
         "lvla_bundleinformation_iccpgroup_iccpgroupdata"},
        {BM(lvla_bundleinformation_nodes_node), nodes_view().data.kids[0], "lvla_bundleinformation_node_node"},
        {BM(lvlc_bundleinformation_nodedata_bundledata), counter_groups(kGroups[2])[1].data.kids[1],
         "lvlf_bundleinformation_bundledata_bundlename"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.child);
        fresh();
        yfwhost::fail("yfw_map_update_current_list_node", kFault, 1);
        EXPECT_EQ(kFault, run_at(c.walker, c.entry));
        EXPECT_EQ(1u, hosttest::journal_count("fault=0x7ab10001"));
        EXPECT_EQ(1u, hosttest::journal_count("output_list_push node=" + c.entry.tag + " "));
        EXPECT_EQ(1u, hosttest::journal_count("output_list_pop node=" + c.entry.tag + " "));
        EXPECT_EQ(0u, lacpviewstest::count(kBm + "duck_map_list", "End")) << "the list handler is not called";
        EXPECT_EQ(0u, starts_of(kBm + c.child));
        EXPECT_EQ(1u, hosttest::journal_lines("hierarchy_add").size());
        expect_balanced();
    }
}

// From the root the status ends every walk above the entry: the later subtrees are not walked.
TEST_F(MlacpFaults, AFailingListUpdateReachesTheRoot) {
    yfwhost::fail("yfw_map_update_current_list_node", kFault, 1);
    const Road road = info({bundle_counters(), mlacp_container(kMlacp[0]), mlacp_container(kMlacp[1])});
    EXPECT_EQ(kFault, run_at(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation, road.data));
    EXPECT_EQ(1u, starts_of(kBm + "lvla_bundleinformation_iccpgroups_iccpgroup"));
    EXPECT_EQ(0u, starts_of(kBm + "lvla_bundleinformation_mlacpbundlecounters_bundles"));
    EXPECT_EQ(0u, starts_of(kBm + "lvla_bundleinformation_mlacpbrief"));
    EXPECT_EQ(0u, starts_of(kBm + "lvla_bundleinformation_mlacp"));
    EXPECT_EQ(1u, hosttest::journal_lines("update_current_list_node").size());
    expect_balanced();
}

// A YFW_MAP_SKIP_ENTRY of the update is an entry's status like any other: the
// view container above turns it into 0 and walks the next entry.
TEST_F(MlacpFaults, AListUpdateAnsweringSkipEntryIsTurnedIntoZeroByTheViewContainer) {
    struct Case {
        Walker walker;
        Road view;
        const char *entry, *key;
    } cases[] = {
        {BM(lvla_bundleinformation_mlacpbrief_mlacpbrieficcpgroups), iccp_group_view(kMlacp[0]),
         "lvla_bundleinformation_mlacpbrieficcpgroups_mlacpbrieficcpgroup",
         "lvla_bundleinformation_mlacpbrieficcpgroup_iccpgroup"},
        {BM(lvla_bundleinformation_mlacp_mlacpiccpgroups), iccp_group_view(kMlacp[1]),
         "lvla_bundleinformation_mlacpiccpgroups_mlacpiccpgroup", "lvla_bundleinformation_mlacpiccpgroup_iccpgroup"},
        {BM(lvla_bundleinformation_mlacpbundlecounters_iccpgroups), iccp_groups_view(),
         "lvla_bundleinformation_iccpgroups_iccpgroup", "lvla_bundleinformation_iccpgroup_iccpgroup"},
        {BM(lvla_bundleinformation_mlacpbundlecounters_bundles), bundles_view(),
         "lvla_bundleinformation_bundles_bundle", "lvla_bundleinformation_bundle_bundleinterface"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        fresh();
        yfwhost::fail("yfw_map_update_current_list_node", YFW_MAP_SKIP_ENTRY, 1);
        EXPECT_EQ(0u, run_at(c.walker, c.view.data));
        EXPECT_EQ(2u, starts_of(kBm + c.entry));
        EXPECT_EQ(1u, starts_of(kBm + c.key)) << "the second entry's key only";
        const std::string tag = c.view.data.kids[0].tag;
        EXPECT_EQ(2u, hosttest::journal_count("output_list_push node=" + tag + " "));
        expect_balanced();
    }
}

}  // namespace
