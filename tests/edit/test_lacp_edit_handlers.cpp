// openconfig-lacp, edit direction: the hand-written handlers called directly
// with request nodes built through the stand-in: the LACP interface key, and
// the lacp-mode and interval leaves of the interface's config and state,
// which reach the native bundle-manager leaves in the native value space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/openconfig_lacp_edit.h"
#include "yfwhost/host.h"

using namespace yfwhost;
using namespace ocifedittest;

#define OQL(name) ymap_oq_ocif_openconfiglacp_##name

namespace {

constexpr const char *IFMGR = OCIF_NS_IFMGR_CFG;
constexpr const char *BDLCFG = OCIF_NS_BUNDLEMGR_CFG;
const char *IC_NAME = "/interface-configurations/interface-configuration/interface-name";
const char *IC_ACTIVE = "/interface-configurations/interface-configuration/active";
const char *IC_VIRTUAL = "/interface-configurations/interface-configuration/interface-virtual";
const char *MODE = "/interface-configurations/interface-configuration/lacp/mode";
const char *PERIOD = "/interface-configurations/interface-configuration/lacp/period";

// A request node of the model: tag, value (none: nullptr) and operation.
yfw_map_node *leaf(Session &s, const char *tag, const char *value, uint32_t op = 0) {
    return leaf_in(s, OCIF_NS_OC_LACP, tag, value, op);
}

class LacpHandlers : public EditTest {};

// ====================================================================== arguments

TEST_F(LacpHandlers, EveryHandlerRefusesAMissingNodeOrTreeWithoutEnd) {
    const Handler handlers[] = {OQL(leaf_lvla_lacp_interface_name), OQL(leaf_lvla_lacp_config_name),
                                OQL(leaf_lvla_lacp_state_name), OQL(leaf_lvla_lacp_config_lacpmode),
                                OQL(leaf_lvla_lacp_state_lacpmode), OQL(leaf_lvla_lacp_config_interval),
                                OQL(leaf_lvla_lacp_state_interval)};
    for (Handler h : handlers) {
        for (int which = 0; which < 2; ++which) {
            start(2);
            yfw_map_node *n = leaf(*s, "x", "v");
            EXPECT_EQ(h(ctx(), which == 0 ? nullptr : n, which == 0 ? tree() : nullptr), YFW_MAP_ERR_INVALID_ARGS);
            EXPECT_EQ(error_count("Invalid arguments passed!"), 1u);
            EXPECT_EQ(trace_count("Start"), 1u);
            EXPECT_EQ(trace_count("End"), 0u);
            EXPECT_TRUE(adds().empty());
        }
    }
}

// ====================================================================== the interface key

struct KeyCase {
    const char *name;
    uint32_t op_code;
    uint32_t op;
    const char *value;
    std::vector<std::string> adds;
    bool asks_virtual;  // the interface manager is asked about the name
};

TEST_F(LacpHandlers, KeyWritesBothNativeKeysInEveryRequest) {
    const KeyCase cases[] = {
        {"edit of a virtual interface",
         2,
         0,
         "Bundle-Ether5",
         {add_line(IC_NAME, IFMGR, "Bundle-Ether5", "name"), add_line(IC_ACTIVE, IFMGR, "act", "name"),
          add_line(IC_VIRTUAL, IFMGR, nullptr, "name")},
         true},
        {"edit with keys of a physical interface",
         1,
         0,
         "Eth0/1/2",
         {add_line(IC_NAME, IFMGR, "Eth0/1/2", "name"), add_line(IC_ACTIVE, IFMGR, "act", "name")},
         true},
        // The native key active is "act" in a deletion too: the entry is named as it was created.
        {"deletion",
         2,
         3,
         "Bundle-Ether5",
         {add_line(IC_NAME, IFMGR, "Bundle-Ether5", "name"), add_line(IC_ACTIVE, IFMGR, "act", "name")},
         false},
        {"removal",
         2,
         4,
         "Eth0/1/2",
         {add_line(IC_NAME, IFMGR, "Eth0/1/2", "name"), add_line(IC_ACTIVE, IFMGR, "act", "name")},
         false},
        {"get-config",
         0,
         0,
         "Bundle-Ether5",
         {add_line(IC_NAME, IFMGR, "Bundle-Ether5", nullptr), add_line(IC_ACTIVE, IFMGR, "act", nullptr)},
         false},
        {"get of an expansion (no value)",
         10,
         0,
         nullptr,
         {add_line(IC_NAME, IFMGR, nullptr, nullptr), add_line(IC_ACTIVE, IFMGR, "act", nullptr)},
         false},
        // No name, no question to the interface manager.
        {"edit without value",
         2,
         0,
         nullptr,
         {add_line(IC_NAME, IFMGR, nullptr, "name"), add_line(IC_ACTIVE, IFMGR, "act", "name")},
         false},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.op_code);
        yfw_map_node *n = leaf(*s, "name", c.value, c.op);
        EXPECT_EQ(OQL(leaf_lvla_lacp_interface_name)(ctx(), n, tree()), 0u);
        EXPECT_EQ(adds(), c.adds);
        EXPECT_EQ(hosttest::journal_has("imc_interface_find"), c.asks_virtual);
        EXPECT_EQ(trace_count("End"), 1u);
    }
}

