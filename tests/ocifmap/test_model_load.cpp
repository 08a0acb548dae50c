// What a load of the published models that failed came of (model_load.h):
// the verdict on the records libyang 2.1 gave under each fault, as they were
// taken from its log callback (a module file that cannot be read, one whose
// text is wrong, an import or a revision not there, memory that ran out at
// several limits of the address space); and the commands over models another
// user cannot read (a module file, a directory), which name it and the reason
// with the status of a fault of the modules, in one line whatever the fault
// quotes.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <libyang/libyang.h>
#include <libyang/plugins_types.h>

#include "model_load.h"
#include "models.h"
#include "models_needed.h"
#include "ocifmap_run.h"
#include "yang_values.h"

#ifndef OCIFMAP_MODELS_BIN
#define OCIFMAP_MODELS_BIN ""
#endif

namespace {

namespace fs = std::filesystem;
using ocifmap::LoadRecord;
using ocifmaptest::Result;
using ocifmaptest::ScopedEnv;
using ocifmaptest::TempDir;

LoadRecord err(const char *msg, LY_ERR no = LY_SUCCESS, const char *path = "", const char *file = "") {
    return LoadRecord{LY_LLERR, no, msg, path, file};
}
LoadRecord warn(const char *msg) { return LoadRecord{LY_LLWRN, LY_SUCCESS, msg, "", ""}; }

constexpr const char *kMemory = "<memory>";

// The records are libyang's as it gave them (the directory /m), with the code the context kept beside each.
TEST(LoadVerdict, TellsMemoryAndTheCauseOfAModulesFaultFromTheRecords) {
    struct Case {
        const char *what;
        LY_ERR code;  // the failed step's
        std::vector<LoadRecord> records;
        const char *cause;  // kMemory: memory ran out
        bool lost = false;
    } cases[] = {
        {"an empty module file: libyang's record while it parsed the file's text",
         LY_EVALID,
         {err("Unexpected end-of-input.", LY_EVALID, "Line number 1.", "/m/openconfig-yang-types.yang"),
          err("Loading \"openconfig-yang-types\" module failed.", LY_EVALID, "", "/m/openconfig-interfaces.yang"),
          err("Parsing module \"openconfig-interfaces\" failed.", LY_EVALID, "", "/m/openconfig-interfaces.yang"),
          err("Loading \"openconfig-interfaces\" module failed.", LY_EVALID)},
         "/m/openconfig-yang-types.yang: Unexpected end-of-input. (Line number 1.)"},
        {"a syntax error in a submodule's text: its file and line",
         LY_EVALID,
         {err("Invalid character sequence \"x\", expected a keyword.", LY_EVALID, "Line number 2.",
              "/m/sub/openconfig-aft-ipv4.yang"),
          err("Parsing submodule failed.", LY_EVALID, "", "/m/sub/openconfig-aft-ipv4.yang"),
          err("Including \"openconfig-aft-ipv4\" submodule into \"openconfig-aft\" failed.", LY_EVALID, "",
              "/m/openconfig-aft.yang"),
          err("Parsing module \"openconfig-aft\" failed.", LY_EVALID, "", "/m/openconfig-aft.yang"),
          err("Loading \"openconfig-aft\" module failed.", LY_EVALID)},
         "/m/sub/openconfig-aft-ipv4.yang: Invalid character sequence \"x\", expected a keyword. (Line number 2.)"},
        {"a module's own revision not the one asked for, found once its text is parsed: the parse it ended, the "
         "file's, named after it",
         LY_EVALID,
         {err("Module \"zz\" parsed with the wrong revision (\"2020-01-01\" instead \"2001-01-01\").", LY_EINVAL, "",
              "/m/zz@2001-01-01.yang"),
          err("Parsing module \"zz\" failed.", LY_EINVAL, "", "/m/zz@2001-01-01.yang")},
         "/m/zz@2001-01-01.yang: Module \"zz\" parsed with the wrong revision (\"2020-01-01\" instead "
         "\"2001-01-01\"). Parsing module \"zz\" failed."},
        {"a syntax error: its line, and the module whose text it is in",
         LY_EVALID,
         {err("Invalid keyword \";\" as a child of \"module\".", LY_EVALID, "Line number 8."),
          err("Parsing module \"openconfig-if-ip\" failed.", LY_EVALID),
          err("Loading \"openconfig-if-ip\" module failed.", LY_EVALID)},
         "Invalid keyword \";\" as a child of \"module\". (Line number 8.) Parsing module \"openconfig-if-ip\" failed."},
        {"a syntax error in a submodule, whose parse names none: the inclusion names it",
         LY_EVALID,
         {err("Invalid character sequence \"x\", expected a keyword.", LY_EVALID, "Line number 2."),
          err("Parsing submodule failed.", LY_EVALID),
          err("Including \"openconfig-aft-ipv4\" submodule into \"openconfig-aft\" failed.", LY_EVALID),
          err("Parsing module \"openconfig-aft\" failed.", LY_EVALID),
          err("Loading \"openconfig-aft\" module failed.", LY_EVALID)},
         "Invalid character sequence \"x\", expected a keyword. (Line number 2.) Including \"openconfig-aft-ipv4\" "
         "submodule into \"openconfig-aft\" failed."},
        {"an import not there",
         LY_EVALID,
         {err("Data model \"openconfig-yang-types\" not found in local searchdirs.", LY_ENOTFOUND),
          err("Loading \"openconfig-yang-types\" module failed.", LY_EVALID),
          err("Parsing module \"openconfig-interfaces\" failed.", LY_EVALID),
          err("Loading \"openconfig-interfaces\" module failed.", LY_EVALID)},
         "Data model \"openconfig-yang-types\" not found in local searchdirs. Parsing module \"openconfig-interfaces\" "
         "failed."},
        {"an import of a revision not there",
         LY_EVALID,
         {err("Module \"openconfig-inet-types\" parsed with the wrong revision (\"2025-06-18\" instead \"2001-01-01\").",
              LY_EINVAL),
          err("Parsing module \"openconfig-inet-types\" failed.", LY_EINVAL),
          err("Loading \"openconfig-inet-types\" module failed.", LY_EVALID),
          err("Parsing module \"openconfig-if-ip\" failed.", LY_EVALID),
          err("Loading \"openconfig-if-ip\" module failed.", LY_EVALID)},
         "Module \"openconfig-inet-types\" parsed with the wrong revision (\"2025-06-18\" instead \"2001-01-01\"). "
         "Parsing module \"openconfig-inet-types\" failed."},
        {"a type its compile does not find, with its schema path",
         LY_EVALID,
         {warn("Single revision of the module \"openconfig-inet-types\" imported twice."),
          err("Referenced type \"oc-inet:ipv4-addres\" not found.", LY_EVALID, "/openconfig-if-ip:ipv4/address/ip")},
         "Referenced type \"oc-inet:ipv4-addres\" not found. (/openconfig-if-ip:ipv4/address/ip)"},
        {"a models directory not there",
         LY_EINVAL,
         {err("Unable to use search directory \"/m\" (No such file or directory).")},
         "Unable to use search directory \"/m\" (No such file or directory)."},
        {"no record at all", LY_EVALID, {}, "libyang recorded no reason"},
        // Memory, under limits of the address space from 4.25 MiB up (a program that loads libyang and the models).
        {"4.25 MiB: the context not made", LY_EMEM, {err("Memory allocation failed.")}, kMemory},
        {"4.5 MiB: libyang's record of memory, given only to the callback",
         LY_EVALID,
         {err("Memory allocation failed."), err("Loading \"iana-if-type\" module failed.", LY_EVALID)},
         kMemory},
        {"4.75 MiB: memory, then the tables' internal error",
         LY_EVALID,
         {err("Memory allocation failed."), err("Loading \"openconfig-transport-types\" module failed.", LY_EVALID),
          err("Parsing module \"openconfig-interfaces\" failed.", LY_EVALID),
          err("Loading \"openconfig-interfaces\" module failed.", LY_EVALID), err("Memory allocation failed."),
          err("Internal error (./src/hash_table.c:201).", LY_EINT)},
         kMemory},
        {"5.5 MiB: a module file that cannot be mapped",
         LY_EVALID,
         {err("mmap() failed (Cannot allocate memory)."),
          err("Unable to create input handler for filepath /m/openconfig-bgp-types.yang.", LY_ESYS),
          err("Loading \"openconfig-bgp-types\" module failed.", LY_EVALID),
          err("Parsing module \"openconfig-rib-bgp\" failed.", LY_EVALID)},
         kMemory},
        {"7.25 MiB: the search of a directory, a warning, then a submodule not found",
         LY_EVALID,
         {warn("Unable to open directory \"/m\" for searching (sub)modules (Cannot allocate memory)."),
          err("Data model \"openconfig-platform-common\" not found in local searchdirs.", LY_ENOTFOUND),
          err("Including \"openconfig-platform-common\" submodule into \"openconfig-platform\" failed.", LY_EVALID),
          err("Parsing module \"openconfig-platform\" failed.", LY_EVALID),
          err("Loading \"openconfig-platform\" module failed.", LY_EVALID)},
         kMemory},
        {"the step's own code", LY_EMEM, {err("Loading \"iana-if-type\" module failed.", LY_EVALID)}, kMemory},
        {"a record that could not be kept",
         LY_EVALID,
         {err("Loading \"iana-if-type\" module failed.", LY_EVALID)},
         kMemory,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ocifmap::LoadVerdict v = ocifmap::load_verdict(c.code, c.records, c.lost);
        EXPECT_EQ(c.cause == kMemory, v.memory) << v.cause;
        EXPECT_EQ(c.cause == kMemory ? "" : c.cause, v.cause);
    }
}

// A libyang call that failed ran out of memory where the context keeps a record of memory below what it answered
// (the check of an answer parses it so): its own code may be that of the step above the one that ran out.  The
// records are libyang's own, given to a context as it gives them.
TEST(LibyangRecords, AFailedCallWithARecordOfMemoryBelowItRanOut) {
    ly_ctx *ctx = nullptr;
    ASSERT_EQ(LY_SUCCESS, ly_ctx_new(nullptr, LY_CTX_NO_YANGLIBRARY, &ctx));
    ly_log_options(LY_LOSTORE);  // every record kept, none printed
    struct Case {
        const char *what;
        LY_ERR answered;
        std::vector<std::pair<LY_ERR, const char *>> records;
        bool ran_out;
    } cases[] = {
        {"its own code", LY_EMEM, {}, true},
        {"the tables' internal error below a refusal",
         LY_EVALID,
         {{LY_EINT, "Internal error (./src/hash_table.c:201)."}, {LY_EVALID, "Parsing module \"m\" failed."}},
         true},
        {"a system call's ENOMEM below", LY_EVALID, {{LY_ESYS, "mmap() failed (Cannot allocate memory)."}}, true},
        {"a pattern's match without memory, kept as the value's refusal",
         LY_ESYS,
         {{LY_EVALID, "no more memory"}},
         true},
        {"a refusal whose value is the pattern library's message",
         LY_EVALID,
         {{LY_EVALID, "Invalid value \"no more memory\"."}},
         false},
        {"a refusal alone", LY_EVALID, {{LY_EVALID, "Node \"x\" not found."}}, false},
        {"a refusal whose value ends as a system call's message does",
         LY_EVALID,
         {{LY_EVALID, "Invalid value \"v\" (Cannot allocate memory)."}},
         false},
        {"a call that went through after records of memory", LY_SUCCESS, {{LY_EINT, "Internal error (x.c:1)."}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ly_err_clean(ctx, nullptr);
        for (const auto &[no, msg] : c.records) {
            struct ly_err_item *e = nullptr;
            ASSERT_EQ(no, ly_err_new(&e, no, no == LY_EVALID ? LYVE_DATA : LYVE_SUCCESS, nullptr, nullptr, "%s", msg));
            ly_err_print(ctx, e);
            ly_err_free(e);
        }
        EXPECT_EQ(c.ran_out, ocifmap::ran_out(c.answered, ctx));
    }
    ly_log_options(LY_LOSTORE_LAST);
    ly_ctx_destroy(ctx);
}

// The commands below run confined (ConfinedRuns): they cannot read what a test closes.
using Runs = ocifmaptest::ConfinedRuns;

// ocifmap's read of the example's device file, with the options before the verb.
std::vector<std::string> read_args(std::vector<std::string> before = {}) {
    before.insert(before.end(), {"read", "examples/cfg-read-device.json"});
    return before;
}

// A copy of the published models below the test's own temporary directory (named name there), with files of its
// own (written), whose names closed (paths below it; "." the copy itself; "*.yang" every module file) the runs
// cannot read.  Why it cannot be made so is said in skipped.
struct Unreadable {
    std::string dir, skipped;
    ocifmaptest::TempDir tmp;
    Unreadable(const Runs &runs, const std::vector<std::pair<std::string, std::string>> &written,
               const std::vector<std::string> &closed, const std::string &name = "models") {
        dir = tmp.path() + "/" + name;
        ocifmaptest::copy_tree(ocifmap::find_models().dir, dir);
        for (const auto &[name, text] : written) {
            fs::create_directories((dir / fs::path(name)).parent_path());
            std::ofstream(dir + "/" + name) << text;
        }
        for (const std::string &name : closed) {
            if (name == "*.yang") {
                for (const fs::directory_entry &e : fs::recursive_directory_iterator(dir))
                    if (e.path().extension() == ".yang") close(e.path().string());
            } else {
                close(name == "." ? dir : dir + "/" + name);
            }
        }
        if (closed_.empty()) return;
        // The last name closed, read as the runs read.
        const auto &[path, directory] = closed_.back();
        if (runs.run(directory ? "/usr/bin/ls" : "/usr/bin/cat", {path}).rc == 0)
            skipped = "a name of mode 0000 is read here";
    }
    ~Unreadable() {
        std::error_code ec;
        // Opened again, the copy itself first, so that the temporary directory can be removed.
        for (auto it = closed_.rbegin(); it != closed_.rend(); ++it) fs::permissions(it->first, fs::perms(0755), ec);
    }
    Unreadable(const Unreadable &) = delete;
    Unreadable &operator=(const Unreadable &) = delete;

private:
    void close(const std::string &path) {
        const bool directory = fs::is_directory(path);
        fs::permissions(path, fs::perms::none);
        closed_.emplace_back(path, directory);
    }
    std::vector<std::pair<std::string, bool>> closed_;  // each name closed, and whether it is a directory
};

// A module that augments the published trees, which none of them imports: loaded only as the directory's
// modules are read for what they augment.
constexpr const char *kAugmenting =
    "module zz-augments {\n  yang-version 1.1;\n  namespace \"urn:t:zz-augments\";\n  prefix zz;\n"
    "  import openconfig-interfaces { prefix oc-if; }\n"
    "  augment \"/oc-if:interfaces/oc-if:interface/oc-if:config\" { leaf zz { type string; } }\n}\n";

constexpr const char *kMore = "module zz-more {\n  namespace \"urn:t:zz-more\";\n  prefix zm;\n}\n";

// A directory or module file of the models that cannot be read is a fault of the models, said with its name and
// why, never memory that ran out, nor an empty file, a directory without modules or a module not there: with
// --models DIR (the one place looked at) the command ends with exit 2; through OCIFMAP_MODELS it warns once and
// answers untyped, as without the models, and no later place is looked in.  The lookup's command says it (exit
// 1) where it reads the name: the lookup reads the modules the published ones need, --loaded and --files every
// module file of the directory.
TEST(ModelLoad, ADirectoryOrModuleFileThatCannotBeReadIsSaidWithItsNameAndWhy) {
    OCIFMAP_NEED_MODELS();
    const Runs runs;
    if (!runs.skipped.empty()) GTEST_SKIP() << runs.skipped;
    const Result untyped = runs.run(OCIFMAP_BIN, read_args({"--no-models"}));
    ASSERT_EQ(0, untyped.rc) << untyped.err;
    struct Case {
        const char *what;
        std::vector<std::string> closed;
        const char *said;   // the name said, below the models ("" the models directory)
        bool lookup_reads;  // the lookup alone reads it (not only the listing of every module, --loaded)
    } cases[] = {
        {"every module file (fetched under umask 077)", {"*.yang"}, "/iana-if-type.yang", true},
        {"a module the published ones import", {"openconfig-yang-types.yang"}, "/openconfig-yang-types.yang", true},
        {"a module augmenting their trees that none of them imports", {"zz-augments.yang"}, "/zz-augments.yang", false},
        {"a directory below the models", {"more"}, "/more", true},
        {"the models directory", {"."}, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Unreadable models(runs, {{"zz-augments.yang", kAugmenting}, {"more/zz-more.yang", kMore}}, c.closed);
        if (!models.skipped.empty()) GTEST_SKIP() << models.skipped;
        const std::string fault = "cannot read " + models.dir + c.said + ": Permission denied";

        const Result named = runs.run(OCIFMAP_BIN, read_args({"--models", models.dir}));
        EXPECT_EQ(2, named.rc) << named.err;
        EXPECT_EQ("", named.out);
        EXPECT_EQ("ocifmap: published models not loaded: " + fault + "\n", named.err);

        const Result env = [&] {
            const ScopedEnv place("OCIFMAP_MODELS", models.dir.c_str());
            return runs.run(OCIFMAP_BIN, read_args());
        }();
        EXPECT_EQ(0, env.rc) << env.err;
        EXPECT_EQ(untyped.out, env.out);
        EXPECT_EQ("ocifmap: warning: published models not loaded: " + fault + "; the answer is printed untyped\n" +
                      untyped.err,
                  env.err);

        for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
                 {"--models", models.dir}, {"--loaded", "--models", models.dir}, {"--files", models.dir}}) {
            const Result r = runs.run(OCIFMAP_MODELS_BIN, args);
            SCOPED_TRACE(args[0]);
            if (!c.lookup_reads && args[0] != "--loaded") {
                EXPECT_EQ(0, r.rc) << r.err;
                EXPECT_NE("", r.out);
                continue;
            }
            EXPECT_EQ(1, r.rc) << r.err;
            EXPECT_EQ("", r.out);
            // The lookup and the load (--loaded) say it as ocifmap does; --files names the roots' file.
            const bool lookup = args[0] != "--files";
            EXPECT_EQ((lookup ? "published models not loaded: " : "ocifmap-models: ") + fault + "\n", r.err);
        }
    }
}


// The modules libyang holds in every context are the ones the lookup takes for libyang's own, at their revisions.
TEST(LibyangModules, AreTheOnesLibyangHoldsInEveryContext) {
    ly_ctx *ctx = nullptr;
    ASSERT_EQ(LY_SUCCESS, ly_ctx_new(nullptr, 0, &ctx));
    std::vector<std::string> held, taken;
    uint32_t it = 0;
    for (const struct lys_module *m; (m = ly_ctx_get_module_iter(ctx, &it)) != nullptr;)
        held.push_back(std::string(m->name) + "@" + (m->revision != nullptr ? m->revision : ""));
    ly_ctx_destroy(ctx);
    for (const ocifmap::LibyangModule &m : ocifmap::libyang_modules()) taken.push_back(std::string(m.name) + "@" + m.revision);
    EXPECT_EQ(held, taken);
}

// openconfig-lacp with one more leaf in /lacp/config and, where given, a newer revision first; or with what
// replaces (import, uses) the leaf.
std::string lacp_with(const std::string &leaf, const std::string &revision = "", const std::string &import = "") {
    const std::string dir = ocifmap::find_models().dir;
    std::string text = ocifmaptest::slurp(ocifmap::module_files({"openconfig-lacp"}, dir).at(0));
    const std::string group = "grouping aggregation-lacp-global-config {";
    const std::string in = import.empty() ? "leaf " + leaf + " { type string; }" : "uses zzt:extra;";
    text.replace(text.find(group), group.size(), group + "\n    " + in);
    if (!import.empty()) {
        const std::string prefix = "prefix \"oc-lacp\";";
        text.replace(text.find(prefix), prefix.size(), prefix + "\n  " + import);
    }
    if (!revision.empty()) {
        const size_t at = text.find("revision \"");
        text.insert(at, "revision \"" + revision + "\" { description \"more\"; }\n");
    }
    return text;
}

std::string zz_types(const std::string &revision, const std::string &leaf) {
    return "module zz-types {\n  namespace \"urn:t:zz-types\";\n  prefix zzt;\n  revision " + revision +
           ";\n  grouping extra { leaf " + leaf + " { type string; } }\n}\n";
}

// ietf-inet-types as the published models hold it, with a newer revision first: a module libyang holds itself.
std::string inet_types_of(const std::string &revision) {
    std::string text = ocifmaptest::slurp(ocifmap::find_models().dir + "/ietf-inet-types.yang");
    const size_t at = text.find("revision ");
    if (at != std::string::npos) text.insert(at, "revision " + revision + " { description \"more\"; }\n  ");
    return text;
}

// Every reader takes a module's file by one rule: the file ocifmap-models --loaded (and --files) names for
// openconfig-lacp is the one libyang is given, so that a leaf only in it is taken by an edit (decoded, then refused
// by the library as no leaf it maps: exit 1) and a leaf only in another file of the module is an unknown member
// (exit 2), in each layout of two files of the module, whatever another program's search of the directory would
// take (an older file named after its revision beside the plain one, a newer one as YIN or in a linked
// subdirectory, a newer revision of a module libyang holds itself).  An import at a revision no file holds is one
// line naming the module, the revision and the directory.
TEST(ModelLoad, TheFileTheListingNamesIsTheOneTypingTheRequests) {
    OCIFMAP_NEED_MODELS();
    const std::string kLacp = "openconfig-lacp.yang";
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> files;  // below the copy ("elsewhere/...": outside it)
        std::string listed;                                       // below the copy
        std::vector<std::string> also = {};                       // more files --files lists; and not (a "-" first)
    } cases[] = {
        {"one file of the module", {{kLacp, lacp_with("zz-a")}}, kLacp},
        {"a newer revision named beside the plain file",
         {{kLacp, lacp_with("zz-b")}, {"openconfig-lacp@2099-12-31.yang", lacp_with("zz-a", "2099-12-31")}},
         "openconfig-lacp@2099-12-31.yang"},
        {"a newer revision below it",
         {{kLacp, lacp_with("zz-b")}, {"sub/openconfig-lacp@2099-12-31.yang", lacp_with("zz-a", "2099-12-31")}},
         "sub/openconfig-lacp@2099-12-31.yang"},
        {"a newer revision in a linked subdirectory",
         {{kLacp, lacp_with("zz-a")}, {"elsewhere/openconfig-lacp@2099-12-31.yang", lacp_with("zz-b", "2099-12-31")}},
         kLacp},
        {"a newer revision as YIN",
         {{kLacp, lacp_with("zz-a")}, {"openconfig-lacp@2099-12-31.yin", "<module name=\"openconfig-lacp\">"}}, kLacp},
        {"two plain files at two depths",
         {{kLacp, lacp_with("zz-a")}, {"a/openconfig-lacp.yang", lacp_with("zz-b")}}, kLacp},
        {"two plain files, the newer one below",
         {{kLacp, lacp_with("zz-b")}, {"a/openconfig-lacp.yang", lacp_with("zz-a", "2099-12-31")}},
         "a/openconfig-lacp.yang"},
        {"a plain file newer than a named one beside it",
         {{kLacp, lacp_with("zz-a", "2099-12-31")}, {"openconfig-lacp@2026-04-09.yang", lacp_with("zz-b")}}, kLacp},
        {"a plain file newer than a named one below it",
         {{kLacp, lacp_with("zz-a", "2099-12-31")}, {"old/openconfig-lacp@2026-04-09.yang", lacp_with("zz-b")}},
         kLacp},
        {"a backup named with a suffix that is no revision",
         {{kLacp, lacp_with("zz-a")}, {"openconfig-lacp@orig.yang", lacp_with("zz-b", "2099-12-31")},
          {"openconfig-lacp@old copy.yang", lacp_with("zz-b", "2099-12-31")}},
         kLacp, {"-openconfig-lacp@orig.yang"}},
        {"a backup of a revision, named after it",
         {{kLacp, lacp_with("zz-a")}, {"openconfig-lacp@2099-12-31.orig.yang", lacp_with("zz-b", "2099-12-31")}},
         kLacp},
        {"a newer revision of a module libyang holds itself",
         {{kLacp, lacp_with("zz-a")}, {"ietf-inet-types@2099-01-01.yang", inet_types_of("2099-01-01")}}, kLacp,
         {"-ietf-inet-types@2099-01-01.yang", "-ietf-inet-types.yang"}},
        {"an import at a revision, beside a newer one",
         {{kLacp, lacp_with("", "", "import zz-types { prefix zzt; revision-date 2020-01-01; }")},
          {"zz-types@2020-01-01.yang", zz_types("2020-01-01", "zz-a")},
          {"zz-types.yang", zz_types("2021-01-01", "zz-b")}},
         kLacp,
         {"zz-types@2020-01-01.yang", "-zz-types.yang"}},
        {"an import at a revision, beside a backup of it",
         {{kLacp, lacp_with("", "", "import zz-types { prefix zzt; revision-date 2020-01-01; }")},
          {"zz-types@2020-01-01.yang", zz_types("2020-01-01", "zz-a")},
          {"zz-types@2020-01-01.orig.yang", zz_types("2020-01-01", "zz-b")}},
         kLacp,
         {"zz-types@2020-01-01.yang", "-zz-types@2020-01-01.orig.yang"}},
    };
    const std::string from = ocifmap::find_models().dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir, outside;
        const std::string models = dir.path() + "/models";
        ocifmaptest::copy_tree(from, models);
        for (const auto &[path, text] : c.files) {
            const bool away = path.rfind("elsewhere/", 0) == 0;
            const fs::path at = (away ? outside.path() : models) + "/" + path;
            fs::create_directories(at.parent_path());
            std::ofstream(at) << text;
        }
        fs::create_directory_symlink(outside.path() + "/elsewhere", models + "/linked");

        std::string why;
        ly_ctx *ctx = ocifmap::load_models(ocifmap::find_models(models).models, why);
        EXPECT_NE(nullptr, ctx) << why;
        if (ctx != nullptr) ly_ctx_destroy(ctx);

        const Result loaded = ocifmaptest::run_program(OCIFMAP_MODELS_BIN, {"--loaded", "--models", models});
        ASSERT_EQ(0, loaded.rc) << loaded.err;
        const std::vector<std::string> lines = ocifmaptest::lines_of(loaded.out);
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), models + "/" + c.listed)) << loaded.out;
        const Result files = ocifmaptest::run_program(OCIFMAP_MODELS_BIN, {"--files", models});
        ASSERT_EQ(0, files.rc) << files.err;
        const std::vector<std::string> listed = ocifmaptest::lines_of(files.out);
        std::vector<std::string> lacp;
        for (const std::string &f : listed)
            if (fs::path(f).filename().string().rfind("openconfig-lacp", 0) == 0) lacp.push_back(f);
        EXPECT_EQ(std::vector<std::string>{models + "/" + c.listed}, lacp);
        for (const std::string &a : c.also) {
            const bool in = a[0] != '-';
            EXPECT_EQ(in, std::find(listed.begin(), listed.end(), models + "/" + (in ? a : a.substr(1))) != listed.end())
                << a;
        }

        for (const auto &[leaf, rc] : {std::pair<std::string, int>{"zz-a", 1}, {"zz-b", 2}}) {
            SCOPED_TRACE(leaf);
            const std::string edit =
                dir.write("edit.json", R"({"openconfig-lacp:lacp": {"config": {")" + leaf + R"(": "x"}}})");
            const Result r = ocifmaptest::run_ocifmap({"--models", models, "edit", edit});
            EXPECT_EQ(rc, r.rc) << r.err;
            const std::string said = rc == 1 ? "YFW_MAP_ERR_UNSUPPORTED (0xaaf2e600) subject '" + leaf + "'"
                                             : "unknown member \"" + leaf + "\"";
            EXPECT_NE(std::string::npos, r.err.find(said)) << r.err;
        }
    }

    // The published models as they lie, and the lookup's files laid down as libyang's search takes them
    // (ocifmap-models --lay-down), load.
    {
        TempDir dir;
        const Result laid = ocifmaptest::run_program(OCIFMAP_MODELS_BIN, {"--lay-down", dir.path() + "/copy", "--models", from});
        ASSERT_EQ(0, laid.rc) << laid.err;
        for (const std::string &models : {from, dir.path() + "/copy"}) {
            SCOPED_TRACE(models);
            std::string why;
            ly_ctx *ctx = ocifmap::load_models(ocifmap::find_models(models).models, why);
            EXPECT_NE(nullptr, ctx) << why;
            if (ctx != nullptr) ly_ctx_destroy(ctx);
        }
    }

    // No file of the revision asked for: the directory lacks it, said as the lookup says a module missing.
    TempDir dir;
    const std::string models = dir.path() + "/models";
    ocifmaptest::copy_tree(from, models);
    std::ofstream(models + "/" + kLacp) << lacp_with("", "", "import zz-types { prefix zzt; revision-date 2019-01-01; }");
    std::ofstream(models + "/zz-types.yang") << zz_types("2020-01-01", "zz-a");
    EXPECT_EQ(std::vector<std::string>{"zz-types revision 2019-01-01"}, ocifmap::model_files(models).missing);
    const Result r = ocifmaptest::run_ocifmap({"--models", models, "read", "examples/cfg-read-device.json"});
    EXPECT_EQ(2, r.rc);
    EXPECT_EQ("ocifmap: published models not found: " + models + " lacks zz-types revision 2019-01-01 (looked in --models " +
                  models + "); give --models a directory that holds them\n",
              r.err);
    const Result listed = ocifmaptest::run_program(OCIFMAP_MODELS_BIN, {"--files", models});
    EXPECT_EQ(1, listed.rc);
    EXPECT_EQ("ocifmap-models: no module file below the roots for zz-types revision 2019-01-01\n", listed.err);
}

