// Where the published models are: which directory counts (every module the
// project loads and everything they import or include), the order of the
// places, the one-line reason when none holds them, and the ocifmap-models
// command the scripts ask.  The modules here are small stand-ins written by
// the tests, so none of this needs the published models.
#include <gtest/gtest.h>

#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "models.h"
#include "yang_text.h"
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
    d.write(at + "openconfig-if-ip.yang", module("openconfig-if-ip", "  import net-inst {prefix ni;} import quoted-types{prefix qt;}\n"));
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
    // A link to nothing is no module file, nor a file that cannot be read (models.h, UnreadableModels).
    fs::create_symlink(nested.path() + "/nothing", nested.path() + "/a/gone.yang");
    EXPECT_TRUE(ocifmap::missing_modules(nested.path()).empty());
    EXPECT_TRUE(ocifmap::augmenting_modules({"openconfig-interfaces"}, nested.path()).empty());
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
    // A "+" in an unquoted argument is part of it, and the block after it opens as any other.
    d.write("plus.yang", module("plus", "  import openconfig-interfaces { prefix oc-if; }\n"
                                        "  typedef t { type enumeration { enum C+ { value 1; } } }\n"
                                        "  augment /oc-if:interfaces { leaf p { type t; } }\n"));
    EXPECT_EQ((std::vector<std::string>{"plus", "qos", "vlan"}),
              ocifmap::augmenting_modules({"openconfig-interfaces", "openconfig-lacp"}, d.path()));
    const std::vector<std::string> loaded = ocifmap::modules_to_load(d.path());
    ASSERT_EQ(9u, loaded.size());
    EXPECT_EQ("iana-if-type", loaded.front()) << "the published modules first, in their order";
    EXPECT_EQ((std::vector<std::string>{"plus", "qos", "vlan"}), std::vector<std::string>(loaded.end() - 3, loaded.end()));
    EXPECT_EQ((std::vector<std::string>{"vlan.yang", "qos.yang"}), names_of(ocifmap::module_files({"vlan", "qos"}, d.path())));
}

