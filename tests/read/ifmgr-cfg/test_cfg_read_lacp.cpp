// Native interface configuration read back as openconfig-lacp ("OC LACP
// tree") and the global LACP configuration root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cfg_read_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_oclacp_read.h"
#include "yfwhost/host.h"

using cfgreadtest::CfgReadTest;
using yfwhost::N;
using yfwhost::Spec;

namespace {

// Takes the same native interface tree as the openconfig-interfaces root, but builds entries below
// /lacp/interfaces from it.
constexpr auto kLacpRoot = ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations;
// Takes a different native tree, the global lacp container, and writes directly below /lacp.
constexpr auto kGlobalRoot = ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_lacp;
const std::string kBe1 = "/lacp/interfaces/interface[name=Bundle-Ether1]";
const std::string kEth = "/lacp/interfaces/interface[name=Eth0/0/1]";

class LacpRead : public CfgReadTest {
protected:
    // The pre-configured entry stands in the middle, so the walk has to skip it and still reach
    // Eth0/0/1.
    static Spec three_entries() {
        return configurations({entry("Bundle-Ether1"), entry("Eth0/1/2", {}, "pre"), entry("Eth0/0/1")});
    }
};

// Each published name appears three times, as key, config and state. The interval is written by
// the name handler for the bundle alone, so Eth0/0/1 must have none.
TEST_F(LacpRead, AGetWritesNamesOfEveryConfiguredInterfaceAndTheBundlesSlowInterval) {
    start(YFW_MAP_OP_CODE_GET);
    ASSERT_EQ(0u, run(kLacpRoot, three_entries()));
    for (const std::string &e : {kBe1, kEth}) {
        const std::string name = e == kBe1 ? "Bundle-Ether1" : "Eth0/0/1";
        EXPECT_EQ(name, at(e + "/name"));
        EXPECT_EQ(name, at(e + "/config/name"));
        EXPECT_EQ(name, at(e + "/state/name"));
    }
    EXPECT_EQ("SLOW", at(kBe1 + "/state/interval"));
    EXPECT_TRUE(hosttest::journal_has("path=/lacp/interfaces/interface/state/interval ns=openconfig-lacp value=SLOW "
                                      "node=- list=0 flags=0x1"));
    EXPECT_EQ(0u, s().count((kEth + "/state/interval").c_str()));
    EXPECT_EQ(0u, s().count("/lacp/interfaces/interface[name=Eth0/1/2]"));
    // Three native entries less the "pre" one give two.
    EXPECT_EQ(2u, s().count("/lacp/interfaces/interface"));
}

// The two halves are opposites. A get-config gives configuration without state, and a get with the
// configuration withheld gives state without configuration, so neither part may depend on the
// other having been written.
TEST_F(LacpRead, AGetConfigWritesNoStateAndAWithheldGetNoConfig) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    ASSERT_EQ(0u, run(kLacpRoot, three_entries()));
    EXPECT_EQ("Bundle-Ether1", at(kBe1 + "/config/name"));
    EXPECT_EQ(0u, s().count((kBe1 + "/state").c_str()));

    // The host is reset before the second half, so its zero count for config cannot be affected by
    // the configuration written in the first.
    yfwhost::reset_all();
    start(YFW_MAP_OP_CODE_GET, true);
    ASSERT_EQ(0u, run(kLacpRoot, three_entries()));
    EXPECT_EQ(0u, s().count((kBe1 + "/config").c_str()));
    EXPECT_EQ("Bundle-Ether1", at(kBe1 + "/state/name"));
    EXPECT_EQ("SLOW", at(kBe1 + "/state/interval"));
}

// Unlike in openconfig-interfaces, the name is not split: the entry is keyed by the whole
// Eth0/1/3.10 and no parent is created. The name handler still records the name in the request
// state even though it writes no config leaf.
TEST_F(LacpRead, ASubInterfaceOpensItsEntryAndWritesNoName) {
    start(YFW_MAP_OP_CODE_GET);
    ASSERT_EQ(0u, run(kLacpRoot, configurations({entry("Eth0/1/3.10")})));
    EXPECT_EQ(1u, s().count("/lacp/interfaces/interface[name=Eth0/1/3.10]"));
    EXPECT_EQ(0u, s().count("/lacp/interfaces/interface[name=Eth0/1/3.10]/config"));
    EXPECT_STREQ("Eth0/1/3.10", s().state()->cur_ifname);
}

