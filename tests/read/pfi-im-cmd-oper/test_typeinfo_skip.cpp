// YFW_MAP_SKIP_ENTRY in the interface type-information subtree: a container
// turns the skip of a list entry below it into 0 and goes on with its next
// child; a list entry below a list entry ("ring-node", "nodes-on-ring") passes
// it up, ending the enclosing entry, whose container then goes on.  The list
// handlers of this program replace the model's defaults and skip the entries
// marked "skip".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host_fixture.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "oper_read_support.h"
#include "yfwhost/host.h"

using opertest::entry;
using opertest::qv;
using yfwhost::N;
using yfwhost::Spec;

SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvpfiimcmdoper_list_lvla_interfaces_bundleinformation_member, "port-number")
SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvpfiimcmdoper_list_lvla_interfaces_localinformation_ringnode, "hop-count")
SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvpfiimcmdoper_list_lvla_interfaces_srrdetailedinfo_nodesonring, "node-name")
SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvpfiimcmdoper_list_lvla_interfaces_sidea_assertedfailure, "type")

namespace {

const std::string kModel = "ymap_qo_ocif_zarvokelqvpfiimcmdoper_";

class Skip : public opertest::OperRead {
protected:
    // Runs one interface entry holding info, then mtu; the walk must come through.
    void run_info(const Spec &info) {
        ASSERT_EQ(0u, run(qv({entry("Eth0/1/2", {info, N("mtu", "1500")})})));
        EXPECT_STREQ("1500", s->value_at(opertest::ifp("Eth0/1/2", "/state/mtu").c_str()));
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
    }
    static size_t times(const std::string &walker) {
        auto st = opertest::started();
        return static_cast<size_t>(std::count(st.begin(), st.end(), kModel + walker));
    }
};

Spec srp(std::initializer_list<Spec> inner) {
    return N("interface-type-information", {N("srp-information", {N("srp-information", inner)})});
}

TEST_F(Skip, ASkippedMemberIsLeftOutAndTheNextMemberWalked) {
    Spec member = N("member", {N("port-number", "1"), N("member-name", "m")});
    Spec skipped = N("member", {N("port-number", "skip"), N("member-name", "m")});
    run_info(N("interface-type-information",
               {N("bundle-information", {member, skipped, member}), N("gcc-information", {N("sec-state", "1")})}));
    EXPECT_EQ(3u, times("lvla_interfaces_bundleinformation_member"));
    EXPECT_EQ(2u, times("lvla_interfaces_member_membername"));
    EXPECT_EQ(1u, times("lvla_interfaces_gccinformation_secstate"));
    EXPECT_EQ(2u, hosttest::journal_count("output_list_push node=member ")) << "no push for the skipped one";
}

TEST_F(Skip, ASkippedRingNodeEndsItsLocalInformationEntry) {
    Spec first = N("local-information", {N("topology-timer", "1"), N("ring-node", {N("hop-count", "skip")}),
                                         N("ring-node", {N("hop-count", "2")}), N("number-of-nodes-on-ring", "3")});
    Spec second = N("local-information", {N("ring-node", {N("hop-count", "4")}), N("number-of-nodes-on-ring", "5")});
    run_info(srp({N("topology-info", {first, second, N("is-admin-down", "0")}),
                  N("rate-limit-info", {N("is-admin-down", "0")})}));
    EXPECT_EQ(1u, times("lvla_interfaces_localinformation_topologytimer"));
    EXPECT_EQ(2u, times("lvla_interfaces_localinformation_ringnode")) << "the skipped one and the second entry's";
    EXPECT_EQ(1u, times("lvla_interfaces_ringnode_hopcount"));
    EXPECT_EQ(1u, times("lvla_interfaces_localinformation_numberofnodesonring")) << "the second entry's only";
    EXPECT_EQ(1u, times("lvla_interfaces_topologyinfo_isadmindown"));
    EXPECT_EQ(1u, times("lvla_interfaces_ratelimitinfo_isadmindown"));
}

TEST_F(Skip, ASkippedNodeOnRingEndsItsSrrDetailedInfoEntry) {
    Spec detailed = N("srr-detailed-info", {N("nodes-on-ring", {N("node-name", "skip")}),
                                            N("nodes-not-on-ring", {N("node-name", "b")}), N("version-number", "2")});
    run_info(srp({N("srr-info", {detailed, N("is-srr-enabled", "1")})}));
    EXPECT_EQ(1u, times("lvla_interfaces_srrdetailedinfo_nodesonring"));
    EXPECT_EQ(0u, times("lvla_interfaces_srrdetailedinfo_nodesnotonring"));
    EXPECT_EQ(0u, times("lvla_interfaces_srrdetailedinfo_versionnumber"));
    EXPECT_EQ(1u, times("lvla_interfaces_srrinfo_issrrenabled"));
}

TEST_F(Skip, ASkippedAssertedFailureLeavesItsSideWalking) {
    Spec side_a = N("side-a", {N("asserted-failure", {N("type", "skip"), N("stable-time", "1")}),
                               N("asserted-failure", {N("type", "x"), N("stable-time", "2")}), N("wrap-state", "1")});
    run_info(srp({N("ips-info", {N("local-information", {side_a, N("wtr-timer-period", "1")})})}));
    EXPECT_EQ(2u, times("lvla_interfaces_sidea_assertedfailure"));
    EXPECT_EQ(1u, times("lvla_interfaces_assertedfailure_stabletime"));
    EXPECT_EQ(1u, times("lvla_interfaces_sidea_wrapstate"));
    EXPECT_EQ(1u, times("lvla_interfaces_localinformation_wtrtimerperiod"));
}

}  // namespace