// An argument as YANG reads it: a quoted string, or quoted strings joined by "+", is one; an unquoted one runs to
// whitespace, a quote, ";", "{", "}" or a comment, a "+" in it part of it.
TEST(ModuleText, AnArgumentIsReadAsYangReadsIt) {
    struct Case {
        const char *text;     // the statements after the module's prefix
        const char *revision; // the revision statement's argument, as read
        std::vector<std::string> imports;
    } cases[] = {
        {"revision \"2020-\" + '01-01';", "2020-01-01", {}},
        {"revision \"2020-\"\n  +\n  \"01-01\";", "2020-01-01", {}},
        {"ext:v 3.8.1+; revision 2021-02-03;", "2021-02-03", {}},
        {"ext:v 3.8.1+/* a comment */; revision 2021-02-03;", "2021-02-03", {}},
        {"ext:v a+b{ext:w c;} revision 2021-02-03;", "2021-02-03", {}},
        {"revision 2021-02-03; import a+b { prefix p; }", "2021-02-03", {"a+b"}},
        {"description \"revision 2099-01-01;\" + \"import x;\"; import y { prefix y; }", "", {"y"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ocifmap::ModuleText m = ocifmap::scan_module(module("m", std::string("  ") + c.text + "\n"));
        EXPECT_EQ("m", m.module);
        EXPECT_EQ(c.revision, m.revision);
        std::vector<std::string> imports;
        for (const ocifmap::ModuleDependency &d : m.dependencies) imports.push_back(d.name);
        EXPECT_EQ(c.imports, imports);
    }
}

// A module of the revisions given (the latest first, as a module writes them) importing what body says.
std::string revisions(const std::string &name, const std::vector<std::string> &dates, const std::string &body = "") {
    std::string text;
    for (const std::string &d : dates) text += "  revision \"" + d + "\" { description \"d\"; }\n";
    return module(name, text + body);
}

// The rule of a module's file (models.h), over small stand-in modules: the latest revision a file holds (its
// statements, else the one its name gives), of equals the least deep, then the first path; a link to a directory
// and a .yin file are no module files; an import's revision-date asks for the file that holds it; libyang's own
// modules are none of the directory's.  Each case names the files the closure of what it asks takes, in order.
TEST(ModelsLookup, EachModuleIsTheFileTheRuleNames) {
    const std::string m2020 = revisions("m", {"2020-01-01"}), m2021 = revisions("m", {"2021-02-03", "2020-01-01"});
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> files;  // below the root (or elsewhere): path, text
        std::vector<std::string> asked;
        std::vector<std::string> taken;  // below the root
        std::vector<std::string> missing = {};
        std::vector<std::pair<std::string, std::string>> links = {};  // below the root: link, what it names elsewhere
    } cases[] = {
        {"a newer revision named beside the plain file", {{"m.yang", m2020}, {"m@2021-02-03.yang", m2021}}, {"m"},
         {"m@2021-02-03.yang"}},
        {"a name that says more than the file holds: the plain name of the same revision",
         {{"m@2099-12-31.yang", m2020}, {"m.yang", m2020}}, {"m"}, {"m.yang"}},
        {"a plain file newer than a named one", {{"m.yang", m2021}, {"m@2020-01-01.yang", m2020}}, {"m"}, {"m.yang"}},
        {"files without revision statements: the revision their names give, a plain one none",
         {{"m@2019-05-01.yang", module("m")}, {"m@2021-02-03.yang", module("m")}, {"n.yang", module("n")},
          {"n@2019-05-01.yang", module("n")}},
         {"m", "n"}, {"m@2021-02-03.yang", "n@2019-05-01.yang"}},
        {"a revision statement that is no date counts for none",
         {{"m.yang", revisions("m", {"../../elsewhere"})}, {"m@2020-01-01.yang", module("m")}}, {"m"},
         {"m@2020-01-01.yang"}},
        {"a newer revision below it", {{"m.yang", m2020}, {"a/b/m@2021-02-03.yang", m2021}}, {"m"},
         {"a/b/m@2021-02-03.yang"}},
        {"two depths of one revision: the least deep", {{"a/m.yang", m2020}, {"m.yang", m2020}}, {"m"}, {"m.yang"}},
        {"one depth: the first path", {{"b/m.yang", m2020}, {"a/m.yang", m2020}}, {"m"}, {"a/m.yang"}},
        {"a newer revision in a linked subdirectory is not looked at",
         {{"m.yang", m2020}, {"elsewhere/m@2021-02-03.yang", m2021}}, {"m"}, {"m.yang"}, {}, {{"linked", "elsewhere"}}},
        {"a newer revision as YIN is no module file", {{"m.yang", m2020}, {"m@2021-02-03.yin", "<module/>"}}, {"m"},
         {"m.yang"}},
        {"a name whose suffix is no revision date is no module file (a backup)",
         {{"m.yang", m2020}, {"m@orig.yang", m2021}, {"m@old copy.yang", m2021}, {"m@2021-02-03.orig.yang", m2021}},
         {"m"}, {"m.yang"}},
        {"an unquoted argument runs to its end, a \"+\" in it",
         {{"m.yang", module("m", "  ext:version 3.8.1+;\n  revision 2021-02-03;\n  revision 2020-01-01;\n")},
          {"m@2020-06-01.yang", revisions("m", {"2020-06-01"})}},
         {"m"}, {"m.yang"}},
        {"an import's revision-date asks for the file that holds it, one without for the latest",
         {{"top.yang", module("top", "  import m { prefix m; revision-date 2020-01-01; }\n  import n { prefix n; }\n")},
          {"n.yang", module("n", "  import m { prefix m; }\n")},
          {"m.yang", m2021},
          {"m@2020-01-01.yang", m2020}},
         {"top"}, {"top.yang", "m@2020-01-01.yang", "n.yang", "m.yang"}},
        {"an import of a revision no file holds is missing",
         {{"top.yang", module("top", "  include part { revision-date 2019-01-01; }\n")},
          {"part.yang", "submodule part {\n  belongs-to top { prefix t; }\n  revision 2020-01-01;\n}\n"}},
         {"top"}, {"top.yang"}, {"part revision 2019-01-01"}},
        {"libyang's own modules at its revisions are libyang's, whatever the directory holds",
         {{"top.yang", module("top", "  import ietf-inet-types { prefix inet; }\n"
                                     "  import ietf-yang-types { prefix yang; revision-date 2013-07-15; }\n")},
          {"ietf-inet-types@2099-12-31.yang", revisions("ietf-inet-types", {"2099-12-31"})},
          {"ietf-yang-types.yang", revisions("ietf-yang-types", {"2013-07-15"})}},
         {"top"}, {"top.yang"}},
        {"and at another revision, the directory's",
         {{"top.yang", module("top", "  import ietf-inet-types { prefix inet; revision-date 2010-09-24; }\n")},
          {"ietf-inet-types@2010-09-24.yang", revisions("ietf-inet-types", {"2010-09-24"})}},
         {"top"}, {"top.yang", "ietf-inet-types@2010-09-24.yang"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d, outside;  // "elsewhere/..." lies outside the root
        for (const auto &[path, text] : c.files) {
            const TempDir &in = path.rfind("elsewhere/", 0) == 0 ? outside : d;
            fs::create_directories(fs::path(in.path() + "/" + path).parent_path());
            in.write(path, text);
        }
        for (const auto &[link, to] : c.links)
            fs::create_directory_symlink(outside.path() + "/" + to, d.path() + "/" + link);
        std::vector<std::string> missing, taken;
        for (const std::string &f : ocifmap::module_closure(c.asked, {d.path()}, missing))
            taken.push_back(f.substr(d.path().size() + 1));
        EXPECT_EQ(c.taken, taken);
        EXPECT_EQ(c.missing, missing);
    }
    // Of several roots, the first that holds a file of the module, a later root's newer revision notwithstanding;
    // a root not there holds none.
    TempDir older, newer;
    older.write("m.yang", m2020);
    newer.write("m@2021-02-03.yang", m2021);
    std::vector<std::string> missing;
    EXPECT_EQ(std::vector<std::string>{older.path() + "/m.yang"},
              ocifmap::module_closure({"m"}, {older.path() + "/absent", older.path(), newer.path()}, missing));
    EXPECT_TRUE(missing.empty());
}

// What the load reads, laid down as libyang's search takes it: every file of the closure named for the revision it
// holds, its bytes as read, the implemented modules' among them; a name there already is never replaced.
TEST(ModelsLookup, TheFilesOfTheLoadAreLaidDownAsTheyWereRead) {
    TempDir d, copy;
    write_models(d);
    d.write("openconfig-lacp@2099-12-31.yang", module("openconfig-lacp", "  revision 2099-12-31;\n  leaf zz { type string; }\n"));
    const ocifmap::ModelFiles set = ocifmap::model_files(d.path());
    EXPECT_TRUE(set.missing.empty());
    EXPECT_EQ(ocifmap::modules_to_load(d.path()), set.modules);
    ASSERT_EQ(set.modules.size(), set.implemented.size());
    for (size_t i = 0; i < set.modules.size(); ++i) EXPECT_EQ(set.modules[i], set.files[set.implemented[i]].name);
    EXPECT_EQ(d.path() + "/openconfig-lacp@2099-12-31.yang", set.files[set.implemented[4]].path);
    std::vector<std::string> copies;
    EXPECT_EQ("", ocifmap::lay_down(set.files, copy.path(), copies));
    ASSERT_EQ(set.files.size(), copies.size());
    for (size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(copy.path() + "/" + ocifmap::copy_name(set.files[i]), copies[i]);
        EXPECT_EQ(ocifmaptest::slurp(set.files[i].path), ocifmaptest::slurp(copies[i])) << copies[i];
        struct stat st {};
        ASSERT_EQ(0, lstat(copies[i].c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 07777);
    }
    EXPECT_EQ("openconfig-lacp@2099-12-31.yang", fs::path(copies[set.implemented[4]]).filename());
    // A file of no revision statement is named for the revision its name gives, one of none plainly.
    for (size_t i = 0; i < set.files.size(); ++i) {
        const std::string name = fs::path(copies[i]).filename().string();
        if (set.files[i].name == "quoted-types") {
            EXPECT_EQ("quoted-types@2020-01-01.yang", name);
        } else if (set.files[i].name == "net-inst") {
            EXPECT_EQ("net-inst.yang", name);
        }
    }
    // A name that is there, or a link there, is not written through.
    TempDir again;
    fs::create_symlink(d.path() + "/iana-if-type.yang", again.path() + "/" + ocifmap::copy_name(set.files[0]));
    EXPECT_EQ("cannot write " + again.path() + "/" + ocifmap::copy_name(set.files[0]) + ": File exists",
              ocifmap::lay_down(set.files, again.path(), copies));
    EXPECT_EQ(ocifmaptest::slurp(d.path() + "/iana-if-type.yang"), module("iana-if-type"));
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
    // The build tree's places are checked for the running program; the user's are the user's choice.
    struct stat self {};
    ASSERT_EQ(0, stat("/proc/self/exe", &self));
    for (const ocifmap::ModelsPlace &tree : {p.back(), p[p.size() - 2]}) {
        ASSERT_TRUE(tree.program.has_value()) << tree.dir;
        EXPECT_EQ(self.st_uid, tree.program->file.uid);
        EXPECT_EQ(self.st_mode, tree.program->file.mode);
        EXPECT_EQ(fs::read_symlink("/proc/self/exe").string(), tree.program->path);
    }
    EXPECT_EQ(std::nullopt, p.front().program);

    setenv("OCIFMAP_MODELS", "", 1);
    EXPECT_NE("OCIFMAP_MODELS", ocifmap::models_places().front().what) << "an empty setting is no place";
    unsetenv("OCIFMAP_MODELS");
    EXPECT_EQ(p.size() - 1, ocifmap::models_places().size());
    EXPECT_EQ(1u, ocifmap::models_places("/given").size());
    if (had != nullptr) setenv("OCIFMAP_MODELS", saved.c_str(), 1);
}

// A program of this user at path, as build trees are made: its file not writable by group or others.
ocifmap::Program own_program(const std::string &path) { return {{geteuid(), getegid(), 0100755}, path}; }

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
    for (const char *name : {"build/ocifmap/ocifmap", "build/ocifmap/ocifmap-models"}) {
        const ocifmap::Program program = own_program(t.path() + "/" + name);
        const ocifmap::BuildTree b = ocifmap::build_tree_of(program);
        EXPECT_EQ(build, b.build) << name;
        EXPECT_EQ(library, b.library) << name;
        EXPECT_EQ("", b.library_refused) << name;
        EXPECT_EQ((std::vector<std::string>{"/m/one", "/m/two"}), b.models) << name;
        EXPECT_EQ(program.file.uid, b.program.file.uid) << name;
        EXPECT_EQ(program.path, b.program.path) << name;
    }
    const ocifmap::Program program = own_program(build + "/ocifmap/ocifmap");
    EXPECT_EQ(build, ocifmap::build_tree_in(file, program).build);
    // Below the build directory, beside it or above it, a program takes no file of a directory above its own.
    for (const char *name : {"build/tests/test_x", "build/tests/deeper/test_y", "build/ocifmap/sub/ocifmap",
                             "build/inst/bin/ocifmap", "build/pkg/usr/local/bin/ocifmap", "build/ocifmap", "ocifmap",
                             "usr/bin/ocifmap"}) {
        EXPECT_EQ("", ocifmap::build_tree_of(own_program(t.path() + "/" + name)).build) << name;
    }
    // A file planted above an installed command, naming its own directory, is not looked at.
    fs::create_directories(t.path() + "/stage/ocifmap");
    const std::string planted = t.write("stage/ocifmap/build-tree.txt", "build=" + t.path() + "/stage\nlibrary=/p.so\n");
    fs::permissions(planted, fs::perms(0644));
    EXPECT_EQ("", ocifmap::build_tree_of(own_program(t.path() + "/stage/bin/ocifmap")).build);
    const ocifmap::BuildTree stage = ocifmap::build_tree_in(planted, program);
    EXPECT_EQ(t.path() + "/stage", stage.build) << "the file itself is well formed";
    EXPECT_EQ("", stage.library) << "a library that is not there";
    EXPECT_EQ("the build tree's library /p.so is passed over: /p.so: No such file or directory", stage.library_refused);
    // A copy of the file beside another command names another tree: not taken.
    fs::create_directories(t.path() + "/copy/bin");
    fs::copy_file(file, t.path() + "/copy/bin/build-tree.txt");
    EXPECT_EQ("", ocifmap::build_tree_of(own_program(t.path() + "/copy/bin/ocifmap")).build)
        << "a file naming another tree";
    EXPECT_EQ("", ocifmap::build_tree_in(t.path() + "/absent/ocifmap/build-tree.txt", program).build);
    // The test programs know their build tree when compiled, wherever they are run from, and it is trusted as
    // far as the running test program: its library and its places count.
    EXPECT_TRUE(fs::equivalent(OCIFMGR_BINARY_DIR, ocifmap::build_tree().build)) << ocifmap::build_tree().build;
    EXPECT_NE("", ocifmap::build_tree().library) << ocifmap::build_tree().library_refused;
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

constexpr uid_t kOwner = 1000, kOther = 1001;
constexpr gid_t kGroup = 100, kOtherGroup = 101;

// Names standing for the file system: each with its owner, group, mode and a link's text, looked at and listed
// as the owner (kOwner of kGroup) may without capabilities: a name only where every directory above it may be
// searched, a directory listed only where it may be read too (EACCES else).
class TableNames final : public ocifmap::Names {
public:
    struct Name {
        std::string path;
        uid_t uid;
        gid_t gid;
        mode_t mode;  // with its type
        std::string link;
    };
    explicit TableNames(const std::vector<Name> &names) {
        for (const Name &n : names) names_[n.path] = n;
    }
    int look(const std::string &path, ocifmap::NameRecord &record) const override {
        if (!reached(path)) return EACCES;
        const auto it = names_.find(path);
        if (it == names_.end()) return ENOENT;
        record = {{it->second.uid, it->second.gid, it->second.mode}, it->second.link};
        return 0;
    }
    int list(const std::string &dir, size_t most, std::vector<std::string> &names) const override {
        const auto it = names_.find(dir);
        if (!reached(dir) || (it != names_.end() && !may(it->second, S_IROTH))) return EACCES;
        for (const auto &[path, n] : names_)
            if (path != "/" && fs::path(path).parent_path() == dir && names.size() <= most)
                names.push_back(fs::path(path).filename().string());
        return 0;
    }
    std::string user(uid_t uid) const override { return "user" + std::to_string(uid); }

private:
    // Whether the bits of the name that apply to the owner (its owner's, its group's or others') grant what, given
    // as others' bits.
    static bool may(const Name &n, mode_t what) {
        const mode_t bits = n.uid == kOwner ? n.mode >> 6 : n.gid == kGroup ? n.mode >> 3 : n.mode;
        return (bits & what) == what;
    }
    // Whether every directory above path may be searched.
    bool reached(const std::string &path) const {
        for (fs::path p = fs::path(path); p.has_relative_path();) {
            p = p.parent_path();
            const auto it = names_.find(p.string());
            if (it != names_.end() && !may(it->second, S_IXOTH)) return false;
        }
        return true;
    }
    std::map<std::string, Name> names_;
};

TableNames::Name dir(const std::string &path, uid_t uid, mode_t mode, gid_t gid = kGroup) {
    return {path, uid, gid, static_cast<mode_t>(S_IFDIR | mode), ""};
}
TableNames::Name file(const std::string &path, uid_t uid, mode_t mode, gid_t gid = kGroup) {
    return {path, uid, gid, static_cast<mode_t>(S_IFREG | mode), ""};
}
TableNames::Name link(const std::string &path, uid_t uid, const std::string &to) {
    return {path, uid, kGroup, static_cast<mode_t>(S_IFLNK | 0777), to};
}

// The one rule of a place the build tree's file names, over a table of names: every directory on its way (links
// followed where they lie, ".." after them), the place, and everything below it, each name looked at as the
// owner may.  The program is the owner's build, /home/u/b/ocifmap/ocifmap, unless a case says otherwise.
TEST(ModelsLookup, APlaceCountsWhereNoOtherUserCanChangeANameOnItsWayOrBelowIt) {
    const std::vector<TableNames::Name> tree = {
        dir("/", 0, 0755),
        dir("/home", 0, 0755),
        dir("/home/u", kOwner, 0755),
        dir("/home/u/b", kOwner, 0755),
        dir("/home/u/b/ocifmap", kOwner, 0755),
        file("/home/u/b/ocifmap/ocifmap", kOwner, 0755),
        file("/home/u/b/libocifmgr.so", kOwner, 0755),
        dir("/home/u/models", kOwner, 0755),
        file("/home/u/models/m.yang", kOwner, 0644),
        dir("/home/u/models/sub", kOwner, 0755),
        file("/home/u/models/sub/n.yang", kOwner, 0644),
        dir("/home/o", kOther, 0755),
        dir("/srv", 0, 0755),
        dir("/tmp", 0, 01777),
        dir("/var", 0, 0755),
        dir("/var/tmp", 0, 01777),
    };
    const ocifmap::Program owners_build{{kOwner, kGroup, 0100755}, "/home/u/b/ocifmap/ocifmap"};
    struct Case {
        const char *what;
        std::vector<TableNames::Name> more;
        std::string place;
        std::string counts{};  // where it counts: the path read
        std::string why{};     // else
        bool absent = false;
        ocifmap::Program program = {};
        size_t most = ocifmap::kMostPlaceEntries;
        bool unreadable = false;  // a name that cannot be looked at or listed, every directory above it passed
    };
    const std::string other = "user1001";
    const Case cases[] = {
        {"the build's library", {}, "/home/u/b/libocifmgr.so", "/home/u/b/libocifmgr.so", ""},
        {"a models place and what lies below it", {}, "/home/u/models", "/home/u/models", ""},
        {"root's", {dir("/srv/m", 0, 0755), file("/srv/m/a.yang", 0, 0644)}, "/srv/m", "/srv/m", ""},
        {"\"..\" in the path", {}, "/home/u/b/../models", "/home/u/models", ""},
        {"a relative link", {link("/home/u/rel", kOwner, "../u/./models")}, "/home/u/rel", "/home/u/models", ""},
        {"root's link", {link("/srv/l", 0, "/home/u/models")}, "/srv/l/sub", "/home/u/models/sub", ""},
        {"\"..\" after a link is the parent of where it leads",
         {link("/home/u/l", kOwner, "/srv/x/deep"), dir("/srv/x", 0, 0755), dir("/srv/x/deep", 0, 0755),
          dir("/srv/x/models", kOther, 0755)},
         "/home/u/l/../models", "", "/srv/x/models is owned by " + other},
        {"the owner's directory in the temporary directory (a checkout built there)",
         {dir("/tmp/ck", kOwner, 0700), dir("/tmp/ck/models", kOwner, 0755)}, "/tmp/ck/models", "/tmp/ck/models", ""},
        {"the owner's link in the temporary directory", {link("/tmp/m", kOwner, "/home/u/models")}, "/tmp/m",
         "/home/u/models", ""},
        {"another user's link in the temporary directory", {link("/tmp/shared", kOther, "/home/u/models")},
         "/tmp/shared", "", "/tmp/shared is owned by " + other},
        {"another user's link in root's directory", {link("/srv/l2", kOther, "/home/u/models")}, "/srv/l2", "",
         "/srv/l2 is owned by " + other},
        {"another user's directory in the temporary directory",
         {dir("/tmp/shared", kOther, 0755), dir("/tmp/shared/models", kOwner, 0755)}, "/tmp/shared/models", "",
         "/tmp/shared is owned by " + other},
        {"another user's file in the temporary directory", {file("/tmp/lib.so", kOther, 0755)}, "/tmp/lib.so", "",
         "/tmp/lib.so is owned by " + other},
        {"the temporary directory", {}, "/tmp", "", "/tmp may be written by others"},
        {"a link to a directory anyone may write (root's, sticky)", {link("/home/u/shared", kOwner, "/var/tmp")},
         "/home/u/shared", "", "/var/tmp may be written by others"},
        {"a directory anyone may write, the program too", {}, "/var/tmp", "", "/var/tmp may be written by others",
         false, {{kOwner, kGroup, 0100777}, "/home/u/b/ocifmap/ocifmap"}},
        {"a team's directory, root's, its group not the program's (2775 root:nogroup)",
         {dir("/srv/team", 0, 02775, kOtherGroup), file("/srv/team/a.yang", 0, 0644)}, "/srv/team", "",
         "/srv/team may be written by others"},
        {"a place below that team's directory", {dir("/srv/team", 0, 02775, kOtherGroup), dir("/srv/team/m", 0, 0755)},
         "/srv/team/m", "", "/srv/team may be written by others"},
        {"a directory of the owner's on the way anyone may write, not sticky",
         {dir("/home/u/open", kOwner, 0777), dir("/home/u/open/m", kOwner, 0755)}, "/home/u/open/m", "",
         "/home/u/open may be written by others"},
        {"another user's directory on the way", {dir("/home/o/m", kOther, 0755)}, "/home/o/m", "",
         "/home/o is owned by " + other},
        {"a directory anyone may write, left again by \"..\"", {dir("/home/u/open", kOwner, 0777)},
         "/home/u/open/../models", "", "/home/u/open may be written by others"},
        {"the temporary directory left again by \"..\"", {}, "/tmp/../home/u/models", "/home/u/models", ""},
        {"a link whose text is empty", {link("/home/u/e", kOwner, "")}, "/home/u/e", "",
         "/home/u/e: No such file or directory", true},
        {"a tree made under umask 002, the program's group its own",
         {dir("/home/u/g", kOwner, 02775), dir("/home/u/g/m", kOwner, 0775), file("/home/u/g/m/a.yang", kOwner, 0664)},
         "/home/u/g/m", "/home/u/g/m", "", false, {{kOwner, kGroup, 0100775}, "/home/u/b/ocifmap/ocifmap"}},
        {"group-writable by another group than the program's",
         {dir("/home/u/g", kOwner, 0775, kOtherGroup), dir("/home/u/g/m", kOwner, 0755)}, "/home/u/g/m", "",
         "/home/u/g may be written by others", false, {{kOwner, kGroup, 0100775}, "/home/u/b/ocifmap/ocifmap"}},
        {"another user's file below the place", {dir("/home/u/models/x", kOwner, 0755),
                                                  file("/home/u/models/x/zz.yang", kOther, 0644)},
         "/home/u/models", "", "/home/u/models/x/zz.yang is owned by " + other},
        {"a file below the place anyone may write", {file("/home/u/models/w.yang", kOwner, 0666)}, "/home/u/models",
         "", "/home/u/models/w.yang may be written by others"},
        {"a sticky directory below the place", {dir("/home/u/models/s", kOwner, 01777)}, "/home/u/models", "",
         "/home/u/models/s may be written by others"},
        {"a sticky directory below the place its group may write, the program's group, the program group-writable",
         {dir("/home/u/models/s", kOwner, 01775)}, "/home/u/models", "", "/home/u/models/s may be written by others",
         false, {{kOwner, kGroup, 0100775}, "/home/u/b/ocifmap/ocifmap"}},
        {"a directory below the place anyone may write, not sticky, the program too",
         {dir("/home/u/models/w", kOwner, 0777)}, "/home/u/models", "", "/home/u/models/w may be written by others",
         false, {{kOwner, kGroup, 0100777}, "/home/u/b/ocifmap/ocifmap"}},
        {"a link below the place into another user's directory",
         {link("/home/u/models/l.yang", kOwner, "/home/o/l.yang"), file("/home/o/l.yang", kOther, 0644)},
         "/home/u/models", "", "/home/o is owned by " + other},
        {"a link below the place to the temporary directory", {link("/home/u/models/t", kOwner, "/tmp")},
         "/home/u/models", "", "/tmp may be written by others"},
        {"a link below the place leading nowhere (anyone might make it)", {link("/home/u/models/g", kOwner, "/tmp/g")},
         "/home/u/models", "", "/tmp/g: No such file or directory"},
        {"a link below the place to a directory above it", {link("/home/u/models/sub/up", kOwner, "../..")},
         "/home/u/models", "/home/u/models", ""},
        {"links that lead to each other", {link("/home/u/la", kOwner, "lb"), link("/home/u/lb", kOwner, "la")},
         "/home/u/la", "", "/home/u/la: Too many levels of symbolic links"},
        {"as many names below as the bound", {}, "/home/u/models", "/home/u/models", "", false, {}, 3},
        {"more names below than the bound", {}, "/home/u/models", "", "/home/u/models holds more than 2 entries",
         false, {}, 2},
        {"not there", {}, "/home/u/none", "", "/home/u/none: No such file or directory", true},
        {"a path through a file", {}, "/home/u/b/libocifmgr.so/x", "", "/home/u/b/libocifmgr.so: Not a directory",
         true},
        {"a relative path", {}, "models", "", "models is not an absolute path"},
        // Built as root in a checkout another user owns (a container's bind mount): the directories the
        // program's own path passes through count as the program does; beside the checkout they do not.
        {"a build inside another user's checkout, on the program's own path",
         {dir("/home/o/src", kOther, 0775), dir("/home/o/src/b", 0, 0755),
          file("/home/o/src/b/libocifmgr.so", 0, 0755)},
         "/home/o/src/b/libocifmgr.so", "/home/o/src/b/libocifmgr.so", "", false,
         {{0, 0, 0100755}, "/home/o/src/b/ocifmap/ocifmap"}},
        {"beside that checkout, off the program's path",
         {dir("/home/o/shared", kOther, 0755), dir("/home/o/shared/m", 0, 0755)}, "/home/o/shared/m", "",
         "/home/o/shared is owned by " + other, false, {{0, 0, 0100755}, "/home/o/src/b/ocifmap/ocifmap"}},
        {"a build in a group-writable project directory of another group",
         {dir("/srv/proj", 0, 02775, kOtherGroup), dir("/srv/proj/b", kOwner, 0755),
          file("/srv/proj/b/libocifmgr.so", kOwner, 0755)},
         "/srv/proj/b/libocifmgr.so", "/srv/proj/b/libocifmgr.so", "", false,
         {{kOwner, kGroup, 0100755}, "/srv/proj/b/ocifmap/ocifmap"}},
        // Names the owner cannot look at or list, where every directory above them passed the rule: the place is
        // not passed over (its models may be there); inside another user's directory that directory is refused
        // first, whatever it keeps from the owner.
        {.what = "the place's parent the owner's, not to be searched (0600)",
         .more = {dir("/home/u/c", kOwner, 0600), dir("/home/u/c/m", kOwner, 0755)},
         .place = "/home/u/c/m",
         .why = "/home/u/c/m: Permission denied",
         .unreadable = true},
        {.what = "the place's parent the owner's, searched but not listed (0300)",
         .more = {dir("/home/u/c", kOwner, 0300), dir("/home/u/c/m", kOwner, 0755)},
         .place = "/home/u/c/m",
         .counts = "/home/u/c/m"},
        {.what = "the place closed (0000)",
         .more = {dir("/home/u/c", kOwner, 0), file("/home/u/c/a.yang", kOwner, 0644)},
         .place = "/home/u/c",
         .why = "/home/u/c: Permission denied",
         .unreadable = true},
        {.what = "the place searched but not listed (0300)",
         .more = {dir("/home/u/c", kOwner, 0300)},
         .place = "/home/u/c",
         .why = "/home/u/c: Permission denied",
         .unreadable = true},
        {.what = "the place listed but not searched (0600)",
         .more = {dir("/home/u/c", kOwner, 0600), file("/home/u/c/a.yang", kOwner, 0644)},
         .place = "/home/u/c",
         .why = "/home/u/c/a.yang: Permission denied",
         .unreadable = true},
        {.what = "a directory below the place closed",
         .more = {dir("/home/u/models/x", kOwner, 0), file("/home/u/models/x/a.yang", kOwner, 0644)},
         .place = "/home/u/models",
         .why = "/home/u/models/x: Permission denied",
         .unreadable = true},
        {.what = "root's directory on the way closed to the owner",
         .more = {dir("/srv/c", 0, 0700), dir("/srv/c/m", 0, 0755)},
         .place = "/srv/c/m",
         .why = "/srv/c/m: Permission denied",
         .unreadable = true},
        {.what = "a link below the place through root's directory closed to the owner",
         .more = {link("/home/u/models/l.yang", kOwner, "/srv/c/l.yang"), dir("/srv/c", 0, 0700)},
         .place = "/home/u/models",
         .why = "/srv/c/l.yang: Permission denied",
         .unreadable = true},
        {.what = "another user's closed directory in the temporary directory",
         .more = {dir("/tmp/shared", kOther, 0700), dir("/tmp/shared/models", kOwner, 0755)},
         .place = "/tmp/shared/models",
         .why = "/tmp/shared is owned by " + other},
        {.what = "another user's closed directory in the temporary directory, the place not there",
         .more = {dir("/tmp/shared", kOther, 0700)},
         .place = "/tmp/shared/models",
         .why = "/tmp/shared is owned by " + other},
        {.what = "a link below the place into another user's closed directory",
         .more = {link("/home/u/models/l.yang", kOwner, "/tmp/shared/l.yang"), dir("/tmp/shared", kOther, 0700)},
         .place = "/home/u/models",
         .why = "/tmp/shared is owned by " + other},
        {.what = "another user's closed directory below the place",
         .more = {dir("/home/u/models/o", kOther, 0700)},
         .place = "/home/u/models",
         .why = "/home/u/models/o is owned by " + other},
    };
    for (const Case &c : cases) {
        std::vector<TableNames::Name> names = tree;
        names.insert(names.end(), c.more.begin(), c.more.end());
        const TableNames table(names);
        const ocifmap::Program &program = c.program.path.empty() ? owners_build : c.program;
        const ocifmap::PlaceChecked got = ocifmap::check_place(c.place, program, table, c.most);
        EXPECT_EQ(c.counts, got.path) << c.what;
        EXPECT_EQ(c.why, got.why) << c.what;
        EXPECT_EQ(c.absent, got.absent) << c.what;
        EXPECT_EQ(c.unreadable, got.unreadable) << c.what;
    }
}

// Memory that runs out while a name is looked at or a directory listed is no reason of the place's: the check
// ends as a failed allocation does, on the way and below the place alike, rather than pass the place over.
TEST(ModelsLookup, MemoryThatRunsOutWhileAPlaceIsCheckedEndsTheCheck) {
    class RunsOutAt final : public ocifmap::Names {
    public:
        RunsOutAt(const TableNames &table, std::string path) : table_(table), path_(std::move(path)) {}
        int look(const std::string &path, ocifmap::NameRecord &record) const override {
            return path == path_ ? ENOMEM : table_.look(path, record);
        }
        int list(const std::string &dir, size_t most, std::vector<std::string> &names) const override {
            return dir == path_ ? ENOMEM : table_.list(dir, most, names);
        }
        std::string user(uid_t uid) const override { return table_.user(uid); }

    private:
        const TableNames &table_;
        std::string path_;
    };
    const TableNames table({dir("/", 0, 0755), dir("/home", 0, 0755), dir("/home/u", kOwner, 0755),
                            dir("/home/u/m", kOwner, 0755), dir("/home/u/m/sub", kOwner, 0755),
                            file("/home/u/m/sub/a.yang", kOwner, 0644)});
    const ocifmap::Program program{{kOwner, kGroup, 0100755}, "/home/u/b/ocifmap/ocifmap"};
    EXPECT_EQ("", ocifmap::check_place("/home/u/m", program, table).why);
    for (const char *at : {"/home", "/home/u/m", "/home/u/m/sub", "/home/u/m/sub/a.yang"}) {
        SCOPED_TRACE(at);
        EXPECT_THROW((void)ocifmap::check_place("/home/u/m", program, RunsOutAt(table, at)), std::bad_alloc);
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
    ocifmap::Program program() const { return own_program(build + "/ocifmap/ocifmap"); }
};

// A build tree's file another user could change is not the program's: none of it counts.  A library another
// user could change is not loaded by default, and the tree says why (its places still count).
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
        ocifmap::Program program = d.program();
        program.file.mode = S_IFREG | c.program_mode;
        if (c.file_strange) program.file.uid = make_strangers(file);
        const ocifmap::BuildTree b = ocifmap::build_tree_in(file, program);
        EXPECT_EQ(c.tree ? build : "", b.build) << c.what;
        EXPECT_EQ(c.tree ? std::vector<std::string>{"/m"} : std::vector<std::string>{}, b.models) << c.what;
        EXPECT_EQ(c.library ? library : "", b.library) << c.what;
        EXPECT_EQ(c.tree && !c.library ? "the build tree's library " + library + " is passed over: " + library +
                                             " may be written by others"
                                       : "",
                  b.library_refused)
            << c.what;
    }
}

// A test program's build tree file lies off the program's own path: it counts only on a way no other user can
// change.  Beside the command, its directory is the command's own.
TEST(ModelsLookup, ATestProgramsBuildTreeFileCountsOnlyOnAWayNoOtherUserCanChange) {
    const BuildDir d;
    d.t.write("build/ocifmap/build-tree.txt", d.text);
    fs::permissions(d.file, fs::perms(0644));
    const ocifmap::Program test_program = own_program(d.build + "/tests/test_x");
    EXPECT_EQ(d.build, ocifmap::build_tree_in(d.file, test_program).build);
    fs::permissions(d.build + "/ocifmap", fs::perms(0777));
    EXPECT_EQ("", ocifmap::build_tree_in(d.file, test_program).build) << "its directory anyone may write";
    EXPECT_EQ(d.build, ocifmap::build_tree_in(d.file, d.program()).build) << "beside the command";
}

TEST(ModelsLookup, ALibraryAnotherUsersIsNotLoadedByDefault) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the library to another user";
    const BuildDir d;
    d.t.write("build/ocifmap/build-tree.txt", d.text);
    for (const std::string &f : {d.file, d.library}) fs::permissions(f, fs::perms(0644));
    ASSERT_EQ(0, chown(d.library.c_str(), 65534, 65534));
    ocifmap::Program program = d.program();
    EXPECT_EQ(d.build, ocifmap::build_tree_in(d.file, program).build);
    EXPECT_EQ("", ocifmap::build_tree_in(d.file, program).library);
    EXPECT_EQ("the build tree's library " + d.library + " is passed over: " + d.library + " is owned by " +
                  strangers_name(),
              ocifmap::build_tree_in(d.file, program).library_refused);
    program.file.uid = 65534;
    EXPECT_EQ(d.library, ocifmap::build_tree_in(d.file, program).library) << "for a program of the library's owner";
}

// The rule on the file system (lstat, readlink, the directories' names), for a models place of the build tree's
// file: one passed over is named with the first name that fails and why, where no place holds the models; a
// place the user names is not checked.  The cases that need another user's names plant them as nobody (root
// only).
TEST(ModelsLookup, ABuildTreesModelsPlaceAnotherUserCouldChangeIsPassedOverAndNamed) {
    const bool root = geteuid() == 0;
    struct Case {
        const char *what;
        const char *place;    // below the test's directory
        const char *counts;   // where it counts, below the test's directory (empty: passed over)
        const char *failing;  // the name that fails, below the test's directory
        const char *why;      // " is owned by " (the name's owner added) or " may be written by others"
        bool needs_root;
    };
    const Case cases[] = {
        {"the owner's", "models", "models", "", "", false},
        {"through the owner's link in a sticky directory", "sticky/mine", "models", "", "", false},
        {"\"..\" after the owner's link", "sticky/mine/../models", "models", "", "", false},
        {"a directory anyone may write on the way", "open/models", "", "open", " may be written by others", false},
        {"through a link to a sticky directory anyone may write", "to-sticky", "", "sticky",
         " may be written by others", false},
        {"a file below the place anyone may write", "written", "", "written/x/zz.yang", " may be written by others",
         false},
        {"another user's link in a sticky directory to another directory", "sticky/theirs", "", "sticky/theirs",
         " is owned by ", true},
        {"another user's directory on the way", "shared/models/openconfig", "", "shared", " is owned by ", true},
        {"through a link into another user's directory", "link", "", "shared", " is owned by ", true},
        {"root's, writable by a group not the program's (2775 root:nogroup)", "team", "", "team",
         " may be written by others", true},
        {"a file added below the place by another user", "added", "", "added/x/zz.yang", " is owned by ", true},
        {"a directory added below the place by another user", "added-dir", "", "added-dir/x", " is owned by ", true},
    };
    TempDir t;
    const std::string tmp = fs::canonical(t.path()).string();
    for (const char *d : {"models", "open/models", "written", "shared/models/openconfig", "team", "added", "added-dir"})
        write_models(t, d);
    fs::create_directories(tmp + "/sticky");
    fs::permissions(tmp + "/sticky", fs::perms(01777));
    fs::permissions(tmp + "/open", fs::perms(0777));
    fs::create_symlink(tmp + "/models", tmp + "/sticky/mine");
    fs::create_symlink(tmp + "/sticky", tmp + "/to-sticky");
    fs::create_directories(tmp + "/written/x");
    fs::permissions(t.write("written/x/zz.yang", module("zz")), fs::perms(0666));
    fs::create_symlink(tmp + "/shared/models/openconfig", tmp + "/link");
    if (root) {
        fs::create_symlink(tmp + "/models", tmp + "/sticky/theirs");
        EXPECT_EQ(0, lchown((tmp + "/sticky/theirs").c_str(), 65534, 65534));
        make_strangers(tmp + "/shared");
        EXPECT_EQ(0, chown((tmp + "/team").c_str(), 0, 65534));
        fs::permissions(tmp + "/team", fs::perms(02775));
        fs::create_directories(tmp + "/added/x");
        make_strangers(t.write("added/x/zz.yang", module("zz")));
        fs::create_directories(tmp + "/added-dir/x");
        make_strangers(tmp + "/added-dir/x");
    }
    const ocifmap::Program program = own_program(tmp + "/build/ocifmap/ocifmap");
    for (const Case &c : cases) {
        if (c.needs_root && !root) continue;
        const std::string place = tmp + "/" + c.place;
        const ocifmap::ModelsFound f = ocifmap::find_models_in({{"", place, program}});
        if (c.counts[0] != '\0') {
            EXPECT_EQ(tmp + "/" + c.counts, f.dir) << c.what << ": " << f.message;
            continue;
        }
        EXPECT_FALSE(f.found()) << c.what;
        const std::string failing = tmp + "/" + c.failing;
        const std::string why = c.why[1] == 'i' ? c.why + strangers_name() : c.why;
        EXPECT_NE(std::string::npos,
                  f.message.find("(looked in " + place + "; passed over " + place + ": " + failing + why + "); "))
            << c.what << ": " << f.message;
    }
    if (!root) std::cout << "skipped: the cases of another user's names (needs root to give them to nobody)\n";
    // A later place is still looked in; the user's own places are the user's choice.
    const std::string open = tmp + "/open/models";
    EXPECT_EQ(tmp + "/models", ocifmap::find_models_in({{"", open, program}, {"", tmp + "/models", program}}).dir);
    EXPECT_EQ(open, ocifmap::find_models_in({{"OCIFMAP_MODELS", open}}).dir);
    const std::string shared = tmp + "/shared/models/openconfig";
    if (root) {
        EXPECT_EQ(shared, ocifmap::find_models_in({{"OCIFMAP_MODELS", shared}}).dir);
    }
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

// The lookup's command in a build tree of its own whose models place beside the checkout lies in a sticky
// directory (a checkout in the temporary directory, the place beside it not made): what another user puts there,
// or a link to a directory anyone may write, is passed over and named; the owner's link to the owner's models
// is taken, read where it leads.
TEST(ModelsCommand, InItsBuildTreeAPlaceAnotherUserCouldChangeIsPassedOverAndNamed) {
    for (const ocifmap::ModelsPlace &p : ocifmap::models_places())
        if (p.what == "OCIFMAP_MODELS_DIR" && ocifmap::missing_modules(p.dir).empty())
            GTEST_SKIP() << "the configured directory " << p.dir << " holds the models, looked in first";
    const bool root = geteuid() == 0;
    TempDir t;
    const std::string tmp = fs::canonical(t.path()).string();
    fs::create_directories(tmp + "/build/ocifmap");
    const std::string command = tmp + "/build/ocifmap/ocifmap-models";
    fs::copy_file(OCIFMAP_MODELS_BIN, command);
    const std::string place = tmp + "/tmp/shared/models/openconfig";
    t.write("build/ocifmap/build-tree.txt",
            "build=" + tmp + "/build\nmodels=" + place + "\nmodels=" + tmp + "/build/models/openconfig\n");
    write_models(t, "models");
    write_models(t, "var-tmp");
    for (const char *sticky : {"tmp", "var-tmp"}) {
        fs::create_directories(tmp + "/" + sticky);
        fs::permissions(tmp + "/" + sticky, fs::perms(01777));
    }
    struct Case {
        const char *what;
        const char *to;       // where the place's link leads, below the test's directory
        bool strange;         // tmp/shared made by nobody
        const char *failing;  // the name that fails (empty: the place counts)
        const char *why;
    };
    const Case cases[] = {
        {"the owner's link to the owner's models", "models", false, "", ""},
        {"the owner's link to a directory anyone may write", "var-tmp", false, "var-tmp", " may be written by others"},
        {"another user's directory in the sticky directory", "models", true, "tmp/shared", " is owned by nobody"},
    };
    const char *had = getenv("OCIFMAP_MODELS");
    const std::string saved = had != nullptr ? had : "";
    unsetenv("OCIFMAP_MODELS");
    for (const Case &c : cases) {
        if (c.strange && !root) continue;
        fs::remove_all(tmp + "/tmp/shared");
        fs::create_directories(tmp + "/tmp/shared/models");
        fs::create_symlink(tmp + "/" + c.to, place);
        if (c.strange) make_strangers(tmp + "/tmp/shared");
        const Result r = ocifmaptest::run_program(command, {});
        if (c.failing[0] == '\0') {
            EXPECT_EQ(0, r.rc) << c.what << ": " << r.err;
            EXPECT_EQ(tmp + "/" + c.to + "\n", r.out) << c.what;
            continue;
        }
        EXPECT_EQ(1, r.rc) << c.what;
        EXPECT_EQ("", r.out) << c.what;
        ASSERT_EQ(1u, lines_of(r.err).size()) << c.what << ": " << r.err;
        EXPECT_NE(std::string::npos,
                  r.err.find("; passed over " + place + ": " + tmp + "/" + c.failing + c.why + "); "))
            << c.what << ": " << r.err;
    }
    if (had != nullptr) setenv("OCIFMAP_MODELS", saved.c_str(), 1);
    if (!root) std::cout << "skipped: another user's directory (needs root to give it to nobody)\n";
}

// A name below the models that cannot be taken for want of memory ends the lookup, saying so (exit 3), never taken
// for models that are not there (exit 1, which the Makefile answers by fetching them) nor for a name that does not
// count: a directory that cannot be opened, a link whose kind cannot be asked, a module file that cannot be opened
// to be read (each module file is read for what it augments when the loaded modules are listed, --loaded; the lookup
// alone reads only the modules the published ones need).  The command runs with a library that makes a call on
// such a name run out (tests/ocifmap/shim).
TEST(ModelsCommand, MemoryThatRunsOutWhileTheModelsAreSearchedIsSaid) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's runtime must come first among the libraries, ahead of one that replaces opendir";
#endif
#ifdef OCIFMAP_OPENDIR_RUNS_OUT
    struct Case {
        const char *what;
        void (*make)(const TempDir &);
        bool lookup_runs_out;  // without --loaded too
    } cases[] = {
        {"a directory",
         [](const TempDir &d) {
             fs::create_directories(d.path() + "/memory-runs-out-here");
             d.write("memory-runs-out-here/x.yang", module("openconfig-x"));
         },
         true},
        {"a link to a module file",
         [](const TempDir &d) {
             fs::create_symlink(d.write("x.yang", module("openconfig-x")), d.path() + "/memory-runs-out-here.yang");
         },
         true},
        {"a module file", [](const TempDir &d) { d.write("memory-runs-out-here.yang", module("openconfig-x")); },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir full;
        write_models(full);
        c.make(full);
        for (const char *loaded : {"", "--loaded"}) {
            std::vector<std::string> args = {"--models", full.path()};
            if (*loaded != 0) args.insert(args.begin(), loaded);
            Result r = ocifmaptest::run_program(OCIFMAP_MODELS_BIN, args);
            EXPECT_EQ(0, r.rc) << loaded << r.err;
            ASSERT_EQ(0, setenv("LD_PRELOAD", OCIFMAP_OPENDIR_RUNS_OUT, 1));
            r = ocifmaptest::run_program(OCIFMAP_MODELS_BIN, args);
            ASSERT_EQ(0, unsetenv("LD_PRELOAD"));
            if (!c.lookup_runs_out && *loaded == 0) {
                EXPECT_EQ(0, r.rc) << r.err;
                continue;
            }
            EXPECT_EQ(3, r.rc) << loaded << r.err;
            EXPECT_EQ("ocifmap-models: memory ran out\n", r.err) << loaded;
            EXPECT_EQ("", r.out) << loaded;
        }
    }
#else
    GTEST_SKIP() << "built without the library that makes a directory run out of memory";
#endif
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

    // --lay-down: the load's files in a directory made anew, the copies of the modules loaded implemented printed.
    const std::string copy = empty.path() + "/copy";
    r = ocifmaptest::run_program(OCIFMAP_MODELS_BIN, {"--lay-down", copy, "--models", full.path()});
    EXPECT_EQ(0, r.rc) << r.err;
    EXPECT_EQ((std::vector<std::string>{"iana-if-type.yang", "openconfig-interfaces.yang", "openconfig-if-ethernet.yang",
                                        "openconfig-if-aggregate.yang", "openconfig-lacp.yang", "openconfig-if-ip.yang"}),
              names_of(lines_of(r.out)));
    for (const std::string &f : lines_of(r.out)) EXPECT_EQ(copy, fs::path(f).parent_path()) << f;
    EXPECT_EQ(10u, static_cast<size_t>(std::distance(fs::directory_iterator(copy), fs::directory_iterator())));
    EXPECT_EQ(fs::perms(0700), fs::status(copy).permissions() & fs::perms::all);
    r = ocifmaptest::run_program(OCIFMAP_MODELS_BIN, {"--lay-down", copy, "--models", full.path()});
    EXPECT_EQ(1, r.rc);
    EXPECT_EQ("ocifmap-models: cannot make " + copy + ": File exists\n", r.err);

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

    // What no root holds is named on one line, whatever an import statement calls it.
    repo.write("release/models/x/openconfig-if-aggregate.yang",
               module("openconfig-if-aggregate", "  import \"odd\nname\x1b\" { prefix o; }\n"));
    r = ocifmaptest::run_program(OCIFMAP_MODELS_BIN, {"--files", repo.path() + "/release/models"});
    EXPECT_EQ(1, r.rc);
    EXPECT_EQ("ocifmap-models: no module file below the roots for ietf-interfaces, odd\\u000aname\\u001b\n", r.err);

    for (const std::vector<std::string> &bad :
         {std::vector<std::string>{"--files"}, {"--models"}, {"extra"}, {"--lay-down"}, {"--loaded", "--lay-down", copy}})
        EXPECT_EQ(2, ocifmaptest::run_program(OCIFMAP_MODELS_BIN, bad).rc) << bad[0];
}

}  // namespace
