// Checked writes to standard output and standard error (cli.h).
#include <errno.h>

#include <csignal>
#include <cstdarg>
#include <cstring>
#include <new>
#include <string>

#include "cli.h"
#include "yfwhost/host.h"

namespace ocifmap::cli {

namespace {

int g_out_errno = 0;  // the first failure of a write to standard output (its errno), 0 when none
int g_err_errno = 0;
const char *g_out_what = "the output";
const char *g_err_what = nullptr;  // what standard error carries that was asked for; none: messages only
// What the command does (set_doing), kept where the line saying memory ran out needs no memory to read it.
char g_doing[4200] = "starting";
FILE *g_doing_prints = nullptr;  // the stream what it does writes to, none when it writes to none
bool g_doing_wrote = false;      // a byte of it is written there

// Writing to a stream stops at its first failed write: nothing more is formatted for it.
void vwrite(FILE *f, int &first, const char *fmt, va_list ap) {
    if (first != 0) return;
    errno = 0;
    const int n = std::vfprintf(f, fmt, ap);
    if (n < 0) first = errno != 0 ? errno : EIO;
    if (n != 0 && f == g_doing_prints) g_doing_wrote = true;
}

}  // namespace

void start_output() {
    // A closed pipe is an output that cannot be written: its write fails with EPIPE and is reported as every failed
    // write is (finish_output), instead of ending the process with SIGPIPE.
    (void)std::signal(SIGPIPE, SIG_IGN);
}

void out(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vwrite(stdout, g_out_errno, fmt, ap);
    va_end(ap);
}

void err(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vwrite(stderr, g_err_errno, fmt, ap);
    va_end(ap);
}

void out_failed(int error) {
    if (g_out_errno == 0) g_out_errno = error != 0 ? error : EIO;
}

void set_out_what(const char *what) { g_out_what = what; }

void set_err_what(const char *what) { g_err_what = what; }

int finish_output(int rc) {
    errno = 0;
    if (g_out_errno == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) g_out_errno = errno != 0 ? errno : EIO;
    if (std::ferror(stderr) && g_err_errno == 0) g_err_errno = EIO;
    if (g_out_errno != 0) {
        // Nothing is left to say where this write fails too.
        (void)std::fprintf(stderr, "ocifmap: cannot write %s to standard output: %s\n", g_out_what,
                           std::strerror(g_out_errno));
    } else if (g_err_errno != 0) {
        // Said where it failed: it may still reach a reader of standard error that was only full for a while.
        (void)std::fprintf(stderr, "ocifmap: cannot write %s to standard error: %s\n",
                           g_err_what != nullptr ? g_err_what : "the messages", std::strerror(g_err_errno));
    }
    // A failed request keeps its status (1, 2, 3); 4 is for a request that succeeded and an output it asked for
    // that could not be written: standard output, or standard error where it carries one (--log).
    if (rc != kExitOk) return rc;
    return g_out_errno != 0 || (g_err_errno != 0 && g_err_what != nullptr) ? kExitOutput : rc;
}

void set_doing(const char *what, const std::string &name, FILE *prints) {
    (void)std::snprintf(g_doing, sizeof g_doing, "%s%s%s", what, name.empty() ? "" : " ", name.c_str());
    g_doing_prints = prints;
    g_doing_wrote = false;
}

void out_wrote() { g_doing_wrote = g_doing_prints != nullptr; }

int out_of_memory() {
    // Standard error is unbuffered: the line is written as it stands, without memory of its own.
    const char *cut = !g_doing_wrote             ? ""
                      : g_doing_prints == stdout ? "; what standard output holds of it is cut short"
                                                 : "; what standard error holds of it is cut short";
    (void)std::fprintf(stderr, "ocifmap: memory ran out while %s%s\n", g_doing, cut);
    return kExitMapping;
}

void check_memory() {
    if (yfwhost::memory_ran_out()) throw std::bad_alloc();
}

}  // namespace ocifmap::cli
