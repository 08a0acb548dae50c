// The scripts' own work directories (scripts/own-dir.sh), over a few cheap scripts run as the build and the
// Makefile run them: each makes its directory only in the temporary place, which the kit judges itself (the
// place rule: ScriptKit).  With TMPDIR a
// directory another user could swap what is made in for their own (another user's, sticky and open to all as
// /tmp is; one its group may write without the sticky bit), nothing is made in it while the script runs (watched
// with inotify: a directory made and removed again leaves no trace otherwise), and the script still passes, its
// directory made in /tmp and gone; with a TMPDIR of the user's own it works there.  A signal sent to the
// script's whole process group at a few short delays, with mkdir and mktemp slowed too (so that it comes while
// the directory is made), leaves nothing in TMPDIR.  Another user's TMPDIR is made as root; as a user that case is
// passed over.
#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ocifmap_run.h"

#ifndef OCIFMGR_LIBRARY
#define OCIFMGR_LIBRARY OCIFMGR_BINARY_DIR "/libocifmgr.so"
#endif

namespace {

namespace fs = std::filesystem;
using ocifmaptest::names_in;
using ocifmaptest::path_with;
using ocifmaptest::Result;
using ocifmaptest::ScopedEnv;
using ocifmaptest::TempDir;

// The names made in a directory while the object lives (made, or moved in), each with a "/" after it where it
// was a directory.
class MadeIn {
public:
    explicit MadeIn(const std::string &dir)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(fd_ < 0 ? -1 : inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MOVED_TO)) {}
    ~MadeIn() {
        if (fd_ >= 0) close(fd_);
    }
    MadeIn(const MadeIn &) = delete;
    MadeIn &operator=(const MadeIn &) = delete;
    bool watching() const { return watch_ >= 0; }
    // The names made so far; "(events lost)" among them where the queue overflowed.
    std::vector<std::string> names() {
        alignas(inotify_event) char buf[64 * 1024];
        for (;;) {
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buf + at);
                if ((e->mask & IN_Q_OVERFLOW) != 0) {
                    names_.push_back("(events lost)");
                } else if (e->len > 0) {
                    names_.push_back(std::string(e->name) + ((e->mask & IN_ISDIR) != 0 ? "/" : ""));
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return names_;
    }

private:
    int fd_;
    int watch_;
    std::vector<std::string> names_;
};

// The names of made that start with prefix.
std::vector<std::string> starting(const std::vector<std::string> &made, const std::string &prefix) {
    std::vector<std::string> out;
    for (const std::string &n : made)
        if (n.rfind(prefix, 0) == 0) out.push_back(n);
    return out;
}

std::string listed(const std::vector<std::string> &names) {
    std::string out;
    for (const std::string &n : names) out += " " + n;
    return out;
}

struct Script {
    const char *name;
    std::vector<std::string> command;  // the script and its arguments, run with /bin/bash
    const char *dir;                   // its work directory's name, before the part it picks
    const char *passes;                // a line of what it prints when it passes
};
void PrintTo(const Script &s, std::ostream *os) { *os << s.name; }

const std::string kScripts = std::string(OCIFMGR_SOURCE_DIR) + "/scripts/";

// The command line of a run with TMPDIR tmpdir (in the script's environment only: the test's own files stay in
// its own).
std::vector<std::string> command_of(const Script &s, const std::string &tmpdir) {
    std::vector<std::string> command{"/usr/bin/env", "TMPDIR=" + tmpdir, "/bin/bash"};
    command.insert(command.end(), s.command.begin(), s.command.end());
    return command;
}

Result run_script(const Script &s, const std::string &tmpdir) {
    const std::vector<std::string> command = command_of(s, tmpdir);
    return ocifmaptest::run_program(command[0], std::vector<std::string>(command.begin() + 1, command.end()));
}

// The golden script skips every case where no models are found (its status 77, saying why on its first line).
bool skipped_for_models(const Result &r) { return r.rc == 77 && r.out.rfind("SKIP: ", 0) == 0; }

class ScriptWorkDir : public ::testing::TestWithParam<Script> {};

TEST_P(ScriptWorkDir, NothingIsMadeInATmpdirOthersMayChange) {
    const Script &s = GetParam();
    struct Case {
        const char *name;
        fs::perms mode;  // of TMPDIR
        bool nobodys;    // TMPDIR is nobody's (65534)
        bool taken;      // the script works in TMPDIR, else in /tmp
    };
    const Case cases[] = {
        {"a TMPDIR of the user's", fs::perms(0700), false, true},
        {"a TMPDIR its group may write, not sticky", fs::perms(0770), false, false},
        {"a TMPDIR of another user's, sticky and open to all", fs::perms(01777), true, false},
    };
    std::string skipped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.nobodys && geteuid() != 0) {
            skipped = "another user's TMPDIR is made as root only";
            continue;
        }
        TempDir tmpdir;
        fs::permissions(tmpdir.path(), c.mode);
        if (c.nobodys) {
            ASSERT_EQ(0, chown(tmpdir.path().c_str(), 65534, 65534));
        }
        MadeIn in_tmpdir(tmpdir.path());
        MadeIn in_tmp("/tmp");
        ASSERT_TRUE(in_tmpdir.watching() && in_tmp.watching()) << strerror(errno);
        const Result r = run_script(s, tmpdir.path());
        if (skipped_for_models(r)) GTEST_SKIP() << r.out;
        EXPECT_EQ(0, r.rc) << r.out << r.err;
        EXPECT_NE(std::string::npos, r.out.find(s.passes)) << r.out;
        const std::vector<std::string> made = in_tmpdir.names();
        // The run's own among what others make in /tmp meanwhile: its name holds the script's pid.
        const std::vector<std::string> own =
            starting(in_tmp.names(), std::string(s.dir) + "." + std::to_string(r.pid) + ".");
        if (c.taken) {
            ASSERT_EQ(1u, made.size()) << "one directory of its own in TMPDIR:" << listed(made);
            EXPECT_EQ(0u, made[0].rfind(std::string(s.dir) + ".", 0)) << made[0];
            EXPECT_EQ('/', made[0].back()) << made[0];
            EXPECT_EQ(std::vector<std::string>{}, own) << "nothing of it in /tmp";
        } else {
            EXPECT_EQ(std::vector<std::string>{}, made) << "nothing made in TMPDIR";
            ASSERT_EQ(1u, own.size()) << "one directory of its own in /tmp:" << listed(own);
            EXPECT_EQ('/', own[0].back()) << own[0];
            EXPECT_FALSE(fs::exists(fs::symlink_status("/tmp/" + own[0].substr(0, own[0].size() - 1))))
                << own[0] << " is left in /tmp";
        }
        EXPECT_EQ(std::set<std::string>{}, names_in(tmpdir.path()));
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST_P(ScriptWorkDir, ASignalToTheProcessGroupLeavesNothingInTmpdir) {
    const Script &s = GetParam();
    {
        // A run to its end first: the golden script skips without the models, before it makes anything.
        TempDir tmpdir;
        const Result r = run_script(s, tmpdir.path());
        if (skipped_for_models(r)) GTEST_SKIP() << r.out;
        ASSERT_EQ(0, r.rc) << r.out << r.err;
    }
    // mkdir and mktemp made slow: the directory is made, then they sleep, so that a signal comes before they
    // return, while the script cannot know what they made unless it knew the name first.
    TempDir slow_bin;
    for (const char *maker : {"mkdir", "mktemp"}) (void)slow_bin.slowed(maker);
    const std::string slow_path = path_with(slow_bin.path());
    struct Timing {
        bool slow_makers;
        std::vector<int> delays_ms;
    };
    const Timing timings[] = {
        {false, {0, 5, 20, 60, 150}},
        {true, {60, 150}},
    };
    for (const Timing &t : timings) {
        for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
            for (const int delay : t.delays_ms) {
                SCOPED_TRACE(std::string(strsignal(sig)) + " after " + std::to_string(delay) + " ms" +
                             (t.slow_makers ? ", mkdir and mktemp slowed" : ""));
                TempDir tmpdir;
                ocifmaptest::GroupRun run;
                {
                    const ScopedEnv path_env("PATH", (t.slow_makers ? slow_path : path_with("")).c_str());
                    run = ocifmaptest::signal_group_after(command_of(s, tmpdir.path()),
                                                          std::chrono::milliseconds(delay), sig);
                }
                ASSERT_FALSE(run.hung) << "the script hangs, running" << run.left << "; it said: " << run.err;
                ASSERT_LE(0, run.rc) << "the script could not be started";
                EXPECT_EQ("", run.left) << "processes of the script's are left";
                EXPECT_EQ(std::set<std::string>{}, names_in(tmpdir.path()));
                // Its status is the signal's, or 0 where it ended first.  bash ignores QUIT until the script
                // traps it, while the programs it runs do not: one that comes before leaves any status.  bash
                // may fail to parse the trap (trap_unparsed_by_bash): nothing is left all the same.
                const int rc = run.rc;
                if (sig != SIGQUIT && !ocifmaptest::trap_unparsed_by_bash(run)) {
                    EXPECT_TRUE(rc == 128 + sig || rc == 0) << "exit status " << rc << "; it said: " << run.err;
                }
            }
        }
    }
}

