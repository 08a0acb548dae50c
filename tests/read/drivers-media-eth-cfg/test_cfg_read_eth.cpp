// Ethernet media configuration read back: the carrier delays of an
// interface's "ethernet" container become its hold-time; the rest of the
// container is walked and written nowhere; a sub-interface's carrier delays
// never reach its parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cfg_read_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_drivers_media_eth_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_read.h"
#include "yfwhost/host.h"

using cfgreadtest::add_line;
using cfgreadtest::CfgReadTest;
using yfwhost::N;
using yfwhost::Spec;

namespace {

constexpr auto kEthWalker = ymap_qo_ocif_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration;
const char *kIf = "openconfig-interfaces";

Spec ethernet(std::initializer_list<Spec> kids) { return N("ethernet", kids).with_ns(OCIF_NS_ETH_CFG); }
Spec delays() { return N("carrier-delay", {N("carrier-delay-up", "100"), N("carrier-delay-down", "200")}); }

struct DelayCase {
    const char *name;
    uint32_t op_code;
    bool withhold;
    std::vector<std::string> adds;
};

class CarrierDelay : public CfgReadTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(CarrierDelay, BecomesTheHoldTime) {
    const DelayCase &c = GetParam();
    start(c.op_code, c.withhold);
    open_interface();
    EXPECT_EQ(0u, run(kEthWalker, ethernet({N("speed", "100G"), delays(), N("duplex", "full")})));
    EXPECT_EQ(c.adds, hosttest::add_paths());
    EXPECT_EQ(0u, s().hierarchy_depth());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, CarrierDelay,
    ::testing::Values(DelayCase{"get_config", 0, false,
                                {add_line("/interfaces/interface/hold-time/config/up", kIf, "100"),
                                 add_line("/interfaces/interface/hold-time/config/down", kIf, "200")}},
                      DelayCase{"get", 10, false,
                                {add_line("/interfaces/interface/hold-time/config/up", kIf, "100"),
                                 add_line("/interfaces/interface/hold-time/state/up", kIf, "100"),
                                 add_line("/interfaces/interface/hold-time/config/down", kIf, "200"),
                                 add_line("/interfaces/interface/hold-time/state/down", kIf, "200")}},
                      DelayCase{"withheld_get", 10, true,
                                {add_line("/interfaces/interface/hold-time/state/up", kIf, "100"),
                                 add_line("/interfaces/interface/hold-time/state/down", kIf, "200")}},
                      DelayCase{"withheld_get_config", 0, true, {}}),
    [](const ::testing::TestParamInfo<DelayCase> &i) { return std::string(i.param.name); });

using EthRead = CfgReadTest;

TEST_F(EthRead, TheRestOfTheContainerIsWalkedAndWritesNothing) {
    start(YFW_MAP_OP_CODE_GET);
    open_interface();
    EXPECT_EQ(0u, run(kEthWalker, ethernet({N("signal-fail-bit-error-rate", {N("signal-remote-fault"),
                                                                             N("signal-fail-threshold", "3"),
                                                                             N("signal-fail-report-disable")}),
                                            N("signal-degrade-bit-error-rate", {N("signal-degrade-threshold", "4"),
                                                                                N("signal-degrade-report")}),
                                            N("auto-negotiation", "on"), N("flow-control", "x"),
                                            N("forward-error-correction", "x"), N("priority-flow-control", "x"),
                                            N("loopback", "x"), N("inter-packet-gap", "x"),
                                            N("unknown", "x"), N("ethernet", "x").with_ns("urn:elsewhere")})));
    EXPECT_TRUE(hosttest::add_paths().empty());
    EXPECT_TRUE(hosttest::log_has(3, "Unsupported tag. Ignoring."));
}

TEST_F(EthRead, AugmentingNodesOtherThanEthernet) {
    start(YFW_MAP_OP_CODE_GET);
    open_interface();
    EXPECT_EQ(0u, run(kEthWalker, N("other", {delays()}).with_ns(OCIF_NS_ETH_CFG)));   // own module: ignored
    EXPECT_EQ(0u, run(kEthWalker, N("other", {delays()}).with_ns("urn:elsewhere")));  // the walker's hook
    EXPECT_EQ(0u, run(kEthWalker, N("ethernet", {delays()}).with_ns("urn:elsewhere"))); // the tag decides
    EXPECT_EQ(4u, hosttest::add_paths().size());
    EXPECT_TRUE(hosttest::log_has(3, "Unsupported tag. Ignoring."));
}

TEST_F(EthRead, StructuralFailures) {
    start(YFW_MAP_OP_CODE_GET);
    open_interface();
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, kEthWalker(s().ctx(), nullptr, s().tree()));
    yfw_map_node *untagged = s().build(ethernet({delays()}));
    untagged->tag = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, kEthWalker(s().ctx(), untagged, s().tree()));
    EXPECT_TRUE(hosttest::log_has(0, "Tag name is not available!"));
    yfw_map_node *broken = s().build(ethernet({delays()}));
    broken->children[0].children = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, kEthWalker(s().ctx(), broken, s().tree()));
    EXPECT_TRUE(hosttest::log_has(0, "Failed to get subtrees!"));
    EXPECT_EQ(0u, s().hierarchy_depth());
    EXPECT_TRUE(hosttest::add_paths().empty());
}

TEST_F(EthRead, AFailedStateAddIsNotHiddenByTheNextDelay) {
    start(YFW_MAP_OP_CODE_GET);
    open_interface();
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x2121u, 1);  // config up
    EXPECT_EQ(0x2121u, run(kEthWalker, ethernet({delays()})));
    EXPECT_EQ(2u, hosttest::add_paths().size());  // the failure ends the carrier-delay walk after "up"
}

TEST_F(EthRead, ASubInterfacesCarrierDelaysNeverReachItsParentsHoldTime) {
    start(YFW_MAP_OP_CODE_GET);
    open_interface();
    ASSERT_EQ(0u, run(ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations,
                      configurations({entry("Eth0/1/3", {ethernet({delays()})}),
                                      entry("Eth0/1/3.10", {ethernet({N("carrier-delay",
                                                                        {N("carrier-delay-up", "999")})})})})));
    EXPECT_EQ("100", at("/interfaces/interface[name=Eth0/1/3]/hold-time/config/up"));
    EXPECT_EQ("100", at("/interfaces/interface[name=Eth0/1/3]/hold-time/state/up"));
    EXPECT_EQ(0u, hosttest::journal_count("value=999"));
    EXPECT_TRUE(hosttest::journal_has(
        "ymap_qo_oc_ethernet_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration node=ethernet"));
}

TEST_F(EthRead, TheGeneratedCarrierDelayBodiesStayBehindTheHandwrittenNames) {
    start(YFW_MAP_OP_CODE_GET, true);
    open_interface();
    EXPECT_EQ(0u, run(__ymap_qo_ocif_zarvokelqvdriversmediaethcfg_leaf_lvla_ethernet_carrierdelay_carrierdelayup,
                      N("carrier-delay-up", "5")));
    EXPECT_TRUE(hosttest::add_paths().empty());  // both generated paths follow the configuration-leaf test
}

}  // namespace
