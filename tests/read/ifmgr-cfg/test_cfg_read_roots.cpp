// A small device configuration read back whole through the three exported
// configuration read roots, in the framework's order (interface
// configuration for openconfig-interfaces, then for openconfig-lacp, then the
// global LACP container), all into one output tree.
#include <gtest/gtest.h>

#include <string>

#include "cfg_read_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_oclacp_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_read.h"
#include "yfwhost/host.h"

using cfgreadtest::CfgReadTest;
using yfwhost::N;
using yfwhost::Spec;

namespace {

// Fixture that keeps one native device and one reading order for both tests, so that the get and
// the get-config answers differ by the op code alone.
class DeviceRead : public CfgReadTest {
protected:
    // Puts the bundle manager's namespace on the container it builds, which sets it apart from the
    // interface manager's own keys beside it.
    static Spec bm(const char *tag, std::initializer_list<Spec> kids) {
        return N(tag, kids).with_ns(OCIF_NS_BUNDLEMGR_CFG);
    }
    // Each entry stands for one path through the handlers: a shut bundle member with mtu and
    // carrier delays, a sub-interface whose parent has no entry, a pre-configured interface that
    // must vanish, and a bundle with LACP settings. Bundle id 1 of the member leads to the name
    // Bundle-Ether1, the same as that of the last entry.
    static Spec device() {
        return configurations(
            {entry("Eth0/1/2", {N("description", "uplink"), N("mtus", {N("mtu", {N("owner", "Eth"), N("mtu", "9000")})}),
                                N("shutdown"),
                                N("ethernet", {N("carrier-delay", {N("carrier-delay-up", "100"),
                                                                   N("carrier-delay-down", "200")})})
                                    .with_ns(OCIF_NS_ETH_CFG),
                                bm("bundle-member", {N("id", {N("bundle-id", "1"), N("port-activity", "active")})})}),
             entry("Eth0/1/3.10", {N("description", "customer A")}),
             entry("Eth0/0/1", {}, "pre"),
             entry("Bundle-Ether1", {bm("bundle", {N("minimum-active", {N("links", "2")})}),
                                     bm("lacp", {N("mode", "active"), N("period", "true"), N("system-priority", "100")})})});
    }
    // The first two roots walk the same native tree and all three write to one output tree, so a
    // prefix or list level left behind by one root would disturb the next. A root runs only if
    // those before it returned 0, and the first error is the result.
    uint32_t read_all() {
        yfw_map_node *top = s().build(device());
        uint32_t rc = ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations(s().ctx(), top, s().tree());
        if (rc == 0) rc = ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations(s().ctx(), top, s().tree());
        // The global container is a tree of its own, not part of the interface configurations. Its
        // priority of 200 differs from the bundle's 100, so a mix-up of the two levels would be
        // visible.
        yfw_map_node *global = s().build(bm("lacp", {N("system-priority", "200"), N("system-mac", "00:aa:bb:cc:dd:ee")}));
        if (rc == 0) rc = ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_lacp(s().ctx(), global, s().tree());
        return rc;
    }
};

TEST_F(DeviceRead, AGetAnswersInterfacesAggregationAndLacp) {
    start(YFW_MAP_OP_CODE_GET);
    ASSERT_EQ(0u, read_all());
    // The whole dump is compared, so an extra leaf, a missing one or a changed order fails the
    // test. The pre-configured Eth0/0/1 is in neither tree. Eth0/1/3.10 appears as a parent with
    // index 10 among the interfaces, but under its full name below lacp. The bundle's state
    // interval is FAST because its native period replaced the name handler's SLOW.
    EXPECT_EQ(R"(interfaces [openconfig-interfaces]
  interface[name=Eth0/1/2]
    name = Eth0/1/2
    config
      name = Eth0/1/2
      type = ethernetCsmacd {iana-if-type}
      enabled = false
      description = uplink
      mtu = 9000
    state
      name = Eth0/1/2
      enabled = false
    hold-time
      config
        up = 100
        down = 200
      state
        up = 100
        down = 200
    ethernet [openconfig-if-ethernet]
      config
        aggregate-id = Bundle-Ether1 [openconfig-if-aggregate]
      state
        aggregate-id = Bundle-Ether1 [openconfig-if-aggregate]
  interface[name=Eth0/1/3]
    name = Eth0/1/3
    subinterfaces
      subinterface[index=10]
        index = 10
        config
          index = 10
          enabled = true
          description = customer A
        ipv6 [openconfig-if-ip]
          config
            enabled = false
          state
            enabled = false
        state
          index = 10
          name = Eth0/1/3.10
          enabled = true
  interface[name=Bundle-Ether1]
    name = Bundle-Ether1
    config
      name = Bundle-Ether1
      type = ieee8023adLag {iana-if-type}
      enabled = true
    state
      name = Bundle-Ether1
      enabled = true
    aggregation [openconfig-if-aggregate]
      config
        min-links = 2
        lag-type = LACP
      state
        min-links = 2
        lag-type = LACP
lacp [openconfig-lacp]
  interfaces
    interface[name=Eth0/1/2]
      name = Eth0/1/2
      config
        name = Eth0/1/2
      state
        name = Eth0/1/2
    interface[name=Eth0/1/3.10]
      name = Eth0/1/3.10
    interface[name=Bundle-Ether1]
      name = Bundle-Ether1
      config
        name = Bundle-Ether1
        interval = FAST
        system-priority = 100
      state
        name = Bundle-Ether1
        interval = FAST
        system-priority = 100
  config
    system-priority = 200
  state
    system-priority = 200
)",
              s().dump());
    // After three roots the prefix, the hierarchy and the output list stack must all be back at
    // their starting point. These checks catch a missing release that left the output itself
    // correct.
    EXPECT_EQ(nullptr, s().trim_prefix());
    EXPECT_EQ(0u, s().hierarchy_depth());
    EXPECT_EQ(0u, s().state()->out_list_depth);
}

