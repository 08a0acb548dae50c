// The walk of native bundle-information below its root: the protect,
// mac-allocation, bundle-briefs and system-id subtrees in a get (every walker
// and leaf traced under its own name, in the order of the data), the state
// gate of a get-config, tags of another level, foreign children reaching the
// hook of their level, entries without children, failed updates of the
// current list node and children without tag.  Nothing of these subtrees
// writes published data: every walk here leaves the output tree empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bundle_information_support.h"
#include "host_fixture.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "yfwhost/host.h"

using bundleinfotest::briefs_data;
using bundleinfotest::foreign;
using bundleinfotest::global_data;
using bundleinfotest::iccp_data;
using bundleinfotest::info;
using bundleinfotest::kBm;
using bundleinfotest::kBfdConfigLeaves;
using bundleinfotest::kBriefItemLeaves;
using bundleinfotest::kDestinationLeaves;
using bundleinfotest::kMemberInfoLeaves;
using bundleinfotest::kProtectItemLeaves;
using bundleinfotest::mac_data;
using bundleinfotest::names;
using bundleinfotest::node;
using bundleinfotest::protect_data;
using bundleinfotest::records_of;
using bundleinfotest::starts_of;
using yfwhost::N;
using yfwhost::Spec;

namespace {

// Full names of walkers given after the prefix (a "__" body: "__" and the name after the prefix).
std::vector<std::string> full(std::initializer_list<const char *> ws) {
    std::vector<std::string> out;
    for (const char *w : ws) {
        std::string n = w;
        out.push_back(n.rfind("__", 0) == 0 ? "__" + kBm + n.substr(2) : kBm + n);
    }
    return out;
}

std::vector<std::string> cat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<std::string> protect_walk(bool reversed) {
    std::vector<std::string> member = cat({full({"lvla_bundleinformation_protectbundleitem_memberinfo"}),
                                           names(kMemberInfoLeaves, reversed)});
    std::vector<std::string> item = reversed ? cat({member, names(kProtectItemLeaves, true)})
                                             : cat({names(kProtectItemLeaves), member});
    item.insert(item.begin(), kBm + "lvla_bundleinformation_protectbundle_protectbundleitem");
    std::vector<std::string> iface = full({"lvla_bundleinformation_protectbundle_bundleinterface"});
    return cat({full({"lvla_bundleinformation", "lvla_bundleinformation_protect",
                      "lvla_bundleinformation_protect_protectbundles",
                      "lvla_bundleinformation_protectbundles_protectbundle"}),
                reversed ? cat({iface, item}) : cat({item, iface})});
}

std::vector<std::string> mac_entry() {
    return full({"lvla_bundleinformation_macallocationglobalitem_macaddress", "lvlo_bundleinformation_macaddress_address",
                 "__leaf_lvlo_bundleinformation_macaddress_address"});
}

std::vector<std::string> briefs_walk(bool reversed) {
    std::vector<std::string> mac = full({"lvla_bundleinformation_bundlebriefitem_macaddress",
                                         "lvlp_bundleinformation_macaddress_address",
                                         "__leaf_lvlp_bundleinformation_macaddress_address"});
    std::vector<std::string> leafs = names(kBriefItemLeaves);
    // minimum-active-links reaches its generated body.
    leafs.insert(leafs.begin() + 5, "__" + kBm + "leaf_lvla_bundleinformation_bundlebriefitem_minimumactivelinks");
    std::vector<std::string> dest = cat({full({"lvlg_bundleinformation_bfdconfig_destinationaddress"}),
                                         names(kDestinationLeaves, reversed)});
    std::vector<std::string> bfd = reversed ? cat({names(kBfdConfigLeaves, true), dest})
                                            : cat({dest, names(kBfdConfigLeaves)});
    bfd.insert(bfd.begin(), kBm + "lvla_bundleinformation_bundlebriefitem_bfdconfig");
    if (reversed) {
        std::vector<std::string> rev(leafs.rbegin(), leafs.rend());
        // a reversed leaf still traces its own Start before its body's
        auto at = std::find(rev.begin(), rev.end(), kBm + "lvla_bundleinformation_bundlebriefitem_minimumactivelinks");
        std::iter_swap(at, at - 1);
        leafs = rev;
    }
    std::vector<std::string> item = reversed ? cat({bfd, leafs, mac}) : cat({mac, leafs, bfd});
    item.insert(item.begin(), kBm + "lvla_bundleinformation_bundlebrief_bundlebriefitem");
    std::vector<std::string> iface = full({"lvla_bundleinformation_bundlebrief_bundleinterface"});
    return cat({full({"lvla_bundleinformation", "lvla_bundleinformation_bundlebriefs",
                      "lvla_bundleinformation_bundlebriefs_bundlebrief"}),
                reversed ? cat({iface, item}) : cat({item, iface})});
}

std::vector<std::string> global_walk() {
    return full({"lvla_bundleinformation_systemid_systemidglobal",
                 "lvla_bundleinformation_systemidglobal_systemidglobalitem",
                 "lvla_bundleinformation_systemidglobalitem_systemid",
                 "lvle_bundleinformation_systemid_systemmacaddr",
                 "lvlp_bundleinformation_systemmacaddr_macaddr",
                 "lvle_bundleinformation_systemid_systemprio",
                 "lvla_bundleinformation_systemidglobalitem_iccpgroupid",
                 "lvla_bundleinformation_systemidglobalitem_systempriority",
                 "lvla_bundleinformation_systemidglobalitem_systemmacaddress"});
}

std::vector<std::string> iccp_walk() {
    return full({"lvla_bundleinformation_systemid_systemidiccpgroups",
                 "lvla_bundleinformation_systemidiccpgroups_systemidiccpgroup",
                 "lvla_bundleinformation_systemidiccpgroup_systemidiccpgroupitem",
                 "lvla_bundleinformation_systemidiccpgroupitem_systemid",
                 "lvlf_bundleinformation_systemid_systemmacaddr",
                 "lvlq_bundleinformation_systemmacaddr_macaddr",
                 "lvlf_bundleinformation_systemid_systemprio",
                 "lvla_bundleinformation_systemidiccpgroupitem_iccpgroupid",
                 "lvla_bundleinformation_systemidiccpgroupitem_systempriority",
                 "lvla_bundleinformation_systemidiccpgroupitem_systemmacaddress",
                 "lvla_bundleinformation_systemidiccpgroup_iccpgroup"});
}

class Walk : public bundleinfotest::BundleInfoTest {
protected:
    // "Unsupported tag. Ignoring." records of any walker.
    static size_t unsupported() {
        size_t n = 0;
        for (const bundleinfotest::Record &r : bundleinfotest::records()) n += r.text == "Unsupported tag. Ignoring.";
        return n;
    }
};

// ------------------------------------------------------------------ a get of each subtree

TEST_F(Walk, ProtectWalksEveryLevelAndLeafUnderItsOwnName) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "children in reverse schema order" : "children in schema order");
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        ASSERT_EQ(0u, run(info({protect_data(reversed)})));
        EXPECT_EQ(protect_walk(reversed), bundleinfotest::started());
        EXPECT_EQ(hosttest::journal_lines("update_current_list_node"),
                  (std::vector<std::string>{
                      "update_current_list_node path=/bundle-information/protect/protect-bundles/protect-bundle",
                      "update_current_list_node "
                      "path=/bundle-information/protect/protect-bundles/protect-bundle/protect-bundle-item/member-info"}));
        EXPECT_EQ(2u, hosttest::journal_count("output_list_push"));
        expect_balanced();
    }
}

