// Bundle-manager configuration read back: the leaf handlers of bundle
// membership, minimum links, LACP mode, period, system priority and system
// MAC, and the augment walkers of the five bundle-manager containers of an
// interface configuration (bfd, bundle, lacp, bundle-member, mlacp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cfg_read_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_cfg_read.h"
#include "read/cfg_read.h"
#include "yfwhost/host.h"

using cfgreadtest::add_line;
using cfgreadtest::CfgReadTest;
using cfgreadtest::WalkFn;
using yfwhost::N;
using yfwhost::Spec;

namespace {

// The module name belongs to the node, not to its parent: aggregate-id is expected under
// openconfig-if-aggregate although the ethernet and config containers above it are expected under
// openconfig-if-ethernet, because the aggregate model augments the leaf into them.
const char *kAgg = "openconfig-if-aggregate";
const char *kEthMod = "openconfig-if-ethernet";
const char *kLacpMod = "openconfig-lacp";

// One call of one leaf handler. Rows with op_code 10 expect the state paths besides the config
// paths, rows with 0 expect config paths at most.
struct LeafCase {
    const char *name;
    WalkFn fn;
    uint32_t op_code;
    // When true, the config leaf must not appear. A bundle-id of "5" with op_code 10 then still
    // writes ethernet, state and the state aggregate-id, while with op_code 0 nothing is left to
    // write and not even the ethernet container may be added.
    bool withhold;
    Spec leaf;
    // The full expected list of adds in call order, parents before children. Each line holds path,
    // module, value and flags, with "-" as the value of a container; the /lacp rows leave the
    // flags to add_line's default.
    std::vector<std::string> adds;
};

class BundleLeaf : public CfgReadTest, public ::testing::WithParamInterface<LeafCase> {};

// The whole list is compared, so an extra, missing or reordered add fails the row just as a wrong
// value does.
TEST_P(BundleLeaf, WritesItsPublishedLeaves) {
    const LeafCase &c = GetParam();
    start(c.op_code, c.withhold);
    open_interface();
    // Zero is also expected from the rows whose leaf has no value: a handler treats that as
    // nothing to map and not as an error, and the list of adds stays empty.
    EXPECT_EQ(0u, run(c.fn, c.leaf));
    EXPECT_EQ(c.adds, hosttest::add_paths());
}

// Short names for the handlers under test. The tables store them as WalkFn, so a handler whose
// signature no longer fits stops the build here instead of failing at run time.
constexpr auto kBundleId = ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_bundlemember_id_bundleid;
constexpr auto kMinLinks = ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_bundle_minimumactive_links;
// The match on the mode is exact: "on" gives STATIC, while "On" and "on " with a trailing blank
// both give LACP. Trimming or folding case in the handler would break those rows.
constexpr auto kMode = ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_mode;
// "true" maps to FAST; both "false" and a number such as "100" map to SLOW, so a numeric period is
// not an error and its value is not carried over.
constexpr auto kPeriod = ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_period;
// The same source leaf name, system-priority, has two handlers with different targets: this one
// writes below /lacp/config, the next one below /lacp/interfaces/interface/config. Swapping them
// would put an interface's setting on the whole system.
constexpr auto kGlobalPrio = ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_systempriority;
constexpr auto kIfPrio = ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvlb_lacp_systempriority;
constexpr auto kIfMac = ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvlb_lacp_systemmac;

// A std::string and not a char pointer, because the rows below build the config and state
// container paths from it with +.
const std::string kEthC = "/interfaces/interface/ethernet";
// The value is "Bundle-Ether" followed by the bundle id, so "1" becomes "Bundle-Ether1". The
// result is cut to 63 characters: with an id of 60 sevens the 12 characters of the prefix leave
// room for 51 digits, and the last 9 are dropped without an error.
const std::string kAggIdCfg = "/interfaces/interface/ethernet/config/aggregate-id";
const std::string kAggIdState = "/interfaces/interface/ethernet/state/aggregate-id";
const std::string kMinCfg = "/interfaces/interface/aggregation/config/min-links";
const std::string kMinState = "/interfaces/interface/aggregation/state/min-links";
const std::string kIntCfg = "/lacp/interfaces/interface/config/interval";
const std::string kIntState = "/lacp/interfaces/interface/state/interval";

// Each name becomes part of the test's name through the lambda at the end, so it must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Handlers, BundleLeaf,
    ::testing::Values(
        LeafCase{"bundle_id_get_config", kBundleId, 0, false, N("bundle-id", "1"),
                 {add_line(kEthC, kEthMod, "-", "0x1"), add_line(kEthC + "/config", kEthMod, "-", "0x1"),
                  add_line(kAggIdCfg, kAgg, "Bundle-Ether1", "0x1")}},
        LeafCase{"bundle_id_get", kBundleId, 10, false, N("bundle-id", "1"),
                 {add_line(kEthC, kEthMod, "-", "0x1"), add_line(kEthC + "/config", kEthMod, "-", "0x1"),
                  add_line(kAggIdCfg, kAgg, "Bundle-Ether1", "0x1"), add_line(kEthC + "/state", kEthMod, "-", "0x1"),
                  add_line(kAggIdState, kAgg, "Bundle-Ether1", "0x1")}},
        LeafCase{"bundle_id_withheld_get", kBundleId, 10, true, N("bundle-id", "5"),
                 {add_line(kEthC, kEthMod, "-", "0x1"), add_line(kEthC + "/state", kEthMod, "-", "0x1"),
                  add_line(kAggIdState, kAgg, "Bundle-Ether5", "0x1")}},
        LeafCase{"bundle_id_withheld_get_config_leaves_no_empty_container", kBundleId, 0, true, N("bundle-id", "5"),
                 {}},
        LeafCase{"bundle_id_long_is_cut_to_63", kBundleId, 0, false, N("bundle-id", std::string(60, '7')),
                 {add_line(kEthC, kEthMod, "-", "0x1"), add_line(kEthC + "/config", kEthMod, "-", "0x1"),
                  add_line(kAggIdCfg, kAgg, "Bundle-Ether" + std::string(51, '7'), "0x1")}},
        LeafCase{"min_links_get", kMinLinks, 10, false, N("links", "2"),
                 {add_line(kMinCfg, kAgg, "2", "0x1"), add_line(kMinState, kAgg, "2", "0x1")}},
        LeafCase{"min_links_withheld", kMinLinks, 10, true, N("links", "2"), {add_line(kMinState, kAgg, "2", "0x1")}},
        LeafCase{"mode_on", kMode, 0, false, N("mode", "on"),
                 {add_line("/interfaces/interface/aggregation/config/lag-type", kAgg, "STATIC", "0x1")}},
        LeafCase{"mode_capital_on", kMode, 0, false, N("mode", "On"),
                 {add_line("/interfaces/interface/aggregation/config/lag-type", kAgg, "LACP", "0x1")}},
        LeafCase{"mode_on_blank", kMode, 10, false, N("mode", "on "),
                 {add_line("/interfaces/interface/aggregation/config/lag-type", kAgg, "LACP", "0x1"),
                  add_line("/interfaces/interface/aggregation/state/lag-type", kAgg, "LACP", "0x1")}},
        LeafCase{"period_true_is_fast", kPeriod, 10, false, N("period", "true"),
                 {add_line(kIntCfg, kLacpMod, "FAST"), add_line(kIntState, kLacpMod, "FAST")}},
        LeafCase{"period_number_is_slow", kPeriod, 0, false, N("period", "100"), {add_line(kIntCfg, kLacpMod, "SLOW")}},
        LeafCase{"period_false_is_slow", kPeriod, 0, false, N("period", "false"),
                 {add_line(kIntCfg, kLacpMod, "SLOW")}},
        LeafCase{"global_priority_get", kGlobalPrio, 10, false, N("system-priority", "100"),
                 {add_line("/lacp/config/system-priority", kLacpMod, "100"),
                  add_line("/lacp/state/system-priority", kLacpMod, "100")}},
        LeafCase{"interface_priority", kIfPrio, 0, false, N("system-priority", "9"),
                 {add_line("/lacp/interfaces/interface/config/system-priority", kLacpMod, "9")}},
        LeafCase{"interface_mac_get", kIfMac, 10, false, N("system-mac", "00:11:22:33:44:55"),
                 {add_line("/lacp/interfaces/interface/config/system-id-mac", kLacpMod, "00:11:22:33:44:55"),
                  add_line("/lacp/interfaces/interface/state/system-id-mac", kLacpMod, "00:11:22:33:44:55")}},
        LeafCase{"bundle_id_without_value", kBundleId, 10, false, N("bundle-id"), {}},
        LeafCase{"min_links_without_value", kMinLinks, 10, false, N("links"), {}},
        LeafCase{"mode_without_value", kMode, 10, false, N("mode"), {}},
        LeafCase{"period_without_value", kPeriod, 10, false, N("period"), {}},
        LeafCase{"port_activity_writes_nothing",
                 ymap_qo_ocif_zarvokelqvbundlemgrcfg_man_leaf_lvla_bundlemember_id_portactivity, 10, false,
                 N("port-activity", "active"), {}}),
    [](const ::testing::TestParamInfo<LeafCase> &i) { return std::string(i.param.name); });

