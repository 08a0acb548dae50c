// The text of an input file (json_decode.h, InputFile).
//
// A regular file is mapped without reading it in first: its pages come in as
// the decoder reaches them, so that a document refused at its first line costs
// a page, not the file, and memory follows the decoder.  A mapped file can
// shrink under the reader (another program truncates it): a read of a page it
// no longer holds raises SIGBUS.  The guard below takes that fault for the
// mappings of input files: it puts zero pages over the rest of the mapping, so
// that the reader goes on (what it reads there is never taken: it is neither
// JSON nor the file), and keeps the fault, which unchanged() reports with the
// file's sizes.  A change that keeps the pages (a write, a file that grows) is
// found by unchanged() as another size, time of modification or change time
// than at the start.  Only a fault of an access is taken: a SIGBUS sent to the
// process (kill) goes where it went before the guard.
// Reading the file into memory instead would cost its whole size before the
// first byte is decoded, and a read in windows decodes the text more than once.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#include "json_decode.h"
#include "yfwhost/host.h"
#include "yfwhost/printable.h"

namespace ocifmap {

namespace {

// ---------------------------------------------------------------- the fault guard

// One mapping a fault may hit: [begin, end), whole pages.
struct Guarded {
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<bool> taken{false};
    std::atomic<bool> cut{false};  // a page of it was gone when read
};

// A program holds an input file or two at a time; past these, a file is read into memory instead.
constexpr int kGuarded = 8;
Guarded g_guarded[kGuarded];
struct sigaction g_before {};             // the SIGBUS handling the guard found, for the faults of anything else
std::atomic<bool> g_before_spent{false};  // a one-shot handler found (SA_RESETHAND) has had its signal
uintptr_t g_page = 4096;
std::once_flag g_installed;

// A SIGBUS the guard does not take goes where it went before the guard, as the kernel would have handled it: to
// the handler found, or ignored where it was ignored; where the default action is left, that ends the process.
// SIG_DFL and SIG_IGN are told first, whatever the flags say (an ignored signal may be recorded with SA_SIGINFO:
// its sa_sigaction is SIG_IGN then, no function); a one-shot handler (SA_RESETHAND) gets the first signal, and
// the default action is put back for the next, as the kernel puts it back when it calls such a handler.
void pass_on(int sig, siginfo_t *info, void *context, bool fault) {
    const bool spent = (g_before.sa_flags & SA_RESETHAND) != 0 && g_before_spent.exchange(true);
    const sighandler_t handler = spent ? SIG_DFL : g_before.sa_handler;
    if (handler != SIG_DFL && handler != SIG_IGN) {
        if ((g_before.sa_flags & SA_SIGINFO) != 0)
            g_before.sa_sigaction(sig, info, context);
        else
            handler(sig);
        return;
    }
    // An ignored signal that was sent stays ignored; a fault cannot be ignored (the kernel ends the process for
    // it, and the access would fault again on return without end).
    if (handler == SIG_IGN && !fault) return;
    // The default action: the signal raised again with it put back ends the process once the handler's mask lets
    // the signal through, here and now (a sent signal would not come again on return).
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    (void)::sigaction(sig, &dfl, nullptr);
    sigset_t set;
    (void)sigemptyset(&set);
    (void)sigaddset(&set, sig);
    (void)::raise(sig);
    (void)::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// Takes a fault at at_fault in a guarded mapping: zero pages put over the rest of it, the cut kept; false for an
// address of no input file (or zero pages that could not be put).
bool take_cut(char *at_fault) {
    const auto at = reinterpret_cast<uintptr_t>(at_fault);
    for (Guarded &g : g_guarded) {
        const uintptr_t begin = g.begin.load(std::memory_order_acquire);
        const uintptr_t end = g.end.load(std::memory_order_acquire);
        if (begin == 0 || at < begin || at >= end) continue;
        // mmap is a plain system call here; the faulting access is repeated on return and reads a zero.
        char *const page = at_fault - (at & (g_page - 1));
        if (::mmap(page, end - (at & ~(g_page - 1)), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
            MAP_FAILED)
            return false;
        g.cut.store(true, std::memory_order_release);
        return true;
    }
    return false;
}

void on_bus(int sig, siginfo_t *info, void *context) {
    // Only a fault of an access (si_code > 0: raised by the kernel) has an address; a signal sent with kill or
    // sigqueue (si_code <= 0) holds the sender's pid and uid where the address would be.
    const bool fault = info->si_code > 0;
    if (fault && take_cut(static_cast<char *>(info->si_addr))) return;
    pass_on(sig, info, context, fault);  // a fault of no input file, or a signal sent
}

void install_guard() {
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page > 0) g_page = static_cast<uintptr_t>(page);
    struct sigaction sa {};
    sa.sa_sigaction = on_bus;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    (void)::sigaction(SIGBUS, &sa, &g_before);
}

// The page size, the guard installed and SIGBUS let through to this thread, which reads what it maps.  A fault
// is never held: where its signal is blocked (a mask inherited across exec), the kernel ends the process with it
// at once, guard or not.  So the signal is unblocked rather than the file read in where it is blocked: that would
// cost the whole file before its first byte is decoded, and refuse over --max-bytes a file that is taken
// mapped.  A SIGBUS sent and held until now comes to the guard then, which passes it on as every signal sent:
// its default action ends the process, as it would have ended it had it not been blocked.
uintptr_t guarded_page() {
    std::call_once(g_installed, install_guard);
    sigset_t bus;
    (void)sigemptyset(&bus);
    (void)sigaddset(&bus, SIGBUS);
    (void)::pthread_sigmask(SIG_UNBLOCK, &bus, nullptr);
    return g_page;
}

// A slot of the guard for [begin, begin + len), or -1 when every slot is taken.
int guard(const void *begin, size_t len) {
    for (int i = 0; i < kGuarded; ++i) {
        bool free = false;
        Guarded &g = g_guarded[i];
        if (!g.taken.compare_exchange_strong(free, true)) continue;
        g.cut.store(false);
        g.end.store(reinterpret_cast<uintptr_t>(begin) + len, std::memory_order_release);
        g.begin.store(reinterpret_cast<uintptr_t>(begin), std::memory_order_release);
        return i;
    }
    return -1;
}

void unguard(int slot) {
    Guarded &g = g_guarded[slot];
    g.begin.store(0, std::memory_order_release);
    g.end.store(0, std::memory_order_release);
    g.cut.store(false);
    g.taken.store(false);
}

int64_t nanoseconds(const struct timespec &t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

}  // namespace

InputFile::~InputFile() {
    if (guard_ >= 0) unguard(guard_);
    if (mapped_ != nullptr) ::munmap(mapped_, mapped_len_);
    if (own_fd_) ::close(fd_);
}

std::string InputFile::shown_name(const std::string &path) {
    return path == "-" ? "standard input" : yfwhost::json::printable(path);
}

std::string InputFile::too_long(size_t max_bytes) {
    return "more than " + std::to_string(max_bytes) +
           " bytes (the most read from a file that is not a regular file: --max-bytes N)";
}

std::string InputFile::too_large(const std::string &refusal) { return refusal + " (the most read: --max-bytes N)"; }

int InputFile::map(int fd, off_t offset, size_t size) {
    const uintptr_t page = guarded_page();
    // mmap maps from a page boundary: from the one at or below offset, the text starting inside the first page.
    const auto skip = static_cast<size_t>(static_cast<uintptr_t>(offset) & (page - 1));
    const size_t len = (skip + size + page - 1) & ~(page - 1);
    void *m = ::mmap(nullptr, len, PROT_READ, MAP_PRIVATE, fd, offset - static_cast<off_t>(skip));
    if (m == MAP_FAILED) return errno != 0 ? errno : EINVAL;
    guard_ = guard(m, len);
    if (guard_ < 0) {
        ::munmap(m, len);
        return EBUSY;
    }
    (void)::madvise(m, len, MADV_SEQUENTIAL);  // read ahead of the decoder
    mapped_ = m;
    mapped_len_ = len;
    text_ = std::string_view(static_cast<const char *>(m) + skip, size);
    return 0;
}

bool InputFile::load(const std::string &path, size_t max_bytes, std::string &message) {
    const bool in = path == "-";
    const int fd = in ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        message = yfwhost::cannot_read(errno);
        return false;
    }
    fd_ = fd;
    own_fd_ = !in;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        message = yfwhost::cannot_read(S_ISDIR(st.st_mode) ? EISDIR : errno);
        return false;
    }
    const bool regular = S_ISREG(st.st_mode);
    // A file is read from where it stands, as a program reading its standard input reads it: standard input
    // may be a regular file read in part already (the document starts there, its lines and columns count from
    // there); a file this opens stands at its start.
    off_t offset = 0;
    size_t rest = 0;
    if (regular) {
        offset = in ? ::lseek(fd, 0, SEEK_CUR) : 0;
        if (offset < 0) {
            message = yfwhost::cannot_read(errno);
            return false;
        }
        size_at_open_ = st.st_size;
        mtime_ns_ = nanoseconds(st.st_mtim);
        ctime_ns_ = nanoseconds(st.st_ctim);
        rest = st.st_size > offset ? static_cast<size_t>(st.st_size - offset) : 0;
        const int unmapped = rest > 0 ? map(fd, offset, rest) : EINVAL;
        if (unmapped == 0) {
            // Taken as a read takes it: standard input is left at the end of what was read.
            if (in) (void)::lseek(fd, offset + static_cast<off_t>(rest), SEEK_SET);
            return true;
        }
        // No room for it in the address space: memory that ran out, not a file too large (read in, it would
        // take as much).
        if (unmapped == ENOMEM && rest > max_bytes) throw std::bad_alloc();
    }
    // Anything else is read: one that is not a regular file (a pipe, a device) up to max_bytes, a regular one that
    // is empty or cannot be mapped into one buffer of its size, refused before it is read where that is more than
    // max_bytes (one that grows past max_bytes while it is read has changed).
    if (regular && rest > max_bytes) {
        message = too_large(yfwhost::too_large(rest, max_bytes));
        return false;
    }
    const int why = yfwhost::read_to_end(fd, max_bytes, buf_, rest);
    if (!regular) {
        if (own_fd_) ::close(fd);
        fd_ = -1;
        own_fd_ = false;
    }
    if (why > 0) {
        message = yfwhost::cannot_read(why);
        return false;
    }
    if (why < 0) {
        message = regular ? yfwhost::grew_past(static_cast<uint64_t>(offset) + max_bytes) : too_long(max_bytes);
        return false;
    }
    text_ = buf_;
    return true;
}

bool InputFile::unchanged(std::string &message) const {
    if (fd_ < 0) return true;  // not a regular file: read whole, once, nothing to compare
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        message = "changed while it was read: " + std::string(std::strerror(errno));
        return false;
    }
    const bool cut = guard_ >= 0 && g_guarded[guard_].cut.load(std::memory_order_acquire);
    if (st.st_size != size_at_open_) {
        message = "changed while it was read: " + std::to_string(size_at_open_) + " bytes when opened, " +
                  std::to_string(st.st_size) + " at the end";
        return false;
    }
    if (cut) {
        message = "changed while it was read: cut short under the reader";
        return false;
    }
    // A writer may set the time of modification back (touch -d, utimensat); the change time it cannot: it moves
    // with every write, and with a change of the file's mode, owner or links too.
    if (nanoseconds(st.st_mtim) != mtime_ns_ || nanoseconds(st.st_ctim) != ctime_ns_) {
        message = "changed while it was read: written to since it was opened (" + std::to_string(st.st_size) +
                  " bytes as before)";
        return false;
    }
    return true;
}

}  // namespace ocifmap