TEST_F(Walk, MacAllocationWalksEachAddressEntryInArrayOrderWithLetterO) {
    ASSERT_EQ(0u, run(info({mac_data()})));
    EXPECT_EQ(cat({full({"lvla_bundleinformation", "lvla_bundleinformation_macallocation",
                         "lvla_bundleinformation_macallocation_macallocationglobal",
                         "lvla_bundleinformation_macallocationglobal_macallocationglobalitem"}),
                   mac_entry(), mac_entry()}),
              bundleinfotest::started());
    const std::string path = "update_current_list_node path=/bundle-information/mac-allocation/mac-allocation-global/"
                             "mac-allocation-global-item/mac-address";
    EXPECT_EQ((std::vector<std::string>{path, path}), hosttest::journal_lines("update_current_list_node"));
    expect_balanced();
}

TEST_F(Walk, BundleBriefsWalksTheBundleDataWithLettersGAndP) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "children in reverse schema order" : "children in schema order");
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        ASSERT_EQ(0u, run(info({briefs_data(reversed)})));
        EXPECT_EQ(briefs_walk(reversed), bundleinfotest::started());
        EXPECT_EQ(hosttest::journal_lines("update_current_list_node"),
                  (std::vector<std::string>{
                      "update_current_list_node path=/bundle-information/bundle-briefs/bundle-brief",
                      "update_current_list_node path=/bundle-information/bundle-briefs/bundle-brief/bundle-brief-item/"
                      "bfd-config"}));
        expect_balanced();
    }
}

