// The interface operational read, leaf by leaf: admin and oper status from
// the interface manager's state, ifindex and type from the services by name,
// mtu, description and last-change, the packet counters of
// full-interface-stats with their arithmetic, and last-clear, each below the
// interface or the sub-interface the entry opened.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

#include <string>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "oper_read_support.h"
#include "read/pfi_im_oper.h"
#include "yfwhost/host.h"

using opertest::entry;
using opertest::full_stats;
using opertest::ifp;
using opertest::qv;
using opertest::subp;
using yfwhost::N;
using yfwhost::Spec;

namespace {
bool g_fixed_clock = false;
}  // namespace

// The test program's clock: fixed while a test asks, so that time stamps can be compared.
extern "C" int clock_gettime(clockid_t id, struct timespec *ts) noexcept {
    using Fn = int (*)(clockid_t, struct timespec *);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "clock_gettime"));
    if (g_fixed_clock) {
        ts->tv_sec = 1700000000;
        ts->tv_nsec = 5000000;
        return 0;
    }
    return real(id, ts);
}

namespace {

class Leaves : public opertest::OperRead {
protected:
    void SetUp() override {
        OperRead::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        g_fixed_clock = false;
        OperRead::TearDown();
    }
    // The state path of the interface, or of sub-interface 10 of Eth0/1/3.
    static std::string at(bool subif, const std::string &leaf) {
        return subif ? subp("Eth0/1/3", "10", "/state/" + leaf) : ifp("Eth0/1/2", "/state/" + leaf);
    }
    static const char *name_of(bool subif) { return subif ? "Eth0/1/3.10" : "Eth0/1/2"; }
};

std::string str(const char *v) { return v != nullptr ? v : "(none)"; }

// ---------------------------------------------------------------- status

TEST_F(Leaves, TheInterfaceManagerStateGivesAdminAndOperStatus) {
    struct Case {
        const char *state;
        const char *admin;  // none: no admin-status
        const char *oper;
    } cases[] = {
        {"im-state-up", "UP", "UP"},
        {"im-state-down", "UP", "DOWN"},
        {"im-state-not-ready", "DOWN", "DOWN"},
        {"im-state-admin-down", "DOWN", "DOWN"},
        {"im-state-shutdown", "DOWN", "DOWN"},
        {"im-state-err-disable", "DOWN", "DOWN"},
        {"im-state-down-immediate", "DOWN", "DOWN"},
        {"im-state-down-immediate-admin", "DOWN", "DOWN"},
        {"im-state-down-graceful", "DOWN", "DOWN"},
        {"im-state-begin-shutdown", "DOWN", "DOWN"},
        {"im-state-end-shutdown", "DOWN", "DOWN"},
        {"im-state-begin-error-disable", "DOWN", "DOWN"},
        {"im-state-end-error-disable", "DOWN", "DOWN"},
        {"im-state-begin-down-graceful", "DOWN", "DOWN"},
        {"im-state-reset", "DOWN", "DOWN"},
        {"im-state-operational", nullptr, "UNKNOWN"},
        {"im-state-not-operational", nullptr, "UNKNOWN"},
        {"im-state-last", nullptr, "UNKNOWN"},
        {"IM-STATE-UP", nullptr, "UNKNOWN"},
        {"", nullptr, "UNKNOWN"},
    };
    for (bool subif : {false, true}) {
        for (const Case &c : cases) {
            yfwhost::reset_all();
            yfwhost::Session ses(YFW_MAP_OP_CODE_GET);
            ASSERT_EQ(0u, opertest::read_root(ses, qv({entry(name_of(subif), {N("state", c.state)})}))) << c.state;
            EXPECT_EQ(str(c.admin), str(ses.value_at(at(subif, "admin-status").c_str()))) << c.state << subif;
            EXPECT_EQ(str(c.oper), str(ses.value_at(at(subif, "oper-status").c_str()))) << c.state << subif;
        }
    }
}

TEST_F(Leaves, LeavesWithoutValueAddNothing) {
    Spec e = entry("Eth0/1/2", {N("state"), N("mtu"), N("description"), N("last-state-transition-time"),
                                full_stats({N("packets-received"), N("bytes-received"), N("multicast-packets-received"),
                                            N("output-drops"), N("input-drops"), N("input-errors"),
                                            N("seconds-since-last-clear-counters"), N("last-discontinuity-time")})});
    ASSERT_EQ(0u, run(qv({e, entry("Eth0/1/3.10", {full_stats({N("packets-sent"), N("bytes-sent")})})})));
    EXPECT_EQ(nullptr, s->find(ifp("Eth0/1/2", "/state/counters").c_str()));
    EXPECT_EQ(nullptr, s->find(subp("Eth0/1/3", "10", "/state/counters").c_str()));
    for (const char *leaf : {"admin-status", "oper-status", "mtu", "description", "last-change"})
        EXPECT_EQ(nullptr, s->find(ifp("Eth0/1/2", std::string("/state/") + leaf).c_str())) << leaf;
    EXPECT_FALSE(hosttest::journal_has("get_node_info path=/interfaces/interface-qv/interface/interface-statistics"));
}

// ---------------------------------------------------------------- attributes

TEST_F(Leaves, IfindexAndTypeComeFromTheServicesByName) {
    yfwhost::Interface big;
    big.name = "Eth0/9/9";
    big.handle = 40;
    big.ifindex = 3000000000u;
    yfwhost::device_add_interface(big);
    yfwhost::Interface odd;
    odd.name = "Eth0/9/8";
    odd.handle = 41;
    odd.imtype = 99;  // a type without IANA identity text
    odd.ifindex = 12;
    yfwhost::device_add_interface(odd);
    const std::string long_name = "Eth" + std::string(61, '9');  // 64 characters: no service form
    const std::vector<Spec> leaves = {N("if-index", "777"), N("interface-type", "whatever")};
    auto with = [&](const std::string &name) {
        Spec e = entry(name);
        for (const Spec &l : leaves) e.kids.push_back(l);
        return e;
    };
    ASSERT_EQ(0u, run(qv({with("Eth0/1/2"), with("Bundle-Ether1"), with("Eth0/9/9"), with("Eth0/9/8"),
                          with("Eth0/5/5"), with("Eth0/1/3.10"), with(long_name)})));
    struct Expect {
        std::string path;
        const char *value;
    } expect[] = {
        {ifp("Eth0/1/2", "/state/ifindex"), "3"},
        {ifp("Eth0/1/2", "/state/type"), "ethernetCsmacd"},
        {ifp("Bundle-Ether1", "/state/ifindex"), "100"},
        {ifp("Bundle-Ether1", "/state/type"), "ieee8023adLag"},
        {ifp("Eth0/9/9", "/state/ifindex"), "3000000000"},
        {ifp("Eth0/9/8", "/state/ifindex"), "12"},
        {ifp("Eth0/9/8", "/state/type"), nullptr},
        {ifp("Eth0/5/5", "/state/ifindex"), "0"},
        {subp("Eth0/1/3", "10", "/state/ifindex"), "0"},
        {subp("Eth0/1/3", "10", "/state/type"), nullptr},
        {ifp(long_name, "/state/ifindex"), nullptr},
        {ifp(long_name, "/state/type"), nullptr},
        {ifp(long_name, "/name"), long_name.c_str()},
    };
    for (const Expect &e : expect) EXPECT_EQ(str(e.value), str(s->value_at(e.path.c_str()))) << e.path;
    EXPECT_STREQ(OCIF_NS_IANA_IF_TYPE, s->identity_ns_at(ifp("Eth0/1/2", "/state/type").c_str()));
    EXPECT_EQ(6u, hosttest::journal_count("ifname_to_index"));  // every name that fits asks, once
}

TEST_F(Leaves, AFailedTypeAddIsReturnedAndDeclaresNoNamespace) {
    yfw_map_node *leaf = s->node("interface-type", "x");
    ASSERT_EQ(0u, run(qv({entry("Eth0/1/2")})));
    yfwhost::journal_clear();
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x55u, 1);
    EXPECT_EQ(0x55u, ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_interface_interfacetype(s->ctx(), leaf,
                                                                                                    s->tree()));
    EXPECT_FALSE(hosttest::journal_has("add_data_ns"));
    yfwhost::fail("yfw_map_datatree_add_data_ns", 0x56u, 1);
    EXPECT_EQ(0x56u, ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_interface_interfacetype(s->ctx(), leaf,
                                                                                                    s->tree()));
}