// A copy of the published models in which a search of the directory by name takes another file than the
// lookup's (an older file of openconfig-lacp named after its revision, beside the plain one).
struct SearchedOtherwise {
    TempDir tmp;
    std::string dir = tmp.path() + "/models";
    explicit SearchedOtherwise(const std::vector<std::pair<std::string, std::string>> &more = {}) {
        const std::string from = ocifmap::find_models().dir;
        ocifmaptest::copy_tree(from, dir);
        std::ofstream(dir + "/openconfig-lacp@2020-01-01.yang") << ocifmaptest::slurp(from + "/openconfig-lacp.yang");
        for (const auto &[name, text] : more) std::ofstream(dir + "/" + name) << text;
    }
};

// Whether a mount namespace of the test's own can be made here (root, or a user who may): why not, or "".
std::string no_mount_namespace() {
    static const std::string why = [] {
        const Result r = ocifmaptest::run_program("/usr/bin/unshare", {"-m", "sh", "-c", "mount -t tmpfs none /mnt"});
        return r.rc == 0 ? std::string() : "no mount namespace of the test's own here (unshare -m: exit " +
                                               std::to_string(r.rc) + ")";
    }();
    return why;
}

// The models load wherever the temporary directory is, in every layout: the load writes nothing, so /tmp
// read-only, a TMPDIR not there, another user's or full give the same typed answer, exit status and notes, and the
// same listing of what is loaded (ocifmap-models --loaded, the same load), for the published models and for a
// layout a search of the directory by name reads otherwise; a TMPDIR is left as it was.  The mount namespaces are
// the test's own (unshare -m): /tmp bound read-only, a 64 KiB tmpfs as TMPDIR.
TEST(ModelLoad, TheModelsLoadWhereverTheTemporaryDirectoryIs) {
    OCIFMAP_NEED_MODELS();
    const SearchedOtherwise otherwise;
    struct Case {
        const char *what;
        const char *tmpdir;  // "" unset; "absent", "nobodys", "full" (a 64 KiB tmpfs): below the test's directory
        bool read_only_tmp;
    } cases[] = {
        {"TMPDIR not there", "absent", false},
        {"TMPDIR another user's", "nobodys", false},
        {"/tmp read-only", "", true},
        {"TMPDIR full", "full", false},
        {"TMPDIR full and /tmp read-only", "full", true},
    };
    for (const std::string &models : {ocifmap::find_models().dir, otherwise.dir}) {
        SCOPED_TRACE(models);
        const Result typed = ocifmaptest::run_ocifmap({"--models", models, "read", "examples/cfg-read-device.json"});
        ASSERT_EQ(0, typed.rc) << typed.err;
        const Result listed = ocifmaptest::run_program(OCIFMAP_MODELS_BIN, {"--loaded", "--models", models});
        ASSERT_EQ(0, listed.rc) << listed.err;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            const std::string kind = c.tmpdir;
            const bool namespaced = c.read_only_tmp || kind == "full";
            if (namespaced && !no_mount_namespace().empty()) {
                std::cout << "skipped: " << c.what << ": " << no_mount_namespace() << "\n";
                continue;
            }
            if (kind == "nobodys" && geteuid() != 0) {
                std::cout << "skipped: " << c.what << " (needs root to give it to nobody)\n";
                continue;
            }
            TempDir tmp;
            const std::string t = kind.empty() ? "" : tmp.path() + "/" + kind;
            if (kind == "nobodys" || kind == "full") fs::create_directory(t);
            if (kind == "nobodys") {
                ASSERT_EQ(0, ::chown(t.c_str(), 65534, 65534));
            }
            // The command in its setting; the last line of its standard error says what TMPDIR holds after it.
            auto run = [&](std::vector<std::string> args, const std::string &program = OCIFMAP_BIN) {
                std::string script = "set -e; ";
                if (c.read_only_tmp) script += "mount -o bind,ro /tmp /tmp; ";
                if (kind == "full") script += "mount -t tmpfs -o size=64k none \"$T\"; ";
                script += "if [ -n \"$T\" ]; then export TMPDIR=\"$T\"; else unset TMPDIR; fi; set +e; "
                          " \"$@\"; rc=$?; echo \"left: $(ls -A \"$T\" 2>/dev/null)\" >&2; exit $rc";
                std::vector<std::string> all = {"T=" + t, "sh", "-c", script, "sh", program};
                all.insert(all.end(), args.begin(), args.end());
                if (namespaced) all.insert(all.begin(), {"-m", "/usr/bin/env"});
                Result r = ocifmaptest::run_program(namespaced ? "/usr/bin/unshare" : "/usr/bin/env", all,
                                                    OCIFMGR_SOURCE_DIR);
                const size_t last = r.err.rfind("left: ");
                EXPECT_NE(std::string::npos, last) << r.err;
                if (last != std::string::npos) {
                    EXPECT_EQ("left: \n", r.err.substr(last)) << "TMPDIR is left as it was";
                    r.err.erase(last);
                }
                return r;
            };
            const Result read = run({"--models", models, "read", "examples/cfg-read-device.json"});
            EXPECT_EQ(0, read.rc) << read.err;
            EXPECT_EQ(typed.out, read.out);
            EXPECT_EQ(typed.err, read.err);
            const Result loaded = run({"--loaded", "--models", models}, OCIFMAP_MODELS_BIN);
            EXPECT_EQ(0, loaded.rc) << loaded.err;
            EXPECT_EQ(listed.out, loaded.out);
        }
    }
}