TEST_F(Walk, SystemIdWalksTheIdentifierGroupingTwiceWithLettersEPAndFQ) {
    ASSERT_EQ(0u, run(info({N("system-id", {global_data(), iccp_data("1")})})));
    EXPECT_EQ(cat({full({"lvla_bundleinformation", "lvla_bundleinformation_systemid"}), global_walk(), iccp_walk()}),
              bundleinfotest::started());
    expect_balanced();
}

TEST_F(Walk, SystemIdTakesItsChildrenInArrayOrder) {
    ASSERT_EQ(0u, run(info({N("system-id", {iccp_data("1"), global_data()})})));
    EXPECT_EQ(cat({full({"lvla_bundleinformation", "lvla_bundleinformation_systemid"}), iccp_walk(), global_walk()}),
              bundleinfotest::started());
    expect_balanced();
}

TEST_F(Walk, SeveralIccpGroupEntriesAreEachMadeTheCurrentListEntry) {
    Spec groups = iccp_data("1");
    groups.kids.push_back(groups.kids[0]);
    groups.kids[1].kids[1].value = "2";
    ASSERT_EQ(0u, run(info({N("system-id", {groups})})));
    EXPECT_EQ(2u, starts_of("lvla_bundleinformation_systemidiccpgroups_systemidiccpgroup"));
    EXPECT_EQ(2u, starts_of("lvla_bundleinformation_systemidiccpgroup_iccpgroup"));
    EXPECT_EQ(2u, hosttest::journal_count(
                      "update_current_list_node path=/bundle-information/system-id/system-id-iccp-groups/system-id-iccp-group"));
    expect_balanced();
}

TEST_F(Walk, AllFourSubtreesInOneGetAndTheSameSubtreeTwice) {
    ASSERT_EQ(0u, run(info({protect_data(false), mac_data(), briefs_data(false),
                            N("system-id", {global_data(), iccp_data("1")}), mac_data()})));
    EXPECT_EQ(1u, starts_of("lvla_bundleinformation_protect"));
    EXPECT_EQ(2u, starts_of("lvla_bundleinformation_macallocation"));
    EXPECT_EQ(1u, starts_of("lvla_bundleinformation_bundlebriefs"));
    EXPECT_EQ(1u, starts_of("lvla_bundleinformation_systemid"));
    EXPECT_EQ(0u, records_of("lvla_bundleinformation", "Unsupported tag. Ignoring."));
    expect_balanced();
}

// ------------------------------------------------------------------ the state gate

TEST_F(Walk, AGetConfigWalksNothingBelowTheRoot) {
    op(YFW_MAP_OP_CODE_GET_CONFIG);
    ASSERT_EQ(0u, run(info({protect_data(false), mac_data(), briefs_data(false),
                            N("system-id", {global_data()}), foreign(N("protect"))})));
    EXPECT_EQ(full({"lvla_bundleinformation", "__lvla_bundleinformation_parse_augments"}), bundleinfotest::started());
    EXPECT_EQ(4u, records_of("lvla_bundleinformation", "Unsupported tag. Ignoring."));
    EXPECT_EQ(1u, hosttest::journal_count("hierarchy_add"));
    expect_balanced();
}

// A subtree walker entered under another op code runs its container handler and gates off every child.
TEST_F(Walk, ASubtreeWalkerEnteredInAGetConfigOnlyRunsItsContainerHandler) {
    struct Case {
        uint32_t (*walker)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);
        const char *name;
        Spec data;
    } cases[] = {
        {ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation_protect, "lvla_bundleinformation_protect",
         protect_data(false)},
        {ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation_macallocation,
         "lvla_bundleinformation_macallocation", mac_data()},
        {ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation_bundlebriefs, "lvla_bundleinformation_bundlebriefs",
         briefs_data(false)},
        {ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation_systemid, "lvla_bundleinformation_systemid",
         N("system-id", {global_data(), iccp_data("1")})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        op(YFW_MAP_OP_CODE_GET_CONFIG);
        EXPECT_EQ(0u, run_at(c.walker, c.data));
        EXPECT_EQ(std::vector<std::string>{kBm + c.name}, bundleinfotest::started());
        EXPECT_EQ(c.data.kids.size(), records_of(c.name, "Unsupported tag. Ignoring."));
        EXPECT_EQ(1u, records_of("duck_map_container", "End"));
        expect_balanced();
    }
}

