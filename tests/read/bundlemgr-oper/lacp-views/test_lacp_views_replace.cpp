// Hand-written functions linked in place of weak names of the LACP views
// (handler names and an augments hook): the walkers call them, and the
// statuses they return travel as the walk rules say: a list entry's
// YFW_MAP_SKIP_ENTRY becomes 0 at the walker that dispatched the entry,
// containers pass every status on unchanged.
#include <gtest/gtest.h>

#include "lacp_views_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"

using namespace lacpviewstest;
using yfwhost::N;
using yfwhost::Spec;

namespace {

// What the replacements answer: 0 unless a test arms them.
uint32_t g_bfd_first = 0;        // the first bfd-config entry's list handler
uint32_t g_mac = 0;              // the mac-address container handler of twin a
uint32_t g_item_hook = 0;        // the augments hook of lacp-bundle-item
uint32_t g_member_second = 0;    // the second member-data entry below lacp-member-ancestor
int g_bfd_calls = 0, g_item_hook_calls = 0, g_member_calls = 0;

void disarm() {
    g_bfd_first = g_mac = g_item_hook = g_member_second = 0;
    g_bfd_calls = g_item_hook_calls = g_member_calls = 0;
}

}  // namespace

extern "C" uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_bundleinformation_actorbundledata_bfdconfig(
    yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *) {
    return ++g_bfd_calls == 1 ? g_bfd_first : 0;
}

extern "C" uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_cont_lvla_bundleinformation_actorbundledata_macaddress(
    yfw_map_ctx *, yfw_map_node *, uint32_t, yfw_map_datatree *) {
    return g_mac;
}

extern "C" uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation_lacpbundle_lacpbundleitem_parse_augments(
    yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *) {
    ++g_item_hook_calls;
    return g_item_hook;
}

extern "C" uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_bundleinformation_lacpmemberancestor_memberdata(
    yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *) {
    return ++g_member_calls == 2 ? g_member_second : 0;
}

