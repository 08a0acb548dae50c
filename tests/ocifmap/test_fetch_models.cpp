// scripts/fetch-models.sh over a local source (OCIFMAP_MODELS_SOURCE): a copy
// of the OpenConfig public repository's layout (release/models/<area>/,
// third_party/ietf/) built from the published models found here, as a
// tarball behind a file:// URL, a tarball on disk and an unpacked tree.  The
// script copies the modules the project loads and what they import, checks
// the revisions, installs whole or not at all, and says in one line when the
// source gives nothing.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "models.h"
#include "models_needed.h"
#include "ocifmap_run.h"

namespace {

namespace fs = std::filesystem;
using ocifmaptest::lines_of;
using ocifmaptest::Result;
using ocifmaptest::TempDir;

const std::string kScript = std::string(OCIFMGR_SOURCE_DIR) + "/scripts/fetch-models.sh";

// Runs the script with OCIFMAP_MODELS_SOURCE set to source, installing into dest.
Result fetch(const std::string &source, const std::string &dest) {
    setenv("OCIFMAP_MODELS_SOURCE", source.c_str(), 1);
    Result r = ocifmaptest::run_program("/bin/bash", {kScript, "--into", dest, OCIFMGR_BINARY_DIR});
    unsetenv("OCIFMAP_MODELS_SOURCE");
    return r;
}

std::set<std::string> names_in(const std::string &dir) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(dir, ec)) out.insert(e.path().filename().string());
    return out;
}

std::string read_text(const fs::path &p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The files of the modules the project loads and what they import, in the models found.
std::vector<std::string> loaded_files() {
    std::vector<std::string> names, missing;
    for (const ocifmap::PublishedModule &m : ocifmap::published_modules()) names.push_back(m.name);
    return ocifmap::module_closure(names, {ocifmap::find_models().dir}, missing);
}

// The repository's layout below top/public-5.9.0: each openconfig module in
// release/models/<its area>/, the others in third_party/ietf/, a module the
// project does not load, and the LICENSE.
std::string make_repository(const TempDir &top) {
    const fs::path repo = fs::path(top.path()) / "public-5.9.0";
    for (const fs::path file : loaded_files()) {
        const std::string name = file.filename().string();
        fs::path dir = repo / "third_party/ietf";
        if (name.rfind("openconfig-", 0) == 0) {
            const std::string rest = name.substr(11);
            dir = repo / "release/models" / rest.substr(0, rest.find_first_of("-."));
        }
        fs::create_directories(dir);
        fs::copy_file(file, dir / name);
    }
    fs::create_directories(repo / "release/models/unused");
    std::ofstream(repo / "release/models/unused/openconfig-unused.yang")
        << "module openconfig-unused { namespace \"urn:u\"; prefix u; }\n";
    std::ofstream(repo / "LICENSE") << "the repository's license\n";
    return repo.string();
}

std::string make_tarball(const TempDir &top) {
    const std::string tarball = top.path() + "/public.tar.gz";
    const Result r = ocifmaptest::run_program("/bin/sh", {"-c", "tar -czf public.tar.gz public-5.9.0"}, top.path());
    EXPECT_EQ(0, r.rc) << r.err;
    return tarball;
}

TEST(FetchModels, NothingFromTheSourceIsSaidInOneLineAndMakeGoesOn) {
    TempDir d;
    const std::string dest = d.path() + "/models/openconfig";
    for (const std::string &source : {std::string("file://") + d.path() + "/no-such.tar.gz", std::string("http://127.0.0.1:9/public.tar.gz")}) {
        const Result r = fetch(source, dest);
        EXPECT_EQ(0, r.rc) << source << "\n" << r.err;
        EXPECT_EQ("fetch-models: nothing downloaded from " + source + " (no network?): the published models are not fetched\n",
                  r.out);
        EXPECT_EQ("", r.err);
        EXPECT_FALSE(fs::exists(dest));
    }
}

TEST(FetchModels, CopiesTheModulesTheProjectLoadsAndWhatTheyImportWithTheLicense) {
    OCIFMAP_NEED_MODELS();
    TempDir top;
    const std::string repo = make_repository(top);
    const std::string tarball = make_tarball(top);
    std::set<std::string> want{"LICENSE"};
    for (const fs::path file : loaded_files()) want.insert(file.filename().string());
    const size_t modules = want.size() - 1;

    for (const std::string &source : {"file://" + tarball, tarball, repo}) {
        TempDir d;
        const std::string dest = d.path() + "/models/openconfig";
        const Result r = fetch(source, dest);
        ASSERT_EQ(0, r.rc) << source << "\n" << r.out << r.err;
        EXPECT_EQ("fetch-models: " + std::to_string(modules) + " modules of the v5.9.0 release in " + dest + "\n", r.out);
        EXPECT_EQ(want, names_in(dest)) << source << ": the modules the project loads, nothing else";
        EXPECT_EQ("the repository's license\n", read_text(fs::path(dest) / "LICENSE"));
        EXPECT_TRUE(ocifmap::missing_modules(dest).empty());
        EXPECT_FALSE(fs::exists(dest + ".new"));
    }
}

// A source that is not the release installs nothing and keeps what was there.
TEST(FetchModels, ASourceOfOtherRevisionsOrWithoutTheModulesInstallsNothing) {
    OCIFMAP_NEED_MODELS();
    struct Case {
        const char *name;
        std::function<void(const fs::path &)> change;  // of the repository
        const char *says;
    };
    auto revise = [](const fs::path &file, const std::string &from, const std::string &to) {
        std::string text = read_text(file);
        ASSERT_NE(std::string::npos, text.find("revision \"" + from + "\"")) << file;
        text.replace(text.find("revision \"" + from + "\""), from.size() + 11, "revision \"" + to + "\"");
        std::ofstream(file) << text;
    };
    const Case cases[] = {
        {"older lacp",
         [&](const fs::path &repo) { revise(repo / "release/models/lacp/openconfig-lacp.yang", "2026-04-09", "2020-01-01"); },
         "is not the v5.9.0 release: openconfig-lacp "},
        {"newer interfaces",
         [&](const fs::path &repo) {
             revise(repo / "release/models/interfaces/openconfig-interfaces.yang", "2026-01-06", "2027-01-01");
         },
         "is not the v5.9.0 release: openconfig-interfaces 2027-01-01 (not 2026-01-06); nothing installed"},
        {"an import gone",
         [](const fs::path &repo) { fs::remove(repo / "third_party/ietf/ietf-interfaces.yang"); },
         "lacks modules the project loads: no module file below the roots for ietf-interfaces"},
        {"no release tree", [](const fs::path &repo) { fs::remove_all(repo / "release"); },
         "holds no release/models/ and third_party/ietf/ of the OpenConfig public repository"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir top;
        const std::string repo = make_repository(top);
        c.change(repo);
        const std::string tarball = make_tarball(top);
        TempDir d;
        const std::string dest = d.path() + "/models/openconfig";
        fs::create_directories(dest);
        std::ofstream(dest + "/kept") << "";
        const Result r = fetch(tarball, dest);
        EXPECT_EQ(1, r.rc) << r.out << r.err;
        ASSERT_EQ(1u, lines_of(r.err).size()) << r.err;
        EXPECT_EQ(0u, r.err.find("fetch-models: " + tarball + " ")) << r.err;
        EXPECT_NE(std::string::npos, r.err.find(c.says)) << r.err;
        EXPECT_EQ(std::set<std::string>{"kept"}, names_in(dest));
        EXPECT_FALSE(fs::exists(dest + ".new"));
    }
}

}  // namespace