// ------------------------------------------------------------------ tags of another level

TEST_F(Walk, ATagOfAnotherLevelIsUnsupportedThereAndTheWalkGoesOn) {
    struct Case {
        const char *what;
        Spec data;
        const char *level;      // the walker that meets the stray tag
        const char *not_walked; // what the stray tag would reach at its own level
        const char *walked;     // the child after it, still walked
    } cases[] = {
        {"system-mac-addr at the item",
         N("system-id", {N("system-id-global", {N("system-id-global-item",
                                                  {N("system-mac-addr", {N("macaddr", "x")}), N("iccp-group-id", "1")})})}),
         "lvla_bundleinformation_systemidglobal_systemidglobalitem", "lvle_bundleinformation_systemid_systemmacaddr",
         "lvla_bundleinformation_systemidglobalitem_iccpgroupid"},
        {"member-info below a protect-bundle entry",
         N("protect", {N("protect-bundles", {N("protect-bundle", {N("member-info", {N("interface-handle", "1")}),
                                                                  N("bundle-interface", "Bundle-Ether1")})})}),
         "lvla_bundleinformation_protectbundles_protectbundle", "lvla_bundleinformation_protectbundleitem_memberinfo",
         "lvla_bundleinformation_protectbundle_bundleinterface"},
        {"interface-handle in protect-bundle-item",
         N("protect", {N("protect-bundles", {N("protect-bundle", {N("protect-bundle-item", {N("interface-handle", "1"),
                                                                                          N("registered", "true")})})})}),
         "lvla_bundleinformation_protectbundle_protectbundleitem", "lvla_bundleinformation_memberinfo_interfacehandle",
         "lvla_bundleinformation_protectbundleitem_registered"},
        {"the one-word maximize-threshold-value-bandwidth",
         N("bundle-briefs", {N("bundle-brief", {N("bundle-brief-item", {N("maximize-threshold-value-bandwidth", "1"),
                                                                      N("singleton", "false")})})}),
         "lvla_bundleinformation_bundlebrief_bundlebriefitem",
         "lvla_bundleinformation_bundlebriefitem_maximizethresholdvaluebandwidth",
         "lvla_bundleinformation_bundlebriefitem_singleton"},
        {"address directly below bundle-brief-item",
         N("bundle-briefs", {N("bundle-brief", {N("bundle-brief-item", {N("address", "1"), N("is-active", "true")})})}),
         "lvla_bundleinformation_bundlebrief_bundlebriefitem", "lvlp_bundleinformation_macaddress_address",
         "lvla_bundleinformation_bundlebriefitem_isactive"},
        {"af directly below bfd-config",
         N("bundle-briefs",
           {N("bundle-brief", {N("bundle-brief-item", {N("bfd-config", {N("af", "1"), N("fast-detect", "true")})})})}),
         "lvla_bundleinformation_bundlebriefitem_bfdconfig", "lvlg_bundleinformation_destinationaddress_af",
         "lvlg_bundleinformation_bfdconfig_fastdetect"},
        {"a mac-address child other than address",
         N("mac-allocation", {N("mac-allocation-global", {N("mac-allocation-global-item",
                                                            {N("mac-address", {N("macaddr", "1"), N("address", "2")})})})}),
         "lvla_bundleinformation_macallocationglobalitem_macaddress", "lvlp_bundleinformation_systemmacaddr_macaddr",
         "lvlo_bundleinformation_macaddress_address"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        EXPECT_EQ(0u, run(info({c.data})));
        EXPECT_EQ(1u, records_of(c.level, "Unsupported tag. Ignoring."));
        EXPECT_EQ(0u, starts_of(c.not_walked));
        EXPECT_EQ(1u, starts_of(c.walked));
        expect_balanced();
    }
}

// ------------------------------------------------------------------ foreign children

// Each level of the four subtrees, as data reaching it, and the augments hook of that level.
struct Level {
    const char *hook;               // after the prefix
    std::vector<const char *> path; // tags from the subtree's top down to the level
};

const std::vector<Level> kLevels = {
    {"lvla_bundleinformation_parse_augments", {}},
    {"lvla_bundleinformation_protect_parse_augments", {"protect"}},
    {"lvla_bundleinformation_protect_protectbundles_parse_augments", {"protect", "protect-bundles"}},
    {"lvla_bundleinformation_protectbundles_protectbundle_parse_augments", {"protect", "protect-bundles", "protect-bundle"}},
    {"lvla_bundleinformation_protectbundle_protectbundleitem_parse_augments",
     {"protect", "protect-bundles", "protect-bundle", "protect-bundle-item"}},
    {"lvla_bundleinformation_protectbundleitem_memberinfo_parse_augments",
     {"protect", "protect-bundles", "protect-bundle", "protect-bundle-item", "member-info"}},
    {"lvla_bundleinformation_macallocation_parse_augments", {"mac-allocation"}},
    {"lvla_bundleinformation_macallocation_macallocationglobal_parse_augments", {"mac-allocation", "mac-allocation-global"}},
    {"lvla_bundleinformation_macallocationglobal_macallocationglobalitem_parse_augments",
     {"mac-allocation", "mac-allocation-global", "mac-allocation-global-item"}},
    {"lvla_bundleinformation_macallocationglobalitem_macaddress_parse_augments",
     {"mac-allocation", "mac-allocation-global", "mac-allocation-global-item", "mac-address"}},
    {"lvla_bundleinformation_bundlebriefs_parse_augments", {"bundle-briefs"}},
    {"lvla_bundleinformation_bundlebriefs_bundlebrief_parse_augments", {"bundle-briefs", "bundle-brief"}},
    {"lvla_bundleinformation_bundlebrief_bundlebriefitem_parse_augments",
     {"bundle-briefs", "bundle-brief", "bundle-brief-item"}},
    {"lvla_bundleinformation_bundlebriefitem_macaddress_parse_augments",
     {"bundle-briefs", "bundle-brief", "bundle-brief-item", "mac-address"}},
    {"lvla_bundleinformation_bundlebriefitem_bfdconfig_parse_augments",
     {"bundle-briefs", "bundle-brief", "bundle-brief-item", "bfd-config"}},
    {"lvlg_bundleinformation_bfdconfig_destinationaddress_parse_augments",
     {"bundle-briefs", "bundle-brief", "bundle-brief-item", "bfd-config", "destination-address"}},
    {"lvla_bundleinformation_systemid_parse_augments", {"system-id"}},
    {"lvla_bundleinformation_systemid_systemidglobal_parse_augments", {"system-id", "system-id-global"}},
    {"lvla_bundleinformation_systemidglobal_systemidglobalitem_parse_augments",
     {"system-id", "system-id-global", "system-id-global-item"}},
    {"lvla_bundleinformation_systemidglobalitem_systemid_parse_augments",
     {"system-id", "system-id-global", "system-id-global-item", "system-id"}},
    {"lvle_bundleinformation_systemid_systemmacaddr_parse_augments",
     {"system-id", "system-id-global", "system-id-global-item", "system-id", "system-mac-addr"}},
    {"lvla_bundleinformation_systemid_systemidiccpgroups_parse_augments", {"system-id", "system-id-iccp-groups"}},
    {"lvla_bundleinformation_systemidiccpgroups_systemidiccpgroup_parse_augments",
     {"system-id", "system-id-iccp-groups", "system-id-iccp-group"}},
    {"lvla_bundleinformation_systemidiccpgroup_systemidiccpgroupitem_parse_augments",
     {"system-id", "system-id-iccp-groups", "system-id-iccp-group", "system-id-iccp-group-item"}},
    {"lvla_bundleinformation_systemidiccpgroupitem_systemid_parse_augments",
     {"system-id", "system-id-iccp-groups", "system-id-iccp-group", "system-id-iccp-group-item", "system-id"}},
    {"lvlf_bundleinformation_systemid_systemmacaddr_parse_augments",
     {"system-id", "system-id-iccp-groups", "system-id-iccp-group", "system-id-iccp-group-item", "system-id",
      "system-mac-addr"}},
};

// bundle-information with the chain of path, whose last node holds kids.
Spec chain(const std::vector<const char *> &path, const std::vector<Spec> &kids) {
    std::vector<Spec> below = kids;
    for (auto it = path.rbegin(); it != path.rend(); ++it) below = {node(*it, below)};
    return node("bundle-information", below);
}

TEST_F(Walk, AForeignChildAtEachLevelReachesThatLevelsHookAndTheWalkGoesOn) {
    for (const Level &l : kLevels) {
        SCOPED_TRACE(l.hook);
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        // The foreign child carries an own-namespace tag of the level below it, then an unmatched own child.
        ASSERT_EQ(0u, run(chain(l.path, {foreign(N("stray", "1")), N("unknown-own", "2")})));
        EXPECT_EQ(1u, starts_of(std::string("__") + l.hook));
        EXPECT_EQ(1u, records_of(std::string("__") + l.hook, "End"));
        EXPECT_EQ(1u, unsupported());  // the own child after it
        expect_balanced();
    }
}

// A child is dispatched by its tag alone: a matched tag in a foreign namespace still reaches its walker.
TEST_F(Walk, AMatchedTagInAForeignNamespaceStillReachesItsWalker) {
    Spec item = N("system-id-global-item", {foreign(N("system-priority", "1"))});
    ASSERT_EQ(0u, run(info({foreign(N("protect")), N("system-id", {N("system-id-global", {item})})})));
    EXPECT_EQ(1u, starts_of("lvla_bundleinformation_protect"));
    EXPECT_EQ(1u, starts_of("lvla_bundleinformation_systemidglobalitem_systempriority"));
    EXPECT_EQ(0u, starts_of("__lvla_bundleinformation_parse_augments"));
    EXPECT_EQ(0u, starts_of("__lvla_bundleinformation_systemidglobal_systemidglobalitem_parse_augments"));
    expect_balanced();
}

// ------------------------------------------------------------------ entries without children

struct ListLevel {
    const char *walker;             // the list-entry walker, after the prefix
    const char *list_path;
    std::vector<const char *> path; // tags from the subtree's top down to the entry's parent
    const char *tag;
    Spec next;                      // a sibling after the entry, still walked
    const char *next_walker;
};

const std::vector<ListLevel> kLists = {
    {"lvla_bundleinformation_protectbundles_protectbundle", "/bundle-information/protect/protect-bundles/protect-bundle",
     {"protect", "protect-bundles"}, "protect-bundle", N("protect-bundle", {N("bundle-interface", "B")}),
     "lvla_bundleinformation_protectbundle_bundleinterface"},
    {"lvla_bundleinformation_protectbundleitem_memberinfo",
     "/bundle-information/protect/protect-bundles/protect-bundle/protect-bundle-item/member-info",
     {"protect", "protect-bundles", "protect-bundle", "protect-bundle-item"}, "member-info", N("event-type", "up"),
     "lvla_bundleinformation_protectbundleitem_eventtype"},
    {"lvla_bundleinformation_macallocationglobalitem_macaddress",
     "/bundle-information/mac-allocation/mac-allocation-global/mac-allocation-global-item/mac-address",
     {"mac-allocation", "mac-allocation-global", "mac-allocation-global-item"}, "mac-address",
     N("mac-address", {N("address", "1")}), "lvlo_bundleinformation_macaddress_address"},
    {"lvla_bundleinformation_bundlebriefs_bundlebrief", "/bundle-information/bundle-briefs/bundle-brief",
     {"bundle-briefs"}, "bundle-brief", N("bundle-brief", {N("bundle-interface", "B")}),
     "lvla_bundleinformation_bundlebrief_bundleinterface"},
    {"lvla_bundleinformation_bundlebriefitem_bfdconfig",
     "/bundle-information/bundle-briefs/bundle-brief/bundle-brief-item/bfd-config",
     {"bundle-briefs", "bundle-brief", "bundle-brief-item"}, "bfd-config", N("mlacp-mode", "1"),
     "lvla_bundleinformation_bundlebriefitem_mlacpmode"},
    {"lvla_bundleinformation_systemidiccpgroups_systemidiccpgroup",
     "/bundle-information/system-id/system-id-iccp-groups/system-id-iccp-group", {"system-id", "system-id-iccp-groups"},
     "system-id-iccp-group", N("system-id-iccp-group", {N("iccp-group", "2")}),
     "lvla_bundleinformation_systemidiccpgroup_iccpgroup"},
};

TEST_F(Walk, AnEntryWithoutChildrenStillReachesItsListHandlerAndTheOutputList) {
    for (const ListLevel &l : kLists) {
        for (bool flagged : {false, true}) {
            SCOPED_TRACE(std::string(l.walker) + (flagged ? ", children flag with a count of 0" : ", no children flag"));
            yfwhost::reset_all();
            yfwhost::set_lstrace(s->ctx(), true);
            Spec data = chain(l.path, {N(l.tag), l.next});
            yfw_map_node *top = s->build(bundleinfotest::bm(data));
            if (flagged) {
                yfw_map_node *n = top;
                for (size_t k = 0; k < l.path.size(); ++k) n = yfwhost::Session::child(n, l.path[k]);
                n = yfwhost::Session::child(n, l.tag);
                ASSERT_NE(nullptr, n);
                n->flags |= YFW_MAP_NF_CHILDREN;
                n->child_count = 0;
            }
            EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation(s->ctx(), top, s->tree()));
            EXPECT_EQ(1u, records_of(l.walker, "No keys specified with a list node."));
            EXPECT_GE(hosttest::journal_count(std::string("update_current_list_node path=") + l.list_path), 1u);
            EXPECT_GE(records_of("duck_map_list", "End"), 1u);
            // The entry is pushed on the output list like its sibling of the same list, if there is one.
            const size_t entries = std::string(l.tag) == l.next.tag ? 2u : 1u;
            EXPECT_EQ(entries, hosttest::journal_count(std::string("output_list_push node=") + l.tag + " "));
            EXPECT_EQ(1u, starts_of(l.next_walker));
            expect_balanced();
        }
    }
}

