// The library's read-direction roots and augment walkers walk what their
// schema files hold: each walker named below traces its walk, the node
// hierarchy and the output list come back balanced, and the status is 0 for
// well-formed data.  Handlers are left to their own tests: these cases hold
// whether a handler name answers as a default, a generated body or a
// hand-written function.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_oclacp_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_infra_statsd_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "yfwhost/host.h"

using yfwhost::N;
using yfwhost::Spec;

namespace {

using WalkFn = uint32_t (*)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);

// One row of the root table. The tree in data is handed to fn, and the names in walkers must then
// turn up in the trace. The list is a minimum rather than a full transcript: the ifmgr_cfg row
// also builds active, interface-name and description but lists no walker for them, so nothing is
// asserted about those three.
struct RootCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands of parameter names.
    const char *name;
    WalkFn fn;
    Spec data;
    std::vector<std::string> walkers;  // every one traces "Start" and "End"
};

using hosttest::started;

// Each prefix plus a suffix has to spell a traced function name exactly. P_IFCFG +
// "lvla_interfaceconfigurations", for instance, gives the very function that the ifmgr_cfg row
// passes as fn.
const std::string P_IFCFG = "ymap_qo_ocif_zarvokelqvifmgrcfg_";
const std::string P_OCLACP = "ymap_qo_oclacp_zarvokelqvifmgrcfg_";
// Also needed in the oclacp row: its lacp and bundle children carry the bundle manager namespace,
// so that walk crosses from P_OCLACP walkers into P_BMCFG ones.
const std::string P_BMCFG = "ymap_qo_ocif_zarvokelqvbundlemgrcfg_";
const std::string P_PFI = "ymap_qo_ocif_zarvokelqvpfiimcmdoper_";
const std::string P_STATS = "ymap_qo_ocif_zarvokelqvinfrastatsdoper_";
const std::string P_BMOPER = "ymap_qo_ocif_zarvokelqvbundlemgroper_";

