// A models place of the build tree's that the commands cannot read (models.h, check_place, find_models_in), end
// to end: the commands are copies of the built ones in a build tree of the test's own, whose file names two
// places, each holding a copy of the published models.  A name on the first place's way, the place itself or a
// directory below it that cannot be looked at or listed ends the lookup there, said with its name and why, and
// the second place's models are not taken for the first's; another user's directory on the way, whatever it
// keeps from the commands, is that user's refusal, passed over, and the second place is taken.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "models.h"
#include "models_needed.h"
#include "ocifmap_run.h"

#ifndef OCIFMAP_MODELS_BIN
#define OCIFMAP_MODELS_BIN ""
#endif

namespace {

namespace fs = std::filesystem;
using ocifmaptest::Result;
using ocifmaptest::ScopedEnv;
using ocifmaptest::TempDir;

// The commands run confined (ConfinedRuns): they cannot read what a test closes.
using Runs = ocifmaptest::ConfinedRuns;

// A name given a mode for the object's life, then the mode it had, so that the temporary directory can be removed.
class Moded {
public:
    Moded(std::string path, mode_t mode) : path_(std::move(path)), had_(fs::status(path_).permissions()) {
        fs::permissions(path_, fs::perms(mode));
    }
    ~Moded() {
        std::error_code ec;
        fs::permissions(path_, had_, ec);
    }
    Moded(const Moded &) = delete;
    Moded &operator=(const Moded &) = delete;

private:
    std::string path_;
    fs::perms had_;
};

// A copy of the published models of from in dir, with a subdirectory of its own (sub).
void copy_models(const fs::path &from, const std::string &dir) {
    ocifmaptest::copy_tree(from, dir);
    fs::create_directories(dir + "/sub");
}

// A build tree of the test's own: tmp/build/ocifmap/ holds copies of ocifmap and ocifmap-models beside a file
// naming the places tmp/home/first (home the owner's 0700 directory) and tmp/second, each a copy of the models
// found in models.
// The copy of ocifmap finds the stand-in where the build lays it (build/host, a link to the build's) and runs
// with the build's library (--lib: the user's choice, not checked).
struct Tree {
    TempDir t;
    std::string tmp = fs::canonical(t.path()).string();
    std::string build = tmp + "/build", home = tmp + "/home", first = home + "/first", second = tmp + "/second";
    std::string models_command = build + "/ocifmap/ocifmap-models", ocifmap_command = build + "/ocifmap/ocifmap";
    explicit Tree(const std::string &models) {
        fs::create_directories(build + "/ocifmap");
        fs::copy_file(OCIFMAP_MODELS_BIN, models_command);
        fs::copy_file(OCIFMAP_BIN, ocifmap_command);
        fs::create_directory_symlink(fs::canonical(fs::path(OCIFMAP_BIN).parent_path() / ".." / "host"),
                                     build + "/host");
        t.write("build/ocifmap/build-tree.txt", "build=" + build + "\nmodels=" + first + "\nmodels=" + second + "\n");
        fs::create_directories(home);
        fs::permissions(home, fs::perms(0700));
        copy_models(models, first);
        copy_models(models, second);
    }
    // ocifmap read of the example's device file, with args before the verb.
    std::vector<std::string> read(std::vector<std::string> args = {}) const {
        args.insert(args.begin(), {"--lib", ocifmap::build_tree().library});
        args.insert(args.end(), {"read", "examples/cfg-read-device.json"});
        return args;
    }
};

// Whether the configured directory, looked in before the build tree's places, holds the models (the test then
// says nothing of those places).
std::string configured_holds_models() {
    for (const ocifmap::ModelsPlace &p : ocifmap::models_places())
        if (p.what == "OCIFMAP_MODELS_DIR" && ocifmap::missing_modules(p.dir).empty())
            return "the configured directory " + p.dir + " holds the models, looked in first";
    return "";
}

TEST(UnreadableModelsPlace, ANameOfABuildTreesPlaceThatCannotBeReadEndsTheLookupThere) {
    OCIFMAP_NEED_MODELS();
    if (const std::string why = configured_holds_models(); !why.empty()) GTEST_SKIP() << why;
    const Runs runs;
    if (!runs.skipped.empty()) GTEST_SKIP() << runs.skipped;
    ASSERT_NE("", ocifmap::build_tree().library) << ocifmap::build_tree().library_refused;
    const Tree tree(ocifmap::find_models().dir);
    const ScopedEnv unset("OCIFMAP_MODELS", nullptr);
    {
        const Moded closed(tree.first, 0);
        if (runs.run("/usr/bin/ls", {tree.first}).rc == 0) GTEST_SKIP() << "a name of mode 0000 is read here";
    }
    const Result untyped = runs.run(tree.ocifmap_command, tree.read({"--no-models"}));
    ASSERT_EQ(0, untyped.rc) << untyped.err;
    const Result typed = runs.run(tree.ocifmap_command, tree.read({"--models", tree.second}));
    ASSERT_EQ(0, typed.rc) << typed.err;
    ASSERT_NE(untyped.out, typed.out) << "the models change the answer";

    struct Case {
        const char *what;
        const char *closed;  // the name given mode, below the test's directory
        mode_t mode;
        const char *said;  // the name said, below the test's directory (empty: the first place is taken)
    } cases[] = {
        {"the place closed", "home/first", 0, "home/first"},
        {"the place searched, not listed", "home/first", 0300, "home/first"},
        {"its parent closed", "home", 0, "home/first"},
        {"its parent listed, not searched", "home", 0600, "home/first"},
        {"a directory below it closed", "home/first/sub", 0, "home/first/sub"},
        {"a module file of it closed", "home/first/iana-if-type.yang", 0, "home/first/iana-if-type.yang"},
        {"its parent searched, not listed: nothing of it is read", "home", 0300, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Moded closed(tree.tmp + "/" + c.closed, c.mode);
        const Result lookup = runs.run(tree.models_command, {});
        const Result loaded = runs.run(tree.models_command, {"--loaded"});
        const Result read = runs.run(tree.ocifmap_command, tree.read());
        if (c.said[0] == '\0') {
            EXPECT_EQ(0, lookup.rc) << lookup.err;
            EXPECT_EQ(tree.first + "\n", lookup.out);
            EXPECT_EQ(0, loaded.rc) << loaded.err;
            EXPECT_EQ(0u, loaded.out.find(tree.first + "/")) << loaded.out;
            EXPECT_EQ(0, read.rc) << read.err;
            EXPECT_EQ(typed.out, read.out);
            EXPECT_EQ(typed.err, read.err);
            continue;
        }
        const std::string fault =
            "published models not loaded: cannot read " + tree.tmp + "/" + c.said + ": Permission denied";
        for (const Result *r : {&lookup, &loaded}) {
            EXPECT_EQ(1, r->rc) << r->err;
            EXPECT_EQ("", r->out);
            EXPECT_EQ(fault + "\n", r->err);
        }
        EXPECT_EQ(0, read.rc) << read.err;
        EXPECT_EQ(untyped.out, read.out);
        EXPECT_EQ("ocifmap: warning: " + fault + "; the answer is printed untyped\n" + untyped.err, read.err);
    }
}

// Another user's directory of mode 0700 in a sticky directory, on the first place's way: what it keeps from the
// commands is no denial of the place, which is passed over, and the second place is taken.
TEST(UnreadableModelsPlace, AnotherUsersDirectoryOnTheWayIsPassedOverWhateverItKeeps) {
    OCIFMAP_NEED_MODELS();
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a directory to nobody (the table of names tests it)";
    if (const std::string why = configured_holds_models(); !why.empty()) GTEST_SKIP() << why;
    const Runs runs;
    if (!runs.skipped.empty()) GTEST_SKIP() << runs.skipped;
    const Tree tree(ocifmap::find_models().dir);
    const ScopedEnv unset("OCIFMAP_MODELS", nullptr);
    // The first place made the other user's: tmp/home/first, home sticky and first nobody's, closed to others.
    fs::permissions(tree.home, fs::perms(01777));
    const std::string theirs = tree.first;
    ASSERT_EQ(0, chown(theirs.c_str(), 65534, 65534));
    fs::permissions(theirs, fs::perms(0700));
    const std::string place = theirs + "/models";
    tree.t.write("build/ocifmap/build-tree.txt",
                 "build=" + tree.build + "\nmodels=" + place + "\nmodels=" + tree.second + "\n");
    if (runs.run("/usr/bin/ls", {theirs}).rc == 0) GTEST_SKIP() << "another user's directory of mode 0700 is read here";

    const Result lookup = runs.run(tree.models_command, {});
    EXPECT_EQ(0, lookup.rc) << lookup.err;
    EXPECT_EQ(tree.second + "\n", lookup.out);
    const Result loaded = runs.run(tree.models_command, {"--loaded"});
    EXPECT_EQ(0, loaded.rc) << loaded.err;
    EXPECT_EQ(0u, loaded.out.find(tree.second + "/")) << loaded.out;
    const Result typed = runs.run(tree.ocifmap_command, tree.read({"--models", tree.second}));
    ASSERT_EQ(0, typed.rc) << typed.err;
    const Result read = runs.run(tree.ocifmap_command, tree.read());
    EXPECT_EQ(0, read.rc) << read.err;
    EXPECT_EQ(typed.out, read.out);
    EXPECT_EQ(typed.err, read.err);
    // Where no later place holds them, the place is named passed over with its owner, never as a denial.
    fs::remove_all(tree.second);
    const Result none = runs.run(tree.models_command, {});
    EXPECT_EQ(1, none.rc);
    EXPECT_NE(std::string::npos,
              none.err.find("; passed over " + place + ": " + theirs + " is owned by nobody); "))
        << none.err;
    EXPECT_EQ(0u, none.err.find("published models not found: ")) << none.err;
}

}  // namespace
