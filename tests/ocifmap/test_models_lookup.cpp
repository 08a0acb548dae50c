// Where the published models are: which directory counts (every module the
// project loads and everything they import or include), the order of the
// places, the one-line reason when none holds them, and the ocifmap-models
// command the scripts ask.  The modules here are small stand-ins written by
// the tests, so none of this needs the published models.
#include <gtest/gtest.h>

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "models.h"
#include "ocifmap_run.h"

#ifndef OCIFMAP_MODELS_BIN
#define OCIFMAP_MODELS_BIN ""
#endif

namespace {

namespace fs = std::filesystem;
using ocifmaptest::lines_of;
using ocifmaptest::Result;
using ocifmaptest::TempDir;

std::string module(const std::string &name, const std::string &body = "") {
    return "module " + name + " {\n  yang-version 1.1;\n  namespace \"urn:t:" + name + "\";\n  prefix p;\n" + body +
           "}\n";
}

// The published modules with imports and includes, the words "import" and
// "include" also where they are no statements (a description, comments).
void write_models(const TempDir &d, const std::string &sub = "") {
    if (!sub.empty()) fs::create_directories(d.path() + "/" + sub);
    const std::string at = sub.empty() ? "" : sub + "/";
    d.write(at + "iana-if-type.yang", module("iana-if-type"));
    d.write(at + "openconfig-interfaces.yang",
            module("openconfig-interfaces", "  import ietf-interfaces { prefix ietf-if; }\n"
                                            "  description \"import not-a-module { prefix x; }\n"
                                            "    include nor-this;\";\n"
                                            "  // import commented-out { prefix c; }\n"
                                            "  /* include block-commented;\n     import neither; */\n"));
    d.write(at + "ietf-interfaces.yang", module("ietf-interfaces"));
    d.write(at + "openconfig-if-ethernet.yang", module("openconfig-if-ethernet", "  import 'quoted-types' { prefix q; }\n"));
    d.write(at + "quoted-types@2020-01-01.yang", module("quoted-types"));
    d.write(at + "openconfig-if-aggregate.yang", module("openconfig-if-aggregate"));
    d.write(at + "openconfig-lacp.yang", module("openconfig-lacp", "  include lacp-part;\n"));
    d.write(at + "lacp-part.yang", "submodule lacp-part {\n  belongs-to openconfig-lacp { prefix l; }\n}\n");
    d.write(at + "openconfig-if-ip.yang", module("openconfig-if-ip", "  import net-inst {prefix ni;} import quoted-types;\n"));
    d.write(at + "net-inst.yang", module("net-inst", "  import \"ietf-interfaces\" { prefix i; }\n"));
}

std::vector<std::string> names_of(const std::vector<std::string> &files) {
    std::vector<std::string> out;
    for (const std::string &f : files) out.push_back(fs::path(f).filename().string());
    return out;
}

TEST(ModelsLookup, ADirectoryCountsWhenItHoldsEveryModuleAndWhatItImportsOrIncludes) {
    TempDir full;
    write_models(full);
    EXPECT_TRUE(ocifmap::missing_modules(full.path()).empty());
    // Statements only: nothing of the description or the comments is asked for.
    std::vector<std::string> missing;
    const std::vector<std::string> files =
        ocifmap::module_closure({"openconfig-interfaces", "openconfig-if-ip"}, {full.path()}, missing);
    EXPECT_TRUE(missing.empty()) << missing[0];
    EXPECT_EQ((std::vector<std::string>{"openconfig-interfaces.yang", "ietf-interfaces.yang", "openconfig-if-ip.yang",
                                        "net-inst.yang", "quoted-types@2020-01-01.yang"}),
              names_of(files));

    // An import, an include or a published module gone: the directory does not count.
    for (const char *gone : {"net-inst.yang", "lacp-part.yang", "quoted-types@2020-01-01.yang", "openconfig-lacp.yang"}) {
        TempDir d;
        write_models(d);
        fs::remove(d.path() + "/" + gone);
        const std::string name = fs::path(gone).stem().string().substr(0, fs::path(gone).stem().string().find('@'));
        EXPECT_EQ(std::vector<std::string>{name}, ocifmap::missing_modules(d.path())) << gone;
    }
    // Below a subdirectory, as the search of the models directory goes.
    TempDir nested;
    write_models(nested, "a/b");
    EXPECT_TRUE(ocifmap::missing_modules(nested.path()).empty());
}

// The modules loaded with the published ones: those of the directory that augment a tree of theirs, by the
// prefix the augment's target starts with (whatever the module calls it), a submodule's as its module's.
TEST(ModelsLookup, TheModulesAugmentingThePublishedOnesAreLoadedWithThem) {
    TempDir d;
    write_models(d);
    d.write("vlan.yang", module("vlan", "  import openconfig-interfaces { prefix oc-if; }\n"
                                        "  augment \"/oc-if:interfaces/oc-if:interface/\" +\n"
                                        "          \"oc-if:subinterfaces\" { leaf v { type string; } }\n"));
    d.write("elsewhere.yang", module("elsewhere", "  import net-inst { prefix ni; }\n"
                                                  "  augment '/ni:network-instances' { leaf x { type string; } }\n"
                                                  "  // augment \"/oc-if:interfaces\" is only a comment\n"));
    d.write("qos.yang", module("qos", "  include qos-part;\n"));
    d.write("qos-part.yang", "submodule qos-part {\n  belongs-to qos { prefix q; }\n"
                             "  import openconfig-lacp { prefix lacp; }\n"
                             "  augment \"/lacp:lacp\" { leaf y { type string; } }\n}\n");
    d.write("own-prefix.yang", module("own-prefix", "  augment \"/p:top\" { leaf z { type string; } }\n"));
    EXPECT_EQ((std::vector<std::string>{"qos", "vlan"}),
              ocifmap::augmenting_modules({"openconfig-interfaces", "openconfig-lacp"}, d.path()));
    const std::vector<std::string> loaded = ocifmap::modules_to_load(d.path());
    ASSERT_EQ(8u, loaded.size());
    EXPECT_EQ("iana-if-type", loaded.front()) << "the published modules first, in their order";
    EXPECT_EQ((std::vector<std::string>{"qos", "vlan"}), std::vector<std::string>(loaded.end() - 2, loaded.end()));
    EXPECT_EQ((std::vector<std::string>{"vlan.yang", "qos.yang"}), names_of(ocifmap::module_files({"vlan", "qos"}, d.path())));
}

TEST(ModelsLookup, APlainFileNameGoesBeforeARevisionAndTheLatestRevisionBeforeOlderOnes) {
    TempDir d;
    d.write("m@2019-05-01.yang", module("m"));
    d.write("m@2021-02-03.yang", module("m"));
    d.write("n@2019-05-01.yang", module("n"));
    d.write("n.yang", module("n"));
    std::vector<std::string> missing;
    EXPECT_EQ((std::vector<std::string>{"m@2021-02-03.yang", "n.yang"}),
              names_of(ocifmap::module_closure({"m", "n"}, {d.path()}, missing)));
    // An earlier root before a later one.
    TempDir e;
    e.write("m.yang", module("m"));
    EXPECT_EQ(std::vector<std::string>{"m.yang"}, names_of(ocifmap::module_closure({"m"}, {e.path(), d.path()}, missing)));
    EXPECT_TRUE(missing.empty());
}

TEST(ModelsLookup, TheFirstPlaceHoldingTheModelsIsTaken) {
    TempDir partial, first, second;
    write_models(partial);
    fs::remove(partial.path() + "/openconfig-if-ip.yang");
    write_models(first);
    write_models(second);
    const ocifmap::ModelsFound f = ocifmap::find_models_in({{"OCIFMAP_MODELS", partial.path() + "/absent"},
                                                            {"OCIFMAP_MODELS_DIR", partial.path()},
                                                            {"", first.path()},
                                                            {"", second.path()}});
    EXPECT_TRUE(f.found());
    EXPECT_EQ(first.path(), f.dir);
    EXPECT_EQ("", f.message);
}

TEST(ModelsLookup, WithoutThemOneLineNamesWhatIsMissingWhereItLookedAndHowToProvideThem) {
    TempDir partial;
    write_models(partial);
    fs::remove(partial.path() + "/net-inst.yang");
    const std::string absent = partial.path() + "/absent";
    const ocifmap::ModelsFound f = ocifmap::find_models_in({{"OCIFMAP_MODELS", absent}, {"", partial.path()}});
    EXPECT_FALSE(f.found());
    EXPECT_EQ("published models not found: " + partial.path() + " lacks net-inst (looked in OCIFMAP_MODELS=" + absent +
                  ", " + partial.path() +
                  "); set OCIFMAP_MODELS=DIR, configure with -DOCIFMAP_MODELS_DIR=DIR or run scripts/fetch-models.sh",
              f.message);

    const ocifmap::ModelsFound none = ocifmap::find_models_in({{"", absent}});
    EXPECT_EQ(0u, none.message.find("published models not found: no directory holds iana-if-type, openconfig-interfaces, "
                                    "openconfig-if-ethernet, openconfig-if-aggregate, openconfig-lacp, openconfig-if-ip "
                                    "and their imports (looked in " + absent + "); "))
        << none.message;
    EXPECT_EQ(std::string::npos, none.message.find('\n'));
    // The option is the one place looked at, and the one to mend.
    const ocifmap::ModelsFound option = ocifmap::find_models(absent);
    EXPECT_EQ("published models not found: no directory holds iana-if-type, openconfig-interfaces, "
              "openconfig-if-ethernet, openconfig-if-aggregate, openconfig-lacp, openconfig-if-ip and their imports "
              "(looked in --models " + absent + "); give --models a directory that holds them",
              option.message);
}

// The environment variable, then the cache setting (when the build has one),
// then beside the repository, then below the build directory.
TEST(ModelsLookup, ThePlacesComeInTheirOrder) {
    const char *had = getenv("OCIFMAP_MODELS");
    const std::string saved = had != nullptr ? had : "";
    const std::string beside = fs::weakly_canonical(fs::path(OCIFMGR_SOURCE_DIR) / ".." / "shared/models/openconfig").string();
    const std::string below = std::string(OCIFMGR_BINARY_DIR) + "/models/openconfig";

    setenv("OCIFMAP_MODELS", "/from/the/environment", 1);
    std::vector<ocifmap::ModelsPlace> p = ocifmap::models_places();
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ("OCIFMAP_MODELS", p.front().what);
    EXPECT_EQ("/from/the/environment", p.front().dir);
    if (p.size() == 4) {
        EXPECT_EQ("OCIFMAP_MODELS_DIR", p[1].what);
    }
    EXPECT_EQ(beside, fs::weakly_canonical(p[p.size() - 2].dir).string());
    EXPECT_EQ(below, p.back().dir);
    // The build tree's places are checked against the program's owner; the user's are the user's choice.
    struct stat self {};
    ASSERT_EQ(0, stat("/proc/self/exe", &self));
    EXPECT_EQ(std::optional<uid_t>(self.st_uid), p.back().owner);
    EXPECT_EQ(std::optional<uid_t>(self.st_uid), p[p.size() - 2].owner);
    EXPECT_EQ(std::nullopt, p.front().owner);

    setenv("OCIFMAP_MODELS", "", 1);
    EXPECT_NE("OCIFMAP_MODELS", ocifmap::models_places().front().what) << "an empty setting is no place";
    unsetenv("OCIFMAP_MODELS");
    EXPECT_EQ(p.size() - 1, ocifmap::models_places().size());
    EXPECT_EQ(1u, ocifmap::models_places("/given").size());
    if (had != nullptr) setenv("OCIFMAP_MODELS", saved.c_str(), 1);
}

// A program of this user, as build trees are made: its file not writable by group or others.
ocifmap::Ownership own_program() { return {geteuid(), getegid(), 0100755}; }

// The build tree's places come from its file (BUILD/ocifmap/build-tree.txt), which a command takes only from its
// own directory (build/ocifmap/, beside ocifmap and ocifmap-models) and only where the file names the directory
// above its own: a program anywhere else, as an installed command or one below a directory another user can
// write, has none, and nothing of the build's paths is compiled into the commands.
TEST(ModelsLookup, TheBuildTreesPlacesAreItsFilesAndHoldOnlyBesideIt) {
    TempDir t;
    const std::string build = t.path() + "/build";
    fs::create_directories(build + "/ocifmap");
    const std::string library = t.write("build/libocifmgr.so", "");
    const std::string file = t.write("build/ocifmap/build-tree.txt", "build=" + build + "\nlibrary=" + library +
                                                                         "\nmodels=/m/one\n"
                                                                         "no key here\nmodels=\nmodels=/m/two\n");
    for (const std::string &f : {library, file}) fs::permissions(f, fs::perms(0644));
    const ocifmap::Ownership program = own_program();
    for (const char *name : {"build/ocifmap/ocifmap", "build/ocifmap/ocifmap-models"}) {
        const ocifmap::BuildTree b = ocifmap::build_tree_of(t.path() + "/" + name, program);
        EXPECT_EQ(build, b.build) << name;
        EXPECT_EQ(library, b.library) << name;
        EXPECT_EQ((std::vector<std::string>{"/m/one", "/m/two"}), b.models) << name;
        EXPECT_EQ(program.uid, b.owner) << name;
    }
    EXPECT_EQ(build, ocifmap::build_tree_in(file, program).build);
    // Below the build directory, beside it or above it, a program takes no file of a directory above its own.
    for (const char *name : {"build/tests/test_x", "build/tests/deeper/test_y", "build/ocifmap/sub/ocifmap",
                             "build/inst/bin/ocifmap", "build/pkg/usr/local/bin/ocifmap", "build/ocifmap", "ocifmap",
                             "usr/bin/ocifmap"}) {
        EXPECT_EQ("", ocifmap::build_tree_of(t.path() + "/" + name, program).build) << name;
    }
    // A file planted above an installed command, naming its own directory, is not looked at.
    fs::create_directories(t.path() + "/stage/ocifmap");
    const std::string planted = t.write("stage/ocifmap/build-tree.txt", "build=" + t.path() + "/stage\nlibrary=/p.so\n");
    fs::permissions(planted, fs::perms(0644));
    EXPECT_EQ("", ocifmap::build_tree_of(t.path() + "/stage/bin/ocifmap", program).build);
    EXPECT_EQ(t.path() + "/stage", ocifmap::build_tree_in(planted, program).build) << "the file itself is well formed";
    EXPECT_EQ("", ocifmap::build_tree_in(planted, program).library) << "a library that is not there";
    // A copy of the file beside another command names another tree: not taken.
    fs::create_directories(t.path() + "/copy/bin");
    fs::copy_file(file, t.path() + "/copy/bin/build-tree.txt");
    EXPECT_EQ("", ocifmap::build_tree_of(t.path() + "/copy/bin/ocifmap", program).build)
        << "a file naming another tree";
    EXPECT_EQ("", ocifmap::build_tree_in(t.path() + "/absent/ocifmap/build-tree.txt", program).build);
    // The test programs know their build tree when compiled, wherever they are run from, and it is trusted as
    // far as the running test program: its library and its places count.
    EXPECT_TRUE(fs::equivalent(OCIFMGR_BINARY_DIR, ocifmap::build_tree().build)) << ocifmap::build_tree().build;
    EXPECT_NE("", ocifmap::build_tree().library);
    EXPECT_EQ(2u, ocifmap::build_tree().models.size());
}

// Whether a file is trusted as far as the program: the owner's or root's, and writable by group or others
// only where the program is (by its own group).
TEST(ModelsLookup, AFileIsTrustedAsFarAsTheProgram) {
    const uid_t user = 1000, other = 1001;
    const gid_t group = 100, other_group = 101;
    struct Row {
        uid_t file_uid;
        gid_t file_gid;
        mode_t file_mode;
        uid_t program_uid;
        mode_t program_mode;
        bool taken;
        const char *what;
    };
    const Row rows[] = {
        {user, group, 0644, user, 0755, true, "the program's owner"},
        {0, 0, 0644, user, 0755, true, "root's"},
        {0, 0, 0644, 0, 0755, true, "root's, the program root's"},
        {other, group, 0644, user, 0755, false, "another user's"},
        {user, group, 0644, 0, 0755, false, "a user's, the program root's"},
        {user, group, 0444, user, 0555, true, "read only, both"},
        {user, group, 0644, user, 0777, true, "less writable than the program"},
        {user, group, 0664, user, 0775, true, "group-writable, both (umask 002)"},
        {user, other_group, 0664, user, 0775, false, "group-writable by another group"},
        {user, group, 0664, user, 0755, false, "group-writable, the program not"},
        {user, group, 0646, user, 0757, true, "writable by others, both"},
        {user, group, 0646, user, 0775, false, "writable by others, the program by its group"},
        {user, group, 0666, user, 0775, false, "writable by all, the program by its group"},
        {0, 0, 0666, user, 0755, false, "root's, writable by all"},
        {user, group, 01644, user, 0755, true, "sticky, no writer more"},
    };
    for (const Row &r : rows) {
        const ocifmap::Ownership file{r.file_uid, r.file_gid, static_cast<mode_t>(S_IFREG | r.file_mode)};
        const ocifmap::Ownership program{r.program_uid, group, static_cast<mode_t>(S_IFREG | r.program_mode)};
        EXPECT_EQ(r.taken, ocifmap::trusted_as_program(file, program)) << r.what;
    }
}

// A path another user than the program's owner holds, with all below it.  As root: given to nobody (65534), the
// program taken to be root's; else it stays ours and the program is taken to be another user's.  Returns the
// program's owner.
uid_t make_strangers(const std::string &path) {
    if (geteuid() != 0) return geteuid() == 65534 ? 65533 : 65534;
    EXPECT_EQ(0, chown(path.c_str(), 65534, 65534)) << path;
    if (!fs::is_directory(path)) return 0;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(path))
        EXPECT_EQ(0, lchown(e.path().c_str(), 65534, 65534)) << e.path();
    return 0;
}

