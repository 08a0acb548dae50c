// YFW_MAP_SKIP_ENTRY in the mLACP member counters and the ICCP group
// counters: a list entry below a list entry passes it up (node-data and
// member-data below an items entry, member-data below node-data), ending the
// enclosing entry, whose container then goes on; bundle-item, a container,
// turns it into 0 at once and goes on with its next child.  The list handlers
// of this program replace the model's defaults and skip the entries that hold
// a marker child.
#include <gtest/gtest.h>

#include <map>

#include "mlacp_member_counters_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "oper_read_support.h"

#define BM(name) ymap_qo_ocif_zarvokelqvbundlemgroper_##name
SKIPPING_LIST_HANDLER(BM(list_lvla_bundleinformation_items_nodedata), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvlb_bundleinformation_items_nodedata), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundleinformation_bundleitem_nodedata), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvlc_bundleinformation_items_nodedata), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundleinformation_nodedata_memberdata), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvlb_bundleinformation_nodedata_memberdata), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvlc_bundleinformation_nodedata_memberdata), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvld_bundleinformation_nodedata_memberdata), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundleinformation_items_memberdata), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvlb_bundleinformation_items_memberdata), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvla_bundleinformation_bundleitem_memberdata), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvlc_bundleinformation_items_memberdata), "skip-me")
SKIPPING_LIST_HANDLER(BM(list_lvlb_bundleinformation_iccpgroups_iccpgroup), "skip-me")

using namespace mlacpmemberstest;
using lacpviewstest::bare;
using lacpviewstest::K;
using lacpviewstest::marked;
using lacpviewstest::skipped;
using yfwhost::Spec;

namespace {

struct Case {
    std::string what;
    Desc data;    // the subtree read
    Desc walked;  // what its walk reaches
};

// A node-data entry whose first member-data entry is skipped, then another member-data entry and the
// node-data container; and that entry as walked: the skipped member-data entry ends it.
Desc node_data_skipping_member(const ItemsTwin &t) {
    Desc nd = node_data(t);
    nd.kids = {skipped(node_member_data(t)), node_member_data(t), nd.kids[0]};
    return nd;
}
Desc node_data_ended(const ItemsTwin &t) {
    Desc nd = node_data(t);
    nd.kids = {bare(node_member_data(t))};
    return nd;
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const View &v : kView) {
        const ItemsTwin &t = v.twin;
        if (v.items) {
            // The items entry passes the skip up: the rest of it is left, the next items entry is walked.
            out.push_back({v.tag + ": node-data skipped in an items entry",
                           member_counters({view_of(v, {items_entry(v, {skipped(node_data(t)), item_member_data(t),
                                                                        bundle_data(t)}),
                                                        items_entry(v, {bundle_data(t)})})}),
                           member_counters({view_of(v, {items_entry(v, {bare(node_data(t))}),
                                                        items_entry(v, {bundle_data(t)})})})});
            out.push_back({v.tag + ": member-data skipped in an items entry",
                           member_counters({view_of(v, {items_entry(v, {skipped(item_member_data(t)), bundle_data(t)}),
                                                        items_entry(v, {bundle_data(t)})})}),
                           member_counters({view_of(v, {items_entry(v, {bare(item_member_data(t))}),
                                                        items_entry(v, {bundle_data(t)})})})});
            out.push_back({v.tag + ": member-data skipped below node-data",
                           member_counters({view_of(v, {items_entry(v, {node_data_skipping_member(t), bundle_data(t)}),
                                                        items_entry(v, {bundle_data(t)})})}),
                           member_counters({view_of(v, {items_entry(v, {node_data_ended(t)}),
                                                        items_entry(v, {bundle_data(t)})})})});
        } else {
            // bundle-item turns the skip into 0 at once and goes on with its next child.
            out.push_back({v.tag + ": node-data skipped in bundle-item",
                           member_counters({view_of(v, {skipped(node_data(t)), item_member_data(t)})}),
                           member_counters({view_of(v, {bare(node_data(t)), item_member_data(t)})})});
            out.push_back({v.tag + ": member-data skipped in bundle-item",
                           member_counters({view_of(v, {skipped(item_member_data(t)), item_member_data(t)})}),
                           member_counters({view_of(v, {bare(item_member_data(t)), item_member_data(t)})})});
            out.push_back({v.tag + ": member-data skipped below node-data",
                           member_counters({view_of(v, {node_data_skipping_member(t), bundle_data(t)})}),
                           member_counters({view_of(v, {node_data_ended(t), bundle_data(t)})})});
        }
    }
    std::vector<Desc> views;
    for (const CounterView &v : kCounterView) views.push_back(counter_view(v));
    const Desc group = iccp_group(views);
    out.push_back({"the second of three iccp-group entries skipped", iccp_counters({group, skipped(group), group}),
                   iccp_counters({group, bare(group), group})});
    return out;
}

class MlacpSkip : public lacpviewstest::LacpRead {};

TEST_F(MlacpSkip, ASkippedEntryEndsItsEnclosingEntryUpToTheFirstContainer) {
    const std::vector<Case> all = cases();
    ASSERT_EQ(13u, all.size());
    for (const Case &c : all) {
        SCOPED_TRACE(c.what);
        restart();
        Spec bi = yfwhost::N("bundle-information", {marked(c.data)});
        bi.ns = OCIF_NS_BUNDLEMGR_OPER;
        EXPECT_EQ(0u, lacpviewstest::read(*s, bi));
        std::vector<std::string> want = {lacpviewstest::kBm + "lvla_bundleinformation"};
        lacpviewstest::starts(c.walked, want);
        EXPECT_EQ(want, lacpviewstest::started());
        lacpviewstest::expect_one_entry_skipped(*s, c.walked);
    }
}

}  // namespace