using BundleRead = CfgReadTest;

// A handler that makes several adds must go on after a failed one and still return the first
// error. Returning the result of the last add would lose it, since every later add succeeds here.
TEST_F(BundleRead, AFailedAddIsNotHiddenByALaterSuccess) {
    const WalkFn fns[] = {kBundleId, kMinLinks, kMode, kPeriod, kGlobalPrio, kIfPrio, kIfMac};
    for (WalkFn fn : fns) {
        // Each handler starts from a clean host, so the adds counted below are its own and not
        // those of the handlers before it. The reset is why start and open_interface are repeated
        // inside the loop.
        yfwhost::reset_all();
        start(YFW_MAP_OP_CODE_GET);
        open_interface();
        // Set up after open_interface and directly before the run, so that the one failure falls
        // on the handler.
        yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x3131u, 1);  // the first add of the handler
        // The handlers go by the value and not by the tag: a leaf called "leaf" with the value
        // "on" makes all seven of them write.
        EXPECT_EQ(0x3131u, run(fn, N("leaf", "on")));
        // The failed add is counted too. Minimum links makes just two adds, config and state, so
        // both must be in the list even though the first one failed.
        EXPECT_GE(hosttest::add_paths().size(), 2u);  // the later adds were still made
    }
}

// The leaf handlers reject a null node before writing, while the three default handlers accept
// null for both node and tree and answer 0.
TEST_F(BundleRead, HandlersRefuseAMissingNodeOrTreeAndDefaultsDoNot) {
    // Port activity joins the list here but not in the failed-add test, because it makes no adds
    // that could fail.
    const WalkFn fns[] = {kBundleId, kMinLinks, kMode, kPeriod, kGlobalPrio, kIfPrio, kIfMac,
                          ymap_qo_ocif_zarvokelqvbundlemgrcfg_man_leaf_lvla_bundlemember_id_portactivity};
    start(YFW_MAP_OP_CODE_GET);
    open_interface();
    // Called directly, since run builds its node from a Spec and so cannot pass a null one.
    for (WalkFn fn : fns) EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, fn(s().ctx(), nullptr, s().tree()));
    // Exactly one log text per refusal, so eight handlers give eight. A new entry in the array
    // raises the expected count by itself.
    EXPECT_EQ(sizeof fns / sizeof fns[0], hosttest::log_texts(0).size());
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvbundlemgrcfg_duck_map_leaf(s().ctx(), nullptr, nullptr));
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvbundlemgrcfg_duck_map_container(s().ctx(), nullptr, 0, nullptr));
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvbundlemgrcfg_duck_map_list(s().ctx(), nullptr, nullptr));
    EXPECT_TRUE(hosttest::add_paths().empty());
}