TEST_F(DeviceRead, AGetConfigAnswersConfigurationOnly) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    ASSERT_EQ(0u, read_all());
    const std::string dump = s().dump();
    // A plain text search covers all state containers of all modules at once. It works because no
    // name or value in this device contains the word.
    EXPECT_EQ(std::string::npos, dump.find("state"));
    // Absence of state alone would also hold for an empty answer, so the configuration values of
    // all three roots are checked one by one.
    EXPECT_EQ("false", at("/interfaces/interface[name=Eth0/1/2]/config/enabled"));
    EXPECT_EQ("100", at("/interfaces/interface[name=Eth0/1/2]/hold-time/config/up"));
    EXPECT_EQ("uplink", at("/interfaces/interface[name=Eth0/1/2]/config/description"));
    EXPECT_EQ("9000", at("/interfaces/interface[name=Eth0/1/2]/config/mtu"));
    EXPECT_EQ("customer A",
              at("/interfaces/interface[name=Eth0/1/3]/subinterfaces/subinterface[index=10]/config/description"));
    EXPECT_EQ("100", at("/lacp/interfaces/interface[name=Bundle-Ether1]/config/system-priority"));
    EXPECT_EQ("Bundle-Ether1", at("/interfaces/interface[name=Eth0/1/2]/ethernet/config/aggregate-id"));
    EXPECT_EQ("2", at("/interfaces/interface[name=Bundle-Ether1]/aggregation/config/min-links"));
    EXPECT_EQ("LACP", at("/interfaces/interface[name=Bundle-Ether1]/aggregation/config/lag-type"));
    EXPECT_EQ("FAST", at("/lacp/interfaces/interface[name=Bundle-Ether1]/config/interval"));
    EXPECT_EQ("200", at("/lacp/config/system-priority"));
    // A pre-configured interface is left out of a get-config as well, although it is present in
    // the native configuration.
    EXPECT_EQ(0u, s().count("/interfaces/interface[name=Eth0/0/1]"));
}

}  // namespace
