// Failures in the middle of the lacp-bundles walk.  This program links a
// handler of its own under the name of the bundle data's container handler
// (a default otherwise), which arms a platform fault while a bundle's data is
// walked, so that the fault hits the entry walked after that data.
#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"
#include "lacp_bundles_support.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "yfwhost/host.h"

using lacpbundlestest::bundle;
using lacpbundlestest::lacp_bundles;
using lacpbundlestest::lacp_if;
using lacpbundlestest::lacp_member;
using lacpbundlestest::member;
using lacpbundlestest::members;
using yfwhost::N;

namespace {

constexpr uint32_t kFault = 0x4545u;
const char *g_arm = nullptr;  // the operation the next data container makes fail once

}  // namespace

extern "C" uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_cont_lvla_lacpbundles_bundle_data(yfw_map_ctx *,
                                                                                           yfw_map_node *, uint32_t,
                                                                                           yfw_map_datatree *) {
    if (g_arm != nullptr) yfwhost::fail(g_arm, kFault, 1);
    g_arm = nullptr;
    return 0;
}

namespace {

class Faults : public lacpbundlestest::LacpBundlesRead {
protected:
    void TearDown() override {
        g_arm = nullptr;
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
        EXPECT_EQ(hosttest::journal_count("output_list_push"), hosttest::journal_count("output_list_pop"));
        EXPECT_EQ(nullptr, s->trim_prefix());
        lacpbundlestest::LacpBundlesRead::TearDown();
    }
};

// Three bundles, the current-list-node update of the second fails: the first
// bundle's output stays, the second is pushed on the output list and popped
// without its handler, the third is not walked, the root returns the failure.
TEST_F(Faults, TheSecondBundlesUpdateFails) {
    g_arm = "yfw_map_update_current_list_node";
    EXPECT_EQ(kFault,
              run(lacp_bundles({bundle("Bundle-Ether1", {members({member("Eth0/1/2")}), N("data")}),
                                bundle("Bundle-Ether2", {members({member("Eth0/1/3")})}), bundle("Bundle-Ether3")})));
    EXPECT_EQ("Eth0/1/2", at(lacp_member("Bundle-Ether1", "Eth0/1/2", "/state/interface")));
    EXPECT_EQ(nullptr, s->find(lacp_if("Bundle-Ether2").c_str()));
    EXPECT_EQ(nullptr, s->find(lacp_if("Bundle-Ether3").c_str()));
    EXPECT_EQ(2u, hosttest::journal_count("output_list_push node=bundle"));
    // The bundle key read of the first bundle and of its member; none of the second bundle.
    EXPECT_EQ(2u, hosttest::journal_count("get_node_info path=/lacp-bundles/bundles/bundle key="));
}

// The update of a member fails: that member's handler and leaves do not run,
// the walk ends with the failure and the next member is not walked.
TEST_F(Faults, AMembersUpdateFails) {
    g_arm = "yfw_map_update_current_list_node";
    EXPECT_EQ(
        kFault,
        run(lacp_bundles({bundle(
            "Bundle-Ether1", {N("data"), members({member("Eth0/1/2", {N("bandwidth", "1")}), member("Eth0/1/3")})})})));
    EXPECT_EQ(0u, s->count(lacp_if("Bundle-Ether1", "/members/member").c_str()));
    for (const auto &l : hosttest::add_paths()) EXPECT_EQ(std::string::npos, l.find("/members/member")) << l;
    EXPECT_EQ(0u, hosttest::journal_count("lag-speed"));
    EXPECT_EQ(1u, hosttest::journal_count("output_list_push node=member"));
}

// The search of a member's entry fails: the walk ends with that failure.
TEST_F(Faults, AMembersSearchFails) {
    g_arm = "yfw_map_search_or_add_list";
    EXPECT_EQ(
        kFault,
        run(lacp_bundles({bundle("Bundle-Ether1", {N("data"), members({member("Eth0/1/2"), member("Eth0/1/3")})})})));
    EXPECT_EQ(0u, s->count(lacp_if("Bundle-Ether1", "/members/member").c_str()));
    EXPECT_EQ(0u, hosttest::journal_count("key=interface=Eth0/1/3"));
}

}  // namespace
