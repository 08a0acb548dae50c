// scripts/bench-e2e.sh's work directory: a directory of its own (mode 0700),
// in the temporary place of the scripts' place rule (scripts/own-dir.sh) or
// in a --work DIR whose path that rule passes, judged before anything is
// built.  Run over this build at one tiny size and one run, it removes only
// what it made: a --work DIR of the user's keeps what the user had there; one
// the script made goes whole, with the parents it made; --keep keeps
// everything.  That run needs this build's end-to-end generator (a build
// configured with -DOCIFMGR_BENCH=ON, as CI's tests are), the published
// models, yanglint, python3 and GNU time: without one of them the test skips,
// saying which.  The refusal of a DIR, and that no name in DIR is followed,
// need none of them.
#include <gtest/gtest.h>

#include <sys/stat.h>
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
        const std::string at = it->path().lexically_relative(dir).string();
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
        const char *left;  // what is left of the script's own, below DIR or TMPDIR: "" or "own" (one directory
                           // of its own, mode 0700, holding its results)
    };
    const Case cases[] = {
        {"a --work DIR of the user's", true, true, false, ""},
        {"a --work DIR the script makes, with its parents", true, false, false, ""},
        {"its own work directory", false, false, false, ""},
        {"a --work DIR of the user's, --keep", true, true, true, "own"},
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
        if (kept == "own") {
            std::vector<std::string> tops;
            for (const auto &[path, what] : left) {
                if (path.find('/') == std::string::npos && users.count(path) == 0) tops.push_back(path + ": " + what);
            }
            ASSERT_EQ(1u, tops.size()) << "one directory of its own";
            EXPECT_EQ(0u, tops[0].rfind("ocifmap-e2e.", 0)) << tops[0];
            EXPECT_NE(std::string::npos, tops[0].find(": directory 700")) << tops[0];
            EXPECT_EQ(1u, left.count(tops[0].substr(0, tops[0].find(':')) + "/results.tsv")) << "its results are kept";
            std::map<std::string, std::string> plain = tree_of(below);
            for (const auto &[path, what] : users) EXPECT_EQ(what, plain[path]) << path;
        } else {
            EXPECT_EQ(users, left) << "only what the user had";
        }
        if (c.work) {
            EXPECT_TRUE(tree_of(tmpdir.path()).empty()) << "nothing in TMPDIR";
        }
    }
}

