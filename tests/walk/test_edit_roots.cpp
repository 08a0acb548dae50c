// The edit roots of the product schemas walk what their schema files hold:
// openconfig-lacp's root, global settings and interface list, and the
// generated parts of openconfig-interfaces (root dispatch, hooks, hold-time).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/openconfig_interfaces_edit.h"
#include "ocifmgr/openconfig_lacp_edit.h"
#include "yfwhost/host.h"

using yfwhost::N;
using yfwhost::Spec;

namespace {

Spec L(Spec s) { return hosttest::all_in_namespace(std::move(s), OCIF_NS_OC_LACP); }
Spec L(const std::string &tag, std::initializer_list<Spec> kids = {}) { return L(N(tag, kids)); }
Spec L(const std::string &tag, const char *value) { return L(N(tag, value)); }

Spec I(Spec s) { return hosttest::all_in_namespace(std::move(s), OCIF_NS_OC_INTERFACES); }
Spec I(const std::string &tag, std::initializer_list<Spec> kids = {}) { return I(N(tag, kids)); }
Spec I(const std::string &tag, const char *value) { return I(N(tag, value)); }

size_t count_prefix(const std::vector<std::string> &lines, const std::string &prefix) {
    size_t n = 0;
    for (const auto &l : lines) n += l.compare(0, prefix.size(), prefix) == 0;
    return n;
}

using EditRoots = hosttest::HostTest;

TEST_F(EditRoots, LacpSystemPriorityInEachRequest) {
    struct Case {
        const char *name;
        uint32_t op_code;
        Spec req;
        uint32_t status;
        std::string line;  // expected add_path prefix
        size_t count;
    };
    const Case cases[] = {
        {"edit", 2, L("lacp", {L("config", {L("system-priority", "100")})}), 0,
         "add_path path=/lacp/system-priority ns=Zarvo-KEL-QV-bundlemgr-cfg value=100 node=system-priority list=0 "
         "flags=0x0",
         1},
        {"deletion of the leaf", 2, L("lacp", {L("config", {L("system-priority", "100").with_op(3)})}), 0,
         "add_path path=/lacp/system-priority ns=Zarvo-KEL-QV-bundlemgr-cfg value=- node=system-priority", 1},
        {"deletion of the childless config", 2, L("lacp", {L("config").with_op(3)}), 0,
         "add_path path=/lacp/system-priority ns=Zarvo-KEL-QV-bundlemgr-cfg value=- node=config", 1},
        {"get-config of the config", 0, L("lacp", {L("config")}), 0,
         "add_path path=/lacp/system-priority ns=Zarvo-KEL-QV-bundlemgr-cfg value=- node=-", 1},
        {"get of the state leaf", 10, L("lacp", {L("state", {L("system-priority")})}), 0,
         "add_path path=/lacp/system-priority ns=Zarvo-KEL-QV-bundlemgr-cfg value=- node=-", 1},
        {"content match expands the config", 0, L("lacp", {L("config", {L("system-priority", "100")})}), 0,
         "add_path path=/lacp/system-priority ns=Zarvo-KEL-QV-bundlemgr-cfg value=", 2},
        {"get-config of the empty root", 0, L("lacp"), 0, "add_path path=/lacp/system-priority", 1},
        {"get of the empty root", 10, L("lacp"), 0, "add_path path=/lacp/system-priority", 2},
        {"state in get-config", 0, L("lacp", {L("state")}), YFW_MAP_ERR_UNSUPPORTED, "add_path", 0},
        {"state leaf in an edit", 2, L("lacp", {L("state", {L("system-priority", "1")})}), YFW_MAP_ERR_UNSUPPORTED,
         "add_path", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        yfwhost::reset_all();
        yfwhost::Session s(c.op_code);
        yfw_map_node *root = s.build(c.req);
        EXPECT_EQ(ymap_oq_ocif_openconfiglacp_lvla_lacp(s.ctx(), root, s.tree()), c.status);
        EXPECT_EQ(count_prefix(hosttest::add_paths(), c.line), c.count);
        EXPECT_EQ(s.hierarchy_depth(), 0u);
        EXPECT_EQ(s.state()->expand_all, YFW_MAP_EXPAND_NONE);
        if (c.status == YFW_MAP_ERR_UNSUPPORTED) {
            EXPECT_STREQ(s.state()->error_subject, "state");
        }
    }
}

TEST_F(EditRoots, LacpInterfaceEntryAndItsConfig) {
    {
        yfwhost::Session s(2);
        yfw_map_node *root = s.build(L("lacp", {L("interfaces", {L("interface", {L("name", "Bundle-Ether5")})})}));
        (void)ymap_oq_ocif_openconfiglacp_lvla_lacp(s.ctx(), root, s.tree());  // the key handler's status is its own
        EXPECT_EQ(count_prefix(hosttest::add_paths(),
                               "add_path path=/interface-configurations/interface-configuration "
                               "ns=Zarvo-KEL-QV-ifmgr-cfg value=- node=- list=1"),
                  1u);
        EXPECT_EQ(s.hierarchy_depth(), 0u);
    }
    yfwhost::reset_all();
    {
        yfwhost::Session s(2);
        yfw_map_node *cfg = s.build(L("config", {L("system-id-mac", "00:01"), L("system-priority", "9")}));
        EXPECT_EQ(ymap_oq_ocif_openconfiglacp_lvla_lacp_interface_config(s.ctx(), cfg, s.tree()), 0u);
        auto adds = hosttest::add_paths();
        EXPECT_EQ(count_prefix(adds, "add_path path=/interface-configurations/interface-configuration/lacp/system-mac "
                                     "ns=Zarvo-KEL-QV-bundlemgr-cfg value=00:01 node=system-id-mac list=0 flags=0x1"),
                  1u);
        EXPECT_EQ(count_prefix(adds, "add_path path=/interface-configurations/interface-configuration/lacp/"
                                     "system-priority ns=Zarvo-KEL-QV-bundlemgr-cfg value=9"),
                  1u);
    }
}

TEST_F(EditRoots, LacpEntryWithoutKeysInAnEditWithKeys) {
    yfwhost::Session s(1);
    yfw_map_node *root = s.build(L("lacp", {L("interfaces", {L("interface")})}));
    EXPECT_EQ(ymap_oq_ocif_openconfiglacp_lvla_lacp(s.ctx(), root, s.tree()), YFW_MAP_ERR_NO_SUBTREE);
    EXPECT_TRUE(hosttest::add_paths().empty());
    EXPECT_EQ(s.hierarchy_depth(), 0u);
}

TEST_F(EditRoots, InterfacesRootDispatch) {
    {
        yfwhost::Session s(2);
        yfw_map_node *root = s.build(I("interfaces", {I("bogus")}));
        EXPECT_EQ(ymap_oq_ocif_openconfiginterfaces_lvla_interfaces(s.ctx(), root, s.tree()), YFW_MAP_ERR_UNSUPPORTED);
        EXPECT_STREQ(s.state()->error_subject, "bogus");
    }
    yfwhost::reset_all();
    {
        yfwhost::Session s(2);
        yfw_map_node *root = s.build(N("interfaces", {N("x", "1").with_ns("urn:elsewhere")}).with_ns(OCIF_NS_OC_INTERFACES));
        EXPECT_EQ(ymap_oq_ocif_openconfiginterfaces_lvla_interfaces(s.ctx(), root, s.tree()), YFW_MAP_ERR_AUGMENT);
        EXPECT_STREQ(s.state()->error_subject, "x");
    }
}

TEST_F(EditRoots, InterfacesHoldTimeConfigIsGenerated) {
    yfwhost::Session s(2);
    yfw_map_node *cfg = s.build(I("config", {I("up", "20")}));
    EXPECT_EQ(ymap_oq_ocif_openconfiginterfaces_lvla_interfaces_holdtime_config(s.ctx(), cfg, s.tree()), 0u);
    EXPECT_EQ(count_prefix(hosttest::add_paths(),
                           "add_path path=/interface-configurations/interface-configuration/ethernet/carrier-delay/"
                           "carrier-delay-up ns=Zarvo-KEL-QV-drivers-media-eth-cfg value=20 node=up list=0 flags=0x1"),
              1u);
    // Replace: both leaves deleted first, then "up" written.
    yfwhost::journal_clear();
    yfw_map_node *rep = s.build(I("config", {I("up", "30")}).with_op(YFW_MAP_OP_REPLACE));
    EXPECT_EQ(ymap_oq_ocif_openconfiginterfaces_lvla_interfaces_holdtime_config(s.ctx(), rep, s.tree()), 0u);
    auto adds = hosttest::add_paths();
    ASSERT_EQ(adds.size(), 3u);
    EXPECT_NE(adds[0].find("carrier-delay-up ns=Zarvo-KEL-QV-drivers-media-eth-cfg value=- node=config"), std::string::npos);
    EXPECT_NE(adds[1].find("carrier-delay-down ns=Zarvo-KEL-QV-drivers-media-eth-cfg value=- node=config"),
              std::string::npos);
    EXPECT_NE(adds[2].find("carrier-delay-up ns=Zarvo-KEL-QV-drivers-media-eth-cfg value=30 node=up"), std::string::npos);
    EXPECT_EQ(rep->op, YFW_MAP_OP_NONE);
    EXPECT_EQ(s.state()->edit_pass_flags, 0u);
}

TEST_F(EditRoots, InterfacesDefaults) {
    yfwhost::Session s(2);
    yfw_map_node *n = s.node("x");
    EXPECT_EQ(ymap_oq_ocif_openconfiginterfaces_duck_map_leaf(s.ctx(), n, s.tree()), YFW_MAP_UNMAPPED_LEAF);
    EXPECT_EQ(ymap_oq_ocif_openconfiginterfaces_duck_map_leaf(s.ctx(), n, nullptr), YFW_MAP_ERR_INVALID_ARGS);
    EXPECT_EQ(ymap_oq_ocif_openconfiginterfaces_duck_map_container(s.ctx(), n, 0, s.tree()), 0u);
    EXPECT_EQ(ymap_oq_ocif_openconfiginterfaces_duck_map_list(s.ctx(), nullptr, nullptr), 0u);
    EXPECT_EQ(ymap_oq_ocif_openconfiglacp_duck_map_leaf(s.ctx(), n, s.tree()), YFW_MAP_UNMAPPED_LEAF);
    // Container handler names without a hand-written handler reach the container default.
    EXPECT_EQ(ymap_oq_ocif_openconfiginterfaces_cont_lvla_interfaces_holdtime_config(s.ctx(), n, 7, s.tree()), 0u);
    EXPECT_EQ(ymap_oq_ocif_openconfiglacp_cont_lvla_lacp_interface_members(s.ctx(), n, 0, nullptr),
              YFW_MAP_ERR_INVALID_ARGS);
}

}  // namespace

namespace {

TEST_F(EditRoots, WholeTreeReadsLeaveTheRequestStateClean) {
    for (uint32_t op_code : {0u, 10u}) {
        SCOPED_TRACE(op_code);
        yfwhost::reset_all();
        yfwhost::Session s(op_code);
        yfw_map_node *ifs = s.build(I("interfaces"));
        (void)ymap_oq_ocif_openconfiginterfaces_lvla_interfaces(s.ctx(), ifs, s.tree());
        EXPECT_GT(hosttest::add_paths().size(), 10u);
        EXPECT_EQ(s.hierarchy_depth(), 0u);
        EXPECT_EQ(s.itree_size(), 0u);
        EXPECT_EQ(s.state()->expand_all, YFW_MAP_EXPAND_NONE);
        EXPECT_EQ(s.state()->list_walk_mode, YFW_MAP_LIST_WALK_NONE);
        yfwhost::journal_clear();
        yfw_map_node *lacp = s.build(L("lacp"));
        (void)ymap_oq_ocif_openconfiglacp_lvla_lacp(s.ctx(), lacp, s.tree());
        EXPECT_GT(hosttest::add_paths().size(), 3u);
        EXPECT_EQ(s.hierarchy_depth(), 0u);
        EXPECT_EQ(s.itree_size(), 0u);
        EXPECT_EQ(s.state()->expand_all, YFW_MAP_EXPAND_NONE);
        EXPECT_EQ(s.state()->list_walk_mode, YFW_MAP_LIST_WALK_NONE);
    }
}

}  // namespace
