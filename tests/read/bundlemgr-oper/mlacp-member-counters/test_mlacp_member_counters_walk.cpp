// The mLACP member counters and the ICCP group counters of
// bundle-information walked from the bundle-information root: every node
// under its own walker name, nothing written, list entries with their list
// paths, foreign children by tag or to the node's own hook, and the walk's
// answer to malformed data.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "mlacp_member_counters_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"

using namespace mlacpmemberstest;
using lacpviewstest::count;
using lacpviewstest::data;
using lacpviewstest::K;
using lacpviewstest::Rec;
using lacpviewstest::records;
using lacpviewstest::started;
using yfwhost::N;
using yfwhost::Spec;

namespace {

const std::string &kBm = lacpviewstest::kBm;
const std::string kIccpEntry = "lvlb_bundleinformation_iccpgroups_iccpgroup";
const char *const kIccpPath = "/bundle-information/mlacp-iccp-group-counters/iccp-groups/iccp-group";

std::string root_name() { return kBm + "lvla_bundleinformation"; }

// The walkers and leaf wrappers that traced "Start", in order: the hooks left out.
std::vector<std::string> walked() {
    std::vector<std::string> out;
    for (const std::string &n : started())
        if (n.find("_parse_augments") == std::string::npos) out.push_back(n);
    return out;
}

// bundle-information holding the subtrees.
Spec bundle_information(std::initializer_list<const Desc *> subtrees, const std::string &ns = "") {
    Spec bi = N("bundle-information");
    bi.ns = OCIF_NS_BUNDLEMGR_OPER;
    for (const Desc *d : subtrees) bi.kids.push_back(data(*d, ns));
    return bi;
}

std::vector<std::string> with_root(std::initializer_list<const Desc *> subtrees) {
    std::vector<std::string> want = {root_name()};
    for (const Desc *d : subtrees) lacpviewstest::starts(*d, want);
    return want;
}

// The node records of data built from d, with their descriptions, in pre-order.
std::vector<std::pair<const Desc *, yfw_map_node *>> nodes_of(const Desc &d, yfw_map_node *node) {
    std::vector<std::pair<const Desc *, yfw_map_node *>> out;
    lacpviewstest::each(d, node, [&](const Desc &x, yfw_map_node *n) { out.emplace_back(&x, n); });
    return out;
}

class MlacpCounters : public lacpviewstest::LacpRead {};

// One read per view: the road through its list entries (their list paths, in order) and the kinds under
// which every container and entry goes on the node hierarchy.
TEST_F(MlacpCounters, EachViewIsWalkedWithItsListPathsAndHierarchyKinds) {
    const std::string mc = "update_current_list_node path=/bundle-information/mlacp-member-counters/";
    struct Case {
        const char *what;
        Desc subtree;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"iccp-groups",
         member_counters({view(kView[0])}),
         {mc + "iccp-groups/iccp-group", mc + "iccp-groups/iccp-group/iccp-group-item/items",
          mc + "iccp-groups/iccp-group/iccp-group-item/items/node-data",
          mc + "iccp-groups/iccp-group/iccp-group-item/items/node-data/member-data",
          mc + "iccp-groups/iccp-group/iccp-group-item/items/member-data"}},
        {"members",
         member_counters({view(kView[1])}),
         {mc + "members/member", mc + "members/member/member-item/items",
          mc + "members/member/member-item/items/node-data",
          mc + "members/member/member-item/items/node-data/member-data",
          mc + "members/member/member-item/items/member-data"}},
        {"bundles",
         member_counters({view(kView[2])}),
         {mc + "bundles/bundle", mc + "bundles/bundle/bundle-item/node-data",
          mc + "bundles/bundle/bundle-item/node-data/member-data", mc + "bundles/bundle/bundle-item/member-data"}},
        {"nodes",
         member_counters({view(kView[3])}),
         {mc + "nodes/node", mc + "nodes/node/node-item/items", mc + "nodes/node/node-item/items/node-data",
          mc + "nodes/node/node-item/items/node-data/member-data", mc + "nodes/node/node-item/items/member-data"}},
        {"ICCP group counters", iccp_counters(), {std::string("update_current_list_node path=") + kIccpPath}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        EXPECT_EQ(0u, lacpviewstest::read(*s, bundle_information({&c.subtree})));
        EXPECT_EQ(with_root({&c.subtree}), started());
        EXPECT_EQ(c.paths, hosttest::journal_lines("update_current_list_node"));
        std::vector<std::string> kinds = {"hierarchy_add node=bundle-information kind=1"};
        size_t entries = 0;
        lacpviewstest::each(c.subtree, [&](const Desc &d) {
            if (d.kind == K::Leaf) return;
            kinds.push_back("hierarchy_add node=" + d.tag + (d.kind == K::List ? " kind=2" : " kind=1"));
            entries += d.kind == K::List;
        });
        EXPECT_EQ(kinds, hosttest::journal_lines("hierarchy_add"));
        EXPECT_EQ(entries, hosttest::journal_lines("output_list_push").size());
        EXPECT_EQ(entries, hosttest::journal_lines("output_list_pop").size());
        EXPECT_EQ(entries, count(kBm + "duck_map_list", "End"));
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
        EXPECT_EQ(0u, s->output_node_count());
        EXPECT_TRUE(hosttest::log_texts(0).empty());
    }
}

TEST_F(MlacpCounters, BothSubtreesWalkEveryNodeOnceAndWriteNothing) {
    const Desc mc = member_counters(), ic = iccp_counters();
    EXPECT_EQ(0u, lacpviewstest::read(*s, bundle_information({&mc, &ic})));
    const std::vector<std::string> want = with_root({&mc, &ic});
    EXPECT_EQ(want, started());
    // 224 nodes below mlacp-member-counters and 232 below mlacp-iccp-group-counters, the two included.
    EXPECT_EQ(1u + 224u + 232u, want.size());
    EXPECT_EQ(want.size(), std::set<std::string>(want.begin(), want.end()).size());
    EXPECT_EQ(0u, s->output_node_count());
    EXPECT_TRUE(hosttest::add_paths().empty());
    for (const Rec &r : records()) EXPECT_EQ(std::string::npos, r.name.find("_parse_augments")) << r.name;
}

// In the bundles view the grouping stands in bundle-item itself: an items child there is no node of it.
TEST_F(MlacpCounters, BundleItemHoldsTheGroupingWithoutItemsList) {
    const View &v = kView[2];
    const std::string item = kBm + walker(v.e, v.entry_word, v.item_word);
    for (const std::string &ns : {std::string(OCIF_NS_BUNDLEMGR_OPER), lacpviewstest::kForeign}) {
        SCOPED_TRACE(ns);
        restart();
        const Desc mc = member_counters({view(v)});
        Spec spec = bundle_information({&mc});
        // bundle-information / mlacp-member-counters / bundles / bundle / bundle-item
        Spec &bundle_item = spec.kids[0].kids[0].kids[0].kids[0];
        ASSERT_EQ("bundle-item", bundle_item.tag);
        Spec items = data(lacpviewstest::entry("items", "-", mlacpmemberstest::items(kView[0].twin)));
        items.ns = ns;
        bundle_item.kids.insert(bundle_item.kids.begin(), items);
        EXPECT_EQ(0u, lacpviewstest::read(*s, spec));
        EXPECT_EQ(with_root({&mc}), walked());
        const bool own = ns == OCIF_NS_BUNDLEMGR_OPER;
        EXPECT_EQ(own ? 1u : 0u, count(item, "Unsupported tag. Ignoring."));
        EXPECT_EQ(own ? 0u : 1u, count("__" + item + "_parse_augments", "Start"));
    }
}

// Every leaf of the four counter views, with a leaf wrapper of its own or walked inside its group's walker,
// traces Start, its handler (the model's leaf default) and End under its own name, in that order, the End
// site seven lines below the Start site.
TEST_F(MlacpCounters, FourCounterViewsOfOneIccpGroupReachEveryLeafHandler) {
    const Desc ic = iccp_counters();
    EXPECT_EQ(0u, lacpviewstest::read(*s, bundle_information({&ic})));
    EXPECT_EQ(with_root({&ic}), started());
    std::set<std::string> leaf_names;
    lacpviewstest::each(ic, [&](const Desc &d) {
        if (d.kind == K::Leaf) leaf_names.insert(kBm + d.walker);
    });
    ASSERT_EQ(4u * 50u + 1u, leaf_names.size());
    for (const CounterView &v : kCounterView)
        for (const std::string &w : kWrapped) EXPECT_EQ(1u, leaf_names.count(kBm + "lvl" + v.l + "_bundleinformation_" + w)) << w;
    const std::vector<Rec> recs = records();
    size_t seen = 0;
    for (size_t i = 0; i < recs.size(); ++i) {
        if (recs[i].text != "Start" || !leaf_names.count(recs[i].name)) continue;
        ASSERT_LT(i + 2, recs.size());
        EXPECT_EQ(kBm + "duck_map_leaf", recs[i + 1].name) << recs[i].name;
        EXPECT_EQ("End", recs[i + 1].text);
        EXPECT_EQ(recs[i].name, recs[i + 2].name);
        EXPECT_EQ("End", recs[i + 2].text);
        EXPECT_EQ(recs[i].line + 7, recs[i + 2].line) << recs[i].name << ": the End site stands 7 lines below Start";
        ++seen;
    }
    EXPECT_EQ(leaf_names.size(), seen);
    EXPECT_EQ(seen, count(kBm + "duck_map_leaf", "End"));
}

TEST_F(MlacpCounters, ChildrenOfAnotherNamespaceAreWalkedByTheirTag) {
    const Desc mc = member_counters(), ic = iccp_counters();
    EXPECT_EQ(0u, lacpviewstest::read(*s, bundle_information({&mc, &ic}, lacpviewstest::kForeign)));
    EXPECT_EQ(with_root({&mc, &ic}), started());
    for (const Rec &r : records()) EXPECT_EQ(std::string::npos, r.name.find("_parse_augments")) << r.name;
}

// A child that no tag takes goes, at every container and list entry, to that node's own hook when it is of
// another module, and is traced "Unsupported tag. Ignoring." under the node's walker in the model's own.
TEST_F(MlacpCounters, UnmatchedChildGoesToTheNodesOwnHookOrIsIgnored) {
    const Desc mc = member_counters(), ic = iccp_counters();
    std::set<std::string> nodes;
    for (const Desc *d : {&mc, &ic})
        lacpviewstest::each(*d, [&](const Desc &x) {
            if (x.kind != K::Leaf) nodes.insert(kBm + x.walker);
        });
    ASSERT_EQ(68u + 31u, nodes.size());
    for (const std::string &ns : {lacpviewstest::kForeign, std::string(OCIF_NS_BUNDLEMGR_OPER)}) {
        SCOPED_TRACE(ns);
        restart();
        Spec odd = N("no-such-node", "1");
        odd.ns = ns;
        Spec bi = N("bundle-information", {data(mc, "", &odd), data(ic, "", &odd)});
        bi.ns = OCIF_NS_BUNDLEMGR_OPER;
        EXPECT_EQ(0u, lacpviewstest::read(*s, bi));
        EXPECT_EQ(with_root({&mc, &ic}), walked());
        // Each hook runs once, inside the walk of its own node: the innermost walker open at its call.
        std::vector<std::string> open;
        std::map<std::string, int> hooked, ignored;
        for (const Rec &r : records()) {
            const bool hook = r.name.rfind("__", 0) == 0 && r.name.find("_parse_augments") != std::string::npos;
            if (hook && r.text == "Start") {
                ASSERT_FALSE(open.empty());
                EXPECT_EQ("__" + open.back() + "_parse_augments", r.name);
                ++hooked[open.back()];
            } else if (!hook && r.text == "Start") {
                open.push_back(r.name);
            } else if (!hook && r.text == "End" && !open.empty() && open.back() == r.name) {
                open.pop_back();
            } else if (r.text == "Unsupported tag. Ignoring.") {
                ++ignored[r.name];
            }
        }
        std::map<std::string, int> want;
        for (const std::string &n : nodes) want[n] = 1;
        EXPECT_EQ(want, ns == lacpviewstest::kForeign ? hooked : ignored);
        EXPECT_TRUE((ns == lacpviewstest::kForeign ? ignored : hooked).empty());
        EXPECT_TRUE(open.empty());
    }
}

// Tags are compared as the model writes them: a tag that differs by a hyphen is no node of the parent.
TEST_F(MlacpCounters, TagsAreTheModelsExactTexts) {
    const View &v = kView[1];
    const CounterView &cv = kCounterView[2];
    struct Case {
        const char *odd;
        Desc subtree;
        std::string parent;  // walker that meets the odd child
        std::vector<std::string> at;  // tags down to that parent below the subtree's top
    };
    const Case cases[] = {
        {"tlvs", iccp_counters({iccp_group({counter_view(cv)})}), walker("a", cv.word, "iccpgroupcounters"),
         {"iccp-groups", "iccp-group", cv.tag, "iccp-group-counters"}},
        {"invalid-tlvs", iccp_counters({iccp_group({counter_view(cv)})}), walker("a", cv.word, "iccpgroupcounters"),
         {"iccp-groups", "iccp-group", cv.tag, "iccp-group-counters"}},
        {"sent-naks", iccp_counters({iccp_group({counter_view(cv)})}), walker(cv.l, "iccpgroupcounters", "tlvs"),
         {"iccp-groups", "iccp-group", cv.tag, "iccp-group-counters", "tl-vs"}},
        {"sent-config-tlvs", member_counters({view(v, {item_member_data(v.twin)})}),
         walker(v.twin.m2, "memberdata", "mlacptlvcounters"),
         {v.tag, v.entry, v.item, "items", "member-data", "mlacp-tlv-counters"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.odd);
        restart();
        Spec spec = bundle_information({&c.subtree});
        Spec *at = &spec.kids[0];
        for (const std::string &tag : c.at) {
            auto it = std::find_if(at->kids.begin(), at->kids.end(), [&](const Spec &k) { return k.tag == tag; });
            ASSERT_NE(at->kids.end(), it) << tag;
            at = &*it;
        }
        Spec odd = N(c.odd, "1");
        odd.ns = OCIF_NS_BUNDLEMGR_OPER;
        at->kids.push_back(odd);
        EXPECT_EQ(0u, lacpviewstest::read(*s, spec));
        EXPECT_EQ(1u, count(kBm + c.parent, "Unsupported tag. Ignoring."));
        EXPECT_EQ(with_root({&c.subtree}), started());
    }
}

// A child without tag ends the walk of its parent and of every ancestor with YFW_MAP_ERR_NO_SUBTREE: the
// children before it have been walked, nothing after it is.  The walkers of the member counters take a
// child's tag text as its tag, whatever its tag-present flag says; those of the ICCP group counters take
// the flag with the text.  So a child whose flag alone is cleared is walked as any other below
// mlacp-member-counters, and has no tag below mlacp-iccp-group-counters.
TEST_F(MlacpCounters, ChildWithoutTagEndsTheWalkUpToTheRoot) {
    const ItemsTwin &t = kView[3].twin;
    struct Case {
        const char *what;
        Desc subtree;
        std::string parent;  // walker of the node whose child has no tag
        size_t before;       // its children walked before that child
        bool flag_alone;     // that child (the one at `before`) keeps its text and loses its flag; else a
                             // child without text and flag stands there
        bool walked;         // the child counts as tagged: the whole subtree is walked, 0 answered
    };
    const Case cases[] = {
        {"first child of a member-data entry below node-data, no text", member_counters({view(kView[3])}),
         walker(t.mn, "nodedata", "memberdata"), 0, false, false},
        {"first child of a member-data entry below node-data, its flag alone cleared",
         member_counters({view(kView[3])}), walker(t.mn, "nodedata", "memberdata"), 0, true, true},
        {"third child of the first counter view's iccp-group-counters, no text", iccp_counters(),
         walker("a", kCounterView[0].word, "iccpgroupcounters"), 2, false, false},
        {"third child of the first counter view's iccp-group-counters, its flag alone cleared", iccp_counters(),
         walker("a", kCounterView[0].word, "iccpgroupcounters"), 2, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        yfw_map_node *root = s->build(bundle_information({&c.subtree}));
        yfw_map_node *parent = nullptr;
        const Desc *parent_desc = nullptr;
        for (auto [d, n] : nodes_of(c.subtree, &root->children[0]))
            if (d->walker == c.parent) parent = n, parent_desc = d;
        ASSERT_NE(nullptr, parent);
        if (c.flag_alone) {
            ASSERT_LT(c.before, parent->child_count);
            ASSERT_NE(nullptr, parent->children[c.before].tag);
            parent->children[c.before].flags &= ~YFW_MAP_NF_TAG;
        } else {
            std::vector<yfw_map_node *> kids;
            for (uint32_t i = 0; i < parent->child_count; ++i) kids.push_back(&parent->children[i]);
            yfw_map_node *untagged = s->node("x");
            kids.insert(kids.begin() + static_cast<long>(c.before), untagged);
            yfw_map_node *arr = s->set_children(parent, kids);
            arr[c.before].tag = nullptr;
            arr[c.before].flags &= ~YFW_MAP_NF_TAG;
        }
        const uint32_t status =
            ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation(s->ctx(), root, s->tree());
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
        if (c.walked) {
            EXPECT_EQ(0u, status);
            EXPECT_EQ(0u, count(kBm + c.parent, "Tag name is not available!"));
            EXPECT_EQ(with_root({&c.subtree}), started());
            EXPECT_EQ(0u, s->output_node_count());
            continue;
        }
        EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, status);
        EXPECT_EQ(1u, count(kBm + c.parent, "Tag name is not available!"));
        EXPECT_EQ(1u, count(kBm + c.parent, "End"));
        // Walked: everything up to the parent and its children before the untagged one; the last of them
        // is where the walk stops.
        std::vector<std::string> want = {root_name()};
        bool stop = false;
        lacpviewstest::each(c.subtree, [&](const Desc &d) {
            if (stop) return;
            want.push_back(kBm + d.walker);
            if (&d == parent_desc) {
                for (size_t i = 0; i < c.before; ++i) lacpviewstest::starts(d.kids[i], want);
                stop = true;
            }
        });
        EXPECT_EQ(want, started());
    }
}

// A failed record of the current list node: the entry's handler and children are skipped, the entry goes
// on the output list and off it again, and the status ends the walk up to the caller: no walker turns it
// into 0.
TEST_F(MlacpCounters, FailedListUpdateEndsTheEntryAfterItsOutputListPushAndPop) {
    const uint32_t kFailed = 0x7a0f0002u;
    const View &members = kView[1], &bundles = kView[2];
    struct Case {
        const char *what;
        yfw_map_walker_fn walker;  // the walker handed the data
        Desc data;                 // its node
        std::string entry;         // tag of the entry whose update fails: the walk's first
        std::string path;
        std::vector<std::string> then;  // the pops after the entry's own
    };
    const Case cases[] = {
        {"iccp-group entry", ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation, {}, "iccp-group", kIccpPath,
         {"hierarchy_remove node=iccp-groups", "hierarchy_remove node=mlacp-iccp-group-counters",
          "hierarchy_remove node=bundle-information"}},
        {"items entry of the members view", ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation_member_memberitem,
         item(members, items(members.twin)), "items", members.twin.path, {"hierarchy_remove node=member-item"}},
        {"node-data entry of bundle-item", ymap_qo_ocif_zarvokelqvbundlemgroper_lvlb_bundleinformation_bundle_bundleitem,
         item(bundles, {node_data(bundles.twin), item_member_data(bundles.twin)}), "node-data",
         bundles.twin.path + "/node-data", {"hierarchy_remove node=bundle-item"}},
        {"member-data entry of bundle-item", ymap_qo_ocif_zarvokelqvbundlemgroper_lvlb_bundleinformation_bundle_bundleitem,
         item(bundles, {item_member_data(bundles.twin), node_data(bundles.twin)}), "member-data",
         bundles.twin.path + "/member-data", {"hierarchy_remove node=bundle-item"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        const Desc ic = iccp_counters();
        yfw_map_node *node = s->build(c.data.tag.empty() ? bundle_information({&ic}) : data(c.data));
        yfwhost::fail("yfw_map_update_current_list_node", kFailed, 1);
        EXPECT_EQ(kFailed, c.walker(s->ctx(), node, s->tree()));
        std::vector<std::string> want = {
            "hierarchy_add node=" + c.entry + " kind=2",
            "update_current_list_node path=" + c.path + " fault=0x7a0f0002",
            "output_list_push node=" + c.entry + " tree=root",
            "hierarchy_remove node=" + c.entry,
            "output_list_pop node=" + c.entry + " tree=root",
        };
        want.insert(want.end(), c.then.begin(), c.then.end());
        const std::vector<std::string> &j = yfwhost::journal();
        auto at = std::find(j.begin(), j.end(), want[0]);
        ASSERT_NE(j.end(), at);
        EXPECT_EQ(want, std::vector<std::string>(at, j.end()));
        EXPECT_EQ(0u, count(kBm + "duck_map_list", "End"));
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
    }
}

// An entry whose children-present flag is clear has no children, whatever its child count and child array
// say: "No keys specified with a list node.", and the entry is pushed, recorded as the current list node,
// handed to its list handler and pushed on and off the output list; no child is read.  The next entry is
// walked as usual.
TEST_F(MlacpCounters, IccpGroupEntryWithoutChildrenFlagIsChildlessWhateverItsCount) {
    for (const bool stale_array : {false, true}) {
        SCOPED_TRACE(stale_array ? "count 3 and a stale array" : "count 3 and no array");
        restart();
        std::vector<Desc> views;
        for (const CounterView &v : kCounterView) views.push_back(counter_view(v));
        const Desc ic = iccp_counters({iccp_group({counter_view(kCounterView[0]), counter_view(kCounterView[1]),
                                                   counter_view(kCounterView[2])}),
                                       iccp_group(views)});
        yfw_map_node *root = s->build(bundle_information({&ic}));
        // bundle-information / mlacp-iccp-group-counters / iccp-groups / the first iccp-group
        yfw_map_node *first = &root->children[0].children[0].children[0];
        ASSERT_STREQ("iccp-group", first->tag);
        ASSERT_EQ(4u, first->child_count);
        first->flags &= ~YFW_MAP_NF_CHILDREN;
        first->child_count = 3;
        if (!stale_array) first->children = nullptr;
        EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation(s->ctx(), root, s->tree()));
        size_t no_keys = 0;
        for (const Rec &r : records())
            if (r.err) {
                EXPECT_EQ(kBm + kIccpEntry, r.name);
                EXPECT_EQ("No keys specified with a list node.", r.text);
                ++no_keys;
            }
        EXPECT_EQ(1u, no_keys);
        EXPECT_TRUE(hosttest::log_has(0, "No keys specified with a list node."));
        const std::vector<std::string> want = {
            "hierarchy_add node=iccp-group kind=2",
            std::string("update_current_list_node path=") + kIccpPath,
            "output_list_push node=iccp-group tree=root",
            "hierarchy_remove node=iccp-group",
            "output_list_pop node=iccp-group tree=root",
        };
        const std::vector<std::string> &j = yfwhost::journal();
        auto at = std::find(j.begin(), j.end(), want[0]);
        ASSERT_NE(j.end(), at);
        ASSERT_GE(static_cast<size_t>(j.end() - at), want.size());
        EXPECT_EQ(want, std::vector<std::string>(at, at + static_cast<long>(want.size())));
        // Both entries handed to the list handler; only the second's children walked.
        EXPECT_EQ(2u, count(kBm + kIccpEntry, "Start"));
        EXPECT_EQ(2u, count(kBm + "duck_map_list", "End"));
        std::vector<std::string> second = {root_name(), kBm + "lvla_bundleinformation_mlacpiccpgroupcounters",
                                           kBm + "lvla_bundleinformation_mlacpiccpgroupcounters_iccpgroups",
                                           kBm + kIccpEntry};
        lacpviewstest::starts(ic.kids[0].kids[1], second);
        EXPECT_EQ(second, started());
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
    }
}

TEST_F(MlacpCounters, GetConfigWalksNothingOfEitherSubtree) {
    yfwhost::Session cfg(YFW_MAP_OP_CODE_GET_CONFIG);
    yfwhost::set_lstrace(cfg.ctx(), true);
    const Desc mc = member_counters(), ic = iccp_counters();
    EXPECT_EQ(0u, lacpviewstest::read(cfg, bundle_information({&mc, &ic})));
    EXPECT_EQ(std::vector<std::string>{root_name()}, started());
}

}  // namespace
