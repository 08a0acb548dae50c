// The lacp-bundles read walked from its root: each native bundle opens its
// published LACP interface and its interface, both keyed by the bundle's name,
// and everything of the bundle lands in those two entries and no other,
// whatever earlier roots and bundles left open and whatever the order of the
// native children; entries that cannot be placed are skipped; the bundle data
// and the members' other nodes are walked and map nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_fixture.h"
#include "lacp_bundles_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_oclacp_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_read.h"
#include "oper_read_support.h"
#include "yfwhost/host.h"

using lacpbundlestest::bundle;
using lacpbundlestest::bundle_key_last;
using lacpbundlestest::iface;
using lacpbundlestest::kBm;
using lacpbundlestest::lacp_bundles;
using lacpbundlestest::lacp_if;
using lacpbundlestest::lacp_member;
using lacpbundlestest::member;
using lacpbundlestest::members;
using lacpbundlestest::started_count;
using yfwhost::N;
using yfwhost::Spec;

namespace {

class Walk : public lacpbundlestest::LacpBundlesRead {
protected:
    // Every walk leaves the node hierarchy, the output list and the trim prefix as it found them.
    void expect_balanced() {
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
        EXPECT_EQ(hosttest::journal_count("hierarchy_add"), hosttest::journal_count("hierarchy_remove"));
        EXPECT_EQ(hosttest::journal_count("output_list_push"), hosttest::journal_count("output_list_pop"));
        EXPECT_FALSE(hosttest::journal_has("hierarchy_error"));
        EXPECT_EQ(nullptr, s->trim_prefix());
    }
};

// A member with every mapped leaf, among leaves that map nothing.
Spec full_member(const char *name, const char *port_state, const char *bandwidth) {
    return member(
        name, {N("counters",
                 {N("lacpd-us-received", "120"), N("lacpd-us-transmitted", "118"), N("marker-packets-received", "3"),
                  N("illegal-packets-received", "2"), N("excess-lacpd-us-received", "1"), N("defaulted", "0")}),
               N("link-data", {N("interface-handle", "9"), N("actor-operational-key", "1"),
                               N("partner-system-mac-address", "00:aa:bb:cc:dd:ee"), N("partner-operational-key", "7"),
                               N("actor-port-state", port_state), N("partner-port-state", "61")}),
               N("member-mux-data",
                 {N("member-mux-state-reason-data", {N("reason-type", "r")}), N("mux-state", "distributing")}),
               N("mac-address", {N("address", "00:11:22:33:44:55")}), N("bandwidth", bandwidth),
               N("port-priority", "32768"), N("member-name", "m")});
}

TEST_F(Walk, ABundleWritesItsMembersStateCountersNameAndLagSpeed) {
    ASSERT_EQ(0u, run(lacp_bundles({bundle("Bundle-Ether1", {members({full_member("Eth0/1/2", "61", "10000000")})})})));
    const std::string m = lacp_member("Bundle-Ether1", "Eth0/1/2");
    const std::pair<const char *, const char *> want[] = {
        {"/interface", "Eth0/1/2"},
        {"/state/interface", "Eth0/1/2"},
        {"/state/activity", "ACTIVE"},
        {"/state/timeout", "LONG"},
        {"/state/synchronization", "IN_SYNC"},
        {"/state/aggregatable", "true"},
        {"/state/collecting", "true"},
        {"/state/distributing", "true"},
        {"/state/oper-key", "1"},
        {"/state/partner-id", "00:aa:bb:cc:dd:ee"},
        {"/state/partner-key", "7"},
        {"/state/system-id", "00:11:22:33:44:55"},
        {"/state/counters/lacp-in-pkts", "120"},
        {"/state/counters/lacp-out-pkts", "118"},
        {"/state/counters/lacp-unknown-errors", "2"},
        {"/state/counters/lacp-errors", "2"},
        {"/state/counters/lacp-rx-errors", "1"},
    };
    for (const auto &w : want) EXPECT_EQ(w.second, at(m + w.first)) << w.first;
    EXPECT_EQ("Bundle-Ether1", at(lacp_if("Bundle-Ether1", "/name")));
    EXPECT_EQ("Bundle-Ether1", at(iface("Bundle-Ether1", "/name")));
    EXPECT_EQ("10000000", at(iface("Bundle-Ether1", "/aggregation/state/lag-speed")));
    EXPECT_EQ(1u, s->count("/lacp/interfaces/interface"));
    EXPECT_EQ(1u, s->count("/interfaces/interface"));
    EXPECT_EQ(1u, s->count(lacp_if("Bundle-Ether1", "/members/member").c_str()));
    expect_balanced();
}

// The interface-state read leaves "/interfaces/interface" as the trim prefix
// and its last interface in list_slot: the bundle's name and lag-speed still
// land in the bundle's own interface entry, the members in its LACP entry.
TEST_F(Walk, PlacementAfterTheInterfaceStateRead) {
    ASSERT_EQ(0u, opertest::read_root(*s, opertest::qv({opertest::entry("Eth0/1/2", {N("mtu", "1514")}),
                                                        opertest::entry("Eth0/1/3", {N("mtu", "9000")})})));
    ASSERT_STREQ("/interfaces/interface", s->trim_prefix());
    ASSERT_EQ(0u, run(lacp_bundles({bundle("Bundle-Ether1", {members({full_member("Eth0/1/2", "61", "100"),
                                                                      full_member("Eth0/1/3", "2", "200")})})})));
    EXPECT_EQ(3u, s->count("/interfaces/interface"));
    EXPECT_EQ("Eth0/1/3", at(iface("Eth0/1/3", "/name")));
    EXPECT_EQ("9000", at(iface("Eth0/1/3", "/state/mtu")));
    EXPECT_EQ(nullptr, s->find(iface("Eth0/1/3", "/aggregation").c_str()));
    EXPECT_EQ("Bundle-Ether1", at(iface("Bundle-Ether1", "/name")));
    EXPECT_EQ("200", at(iface("Bundle-Ether1", "/aggregation/state/lag-speed")));  // the last member's, unchanged
    EXPECT_EQ(2u, s->count(lacp_if("Bundle-Ether1", "/members/member").c_str()));
    EXPECT_EQ("PASSIVE", at(lacp_member("Bundle-Ether1", "Eth0/1/3", "/state/activity")));
    EXPECT_EQ(2u, hosttest::journal_count("add_path path=/interfaces/interface/aggregation/state/lag-speed "));
    expect_balanced();
}

// The configuration read-back opened the bundle's interface and LACP
// interface (and left another LACP interface the most recent one): the bundle
// finds both, never doubles them, and its members go into its own.
TEST_F(Walk, PlacementAfterTheConfigurationReadBack) {
    yfw_map_node *cfg =
        s->build(N("interface-configurations",
                   {N("interface-configuration", {N("active", "act"), N("interface-name", "Bundle-Ether1")}),
                    N("interface-configuration", {N("active", "act"), N("interface-name", "Eth0/1/2")})})
                     .with_ns(OCIF_NS_IFMGR_CFG));
    ASSERT_EQ(0u, ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations(s->ctx(), cfg, s->tree()));
    ASSERT_EQ(0u, ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations(s->ctx(), cfg, s->tree()));
    ASSERT_EQ(2u, s->count("/lacp/interfaces/interface"));
    ASSERT_EQ(0u, run(lacp_bundles({bundle("Bundle-Ether1", {members({full_member("Eth0/1/2", "63", "100")})})})));
    EXPECT_EQ(2u, s->count("/interfaces/interface"));
    EXPECT_EQ(2u, s->count("/lacp/interfaces/interface"));
    EXPECT_EQ("SHORT", at(lacp_member("Bundle-Ether1", "Eth0/1/2", "/state/timeout")));
    EXPECT_EQ(nullptr, s->find(lacp_if("Eth0/1/2", "/members").c_str()));
    EXPECT_EQ("Bundle-Ether1", at(iface("Bundle-Ether1", "/config/name")));
    EXPECT_EQ("100", at(iface("Bundle-Ether1", "/aggregation/state/lag-speed")));
    EXPECT_EQ(nullptr, s->find(iface("Eth0/1/2", "/aggregation").c_str()));
    expect_balanced();
}

// Two bundles, the second with its key after its members and its data: each
// bundle's members and lag-speed stay with that bundle; a bundle met twice
// finds its entries again, and a member met twice is one member.
TEST_F(Walk, TwoBundlesAndTheKeyAfterTheMembers) {
    ASSERT_EQ(
        0u, run(lacp_bundles({bundle("Bundle-Ether1", {members({full_member("Eth0/1/2", "61", "100")})}),
                              bundle_key_last("Bundle-Ether2", {members({full_member("Eth0/1/3", "2", "200")}),
                                                                N("data", {N("actor-operational-key", "2")})}),
                              bundle("Bundle-Ether1",
                                     {members({member("Eth0/1/2", {N("bandwidth", "300")}), member("Eth0/0/1")})})})));
    EXPECT_EQ(2u, s->count("/lacp/interfaces/interface"));
    EXPECT_EQ(2u, s->count("/interfaces/interface"));
    EXPECT_EQ(2u, s->count(lacp_if("Bundle-Ether1", "/members/member").c_str()));
    EXPECT_EQ(1u, s->count(lacp_if("Bundle-Ether2", "/members/member").c_str()));
    EXPECT_EQ("ACTIVE", at(lacp_member("Bundle-Ether1", "Eth0/1/2", "/state/activity")));
    EXPECT_EQ("PASSIVE", at(lacp_member("Bundle-Ether2", "Eth0/1/3", "/state/activity")));
    EXPECT_EQ("Eth0/0/1", at(lacp_member("Bundle-Ether1", "Eth0/0/1", "/state/interface")));
    EXPECT_EQ("300", at(iface("Bundle-Ether1", "/aggregation/state/lag-speed")));
    EXPECT_EQ("200", at(iface("Bundle-Ether2", "/aggregation/state/lag-speed")));
    EXPECT_EQ("Bundle-Ether2", at(iface("Bundle-Ether2", "/name")));
    expect_balanced();
}

// Entries that cannot be placed are skipped and add nothing, each with a
// trace record that says why; the walk goes on with the next entry.  A member
// without member-interface has no entry of its own and adds none of its state,
// but its bandwidth is the bundle's lag-speed (each member writes its own: the
// last one stands).
TEST_F(Walk, EntriesWithoutAPlaceAreSkipped) {
    ASSERT_EQ(
        0u,
        run(lacp_bundles({
            bundle("Bundle-Ether1.100",
                   {members({full_member("Eth0/1/2", "61", "1")}), N("data", {N("actor-operational-key", "1")})}),
            bundle("", {members({full_member("Eth0/1/2", "61", "2")})}),
            bundle("Bundle-Ether1", {members({member(nullptr, {N("bandwidth", "3")}), member("", {N("bandwidth", "4")}),
                                              N("member", {N("member-interface"), N("bandwidth", "5")}),
                                              member("Eth0/1/3", {N("bandwidth", "6")})})}),
        })));
    EXPECT_EQ(1u, s->count("/lacp/interfaces/interface"));
    EXPECT_EQ(1u, s->count("/interfaces/interface"));
    EXPECT_EQ(1u, s->count(lacp_if("Bundle-Ether1", "/members/member").c_str()));
    EXPECT_EQ("6", at(iface("Bundle-Ether1", "/aggregation/state/lag-speed")));
    const std::vector<std::string> speeds = hosttest::journal_lines("add_path path=/interfaces/interface/aggregation/state/lag-speed ");
    ASSERT_EQ(4u, speeds.size());
    for (size_t i = 0; i < speeds.size(); ++i)
        EXPECT_NE(std::string::npos, speeds[i].find(" value=" + std::to_string(3 + i) + " ")) << speeds[i];
    EXPECT_EQ(0u, hosttest::journal_count("add_path path=/lacp/interfaces/interface/members/member/state/interface "
                                          "ns=openconfig-lacp value= "));
    auto traced = [](const std::string &text) {
        size_t n = 0;
        for (const std::string &t : hosttest::log_texts(3)) n += t.find(text) != std::string::npos;
        return n;
    };
    EXPECT_EQ(1u, traced(",Skipping bundle Bundle-Ether1.100: its name is a sub-interface name"));
    EXPECT_EQ(1u, traced(",Skipping bundle entry: its name is empty"));
    EXPECT_EQ(3u, traced(",Skipping a member of bundle Bundle-Ether1 without member-interface (its bandwidth is read)"));
    EXPECT_TRUE(hosttest::log_texts(0).empty());
    EXPECT_EQ(1u, hosttest::journal_count("search_or_add_list path=/lacp/interfaces/interface "));
    EXPECT_EQ(1u, hosttest::journal_count("search_or_add_list path=/interfaces/interface "));
    EXPECT_EQ(1u, hosttest::journal_count("search_or_add_list path=/members/member "));
    // The skipped bundles' children were not walked.
    EXPECT_EQ(1u, started_count(kBm + "lvla_lacpbundles_bundle_members"));
    EXPECT_EQ(0u, started_count(kBm + "lvla_lacpbundles_bundle_data"));
    expect_balanced();
}

// A key read that succeeds without a text skips the bundle; a failed one ends the walk with its status.
TEST_F(Walk, ABundleKeyReadWithoutTextSkipsAndAFailedOneEndsTheWalk) {
    yfwhost::fail("yfw_map_get_node_info", 0, 1);
    ASSERT_EQ(0u, run(lacp_bundles({bundle("Bundle-Ether1", {members({member("Eth0/1/2")})}),
                                    bundle("Bundle-Ether2", {members({member("Eth0/1/3")})})})));
    EXPECT_EQ(nullptr, s->find(lacp_if("Bundle-Ether1").c_str()));
    EXPECT_EQ("Eth0/1/3", at(lacp_member("Bundle-Ether2", "Eth0/1/3", "/interface")));
    expect_balanced();

    yfwhost::reset_all();
    yfwhost::Session t(YFW_MAP_OP_CODE_GET);
    EXPECT_EQ(yfwhost::kNotFound,
              lacpbundlestest::read_root(
                  t, lacp_bundles({bundle(nullptr, {members({member("Eth0/1/2")})}), bundle("Bundle-Ether2")})));
    EXPECT_EQ(0u, t.output_node_count());
    EXPECT_EQ(0u, t.hierarchy_depth());
    EXPECT_EQ(0u, t.state()->out_list_depth);

    // An entry without children is reported and still handled: its key read fails the same way.
    yfwhost::reset_all();
    yfwhost::Session u(YFW_MAP_OP_CODE_GET);
    EXPECT_EQ(yfwhost::kNotFound, lacpbundlestest::read_root(u, lacp_bundles({N("bundle")})));
    EXPECT_TRUE(hosttest::log_has(0, "No keys specified with a list node."));
    EXPECT_EQ(1u, hosttest::journal_count("get_node_info path=/lacp-bundles/bundles/bundle key=bundle-interface"));
}

TEST_F(Walk, AGetConfigWalksNothing) {
    yfwhost::reset_all();
    yfwhost::Session t(YFW_MAP_OP_CODE_GET_CONFIG);
    EXPECT_EQ(0u, lacpbundlestest::read_root(
                      t, lacp_bundles({bundle("Bundle-Ether1", {members({full_member("Eth0/1/2", "61", "1")})})})));
    EXPECT_EQ(0u, t.output_node_count());
    EXPECT_TRUE(hosttest::add_paths().empty());
    EXPECT_EQ(1u, hosttest::journal_count("hierarchy_add"));  // the root alone
    EXPECT_TRUE(hosttest::log_has(3, "Unsupported tag. Ignoring."));
}

// ---------------------------------------------------------------- the bundle data and the members' other nodes

// Every container and list of the bundle data, one leaf of each, and the
// member's address beside the bundle's: the data walk adds nothing, the two
// "address" leaves reach the handlers with letters a and b, and the walk
// after a bfd-config entry still places the members.
TEST_F(Walk, TheDataWalkMapsNothingAndTheTwoAddressesKeepTheirLetters) {
    const Spec data = N(
        "data",
        {N("actor-operational-key", "1"),
         N("actor-bundle-data", {N("mac-address", {N("address", "00:11:22:33:44:66")}), N("minimum-active-links", "1"),
                                 N("bundle-status", "up"), N("maximize-threshold-value-band-width", "0"),
                                 N("maximize-threshold-value-bandwidth", "0"), N("address", "misplaced"),
                                 N("bfd-config", {N("destination-address", {N("af", "ipv4"), N("ipv4", "192.0.2.1")}),
                                                  N("bundle-status", "up"), N("af", "misplaced")}),
                                 N("bfd-config"), N("singleton", "false"), N("singleton", "true")}),
         N("bundle-system-id", {N("system-mac-addr", {N("macaddr", "00:11:22:33:44:55")}), N("system-prio", "10"),
                                N("macaddr", "misplaced")}),
         N("partner-system-mac-address", "00:aa:bb:cc:dd:ee")});
    ASSERT_EQ(0u, run(lacp_bundles({bundle("Bundle-Ether1", {data, members({full_member("Eth0/1/2", "61", "1")})})})));
    for (const char *w :
         {"lvla_lacpbundles_bundle_data", "lvla_lacpbundles_data_actorbundledata",
          "lvla_lacpbundles_actorbundledata_macaddress", "lvla_lacpbundles_bfdconfig_destinationaddress",
          "lvla_lacpbundles_data_bundlesystemid", "lvla_lacpbundles_bundlesystemid_systemmacaddr",
          "lvla_lacpbundles_macaddress_address", "lvlb_lacpbundles_macaddress_address",
          "lvla_lacpbundles_actorbundledata_bundlestatus", "lvla_lacpbundles_bfdconfig_bundlestatus",
          "lvla_lacpbundles_actorbundledata_maximizethresholdvaluebandwidth", "lvla_lacpbundles_member_counters",
          "lvla_lacpbundles_member_linkdata", "lvla_lacpbundles_member_membermuxdata",
          "lvla_lacpbundles_membermuxdata_membermuxstatereasondata", "lvla_lacpbundles_member_macaddress",
          "lvla_lacpbundles_member_membername"})
        EXPECT_EQ(1u, started_count(kBm + w)) << w;
    EXPECT_EQ(2u, started_count(kBm + "lvla_lacpbundles_actorbundledata_bfdconfig"));
    EXPECT_EQ(2u, started_count(kBm + "lvla_lacpbundles_actorbundledata_singleton"));
    EXPECT_EQ(1u, started_count("__" + kBm + "leaf_lvla_lacpbundles_macaddress_address"));
    EXPECT_EQ(1u, started_count("__" + kBm + "leaf_lvlb_lacpbundles_macaddress_address"));
    EXPECT_EQ(1u, started_count("__" + kBm + "leaf_lvla_lacpbundles_actorbundledata_minimumactivelinks"));
    // "bandwidth" as one word, and tags of other levels, are unmatched where they stand.
    size_t unsupported = 0;
    for (const auto &t : hosttest::log_texts(3))
        unsupported += t.find("Unsupported tag. Ignoring.") != std::string::npos;
    EXPECT_EQ(4u, unsupported);
    EXPECT_TRUE(hosttest::log_has(0, "No keys specified with a list node."));
    EXPECT_EQ(2u, hosttest::journal_count("update_current_list_node path=/lacp-bundles/bundles/bundle/data/"
                                          "actor-bundle-data/bfd-config"));
    // Only the member maps: its address as system-id, nothing of the bundle's.
    for (const auto &l : hosttest::add_paths()) {
        EXPECT_EQ(std::string::npos, l.find("00:11:22:33:44:66")) << l;
        EXPECT_EQ(std::string::npos, l.find("192.0.2.1")) << l;
    }
    EXPECT_EQ("00:11:22:33:44:55", at(lacp_member("Bundle-Ether1", "Eth0/1/2", "/state/system-id")));
    expect_balanced();
}

// A child of another namespace goes to its level's augments hook; a tag the
// level lacks, in the model's own namespace, is skipped.
TEST_F(Walk, ForeignChildrenGoToTheLevelsHook) {
    ASSERT_EQ(0u,
              run(lacp_bundles({bundle(
                  "Bundle-Ether1",
                  {N("x", "1").with_ns("urn:elsewhere"),
                   members({member("Eth0/1/2",
                                   {N("link-data", {N("y", "2").with_ns("urn:elsewhere"), N("actor-port-state", "61")}),
                                    N("counters", {N("lacpd-us-received", "5")}).with_ns("urn:x")})})})})));
    EXPECT_EQ(1u, started_count("__" + kBm + "lvla_lacpbundles_bundles_bundle_parse_augments"));
    EXPECT_EQ(1u, started_count("__" + kBm + "lvla_lacpbundles_member_linkdata_parse_augments"));
    EXPECT_EQ("ACTIVE", at(lacp_member("Bundle-Ether1", "Eth0/1/2", "/state/activity")));
    EXPECT_EQ("5", at(lacp_member("Bundle-Ether1", "Eth0/1/2", "/state/counters/lacp-in-pkts")));
    expect_balanced();
}

// ---------------------------------------------------------------- failures

// A failed add of a member leaf ends the walk with its status; nothing after it is walked.
TEST_F(Walk, AFailedAddEndsTheWalk) {
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x4242u, 1);
    EXPECT_EQ(0x4242u,
              run(lacp_bundles(
                  {bundle("Bundle-Ether1", {members({member("Eth0/1/2", {N("bandwidth", "1")}), member("Eth0/1/3")})}),
                   bundle("Bundle-Ether2")})));
    EXPECT_EQ(0u, hosttest::journal_count("key=interface=Eth0/1/3"));
    EXPECT_EQ(nullptr, s->find(lacp_if("Bundle-Ether2").c_str()));
    expect_balanced();
}

