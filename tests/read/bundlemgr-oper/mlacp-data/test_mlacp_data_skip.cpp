// YFW_MAP_SKIP_ENTRY in the mLACP data and the mLACP bundle counters: a
// container turns the skip of a list entry below it into 0 and goes on with
// its next child; a list entry below a list entry (mlacp-bundle-data and
// mlacp-member-data in bundle-data, bundle-data in mlacp-data and in
// node-data, node-data in the bundle view's iccp-group) passes it up, ending
// the enclosing entry, and the first container above goes on.  The list
// handlers of this program replace the model's defaults and skip the entries
// marked "skip".
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host_fixture.h"
#include "mlacp_data_support.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "yfwhost/host.h"

// Feeds small hand-built trees to single walkers and checks how far each skip carries, from how
// often walkers start and how often entries reach the output list. The handlers defined below give
// the skip for an entry whose named key holds "skip" and let other entries through, so the data
// alone decides where a walk is cut. They stand outside the unnamed namespace because a definition
// with internal linkage could not take the place of a weak default. Once linked they serve the
// whole program, so a tree in any test here must avoid the value "skip" unless it wants the entry
// left out.
#define BM(name) ymap_qo_ocif_zarvokelqvbundlemgroper_##name

// List entries below list entries.
SKIPPING_LIST_HANDLER(BM(list_lvlb_bundleinformation_bundledata_mlacpbundledata), "bundle-name")
SKIPPING_LIST_HANDLER(BM(list_lvlc_bundleinformation_bundledata_mlacpmemberdata), "port-name")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundleinformation_mlacpdata_bundledata), "media-type")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundleinformation_nodedata_bundledata), "bundle-name")
SKIPPING_LIST_HANDLER(BM(list_lvlb_bundleinformation_nodedata_bundledata), "bundle-name")
SKIPPING_LIST_HANDLER(BM(list_lvlc_bundleinformation_nodedata_bundledata), "bundle-name")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundleinformation_iccpgroup_nodedata), "node-id")
// List entries below containers.
SKIPPING_LIST_HANDLER(BM(list_lvla_bundleinformation_mlacpbundlebriefs_mlacpbundlebrief), "bundle-interface")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundleinformation_mlacpiccpgroups_mlacpiccpgroup), "iccp-group")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundleinformation_iccpgroups_iccpgroup), "iccp-group")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundleinformation_bundles_bundle), "bundle-interface")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundleinformation_nodes_node), "node")
SKIPPING_LIST_HANDLER(BM(list_lvld_bundleinformation_iccpgroupdata_nodedata), "ldp-id")
SKIPPING_LIST_HANDLER(BM(list_lvlb_bundleinformation_iccpgroupdata_bundledata), "bundle-name")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundleinformation_mlacpiccpgroupitem_bundledata), "media-type")

namespace {

using namespace mlacpdatatest;
using yfwhost::N;
using yfwhost::Spec;

// One tree, the walker that takes its top node, and the exact traces the walk must leave. The
// tables below are filled by position, so a field added or moved here shifts the meaning of every
// row.
struct Case {
    const char *what;
    // It must be the walker of the top node in data. A walker further up serves as well, as long
    // as a container stands between it and the skipped entry: the mlacp-brief row starts there
    // although mlacp-bundle-briefs is what absorbs the skip.
    Walker walker;  // the walker of the container above the skipped entry's outermost entry
    Spec data;
    // The counts are exact, and a 0 is as telling as the others: it names a walker that must not
    // be reached because the skip came first. A list walker also counts for the skipped entry,
    // since it starts before its handler is asked, whereas the walkers of that entry's children do
    // not.
    std::vector<std::pair<const char *, size_t>> starts;  // walkers (after the prefix) and how often they start
    const char *skipped;                                  // the skipped entry's tag
    // The skipped entry itself is not among them, nor are siblings lost with an enclosing entry.
    // With mlacp-bundle-data entries "skip" and "x" in one bundle-data and "y" in the next, the
    // number is 1, for "y" alone.
    size_t pushed;                                        // how often entries of that tag reach the output list
};

class MlacpSkip : public MlacpTest {
protected:
    // Runs each row as a walk of its own. SCOPED_TRACE puts the row's text into any failure
    // message, which matters because all rows of a table share these few expectations and the line
    // number would not tell them apart.
    void check(const std::vector<Case> &cases) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            // The expected numbers are absolute, so starts and pushes left over from the row
            // before would add to this one's. Tracing is turned on after the reset, before the
            // walk whose starts are counted.
            yfwhost::reset_all();
            yfwhost::set_lstrace(s->ctx(), true);
            // The status has to be 0 in every row, however deep the skip arose, because the walker
            // called is that of a container and YFW_MAP_SKIP_ENTRY must not get past it.
            EXPECT_EQ(0u, run_at(c.walker, c.data));
            for (const auto &st : c.starts) EXPECT_EQ(st.second, starts_of(kBm + st.first)) << st.first;
            // The text around the tag makes the match exact. The trailing space keeps "bundle"
            // from also counting "bundle-item", and "node=" in front keeps "bundle-data" from
            // counting "mlacp-bundle-data".
            EXPECT_EQ(c.pushed, hosttest::journal_count(std::string("output_list_push node=") + c.skipped + " "));
            expect_balanced();
        }
    }
};

