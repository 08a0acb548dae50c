// The unregistered roots lacp-bundle-members and bundles-adjacency, walked
// from their exported root walkers: every node under its own walker name (the
// occurrence letters of the look-alike leaves included), the two hand-written
// leaf handlers under theirs, list entries with their list paths, nothing
// added; a get-config that walks nothing below a root; children of another
// namespace at every level (the hook of the node they stand in), known tags in
// another namespace, tags misplaced by a level, and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "members_and_adjacency_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"

extern "C" {
uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundlemembers_data_actorportstate(yfw_map_ctx *,
                                                                                             yfw_map_node *,
                                                                                             yfw_map_datatree *);
uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundlemembers_member_memberinterface(yfw_map_ctx *,
                                                                                                yfw_map_node *,
                                                                                                yfw_map_datatree *);
}

using namespace membersadjacencytest;
using lacpviewstest::cont;
using lacpviewstest::count;
using lacpviewstest::entry;
using lacpviewstest::kBm;
using lacpviewstest::kForeign;
using lacpviewstest::Rec;
using lacpviewstest::records;
using lacpviewstest::started;
using lacpviewstest::word;
using yfwhost::N;
using yfwhost::Spec;

namespace {

const std::string kUnsupported = "Unsupported tag. Ignoring.";

class MembersAdjacencyWalk : public lacpviewstest::LacpRead {};

// Number of container and list-entry nodes of d per walker name.
std::map<std::string, size_t> inner_nodes(const Desc &d) {
    std::map<std::string, size_t> out;
    lacpviewstest::each(d, [&](const Desc &n) {
        if (n.kind != K::Leaf) ++out[n.walker];
    });
    return out;
}

void expect_nothing_left() {
    EXPECT_TRUE(hosttest::add_paths().empty());
    EXPECT_EQ(0u, yfwhost::Session::current()->hierarchy_depth());
    EXPECT_EQ(0u, yfwhost::Session::current()->state()->out_list_depth);
    EXPECT_EQ(hosttest::journal_lines("output_list_push").size(), hosttest::journal_lines("output_list_pop").size());
}

std::vector<std::string> list_paths(const std::vector<std::string> &paths) {
    std::vector<std::string> out;
    for (const std::string &p : paths) out.push_back("update_current_list_node path=" + p);
    return out;
}

// ---------------------------------------------------------------- full walks

TEST_F(MembersAdjacencyWalk, FullLacpBundleMembersWalksEveryNodeAndAddsNothing) {
    const Desc top = full_lacp_bundle_members();
    EXPECT_EQ(0u, walk(*s, lacpviewstest::data(top)));
    const std::vector<std::string> want = expected_starts(top);
    EXPECT_EQ(want, started());
    // 44 walkers (roots, containers, entries and leaves) and the two hand-written handlers.
    EXPECT_EQ(44u + 2u, std::set<std::string>(want.begin(), want.end()).size());
    // Root, nodes, members; per node its counters; per member its data and counters.
    EXPECT_EQ(3u + 2u + 2u * 2u, count(kBm + "duck_map_container", "End"));
    EXPECT_EQ(4u, count(kBm + "duck_map_list", "End"));
    // Per node 7 counters and the node leaf; per member 12 data and 14 counter leaves.
    EXPECT_EQ(2u * 8u + 2u * 26u, count(kBm + "duck_map_leaf", "End"));
    EXPECT_EQ(2u, count(kActorPortState, "End"));
    EXPECT_EQ(2u, count(kMemberInterface, "End"));
    EXPECT_EQ(list_paths({"/lacp-bundle-members/nodes/node", "/lacp-bundle-members/nodes/node",
                          "/lacp-bundle-members/members/member", "/lacp-bundle-members/members/member"}),
              hosttest::journal_lines("update_current_list_node"));
    EXPECT_EQ(4u, hosttest::journal_lines("output_list_push").size());
    lacpviewstest::expect_every_start_ended();
    expect_nothing_left();
    EXPECT_TRUE(hosttest::log_texts(0).empty());
}

TEST_F(MembersAdjacencyWalk, FullBundlesAdjacencyWalksEveryNodeAndAddsNothing) {
    const Desc top = full_bundles_adjacency();
    EXPECT_EQ(0u, walk(*s, lacpviewstest::data(top)));
    const std::vector<std::string> want = expected_starts(top);
    EXPECT_EQ(want, started());
    EXPECT_EQ(49u, std::set<std::string>(want.begin(), want.end()).size());
    // Root and nodes; per node its brief, two sub-interface load-balance data, bundles, and per bundle
    // bundle-info, its brief and three load-balance data.
    EXPECT_EQ(2u + 2u * (1u + 2u + 1u + 5u), count(kBm + "duck_map_container", "End"));
    // Per node: the entry, two bundle-data entries with a sub-interface each, a bundle with a member and
    // two sub-interfaces.
    EXPECT_EQ(2u * 9u, count(kBm + "duck_map_list", "End"));
    EXPECT_EQ(2u * 40u, count(kBm + "duck_map_leaf", "End"));
    const std::string n = "/bundles-adjacency/nodes/node", bd = n + "/brief/bundle-data", b = n + "/bundles/bundle",
                      bi = b + "/bundle-info";
    const std::vector<std::string> node = {n,           bd,       bd + "/sub-interface",      bd,
                                           bd + "/sub-interface", b,  bi + "/brief/sub-interface", bi + "/member",
                                           bi + "/sub-interface"};
    std::vector<std::string> paths = node;
    paths.insert(paths.end(), node.begin(), node.end());
    EXPECT_EQ(list_paths(paths), hosttest::journal_lines("update_current_list_node"));
    EXPECT_EQ(18u, hosttest::journal_lines("output_list_push").size());
    lacpviewstest::expect_every_start_ended();
    expect_nothing_left();
    EXPECT_TRUE(hosttest::log_texts(0).empty());
}

// Children stand in array order, not in schema order: each is walked where it stands.
TEST_F(MembersAdjacencyWalk, ChildrenAreWalkedInArrayOrder) {
    Desc member = lbm_member();
    std::swap(member.kids[0], member.kids[2]);  // member-interface, counters, data
    Desc node = ba_node();
    std::swap(node.kids[0], node.kids[2]);  // node-name, bundles, brief
    Desc info = bundle_info();
    std::reverse(info.kids.begin(), info.kids.end());
    node.kids[1].kids[0].kids[0] = info;
    const Desc tops[] = {lacp_bundle_members({lbm_members(1), lbm_nodes(1)}),
                         lacp_bundle_members({cont("members", "lvla_lacpbundlemembers_members", {member})}),
                         bundles_adjacency({cont("nodes", "lvla_bundlesadjacency_nodes", {node})})};
    for (const Desc &top : tops) {
        SCOPED_TRACE(top.tag);
        restart();
        EXPECT_EQ(0u, walk(*s, lacpviewstest::data(top)));
        EXPECT_EQ(expected_starts(top), started());
        expect_nothing_left();
    }
}

// ---------------------------------------------------------------- occurrence letters

// A chain down to each node: every level traces "Start", the node last, under the name with its letter.
TEST_F(MembersAdjacencyWalk, LookAlikeNodesCarryTheLettersOfTheirPlace) {
    for (const Lettered &l : kLettered) {
        SCOPED_TRACE(l.walker);
        restart();
        EXPECT_EQ(0u, walk(*s, tag_chain(l.top, l.tags)));
        const std::vector<std::string> st = started();
        ASSERT_EQ(l.tags.size() + 1, st.size());
        EXPECT_EQ(kBm + l.walker, st.back());
        EXPECT_EQ(1u, count(kBm + l.walker, "End"));
        expect_nothing_left();
    }
}

// The full walks show each of these names as often as its place stands in the fixture.
TEST_F(MembersAdjacencyWalk, FullWalksShowEveryLetteredName) {
    std::map<std::string, size_t> seen;
    for (const Desc &top : {full_lacp_bundle_members(), full_bundles_adjacency()}) {
        restart();
        EXPECT_EQ(0u, walk(*s, lacpviewstest::data(top)));
        for (const std::string &n : started()) ++seen[n];
    }
    for (const Lettered &l : kLettered) EXPECT_EQ(in_full_fixtures(l), seen[kBm + l.walker]) << l.walker;
}

// ---------------------------------------------------------------- operation code

// A get-config pushes the root and calls its handler; every child in the model's namespace is traced
// unsupported under the root's name, one in another namespace goes to the root's hook, and nothing
// below the root is walked.
TEST_F(MembersAdjacencyWalk, GetConfigWalksNothingBelowEitherRoot) {
    for (const Desc &top : {full_lacp_bundle_members(), full_bundles_adjacency()}) {
        SCOPED_TRACE(top.tag);
        restart(YFW_MAP_OP_CODE_GET_CONFIG);
        Spec spec = lacpviewstest::data(top);
        spec.kids.push_back(N("no-such-child", "1").with_ns(kForeign));
        EXPECT_EQ(0u, walk(*s, spec));
        EXPECT_EQ((std::vector<std::string>{kBm + top.walker, "__" + kBm + top.walker + "_parse_augments"}), started());
        EXPECT_EQ(top.kids.size(), count(kBm + top.walker, kUnsupported));
        EXPECT_EQ(1u, count(kBm + "duck_map_container", "End"));
        EXPECT_EQ(0u, count(kBm + "duck_map_list", "End") + count(kBm + "duck_map_leaf", "End"));
        EXPECT_TRUE(hosttest::journal_lines("update_current_list_node").empty());
        EXPECT_TRUE(hosttest::journal_lines("output_list_push").empty());
        EXPECT_EQ(1u, hosttest::journal_lines("hierarchy_add").size());
        expect_nothing_left();
    }
}

// ---------------------------------------------------------------- namespaces and tags

// A child of another namespace with a tag no row has, appended to every container and list entry:
// each goes to the hook of the node it stands in, which runs inside that node's walk; the rest of the
// walk is as without it.
TEST_F(MembersAdjacencyWalk, ForeignChildrenGoToTheHookOfTheirNode) {
    const Spec extra = N("no-such-child", "1").with_ns(kForeign);
    for (const Desc &top : {full_lacp_bundle_members(), full_bundles_adjacency()}) {
        SCOPED_TRACE(top.tag);
        restart();
        EXPECT_EQ(0u, walk(*s, lacpviewstest::data(top, "", &extra)));
        const std::map<std::string, size_t> inner = inner_nodes(top);
        std::vector<std::string> walkers;
        for (const std::string &n : started())
            if (n.rfind("__", 0) != 0) walkers.push_back(n);
        EXPECT_EQ(expected_starts(top), walkers);
        // Each hook called inside its own node's walk, once per node.
        const lacpviewstest::HookCalls hooks = lacpviewstest::hook_calls();
        EXPECT_TRUE(hooks.misplaced.empty());
        EXPECT_TRUE(hooks.balanced);
        std::map<std::string, size_t> hooked;
        const std::string tail = "_parse_augments";
        for (const std::string &h : hooks.called) ++hooked[h.substr(2 + kBm.size(), h.size() - 2 - kBm.size() - tail.size())];
        EXPECT_EQ(inner, hooked);
        EXPECT_EQ(0u, count(kBm + top.walker, kUnsupported));
        expect_nothing_left();
    }
}

// One foreign child after the first child of a list entry: the entry's hook takes it once the first
// child's walk is done, and the entry's next child is walked.
TEST_F(MembersAdjacencyWalk, AForeignChildOfAnEntryGoesToTheEntrysHookAndTheWalkGoesOn) {
    struct Case {
        Desc top;
        std::vector<size_t> to_entry;  // child indexes from the root to the entry
    } cases[] = {
        {lacp_bundle_members({lbm_members(1)}), {0, 0}},
        {lacp_bundle_members({lbm_nodes(1)}), {0, 0}},
        {bundles_adjacency({cont("nodes", "lvla_bundlesadjacency_nodes", {ba_node()})}), {0, 0}},
        {bundles_adjacency({cont("nodes", "lvla_bundlesadjacency_nodes", {ba_node()})}), {0, 0, 1, 0}},
        {bundles_adjacency({cont("nodes", "lvla_bundlesadjacency_nodes", {ba_node()})}), {0, 0, 0, 0}},
        {bundles_adjacency({cont("nodes", "lvla_bundlesadjacency_nodes", {ba_node()})}), {0, 0, 1, 0, 0, 5}},
        {bundles_adjacency({cont("nodes", "lvla_bundlesadjacency_nodes", {ba_node()})}), {0, 0, 1, 0, 0, 6}},
    };
    for (const Case &c : cases) {
        const Desc *e = &c.top;
        Spec spec = lacpviewstest::data(c.top);
        Spec *es = &spec;
        for (size_t i : c.to_entry) {
            e = &e->kids.at(i);
            es = &es->kids.at(i);
        }
        ASSERT_EQ(K::List, e->kind);
        SCOPED_TRACE(e->walker);
        restart();
        es->kids.insert(es->kids.begin() + 1, N("not-a-child", "1").with_ns(kForeign));
        EXPECT_EQ(0u, walk(*s, spec));
        const std::string hook = "__" + kBm + e->walker + "_parse_augments";
        EXPECT_EQ(1u, count(hook, "End"));
        // Where the hook stands: after the entry and its first child's walk.
        const std::vector<std::string> want = expected_starts(c.top);
        std::vector<std::string> before;
        Desc walked = c.top;
        Desc *w = &walked;
        for (size_t k = 0; k < c.to_entry.size(); ++k) {
            w->kids.resize(c.to_entry[k] + 1);
            w = &w->kids[c.to_entry[k]];
        }
        w->kids.resize(1);
        std::vector<std::string> expected = expected_starts(walked);
        expected.push_back(hook);
        expected.insert(expected.end(), want.begin() + static_cast<long>(expected.size()) - 1, want.end());
        EXPECT_EQ(expected, started());
        expect_nothing_left();
    }
}

// Tags are compared before namespaces: every node of the data in another namespace is walked by its
// tag, as in the model's own namespace, and no hook is called.
TEST_F(MembersAdjacencyWalk, KnownTagsInAnotherNamespaceAreWalkedByTheirTag) {
    for (const Desc &top : {full_lacp_bundle_members(), full_bundles_adjacency()}) {
        SCOPED_TRACE(top.tag);
        restart();
        EXPECT_EQ(0u, walk(*s, lacpviewstest::data(top, kForeign)));
        EXPECT_EQ(expected_starts(top), started());
        expect_nothing_left();
    }
}

// An unknown tag of the model's namespace in every container and list entry: traced unsupported under
// that node's walker, once per node, and skipped.
TEST_F(MembersAdjacencyWalk, UnknownTagsOfTheModelAreTracedAtTheirLevel) {
    const Spec extra = N("no-such-child", "1").with_ns(OCIF_NS_BUNDLEMGR_OPER);
    for (const Desc &top : {full_lacp_bundle_members(), full_bundles_adjacency()}) {
        SCOPED_TRACE(top.tag);
        restart();
        EXPECT_EQ(0u, walk(*s, lacpviewstest::data(top, "", &extra)));
        EXPECT_EQ(expected_starts(top), started());
        std::map<std::string, size_t> traced;
        for (const Rec &r : records())
            if (r.text == kUnsupported) ++traced[r.name.substr(kBm.size())];
        EXPECT_EQ(inner_nodes(top), traced);
        expect_nothing_left();
    }
}

struct Misplaced {
    const char *top;
    std::vector<std::string> tags;  // the last tag stands one level off
    const char *holder;             // the walker that traces it unsupported
};

const Misplaced kMisplaced[] = {
    {"lacp-bundle-members", {"node"}, "lvla_lacpbundlemembers"},
    {"lacp-bundle-members", {"members", "member", "counters", "wrong-port-count"},
     "lvla_lacpbundlemembers_member_counters"},
    {"lacp-bundle-members", {"members", "member", "data", "lacpd-us-received"}, "lvla_lacpbundlemembers_member_data"},
    {"lacp-bundle-members", {"members", "member", "counters", "actor-port-state"},
     "lvla_lacpbundlemembers_member_counters"},
    {"lacp-bundle-members", {"nodes", "node", "counters", "expired"}, "lvla_lacpbundlemembers_node_counters"},
    {"lacp-bundle-members", {"nodes", "node", "member-interface"}, "lvla_lacpbundlemembers_nodes_node"},
    {"bundles-adjacency", {"node"}, "lvla_bundlesadjacency"},
    {"bundles-adjacency", {"nodes", "node", "bundle-name"}, "lvla_bundlesadjacency_nodes_node"},
    {"bundles-adjacency", {"nodes", "node", "bundles", "bundle", "node-name"}, "lvla_bundlesadjacency_bundles_bundle"},
    {"bundles-adjacency", {"nodes", "node", "brief", "total-weight"}, "lvla_bundlesadjacency_node_brief"},
    {"bundles-adjacency", {"nodes", "node", "bundles", "bundle", "bundle-info", "brief", "bundle-data"},
     "lvla_bundlesadjacency_bundleinfo_brief"},
    {"bundles-adjacency", {"nodes", "node", "bundles", "bundle", "bundle-info", "link-id"},
     "lvla_bundlesadjacency_bundle_bundleinfo"},
    {"bundles-adjacency", {"nodes", "node", "bundles", "bundle", "bundle-info", "member", "media"},
     "lvla_bundlesadjacency_bundleinfo_member"},
    {"bundles-adjacency", {"nodes", "node", "bundles", "bundle", "bundle-info", "sub-interface", "type"},
     "lvla_bundlesadjacency_bundleinfo_subinterface"},
    {"bundles-adjacency",
     {"nodes", "node", "bundles", "bundle", "bundle-info", "load-balance-data", "interface-name"},
     "lvla_bundlesadjacency_bundleinfo_loadbalancedata"},
};

TEST_F(MembersAdjacencyWalk, TagsOfAnotherLevelAreUnsupported) {
    for (const Misplaced &m : kMisplaced) {
        SCOPED_TRACE(m.tags.back() + " below " + m.holder);
        restart();
        EXPECT_EQ(0u, walk(*s, tag_chain(m.top, m.tags)));
        const std::vector<std::string> st = started();
        ASSERT_EQ(m.tags.size(), st.size());
        EXPECT_EQ(kBm + m.holder, st.back());
        EXPECT_EQ(1u, count(kBm + m.holder, kUnsupported));
        EXPECT_EQ(0u, count(kBm + "duck_map_leaf", "End"));
        expect_nothing_left();
    }
}

// ---------------------------------------------------------------- failures

const char *const kTops[] = {"lacp-bundle-members", "bundles-adjacency"};

TEST_F(MembersAdjacencyWalk, ARootWithoutNodeOrTreeFailsAtOnce) {
    for (const char *top : kTops) {
        for (const bool no_node : {true, false}) {
            SCOPED_TRACE(std::string(top) + (no_node ? " without node" : " without tree"));
            restart();
            yfw_map_node *n = s->build(hosttest::in_namespace(N(top, {N("nodes")}), OCIF_NS_BUNDLEMGR_OPER));
            const std::string name = kBm + "lvla_" + word(top);
            const auto root = std::string(top) == "lacp-bundle-members"
                                  ? ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundlemembers
                                  : ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundlesadjacency;
            EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, root(s->ctx(), no_node ? nullptr : n, no_node ? s->tree() : nullptr));
            const std::vector<Rec> rec = records();
            ASSERT_EQ(2u, rec.size());
            EXPECT_EQ(name, rec[0].name);
            EXPECT_EQ("Start", rec[0].text);
            EXPECT_TRUE(rec[1].err);
            EXPECT_EQ(name, rec[1].name);
            EXPECT_EQ("Invalid arguments passed!", rec[1].text);
            EXPECT_TRUE(hosttest::journal_lines("hierarchy_add").empty());
        }
    }
}

