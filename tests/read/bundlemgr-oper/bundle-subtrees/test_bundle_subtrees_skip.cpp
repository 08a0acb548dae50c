// YFW_MAP_SKIP_ENTRY from a list entry of the bundle, bfd-counters and
// scheduled-actions subtrees becomes 0 in the walker above it, which goes on
// with its next child: whether the entry's list handler answered it, the
// update of the current list node, or the entry's augments hook.  This
// program takes the subtrees' default-bound list handler names, and one
// augments hook, with functions of its own that skip the entries marked so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bundle_subtrees_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "oper_read_support.h"
#include "yfwhost/host.h"

using bundlesubtreestest::operator+;
using bundlesubtreestest::kForeignNs;
using bundlesubtreestest::starts_of;
using yfwhost::N;
using yfwhost::Spec;

// The entries marked "skip" (their leaf of the tag given) are skipped by their list handler.
#define BDL_SKIPPING(name, tag) SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvbundlemgroper_##name, tag)

BDL_SKIPPING(list_lvla_bundleinformation_bundlemembers_bundlemember, "member-interface")
BDL_SKIPPING(list_lvla_bundleinformation_bundlebundledescendant_memberdata, "member-name")
BDL_SKIPPING(list_lvla_bundleinformation_bundlebundlechildrenmembers_bundlebundlechildrenmember, "member-interface")
BDL_SKIPPING(list_lvla_bundleinformation_bundlememberancestor_memberdata, "member-name")
BDL_SKIPPING(list_lvla_bundleinformation_bundledata_bfdconfig, "mode-info")
BDL_SKIPPING(list_lvla_bundleinformation_bundlebundleitem_bfdconfig, "mode-info")
BDL_SKIPPING(list_lvlb_bundleinformation_bundledata_bfdconfig, "mode-info")
BDL_SKIPPING(list_lvla_bundleinformation_bfdcountersbundles_bfdcountersbundle, "bundle-interface")
BDL_SKIPPING(list_lvla_bundleinformation_bfdcountersbundledescendant_bfdcounter, "up")
BDL_SKIPPING(list_lvla_bundleinformation_bfdcountersbundlechildrenmembers_bfdcountersbundlechildrenmember,
             "member-interface")
BDL_SKIPPING(list_lvla_bundleinformation_bfdcountersmembers_bfdcountersmember, "member-interface")
BDL_SKIPPING(list_lvla_bundleinformation_scheduledactionsbundles_scheduledactionsbundle, "bundle-interface")
BDL_SKIPPING(list_lvla_bundleinformation_scheduledactionsbundleitem_scheduledaction, "mlacp-action")

// The hook of the first bfd-config list: a foreign child holding a "mark" leaf of "skip" is answered
// YFW_MAP_SKIP_ENTRY.
extern "C" __attribute__((visibility("default"))) uint32_t
ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation_bundledata_bfdconfig_parse_augments(yfw_map_ctx *,
                                                                                                yfw_map_node *child,
                                                                                                yfw_map_datatree *) {
    return opertest::skip_marked(child, "mark");
}

