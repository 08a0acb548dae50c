// Where the published models are: which directory counts (every module the
// project loads and everything they import or include), the order of the
// places, the one-line reason when none holds them, and the ocifmap-models
// command the scripts ask.  The modules here are small stand-ins written by
// the tests, so none of this needs the published models.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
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

    setenv("OCIFMAP_MODELS", "", 1);
    EXPECT_NE("OCIFMAP_MODELS", ocifmap::models_places().front().what) << "an empty setting is no place";
    unsetenv("OCIFMAP_MODELS");
    EXPECT_EQ(p.size() - 1, ocifmap::models_places().size());
    EXPECT_EQ(1u, ocifmap::models_places("/given").size());
    if (had != nullptr) setenv("OCIFMAP_MODELS", saved.c_str(), 1);
}

// The build tree's places come from its file (BUILD/ocifmap/build-tree.txt), which a command takes only from its
// own directory (build/ocifmap/, beside ocifmap and ocifmap-models) and only where the file names the directory
// above its own: a program anywhere else, as an installed command or one below a directory another user can
// write, has none, and nothing of the build's paths is compiled into the commands.
TEST(ModelsLookup, TheBuildTreesPlacesAreItsFilesAndHoldOnlyBesideIt) {
    TempDir t;
    const std::string build = t.path() + "/build";
    fs::create_directories(build + "/ocifmap");
    const std::string file = t.write("build/ocifmap/build-tree.txt", "build=" + build +
                                                                         "\nlibrary=/b/libocifmgr.so\nmodels=/m/one\n"
                                                                         "no key here\nmodels=\nmodels=/m/two\n");
    for (const char *program : {"build/ocifmap/ocifmap", "build/ocifmap/ocifmap-models"}) {
        const ocifmap::BuildTree b = ocifmap::build_tree_of(t.path() + "/" + program);
        EXPECT_EQ(build, b.build) << program;
        EXPECT_EQ("/b/libocifmgr.so", b.library) << program;
        EXPECT_EQ((std::vector<std::string>{"/m/one", "/m/two"}), b.models) << program;
    }
    EXPECT_EQ(build, ocifmap::build_tree_in(file).build);
    // Below the build directory, beside it or above it, a program takes no file of a directory above its own.
    for (const char *program : {"build/tests/test_x", "build/tests/deeper/test_y", "build/ocifmap/sub/ocifmap",
                                "build/inst/bin/ocifmap", "build/pkg/usr/local/bin/ocifmap", "build/ocifmap", "ocifmap",
                                "usr/bin/ocifmap"}) {
        EXPECT_EQ("", ocifmap::build_tree_of(t.path() + "/" + program).build) << program;
    }
    // A file planted above an installed command, naming its own directory, is not looked at.
    fs::create_directories(t.path() + "/stage/ocifmap");
    const std::string planted = t.write("stage/ocifmap/build-tree.txt", "build=" + t.path() + "/stage\nlibrary=/p.so\n");
    EXPECT_EQ("", ocifmap::build_tree_of(t.path() + "/stage/bin/ocifmap").build);
    EXPECT_EQ(t.path() + "/stage", ocifmap::build_tree_in(planted).build) << "the file itself is well formed";
    // A copy of the file beside another command names another tree: not taken.
    fs::create_directories(t.path() + "/copy/bin");
    fs::copy_file(file, t.path() + "/copy/bin/build-tree.txt");
    EXPECT_EQ("", ocifmap::build_tree_of(t.path() + "/copy/bin/ocifmap").build) << "a file naming another tree";
    EXPECT_EQ("", ocifmap::build_tree_in(t.path() + "/absent/ocifmap/build-tree.txt").build);
    // The test programs know their build tree when compiled, wherever they are run from.
    EXPECT_TRUE(fs::equivalent(OCIFMGR_BINARY_DIR, ocifmap::build_tree().build)) << ocifmap::build_tree().build;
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