// A node with the children flag, a count and no array: "Failed to get subtrees!" and End under its
// walker, nothing pushed for it, its handler not called; every walk above pops and passes the status.
TEST_F(MembersAdjacencyWalk, ACountWithoutChildrenFailsBeforeThePush) {
    struct Case {
        const char *top;
        std::vector<std::string> tags;  // the broken node last
        const char *walker;
        size_t containers, entries;     // the containers and list entries above it
    } cases[] = {
        {"lacp-bundle-members", {}, "lvla_lacpbundlemembers", 0, 0},
        {"lacp-bundle-members", {"members", "member"}, "lvla_lacpbundlemembers_members_member", 2, 0},
        {"lacp-bundle-members", {"members", "member", "data"}, "lvla_lacpbundlemembers_member_data", 2, 1},
        {"bundles-adjacency", {}, "lvla_bundlesadjacency", 0, 0},
        {"bundles-adjacency", {"nodes", "node", "brief", "bundle-data"}, "lvla_bundlesadjacency_brief_bundledata", 3, 1},
        {"bundles-adjacency", {"nodes", "node", "bundles", "bundle", "bundle-info", "sub-interface"},
         "lvla_bundlesadjacency_bundleinfo_subinterface", 4, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.walker);
        restart();
        std::vector<std::string> tags = c.tags;
        tags.push_back("x");
        yfw_map_node *root = s->build(tag_chain(c.top, tags));
        yfw_map_node *n = root;
        for (size_t i = 0; i < c.tags.size(); ++i) n = &n->children[0];
        n->children = nullptr;
        n->child_count = 2;
        const uint32_t rc = std::string(c.top) == "lacp-bundle-members"
                                ? ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundlemembers(s->ctx(), root, s->tree())
                                : ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundlesadjacency(s->ctx(), root, s->tree());
        EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, rc);
        EXPECT_EQ(1u, count(kBm + c.walker, "Failed to get subtrees!"));
        EXPECT_EQ(1u, count(kBm + c.walker, "End"));
        EXPECT_EQ(c.containers, count(kBm + "duck_map_container", "End"));
        EXPECT_EQ(c.entries, count(kBm + "duck_map_list", "End"));
        EXPECT_EQ(c.containers + c.entries, hosttest::journal_lines("hierarchy_add").size());
        expect_nothing_left();
    }
}

