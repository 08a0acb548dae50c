/*
 * Starts programs as child processes, follows them to their end and gathers status, output and
 * leftovers for the tests. run_program opens the streams, hands them to start_program, then waits
 * and reads the captured files back; signal_group_after does the like for a whole process group,
 * built on start_in_group, wait_within and group_ends. Both look at an ended child with WNOWAIT
 * before reaping it, because its pid and its /proc entry last only until then. The scratch
 * directories, scoped variables and file helpers serve the tests around such runs.
 */
#include "ocifmap_run.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace ocifmaptest {

// Reads to the end without asking for a size, which matters for the /proc files read through here:
// they report a size of 0.
std::string slurp(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

ScopedEnv::ScopedEnv(const char *name, const char *value) : name_(name) {
    const char *const was = getenv(name);
    had_ = was != nullptr;
    // Copied before the variable is changed, as a pointer from getenv may not outlive a setenv or
    // unsetenv of the same name.
    if (had_) was_ = was;
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    if (had_) {
        setenv(name_.c_str(), was_.c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

Result run_program(const std::string &program, const std::vector<std::string> &args, const std::string &cwd) {
    return run_program(program, args, cwd, Streams());
}

void copy_tree(const std::string &from, const std::string &to) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    fs::permissions(to, fs::perms(0755));
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(from)) {
        // With from "/a" and to "/b", the entry "/a/x/y" lands at "/b/x/y". The iterator gives a
        // directory before its content, so the parent is there when a file is copied.
        const fs::path at = fs::path(to) / fs::relative(e.path(), from);
        if (e.is_directory()) {
            fs::create_directories(at);
            fs::permissions(at, fs::perms(0755));
            continue;
        }
        // Throws where the target file exists already, so the copy has to go to a fresh place.
        fs::copy_file(e.path(), at);
        fs::permissions(at, fs::perms(0644));
    }
}

std::vector<std::string> confined(const std::string &more) {
    const std::string setpriv = "/usr/bin/setpriv";
    if (geteuid() != 0 || access(setpriv.c_str(), X_OK) != 0) return {};
    // The bounding set limits what root regains at an exec, so the capabilities are gone once
    // setpriv starts the command. more is appended as it is and must bring its own leading comma.
    return {setpriv, "--bounding-set=-dac_override,-dac_read_search" + more};
}

// Both an ignored signal and a blocked one survive execv. Without this reset a command writing to
// a closed pipe could see a failed write where under a shell it would be ended by SIGPIPE.
void shell_signals() {
    (void)signal(SIGPIPE, SIG_DFL);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    (void)sigprocmask(SIG_UNBLOCK, &pipe_signal, nullptr);
}

namespace {

// The write system calls of a process that has ended and is not yet waited for (/proc/PID/io); -1: not known.
long write_calls(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long value = -1;
    // The file holds pairs such as "syscw: 12"; where it cannot be opened the loop does not run
    // and the count stays unknown.
    while (io >> key >> value)
        if (key == "syscw:") return value;
    return -1;
}

// The writing end of a pipe whose reading end is closed already; -1 when none could be made.
int closed_pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -1;
    close(ends[0]);
    return ends[1];
}

}  // namespace

int start_program(const std::string &program, const std::vector<std::string> &args, const std::string &cwd, int in,
                  int out, int err, uint64_t address_space) {
    // Built before the fork, so that the child allocates nothing between fork and execv: if
    // another thread held the allocator's lock at the fork, the child could wait for it forever.
    // The pointers refer to the caller's strings.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const struct rlimit no_core = {0, 0};  // a run a test ends with a signal leaves no core file
        const struct rlimit space = {address_space, address_space};
        // dup2 leaves its copies without close-on-exec, so streams 0 to 2 reach the program while
        // the originals close at execv. The directory changes before execv, so a relative program
        // path is resolved from cwd.
        if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || setrlimit(RLIMIT_CORE, &no_core) != 0 ||
            (address_space != 0 && setrlimit(RLIMIT_AS, &space) != 0) || (!cwd.empty() && chdir(cwd.c_str()) != 0))
            _exit(126);
        shell_signals();
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

int open_fifo_for_writing(const std::string &fifo, pid_t reader, std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        // ENXIO is how a non-blocking open for writing says that no process has the FIFO open for
        // reading; another error is final and is returned at once.
        if (fd >= 0 || errno != ENXIO) return fd;
        siginfo_t ended{};  // the reader's end, seen without waiting for it (it is waited for later)
        // With WNOHANG a reader still running gives success and leaves si_pid at 0, hence the
        // zeroed structure. WNOWAIT keeps the status for whoever waits for the reader later.
        if (waitid(P_PID, static_cast<id_t>(reader), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0)
            return -1;
        if (std::chrono::steady_clock::now() >= until) return -1;
        usleep(1000);  // no reader yet
    }
}

bool wait_within(pid_t pid, std::chrono::milliseconds bound, int &status, struct rusage *use) {
    const auto until = std::chrono::steady_clock::now() + bound;
    struct rusage ignored {};
    for (;;) {
        // Asked before the clock is looked at, so a bound of 0 still notices a child that has
        // already ended.
        const pid_t got = wait4(pid, &status, WNOHANG, use != nullptr ? use : &ignored);
        if (got == pid) return true;
        if (got < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= until) break;
        usleep(1000);
    }
    // The blocking wait after SIGKILL leaves no zombie. status is then filled in as well, but the
    // answer stays false even if the child ended by itself just before the kill.
    kill(pid, SIGKILL);
    while (wait4(pid, &status, 0, use != nullptr ? use : &ignored) < 0 && errno == EINTR) {
    }
    return false;
}

Result run_program(const std::string &program, const std::vector<std::string> &args, const std::string &cwd,
                   const Streams &streams, uint64_t address_space) {
    Result r;
    // Captured output goes to files, not pipes, so a command that prints a lot never blocks on a
    // reader. The directory has to live until both files are read back below.
    TempDir tmp;
    const std::string out_path = streams.out.empty() ? tmp.path() + "/stdout" : streams.out;
    const std::string err_path = streams.err.empty() ? tmp.path() + "/stderr" : streams.err;
    // Opened here, close-on-exec, so that no other test's child inherits them (nor a closed pipe's reading end).
    auto target = [](const std::string &path) {
        return path == kClosedPipe ? closed_pipe() : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    };
    const int out = target(out_path);
    const int err = target(err_path);
    const int in = open(streams.in.c_str(), O_RDONLY | O_CLOEXEC);
    const pid_t pid =
        out < 0 || err < 0 || in < 0 ? -1 : start_program(program, args, cwd, in, out, err, address_space);
    // The child has its own copies by now; these are closed whether or not it started.
    for (const int fd : {out, err, in})
        if (fd >= 0) close(fd);
    if (pid < 0) return r;
    r.pid = pid;
    siginfo_t ended{};
    // WNOWAIT leaves the ended child as a zombie, which keeps /proc/PID/io there for write_calls.
    // Reaping it first would lose the count.
    while (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) < 0)
        if (errno != EINTR) return r;
    r.write_calls = write_calls(pid);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return r;
    // An exit with 3 gives 3, an end by SIGKILL (9) gives 137.
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (streams.out.empty()) r.out = slurp(out_path);
    if (streams.err.empty()) r.err = slurp(err_path);
    return r;
}