TEST_F(Leaves, MtuDescriptionAndLastChangeGoBelowTheirEntry) {
    auto leaves = [](const char *name) {
        return entry(name, {N("mtu", "1514"), N("description", std::string("d-") + name),
                            N("last-state-transition-time", "00:01:02")});
    };
    ASSERT_EQ(0u, run(qv({leaves("Eth0/1/2"), leaves("Eth0/1/3.10")})));
    EXPECT_STREQ("1514", s->value_at(ifp("Eth0/1/2", "/state/mtu").c_str()));
    EXPECT_STREQ("d-Eth0/1/2", s->value_at(ifp("Eth0/1/2", "/state/description").c_str()));
    EXPECT_STREQ("00:01:02", s->value_at(ifp("Eth0/1/2", "/state/last-change").c_str()));
    EXPECT_EQ(nullptr, s->find(subp("Eth0/1/3", "10", "/state/mtu").c_str()));
    EXPECT_EQ(nullptr, s->find(ifp("Eth0/1/3", "/state/mtu").c_str()));
    EXPECT_STREQ("d-Eth0/1/3.10", s->value_at(subp("Eth0/1/3", "10", "/state/description").c_str()));
    EXPECT_STREQ("00:01:02", s->value_at(subp("Eth0/1/3", "10", "/state/last-change").c_str()));
    EXPECT_EQ(nullptr, s->find(ifp("Eth0/1/3", "/state/description").c_str()));
}