// ------------------------------------------------------------------ a failed update of the current list node

constexpr uint32_t kUpdateFails = 0x7abc0001u;

// The first entry of each list that the root reaches before any other list entry.
TEST_F(Walk, AFailedCurrentListUpdateEndsTheWalkUpToTheRootButTheEntryIsStillPushed) {
    const struct {
        const char *walker;
        Spec data;
        const char *not_walked;  // a child of the entry
        const char *after;       // a subtree after it, not walked
    } cases[] = {
        {"lvla_bundleinformation_protectbundles_protectbundle",
         N("protect", {N("protect-bundles", {N("protect-bundle", {N("bundle-interface", "B")}), N("protect-bundle")})}),
         "lvla_bundleinformation_protectbundle_bundleinterface", "lvla_bundleinformation_systemid"},
        {"lvla_bundleinformation_macallocationglobalitem_macaddress", mac_data(),
         "lvlo_bundleinformation_macaddress_address", "lvla_bundleinformation_systemid"},
        {"lvla_bundleinformation_bundlebriefs_bundlebrief", briefs_data(false),
         "lvla_bundleinformation_bundlebrief_bundlebriefitem", "lvla_bundleinformation_systemid"},
        {"lvla_bundleinformation_systemidiccpgroups_systemidiccpgroup", N("system-id", {iccp_data("1"), global_data()}),
         "lvla_bundleinformation_systemidiccpgroup_iccpgroup", "lvla_bundleinformation_systemid_systemidglobal"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.walker);
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        yfwhost::fail("yfw_map_update_current_list_node", kUpdateFails, 1);
        EXPECT_EQ(kUpdateFails, run(info({c.data, N("system-id", {global_data()})})));
        EXPECT_EQ(1u, starts_of(c.walker));
        EXPECT_EQ(0u, starts_of(c.not_walked));
        EXPECT_EQ(0u, starts_of(c.after));
        EXPECT_EQ(0u, records_of("duck_map_list", "End"));  // the list handler is not called
        EXPECT_EQ(1u, hosttest::journal_count("output_list_push"));
        expect_balanced();
    }
}