// A child without tag ends its walker's loop with "Tag name is not available!": the children before it
// stay walked, none after it is (at its level and above), and the status reaches the host with
// everything popped.
TEST_F(MembersAdjacencyWalk, AChildWithoutTagEndsTheWalk) {
    struct Case {
        Desc top;
        std::vector<size_t> to_holder;  // child indexes from the root to the node whose child loses its tag
        size_t untagged;                // the child that loses its tag
    } cases[] = {
        {lacp_bundle_members({lbm_members(2)}), {0, 0, 1}, 1},
        {lacp_bundle_members({lbm_nodes(2), lbm_members(1)}), {0, 0}, 1},
        {full_bundles_adjacency(), {0, 0, 1, 0, 0}, 5},
        {full_bundles_adjacency(), {0, 0, 1, 0, 0, 5}, 1},
        {full_bundles_adjacency(), {0, 0, 0}, 0},
        {full_bundles_adjacency(), {0, 0, 0, 1, 4, 0}, 2},
    };
    for (const Case &c : cases) {
        Desc walked = c.top;
        Desc *w = &walked;
        for (size_t k = 0; k < c.to_holder.size(); ++k) {
            w->kids.resize(c.to_holder[k] + 1);
            w = &w->kids[c.to_holder[k]];
        }
        const std::string holder = kBm + w->walker;
        SCOPED_TRACE(holder);
        w->kids.resize(c.untagged);
        restart();
        yfw_map_node *root = s->build(lacpviewstest::data(c.top));
        yfw_map_node *n = root;
        for (size_t i : c.to_holder) n = &n->children[i];
        ASSERT_LT(c.untagged, n->child_count);
        n->children[c.untagged].tag = nullptr;
        const uint32_t rc = c.top.tag == "lacp-bundle-members"
                                ? ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundlemembers(s->ctx(), root, s->tree())
                                : ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundlesadjacency(s->ctx(), root, s->tree());
        EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, rc);
        EXPECT_EQ(1u, count(holder, "Tag name is not available!"));
        EXPECT_EQ(expected_starts(walked), started());
        lacpviewstest::expect_every_start_ended();
        expect_nothing_left();
    }
}

