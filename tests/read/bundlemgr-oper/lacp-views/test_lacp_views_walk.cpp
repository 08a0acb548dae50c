// The LACP views of bundle-information walked end to end from the
// bundle-information root: every node under its own walker name, nothing
// written, foreign children by tag or to the node's own hook, list entries
// with their list paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "lacp_views_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"

using namespace lacpviewstest;
using yfwhost::N;
using yfwhost::Spec;

namespace {

// One place of a grouping: the way from lacp down to the holder, and the grouping's children there.
struct Place {
    const char *what;
    const std::vector<Step> *to;
    std::vector<Desc> kids;
};

std::vector<Place> places() {
    return {
        {"bundle data, twin a (lacp-bundle-item)", &kToItem, bundle_data(kTwinA)},
        {"bundle data, twin b (bundle-data of lacp-bundle-descendant)", &kToDescBundleData, bundle_data(kTwinB)},
        {"bundle data, twin c (bundle-data of lacp-member-ancestor)", &kToAncBundleData, bundle_data(kTwinC)},
        {"member data, holder 1 (member-data of lacp-bundle-descendant)", &kToDescMemberData, member_data(kHolder1)},
        {"member data, holder 2 (lacp-bundle-children-member)", &kToChildrenMember, member_data(kHolder2)},
        {"member data, holder 3 (member-data of lacp-member-ancestor)", &kToAncMemberData, member_data(kHolder3)},
        {"member data, holder 4 (lacp-member-item)", &kToMemberItem, member_data(kHolder4)},
        {"instance 1, actor of member-data (descendant)", &kToDescMemberData, {lacp_info(kInstance[0])}},
        {"instance 2, partner of member-data (descendant)", &kToDescMemberData, {lacp_info(kInstance[1])}},
        {"instance 3, actor of lacp-bundle-children-member", &kToChildrenMember, {lacp_info(kInstance[2])}},
        {"instance 4, partner of lacp-bundle-children-member", &kToChildrenMember, {lacp_info(kInstance[3])}},
        {"instance 5, actor of member-data (ancestor)", &kToAncMemberData, {lacp_info(kInstance[4])}},
        {"instance 6, partner of member-data (ancestor)", &kToAncMemberData, {lacp_info(kInstance[5])}},
        {"instance 7, actor of lacp-member-item", &kToMemberItem, {lacp_info(kInstance[6])}},
        {"instance 8, partner of lacp-member-item", &kToMemberItem, {lacp_info(kInstance[7])}},
    };
}

// The root walker's name (a function: kBm lives in another file).
std::string root_name() { return kBm + "lvla_bundleinformation"; }

std::vector<std::string> with_root(const Desc &lacp) {
    std::vector<std::string> want = {root_name()};
    starts(lacp, want);
    return want;
}

class LacpViews : public LacpRead {};

TEST_F(LacpViews, EveryGroupingChildTracesUnderItsWalkerAtEachPlace) {
    for (const Place &p : places()) {
        SCOPED_TRACE(p.what);
        restart();
        const Desc lacp = along(*p.to, p.kids);
        EXPECT_EQ(0u, read(*s, bundle_information(data(lacp))));
        EXPECT_EQ(with_root(lacp), started());
        EXPECT_EQ(0u, s->output_node_count());
    }
}

TEST_F(LacpViews, FullTreeWalksEveryNodeAndWritesNothing) {
    const Desc lacp = full_lacp();
    EXPECT_EQ(0u, read(*s, bundle_information(data(lacp))));
    const std::vector<std::string> want = with_root(lacp);
    EXPECT_EQ(want, started());
    // 361 nodes below bundle-information, the six generated no-op bodies, the root.
    EXPECT_EQ(361u + 6u + 1u, want.size());
    EXPECT_EQ(361u + 6u, std::set<std::string>(want.begin() + 1, want.end()).size());
    EXPECT_EQ(0u, s->output_node_count());
    EXPECT_TRUE(hosttest::add_paths().empty());
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ(0u, s->state()->out_list_depth);
    EXPECT_TRUE(hosttest::log_texts(0).empty());
    for (const Rec &r : records()) {
        EXPECT_EQ(std::string::npos, r.name.find("_parse_augments")) << r.name;
        EXPECT_EQ(std::string::npos, r.name.find("_handle_when")) << r.name;
    }
    // Every list entry records its native list path before its handler.
    const std::vector<std::string> paths = hosttest::journal_lines("update_current_list_node");
    const std::vector<std::string> want_paths = {
        "update_current_list_node path=/bundle-information/lacp/lacp-bundles/lacp-bundle",
        "update_current_list_node path=" + kTwinA.bfd_path,
        "update_current_list_node path=" + kTwinB.bfd_path,
        "update_current_list_node path=/bundle-information/lacp/lacp-bundles/lacp-bundle/lacp-bundle-descendant/member-data",
        "update_current_list_node path=/bundle-information/lacp/lacp-bundles/lacp-bundle/lacp-bundle-children-members/"
        "lacp-bundle-children-member",
        "update_current_list_node path=/bundle-information/lacp/lacp-members/lacp-member",
        "update_current_list_node path=" + kTwinC.bfd_path,
        "update_current_list_node path=/bundle-information/lacp/lacp-members/lacp-member/lacp-member-ancestor/member-data",
    };
    EXPECT_EQ(want_paths, paths);
}

TEST_F(LacpViews, ChildrenOfAnotherNamespaceAreWalkedByTheirTag) {
    const Desc lacp = full_lacp();
    Spec lacp_data = data(lacp, kForeign);
    EXPECT_EQ(0u, read(*s, bundle_information(lacp_data)));
    EXPECT_EQ(with_root(lacp), started());
    EXPECT_EQ(0u, s->output_node_count());
}

// A child that no tag takes goes, at every container and list entry of the views, to that node's own
// hook when it is of another module, and is traced "Unsupported tag. Ignoring." in the model's own.
TEST_F(LacpViews, UnmatchedChildGoesToTheNodesOwnHook) {
    const Desc lacp = full_lacp();
    Spec odd = N("no-such-node", "1");
    odd.ns = kForeign;
    EXPECT_EQ(0u, read(*s, bundle_information(data(lacp, "", &odd))));
    EXPECT_EQ(0u, s->output_node_count());
    // Each hook runs once, inside the walk of its own node.
    const HookCalls h = hook_calls();
    EXPECT_TRUE(h.misplaced.empty()) << h.misplaced.front();
    EXPECT_TRUE(h.balanced);
    EXPECT_EQ(85u, h.called.size());
    EXPECT_EQ(85u, std::set<std::string>(h.called.begin(), h.called.end()).size());
    for (const Rec &r : records()) EXPECT_NE("Unsupported tag. Ignoring.", r.text) << r.name;
}

TEST_F(LacpViews, UnmatchedChildOfTheOwnModuleIsIgnoredAtEveryNode) {
    const Desc lacp = full_lacp();
    Spec own = N("no-such-node", "1");
    own.ns = OCIF_NS_BUNDLEMGR_OPER;
    EXPECT_EQ(0u, read(*s, bundle_information(data(lacp, "", &own))));
    EXPECT_EQ(with_root(lacp), started());
    std::map<std::string, int> ignored;
    for (const Rec &r : records())
        if (r.text == "Unsupported tag. Ignoring.") ++ignored[r.name];
    size_t nodes = 0;
    each(lacp, [&](const Desc &d) {
        if (d.kind == K::Leaf) return;
        ++nodes;
        EXPECT_EQ(1, ignored[kBm + d.walker]) << d.walker;
    });
    EXPECT_EQ(85u, nodes);
    EXPECT_EQ(85u, ignored.size());
}

// Tags are matched among a node's own children only: a tag of the views one level too high or too
// low is unsupported there.
TEST_F(LacpViews, TagsAreMatchedLevelByLevel) {
    auto plus = [](std::vector<Step> to, Step last) {
        to.push_back(std::move(last));
        return to;
    };
    struct Case {
        const char *what;
        std::vector<Step> to;  // down to the node whose child is unsupported
        const char *odd;
    };
    const Case cases[] = {
        {"member-interface below member-data", kToDescMemberData, "member-interface"},
        {"member-interface below lacp-member-item", kToMemberItem, "member-interface"},
        {"local below the holder", kToAncMemberData, "local"},
        {"interface-handle below additional-info",
         plus(kToChildrenMember, {K::Container, "additional-info", "lvla_bundleinformation_lacpbundlechildrenmember_additionalinfo"}),
         "interface-handle"},
        {"macaddr below bundle-system-id",
         plus(kToItem, {K::Container, "bundle-system-id", "lvla_bundleinformation_lacpbundleitem_bundlesystemid"}), "macaddr"},
        {"lacp-bundle-members below lacp-bundle", {kToItem[0], kToItem[1]}, "lacp-bundle-members"},
        {"key below actor-info",
         plus(kToMemberItem, {K::Container, "actor-info", "lvla_bundleinformation_lacpmemberitem_actorinfo"}), "key"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        const Desc lacp = along(c.to, {});
        Spec spec = data(lacp);
        Spec odd = N(c.odd, "1");
        odd.ns = OCIF_NS_BUNDLEMGR_OPER;
        deepest(spec).kids.push_back(odd);
        EXPECT_EQ(0u, read(*s, bundle_information(spec)));
        EXPECT_EQ(1u, count(kBm + c.to.back().walker, "Unsupported tag. Ignoring."));
        EXPECT_EQ(with_root(lacp), started());
    }
}

TEST_F(LacpViews, LocalAndForeignAreWalkedWhateverMbrTypeHolds) {
    for (const char *type : {"bundle-mbr-type-local", "bundle-mbr-type-foreign", "", "9"}) {
        SCOPED_TRACE(type);
        restart();
        Desc lacp = along(kToMemberItem, member_data(kHolder4));
        Spec spec = data(lacp);
        // lacp / lacp-members / lacp-member / lacp-member-item / additional-info / mbr-type
        Spec &info = spec.kids[0].kids[0].kids[0].kids[0];
        ASSERT_EQ("additional-info", info.tag);
        ASSERT_EQ("mbr-type", info.kids[2].tag);
        info.kids[2].value = type;
        EXPECT_EQ(0u, read(*s, bundle_information(spec)));
        EXPECT_EQ(with_root(lacp), started());
        EXPECT_EQ(1u, count(kBm + "lvld_bundleinformation_additionalinfo_local", "Start"));
        EXPECT_EQ(1u, count(kBm + "lvld_bundleinformation_additionalinfo_foreign", "Start"));
    }
}

TEST_F(LacpViews, ChildlessLacpBundleEntryIsLoggedAndWalked) {
    Spec lacp = N("lacp", {N("lacp-bundles", {N("lacp-bundle"), N("lacp-bundle", {N("bundle-interface", "Bundle-Ether1")})})});
    EXPECT_EQ(0u, read(*s, bundle_information(lacp)));
    const std::string walker = kBm + "lvla_bundleinformation_lacpbundles_lacpbundle";
    size_t no_keys = 0;
    for (const Rec &r : records())
        if (r.err && r.text == "No keys specified with a list node.") {
            EXPECT_EQ(walker, r.name);
            ++no_keys;
        }
    EXPECT_EQ(1u, no_keys);
    EXPECT_TRUE(hosttest::log_has(0, "No keys specified with a list node."));
    // Both entries: pushed, their list path recorded, handed to the list handler, on and off the output list.
    EXPECT_EQ(2u, count(walker, "Start"));
    EXPECT_EQ(2u, count(walker, "End"));
    EXPECT_EQ(2u, count(kBm + "duck_map_list", "End"));
    EXPECT_EQ(1u, count(kBm + "lvla_bundleinformation_lacpbundle_bundleinterface", "Start"));
    const std::vector<std::string> want = {
        "hierarchy_add node=lacp-bundle kind=2",
        "update_current_list_node path=/bundle-information/lacp/lacp-bundles/lacp-bundle",
        "output_list_push node=lacp-bundle tree=root",
        "hierarchy_remove node=lacp-bundle",
        "output_list_pop node=lacp-bundle tree=root",
    };
    std::vector<std::string> got;
    for (const std::string &l : yfwhost::journal())
        if (l.find("node=lacp-bundle ") != std::string::npos || l == "hierarchy_remove node=lacp-bundle" ||
            l == want[1])
            got.push_back(l);
    ASSERT_EQ(10u, got.size());
    EXPECT_EQ(want, std::vector<std::string>(got.begin(), got.begin() + 5));
    EXPECT_EQ(want, std::vector<std::string>(got.begin() + 5, got.end()));
    EXPECT_EQ(0u, s->output_node_count());
}

// A failed record of the current list node of a bfd-config entry: its handler and children are
// skipped, the entry goes on the output list and off it again, and the status ends the walk up to
// the holder.  Driven at the holder's walker, so that the entry's record is the first of the walk.
TEST_F(LacpViews, FailedListUpdateOfBfdConfigReturnsItsStatusAfterTheOutputListPushAndPop) {
    struct Case {
        const char *what;
        yfw_map_walker_fn holder;
        const char *tag;
        const Twin *twin;
    };
    const Case cases[] = {
        {"twin a", ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation_lacpbundle_lacpbundleitem,
         "lacp-bundle-item", &kTwinA},
        {"twin b", ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation_lacpbundledescendant_bundledata,
         "bundle-data", &kTwinB},
        {"twin c", ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation_lacpmemberancestor_bundledata,
         "bundle-data", &kTwinC},
    };
    const uint32_t kFailed = 0x7a0f0001u;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        Desc holder = cont(c.tag, "-", bundle_data(*c.twin));
        yfw_map_node *node = s->build(data(holder));
        yfwhost::fail("yfw_map_update_current_list_node", kFailed, 1);
        EXPECT_EQ(kFailed, c.holder(s->ctx(), node, s->tree()));
        const std::vector<std::string> want = {
            "hierarchy_add node=bfd-config kind=2",
            "update_current_list_node path=" + c.twin->bfd_path + " fault=0x7a0f0001",
            "output_list_push node=bfd-config tree=root",
            "hierarchy_remove node=bfd-config",
            "output_list_pop node=bfd-config tree=root",
            "hierarchy_remove node=actor-bundle-data",
            "hierarchy_remove node=" + std::string(c.tag),
        };
        const std::vector<std::string> &j = yfwhost::journal();
        auto at = std::find(j.begin(), j.end(), want[0]);
        ASSERT_NE(j.end(), at);
        EXPECT_EQ(want, std::vector<std::string>(at, j.end()));
        // no list handler, no child of the entry, nothing after the entry
        EXPECT_EQ(0u, count(kBm + "duck_map_list", "End"));
        EXPECT_EQ(0u, count(kBm + "lvl" + c.twin->d + "_bundleinformation_bfdconfig_destinationaddress", "Start"));
        EXPECT_EQ(0u, count(kBm + "lvl" + c.twin->a + "_bundleinformation_" + c.twin->holder_word + "_bundlesystemid", "Start"));
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
    }
}

// A child without children array: the node is neither pushed nor handed to its handler, and the
// status goes up to the root, at every container and list entry of the views.
TEST_F(LacpViews, NodeWithCountAndNoArrayFailsUpToTheRoot) {
    const Desc lacp = full_lacp();
    std::vector<const Desc *> nodes;
    each(lacp, [&](const Desc &d) {
        if (d.kind != K::Leaf) nodes.push_back(&d);
    });
    ASSERT_EQ(85u, nodes.size());
    std::set<std::string> inner = {root_name()};
    for (const Desc *d : nodes) inner.insert(kBm + d->walker);
    for (const Desc *target : nodes) {
        SCOPED_TRACE(target->walker);
        restart();
        yfw_map_node *root = s->build(bundle_information(data(lacp)));
        yfw_map_node *broken = nullptr;
        each(lacp, &root->children[0], [&](const Desc &d, yfw_map_node *n) {
            if (&d == target) broken = n;
        });
        ASSERT_NE(nullptr, broken);
        broken->children = nullptr;
        broken->child_count = 3;
        EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE,
                  ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation(s->ctx(), root, s->tree()));
        bool failed = false;
        for (const Rec &r : records())
            if (r.err && r.text == "Failed to get subtrees!") {
                EXPECT_EQ(kBm + target->walker, r.name);
                failed = true;
            }
        EXPECT_TRUE(failed);
        EXPECT_EQ(1u, count(kBm + target->walker, "End"));
        // every container and entry that started was pushed, but the failed one
        size_t pushed = 0;
        for (const std::string &n : started()) pushed += inner.count(n);
        EXPECT_EQ(pushed - 1, hosttest::journal_lines("hierarchy_add").size());
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
        // the walk stops there: nothing after the failed node starts
        const std::vector<std::string> got = started();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(kBm + target->walker, got.back());
    }
}