TEST_F(Leaves, TheStateHandlerReportsItsFirstFailedAdd) {
    ASSERT_EQ(0u, run(qv({entry("Eth0/1/2")})));
    yfw_map_node *leaf = s->node("state", "im-state-up");
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x66u, 1);
    EXPECT_EQ(0x66u, ymap_qo_ocif_zarvokelqvpfiimcmdoper_man_leaf_lvla_interfaces_interface_state(s->ctx(), leaf,
                                                                                                s->tree()));
    EXPECT_STREQ("UP", s->value_at(ifp("Eth0/1/2", "/state/oper-status").c_str()));
}

// ---------------------------------------------------------------- counters

// Every counter of a full container, for an interface and for a sub-interface.
TEST_F(Leaves, CountersGoBelowTheInterfaceOrTheSubInterface) {
    auto stats = [](const char *name) {
        return entry(name, {full_stats({N("packets-received", "1000"), N("bytes-received", "64000"),
                                        N("packets-sent", "500"), N("bytes-sent", "32000"),
                                        N("multicast-packets-received", "10"), N("broadcast-packets-received", "5"),
                                        N("multicast-packets-sent", "20"), N("broadcast-packets-sent", "30"),
                                        N("output-drops", "7"), N("output-queue-drops", "2"), N("input-drops", "3"),
                                        N("input-queue-drops", "4"), N("runt-packets-received", "9"),
                                        N("unknown-protocol-packets-received", "11"), N("input-errors", "12"),
                                        N("crc-errors", "99"), N("output-errors", "13"),
                                        N("last-discontinuity-time", "2024-01-01T00:00:00Z")})});
    };
    ASSERT_EQ(0u, run(qv({stats("Eth0/1/2"), stats("Eth0/1/3.10")})));
    struct Row {
        const char *counter;
        const char *interface;  // none: not written for an interface
        const char *subif;
    } rows[] = {
        {"in-unicast-pkts", nullptr, "985"},   {"in-octets", nullptr, "64000"},
        {"out-unicast-pkts", nullptr, "450"},  {"out-octets", nullptr, "32000"},
        {"in-multicast-pkts", "10", "10"},     {"in-broadcast-pkts", "5", "5"},
        {"out-multicast-pkts", "20", "20"},    {"out-broadcast-pkts", "30", "30"},
        {"out-discards", "9", "9"},            {"in-discards", "7", "7"},
        {"in-unknown-protos", "11", "11"},     {"in-errors", "12", "12"},
        {"out-errors", "13", "13"},            {"last-clear", "2024-01-01T00:00:00Z", "2024-01-01T00:00:00Z"},
    };
    for (const Row &r : rows) {
        const std::string c = std::string("/state/counters/") + r.counter;
        EXPECT_EQ(str(r.interface), str(s->value_at(ifp("Eth0/1/2", c).c_str()))) << r.counter;
        EXPECT_EQ(str(r.subif), str(s->value_at(subp("Eth0/1/3", "10", c).c_str()))) << r.counter;
    }
    // Nothing of the sub-interface lands on its parent, last-clear included.
    EXPECT_EQ(nullptr, s->find(ifp("Eth0/1/3", "/state").c_str()));
}

