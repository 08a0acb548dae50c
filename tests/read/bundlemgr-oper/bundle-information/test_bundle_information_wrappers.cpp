// The leaf wrappers of bundle-information: each traces "Start" under its own
// name at its row's line L, checks node and tree ("Invalid arguments passed!"
// at L+2, no "End"), calls its leaf handler with the very arguments it was
// given and traces "End" at L+7, returning the handler's status unchanged.
// With the default leaf handler the trace buffer holds Start, the default's
// End and the wrapper's End; with a generated body, the body's Start and End
// between the two.  One leaf handler of this program is replaced, so that a
// failing handler's status can be followed up the walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bundle_information_support.h"
#include "host_fixture.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "yfwhost/host.h"

using bundleinfotest::kBm;
using bundleinfotest::Record;
using yfwhost::N;
using yfwhost::Spec;

namespace {

// The replaced handler: its status and the arguments it saw.
uint32_t g_status = 0;
struct Seen {
    yfw_map_ctx *ctx = nullptr;
    yfw_map_node *node = nullptr;
    yfw_map_datatree *tree = nullptr;
    int calls = 0;
} g_seen;

}  // namespace

extern "C" uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_bundleinformation_memberinfo_notificationreceived(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    g_seen = {ctx, node, tree, g_seen.calls + 1};
    return g_status;
}

namespace {

using WrapperFn = uint32_t (*)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);

struct Wrapper {
    WrapperFn fn;
    const char *name;  // after the prefix
    bool generated;    // its handler name is bound to a generated body
};

#define WRAPPER(w, gen) {ymap_qo_ocif_zarvokelqvbundlemgroper_##w, #w, gen}

// The wrappers that the protect and bundle-briefs walkers call, and the two address leaves with generated bodies.
const Wrapper kWrappers[] = {
    WRAPPER(lvla_bundleinformation_protectbundleitem_bundleinterfacehandle, false),
    WRAPPER(lvla_bundleinformation_memberinfo_interfacehandle, false),
    WRAPPER(lvla_bundleinformation_memberinfo_underlyinglinkid, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_bundleinterfacename, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_availablebandwidth, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_effectivebandwidth, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_configuredbandwidth, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_minimumactivelinks, true),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_maximumactivelinks, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_maximumactivelinkssource, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_minimumbandwidth, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_primarymember, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_bundlestatus, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_activemembercount, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_standbymembercount, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_configuredmembercount, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_macsource, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_macsourcemember, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_interchassis, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_isactive, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_lacpstatus, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_mlacpstatus, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_ipv4bfdstatus, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_linkorderstatus, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_loadbalancehashtype, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_loadbalancelocalitythreshold, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_suppressiontimer, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_waitwhiletimer, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_collectormaxdelay, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_zarvoextensions, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_lacpnonrevertive, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_iccpgroupid, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_activeforeignmembercount, false),
    WRAPPER(lvla_bundleinformation_bundlebriefitem_configuredforeignmembercount, false),
    WRAPPER(lvlg_bundleinformation_bfdconfig_bundlestatus, false),
    WRAPPER(lvlo_bundleinformation_macaddress_address, true),
    WRAPPER(lvlp_bundleinformation_macaddress_address, true),
};

class Wrappers : public bundleinfotest::BundleInfoTest {
protected:
    void SetUp() override {
        BundleInfoTest::SetUp();
        g_status = 0;
        g_seen = {};
    }
    yfw_map_node *leaf() { return s->build(bundleinfotest::bm(N("leaf", "1"))); }
};

TEST_F(Wrappers, EachTracesStartTheHandlersRecordsAndEndAtTheLinesOfItsRow) {
    for (const Wrapper &w : kWrappers) {
        SCOPED_TRACE(w.name);
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        EXPECT_EQ(0u, w.fn(s->ctx(), leaf(), s->tree()));
        const std::string name = kBm + w.name;
        const std::string handler = kBm + "leaf_" + w.name;
        std::vector<Record> r = bundleinfotest::records();
        ASSERT_EQ(w.generated ? 4u : 3u, r.size());
        const int line = r.front().line;  // the row's (test_bundle_information_schema checks it against the schema)
        EXPECT_LT(0, line);
        EXPECT_EQ(name, r.front().fn);
        EXPECT_EQ("Start", r.front().text);
        if (w.generated) {
            EXPECT_EQ("__" + handler, r[1].fn);
            EXPECT_EQ("Start", r[1].text);
            EXPECT_EQ("__" + handler, r[2].fn);
            EXPECT_EQ("End", r[2].text);
        } else {
            EXPECT_EQ(kBm + "duck_map_leaf", r[1].fn);
            EXPECT_EQ("End", r[1].text);
        }
        EXPECT_EQ(name, r.back().fn);
        EXPECT_EQ("End", r.back().text);
        EXPECT_EQ(line + 7, r.back().line);
        EXPECT_TRUE(hosttest::add_paths().empty());
    }
}