// A module file libyang refuses is named as it lies among the models: the lookup's pick (the latest, empty,
// openconfig-yang-types), never another file of the module or one the lookup passed over (an older iana-if-type,
// broken), whatever a search of the directory by name would take.
TEST(ModelLoad, AFileThatFailsIsNamedAmongTheModels) {
    OCIFMAP_NEED_MODELS();
    const SearchedOtherwise models({{"iana-if-type@2000-01-01.yang", "garbage"}, {"openconfig-yang-types@2099-01-01.yang", ""}});
    const std::string file = models.dir + "/openconfig-yang-types@2099-01-01.yang";
    const Result r = ocifmaptest::run_ocifmap({"--models", models.dir, "read", "examples/cfg-read-device.json"});
    EXPECT_EQ(2, r.rc) << r.err;
    EXPECT_EQ("ocifmap: published models not loaded: cannot load the module openconfig-interfaces from " + models.dir +
                  ": " + file + ": Unexpected end-of-input. (Line number 1.)\n",
              r.err);
}

// A copy of the published models below a directory of the test's own, with files of its own (written).
struct ModelsWith {
    TempDir tmp;
    std::string dir = tmp.path() + "/models";
    explicit ModelsWith(const std::vector<std::pair<std::string, std::string>> &files) {
        ocifmaptest::copy_tree(ocifmap::find_models().dir, dir);
        for (const auto &[name, text] : files) {
            fs::create_directories((dir / fs::path(name)).parent_path());
            std::ofstream(dir + "/" + name) << text;
        }
    }
};

