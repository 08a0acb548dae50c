/*
 * Describes the mlacp-member-counters and mlacp-iccp-group-counters subtrees as Desc trees in
 * which each node bears its tag and expected walker name. The tables hold the tags, words and
 * letters of each view, and small builders turn a table row into a subtree, from leaves up to the
 * root container. Kids are listed in the order they are to stand in the data. Most builders also
 * accept a caller's own kids, so a test can build a full tree or a narrow one with the same
 * surrounding nodes.
 */
#include "mlacp_member_counters_support.h"

using lacpviewstest::cont;
using lacpviewstest::entry;
using lacpviewstest::leaf;

namespace mlacpmemberstest {

namespace {

// Ends in a slash; the view paths in kView are appended to it directly.
const std::string kMc = "/bundle-information/mlacp-member-counters/";

// Drops hyphens only: "sent-na-ks" becomes "sentnaks".
std::string word(const std::string &tag) {
    std::string w;
    for (char c : tag)
        if (c != '-') w += c;
    return w;
}

// Leaves below one parent word, all of one letter.
void leaves(std::vector<Desc> &out, const std::string &letter, const std::string &parent,
            const std::vector<std::string> &tags) {
    // Appends to out instead of returning a vector, so leaves can follow containers already placed
    // there.
    for (const std::string &t : tags) out.push_back(leaf(t, walker(letter, parent, word(t))));
}

// The leaves' parent word is the same everywhere, so leaf_letter is what keeps their names
// distinct between places.
Desc received(const std::string &letter, const std::string &leaf_letter, const std::string &parent) {
    std::vector<Desc> kids;
    leaves(kids, leaf_letter, "receivedsyncrequests", {"all-syncs", "config-syncs", "state-syncs"});
    return cont("received-sync-requests", walker(letter, parent, "receivedsyncrequests"), kids);
}

// The letters move down one level at a time: l names this container, r its direct children,
// including received-sync-requests, and s the three leaves below that.
Desc sync_requests(const std::string &tag, const std::string &parent, const std::string &l, const std::string &r,
                   const std::string &s) {
    const std::string w = word(tag);
    std::vector<Desc> kids = {received(r, s, w)};
    leaves(kids, r, w, {"last-time-cleared", "time-since-cleared"});
    return cont(tag, walker(l, parent, w), kids);
}

// The children of a member-data entry: its TLV counters, then port-name.
std::vector<Desc> member_children(const std::string &l, const std::string &r, const std::string &s) {
    // Takes its letters as sync_requests does: l for the two returned nodes, r for the children of
    // the TLV counters, s for the received-sync-requests leaves.
    std::vector<Desc> tlv = {received(r, s, "mlacptlvcounters")};
    leaves(tlv, r, "mlacptlvcounters",
           {"sent-config-tl-vs", "sent-state-tl-vs", "sent-priority-tl-vs", "received-priority-tl-vs",
            "received-nak-tl-vs", "last-time-cleared", "time-since-cleared", "last-unexpected-event"});
    return {cont("mlacp-tlv-counters", walker(l, "memberdata", "mlacptlvcounters"), tlv),
            leaf("port-name", walker(l, "memberdata", "portname"))};
}

// The counter groups of a counter view, in test order, with their leaves in test order.
struct Group {
    const char *tag;
    std::vector<std::string> leaves;
};
// The five groups hold 10, 16, 5, 4 and 11 leaves, 46 in all. The order of groups and leaves
// becomes the order of nodes in each counter view.
const Group kGroups[] = {
    {"connection",
     {"sent-connects", "received-connects", "iccp-invalid-connects", "iccp-config-connect-errors",
      "iccp-count-connect-errors", "sent-wrong-versions", "received-wrong-versions", "sent-disconnects",
      "received-disconnects", "iccp-invalid-disconnects"}},
    {"tl-vs",
     {"sent-config", "received-config", "sent-state", "received-state", "sent-na-ks", "received-na-ks",
      "sent-sync-requests", "received-sync-requests", "sent-state-sync-requests", "received-state-sync-requests",
      "sent-config-sync-requests", "received-config-sync-requests", "sent-solicited-sync-data",
      "received-solicited-sync-data", "sent-unsolicited-sync-data", "received-unsolicited-sync-data"}},
    {"invalid-tl-vs", {"incorrect-length", "invalid-type", "invalid-data", "unknown-bundle", "unknown-port"}},
    {"iccp-messages", {"sent-messages", "sent-buffer-messages", "received-messages", "transmission-errors"}},
    {"iccp-events",
     {"transport-up", "transport-down", "transport-unavailable", "configured-set", "configured-clear",
      "reachability-set", "reachability-cleared", "member-status-up", "member-status-down", "pe-isolated",
      "pe-isolated-clear"}},
};

}  // namespace

// The letter is a string because some have two characters, such as "aa" in the bundles view. The
// result lacks the model prefix.
std::string walker(const std::string &letter, const std::string &parent, const std::string &node) {
    return "lvl" + letter + "_bundleinformation_" + parent + "_" + node;
}

// The bundles row differs from the others: it has no items level, so its counters stand directly
// in bundle-item and its parent word is "bundleitem" instead of "items". As "items" is the parent
// word in three views, the letters in the rows must keep those apart.
const View kView[4] = {
    {"iccp-groups", "iccpgroups", "iccp-group", "iccpgroup", "iccp-group-item", "iccpgroupitem", "iccp-group",
     "iccpgroup", "c", true,
     {"items", kMc + "iccp-groups/iccp-group/iccp-group-item/items", "a", "a", "d", "s", "g", "c", "d", "d", "a",
      "d", "d", "t", "a", "a", "g", "u", "b", "h", "v"}},
    {"members", "members", "member", "member", "member-item", "memberitem", "member-interface", "memberinterface",
     "a", true,
     {"items", kMc + "members/member/member-item/items", "b", "b", "e", "w", "h", "d", "e", "e", "b", "e", "e", "x",
      "b", "c", "i", "y", "d", "j", "z"}},
    {"bundles", "bundles", "bundle", "bundle", "bundle-item", "bundleitem", "bundle-interface", "bundleinterface",
     "b", false,
     {"bundleitem", kMc + "bundles/bundle/bundle-item", "a", "c", "f", "aa", "i", "e", "f", "f", "c", "f", "f", "ab",
      "c", "e", "k", "ac", "f", "l", "ad"}},
    {"nodes", "nodes", "node", "node", "node-item", "nodeitem", "node", "node", "b", true,
     {"items", kMc + "nodes/node/node-item/items", "c", "d", "g", "ae", "j", "f", "g", "g", "d", "g", "g", "af", "d",
      "g", "m", "ag", "h", "n", "ah"}},
};

// The last row needs its own letter for the view because the words "iccpgroup_iccpgroupitem" also
// occur in the iccp-groups view of kView, there with the letter c.
const CounterView kCounterView[4] = {
    {"iccp-group-ancestor-bundle", "iccpgroupancestorbundle", "a", "a"},
    {"iccp-group-ancestor-member", "iccpgroupancestormember", "a", "b"},
    {"iccp-group-ancestor-node", "iccpgroupancestornode", "a", "c"},
    {"iccp-group-item", "iccpgroupitem", "b", "d"},
};

// Each item joins the word of a group and that of one of its leaves, so "tl-vs" and "sent-na-ks"
// give "tlvs_sentnaks". Without a letter, an item does not say which counter view is meant.
const std::vector<std::string> kWrapped = {
    "connection_sentconnects", "connection_receivedconnects", "tlvs_sentconfig",       "tlvs_receivedconfig",
    "tlvs_sentstate",          "tlvs_receivedstate",          "tlvs_sentnaks",         "tlvs_receivednaks",
    "tlvs_sentsyncrequests",   "tlvs_receivedsyncrequests",   "tlvs_sentstatesyncrequests",
    "iccpevents_transportup",  "iccpevents_transportdown",    "iccpevents_transportunavailable",
};

Desc bundle_data(const ItemsTwin &t) {
    return cont("bundle-data", walker(t.t, t.iw, "bundledata"),
                {sync_requests("mlacp-sync-requests-on-all-local-ports", "bundledata", t.lp, t.lr, t.ls),
                 leaf("bundle-name", walker(t.bn, "bundledata", "bundlename")),
                 leaf("iccp-group-id", walker(t.bi, "bundledata", "iccpgroupid"))});
}

// Has the same children as item_member_data(), but under the parent word "nodedata" and with a
// separate set of letters, since the children's own names start from "memberdata" in both.
Desc node_member_data(const ItemsTwin &t) {
    return entry("member-data", walker(t.mn, "nodedata", "memberdata"), member_children(t.m1, t.m1r, t.m1s));
}

// The entry contains a container of the same tag, whose name repeats the word:
// "nodedata_nodedata". Only node-id and iccp-group-id belong to that container; the counters and
// member-data are its siblings.
Desc node_data(const ItemsTwin &t) {
    return entry("node-data", walker(t.t, t.iw, "nodedata"),
                 {cont("node-data", walker(t.nc, "nodedata", "nodedata"),
                       {leaf("node-id", walker(t.nid, "nodedata", "nodeid")),
                        leaf("iccp-group-id", walker(t.ni, "nodedata", "iccpgroupid"))}),
                  sync_requests("mlacp-sync-requests-on-all-foreign-ports", "nodedata", t.fp, t.fr, t.fs),
                  node_member_data(t)});
}

Desc item_member_data(const ItemsTwin &t) {
    return entry("member-data", walker(t.t, t.iw, "memberdata"), member_children(t.m2, t.m2r, t.m2s));
}

std::vector<Desc> items(const ItemsTwin &t) { return {bundle_data(t), node_data(t), item_member_data(t)}; }

// The letter "a" serves every view, as the item's word before it differs from view to view.
Desc items_entry(const View &v, std::vector<Desc> kids) {
    return entry("items", walker("a", v.item_word, "items"), std::move(kids));
}

namespace {

Desc item_of(const View &v, std::vector<Desc> kids) {
    return cont(v.item, walker(v.e, v.entry_word, v.item_word), std::move(kids));
}

}  // namespace

Desc item(const View &v, std::vector<Desc> kids) {
    // Adds the items level only where the view has one; in the bundles view the kids go straight
    // into the item. The old kids are moved into the new entry before the one-element list
    // replaces them.
    if (v.items) kids = {items_entry(v, std::move(kids))};
    return item_of(v, std::move(kids));
}

// Puts item_kids directly below the item whatever v.items says, so a caller can leave out or
// replace the items level. The view holds a single entry, with the key after the item.
Desc view_of(const View &v, std::vector<Desc> item_kids) {
    return cont(v.tag, walker("a", "mlacpmembercounters", v.word),
                {entry(v.entry, walker(v.e, v.word, v.entry_word),
                       {item_of(v, std::move(item_kids)), leaf(v.key, walker(v.e, v.entry_word, v.key_word))})});
}

// Unlike view_of(), wraps the kids in an items entry where the view calls for it.
Desc view(const View &v, std::vector<Desc> kids) {
    if (v.items) kids = {items_entry(v, std::move(kids))};
    return view_of(v, std::move(kids));
}

Desc view(const View &v) { return view(v, items(v.twin)); }

Desc member_counters(std::vector<Desc> views) {
    // The name is written out because walker() joins two words after "bundleinformation", and this
    // node has only one.
    return cont("mlacp-member-counters", "lvla_bundleinformation_mlacpmembercounters", std::move(views));
}

Desc member_counters() {
    std::vector<Desc> views;
    for (const View &v : kView) views.push_back(view(v));
    return member_counters(std::move(views));
}

// A view comes to 57 nodes: itself, the counters container, five groups, their 46 leaves, three
// further leaves and iccp-group-id. Leaf names begin with the group's word, which is the same in
// each view, so v.l keeps the views apart.
Desc counter_view(const CounterView &v) {
    std::vector<Desc> counters;
    for (const Group &g : kGroups) {
        std::vector<Desc> kids;
        leaves(kids, v.l, word(g.tag), g.leaves);
        counters.push_back(cont(g.tag, walker(v.l, "iccpgroupcounters", word(g.tag)), kids));
    }
    // These three go into the same vector after the groups, which makes them siblings of the group
    // containers.
    leaves(counters, v.l, "iccpgroupcounters", {"last-time-cleared", "time-since-cleared", "last-unexpected-event"});
    return cont(v.tag, walker(v.v, "iccpgroup", v.word),
                {cont("iccp-group-counters", walker("a", v.word, "iccpgroupcounters"), counters),
                 leaf("iccp-group-id", walker("a", v.word, "iccpgroupid"))});
}

Desc iccp_group(std::vector<Desc> kids) {
    // The key is added last, behind whatever kids were given; with no kids the entry holds the key
    // alone.
    kids.push_back(leaf("iccp-group", walker("b", "iccpgroup", "iccpgroup")));
    return entry("iccp-group", walker("b", "iccpgroups", "iccpgroup"), std::move(kids));
}

Desc iccp_counters(std::vector<Desc> entries) {
    return cont("mlacp-iccp-group-counters", "lvla_bundleinformation_mlacpiccpgroupcounters",
                {cont("iccp-groups", "lvla_bundleinformation_mlacpiccpgroupcounters_iccpgroups", std::move(entries))});
}

Desc iccp_counters() {
    std::vector<Desc> views;
    for (const CounterView &v : kCounterView) views.push_back(counter_view(v));
    // All four views share one iccp-group entry, so the list has a single element.
    return iccp_counters({iccp_group(std::move(views))});
}

}  // namespace mlacpmemberstest
