// A directory of the program's own in the temporary directory (private_dir.h).
#include "private_dir.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace ocifmap {

namespace {

// ---------------------------------------------------------------- what a signal removes

/*
 * The record of a directory that exists, for the signal handler: the
 * descriptors of its place and of itself, its name in its place, and the
 * names made in it (each recorded before it is made).  A slot is free (0),
 * being set up or taken down (1: the handler leaves it), or live (2).  The
 * names' storage is allocated before the slot goes live and never moves
 * while it is.
 */
struct Slot {
    std::atomic<int> state{0};
    int place_fd = -1;
    int dir_fd = -1;
    std::array<char, NAME_MAX + 1> dir_name{};
    std::unique_ptr<std::array<char, NAME_MAX + 1>[]> names;
    std::atomic<size_t> count{0};
};
constexpr int kSlots = 4;
Slot g_slots[kSlots];

// The signals that end a program by default and that a user or the system sends while it runs (SIGXFSZ: a
// write past the file size limit, which the copy's writes meet).
constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ};
std::mutex g_handlers;            // the handlers' installation
int g_live = 0;                   // slots whose directory exists (under g_handlers)
struct sigaction g_before[NSIG];  // each signal's disposition before the handler took it
bool g_taken[NSIG] = {};          // which signals the handler has taken

// Removes what the slot records: async-signal-safe (unlinkat only).
void sweep(const Slot &s) {
    const size_t n = s.count.load(std::memory_order_acquire);
    for (size_t i = 0; i < n; ++i) (void)::unlinkat(s.dir_fd, s.names[i].data(), 0);
    (void)::unlinkat(s.place_fd, s.dir_name.data(), AT_REMOVEDIR);
}

void on_signal(int sig) {
    const int saved = errno;
    for (Slot &s : g_slots)
        if (s.state.load(std::memory_order_acquire) == 2) sweep(s);
    // The signal again, as the program had it: delivered once this handler returns.
    (void)::sigaction(sig, &g_before[sig], nullptr);
    (void)::raise(sig);
    errno = saved;
}

// The handler on the signals that end a program, while a directory exists; a signal ignored stays ignored.
void take_signals() {
    const std::lock_guard<std::mutex> lock(g_handlers);
    if (g_live++ != 0) return;
    for (const int sig : kSignals) {
        struct sigaction was {};
        if (::sigaction(sig, nullptr, &was) != 0) continue;
        if ((was.sa_flags & SA_SIGINFO) == 0 && was.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = on_signal;
        (void)sigfillset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        if (::sigaction(sig, &sa, &g_before[sig]) == 0) g_taken[sig] = true;
    }
}

void give_back_signals() {
    const std::lock_guard<std::mutex> lock(g_handlers);
    if (--g_live != 0) return;
    for (const int sig : kSignals) {
        if (g_taken[sig]) (void)::sigaction(sig, &g_before[sig], nullptr);
        g_taken[sig] = false;
    }
}

// The signals held back for a scope: a directory or slot is never half made when the handler runs.
class Held {
public:
    Held() {
        sigset_t set;
        (void)sigemptyset(&set);
        for (const int sig : kSignals) (void)sigaddset(&set, sig);
        (void)::pthread_sigmask(SIG_BLOCK, &set, &before_);
    }
    ~Held() { (void)::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

private:
    sigset_t before_{};
};

int claim_slot() {
    for (int i = 0; i < kSlots; ++i) {
        int free = 0;
        if (g_slots[i].state.compare_exchange_strong(free, 1)) return i;
    }
    return -1;
}

// The components of an absolute path, from "/" down: "/a", "/a/b", ...
std::vector<std::string> prefixes(const std::string &path) {
    std::vector<std::string> out{"/"};
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        if (path[at - 1] != '/') out.push_back(path.substr(0, at));
    }
    return out;
}

bool name_fits(const std::string &name) {
    return !name.empty() && name.size() <= NAME_MAX && name.find('/') == std::string::npos && name != "." &&
           name != "..";
}

}  // namespace

// ---------------------------------------------------------------- the rule of the place

std::string temp_place_refused(const std::string &place, uid_t uid, const Names &names) {
    if (place.empty() || place.front() != '/') return place + " is not an absolute path";
    for (const std::string &dir : prefixes(place)) {
        NameRecord r;
        if (const int err = names.look(dir, r); err != 0) return dir + ": " + error_reason(err);
        const Ownership &is = r.is;
        if (S_ISLNK(is.mode)) return dir + " is a link";
        if (!S_ISDIR(is.mode)) return dir + " is no directory";
        if (is.uid != uid && is.uid != 0) return dir + " is owned by " + names.user(is.uid);
        if ((is.mode & (S_IWGRP | S_IWOTH)) != 0 && (is.mode & S_ISVTX) == 0)
            return dir + " may be written by others and is not sticky";
    }
    return {};
}