// The base of the type of the leaf at path in the context (LY_TYPE_UNKNOWN where it is no leaf there).
LY_DATA_TYPE leaf_type(ly_ctx *ctx, const std::string &path) {
    const struct lysc_node *n = lys_find_path(ctx, nullptr, path.c_str(), 0);
    if (n == nullptr || n->nodetype != LYS_LEAF) return LY_TYPE_UNKNOWN;
    return reinterpret_cast<const struct lysc_node_leaf *>(n)->type->basetype;
}

// A module of the test's own that augments the interfaces' config with leaf zz (of type zzt:TYPE, imported from
// zz-types as import says), so that the load loads it implemented.
std::string augmenting_with(const std::string &name, const std::string &import, const std::string &type) {
    return "module " + name + " {\n  namespace \"urn:t:" + name + "\";\n  prefix " + name + ";\n" +
           "  import openconfig-interfaces { prefix oc-if; }\n  " + import + "\n" +
           "  augment \"/oc-if:interfaces/oc-if:interface/oc-if:config\" { leaf zz { type zzt:" + type +
           "; } }\n}\n";
}

// A module imported without a revision by one module and at an older revision (revision-date) by another is both
// of its files: the latest (zz-types.yang, 2021-01-01) types the first, the one of that revision
// (zz-types@2020-01-01.yang) the second, each with a type only it holds.
TEST(ModelLoad, AModuleImportedWithAndWithoutARevisionIsBothItsFiles) {
    OCIFMAP_NEED_MODELS();
    const ModelsWith models({
        {"zz-types.yang",
         "module zz-types {\n  namespace \"urn:t:zz-types\";\n  prefix zzt;\n  revision 2021-01-01;\n"
         "  typedef newer { type uint8; }\n}\n"},
        {"zz-types@2020-01-01.yang",
         "module zz-types {\n  namespace \"urn:t:zz-types\";\n  prefix zzt;\n  revision 2020-01-01;\n"
         "  typedef older { type int16; }\n}\n"},
        {"zz-new.yang", augmenting_with("zz-new", "import zz-types { prefix zzt; }", "newer")},
        {"zz-old.yang", augmenting_with("zz-old", "import zz-types { prefix zzt; revision-date 2020-01-01; }", "older")},
    });
    std::string why;
    ly_ctx *ctx = ocifmap::load_models(ocifmap::find_models(models.dir).models, why);
    ASSERT_NE(nullptr, ctx) << why;
    const std::string config = "/openconfig-interfaces:interfaces/interface/config/";
    EXPECT_EQ(LY_TYPE_UINT8, leaf_type(ctx, config + "zz-new:zz"));
    EXPECT_EQ(LY_TYPE_INT16, leaf_type(ctx, config + "zz-old:zz"));
    EXPECT_NE(nullptr, ly_ctx_get_module(ctx, "zz-types", "2021-01-01"));
    EXPECT_NE(nullptr, ly_ctx_get_module(ctx, "zz-types", "2020-01-01"));
    ly_ctx_destroy(ctx);
}