// ------------------------------------------------------------ augment walkers

Spec bm(const char *tag, std::initializer_list<Spec> kids) { return N(tag, kids).with_ns(OCIF_NS_BUNDLEMGR_CFG); }

// One call of an augment walker on a whole container. Only paths are listed, in the order the
// children are walked; the values are covered by the leaf rows above.
struct WalkCase {
    const char *name;
    WalkFn fn;
    Spec node;
    std::vector<std::string> paths;
};

class BundleWalk : public CfgReadTest, public ::testing::WithParamInterface<WalkCase> {};

// The operation is get-config, so a mapped leaf shows up with its config path alone.
TEST_P(BundleWalk, WalksItsContainerAndMapsOnlyItsMappedLeaves) {
    const WalkCase &c = GetParam();
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    open_interface();
    EXPECT_EQ(0u, run(c.fn, c.node));
    EXPECT_EQ(c.paths, added_paths());
    // Every node pushed on the hierarchy during the walk must be popped again, also when the
    // container was ignored or had no children.
    EXPECT_EQ(0u, s().hierarchy_depth());
}

// Each walker handles one container: A bfd, B bundle, C lacp, D bundle-member, E mlacp. Given
// another one's container it returns 0 and writes nothing, so a node can be offered to a walker
// that does not own it.
constexpr auto kLvlA = ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvla_interface_configuration;
constexpr auto kLvlB = ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvlb_interface_configuration;
constexpr auto kLvlC = ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvlc_interface_configuration;
constexpr auto kLvlD = ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvld_interface_configuration;
constexpr auto kLvlE = ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvle_interface_configuration;