// Each row puts further siblings behind the skipped entry and behind the entries that enclose it,
// then one more child in the container. The siblings show what is lost, the last child what is
// still walked. Without the later siblings a skip absorbed too early would look the same as one
// passed up. The same grouping is tried under several parents because each place has walkers of
// its own, as the lvla, lvlb and lvlc names of node-data's bundle-data show.
TEST_F(MlacpSkip, AnEntryBelowAnEntryEndsTheEnclosingEntryAndTheContainerAboveGoesOn) {
    // In the first row media-type is walked before the skip, so it starts once. The skip then ends
    // the first bundle-data, and "x", the member and the first redundancy-object-id are lost. The
    // second bundle-data brings "y" and its redundancy-object-id, which gives two
    // mlacp-bundle-data starts but one bundle-name start. In the fifth row the skip passes two
    // entries, node-data and iccp-group, before bundle-item absorbs it. The second node-data and
    // the group data of the first iccp-group are therefore lost, and only node-id "3" is reached.
    // No other bundle-data exists there, hence 0 pushes.
    check({
        {"mlacp-bundle-data in the bundle-data of an ICCP group item",
         BM(lvla_bundleinformation_mlacpbrieficcpgroup_mlacpbrieficcpgroupitem),
         N("mlacp-brief-iccp-group-item",
           {N("bundle-data", {N("media-type", "1"), N("mlacp-bundle-data", {N("bundle-name", "skip")}),
                              N("mlacp-bundle-data", {N("bundle-name", "x")}),
                              N("mlacp-member-data", {N("port-name", "p")}), N("redundancy-object-id", "1")}),
            N("bundle-data", {N("mlacp-bundle-data", {N("bundle-name", "y")}), N("redundancy-object-id", "2")}),
            N("iccp-group-data", {N("singleton", "1")})}),
         {{"lvla_bundleinformation_mlacpbrieficcpgroupitem_bundledata", 2},
          {"lvlb_bundleinformation_bundledata_mediatype", 1},
          {"lvlb_bundleinformation_bundledata_mlacpbundledata", 2},
          {"lvlb_bundleinformation_mlacpbundledata_bundlename", 1},
          {"lvlb_bundleinformation_bundledata_mlacpmemberdata", 0},
          {"lvlb_bundleinformation_bundledata_redundancyobjectid", 1},
          {"lvla_bundleinformation_mlacpbrieficcpgroupitem_iccpgroupdata", 1},
          {"lvlb_bundleinformation_iccpgroupdata_singleton", 1}},
         "mlacp-bundle-data",
         1},
        {"mlacp-member-data in bundle-data in mlacp-data",
         BM(lvla_bundleinformation_mlacpbundle_mlacpbundleitem),
         N("mlacp-bundle-item",
           {N("mlacp-data", {N("bundle-data", {N("mlacp-member-data", {N("port-name", "skip")}),
                                               N("mlacp-member-data", {N("port-name", "q")}), N("media-type", "1")}),
                             N("bundle-data", {N("media-type", "2")}), N("iccp-group-data", {N("singleton", "1")})}),
            N("mlacp-data", {N("bundle-data", {N("mlacp-member-data", {N("port-name", "r")})}),
                             N("iccp-group-data", {N("singleton", "1")})})}),
         {{"lvla_bundleinformation_mlacpbundleitem_mlacpdata", 2},
          {"lvlb_bundleinformation_mlacpdata_bundledata", 2},
          {"lvlc_bundleinformation_bundledata_mlacpmemberdata", 2},
          {"lvlc_bundleinformation_mlacpmemberdata_portname", 1},
          {"lvlc_bundleinformation_bundledata_mediatype", 0},
          {"lvlb_bundleinformation_mlacpdata_iccpgroupdata", 1},
          {"lvlc_bundleinformation_iccpgroupdata_singleton", 1}},
         "mlacp-member-data",
         1},
        {"bundle-data in mlacp-data",
         BM(lvla_bundleinformation_mlacpbundlebrief_mlacpbundleitembrief),
         N("mlacp-bundle-item-brief",
           {N("mlacp-data",
              {N("bundle-data", {N("media-type", "skip"), N("mlacp-bundle-data", {N("port-priority", "1")})}),
               N("bundle-data", {N("media-type", "1")}), N("iccp-group-data", {N("singleton", "1")})}),
            N("mlacp-data", {N("bundle-data", {N("media-type", "2")})})}),
         {{"lvla_bundleinformation_mlacpbundleitembrief_mlacpdata", 2},
          {"lvla_bundleinformation_mlacpdata_bundledata", 2},
          {"lvla_bundleinformation_bundledata_mediatype", 1},
          {"lvla_bundleinformation_bundledata_mlacpbundledata", 0},
          {"lvla_bundleinformation_mlacpdata_iccpgroupdata", 0}},
         "bundle-data",
         1},
        {"bundle-data in node-data of the ICCP group view's counters",
         BM(lvla_bundleinformation_iccpgroup_iccpgroupitem),
         N("iccp-group-item",
           {N("node-data", {N("bundle-data", {N("bundle-name", "skip")}), N("bundle-data", {N("bundle-name", "x")}),
                            N("node-data", {N("node-id", "1")})}),
            N("node-data", {N("node-data", {N("node-id", "2")}), N("bundle-data", {N("bundle-name", "y")})}),
            N("iccp-group-data", {N("iccp-group-id", "1")})}),
         {{"lvla_bundleinformation_iccpgroupitem_nodedata", 2},
          {"lvla_bundleinformation_nodedata_bundledata", 2},
          {"lvlb_bundleinformation_bundledata_bundlename", 1},
          {"lvla_bundleinformation_nodedata_nodedata", 1},
          {"lvla_bundleinformation_nodedata_nodeid", 1},
          {"lvla_bundleinformation_iccpgroupitem_iccpgroupdata", 1}},
         "bundle-data",
         1},
        {"bundle-data in node-data in iccp-group of the bundle view's counters",
         BM(lvla_bundleinformation_bundle_bundleitem),
         N("bundle-item",
           {N("iccp-group",
              {N("node-data", {N("bundle-data", {N("bundle-name", "skip")}), N("node-data", {N("node-id", "1")})}),
               N("node-data", {N("node-data", {N("node-id", "2")})}), N("iccp-group-data", {N("iccp-group-id", "1")})}),
            N("iccp-group", {N("node-data", {N("node-data", {N("node-id", "3")})}),
                             N("iccp-group-data", {N("iccp-group-id", "2")})})}),
         {{"lvla_bundleinformation_bundleitem_iccpgroup", 2},
          {"lvla_bundleinformation_iccpgroup_nodedata", 2},
          {"lvlb_bundleinformation_nodedata_bundledata", 1},
          {"lvlb_bundleinformation_nodedata_nodedata", 1},
          {"lvlb_bundleinformation_nodedata_nodeid", 1},
          {"lvla_bundleinformation_iccpgroup_iccpgroupdata", 1}},
         "bundle-data",
         0},
        {"bundle-data in node-data of the node view's counters",
         BM(lvla_bundleinformation_node_nodeitem),
         N("node-item",
           {N("node-data", {N("bundle-data", {N("bundle-name", "skip")}), N("node-data", {N("node-id", "1")})}),
            N("node-data", {N("bundle-data", {N("bundle-name", "x")})}),
            N("iccp-group-data", {N("iccp-group-id", "1")})}),
         {{"lvla_bundleinformation_nodeitem_nodedata", 2},
          {"lvlc_bundleinformation_nodedata_bundledata", 2},
          {"lvlf_bundleinformation_bundledata_bundlename", 1},
          {"lvlc_bundleinformation_nodedata_nodedata", 0},
          {"lvla_bundleinformation_nodeitem_iccpgroupdata", 1}},
         "bundle-data",
         1},
        {"node-data in iccp-group of the bundle view's counters",
         BM(lvla_bundleinformation_bundle_bundleitem),
         N("bundle-item", {N("iccp-group", {N("node-data", {N("node-id", "skip"), N("node-data", {N("node-id", "1")})}),
                                            N("iccp-group-data", {N("iccp-group-id", "1")})}),
                           N("iccp-group", {N("iccp-group-data", {N("iccp-group-id", "2")}),
                                            N("node-data", {N("node-data", {N("node-id", "3")})})})}),
         {{"lvla_bundleinformation_bundleitem_iccpgroup", 2},
          {"lvla_bundleinformation_iccpgroup_nodedata", 2},
          {"lvlb_bundleinformation_nodedata_nodedata", 1},
          {"lvla_bundleinformation_iccpgroup_iccpgroupdata", 1},
          {"lvlb_bundleinformation_iccpgroupdata_iccpgroupid", 1}},
         "node-data",
         1},
    });
}