// Each row pairs a root with a small tree that reaches the walkers it lists, so a name added to a
// list needs its node in the tree as well. In the augment rows the top node is the augmenting
// container itself: bfd goes to the level-a augment walker, and the list then starts with that
// walker, followed by lvla_bfd and the walkers for what lies under it.
std::vector<RootCase> cases() {
    return {
        {"ifmgr_cfg", ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations,
         N("interface-configurations",
           {N("interface-configuration",
              {N("active", "act"), N("interface-name", "Eth0/1/2"), N("shutdown"), N("description", "x"),
               N("mtus", {N("mtu", {N("owner", "Eth"), N("mtu", "1500")})}), N("dampening", {N("args", "1")}),
               N("encapsulation", {N("encapsulation", "dot1q")}), N("interface-virtual")})})
             .with_ns(OCIF_NS_IFMGR_CFG),
         {P_IFCFG + "lvla_interfaceconfigurations", P_IFCFG + "lvla_interfaceconfigurations_interfaceconfiguration",
          P_IFCFG + "lvla_interfaceconfigurations_interfaceconfiguration_shutdown",
          P_IFCFG + "lvla_interfaceconfigurations_interfaceconfiguration_mtus",
          P_IFCFG + "lvla_interfaceconfigurations_mtus_mtu",
          P_IFCFG + "lvla_interfaceconfigurations_interfaceconfiguration_dampening",
          P_IFCFG + "lvla_interfaceconfigurations_interfaceconfiguration_encapsulation",
          P_IFCFG + "lvla_interfaceconfigurations_interfaceconfiguration_interfacevirtual"}},
        {"ifmgr_cfg_global", ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_globalinterfaceconfiguration,
         N("global-interface-configuration", {N("link-status", "default")}).with_ns(OCIF_NS_IFMGR_CFG),
         {P_IFCFG + "lvla_globalinterfaceconfiguration"}},
        {"oclacp", ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations,
         N("interface-configurations",
           {N("interface-configuration",
              {N("active", "act"), N("interface-name", "Bundle-Ether1"),
               N("lacp", {N("period", "100"), N("timeout", {N("rx-default", "3")})}).with_ns(OCIF_NS_BUNDLEMGR_CFG),
               N("bundle", {N("shutdown")}).with_ns(OCIF_NS_BUNDLEMGR_CFG)})})
             .with_ns(OCIF_NS_IFMGR_CFG),
         {P_OCLACP + "lvla_interfaceconfigurations", P_OCLACP + "lvla_interfaceconfigurations_interfaceconfiguration",
          P_OCLACP + "lvla_interfaceconfigurations_interfaceconfiguration_interfacename",
          P_BMCFG + "augment_lvlc_interface_configuration", P_BMCFG + "lvlb_lacp", P_BMCFG + "lvla_lacp_period",
          P_BMCFG + "lvla_lacp_timeout"}},
        {"bundlemgr_cfg_lacp", ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_lacp,
         N("lacp", {N("system-mac", "00:11"), N("system-priority", "7")}).with_ns(OCIF_NS_BUNDLEMGR_CFG),
         {P_BMCFG + "lvla_lacp", P_BMCFG + "lvla_lacp_systemmac", P_BMCFG + "lvla_lacp_systempriority"}},
        {"pfi_im", ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces,
         N("interfaces",
           {N("interface-qv"), N("node-type-sets"), N("interface-briefs"), N("inventory-summary"), N("interfaces"),
            N("interface-summary",
              {N("interface-counts", {N("interface-count", "3")}),
               N("interface-type", {N("interface-counts"), N("interface-type-name", "eth")})})})
             .with_ns(OCIF_NS_PFI_IM_OPER),
         {P_PFI + "lvla_interfaces", P_PFI + "lvla_interfaces_interfaceqv", P_PFI + "lvla_interfaces_nodetypesets",
          P_PFI + "lvla_interfaces_interfacebriefs", P_PFI + "lvla_interfaces_inventorysummary",
          P_PFI + "lvla_interfaces_interfaces", P_PFI + "lvla_interfaces_interfacesummary",
          P_PFI + "lvlb_interfaces_interfacesummary_interfacecounts",
          P_PFI + "lvle_interfaces_interfacecounts_interfacecount",
          P_PFI + "lvlb_interfaces_interfacesummary_interfacetype",
          P_PFI + "lvlc_interfaces_interfacetype_interfacecounts",
          P_PFI + "lvlc_interfaces_interfacetype_interfacetypename"}},
        {"infra_stats", ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics,
         N("infra-statistics", {N("interfaces", {N("interface", {N("interface-name", "Eth0/1/2")})})})
             .with_ns(OCIF_NS_STATSD_OPER),
         {P_STATS + "lvla_infrastatistics", P_STATS + "lvla_infrastatistics_interfaces",
          P_STATS + "lvla_infrastatistics_interfaces_interface"}},
        {"lacp_bundles", ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles,
         N("lacp-bundles",
           {N("bundles", {N("bundle", {N("bundle-interface", "Bundle-Ether1"), N("data"),
                                       N("members", {N("member", {N("member-interface", "Eth0/1/2")})})})})})
             .with_ns(OCIF_NS_BUNDLEMGR_OPER),
         {P_BMOPER + "lvla_lacpbundles", P_BMOPER + "lvla_lacpbundles_bundles", P_BMOPER + "lvla_lacpbundles_bundles_bundle",
          P_BMOPER + "lvla_lacpbundles_bundle_bundleinterface", P_BMOPER + "lvla_lacpbundles_bundle_data",
          P_BMOPER + "lvla_lacpbundles_bundle_members", P_BMOPER + "lvla_lacpbundles_members_member"}},
        {"bundle_information", ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation,
         N("bundle-information", {N("bfd-counters"), N("protect"), N("system-id"), N("mlacp-member-counters")})
             .with_ns(OCIF_NS_BUNDLEMGR_OPER),
         {P_BMOPER + "lvla_bundleinformation", P_BMOPER + "lvla_bundleinformation_bfdcounters",
          P_BMOPER + "lvla_bundleinformation_protect", P_BMOPER + "lvla_bundleinformation_systemid",
          P_BMOPER + "lvla_bundleinformation_mlacpmembercounters"}},
        {"bundlemgr_cfg_bfd", ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvla_interface_configuration,
         N("bfd", {N("mode", "x"), N("address-family", {N("ipv4", {N("echo", {N("min-interval", "1")}),
                                                                    N("timers", {N("start-timer", "2")})}),
                                                         N("ipv6", {N("ipv6-timers", {N("ipv6-start-timer", "3")})})})})
             .with_ns(OCIF_NS_BUNDLEMGR_CFG),
         {P_BMCFG + "augment_lvla_interface_configuration", P_BMCFG + "lvla_bfd", P_BMCFG + "lvla_bfd_mode",
          P_BMCFG + "lvla_bfd_addressfamily", P_BMCFG + "lvla_bfd_addressfamily_ipv4", P_BMCFG + "lvla_bfd_ipv4_echo",
          P_BMCFG + "lvla_bfd_echo_mininterval", P_BMCFG + "lvla_bfd_ipv4_timers",
          P_BMCFG + "lvla_bfd_timers_starttimer", P_BMCFG + "lvla_bfd_addressfamily_ipv6",
          P_BMCFG + "lvla_bfd_ipv6_ipv6timers", P_BMCFG + "lvla_bfd_ipv6timers_ipv6starttimer"}},
        {"bundlemgr_cfg_bundle", ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvlb_interface_configuration,
         N("bundle", {N("minimum-active"), N("shutdown")}).with_ns(OCIF_NS_BUNDLEMGR_CFG),
         {P_BMCFG + "augment_lvlb_interface_configuration", P_BMCFG + "lvla_bundle", P_BMCFG + "lvla_bundle_minimumactive"}},
        {"bundlemgr_cfg_member", ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvld_interface_configuration,
         N("bundle-member", {N("id", {N("bundle-id", "5")}), N("port-priority", "1")}).with_ns(OCIF_NS_BUNDLEMGR_CFG),
         {P_BMCFG + "augment_lvld_interface_configuration", P_BMCFG + "lvla_bundlemember", P_BMCFG + "lvla_bundlemember_id"}},
        {"bundlemgr_cfg_mlacp", ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvle_interface_configuration,
         N("mlacp", {N("maximize"), N("iccp-group", "1")}).with_ns(OCIF_NS_BUNDLEMGR_CFG),
         {P_BMCFG + "augment_lvle_interface_configuration", P_BMCFG + "lvla_mlacp", P_BMCFG + "lvla_mlacp_maximize"}},
    };
}