TEST_F(LacpRead, TheInterfacesLacpSettingsComeFromItsBundleManagerContainer) {
    start(YFW_MAP_OP_CODE_GET);
    // The period value "true" is the one that reads back as FAST.
    Spec lacp = N("lacp", {N("mode", "active"), N("period", "true"), N("system-priority", "100"),
                           N("system-mac", "00:11:22:33:44:55")})
                    .with_ns(OCIF_NS_BUNDLEMGR_CFG);
    // The name handler, when it runs, writes "SLOW" to the state interval, and the native period
    // must replace it. The other children are bait: description, shutdown and the minimum links
    // have their place in the interfaces tree and must add nothing here, as the three zero counts
    // below confirm.
    ASSERT_EQ(0u, run(kLacpRoot, configurations({entry("Bundle-Ether1",
                                                       {N("description", "d"), N("shutdown"),
                                                        N("mtus", {N("mtu", {N("owner", "x"), N("mtu", "1")})}), lacp,
                                                        N("bundle", {N("minimum-active", {N("links", "2")})})
                                                            .with_ns(OCIF_NS_BUNDLEMGR_CFG),
                                                        N("ethernet").with_ns(OCIF_NS_ETH_CFG)})})));
    EXPECT_EQ("FAST", at(kBe1 + "/config/interval"));
    EXPECT_EQ("FAST", at(kBe1 + "/state/interval"));  // the native period, after the name handler's "SLOW"
    EXPECT_EQ("100", at(kBe1 + "/config/system-priority"));
    EXPECT_EQ("00:11:22:33:44:55", at(kBe1 + "/state/system-id-mac"));
    EXPECT_EQ(0u, hosttest::journal_count("min-links"));
    EXPECT_EQ(0u, hosttest::journal_count("description"));
    EXPECT_EQ(0u, hosttest::journal_count("enabled"));
}

TEST_F(LacpRead, ThePreTestReadsTheActiveKey) {
    start(YFW_MAP_OP_CODE_GET);
    // The name comes before active, so the whole entry has to be examined before anything is
    // published for it.
    Spec pre_last = N("interface-configuration", {N("interface-name", "Eth0/1/2"), N("active", "pre")});
    // The text "pre" sits in the description here and must not cause a skip.
    Spec act = N("interface-configuration", {N("description", "pre"), N("active", "act"), N("interface-name", "Eth0/0/1")});
    ASSERT_EQ(0u, run(kLacpRoot, configurations({pre_last, act})));
    EXPECT_EQ(0u, s().count("/lacp/interfaces/interface[name=Eth0/1/2]"));
    EXPECT_EQ("Eth0/0/1", at(kEth + "/name"));
}

TEST_F(LacpRead, Failures) {
    start(YFW_MAP_OP_CODE_GET);
    Spec nameless = N("interface-configuration", {N("active", "act")});
    // A valid entry follows the nameless one. It must not appear, as the error ends the read.
    EXPECT_EQ(YFW_MAP_ERR_UNSUPPORTED, run(kLacpRoot, configurations({nameless, entry("Eth0/0/1")})));
    EXPECT_EQ(0u, s().count("/lacp/interfaces/interface"));
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE,
              run(ymap_qo_oclacp_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_interfacename,
                  N("interface-name")));
    EXPECT_TRUE(hosttest::log_has(0, "Data interface name does not exists"));
    // The injected failure hits the first add, the key. A bundle name is used because it makes the
    // handler attempt the interval as well.
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x4141u, 1);  // the name
    EXPECT_EQ(0x4141u, run(ymap_qo_oclacp_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_interfacename,
                           N("interface-name", "Bundle-Ether1")));
    // The two runs before this one added nothing, so all four adds belong to this call. The
    // handler goes on after the first failure and still returns that failure's code.
    EXPECT_EQ(4u, hosttest::add_paths().size());  // name, config, state, interval all attempted
    EXPECT_EQ(0u, s().hierarchy_depth());
}

TEST_F(LacpRead, ADeletedEntryAddsTheLacpInterfaceWithTheNativeNode) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    Spec e = entry("Bundle-Ether1");
    e.with_op(YFW_MAP_OP_DELETE);
    ASSERT_EQ(0u, run(kLacpRoot, configurations({e})));
    ASSERT_FALSE(hosttest::add_paths().empty());
    // The deleted entry is added with the native node, to the root tree and before other adds,
    // whereas an ordinary add shows "-" for the node.
    EXPECT_EQ("add_path path=/lacp/interfaces/interface ns=openconfig-lacp value=- node=interface-configuration list=1 "
              "flags=0x0 tree=root",
              hosttest::add_paths()[0]);
    EXPECT_TRUE(hosttest::journal_has("trim_set prefix=/lacp/interfaces/interface"));
}

// ------------------------------------------------------------ global LACP root

TEST_F(LacpRead, TheGlobalRootMapsTheSystemPriorityOnly) {
    start(YFW_MAP_OP_CODE_GET);
    // The system-mac stands ahead of the priority and has no counterpart below /lacp, so it must
    // be passed over without ending the walk.
    ASSERT_EQ(0u, run(kGlobalRoot, N("lacp", {N("system-mac", "00:aa:bb:cc:dd:ee"), N("system-priority", "200")})
                                       .with_ns(OCIF_NS_BUNDLEMGR_CFG)));
    EXPECT_EQ("200", at("/lacp/config/system-priority"));
    EXPECT_EQ("200", at("/lacp/state/system-priority"));
    // Exactly one add for config and one for state, which leaves no room for the mac address.
    EXPECT_EQ(2u, hosttest::add_paths().size());

    yfwhost::reset_all();
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    // An empty container and one with nothing but an unmapped leaf both succeed and add nothing,
    // so no empty /lacp containers appear.
    ASSERT_EQ(0u, run(kGlobalRoot, N("lacp").with_ns(OCIF_NS_BUNDLEMGR_CFG)));
    ASSERT_EQ(0u, run(kGlobalRoot, N("lacp", {N("system-mac", "m")}).with_ns(OCIF_NS_BUNDLEMGR_CFG)));
    EXPECT_TRUE(hosttest::add_paths().empty());
}

}  // namespace
