/*
 * Builds description trees for the lacp-bundle-members and bundles-adjacency containers, along
 * with the trace names a walk over them is expected to give. Small builders return one node each
 * and are nested into larger ones, up to the two full fixtures; the order in which children are
 * listed is also the order of the expected names. walk builds native data into request nodes and
 * starts the matching root walker, while expected_starts flattens a description into the names to
 * compare with. A walker name holds only a letter, the parent word and the node word, so equal
 * parent and node pairs at different places are told apart by the letter alone.
 */
#include "members_and_adjacency_support.h"

#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"

using lacpviewstest::cont;
using lacpviewstest::entry;
using lacpviewstest::leaf;
using lacpviewstest::word;
using yfwhost::Spec;

namespace membersadjacencytest {

namespace {

// A leaf of lacp-bundle-members below the parent word `parent`.
Desc lbm_leaf(const std::string &parent, const std::string &tag, const std::string &letter = "a") {
    // The walker name drops the dashes of the tag: parent "counters" with tag "time-since-cleared"
    // gives lvla_lacpbundlemembers_counters_timesincecleared.
    return leaf(tag, "lvl" + letter + "_lacpbundlemembers_" + parent + "_" + word(tag));
}

// A leaf of bundles-adjacency below the parent word `parent`.
Desc ba_leaf(const std::string &parent, const std::string &tag, const std::string &letter = "a") {
    // The parent is only the nearest word, not the whole path, so a leaf below load-balance-data
    // needs the letter of its place: "type" is lvla, lvlb, lvlc or lvld followed by
    // _bundlesadjacency_loadbalancedata_type.
    return leaf(tag, "lvl" + letter + "_bundlesadjacency_" + parent + "_" + word(tag));
}

// Makes one leaf per tag, keeping the order of tags, since expected_starts later reads the
// children in that same order. Suits only groups whose leaves all carry the letter a; leaves with
// another letter are added one by one by the caller.
std::vector<Desc> leaves(const std::string &parent, const std::vector<std::string> &tags,
                         Desc (*make)(const std::string &, const std::string &, const std::string &)) {
    std::vector<Desc> out;
    // The letter is passed explicitly because default arguments are not available through a
    // function pointer.
    for (const std::string &t : tags) out.push_back(make(parent, t, "a"));
    return out;
}

// Calls make afresh for each entry, so the n entries are equal but separate descriptions. With n
// of 0 the result is empty and the enclosing container has no children.
std::vector<Desc> times(size_t n, Desc (*make)()) {
    std::vector<Desc> out;
    for (size_t i = 0; i < n; ++i) out.push_back(make());
    return out;
}

}  // namespace

// ---------------------------------------------------------------- lacp-bundle-members

Desc node_counters() {
    // These leaves take the letter a; the two "time-since" tags shared with the member counters
    // take b there, because both parents reduce to the word "counters".
    return cont("counters", "lvla_lacpbundlemembers_node_counters",
                leaves("counters",
                       {"wrong-port-count", "last-wrong-port", "unknown-port-count", "undecodable-packets",
                        "time-since-cleared", "time-since-unexpected-event", "time-since-last-updated"},
                       lbm_leaf));
}

Desc lbm_node() {
    // The counters stand before the leaf that has the same tag as its entry. One entry gives 10
    // expected starts: itself, the counters container with its 7 leaves, and the node leaf.
    return entry("node", "lvla_lacpbundlemembers_nodes_node", {node_counters(), lbm_leaf("node", "node")});
}

Desc member_data() {
    // The 13 leaves give 15 expected starts with the container, because actor-port-state is one of
    // the two leaves that hand_written picks out and so counts twice.
    return cont("data", "lvla_lacpbundlemembers_member_data",
                leaves("data",
                       {"interface-handle", "actor-operational-key", "partner-system-priority",
                        "partner-system-mac-address", "partner-operational-key", "selected-aggregator-id",
                        "attached-aggregator-id", "actor-port-id", "actor-port-priority", "partner-port-id",
                        "partner-port-priority", "actor-port-state", "partner-port-state"},
                       lbm_leaf));
}

Desc member_counters() {
    // Built in pieces because the letter changes partway: ten leaves with a, two with b, then two
    // with a again. Moving the b leaves to the end would change the expected order.
    std::vector<Desc> kids = leaves("counters",
                                    {"lacpd-us-received", "lacpd-us-transmitted", "marker-packets-received",
                                     "marker-responses-transmitted", "illegal-packets-received",
                                     "excess-lacpd-us-received", "excess-marker-packets-received", "defaulted",
                                     "expired", "time-since-last-lacpdu-received"},
                                    lbm_leaf);
    // With the letter a, this leaf and the next would have the same walker names as their
    // namesakes in node_counters, and a trace could not tell which place was walked.
    kids.push_back(lbm_leaf("counters", "time-since-cleared", "b"));
    kids.push_back(lbm_leaf("counters", "time-since-unexpected-event", "b"));
    kids.push_back(lbm_leaf("counters", "last-cleared-sec"));
    kids.push_back(lbm_leaf("counters", "last-cleared-nsec"));
    return cont("counters", "lvla_lacpbundlemembers_member_counters", std::move(kids));
}

Desc lbm_member() {
    // One entry gives 33 expected starts: itself, 15 for the data, 15 for the counters, and 2 for
    // member-interface, whose own body is traced as well.
    return entry("member", "lvla_lacpbundlemembers_members_member",
                 {member_data(), member_counters(), lbm_leaf("member", "member-interface")});
}

Desc lbm_nodes(size_t entries) { return cont("nodes", "lvla_lacpbundlemembers_nodes", times(entries, lbm_node)); }

Desc lbm_members(size_t entries) {
    return cont("members", "lvla_lacpbundlemembers_members", times(entries, lbm_member));
}

Desc lacp_bundle_members(std::vector<Desc> kids) {
    return cont("lacp-bundle-members", "lvla_lacpbundlemembers", std::move(kids));
}

// Two entries per list, so that walking on to a next entry is covered too. The expected starts
// come to 89: the top container, 1 + 2 * 10 for the nodes and 1 + 2 * 33 for the members.
Desc full_lacp_bundle_members() { return lacp_bundle_members({lbm_nodes(2), lbm_members(2)}); }

// ---------------------------------------------------------------- bundles-adjacency

Desc load_balance_data(const std::string &w, const std::string &c, const std::string &t) {
    // Two letters are needed because the container's name includes the holder word w while the
    // names of its leaves do not. Directly below bundle-info the container is lvla but its leaves
    // are lvlc, a and b being taken by sub-interfaces elsewhere.
    return cont("load-balance-data", "lvl" + c + "_bundlesadjacency_" + w + "_loadbalancedata",
                {ba_leaf("loadbalancedata", "type", t), ba_leaf("loadbalancedata", "value", t),
                 ba_leaf("loadbalancedata", "local-link-threshold", t)});
}

Desc sub_interface(const std::string &p, const std::string &c, const std::string &t) {
    // The entry itself keeps the letter a, since its parent word p already differs at each place
    // (bundledata, brief, bundleinfo). Below it the parent word is just "subinterface", so c marks
    // the children and t the leaves of load-balance-data.
    return entry("sub-interface", "lvla_bundlesadjacency_" + p + "_subinterface",
                 {load_balance_data("subinterface", c, t), ba_leaf("subinterface", "interface-name", c)});
}

namespace {

// The brief grouping below the holder word w, its sub-interface entry with the letters c and t.
std::vector<Desc> brief(const std::string &w, const std::string &c, const std::string &t) {
    std::vector<Desc> kids =
        leaves(w, {"interface-name", "sub-interface-count", "member-count", "total-weight"}, ba_leaf);
    // The sub-interface goes after the four leaves; with its own 6 starts and the holder's, a
    // brief grouping gives 11.
    kids.push_back(sub_interface(w, c, t));
    return kids;
}

}  // namespace

// First of the three sub-interface places, with the letters a and a; bundleinfo_brief uses b and
// b, and bundle_info uses c and d.
Desc bundle_data() { return entry("bundle-data", "lvla_bundlesadjacency_brief_bundledata", brief("bundledata", "a", "a")); }

Desc node_brief(size_t entries) { return cont("brief", "lvla_bundlesadjacency_node_brief", times(entries, bundle_data)); }

Desc bundleinfo_brief() { return cont("brief", "lvla_bundlesadjacency_bundleinfo_brief", brief("brief", "b", "b")); }

Desc bundleinfo_member() {
    return entry("member", "lvla_bundlesadjacency_bundleinfo_member",
                 leaves("member", {"interface-name", "link-id", "link-order-number", "bandwidth"}, ba_leaf));
}

Desc bundle_info() {
    // The letters advance separately: load-balance-data is the first container below the word
    // "bundleinfo" (a) but the third set of leaves (c), and the sub-interface is the third of its
    // kind (c) with the fourth set of leaves (d).
    return cont("bundle-info", "lvla_bundlesadjacency_bundle_bundleinfo",
                {bundleinfo_brief(), load_balance_data("bundleinfo", "a", "c"), ba_leaf("bundleinfo", "media"),
                 ba_leaf("bundleinfo", "max-member-count"), ba_leaf("bundleinfo", "avoid-rebalance"),
                 bundleinfo_member(), sub_interface("bundleinfo", "c", "d")});
}

Desc ba_bundle() {
    return entry("bundle", "lvla_bundlesadjacency_bundles_bundle", {bundle_info(), ba_leaf("bundle", "bundle-name")});
}

Desc node_bundles(size_t entries) { return cont("bundles", "lvla_bundlesadjacency_node_bundles", times(entries, ba_bundle)); }

Desc ba_node() {
    // The entry counts here, two bundle-data entries and one bundle, are what in_full_fixtures
    // relies on; change them together.
    return entry("node", "lvla_bundlesadjacency_nodes_node",
                 {node_brief(2), node_bundles(1), ba_leaf("node", "node-name")});
}

Desc bundles_adjacency(std::vector<Desc> kids) {
    return cont("bundles-adjacency", "lvla_bundlesadjacency", std::move(kids));
}

Desc full_bundles_adjacency() {
    // Each node gives 58 expected starts, so the whole fixture gives 1 + 1 + 2 * 58 = 118.
    return bundles_adjacency({cont("nodes", "lvla_bundlesadjacency_nodes", times(2, ba_node))});
}

// ---------------------------------------------------------------- walks

// The look-alike nodes and the letters their names carry, as walked at each place.
const std::vector<Lettered> kLettered = {
    // lacp-bundle-members: the node counters come first in schema order.
    {"lacp-bundle-members", {"nodes", "node", "counters", "time-since-cleared"},
     "lvla_lacpbundlemembers_counters_timesincecleared"},
    {"lacp-bundle-members", {"nodes", "node", "counters", "time-since-unexpected-event"},
     "lvla_lacpbundlemembers_counters_timesinceunexpectedevent"},
    {"lacp-bundle-members", {"members", "member", "counters", "time-since-cleared"},
     "lvlb_lacpbundlemembers_counters_timesincecleared"},
    {"lacp-bundle-members", {"members", "member", "counters", "time-since-unexpected-event"},
     "lvlb_lacpbundlemembers_counters_timesinceunexpectedevent"},
    {"lacp-bundle-members", {"members", "member", "counters", "time-since-last-lacpdu-received"},
     "lvla_lacpbundlemembers_counters_timesincelastlacpdureceived"},
    {"lacp-bundle-members", {"nodes", "node", "node"}, "lvla_lacpbundlemembers_node_node"},
    // bundles-adjacency, place 1: a sub-interface of a bundle-data entry of a node's brief.
    {"bundles-adjacency", {"nodes", "node", "brief", "bundle-data", "sub-interface"},
     "lvla_bundlesadjacency_bundledata_subinterface"},
    {"bundles-adjacency", {"nodes", "node", "brief", "bundle-data", "sub-interface", "load-balance-data"},
     "lvla_bundlesadjacency_subinterface_loadbalancedata"},
    {"bundles-adjacency", {"nodes", "node", "brief", "bundle-data", "sub-interface", "load-balance-data", "type"},
     "lvla_bundlesadjacency_loadbalancedata_type"},
    {"bundles-adjacency", {"nodes", "node", "brief", "bundle-data", "sub-interface", "load-balance-data", "value"},
     "lvla_bundlesadjacency_loadbalancedata_value"},
    {"bundles-adjacency",
     {"nodes", "node", "brief", "bundle-data", "sub-interface", "load-balance-data", "local-link-threshold"},
     "lvla_bundlesadjacency_loadbalancedata_locallinkthreshold"},
    {"bundles-adjacency", {"nodes", "node", "brief", "bundle-data", "sub-interface", "interface-name"},
     "lvla_bundlesadjacency_subinterface_interfacename"},
    {"bundles-adjacency", {"nodes", "node", "brief", "bundle-data", "interface-name"},
     "lvla_bundlesadjacency_bundledata_interfacename"},
    // place 2: a sub-interface of a bundle-info's brief.
    {"bundles-adjacency", {"nodes", "node", "bundles", "bundle", "bundle-info", "brief", "sub-interface"},
     "lvla_bundlesadjacency_brief_subinterface"},
    {"bundles-adjacency",
     {"nodes", "node", "bundles", "bundle", "bundle-info", "brief", "sub-interface", "load-balance-data"},
     "lvlb_bundlesadjacency_subinterface_loadbalancedata"},
    {"bundles-adjacency",
     {"nodes", "node", "bundles", "bundle", "bundle-info", "brief", "sub-interface", "load-balance-data", "type"},
     "lvlb_bundlesadjacency_loadbalancedata_type"},
    {"bundles-adjacency",
     {"nodes", "node", "bundles", "bundle", "bundle-info", "brief", "sub-interface", "load-balance-data", "value"},
     "lvlb_bundlesadjacency_loadbalancedata_value"},
    {"bundles-adjacency",
     {"nodes", "node", "bundles", "bundle", "bundle-info", "brief", "sub-interface", "load-balance-data",
      "local-link-threshold"},
     "lvlb_bundlesadjacency_loadbalancedata_locallinkthreshold"},
    {"bundles-adjacency",
     {"nodes", "node", "bundles", "bundle", "bundle-info", "brief", "sub-interface", "interface-name"},
     "lvlb_bundlesadjacency_subinterface_interfacename"},
    {"bundles-adjacency", {"nodes", "node", "bundles", "bundle", "bundle-info", "brief", "interface-name"},
     "lvla_bundlesadjacency_brief_interfacename"},
    // directly below bundle-info.
    {"bundles-adjacency", {"nodes", "node", "bundles", "bundle", "bundle-info", "load-balance-data"},
     "lvla_bundlesadjacency_bundleinfo_loadbalancedata"},
    {"bundles-adjacency", {"nodes", "node", "bundles", "bundle", "bundle-info", "load-balance-data", "type"},
     "lvlc_bundlesadjacency_loadbalancedata_type"},
    {"bundles-adjacency", {"nodes", "node", "bundles", "bundle", "bundle-info", "load-balance-data", "value"},
     "lvlc_bundlesadjacency_loadbalancedata_value"},
    {"bundles-adjacency",
     {"nodes", "node", "bundles", "bundle", "bundle-info", "load-balance-data", "local-link-threshold"},
     "lvlc_bundlesadjacency_loadbalancedata_locallinkthreshold"},
    // place 3: a sub-interface of bundle-info.
    {"bundles-adjacency", {"nodes", "node", "bundles", "bundle", "bundle-info", "sub-interface"},
     "lvla_bundlesadjacency_bundleinfo_subinterface"},
    {"bundles-adjacency", {"nodes", "node", "bundles", "bundle", "bundle-info", "sub-interface", "load-balance-data"},
     "lvlc_bundlesadjacency_subinterface_loadbalancedata"},
    {"bundles-adjacency",
     {"nodes", "node", "bundles", "bundle", "bundle-info", "sub-interface", "load-balance-data", "type"},
     "lvld_bundlesadjacency_loadbalancedata_type"},
    {"bundles-adjacency",
     {"nodes", "node", "bundles", "bundle", "bundle-info", "sub-interface", "load-balance-data", "value"},
     "lvld_bundlesadjacency_loadbalancedata_value"},
    {"bundles-adjacency",
     {"nodes", "node", "bundles", "bundle", "bundle-info", "sub-interface", "load-balance-data",
      "local-link-threshold"},
     "lvld_bundlesadjacency_loadbalancedata_locallinkthreshold"},
    {"bundles-adjacency", {"nodes", "node", "bundles", "bundle", "bundle-info", "sub-interface", "interface-name"},
     "lvlc_bundlesadjacency_subinterface_interfacename"},
    {"bundles-adjacency", {"nodes", "node", "bundles", "bundle", "bundle-info", "member", "interface-name"},
     "lvla_bundlesadjacency_member_interfacename"},
};

// How often the path of l occurs in the full fixtures. Two nodes with two bundle-data entries each
// make 4; other paths pass through two nodes holding one bundle, or through two members, and make
// 2. The size test comes first because a path such as nodes, node, node has no fourth tag.
size_t in_full_fixtures(const Lettered &l) { return l.tags.size() > 3 && l.tags[3] == "bundle-data" ? 4 : 2; }

const std::string kActorPortState = lacpviewstest::kBm + "leaf_lvla_lacpbundlemembers_data_actorportstate";
const std::string kMemberInterface = lacpviewstest::kBm + "leaf_lvla_lacpbundlemembers_member_memberinterface";

bool hand_written(const Desc &d) {
    // Matches by full name, as the builders here leave Desc::gen at its default. The kind is
    // checked first, so a container or list entry never counts as one.
    return d.kind == K::Leaf && (lacpviewstest::kBm + "leaf_" + d.walker == kActorPortState ||
                                 lacpviewstest::kBm + "leaf_" + d.walker == kMemberInterface);
}

namespace {

void starts_into(const Desc &d, std::vector<std::string> &out) {
    out.push_back(lacpviewstest::kBm + d.walker);
    // The body's name directly follows its wrapper's, before any sibling: member-interface gives
    // its walker name, then the same name with leaf_ after the model prefix.
    if (hand_written(d)) out.push_back(lacpviewstest::kBm + "leaf_" + d.walker);
    for (const Desc &k : d.kids) starts_into(k, out);
}

}  // namespace

std::vector<std::string> expected_starts(const Desc &d) {
    std::vector<std::string> out;
    starts_into(d, out);
    return out;
}

uint32_t walk(yfwhost::Session &s, const Spec &spec, yfw_map_node **root) {
    yfw_map_node *n = s.build(spec);
    // The record is handed out before the walk starts, so the caller has it whatever the walker
    // returns.
    if (root) *root = n;
    // The root walker is chosen by the top tag alone; any tag other than lacp-bundle-members goes
    // to the bundles-adjacency walker.
    if (spec.tag == "lacp-bundle-members")
        return ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundlemembers(s.ctx(), n, s.tree());
    return ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundlesadjacency(s.ctx(), n, s.tree());
}

Spec tag_chain(const std::string &top, const std::vector<std::string> &tags) {
    // Built from the inside out: the last tag becomes the innermost node, holding "1" even where
    // the schema has a container or list there. tags must have at least one element.
    Spec cur = yfwhost::N(tags.back(), "1");
    // Starts one past the last tag, which cur already holds. For nodes, node, brief, cur begins as
    // brief, is wrapped in node and then in nodes, and the return wraps that in top.
    for (auto it = tags.rbegin() + 1; it != tags.rend(); ++it) cur = yfwhost::N(*it, {cur});
    return hosttest::in_namespace(yfwhost::N(top, {cur}), OCIF_NS_BUNDLEMGR_OPER);
}

}  // namespace membersadjacencytest