// WithParamInterface adds GetParam() to the shared fixture. Both TEST_P bodies below run once for
// each row of cases(), so a new row brings two tests, and its root must also refuse a null node.
class ReadRoots : public hosttest::HostTest, public ::testing::WithParamInterface<RootCase> {};

// Runs a whole walk from the row's root under a get request, then checks the status, the names
// traced and the state left behind.
TEST_P(ReadRoots, WalkWhatTheSchemaHolds) {
    const RootCase &c = GetParam();
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    // Has to come before the walk, since the names are collected from it as it runs. The tests
    // that read started() switch this on; those that look only at the journal or the log leave it
    // off.
    yfwhost::set_lstrace(s.ctx(), true);
    hosttest::open_interface(s);  // for the augment walkers, which an interface entry's walk calls
    yfw_map_node *top = s.build(c.data);
    EXPECT_EQ(0u, c.fn(s.ctx(), top, s.tree()));
    // Kept in one local so that the iterator from std::find and got.end() belong to the same
    // container.
    std::vector<std::string> got = started();
    // Looks for presence only. A walker may run several times or in another order, and extra
    // walkers do not fail the test.
    for (const std::string &w : c.walkers)
        EXPECT_NE(got.end(), std::find(got.begin(), got.end(), w)) << w << " did not walk";
    // The end state: whatever the walkers pushed on the hierarchy has been popped by the time the
    // root returns. The output list depth is held to the same rule.
    EXPECT_EQ(0u, s.hierarchy_depth());
    EXPECT_EQ(0u, s.state()->out_list_depth);
    // Compares the calls made along the way, not just the final depth. The comparison would also
    // hold at zero against zero, so it is the walker names checked above that show a walk took
    // place.
    EXPECT_EQ(hosttest::journal_count("hierarchy_add"), hosttest::journal_count("hierarchy_remove"));
    EXPECT_FALSE(hosttest::journal_has("hierarchy_error"));
}

