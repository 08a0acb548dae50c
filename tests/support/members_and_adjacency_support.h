// Helpers for the tests of the unregistered roots lacp-bundle-members and
// bundles-adjacency: the native data of each subtree described with the
// walker name of every node (lacpviewstest::Desc), the "Start" records a walk of it
// gives, and the roots run over it.
#ifndef OCIFMGR_TESTS_MEMBERS_AND_ADJACENCY_SUPPORT_H
#define OCIFMGR_TESTS_MEMBERS_AND_ADJACENCY_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "lacp_views_support.h"

namespace membersadjacencytest {

using lacpviewstest::Desc;
using lacpviewstest::K;

// ---------------------------------------------------------------- lacp-bundle-members

// The seven counters of a node entry and the node entry with its counters and node leaf.
Desc node_counters();
Desc lbm_node();
// The 13 leaves of a member's data, the 14 of its counters, and the member entry holding data,
// counters and member-interface.
Desc member_data();
Desc member_counters();
Desc lbm_member();
// nodes holding `entries` node entries, members holding `entries` member entries.
Desc lbm_nodes(size_t entries);
Desc lbm_members(size_t entries);
// The root holding kids; the whole subtree: nodes and members with two entries each.
Desc lacp_bundle_members(std::vector<Desc> kids);
Desc full_lacp_bundle_members();

// ---------------------------------------------------------------- bundles-adjacency

// load-balance-data below the parent word w (subinterface or bundleinfo): c the container's letter,
// t the letter of its three leaves.
Desc load_balance_data(const std::string &w, const std::string &c, const std::string &t);
// A sub-interface entry below the parent word p (bundledata, brief or bundleinfo).
Desc sub_interface(const std::string &p, const std::string &c, const std::string &t);
// A bundle-data entry of a node's brief, a node's brief with `entries` of them, a bundle-info's brief.
Desc bundle_data();
Desc node_brief(size_t entries);
Desc bundleinfo_brief();
// A member entry of bundle-info, bundle-info whole, a bundle entry, a node's bundles with `entries`
// bundle entries, a node entry (brief with two bundle-data entries, bundles with one bundle, node-name).
Desc bundleinfo_member();
Desc bundle_info();
Desc ba_bundle();
Desc node_bundles(size_t entries);
Desc ba_node();
// The root holding kids; the whole subtree: nodes with two node entries.
Desc bundles_adjacency(std::vector<Desc> kids);
Desc full_bundles_adjacency();

// ---------------------------------------------------------------- walks

// A look-alike node (one of a few nodes of the same path words) at one place, and the name its walker
// bears there, with its occurrence letter.
struct Lettered {
    const char *top;
    std::vector<std::string> tags;  // from the root's child down to the node
    const char *walker;             // without the model prefix
};
extern const std::vector<Lettered> kLettered;
// How often the node of l stands in the two full fixtures: two nodes of each root, two bundle-data
// entries in each node's brief.
size_t in_full_fixtures(const Lettered &l);

// The two hand-written leaf handlers (full names) and whether a leaf walker calls one of them.
extern const std::string kActorPortState, kMemberInterface;
bool hand_written(const Desc &leaf);

// Full names of the "Start" records a get walk of d gives, in order: every node under its walker
// name, a leaf whose handler is hand-written followed by that handler's own "Start".
std::vector<std::string> expected_starts(const Desc &d);

// Runs the root that the described tree's top tag names over that tree; the built record in *root when given.
uint32_t walk(yfwhost::Session &s, const yfwhost::Spec &spec, yfw_map_node **root = nullptr);

// A chain of containers and entries by their tags from a root's children down to a leaf of the last
// tag, all in the model's namespace; the root named by top.
yfwhost::Spec tag_chain(const std::string &top, const std::vector<std::string> &tags);

}  // namespace membersadjacencytest

#endif  // OCIFMGR_TESTS_MEMBERS_AND_ADJACENCY_SUPPORT_H
