// Helpers for the tests of the mLACP member counters and the ICCP group
// counters of bundle-information: the native data of each view described
// with the walker name of every node (lacpviewstest::Desc), from the twin tables of
// the two subtrees.
#ifndef OCIFMGR_TESTS_MLACP_MEMBER_COUNTERS_SUPPORT_H
#define OCIFMGR_TESTS_MLACP_MEMBER_COUNTERS_SUPPORT_H

#include <string>
#include <vector>

#include "lacp_views_support.h"

namespace mlacpmemberstest {

using lacpviewstest::Desc;

// Letters and words of one twin of the items grouping, one per view of the member counters.
struct ItemsTwin {
    std::string iw;    // the item's word: items, or bundleitem in the bundles view
    std::string path;  // the item's list path
    std::string t;     // bundle-data, the node-data entries, the member-data entries below the item
    std::string lp, lr, ls;  // local-port container, its children, its received-sync-requests leaves
    std::string bn, bi;      // bundle-name, iccp-group-id of bundle-data
    std::string nc, nid, ni; // node-data container, its node-id and iccp-group-id
    std::string fp, fr, fs;  // foreign-port container, its children, its received-sync-requests leaves
    std::string mn;          // member-data entries below node-data
    std::string m1, m1r, m1s;  // their children, the TLV counters' children, their received-sync-requests leaves
    std::string m2, m2r, m2s;  // the same below the item
};

// One view of the member counters.
struct View {
    std::string tag, word;        // the view container
    std::string entry, entry_word;
    std::string item, item_word;
    std::string key, key_word;    // the entry's key leaf
    std::string e;                // letter of the entry, its item and its key leaf
    bool items;                   // the item holds an items list (all but the bundles view)
    ItemsTwin twin;
};

// iccp-groups, members, bundles, nodes.
extern const View kView[4];

// One counter view of an ICCP group.
struct CounterView {
    std::string tag, word;
    std::string v;  // the view's letter
    std::string l;  // the letter of its counter groups and counter leaves
};

// iccp-group-ancestor-bundle, -member, -node, iccp-group-item.
extern const CounterView kCounterView[4];

// bundle-data, one node-data entry and one member-data entry, everything below them present.
std::vector<Desc> items(const ItemsTwin &t);
// A node-data entry, a member-data entry below it and one below the item, complete.
Desc node_data(const ItemsTwin &t);
Desc node_member_data(const ItemsTwin &t);
Desc item_member_data(const ItemsTwin &t);
Desc bundle_data(const ItemsTwin &t);
// An items entry of view v holding kids.
Desc items_entry(const View &v, std::vector<Desc> kids);
// The item of one entry of view v holding kids (one items entry in between where the view has them).
Desc item(const View &v, std::vector<Desc> kids);
// The view container with one entry: its item holding item_kids as they are (items entries, or the
// grouping's nodes in the bundles view), then the entry's key leaf.
Desc view_of(const View &v, std::vector<Desc> item_kids);
// The same with the item holding kids as item() places them.
Desc view(const View &v, std::vector<Desc> kids);
Desc view(const View &v);  // with the whole items grouping
// mlacp-member-counters holding views.
Desc member_counters(std::vector<Desc> views);
Desc member_counters();  // the four views, complete

// One counter view, complete: iccp-group-counters with its five groups and three leaves, iccp-group-id.
Desc counter_view(const CounterView &v);
// An iccp-group entry holding kids, then its key leaf.
Desc iccp_group(std::vector<Desc> kids);
// mlacp-iccp-group-counters / iccp-groups holding entries.
Desc iccp_counters(std::vector<Desc> entries);
Desc iccp_counters();  // one entry with its four views, complete

// Walker name (without the model prefix) of a node: lvl<letter>_bundleinformation_<parent>_<node>.
std::string walker(const std::string &letter, const std::string &parent, const std::string &node);

// The 14 leaves of a counter view that have a leaf wrapper of their own: "<group word>_<leaf word>".
extern const std::vector<std::string> kWrapped;

}  // namespace mlacpmemberstest

#endif  // OCIFMGR_TESTS_MLACP_MEMBER_COUNTERS_SUPPORT_H
