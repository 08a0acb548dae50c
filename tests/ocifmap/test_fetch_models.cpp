// scripts/fetch-models.sh over a local source (OCIFMAP_MODELS_SOURCE): a copy
// of the OpenConfig public repository's layout (release/models/<area>/,
// third_party/ietf/) built from the published models found here, as a
// tarball behind a file:// URL, a tarball on disk and an unpacked tree.  The
// script copies the modules the project loads and what they import, checks
// the revisions as the lookup reads them and that the copy loads, installs
// whole or not at all, readable by all, and says in one line when the source
// gives nothing (exit 3, which make deps alone takes).  It replaces only a
// directory an earlier fetch laid down, refuses any other, and one whose
// parent another user may change, leaves alone what lies beside it, works in
// a temporary directory no other user can swap, and leaves nothing behind on
// a signal.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "models.h"
#include "models_needed.h"

// The library that makes renameat2 with a flag fail with EINVAL (fetch_models.cmake).
#ifndef OCIFMAP_RENAME_FLAGS_REFUSED
#define OCIFMAP_RENAME_FLAGS_REFUSED ""
#endif
#include "ocifmap_run.h"

namespace {

namespace fs = std::filesystem;
using ocifmaptest::lines_of;
using ocifmaptest::names_in;
using ocifmaptest::path_with;
using ocifmaptest::Result;
using ocifmaptest::ScopedEnv;
using ocifmaptest::TempDir;

const std::string kScript = std::string(OCIFMGR_SOURCE_DIR) + "/scripts/fetch-models.sh";

// The environment entry that lets a command built with AddressSanitizer run with a library preloaded ahead of the
// sanitizer's runtime (the runtime refuses that by default): the test's own options, with the order check off.
std::string preload_asan_options() {
    const char *options = getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (options != nullptr ? options : "") + ":verify_asan_link_order=0";
}
// The record the script writes into the directory it lays down.
const std::string kRecord = "fetch-models.txt";

// How the script is run: through the program and first arguments of as (none: as it is), with the directory
// path_first (when given) first in PATH, in the directory cwd (empty: the test's).
struct RunAs {
    std::vector<std::string> as;
    std::string path_first;
    std::string cwd;
};

// The script's command line, installing into dest, through how.as.
std::vector<std::string> fetch_command(const std::string &dest, const RunAs &how) {
    std::vector<std::string> command = how.as;
    command.insert(command.end(), {"/bin/bash", kScript, "--into", dest, OCIFMGR_BINARY_DIR});
    return command;
}

// Runs the script with OCIFMAP_MODELS_SOURCE set to source, installing into dest.
Result fetch(const std::string &source, const std::string &dest, const RunAs &how = {}) {
    const ScopedEnv models_source("OCIFMAP_MODELS_SOURCE", source.c_str());
    const ScopedEnv path_env("PATH", path_with(how.path_first).c_str());
    const std::vector<std::string> command = fetch_command(dest, how);
    return ocifmaptest::run_program(command[0], std::vector<std::string>(command.begin() + 1, command.end()), how.cwd);
}

// The whole text of a file (empty when it cannot be read).
std::string read_text(const fs::path &p) { return ocifmaptest::slurp(p.string()); }

// A file's content as tree_of gives it: its size and a hash of its bytes, so that a difference shows short.
std::string file_of(const std::string &content) {
    std::ostringstream s;
    s << "file of " << content.size() << " bytes, hash " << std::hex << std::hash<std::string>{}(content);
    return s.str();
}

// What lies below dir, links not followed: each path (relative to dir) with what it is, a file (file_of), a
// link's target or a directory.
std::map<std::string, std::string> tree_of(const std::string &dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path at = it->path().lexically_relative(dir);
        const fs::file_status st = it->symlink_status();
        if (fs::is_symlink(st)) {
            out[at] = "link to " + fs::read_symlink(it->path()).string();
        } else if (fs::is_directory(st)) {
            out[at] = "directory";
        } else if (fs::is_regular_file(st)) {
            out[at] = file_of(read_text(it->path()));
        } else {
            out[at] = "other";
        }
    }
    if (ec) out["(unread)"] = ec.message();
    return out;
}

// The files of the modules the project loads and what they import, in the models found.
std::vector<std::string> loaded_files() {
    std::vector<std::string> names, missing;
    for (const ocifmap::PublishedModule &m : ocifmap::published_modules()) names.push_back(m.name);
    return ocifmap::module_closure(names, {ocifmap::find_models().dir}, missing);
}

// The first text from in file replaced by to.
void edit_file(const fs::path &file, const std::string &from, const std::string &to) {
    std::string text = read_text(file);
    const size_t at = text.find(from);
    ASSERT_NE(std::string::npos, at) << file << " holds no " << from;
    text.replace(at, from.size(), to);
    std::ofstream(file) << text;
}

// The repository's layout below top/public-5.9.0: each openconfig module in
// release/models/<its area>/, the others in third_party/ietf/, a module the
// project does not load, and the LICENSE.  The copies are the test's to
// change (0644), whatever the mode of the models found.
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
        fs::permissions(dir / name, fs::perms(0644));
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

// A URL on the loopback address where nothing listens: a port bound and closed again, so that a connection to it
// is refused at once.
std::string refused_url() {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 9;
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr *>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    if (s >= 0) close(s);
    return "http://127.0.0.1:" + std::to_string(port) + "/public.tar.gz";
}