// Fills both address families, so the walk enters every nested bfd container. The child "x" of
// ipv6-timers is the only one from a foreign namespace, and the last test counts on there being
// exactly one.
Spec full_bfd() {
    return bm("bfd", {N("mode", "ietf"),
                      N("address-family",
                        {N("ipv4", {N("echo", {N("min-interval", "15")}),
                                    N("timers", {N("nbor-unconfig-timer", "60"), N("start-timer", "30")}),
                                    N("interval", "150"), N("detection-multiplier", "3"),
                                    N("destination-address", "10.0.0.1"), N("fast-detect", "true")}),
                         N("ipv6", {N("ipv6-timers", {N("ipv6-nbor-unconfig-timer", "60"), N("ipv6-start-timer", "30"),
                                                      N("x", "1").with_ns("urn:elsewhere")}),
                                    N("ipv6-destination-address", "::1"), N("ipv6-detection-multiplier", "3"),
                                    N("ipv6-fast-detect", "true"), N("ipv6-interval", "150")})})});
}

// The bundle row shows how narrow the mapping is: minimum-active/links writes min-links, while
// maximum-active, which holds a links leaf of its own, writes nothing. A container without
// children is valid and returns 0, unlike one with a child count but no array, which the next test
// covers.
INSTANTIATE_TEST_SUITE_P(
    Levels, BundleWalk,
    ::testing::Values(
        WalkCase{"a_bfd_maps_nothing", kLvlA, full_bfd(), {}},
        WalkCase{"a_bfd_of_any_namespace", kLvlA, N("bfd", {N("mode", "x")}).with_ns("urn:elsewhere"), {}},
        WalkCase{"a_other_bundle_manager_tag", kLvlA, bm("bundle", {N("minimum-active", {N("links", "2")})}), {}},
        WalkCase{"b_minimum_links_only",
                 kLvlB,
                 bm("bundle", {N("bundle-load-balancing", {N("hash-function", {N("hash-type", "src-ip"),
                                                                               N("hash-value", "1")}),
                                                           N("localize-links", "true")}),
                               N("maximum-active", {N("links", {N("links", "8"), N("max-active-links-mode", "x")})}),
                               N("minimum-active", {N("bandwidth", "100"), N("links", "2"),
                                                    N("y", "1").with_ns("urn:elsewhere")}),
                               N("shutdown"), N("wait-while", "10")}),
                 {"/interfaces/interface/aggregation/config/min-links"}},
        WalkCase{"b_childless_bundle", kLvlB, bm("bundle", {}), {}},
        WalkCase{"b_lacp_is_not_its_own", kLvlB, bm("lacp", {N("mode", "on")}), {}},
        WalkCase{"c_lacp_settings",
                 kLvlC,
                 bm("lacp", {N("system-priority", "7"), N("period", "true"), N("mode", "on"),
                             N("system-mac", "00:01:02:03:04:05"), N("collector-max-delay", "1"),
                             N("lacp-nonrevertive"), N("fast-switchover"), N("suppress-flaps", "1"),
                             N("period-short", "1"), N("churn-logging", "x"),
                             N("timeout", {N("rx-default", "3"), N("actor-churn", "4"), N("partner-churn", "5")}),
                             N("zarvo-extensions", {N("zarvo-ext", "1"), N("zarvo-ext-type", "2")})}),
                 {"/lacp/interfaces/interface/config/system-priority", "/lacp/interfaces/interface/config/interval",
                  "/interfaces/interface/aggregation/config/lag-type",
                  "/lacp/interfaces/interface/config/system-id-mac"}},
        WalkCase{"c_other_module", kLvlC, N("ethernet", {N("speed", "1")}).with_ns(OCIF_NS_ETH_CFG), {}},
        WalkCase{"c_bundle_is_not_its_own", kLvlC, bm("bundle", {N("minimum-active", {N("links", "2")})}), {}},
        WalkCase{"d_bundle_member",
                 kLvlD,
                 bm("bundle-member", {N("port-priority", "1"), N("id", {N("port-activity", "on"), N("bundle-id", "3")})}),
                 {"/interfaces/interface/ethernet", "/interfaces/interface/ethernet/config",
                  "/interfaces/interface/ethernet/config/aggregate-id"}},
        WalkCase{"d_childless_id", kLvlD, bm("bundle-member", {N("id")}), {}},
        WalkCase{"d_bfd_is_ignored", kLvlD, full_bfd(), {}},
        WalkCase{"d_mlacp_is_ignored", kLvlD, bm("mlacp", {N("iccp-group", "1")}), {}},
        WalkCase{"e_mlacp_maps_nothing",
                 kLvlE,
                 bm("mlacp", {N("maximize", {N("maximize-by", "links"), N("link-threshold", "2"),
                                             N("bandwidth-threshold", "3")}),
                              N("port-priority", "1"), N("recovery-delay", "2"), N("switchover-type", "x"),
                              N("iccp-group", "1")}),
                 {}}),
    [](const ::testing::TestParamInfo<WalkCase> &i) { return std::string(i.param.name); });