pid_t start_in_group(const std::vector<std::string> &command, int err_fd) {
    std::vector<char *> argv;
    for (const std::string &a : command) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    sigset_t ends, was;
    sigemptyset(&ends);
    // Blocked before the fork because the child inherits the mask: a signal sent to it early stays
    // pending until its dispositions are set. The parent's own mask comes back after the fork.
    for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&ends, sig);
    (void)sigprocmask(SIG_BLOCK, &ends, &was);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (setpgid(0, 0) != 0 || null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 ||
            dup2(err_fd >= 0 ? err_fd : null, 2) < 0)
            _exit(126);
        shell_signals();
        // Defaults first, unblocking second: a pending signal then acts by its default instead of
        // meeting a disposition or handler inherited from the test program.
        for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) (void)signal(sig, SIG_DFL);
        (void)sigprocmask(SIG_UNBLOCK, &ends, nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid > 0) (void)setpgid(pid, pid);  // the group is there before the signal, whoever runs first
    (void)sigprocmask(SIG_SETMASK, &was, nullptr);
    return pid;
}

namespace {

// The processes that have not ended (zombies aside) and that take(command, group) keeps, as "PID (COMMAND)"
// (/proc/PID/stat).
template <class Take>
std::vector<std::string> running_where(Take take) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator("/proc", ec)) {
        // An entry that is no process, or a process gone since the listing, reads as empty and is
        // skipped by the check below.
        const std::string stat = slurp((e.path() / "stat").string());
        const size_t open = stat.find(" (");
        // The name may itself hold spaces and parentheses, so it runs to the last ")": "42 (a) b)
        // S 1 42" gives the name "a) b", state S, parent 1 and group 42.
        const size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        long ppid = 0, group = 0;
        if (rest >> state >> ppid >> group && state != 'Z' && take(stat.substr(open + 2, close - open - 2), group))
            out.push_back(stat.substr(0, close + 1));
    }
    return out;
}

}  // namespace

std::vector<std::string> running_in_group(pid_t pgid) {
    return running_where([pgid](const std::string &, long group) { return group == pgid; });
}

std::vector<std::string> running_named(const std::string &command) {
    return running_where([&command](const std::string &name, long) { return name == command; });
}

