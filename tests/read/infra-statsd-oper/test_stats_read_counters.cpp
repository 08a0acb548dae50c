// Interface counters read from the native statistics: the IPv4 and IPv6
// unicast protocol entries of each interface are summed into the published
// in-octets, in-unicast-pkts, out-octets and out-unicast-pkts of the
// interface, on top of what the output tree already holds for it; other
// protocols and sub-interfaces add nothing; a missing published entry is
// created once with its name; failures end the read with their status and
// leave no counter behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/zarvo_kel_qv_infra_statsd_oper_read.h"
#include "yfwhost/host.h"

using yfwhost::N;
using yfwhost::Spec;

namespace {

// Largest value an unsigned 64-bit counter can hold, 20 digits long. One more,
// 18446744073709551616, no longer fits, and the value cases below use both sides of that limit.
constexpr const char *kMax = "18446744073709551615";  // 2^64-1

// One protocol entry: its name and (leaf, value) pairs.
Spec proto(const std::string &name, std::initializer_list<std::pair<const char *, const char *>> leaves) {
    Spec p = N("protocol", {N("protocol-name", name)});
    // A null second member yields a leaf that is present but carries no value. That is a different
    // input from an empty string, and from leaving the pair out so that the leaf does not exist at
    // all.
    for (const auto &l : leaves) p.kids.push_back(l.second ? N(l.first, l.second) : N(l.first));
    return p;
}

// Builds one native interface: its key leaf next to a protocols container. An empty vector still
// produces the container. To test an interface with no container at all, build the Spec by hand,
// as EntryWithOnlyItsNameWritesNothing does.
Spec iface(const std::string &name, std::vector<Spec> protocols) {
    Spec protos = N("protocols");
    protos.kids = std::move(protocols);
    return N("interface", {N("interface-name", name), protos});
}

// Wraps the interfaces in the top member that read() passes to the handler under test. The
// namespace is set explicitly on that top member only.
Spec stats(std::vector<Spec> interfaces) {
    Spec ifs = N("interfaces");
    ifs.kids = std::move(interfaces);
    return N("infra-statistics", {ifs}).with_ns(OCIF_NS_STATSD_OPER);
}

// Selects the entry by its key, so a counter written into another interface's entry is not found
// here. For example, ("Eth0/1/2", "in-octets") gives
// /interfaces/interface[name=Eth0/1/2]/state/counters/in-octets; the slashes inside the name
// belong to the key.
std::string counter(const std::string &ifname, const char *leaf) {
    return "/interfaces/interface[name=" + ifname + "]/state/counters/" + leaf;
}

// Gives each test its own session, which holds the output tree, the walk state and the native
// nodes. Tests may publish entries first and then call read(), because both work on the same tree.
class StatsRead : public hosttest::HostTest {
protected:
    void SetUp() override {
        hosttest::HostTest::SetUp();
        s = std::make_unique<yfwhost::Session>(YFW_MAP_OP_CODE_GET);
    }
    // Reverses SetUp: the session goes first, then the base fixture. It also covers a test that
    // has put a different session into s.
    void TearDown() override {
        s.reset();
        hosttest::HostTest::TearDown();
    }

    // Builds the native nodes inside the session and hands the root handler the session's current
    // output tree, so entries published earlier are visible to the read. The handler's status is
    // returned unchanged for the test to compare.
    uint32_t read(const Spec &data) {
        yfw_map_node *top = s->build(data);
        return ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics(s->ctx(), top, s->tree());
    }

    // A published interface entry written by another part of the read, with optional counters.
    yfw_map_datatree *published(const char *ifname, std::vector<std::pair<const char *, const char *>> counters = {}) {
        yfw_map_datatree *entry = nullptr;
        // Besides finding or creating the entry, this call leaves list_slot pointing at it. A test
        // that uses published() therefore starts its read with a slot already set, which
        // StaleListSlotAndTrimPrefixAreNotWrittenBelow relies on.
        EXPECT_EQ(0u, yfw_map_search_or_add_list(s->ctx(), s->tree(), &entry, "/interfaces/interface", ifname, "name",
                                                 OCIF_NS_OC_INTERFACES));
        for (const auto &c : counters) {
            std::string path = std::string("/interfaces/interface/state/counters/") + c.first;
            // The full schema path is given without a key, because the entry itself is passed as
            // the tree to write under. Flag 0x20 matches the flag the read uses for its own
            // counter writes. A null c.second publishes the leaf without a value.
            EXPECT_EQ(0u, yfw_map_datatree_add_path_flagged(s->ctx(), entry, path.c_str(), OCIF_NS_OC_INTERFACES,
                                                            c.second, nullptr, nullptr, 0, 0x20));
        }
        return entry;
    }