// What the interfaces mapping left in the request state for an earlier
// entry says nothing about this LACP entry: the read adds both keys.
TEST_F(LacpHandlers, KeyInAReadIgnoresWordsLeftByTheInterfacesMapping) {
    for (uint8_t children : {uint8_t{0}, uint8_t{2}, uint8_t{3}}) {
        SCOPED_TRACE(children);
        start(0);
        st()->index_present = 1;
        st()->if_child_count = children;
        yfw_map_node *n = leaf(*s, "name", "Bundle-Ether1");
        EXPECT_EQ(OQL(leaf_lvla_lacp_interface_name)(ctx(), n, tree()), 0u);
        EXPECT_EQ(adds(), (std::vector<std::string>{add_line(IC_NAME, IFMGR, "Bundle-Ether1", nullptr),
                                                    add_line(IC_ACTIVE, IFMGR, "act", nullptr)}));
    }
}

// A name longer than any native interface name is passed on as it is and
// asked about safely (the interface manager's form of it would not fit).
TEST_F(LacpHandlers, KeyWithAnOverlongName) {
    const std::string name(4000, 'E');
    start(2);
    yfw_map_node *n = leaf(*s, "name", name.c_str());
    EXPECT_EQ(OQL(leaf_lvla_lacp_interface_name)(ctx(), n, tree()), 0u);
    EXPECT_EQ(adds(), (std::vector<std::string>{add_line(IC_NAME, IFMGR, name.c_str(), "name"),
                                                add_line(IC_ACTIVE, IFMGR, "act", "name")}));
}

// A failed add is reported even when the adds after it succeed.
TEST_F(LacpHandlers, KeyReportsAFailedAdd) {
    for (uint32_t op_code : {0u, 2u}) {
        start(op_code);
        fail("yfw_map_datatree_add_path_flagged", 0x1234u, 1);
        yfw_map_node *n = leaf(*s, "name", "Eth0/1/2");
        EXPECT_EQ(OQL(leaf_lvla_lacp_interface_name)(ctx(), n, tree()), 0x1234u);
        EXPECT_EQ(adds().size(), 2u);  // the later adds are still made
    }
    yfw_map_node *n = nullptr;

    start(2);
    n = leaf(*s, "name", "Eth0/1/2");
    fail("yfw_map_datatree_add_path_flagged", 0x1234u);
    EXPECT_EQ(OQL(leaf_lvla_lacp_interface_name)(ctx(), n, tree()), 0x1234u);

    // A virtual interface: every add is still made.
    start(2);
    n = leaf(*s, "name", "Bundle-Ether5");
    fail("yfw_map_datatree_add_path_flagged", 0x4321u);
    EXPECT_EQ(OQL(leaf_lvla_lacp_interface_name)(ctx(), n, tree()), 0x4321u);
    EXPECT_EQ(adds().size(), 3u);
}