// Whose the paths make_strangers gives are.
std::string strangers_name() {
    const uid_t uid = geteuid() == 0 ? 65534 : geteuid();
    const struct passwd *pw = getpwuid(uid);
    return pw != nullptr ? pw->pw_name : "uid " + std::to_string(uid);
}

// A build directory with its library and the text of its file (not yet written).
struct BuildDir {
    TempDir t;
    std::string build = t.path() + "/build";
    std::string library, text, file = build + "/ocifmap/build-tree.txt";
    BuildDir() {
        fs::create_directories(build + "/ocifmap");
        library = t.write("build/libocifmgr.so", "");
        text = "build=" + build + "\nlibrary=" + library + "\nmodels=/m\n";
    }
};

// A build tree's file another user could change is not the program's: none of it counts.  A library another
// user could change is not loaded by default (the tree's places still count).
TEST(ModelsLookup, ABuildTreesFileOrLibraryAnotherUserCouldChangeIsNotTaken) {
    struct Case {
        const char *what;
        mode_t file_mode;
        mode_t library_mode;
        mode_t program_mode;
        bool file_strange, link, fifo;
        bool tree, library;
    };
    const Case cases[] = {
        {"as the build writes it", 0644, 0755, 0755, false, false, false, true, true},
        {"group-writable, the program too (umask 002)", 0664, 0775, 0775, false, false, false, true, true},
        {"group-writable, the program not", 0664, 0755, 0755, false, false, false, false, false},
        {"writable by all", 0666, 0755, 0755, false, false, false, false, false},
        {"another user's", 0644, 0755, 0755, true, false, false, false, false},
        {"a link to a good file", 0644, 0755, 0755, false, true, false, false, false},
        {"a FIFO (not waited on)", 0644, 0755, 0755, false, false, true, false, false},
        {"the library writable by all", 0644, 0777, 0755, false, false, false, true, false},
    };
    for (const Case &c : cases) {
        const BuildDir d;
        const std::string &build = d.build, &library = d.library, &file = d.file;
        const std::string good = d.t.write("good.txt", d.text);
        if (c.link) {
            fs::create_symlink(good, file);
        } else if (c.fifo) {
            ASSERT_EQ(0, mkfifo(file.c_str(), 0644));
        } else {
            d.t.write("build/ocifmap/build-tree.txt", d.text);
        }
        for (const std::string &f : {good, file}) fs::permissions(f, fs::perms(c.file_mode));
        fs::permissions(library, fs::perms(c.library_mode));
        ocifmap::Ownership program = own_program();
        program.mode = S_IFREG | c.program_mode;
        if (c.file_strange) program.uid = make_strangers(file);
        const ocifmap::BuildTree b = ocifmap::build_tree_in(file, program);
        EXPECT_EQ(c.tree ? build : "", b.build) << c.what;
        EXPECT_EQ(c.tree ? std::vector<std::string>{"/m"} : std::vector<std::string>{}, b.models) << c.what;
        EXPECT_EQ(c.library ? library : "", b.library) << c.what;
    }
}