    const char *value(const std::string &path) { return s->value_at(path.c_str()); }
    // Turns a missing value into "(none)", because building a std::string from a null pointer is
    // undefined. Use value() when the absence itself is what the test expects.
    std::string text(const std::string &path) {
        const char *v = value(path);
        return v ? v : "(none)";
    }

    std::unique_ptr<yfwhost::Session> s;
};

// ------------------------------------------------------------------ summing

struct OrderCase {
    const char *name;
    // Both orders matter because the two protocols take different routes: the first one met has to
    // create the entry, while the second has to find it and add to what was just written.
    bool v4_first;
};

class StatsReadOrder : public StatsRead, public ::testing::WithParamInterface<OrderCase> {};

// Each counter gets different numbers, so a swapped leaf or a lost addend shows up: 100+50=150
// octets in, 10+5=15 packets in, 1000+3000=4000 octets out and 20+2=22 packets out.
TEST_P(StatsReadOrder, KeptProtocolsAreSummedIntoOneEntry) {
    Spec v4 = proto("IPV4_UNICAST", {{"bytes-received", "100"}, {"packets-received", "10"}, {"bytes-sent", "1000"},
                                     {"packets-sent", "20"}});
    Spec v6 = proto("IPV6_UNICAST", {{"bytes-received", "50"}, {"packets-received", "5"}, {"bytes-sent", "3000"},
                                     {"packets-sent", "2"}});
    std::vector<Spec> protos = GetParam().v4_first ? std::vector<Spec>{v4, v6} : std::vector<Spec>{v6, v4};
    ASSERT_EQ(0u, read(stats({iface("Eth0/1/2", protos)})));
    EXPECT_EQ(1u, s->count("/interfaces/interface"));
    EXPECT_STREQ("Eth0/1/2", value("/interfaces/interface/name"));
    EXPECT_EQ("150", text(counter("Eth0/1/2", "in-octets")));
    EXPECT_EQ("15", text(counter("Eth0/1/2", "in-unicast-pkts")));
    EXPECT_EQ("4000", text(counter("Eth0/1/2", "out-octets")));
    EXPECT_EQ("22", text(counter("Eth0/1/2", "out-unicast-pkts")));
    // Whatever the walk pushed must be popped again by the time it returns, and no trim prefix may
    // stay behind for a later part of the read that shares this context.
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ(0u, s->state()->out_list_depth);
    EXPECT_EQ(nullptr, s->trim_prefix());
}

INSTANTIATE_TEST_SUITE_P(Orders, StatsReadOrder,
                         ::testing::Values(OrderCase{"Ipv4First", true}, OrderCase{"Ipv6First", false}),
                         [](const ::testing::TestParamInfo<OrderCase> &i) { return std::string(i.param.name); });

// The first counter creates the entry and its name; every counter is written relative to that entry.
TEST_F(StatsRead, MissingEntryIsCreatedOnceWithItsName) {
    // Two protocols with one counter each give exactly four adds: the list entry, its name, the
    // counter after IPv4 and the counter after IPv6. If the second protocol failed to find the
    // entry, it would add another entry and name.
    ASSERT_EQ(0u, read(stats({iface("Eth0/1/2", {proto("IPV4_UNICAST", {{"bytes-received", "100"}}),
                                                 proto("IPV6_UNICAST", {{"bytes-received", "50"}})})})));
    std::vector<std::string> adds = hosttest::add_paths();
    // Has to be an ASSERT, since the indexes 0 to 3 are used below without another check.
    ASSERT_EQ(4u, adds.size());
    EXPECT_NE(std::string::npos, adds[0].find("path=/interfaces/interface ns=openconfig-interfaces value=- node=- "
                                              "list=1 flags=0x0 tree=root"))
        << adds[0];
    EXPECT_NE(std::string::npos, adds[1].find("path=/interfaces/interface/name ns=openconfig-interfaces "
                                              "value=Eth0/1/2 node=- list=0 flags=0x0 tree=root"))
        << adds[1];
    for (size_t i : {2u, 3u})
        EXPECT_NE(std::string::npos, adds[i].find("path=/interfaces/interface/state/counters/in-octets "
                                                  "ns=openconfig-interfaces value="))
            << adds[i];
    // The running total is written after each protocol, not once at the end: first 100, then
    // 100+50=150 over it. "tree=entry" shows that the write goes below the interface entry, while
    // the entry and its name were added from the root.
    EXPECT_NE(std::string::npos, adds[2].find("value=100 node=- list=0 flags=0x20 tree=entry")) << adds[2];
    EXPECT_NE(std::string::npos, adds[3].find("value=150 node=- list=0 flags=0x20 tree=entry")) << adds[3];
    // The creation leaves the new entry in list_slot.
    EXPECT_EQ(reinterpret_cast<const yfw_map_node *>(s->state()->list_slot), s->find("/interfaces/interface"));
    // Each counter write is bracketed by the trim prefix of the interface list.
    EXPECT_EQ(2u, hosttest::journal_lines("trim_set").size());
    EXPECT_EQ(2u, hosttest::journal_lines("trim_free").size());
}

// Covers two counters with different starting points in one pass: 7+100=107 and 1+4=5. The entry
// count stays at one, so the published entry was found by its name and reused.
TEST_F(StatsRead, ValueAlreadyWrittenIsAddedTo) {
    published("Eth0/1/2", {{"in-octets", "7"}, {"out-unicast-pkts", "1"}});
    ASSERT_EQ(0u, read(stats({iface("Eth0/1/2", {proto("IPV4_UNICAST", {{"bytes-received", "100"},
                                                                        {"packets-sent", "4"}})})})));
    EXPECT_EQ(1u, s->count("/interfaces/interface"));
    EXPECT_EQ("107", text(counter("Eth0/1/2", "in-octets")));
    EXPECT_EQ("5", text(counter("Eth0/1/2", "out-unicast-pkts")));
}

// An entry created by another part of the read, without state or counters: reused, the value written as a number.
TEST_F(StatsRead, ExistingEntryWithoutCountersIsNotCreatedAgain) {
    published("Eth0/1/2");
    // published() makes adds of its own. Clearing the journal here leaves only those of the read,
    // so the count of one below means a single counter write, with no entry or name add.
    yfwhost::journal_clear();
    // The leading zeros show that the text is parsed and printed again: "0042" is published as
    // "42", even though there is nothing to add it to.
    ASSERT_EQ(0u, read(stats({iface("Eth0/1/2", {proto("IPV6_UNICAST", {{"bytes-received", "0042"}})})})));
    EXPECT_EQ(1u, s->count("/interfaces/interface"));
    EXPECT_EQ("42", text(counter("Eth0/1/2", "in-octets")));
    EXPECT_EQ(1u, hosttest::add_paths().size());
}

// Here the leaf exists in the tree but has no text. The read has to treat it as nothing published
// and start from 9, so finding the leaf is not enough to conclude that there is a number to parse.
TEST_F(StatsRead, PublishedCounterWithoutValueCountsAsAbsent) {
    published("Eth0/1/2", {{"in-octets", nullptr}});
    ASSERT_EQ(0u, read(stats({iface("Eth0/1/2", {proto("IPV4_UNICAST", {{"bytes-received", "9"}})})})));
    EXPECT_EQ("9", text(counter("Eth0/1/2", "in-octets")));
}

// A counter that neither protocol carries stays absent instead of being published as 0. The
// "Zeros" value case is the counterpart: a native 0 is written as "0".
TEST_F(StatsRead, EachKeptEntryAddsOnlyTheCountersItHas) {
    ASSERT_EQ(0u, read(stats({iface("Eth0/1/2", {proto("IPV4_UNICAST", {{"bytes-received", "1"}}),
                                                 proto("IPV6_UNICAST", {{"packets-sent", "8"}})})})));
    EXPECT_EQ("1", text(counter("Eth0/1/2", "in-octets")));
    EXPECT_EQ("8", text(counter("Eth0/1/2", "out-unicast-pkts")));
    EXPECT_EQ(nullptr, value(counter("Eth0/1/2", "in-unicast-pkts")));
    EXPECT_EQ(nullptr, value(counter("Eth0/1/2", "out-octets")));
}

// ------------------------------------------------------------------ protocol filter

TEST_F(StatsRead, OnlyTheTwoUnicastProtocolsAreKept) {
    // Near misses of the two kept names: another case, one character short, a suffix added, a bare
    // prefix and an empty name. They force a case-sensitive comparison of the whole name.
    const char *others[] = {"IPV4_MULTICAST", "ipv4_unicast", "IPV6_UNICAST_X", "IPV4_UNICAS", "IPV6", "", "MPLS"};
    std::vector<Spec> protos = {proto("IPV4_UNICAST", {{"bytes-received", "100"}})};
    // The amounts make a leak visible: one wrongly kept protocol would raise in-octets from 150 to
    // 1000150 and create out-unicast-pkts, which neither kept protocol has. The kept entries stand
    // first and last, so skipping must not end the walk either.
    for (const char *o : others) protos.push_back(proto(o, {{"bytes-received", "1000000"}, {"packets-sent", "3"}}));
    protos.push_back(proto("IPV6_UNICAST", {{"bytes-received", "50"}}));
    ASSERT_EQ(0u, read(stats({iface("Eth0/1/2", protos)})));
    EXPECT_EQ("150", text(counter("Eth0/1/2", "in-octets")));
    EXPECT_EQ(nullptr, value(counter("Eth0/1/2", "out-unicast-pkts")));
}

// The entry is created by the first counter that is actually kept, not by walking the interface,
// so an interface whose protocols are all filtered out leaves the tree empty.
TEST_F(StatsRead, InterfaceWithOnlyOtherProtocolsGetsNoEntry) {
    ASSERT_EQ(0u, read(stats({iface("Eth0/1/2", {proto("IPV4_MULTICAST", {{"bytes-received", "5"}})})})));
    EXPECT_EQ(0u, s->output_node_count());
}

// A protocol without its name is passed over with status 0 and the next one still counts. An
// interface without its name is treated differently: it ends the read, as
// UnreadableInterfaceKeyEndsTheRead shows.
TEST_F(StatsRead, ProtocolEntryWithoutNameIsSkipped) {
    Spec nameless = N("protocol", {N("bytes-received", "5")});
    ASSERT_EQ(0u, read(stats({iface("Eth0/1/2", {nameless, proto("IPV6_UNICAST", {{"bytes-received", "3"}})})})));
    EXPECT_EQ("3", text(counter("Eth0/1/2", "in-octets")));
}

// ------------------------------------------------------------------ values

struct ValueCase {
    const char *name;
    const char *v4;  // none: the leaf without value
    // "-" means that there is no IPv6 entry at all. Unlike v4 this must not be null, because the
    // test compares it with a std::string.
    const char *v6;
    const char *before;  // in-octets already published, or none
    const char *want;    // none: nothing written
};

class StatsReadValue : public StatsRead, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(StatsReadValue, InOctets) {
    const ValueCase &c = GetParam();
    if (c.before) published("Eth0/1/2", {{"in-octets", c.before}});
    std::vector<Spec> protos;
    protos.push_back(proto("IPV4_UNICAST", {{"bytes-received", c.v4}}));
    // Leaving the protocol out gives the single-protocol cases, where the result depends only on
    // the IPv4 value and on what was published before.
    if (c.v6 != std::string("-")) protos.push_back(proto("IPV6_UNICAST", {{"bytes-received", c.v6}}));
    ASSERT_EQ(0u, read(stats({iface("Eth0/1/2", protos)})));
    if (c.want) {
        EXPECT_EQ(c.want, text(counter("Eth0/1/2", "in-octets")));
    } else {
        EXPECT_EQ(nullptr, value(counter("Eth0/1/2", "in-octets")));
        // The tree can only be expected to be empty when the test itself has published nothing;
        // otherwise the entry made by published() is still there.
        if (!c.before) {
            EXPECT_EQ(0u, s->output_node_count()) << "no entry is created for nothing";
        }
    }
}

// Wide adds 2^32 twice, which 32-bit arithmetic would lose. Sums stop at the maximum instead of
// wrapping: 18446744073709551610+10 would otherwise come out as 4. A native value that is not
// purely digits, or does not fit in 64 bits, is dropped whole, so "12a" does not count as 12 and
// the other protocol's 5 stands alone. A published text without digits counts as 0 and is replaced
// by the new sum.
INSTANTIATE_TEST_SUITE_P(
    Values, StatsReadValue,
    ::testing::Values(
        ValueCase{"Wide", "4294967296", "4294967296", nullptr, "8589934592"},
        ValueCase{"NineDigits", "123456789", "987654321", nullptr, "1111111110"},
        ValueCase{"Zeros", "0", "0", nullptr, "0"},
        ValueCase{"MaxAlone", kMax, "-", nullptr, kMax},
        ValueCase{"SumPastMaxSaturates", kMax, "1", nullptr, kMax},
        ValueCase{"TwoMaxSaturate", kMax, kMax, nullptr, kMax},
        ValueCase{"PublishedNearMaxSaturates", "10", "-", "18446744073709551610", kMax},
        ValueCase{"PublishedWithoutDigitsIsZero", "10", "-", "abc", "10"},
        ValueCase{"NoValueAddsNothing", nullptr, "5", nullptr, "5"},
        ValueCase{"NoValueAlone", nullptr, "-", nullptr, nullptr},
        ValueCase{"NoValueKeepsPublished", nullptr, "-", "7", "7"},
        ValueCase{"TrailingLetterAddsNothing", "12a", "5", nullptr, "5"},
        ValueCase{"EmptyAddsNothing", "", "5", nullptr, "5"},
        ValueCase{"NegativeAddsNothing", "-1", "5", nullptr, "5"},
        ValueCase{"PlusSignAddsNothing", "+7", "5", nullptr, "5"},
        ValueCase{"BlankAddsNothing", " 7", "5", nullptr, "5"},
        ValueCase{"PastMaxAddsNothing", "18446744073709551616", "5", nullptr, "5"},
        ValueCase{"HugeAddsNothing", "99999999999999999999999", "-", nullptr, nullptr}),
    [](const ::testing::TestParamInfo<ValueCase> &i) { return std::string(i.param.name); });

// ------------------------------------------------------------------ interface entries

TEST_F(StatsRead, SubInterfacesAreSkippedInterfacesAndBundlesAreWalked) {
    // Each sub-interface follows its parent and carries 1000, so folding it into the parent would
    // give 1001 or 1077 instead of 1 and 77. A bundle is treated like a physical interface; the
    // names that are skipped are the ones with a dot and a number.
    ASSERT_EQ(0u, read(stats({iface("Eth0/1/3", {proto("IPV4_UNICAST", {{"bytes-received", "1"}})}),
                              iface("Eth0/1/3.10", {proto("IPV4_UNICAST", {{"bytes-received", "1000"}})}),
                              iface("Bundle-Ether1", {proto("IPV6_UNICAST", {{"bytes-sent", "77"}})}),
                              iface("Bundle-Ether1.100", {proto("IPV6_UNICAST", {{"bytes-sent", "1000"}})})})));
    EXPECT_EQ(2u, s->count("/interfaces/interface"));
    EXPECT_EQ("1", text(counter("Eth0/1/3", "in-octets")));
    EXPECT_EQ("77", text(counter("Bundle-Ether1", "out-octets")));
    EXPECT_EQ(0u, s->count("/interfaces/interface/subinterfaces"));
    // The skipped entries are neither walked nor pushed on the output list.
    EXPECT_EQ(4u, hosttest::journal_lines("output_list_push").size());  // 2 interfaces and their 2 protocols
}

TEST_F(StatsRead, OnlySubInterfacesWriteNothing) {
    ASSERT_EQ(0u, read(stats({iface("Eth0/1/3.10", {proto("IPV4_UNICAST", {{"bytes-received", "1"}})}),
                              iface("Eth0/1/3.20", {proto("IPV6_UNICAST", {{"bytes-received", "1"}})})})));
    EXPECT_EQ(0u, s->output_node_count());
}

// Having no protocols container is not an error: the status is 0 and no entry is created just to
// hold the name.
TEST_F(StatsRead, EntryWithOnlyItsNameWritesNothing) {
    ASSERT_EQ(0u, read(stats({N("interface", {N("interface-name", "Eth0/1/2")})})));
    EXPECT_EQ(0u, s->output_node_count());
}

TEST_F(StatsRead, GetConfigWalksNothingBelowTheRoot) {
    // Replaces the session from SetUp, since the operation code is given at construction. The old
    // session is destroyed by this assignment, so pointers taken from it earlier would dangle.
    s = std::make_unique<yfwhost::Session>(YFW_MAP_OP_CODE_GET_CONFIG);
    ASSERT_EQ(0u, read(stats({iface("Eth0/1/2", {proto("IPV4_UNICAST", {{"bytes-received", "1"}})})})));
    EXPECT_EQ(0u, s->output_node_count());
    EXPECT_TRUE(hosttest::log_has(3, "Unsupported tag. Ignoring."));
    // No key was looked up, which shows that the walk stopped at the root rather than descending
    // and discarding the results.
    EXPECT_TRUE(hosttest::journal_lines("get_node_info").empty());
}

// Another part of the read left list_slot on another interface and its trim prefix in force:
// the created entry gets its name and counters, the other entry nothing.
TEST_F(StatsRead, StaleListSlotAndTrimPrefixAreNotWrittenBelow) {
    // Sets up both leftovers: published() leaves list_slot on Eth0/1/3, and the next call puts the
    // trim prefix of the interface list in force.
    published("Eth0/1/3", {{"in-octets", "5"}});
    ASSERT_EQ(0u, yfw_map_copy_trim_path_list_ctx(s->ctx(), "/interfaces/interface"));
    ASSERT_EQ(0u, read(stats({iface("Eth0/1/2", {proto("IPV4_UNICAST", {{"bytes-received", "100"},
                                                                        {"packets-received", "3"}})})})));
    EXPECT_EQ(2u, s->count("/interfaces/interface"));
    EXPECT_EQ("100", text(counter("Eth0/1/2", "in-octets")));
    EXPECT_EQ("3", text(counter("Eth0/1/2", "in-unicast-pkts")));
    EXPECT_EQ("5", text(counter("Eth0/1/3", "in-octets")));
    EXPECT_EQ(nullptr, value(counter("Eth0/1/3", "in-unicast-pkts")));
    // Exactly one name per entry. Had the new name been added through the stale slot, Eth0/1/3
    // would hold two names and Eth0/1/2 none.
    EXPECT_EQ(1u, s->count("/interfaces/interface[name=Eth0/1/3]/name"));
    EXPECT_EQ(1u, s->count("/interfaces/interface[name=Eth0/1/2]/name"));
}

// ------------------------------------------------------------------ failures

TEST_F(StatsRead, FailedEntryCreationEndsTheReadAndWritesNothing) {
    // Nothing is published yet, so the first add of the read is the creation of the entry, and
    // that is the call made to fail.
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x70a1f001u, 1);
    EXPECT_EQ(0x70a1f001u,
              read(stats({iface("Eth0/1/2", {proto("IPV4_UNICAST", {{"bytes-received", "1"}, {"bytes-sent", "2"}})}),
                          iface("Eth0/0/1", {proto("IPV4_UNICAST", {{"bytes-received", "1"}})})})));
    // The failed call is journaled too, hence one and not zero. A read that carried on would add
    // more for bytes-sent or for the second interface.
    EXPECT_EQ(1u, hosttest::add_paths().size()) << "nothing is added after the failed creation";
    EXPECT_EQ(0u, s->output_node_count());
    // An early return has to unwind as completely as a successful one. list_slot stays null
    // because no entry was ever created.
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ(0u, s->state()->out_list_depth);
    EXPECT_EQ(nullptr, s->state()->list_slot);
}

