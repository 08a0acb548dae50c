// The stand-in's answer to the platform's file test: the system-database
// library's path is answered by the stand-in (journaled, present unless told
// missing, no file read), every other path by the C library (unjournaled).
#include <gtest/gtest.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "yfwhost/host.h"

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        yfwhost::reset_all();
        yfwhost::refused_access_clear();
    }
    void TearDown() override { yfwhost::reset_all(); }
};

TEST_F(FileTest, TheLibrarysPathIsTheStandInsAnswer) {
    const char *path = yfwhost::sysdb_library_path();
    ASSERT_STREQ(path, OCIFMGR_SYSDB_LIB) << "the stand-in answers the path the library of this build tests";
    struct stat st {};
    if (stat(path, &st) == 0)
        GTEST_SKIP() << path << " exists on this machine: the stand-in's answer cannot be told apart";
    // The file is absent, and the stand-in answers present.
    EXPECT_EQ(::access(path, F_OK), 0);
    EXPECT_EQ(::access(path, R_OK), 0);
    EXPECT_EQ(yfwhost::last_refused_access(), nullptr);

    yfwhost::set_sysdb_library_present(false);
    EXPECT_EQ(::access(path, R_OK), -1);
    EXPECT_EQ(errno, ENOENT);
    ASSERT_NE(yfwhost::last_refused_access(), nullptr);
    EXPECT_STREQ(yfwhost::last_refused_access()->path, path);

    const std::string p(path);
    EXPECT_EQ(yfwhost::journal_grep("access "),
              (std::vector<std::string>{"access path=" + p + " mode=F_OK answer=0",
                                        "access path=" + p + " mode=R_OK answer=0",
                                        "access path=" + p + " mode=R_OK answer=missing"}));

    yfwhost::reset_all();
    EXPECT_TRUE(yfwhost::sysdb_library_present()) << "reset_all answers present again";
}

TEST_F(FileTest, OtherPathsAreTheCLibrarysAnswer) {
    std::string made = ::testing::TempDir() + "ocifmgr-access-XXXXXX";
    ASSERT_NE(mkdtemp(made.data()), nullptr);
    const char *dir = made.c_str();
    const std::string file = std::string(dir) + "/present";
    FILE *f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);

    EXPECT_EQ(::access(file.c_str(), R_OK), 0);
    EXPECT_EQ(::access(dir, R_OK | X_OK), 0);
    EXPECT_EQ(yfwhost::last_refused_access(), nullptr);
    const std::string missing = std::string(dir) + "/missing";
    errno = 0;
    EXPECT_EQ(::access(missing.c_str(), F_OK), -1);
    EXPECT_EQ(errno, ENOENT) << "the C library's errno reaches the caller";
    ASSERT_NE(yfwhost::last_refused_access(), nullptr);
    EXPECT_EQ(yfwhost::last_refused_access()->path, missing);
    EXPECT_EQ(yfwhost::last_refused_access()->error, ENOENT);
    EXPECT_TRUE(yfwhost::journal_grep("access ").empty()) << "the C library's answers are not the platform's";

    // A switch for the library's path changes nothing of any other path.
    yfwhost::set_sysdb_library_present(false);
    EXPECT_EQ(::access(file.c_str(), R_OK), 0);

    (void)unlink(file.c_str());
    (void)rmdir(dir);
}

}  // namespace
