// The handlers of the lacp-bundles read called one by one: each mapped leaf
// adds its published path with the native text unchanged, the actor port
// state becomes six state words (or nothing), handlers with several adds make
// them all and return the first failure, and the functions that nothing in the
// library calls answer as their callers outside it expect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "read/bundlemgr_oper_lacpbundles.h"
#include "yfwhost/host.h"

using yfwhost::N;
using yfwhost::Spec;

namespace {

using LeafFn = uint32_t (*)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);

// MultiAdd arms this code and expects it back unchanged, so a handler that swapped it for an error
// of its own would fail the test.
constexpr uint32_t kFault = 0x5151u;
// The paths in the journal carry no list keys, so the expected text is the same whichever bundle
// and member are open.
const std::string kMemberState = "/lacp/interfaces/interface/members/member/state/";

// "add_path path=<path> ns=<module> value=<value> node=- list=0 flags=<flags> tree=root"
std::string add_line(const std::string &path, const char *module, const std::string &value, const char *flags = "0x0") {
    // The result is compared as a whole string, so a change in the module, the value text or the
    // flags fails a test, not only a wrong path. The fixed "node=-" and "list=0" fit value leaves;
    // the list entry of the bundle_body case is spelled out by hand because it has list=1 and no
    // value.
    return "add_path path=" + path + " ns=" + module + " value=" + value + " node=- list=0 flags=" + flags +
           " tree=root";
}
// The leaf may hold a further level: "counters/lacp-in-pkts" becomes
// /lacp/interfaces/interface/members/member/state/counters/lacp-in-pkts. The default flags fit
// leaves whose native text is copied; the six port state words are added with 0x1 and must say so.
std::string lacp_state(const std::string &leaf, const std::string &value, const char *flags = "0x0") {
    return add_line(kMemberState + leaf, "openconfig-lacp", value, flags);
}

// What a bundle entry and one of its members open before the member's leaves are handled: the bundle's
// LACP interface with the member below it, and the bundle's interface entry, whose trim prefix is left in
// force.  The journal then starts afresh.
void open_member(yfwhost::Session &s) {
    // The returned entry is kept because the member has to be opened below it. A fatal assertion
    // in this helper leaves only the helper, not the test that called it, so a failed setup is
    // reported and the test still runs on.
    yfw_map_datatree *lacp = hosttest::open_entry(s, "/lacp/interfaces/interface", "name", "Bundle-Ether1", OCIF_NS_OC_LACP);
    ASSERT_NE(nullptr, hosttest::open_entry(s, "/members/member", "interface", "Eth0/1/2", OCIF_NS_OC_LACP, lacp));
    ASSERT_NE(nullptr, hosttest::open_entry(s, "/interfaces/interface", "name", "Bundle-Ether1", OCIF_NS_OC_INTERFACES));
    // Done after the bundle's interface entry has been opened.
    ASSERT_EQ(0u, yfw_map_copy_trim_path_list_ctx(s.ctx(), "/interfaces/interface"));
    // Without this, whatever the setup recorded could mix with the add lines that the tests
    // compare in full.
    yfwhost::journal_clear();
}

// One handler call and what it must leave in the journal. The same case serves both MappedLeaf
// tests, so its handler must accept the node and also refuse a missing node or tree.
struct LeafCase {
    // Becomes part of the test's name, so it has to be unique within the suite and made of
    // letters, digits and underscores.
    const char *name;
    LeafFn fn;
    // Only a description: a test turns it into a node with the build() of its own session, so a
    // case holds no node that outlives a session.
    Spec node;
    // Complete journal lines in the order of the calls. An empty list means that the handler
    // succeeds and adds nothing, which is not the same as a failure.
    std::vector<std::string> adds;
};

class MappedLeaf : public hosttest::HostTest, public ::testing::WithParamInterface<LeafCase> {};

// The handler is called directly, without the walkers, so open_member() first provides the entries
// that a walk would have opened. Comparing the complete list catches a surplus or reordered add as
// well as a missing one.
TEST_P(MappedLeaf, AddsItsPublishedPathWithTheNativeText) {
    const LeafCase &c = GetParam();
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    open_member(s);
    EXPECT_EQ(0u, c.fn(s.ctx(), s.build(c.node), s.tree()));
    EXPECT_EQ(c.adds, hosttest::add_paths());
}

// No entries are opened here, since the arguments have to be refused before anything is added.
// This holds even for the handlers that map nothing, which sets them apart from the defaults
// tested at the end: those answer 0 to the same null arguments.
TEST_P(MappedLeaf, RequiresNodeAndTree) {
    const LeafCase &c = GetParam();
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, c.fn(s.ctx(), nullptr, s.tree()));
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, c.fn(s.ctx(), s.build(c.node), nullptr));
    EXPECT_TRUE(hosttest::add_paths().empty());
    EXPECT_TRUE(hosttest::log_has(0, "Invalid arguments passed!"));
}

