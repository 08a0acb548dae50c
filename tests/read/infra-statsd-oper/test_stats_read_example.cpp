// examples/read-state-counters.json, read as the read verb reads a
// native document: each top member goes to the read root of its
// registration, all into one output tree.  The interface gets one entry with
// its operational state and its IPv4 plus IPv6 unicast counters; the
// multicast protocol, the data rates, the generic counters and the
// sub-interface's statistics add nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host_fixture.h"
#include "json_decode.h"
#include "ocifmgr/zarvo_kel_qv_infra_statsd_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "yfwhost/host.h"

namespace {

class StatsReadExample : public hosttest::HostTest {};

TEST_F(StatsReadExample, StateAndSummedCountersMeetInOneEntry) {
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    ocifmap::Arena alloc;
    ocifmap::Decoded doc;
    std::string msg;
    ASSERT_TRUE(ocifmap::decode_file(OCIFMGR_SOURCE_DIR "/examples/read-state-counters.json",
                                     ocifmap::native_options(), alloc, doc, msg))
        << msg;
    ASSERT_EQ(2u, doc.count);
    for (uint32_t i = 0; i < doc.count; ++i) {
        yfw_map_node *top = &doc.tops[i];
        if (strcmp(top->tag, "interfaces") == 0) {
            ASSERT_EQ(0u, ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces(s.ctx(), top, s.tree()));
        } else {
            ASSERT_STREQ("infra-statistics", top->tag);
            ASSERT_EQ(0u, ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics(s.ctx(), top, s.tree()));
        }
    }
    const std::string dump = s.dump();
    EXPECT_EQ(2u, s.count("/interfaces/interface")) << dump;
    const std::string e = "/interfaces/interface[name=Eth0/1/2]";
    EXPECT_STREQ("UP", s.value_at((e + "/state/oper-status").c_str())) << dump;
    EXPECT_STREQ("1514", s.value_at((e + "/state/mtu").c_str()));
    EXPECT_STREQ("8589934592", s.value_at((e + "/state/counters/in-octets").c_str()));
    EXPECT_STREQ("1024", s.value_at((e + "/state/counters/in-unicast-pkts").c_str()));
    EXPECT_STREQ("25000", s.value_at((e + "/state/counters/out-octets").c_str()));
    EXPECT_STREQ("250", s.value_at((e + "/state/counters/out-unicast-pkts").c_str()));
    const std::string sub = "/interfaces/interface[name=Eth0/1/3]";
    EXPECT_STREQ("customer", s.value_at((sub + "/subinterfaces/subinterface[index=10]/state/description").c_str()));
    EXPECT_EQ(nullptr, s.find((sub + "/state/counters").c_str())) << dump;
    EXPECT_EQ(nullptr, s.find((sub + "/subinterfaces/subinterface[index=10]/state/counters").c_str())) << dump;
}

}  // namespace
