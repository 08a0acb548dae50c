// YFW_MAP_SKIP_ENTRY at the lists of the interface entry: a container walker
// turns the skip of a list entry into 0 and goes on with its next child; a
// list entry does not: the skip of a nested entry ends the enclosing entry,
// which is skipped in turn, up to the nearest container.  The list handlers
// of this program replace the model's defaults and skip the entries marked
// "skip".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "oper_read_support.h"
#include "yfwhost/host.h"

using opertest::entry;
using opertest::ifp;
using opertest::kPfi;
using opertest::qv;
using yfwhost::N;
using yfwhost::Spec;

SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvpfiimcmdoper_list_lvla_interfaces_elementarray_blockarray, "type")
SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvpfiimcmdoper_list_lvla_interfaces_l2interfacestatistics_elementarray, "key")
SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvpfiimcmdoper_list_lvla_interfaces_l2interfacestatistics_blockarray, "type")
SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvpfiimcmdoper_list_lvla_interfaces_tagstomatch_vlanrange, "vlan-id-low")
SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvpfiimcmdoper_list_lvla_interfaces_serviceinstancedetails_tagstomatch,
                      "priority")
SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvpfiimcmdoper_list_lvla_interfaces_serviceinstancedetails_pushe, "vlan-id")
SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvpfiimcmdoper_list_lvla_interfaces_localtrafficstack_localtraffictag,
                      "vlan-id")
SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvpfiimcmdoper_list_lvla_interfaces_pppinformation_ncpinfoarray, "ncp-state")

namespace {

class Skip : public opertest::OperRead {
protected:
    // Runs one interface whose entry holds `sub` and then an mtu leaf, and checks the walk came through.
    void run_entry(const Spec &sub) {
        ASSERT_EQ(0u, run(qv({entry("Eth0/1/2", {sub, N("mtu", "1500")}), entry("Eth0/0/1")})));
        EXPECT_STREQ("1500", s->value_at(ifp("Eth0/1/2", "/state/mtu").c_str()));
        EXPECT_STREQ("Eth0/0/1", s->value_at(ifp("Eth0/0/1", "/name").c_str()));
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
    }
    static size_t times(const std::string &walker) {
        auto st = opertest::started();
        return static_cast<size_t>(std::count(st.begin(), st.end(), kPfi + walker));
    }
};

Spec encap(const Spec &sid) {
    return N("encapsulation-information",
             {N("dot1q-information", {N("encapsulation-details", {sid, N("outer-tag", "4")})})});
}

TEST_F(Skip, ANestedBlockArraySkipEndsItsElementArrayEntryOnly) {
    run_entry(N("l2-interface-statistics",
                {N("element-array", {N("block-array", {N("type", "skip")}), N("key", "after")}),
                 N("element-array", {N("key", "second"), N("block-array", {N("type", "1")})}),
                 N("contents", "z")}));
    EXPECT_EQ(1u, times("lvla_interfaces_elementarray_key"));              // only the second entry's
    EXPECT_EQ(1u, times("lvlb_interfaces_blockarray_type"));               // only the second entry's
    EXPECT_EQ(1u, times("lvla_interfaces_l2interfacestatistics_contents"));
}

TEST_F(Skip, ListsDirectlyBelowAContainerSkipOnlyTheirOwnEntry) {
    run_entry(N("l2-interface-statistics",
                {N("block-array", {N("type", "skip"), N("count", "1")}), N("block-array", {N("count", "2")}),
                 N("element-array", {N("key", "skip"), N("block-array", {N("data", "d")})}),
                 N("element-array", {N("block-array", {N("data", "d")})}), N("stats-type", "s")}));
    EXPECT_EQ(1u, times("lvla_interfaces_blockarray_count"));
    EXPECT_EQ(1u, times("lvlb_interfaces_blockarray_data"));
    EXPECT_EQ(1u, times("lvla_interfaces_l2interfacestatistics_statstype"));
}

TEST_F(Skip, AVlanRangeSkipEndsItsTagsToMatchEntry) {
    run_entry(encap(N("service-instance-details",
                      {N("tags-to-match", {N("vlan-range", {N("vlan-id-low", "skip")}), N("ethertype", "after")}),
                       N("tags-to-match", {N("ethertype", "second")}),
                       N("pushe", {N("vlan-id", "skip"), N("ethertype", "e")}), N("pushe", {N("ethertype", "e2")}),
                       N("local-traffic-stack", {N("local-traffic-tag", {N("vlan-id", "skip"), N("ethertype", "x")}),
                                                 N("local-traffic-tag", {N("ethertype", "y")})}),
                       N("tags-popped", "1")})));
    EXPECT_EQ(1u, times("lvla_interfaces_tagstomatch_ethertype"));
    EXPECT_EQ(1u, times("lvla_interfaces_pushe_ethertype"));
    EXPECT_EQ(1u, times("lvla_interfaces_localtraffictag_ethertype"));
    EXPECT_EQ(1u, times("lvla_interfaces_serviceinstancedetails_tagspopped"));
    EXPECT_EQ(1u, times("lvla_interfaces_encapsulationdetails_outertag"));
}

TEST_F(Skip, AnNcpEntrySkipLetsTheNextEntriesBeWalked) {
    run_entry(N("encapsulation-information",
                {N("ppp-information", {N("ncp-info-array", {N("ncp-state", "skip"), N("ncp-identifier", "a")}),
                                       N("ncp-info-array", {N("ncp-identifier", "b")}),
                                       N("is-multilink-open", "false")}),
                 N("encapsulation-type", "ppp")}));
    EXPECT_EQ(1u, times("lvla_interfaces_ncpinfoarray_ncpidentifier"));
    EXPECT_EQ(1u, times("lvla_interfaces_pppinformation_ismultilinkopen"));
    EXPECT_EQ(1u, times("lvla_interfaces_encapsulationinformation_encapsulationtype"));
    // A skipped entry is never pushed on the output list.
    EXPECT_EQ(1u, hosttest::journal_count("output_list_push node=ncp-info-array"));
}

}  // namespace