// A newer revision of a module libyang holds itself, beside the release (ietf-yang-metadata, of the annotation
// extension the operation annotation's module takes from libyang), is never given to libyang: an edit validated
// with its operations is answered as over the release alone.
TEST(ModelLoad, ANewerRevisionOfAModuleLibyangHoldsChangesNothing) {
    OCIFMAP_NEED_MODELS();
    const ModelsWith models({std::pair<std::string, std::string>{"ietf-yang-metadata@2099-01-01.yang",
                              "module ietf-yang-metadata {\n  yang-version 1.1;\n"
                              "  namespace \"urn:ietf:params:xml:ns:yang:ietf-yang-metadata\";\n  prefix md;\n"
                              "  revision 2099-01-01 { description \"newer\"; }\n"
                              "  extension annotation { argument name; }\n}\n"}});
    const std::vector<std::string> edit = {"edit", "--validate", "--op-code", "2", "examples/lacp-agg-edit-lacp-delete.json"};
    auto with = [&edit](const std::string &dir) {
        std::vector<std::string> args = {"--models", dir};
        args.insert(args.end(), edit.begin(), edit.end());
        return ocifmaptest::run_ocifmap(args);
    };
    const Result release = with(ocifmap::find_models().dir);
    ASSERT_EQ(0, release.rc) << release.err;
    const Result r = with(models.dir);
    EXPECT_EQ(0, r.rc) << r.err;
    EXPECT_EQ(release.out, r.out);
    EXPECT_EQ(release.err, r.err);
}

