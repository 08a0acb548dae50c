// Start and stop hooks with the system-database library present (the
// stand-in's answer by default): binding, the failure rows, repeated starts
// and stops.  (The library missing is tested by test_start_stop_nosysdb, a
// program of its own: the library's finding is never forgotten.)
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "ocifmgr/ocifmgr.h"
#include "yfwhost/host.h"

namespace {

// Both texts are compared for equality with a whole syslog record, so the leading number, the
// newline and the space after it are part of what the rows expect.
const char kDbBindError[] = "3: \n Error binding to the path intf_mgbl/gl";
const char kImBindError[] = "3: Connection to IM server failed";

// Counts calls by name in the journal. "_sysdb_bind" does not occur inside "_sysdb_unbind", nor
// "imc_db_bind" inside "imc_db_unbind", so a count of binds does not take in the unbinds.
size_t calls(const char *op) { return yfwhost::journal_grep(op).size(); }

class StartStop : public ::testing::Test {
protected:
    // The two handles are globals that outlive a test, with 0 for unbound. The cleanup may itself
    // journal unbind calls, so the second reset has to follow it: StopWithNothingBoundCallsNothing
    // expects a journal that is empty from its first line on.
    void SetUp() override {
        yfwhost::reset_all();
        yfw_ifmgr_cleanup();  // whatever an earlier test left bound
        yfwhost::reset_all();
        ASSERT_EQ(yfw_intf_mgbl_connid, 0u);
        ASSERT_EQ(yfw_ocifmgr_im_conn, 0u);
    }
    void TearDown() override {
        // Faults go first, so that one a test armed and did not use up cannot hit the unbind calls
        // of the cleanup.
        yfwhost::clear_faults();
        yfw_ifmgr_cleanup();
    }
};

TEST_F(StartStop, StartBindsTheDatabaseThenTheInterfaceManager) {
    EXPECT_EQ(yfw_ifmgr_init(), 0u);
    EXPECT_NE(yfw_intf_mgbl_connid, 0u);
    EXPECT_NE(yfw_ocifmgr_im_conn, 0u);

    const auto db = yfwhost::journal_grep("_sysdb_bind");
    ASSERT_EQ(db.size(), 1u);
    EXPECT_NE(db[0].find("/oper/intf_mgbl/gl/"), std::string::npos) << db[0];
    ASSERT_EQ(calls("imc_db_bind"), 1u);
    const auto &j = yfwhost::journal();
    // Both positions start past the end of the journal, so a database bind that is not found
    // cannot pass the comparison below. A missing interface-manager bind would pass it, which is
    // why its count is asserted first. With the two binds as records 0 and 1 the check is 0 < 1.
    size_t db_at = j.size(), im_at = j.size();
    for (size_t i = 0; i < j.size(); ++i) {
        if (j[i].rfind("_sysdb_bind", 0) == 0) db_at = i;
        if (j[i].rfind("imc_db_bind", 0) == 0) im_at = i;
    }
    EXPECT_LT(db_at, im_at) << "the database is bound first";
    EXPECT_TRUE(yfwhost::syslog_records().empty());
}

TEST_F(StartStop, RepeatedStartBindsNothing) {
    ASSERT_EQ(yfw_ifmgr_init(), 0u);
    const uint64_t db = yfw_intf_mgbl_connid, im = yfw_ocifmgr_im_conn;
    yfwhost::journal_clear();

    EXPECT_EQ(yfw_ifmgr_init(), 0u);
    EXPECT_TRUE(yfwhost::journal().empty()) << yfwhost::journal_text();
    EXPECT_EQ(yfw_intf_mgbl_connid, db);
    EXPECT_EQ(yfw_ocifmgr_im_conn, im);
}

struct FailCase {
    const char *name;
    const char *op;
    uint32_t status;
    const char *syslog;
    bool db_bound;       // afterwards
    bool im_attempted;   // the interface-manager bind was tried
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FailCase.
void PrintTo(const FailCase &c, std::ostream *os) { *os << c.name; }

class StartFailure : public StartStop, public ::testing::WithParamInterface<FailCase> {};

TEST_P(StartFailure, ReturnsTheStatusLogsOnceAndLeavesTheRightState) {
    const FailCase c = GetParam();
    // Armed for one call, so the second start below meets no fault and needs no clearing.
    yfwhost::fail(c.op, c.status, 1);

    EXPECT_EQ(yfw_ifmgr_init(), c.status);
    EXPECT_EQ(yfwhost::syslog_records(), std::vector<std::string>{c.syslog});
    EXPECT_EQ(yfw_intf_mgbl_connid != 0, c.db_bound);
    EXPECT_EQ(yfw_ocifmgr_im_conn, 0u);
    EXPECT_EQ(calls("imc_db_bind"), c.im_attempted ? 1u : 0u);

    // The next start binds what is still unbound, and only that.
    yfwhost::journal_clear();
    EXPECT_EQ(yfw_ifmgr_init(), 0u);
    EXPECT_NE(yfw_intf_mgbl_connid, 0u);
    EXPECT_NE(yfw_ocifmgr_im_conn, 0u);
    // The row DatabaseBind expects one database bind here. InterfaceManagerBind expects none,
    // since its first start left the database bound although it returned a failure.
    EXPECT_EQ(calls("_sysdb_bind"), c.db_bound ? 0u : 1u);
    EXPECT_EQ(calls("imc_db_bind"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StartFailure,
    ::testing::Values(FailCase{"DatabaseBind", "_sysdb_bind", 0x5a5a0001u, kDbBindError, false, false},
                      FailCase{"InterfaceManagerBind", "imc_db_bind", 0x5a5a0002u, kImBindError, true, true}),
    [](const ::testing::TestParamInfo<FailCase> &i) { return std::string(i.param.name); });

TEST_F(StartStop, StopWithNothingBoundCallsNothing) {
    yfw_ifmgr_cleanup();
    EXPECT_TRUE(yfwhost::journal().empty()) << yfwhost::journal_text();
    EXPECT_EQ(yfw_intf_mgbl_connid, 0u);
    EXPECT_EQ(yfw_ocifmgr_im_conn, 0u);
}

TEST_F(StartStop, StopUnbindsBothAndTheNextStartBindsBothAgain) {
    ASSERT_EQ(yfw_ifmgr_init(), 0u);
    yfwhost::journal_clear();

    yfw_ifmgr_cleanup();
    EXPECT_EQ(yfw_intf_mgbl_connid, 0u);
    EXPECT_EQ(yfw_ocifmgr_im_conn, 0u);
    EXPECT_EQ(calls("_sysdb_unbind"), 1u);
    EXPECT_EQ(calls("imc_db_unbind"), 1u);
    EXPECT_TRUE(yfwhost::syslog_records().empty());

    yfwhost::journal_clear();
    EXPECT_EQ(yfw_ifmgr_init(), 0u);
    EXPECT_NE(yfw_intf_mgbl_connid, 0u);
    EXPECT_NE(yfw_ocifmgr_im_conn, 0u);
    EXPECT_EQ(calls("_sysdb_bind"), 1u);
    EXPECT_EQ(calls("imc_db_bind"), 1u);
}

TEST_F(StartStop, StopAfterAFailedInterfaceManagerBindUnbindsOnlyTheDatabase) {
    yfwhost::fail("imc_db_bind", 0x5a5a0003u, 1);
    ASSERT_EQ(yfw_ifmgr_init(), 0x5a5a0003u);
    yfwhost::journal_clear();

    yfw_ifmgr_cleanup();
    EXPECT_EQ(calls("_sysdb_unbind"), 1u);
    EXPECT_EQ(calls("imc_db_unbind"), 0u);
    EXPECT_EQ(yfw_intf_mgbl_connid, 0u);
}

TEST_F(StartStop, RepeatedStopCallsNothingMore) {
    ASSERT_EQ(yfw_ifmgr_init(), 0u);
    yfw_ifmgr_cleanup();
    yfwhost::journal_clear();
    yfw_ifmgr_cleanup();
    EXPECT_TRUE(yfwhost::journal().empty()) << yfwhost::journal_text();
}

}  // namespace