// bash ignores SIGQUIT until the script traps it, while the programs it runs do not: one sent to the process group
// before the traps may end any of them.  So the script finds its own directory, and its kit there, with no
// program run: with dirname and basename first in PATH that end by SIGQUIT, it runs as it does.
TEST_P(ScriptWorkDir, ItsOwnDirectoryIsFoundWithNoProgramRun) {
    const Script &s = GetParam();
    TempDir quit_bin, tmpdir;
    for (const char *tool : {"dirname", "basename"})
        (void)quit_bin.program(tool, "#!/bin/sh\nulimit -c 0\nkill -QUIT $$\n");
    const ScopedEnv path_env("PATH", path_with(quit_bin.path()).c_str());
    const Result r = run_script(s, tmpdir.path());
    if (skipped_for_models(r)) GTEST_SKIP() << r.out;
    EXPECT_EQ(0, r.rc) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find(s.passes)) << r.out;
    EXPECT_EQ(std::set<std::string>{}, names_in(tmpdir.path()));
}

// The kit's walk of the directories missing on a path (own_missing) lists them from the root down and says the
// one above them that is there; it ends where dirname gives back the name it was given, as for a "." that cannot
// be looked at or a dirname that prints nothing (first in PATH here), instead of going round for good.
TEST(ScriptKit, TheWalkOfTheMissingDirectoriesEnds) {
    TempDir top, quiet_bin;
    (void)quiet_bin.program("dirname", "#!/bin/sh\nexit 0\n");
    struct Case {
        const char *name;
        std::string path;
        bool quiet_dirname;
        std::string out;  // the directories missing, a line each, then "there=DIR"
    };
    const Case cases[] = {
        {"an absolute path", top.path() + "/a/b", false,
         top.path() + "/a\n" + top.path() + "/a/b\nthere=" + top.path() + "\n"},
        {"a relative path", "a/b", false, "a\na/b\nthere=.\n"},
        {"a path that is there", top.path(), false, "there=" + top.path() + "\n"},
        {"a dirname that prints nothing", "a/b", true, "\na/b\nthere=\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv path_env("PATH", path_with(c.quiet_dirname ? quiet_bin.path() : "").c_str());
        const Result r = ocifmaptest::run_program(
            "/usr/bin/timeout",
            {"10", "/bin/bash", "-c",
             R"(. "$0"; own_missing m "$1"; printf '%s\n' ${m[@]+"${m[@]}"} "there=$own_there")",
             kScripts + "own-dir.sh", c.path},
            top.path());
        EXPECT_EQ(0, r.rc) << r.err << (r.rc == 124 ? " (the walk goes round)" : "");
        EXPECT_EQ(c.out, r.out);
    }
}

// The programs of the script's still running where a signal ends it (one bash started after the signal came
// missed it) are ended by its EXIT trap before its cleanup, which would otherwise wait for one writing into a
// pipe whose reader was never started: a program in the background, one in a subshell and a pipeline, all
// running when the script alone gets SIGTERM, are gone at once, and so is its directory.
TEST(ScriptKit, ASignalEndsEveryProgramTheScriptStillRuns) {
    TempDir bin, tmpdir;
    // The programs' own name, as /proc tells it: a link to sleep that only this test runs.
    const std::string sleeper = "kitsleep" + std::to_string(getpid() % 1000000);
    ASSERT_EQ(0, symlink("/bin/sleep", (bin.path() + "/" + sleeper).c_str())) << strerror(errno);
    const auto running = [&sleeper] { return static_cast<int>(ocifmaptest::running_named(sleeper).size()); };
    const auto within = [&](int want, std::chrono::milliseconds bound) {
        const auto until = std::chrono::steady_clock::now() + bound;
        int n = running();
        while (n != want && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            n = running();
        }
        return n;
    };
    const pid_t pid = ocifmaptest::start_in_group(
        {"/usr/bin/env", "TMPDIR=" + tmpdir.path(), "/bin/bash", "-c",
         R"(. "$0"; own_traps; own_temp_dir w kit
            "$1" 60 & ( "$1" 60; : ) & "$1" 60 | "$1" 60 &
            wait)",
         kScripts + "own-dir.sh", bin.path() + "/" + sleeper});
    ASSERT_LT(0, pid);
    EXPECT_EQ(4, within(4, std::chrono::seconds(10))) << "the script's programs did not start";
    (void)kill(pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(ocifmaptest::wait_within(pid, std::chrono::seconds(20), status)) << "the script hangs";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << "status " << status;
    EXPECT_EQ(0, within(0, std::chrono::seconds(5))) << "programs of the script's still run";
    EXPECT_EQ(std::set<std::string>{}, names_in(tmpdir.path()));
}

// A name the test lays out below a directory of its own: a directory ('d', of mode), a regular file ('f') or a
// link ('l' to target), nobody's (65534) where nobodys.
struct Made {
    const char *path;
    char kind;
    mode_t mode = 0700;
    bool nobodys = false;
    const char *target = "";
};

// Lays out made below base; false where a name cannot be made.
bool lay_out(const std::string &base, const std::vector<Made> &made) {
    for (const Made &m : made) {
        const std::string at = base + "/" + m.path;
        if (m.kind == 'd') {
            if (mkdir(at.c_str(), 0700) != 0 || chmod(at.c_str(), m.mode) != 0) return false;
        } else if (m.kind == 'f') {
            std::ofstream(at) << "a file\n";
        } else if (symlink(m.target, at.c_str()) != 0) {
            return false;
        }
        if (m.nobodys && lchown(at.c_str(), 65534, 65534) != 0) return false;
    }
    return true;
}

bool of_nobody(const std::vector<Made> &made) {
    for (const Made &m : made)
        if (m.nobodys) return true;
    return false;
}

// text with every "B" that starts a path (the whole text, or after a blank) made base.
std::string below(const std::string &text, const std::string &base) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 'B' && (i == 0 || text[i - 1] == ' ') && (i + 1 == text.size() || text[i + 1] == '/')) {
            out += base;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The place rule (own_place), over names the test lays out below a directory of its own (B): a place passes where,
// along its real path, every directory from "/" down and every link met on the way is the user's or root's, and a
// directory its group or others may write is sticky; what passes is named by its real path, whatever bytes it
// holds.  Another user's names are made as root (nobody's); as a user those cases are passed over.
TEST(ScriptKit, ThePlaceRuleTakesOnlyWhatNoOtherUserCanChange) {
    struct Case {
        const char *name;
        std::vector<Made> made;
        const char *judged;
        const char *says;  // "ok REAL" or "refused WHY"
    };
    const std::string no_sticky = " may be written by others and is not sticky";
    const Case cases[] = {
        {"/tmp, root's and sticky", {}, "/tmp", "ok /tmp"},
        {"the user's own below root's", {{"u", 'd'}}, "B/u", "ok B/u"},
        {"the user's own, sticky and shared", {{"u", 'd', 01777}}, "B/u", "ok B/u"},
        {"another user's, not shared", {{"o", 'd', 0755, true}}, "B/o", "refused B/o is owned by nobody"},
        {"another user's, sticky and shared", {{"o", 'd', 01777, true}}, "B/o", "refused B/o is owned by nobody"},
        {"another user's on the way", {{"o", 'd', 0755, true}, {"o/u", 'd'}}, "B/o/u", "refused B/o is owned by nobody"},
        {"the user's, that others may write without the sticky bit", {{"u", 'd', 0777}}, "B/u",
         "refused B/u may be written by others and is not sticky"},
        {"the user's, that its group may write without the sticky bit", {{"u", 'd', 0770}}, "B/u",
         "refused B/u may be written by others and is not sticky"},
        {"shared without the sticky bit, on the way", {{"s", 'd', 0777}, {"s/u", 'd'}}, "B/s/u",
         "refused B/s may be written by others and is not sticky"},
        {"a name that is no directory", {{"f", 'f'}}, "B/f", "refused B/f is no directory"},
        {"a name not there", {}, "B/gone", "refused B/gone: No such file or directory"},
        {"a relative path", {}, "tmp", "refused tmp is not an absolute path"},
        {"a link of the user's to the user's own", {{"u", 'd'}, {"l", 'l', 0, false, "u"}}, "B/l", "ok B/u"},
        {"a link of another user's on the way", {{"u", 'd'}, {"l", 'l', 0, true, "u"}}, "B/l",
         "refused B/l, a link, is owned by nobody"},
        {"a link to another user's directory", {{"o", 'd', 0755, true}, {"l", 'l', 0, false, "o"}}, "B/l",
         "refused B/o is owned by nobody"},
        {"a link to a directory others may write without the sticky bit", {{"s", 'd', 0777}, {"l", 'l', 0, false, "s"}},
         "B/l/", "refused B/s may be written by others and is not sticky"},
        {"a relative link up, and .. after it", {{"a", 'd'}, {"a/b", 'd'}, {"a/up", 'l', 0, false, ".."}},
         "B/a/up/a/b/../b", "ok B/a/b"},
        {"a name ending in a newline", {{"n\n", 'd'}}, "B/n\n", "ok B/n\n"},
        {"a link to a name ending in a newline, beside one without",
         {{"n", 'd'}, {"n\n", 'd'}, {"l", 'l', 0, false, "n\n"}}, "B/l", "ok B/n\n"},
        {"links that go round", {{"l1", 'l', 0, false, "l2"}, {"l2", 'l', 0, false, "l1"}}, "B/l1",
         "refused B/l1: too many links on the way"},
    };
    std::string skipped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (of_nobody(c.made) && geteuid() != 0) {
            skipped = "another user's names are made as root only";
            continue;
        }
        TempDir top;
        const std::string base = fs::canonical(top.path()).string();
        ASSERT_TRUE(lay_out(base, c.made)) << strerror(errno);
        const Result r = ocifmaptest::run_program(
            "/usr/bin/timeout",
            {"10", "/bin/bash", "-c",
             R"(. "$0"; if own_place real "$1"; then printf 'ok %s' "$real"; else printf 'refused %s' "$own_why"; fi)",
             kScripts + "own-dir.sh", below(c.judged, base)});
        EXPECT_EQ(0, r.rc) << r.err;
        EXPECT_EQ(below(c.says, base), r.out);
        EXPECT_EQ("", r.err);
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// The temporary place (own_temp_dir): TMPDIR's real path where it is absolute, passes the place rule and takes a
// directory, else /tmp; the directory is made there by the very path judged, a TMPDIR whose name ends in a newline
// too (beside one without, where a command substitution would have made it).  As root, a TMPDIR that takes no
// directory is one of the user's closed to writing, the script run without CAP_DAC_OVERRIDE.
TEST(ScriptKit, TheTemporaryPlaceIsTmpdirWherePassesAndTakesADirectoryElseTmp) {
    struct Case {
        const char *name;
        std::vector<Made> made;
        const char *tmpdir;  // relative to B where it starts so
        const char *place;   // where the directory is made
    };
    const Case cases[] = {
        {"a TMPDIR of the user's", {{"t", 'd'}}, "B/t", "B/t"},
        {"a TMPDIR through a link, with a trailing slash", {{"t", 'd'}, {"l", 'l', 0, false, "t"}}, "B/l/", "B/t"},
        {"a TMPDIR whose name ends in a newline, beside one without", {{"t", 'd'}, {"t\n", 'd'}}, "B/t\n", "B/t\n"},
        {"a sticky TMPDIR open to all", {{"t", 'd', 01777}}, "B/t", "B/t"},
        {"a relative TMPDIR", {{"t", 'd'}}, "t", "/tmp"},
        {"a TMPDIR not there", {}, "B/gone", "/tmp"},
        {"a TMPDIR that is a file", {{"t", 'f'}}, "B/t", "/tmp"},
        {"a TMPDIR others may write without the sticky bit", {{"t", 'd', 0777}}, "B/t", "/tmp"},
        {"a TMPDIR of another user's", {{"t", 'd', 0755, true}}, "B/t", "/tmp"},
        {"a TMPDIR through a link of another user's", {{"t", 'd'}, {"l", 'l', 0, true, "t"}}, "B/l", "/tmp"},
        {"a TMPDIR that takes no directory", {{"t", 'd', 0500}}, "B/t", "/tmp"},
    };
    const std::vector<std::string> as = ocifmaptest::confined();
    std::string skipped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool closed = !c.made.empty() && c.made[0].mode == 0500;
        if (of_nobody(c.made) && geteuid() != 0) {
            skipped = "another user's names are made as root only";
            continue;
        }
        if (closed && geteuid() == 0 && as.empty()) {
            skipped = "no /usr/bin/setpriv to run the kit as root without CAP_DAC_OVERRIDE";
            continue;
        }
        TempDir top;
        const std::string base = fs::canonical(top.path()).string();
        ASSERT_TRUE(lay_out(base, c.made)) << strerror(errno);
        std::vector<std::string> command = closed ? as : std::vector<std::string>{};
        command.insert(command.end(), {"/usr/bin/env", "TMPDIR=" + below(c.tmpdir, base), "/bin/bash", "-c",
                                       R"(. "$0"; own_temp_dir made kit && printf '%s' "$made"; own_cleanup)",
                                       kScripts + "own-dir.sh"});
        const Result r =
            ocifmaptest::run_program(command[0], std::vector<std::string>(command.begin() + 1, command.end()), base);
        ASSERT_EQ(0, r.rc) << r.err;
        const std::string prefix = below(c.place, base) + "/kit." + std::to_string(r.pid) + ".";
        EXPECT_EQ(0u, r.out.rfind(prefix, 0)) << "made " << r.out << ", not in " << below(c.place, base);
        EXPECT_EQ(std::string::npos, r.out.find('/', prefix.size())) << r.out;
        EXPECT_FALSE(fs::exists(fs::symlink_status(r.out))) << r.out << " is left";
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// The scripts that work in the temporary place run from a build directory of any name, with no build/ beside
// their checkout and no ocifmap-models anywhere (a packager's obj-* tree of the plug-in alone, a check run by
// hand): a copy of scripts/ in a checkout of the test's own, run from its obj-x86_64-linux-gnu holding a copy
// of the built plug-in, with no OCIFMAP_MODELS_TOOL.
TEST(ScriptKit, TheScriptsRunFromABuildOfAnotherNameWithNoBuildBesideThem) {
    struct Case {
        const char *script;
        std::vector<std::string> args;  // after it, from the build directory
        const char *passes;
    };
    const Case cases[] = {
        {"check-symbols.sh",
         {"libocifmgr.so", std::string(OCIFMGR_SOURCE_DIR) + "/tests/library/exported_names.txt",
          std::string(OCIFMGR_SOURCE_DIR) + "/include/ocifmgr/yfw_platform.h"},
         "symbol check passed"},
        {"check-tree-paths.sh", {"libocifmgr.so", "--", "/nonexistent-tree"}, "ok: libocifmgr.so: no path of the trees"},
    };
    TempDir top;
    const std::string checkout = top.path() + "/src", build = checkout + "/obj-x86_64-linux-gnu";
    fs::create_directories(checkout + "/scripts");
    fs::create_directories(build);
    for (const auto &e : fs::directory_iterator(kScripts)) fs::copy_file(e.path(), checkout + "/scripts/" + e.path().filename().string());
    fs::copy_file(OCIFMGR_LIBRARY, build + "/libocifmgr.so");
    const ScopedEnv tool("OCIFMAP_MODELS_TOOL", nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        TempDir tmpdir;
        std::vector<std::string> args{"TMPDIR=" + tmpdir.path(), "/bin/bash", std::string("../scripts/") + c.script};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = ocifmaptest::run_program("/usr/bin/env", args, build);
        EXPECT_EQ(0, r.rc) << r.out << r.err;
        EXPECT_NE(std::string::npos, r.out.find(c.passes)) << r.out;
        EXPECT_EQ("", r.err);
        EXPECT_EQ(std::set<std::string>{}, names_in(tmpdir.path()));
    }
    EXPECT_FALSE(fs::exists(checkout + "/build")) << "nothing built beside the checkout";
}

const Script kScriptCases[] = {
    Script{"CheckSymbols",
           {kScripts + "check-symbols.sh", OCIFMGR_LIBRARY,
            std::string(OCIFMGR_SOURCE_DIR) + "/tests/library/exported_names.txt",
            std::string(OCIFMGR_SOURCE_DIR) + "/include/ocifmgr/yfw_platform.h"},
           "check-symbols",
           "symbol check passed"},
    Script{"CheckTreePaths",
           {kScripts + "check-tree-paths.sh", OCIFMGR_LIBRARY, "--", "/nonexistent-tree"},
           "check-tree-paths",
           "ok: " OCIFMGR_LIBRARY ": no path of the trees"},
    Script{"Demo", {kScripts + "demo.sh", OCIFMGR_BINARY_DIR}, "demo", "== ocifmap hooks"},
    Script{"OcifmapGolden",
           {kScripts + "ocifmap-golden.sh", OCIFMAP_BIN, "edit-lacp"},
           "ocifmap-golden",
           "ok   edit-lacp"},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptWorkDir, ::testing::ValuesIn(kScriptCases),
                         [](const ::testing::TestParamInfo<Script> &i) { return std::string(i.param.name); });

// Scripts whose work directory is made elsewhere than in TMPDIR, by the kit (scripts/own-dir.sh): make test's
// wrapper below a build directory of the test's own whose one test sleeps, the installed places' check below
// this build, the fresh-machine check below FRESH_WORK (as root, with an mmdebstrap first in PATH that lays
// down a file of the root and sleeps).  A signal sent to the script's whole process group once its directory is
// there ends the script with status 128+N, and nothing of it is left: make test's wrapper had no trap and left
// its directory, the installed places' check exited 1, the fresh-machine check trapped EXIT only.
TEST(ScriptWorkDirElsewhere, ASignalToTheProcessGroupLeavesNothingAndEndsWithItsStatus) {
    TempDir fake_build, fresh_work, bin;
    std::ofstream(fake_build.path() + "/CTestTestfile.cmake")
        << "add_test(sleeps \"/bin/sleep\" \"30\")\nset_tests_properties(sleeps PROPERTIES TIMEOUT 60)\n";
    (void)bin.program("mmdebstrap", "#!/bin/sh\nmkdir -p \"$3\" && : >\"$3/laid-down\" && exec sleep 30\n");
    struct Case {
        const char *name;
        std::vector<std::string> command;
        std::string place;   // where its directory is made
        const char *prefix;  // its name there, before ".PID."
        bool as_root;
    };
    const Case cases[] = {
        {"make test's wrapper", {"/bin/bash", kScripts + "ctest-clean-tmp.sh", fake_build.path()}, fake_build.path(),
         "test-tmp", false},
        {"the installed places' check", {"/bin/bash", kScripts + "check-installed-places.sh", OCIFMGR_BINARY_DIR},
         OCIFMGR_BINARY_DIR, "installed-places.{models}", false},
        {"the fresh-machine check", {"/bin/bash", kScripts + "fresh-machine-check.sh"}, fresh_work.path(),
         "fresh-machine-check", true},
    };
    std::string skipped;
    for (const Case &c : cases) {
        if (c.as_root && geteuid() != 0) {
            skipped = "the fresh-machine check runs as root only";
            continue;
        }
        for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
            SCOPED_TRACE(std::string(c.name) + ", " + strsignal(sig));
            pid_t pid = -1;
            {
                const ScopedEnv work("FRESH_WORK", fresh_work.path().c_str());
                const ScopedEnv path_env("PATH", path_with(bin.path()).c_str());
                pid = ocifmaptest::start_in_group(c.command);
            }
            ASSERT_LT(0, pid);
            const std::string own = std::string(c.prefix) + "." + std::to_string(pid) + ".";
            auto made = [&] {
                for (const std::string &n : names_in(c.place))
                    if (n.rfind(own, 0) == 0) return true;
                return false;
            };
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!made() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(made()) << "no " << own << "* in " << c.place;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            (void)kill(-pid, sig);
            int status = 0;
            ASSERT_TRUE(ocifmaptest::wait_within(pid, std::chrono::seconds(60), status)) << "the script hangs";
            EXPECT_TRUE(ocifmaptest::group_ends(pid, std::chrono::seconds(10))) << "processes of the script's are left";
            EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
            EXPECT_EQ(128 + sig, WEXITSTATUS(status));
            EXPECT_FALSE(made()) << own << "* is left in " << c.place;
        }
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// make test's wrapper fails where the tests leave anything in their TMPDIR (hidden names too), listing each, and
// leaves nothing below the build directory; its status is ctest's where a test fails.  Over a build directory of
// the test's own whose one test runs a shell command.
TEST(ScriptWorkDirElsewhere, MakeTestsWrapperFailsOnWhatTheTestsLeave) {
    struct Case {
        const char *name;
        const char *test;  // the test's shell command
        int rc;
        const char *says;  // in its stderr, TMP for the directory; none: nothing of the wrapper's
    };
    const Case cases[] = {
        {"a test that leaves nothing", "exit 0", 0, ""},
        {"a test that leaves a file, a hidden one and a directory",
         R"(: >\"$TMPDIR/left\" && : >\"$TMPDIR/.hidden\" && mkdir \"$TMPDIR/dir\")", 1,
         "ctest-clean-tmp: FAIL: the tests left 3 entries in their temporary directory TMP:\n    .hidden\n    dir\n"
         "    left\n"},
        {"a test that fails", "exit 3", 8, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir build;
        std::ofstream(build.path() + "/CTestTestfile.cmake")
            << "add_test(runs \"/bin/sh\" \"-c\" \"" << c.test << "\")\nset_tests_properties(runs PROPERTIES TIMEOUT 60)\n";
        const Result r = ocifmaptest::run_program("/bin/bash", {kScripts + "ctest-clean-tmp.sh", build.path()});
        EXPECT_EQ(c.rc, r.rc) << r.out << r.err;
        const std::string tmp = fs::canonical(build.path()).string() + "/test-tmp." + std::to_string(r.pid) + ".";
        std::string says = r.err;
        if (const size_t at = says.find(tmp); at != std::string::npos) says.replace(at, says.find(':', at) - at, "TMP");
        if (*c.says == '\0') {
            EXPECT_EQ(std::string::npos, says.find("ctest-clean-tmp:")) << says;
        } else {
            EXPECT_NE(std::string::npos, says.find(c.says)) << says;
        }
        EXPECT_EQ((std::set<std::string>{"CTestTestfile.cmake", "Testing"}), names_in(build.path()));
    }
}

// A program the script runs that a signal ends (here it ends itself: the script gets no signal) ends the script
// with the program's status, 128+N, as a signal sent to the whole group does through the script's trap: bash may
// run the script's handler of the failed program before that trap, which then never runs.  Nothing is left in
// TMPDIR: a mkdir ended so after it made the script's directory leaves none (bash may run the trap some commands
// later, once the script has gone on to another name), and a stat ended so while the temporary place is judged
// sends the script to no other place.
TEST(ScriptSignalled, AProgramEndedByASignalEndsTheScriptWithItsStatus) {
    struct Case {
        const Script &script;
        const char *program;  // run by the script, its failure handled by the script itself
        const char *first;    // what it does before it ends
    };
    const Case cases[] = {
        {kScriptCases[0], "nm", ""},
        {kScriptCases[1], "objcopy", ""},
        {kScriptCases[1], "strings", ""},
        {kScriptCases[0], "mkdir", "/bin/mkdir \"$@\"\n"},
        {kScriptCases[0], "stat", ""},
    };
    TempDir bin;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.script.name) + ", " + c.program + " ended by SIGTERM");
        (void)bin.program(c.program, std::string("#!/bin/sh\n") + c.first + "kill -TERM $$\n");
        TempDir tmpdir;
        Result r;
        {
            const ScopedEnv path_env("PATH", path_with(bin.path()).c_str());
            r = run_script(c.script, tmpdir.path());
        }
        fs::remove(bin.path() + "/" + c.program);
        EXPECT_EQ(128 + SIGTERM, r.rc) << r.out << r.err;
        EXPECT_EQ(std::set<std::string>{}, names_in(tmpdir.path()));
    }
}

}  // namespace