// Here the parent of the skipped entry is a container, so only the entry itself is lost and its
// next sibling is walked. In contrast to the test above, a list walker's starts equal the number
// of entries in the data, while the walkers of their children start only for the entries kept.
TEST_F(MlacpSkip, AnEntryBelowAContainerIsLeftOutAndTheNextChildWalked) {
    // The place of the key among the children makes no difference. In the mlacp-iccp-groups row
    // "skip" comes after mlacp-iccp-group-item, yet that item's walker starts 0 times, so the
    // handler decides before any child is walked. The row with three counter views takes three
    // skips in one walk: each list walker starts twice and each key leaf once, for "2", "b" and
    // "2". Its push count covers the tag "bundle" only; the skips of the group and the node show
    // in the starts alone.
    check({
        {"a bundle of mlacp-bundle-briefs",
         BM(lvla_bundleinformation_mlacpbrief),
         N("mlacp-brief", {N("mlacp-bundle-briefs",
                             {N("mlacp-bundle-brief", {N("bundle-interface", "skip"), N("mlacp-bundle-item-brief")}),
                              N("mlacp-bundle-brief", {N("mlacp-bundle-item-brief"), N("bundle-interface", "b")})}),
                           N("mlacp-brief-iccp-groups", {N("mlacp-brief-iccp-group", {N("iccp-group", "1")})})}),
         {{"lvla_bundleinformation_mlacpbundlebriefs_mlacpbundlebrief", 2},
          {"lvla_bundleinformation_mlacpbundlebrief_mlacpbundleitembrief", 1},
          {"lvla_bundleinformation_mlacpbundlebrief_bundleinterface", 1},
          {"lvla_bundleinformation_mlacpbrieficcpgroups_mlacpbrieficcpgroup", 1}},
         "mlacp-bundle-brief",
         1},
        {"an ICCP group of mlacp-iccp-groups",
         BM(lvla_bundleinformation_mlacp),
         N("mlacp",
           {N("mlacp-iccp-groups", {N("mlacp-iccp-group", {N("mlacp-iccp-group-item"), N("iccp-group", "skip")}),
                                    N("mlacp-iccp-group", {N("iccp-group", "2")})}),
            N("mlacp-bundles", {N("mlacp-bundle", {N("bundle-interface", "b")})})}),
         {{"lvla_bundleinformation_mlacpiccpgroups_mlacpiccpgroup", 2},
          {"lvla_bundleinformation_mlacpiccpgroup_mlacpiccpgroupitem", 0},
          {"lvla_bundleinformation_mlacpiccpgroup_iccpgroup", 1},
          {"lvla_bundleinformation_mlacpbundle_bundleinterface", 1}},
         "mlacp-iccp-group",
         1},
        {"an ICCP group, a bundle and a node of the counter views",
         BM(lvla_bundleinformation_mlacpbundlecounters),
         N("mlacp-bundle-counters",
           {N("iccp-groups", {N("iccp-group", {N("iccp-group", "skip"), N("iccp-group-item")}),
                              N("iccp-group", {N("iccp-group", "2")})}),
            N("bundles", {N("bundle", {N("bundle-interface", "skip")}), N("bundle", {N("bundle-interface", "b")})}),
            N("nodes", {N("node", {N("node", "skip")}), N("node", {N("node", "2"), N("node-item")})})}),
         {{"lvla_bundleinformation_iccpgroups_iccpgroup", 2},
          {"lvla_bundleinformation_iccpgroup_iccpgroup", 1},
          {"lvla_bundleinformation_iccpgroup_iccpgroupitem", 0},
          {"lvla_bundleinformation_bundles_bundle", 2},
          {"lvla_bundleinformation_bundle_bundleinterface", 1},
          {"lvla_bundleinformation_nodes_node", 2},
          {"lvla_bundleinformation_node_node", 1},
          {"lvla_bundleinformation_node_nodeitem", 1}},
         "bundle",
         1},
        {"a node of ICCP group data",
         BM(lvla_bundleinformation_mlacpiccpgroupitem_iccpgroupdata),
         N("iccp-group-data", {N("node-data", {N("ldp-id", "skip"), N("system-id")}),
                               N("node-data", {N("ldp-id", "1")}), N("singleton", "1")}),
         {{"lvld_bundleinformation_iccpgroupdata_nodedata", 2},
          {"lvld_bundleinformation_nodedata_ldpid", 1},
          {"lvld_bundleinformation_nodedata_systemid", 0},
          {"lvld_bundleinformation_iccpgroupdata_singleton", 1}},
         "node-data",
         1},
        {"a bundle of the bundle view's counter group data",
         BM(lvla_bundleinformation_iccpgroup_iccpgroupdata),
         N("iccp-group-data", {N("bundle-data", {N("bundle-name", "skip")}), N("bundle-data", {N("bundle-name", "x")}),
                               N("iccp-group-id", "1")}),
         {{"lvlb_bundleinformation_iccpgroupdata_bundledata", 2},
          {"lvlc_bundleinformation_bundledata_bundlename", 1},
          {"lvlb_bundleinformation_iccpgroupdata_iccpgroupid", 1}},
         "bundle-data",
         1},
        {"a bundle of an ICCP group item",
         BM(lvla_bundleinformation_mlacpiccpgroup_mlacpiccpgroupitem),
         N("mlacp-iccp-group-item",
           {N("bundle-data", {N("media-type", "skip")}), N("bundle-data", {N("media-type", "1")}),
            N("iccp-group-data", {N("singleton", "1")})}),
         {{"lvla_bundleinformation_mlacpiccpgroupitem_bundledata", 2},
          {"lvld_bundleinformation_bundledata_mediatype", 1},
          {"lvla_bundleinformation_mlacpiccpgroupitem_iccpgroupdata", 1}},
         "bundle-data",
         1},
    });
}