namespace {

const std::string kItem = "lvla_bundleinformation_lacpbundle_lacpbundleitem";
const std::string kAbd = "lvla_bundleinformation_lacpbundleitem_actorbundledata";

class LacpReplaced : public LacpRead {
protected:
    void SetUp() override {
        LacpRead::SetUp();
        disarm();
    }
    void TearDown() override {
        disarm();
        LacpRead::TearDown();
    }
};

// lacp-bundle-item with actor-bundle-data holding two bfd-config entries and then the singleton leaf,
// then bundle-system-id.
Spec twin_a_with_two_bfd_entries() {
    Spec abd = N("actor-bundle-data",
                 {N("mac-address", {N("address", "00:11:22:33:44:55")}),
                  N("bfd-config", {N("destination-address", {N("af", "ipv4")}), N("bundle-status", "1")}),
                  N("bfd-config", {N("start-timer", "60")}), N("singleton", "false")});
    return N("lacp", {N("lacp-bundles", {N("lacp-bundle", {N("lacp-bundle-item",
                                                             {abd, N("bundle-system-id", {N("system-prio", "1")})}),
                                                            N("bundle-interface", "Bundle-Ether1")}),
                                          N("lacp-bundle", {N("bundle-interface", "Bundle-Ether2")})})});
}

// A list handler's YFW_MAP_SKIP_ENTRY: the entry leaves the hierarchy at once, never reaches the output
// list and its children are not walked; the walker that dispatched it goes on with 0, so the other
// entries and the siblings after them are walked.
TEST_F(LacpReplaced, SkippedEntryBecomesZeroAtTheWalkerThatDispatchedIt) {
    auto member = [](const char *state) { return N("member-data", {N("selection-state", state), N("mux-state", "1")}); };
    struct Case {
        const char *what;
        uint32_t *arm;
        const int *calls;
        Spec lacp;
        const char *entry;
        int entries;
        std::vector<std::pair<std::string, size_t>> starts;  // walker, number of "Start" records
    };
    const Case cases[] = {
        {"the first bfd-config entry of actor-bundle-data (twin a)", &g_bfd_first, &g_bfd_calls,
         twin_a_with_two_bfd_entries(), "bfd-config", 2,
         {{"lvld_bundleinformation_bfdconfig_destinationaddress", 0},
          {"lvld_bundleinformation_bfdconfig_starttimer", 1},
          {"lvla_bundleinformation_actorbundledata_singleton", 1},
          {"lvla_bundleinformation_lacpbundleitem_bundlesystemid", 1},
          {"lvla_bundleinformation_lacpbundle_bundleinterface", 2}}},
        {"the second of three member-data entries of lacp-member-ancestor", &g_member_second, &g_member_calls,
         N("lacp", {N("lacp-members", {N("lacp-member", {N("lacp-member-ancestor", {member("1"), member("2"), member("3")}),
                                                         N("member-interface", "Eth0/1/2")})})}),
         "member-data", 3,
         {{"lvlb_bundleinformation_memberdata_selectionstate", 2},
          {"lvlb_bundleinformation_memberdata_muxstate", 2},
          {"lvla_bundleinformation_lacpmember_memberinterface", 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        disarm();
        *c.arm = YFW_MAP_SKIP_ENTRY;
        EXPECT_EQ(0u, read(*s, bundle_information(c.lacp)));
        EXPECT_EQ(c.entries, *c.calls);
        EXPECT_EQ(size_t(c.entries), hosttest::journal_count("hierarchy_add node=" + std::string(c.entry) + " kind=2"));
        EXPECT_EQ(size_t(c.entries - 1), hosttest::journal_count("output_list_push node=" + std::string(c.entry) + " "));
        for (const auto &[walker, n] : c.starts) EXPECT_EQ(n, count(kBm + walker, "Start")) << walker;
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
    }
}

// A container's status, YFW_MAP_SKIP_ENTRY included, ends every loop up to the nearest walker that
// dispatched a list entry: there a skipped entry becomes 0 and the next entry is walked.
TEST_F(LacpReplaced, ContainersPassStatusesOnUnchanged) {
    struct Case {
        uint32_t mac;
        uint32_t root;
        size_t second_bundle_walked;
    };
    const Case cases[] = {
        {YFW_MAP_SKIP_ENTRY, 0u, 1u},
        {0x7a0f0002u, 0x7a0f0002u, 0u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mac);
        restart();
        disarm();
        g_mac = c.mac;
        EXPECT_EQ(c.root, read(*s, bundle_information(twin_a_with_two_bfd_entries())));
        EXPECT_EQ(1u, count(kBm + "lvla_bundleinformation_actorbundledata_macaddress", "End"));
        EXPECT_EQ(0u, count(kBm + "lvlh_bundleinformation_macaddress_address", "Start"));
        EXPECT_EQ(0, g_bfd_calls);
        EXPECT_EQ(0u, count(kBm + "lvla_bundleinformation_actorbundledata_singleton", "Start"));
        EXPECT_EQ(0u, count(kBm + "lvla_bundleinformation_lacpbundleitem_bundlesystemid", "Start"));
        EXPECT_EQ(1u, count(kBm + kAbd, "End"));
        EXPECT_EQ(1u, count(kBm + kItem, "End"));
        EXPECT_EQ(c.second_bundle_walked, count(kBm + "lvla_bundleinformation_lacpbundle_bundleinterface", "Start"));
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
    }
}

// A hand-written hook takes the place of the weak name: lacp-bundle-item calls it for each foreign child
// and ends its loop with a non-zero status; the generated body stays behind its "__" name, uncalled.
TEST_F(LacpReplaced, HandWrittenHookTakesTheForeignChildren) {
    for (uint32_t status : {0u, 0x7a0f0003u}) {
        SCOPED_TRACE(status);
        restart();
        disarm();
        g_item_hook = status;
        Spec odd = N("augmenting-node", {N("leaf", "1")});
        odd.ns = kForeign;
        Spec lacp = N("lacp", {N("lacp-bundles", {N("lacp-bundle", {N("lacp-bundle-item",
                                                                      {N("actor-operational-key", "1"), odd,
                                                                       N("partner-operational-key", "2")})})})});
        EXPECT_EQ(status, read(*s, bundle_information(lacp)));
        EXPECT_EQ(1, g_item_hook_calls);
        EXPECT_EQ(0u, count("__" + kBm + kItem + "_parse_augments", "Start"));
        EXPECT_EQ(1u, count(kBm + "lvla_bundleinformation_lacpbundleitem_actoroperationalkey", "Start"));
        EXPECT_EQ(status == 0 ? 1u : 0u, count(kBm + "lvla_bundleinformation_lacpbundleitem_partneroperationalkey", "Start"));
        EXPECT_EQ(0u, s->hierarchy_depth());
    }
}

}  // namespace