// A module whose submodule is included first by a sibling submodule, then by the module itself (libyang 2.1 leaves
// the module's include unresolved there, and its compile reads a null pointer, where the texts are given it as they
// are), loads in every layout of its include statements and its submodules': on one line each or spanning lines
// with a comment, in either order.  A syntax error after a submodule's includes, put in another order, is said at
// its line, in that submodule's file.
TEST(ModelLoad, ASubmoduleASiblingIncludesFirstLoadsWhereverItsIncludesStand) {
    OCIFMAP_NEED_MODELS();
    const std::string ext = "module zz-ext {\n  namespace \"urn:t:zz-ext\";\n  prefix zx;\n"
                            "  extension note { argument text; }\n}\n";
    // zz-incl-b holds an extension instance (libyang compiles it through the module), zz-incl-c includes it, and
    // zz-incl-a includes both.
    const std::string b = "submodule zz-incl-b {\n  yang-version 1.1;\n  belongs-to zz-incl { prefix zi; }\n"
                          "  import zz-ext { prefix zx; }\n  zx:note \"b\";\n"
                          "  grouping zz-b { leaf zz-b { type string; } }\n}\n";
    const std::string c = "submodule zz-incl-c {\n  yang-version 1.1;\n  belongs-to zz-incl { prefix zi; }\n"
                          "  include zz-incl-b;\n  grouping zz-c { uses zz-b; }\n}\n";
    const std::string a_head = "submodule zz-incl-a {\n  yang-version 1.1;\n  belongs-to zz-incl { prefix zi; }\n";
    const std::string a_body = "  grouping zz-a { leaf zz-a { type string; } uses zz-c; }\n";
    const std::string m_head = "module zz-incl {\n  yang-version 1.1;\n  namespace \"urn:t:zz-incl\";\n  prefix zi;\n"
                               "  import openconfig-interfaces { prefix oc-if; }\n";
    const std::string m_tail = "  augment \"/oc-if:interfaces/oc-if:interface/oc-if:config\" { uses zz-a; }\n}\n";
    struct Case {
        const char *what;
        std::string module_includes, a_includes;
        std::string a_end;  // after zz-incl-a's grouping
        std::string error;  // "" where the models load; else what the fault says after zz-incl-a's path
    } cases[] = {
        {"each submodule before those it includes, on one line each",
         "  include zz-incl-a;\n  include zz-incl-c;\n  include zz-incl-b;\n",
         "  include zz-incl-c;\n  include zz-incl-b;\n", "}\n", ""},
        {"each after those it includes", "  include zz-incl-b;\n  include zz-incl-c;\n  include zz-incl-a;\n",
         "  include zz-incl-b;\n  include zz-incl-c;\n", "}\n", ""},
        {"spanning lines, with comments",
         "  include zz-incl-a {\n    // it includes the others\n    description \"a\n      of two lines\";\n  }\n"
         "  include zz-incl-c; // one line\n  include\n    zz-incl-b;\n",
         "  include zz-incl-c { /* it includes\n  zz-incl-b */ }\n  include zz-incl-b;\n", "}\n", ""},
        {"and a syntax error after them",
         "  include zz-incl-a;\n  include zz-incl-c;\n  include zz-incl-b;\n",
         "  include zz-incl-c { // it includes zz-incl-b\n    description \"c\";\n  }\n  include zz-incl-b;\n",
         "  bogus-statement;\n}\n",
         "Invalid character sequence \"bogus-statement\", expected a keyword. (Line number 9.)"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const ModelsWith models({{"zz-ext.yang", ext},
                                 {"zz-incl-b.yang", b},
                                 {"zz-incl-c.yang", c},
                                 {"zz-incl-a.yang", a_head + k.a_includes + a_body + k.a_end},
                                 {"zz-incl.yang", m_head + k.module_includes + m_tail}});
        const Result r = ocifmaptest::run_ocifmap({"--models", models.dir, "read", "examples/cfg-read-device.json"});
        if (k.error.empty()) {
            EXPECT_EQ(0, r.rc) << r.err;
            const Result listed = ocifmaptest::run_program(OCIFMAP_MODELS_BIN, {"--loaded", "--models", models.dir});
            EXPECT_NE(std::string::npos, listed.out.find(models.dir + "/zz-incl.yang\n")) << listed.out << listed.err;
            continue;
        }
        EXPECT_EQ(2, r.rc) << r.err;
        EXPECT_EQ(0u, r.err.find("ocifmap: published models not loaded: cannot load the module zz-incl from " +
                                 models.dir + ": " + models.dir + "/zz-incl-a.yang: " + k.error))
            << r.err;
    }
}

// Each module file of the models is opened once in a run of ocifmap: the place search reads it, and the load
// parses the bytes read (libyang opens none).
TEST(ModelLoad, EachModuleFileIsOpenedOnceARun) {
    OCIFMAP_NEED_MODELS();
    if (!fs::exists("/usr/bin/strace")) GTEST_SKIP() << "no strace here (apt-get install strace)";
    const std::string dir = fs::canonical(ocifmap::find_models().dir).string();
    TempDir tmp;
    const std::string log = tmp.path() + "/opens";
    const Result r = ocifmaptest::run_program(
        "/usr/bin/strace", {"-f", "-y", "-qq", "-e", "trace=open,openat", "-o", log,
                            // LeakSanitizer cannot run under a tracer: the count of opens needs no leak check.
                            "-E", "ASAN_OPTIONS=detect_leaks=0", OCIFMAP_BIN, "--models", dir, "read",
                            "examples/read-interface-config.json"},
        OCIFMGR_SOURCE_DIR);
    ASSERT_EQ(0, r.rc) << r.err;
    // openat(FD</dir>, "name", ...) below a directory's descriptor, or open("path", ...) / openat(AT_FDCWD, "path").
    std::map<std::string, int> opened;
    for (const std::string &line : ocifmaptest::lines_of(ocifmaptest::slurp(log))) {
        const size_t call = line.find("open");
        const size_t quote = line.find('"', call);
        if (call == std::string::npos || quote == std::string::npos) continue;
        const std::string name = line.substr(quote + 1, line.find('"', quote + 1) - quote - 1);
        if (fs::path(name).extension() != ".yang") continue;
        std::string path = name;
        const size_t lt = line.find('<', call);
        if (name[0] != '/' && lt != std::string::npos && lt < quote)
            path = line.substr(lt + 1, line.find('>', lt) - lt - 1) + "/" + name;
        ++opened[path];
    }
    size_t files = 0;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(dir)) {
        if (e.path().extension() != ".yang") continue;
        ++files;
        EXPECT_EQ(1, opened[e.path().string()]) << e.path();
    }
    EXPECT_EQ(files, opened.size()) << "a module file opened by another path";
}