// A null node must be refused with the invalid-arguments status before the hierarchy is touched,
// which leaves nothing to undo on that path. No interface is opened here, so the augment walkers
// too have to refuse without relying on one.
TEST_P(ReadRoots, MissingNodeIsInvalid) {
    const RootCase &c = GetParam();
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, c.fn(s.ctx(), nullptr, s.tree()));
    EXPECT_TRUE(hosttest::journal_lines("hierarchy").empty());
}

// The lambda puts the row's name in place of the default index, so a failure reads like
// Library/ReadRoots.WalkWhatTheSchemaHolds/ifmgr_cfg and can be picked out with a test filter.
INSTANTIATE_TEST_SUITE_P(Library, ReadRoots, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<RootCase> &i) { return std::string(i.param.name); });

// An operational root in a get-config: the root's handler runs, every child is gated off.
TEST(ReadRootsGate, GetConfigOfAnOperationalRootWalksNothingBelowIt) {
    // A plain TEST has no HostTest fixture behind it, so the tests in this group call reset_all
    // themselves before they open a session.
    yfwhost::reset_all();
    struct Op {
        WalkFn fn;
        Spec data;
        // The number of direct children in data, each of which must be turned away with one log
        // message. Keep it in step with the tree: protect, system-id and bundle make 3 in the last
        // row.
        size_t children;
    } ops[] = {
        {ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces,
         N("interfaces", {N("interface-qv"), N("interface-summary")}).with_ns(OCIF_NS_PFI_IM_OPER), 2},
        {ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics,
         N("infra-statistics", {N("interfaces")}).with_ns(OCIF_NS_STATSD_OPER), 1},
        {ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles,
         N("lacp-bundles", {N("bundles")}).with_ns(OCIF_NS_BUNDLEMGR_OPER), 1},
        {ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation,
         N("bundle-information", {N("protect"), N("system-id"), N("bundle")}).with_ns(OCIF_NS_BUNDLEMGR_OPER), 3},
    };
    for (const Op &o : ops) {
        // The counts below are exact for a single root, so each row has to start from a fresh
        // journal and log. Carried over, the second root's hierarchy_add count would be 2 instead
        // of 1.
        yfwhost::reset_all();
        yfwhost::Session s(YFW_MAP_OP_CODE_GET_CONFIG);
        yfw_map_node *top = s.build(o.data);
        EXPECT_EQ(0u, o.fn(s.ctx(), top, s.tree()));
        EXPECT_EQ(1u, hosttest::journal_count("hierarchy_add"));  // the root alone
        size_t unsupported = 0;
        // The comparison yields 0 or 1, so a log text counts once however often it holds the
        // phrase, and other messages at this level add nothing.
        for (const auto &t : hosttest::log_texts(3)) unsupported += t.find("Unsupported tag. Ignoring.") != std::string::npos;
        EXPECT_EQ(o.children, unsupported);
        // Neither the root's own handler nor a gated child may publish anything in this request.
        EXPECT_TRUE(hosttest::add_paths().empty());
    }
}