// A failed update of the current list node: the entry's list handler is not called and no child of it
// is walked, the entry still goes on the output list and off again, and the status ends the walk.
TEST_F(MembersAdjacencyWalk, AFailedListNodeUpdateEndsTheWalk) {
    constexpr uint32_t kFailed = 0x7a0f0002u;
    for (const Desc &top : {lacp_bundle_members({lbm_nodes(2), lbm_members(1)}), full_bundles_adjacency()}) {
        SCOPED_TRACE(top.tag);
        restart();
        yfwhost::fail("yfw_map_update_current_list_node", kFailed, 1);
        EXPECT_EQ(kFailed, walk(*s, lacpviewstest::data(top)));
        const std::string first = kBm + top.kids[0].kids[0].walker;
        EXPECT_EQ((std::vector<std::string>{kBm + top.walker, kBm + top.kids[0].walker, first}), started());
        EXPECT_EQ(0u, count(kBm + "duck_map_list", "End"));
        EXPECT_EQ(1u, hosttest::journal_lines("output_list_push").size());
        EXPECT_EQ(1u, count(first, "End"));
        expect_nothing_left();
    }
}

// An entry without children logs "No keys specified with a list node.", is handled and the walk goes
// on; an entry with one child logs nothing of the kind.
TEST_F(MembersAdjacencyWalk, AChildlessEntryIsHandledAndTheWalkGoesOn) {
    const Desc childless = entry("member", "lvla_lacpbundlemembers_members_member");
    const Desc one_leaf = entry("member", "lvla_lacpbundlemembers_members_member",
                                {lacpviewstest::leaf("member-interface", "lvla_lacpbundlemembers_member_memberinterface")});
    const Desc top =
        lacp_bundle_members({cont("members", "lvla_lacpbundlemembers_members", {childless, one_leaf, lbm_member()})});
    EXPECT_EQ(0u, walk(*s, lacpviewstest::data(top)));
    EXPECT_EQ(expected_starts(top), started());
    EXPECT_EQ(1u, count(kBm + "lvla_lacpbundlemembers_members_member", "No keys specified with a list node."));
    EXPECT_EQ(3u, count(kBm + "duck_map_list", "End"));
    EXPECT_EQ(3u, hosttest::journal_lines("output_list_push").size());
    expect_nothing_left();
}