// The error arises two levels below bfd and must pass up through address-family unchanged, with
// each level popping its own node on the way out.
TEST_F(BundleRead, AMissingChildArrayInsideTheBfdSubtreeFailsAndEveryPushIsPopped) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    open_interface();
    // Built by hand instead of through run, because the node has to be damaged between building
    // and walking.
    yfw_map_node *bfd = s().build(bm("bfd", {N("address-family", {N("ipv4", {N("interval", "1"), N("fast-detect", "t")})})}));
    bfd->children[0].children[0].children = nullptr;  // "ipv4": a count and no array
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, kLvlA(s().ctx(), bfd, s().tree()));
    EXPECT_TRUE(hosttest::log_has(0, "Failed to get subtrees!"));
    EXPECT_EQ(0u, s().hierarchy_depth());
}

// The walk stops at the bad child and does not undo earlier work: system-priority stays written,
// and period, which follows the bad child, is never reached.
TEST_F(BundleRead, AChildWithoutTagEndsTheWalkAfterWhatWasWritten) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    open_interface();
    yfw_map_node *lacp = s().build(bm("lacp", {N("system-priority", "7"), N("x"), N("period", "true")}));
    lacp->children[1].tag = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, kLvlC(s().ctx(), lacp, s().tree()));
    EXPECT_EQ(std::vector<std::string>{"/lacp/interfaces/interface/config/system-priority"}, added_paths());
    EXPECT_EQ(0u, s().hierarchy_depth());
}

// One hook per container of the bfd subtree plus one for the interface configuration itself. They
// map nothing, but still check their arguments.
TEST_F(BundleRead, TheEightBfdAugmentsHooksAnswerZeroAndRefuseMissingArguments) {
    const WalkFn hooks[] = {
        ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_interface_configuration_parse_augments,
        ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_bfd_parse_augments,
        ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_bfd_addressfamily_parse_augments,
        ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_bfd_addressfamily_ipv6_parse_augments,
        ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_bfd_ipv6_ipv6timers_parse_augments,
        ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_bfd_addressfamily_ipv4_parse_augments,
        ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_bfd_ipv4_echo_parse_augments,
        ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_bfd_ipv4_timers_parse_augments,
    };
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    open_interface();
    yfw_map_node *n = s().build(N("x", "1").with_ns("urn:elsewhere"));
    for (WalkFn h : hooks) {
        EXPECT_EQ(0u, h(s().ctx(), n, s().tree()));
        EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, h(s().ctx(), nullptr, s().tree()));
    }
    // Eight texts for sixteen calls: each refusal logs once and the calls that answer 0 log
    // nothing here.
    EXPECT_EQ(8u, hosttest::log_texts(0).size());
}

TEST_F(BundleRead, AForeignChildInsideBfdGoesToItsContainersHook) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    open_interface();
    // Tracing must be on before the walk, as the records are the only sign of the hook call: it
    // writes no path and returns 0.
    yfwhost::set_lstrace(s().ctx(), true);
    EXPECT_EQ(0u, run(kLvlA, full_bfd()));
    size_t n = 0;
    // A record counts only if it names the hook and is its Start record, so one call is not
    // counted again by its other records. The single foreign child must give exactly one.
    for (const std::string &r : yfwhost::trace_records())
        if (r.find("__ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_bfd_ipv6_ipv6timers_parse_augments") != std::string::npos &&
            r.find(",Start") != std::string::npos)
            ++n;
    EXPECT_EQ(1u, n);
}

}  // namespace
