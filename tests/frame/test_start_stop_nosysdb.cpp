// Start and stop hooks while the system-database library is missing: the
// stand-in answers the hooks' file test "missing" (yfwhost::
// set_sysdb_library_present), so no file is made or removed.  The library's
// finding is process-wide and never forgotten once made, so the tests that
// see the library appear run in a fresh process each (a death test), and no
// test here lets the finding be made in the program's own process.
#include <gtest/gtest.h>

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ocifmgr/ocifmgr.h"
#include "yfwhost/host.h"

namespace {

const char kDbBindError[] = "3: \n Error binding to the path intf_mgbl/gl";

void library_missing() { yfwhost::set_sysdb_library_present(false); }
void library_appears() { yfwhost::set_sysdb_library_present(true); }

size_t calls(const char *op) { return yfwhost::journal_grep(op).size(); }

class NoSysdb : public ::testing::Test {
protected:
    void SetUp() override {
        yfwhost::reset_all();
        library_missing();
        yfw_intf_mgbl_connid = 0;
        yfw_ocifmgr_im_conn = 0;
    }
    void TearDown() override { library_missing(); }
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
    EXPECT_EQ(yfwhost::journal_grep("access ").size(), 2u) << "each start tests the file again";
}

TEST_F(NoSysdb, TheRefusedTestNamesThePathTheLibraryTests) {
    yfwhost::refused_access_clear();
    ASSERT_EQ(yfw_ifmgr_init(), YFW_IFMGR_ERR_NO_SYSDB);
    const yfwhost::AccessAnswer *refused = yfwhost::last_refused_access();
    ASSERT_NE(refused, nullptr);
    EXPECT_STREQ(refused->path, OCIFMGR_SYSDB_LIB);
    EXPECT_STREQ(refused->path, yfwhost::sysdb_library_path()) << "the stand-in answers the library's own path";
    EXPECT_EQ(refused->mode, R_OK);
    EXPECT_EQ(refused->error, ENOENT);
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
            fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #cond);                                         \
            _exit(1);                                                                                                  \
        }                                                                                                              \
    } while (0)

// The answers of the hooks' file tests in the journal, in order.
std::vector<std::string> file_tests() {
    std::vector<std::string> answers;
    for (const std::string &line : yfwhost::journal_grep("access "))
        answers.push_back(line.substr(line.rfind("answer=") + 7));
    return answers;
}

void missing_then_present() {
    CHILD_CHECK(yfw_ifmgr_init() == YFW_IFMGR_ERR_NO_SYSDB);
    CHILD_CHECK(file_tests() == std::vector<std::string>{"missing"});
    library_appears();
    yfwhost::journal_clear();
    CHILD_CHECK(yfw_ifmgr_init() == 0);
    CHILD_CHECK(file_tests() == std::vector<std::string>{"0"});
    CHILD_CHECK(yfw_intf_mgbl_connid != 0 && yfw_ocifmgr_im_conn != 0);
    CHILD_CHECK(calls("_sysdb_bind") == 1 && calls("imc_db_bind") == 1);

    // Once found, the finding stands although the file goes away.
    library_missing();
    yfwhost::journal_clear();
    yfw_ifmgr_cleanup();
    CHILD_CHECK(calls("_sysdb_unbind") == 1 && calls("imc_db_unbind") == 1);
    CHILD_CHECK(yfw_intf_mgbl_connid == 0 && yfw_ocifmgr_im_conn == 0);
    CHILD_CHECK(yfw_ifmgr_init() == 0);
    CHILD_CHECK(yfw_intf_mgbl_connid != 0 && yfw_ocifmgr_im_conn != 0);
    yfw_ifmgr_cleanup();
    CHILD_CHECK(file_tests().empty());  // the finding is kept: no hook tests the file again
    fprintf(stderr, "all checks passed\n");
    _exit(0);
}

using NoSysdbDeathTest = NoSysdb;

TEST_F(NoSysdbDeathTest, OnceTheFileAppearsStartBindsBothAndTheFindingIsKept) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-executes the program: a fresh finding
    EXPECT_EXIT(missing_then_present(), ::testing::ExitedWithCode(0), "all checks passed");
}

}  // namespace