bool group_ends(pid_t pgid, std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    // Looks at least once, even with a bound of 0. An ended but unreaped member does not hold it
    // up, as zombies are not counted.
    while (!running_in_group(pgid).empty()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

GroupRun signal_group_after(const std::vector<std::string> &command, std::chrono::milliseconds delay, int sig) {
    GroupRun run;
    // Its standard error in a file of no directory: what it said is shown where its status is not the one
    // expected, and nothing is left behind.
    const int err = memfd_create("group-run-stderr", MFD_CLOEXEC);
    const pid_t pid = start_in_group(command, err);
    if (pid <= 0) {
        if (err >= 0) close(err);
        return run;
    }
    // Reads by explicit offset because the child shares this descriptor's file position, which its
    // writes have moved to the end. The bytes gathered so far are the next offset: 5000 bytes come
    // as 4096, then 904. It closes err too, so each way out calls it once.
    const auto said = [err, &run] {
        if (err < 0) return;
        char buf[4096];
        for (ssize_t n; (n = pread(err, buf, sizeof buf, static_cast<off_t>(run.err.size()))) > 0;)
            run.err.append(buf, static_cast<size_t>(n));
        close(err);
    };
    std::this_thread::sleep_for(delay);
    siginfo_t info{};
    // The leader is left unreaped here, so its pid cannot be given to another process before the
    // kill below addresses the group by it.
    run.ended_first =
        waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
    if (!run.ended_first) (void)kill(-pid, sig);
    int status = 0;
    // Waited for without reaping first: where it hangs, what its group still runs is told, then the whole group
    // is killed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid == pid)
            break;
        if (std::chrono::steady_clock::now() >= until) {
            run.hung = true;
            // Noted before the kill, after which there would be nothing left to name.
            for (const std::string &p : running_in_group(pid)) run.left += " " + p;
            (void)kill(-pid, SIGKILL);
            break;
        }
        usleep(1000);
    }
    // wait_within stands first so that the leader is reaped on the hung path too. There rc stays
    // -1, whatever status the kill produced.
    if (!wait_within(pid, std::chrono::seconds(10), status) || run.hung) {
        run.hung = true;
        said();
        return run;
    }
    // Programs that outlive the leader are only recorded here; unlike on the hung path, they are
    // not killed.
    if (!group_ends(pid, std::chrono::seconds(10)))
        for (const std::string &p : running_in_group(pid)) run.left += " " + p;
    run.rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    said();
    return run;
}

bool trap_unparsed_by_bash(const GroupRun &run) {
    // Status 2 alone does not decide it, since a script may exit with 2 for its own reasons; both
    // pieces of the message must be there as well.
    return run.rc == 2 && run.err.find(": trap: line ") != std::string::npos &&
           run.err.find("unexpected EOF while looking for matching") != std::string::npos;
}

std::set<std::string> names_in(const std::string &dir) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(dir, ec)) out.insert(e.path().filename().string());
    return out;
}

std::string path_with(const std::string &first) {
    const char *const path = getenv("PATH");
    const std::string was = path != nullptr ? path : "/usr/bin:/bin";
    // With first "/t" and no PATH set the result is "/t:/usr/bin:/bin". An empty first adds no
    // colon, because an empty PATH element would mean the current directory.
    return first.empty() ? was : first + ":" + was;
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> out;
    // "a\n\nb\n" gives "a", "" and "b": empty lines are kept, and the final newline adds none.
    std::istringstream s(text);
    std::string line;
    while (std::getline(s, line)) out.push_back(line);
    return out;
}

std::vector<std::string> files_in(const std::string &dir) {
    std::vector<std::string> out;
    std::error_code ec;
    // is_regular_file follows links, so a link to a regular file is listed too. The order of a
    // directory iteration is unspecified, hence the sort.
    for (const auto &e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file()) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ocifmap-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a string it may change. On
    // failure path_ stays empty, which the destructor takes as nothing to remove.
    if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error code overload reports a failed removal without throwing, as an exception leaving a
    // destructor would end the test program.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string TempDir::sparse(const std::string &name, uint64_t size) const {
    const std::string p = path_ + "/" + name;
    const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return "";
    // ftruncate sets the length without writing data, so even a very large file takes hardly any
    // disk space where the file system supports holes.
    const bool made = ftruncate(fd, static_cast<off_t>(size)) == 0;
    close(fd);
    return made ? p : "";
}

std::string TempDir::write(const std::string &name, const std::string &content) const {
    const std::string p = path_ + "/" + name;
    std::ofstream f(p, std::ios::binary);
    f << content;
    return p;
}

std::string TempDir::program(const std::string &name, const std::string &content) const {
    // write has closed its stream by the time it returns, so the content is complete before the
    // file becomes executable.
    const std::string p = write(name, content);
    std::filesystem::permissions(p, std::filesystem::perms(0755));
    return p;
}

std::string TempDir::slowed(const std::string &tool) const {
    // The script bears the tool's own name, so it stands in for it where this directory comes
    // first in PATH; the fixed /bin/ path keeps it from calling itself. A failing tool ends it at
    // once with the tool's status, so the sleep follows success only. The trap restores the
    // default before sending INT to itself, else the trap would run again.
    return program(tool,
                   "#!/bin/sh\ntrap 'trap - INT; kill -INT $$' INT\n/bin/" + tool + " \"$@\" || exit\nsleep 0.2\n");
}

}  // namespace ocifmaptest
