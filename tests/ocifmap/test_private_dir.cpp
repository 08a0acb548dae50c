// The directory of the program's own in the temporary directory
// (ocifmap/models/private_dir.h): the rule of its place, judged on a table of owners
// and modes; where it is made, whatever TMPDIR's spelling; and that nothing
// of it is left, after its end, a write that fails part way or a signal.
#include <gtest/gtest.h>

#include <errno.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ocifmap_run.h"
#include "private_dir.h"

namespace {

namespace fs = std::filesystem;
using ocifmaptest::ScopedEnv;
using ocifmaptest::TempDir;

// Owners and modes by path, as the rule looks at them.
class TableNames final : public ocifmap::Names {
public:
    explicit TableNames(std::map<std::string, ocifmap::Ownership> names) : names_(std::move(names)) {}
    int look(const std::string &path, ocifmap::NameRecord &record) const override {
        const auto it = names_.find(path);
        if (it == names_.end()) return ENOENT;
        record = {it->second, {}};
        return 0;
    }
    int list(const std::string &, size_t, std::vector<std::string> &) const override { return ENOTDIR; }
    std::string user(uid_t uid) const override { return "user" + std::to_string(uid); }

private:
    std::map<std::string, ocifmap::Ownership> names_;
};

constexpr uid_t kUser = 1000;
constexpr uid_t kOther = 1001;
ocifmap::Ownership dir(uid_t uid, mode_t mode) { return {uid, 100, S_IFDIR | mode}; }

// A place counts where every directory on its real path is the user's or root's, and one its group or others may
// write is sticky: another user can neither rename nor replace what the user makes there.
TEST(TempPlaceRule, EveryDirectoryOnThePathIsTheUsersOrRootsAndSharedOnesAreSticky) {
    struct Case {
        const char *what;
        std::map<std::string, ocifmap::Ownership> names;
        const char *place;
        const char *why;  // "" counts
    } cases[] = {
        {"/tmp, root's and sticky", {{"/", dir(0, 0755)}, {"/tmp", dir(0, 01777)}}, "/tmp", ""},
        {"the user's own below root's", {{"/", dir(0, 0755)}, {"/home", dir(0, 0755)}, {"/home/u", dir(kUser, 0700)}},
         "/home/u", ""},
        {"the user's own, sticky and shared, below /tmp",
         {{"/", dir(0, 0755)}, {"/tmp", dir(0, 01777)}, {"/tmp/u", dir(kUser, 01777)}}, "/tmp/u", ""},
        {"another user's, not shared",
         {{"/", dir(0, 0755)}, {"/tmp", dir(0, 01777)}, {"/tmp/o", dir(kOther, 0755)}}, "/tmp/o",
         "/tmp/o is owned by user1001"},
        {"another user's, sticky and shared",
         {{"/", dir(0, 0755)}, {"/tmp", dir(0, 01777)}, {"/tmp/o", dir(kOther, 01777)}}, "/tmp/o",
         "/tmp/o is owned by user1001"},
        {"another user's on the way",
         {{"/", dir(0, 0755)}, {"/srv", dir(kOther, 0755)}, {"/srv/u", dir(kUser, 0700)}}, "/srv/u",
         "/srv is owned by user1001"},
        {"the user's, that others may write without the sticky bit",
         {{"/", dir(0, 0755)}, {"/home", dir(0, 0755)}, {"/home/u", dir(kUser, 0777)}}, "/home/u",
         "/home/u may be written by others and is not sticky"},
        {"the user's, that its group may write without the sticky bit",
         {{"/", dir(0, 0755)}, {"/home", dir(0, 0755)}, {"/home/u", dir(kUser, 0770)}}, "/home/u",
         "/home/u may be written by others and is not sticky"},
        {"root's, shared without the sticky bit, on the way",
         {{"/", dir(0, 0755)}, {"/shared", dir(0, 0777)}, {"/shared/u", dir(kUser, 0700)}}, "/shared/u",
         "/shared may be written by others and is not sticky"},
        {"a name that is no directory",
         {{"/", dir(0, 0755)}, {"/f", {kUser, 100, S_IFREG | 0600}}}, "/f", "/f is no directory"},
        {"a name not there", {{"/", dir(0, 0755)}}, "/gone", "/gone: No such file or directory"},
        {"a relative path", {{"/", dir(0, 0755)}}, "tmp", "tmp is not an absolute path"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.why, ocifmap::temp_place_refused(c.place, kUser, TableNames(c.names)));
    }
}

// The names below dir, "" where it holds none or is not there.
std::string names_in(const std::string &dir) {
    std::string s;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        s += (s.empty() ? "" : " ") + it->path().filename().string();
    return s;
}

// The directories of a prefix of its own in /tmp (where a test's directory falls back to), removed.
std::string left_in_tmp(const std::string &prefix) {
    std::string s;
    for (const fs::directory_entry &e : fs::directory_iterator("/tmp")) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix + ".", 0) != 0) continue;
        s += name + " ";
        std::error_code ec;
        fs::remove_all(e.path(), ec);
    }
    return s;
}