// A directory of the models replaced again and again while it is looked up and loaded, as a fetch replaces it (a
// new copy exchanged with it in one step, the old copy then removed), is read as one release every time, never a
// mix of two nor one missing a file: each lookup finds the models, every file of its reading of one release.
TEST(ModelLoad, ADirectoryReplacedWhileReadIsReadAsOneRelease) {
    OCIFMAP_NEED_MODELS();
    TempDir tmp;
    const std::string dir = tmp.path() + "/models";
    // Two releases, each file marked with its letter.
    for (const char *release : {"A", "B"}) {
        const std::string copy = tmp.path() + "/" + release;
        ocifmaptest::copy_tree(ocifmap::find_models().dir, copy);
        for (const fs::directory_entry &e : fs::recursive_directory_iterator(copy))
            if (e.path().extension() == ".yang") std::ofstream(e.path(), std::ios::app) << "// release " << release << "\n";
    }
    ocifmaptest::copy_tree(tmp.path() + "/A", dir);
    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    std::string failed;
    std::thread swapper([&] {
        const std::string staged = tmp.path() + "/staged";
        for (int n = 0; !stop.load(); ++n) {
            ocifmaptest::copy_tree(tmp.path() + (n % 2 == 0 ? "/B" : "/A"), staged);
            if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, dir.c_str(), RENAME_EXCHANGE) != 0) {
                failed = std::string("renameat2: ") + std::strerror(errno);
                return;
            }
            // The old copy removed a file at a time, as a slow disk would, so that a reading of it meets names gone.
            std::vector<fs::path> old;
            for (const fs::directory_entry &e : fs::directory_iterator(staged)) old.push_back(e.path());
            // The last listed first: a reading of the old copy under way meets them gone.
            for (auto f = old.rbegin(); f != old.rend(); ++f) {
                std::error_code ec;
                fs::remove(*f, ec);
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            std::error_code ec;
            fs::remove_all(staged, ec);
            swaps.fetch_add(1);
            // A pause, as between two fetches: a reading overlaps some replacements, not every one.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    });
    const size_t files = ocifmap::find_models(tmp.path() + "/A").models.files.size();
    std::set<std::string> seen;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    for (int i = 0; i < 400 && (std::chrono::steady_clock::now() < until || swaps.load() < 4); ++i) {
        const ocifmap::ModelsFound found = ocifmap::find_models(dir);
        if (!found.found()) {
            ADD_FAILURE() << found.message;
            break;
        }
        std::set<std::string> releases;
        for (const ocifmap::ModuleFile &f : found.models.files)
            releases.insert(f.text.substr(f.text.rfind("// release ") + 11));
        EXPECT_EQ(1u, releases.size()) << ocifmap::name_list({releases.begin(), releases.end()});
        EXPECT_EQ(files, found.models.files.size());
        seen.insert(releases.begin(), releases.end());
        if (i % 8 == 0) {
            std::string why;
            ly_ctx *ctx = ocifmap::load_models(found.models, why);
            EXPECT_NE(nullptr, ctx) << why;
            if (ctx != nullptr) ly_ctx_destroy(ctx);
        }
    }
    stop = true;
    swapper.join();
    EXPECT_EQ("", failed);
    EXPECT_GE(swaps.load(), 4);
    EXPECT_EQ(2u, seen.size()) << "both releases read";
}

// ocifmap-models says a write that failed, in one line, exit 4, on every route: what it prints to a full device or
// a closed standard output, and the copy --lay-down makes, of which nothing is left.
TEST(ModelLoad, TheLookupsCommandSaysAWriteThatFailed) {
    OCIFMAP_NEED_MODELS();
    const std::string models = ocifmap::find_models().dir;
    TempDir tmp;
    const std::string copy = tmp.path() + "/copy";
    const std::vector<std::vector<std::string>> routes = {
        {"--models", models},           {"--files", models},
        {"--loaded", "--models", models}, {"--lay-down", copy, "--models", models},
        {"--revision", models + "/openconfig-lacp.yang"},
    };
    struct Sink {
        const char *redirect;
        const char *reason;
    } sinks[] = {{">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
    for (const std::vector<std::string> &route : routes) {
        for (const Sink &s : sinks) {
            SCOPED_TRACE(route[0] + " " + s.redirect);
            std::vector<std::string> args = {"-c", std::string("exec \"$@\" ") + s.redirect, "sh", OCIFMAP_MODELS_BIN};
            args.insert(args.end(), route.begin(), route.end());
            const Result r = ocifmaptest::run_program("/bin/sh", args);
            EXPECT_EQ(4, r.rc) << r.err;
            EXPECT_EQ(std::string("ocifmap-models: cannot write the standard output: ") + s.reason + "\n", r.err);
            EXPECT_FALSE(fs::exists(copy));
        }
    }
    // The copy on a file system too small for it: it fails part way, and nothing of it is left.
    if (!no_mount_namespace().empty()) GTEST_SKIP() << no_mount_namespace();
    const std::string full = tmp.path() + "/full";
    fs::create_directory(full);
    const Result r = ocifmaptest::run_program(
        "/usr/bin/unshare", {"-m", "sh", "-c",
                             "mount -t tmpfs -o size=64k none \"$1\" || exit 99; \"$2\" --lay-down \"$1/copy\" --models "
                             "\"$3\"; rc=$?; echo \"left: $(ls -A \"$1\")\" >&2; exit $rc",
                             "sh", full, OCIFMAP_MODELS_BIN, models});
    EXPECT_EQ(4, r.rc) << r.err;
    EXPECT_EQ("", r.out);
    const std::vector<std::string> lines = ocifmaptest::lines_of(r.err);
    ASSERT_EQ(2u, lines.size()) << r.err;
    EXPECT_EQ(0u, lines[0].find("ocifmap-models: cannot write " + full + "/copy/")) << r.err;
    EXPECT_NE(std::string::npos, lines[0].find(": No space left on device")) << r.err;
    EXPECT_EQ("left: ", lines[1]);
}

// The lookup's command loads what it lists (--loaded) or lays down (--lay-down), as ocifmap loads it: models
// libyang refuses are said in one line, exit 1, nothing listed and nothing laid down.  The lookup alone finds them
// and does not load them.
TEST(ModelLoad, TheListingsLoadWhatTheyList) {
    OCIFMAP_NEED_MODELS();
    TempDir tmp;
    const std::string models = tmp.path() + "/models";
    ocifmaptest::copy_tree(ocifmap::find_models().dir, models);
    std::ofstream(models + "/openconfig-lacp.yang", std::ios::app) << "this is not yang\n";
    const std::string copy = tmp.path() + "/copy";
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"--loaded", "--models", models}, {"--lay-down", copy, "--models", models}}) {
        SCOPED_TRACE(args[0]);
        const Result r = ocifmaptest::run_program(OCIFMAP_MODELS_BIN, args);
        EXPECT_EQ(1, r.rc) << r.err;
        EXPECT_EQ("", r.out);
        EXPECT_EQ(0u, r.err.find("published models not loaded: cannot load the module openconfig-lacp from " + models +
                                 ": " + models + "/openconfig-lacp.yang: Trailing garbage"))
            << r.err;
        EXPECT_EQ(1u, ocifmaptest::lines_of(r.err).size()) << r.err;
        EXPECT_FALSE(fs::exists(copy));
    }
    const Result found = ocifmaptest::run_program(OCIFMAP_MODELS_BIN, {"--models", models});
    EXPECT_EQ(0, found.rc) << found.err;
    EXPECT_EQ(models + "\n", found.out);
}

// Whether text is one line of printable text: a line end at its end and nowhere else, no other control character.
::testing::AssertionResult one_line(const std::string &text) {
    if (text.empty() || text.back() != '\n') return ::testing::AssertionFailure() << "no line end at the end";
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f)
            return ::testing::AssertionFailure() << "byte " << static_cast<int>(c) << " at " << i;
    }
    return ::testing::AssertionSuccess();
}

