// The check scripts that run a tool fail as checks that cannot check where the tool is missing: exit 2, naming
// it (scripts/check-kit.sh need_tools), never 0 and never a finding.  Each runs with a PATH of links to every
// program of the test's own PATH but that tool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "ocifmap_run.h"

#ifndef OCIFMGR_LIBRARY
#define OCIFMGR_LIBRARY OCIFMGR_BINARY_DIR "/libocifmgr.so"
#endif

namespace {

using ocifmaptest::Result;
using ocifmaptest::run_program;
using ocifmaptest::TempDir;

namespace fs = std::filesystem;

// The directories of PATH, in order.
std::vector<std::string> path_dirs() {
    std::vector<std::string> dirs;
    const char *path = std::getenv("PATH");
    std::istringstream s(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(s, dir, ':'))
        if (!dir.empty()) dirs.push_back(dir);
    return dirs;
}

bool on_path(const std::string &tool) {
    std::error_code ec;
    for (const std::string &dir : path_dirs())
        if (fs::exists(dir + "/" + tool, ec)) return true;
    return false;
}

// A directory bin/ below dir holding a link to each program PATH finds, the first of each name, but tool.
std::string path_without(const TempDir &dir, const std::string &tool) {
    const std::string bin = dir.path() + "/bin";
    fs::create_directory(bin);
    std::error_code ec;
    for (const std::string &d : path_dirs()) {
        for (const auto &e : fs::directory_iterator(d, ec)) {
            const std::string name = e.path().filename().string();
            if (name == tool || fs::exists(bin + "/" + name, ec) || !e.is_regular_file(ec)) continue;
            fs::create_symlink(e.path(), bin + "/" + name, ec);
        }
    }
    return bin;
}

struct ToolCase {
    const char *name;
    const char *script;              // below scripts/
    std::vector<std::string> args;   // @LIB@: the built plug-in, @FILE@: an empty file, @DIR@: a directory
    const char *tool;                // the one left out of PATH
    std::vector<std::string> needs;  // other tools the case needs on the test's PATH to reach its own
};
void PrintTo(const ToolCase &c, std::ostream *os) { *os << c.name; }

class CheckWithoutItsTool : public ::testing::TestWithParam<ToolCase> {};

TEST_P(CheckWithoutItsTool, FailsWithExit2NamingIt) {
    const ToolCase &c = GetParam();
    for (const std::string &t : c.needs)
        if (!on_path(t)) GTEST_SKIP() << "no " << t << " here, which the case needs besides " << c.tool;
    TempDir dir;
    const std::string file = dir.write("empty", "");
    std::vector<std::string> args = {"PATH=" + path_without(dir, c.tool), "/bin/bash",
                                     std::string(OCIFMGR_SOURCE_DIR) + "/scripts/" + c.script};
    for (const std::string &a : c.args)
        args.push_back(a == "@LIB@" ? OCIFMGR_LIBRARY : a == "@FILE@" ? file : a == "@DIR@" ? dir.path() : a);
    const Result r = run_program("/usr/bin/env", args);
    EXPECT_EQ(2, r.rc) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.err.find(std::string(c.script) + ": no " + c.tool + " on PATH")) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, CheckWithoutItsTool,
    ::testing::Values(ToolCase{"TreePathsWithoutStrings", "check-tree-paths.sh", {"@LIB@", "--", "@DIR@"}, "strings", {"objcopy"}},
                      ToolCase{"TreePathsWithoutObjcopy", "check-tree-paths.sh", {"@LIB@", "--", "@DIR@"}, "objcopy", {}},
                      ToolCase{"LinksWithoutReadelf", "check-links.sh", {"@LIB@"}, "readelf", {}},
                      ToolCase{"SearchPathsWithoutReadelf", "check-search-paths.sh", {"@LIB@"}, "readelf", {}},
                      ToolCase{"TestTimeoutsWithoutJq", "check-test-timeouts.sh", {"@DIR@"}, "jq", {"ctest"}},
                      ToolCase{"SymbolsWithoutNm", "check-symbols.sh", {"@LIB@", "@FILE@"}, "nm", {}},
                      ToolCase{"ManNamesWithoutNm", "check-man-names.sh", {"@LIB@", "@FILE@"}, "nm", {}},
                      ToolCase{"ManPageWithoutGroff", "check-man-page.sh", {"@FILE@"}, "groff", {"man"}},
                      ToolCase{"InstallDirsWithoutPkgConfig", "check-install-dirs.sh", {}, "pkg-config", {"cmake"}},
                      ToolCase{"InstallWithoutReadelf", "check-install.sh", {}, "readelf", {"cmake", "ninja"}}),
    [](const ::testing::TestParamInfo<ToolCase> &i) { return std::string(i.param.name); });

}  // namespace
