// Runs the built ocifmap command for the command-level tests and captures
// what it prints.
#ifndef OCIFMGR_TESTS_OCIFMAP_RUN_H
#define OCIFMGR_TESTS_OCIFMAP_RUN_H

#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace ocifmaptest {

struct Result {
    int rc = -1;            // exit status; 128 + signal when killed by one
    std::string out;        // stdout
    std::string err;        // stderr
    long write_calls = -1;  // its write system calls, failed ones too, as the system counts them; -1: not known
    pid_t pid = -1;         // the process it ran as (its $$ where it was a script of a shell exec'd in place)
};

// Runs program with args in directory cwd (empty: the current one), standard input /dev/null.
Result run_program(const std::string &program, const std::vector<std::string> &args, const std::string &cwd = "");

// A stream of Streams that is the writing end of a pipe no one reads (its reading end closed before the run).
inline constexpr const char *kClosedPipe = "<closed pipe>";

// Where a run's standard streams go instead: a path to open (an empty one: captured as usual), or kClosedPipe.
struct Streams {
    std::string in = "/dev/null";
    std::string out;  // "/dev/full" for a standard output every write to fails
    std::string err;
};
// address_space, when not 0: the run's limit of its address space in bytes (RLIMIT_AS), set before it starts.
Result run_program(const std::string &program, const std::vector<std::string> &args, const std::string &cwd,
                   const Streams &streams, uint64_t address_space = 0);

// In a child about to run a command: the signal state a shell gives the commands it starts (SIGPIPE at its
// default and not blocked), whatever the test program's own.
void shell_signals();

// Starts program with args in directory cwd (empty: the current one), its standard streams the descriptors in,
// out and err (duplicated; they stay open here), with the signal state of shell_signals, no core file and, where
// address_space is not 0, that limit of its address space; the child's pid, -1 where none could be started (a
// child that cannot take its directory or its limits exits 126, one that cannot run program 127).  run_program
// waits for it; a test that acts while the command runs waits itself.
int start_program(const std::string &program, const std::vector<std::string> &args, const std::string &cwd, int in,
                  int out, int err, uint64_t address_space = 0);

// The writing end of FIFO fifo, opened once a reader has opened it (a writer's open does not wait then, and the
// reader's open, woken by it, ends well even where a signal comes at once): tried without waiting
// (O_NONBLOCK) until then, while process reader runs and for at most bound; -1 where the reader ended first, the
// bound passed or the open failed otherwise.  The descriptor is close-on-exec and stays non-blocking: a write
// that finds the FIFO full fails with EAGAIN, one that finds no reader with EPIPE (and SIGPIPE) as ever.
int open_fifo_for_writing(const std::string &fifo, pid_t reader, std::chrono::milliseconds bound);

// Waits for child pid to end, for at most bound: true with its status (as waitpid gives it) and, where use is
// given, what it used; false where it did not end within the bound (it is killed then, SIGKILL, and waited for)
// or is no child of this process.
bool wait_within(pid_t pid, std::chrono::milliseconds bound, int &status, struct rusage *use = nullptr);

// Starts command (its first word a program's path) in a process group of its own (its pid the group's), so that
// a test may signal the command and every program it started at once (kill(-pid, sig)): standard input
// /dev/null, its output discarded, HUP, INT, QUIT and TERM at their default whatever the test program's (a
// program started in the background ignores INT and QUIT, and a shell cannot trap a signal ignored when it
// starts); its pid, -1 where it could not be started.  The signals are blocked until then, so that one sent at
// once is not lost.  The test waits for it (wait_within).
// Its standard error goes to err_fd where that is given, else to /dev/null as its other streams.
pid_t start_in_group(const std::vector<std::string> &command, int err_fd = -1);

// The processes of group pgid that have not ended (zombies aside: a child of the command's that it did not wait
// for as it ended is left to init to reap), as "PID (COMMAND)" (/proc/PID/stat).
std::vector<std::string> running_in_group(pid_t pgid);

// The processes named command (/proc/PID/stat: the name of the program run, at most 15 bytes) that have not
// ended, as running_in_group gives them.
std::vector<std::string> running_named(const std::string &command);

// Whether every process of group pgid has ended within bound (the command's children get the signal too).
bool group_ends(pid_t pgid, std::chrono::milliseconds bound);

