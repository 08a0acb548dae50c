// Start and stop hooks while the system-database library is missing.  This
// program carries its own copy of the hooks, built to look for the library
// at a path that only this program creates and removes, so that no other
// test ever sees the library missing.
#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ocifmgr/ocifmgr.h"
#include "yfwhost/host.h"

namespace {

const char kDbBindError[] = "3: \n Error binding to the path intf_mgbl/gl";

void remove_library() { (void)unlink(OCIFMGR_SYSDB_LIB); }

void create_library() {
    FILE *f = fopen(OCIFMGR_SYSDB_LIB, "w");
    ASSERT_NE(f, nullptr) << OCIFMGR_SYSDB_LIB;
    fclose(f);
}

size_t calls(const char *op) { return yfwhost::journal_grep(op).size(); }

class NoSysdb : public ::testing::Test {
protected:
    void SetUp() override {
        remove_library();
        yfwhost::reset_all();
        yfw_intf_mgbl_connid = 0;
        yfw_ocifmgr_im_conn = 0;
    }
    void TearDown() override { remove_library(); }
};

TEST_F(NoSysdb, StartFailsBindsNothingAndTriesTheFileAgainNextTime) {
    EXPECT_EQ(yfw_ifmgr_init(), YFW_IFMGR_ERR_NO_SYSDB);
    EXPECT_EQ(yfwhost::syslog_records(), std::vector<std::string>{kDbBindError});
    EXPECT_EQ(yfw_intf_mgbl_connid, 0u);
    EXPECT_EQ(yfw_ocifmgr_im_conn, 0u);
    EXPECT_EQ(calls("_sysdb_bind"), 0u);
    EXPECT_EQ(calls("imc_db_bind"), 0u) << "the interface manager is not bound without the database";

    EXPECT_EQ(yfw_ifmgr_init(), YFW_IFMGR_ERR_NO_SYSDB);
    EXPECT_EQ(yfwhost::syslog_records().size(), 2u);
}

TEST_F(NoSysdb, StopLeavesADatabaseHandleAloneWhileTheLibraryIsUnknown) {
    yfw_intf_mgbl_connid = 0x77;
    ASSERT_EQ(yfw_ifmgr_init(), 0u) << "a bound database skips the file test";
    ASSERT_NE(yfw_ocifmgr_im_conn, 0u);
    yfwhost::journal_clear();

    yfw_ifmgr_cleanup();
    EXPECT_EQ(calls("_sysdb_unbind"), 0u);
    EXPECT_EQ(yfw_intf_mgbl_connid, 0x77u);
    EXPECT_EQ(calls("imc_db_unbind"), 1u);
    EXPECT_EQ(yfw_ocifmgr_im_conn, 0u);
    yfw_intf_mgbl_connid = 0;
}

// Runs body in a fresh process (the library's finding is process-global and
// never forgotten), failing when the child reports a failed check.
#define CHILD_CHECK(cond)                                                                                              \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #cond);                                       \
            _exit(1);                                                                                                  \
        }                                                                                                              \
    } while (0)

void missing_then_present() {
    CHILD_CHECK(yfw_ifmgr_init() == YFW_IFMGR_ERR_NO_SYSDB);
    create_library();
    yfwhost::journal_clear();
    CHILD_CHECK(yfw_ifmgr_init() == 0);
    CHILD_CHECK(yfw_intf_mgbl_connid != 0 && yfw_ocifmgr_im_conn != 0);
    CHILD_CHECK(calls("_sysdb_bind") == 1 && calls("imc_db_bind") == 1);

    // Once found, the finding stands although the file goes away.
    remove_library();
    yfwhost::journal_clear();
    yfw_ifmgr_cleanup();
    CHILD_CHECK(calls("_sysdb_unbind") == 1 && calls("imc_db_unbind") == 1);
    CHILD_CHECK(yfw_intf_mgbl_connid == 0 && yfw_ocifmgr_im_conn == 0);
    CHILD_CHECK(yfw_ifmgr_init() == 0);
    CHILD_CHECK(yfw_intf_mgbl_connid != 0 && yfw_ocifmgr_im_conn != 0);
    yfw_ifmgr_cleanup();
    fprintf(stderr, "all checks passed\n");
    _exit(0);
}

using NoSysdbDeathTest = NoSysdb;

TEST_F(NoSysdbDeathTest, OnceTheFileAppearsStartBindsBothAndTheFindingIsKept) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-executes the program: a fresh finding
    EXPECT_EXIT(missing_then_present(), ::testing::ExitedWithCode(0), "all checks passed");
}

}  // namespace
