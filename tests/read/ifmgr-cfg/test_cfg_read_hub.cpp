// The interface-configuration augments hub: each augmenting child goes, by its
// namespace (and for the bundle manager by its tag), to the one walker that
// reads it; the reader of an interface's bundle-manager "lacp" container
// writes the aggregation lag type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cfg_read_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_drivers_media_eth_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_read.h"
#include "read/cfg_read.h"
#include "yfwhost/host.h"

using cfgreadtest::CfgReadTest;
using yfwhost::N;
using yfwhost::Spec;

namespace {

constexpr auto kHub = ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations_interfaceconfiguration_parse_augments;
const std::string kBm = "ymap_qo_ocif_zarvokelqvbundlemgrcfg_";

// Names of the walkers the hub reached: plug-in stand-ins journal their calls,
// the library's walkers trace "Start" under their names.
std::vector<std::string> reached() {
    std::vector<std::string> out;
    for (const std::string &l : yfwhost::journal())
        if (l.rfind("ymap_qo_oc_", 0) == 0 || l.rfind("ymap_qo_ocifip_", 0) == 0) out.push_back(l.substr(0, l.find(' ')));
    const std::string own[] = {"ymap_qo_ocif_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration",
                               kBm + "augment_lvlb_interface_configuration", kBm + "lacp_mode",
                               kBm + "augment_lvld_interface_configuration"};
    for (const std::string &r : yfwhost::trace_records())
        for (const std::string &o : own)
            if (r.find("TRC: " + o + ":") != std::string::npos && r.size() > 6 &&
                r.compare(r.size() - 6, 6, ",Start") == 0)
                out.push_back(o);
    return out;
}

struct HubCase {
    const char *name;
    const char *ns;
    const char *tag;
    std::vector<std::string> walkers;
};

class HubDispatch : public CfgReadTest, public ::testing::WithParamInterface<HubCase> {};

TEST_P(HubDispatch, EachChildReachesTheWalkerOfItsNamespaceAndTag) {
    const HubCase &c = GetParam();
    start(YFW_MAP_OP_CODE_GET);
    open_interface();
    yfwhost::set_lstrace(s().ctx(), true);
    EXPECT_EQ(0u, run(kHub, N(c.tag).with_ns(c.ns)));
    EXPECT_EQ(c.walkers, reached());
    EXPECT_EQ(0u, s().hierarchy_depth());
}

INSTANTIATE_TEST_SUITE_P(
    Namespaces, HubDispatch,
    ::testing::Values(
        HubCase{"mdrv_lib", OCIF_NS_MDRV_LIB_CFG, "x",
                {"ymap_qo_oc_ethernet_zarvokelqvmdrvlibcfg_augment_lvla_interface_configuration"}},
        HubCase{"ethernet_media", OCIF_NS_ETH_CFG, "ethernet",
                {"ymap_qo_oc_ethernet_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration",
                 "ymap_qo_ocif_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration"}},
        HubCase{"l2_eth", OCIF_NS_L2_ETH_CFG, "encapsulation",
                {"ymap_qo_oc_vlan_zarvokelqvl2ethinfracfg_augment_lvla_interface_configuration"}},
        HubCase{"bundle", OCIF_NS_BUNDLEMGR_CFG, "bundle", {kBm + "augment_lvlb_interface_configuration"}},
        HubCase{"lacp", OCIF_NS_BUNDLEMGR_CFG, "lacp", {kBm + "lacp_mode"}},
        HubCase{"bundle_member", OCIF_NS_BUNDLEMGR_CFG, "bundle-member", {kBm + "augment_lvld_interface_configuration"}},
        HubCase{"bfd", OCIF_NS_BUNDLEMGR_CFG, "bfd", {kBm + "augment_lvld_interface_configuration"}},
        HubCase{"mlacp", OCIF_NS_BUNDLEMGR_CFG, "mlacp", {kBm + "augment_lvld_interface_configuration"}},
        HubCase{"ipv4", OCIF_NS_IPV4_IO_CFG, "ipv4-network",
                {"ymap_qo_ocifip_zarvokelqvipv4iocfg_augment_lvla_interface_configuration"}},
        HubCase{"ipv6_ma", OCIF_NS_IPV6_MA_CFG, "ipv6-network",
                {"ymap_qo_ocifip_zarvokelqvipv6macfg_augment_lvla_interface_configuration"}},
        HubCase{"ipv6_nd", OCIF_NS_IPV6_ND_CFG, "ipv6-neighbor",
                {"ymap_qo_ocifip_zarvokelqvipv6ndcfg_augment_lvla_interface_configuration"}},
        HubCase{"other_module", "urn:elsewhere", "bundle", {}}),
    [](const ::testing::TestParamInfo<HubCase> &i) { return std::string(i.param.name); });

using Hub = CfgReadTest;

TEST_F(Hub, ASiblingWalkersStatusIsTheHubsStatus) {
    start(YFW_MAP_OP_CODE_GET);
    open_interface();
    const char *vlan = "ymap_qo_oc_vlan_zarvokelqvl2ethinfracfg_augment_lvla_interface_configuration";
    yfwhost::set_plugin_status(vlan, 0x4242u);
    EXPECT_EQ(0x4242u, run(kHub, N("encapsulation").with_ns(OCIF_NS_L2_ETH_CFG)));
}

TEST_F(Hub, TheEthernetPluginsFailureIsKeptAndTheCarrierDelaysAreStillRead) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    open_interface();
    yfwhost::set_plugin_status(
        "ymap_qo_oc_ethernet_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration", 0x5151u);
    EXPECT_EQ(0x5151u,
              run(kHub, N("ethernet", {N("carrier-delay", {N("carrier-delay-up", "100")})}).with_ns(OCIF_NS_ETH_CFG)));
    EXPECT_EQ(std::vector<std::string>{"/interfaces/interface/hold-time/config/up"}, added_paths());
}

