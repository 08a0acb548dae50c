// The bundle-information read of the bundle, bfd-counters and
// scheduled-actions subtrees through the root walker: every bundle becomes
// one published interface entry with its name and its members, whatever the
// order of the bundle entry's children; the bundle-members view, the BFD
// counters and the scheduled actions are walked and write nothing; each
// layout instance traces under its own names; children of another namespace
// are walked when their tag matches and go to the walker's own hook
// otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bundle_subtrees_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "oper_read_support.h"
#include "yfwhost/host.h"

using bundlesubtreestest::bundle;
using bundlesubtreestest::bundles;
using bundlesubtreestest::info;
using bundlesubtreestest::kForeignNs;
using bundlesubtreestest::members;
using bundlesubtreestest::members_of;
using bundlesubtreestest::nest;
using bundlesubtreestest::starts_of;
using yfwhost::N;
using yfwhost::Spec;

namespace {

using Names = std::vector<std::string>;

// Full names: "__leaf_..." is a generated body, anything else a name after the model prefix.
Names full(const Names &short_names) {
    Names out;
    for (const std::string &n : short_names)
        out.push_back(n.rfind("__", 0) == 0 ? "__" + std::string(bundlesubtreestest::kBdl) + n.substr(2)
                                            : std::string(bundlesubtreestest::kBdl) + n);
    return out;
}

// A bundle-bundle entry with every container of the entry, its members below the children-members.
Spec full_bundle(const std::string &name, std::initializer_list<const char *> member_names, bool key_last) {
    Spec desc = N("bundle-bundle-descendant",
                  {N("bundle-data", {N("bundle-interface-name", name), N("minimum-active-links", "1")}),
                   N("member-data", {N("member-name", "Eth0/9/9"), N("bandwidth", "1000")})});
    Spec item = N("bundle-bundle-item", {N("bundle-interface-name", name), N("mac-address", {N("address", "0:1")})});
    if (key_last) return bundle(name, {desc, members(member_names), item}, true);
    return bundle(name, {desc, members(member_names), item});
}

Spec member_view() {
    return N("bundle-members",
             {N("bundle-member", {N("member-interface", "Eth0/0/0/1"),
                                  N("bundle-member-ancestor", {N("bundle-data", {N("bundle-interface-name", "B")}),
                                                               N("member-data", {N("member-name", "Eth0/0/0/1")})}),
                                  N("bundle-member-item", {N("bandwidth", "1000"), N("port-priority", "1")})}),
              N("bundle-member", {N("member-interface", "Eth0/0/0/2")})});
}

class BundleWalk : public bundlesubtreestest::BundleRead {};

// ---------------------------------------------------------------- the main road

TEST_F(BundleWalk, TwoBundlesBecomeTwoInterfacesWithTheirMembers) {
    Spec b = N("bundle", {N("bundle-bundles", {full_bundle("Bundle-Ether5", {"Eth0/0/0/1", "Eth0_0_0_2"}, false),
                                               full_bundle("Bundle-Ether7", {"Eth0/1/2"}, true)}),
                          member_view()});
    ASSERT_EQ(0u, run(info({b})));
    EXPECT_EQ(
        "interfaces [openconfig-interfaces]\n"
        "  interface[name=Bundle-Ether5]\n"
        "    name = Bundle-Ether5\n"
        "    aggregation [openconfig-if-aggregate]\n"
        "      state\n"
        "        member = Eth0/0/0/1\n"
        "        member = Eth0/0/0/2\n"
        "  interface[name=Bundle-Ether7]\n"
        "    name = Bundle-Ether7\n"
        "    aggregation [openconfig-if-aggregate]\n"
        "      state\n"
        "        member = Eth0/1/2\n",
        s->dump());
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ(0u, s->state()->out_list_depth);
}

// The interface entry is opened before any child of the bundle entry is walked.
TEST_F(BundleWalk, KeyFirstOrLastGivesTheSameAnswer) {
    std::string dumps[2];
    for (bool key_last : {false, true}) {
        SCOPED_TRACE(key_last ? "key last" : "key first");
        fresh();
        ASSERT_EQ(0u, run(info({bundles({full_bundle("Bundle-Ether5", {"Eth0/0/0/1"}, key_last),
                                         full_bundle("Bundle-Ether7", {"Eth0/0/0/3", "Eth0/0/0/4"}, key_last)})})));
        EXPECT_EQ(Names({"Bundle-Ether5", "Bundle-Ether7"}), bundlesubtreestest::interfaces_of(*s));
        EXPECT_EQ(Names({"Eth0/0/0/1"}), members_of(*s, "Bundle-Ether5"));
        EXPECT_EQ(Names({"Eth0/0/0/3", "Eth0/0/0/4"}), members_of(*s, "Bundle-Ether7"));
        dumps[key_last] = s->dump();
    }
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST_F(BundleWalk, DuplicateBundleNameMeetsInOneEntry) {
    ASSERT_EQ(0u, run(info({bundles({bundle("Bundle-Ether5", {members({"Eth0/0/0/1"})}),
                                     bundle("Bundle-Ether5", {members({"Eth0/0/0/2", "Eth0/0/0/1"})}, true)})})));
    EXPECT_EQ(Names({"Bundle-Ether5"}), bundlesubtreestest::interfaces_of(*s));
    EXPECT_EQ(Names({"Eth0/0/0/1", "Eth0/0/0/2", "Eth0/0/0/1"}), members_of(*s, "Bundle-Ether5"));
    EXPECT_EQ(1u, s->count("/interfaces/interface/name"));
}

// The bundle's name is written as the native data gives it; only member names change form.
TEST_F(BundleWalk, BundleNameIsWrittenUnchanged) {
    ASSERT_EQ(0u, run(info({bundles({bundle("Bundle_Ether9", {members({"Eth0_0_0_9"})})})})));
    EXPECT_EQ(Names({"Bundle_Ether9"}), bundlesubtreestest::interfaces_of(*s));
    EXPECT_EQ(Names({"Eth0/0/0/9"}), members_of(*s, "Bundle_Ether9"));
}

TEST_F(BundleWalk, TwoMemberInterfaceLeavesInOneEntryAddTwoMembers) {
    Spec m = N("bundle-bundle-children-members",
               {N("bundle-bundle-children-member",
                  {N("member-interface", "Eth0/0/0/1"), N("bandwidth", "1"), N("member-interface", "Eth0/0/0/2")})});
    ASSERT_EQ(0u, run(info({bundles({bundle("Bundle-Ether5", {m})})})));
    EXPECT_EQ(Names({"Eth0/0/0/1", "Eth0/0/0/2"}), members_of(*s, "Bundle-Ether5"));
}

// ---------------------------------------------------------------- the faults mended

// A bundle with a sub-interface name is skipped whole: nothing of it is walked or written, and
// the walk goes on with the next bundle; it never renames or fills the bundle before it.
TEST_F(BundleWalk, SubinterfaceNamedBundleIsSkippedWhole) {
    ASSERT_EQ(0u, run(info({bundles({bundle("Bundle-Ether5", {members({"Eth0/0/0/1"})}),
                                     bundle("Bundle-Ether5.100", {members({"Eth0/0/0/8"})}),
                                     bundle("Bundle-Ether7", {members({"Eth0/0/0/2"})}, true)})})));
    EXPECT_EQ(Names({"Bundle-Ether5", "Bundle-Ether7"}), bundlesubtreestest::interfaces_of(*s));
    EXPECT_EQ(Names({"Eth0/0/0/1"}), members_of(*s, "Bundle-Ether5"));
    EXPECT_EQ(Names({"Eth0/0/0/2"}), members_of(*s, "Bundle-Ether7"));
    EXPECT_EQ(3u, starts_of("lvla_bundleinformation_bundlebundles_bundlebundle"));
    EXPECT_EQ(2u, starts_of("lvla_bundleinformation_bundlebundle_bundlebundlechildrenmembers"));
    EXPECT_EQ(2u, starts_of("lvla_bundleinformation_bundlebundle_bundleinterface"));
    EXPECT_EQ(0u, hosttest::journal_count("Bundle-Ether5.100"));
    EXPECT_EQ(0u, hosttest::journal_count("Eth0/0/0/8"));
}

// Members without a usable name add nothing, and the walk goes on with the next member.
TEST_F(BundleWalk, MembersWithoutUsableNameAreLeftOut) {
    const std::string n63(63, 'x'), n64(64, 'y');
    Spec m = N("bundle-bundle-children-members",
               {N("bundle-bundle-children-member", {N("member-interface")}),
                N("bundle-bundle-children-member", {N("member-interface", n64)}),
                N("bundle-bundle-children-member", {N("member-interface", "Eth0_0_0_1")}),
                N("bundle-bundle-children-member", {N("member-interface", std::string(400, 'z'))}),
                N("bundle-bundle-children-member", {N("member-interface", n63)})});
    ASSERT_EQ(0u, run(info({bundles({bundle("Bundle-Ether5", {m})})})));
    EXPECT_EQ(Names({"Eth0/0/0/1", n63}), members_of(*s, "Bundle-Ether5"));
    EXPECT_EQ(0u, hosttest::journal_count("value=0 "));
    EXPECT_EQ(Names(2, "Member interface name length is greater than MAX"), [] {
        Names out;
        for (const std::string &t : hosttest::log_texts(0)) out.push_back(t.substr(t.find(',') + 1));
        return out;
    }());
}

// A failure of the framework ends the walk with its status; what was added before stays.
TEST_F(BundleWalk, FrameworkFailureEndsTheWalk) {
    struct Case {
        const char *what;
        const char *op;
        Names interfaces;
        Names members5;
    };
    const Case cases[] = {
        {"the first key read", "yfw_map_get_node_info", {}, {}},
        {"the first search", "yfw_map_search_or_add_list", {}, {}},
        {"the first add (the first member)", "yfw_map_datatree_add_path_flagged", {"Bundle-Ether5"}, {}},
    };
    constexpr uint32_t kFault = 0x70a1beefu;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        yfwhost::fail(c.op, kFault, 1);
        EXPECT_EQ(kFault, run(info({bundles({bundle("Bundle-Ether5", {members({"Eth0/0/0/1", "Eth0/0/0/2"})}),
                                             bundle("Bundle-Ether7", {members({"Eth0/0/0/3"})})})})));
        yfwhost::clear_faults();
        EXPECT_EQ(c.interfaces, bundlesubtreestest::interfaces_of(*s));
        EXPECT_EQ(c.members5, members_of(*s, "Bundle-Ether5"));
        EXPECT_EQ(0u, s->count("/interfaces/interface[name=Bundle-Ether7]"));
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
    }
}

// ---------------------------------------------------------------- what writes nothing

TEST_F(BundleWalk, MemberViewBfdCountersAndScheduledActionsWriteNothing) {
    Spec bfd = N(
        "bfd-counters",
        {N("bfd-counters-bundles",
           {N("bfd-counters-bundle",
              {N("bundle-interface", "Bundle-Ether5"),
               N("bfd-counters-bundle-descendant", {N("bundle-name", {N("item-name", "Bundle-Ether5")}),
                                                    N("bfd-counter", {N("member-name", "Eth0/0/0/1"), N("up", "3")})}),
               N("bfd-counters-bundle-children-members",
                 {N("bfd-counters-bundle-children-member", {N("member-interface", "Eth0/0/0/1"), N("down", "1")})}),
               N("bfd-counters-bundle-item", {N("item-name", "Bundle-Ether5")})})}),
         N("bfd-counters-members",
           {N("bfd-counters-member", {N("member-interface", "Eth0/0/0/1"),
                                      N("bfd-counters-member-item", {N("member-name", "Eth0/0/0/1")})})})});
    Spec sched = N("scheduled-actions",
                   {N("scheduled-actions-bundles",
                      {N("scheduled-actions-bundle",
                         {N("bundle-interface", "Bundle-Ether5"),
                          N("scheduled-actions-bundle-item",
                            {N("bundle-name", "Bundle-Ether5"),
                             N("scheduled-action", {N("mlacp-action", "switchover"), N("time-remaining", "5"),
                                                    N("action-state", "pending")})})})})});
    ASSERT_EQ(0u, run(info({bfd, sched, N("bundle", {member_view()})})));
    EXPECT_EQ(0u, s->output_node_count());
    EXPECT_TRUE(hosttest::add_paths().empty());
    EXPECT_TRUE(hosttest::journal_lines("search_or_add_list").empty());
    EXPECT_EQ(1u, starts_of("lvla_bundleinformation_scheduledactionsbundle_bundleinterface"));
    EXPECT_EQ(1u, starts_of("lvla_bundleinformation_bfdcountersbundle_bundleinterface"));
    EXPECT_EQ(2u, starts_of("lvla_bundleinformation_bundlemember_memberinterface"));
    EXPECT_TRUE(hosttest::log_texts(0).empty());
}

TEST_F(BundleWalk, GetConfigWalksNothingBelowTheRoot) {
    fresh(YFW_MAP_OP_CODE_GET_CONFIG);
    ASSERT_EQ(0u, run(info({bundles({bundle("Bundle-Ether5", {members({"Eth0/0/0/1"})})}), N("bfd-counters"),
                            N("scheduled-actions")})));
    EXPECT_EQ(0u, s->output_node_count());
    EXPECT_EQ(full({"lvla_bundleinformation"}), opertest::started());
}

// ---------------------------------------------------------------- trace names per instance

struct Instance {
    const char *what;
    std::vector<std::string> tags;  // below bundle-information, down to the walked node
    std::vector<Spec> kids;         // the walked node's children
    Names names;                    // "Start" records expected, in this order (others between them)
};

using bundlesubtreestest::operator+;
const bundlesubtreestest::Tags &kBBD = bundlesubtreestest::kBundleDescendant, &kBBC = bundlesubtreestest::kBundleMember, &kBBI = bundlesubtreestest::kBundleItem,
                    &kBMA = bundlesubtreestest::kMemberAncestor, &kBMI = bundlesubtreestest::kMemberItem, &kBFB = bundlesubtreestest::kBfdBundle,
                    &kBFM = bundlesubtreestest::kBfdMember;

Instance mac(const char *what, std::vector<std::string> holder, const char *holder_walker, const char *walker,
             const char *letter) {
    const std::string l(letter);
    return {what,
            holder + std::vector<std::string>{"mac-address"},
            {N("address", "00:11:22:33:44:55")},
            {holder_walker, walker, "lvl" + l + "_bundleinformation_macaddress_address",
             "__leaf_lvl" + l + "_bundleinformation_macaddress_address"}};
}

Instance counters(const char *what, std::vector<std::string> holder, const char *walker, const char *letter) {
    const std::string p = std::string("lvl") + letter + "_bundleinformation_counters_";
    return {what,
            holder + std::vector<std::string>{"counters"},
            {N("lacpd-us-received", "1"), N("defaulted", "false"), N("last-cleared-nsec", "0")},
            {walker, p + "lacpdusreceived", "__leaf_" + p + "lacpdusreceived", p + "defaulted", p + "lastclearednsec"}};
}

Instance link_data(const char *what, std::vector<std::string> holder, const char *walker, const char *letter) {
    const std::string p = std::string("lvl") + letter + "_bundleinformation_linkdata_";
    return {what,
            holder + std::vector<std::string>{"link-data"},
            {N("actor-operational-key", "1"), N("actor-port-state", "61"), N("partner-port-state", "61")},
            {walker, p + "actoroperationalkey", "__leaf_" + p + "actoroperationalkey", p + "actorportstate",
             "__leaf_" + p + "actorportstate", p + "partnerportstate"}};
}

Instance mux(const char *what, std::vector<std::string> holder, const char *walker, const char *letter) {
    const std::string l(letter);
    return {what,
            holder + std::vector<std::string>{"member-mux-data"},
            {N("mux-state", "distributing"), N("member-mux-state-reason-data", {N("severity", "0")})},
            {walker, "lvl" + l + "_bundleinformation_membermuxdata_muxstate",
             "lvl" + l + "_bundleinformation_membermuxdata_membermuxstatereasondata",
             "lvl" + l + "_bundleinformation_membermuxstatereasondata_severity"}};
}

Instance bundle_data(const char *what, std::vector<std::string> tags, const char *walker, const char *letter,
                     const char *word, const char *bfd_walker, const char *bfd_letter) {
    const std::string p = std::string("lvl") + letter + "_bundleinformation_" + word + "_";
    const std::string b = std::string("lvl") + bfd_letter + "_bundleinformation_";
    return {what,
            tags,
            {N("minimum-active-links", "1"), N("singleton", "false"),
             N("bfd-config",
               {N("destination-address", {N("ipv6", "::1")}), N("bundle-status", "up"), N("mode-info", "1")})},
            {walker, p + "minimumactivelinks", "__leaf_" + p + "minimumactivelinks", p + "singleton", bfd_walker,
             b + "bfdconfig_destinationaddress", b + "destinationaddress_ipv6", b + "bfdconfig_bundlestatus",
             b + "bfdconfig_modeinfo"}};
}

Instance member_data(const char *what, std::vector<std::string> tags, const char *walker, const char *letter,
                     const char *word) {
    const std::string p = std::string("lvl") + letter + "_bundleinformation_" + word + "_";
    return {what,
            tags,
            {N("bandwidth", "10000000"), N("port-priority", "1"), N("member-name", "Eth0/0/0/1")},
            {walker, p + "bandwidth", "__leaf_" + p + "bandwidth", p + "portpriority", p + "membername"}};
}

Instance bfd_counter(const char *what, std::vector<std::string> tags, const char *walker, const char *word) {
    const std::string p = std::string("lvla_bundleinformation_") + word + "_";
    return {what,
            tags,
            {N("member-name", "Eth0/0/0/1"), N("time-since-cleared", "7")},
            {walker, p + "membername", p + "timesincecleared"}};
}

std::vector<Instance> instances() {
    const std::vector<std::string> kMD = {"member-data"}, kBD = {"bundle-data"};
    return {
        mac("mac-address 1", kBBD + kBD, "lvla_bundleinformation_bundlebundledescendant_bundledata",
            "lvla_bundleinformation_bundledata_macaddress", "a"),
        mac("mac-address 2", kBBD + kMD, "lvla_bundleinformation_bundlebundledescendant_memberdata",
            "lvla_bundleinformation_memberdata_macaddress", "b"),
        mac("mac-address 3", kBBC, "lvla_bundleinformation_bundlebundlechildrenmembers_bundlebundlechildrenmember",
            "lvla_bundleinformation_bundlebundlechildrenmember_macaddress", "c"),
        mac("mac-address 4", kBBI, "lvla_bundleinformation_bundlebundle_bundlebundleitem",
            "lvla_bundleinformation_bundlebundleitem_macaddress", "d"),
        mac("mac-address 5", kBMA + kBD, "lvla_bundleinformation_bundlememberancestor_bundledata",
            "lvlb_bundleinformation_bundledata_macaddress", "e"),
        mac("mac-address 6", kBMA + kMD, "lvla_bundleinformation_bundlememberancestor_memberdata",
            "lvlb_bundleinformation_memberdata_macaddress", "f"),
        mac("mac-address 7", kBMI, "lvla_bundleinformation_bundlemember_bundlememberitem",
            "lvla_bundleinformation_bundlememberitem_macaddress", "g"),
        counters("counters 1", kBBD + kMD, "lvla_bundleinformation_memberdata_counters", "a"),
        counters("counters 2", kBBC, "lvla_bundleinformation_bundlebundlechildrenmember_counters", "b"),
        counters("counters 3", kBMA + kMD, "lvlb_bundleinformation_memberdata_counters", "c"),
        counters("counters 4", kBMI, "lvla_bundleinformation_bundlememberitem_counters", "d"),
        link_data("link-data 1", kBBD + kMD, "lvla_bundleinformation_memberdata_linkdata", "a"),
        link_data("link-data 2", kBBC, "lvla_bundleinformation_bundlebundlechildrenmember_linkdata", "b"),
        link_data("link-data 3", kBMA + kMD, "lvlb_bundleinformation_memberdata_linkdata", "c"),
        link_data("link-data 4", kBMI, "lvla_bundleinformation_bundlememberitem_linkdata", "d"),
        mux("member-mux-data 1", kBBD + kMD, "lvla_bundleinformation_memberdata_membermuxdata", "a"),
        mux("member-mux-data 2", kBBC, "lvla_bundleinformation_bundlebundlechildrenmember_membermuxdata", "b"),
        mux("member-mux-data 3", kBMA + kMD, "lvlb_bundleinformation_memberdata_membermuxdata", "c"),
        mux("member-mux-data 4", kBMI, "lvla_bundleinformation_bundlememberitem_membermuxdata", "d"),
        bundle_data("bundle-data 1", kBBD + kBD, "lvla_bundleinformation_bundlebundledescendant_bundledata", "a",
                    "bundledata", "lvla_bundleinformation_bundledata_bfdconfig", "a"),
        bundle_data("bundle-data 2", kBBI, "lvla_bundleinformation_bundlebundle_bundlebundleitem", "a",
                    "bundlebundleitem", "lvla_bundleinformation_bundlebundleitem_bfdconfig", "b"),
        bundle_data("bundle-data 3", kBMA + kBD, "lvla_bundleinformation_bundlememberancestor_bundledata", "b",
                    "bundledata", "lvlb_bundleinformation_bundledata_bfdconfig", "c"),
        member_data("member-data 1", kBBD + kMD, "lvla_bundleinformation_bundlebundledescendant_memberdata", "a",
                    "memberdata"),
        member_data("member-data 2", kBBC,
                    "lvla_bundleinformation_bundlebundlechildrenmembers_bundlebundlechildrenmember", "a",
                    "bundlebundlechildrenmember"),
        member_data("member-data 3", kBMA + kMD, "lvla_bundleinformation_bundlememberancestor_memberdata", "b",
                    "memberdata"),
        member_data("member-data 4", kBMI, "lvla_bundleinformation_bundlemember_bundlememberitem", "a",
                    "bundlememberitem"),
        bfd_counter("bfd counter 1", kBFB + std::vector<std::string>{"bfd-counters-bundle-descendant", "bfd-counter"},
                    "lvla_bundleinformation_bfdcountersbundledescendant_bfdcounter", "bfdcounter"),
        bfd_counter("bfd counter 2",
                    kBFB + std::vector<std::string>{"bfd-counters-bundle-children-members",
                                                    "bfd-counters-bundle-children-member"},
                    "lvla_bundleinformation_bfdcountersbundlechildrenmembers_bfdcountersbundlechildrenmember",
                    "bfdcountersbundlechildrenmember"),
        bfd_counter("bfd counter 3", kBFM + std::vector<std::string>{"bfd-counters-member-item"},
                    "lvla_bundleinformation_bfdcountersmember_bfdcountersmemberitem", "bfdcountersmemberitem"),
        {"bfd-counters bundles view",
         kBFB,
         {N("bundle-interface", "Bundle-Ether5"), N("bfd-counters-bundle-item", {N("item-name", "Bundle-Ether5")}),
          N("bfd-counters-bundle-descendant", {N("bundle-name", {N("item-name", "Bundle-Ether5")})})},
         {"lvla_bundleinformation_bfdcounters", "lvla_bundleinformation_bfdcounters_bfdcountersbundles",
          "lvla_bundleinformation_bfdcountersbundles_bfdcountersbundle",
          "lvla_bundleinformation_bfdcountersbundle_bundleinterface",
          "lvla_bundleinformation_bfdcountersbundle_bfdcountersbundleitem",
          "lvla_bundleinformation_bfdcountersbundleitem_itemname",
          "lvla_bundleinformation_bfdcountersbundle_bfdcountersbundledescendant",
          "lvla_bundleinformation_bfdcountersbundledescendant_bundlename",
          "lvla_bundleinformation_bundlename_itemname"}},
        {"bfd-counters members view",
         kBFM,
         {N("member-interface", "Eth0/0/0/1")},
         {"lvla_bundleinformation_bfdcounters_bfdcountersmembers",
          "lvla_bundleinformation_bfdcountersmembers_bfdcountersmember",
          "lvla_bundleinformation_bfdcountersmember_memberinterface"}},
        {"bfd-counters bundle member",
         kBFB + std::vector<std::string>{"bfd-counters-bundle-children-members", "bfd-counters-bundle-children-member"},
         {N("member-interface", "Eth0/0/0/1")},
         {"lvla_bundleinformation_bfdcountersbundle_bfdcountersbundlechildrenmembers",
          "lvla_bundleinformation_bfdcountersbundlechildrenmember_memberinterface"}},
        {"scheduled actions",
         {"scheduled-actions", "scheduled-actions-bundles", "scheduled-actions-bundle"},
         {N("bundle-interface", "Bundle-Ether5"),
          N("scheduled-actions-bundle-item",
            {N("bundle-name", "Bundle-Ether5"),
             N("scheduled-action", {N("mlacp-action", "a"), N("time-remaining", "1"), N("action-state", "s")})})},
         {"lvla_bundleinformation_scheduledactions", "lvla_bundleinformation_scheduledactions_scheduledactionsbundles",
          "lvla_bundleinformation_scheduledactionsbundles_scheduledactionsbundle",
          "lvla_bundleinformation_scheduledactionsbundle_bundleinterface",
          "lvla_bundleinformation_scheduledactionsbundle_scheduledactionsbundleitem",
          "lvla_bundleinformation_scheduledactionsbundleitem_bundlename",
          "lvla_bundleinformation_scheduledactionsbundleitem_scheduledaction",
          "lvla_bundleinformation_scheduledaction_mlacpaction", "lvla_bundleinformation_scheduledaction_timeremaining",
          "lvla_bundleinformation_scheduledaction_actionstate"}},
        {"bundle members view",
         {"bundle", "bundle-members", "bundle-member"},
         {N("member-interface", "Eth0/0/0/1")},
         {"lvla_bundleinformation_bundle", "lvla_bundleinformation_bundle_bundlemembers",
          "lvla_bundleinformation_bundlemembers_bundlemember", "lvla_bundleinformation_bundlemember_memberinterface"}},
    };
}

Spec nested(const Instance &in) { return nest(in.tags, in.kids); }

TEST_F(BundleWalk, EachInstanceTracesUnderItsOwnNames) {
    for (const Instance &in : instances()) {
        SCOPED_TRACE(in.what);
        fresh();
        ASSERT_EQ(0u, run(nested(in)));
        const Names got = opertest::started();
        EXPECT_TRUE(bundlesubtreestest::in_order(full(in.names), got)) << ::testing::PrintToString(got);
        for (const std::string &n : full(in.names)) EXPECT_EQ(1, std::count(got.begin(), got.end(), n)) << n;
        EXPECT_TRUE(hosttest::log_texts(0).empty());
        EXPECT_EQ(0u, s->hierarchy_depth());
    }
}

// ---------------------------------------------------------------- foreign namespaces

TEST_F(BundleWalk, ForeignChildWithAMatchingTagIsWalked) {
    Spec entry = bundle("Bundle-Ether5", {members({"Eth0/0/0/1"})});
    entry.ns = kForeignNs;
    Spec m = N("bundle-bundle-children-members",
               {N("bundle-bundle-children-member", {N("member-interface", "Eth0/0/0/2").with_ns(kForeignNs)})});
    ASSERT_EQ(0u, run(info({bundles({entry, bundle("Bundle-Ether7", {m})})})));
    EXPECT_EQ(Names({"Eth0/0/0/1"}), members_of(*s, "Bundle-Ether5"));
    EXPECT_EQ(Names({"Eth0/0/0/2"}), members_of(*s, "Bundle-Ether7"));
    for (const std::string &n : opertest::started()) EXPECT_EQ(std::string::npos, n.find("_parse_augments")) << n;
}

// An unknown tag goes to the walker's own hook in another namespace, and is traced
// "Unsupported tag. Ignoring." under the walker's name in the model's own.
TEST_F(BundleWalk, OtherChildrenGoToTheWalkersOwnHook) {
    struct Case {
        std::vector<std::string> tags;
        const char *walker;
    };
    const Case cases[] = {
        {{"bundle"}, "lvla_bundleinformation_bundle"},
        {{"bundle", "bundle-bundles", "bundle-bundle"}, "lvla_bundleinformation_bundlebundles_bundlebundle"},
        {kBBC, "lvla_bundleinformation_bundlebundlechildrenmembers_bundlebundlechildrenmember"},
        {kBMA + std::vector<std::string>{"member-data", "counters"}, "lvlb_bundleinformation_memberdata_counters"},
        {kBMI + std::vector<std::string>{"member-mux-data", "member-mux-state-reason-data"},
         "lvld_bundleinformation_membermuxdata_membermuxstatereasondata"},
        {kBBI + std::vector<std::string>{"bfd-config"}, "lvla_bundleinformation_bundlebundleitem_bfdconfig"},
        {kBMA + std::vector<std::string>{"bundle-data", "bfd-config", "destination-address"},
         "lvlc_bundleinformation_bfdconfig_destinationaddress"},
        {kBFM + std::vector<std::string>{"bfd-counters-member-item"},
         "lvla_bundleinformation_bfdcountersmember_bfdcountersmemberitem"},
        {{"scheduled-actions", "scheduled-actions-bundles", "scheduled-actions-bundle", "scheduled-actions-bundle-item",
          "scheduled-action"},
         "lvla_bundleinformation_scheduledactionsbundleitem_scheduledaction"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.walker);
        fresh();
        Instance in{"", c.tags, {N("no-such-leaf", "1").with_ns(kForeignNs), N("no-such-leaf", "2")}, {}};
        ASSERT_EQ(0u, run(nested(in)));
        const std::string walker = std::string(bundlesubtreestest::kBdl) + c.walker;
        EXPECT_TRUE(opertest::started("__" + walker + "_parse_augments"));
        size_t hooks = 0;
        for (const std::string &n : opertest::started()) hooks += n.find("_parse_augments") != std::string::npos;
        EXPECT_EQ(1u, hooks);
        size_t unsupported = 0;
        for (const std::string &r : yfwhost::trace_records())
            if (r.find("TRC: " + walker + ":") != std::string::npos &&
                r.find(",Unsupported tag. Ignoring.") != std::string::npos)
                ++unsupported;
        EXPECT_EQ(1u, unsupported);
        EXPECT_EQ(0u, s->hierarchy_depth());
    }
}

// ---------------------------------------------------------------- read together with lacp-bundles

// The lacp-bundles record runs first and opens each bundle's interface entry by its key; both
// reads meet in one entry per bundle with its name, lag-speed and members.
TEST_F(BundleWalk, LacpBundlesAndBundleInformationMeetInOneEntryPerBundle) {
    Spec lacp =
        N("lacp-bundles", {N("bundles", {N("bundle", {N("bundle-interface", "Bundle-Ether5"),
                                                      N("members", {N("member", {N("member-interface", "Eth0/0/0/1"),
                                                                                 N("bandwidth", "10000000")})})}),
                                         N("bundle", {N("bundle-interface", "Bundle-Ether7")})})});
    ASSERT_EQ(0u,
              ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles(s->ctx(), s->build(bundlesubtreestest::own(lacp)), s->tree()));
    ASSERT_EQ(0u, run(info({bundles({bundle("Bundle-Ether7", {members({"Eth0/0/0/3"})}),
                                     bundle("Bundle-Ether5", {members({"Eth0/0/0/1", "Eth0/0/0/2"})})})})));
    EXPECT_EQ(Names({"Bundle-Ether5", "Bundle-Ether7"}), bundlesubtreestest::interfaces_of(*s));
    EXPECT_EQ(1u, s->count("/interfaces/interface[name=Bundle-Ether5]/name"));
    EXPECT_STREQ("10000000", s->value_at("/interfaces/interface[name=Bundle-Ether5]/aggregation/state/lag-speed"));
    EXPECT_EQ(Names({"Eth0/0/0/1", "Eth0/0/0/2"}), members_of(*s, "Bundle-Ether5"));
    EXPECT_EQ(Names({"Eth0/0/0/3"}), members_of(*s, "Bundle-Ether7"));
}

}  // namespace
