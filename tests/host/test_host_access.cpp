// The stand-in's answer to the platform's file test: the system-database
// library's path is answered by the stand-in (journaled, present unless told
// missing, no file read), every other path by the C library (unjournaled).
#include <gtest/gtest.h>

#include <dlfcn.h>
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

// A null path is the C library's answer: -1 with EFAULT, and no crash.  The stand-in's own access is called
// through the pointer its library hands out (dlsym), so that neither this file's compiler (the C library's
// declaration says the path is never null) nor a sanitizer's check of that declaration sees the call.
TEST_F(FileTest, ANullPathIsRefusedWithEfault) {
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void *>(&yfwhost::reset_all), &info), 0);
    void *standin = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(standin, nullptr) << info.dli_fname << ": " << dlerror();
    using Access = int (*)(const char *, int);
    const auto standin_access = reinterpret_cast<Access>(dlsym(standin, "access"));
    ASSERT_NE(standin_access, nullptr);
    Dl_info where{};
    ASSERT_NE(dladdr(reinterpret_cast<void *>(standin_access), &where), 0);
    EXPECT_STREQ(where.dli_fname, info.dli_fname) << "access is the stand-in's own";

    for (const int mode : {F_OK, R_OK, R_OK | W_OK | X_OK}) {
        errno = 0;
        EXPECT_EQ(standin_access(nullptr, mode), -1) << "mode " << mode;
        EXPECT_EQ(errno, EFAULT) << "mode " << mode;
    }
    EXPECT_EQ(yfwhost::last_refused_access(), nullptr) << "a test without a path keeps none";
    EXPECT_TRUE(yfwhost::journal_grep("access ").empty());
    // The switch of the library's path changes nothing of it.
    yfwhost::set_sysdb_library_present(false);
    errno = 0;
    EXPECT_EQ(standin_access(nullptr, F_OK), -1);
    EXPECT_EQ(errno, EFAULT);
    dlclose(standin);
}

}  // namespace