// ====================================================================== lacp-mode and interval


TEST_F(LacpHandlers, ModeAndIntervalReachTheNativeValueSpace) {
    const Handler cmode = OQL(leaf_lvla_lacp_config_lacpmode);
    const Handler smode = OQL(leaf_lvla_lacp_state_lacpmode);
    const Handler civl = OQL(leaf_lvla_lacp_config_interval);
    const Handler sivl = OQL(leaf_lvla_lacp_state_interval);
    const uint32_t BAD = YFW_MAP_ERR_UNSUPPORTED;
    const LeafCase cases[] = {
        {"mode ACTIVE", cmode, 2, 0, "ACTIVE", 0, {add_line(MODE, BDLCFG, "active", "lacp-mode", 0, 1)}, 0},
        {"mode PASSIVE", cmode, 1, 0, "PASSIVE", 0, {add_line(MODE, BDLCFG, "passive", "lacp-mode", 0, 1)}, 0},
        {"mode in lower case", cmode, 2, 0, "active", BAD, {}, 0},
        {"mode outside the enumeration", cmode, 2, 0, "ON", BAD, {}, 0},
        {"mode without value", cmode, 2, 0, nullptr, BAD, {}, 0},
        // A deletion carries no value and leaves the node's operation alone.
        {"mode deletion", cmode, 2, 3, "ACTIVE", 0, {add_line(MODE, BDLCFG, nullptr, "lacp-mode", 0, 1)}, 3},
        // A published mode is no native content match: the read asks for the leaf bare.
        {"mode content match", cmode, 0, 0, "ACTIVE", 0, {add_line(MODE, BDLCFG, nullptr, nullptr, 0, 1)}, 0},
        {"mode selection", cmode, 10, 0, nullptr, 0, {add_line(MODE, BDLCFG, nullptr, nullptr, 0, 1)}, 0},
        {"state mode in a get", smode, 10, 0, "PASSIVE", 0, {add_line(MODE, BDLCFG, nullptr, nullptr, 0, 1)}, 0},
        {"state mode in an edit", smode, 2, 0, "PASSIVE", 0, {}, 0},
        {"interval FAST", civl, 2, 0, "FAST", 0, {add_line(PERIOD, BDLCFG, "true", "interval", 0, 1)}, 0},
        // SLOW is the native default: the period is removed.
        {"interval SLOW", civl, 2, 0, "SLOW", 0, {add_line(PERIOD, BDLCFG, "true", "interval", 0, 1)}, 4},
        {"interval in lower case", civl, 2, 0, "fast", BAD, {}, 0},
        {"interval without value", civl, 1, 0, nullptr, BAD, {}, 0},
        {"interval deletion", civl, 2, 3, "FAST", 0, {add_line(PERIOD, BDLCFG, nullptr, "interval", 0, 1)}, 3},
        {"interval content match", civl, 0, 0, "FAST", 0, {add_line(PERIOD, BDLCFG, nullptr, nullptr, 0, 1)}, 0},
        {"state interval in a get", sivl, 10, 0, "SLOW", 0, {add_line(PERIOD, BDLCFG, nullptr, nullptr, 0, 1)}, 0},
        {"state interval in a deletion", sivl, 2, 3, nullptr, 0, {}, 3},
    };
    for (const LeafCase &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.op_code);
        const char *tag = (c.fn == civl || c.fn == sivl) ? "interval" : "lacp-mode";
        yfw_map_node *n = leaf(*s, tag, c.value, c.op);
        EXPECT_EQ(c.fn(ctx(), n, tree()), c.status);
        EXPECT_EQ(adds(), c.adds);
        EXPECT_EQ(n->op, c.op_after);
        EXPECT_EQ(error_count("Invalid input"), c.status == BAD ? 1u : 0u);
        EXPECT_EQ(trace_count("End"), 1u);
        if (c.op_after != c.op) {
            EXPECT_NE(n->flags & YFW_MAP_NF_OP_SET, 0u);
        }
    }
}