// A fault of the models is said in one line whatever it quotes: libyang's record of a module's text that holds a
// line break and a control byte, a path whose directory names hold them, the system's reason after it.  The
// commands escape what they print as their other messages do (control characters written \u00XX): ocifmap with
// --models DIR (exit 2) and through OCIFMAP_MODELS (the warning, then the untyped answer), the lookup's command
// where it says the fault itself.
TEST(ModelLoad, AFaultOfTheModelsIsSaidInOneLine) {
    OCIFMAP_NEED_MODELS();
    const Runs runs;
    if (!runs.skipped.empty()) GTEST_SKIP() << runs.skipped;
    const Result untyped = runs.run(OCIFMAP_BIN, read_args({"--no-models"}));
    ASSERT_EQ(0, untyped.rc) << untyped.err;
    const std::string lacp = ocifmaptest::slurp(ocifmap::module_files({"openconfig-lacp"}, ocifmap::find_models().dir).at(0));
    ASSERT_NE("", lacp);
    const std::string odd = "models\nof \x1b[31mred";  // a directory name with a line break and an escape sequence
    const std::string odd_said = "models\\u000aof \\u001b[31mred";  // as the lines say it
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> written;
        std::vector<std::string> closed;
        const char *below;                  // the directory given, below the copy ("": the copy itself)
        std::string said;                   // what the line holds, escaped (after the copy's path: "/...")
        bool through_env;                   // OCIFMAP_MODELS says it too (else a later place is looked in)
        std::vector<const char *> lookups;  // the lookup's options that say it, each before the directory
    } cases[] = {
        // libyang 2.1 quotes the text after the module up to the end of the file.
        {"a module whose text goes on after it, with a line break and ESC",
         {{"openconfig-lacp.yang", lacp + "garbage {\x1b\n"}},
         {},
         "",
         "Trailing garbage \"garbage {\\u001b\\u000a\" after module",
         true,
         {}},
        {"a directory not there", {}, {}, "gone\n\x1b", "/gone\\u000a\\u001b", false, {"--models"}},
        {"a directory without the modules", {{"empty\n\x1b/README", "none here\n"}}, {}, "empty\n\x1b",
         "/empty\\u000a\\u001b lacks", false, {"--models"}},
        {"a module file that cannot be read",
         {},
         {"openconfig-yang-types.yang"},
         "",
         "/openconfig-yang-types.yang: Permission denied",
         true,
         {"--models", "--files"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Unreadable models(runs, c.written, c.closed, odd);
        if (!models.skipped.empty()) GTEST_SKIP() << models.skipped;
        const std::string dir = c.below[0] == '\0' ? models.dir : models.dir + "/" + c.below;
        const std::string said = c.said[0] == '/' ? models.tmp.path() + "/" + odd_said + c.said : c.said;

        const Result named = runs.run(OCIFMAP_BIN, read_args({"--models", dir}));
        EXPECT_EQ(2, named.rc) << named.err;
        EXPECT_EQ("", named.out);
        EXPECT_TRUE(one_line(named.err)) << named.err;
        EXPECT_NE(std::string::npos, named.err.find(said)) << named.err;

        if (c.through_env) {
            const Result env = [&] {
                const ScopedEnv place("OCIFMAP_MODELS", dir.c_str());
                return runs.run(OCIFMAP_BIN, read_args());
            }();
            EXPECT_EQ(0, env.rc) << env.err;
            EXPECT_EQ(untyped.out, env.out);
            const size_t warning = env.err.find('\n') + 1;
            EXPECT_TRUE(one_line(env.err.substr(0, warning))) << env.err;
            EXPECT_EQ(0u, env.err.find("ocifmap: warning: published models not loaded: ")) << env.err;
            EXPECT_NE(std::string::npos, env.err.substr(0, warning).find(said)) << env.err;
            EXPECT_EQ(untyped.err, env.err.substr(warning));
        }

        for (const char *option : c.lookups) {
            SCOPED_TRACE(option);
            const Result r = runs.run(OCIFMAP_MODELS_BIN, {option, dir});
            EXPECT_EQ(1, r.rc) << r.err;
            EXPECT_EQ("", r.out);
            EXPECT_TRUE(one_line(r.err)) << r.err;
            EXPECT_NE(std::string::npos, r.err.find(said)) << r.err;
        }
    }

    // The lookup's copy of the load's files (--lay-down) where it cannot be made.
    const Unreadable models(runs, {}, {}, odd);
    const Result r = runs.run(OCIFMAP_MODELS_BIN, {"--lay-down", models.dir + "/gone\n\x1b/copy", "--models", models.dir});
    EXPECT_EQ(1, r.rc) << r.err;
    EXPECT_EQ("", r.out);
    EXPECT_EQ("ocifmap-models: cannot make " + models.tmp.path() + "/" + odd_said +
                  "/gone\\u000a\\u001b/copy: No such file or directory\n",
              r.err);
}

}  // namespace