// A --work DIR whose path another user could change (a directory of theirs on it, one others may write without
// the sticky bit, a link of theirs met on the way) is refused in one line naming it and why, exit 2, before
// anything is built or made: run over a build directory holding nothing.  One the place rule passes goes on to
// the build, which is not there.  Another user's names are made as root (nobody's); as a user those cases are
// passed over.
TEST(BenchE2EWork, AWorkDirectoryAnotherUserCouldChangeIsRefusedBeforeAnythingIsBuilt) {
    struct Case {
        const char *name;
        const char *dir;  // below the test's directory, d/w
        mode_t mode;      // of d/w where it is made; 0: not made
        bool nobodys;     // d/w is nobody's
        bool link;        // d/l, a link to d/w of nobody's, is the DIR given
        const char *why;  // in the line, after the directory's path; none: the build is not there
    };
    const Case cases[] = {
        {"a DIR of another user's", "w", 0755, true, false, " is owned by nobody"},
        {"a DIR to be made in another user's directory", "w/dir", 0755, true, false, " is owned by nobody"},
        {"a DIR others may write without the sticky bit", "w", 0777, false, false,
         " may be written by others and is not sticky"},
        {"a DIR to be made in a directory its group may write", "w/a/b", 0770, false, false,
         " may be written by others and is not sticky"},
        {"a DIR through a link of another user's", "l", 0700, false, true, ", a link, is owned by nobody"},
        {"a DIR of the user's", "w", 0700, false, false, nullptr},
        {"a sticky DIR open to all", "w", 01777, false, false, nullptr},
        {"a DIR to be made with its parents", "w/a/b", 0, false, false, nullptr},
    };
    std::string skipped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.nobodys || c.link) && geteuid() != 0) {
            skipped = "another user's names are made as root only";
            continue;
        }
        TempDir d, build, tmpdir;
        const std::string base = fs::canonical(d.path()).string(), w = base + "/w";
        if (c.mode != 0) {
            fs::create_directory(w);
            fs::permissions(w, fs::perms(c.mode));
            if (c.nobodys) {
                ASSERT_EQ(0, chown(w.c_str(), 65534, 65534));
            }
        }
        if (c.link) {
            fs::create_symlink(w, base + "/l");
            ASSERT_EQ(0, lchown((base + "/l").c_str(), 65534, 65534));
        }
        const std::map<std::string, std::string> before = tree_of(d.path());
        const ScopedEnv tmp_env("TMPDIR", tmpdir.path().c_str());
        const Result r =
            ocifmaptest::run_program("/bin/bash", {kScript, build.path(), "--work=" + base + "/" + c.dir});
        EXPECT_EQ(before, tree_of(d.path())) << "nothing made";
        EXPECT_TRUE(tree_of(tmpdir.path()).empty());
        if (c.why == nullptr) {
            EXPECT_EQ(1, r.rc) << r.out << r.err;
            EXPECT_NE(std::string::npos, r.err.find(" is not built (make bench-e2e builds it)")) << r.err;
            continue;
        }
        EXPECT_EQ(2, r.rc) << r.out << r.err;
        EXPECT_EQ("", r.out);
        EXPECT_EQ("bench-e2e.sh: --work " + base + "/" + c.dir + " will not do: " + base + "/" + (c.link ? "l" : "w") +
                      c.why + " (another user could change what the script makes there)\n",
                  r.err);
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// No name in a --work DIR is followed, nor truncated: links that another user put in a sticky DIR open to all
// under the names of the script's files (results.tsv, time, stderr), to a file of the user's (mode 0600), are
// left as they are and the file keeps its bytes (results.tsv through such a link truncated a file of root's to
// 0 bytes), the script's files all in a directory of its own.  Run over a build directory of stand-ins: an
// ocifmap-models that lays down one module, a generator that fails at once (so the run stops there, exit 1),
// with stand-ins of yanglint and the Python peer.  The links are nobody's as root.
TEST(BenchE2EWork, NoNameInTheWorkDirectoryIsFollowed) {
    if (access("/usr/bin/time", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/time (sh setup.sh bench-e2e installs it)";
    TempDir d, build, bin, tmpdir;
    fs::create_directories(build.path() + "/ocifmap");
    fs::create_directories(build.path() + "/bench");
    (void)build.program("ocifmap/ocifmap", "#!/bin/sh\nexit 0\n");
    (void)build.program("bench/ocifmgr_e2e_gen", "#!/bin/sh\necho 'the generator stops here' >&2\nexit 1\n");
    (void)build.program("ocifmap/ocifmap-models",
                        "#!/bin/sh\n"
                        "if [ \"$1\" = --lay-down ]; then mkdir -p \"$2\" && : >\"$2/m.yang\" && echo \"$2/m.yang\"; exit 0; fi\n"
                        "echo /nonexistent-models\n");
    (void)bin.program("yanglint", "#!/bin/sh\necho 'yanglint stand-in'\n");
    const std::string python = bin.program("python", "#!/bin/sh\necho 'Python stand-in'\n");
    const std::string shared = d.path() + "/shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms(01777));
    const std::string secret = d.write("secret.txt", "the user's own\n");
    fs::permissions(secret, fs::perms(0600));
    for (const char *name : {"results.tsv", "time", "stderr"}) {
        const std::string link = shared + "/" + name;
        fs::create_symlink(secret, link);
        if (geteuid() == 0) {
            ASSERT_EQ(0, lchown(link.c_str(), 65534, 65534));
        }
    }
    const std::map<std::string, std::string> before = tree_of(d.path());
    Result r;
    {
        const ScopedEnv tmp_env("TMPDIR", tmpdir.path().c_str());
        const ScopedEnv path_env("PATH", ocifmaptest::path_with(bin.path()).c_str());
        const ScopedEnv python_env("PYTHON", python.c_str());
        r = ocifmaptest::run_program("/bin/bash", {kScript, build.path(), "--sizes=4", "--runs=1", "--work=" + shared});
    }
    EXPECT_EQ(1, r.rc) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.err.find("the generator stops here")) << r.err;
    EXPECT_EQ("the user's own\n", ocifmaptest::slurp(secret));
    EXPECT_EQ(before, tree_of(d.path())) << "the links as they were, nothing of the script's left";
    EXPECT_TRUE(tree_of(tmpdir.path()).empty());
}

}  // namespace