// The interface-configuration read tests no request code: get-config and get walk alike.
TEST(ReadRootsGate, ConfigurationReadWalksTheSameForEveryRequestCode) {
    // One trace per request code, in loop order: walks[0] is the get-config run and walks[1] the
    // get run.
    std::vector<std::vector<std::string>> walks;
    for (uint32_t code : {YFW_MAP_OP_CODE_GET_CONFIG, YFW_MAP_OP_CODE_GET}) {
        // Without a reset between the runs, the second trace would hold the names of the first as
        // well and the two could not match.
        yfwhost::reset_all();
        yfwhost::Session s(code);
        yfwhost::set_lstrace(s.ctx(), true);
        yfw_map_node *top = s.build(
            N("interface-configurations",
              {N("interface-configuration", {N("active", "act"), N("interface-name", "Eth0/1/2"), N("dampening")})})
                .with_ns(OCIF_NS_IFMGR_CFG));
        EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations(s.ctx(), top, s.tree()));
        walks.push_back(started());
    }
    // Compares whole sequences, so order and repeats must agree too, not only the set of walkers
    // reached.
    EXPECT_EQ(walks[0], walks[1]);
}

// Children of the oclacp entry in another namespace reach the level-c augment walker directly.
TEST(ReadRootsGate, LacpReadHandsForeignChildrenToTheLevelCWalker) {
    yfwhost::reset_all();
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    yfwhost::set_lstrace(s.ctx(), true);
    // Only bundle and ethernet are given a namespace of their own inside the entry. interface-name
    // and description are there as ordinary children that must not add to the augment counts.
    yfw_map_node *top = s.build(
        N("interface-configurations",
          {N("interface-configuration",
             {N("interface-name", "Bundle-Ether1"), N("bundle").with_ns(OCIF_NS_BUNDLEMGR_CFG),
              N("ethernet").with_ns(OCIF_NS_ETH_CFG), N("description", "d")})})
            .with_ns(OCIF_NS_IFMGR_CFG));
    EXPECT_EQ(0u, ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations(s.ctx(), top, s.tree()));
    std::vector<std::string> got = started();
    // Counts rather than searches, because the number of calls is the point: one for bundle and
    // one for ethernet makes 2.
    EXPECT_EQ(2, std::count(got.begin(), got.end(), P_BMCFG + "augment_lvlc_interface_configuration"));
    // Once across the two foreign children, so only one of the two level-c calls goes on to that
    // walker's own augment step.
    EXPECT_EQ(1, std::count(got.begin(), got.end(), "__" + P_BMCFG + "lvlc_interface_configuration_parse_augments"));
    // Zero here is what shows the direct route: the entry's own augment step is never entered on
    // the way to the level-c walker.
    EXPECT_EQ(0, std::count(got.begin(), got.end(),
                            "__" + P_OCLACP + "lvla_interfaceconfigurations_interfaceconfiguration_parse_augments"));
}

}  // namespace