// A command started in a group of its own (start_in_group) and signalled as a whole after a delay.
struct GroupRun {
    int rc = -1;               // its exit status, 128 + N where signal N ended it; -1 where it could not start
    bool ended_first = false;  // it had ended before the delay passed: no signal was sent
    bool hung = false;         // it did not end within 60 s (then its group is killed)
    std::string left;          // its programs still running 10 s after it ended, or as it hung: " PID (COMMAND)" each
    std::string err;           // what it wrote on its standard error
};
// Whether bash failed to parse the action of the script's trap (status 2, saying so on its standard error): bash
// 5.2 may run a trap while it parses a command substitution it is expanding, the parser's state shared, so that
// even "own_stop 129" is "unexpected EOF while looking for matching `)'".  The script then ends by its EXIT trap
// with status 2, not the signal's.
bool trap_unparsed_by_bash(const GroupRun &run);

// Starts command, sends sig to its whole group once delay has passed (unless it has ended by then) and waits
// for it and its programs.
GroupRun signal_group_after(const std::vector<std::string> &command, std::chrono::milliseconds delay, int sig);

// The whole content of a file (empty when it cannot be read).
std::string slurp(const std::string &path);

// The lines of text (without their newlines).
std::vector<std::string> lines_of(const std::string &text);

// The paths of the regular files in directory dir, sorted (none when it is no directory).
std::vector<std::string> files_in(const std::string &dir);

// The names in directory dir, links and directories too (none when it cannot be read).
std::set<std::string> names_in(const std::string &dir);

// PATH with the directory first before it (first empty: PATH as it is; no PATH: /usr/bin:/bin).
std::string path_with(const std::string &first);

// The built ocifmap command: the build names it (OCIFMAP_BIN) to the programs that run it
// (ocif_test_runs_ocifmap in tests/CMakeLists.txt); in any other program it is empty.
#ifndef OCIFMAP_BIN
#define OCIFMAP_BIN ""
#endif

// A copy of the tree from (the published models, say) made at to, its directories 0755 and its files 0644
// whatever modes they had, so that a test may change and close what it holds.
void copy_tree(const std::string &from, const std::string &to);

// As root, the program and its first arguments that run a command without the capabilities that pass over a
// mode (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, and those more names, as ",-fowner"), as a user runs it: a name a
// test closes (mode 0000, as a file fetched under umask 077 is to another user) is closed to the command, while
// the build tree stays its own to run wherever it lies.  Empty where the test runs as a user, or where it cannot
// be so (root without setpriv).
std::vector<std::string> confined(const std::string &more = "");

#ifdef OCIFMGR_SOURCE_DIR
// The runs of commands, from the repository root, confined() so; skipped says why they cannot be (root without
// setpriv).
struct ConfinedRuns {
    std::vector<std::string> as = confined();
    std::string skipped =
        as.empty() && geteuid() == 0 ? "no /usr/bin/setpriv to run the commands without capabilities" : "";
    Result run(const std::string &program, const std::vector<std::string> &args) const {
        if (as.empty()) return run_program(program, args, OCIFMGR_SOURCE_DIR);
        std::vector<std::string> all(as.begin() + 1, as.end());
        all.push_back(program);
        all.insert(all.end(), args.begin(), args.end());
        return run_program(as[0], all, OCIFMGR_SOURCE_DIR);
    }
};

// Runs the built ocifmap command with args from the repository root, where the examples' paths start.
inline Result run_ocifmap(const std::vector<std::string> &args) {
    return run_program(OCIFMAP_BIN, args, OCIFMGR_SOURCE_DIR);
}
inline Result run_ocifmap(const std::vector<std::string> &args, const Streams &streams, uint64_t address_space = 0) {
    return run_program(OCIFMAP_BIN, args, OCIFMGR_SOURCE_DIR, streams, address_space);
}
#endif

// An environment variable set to value (or unset, given none) for the object's life: the value it had before,
// or its absence, comes back with the object's end.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string was_;
};

// A scratch directory removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    // Writes a file below the directory and returns its path.
    std::string write(const std::string &name, const std::string &content) const;
    // Writes a program (a script: content starts with #!) below the directory, mode 0755, and returns its path.
    std::string program(const std::string &name, const std::string &content) const;
    // A slowed tool (mkdir, mktemp) below the directory: /bin/TOOL run with its arguments, then a sleep of
    // 0.2 s before it returns, so that a signal comes after it acted and before the caller knows; where SIGINT
    // comes it ends by SIGINT, as the tool does (bash takes a command that exits otherwise after SIGINT for one
    // that handled it, and goes on).  Its path.
    std::string slowed(const std::string &tool) const;
    // Makes a sparse file of size bytes below the directory (nothing written to it) and returns its path; empty
    // where it cannot be made.
    std::string sparse(const std::string &name, uint64_t size) const;

private:
    std::string path_;
};

}  // namespace ocifmaptest

#endif  // OCIFMGR_TESTS_OCIFMAP_RUN_H