TEST(ModelsLookup, ALibraryAnotherUsersIsNotLoadedByDefault) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the library to another user";
    const BuildDir d;
    d.t.write("build/ocifmap/build-tree.txt", d.text);
    for (const std::string &f : {d.file, d.library}) fs::permissions(f, fs::perms(0644));
    ASSERT_EQ(0, chown(d.library.c_str(), 65534, 65534));
    ocifmap::Ownership program = own_program();
    EXPECT_EQ(d.build, ocifmap::build_tree_in(d.file, program).build);
    EXPECT_EQ("", ocifmap::build_tree_in(d.file, program).library);
    program.uid = 65534;
    EXPECT_EQ(d.library, ocifmap::build_tree_in(d.file, program).library) << "for a program of the library's owner";
}

// A models place of the build tree's file is looked at once its links are followed and taken only where it
// and every directory above it belong to the program's owner or root; one passed over is named with whose it is.
// A place the user names is not checked.
TEST(ModelsLookup, ABuildTreesModelsPlaceAnotherUsersIsPassedOverAndNamed) {
    TempDir t;
    write_models(t, "shared/models/openconfig");
    const std::string tmp = fs::canonical(t.path()).string();
    const std::string place = tmp + "/shared/models/openconfig";
    const uid_t owner = make_strangers(tmp + "/shared");
    const std::string whose = " is owned by " + strangers_name();

    for (const std::string &named : {place, tmp + "/shared/models"}) {
        const ocifmap::ModelsFound f = ocifmap::find_models_in({{"", named, owner}});
        EXPECT_FALSE(f.found()) << named;
        EXPECT_NE(std::string::npos,
                  f.message.find("(looked in " + named + "; passed over " + named + ": " + named + whose + "); "))
            << f.message;
    }
    // Through a link to the other user's directory: the same, named where it leads.
    fs::create_symlink(place, tmp + "/link");
    const ocifmap::ModelsFound linked = ocifmap::find_models_in({{"", tmp + "/link", owner}});
    EXPECT_NE(std::string::npos, linked.message.find("; passed over " + tmp + "/link: " + place + whose + "); "))
        << linked.message;
    // A later place is still looked in; the user's own places are the user's choice.
    TempDir own;
    write_models(own, "models");
    const std::string mine = fs::canonical(own.path()).string() + "/models";
    EXPECT_EQ(mine, ocifmap::find_models_in({{"", place, owner}, {"", mine, geteuid()}}).dir);
    EXPECT_EQ(place, ocifmap::find_models_in({{"OCIFMAP_MODELS", place}}).dir);
    // A link of the owner's to a directory of the owner's is read from where it leads.
    fs::create_symlink(mine, tmp + "/mine");
    EXPECT_EQ(mine, ocifmap::find_models_in({{"", tmp + "/mine", geteuid()}}).dir);
}