TEST_F(Hub, TheLibrarysEthernetWalkerFailureStandsWhenThePluginSucceeds) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    open_interface();
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x6161u, 1);
    EXPECT_EQ(0x6161u,
              run(kHub, N("ethernet", {N("carrier-delay", {N("carrier-delay-up", "100")})}).with_ns(OCIF_NS_ETH_CFG)));
}

TEST_F(Hub, AMissingNodeOrTreeIsRefused) {
    start(YFW_MAP_OP_CODE_GET);
    open_interface();
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, kHub(s().ctx(), nullptr, s().tree()));
    yfw_map_node *n = s().build(N("bundle").with_ns(OCIF_NS_BUNDLEMGR_CFG));
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, kHub(s().ctx(), n, nullptr));
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, ymap_qo_ocif_zarvokelqvbundlemgrcfg_lacp_mode(s().ctx(), nullptr, s().tree()));
    EXPECT_TRUE(hosttest::log_has(0, "Invalid arguments passed!"));
    EXPECT_TRUE(reached().empty());
}

// ------------------------------------------------------------ the lacp container reader

struct ModeCase {
    const char *name;
    uint32_t op_code;
    bool withhold;
    Spec lacp;
    std::vector<std::string> adds;
};

const std::string kLagCfg = "/interfaces/interface/aggregation/config/lag-type";
const std::string kLagState = "/interfaces/interface/aggregation/state/lag-type";

class LacpMode : public CfgReadTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(LacpMode, TheModeBecomesTheLagType) {
    const ModeCase &c = GetParam();
    start(c.op_code, c.withhold);
    open_interface();
    EXPECT_EQ(0u, run(ymap_qo_ocif_zarvokelqvbundlemgrcfg_lacp_mode, c.lacp));
    EXPECT_EQ(c.adds, hosttest::add_paths());
    EXPECT_EQ(0u, s().hierarchy_depth());
}

Spec lacp(std::initializer_list<Spec> kids) { return N("lacp", kids).with_ns(OCIF_NS_BUNDLEMGR_CFG); }

INSTANTIATE_TEST_SUITE_P(
    Values, LacpMode,
    ::testing::Values(
        ModeCase{"on_is_static", 0, false, lacp({N("mode", "on")}),
                 {cfgreadtest::add_line(kLagCfg, "openconfig-if-aggregate", "STATIC", "0x1")}},
        ModeCase{"active_is_lacp_in_a_get", 10, false, lacp({N("period", "true"), N("mode", "active")}),
                 {cfgreadtest::add_line(kLagCfg, "openconfig-if-aggregate", "LACP", "0x1"),
                  cfgreadtest::add_line(kLagState, "openconfig-if-aggregate", "LACP", "0x1")}},
        ModeCase{"passive_is_lacp", 0, false, lacp({N("mode", "passive")}),
                 {cfgreadtest::add_line(kLagCfg, "openconfig-if-aggregate", "LACP", "0x1")}},
        ModeCase{"withheld_get_writes_state_only", 10, true, lacp({N("mode", "on")}),
                 {cfgreadtest::add_line(kLagState, "openconfig-if-aggregate", "STATIC", "0x1")}},
        ModeCase{"no_mode", 10, false, lacp({N("period", "true"), N("system-priority", "1")}), {}},
        ModeCase{"mode_without_value", 10, false, lacp({N("mode")}), {}},
        ModeCase{"childless", 10, false, lacp({}), {}},
        ModeCase{"foreign_child_only", 10, false, lacp({N("churn-logging", "x").with_ns("urn:elsewhere")}), {}},
        ModeCase{"mode_of_any_namespace", 10, false, lacp({N("mode", "on").with_ns("urn:elsewhere")}),
                 {cfgreadtest::add_line(kLagCfg, "openconfig-if-aggregate", "STATIC", "0x1"),
                  cfgreadtest::add_line(kLagState, "openconfig-if-aggregate", "STATIC", "0x1")}}),
    [](const ::testing::TestParamInfo<ModeCase> &i) { return std::string(i.param.name); });

TEST_F(Hub, TheLacpReaderStopsAtAChildWithoutTagAndAtAMissingChildArray) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    open_interface();
    yfw_map_node *kids = s().build(lacp({N("mode", "on"), N("x"), N("mode", "active")}));
    kids->children[1].tag = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, ymap_qo_ocif_zarvokelqvbundlemgrcfg_lacp_mode(s().ctx(), kids, s().tree()));
    EXPECT_EQ(1u, hosttest::add_paths().size());  // the first mode only
    EXPECT_TRUE(hosttest::log_has(0, "Tag name is not available!"));
    EXPECT_EQ(0u, s().hierarchy_depth());

    yfw_map_node *broken = s().build(lacp({N("mode", "on")}));
    broken->children = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, ymap_qo_ocif_zarvokelqvbundlemgrcfg_lacp_mode(s().ctx(), broken, s().tree()));
    EXPECT_TRUE(hosttest::log_has(0, "Failed to get subtrees!"));
    EXPECT_EQ(0u, s().hierarchy_depth());
}

TEST_F(Hub, AFailedLagTypeAddIsTheReadersStatus) {
    start(YFW_MAP_OP_CODE_GET);
    open_interface();
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x7171u, 1);  // the config leaf
    EXPECT_EQ(0x7171u, run(ymap_qo_ocif_zarvokelqvbundlemgrcfg_lacp_mode, lacp({N("mode", "on")})));
    EXPECT_EQ(2u, hosttest::add_paths().size());  // the state leaf was still added
}

}  // namespace