// The nested lists, entered at their parent container (whose walk is the same from the root).
TEST_F(Walk, AFailedCurrentListUpdateOfANestedEntryEndsItsParentsWalk) {
    const struct {
        uint32_t (*walker)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);
        const char *entry;
        Spec data;
        const char *not_walked;
    } cases[] = {
        {ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation_protectbundle_protectbundleitem,
         "lvla_bundleinformation_protectbundleitem_memberinfo",
         N("protect-bundle-item", {N("member-info", {N("node", "0/0")}), N("event-type", "up")}),
         "lvla_bundleinformation_memberinfo_node"},
        {ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation_bundlebrief_bundlebriefitem,
         "lvla_bundleinformation_bundlebriefitem_bfdconfig",
         N("bundle-brief-item", {N("bfd-config", {N("fast-detect", "true")}), N("singleton", "false")}),
         "lvlg_bundleinformation_bfdconfig_fastdetect"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        yfwhost::fail("yfw_map_update_current_list_node", kUpdateFails, 1);
        EXPECT_EQ(kUpdateFails, run_at(c.walker, c.data));
        EXPECT_EQ(1u, starts_of(c.entry));
        EXPECT_EQ(0u, starts_of(c.not_walked));
        EXPECT_EQ(1u, bundleinfotest::started().size() - 1);  // the container and the entry, nothing after it
        EXPECT_EQ(1u, hosttest::journal_count("output_list_push"));
        expect_balanced();
    }
}