// A prefix no other test or program uses, so that /tmp can be looked at for it.
std::string own_prefix() { return "ocifmap-test-private-" + std::to_string(getpid()); }

// The directory is made in TMPDIR's real path whatever its spelling (a trailing slash, a doubled one, a link), so
// that a file read there is named by a path that is so; its mode is 0700, its files' 0600 with their bytes; and
// none of it is left once it goes.
TEST(PrivateDir, IsMadeInTmpdirsRealPathAndGoesWhole) {
    TempDir tmp;
    const std::string real = fs::canonical(tmp.path()).string();
    fs::create_directory_symlink(real, tmp.path() + "/link");
    fs::create_directory(tmp.path() + "/place");
    const std::string place = real + "/place";
    for (const std::string &spelt : {place, place + "/", "/" + place, tmp.path() + "/link/place"}) {
        SCOPED_TRACE(spelt);
        const ScopedEnv env("TMPDIR", spelt.c_str());
        ocifmap::PrivateDir d;
        ASSERT_EQ("", d.make("zz", {{"a.yang", "module a {}"}, {"b@2020-01-01.yang", ""}}));
        EXPECT_EQ(place, fs::path(d.path()).parent_path().string());
        EXPECT_EQ(0u, fs::path(d.path()).filename().string().rfind("zz.", 0)) << d.path();
        EXPECT_EQ(fs::perms(0700), fs::status(d.path()).permissions());
        EXPECT_EQ(fs::perms(0600), fs::status(d.path() + "/a.yang").permissions());
        EXPECT_EQ("module a {}", ocifmaptest::slurp(d.path() + "/a.yang"));
        EXPECT_EQ(0u, fs::file_size(d.path() + "/b@2020-01-01.yang"));
        d.remove();
        EXPECT_EQ("", d.path());
        EXPECT_EQ("", names_in(place));
    }
}

// A TMPDIR that does not count (another user's, one its group or others may write without the sticky bit) or is
// not there is passed over for /tmp, and left as it was.
TEST(PrivateDir, ATmpdirThatDoesNotCountIsPassedOverForTmp) {
    TempDir tmp;
    const std::string prefix = own_prefix();
    struct Case {
        const char *what;
        const char *below;
        mode_t mode;
        bool nobodys;  // given to nobody (as root only)
    } cases[] = {
        {"not there", "gone", 0, false},
        {"others may write it, not sticky", "shared", 0777, false},
        {"its group may write it, not sticky", "group", 0770, false},
        {"another user's", "nobodys", 0755, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string place = tmp.path() + "/" + c.below;
        if (c.mode != 0) {
            fs::create_directory(place);
            ASSERT_EQ(0, ::chmod(place.c_str(), c.mode));
        }
        if (c.nobodys) {
            if (geteuid() != 0) {
                std::cout << "skipped: another user's TMPDIR (needs root to give it to nobody)\n";
                continue;
            }
            ASSERT_EQ(0, ::chown(place.c_str(), 65534, 65534));
        }
        const ScopedEnv env("TMPDIR", place.c_str());
        ocifmap::PrivateDir d;
        ASSERT_EQ("", d.make(prefix, {{"a.yang", "x"}}));
        EXPECT_EQ("/tmp", fs::path(d.path()).parent_path().string());
        EXPECT_EQ("", names_in(place));
        d.remove();
        EXPECT_EQ("", left_in_tmp(prefix));
    }
}

// Runs body in a child with TMPDIR place; its status as waitpid gives it.
template <typename Body>
int in_child(const std::string &place, Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        (void)setenv("TMPDIR", place.c_str(), 1);
        struct rlimit none {0, 0};
        (void)setrlimit(RLIMIT_CORE, &none);  // SIGQUIT and SIGXFSZ dump no core
        body();
        _exit(0);
    }
    int status = 0;
    EXPECT_TRUE(ocifmaptest::wait_within(pid, std::chrono::seconds(60), status));
    return status;
}