TEST_F(Leaves, UnicastIsPacketsLessMulticastAndBroadcastAndNeverBelowZero) {
    struct Case {
        std::vector<Spec> leaves;
        const char *in;
        const char *out;
    } cases[] = {
        {{N("packets-received", "1000"), N("multicast-packets-received", "10"),
          N("broadcast-packets-received", "5")},
         "985", nullptr},
        {{N("packets-received", "123456789012"), N("multicast-packets-received", "0"),
          N("broadcast-packets-received", "0")},
         "123456789012", nullptr},
        {{N("packets-sent", "50"), N("multicast-packets-sent", "20")}, nullptr, "30"},
        {{N("packets-received", "18446744073709551615")}, "18446744073709551615", nullptr},
        {{N("packets-received", "18446744073709551615"), N("multicast-packets-received", "1")},
         "18446744073709551614", nullptr},
        {{N("packets-received", "5"), N("multicast-packets-received", "10")}, "0", nullptr},
        {{N("packets-sent", "10"), N("multicast-packets-sent", "5"), N("broadcast-packets-sent", "6")}, nullptr,
         "0"},
        {{N("packets-sent", "1"), N("multicast-packets-sent", "18446744073709551615"),
          N("broadcast-packets-sent", "18446744073709551615")},
         nullptr, "0"},
        // Siblings stand anywhere in the container: read from it, not from the walk.
        {{N("broadcast-packets-received", "1"), N("packets-received", "4"), N("multicast-packets-received", "2")},
         "1", nullptr},
    };
    for (const Case &c : cases) {
        yfwhost::reset_all();
        yfwhost::Session ses(YFW_MAP_OP_CODE_GET);
        Spec fs = N("full-interface-stats");
        fs.kids = c.leaves;
        ASSERT_EQ(0u, opertest::read_root(ses, qv({entry("Eth0/1/3.10", {N("interface-statistics", {fs})})})));
        EXPECT_EQ(str(c.in), str(ses.value_at(subp("Eth0/1/3", "10", "/state/counters/in-unicast-pkts").c_str())))
            << c.leaves[0].value;
        EXPECT_EQ(str(c.out), str(ses.value_at(subp("Eth0/1/3", "10", "/state/counters/out-unicast-pkts").c_str())))
            << c.leaves[0].value;
    }
}

TEST_F(Leaves, DiscardsAreDropsPlusQueueDropsAndNeedTheTriggeringLeaf) {
    struct Case {
        std::vector<Spec> leaves;
        const char *in;
        const char *out;
    } cases[] = {
        {{N("output-drops", "7")}, nullptr, "7"},
        {{N("input-queue-drops", "3")}, nullptr, nullptr},
        {{N("input-queue-drops", "3"), N("input-drops", "4")}, "7", nullptr},
        {{N("output-drops", "10000000000000000000"), N("output-queue-drops", "8000000000000000000")}, nullptr,
         "18000000000000000000"},
        // A sum past 2^64-1 stands at 2^64-1, as the statistics sums do; it never wraps.
        {{N("output-drops", "18446744073709551615"), N("output-queue-drops", "5")}, nullptr, "18446744073709551615"},
        {{N("input-queue-drops", "10000000000000000000"), N("input-drops", "10000000000000000000")},
         "18446744073709551615", nullptr},
    };
    for (const Case &c : cases) {
        yfwhost::reset_all();
        yfwhost::Session ses(YFW_MAP_OP_CODE_GET);
        Spec fs = N("full-interface-stats");
        fs.kids = c.leaves;
        ASSERT_EQ(0u, opertest::read_root(ses, qv({entry("Eth0/1/2", {N("interface-statistics", {fs})})})));
        EXPECT_EQ(str(c.in), str(ses.value_at(ifp("Eth0/1/2", "/state/counters/in-discards").c_str())));
        EXPECT_EQ(str(c.out), str(ses.value_at(ifp("Eth0/1/2", "/state/counters/out-discards").c_str())));
    }
}