TEST_F(LacpViews, ChildWithoutTagEndsTheWalk) {
    // The third child of bundle-system-id has no tag: the first two are walked, nothing after.
    Desc lacp = along(kToItem, {cont("bundle-system-id", "lvla_bundleinformation_lacpbundleitem_bundlesystemid",
                                     {cont("system-mac-addr", "lvla_bundleinformation_bundlesystemid_systemmacaddr",
                                           {leaf("macaddr", "lvla_bundleinformation_systemmacaddr_macaddr")}),
                                      leaf("system-prio", "lvla_bundleinformation_bundlesystemid_systemprio")}),
                                leaf("actor-operational-key", "lvla_bundleinformation_lacpbundleitem_actoroperationalkey")});
    yfw_map_node *root = s->build(bundle_information(data(lacp)));
    // bundle-information / lacp / lacp-bundles / lacp-bundle / lacp-bundle-item / bundle-system-id
    yfw_map_node *bsi = &root->children[0].children[0].children[0].children[0].children[0];
    ASSERT_STREQ("bundle-system-id", bsi->tag);
    yfw_map_node *arr = s->set_children(bsi, {&bsi->children[0], &bsi->children[1], s->node("x")});
    arr[2].tag = nullptr;
    arr[2].flags &= ~YFW_MAP_NF_TAG;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation(s->ctx(), root, s->tree()));
    EXPECT_EQ(1u, count(kBm + "lvla_bundleinformation_lacpbundleitem_bundlesystemid", "Tag name is not available!"));
    EXPECT_EQ(1u, count(kBm + "lvla_bundleinformation_systemmacaddr_macaddr", "Start"));
    EXPECT_EQ(1u, count(kBm + "lvla_bundleinformation_bundlesystemid_systemprio", "Start"));
    EXPECT_EQ(0u, count(kBm + "lvla_bundleinformation_lacpbundleitem_actoroperationalkey", "Start"));
    EXPECT_EQ(0u, s->hierarchy_depth());
}

