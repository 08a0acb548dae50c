// Look-alike leaves of the interface type-information subtree: equal tags
// below different parents, and equal path words of different occurrences,
// reach the leaf walker and handler of their own names (letter b for the
// side-b asserted failures and a bundle member's MAC address, the parent's
// word for the rest).  The leaf handlers of this program replace the model's
// default and record that they were called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "oper_read_support.h"
#include "typeinfo_support.h"
#include "yfwhost/host.h"

using opertest::entry;
using opertest::qv;
using yfwhost::N;
using yfwhost::Spec;

namespace {

// Shared by all recording handlers and tests of this program. Nothing empties it between tests, so
// each test has to clear it before its run.
std::vector<std::string> g_calls;

}  // namespace

// Defines one handler and records its words, so the text in g_calls is the function name without
// the common prefix. C linkage and default visibility give it the plain exported name by which it
// stands in for the model's default. It returns 0 so that the walk goes on, and it writes nothing
// to the output.
#define RECORDING_LEAF(words)                                                                                          \
    extern "C" __attribute__((visibility("default"))) uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_##words(       \
        yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *) {                                                           \
        g_calls.push_back(#words);                                                                                     \
        return 0;                                                                                                      \
    }

// Only leaves listed here show up in g_calls. Others, such as the mtu leaf that the cases use,
// keep the model's handler and still write. A case that expects a further leaf needs a line here
// first.
RECORDING_LEAF(lvla_interfaces_assertedfailure_type)
RECORDING_LEAF(lvlb_interfaces_assertedfailure_type)
RECORDING_LEAF(lvla_interfaces_assertedfailure_debounceddelay)
RECORDING_LEAF(lvlb_interfaces_assertedfailure_debounceddelay)
RECORDING_LEAF(lvla_interfaces_macaddress_address)
RECORDING_LEAF(lvlb_interfaces_macaddress_address)
RECORDING_LEAF(lvla_interfaces_serialinformation_timeslots)
RECORDING_LEAF(lvla_interfaces_ceminformation_timeslots)
RECORDING_LEAF(lvla_interfaces_ipsinfo_isadmindown)
RECORDING_LEAF(lvla_interfaces_topologyinfo_isadmindown)
RECORDING_LEAF(lvla_interfaces_ratelimitinfo_isadmindown)
RECORDING_LEAF(lvla_interfaces_srrinfo_isadmindown)
RECORDING_LEAF(lvla_interfaces_localinformation_macaddress)
RECORDING_LEAF(lvla_interfaces_sidea_macaddress)
RECORDING_LEAF(lvla_interfaces_sideb_macaddress)
RECORDING_LEAF(lvla_interfaces_ringnode_macaddress)
RECORDING_LEAF(lvla_interfaces_srrdetailedinfo_macaddress)
RECORDING_LEAF(lvla_interfaces_nodesonring_macaddress)
RECORDING_LEAF(lvla_interfaces_nodesnotonring_macaddress)
RECORDING_LEAF(lvla_interfaces_sourceipaddress_afi)
RECORDING_LEAF(lvla_interfaces_sourceipaddress_ipv4)
RECORDING_LEAF(lvla_interfaces_sourceipaddress_ipv6)
RECORDING_LEAF(lvla_interfaces_destinationipaddress_afi)
RECORDING_LEAF(lvla_interfaces_destinationipaddress_ipv4)
RECORDING_LEAF(lvla_interfaces_destinationipaddress_ipv6)
RECORDING_LEAF(lvla_interfaces_tunnelinformation_key)
RECORDING_LEAF(lvla_interfaces_tunnelinformation_sourcename)
RECORDING_LEAF(lvla_interfaces_tunnelgreinformation_key)
RECORDING_LEAF(lvla_interfaces_tunnelgreinformation_keybitstate)
RECORDING_LEAF(lvla_interfaces_tunnelgreinformation_sourcename)
RECORDING_LEAF(lvla_interfaces_member_interfacename)

namespace {

namespace ti = typeinfotest;

// Joined with a recorded name this gives the name under which the leaf walker traces; the
// handler's own name has an additional "leaf_" in between.
const std::string kModel = "ymap_qo_ocif_zarvokelqvpfiimcmdoper_";

Spec iti(std::initializer_list<Spec> kids) { return N("interface-type-information", kids); }
// srp-information is nested in a node with the same tag, and the details belong in the inner one.
Spec srp(std::initializer_list<Spec> inner) { return iti({N("srp-information", {N("srp-information", inner)})}); }
Spec side(const char *tag, std::initializer_list<Spec> kids) { return N(tag, kids); }
// Type comes before delay, so each failure adds two calls in that order.
Spec failure() { return N("asserted-failure", {N("type", "wrap"), N("debounced-delay", "5")}); }

// One data tree and the exact sequence of handlers that it must reach. The comparison covers order
// and repetition, so a missing, additional or swapped call fails the case.
struct Case {
    const char *what;
    Spec child;                       // a child of the interface entry
    std::vector<std::string> calls;   // the recording handlers reached, in order
};

// GoogleTest finds this overload by the argument's type and prints the description of a failing
// case instead of its bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.what; }

// The fixture has its own base class, so the parameter support is mixed in through the interface
// class rather than by deriving from TestWithParam.
class LookAlike : public opertest::OperRead, public ::testing::WithParamInterface<Case> {};

TEST_P(LookAlike, ReachesTheLeafOfItsOwnName) {
    const Case &c = GetParam();
    // Cleared before the walk, as the handlers of an earlier case have left their names here.
    g_calls.clear();
    ASSERT_EQ(0u, run(qv({entry("Eth0/1/2", {c.child, N("mtu", "1500")})})));
    EXPECT_EQ(c.calls, g_calls);
    // Each leaf walker traces under the name that its handler's name carries.
    for (const std::string &h : c.calls) EXPECT_TRUE(opertest::started(kModel + h)) << h;
    // The member's interface-name is not the entry's name.
    EXPECT_STREQ("Eth0/1/2", s->state()->cur_ifname);
    // The mtu leaf stands after the case's subtree. Finding it under Eth0/1/2 shows that the walk
    // came back out of the subtree and that the current entry was still the right one.
    EXPECT_STREQ("1500", s->value_at(opertest::ifp("Eth0/1/2", "/state/mtu").c_str()));
    // Eth0/2/0 is the bundle member's name in one of the cases; it must not become an interface of
    // its own.
    EXPECT_EQ(0u, s->count("/interfaces/interface[name=Eth0/2/0]"));
}

// The expected calls follow the order of the data, not an order fixed by the model. In the SRP
// case the values 1 to 7 number the leaves as they are visited, with side b before side a. The
// case with side b alone shows that the letter belongs to the parent and not to the order of
// appearance: its two failures give four calls, all with letter b, although no letter a came
// before.
INSTANTIATE_TEST_SUITE_P(
    TypeInfo, LookAlike,
    ::testing::Values(
        Case{"asserted failures of side a, then side b",
             srp({N("ips-info", {N("local-information", {side("side-a", {failure()}), side("side-b", {failure()})})})}),
             {"lvla_interfaces_assertedfailure_type", "lvla_interfaces_assertedfailure_debounceddelay",
              "lvlb_interfaces_assertedfailure_type", "lvlb_interfaces_assertedfailure_debounceddelay"}},
        Case{"side b alone takes letter b",
             srp({N("ips-info", {N("local-information", {side("side-b", {failure(), failure()})})})}),
             {"lvlb_interfaces_assertedfailure_type", "lvlb_interfaces_assertedfailure_debounceddelay",
              "lvlb_interfaces_assertedfailure_type", "lvlb_interfaces_assertedfailure_debounceddelay"}},
        Case{"the interface's own mac-address", N("mac-address", {N("address", "00:11:22:33:44:55")}),
             {"lvla_interfaces_macaddress_address"}},
        Case{"a bundle member's mac-address",
             iti({N("bundle-information",
                     {N("member", {N("interface-name", "Eth0/2/0"), N("mac-address", {N("address", "00:aa")})})})}),
             {"lvla_interfaces_member_interfacename", "lvlb_interfaces_macaddress_address"}},
        Case{"serial and CEM timeslots",
             iti({N("cem-information", {N("timeslots", "1-4")}), N("serial-information", {N("timeslots", "1-24")})}),
             {"lvla_interfaces_ceminformation_timeslots", "lvla_interfaces_serialinformation_timeslots"}},
        Case{"the four is-admin-down",
             srp({N("rate-limit-info", {N("is-admin-down", "1")}), N("srr-info", {N("is-admin-down", "1")}),
                  N("topology-info", {N("is-admin-down", "1")}), N("ips-info", {N("is-admin-down", "1")})}),
             {"lvla_interfaces_ratelimitinfo_isadmindown", "lvla_interfaces_srrinfo_isadmindown",
              "lvla_interfaces_topologyinfo_isadmindown", "lvla_interfaces_ipsinfo_isadmindown"}},
        Case{"the SRP mac-address leaves",
             srp({N("ips-info", {N("local-information", {N("mac-address", "1"), side("side-b", {N("mac-address", "2")}),
                                                         side("side-a", {N("mac-address", "3")})})}),
                  N("topology-info", {N("local-information", {N("ring-node", {N("mac-address", "4")})})}),
                  N("srr-info", {N("srr-detailed-info", {N("nodes-not-on-ring", {N("mac-address", "5")}),
                                                         N("nodes-on-ring", {N("mac-address", "6")}),
                                                         N("mac-address", "7")})})}),
             {"lvla_interfaces_localinformation_macaddress", "lvla_interfaces_sideb_macaddress",
              "lvla_interfaces_sidea_macaddress", "lvla_interfaces_ringnode_macaddress",
              "lvla_interfaces_nodesnotonring_macaddress", "lvla_interfaces_nodesonring_macaddress",
              "lvla_interfaces_srrdetailedinfo_macaddress"}},
        Case{"the GRE address leaves",
             iti({N("tunnel-gre-information",
                     {N("destination-ip-address", {N("afi", "ipv4"), N("ipv4", "192.0.2.2"), N("ipv6", "::")}),
                      N("source-ip-address", {N("ipv6", "::1"), N("ipv4", "192.0.2.1"), N("afi", "ipv6")})})}),
             {"lvla_interfaces_destinationipaddress_afi", "lvla_interfaces_destinationipaddress_ipv4",
              "lvla_interfaces_destinationipaddress_ipv6", "lvla_interfaces_sourceipaddress_ipv6",
              "lvla_interfaces_sourceipaddress_ipv4", "lvla_interfaces_sourceipaddress_afi"}},
        Case{"key and source-name of the two tunnel containers",
             iti({N("tunnel-gre-information", {N("key-bit-state", "1"), N("key", "7"), N("source-name", "Lo1")}),
                   N("tunnel-information", {N("key", "8"), N("source-name", "Lo0")})}),
             {"lvla_interfaces_tunnelgreinformation_keybitstate", "lvla_interfaces_tunnelgreinformation_key",
              "lvla_interfaces_tunnelgreinformation_sourcename", "lvla_interfaces_tunnelinformation_key",
              "lvla_interfaces_tunnelinformation_sourcename"}}));

// Separate from LookAlike because a parameterized fixture cannot be used with TEST_F.
class FullSubtree : public opertest::OperRead {};

// The whole subtree reaches each recording handler once per leaf of its name.
TEST_F(FullSubtree, EveryLookAlikeIsCountedUnderItsName) {
    // The counts below are exact, so names left by the parameterized cases would spoil them.
    g_calls.clear();
    ASSERT_EQ(0u, run(qv({entry("Eth0/1/2", {ti::type_information()})})));
    // Counts the exact matches; each comparison adds 0 or 1. The list is a global, so nothing has
    // to be captured.
    auto times = [](const std::string &h) {
        size_t n = 0;
        for (const auto &c : g_calls) n += c == h;
        return n;
    };
    // Two local-information entries, two asserted failures per side.
    EXPECT_EQ(4u, times("lvla_interfaces_assertedfailure_type"));
    // 2 local-information entries x 1 side b each x 2 failures = 4. Calls that went to the wrong
    // side would raise one of the two counts and lower the other.
    EXPECT_EQ(4u, times("lvlb_interfaces_assertedfailure_type"));
    EXPECT_EQ(2u, times("lvlb_interfaces_macaddress_address"));
    // The entry holds only the type information and no mac-address of its own, so a call here
    // could only be a bundle member's address that went to the wrong handler.
    EXPECT_EQ(0u, times("lvla_interfaces_macaddress_address"));
    // One per local-information entry for each side, and one more for the entry's own leaf, each
    // under a different handler.
    EXPECT_EQ(2u, times("lvla_interfaces_sidea_macaddress"));
    EXPECT_EQ(2u, times("lvla_interfaces_sideb_macaddress"));
    EXPECT_EQ(2u, times("lvla_interfaces_localinformation_macaddress"));
    EXPECT_EQ(2u, times("lvla_interfaces_srrdetailedinfo_macaddress"));
    EXPECT_EQ(4u, times("lvla_interfaces_ringnode_macaddress"));
    EXPECT_EQ(4u, times("lvla_interfaces_nodesonring_macaddress"));
    EXPECT_EQ(4u, times("lvla_interfaces_nodesnotonring_macaddress"));
    // These leaves occur once in the subtree. They come in groups that share a tag, so a mix-up
    // shows as a 0 for one name and a 2 for another.
    for (const char *h : {"lvla_interfaces_serialinformation_timeslots", "lvla_interfaces_ceminformation_timeslots",
                          "lvla_interfaces_ipsinfo_isadmindown", "lvla_interfaces_topologyinfo_isadmindown",
                          "lvla_interfaces_ratelimitinfo_isadmindown", "lvla_interfaces_srrinfo_isadmindown",
                          "lvla_interfaces_sourceipaddress_afi", "lvla_interfaces_destinationipaddress_afi",
                          "lvla_interfaces_tunnelinformation_key", "lvla_interfaces_tunnelgreinformation_key"})
        EXPECT_EQ(1u, times(h)) << h;
    // The bundle members have interface-name leaves too, and walking them must leave the name of
    // the enclosing entry in place.
    EXPECT_STREQ("Eth0/1/2", s->state()->cur_ifname);
}

}  // namespace