// last-clear is the model's timeticks64: the moment that many seconds before
// the platform's clock, in nanoseconds since the epoch.  It is the moment the
// time-stamp text names for the same seconds (seconds 0 go back by the
// platform time stamp itself, as the text's rule has it).
TEST_F(Leaves, LastClearIsTheMomentThatManySecondsAgoInNanosecondsSinceTheEpoch) {
    g_fixed_clock = true;  // the real-time clock of the text: 1700000000 s and 5 ms
    yfwhost::set_time_stamp(1700000000005000000ull);
    ASSERT_EQ(0u, run(qv({entry("Eth0/1/2", {full_stats({N("seconds-since-last-clear-counters", "3600")})}),
                          entry("Eth0/0/1", {full_stats({N("seconds-since-last-clear-counters", "0")})}),
                          entry("Eth0/1/3.10", {full_stats({N("seconds-since-last-clear-counters", "60")})})})));
    EXPECT_EQ("1699996400005000000", str(s->value_at(ifp("Eth0/1/2", "/state/counters/last-clear").c_str())));
    EXPECT_EQ("5000000", str(s->value_at(ifp("Eth0/0/1", "/state/counters/last-clear").c_str())));
    EXPECT_EQ("1699999940005000000",
              str(s->value_at(subp("Eth0/1/3", "10", "/state/counters/last-clear").c_str())));
    EXPECT_EQ(nullptr, s->find(ifp("Eth0/1/3", "/state/counters").c_str()));
    // The text of the same seconds names the same moment: 1699996400.005 s is 21:13:20.005 UTC.
    char text[80];
    yfw_convert_seconds_to_timestamp(text, 3600);
    EXPECT_STREQ("2023-11-14 21:13:20.  5 UTC", text);
}

TEST_F(Leaves, LastClearBeforeTheEpochIsTheEpoch) {
    yfwhost::set_time_stamp(100ull * 1000000000ull);
    ASSERT_EQ(0u, run(qv({entry("Eth0/1/2", {full_stats({N("seconds-since-last-clear-counters", "3600")})})})));
    EXPECT_EQ("0", str(s->value_at(ifp("Eth0/1/2", "/state/counters/last-clear").c_str())));
}

// A failing add ends full-interface-stats: the leaves after it are not walked
// and the status reaches the root.
TEST_F(Leaves, AFailedCounterAddEndsTheWalk) {
    ASSERT_EQ(0u, run(qv({entry("Eth0/1/2")})));
    // The published entry exists: the second native entry's first add is its first counter.
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x99u, -1);
    EXPECT_EQ(0x99u, run(qv({opertest::entry_key_last(
                                 "Eth0/1/2", {full_stats({N("input-errors", "1"), N("output-errors", "2")}),
                                              N("mtu", "1500")}),
                             entry("Eth0/0/1")})));
    yfwhost::clear_faults();
    EXPECT_TRUE(opertest::started(opertest::kPfi + "lvla_interfaces_fullinterfacestats_inputerrors"));
    EXPECT_FALSE(opertest::started(opertest::kPfi + "lvla_interfaces_fullinterfacestats_outputerrors"));
    EXPECT_FALSE(opertest::started(opertest::kPfi + "lvla_interfaces_interface_mtu"));
    EXPECT_EQ(nullptr, s->find(ifp("Eth0/0/1").c_str()));
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ(0u, s->state()->out_list_depth);
}

TEST_F(Leaves, CounterHandlersCheckTheirArguments) {
    using Fn = uint32_t (*)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);
    const Fn fns[] = {
        qv2_oc_inunicast,
        qv2_oc_outunicast,
        qv2_oc_indiscards,
        qv2_oc_outdiscards,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_fullinterfacestats_packetsreceived,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_fullinterfacestats_bytesreceived,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_fullinterfacestats_secondssincelastclearcounters,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_fullinterfacestats_lastdiscontinuitytime,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_man_leaf_lvla_interfaces_fullinterfacestats_bytesreceived,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_man_leaf_lvla_interfaces_fullinterfacestats_packetssent,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_interface_state,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_interface_ifindex,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_interface_mtu,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_interface_description,
    };
    yfw_map_node *n = s->node("packets-received", "5");
    for (Fn f : fns) {
        EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, f(s->ctx(), n, nullptr));
        EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, f(s->ctx(), nullptr, s->tree()));
    }
    EXPECT_TRUE(hosttest::add_paths().empty());
    // The two names nothing calls map nothing.
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvpfiimcmdoper_man_leaf_lvla_interfaces_fullinterfacestats_packetssent(
                      s->ctx(), n, s->tree()));
    EXPECT_TRUE(hosttest::add_paths().empty());
}

}  // namespace