// A root whose children flag is clear: its handler runs with count 0, nothing is walked, it is popped.
TEST_F(MembersAdjacencyWalk, ARootWithoutChildrenFlagWalksNothing) {
    for (const char *top : kTops) {
        SCOPED_TRACE(top);
        restart();
        yfw_map_node *n = s->build(hosttest::in_namespace(N(top, {N("nodes"), N("members")}), OCIF_NS_BUNDLEMGR_OPER));
        n->flags &= static_cast<uint8_t>(~YFW_MAP_NF_CHILDREN);
        const uint32_t rc = std::string(top) == "lacp-bundle-members"
                                ? ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundlemembers(s->ctx(), n, s->tree())
                                : ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundlesadjacency(s->ctx(), n, s->tree());
        EXPECT_EQ(0u, rc);
        EXPECT_EQ((std::vector<std::string>{kBm + "lvla_" + word(top)}), started());
        EXPECT_EQ(1u, count(kBm + "duck_map_container", "End"));
        EXPECT_EQ(1u, hosttest::journal_lines("hierarchy_add").size());
        EXPECT_EQ(0u, count(kBm + "lvla_" + word(top), kUnsupported));
        expect_nothing_left();
    }
}

// ---------------------------------------------------------------- the hand-written handlers

// Each checks its leaf and its tree, traces under its own name and writes nothing, whatever the leaf.
TEST_F(MembersAdjacencyWalk, HandWrittenHandlersCheckTraceAndWriteNothing) {
    struct Fn {
        const std::string &name;
        uint32_t (*fn)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);
    } fns[] = {
        {kActorPortState, ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundlemembers_data_actorportstate},
        {kMemberInterface, ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundlemembers_member_memberinterface},
    };
    enum What { Valued, Bare, NoLeaf, NoTree };
    for (const Fn &f : fns) {
        for (const What what : {Valued, Bare, NoLeaf, NoTree}) {
            SCOPED_TRACE(f.name + " case " + std::to_string(what));
            restart();
            yfw_map_node *leaf = s->node(what == Bare ? "x" : "member-interface", what == Bare ? nullptr : "Gi0/0/0/1",
                                         OCIF_NS_BUNDLEMGR_OPER);
            const bool bad = what == NoLeaf || what == NoTree;
            EXPECT_EQ(bad ? YFW_MAP_ERR_INVALID_ARGS : 0u,
                      f.fn(s->ctx(), what == NoLeaf ? nullptr : leaf, what == NoTree ? nullptr : s->tree()));
            const std::vector<Rec> rec = records();
            ASSERT_EQ(2u, rec.size());
            EXPECT_EQ(f.name, rec[0].name);
            EXPECT_EQ("Start", rec[0].text);
            EXPECT_EQ(f.name, rec[1].name);
            EXPECT_EQ(bad ? "Invalid arguments passed!" : "End", rec[1].text);
            EXPECT_EQ(bad, rec[1].err);
            EXPECT_TRUE(hosttest::add_paths().empty());
            EXPECT_EQ(0u, s->output_node_count());
        }
    }
}

}  // namespace