// An HTTP server of python3's on the loopback address, at an ephemeral port, serving an empty directory of the
// test's own, so that every name asked for is answered 404; ended by its pid with the object.  why() says what
// keeps it from serving (no python3, no port within 10 s).
class LocalHttp {
public:
    LocalHttp() {
        const std::string python = "/usr/bin/python3";
        if (access(python.c_str(), X_OK) != 0) {
            why_ = "no " + python + " to serve HTTP";
            return;
        }
        const std::string log = logs_.path() + "/server.log";
        const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_ = ocifmaptest::start_program(
            python, {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", served_.path()},
            served_.path(), in, out, out);
        close(in);
        close(out);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pid_ > 0 && port_.empty() && std::chrono::steady_clock::now() < until) {
            const std::string said = read_text(log);
            const size_t at = said.find(" port ");
            if (at != std::string::npos && said.find(' ', at + 6) != std::string::npos) {
                port_ = said.substr(at + 6, said.find(' ', at + 6) - at - 6);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (port_.empty()) why_ = "the HTTP server gave no port: " + read_text(log);
    }
    ~LocalHttp() {
        if (pid_ <= 0) return;
        (void)kill(pid_, SIGTERM);
        int status = 0;
        (void)ocifmaptest::wait_within(pid_, std::chrono::seconds(10), status);
    }
    LocalHttp(const LocalHttp &) = delete;
    LocalHttp &operator=(const LocalHttp &) = delete;
    const std::string &why() const { return why_; }
    std::string url(const std::string &name) const { return "http://127.0.0.1:" + port_ + "/" + name; }

private:
    TempDir served_, logs_;
    pid_t pid_ = -1;
    std::string port_, why_;
};

// Status 3, which make deps takes and goes on (MakeGoesOnWithoutTheModelsOnlyWhereNothingIsDownloaded), is the
// fetch's only where nothing answered: a connection refused, a name that does not resolve.  An answer that is an
// error (HTTP 404 from a server on the loopback address, as a misspelt source or a tag gone gives) and a local
// source that is not there (a file:// URL, a path) are exit 1, the reason in the line: make stops there.  Each is
// one line on stderr, nothing laid down.
TEST(FetchModels, StatusThreeOnlyWhereNothingAnswered) {
    LocalHttp http;
    if (!http.why().empty()) GTEST_SKIP() << http.why();
    TempDir d;
    const std::string dest = d.path() + "/models/openconfig";
    struct Case {
        const char *name;
        std::string source;
        int rc;
        std::string says;  // the line
    };
    const std::string not_fetched = " (no network?): the published models are not fetched\n";
    const std::string refused = refused_url(), unknown = "http://no-such-host.invalid/public.tar.gz",
                      gone = http.url("v5.9.0-gone.tar.gz"), no_file = "file://" + d.path() + "/no-such.tar.gz",
                      no_path = d.path() + "/no-such.tar.gz";
    const Case cases[] = {
        {"a connection refused", refused, 3, "fetch-models: nothing downloaded from " + refused + not_fetched},
        {"a host name that does not resolve", unknown, 3, "fetch-models: nothing downloaded from " + unknown + not_fetched},
        {"an HTTP error", gone, 1,
         "fetch-models: nothing fetched from " + gone + ": The requested URL returned error: 404\n"},
        {"a file:// source not there", no_file, 1,
         "fetch-models: nothing fetched from " + no_file + ": Couldn't open file " + no_path + "\n"},
        {"a path not there", no_path, 1, "fetch-models: nothing fetched from " + no_path + ": no such file or directory\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = fetch(c.source, dest);
        EXPECT_EQ(c.rc, r.rc) << r.err;
        EXPECT_EQ(c.says, r.err);
        EXPECT_EQ("", r.out);
        EXPECT_FALSE(fs::exists(d.path() + "/models"));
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
    const std::set<std::string> laid = want;
    want.insert(kRecord);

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
        // The record: the tag, then what was laid down, which a later fetch takes for its own.
        const std::vector<std::string> record = lines_of(read_text(fs::path(dest) / kRecord));
        ASSERT_FALSE(record.empty());
        EXPECT_NE(std::string::npos, record[0].find("v5.9.0")) << record[0];
        EXPECT_EQ(laid, std::set<std::string>(record.begin() + 1, record.end()));
        EXPECT_EQ(laid.size(), record.size() - 1) << "each file listed once";
        EXPECT_EQ(std::set<std::string>{"openconfig"}, names_in(d.path() + "/models")) << "nothing beside it";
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
        {"a newer lacp revision single-quoted",
         [](const fs::path &repo) {
             edit_file(repo / "release/models/lacp/openconfig-lacp.yang", "revision \"2026-04-09\"",
                       "revision '2027-01-01' { description \"later\"; }\nrevision \"2026-04-09\"");
         },
         "is not the v5.9.0 release: openconfig-lacp 2027-01-01 (not 2026-04-09); nothing installed"},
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

// The files the release's copy holds (the modules the project loads and what they import, the LICENSE), below
// at, as tree_of gives them.
std::map<std::string, std::string> release_copy(const std::string &at) {
    std::map<std::string, std::string> out{{at, "directory"}, {at + "/LICENSE", file_of("the repository's license\n")}};
    for (const fs::path file : loaded_files()) out[at + "/" + file.filename().string()] = file_of(read_text(file));
    return out;
}

std::string fetched_message(const std::string &dest) {
    return "fetch-models: " + std::to_string(loaded_files().size()) + " modules of the v5.9.0 release in " + dest +
           "\n";
}

// The release's copy laid down in dir as a fetch from before the record did: the module files and the LICENSE.
void lay_down_by_hand(const std::string &dir) {
    fs::create_directories(dir);
    for (const fs::path file : loaded_files()) {
        fs::copy_file(file, dir / file.filename());
        fs::permissions(dir / file.filename(), fs::perms(0644));
    }
    std::ofstream(dir + "/LICENSE") << "the repository's license\n";
}

// DIR below d (d/models/openconfig) as an earlier fetch of repo laid it down; empty where that fetch failed.
std::string fetched_before(const std::string &repo, const TempDir &d) {
    const std::string dest = d.path() + "/models/openconfig";
    const Result first = fetch(repo, dest);
    EXPECT_EQ(0, first.rc) << first.out << first.err;
    return first.rc == 0 ? dest : "";
}

// Changes a module of a copy by hand.
void change_by_hand(const std::string &dir) {
    std::ofstream f(dir + "/openconfig-lacp.yang", std::ios::app);
    f << "// mine\n";
    f.close();
    ASSERT_TRUE(f) << "cannot change " << dir << "/openconfig-lacp.yang";
}

// A DIR no fetch laid down, or no directory, is refused in one line naming it, exit 2: nothing in it or beside
// it changes.
TEST(FetchModels, ADirectoryNoFetchLaidDownIsRefusedAndLeftAsItIs) {
    OCIFMAP_NEED_MODELS();
    TempDir top;
    const std::string repo = make_repository(top);
    auto fetched = [&](const std::string &dir) {
        const Result r = fetch(repo, dir);
        ASSERT_EQ(0, r.rc) << r.out << r.err;
    };
    auto user_files = [](const std::string &dir) {
        fs::create_directories(dir + "/mine");
        std::ofstream(dir + "/NOTES.txt") << "notes\n";
        std::ofstream(dir + "/mine/work.yang") << "keep\n";
    };
    struct Case {
        const char *name;
        std::function<void(const std::string &)> make;  // what stands at DIR, its parent there
        const char *says = nullptr;                      // besides DIR, in the line; or nothing more
    };
    const Case cases[] = {
        {"the user's files", user_files},
        {"an earlier fetch, the user's files added",
         [&](const std::string &dir) {
             fetched(dir);
             user_files(dir);
         }},
        {"an earlier fetch, a file of the user's added",
         [&](const std::string &dir) {
             fetched(dir);
             std::ofstream(dir + "/NOTES.txt") << "notes\n";
         }},
        {"an earlier fetch, a link added",
         [&](const std::string &dir) {
             fetched(dir);
             fs::create_symlink("openconfig-lacp.yang", dir + "/lacp.yang");
         }},
        {"the user's module files, no LICENSE",
         [](const std::string &dir) {
             fs::create_directories(dir);
             std::ofstream(dir + "/work.yang") << "keep\n";
             std::ofstream(dir + "/more.yang") << "keep too\n";
         }},
        {"module files, the LICENSE and a file named as the record",
         [](const std::string &dir) {
             fs::create_directories(dir);
             std::ofstream(dir + "/work.yang") << "keep\n";
             std::ofstream(dir + "/LICENSE") << "mine\n";
             std::ofstream(dir + "/" + kRecord) << "my notes\n";
         }},
        {"a link to an earlier fetch",
         [&](const std::string &dir) {
             const std::string there = fs::path(dir).parent_path() / "fetched";
             fetched(there);
             change_by_hand(there);
             fs::create_symlink(there, dir);
         }},
        {"a regular file", [](const std::string &dir) { std::ofstream(dir) << "a file\n"; }},
        {"from before the record: the release's copy and a module of the site's",
         [](const std::string &dir) {
             lay_down_by_hand(dir);
             std::ofstream(dir + "/zz-local.yang") << "module zz-local { namespace \"urn:z\"; prefix z; }\n";
         },
         " holds zz-local.yang, which the v5.9.0 release's copy does not: nothing changed"},
        {"from before the record: a module of an earlier release beside the LICENSE",
         [](const std::string &dir) {
             fs::create_directories(dir);
             std::ofstream(dir + "/LICENSE") << "the repository's license\n";
             std::ofstream(dir + "/openconfig-gone.yang") << "module openconfig-gone { namespace \"urn:g\"; prefix g; }\n";
         },
         " holds openconfig-gone.yang, which the v5.9.0 release's copy does not: nothing changed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        const std::string dest = d.path() + "/models/openconfig";
        fs::create_directories(d.path() + "/models");
        c.make(dest);
        const std::map<std::string, std::string> before = tree_of(d.path());
        for (const std::string &into : {dest, dest + "/"}) {
            const Result r = fetch(repo, into);
            EXPECT_EQ(2, r.rc) << r.out << r.err;
            EXPECT_EQ("", r.out);
            ASSERT_EQ(1u, lines_of(r.err).size()) << r.err;
            EXPECT_EQ(0u, r.err.find("fetch-models: " + dest + " ")) << r.err;
            if (c.says != nullptr) {
            EXPECT_NE(std::string::npos, r.err.find(c.says)) << r.err;
        }
            EXPECT_EQ(before, tree_of(d.path())) << into;
        }
    }
}

// A DIR an earlier fetch laid down, as the script lays it down now (its record) or as it did before the record
// (the release's module files and the LICENSE), or an empty one, becomes the release's copy: a module changed by
// hand comes back as the release has it, a module the record lists that the release no longer loads goes, and
// nothing is left beside it.
TEST(FetchModels, ADirectoryAnEarlierFetchLaidDownIsReplacedWithTheRelease) {
    OCIFMAP_NEED_MODELS();
    TempDir top;
    const std::string repo = make_repository(top);
    struct Case {
        const char *name;
        std::function<void(const std::string &)> make;  // DIR as it is before the fetch
    };
    const Case cases[] = {
        {"laid down with its record",
         [&](const std::string &dir) {
             const Result r = fetch(repo, dir);
             ASSERT_EQ(0, r.rc) << r.out << r.err;
             change_by_hand(dir);
             std::ofstream(dir + "/openconfig-gone.yang")
                 << "module openconfig-gone { namespace \"urn:g\"; prefix g; }\n";
             std::ofstream(dir + "/" + kRecord, std::ios::app) << "openconfig-gone.yang\n";
         }},
        {"laid down before the record",
         [](const std::string &dir) {
             lay_down_by_hand(dir);
             change_by_hand(dir);
         }},
        {"empty", [](const std::string &dir) { fs::create_directories(dir); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        const std::string parent = d.path() + "/models", dest = parent + "/openconfig";
        c.make(dest);
        const Result r = fetch(repo, dest);
        EXPECT_EQ(0, r.rc) << r.out << r.err;
        EXPECT_EQ(fetched_message(dest), r.out);
        EXPECT_EQ("", r.err);
        std::map<std::string, std::string> got = tree_of(parent);
        EXPECT_EQ(1u, got.erase("openconfig/" + kRecord)) << "its record";
        EXPECT_EQ(release_copy("openconfig"), got);
    }
}

// Names beside DIR the script did not make are neither followed nor removed: the name it once staged its copy
// at (DIR.new) held by a directory of the user's, or by a link to another directory.  As root the link is
// another user's (nobody's, 65534) in a sticky directory open to all (the parent stays the running user's: one
// of another user's is refused, ADirectoryWhosePathAnotherUserCouldChangeIsRefused), and the script runs without
// the capabilities that pass over that (CAP_FOWNER, CAP_DAC_OVERRIDE), as a user does.
TEST(FetchModels, NamesBesideTheDirectoryAreNeitherFollowedNorRemoved) {
    OCIFMAP_NEED_MODELS();
    TempDir top;
    const std::string repo = make_repository(top);
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link at DIR.new" : "a directory of the user's at DIR.new");
        TempDir d;
        const std::string parent = d.path() + "/shared", dest = parent + "/openconfig";
        const Result first = fetch(repo, dest);
        ASSERT_EQ(0, first.rc) << first.out << first.err;
        change_by_hand(dest);
        RunAs how;
        if (link) {
            fs::create_directories(d.path() + "/theirs");
            fs::create_symlink(d.path() + "/theirs", dest + ".new");
            how.as = ocifmaptest::confined(",-fowner");
            if (!how.as.empty()) {
                fs::permissions(parent, fs::perms(01777));
                ASSERT_EQ(0, lchown((dest + ".new").c_str(), 65534, 65534));
            }
        } else {
            fs::create_directories(dest + ".new");
            std::ofstream(dest + ".new/mine.txt") << "mine\n";
        }
        std::map<std::string, std::string> before = tree_of(d.path());
        std::erase_if(before, [](const auto &e) {
            return e.first == "shared/openconfig" || e.first.rfind("shared/openconfig/", 0) == 0;
        });
        const Result r = fetch(repo, dest, how);
        EXPECT_EQ(0, r.rc) << r.out << r.err;
        EXPECT_EQ(fetched_message(dest), r.out);
        std::map<std::string, std::string> want = release_copy("shared/openconfig");
        want.insert(before.begin(), before.end());
        std::map<std::string, std::string> got = tree_of(d.path());
        EXPECT_EQ(1u, got.erase("shared/openconfig/" + kRecord));
        EXPECT_EQ(want, got);
    }
}

// A command name in directory bin that fails at its run numbered at, saying so in one line as cp and mv do, and
// runs /bin/name otherwise (its runs counted in bin); returns bin's path.
std::string failing_command(const TempDir &bin, const std::string &name, int at) {
    const std::string script = "#!/bin/sh\nat=" + std::to_string(at) +
                               "\n"
                               "n=$(($(cat \"$0.count\" 2>/dev/null || echo 0) + 1))\n"
                               "echo \"$n\" >\"$0.count\"\n"
                               "if [ \"$n\" -eq \"$at\" ]; then\n"
                               "    echo \"${0##*/}: cannot do it: Input/output error\" >&2\n"
                               "    exit 1\n"
                               "fi\n"
                               "exec \"/bin/${0##*/}\" \"$@\"\n";
    (void)bin.program(name, script);
    return bin.path();
}

// A step that fails leaves DIR as it was and nothing of the script's beside it, said in one line, exit 1: the
// parent or DIR closed to writing (as root the script runs without CAP_DAC_OVERRIDE), a copy that fails (a
// command of that name first in PATH, failing at its run numbered at), a file system that does not exchange two
// names in one step (renameat2 with a flag refused, EINVAL: shim/rename_flags_refused.cpp).
TEST(FetchModels, AFailedStepLeavesTheDirectoryAsItWas) {
    OCIFMAP_NEED_MODELS();
    TempDir top;
    const std::string repo = make_repository(top);
    struct Case {
        const char *name;
        const char *closed;   // below the test's directory, made 0555; or none
        const char *command;  // that fails; or none
        int at;
        bool no_exchange;  // the file system does not exchange two names
        const char *says;
    };
    const Case cases[] = {
        {"the parent closed", "models", nullptr, 0, false, "cannot make a directory beside "},
        {"DIR closed: it cannot be moved to another directory", "models/openconfig", nullptr, 0, false,
         "'s place: Permission denied"},
        {"a module's copy failing", nullptr, "cp", 3, false, "cannot copy "},
        {"a file system that does not exchange two names in one step", nullptr, nullptr, 0, true,
         "'s place: the file system does not exchange two names in one step"},
    };
    const std::vector<std::string> as = ocifmaptest::confined();
    std::string skipped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.closed != nullptr && geteuid() == 0 && as.empty()) {
            skipped = "no /usr/bin/setpriv to run the script as root without CAP_DAC_OVERRIDE";
            continue;
        }
        TempDir d;
        const std::string dest = fetched_before(repo, d);
        ASSERT_FALSE(dest.empty());
        change_by_hand(dest);
        RunAs how;
        if (c.closed != nullptr) how.as = as;
        TempDir bin;
        if (c.command != nullptr) how.path_first = failing_command(bin, c.command, c.at);
        if (c.no_exchange) how.as = {"/usr/bin/env", preload_asan_options(), std::string("LD_PRELOAD=") + OCIFMAP_RENAME_FLAGS_REFUSED};
        const std::map<std::string, std::string> before = tree_of(d.path());
        if (c.closed != nullptr) fs::permissions(d.path() + "/" + c.closed, fs::perms(0555));
        const Result r = fetch(repo, dest, how);
        if (c.closed != nullptr) fs::permissions(d.path() + "/" + c.closed, fs::perms(0755));
        EXPECT_EQ(1, r.rc) << r.out << r.err;
        EXPECT_EQ("", r.out);
        ASSERT_EQ(1u, lines_of(r.err).size()) << r.err;
        EXPECT_EQ(0u, r.err.find("fetch-models: ")) << r.err;
        EXPECT_NE(std::string::npos, r.err.find(c.says)) << r.err;
        EXPECT_EQ(before, tree_of(d.path()));
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// bash ignores SIGQUIT until the script traps it, while the programs it runs do not: one sent to the process group
// before the traps may end any of them.  The script finds its own kit with no program run, so it never goes on
// without its traps: with a dirname first in PATH that sends SIGQUIT to the script's process group (the script's
// first one runs once the traps are set), the script ends by its trap, status 131, DIR as it was and nothing of
// the script's in TMPDIR.
TEST(FetchModels, SigquitFromAProgramItRunsEndsTheScriptByItsTrap) {
    OCIFMAP_NEED_MODELS();
    TempDir top;
    const std::string repo = make_repository(top);
    TempDir d, tmpdir, bin;
    const std::string dest = d.path() + "/models/openconfig";
    const Result first = fetch(repo, dest);
    ASSERT_EQ(0, first.rc) << first.out << first.err;
    change_by_hand(dest);
    bin.program("dirname", "#!/bin/sh\nulimit -c 0\nkill -QUIT 0\n");
    const std::map<std::string, std::string> before = tree_of(d.path());
    pid_t pid = -1;
    {
        const ScopedEnv models_source("OCIFMAP_MODELS_SOURCE", repo.c_str());
        const ScopedEnv tmp_env("TMPDIR", tmpdir.path().c_str());
        const ScopedEnv path_env("PATH", path_with(bin.path()).c_str());
        pid = ocifmaptest::start_in_group(fetch_command(dest, {}));
    }
    ASSERT_LT(0, pid);
    int status = 0;
    ASSERT_TRUE(ocifmaptest::wait_within(pid, std::chrono::seconds(60), status)) << "the script hangs";
    EXPECT_TRUE(ocifmaptest::group_ends(pid, std::chrono::seconds(10))) << "processes of the script's are left";
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(131, WEXITSTATUS(status));
    EXPECT_EQ(before, tree_of(d.path()));
    EXPECT_EQ(std::set<std::string>{}, names_in(tmpdir.path()));
}

// A source whose modules libyang refuses replaces nothing: the copy made is loaded as ocifmap loads it before DIR
// is touched, and its fault is said in one line naming the source, exit 1, DIR (an earlier fetch's copy) as it was
// and nothing of the script's beside it.
TEST(FetchModels, ASourceWhoseModelsDoNotLoadReplacesNothing) {
    OCIFMAP_NEED_MODELS();
    struct Case {
        const char *name;
        const char *file;  // below the repository
        const char *from, *to;
        const char *says;  // in the line
    };
    const Case cases[] = {
        {"a statement libyang does not know in a module mapped", "release/models/lacp/openconfig-lacp.yang",
         "  namespace ", "  bogus-statement;\n  namespace ", "Invalid character sequence \"bogus-statement\""},
        {"an imported module that does not parse", "third_party/ietf/ietf-interfaces.yang", "  namespace ",
         "  namespace-of-mine \"x\";\n  namespace ", "Parsing module \"ietf-interfaces\" failed."},
        {"an augment of a node not there", "release/models/if/openconfig-if-aggregate.yang",
         "  // typedef statements", "  augment \"/oc-if:interfaces/oc-if:no-such\" { leaf zz { type string; } }\n",
         "Augment target node \"/oc-if:interfaces/oc-if:no-such\" from module \"openconfig-if-aggregate\" was not found."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir top;
        const std::string repo = make_repository(top);
        TempDir d;
        const std::string dest = fetched_before(repo, d);
        ASSERT_FALSE(dest.empty());
        change_by_hand(dest);
        edit_file(fs::path(repo) / c.file, c.from, c.to);
        const std::map<std::string, std::string> before = tree_of(d.path());
        const Result r = fetch(repo, dest);
        EXPECT_EQ(1, r.rc) << r.out << r.err;
        EXPECT_EQ("", r.out);
        ASSERT_EQ(1u, lines_of(r.err).size()) << r.err;
        EXPECT_EQ(0u, r.err.find("fetch-models: " + repo + " gives models that do not load: published models not loaded: "))
            << r.err;
        EXPECT_NE(std::string::npos, r.err.find(c.says)) << r.err;
        EXPECT_NE(std::string::npos, r.err.find("; nothing installed\n")) << r.err;
        EXPECT_EQ(before, tree_of(d.path()));
    }
}

// The revisions of the modules mapped are taken as the lookup reads them: the latest revision statement, any
// quoting, with comments and descriptions passed over.  A source holding the release's revisions written so is
// installed (a newer one single-quoted is refused: ASourceOfOtherRevisionsOrWithoutTheModulesInstallsNothing).
TEST(FetchModels, RevisionsAreReadAsTheLookupReadsThem) {
    OCIFMAP_NEED_MODELS();
    struct Case {
        const char *name;
        const char *from, *to;  // in openconfig-lacp
    };
    const Case cases[] = {
        {"the latest revision single-quoted", "revision \"2026-04-09\"", "revision '2026-04-09'"},
        {"a later revision line in the module's description", "\"This module describes configuration",
         "\"This module describes,\n  revision 2099-01-01;\n  configuration"},
        {"a later revision statement in a block comment", "oc-ext:openconfig-version",
         "/*\n  revision \"2099-01-01\" {\n    description \"not yet\";\n  }\n*/\noc-ext:openconfig-version"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir top;
        const std::string repo = make_repository(top);
        const fs::path lacp = fs::path(repo) / "release/models/lacp/openconfig-lacp.yang";
        edit_file(lacp, c.from, c.to);
        TempDir d;
        const std::string dest = d.path() + "/models/openconfig";
        const Result r = fetch(repo, dest);
        EXPECT_EQ(0, r.rc) << r.out << r.err;
        EXPECT_EQ(fetched_message(dest), r.out);
        EXPECT_EQ("", r.err);
        EXPECT_EQ(read_text(lacp), read_text(dest + "/openconfig-lacp.yang"));
    }
}

// make deps (run by make test and make demo) goes on without the models exactly where the fetch downloads nothing
// (its status 3), and stops on any other failure of it; make bench-e2e, which needs them, stops there too.  Run
// on a build directory of the test's own where no models are found: a CMake project with an ocifmap-models target
// that builds nothing, its command the real one but for the lookup, which finds nothing; make deps' configure
// step and bench-e2e's build and packages are not run (-o, SETUP=true).
TEST(FetchModels, MakeGoesOnWithoutTheModelsOnlyWhereNothingIsDownloaded) {
    for (const char *tool : {"/usr/bin/make", "/usr/bin/cmake", "/usr/bin/ninja"})
        if (access(tool, X_OK) != 0) GTEST_SKIP() << "no " << tool;
    TempDir top;
    const std::string build = top.path() + "/build";
    fs::create_directories(top.path() + "/project");
    std::ofstream(top.path() + "/project/CMakeLists.txt")
        << "cmake_minimum_required(VERSION 3.13)\nproject(stub NONE)\nadd_custom_target(ocifmap-models)\n";
    const Result configured = ocifmaptest::run_program(
        "/usr/bin/cmake", {"-S", top.path() + "/project", "-B", build, "-G", "Ninja"});
    ASSERT_EQ(0, configured.rc) << configured.out << configured.err;
    fs::create_directories(build + "/ocifmap");
    (void)top.program("build/ocifmap/ocifmap-models",
                      std::string("#!/bin/sh\n"
                                  "[ $# -gt 0 ] || { echo 'published models not found: none here' >&2; exit 1; }\n"
                                  "exec '") +
                          OCIFMAP_MODELS_BIN + "' \"$@\"\n");
    const std::string nothing = refused_url(), not_there = top.path() + "/no-such.tar.gz";
    const std::string no_tarball = top.write("public.tar.gz", "no tarball\n");
    const std::string nothing_line =
        "fetch-models: nothing downloaded from " + nothing + " (no network?): the published models are not fetched\n";
    struct Case {
        const char *name;
        std::vector<std::string> args;
        std::string source;
        int rc;
        std::string says;  // in make's stderr
    };
    const std::vector<Case> cases = {
        {"make deps, nothing downloaded", {"-o", "configure", "deps", "BUILD=" + build}, nothing, 0, nothing_line},
        {"make deps, a local source not there",
         {"-o", "configure", "deps", "BUILD=" + build},
         not_there,
         2,
         "fetch-models: nothing fetched from " + not_there + ": no such file or directory\n"},
        {"make deps, a source that is no tarball",
         {"-o", "configure", "deps", "BUILD=" + build},
         no_tarball,
         2,
         "fetch-models: " + no_tarball + " is no tarball of the OpenConfig public repository\n"},
        {"make bench-e2e, nothing downloaded",
         {"-o", "bench-release", "bench-e2e", "BENCH_BUILD=" + build, "SETUP=true"},
         nothing,
         2,
         nothing_line},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv source("OCIFMAP_MODELS_SOURCE", c.source.c_str());
        const ScopedEnv models("OCIFMAP_MODELS", nullptr);
        const ScopedEnv makeflags("MAKEFLAGS", nullptr), gnumakeflags("GNUMAKEFLAGS", nullptr),
            mflags("MFLAGS", nullptr), makelevel("MAKELEVEL", nullptr);
        const Result r = ocifmaptest::run_program("/usr/bin/make", c.args, OCIFMGR_SOURCE_DIR);
        EXPECT_EQ(c.rc, r.rc) << r.out << r.err;
        EXPECT_NE(std::string::npos, r.err.find(c.says)) << r.err;
        EXPECT_EQ(std::string::npos, r.err.find("bench-e2e.sh")) << "the benchmark ran: " << r.err;
        EXPECT_FALSE(fs::exists(build + "/models")) << "nothing laid down";
    }
}

// A DIR (or a source) named with a leading dash, run from the directory that holds it, is a name like any other:
// laid down, then replaced by the next fetch (no command takes it for an option, find for an expression).
TEST(FetchModels, ADirectoryNamedWithADashIsLaidDownAndReplacedLikeAnyOther) {
    OCIFMAP_NEED_MODELS();
    struct Case {
        const char *into;    // relative to the directory the script runs in
        const char *source;  // an unpacked copy, there; or none: the repository's absolute path
    };
    const Case cases[] = {
        {"-new", nullptr},
        {"--into", nullptr},
        {"-models/-openconfig", nullptr},
        {"-new", "-public"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.into) + " from " + (c.source != nullptr ? c.source : "an absolute path"));
        TempDir top;
        const std::string repo = make_repository(top);
        TempDir d;
        std::string source = repo;
        if (c.source != nullptr) {
            fs::rename(repo, d.path() + "/" + c.source);
            source = c.source;
        }
        RunAs how;
        how.cwd = d.path();
        const Result first = fetch(source, c.into, how);
        ASSERT_EQ(0, first.rc) << first.out << first.err;
        EXPECT_EQ(fetched_message(c.into), first.out);
        change_by_hand(d.path() + "/" + c.into);
        const Result again = fetch(source, c.into, how);
        EXPECT_EQ(0, again.rc) << again.out << again.err;
        EXPECT_EQ(fetched_message(c.into), again.out);
        EXPECT_EQ("", again.err);
        std::map<std::string, std::string> got = tree_of(d.path());
        EXPECT_EQ(1u, got.erase(std::string(c.into) + "/" + kRecord));
        std::map<std::string, std::string> want = release_copy(c.into);
        for (fs::path up = fs::path(c.into).parent_path(); !up.empty(); up = up.parent_path()) want[up] = "directory";
        if (c.source != nullptr) {
            std::erase_if(got, [&](const auto &e) { return e.first.rfind(c.source, 0) == 0; });
        }
        EXPECT_EQ(want, got);
    }
}

// What the fetch lays down is readable by all, whatever the umask it runs under and the modes of the source's
// files: DIR and the parents it makes 0755, its files 0644 (under umask 077 they were 0700 and 0600, which a
// service user cannot read).
TEST(FetchModels, TheCopyIsReadableByAllWhateverTheUmask) {
    OCIFMAP_NEED_MODELS();
    struct Case {
        const char *umask;
        fs::perms source_files;
    };
    const Case cases[] = {
        {"077", fs::perms(0644)},
        {"027", fs::perms(0600)},
        {"000", fs::perms(0755)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("umask ") + c.umask);
        TempDir top;
        const std::string repo = make_repository(top);
        for (const auto &e : fs::recursive_directory_iterator(repo))
            if (e.is_regular_file()) fs::permissions(e.path(), c.source_files);
        TempDir d;
        const std::string dest = d.path() + "/shared/models/openconfig";
        RunAs how;
        how.as = {"/bin/sh", "-c", std::string("umask ") + c.umask + " && exec \"$0\" \"$@\""};
        const Result r = fetch(repo, dest, how);
        ASSERT_EQ(0, r.rc) << r.out << r.err;
        std::map<std::string, std::string> modes, want;
        for (const auto &e : fs::recursive_directory_iterator(d.path())) {
            const bool dir = e.is_directory();
            std::ostringstream mode;
            mode << std::oct << static_cast<unsigned>(e.status().permissions());
            modes[fs::relative(e.path(), d.path())] = mode.str();
            want[fs::relative(e.path(), d.path())] = dir ? "755" : "644";
        }
        EXPECT_EQ(loaded_files().size() + 2 + 3, modes.size()) << "the modules, the LICENSE, the record, three directories";
        EXPECT_EQ(want, modes);
    }
}

// DIR's path is judged whole by the place rule before anything is made: every directory on it (DIR too where it
// is there, else up to the nearest directory above it that is there) and every link met on the way must be the
// user's or root's, and a directory others than its owner may write sticky; else the fetch is refused in one line
// naming what does not pass, exit 2, nothing made or changed (the staged copy was swapped by a watcher of
// nobody's through a link of theirs on the path, and below a parent of root's inside their directory, where only
// the parent was looked at).  A sticky directory open to all, and a link of the user's, do.  Another user's names
// are made as root (nobody's, 65534); as a user those cases are passed over.
TEST(FetchModels, ADirectoryWhosePathAnotherUserCouldChangeIsRefused) {
    OCIFMAP_NEED_MODELS();
    TempDir top;
    const std::string repo = make_repository(top);
    struct Made {
        const char *path;  // below the test's directory
        mode_t mode;       // a directory's; 0: a link to target
        bool nobodys;
        const char *target = "";
    };
    struct Case {
        const char *name;
        std::vector<Made> made;
        const char *dir;   // DIR below the test's directory
        bool fetched;      // DIR an earlier fetch's copy
        bool dir_nobodys;  // ... given to nobody
        const char *why;   // after "fetch-models: DIR will not do: D/"; none: installed
    };
    const Case cases[] = {
        {"a parent others may write", {{"shared", 0777, false}}, "shared/openconfig", false, false,
         "shared may be written by others and is not sticky"},
        {"a parent its group may write", {{"shared", 0775, false}}, "shared/openconfig", false, false,
         "shared may be written by others and is not sticky"},
        {"a parent to be made in a directory others may write", {{"shared", 0757, false}}, "shared/models/openconfig",
         false, false, "shared may be written by others and is not sticky"},
        {"a parent another user owns", {{"shared", 0755, true}}, "shared/openconfig", false, false,
         "shared is owned by nobody"},
        {"a parent to be made in a directory another user owns", {{"shared", 0755, true}}, "shared/models/openconfig",
         false, false, "shared is owned by nobody"},
        {"a parent of root's in a directory another user owns", {{"shared", 0755, true}, {"shared/models", 0755, false}},
         "shared/models/openconfig", false, false, "shared is owned by nobody"},
        {"a link of another user's on the path", {{"real", 0755, false}, {"shared", 0, true, "real"}},
         "shared/openconfig", false, false, "shared, a link, is owned by nobody"},
        {"a link on the path to a directory others may write", {{"real", 0777, false}, {"shared", 0, false, "real"}},
         "shared/openconfig", false, false, "real may be written by others and is not sticky"},
        {"DIR an earlier fetch's, given to another user", {{"shared", 0755, false}}, "shared/openconfig", true, true,
         "shared/openconfig is owned by nobody"},
        {"a sticky parent open to all", {{"shared", 01777, false}}, "shared/openconfig", false, false, nullptr},
        {"a link of the user's on the path", {{"real", 0755, false}, {"shared", 0, false, "real"}}, "shared/openconfig",
         true, false, nullptr},
    };
    std::string skipped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool nobodys = c.dir_nobodys;
        for (const Made &m : c.made) nobodys = nobodys || m.nobodys;
        if (nobodys && geteuid() != 0) {
            skipped = "another user's names are made as root only";
            continue;
        }
        TempDir d;
        const std::string base = fs::canonical(d.path()).string(), dest = base + "/" + c.dir;
        for (const Made &m : c.made) {
            const std::string at = base + "/" + m.path;
            if (m.mode == 0) {
                fs::create_symlink(m.target, at);
            } else {
                fs::create_directory(at);
                fs::permissions(at, fs::perms(m.mode));
            }
            if (m.nobodys) {
                ASSERT_EQ(0, lchown(at.c_str(), 65534, 65534));
            }
        }
        if (c.fetched) {
            const Result first = fetch(repo, dest);
            ASSERT_EQ(0, first.rc) << first.out << first.err;
            change_by_hand(dest);
            if (c.dir_nobodys) {
                ASSERT_EQ(0, chown(dest.c_str(), 65534, 65534));
            }
        }
        const std::map<std::string, std::string> before = tree_of(d.path());
        const Result r = fetch(repo, dest);
        if (c.why == nullptr) {
            EXPECT_EQ(0, r.rc) << r.out << r.err;
            EXPECT_EQ(fetched_message(dest), r.out);
            continue;
        }
        EXPECT_EQ(2, r.rc) << r.out << r.err;
        EXPECT_EQ("", r.out);
        EXPECT_EQ("fetch-models: " + dest + " will not do: " + base + "/" + c.why +
                      " (another user could change what the fetch stages there): nothing changed\n",
                  r.err);
        EXPECT_EQ(before, tree_of(d.path()));
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// ocifmap-models --exchange NEW DIR puts NEW in DIR's place in one step: where DIR is there the two names are
// exchanged (NEW then holds DIR's earlier content), where it is not NEW is renamed to it; a NEW not there, or a
// file system that does not do it (renameat2 with a flag refused: shim/rename_flags_refused.cpp), is said in one
// line, exit 1, nothing changed.
TEST(FetchModels, TheExchangeCommandPutsADirectoryInAnothersPlaceInOneStep) {
    struct Case {
        const char *name;
        bool fresh, place;  // NEW, DIR there (each a directory holding a file of its name)
        bool refused;       // the file system does not do it
        int rc;
        const char *says;   // stderr after "ocifmap-models: cannot put NEW in DIR's place: "
        std::set<std::string> in_new, in_dir;  // what NEW and DIR hold after it ("-": not there)
    };
    const Case cases[] = {
        {"DIR there", true, true, false, 0, "", {"old"}, {"new"}},
        {"DIR not there", true, false, false, 0, "", {"-"}, {"new"}},
        {"NEW not there", false, true, false, 1, "No such file or directory", {"-"}, {"old"}},
        {"a file system that does not exchange two names", true, true, true, 1,
         "the file system does not exchange two names in one step", {"new"}, {"old"}},
        {"a file system that does not rename without replacing", true, false, true, 1,
         "the file system does not rename without replacing", {"new"}, {"-"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        const std::string fresh = d.path() + "/new", place = d.path() + "/dir";
        if (c.fresh) {
            fs::create_directory(fresh);
            std::ofstream(fresh + "/new") << "";
        }
        if (c.place) {
            fs::create_directory(place);
            std::ofstream(place + "/old") << "";
        }
        std::vector<std::string> command{"/usr/bin/env"};
        if (c.refused)
            command.insert(command.end(),
                           {preload_asan_options(), std::string("LD_PRELOAD=") + OCIFMAP_RENAME_FLAGS_REFUSED});
        command.insert(command.end(), {OCIFMAP_MODELS_BIN, "--exchange", fresh, place});
        const Result r =
            ocifmaptest::run_program(command[0], std::vector<std::string>(command.begin() + 1, command.end()));
        EXPECT_EQ(c.rc, r.rc) << r.err;
        EXPECT_EQ(c.rc == 0 ? "" : "ocifmap-models: cannot put " + fresh + " in " + place + "'s place: " + c.says + "\n",
                  r.err);
        EXPECT_EQ("", r.out);
        auto held = [](const std::string &dir) {
            return fs::exists(fs::symlink_status(dir)) ? names_in(dir) : std::set<std::string>{"-"};
        };
        EXPECT_EQ(c.in_new, held(fresh));
        EXPECT_EQ(c.in_dir, held(place));
    }
}

// DIR an earlier fetch laid down is never missing while the fetch replaces it: its record is there to a reader
// that looks again and again, from before the fetch to its end (between the two renames that replaced it, DIR
// was not there).
TEST(FetchModels, TheDirectoryIsNeverMissingWhileItIsReplaced) {
    OCIFMAP_NEED_MODELS();
    TempDir top;
    const std::string repo = make_repository(top);
    TempDir d;
    const std::string dest = fetched_before(repo, d);
    ASSERT_FALSE(dest.empty());
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        std::atomic<bool> done{false};
        long looks = 0, missing = 0;
        std::thread reader([&] {
            while (!done.load()) {
                ++looks;
                if (access((dest + "/" + kRecord).c_str(), F_OK) != 0) ++missing;
            }
        });
        const Result r = fetch(repo, dest);
        done.store(true);
        reader.join();
        EXPECT_EQ(0, r.rc) << r.out << r.err;
        EXPECT_LT(0, looks);
        EXPECT_EQ(0, missing) << "of " << looks << " looks, " << missing << " found no " << kRecord;
    }
}

// Which release typed a read's answer: "numbers" where every mtu and system-priority is a JSON number (the
// release as published), "strings" where every one is a string (the other release), "mixed" or "none" else.
std::string typed_by(const std::string &answer) {
    size_t numbers = 0, strings = 0;
    for (const char *leaf : {"\"mtu\": ", "\"system-priority\": "}) {
        for (size_t at = answer.find(leaf); at != std::string::npos; at = answer.find(leaf, at + 1)) {
            const char c = answer[at + strlen(leaf)];
            (c == '"' ? strings : numbers) += 1;
        }
    }
    if (numbers + strings == 0) return "none";
    return strings == 0 ? "numbers" : numbers == 0 ? "strings" : "mixed";
}

// Reads that run while a fetch replaces their models directory, again and again, with a release and another of
// the same files and revisions (mtu and the LACP system-priority typed string there), are each typed by one
// release, and none fails or warns: never the old openconfig-interfaces beside the new openconfig-lacp, never a
// file of either said missing.  The readers are a loop of ocifmap reads in a shell of their own, stopped by a
// file.
TEST(FetchModels, ReadsWhileTheModelsAreReplacedAreTypedByOneReleaseEach) {
    OCIFMAP_NEED_MODELS();
    TempDir published, other;
    const std::string repo_a = make_repository(published);
    const std::string repo_b = make_repository(other);
    const fs::path models_b = fs::path(repo_b) / "release/models";
    for (const auto &[file, leaf] : {std::pair{"interfaces/openconfig-interfaces.yang", "leaf mtu {\n      type uint16;"},
                                     std::pair{"lacp/openconfig-lacp.yang", "leaf system-priority {\n      type uint16;"}}) {
        const std::string from = leaf;
        std::string to = from;
        to.replace(to.find("uint16"), 6, "string");
        edit_file(models_b / file, from, to);
    }
    TempDir d, loop;
    const std::string dest = fetched_before(repo_a, d);
    ASSERT_FALSE(dest.empty());
    // What a read says besides its answer (its notes), the same whichever release types it.
    const Result alone = ocifmaptest::run_program(
        OCIFMAP_BIN, {"--models", dest, "read", "examples/read-interface-config.json"}, OCIFMGR_SOURCE_DIR);
    ASSERT_EQ(0, alone.rc) << alone.err;
    ASSERT_EQ("numbers", typed_by(alone.out));
    constexpr int kReaders = 4;
    const std::string script =
        "i=0; while [ ! -e \"$1/stop\" ]; do i=$((i + 1)); \"$2\" --models \"$3\" read "
        "examples/read-interface-config.json >\"$1/out.$4.$i\" 2>\"$1/err.$4.$i\"; echo $? >\"$1/rc.$4.$i\"; done";
    std::vector<pid_t> readers;
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    for (int n = 0; n < kReaders; ++n)
        readers.push_back(ocifmaptest::start_program(
            "/bin/sh", {"-c", script, "sh", loop.path(), OCIFMAP_BIN, dest, std::to_string(n)}, OCIFMGR_SOURCE_DIR,
            null, null, null));
    close(null);
    std::vector<Result> fetches;
    for (int round = 0; round < 6; ++round) fetches.push_back(fetch(round % 2 == 0 ? repo_b : repo_a, dest));
    std::ofstream(loop.path() + "/stop") << "";
    for (const pid_t pid : readers) {
        int status = 0;
        EXPECT_TRUE(pid > 0 && ocifmaptest::wait_within(pid, std::chrono::seconds(60), status));
    }
    for (const Result &r : fetches) EXPECT_EQ(0, r.rc) << r.out << r.err;
    std::map<std::string, size_t> seen;  // the release of each answer, and how many
    size_t reads = 0;
    for (const std::string &name : names_in(loop.path())) {
        if (name.rfind("rc.", 0) != 0) continue;
        ++reads;
        const std::string run = name.substr(3);
        const std::string rc = read_text(loop.path() + "/rc." + run), err = read_text(loop.path() + "/err." + run);
        const std::string typed = typed_by(read_text(loop.path() + "/out." + run));
        EXPECT_EQ("0\n", rc) << "read " << run << ": " << err;
        EXPECT_EQ(alone.err, err) << "read " << run;
        EXPECT_NE("mixed", typed) << "read " << run;
        ++seen[typed];
    }
    EXPECT_LT(0u, seen["numbers"]) << reads << " reads";
    EXPECT_LT(0u, seen["strings"]) << reads << " reads";
    EXPECT_EQ(reads, seen["numbers"] + seen["strings"]);
    std::cout << reads << " reads: " << seen["numbers"] << " of the release, " << seen["strings"]
              << " of the other\n";
}

// A command cp first in PATH that logs its arguments, one a line, to LOG beside it, and runs /bin/cp.
std::string logging_cp(const TempDir &bin) {
    (void)bin.program("cp", "#!/bin/sh\nprintf '%s\\n' \"$@\" >>\"$0.log\"\nexec /bin/cp \"$@\"\n");
    return bin.path();
}

// The script's work directory (where a tarball is copied and unpacked) is made in the temporary place
// (scripts/own-dir.sh): TMPDIR where no other user can rename or replace what is made there, else /tmp; never
// in another user's TMPDIR, nor in one others may write without the sticky bit, which could swap what the
// script unpacks (a root fetch installed another user's module that way).  It is seen through the copy of the
// tarball into it (cp logged), and is gone at the end.  TMPDIR of another user's is made as root; as a user
// that case is passed over.
TEST(FetchModels, TheWorkDirectoryIsMadeWhereNoOtherUserCanSwapIt) {
    OCIFMAP_NEED_MODELS();
    TempDir top;
    make_repository(top);
    const std::string tarball = make_tarball(top);
    struct Case {
        const char *name;
        fs::perms mode;  // of TMPDIR
        bool nobodys;    // TMPDIR is nobody's
        bool taken;      // the work directory is made in TMPDIR, else in /tmp
    };
    const Case cases[] = {
        {"a TMPDIR of the user's", fs::perms(0700), false, true},
        {"a sticky TMPDIR open to all", fs::perms(01777), false, true},
        {"a TMPDIR others may write without the sticky bit", fs::perms(0777), false, false},
        {"a TMPDIR of another user's", fs::perms(0755), true, false},
        {"a sticky TMPDIR of another user's, open to all", fs::perms(01777), true, false},
    };
    std::string skipped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.nobodys && geteuid() != 0) {
            skipped = "another user's TMPDIR is made as root only";
            continue;
        }
        TempDir tmpdir, bin, d;
        fs::permissions(tmpdir.path(), c.mode);
        if (c.nobodys) {
            ASSERT_EQ(0, chown(tmpdir.path().c_str(), 65534, 65534));
        }
        const std::string dest = d.path() + "/models/openconfig";
        RunAs how;
        how.path_first = logging_cp(bin);
        Result r;
        {
            const ScopedEnv tmp_env("TMPDIR", tmpdir.path().c_str());
            r = fetch(tarball, dest, how);
        }
        EXPECT_EQ(0, r.rc) << r.out << r.err;
        const std::vector<std::string> logged = lines_of(read_text(bin.path() + "/cp.log"));
        ASSERT_LE(3u, logged.size()) << "cp -- TARBALL WORK/public.tar.gz first";
        EXPECT_EQ("--", logged[0]);
        EXPECT_EQ(tarball, logged[1]);
        const fs::path work = fs::path(logged[2]).parent_path();
        EXPECT_EQ(c.taken ? fs::canonical(tmpdir.path()) : fs::path("/tmp"), work.parent_path());
        EXPECT_EQ(0u, work.filename().string().rfind("fetch-models.", 0)) << work;
        EXPECT_FALSE(fs::exists(fs::symlink_status(work))) << work << " is left";
        EXPECT_EQ(std::set<std::string>{}, names_in(tmpdir.path()));
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// A signal sent to the script's whole process group at once after it starts, or after a few short delays (while
// it looks at DIR's parent, makes its work directory, reads the source, makes its directory beside DIR), leaves
// nothing of the script's in TMPDIR or beside DIR, DIR as it was (an earlier fetch's copy; the release's once the
// new copy is in place), and the script's status 128+N: its traps (EXIT, HUP, INT, QUIT, TERM) know every name it
// makes before it is made.  (bash ignores QUIT until the script traps it: one that comes before leaves the run to
// its end, the release's copy in place.)  With mkdir slowed (a command first in PATH that makes the directory, then sleeps),
// the signal comes while a directory is made and mkdir has not returned.
TEST(FetchModels, ASignalToTheProcessGroupLeavesNothingBehind) {
    OCIFMAP_NEED_MODELS();
    TempDir top;
    const std::string repo = make_repository(top);
    // An earlier fetch's copy, changed by hand: DIR of every run.
    TempDir earlier;
    const Result first = fetch(repo, earlier.path() + "/openconfig");
    ASSERT_EQ(0, first.rc) << first.out << first.err;
    change_by_hand(earlier.path() + "/openconfig");
    TempDir slow_bin;
    (void)slow_bin.slowed("mkdir");
    struct Case {
        bool slow_mkdir;
        std::vector<int> delays_ms;
    };
    const Case cases[] = {
        {false, {0, 2, 10, 40, 100}},
        {true, {50, 150, 300}},
    };
    for (const Case &c : cases) {
        for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
            for (const int delay : c.delays_ms) {
                SCOPED_TRACE(std::string(strsignal(sig)) + " after " + std::to_string(delay) + " ms" +
                             (c.slow_mkdir ? ", mkdir slowed" : ""));
                TempDir tmpdir, d;
                const std::string dest = d.path() + "/models/openconfig";
                ocifmaptest::copy_tree(earlier.path() + "/openconfig", dest);
                const std::map<std::string, std::string> before = tree_of(d.path());
                ocifmaptest::GroupRun run;
                {
                    const ScopedEnv models_source("OCIFMAP_MODELS_SOURCE", repo.c_str());
                    const ScopedEnv tmp_env("TMPDIR", tmpdir.path().c_str());
                    const ScopedEnv path_env("PATH", path_with(c.slow_mkdir ? slow_bin.path() : "").c_str());
                    run =
                        ocifmaptest::signal_group_after(fetch_command(dest, {}), std::chrono::milliseconds(delay), sig);
                }
                ASSERT_FALSE(run.hung) << "the script hangs, running" << run.left << "; it said: " << run.err;
                ASSERT_LE(0, run.rc) << "the script could not be started";
                EXPECT_EQ("", run.left) << "processes of the script's are left";
                const int rc = run.rc;
                EXPECT_EQ(std::set<std::string>{}, names_in(tmpdir.path()));
                std::map<std::string, std::string> after = tree_of(d.path());
                const bool replaced = after != before;
                if (replaced) {
                    EXPECT_EQ(1u, after.erase("models/openconfig/" + kRecord)) << "DIR neither as it was nor the release's";
                    std::map<std::string, std::string> want = release_copy("models/openconfig");
                    want["models"] = "directory";
                    EXPECT_EQ(want, after);
                }
                // A fetch run to its end exits 0: with SIGQUIT, which bash ignores until the script traps it, and
                // with SIGINT, which bash 5.2 may lose where it comes while a command substitution is read.  Where
                // bash fails to parse the trap (trap_unparsed_by_bash) the status is 2, DIR still whole.
                if (run.ended_first) {  // a fast machine: the run ended before the signal was sent
                    EXPECT_TRUE(rc == 0 && replaced) << "exit status " << rc << "; it said: " << run.err;
                } else if (!((sig == SIGQUIT || sig == SIGINT) && rc == 0 && replaced) &&
                           !ocifmaptest::trap_unparsed_by_bash(run)) {
                    EXPECT_EQ(128 + sig, rc) << "it said: " << run.err;
                }
            }
        }
    }
}

}  // namespace