// The values are picked so that a conversion would show: "0118" would lose its zero if parsed and
// printed again, 18446744073709551615 is the largest unsigned 64-bit number, and "0x1" would
// change if rewritten in decimal. One native leaf may feed two paths, as the 7 of illegal_packets
// does, unknown-errors first. The actor port state appears twice: its handler turns 61 into words,
// while the function with the leading underscores adds the text "61" to the same six leaves.
INSTANTIATE_TEST_SUITE_P(
    LacpBundles, MappedLeaf,
    ::testing::Values(
        LeafCase{"member_interface",
                 ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_member_memberinterface,
                 N("member-interface", "Eth0/1/2"),
                 {lacp_state("interface", "Eth0/1/2")}},
        LeafCase{"lacpdus_received",
                 ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_counters_lacpdusreceived,
                 N("lacpd-us-received", "18446744073709551615"),
                 {lacp_state("counters/lacp-in-pkts", "18446744073709551615")}},
        LeafCase{"lacpdus_transmitted",
                 ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_counters_lacpdustransmitted,
                 N("lacpd-us-transmitted", "0118"),
                 {lacp_state("counters/lacp-out-pkts", "0118")}},
        LeafCase{"illegal_packets",
                 ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_counters_illegalpacketsreceived,
                 N("illegal-packets-received", "7"),
                 {lacp_state("counters/lacp-unknown-errors", "7"), lacp_state("counters/lacp-errors", "7")}},
        LeafCase{"excess_lacpdus",
                 ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_counters_excesslacpdusreceived,
                 N("excess-lacpd-us-received", "1"),
                 {lacp_state("counters/lacp-rx-errors", "1")}},
        LeafCase{"actor_oper_key",
                 ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_linkdata_actoroperationalkey,
                 N("actor-operational-key", "0x1"),
                 {lacp_state("oper-key", "0x1")}},
        LeafCase{"partner_mac",
                 ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_linkdata_partnersystemmacaddress,
                 N("partner-system-mac-address", "00:aa:bb:cc:dd:ee"),
                 {lacp_state("partner-id", "00:aa:bb:cc:dd:ee")}},
        LeafCase{"partner_oper_key",
                 ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_linkdata_partneroperationalkey,
                 N("partner-operational-key", "7"),
                 {lacp_state("partner-key", "7")}},
        LeafCase{"member_mac_address_b",
                 ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvlb_lacpbundles_macaddress_address,
                 N("address", "00:11:22:33:44:55"),
                 {lacp_state("system-id", "00:11:22:33:44:55")}},
        LeafCase{"bandwidth_unchanged",
                 ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_member_bandwidth,
                 N("bandwidth", "10000000"),
                 {add_line("/interfaces/interface/aggregation/state/lag-speed", "openconfig-if-aggregate", "10000000",
                           "0x1")}},
        LeafCase{"bundle_interface_unconverted",
                 ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_bundle_bundleinterface,
                 N("bundle-interface", "Bundle_Ether1"),
                 {add_line("/interfaces/interface/name", "openconfig-interfaces", "Bundle_Ether1")}},
        LeafCase{"actor_port_state",
                 ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_linkdata_actorportstate,
                 N("actor-port-state", "61"),
                 {lacp_state("activity", "ACTIVE", "0x1"), lacp_state("timeout", "LONG", "0x1"),
                  lacp_state("synchronization", "IN_SYNC", "0x1"), lacp_state("aggregatable", "true", "0x1"),
                  lacp_state("collecting", "true", "0x1"), lacp_state("distributing", "true", "0x1")}},
        // The two generated handlers of the bundle data that map nothing.
        LeafCase{"bundle_mac_address_a",
                 ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_macaddress_address,
                 N("address", "00:11:22:33:44:66"),
                 {}},
        LeafCase{"minimum_active_links",
                 ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_actorbundledata_minimumactivelinks,
                 N("minimum-active-links", "2"),
                 {}},
        // Exported, called by nothing in the library.
        LeafCase{"bundle_body",
                 __ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_lacpbundles_bundles_bundle,
                 N("bundle", {N("bundle-interface", "Bundle-Ether1")}),
                 {"add_path path=/interfaces/interface ns=openconfig-interfaces value=- node=- list=1 flags=0x0 "
                  "tree=root"}},
        LeafCase{"actor_port_state_body",
                 __ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_linkdata_actorportstate,
                 N("actor-port-state", "61"),
                 {lacp_state("activity", "61"), lacp_state("timeout", "61"), lacp_state("synchronization", "61"),
                  lacp_state("aggregatable", "61"), lacp_state("collecting", "61"), lacp_state("distributing", "61")}},
        LeafCase{"man_leaf_member_name",
                 ymap_qo_ocif_zarvokelqvbundlemgroper_man_leaf_lvla_lacpbundles_member_memberinterface,
                 N("member-interface", "Eth0/1/2"),
                 {add_line("/interfaces/interface/aggregation/lacp/members/member/name", "openconfig-if-aggregate",
                           "Eth0/1/2", "0x1")}},
        LeafCase{"man_leaf_bundle_members_member",
                 ymap_qo_ocif_zarvokelqvbundlemgroper_man_leaf_lvla_lacpbundlemembers_member_memberinterface,
                 N("member-interface", "Eth0/1/2"),
                 {}}),
    [](const ::testing::TestParamInfo<LeafCase> &i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- actor port state

struct PortStateCase {
    // Names the test, under the same rules as the name of a LeafCase.
    const char *name;
    // A null pointer and "" are separate cases: the first builds a leaf with no value, the second
    // one with an empty value. Both must add nothing.
    const char *value;  // none: a leaf without value
    // activity, timeout, synchronization, aggregatable, collecting, distributing; empty: nothing added
    std::vector<const char *> words;
};

class PortState : public hosttest::HostTest, public ::testing::WithParamInterface<PortStateCase> {};

// Text that is no octet is dropped without an error: the handler returns 0 for it too, and only
// the empty list of adds tells it from a valid value.
TEST_P(PortState, SixWordsOfAnOctetOrNothing) {
    const PortStateCase &c = GetParam();
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    open_member(s);
    yfw_map_node *n = s.build(c.value != nullptr ? N("actor-port-state", c.value) : N("actor-port-state"));
    EXPECT_EQ(0u,
              ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_linkdata_actorportstate(s.ctx(), n, s.tree()));
    std::vector<std::string> want;
    // This is the order of the adds, not of the bits: in the LACP state octet aggregation (value
    // 4) comes before synchronization (value 8).
    const char *leaves[] = {"activity", "timeout", "synchronization", "aggregatable", "collecting", "distributing"};
    // Runs over the words of the case, so a case without words expects no add at all. A case must
    // not list more than six, the size of leaves.
    for (size_t i = 0; i < c.words.size(); ++i) want.push_back(lacp_state(leaves[i], c.words[i], "0x1"));
    EXPECT_EQ(want, hosttest::add_paths());
}

// 61 is 1+4+8+16+32: the bit of value 2 is clear, so timeout is LONG, and 63 sets it and gives
// SHORT. 255 reads like 63, as the two top bits have no leaf. Range is checked on the whole
// number: 317 is 256+61 and -1 would become 255 if cut to eight bits, yet both add nothing.
// Leading white space and one sign are accepted, so "-0" counts as 0, but anything after the
// digits, even a blank, rejects the text.
INSTANTIATE_TEST_SUITE_P(
    LacpBundles, PortState,
    ::testing::Values(PortStateCase{"v2", "2", {"PASSIVE", "SHORT", "OUT_SYNC", "false", "false", "false"}},
                      PortStateCase{"v61", "61", {"ACTIVE", "LONG", "IN_SYNC", "true", "true", "true"}},
                      PortStateCase{"v63", "63", {"ACTIVE", "SHORT", "IN_SYNC", "true", "true", "true"}},
                      PortStateCase{"v255", "255", {"ACTIVE", "SHORT", "IN_SYNC", "true", "true", "true"}},
                      PortStateCase{"v0", "0", {"PASSIVE", "LONG", "OUT_SYNC", "false", "false", "false"}},
                      PortStateCase{"leading_zeros", "0061", {"ACTIVE", "LONG", "IN_SYNC", "true", "true", "true"}},
                      PortStateCase{"no_value", nullptr, {}}, PortStateCase{"empty", "", {}},
                      PortStateCase{"text", "abc", {}}, PortStateCase{"trailing_text", "61x", {}},
                      PortStateCase{"leading_blank", " 61", {"ACTIVE", "LONG", "IN_SYNC", "true", "true", "true"}},
                      PortStateCase{"leading_white_space", "\t\n\v\f\r 63",
                                    {"ACTIVE", "SHORT", "IN_SYNC", "true", "true", "true"}},
                      PortStateCase{"plus_sign", "+61", {"ACTIVE", "LONG", "IN_SYNC", "true", "true", "true"}},
                      PortStateCase{"blank_then_sign", " +2", {"PASSIVE", "SHORT", "OUT_SYNC", "false", "false", "false"}},
                      PortStateCase{"minus_zero", "-0", {"PASSIVE", "LONG", "OUT_SYNC", "false", "false", "false"}},
                      PortStateCase{"out_of_range", "317", {}}, PortStateCase{"just_above", "256", {}},
                      PortStateCase{"negative", "-1", {}}, PortStateCase{"sign_alone", "+", {}},
                      PortStateCase{"blank_alone", " ", {}}, PortStateCase{"blank_after_sign", "+ 61", {}},
                      PortStateCase{"two_signs", "+-61", {}}, PortStateCase{"trailing_blank", "61 ", {}},
                      PortStateCase{"long_digits", "99999999999999999999999", {}}),
    [](const ::testing::TestParamInfo<PortStateCase> &i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- first failure of several adds

struct MultiAddCase {
    // Names the test, under the same rules as the name of a LeafCase.
    const char *name;
    LeafFn fn;
    Spec node;
    // The number of adds attempted, the failing one included.
    size_t adds;
};

// Has its own small table because the fault hits the first add, so a handler that adds nothing
// could not show it.
class MultiAdd : public hosttest::HostTest, public ::testing::WithParamInterface<MultiAddCase> {};

// A handler must not stop at a failed add, so that one refused leaf does not cost the others, and
// must still report the failure.
TEST_P(MultiAdd, EveryAddIsMadeAndTheFirstFailureReturned) {
    const MultiAddCase &c = GetParam();
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    yfw_map_node *n = s.build(c.node);
    // The count of 1 makes only the first add fail. With the port state 61 the other five then
    // succeed, so a handler that returned the result of its last add would answer 0 and be caught
    // here.
    yfwhost::fail("yfw_map_datatree_add_path_flagged", kFault, 1);
    EXPECT_EQ(kFault, c.fn(s.ctx(), n, s.tree()));
    // The failed add is journaled as well: 6 for the port state means one failure followed by five
    // further calls.
    EXPECT_EQ(c.adds, hosttest::add_paths().size());
    // Shows that the fault was really met, and by one call only.
    EXPECT_EQ(1u, hosttest::journal_count(" fault="));
}

// The first two cases make several adds. The last two make a single one and check that its failure
// is passed on in the plain case too.
INSTANTIATE_TEST_SUITE_P(
    LacpBundles, MultiAdd,
    ::testing::Values(
        MultiAddCase{"actor_port_state",
                     ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_linkdata_actorportstate,
                     N("actor-port-state", "61"), 6},
        MultiAddCase{"illegal_packets",
                     ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_counters_illegalpacketsreceived,
                     N("illegal-packets-received", "7"), 2},
        MultiAddCase{"man_leaf_member_name",
                     ymap_qo_ocif_zarvokelqvbundlemgroper_man_leaf_lvla_lacpbundles_member_memberinterface,
                     N("member-interface", "Eth0/1/2"), 1},
        MultiAddCase{"member_interface",
                     ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_member_memberinterface,
                     N("member-interface", "Eth0/1/2"), 1}),
    [](const ::testing::TestParamInfo<MultiAddCase> &i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- defaults

class Defaults : public hosttest::HostTest {};

// The model's defaults check nothing, write nothing and trace only "End"; a
// name bound to one answers as it does.
TEST_F(Defaults, AnswerZeroWithoutNodeOrTreeAndTraceOnlyEnd) {
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    // Null node and null tree are passed on purpose: a default looks at neither, unlike the mapped
    // handlers, which return YFW_MAP_ERR_INVALID_ARGS.
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvbundlemgroper_duck_map_container(s.ctx(), nullptr, 0, nullptr));
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvbundlemgroper_duck_map_list(s.ctx(), nullptr, nullptr));
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvbundlemgroper_duck_map_leaf(s.ctx(), nullptr, nullptr));
    // From here on the handlers have names of their own but behave as the container, list and leaf
    // defaults above. The 3 in place of 0 shows that the number makes no difference to the answer.
    EXPECT_EQ(0u,
              ymap_qo_ocif_zarvokelqvbundlemgroper_cont_lvla_lacpbundles_member_counters(s.ctx(), nullptr, 3, nullptr));
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_lacpbundles_actorbundledata_bfdconfig(s.ctx(), nullptr,
                                                                                                       nullptr));
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_linkdata_partnerportstate(s.ctx(), nullptr,
                                                                                                       nullptr));
    // Six calls, six texts: a handler that also traced its start would raise the count.
    EXPECT_EQ(6u, hosttest::log_texts(3).size());
    for (const std::string &t : hosttest::log_texts(3)) EXPECT_NE(std::string::npos, t.find(",End")) << t;
    // Null arguments must not be logged as an error here, while a mapped leaf logs "Invalid
    // arguments passed!" at this level.
    EXPECT_TRUE(hosttest::log_texts(0).empty());
    EXPECT_TRUE(hosttest::add_paths().empty());
}

}  // namespace
