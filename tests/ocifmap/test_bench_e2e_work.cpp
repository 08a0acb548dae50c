// scripts/bench-e2e.sh's work directory: run over this build at one tiny size
// and one run, it removes only what it made.  A --work DIR of the user's
// keeps what the user had there; one the script made goes whole, with the
// parents it made; its own (no --work) is made in the temporary directory of
// the scripts' place rule (scripts/own-dir.sh), mode 0700, and goes;
// --keep keeps everything.  The script needs this build's end-to-end
// generator (a build configured with -DOCIFMGR_BENCH=ON, as CI's tests are),
// the published models, yanglint, python3 and GNU time: without one of them
// the test skips, saying which.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "models_needed.h"
#include "ocifmap_run.h"

namespace {

namespace fs = std::filesystem;
using ocifmaptest::Result;
using ocifmaptest::ScopedEnv;
using ocifmaptest::TempDir;

const std::string kScript = std::string(OCIFMGR_SOURCE_DIR) + "/scripts/bench-e2e.sh";

// What lies below dir, links not followed: each path (relative to dir) with what it is, a file's content, a
// directory; the modes of directories where with_modes.
std::map<std::string, std::string> tree_of(const std::string &dir, bool with_modes = false) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string at = fs::relative(it->path(), dir).string();
        const fs::file_status st = it->symlink_status();
        if (fs::is_directory(st)) {
            std::ostringstream mode;
            mode << "directory";
            if (with_modes) mode << " " << std::oct << static_cast<unsigned>(st.permissions());
            out[at] = mode.str();
        } else {
            out[at] = fs::is_regular_file(st) ? ocifmaptest::slurp(it->path().string()) : "other";
        }
    }
    return out;
}

// The build's end-to-end generator (bench_e2e.cmake), where the build has the benchmarks.
#ifndef OCIFMGR_E2E_GEN
#define OCIFMGR_E2E_GEN ""
#endif

// Why the benchmark cannot run here; empty where it can.
std::string missing_peer() {
    const std::string gen = OCIFMGR_E2E_GEN;
    if (gen.empty()) return "this build has no benchmarks (configure with -DOCIFMGR_BENCH=ON)";
    if (access(gen.c_str(), X_OK) != 0) return "no " + gen + " (built with the benchmarks)";
    if (access("/usr/bin/time", X_OK) != 0) return "no /usr/bin/time (sh setup.sh bench-e2e installs it)";
    for (const char *peer : {"yanglint", "python3"}) {
        const Result r = ocifmaptest::run_program("/bin/sh", {"-c", std::string("command -v ") + peer});
        if (r.rc != 0) return std::string("no ") + peer + " (sh setup.sh bench-e2e installs it)";
    }
    return "";
}

// Runs the benchmark over this build, 4 interfaces once, with the options given, TMPDIR tmpdir.
Result bench(const std::vector<std::string> &options, const std::string &tmpdir) {
    const ScopedEnv tmp_env("TMPDIR", tmpdir.c_str());
    std::vector<std::string> args{kScript, OCIFMGR_BINARY_DIR, "--sizes=4", "--runs=1"};
    args.insert(args.end(), options.begin(), options.end());
    return ocifmaptest::run_program("/bin/bash", args);
}

TEST(BenchE2EWork, TheScriptRemovesOnlyWhatItMade) {
    OCIFMAP_NEED_MODELS();
    if (const std::string why = missing_peer(); !why.empty()) GTEST_SKIP() << why;
    struct Case {
        const char *name;
        bool work;         // --work=DIR (d/work/dir, "DIR" in what is left)
        bool users;        // DIR is there, with a file and a directory of the user's
        bool keep;         // --keep
        const char *left;  // what is left of the script's own, below DIR or TMPDIR: "", "results" (its results
                           // file among the rest), "own" (one directory of its own, mode 0700, holding them)
    };
    const Case cases[] = {
        {"a --work DIR of the user's", true, true, false, ""},
        {"a --work DIR the script makes, with its parents", true, false, false, ""},
        {"its own work directory", false, false, false, ""},
        {"a --work DIR of the user's, --keep", true, true, true, "results"},
        {"its own work directory, --keep", false, false, true, "own"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d, tmpdir;
        const std::string dir = d.path() + "/work/dir";
        std::map<std::string, std::string> users;
        if (c.users) {
            fs::create_directories(dir + "/notes");
            std::ofstream(dir + "/mine.txt") << "the user's\n";
            std::ofstream(dir + "/notes/todo.txt") << "the user's too\n";
            users = tree_of(dir);
        }
        std::vector<std::string> options;
        if (c.work) options.push_back("--work=" + dir);
        if (c.keep) options.push_back("--keep");
        const Result r = bench(options, tmpdir.path());
        ASSERT_EQ(0, r.rc) << r.out << r.err;
        EXPECT_NE(std::string::npos, r.out.find("answers: yanglint prints ocifmap's read answers unchanged")) << r.out;
        const std::string kept = c.left;
        const std::string below = c.work ? (c.users || c.keep ? dir : d.path()) : tmpdir.path();
        std::map<std::string, std::string> left = tree_of(below, kept == "own");
        if (kept == "results") {
            EXPECT_EQ(1u, left.count("results.tsv")) << "the script's files are kept";
            for (const auto &[path, what] : users) EXPECT_EQ(what, left[path]) << path;
        } else if (kept == "own") {
            std::vector<std::string> tops;
            for (const auto &[path, what] : left) {
                if (path.find('/') == std::string::npos) tops.push_back(path + ": " + what);
            }
            ASSERT_EQ(1u, tops.size()) << "one directory of its own";
            EXPECT_EQ(0u, tops[0].rfind("ocifmap-e2e.", 0)) << tops[0];
            EXPECT_NE(std::string::npos, tops[0].find(": directory 700")) << tops[0];
        } else {
            EXPECT_EQ(users, left) << "only what the user had";
        }
        if (c.work) {
            EXPECT_TRUE(tree_of(tmpdir.path()).empty()) << "nothing in TMPDIR";
        }
    }
}

}  // namespace