// Its removal goes by the descriptors kept from its making, never by its path: where the directory is moved aside
// and a link put at its name, to a directory of someone's holding files of the same names, those files stay, and
// the program's own go from where its directory was moved (the link itself is no directory: it stays too).
TEST(PrivateDir, ItsRemovalFollowsNoLinkPutAtItsName) {
    TempDir tmp;
    fs::create_directory(tmp.path() + "/place");
    fs::create_directory(tmp.path() + "/theirs");
    tmp.write("theirs/a.yang", "kept");
    tmp.write("theirs/b.yang", "kept");
    const ScopedEnv env("TMPDIR", (tmp.path() + "/place").c_str());
    ocifmap::PrivateDir d;
    ASSERT_EQ("", d.make("zz", {{"a.yang", "x"}, {"b.yang", "y"}}));
    const std::string made = d.path();
    fs::rename(made, tmp.path() + "/aside");
    fs::create_directory_symlink(tmp.path() + "/theirs", made);
    d.remove();
    EXPECT_EQ("kept", ocifmaptest::slurp(tmp.path() + "/theirs/a.yang"));
    EXPECT_EQ("kept", ocifmaptest::slurp(tmp.path() + "/theirs/b.yang"));
    EXPECT_EQ("", names_in(tmp.path() + "/aside"));
    EXPECT_TRUE(fs::is_symlink(made));
}

// A signal that ends the program while the directory is there removes it first, then ends the program as the
// signal does (the exit status stays 128+N); one the program ignores stays ignored.
TEST(PrivateDir, ASignalThatEndsTheProgramLeavesNothing) {
    TempDir tmp;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ}) {
        SCOPED_TRACE(strsignal(sig));
        const int status = in_child(tmp.path(), [sig] {
            ocifmap::PrivateDir d;
            if (!d.make("zz", {{"a.yang", "x"}, {"b.yang", "y"}}).empty()) _exit(10);
            (void)kill(getpid(), sig);
            _exit(11);  // not reached
        });
        EXPECT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(sig, WTERMSIG(status));
        EXPECT_EQ("", names_in(tmp.path()));
    }
    const int status = in_child(tmp.path(), [&tmp] {
        (void)signal(SIGHUP, SIG_IGN);
        ocifmap::PrivateDir d;
        if (!d.make("zz", {{"a.yang", "x"}}).empty()) _exit(10);
        (void)kill(getpid(), SIGHUP);
        if (!fs::exists(d.path() + "/a.yang")) _exit(12);
        d.remove();
        if (!names_in(tmp.path()).empty()) _exit(13);
        _exit(0);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A write that fails part way (the file size limit: EFBIG where SIGXFSZ is ignored) leaves nothing, the file part
// written neither, in TMPDIR or in /tmp, which is tried next; the failure names both places and why.
TEST(PrivateDir, AWriteThatFailsPartWayLeavesNothing) {
    TempDir tmp;
    const std::string prefix = own_prefix();
    const std::string big(64 * 1024, 'x');
    const std::string said = tmp.write("said", "");
    const int status = in_child(tmp.path(), [&] {
        (void)signal(SIGXFSZ, SIG_IGN);
        struct rlimit small {8192, 8192};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(10);
        ocifmap::PrivateDir d;
        const std::string why = d.make(prefix, {{"a.yang", "x"}, {"big.yang", big}});
        struct rlimit any {RLIM_INFINITY, RLIM_INFINITY};
        (void)setrlimit(RLIMIT_FSIZE, &any);
        FILE *f = fopen(said.c_str(), "w");
        if (f != nullptr) (void)fputs(why.c_str(), f), (void)fclose(f);
        _exit(d.path().empty() ? 0 : 11);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ("TMPDIR " + tmp.path() + ": File too large; /tmp: File too large", ocifmaptest::slurp(said));
    EXPECT_EQ("said", names_in(tmp.path()));
    EXPECT_EQ("", left_in_tmp(prefix));
}

}  // namespace
