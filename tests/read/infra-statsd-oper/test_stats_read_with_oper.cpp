// The statistics read meets the operational-state read in one output tree:
// whichever root runs first, each interface has one published entry holding
// its state and its summed counters; a sub-interface keeps its place below
// its parent and gets no interface-level counters.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_infra_statsd_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "yfwhost/host.h"

using yfwhost::N;
using yfwhost::Spec;

namespace {

// Every node of a native tree in the module's namespace.
Spec in_ns(Spec s, const char *ns) {
    s.ns = ns;
    // The recursion works on copies, so the stamped child has to be assigned back; without that
    // only the root would carry the namespace.
    for (Spec &k : s.kids) k = in_ns(k, ns);
    return s;
}

// Eth0/1/3 has no entry of its own here, only its sub-interface 10 does, so this read has to
// create the parent entry itself.
Spec oper() {
    return in_ns(N("interfaces", {N("interface-qv",
                                    {N("interface", {N("interface-name", "Eth0/1/2"), N("mtu", "1514"),
                                                     N("description", "uplink")}),
                                     N("interface", {N("interface-name", "Eth0/1/3.10"), N("description", "sub")})})}),
                 OCIF_NS_PFI_IM_OPER);
}

// The packet counters are fixed at 1 and 2 per entry, so an interface with two protocols must show
// sums of 2 and 4.
Spec proto(const char *name, const char *in, const char *out) {
    return N("protocol", {N("protocol-name", name), N("bytes-received", in), N("packets-received", "1"),
                          N("bytes-sent", out), N("packets-sent", "2")});
}

// The three interfaces are three cases: one with two protocols to sum, a sub-interface whose 7000
// would stand out wherever it leaked to, and Eth0/0/1, which oper() does not name.
Spec stats() {
    return in_ns(
        N("infra-statistics",
          {N("interfaces",
             {N("interface", {N("interface-name", "Eth0/1/2"),
                              N("protocols", {proto("IPV4_UNICAST", "100", "10"), proto("IPV6_UNICAST", "50", "5")})}),
              N("interface", {N("interface-name", "Eth0/1/3.10"),
                              N("protocols", {proto("IPV4_UNICAST", "7000", "7000")})}),
              N("interface", {N("interface-name", "Eth0/0/1"),
                              N("protocols", {proto("IPV6_UNICAST", "3", "4")})})})}),
        OCIF_NS_STATSD_OPER);
}

// Builds a keyed path: "Eth0/1/2" and "/name" give "/interfaces/interface[name=Eth0/1/2]/name". An
// empty `rest` addresses the entry itself.
std::string ifp(const std::string &name, const std::string &rest) {
    return "/interfaces/interface[name=" + name + "]" + rest;
}

struct OrderCase {
    const char *name;
    bool oper_first;
};

class StatsWithOper : public hosttest::HostTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(StatsWithOper, OneEntryPerInterface) {
    // Both reads share this one session, so the second meets the output tree and the state that
    // the first left behind.
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    auto run_oper = [&] {
        return ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces(s.ctx(), s.build(oper()), s.tree());
    };
    auto run_stats = [&] {
        return ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics(s.ctx(), s.build(stats()), s.tree());
    };
    if (GetParam().oper_first) {
        ASSERT_EQ(0u, run_oper());
        ASSERT_EQ(0u, run_stats());
    } else {
        ASSERT_EQ(0u, run_stats());
        ASSERT_EQ(0u, run_oper());
    }
    // The three are Eth0/1/2, Eth0/0/1 and the parent Eth0/1/3; the sub-interface does not count
    // as an interface of its own.
    EXPECT_EQ(3u, s.count("/interfaces/interface")) << s.dump();
    // A count with the key in the path would be 2 if the second read had opened a new entry
    // instead of finding the first one's.
    EXPECT_EQ(1u, s.count(ifp("Eth0/1/2", "").c_str())) << s.dump();
    EXPECT_STREQ("1514", s.value_at(ifp("Eth0/1/2", "/state/mtu").c_str()));
    EXPECT_STREQ("uplink", s.value_at(ifp("Eth0/1/2", "/state/description").c_str()));
    // Sums over both protocols: 100 + 50 = 150 octets in and 10 + 5 = 15 out, unchanged by the
    // order of the reads.
    EXPECT_STREQ("150", s.value_at(ifp("Eth0/1/2", "/state/counters/in-octets").c_str()));
    EXPECT_STREQ("2", s.value_at(ifp("Eth0/1/2", "/state/counters/in-unicast-pkts").c_str()));
    EXPECT_STREQ("15", s.value_at(ifp("Eth0/1/2", "/state/counters/out-octets").c_str()));
    EXPECT_STREQ("4", s.value_at(ifp("Eth0/1/2", "/state/counters/out-unicast-pkts").c_str()));
    // The sub-interface's own statistics are not summed into its parent or anywhere else.
    EXPECT_EQ(nullptr, s.value_at(ifp("Eth0/1/3", "/state/counters/in-octets").c_str()));
    // The index is the part of Eth0/1/3.10 after the dot, and the description shows that the
    // sub-interface survived the statistics read.
    EXPECT_STREQ("sub", s.value_at(ifp("Eth0/1/3", "/subinterfaces/subinterface[index=10]/state/description").c_str()));
    EXPECT_EQ(nullptr,
              s.value_at(ifp("Eth0/1/3", "/subinterfaces/subinterface[index=10]/state/counters/in-octets").c_str()));
    // An interface that only the statistics name.
    EXPECT_STREQ("Eth0/0/1", s.value_at(ifp("Eth0/0/1", "/name").c_str()));
    EXPECT_STREQ("3", s.value_at(ifp("Eth0/0/1", "/state/counters/in-octets").c_str()));
    // Checked once after both reads, so neither of them may leave a level open for the other.
    EXPECT_EQ(0u, s.hierarchy_depth());
}

INSTANTIATE_TEST_SUITE_P(Orders, StatsWithOper,
                         ::testing::Values(OrderCase{"OperFirst", true}, OrderCase{"StatsFirst", false}),
                         [](const ::testing::TestParamInfo<OrderCase> &i) { return std::string(i.param.name); });

}  // namespace