// A skipped entry below a view container does not end the walk: the root goes
// on with its next child.
TEST_F(MlacpSkip, FromTheRootASkippedEntryEndsNothingAboveItsContainer) {
    // The first two subtrees hold nothing but a skipped entry, so the walk gets to mlacp only if
    // both of their view containers turned the skip into 0. The order matters: with mlacp in
    // front, its leaf would be walked even if a later skip ended the root's walk.
    EXPECT_EQ(0u, run_at(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation,
                         N("bundle-information",
                           {N("mlacp-bundle-counters", {N("bundles", {N("bundle", {N("bundle-interface", "skip")})})}),
                            N("mlacp-brief",
                              {N("mlacp-bundle-briefs", {N("mlacp-bundle-brief", {N("bundle-interface", "skip")})})}),
                            N("mlacp", {N("mlacp-bundles", {N("mlacp-bundle", {N("bundle-interface", "b")})})})})));
    // This one start, for "b" in the last subtree, shows that neither skip before it stopped the
    // root.
    EXPECT_EQ(1u, starts_of(kBm + "lvla_bundleinformation_mlacpbundle_bundleinterface"));
    // The key leaves of the two skipped entries are never walked, although their values caused the
    // skip: the handler looks at the entry's data, not at the result of a leaf walker. A count of
    // 1 here or in the next line would mean the entry had been let through.
    EXPECT_EQ(0u, starts_of(kBm + "lvla_bundleinformation_mlacpbundlebrief_bundleinterface"));
    EXPECT_EQ(0u, starts_of(kBm + "lvla_bundleinformation_bundle_bundleinterface"));
    expect_balanced();
}

}  // namespace