// A directory of the owner's below another user's (who may rename it and put another in its place) is passed
// over too.
TEST(ModelsLookup, ABuildTreesModelsPlaceBelowAnotherUsersDirectoryIsPassedOver) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a directory to another user";
    TempDir t;
    write_models(t, "shared/models/openconfig");
    const std::string tmp = fs::canonical(t.path()).string();
    ASSERT_EQ(0, chown((tmp + "/shared").c_str(), 65534, 65534));
    const ocifmap::ModelsFound f = ocifmap::find_models_in({{"", tmp + "/shared/models/openconfig", 0}});
    EXPECT_NE(std::string::npos, f.message.find(": " + tmp + "/shared is owned by " + strangers_name() + "); "))
        << f.message;
}

// What a user is told to do when no place holds the models: the build tree's programs may fetch them or
// configure the build; an installed command's user has its option, its setting and the configured directory.
TEST(ModelsLookup, TheHintFitsWhatTheUserHas) {
    EXPECT_EQ("set OCIFMAP_MODELS=DIR, configure with -DOCIFMAP_MODELS_DIR=DIR or run scripts/fetch-models.sh",
              ocifmap::models_hint(true, ""));
    EXPECT_EQ("give --models DIR or set OCIFMAP_MODELS=DIR", ocifmap::models_hint(false, ""));
    EXPECT_EQ("give --models DIR or set OCIFMAP_MODELS=DIR, or lay them down in /usr/share/yang (the directory the "
              "command was built to look in)",
              ocifmap::models_hint(false, "/usr/share/yang"));
}