TEST_F(Wrappers, AMissingNodeOrTreeIsRefusedAtTheSecondLineWithoutEnd) {
    for (const Wrapper &w : kWrappers) {
        for (int missing = 0; missing < 3; ++missing) {
            SCOPED_TRACE(std::string(w.name) + (missing == 0 ? ": no node" : missing == 1 ? ": no tree" : ": neither"));
            yfwhost::reset_all();
            yfwhost::set_lstrace(s->ctx(), true);
            yfw_map_node *n = missing == 1 ? leaf() : nullptr;
            yfw_map_datatree *t = missing == 0 ? s->tree() : nullptr;
            EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, w.fn(s->ctx(), n, t));
            std::vector<Record> r = bundleinfotest::records();
            ASSERT_EQ(2u, r.size());
            EXPECT_EQ("Start", r[0].text);
            EXPECT_EQ("ERR", r[1].level);
            EXPECT_EQ(kBm + w.name, r[1].fn);
            EXPECT_EQ("Invalid arguments passed!", r[1].text);
            EXPECT_EQ(r[0].line + 2, r[1].line);
            EXPECT_TRUE(hosttest::log_has(0, "Invalid arguments passed!"));
        }
    }
}

// Every leaf of a full walk of the four subtrees keeps the protocol, the leaves walked inside their walker too.
TEST_F(Wrappers, EveryLeafOfAFullWalkTracesItsEndSevenLinesBelowItsStart) {
    ASSERT_EQ(0u, run(bundleinfotest::info({bundleinfotest::protect_data(false), bundleinfotest::mac_data(), bundleinfotest::briefs_data(false),
                                     N("system-id", {bundleinfotest::global_data(), bundleinfotest::iccp_data("1")})})));
    std::vector<Record> r = bundleinfotest::records();
    size_t leaves = 0;
    for (size_t k = 0; k < r.size(); ++k) {
        if (r[k].text != "Start" || r[k].fn.rfind(kBm + "lvl", 0) != 0) continue;
        const std::string handler = kBm + "leaf_" + r[k].fn.substr(kBm.size());
        if (k + 1 >= r.size()) break;
        // A leaf is the record whose next record is its handler's (the default's End, or its body's Start),
        // or its own End (the replaced handler of this program traces nothing).
        const bool silent = r[k + 1].fn == r[k].fn;
        const bool is_leaf = silent || r[k + 1].fn == kBm + "duck_map_leaf" || r[k + 1].fn == "__" + handler;
        if (!is_leaf) continue;
        ++leaves;
        size_t end = k + (silent ? 1 : r[k + 1].fn == "__" + handler ? 3 : 2);
        ASSERT_LT(end, r.size());
        EXPECT_EQ(r[k].fn, r[end].fn);
        EXPECT_EQ("End", r[end].text);
        EXPECT_EQ(r[k].line + 7, r[end].line) << r[k].fn;
    }
    // protect 19, mac-allocation 2, bundle-briefs 50, system-id 11
    EXPECT_EQ(82u, leaves);
}

TEST_F(Wrappers, TheHandlerGetsTheVeryArgumentsAndItsStatusComesBackUnchanged) {
    const uint32_t kFailing = 0x8badf00du;
    for (uint32_t status : {0u, kFailing}) {
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        g_status = status;
        g_seen = {};
        yfw_map_node *n = leaf();
        EXPECT_EQ(status, ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation_memberinfo_notificationreceived(
                              s->ctx(), n, s->tree()));
        EXPECT_EQ(1, g_seen.calls);
        EXPECT_EQ(s->ctx(), g_seen.ctx);
        EXPECT_EQ(n, g_seen.node);
        EXPECT_EQ(s->tree(), g_seen.tree);
        EXPECT_EQ(1u, bundleinfotest::records_of("lvla_bundleinformation_memberinfo_notificationreceived", "End"));
    }
}

// A failing leaf ends its entry's walk: the leaves after it are not walked, and the status reaches the root.
TEST_F(Wrappers, AFailingLeafEndsTheWalkUpToTheRoot) {
    const uint32_t kFailing = 0x8badf00du;
    g_status = kFailing;
    EXPECT_EQ(kFailing, run(bundleinfotest::info({bundleinfotest::protect_data(false), bundleinfotest::mac_data()})));
    EXPECT_EQ(1, g_seen.calls);
    EXPECT_EQ(1u, bundleinfotest::starts_of("lvla_bundleinformation_memberinfo_active"));
    EXPECT_EQ(0u, bundleinfotest::starts_of("lvla_bundleinformation_memberinfo_slowpathup"));
    EXPECT_EQ(0u, bundleinfotest::starts_of("lvla_bundleinformation_protectbundle_bundleinterface"));
    EXPECT_EQ(0u, bundleinfotest::starts_of("lvla_bundleinformation_macallocation"));
    expect_balanced();
}

TEST_F(Wrappers, TheTraceBufferAndTheLoggerAreIndependent) {
    const Wrapper &w = kWrappers[0];
    // Trace buffer off: no record and no number drawn, whatever the gates.
    yfwhost::set_lstrace(s->ctx(), false);
    const uint32_t before = yfwhost::trace_index();
    EXPECT_EQ(0u, w.fn(s->ctx(), leaf(), s->tree()));
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, w.fn(s->ctx(), nullptr, s->tree()));
    EXPECT_TRUE(yfwhost::trace_records().empty());
    EXPECT_EQ(before, yfwhost::trace_index());
    EXPECT_TRUE(hosttest::log_has(3, "Start"));
    EXPECT_TRUE(hosttest::log_has(0, "Invalid arguments passed!"));
    // Trace buffer on, both levels refused: the records without a logger call.
    yfwhost::reset_all();
    yfwhost::set_gate(0, false);
    yfwhost::set_gate(3, false);
    yfwhost::set_lstrace(s->ctx(), true);
    EXPECT_EQ(0u, w.fn(s->ctx(), leaf(), s->tree()));
    EXPECT_EQ(3u, yfwhost::trace_records().size());
    EXPECT_TRUE(yfwhost::log_records().empty());
}

}  // namespace
