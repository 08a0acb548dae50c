// CDPATH plays no part in any cd of the scripts: each unsets it at its start, before its first cd (a static
// check of every script), and a script run with CDPATH naming a directory of decoys (a build/, a scripts/, a
// directory named as the build) does what it does without it.  Where CDPATH was searched, check-tree-paths.sh
// took the decoy build/ for the tree build and passed a file holding the tree's real path, demo.sh run by a
// relative name went to the decoys' directory and found no kit there, and check-installed-places.sh looked for
// the build tree's file in the decoy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "ocifmap_run.h"

namespace {

namespace fs = std::filesystem;
using ocifmaptest::Result;
using ocifmaptest::ScopedEnv;
using ocifmaptest::TempDir;

const std::string kSource = OCIFMGR_SOURCE_DIR;

// The shell scripts of the checkout: scripts/, fuzz/, setup.sh and CI's.
std::vector<fs::path> shell_scripts() {
    std::vector<fs::path> out{kSource + "/setup.sh", kSource + "/.ci/run"};
    for (const char *dir : {"/scripts", "/fuzz"})
        for (const auto &e : fs::directory_iterator(kSource + dir))
            if (e.path().extension() == ".sh") out.push_back(e.path());
    return out;
}

// Whether a line of shell runs cd as a command: the word cd at the line's start or after ;, &, |, (, { or $(,
// blanks between, and a blank or the line's end after it.
bool runs_cd(const std::string &line) {
    for (size_t at = line.find("cd"); at != std::string::npos; at = line.find("cd", at + 1)) {
        const size_t after = at + 2;
        if (after < line.size() && line[after] != ' ' && line[after] != '\t') continue;
        size_t before = at;
        while (before > 0 && (line[before - 1] == ' ' || line[before - 1] == '\t')) --before;
        if (before == 0 || std::string_view(";&|({").find(line[before - 1]) != std::string_view::npos) return true;
    }
    return false;
}

TEST(ScriptCdpath, EveryScriptUnsetsItBeforeItsFirstCd) {
    const std::vector<fs::path> scripts = shell_scripts();
    EXPECT_LE(30u, scripts.size()) << "the scripts are found";
    for (const fs::path &script : scripts) {
        SCOPED_TRACE(script.string());
        std::ifstream in(script);
        std::string line;
        int number = 0, unset_at = 0, cd_at = 0;
        while (std::getline(in, line)) {
            ++number;
            const size_t text = line.find_first_not_of(" \t");
            if (text == std::string::npos || line[text] == '#') continue;
            if (unset_at == 0 && line == "unset CDPATH") unset_at = number;
            if (cd_at == 0 && runs_cd(line)) cd_at = number;
        }
        EXPECT_NE(0, unset_at) << "no line \"unset CDPATH\"";
        if (cd_at != 0) {
            EXPECT_LT(unset_at, cd_at) << "line " << cd_at << " runs cd before CDPATH is unset";
        }
    }
}

TEST(ScriptCdpath, ADirectoryOfDecoysInCdpathChangesNothing) {
    TempDir decoys, top;
    const fs::path build(OCIFMGR_BINARY_DIR);
    const std::string build_name = build.filename().string();
    for (const std::string &name : {std::string("build"), std::string("scripts"), build_name})
        fs::create_directories(decoys.path() + "/" + name);
    // A file naming the real path of the tree build, below the test's own directory.
    fs::create_directories(top.path() + "/build");
    std::ofstream(top.path() + "/held.txt") << fs::canonical(top.path()).string() << "/build/libx.so\n";
    struct Case {
        const char *name;
        std::vector<std::string> command;
        std::string cwd;
        int rc;
        const char *says;  // a line of its stdout
    };
    const Case cases[] = {
        {"demo.sh run by a relative name", {"/bin/bash", "scripts/demo.sh", OCIFMGR_BINARY_DIR}, kSource, 0,
         "== ocifmap hooks"},
        {"check-tree-paths.sh over the tree build",
         {"/bin/bash", kSource + "/scripts/check-tree-paths.sh", "held.txt", "--", "build"}, top.path(), 1,
         "FAIL: held.txt holds 1 paths of the trees outside its debug information:"},
        {"check-installed-places.sh given the build by a relative name",
         {"/bin/bash", kSource + "/scripts/check-installed-places.sh", build_name}, build.parent_path().string(), 0,
         "installed below the build directory: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string without;
        for (const char *cdpath : {static_cast<const char *>(nullptr), decoys.path().c_str()}) {
            SCOPED_TRACE(cdpath == nullptr ? "no CDPATH" : "CDPATH the decoys");
            const ScopedEnv env("CDPATH", cdpath);
            const Result r = ocifmaptest::run_program(
                c.command[0], std::vector<std::string>(c.command.begin() + 1, c.command.end()), c.cwd);
            EXPECT_EQ(c.rc, r.rc) << r.out << r.err;
            EXPECT_NE(std::string::npos, r.out.find(c.says)) << r.out << r.err;
            if (cdpath == nullptr) {
                without = r.out;
            } else {
                EXPECT_EQ(without, r.out);
            }
        }
    }
    for (const std::string &name : {std::string("build"), std::string("scripts"), build_name})
        EXPECT_TRUE(fs::is_empty(decoys.path() + "/" + name)) << name << " of the decoys";
}

}  // namespace