TEST_F(StatsRead, FailedCounterWriteEndsTheRead) {
    published("Eth0/1/2");
    // The second interface is published as well, so a read that wrongly went on could write its
    // counter there without having to create anything first.
    published("Eth0/0/1");
    yfwhost::journal_clear();
    // Armed only after both entries exist, so the failure hits the first counter write and not an
    // add made by published().
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x70a1f002u, 1);
    EXPECT_EQ(0x70a1f002u,
              read(stats({iface("Eth0/1/2", {proto("IPV4_UNICAST", {{"bytes-received", "1"}, {"bytes-sent", "2"}})}),
                          iface("Eth0/0/1", {proto("IPV4_UNICAST", {{"bytes-received", "1"}})})})));
    EXPECT_EQ(1u, hosttest::add_paths().size());
    EXPECT_EQ(nullptr, value(counter("Eth0/1/2", "in-octets")));
    EXPECT_EQ(nullptr, value(counter("Eth0/0/1", "in-octets")));
    EXPECT_EQ(nullptr, s->trim_prefix()) << "the trim prefix is cleared after a failed write";
    EXPECT_EQ(0u, s->hierarchy_depth());
}

// The interface has protocols but no name, so there is no key to publish them under. The status of
// the failed key read comes back to the caller, and the valid interface after it is not read.
TEST_F(StatsRead, UnreadableInterfaceKeyEndsTheRead) {
    Spec keyless = N("interface", {N("protocols", {proto("IPV4_UNICAST", {{"bytes-received", "1"}})})});
    uint32_t st = read(stats({keyless, iface("Eth0/0/1", {proto("IPV4_UNICAST", {{"bytes-received", "1"}})})}));
    EXPECT_EQ(yfwhost::kNotFound, st);
    EXPECT_EQ(0u, s->output_node_count());
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ(0u, s->state()->out_list_depth);
}