std::vector<TempPlace> temp_places() {
    std::vector<TempPlace> out;
    auto add = [&out](std::string given, const std::string &path) {
        TempPlace p{std::move(given), {}, {}};
        if (path.front() != '/') {
            p.why = "not an absolute path";
        } else if (char *real = ::realpath(path.c_str(), nullptr); real == nullptr) {
            p.why = error_reason(errno);
        } else {
            p.real = real;
            std::free(real);
            p.why = temp_place_refused(p.real, ::geteuid());
        }
        out.push_back(std::move(p));
    };
    const char *tmpdir = std::getenv("TMPDIR");
    if (tmpdir != nullptr && *tmpdir != '\0') add(std::string("TMPDIR ") + tmpdir, tmpdir);
    if (out.empty() || out.front().real != "/tmp") add("/tmp", "/tmp");
    return out;
}

std::string refused_places(const std::vector<TempPlace> &tried) {
    std::string s;
    for (const TempPlace &p : tried) s += (s.empty() ? "" : "; ") + p.given + ": " + p.why;
    return s;
}

std::string usable_temp_place(std::string &why) {
    std::vector<TempPlace> tried = temp_places();
    for (TempPlace &p : tried) {
        if (!p.why.empty()) continue;
        if (::faccessat(AT_FDCWD, p.real.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return p.real;
        p.why = error_reason(errno);
    }
    why = "no temporary directory to work in: " + refused_places(tried);
    return {};
}

// ---------------------------------------------------------------- the directory

std::string PrivateDir::make(const std::string &prefix, const std::vector<PrivateFile> &files) {
    remove();
    std::vector<TempPlace> tried = temp_places();
    for (TempPlace &p : tried) {
        if (!p.why.empty()) continue;
        p.why = try_in(p.real, prefix, files);
        if (p.why.empty()) return {};
    }
    return refused_places(tried);
}

std::string PrivateDir::try_in(const std::string &place, const std::string &prefix,
                               const std::vector<PrivateFile> &files) {
    for (const PrivateFile &f : files)
        if (!name_fits(f.name)) return f.name + ": " + error_reason(EINVAL);
    slot_ = claim_slot();
    if (slot_ < 0) return error_reason(EMFILE);
    Slot &s = g_slots[slot_];
    s.names = std::make_unique<std::array<char, NAME_MAX + 1>[]>(files.size());
    s.count.store(0);
    s.place_fd = ::open(place.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (s.place_fd < 0) {
        const int err = errno;
        remove();
        return error_reason(err);
    }
    take_signals();
    signals_ = true;
    std::string made = place + "/" + prefix + ".XXXXXX";
    {
        const Held held;
        if (::mkdtemp(made.data()) == nullptr) {
            const int err = errno;
            remove();
            return error_reason(err);
        }
        const std::string name = made.substr(place.size() + 1);
        std::memcpy(s.dir_name.data(), name.c_str(), name.size() + 1);
        s.dir_fd = ::openat(s.place_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int err = errno;
        s.state.store(2, std::memory_order_release);  // from here the handler removes it
        if (s.dir_fd < 0) {
            remove();
            return error_reason(err);
        }
    }
    path_ = made;
    for (const PrivateFile &f : files) {
        const size_t i = s.count.load(std::memory_order_relaxed);
        std::memcpy(s.names[i].data(), f.name.c_str(), f.name.size() + 1);
        s.count.store(i + 1, std::memory_order_release);  // recorded before it is made
        bool made = false;
        // A copy of the program's own, gone with the directory where it fails: the reason alone.
        if (const int err = write_new(s.dir_fd, f.name, f.bytes, made); err != 0) {
            remove();
            return error_reason(err);
        }
    }
    return {};
}

void PrivateDir::remove() {
    path_.clear();
    if (slot_ < 0) return;
    Slot &s = g_slots[slot_];
    {
        const Held held;
        if (s.state.load() == 2) sweep(s);
        s.state.store(1);
        if (s.dir_fd >= 0) (void)::close(s.dir_fd);
        if (s.place_fd >= 0) (void)::close(s.place_fd);
        s.dir_fd = s.place_fd = -1;
        s.dir_name[0] = '\0';
        s.count.store(0);
        s.names.reset();
    }
    s.state.store(0);
    slot_ = -1;
    if (signals_) give_back_signals();
    signals_ = false;
}

}  // namespace ocifmap
