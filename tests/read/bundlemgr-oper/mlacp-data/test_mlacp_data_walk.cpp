// The mLACP data (mlacp-brief, mlacp) and the mLACP bundle counters of
// bundle-information in a get: each grouping, at each place where it stands,
// traces every walker and leaf walker under its own name in the order of the
// data, pushes its containers (kind 1) and list entries (kind 2) on the node
// hierarchy, records each entry with its list path, hands every node to its
// handler and publishes nothing.  A get-config walks nothing below the root;
// a child of another namespace is walked by the tag alone when the tag is a
// schema child, and otherwise reaches the hook of the node that holds it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host_fixture.h"
#include "mlacp_data_support.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "yfwhost/host.h"

using yfwhost::N;
using yfwhost::Spec;

namespace {

using namespace mlacpdatatest;

// Pastes the part of a name that differs onto the prefix shared by the walkers and yields the
// function itself, so it can stand in a table of walkers. The names expected in the trace are
// strings and are built from kBm instead.
#define BM(name) ymap_qo_ocif_zarvokelqvbundlemgroper_##name

// Adds to the common fixture a way to run many walkers within one test. A test hands expect_roads
// pairs of a walker and the Road it must produce; tests that build their own request call fresh()
// between runs and read the trace themselves.
class MlacpWalk : public MlacpTest {
protected:
    // Returns the host to its starting state within a test. Counts taken from the trace start
    // again at zero afterwards: the iccp-group test counts three starts of the key walker, calls
    // this, and then expects none.
    void fresh() {
        yfwhost::reset_all();
        // Tracing is switched on after the reset, so that the setting is made on the state the
        // reset leaves behind. The expectations on starts and ignored tags depend on these trace
        // records.
        yfwhost::set_lstrace(s->ctx(), true);
    }
    // Each road from its walker, in a request of its own.
    void expect_roads(const std::vector<std::pair<Walker, Road>> &cases) {
        for (size_t i = 0; i < cases.size(); ++i) {
            // Names the failing case by its index and by the first walker the road starts. A road
            // passed in here must therefore hold at least one start, because starts[0] is read
            // without a check.
            SCOPED_TRACE("case " + std::to_string(i) + ": " + cases[i].second.starts[0]);
            fresh();
            expect_road(cases[i].first, cases[i].second);
        }
    }
};

// ---------------------------------------------------------------- the road of each grouping

TEST_F(MlacpWalk, IccpGroupDataAtEachOfItsPlaces) {
    // The table index must belong to the walker beside it, as the expected names come from the
    // table and the observed ones from the walker. Rows 0 and 2 have the same name but for lvla
    // and lvlb: the letter tells apart walkers whose names would otherwise be equal. Rows 1 and 3
    // differ in the name of their holder, so both carry lvla.
    expect_roads({{BM(lvla_bundleinformation_mlacpdata_iccpgroupdata), iccp_group_data(kGroupData[0], 3)},
                  {BM(lvla_bundleinformation_mlacpbrieficcpgroupitem_iccpgroupdata), iccp_group_data(kGroupData[1], 3)},
                  {BM(lvlb_bundleinformation_mlacpdata_iccpgroupdata), iccp_group_data(kGroupData[2], 3)},
                  {BM(lvla_bundleinformation_mlacpiccpgroupitem_iccpgroupdata), iccp_group_data(kGroupData[3], 3)}});
}

TEST_F(MlacpWalk, BundleDataAtEachOfItsPlaces) {
    // The same four holders as for iccp-group-data, in the same order, so index i of kBundleData
    // and index i of kGroupData stand for neighbouring groupings below one holder.
    expect_roads({{BM(lvla_bundleinformation_mlacpdata_bundledata), bundle_data(kBundleData[0], 2, 3)},
                  {BM(lvla_bundleinformation_mlacpbrieficcpgroupitem_bundledata), bundle_data(kBundleData[1], 2, 3)},
                  {BM(lvlb_bundleinformation_mlacpdata_bundledata), bundle_data(kBundleData[2], 2, 3)},
                  {BM(lvla_bundleinformation_mlacpiccpgroupitem_bundledata), bundle_data(kBundleData[3], 2, 3)}});
}

TEST_F(MlacpWalk, TheBundleViewsAndTheIccpGroupViewsOfBothContainers) {
    // Index 0 of kMlacp goes with the mlacp-brief walkers and index 1 with the mlacp walkers. The
    // views come before the containers that hold them, so a fault in one view shows first in its
    // own, smaller case.
    expect_roads({{BM(lvla_bundleinformation_mlacpbrief_mlacpbundlebriefs), bundle_view(kMlacp[0], 3)},
                  {BM(lvla_bundleinformation_mlacp_mlacpbundles), bundle_view(kMlacp[1], 3)},
                  {BM(lvla_bundleinformation_mlacpbrief_mlacpbrieficcpgroups), iccp_group_view(kMlacp[0], 3)},
                  {BM(lvla_bundleinformation_mlacp_mlacpiccpgroups), iccp_group_view(kMlacp[1], 3)},
                  {BM(lvla_bundleinformation_mlacpbrief), mlacp_container(kMlacp[0])},
                  {BM(lvla_bundleinformation_mlacp), mlacp_container(kMlacp[1])}});
}

TEST_F(MlacpWalk, SyncRequestCountersAtEachOfTheirPlaces) {
    // One row for each place of a sync request grouping. The third string is the tag without its
    // hyphens, as it appears in the walker's name, and the first character repeats the letter
    // after "lvl" in that name. A new row must keep these in step with the walker, since
    // sync_counts gets only the strings and characters and never sees the function.
    struct Place {
        Walker walker;
        const char *pw, *tag, *w;
        char l, c;
    } places[] = {
        {BM(lvla_bundleinformation_iccpgroupdata_mlacpsyncrequestsonalllocalports), "iccpgroupdata",
         "mlacp-sync-requests-on-all-local-ports", "mlacpsyncrequestsonalllocalports", 'a', 'a'},
        {BM(lvla_bundleinformation_iccpgroupdata_mlacpsyncrequestsonalllocalbundles), "iccpgroupdata",
         "mlacp-sync-requests-on-all-local-bundles", "mlacpsyncrequestsonalllocalbundles", 'a', 'b'},
        {BM(lvla_bundleinformation_nodedata_mlacpsyncrequestsonallforeignports), "nodedata",
         "mlacp-sync-requests-on-all-foreign-ports", "mlacpsyncrequestsonallforeignports", 'a', 'd'},
        {BM(lvla_bundleinformation_nodedata_mlacpsyncrequestsonallforeignbundles), "nodedata",
         "mlacp-sync-requests-on-all-foreign-bundles", "mlacpsyncrequestsonallforeignbundles", 'a', 'e'},
        {BM(lvlb_bundleinformation_iccpgroupdata_mlacpsyncrequestsonalllocalports), "iccpgroupdata",
         "mlacp-sync-requests-on-all-local-ports", "mlacpsyncrequestsonalllocalports", 'b', 'g'},
        {BM(lvlb_bundleinformation_iccpgroupdata_mlacpsyncrequestsonalllocalbundles), "iccpgroupdata",
         "mlacp-sync-requests-on-all-local-bundles", "mlacpsyncrequestsonalllocalbundles", 'b', 'h'},
        {BM(lvlb_bundleinformation_nodedata_mlacpsyncrequestsonallforeignports), "nodedata",
         "mlacp-sync-requests-on-all-foreign-ports", "mlacpsyncrequestsonallforeignports", 'b', 'j'},
        {BM(lvlb_bundleinformation_nodedata_mlacpsyncrequestsonallforeignbundles), "nodedata",
         "mlacp-sync-requests-on-all-foreign-bundles", "mlacpsyncrequestsonallforeignbundles", 'b', 'k'},
        {BM(lvlc_bundleinformation_iccpgroupdata_mlacpsyncrequestsonalllocalports), "iccpgroupdata",
         "mlacp-sync-requests-on-all-local-ports", "mlacpsyncrequestsonalllocalports", 'c', 'm'},
        {BM(lvlc_bundleinformation_iccpgroupdata_mlacpsyncrequestsonalllocalbundles), "iccpgroupdata",
         "mlacp-sync-requests-on-all-local-bundles", "mlacpsyncrequestsonalllocalbundles", 'c', 'n'},
        {BM(lvlc_bundleinformation_nodedata_mlacpsyncrequestsonallforeignports), "nodedata",
         "mlacp-sync-requests-on-all-foreign-ports", "mlacpsyncrequestsonallforeignports", 'c', 'p'},
        {BM(lvlc_bundleinformation_nodedata_mlacpsyncrequestsonallforeignbundles), "nodedata",
         "mlacp-sync-requests-on-all-foreign-bundles", "mlacpsyncrequestsonallforeignbundles", 'c', 'q'},
    };
    std::vector<std::pair<Walker, Road>> cases;
    for (const Place &p : places) cases.push_back({p.walker, sync_counts(p.pw, p.tag, p.w, p.l, p.c)});
    expect_roads(cases);
}

TEST_F(MlacpWalk, TlvCountersAtEachOfTheirPlaces) {
    // The first character is again the letter after "lvl" in the walker's name. The second
    // characters are c, f, i, l, o and r, the very letters that the last column of the sync
    // request table leaves out, so the two tables together use a to r once each.
    struct Place {
        Walker walker;
        char l, r;
    } places[] = {
        {BM(lvla_bundleinformation_bundledata_mlacptlvcounters), 'a', 'c'},
        {BM(lvlb_bundleinformation_bundledata_mlacptlvcounters), 'b', 'f'},
        {BM(lvlc_bundleinformation_bundledata_mlacptlvcounters), 'c', 'i'},
        {BM(lvld_bundleinformation_bundledata_mlacptlvcounters), 'd', 'l'},
        {BM(lvle_bundleinformation_bundledata_mlacptlvcounters), 'e', 'o'},
        {BM(lvlf_bundleinformation_bundledata_mlacptlvcounters), 'f', 'r'},
    };
    std::vector<std::pair<Walker, Road>> cases;
    for (const Place &p : places) cases.push_back({p.walker, tlv_counts(p.l, p.r)});
    expect_roads(cases);
}

TEST_F(MlacpWalk, CounterGroupAndNodeDataInEachView) {
    // Rows are views in the order of kGroups; column 0 is iccp-group-data and column 1 is
    // node-data, the order in which counter_groups returns its roads. Both orders matter, because
    // the loop below joins walker and road by index alone.
    const Walker walkers[3][2] = {
        {BM(lvla_bundleinformation_iccpgroupitem_iccpgroupdata), BM(lvla_bundleinformation_iccpgroupitem_nodedata)},
        {BM(lvla_bundleinformation_iccpgroup_iccpgroupdata), BM(lvla_bundleinformation_iccpgroup_nodedata)},
        {BM(lvla_bundleinformation_nodeitem_iccpgroupdata), BM(lvla_bundleinformation_nodeitem_nodedata)},
    };
    std::vector<std::pair<Walker, Road>> cases;
    for (int v = 0; v < 3; ++v) {
        const std::vector<Road> groups = counter_groups(kGroups[v]);
        // For v = 2 and k = 1 this pairs the node-data walker below node-item with
        // counter_groups(kGroups[2])[1], the same pair that the test outside a get uses.
        for (size_t k = 0; k < 2; ++k) cases.push_back({walkers[v][k], groups[k]});
    }
    expect_roads(cases);
}

TEST_F(MlacpWalk, TheThreeCounterViewsAndTheirContainer) {
    expect_roads({{BM(lvla_bundleinformation_mlacpbundlecounters_iccpgroups), iccp_groups_view(3)},
                  {BM(lvla_bundleinformation_mlacpbundlecounters_bundles), bundles_view(3)},
                  {BM(lvla_bundleinformation_mlacpbundlecounters_nodes), nodes_view(3)},
                  {BM(lvla_bundleinformation_mlacpbundlecounters), bundle_counters()}});
}

// The whole of the three subtrees from the root: every grouping in its place,
// every node handed once to the default of its kind (the address leaves to
// their generated bodies), each list entry with the list path of its place.
TEST_F(MlacpWalk, AGetFromTheRootWalksTheThreeSubtreesWhole) {
    // info() wraps the three subtrees in bundle-information, so this one road serves both as the
    // input of the root walker and as the expectation for it.
    const Road road = info({bundle_counters(), mlacp_container(kMlacp[0]), mlacp_container(kMlacp[1])});
    expect_road(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation, road);

    // The set folds the repeated entries of a list into one path. The paths are taken from the
    // expected road, which the run above has already been compared with, so the literal list below
    // also guards the helpers that build the road: an entry dropped there would otherwise go
    // unnoticed.
    const std::set<std::string> paths(road.lists.begin(), road.lists.end());
    const std::string c = "/bundle-information/mlacp-bundle-counters", b = "/bundle-information/mlacp-brief",
                      m = "/bundle-information/mlacp";
    // 35 paths: 13 for the counters and 11 for each of the two mLACP containers. Only the bundle
    // view has an mlacp-data list; in the ICCP group view iccp-group-data and bundle-data hang
    // directly below the item, so its paths are shorter and one fewer.
    const std::set<std::string> want = {
        c + "/iccp-groups/iccp-group",
        c + "/iccp-groups/iccp-group/iccp-group-item/iccp-group-data/bundle-data",
        c + "/iccp-groups/iccp-group/iccp-group-item/node-data",
        c + "/iccp-groups/iccp-group/iccp-group-item/node-data/bundle-data",
        c + "/bundles/bundle",
        c + "/bundles/bundle/bundle-item/iccp-group",
        c + "/bundles/bundle/bundle-item/iccp-group/iccp-group-data/bundle-data",
        c + "/bundles/bundle/bundle-item/iccp-group/node-data",
        c + "/bundles/bundle/bundle-item/iccp-group/node-data/bundle-data",
        c + "/nodes/node",
        c + "/nodes/node/node-item/iccp-group-data/bundle-data",
        c + "/nodes/node/node-item/node-data",
        c + "/nodes/node/node-item/node-data/bundle-data",
        b + "/mlacp-bundle-briefs/mlacp-bundle-brief",
        b + "/mlacp-bundle-briefs/mlacp-bundle-brief/mlacp-bundle-item-brief/mlacp-data",
        b + "/mlacp-bundle-briefs/mlacp-bundle-brief/mlacp-bundle-item-brief/mlacp-data/iccp-group-data/node-data",
        b + "/mlacp-bundle-briefs/mlacp-bundle-brief/mlacp-bundle-item-brief/mlacp-data/bundle-data",
        b + "/mlacp-bundle-briefs/mlacp-bundle-brief/mlacp-bundle-item-brief/mlacp-data/bundle-data/mlacp-bundle-data",
        b + "/mlacp-bundle-briefs/mlacp-bundle-brief/mlacp-bundle-item-brief/mlacp-data/bundle-data/mlacp-member-data",
        b + "/mlacp-brief-iccp-groups/mlacp-brief-iccp-group",
        b + "/mlacp-brief-iccp-groups/mlacp-brief-iccp-group/mlacp-brief-iccp-group-item/iccp-group-data/node-data",
        b + "/mlacp-brief-iccp-groups/mlacp-brief-iccp-group/mlacp-brief-iccp-group-item/bundle-data",
        b + "/mlacp-brief-iccp-groups/mlacp-brief-iccp-group/mlacp-brief-iccp-group-item/bundle-data/mlacp-bundle-data",
        b + "/mlacp-brief-iccp-groups/mlacp-brief-iccp-group/mlacp-brief-iccp-group-item/bundle-data/mlacp-member-data",
        m + "/mlacp-bundles/mlacp-bundle",
        m + "/mlacp-bundles/mlacp-bundle/mlacp-bundle-item/mlacp-data",
        m + "/mlacp-bundles/mlacp-bundle/mlacp-bundle-item/mlacp-data/iccp-group-data/node-data",
        m + "/mlacp-bundles/mlacp-bundle/mlacp-bundle-item/mlacp-data/bundle-data",
        m + "/mlacp-bundles/mlacp-bundle/mlacp-bundle-item/mlacp-data/bundle-data/mlacp-bundle-data",
        m + "/mlacp-bundles/mlacp-bundle/mlacp-bundle-item/mlacp-data/bundle-data/mlacp-member-data",
        m + "/mlacp-iccp-groups/mlacp-iccp-group",
        m + "/mlacp-iccp-groups/mlacp-iccp-group/mlacp-iccp-group-item/iccp-group-data/node-data",
        m + "/mlacp-iccp-groups/mlacp-iccp-group/mlacp-iccp-group-item/bundle-data",
        m + "/mlacp-iccp-groups/mlacp-iccp-group/mlacp-iccp-group-item/bundle-data/mlacp-bundle-data",
        m + "/mlacp-iccp-groups/mlacp-iccp-group/mlacp-iccp-group-item/bundle-data/mlacp-member-data",
    };
    EXPECT_EQ(want, paths);

    // Each node reaches the default of its kind once, the four kinds of address leaf their generated bodies.
    size_t containers = 0, entries = 0, bodies = 0;
    std::set<std::string> address_bodies;
    // A hierarchy record ends in its kind, as in "bundle-information kind=1", so the last
    // character alone decides: 1 is a container and anything else counts as a list entry.
    for (const std::string &h : road.hierarchy) (h.compare(h.size() - 1, 1, "1") == 0 ? containers : entries)++;
    // Starts whose name begins with two underscores are generated bodies. They are counted one by
    // one, while the set keeps the distinct names for the checks at the end.
    for (const std::string &st : road.starts)
        if (st.rfind("__", 0) == 0) {
            ++bodies;
            address_bodies.insert(st);
        }
    // Starts hold one record for each container or entry, one for each leaf walker and one for
    // each generated body, so taking away the other two leaves the leaf walkers. With 10 starts, 3
    // hierarchy records and 2 bodies there are 5 leaves.
    const size_t leaves = road.starts.size() - road.hierarchy.size() - bodies;
    EXPECT_EQ(containers, lacpviewstest::count(kBm + "duck_map_container", "End"));
    EXPECT_EQ(entries, lacpviewstest::count(kBm + "duck_map_list", "End"));
    // An address leaf is in the starts twice, as its walker and as its body, and does not reach
    // the leaf default. Subtracting the bodies leaves the leaves that do: 3 in the example of 5
    // leaves and 2 bodies.
    EXPECT_EQ(leaves - bodies, lacpviewstest::count(kBm + "duck_map_leaf", "End"));
    EXPECT_EQ(4u, address_bodies.size());
    for (const std::string &a : address_bodies) EXPECT_EQ(starts_of(a), lacpviewstest::count(a, "End")) << a;
}

// ---------------------------------------------------------------- the state gate

TEST_F(MlacpWalk, AGetConfigWalksNothingBelowTheRoot) {
    // The request is the same in all but its op code, so any difference from the full walk comes
    // from the gate. The road supplies only the data here; its starts and lists are not expected.
    s->request()->op_code = YFW_MAP_OP_CODE_GET_CONFIG;
    const Road road = info({bundle_counters(), mlacp_container(kMlacp[0]), mlacp_container(kMlacp[1])});
    ASSERT_EQ(0u, run_at(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation, road.data));
    const Road got = seen();
    EXPECT_EQ(std::vector<std::string>{kBm + "lvla_bundleinformation"}, got.starts);
    EXPECT_EQ(std::vector<std::string>{"bundle-information kind=1"}, got.hierarchy);
    EXPECT_TRUE(got.lists.empty());
    // One record for each of the three children of the root: the gate makes the walker treat known
    // tags like unknown ones and still return 0.
    EXPECT_EQ(3u, lacpviewstest::count(kBm + "lvla_bundleinformation", "Unsupported tag. Ignoring."));
    expect_balanced();
}

// Reached outside a get, a walker still runs its own node's handler, and then
// ignores every child of the model and hands every foreign child to its hook.
TEST_F(MlacpWalk, OutsideAGetEachTopWalkerHandlesItsNodeAndDispatchesNoChild) {
    // Four containers and one list entry, node-data, so that both kinds of node handler are
    // covered.
    const std::pair<Walker, Road> cases[] = {
        {BM(lvla_bundleinformation_mlacpbrief), mlacp_container(kMlacp[0])},
        {BM(lvla_bundleinformation_mlacp), mlacp_container(kMlacp[1])},
        {BM(lvla_bundleinformation_mlacpbundlecounters), bundle_counters()},
        {BM(lvla_bundleinformation_mlacpdata_iccpgroupdata), iccp_group_data(kGroupData[0])},
        {BM(lvla_bundleinformation_nodeitem_nodedata), counter_groups(kGroups[2])[1]},
    };
    for (const auto &[walker, road] : cases) {
        const std::string w = road.starts[0];
        SCOPED_TRACE(w);
        fresh();
        // Set after fresh() in each round, so that the reset cannot undo it.
        s->request()->op_code = YFW_MAP_OP_CODE_GET_CONFIG;
        Spec data = road.data;
        // Counted before the foreign child is added, because only the node's own children are
        // reported as unsupported. A node with 3 children must give 3 such records and a single
        // call of its hook.
        const size_t own = data.kids.size();
        data.kids.push_back(N("vendor-extra", "1").with_ns(kOther));
        ASSERT_EQ(0u, run_at(walker, data));
        EXPECT_EQ(own, lacpviewstest::count(w, "Unsupported tag. Ignoring."));
        EXPECT_EQ(1u, starts_of("__" + w + "_parse_augments"));
        // The first hierarchy record belongs to the node the walker is called for, and its last
        // character is the kind. It selects the expected default handler and whether a current
        // list node is recorded.
        const bool is_entry = road.hierarchy[0].back() == '2';
        // A single push proves that no child was entered, since each container or entry below
        // would add its own.
        EXPECT_EQ(1u, hosttest::journal_lines("hierarchy_add").size());
        EXPECT_EQ(is_entry ? 1u : 0u, hosttest::journal_lines("update_current_list_node").size());
        EXPECT_EQ(1u, lacpviewstest::count(kBm + (is_entry ? "duck_map_list" : "duck_map_container"), "End"));
        expect_balanced();
    }
}

// "iccp-group" is a list entry directly below iccp-groups and bundle-item (in
// any namespace), the key leaf inside an entry of the ICCP group view, and no
// child of an entry of the bundle view.
TEST_F(MlacpWalk, IccpGroupIsAnEntryBelowTheViewsTheGroupViewsKeyAndNothingInTheBundleViewsEntries) {
    const std::string groups_entry = kBm + "lvla_bundleinformation_iccpgroups_iccpgroup",
                      key = kBm + "lvla_bundleinformation_iccpgroup_iccpgroup",
                      bundles_entry = kBm + "lvla_bundleinformation_bundleitem_iccpgroup";
    ASSERT_EQ(0u, run_at(BM(lvla_bundleinformation_mlacpbundlecounters_iccpgroups),
                         N("iccp-groups", {N("iccp-group", {N("iccp-group", "1"), N("iccp-group", "2")}),
                                           N("iccp-group", {N("iccp-group", "3")}).with_ns(kOther)})));
    // The second entry is of another namespace and counts as well. The key walker runs for each
    // leaf it meets, even a repeated one: twice in the first entry and once in the second, which
    // makes 3.
    EXPECT_EQ(2u, starts_of(groups_entry));
    EXPECT_EQ(3u, starts_of(key));
    fresh();
    ASSERT_EQ(0u, run_at(BM(lvla_bundleinformation_bundle_bundleitem),
                         N("bundle-item", {N("iccp-group", {N("iccp-group", "1"), N("iccp-group-data")}),
                                           N("iccp-group", {N("iccp-group-data")}).with_ns(kOther)})));
    // Both entries are walked, and each reaches its iccp-group-data. The leaf iccp-group in the
    // first is the single ignored tag, and the key walker of the other view is never started.
    EXPECT_EQ(2u, starts_of(bundles_entry));
    EXPECT_EQ(1u, lacpviewstest::count(bundles_entry, "Unsupported tag. Ignoring."));
    EXPECT_EQ(2u, starts_of(kBm + "lvla_bundleinformation_iccpgroup_iccpgroupdata"));
    EXPECT_EQ(0u, starts_of(key));
    expect_balanced();
}

// ---------------------------------------------------------------- namespaces

// The tag decides: a child of another namespace whose tag is a schema child
// of the node is walked as that child, at every kind of level.
TEST_F(MlacpWalk, AChildOfAnotherNamespaceWithASchemaTagIsWalkedAsThatChild) {
    // The tag names the child to move to the other namespace, so it must be present in the road's
    // data. The rows mix leaves, containers and list entries.
    struct Case {
        Walker walker;
        Road road;
        const char *tag;
    } cases[] = {
        {BM(lvlb_bundleinformation_mlacpdata_iccpgroupdata), iccp_group_data(kGroupData[2]), "singleton"},
        {BM(lvla_bundleinformation_mlacpiccpgroupitem_iccpgroupdata), iccp_group_data(kGroupData[3]), "node-data"},
        {BM(lvla_bundleinformation_mlacpbrieficcpgroupitem_bundledata), bundle_data(kBundleData[1]), "media-type"},
        {BM(lvla_bundleinformation_mlacpdata_bundledata), bundle_data(kBundleData[0]), "mlacp-member-data"},
        {BM(lvla_bundleinformation_mlacpbrief_mlacpbundlebriefs), bundle_view(kMlacp[0]), "mlacp-bundle-brief"},
        {BM(lvla_bundleinformation_mlacp_mlacpiccpgroups), iccp_group_view(kMlacp[1]), "mlacp-iccp-group"},
        {BM(lvla_bundleinformation_mlacp), mlacp_container(kMlacp[1]), "mlacp-bundles"},
        {BM(lvlb_bundleinformation_nodedata_mlacpsyncrequestsonallforeignports),
         sync_counts("nodedata", "mlacp-sync-requests-on-all-foreign-ports", "mlacpsyncrequestsonallforeignports", 'b',
                     'j'),
         "received-sync-requests"},
        {BM(lvld_bundleinformation_bundledata_mlacptlvcounters), tlv_counts('d', 'l'), "sent-config-tl-vs"},
        {BM(lvla_bundleinformation_iccpgroup_nodedata), counter_groups(kGroups[1])[1], "bundle-data"},
        {BM(lvla_bundleinformation_mlacpbundlecounters), bundle_counters(), "nodes"},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.tag);
        fresh();
        Road road = c.road;
        // Only the input changes. The expected starts, hierarchy and lists stay as built for the
        // model's own namespace, so the walk must not differ in any of them.
        road.data = with_child_ns(road.data, c.tag, kOther);
        expect_road(c.walker, road);
    }
}