// ------------------------------------------------------------------ the hand-written functions themselves

using HandlerFn = uint32_t (*)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);

struct HandCase {
    const char *name;
    HandlerFn fn;
};

// Common start of the handler names as they appear in the trace. The test appends the case's name
// and a colon to pick out the records of one handler.
const std::string P = "ymap_qo_ocif_zarvokelqvinfrastatsdoper_";

class StatsReadHand : public StatsRead, public ::testing::WithParamInterface<HandCase> {};

TEST_P(StatsReadHand, MissingNodeOrTreeIsRefusedWithoutEnd) {
    const HandCase &c = GetParam();
    yfwhost::set_lstrace(s->ctx(), true);
    // The same leaf node serves the list handlers too: in that call the tree is null, so the
    // handler has to refuse before it looks at what kind of node it was given.
    yfw_map_node *leaf = s->node("bytes-received", "1");
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, c.fn(s->ctx(), nullptr, s->tree()));
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, c.fn(s->ctx(), leaf, nullptr));
    std::vector<std::string> mine;
    for (const std::string &r : yfwhost::trace_records())
        if (r.find(P + c.name + ":") != std::string::npos) mine.push_back(r.substr(r.rfind(',') + 1));
    // Two refused calls leave two records each. A refusal ends with the error message, with no
    // closing record after it.
    EXPECT_EQ((std::vector<std::string>{"Start", "Invalid arguments passed!", "Start", "Invalid arguments passed!"}),
              mine);
    EXPECT_EQ(0u, s->output_node_count());
}