// ------------------------------------------------------------------ children without tag

TEST_F(Walk, AChildWithoutTagEndsTheWholeWalkAndEveryLevelIsPopped) {
    const struct {
        const char *walker;  // the walker that meets the child without tag
        Spec data;
        const char *before;  // walked before it
    } cases[] = {
        {"lvla_bundleinformation_protectbundleitem_memberinfo",
         N("protect", {N("protect-bundles", {N("protect-bundle", {N("protect-bundle-item", {N("member-info",
                                                                                              {N("node", "0"), N("")})})})})}),
         "lvla_bundleinformation_memberinfo_node"},
        {"lvlg_bundleinformation_bfdconfig_destinationaddress",
         N("bundle-briefs", {N("bundle-brief", {N("bundle-brief-item", {N("bfd-config", {N("destination-address",
                                                                                          {N("af", "ipv4"), N("")})})})})}),
         "lvlg_bundleinformation_destinationaddress_af"},
        {"lvla_bundleinformation_macallocationglobalitem_macaddress",
         N("mac-allocation", {N("mac-allocation-global", {N("mac-allocation-global-item",
                                                            {N("mac-address", {N("address", "1"), N("")})})})}),
         "lvlo_bundleinformation_macaddress_address"},
        {"lvla_bundleinformation_systemidglobal_systemidglobalitem",
         N("system-id", {N("system-id-global", {N("system-id-global-item", {N("iccp-group-id", "1"), N("")})})}),
         "lvla_bundleinformation_systemidglobalitem_iccpgroupid"},
        {"lvla_bundleinformation", N(""), "lvla_bundleinformation_protect"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.walker);
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        // An empty protect walked first, the failing subtree, then mlacp, not walked.
        yfw_map_node *top = s->build(bundleinfotest::bm(info({N("protect"), c.data, N("mlacp")})));
        bundleinfotest::strip_empty_tags(top);
        EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE,
                  ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation(s->ctx(), top, s->tree()));
        EXPECT_EQ(1u, records_of(c.walker, "Tag name is not available!"));
        EXPECT_EQ(1u, starts_of(c.before));
        EXPECT_EQ(0u, starts_of("lvla_bundleinformation_mlacp"));
        expect_balanced();
    }
}