// The lookup's command copied out of its build tree looks in none of the build tree's places.
TEST(ModelsCommand, OutsideItsBuildTreeLooksInNoPlaceOfIt) {
    const char *had = getenv("OCIFMAP_MODELS");
    const std::string saved = had != nullptr ? had : "";
    unsetenv("OCIFMAP_MODELS");
    TempDir t;
    const std::string copy = t.path() + "/ocifmap-models";
    fs::copy_file(OCIFMAP_MODELS_BIN, copy);
    const Result r = ocifmaptest::run_program(copy, {});
    if (had != nullptr) setenv("OCIFMAP_MODELS", saved.c_str(), 1);
    const std::string said = r.out + r.err;
    EXPECT_NE("", said);
    for (const std::string &dir : ocifmap::build_tree().models) EXPECT_EQ(std::string::npos, said.find(dir)) << said;
    EXPECT_EQ(std::string::npos, said.find(OCIFMGR_BINARY_DIR)) << said;
    // Its hint is the one for what a user of the installed command has (where the configured directory, its one
    // place left, holds no models).
    if (r.rc != 0) {
        EXPECT_NE(std::string::npos, r.err.find("; give --models DIR or set OCIFMAP_MODELS=DIR")) << r.err;
        EXPECT_EQ(std::string::npos, r.err.find("fetch-models.sh")) << r.err;
    }
}