TEST_F(LacpHandlers, NameLeavesNameTheNativeInterface) {
    const Handler cname = OQL(leaf_lvla_lacp_config_name);
    const Handler sname = OQL(leaf_lvla_lacp_state_name);
    const LeafCase cases[] = {
        {"edit", cname, 1, 0, "Eth0/1/2", 0, {add_line(IC_NAME, IFMGR, "Eth0/1/2", "name")}, 0},
        {"content match", cname, 0, 0, "Eth0/1/2", 0, {add_line(IC_NAME, IFMGR, "Eth0/1/2", nullptr)}, 0},
        // The key handler has asked for the key already: a bare add would take it out of the filter.
        {"selection", cname, 10, 0, nullptr, 0, {}, 0},
        // Removing the published name does not delete the native interface.
        {"deletion", cname, 2, 3, "Eth0/1/2", 0, {}, 3},
        {"state in a get", sname, 10, 0, nullptr, 0, {}, 0},
        {"state content match", sname, 10, 0, "Eth0/1/2", 0, {add_line(IC_NAME, IFMGR, "Eth0/1/2", nullptr)}, 0},
        {"state in an edit", sname, 2, 0, "Eth0/1/2", 0, {}, 0},
    };
    for (const LeafCase &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.op_code);
        yfw_map_node *n = leaf(*s, "name", c.value, c.op);
        EXPECT_EQ(c.fn(ctx(), n, tree()), c.status);
        EXPECT_EQ(adds(), c.adds);
        EXPECT_EQ(n->op, c.op_after);
    }
}

// The six port-state flags ask for the native actor port state, bare, in gets only.
TEST_F(LacpHandlers, PortStateFlagsAskForTheActorPortStateBare) {
    const Handler flags[] = {OQL(leaf_lvla_lacp_state_activity),     OQL(leaf_lvla_lacp_state_timeout),
                             OQL(leaf_lvla_lacp_state_synchronization), OQL(leaf_lvla_lacp_state_aggregatable),
                             OQL(leaf_lvla_lacp_state_collecting),   OQL(leaf_lvla_lacp_state_distributing)};
    const std::string port_state = "/lacp-bundles/bundles/bundle/members/member/link-data/actor-port-state";
    for (Handler h : flags) {
        start(10);
        yfw_map_node *n = leaf(*s, "activity", "ACTIVE");
        EXPECT_EQ(h(ctx(), n, tree()), 0u);
        EXPECT_EQ(adds(), (std::vector<std::string>{add_line(port_state.c_str(), OCIF_NS_BUNDLEMGR_OPER, nullptr,
                                                             nullptr)}));
        start(2);
        n = leaf(*s, "activity", "ACTIVE");
        EXPECT_EQ(h(ctx(), n, tree()), 0u);
        EXPECT_TRUE(adds().empty());
        EXPECT_EQ(h(ctx(), nullptr, tree()), YFW_MAP_ERR_INVALID_ARGS);
    }
}

TEST_F(LacpHandlers, ModeAndIntervalReturnTheStatusOfTheirAdd) {
    for (Handler h : {OQL(leaf_lvla_lacp_config_lacpmode), OQL(leaf_lvla_lacp_config_interval)}) {
        start(2);
        yfw_map_node *n = leaf(*s, "x", h == OQL(leaf_lvla_lacp_config_lacpmode) ? "ACTIVE" : "FAST");
        fail("yfw_map_datatree_add_path_flagged", 0x77u);
        EXPECT_EQ(h(ctx(), n, tree()), 0x77u);
    }
}

}  // namespace