// A child of another namespace whose tag the node does not hold reaches the
// hook of the node that holds it, at every container and list entry.
TEST_F(MlacpWalk, AnUnknownForeignChildReachesTheHookOfTheNodeHoldingIt) {
    // Declared before info() is called, so that it is in place while the road is built.
    const FirstChild extra(N("vendor-extra", "1").with_ns(kOther), true);
    const Road road = info({bundle_counters(), mlacp_container(kMlacp[0]), mlacp_container(kMlacp[1])});
    expect_road(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation, road);
    // Shows that no extra child fell through to the branch that ignores tags, in addition to the
    // hooks expected by the road.
    EXPECT_EQ(0u, hosttest::journal_count("Unsupported"));
}

// A child of the model's namespace whose tag a level does not hold (a tag of
// no level, the tag of another root) is ignored under the walker of that level.
TEST_F(MlacpWalk, ATagOfTheModelThatALevelDoesNotHoldIsIgnoredThere) {
    for (const char *tag : {"no-such-tag", "lacp-bundles"}) {
        SCOPED_TRACE(tag);
        fresh();
        Road road;
        {
            // The inner block ends the life of this object once the road is built, before the walk
            // starts; the road is declared outside so that it outlives the block.
            const FirstChild extra(N(tag, "1"), false);
            road = info({bundle_counters(), mlacp_container(kMlacp[0]), mlacp_container(kMlacp[1])});
        }
        expect_road(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation, road);
        // Each container and entry walker ignored one child per node it walked (the root's included), no
        // other function any.
        const auto walked = records_by_function("Start");
        const auto ignored = records_by_function("Unsupported tag. Ignoring.");
        size_t total = 0;
        for (const auto &i : ignored) {
            // A function that ignored a tag without having started is compared with 0 and fails.
            // This loop sees only the functions that ignored something, so it cannot notice a
            // walker that ignored nothing.
            EXPECT_EQ(walked.count(i.first) ? walked.at(i.first) : 0u, i.second) << i.first;
            total += i.second;
        }
        // Closes that gap: there is one hierarchy record for each container or entry. If one
        // walker ran once and another twice, 3 ignored tags are due, and a silent second walker
        // would leave the total at 1.
        EXPECT_EQ(road.hierarchy.size(), total);
    }
}

}  // namespace