// A failed search of the bundle's entries ends the walk with its status, before any child.
TEST_F(Walk, AFailedSearchOfTheBundlesEntriesEndsTheWalk) {
    yfwhost::fail("yfw_map_search_or_add_list", 0x4343u, 1);
    EXPECT_EQ(0x4343u,
              run(lacp_bundles({bundle("Bundle-Ether1", {members({member("Eth0/1/2")})}), bundle("Bundle-Ether2")})));
    EXPECT_EQ(0u, hosttest::journal_count("update_current_list_node path=/lacp-bundles/bundles/bundle/members"));
    EXPECT_EQ(1u, hosttest::journal_count("update_current_list_node path=/lacp-bundles/bundles/bundle"));
    EXPECT_EQ(0u, s->output_node_count());
    expect_balanced();
}

// The current-list-node update of a bundle fails: its handler is not called,
// the entry is still pushed on the output list and popped, the root returns
// the failure.
TEST_F(Walk, AFailedCurrentListNodeUpdateEndsTheWalk) {
    yfwhost::fail("yfw_map_update_current_list_node", 0x4444u, 1);
    EXPECT_EQ(0x4444u,
              run(lacp_bundles({bundle("Bundle-Ether1", {members({member("Eth0/1/2")})}), bundle("Bundle-Ether2")})));
    EXPECT_EQ(0u, s->output_node_count());
    EXPECT_EQ(0u, hosttest::journal_count("get_node_info"));
    EXPECT_EQ(1u, hosttest::journal_count("output_list_push node=bundle"));
    expect_balanced();
}

}  // namespace
