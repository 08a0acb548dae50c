// The check of the tests' time bounds (scripts/check-test-timeouts.sh) over build directories of a few tests
// configured here: a test with a TIMEOUT above 0 passes; one without, or with 0 (none to CTest), fails, named,
// also where it is added when ctest reads the build, as gtest_discover_tests adds the test cases it found; a
// build that registers no test is nothing checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ocifmap_run.h"

#ifndef OCIFMGR_CMAKE
#define OCIFMGR_CMAKE "cmake"
#endif
#ifndef OCIFMGR_CMAKE_GENERATOR
#define OCIFMGR_CMAKE_GENERATOR "Ninja"
#endif

namespace {

using ocifmaptest::Result;
using ocifmaptest::run_program;
using ocifmaptest::TempDir;

TEST(TimeoutCheck, NamesEveryTestWithoutATimeoutAndPassesTheBoundedOnes) {
    struct Case {
        const char *what;
        std::string tests;     // the project's lines after enable_testing()
        std::string included;  // a file ctest includes as it reads the build (TEST_INCLUDE_FILES); "" none
        int rc;
        std::vector<std::string> said;  // lines of the output, in order
    };
    const std::string bounded = "add_test(NAME bounded COMMAND true)\nset_tests_properties(bounded PROPERTIES TIMEOUT 5)\n";
    const Case cases[] = {
        {"every test bounded", bounded, "", 0, {"ok: the 1 tests of @BUILD@ each have a TIMEOUT"}},
        {"one without a TIMEOUT and one with 0",
         bounded + "add_test(NAME unbounded COMMAND true)\nadd_test(NAME zero COMMAND true)\n"
                   "set_tests_properties(zero PROPERTIES TIMEOUT 0)\n",
         "",
         1,
         {"FAIL: 2 of the 3 tests of @BUILD@ have no TIMEOUT (a plain ctest runs them without a bound):",
          "    unbounded", "    zero"}},
        {"one added as ctest reads the build, as a discovered test case is", bounded,
         "add_test(discovered true)\n", 1,
         {"FAIL: 1 of the 2 tests of @BUILD@ have no TIMEOUT (a plain ctest runs them without a bound):",
          "    discovered"}},
        {"one added and bounded as ctest reads the build", bounded,
         "add_test(discovered true)\nset_tests_properties(discovered PROPERTIES TIMEOUT 120)\n", 0,
         {"ok: the 2 tests of @BUILD@ each have a TIMEOUT"}},
        {"no test", "", "", 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        std::string project = "cmake_minimum_required(VERSION 3.20)\nproject(bounds NONE)\nenable_testing()\n" + c.tests;
        if (!c.included.empty()) {
            dir.write("included.cmake", c.included);
            project += "set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES " + dir.path() + "/included.cmake)\n";
        }
        dir.write("CMakeLists.txt", project);
        const std::string build = dir.path() + "/build";
        const Result configured =
            run_program(OCIFMGR_CMAKE, {"-S", dir.path(), "-B", build, "-G", OCIFMGR_CMAKE_GENERATOR});
        ASSERT_EQ(0, configured.rc) << configured.out << configured.err;
        const Result r = run_program(OCIFMGR_SOURCE_DIR "/scripts/check-test-timeouts.sh", {build});
        EXPECT_EQ(c.rc, r.rc) << r.out << r.err;
        std::vector<std::string> said;
        for (std::string line : c.said) {
            const size_t at = line.find("@BUILD@");
            if (at != std::string::npos) line.replace(at, 7, build);
            said.push_back(line);
        }
        EXPECT_EQ(said, ocifmaptest::lines_of(r.out)) << r.err;
        if (c.rc == 2) {
            EXPECT_NE(std::string::npos, r.err.find("registers no test: nothing checked")) << r.err;
        }
    }
}

}  // namespace