// A child count without a child array fails before the node is pushed or its handler called.
TEST_F(Walk, AChildCountWithoutChildrenFailsBeforeTheNodeIsPushed) {
    yfw_map_node *top = s->build(bundleinfotest::bm(info({protect_data(false), N("system-id")})));
    yfw_map_node *entry = yfwhost::Session::child(
        yfwhost::Session::child(yfwhost::Session::child(top, "protect"), "protect-bundles"), "protect-bundle");
    ASSERT_NE(nullptr, entry);
    entry->children = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation(s->ctx(), top, s->tree()));
    EXPECT_EQ(1u, records_of("lvla_bundleinformation_protectbundles_protectbundle", "Failed to get subtrees!"));
    EXPECT_EQ(0u, hosttest::journal_count("hierarchy_add node=protect-bundle "));
    EXPECT_EQ(0u, hosttest::journal_count("update_current_list_node"));
    EXPECT_EQ(0u, starts_of("lvla_bundleinformation_systemid"));
    expect_balanced();
}

// ------------------------------------------------------------------ the root

TEST_F(Walk, ARootWithoutChildrenOnlyCallsItsContainerHandler) {
    for (bool flagged : {false, true}) {
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        yfw_map_node *top = s->build(bundleinfotest::bm(N("bundle-information")));
        if (flagged) top->flags |= YFW_MAP_NF_CHILDREN;
        EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation(s->ctx(), top, s->tree()));
        EXPECT_EQ(full({"lvla_bundleinformation"}), bundleinfotest::started());
        EXPECT_EQ(1u, records_of("duck_map_container", "End"));
        EXPECT_EQ(1u, records_of("lvla_bundleinformation", "End"));
        expect_balanced();
    }
}

TEST_F(Walk, AnUnmatchedOwnChildOfTheRootIsSkippedAndAFailingSubtreeStopsTheWalk) {
    yfwhost::fail("yfw_map_update_current_list_node", kUpdateFails, 1);
    EXPECT_EQ(kUpdateFails, run(info({N("no-such-subtree"), mac_data(), N("system-id", {global_data()})})));
    EXPECT_EQ(1u, records_of("lvla_bundleinformation", "Unsupported tag. Ignoring."));
    EXPECT_EQ(1u, starts_of("lvla_bundleinformation_macallocation"));
    EXPECT_EQ(0u, starts_of("lvla_bundleinformation_systemid"));
    expect_balanced();
}

}  // namespace