namespace {

class BundleSkip : public bundlesubtreestest::BundleRead {};

// Two entries below their parent, each with one leaf: the first is skipped, the second walked.
TEST_F(BundleSkip, SkippedEntryLetsItsParentGoOn) {
    struct Case {
        const char *handler;  // the list handler that skips the first entry, marked by its leaf
        bundlesubtreestest::Tags parent;
        const char *list;
        const char *leaf;
        const char *leaf_walker;
    };
    const Case cases[] = {
        {"list_lvla_bundleinformation_bundlemembers_bundlemember",
         {"bundle", "bundle-members"},
         "bundle-member",
         "member-interface",
         "lvla_bundleinformation_bundlemember_memberinterface"},
        {"list_lvla_bundleinformation_bundlebundledescendant_memberdata", bundlesubtreestest::kBundleDescendant, "member-data",
         "member-name", "lvla_bundleinformation_memberdata_membername"},
        {"list_lvla_bundleinformation_bundlebundlechildrenmembers_bundlebundlechildrenmember",
         {"bundle", "bundle-bundles", "bundle-bundle", "bundle-bundle-children-members"},
         "bundle-bundle-children-member",
         "member-interface",
         "lvla_bundleinformation_bundlebundlechildrenmember_memberinterface"},
        {"list_lvla_bundleinformation_bundlememberancestor_memberdata", bundlesubtreestest::kMemberAncestor, "member-data",
         "member-name", "lvlb_bundleinformation_memberdata_membername"},
        {"list_lvla_bundleinformation_bundledata_bfdconfig", bundlesubtreestest::kBundleDescendant + bundlesubtreestest::Tags{"bundle-data"},
         "bfd-config", "mode-info", "lvla_bundleinformation_bfdconfig_modeinfo"},
        {"list_lvla_bundleinformation_bundlebundleitem_bfdconfig", bundlesubtreestest::kBundleItem, "bfd-config", "mode-info",
         "lvlb_bundleinformation_bfdconfig_modeinfo"},
        {"list_lvlb_bundleinformation_bundledata_bfdconfig", bundlesubtreestest::kMemberAncestor + bundlesubtreestest::Tags{"bundle-data"},
         "bfd-config", "mode-info", "lvlc_bundleinformation_bfdconfig_modeinfo"},
        {"list_lvla_bundleinformation_bfdcountersbundles_bfdcountersbundle",
         {"bfd-counters", "bfd-counters-bundles"},
         "bfd-counters-bundle",
         "bundle-interface",
         "lvla_bundleinformation_bfdcountersbundle_bundleinterface"},
        {"list_lvla_bundleinformation_bfdcountersbundledescendant_bfdcounter",
         bundlesubtreestest::kBfdBundle + bundlesubtreestest::Tags{"bfd-counters-bundle-descendant"}, "bfd-counter", "up",
         "lvla_bundleinformation_bfdcounter_up"},
        {"list_lvla_bundleinformation_bfdcountersbundlechildrenmembers_bfdcountersbundlechildrenmember",
         bundlesubtreestest::kBfdBundle + bundlesubtreestest::Tags{"bfd-counters-bundle-children-members"},
         "bfd-counters-bundle-children-member", "member-interface",
         "lvla_bundleinformation_bfdcountersbundlechildrenmember_memberinterface"},
        {"list_lvla_bundleinformation_bfdcountersmembers_bfdcountersmember",
         {"bfd-counters", "bfd-counters-members"},
         "bfd-counters-member",
         "member-interface",
         "lvla_bundleinformation_bfdcountersmember_memberinterface"},
        {"list_lvla_bundleinformation_scheduledactionsbundles_scheduledactionsbundle",
         {"scheduled-actions", "scheduled-actions-bundles"},
         "scheduled-actions-bundle",
         "bundle-interface",
         "lvla_bundleinformation_scheduledactionsbundle_bundleinterface"},
        {"list_lvla_bundleinformation_scheduledactionsbundleitem_scheduledaction",
         {"scheduled-actions", "scheduled-actions-bundles", "scheduled-actions-bundle",
          "scheduled-actions-bundle-item"},
         "scheduled-action",
         "mlacp-action",
         "lvla_bundleinformation_scheduledaction_mlacpaction"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.handler);
        fresh();
        ASSERT_EQ(0u,
                  run(bundlesubtreestest::nest(c.parent, {N(c.list, {N(c.leaf, "skip")}), N(c.list, {N(c.leaf, "Eth0/0/0/2")})})));
        EXPECT_EQ(1u, starts_of(c.leaf_walker));
        EXPECT_EQ(1u, yfwhost::journal_grep(std::string("output_list_push node=") + c.list + " ").size())
            << "a skipped entry never reaches the output list";
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
    }
}

TEST_F(BundleSkip, SkippedMemberEntryAddsNoMember) {
    ASSERT_EQ(0u, run(bundlesubtreestest::info({bundlesubtreestest::bundles(
                      {bundlesubtreestest::bundle("Bundle-Ether5", {bundlesubtreestest::members({"skip", "Eth0/0/0/2"})})})})));
    EXPECT_EQ(std::vector<std::string>{"Eth0/0/0/2"}, bundlesubtreestest::members_of(*s, "Bundle-Ether5"));
}

// The current-list-node update answering YFW_MAP_SKIP_ENTRY skips the entry the same way.
TEST_F(BundleSkip, SkipFromTheCurrentListNodeUpdate) {
    yfwhost::fail("yfw_map_update_current_list_node", YFW_MAP_SKIP_ENTRY, 1);
    const Spec two = N("scheduled-actions-bundle", {N("bundle-interface", "Bundle-Ether5")});
    ASSERT_EQ(0u, run(bundlesubtreestest::nest({"scheduled-actions", "scheduled-actions-bundles"}, {two, two})));
    EXPECT_EQ(2u, starts_of("lvla_bundleinformation_scheduledactionsbundles_scheduledactionsbundle"));
    EXPECT_EQ(1u, starts_of("lvla_bundleinformation_scheduledactionsbundle_bundleinterface"));
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ(0u, s->state()->out_list_depth);
}

// A hook that answers YFW_MAP_SKIP_ENTRY for a foreign child ends its bfd-config entry; the
// bundle data goes on with its next child.
TEST_F(BundleSkip, SkipFromAnEntrysHook) {
    const Spec entry = N("bfd-config", {N("mode-info", "1"), N("other", {N("mark", "skip")}).with_ns(kForeignNs),
                                        N("bundle-status", "up")});
    ASSERT_EQ(0u, run(bundlesubtreestest::nest(bundlesubtreestest::kBundleDescendant + bundlesubtreestest::Tags{"bundle-data"},
                                    {entry, N("singleton", "false")})));
    EXPECT_EQ(1u, starts_of("lvla_bundleinformation_bfdconfig_modeinfo"));
    EXPECT_EQ(0u, starts_of("lvla_bundleinformation_bfdconfig_bundlestatus"));
    EXPECT_EQ(1u, starts_of("lvla_bundleinformation_bundledata_singleton"));
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ(0u, s->state()->out_list_depth);
}

}  // namespace