TEST_F(LacpViews, GetConfigWalksNothingOfTheViews) {
    yfwhost::Session cfg(YFW_MAP_OP_CODE_GET_CONFIG);
    yfwhost::set_lstrace(cfg.ctx(), true);
    EXPECT_EQ(0u, read(cfg, bundle_information(data(full_lacp()))));
    EXPECT_EQ(std::vector<std::string>{root_name()}, started());
}

TEST_F(LacpViews, ChildlessLacpIsHandedToItsHandlerWithCountZero) {
    EXPECT_EQ(0u, read(*s, bundle_information(N("lacp"))));
    EXPECT_EQ((std::vector<std::string>{root_name(), kBm + "lvla_bundleinformation_lacp"}), started());
    EXPECT_EQ(1u, hosttest::journal_count("hierarchy_add node=lacp kind=1"));
    EXPECT_EQ(1u, hosttest::journal_count("hierarchy_remove node=lacp"));
}

// The when functions of local and foreign: exported, called by no walker (above), 1 for a missing node.
TEST_F(LacpViews, WhenFunctionsOfLocalAndForeign) {
    using When = uint32_t (*)(yfw_map_ctx *, yfw_map_node *);
    const std::pair<const char *, When> whens[] = {
        {"cont_lvla_bundleinformation_additionalinfo_local_handle_when",
         ymap_qo_ocif_zarvokelqvbundlemgroper_cont_lvla_bundleinformation_additionalinfo_local_handle_when},
        {"cont_lvla_bundleinformation_additionalinfo_foreign_handle_when",
         ymap_qo_ocif_zarvokelqvbundlemgroper_cont_lvla_bundleinformation_additionalinfo_foreign_handle_when},
        {"cont_lvlb_bundleinformation_additionalinfo_local_handle_when",
         ymap_qo_ocif_zarvokelqvbundlemgroper_cont_lvlb_bundleinformation_additionalinfo_local_handle_when},
        {"cont_lvlb_bundleinformation_additionalinfo_foreign_handle_when",
         ymap_qo_ocif_zarvokelqvbundlemgroper_cont_lvlb_bundleinformation_additionalinfo_foreign_handle_when},
        {"cont_lvlc_bundleinformation_additionalinfo_local_handle_when",
         ymap_qo_ocif_zarvokelqvbundlemgroper_cont_lvlc_bundleinformation_additionalinfo_local_handle_when},
        {"cont_lvlc_bundleinformation_additionalinfo_foreign_handle_when",
         ymap_qo_ocif_zarvokelqvbundlemgroper_cont_lvlc_bundleinformation_additionalinfo_foreign_handle_when},
        {"cont_lvld_bundleinformation_additionalinfo_local_handle_when",
         ymap_qo_ocif_zarvokelqvbundlemgroper_cont_lvld_bundleinformation_additionalinfo_local_handle_when},
        {"cont_lvld_bundleinformation_additionalinfo_foreign_handle_when",
         ymap_qo_ocif_zarvokelqvbundlemgroper_cont_lvld_bundleinformation_additionalinfo_foreign_handle_when},
    };
    yfw_map_node *any = s->node("mbr-type", "1");
    for (const auto &[name, fn] : whens) {
        SCOPED_TRACE(name);
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        EXPECT_EQ(1u, fn(s->ctx(), nullptr));
        EXPECT_EQ(0u, fn(s->ctx(), any));
        std::vector<std::string> texts;
        for (const Rec &r : records()) {
            EXPECT_EQ(kBm + name, r.name);
            texts.push_back(r.text);
        }
        EXPECT_EQ((std::vector<std::string>{"Start", "No valid input to validate when statement ", "End", "Start", "End"}),
                  texts);
    }
}

}  // namespace