namespace {

// Generated handler bodies of the product models (by their "__" name where a hand-written function takes the plain one).
struct GenCase {
    const char *name;
    WalkFn fn;
    // The rows give this as a bare number: the ones named get_config pass 0 and the others pass
    // 10.
    uint32_t op_code;
    bool withhold;  // the configuration-leaf test withholds config leaves
    Spec node;
    // The complete expected output, one journal line for each path added, in the order the handler
    // adds them.
    std::vector<std::string> adds;
};

// Separate from ReadRoots because the parameter type differs: GetParam() returns a GenCase here.
class ProductGenerated : public hosttest::HostTest, public ::testing::WithParamInterface<GenCase> {};

// Calls one handler directly on a node built by itself, with no root walk around it, so the
// expected lines are that handler's output alone.
TEST_P(ProductGenerated, AddsTheirPublishedPaths) {
    const GenCase &c = GetParam();
    yfwhost::Session s(c.op_code);
    // Must be set before the handler runs, since it changes what the handler publishes. For the
    // same system-priority node and request code, the plain row expects the config and state
    // lines, while the withheld row expects the state line only.
    if (c.withhold) {
        s.request()->data_type = YFW_MAP_DATA_TYPE_SELECTIVE;
        s.request()->select_flags[0] = 0x01;
    }
    // Done for every row, including those that publish under /lacp/config and have no interface in
    // their path.
    hosttest::open_interface(s, "Bundle-Ether1");
    yfw_map_node *n = s.build(c.node);
    EXPECT_EQ(0u, c.fn(s.ctx(), n, s.tree()));
    // Full equality: a missing line, an extra one or a changed order all fail. In member_entry,
    // for example, the node holds a member-interface child, yet only the list entry itself may be
    // added.
    EXPECT_EQ(c.adds, hosttest::add_paths());
}

// A whole journal line, shared by the rows below and the global LACP test. The 7 in it has to
// match the value given to the system-priority node, and any change to how add_path lines are
// written has to be repeated here.
const char *kSysPrioCfg =
    "add_path path=/lacp/config/system-priority ns=openconfig-lacp value=7 node=- list=0 flags=0x0 tree=root";
const char *kSysPrioState =
    "add_path path=/lacp/state/system-priority ns=openconfig-lacp value=7 node=- list=0 flags=0x0 tree=root";

// The first three rows run one handler on one node and vary only the request: code 0 gives the
// config path, 10 gives config then state, and 10 with withhold gives state alone. The
// interface-level system-priority handler uses 9 instead of 7, which tells its line apart from the
// global one. member_entry is the row that expects list=1, with no value.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProductGenerated,
    ::testing::Values(
        GenCase{"system_priority_get_config", ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_systempriority, 0, false,
                N("system-priority", "7"), {kSysPrioCfg}},
        GenCase{"system_priority_get", ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_systempriority, 10, false,
                N("system-priority", "7"), {kSysPrioCfg, kSysPrioState}},
        GenCase{"system_priority_withheld", ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_systempriority, 10, true,
                N("system-priority", "7"), {kSysPrioState}},
        GenCase{"period_get", __ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_period, 10, false, N("period", "100"),
                {"add_path path=/lacp/interfaces/interface/config/interval ns=openconfig-lacp value=100 node=- list=0 "
                 "flags=0x0 tree=root",
                 "add_path path=/lacp/interfaces/interface/state/interval ns=openconfig-lacp value=100 node=- list=0 "
                 "flags=0x0 tree=root"}},
        GenCase{"interface_system_priority_get_config", ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvlb_lacp_systempriority,
                0, false, N("system-priority", "9"),
                {"add_path path=/lacp/interfaces/interface/config/system-priority ns=openconfig-lacp value=9 node=- "
                 "list=0 flags=0x0 tree=root"}},
        GenCase{"member_entry", __ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_lacpbundles_members_member, 10, false,
                N("member", {N("member-interface", "Eth0/1/2")}),
                {"add_path path=/lacp/interfaces/interface/members/member ns=openconfig-lacp value=- node=- list=1 "
                 "flags=0x0 tree=root"}},
        GenCase{"bundle_interface", ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_bundle_bundleinterface, 10,
                false, N("bundle-interface", "Bundle-Ether1"),
                {"add_path path=/interfaces/interface/name ns=openconfig-interfaces value=Bundle-Ether1 node=- list=0 "
                 "flags=0x0 tree=root"}}),
    [](const ::testing::TestParamInfo<GenCase> &i) { return std::string(i.param.name); });

// The global LACP root dispatches "system-priority" by its tag whatever its namespace.
TEST(ReadRootsGate, GlobalLacpRootTakesSystemPriorityFromAnyNamespace) {
    yfwhost::reset_all();
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    // Three children, three outcomes: system-priority must publish despite its foreign namespace,
    // system-mac is accepted but adds no path, and unknown has no walker to go to.
    yfw_map_node *top = s.build(N("lacp", {N("system-priority", "7").with_ns("urn:elsewhere"), N("system-mac", "m"),
                                           N("unknown", "u")})
                                    .with_ns(OCIF_NS_BUNDLEMGR_CFG));
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_lacp(s.ctx(), top, s.tree()));
    // The outer parentheses are needed: without them the preprocessor would split the macro
    // argument at the comma inside the braces. The exact match also proves that system-mac and
    // unknown publish nothing.
    EXPECT_EQ((std::vector<std::string>{kSysPrioCfg, kSysPrioState}), hosttest::add_paths());
    // The message comes from the unknown child; the bundlemgr_cfg_lacp row above lists walkers for
    // the other two tags.
    EXPECT_TRUE(hosttest::log_has(3, "Unsupported tag. Ignoring."));
}

}  // namespace