// Each name must equal the function's name without the prefix in P. With a misspelt name no trace
// record would match, and the case would fail on an empty list.
INSTANTIATE_TEST_SUITE_P(
    Handlers, StatsReadHand,
    ::testing::Values(
        HandCase{"list_lvla_infrastatistics_interfaces_interface",
                 ymap_qo_ocif_zarvokelqvinfrastatsdoper_list_lvla_infrastatistics_interfaces_interface},
        HandCase{"leaf_lvla_infrastatistics_interface_interfacename",
                 ymap_qo_ocif_zarvokelqvinfrastatsdoper_leaf_lvla_infrastatistics_interface_interfacename},
        HandCase{"list_lvld_infrastatistics_protocols_protocol",
                 ymap_qo_ocif_zarvokelqvinfrastatsdoper_list_lvld_infrastatistics_protocols_protocol},
        HandCase{"leaf_lvld_infrastatistics_protocol_bytesreceived",
                 ymap_qo_ocif_zarvokelqvinfrastatsdoper_leaf_lvld_infrastatistics_protocol_bytesreceived},
        HandCase{"leaf_lvld_infrastatistics_protocol_packetsreceived",
                 ymap_qo_ocif_zarvokelqvinfrastatsdoper_leaf_lvld_infrastatistics_protocol_packetsreceived},
        HandCase{"leaf_lvld_infrastatistics_protocol_bytessent",
                 ymap_qo_ocif_zarvokelqvinfrastatsdoper_leaf_lvld_infrastatistics_protocol_bytessent},
        HandCase{"leaf_lvld_infrastatistics_protocol_packetssent",
                 ymap_qo_ocif_zarvokelqvinfrastatsdoper_leaf_lvld_infrastatistics_protocol_packetssent}),
    [](const ::testing::TestParamInfo<HandCase> &i) { return std::string(i.param.name); });

// Called directly, outside a walk. The handler accepts the leaf and neither writes nor looks up a
// key: the published name is added together with the entry, when the first counter needs it.
TEST_F(StatsRead, InterfaceNameHandlerWritesNothing) {
    yfw_map_node *leaf = s->node("interface-name", "Eth0/1/2");
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvinfrastatsdoper_leaf_lvla_infrastatistics_interface_interfacename(
                      s->ctx(), leaf, s->tree()));
    EXPECT_EQ(0u, s->output_node_count());
    EXPECT_TRUE(hosttest::journal_lines("get_node_info").empty());
}

}  // namespace