TEST(ModelsCommand, PrintsTheDirectoryOrTheReasonAndListsTheFilesToCopy) {
    TempDir full, empty;
    write_models(full);
    Result r = ocifmaptest::run_program(OCIFMAP_MODELS_BIN, {"--models", full.path()});
    EXPECT_EQ(0, r.rc) << r.err;
    EXPECT_EQ(full.path() + "\n", r.out);

    r = ocifmaptest::run_program(OCIFMAP_MODELS_BIN, {"--models=" + empty.path()});
    EXPECT_EQ(1, r.rc);
    EXPECT_EQ("", r.out);
    ASSERT_EQ(1u, lines_of(r.err).size()) << r.err;
    EXPECT_EQ(0u, r.err.find("published models not found: " + empty.path() + " lacks iana-if-type, ")) << r.err;

    // --loaded: the files of the modules loaded implemented, the published ones first.
    r = ocifmaptest::run_program(OCIFMAP_MODELS_BIN, {"--loaded", "--models", full.path()});
    EXPECT_EQ(0, r.rc) << r.err;
    EXPECT_EQ((std::vector<std::string>{"iana-if-type.yang", "openconfig-interfaces.yang", "openconfig-if-ethernet.yang",
                                        "openconfig-if-aggregate.yang", "openconfig-lacp.yang", "openconfig-if-ip.yang"}),
              names_of(lines_of(r.out)));

    // --files: below several roots, as the repository holds them.
    TempDir repo;
    write_models(repo, "release/models/x");
    fs::create_directories(repo.path() + "/third_party/ietf");
    fs::rename(repo.path() + "/release/models/x/ietf-interfaces.yang", repo.path() + "/third_party/ietf/ietf-interfaces.yang");
    repo.write("release/models/x/openconfig-unused.yang", module("openconfig-unused"));
    r = ocifmaptest::run_program(OCIFMAP_MODELS_BIN,
                                 {"--files", repo.path() + "/release/models", repo.path() + "/third_party/ietf"});
    EXPECT_EQ(0, r.rc) << r.err;
    const std::vector<std::string> files = lines_of(r.out);
    EXPECT_EQ(10u, files.size()) << r.out;
    for (const std::string &f : files) EXPECT_EQ(std::string::npos, f.find("unused")) << f;
    EXPECT_NE(std::string::npos, r.out.find("/third_party/ietf/ietf-interfaces.yang\n")) << r.out;

    fs::remove(repo.path() + "/third_party/ietf/ietf-interfaces.yang");
    r = ocifmaptest::run_program(OCIFMAP_MODELS_BIN, {"--files", repo.path() + "/release/models"});
    EXPECT_EQ(1, r.rc);
    EXPECT_EQ("ocifmap-models: no module file below the roots for ietf-interfaces\n", r.err);

    for (const std::vector<std::string> &bad : {std::vector<std::string>{"--files"}, {"--models"}, {"extra"}})
        EXPECT_EQ(2, ocifmaptest::run_program(OCIFMAP_MODELS_BIN, bad).rc) << bad[0];
}

}  // namespace
