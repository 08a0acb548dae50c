// The platform's file test: the library's start and stop hooks ask `access` whether the system-database
// library is installed.  On the device that file is the platform's; here the stand-in answers the test of
// that one path itself (present, unless told otherwise), so that no program of the build needs the file and
// none creates it.  Every other path is the C library's question, answered as the C library would.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "yfwhost/host.h"
#include "yfwhost/internal.h"

// The path the library of this build tests (CMakeLists.txt: OCIFMGR_SYSDB_LIB).
#ifndef OCIFMGR_SYSDB_LIB
#define OCIFMGR_SYSDB_LIB "/pkg/lib/libsysdb.so"
#endif

namespace yfwhost {

namespace {

std::atomic<bool> g_sysdb_present{true};
// The thread's last refused test, its path cut to the buffer.
YFWHOST_TLS char t_refused_path[512];
YFWHOST_TLS AccessAnswer t_refused;

const char *mode_text(int mode) {
    switch (mode) {
    case F_OK: return "F_OK";
    case R_OK: return "R_OK";
    case W_OK: return "W_OK";
    case X_OK: return "X_OK";
    case R_OK | W_OK: return "R_OK|W_OK";
    case R_OK | X_OK: return "R_OK|X_OK";
    case W_OK | X_OK: return "W_OK|X_OK";
    case R_OK | W_OK | X_OK: return "R_OK|W_OK|X_OK";
    default: return "?";
    }
}

void keep_refusal(const char *path, int mode, int error) {
    (void)std::snprintf(t_refused_path, sizeof t_refused_path, "%s", path);  // cut to the buffer
    t_refused = AccessAnswer{t_refused_path, mode, error};
}

// The stand-in's answer for the system-database library.
int answer_sysdb(const char *path, int mode) {
    const bool present = g_sysdb_present.load(std::memory_order_relaxed);
    if (detail::jon())
        detail::jf(nullptr, "access path=%s mode=%s answer=%s", path, mode_text(mode), present ? "0" : "missing");
    if (present) return 0;
    keep_refusal(path, mode, ENOENT);
    errno = ENOENT;
    return -1;
}

// Every test of the process: the C library's answer but for the system-database library's path.  A null
// path is the C library's answer too, -1 with EFAULT (the kernel's word for a path it cannot read), kept as
// no refusal: it has no path to keep.
int answer_access(const char *path, int mode) {
    if (path == nullptr) {
        errno = EFAULT;
        return -1;
    }
    if (std::strcmp(path, OCIFMGR_SYSDB_LIB) == 0) return answer_sysdb(path, mode);
    // faccessat without flags is access: the real user and group.
    const int answer = faccessat(AT_FDCWD, path, mode, 0);
    if (answer != 0) {
        const int error = errno;
        keep_refusal(path, mode, error);
        errno = error;
    }
    return answer;
}

}  // namespace

void set_sysdb_library_present(bool present) { g_sysdb_present.store(present, std::memory_order_relaxed); }
bool sysdb_library_present() { return g_sysdb_present.load(std::memory_order_relaxed); }
const char *sysdb_library_path() { return OCIFMGR_SYSDB_LIB; }
const AccessAnswer *last_refused_access() { return t_refused.path != nullptr ? &t_refused : nullptr; }
void refused_access_clear() { t_refused = AccessAnswer{}; }

namespace detail {
void access_reset_internal() { g_sysdb_present.store(true, std::memory_order_relaxed); }
}  // namespace detail

}  // namespace yfwhost

extern "C" {

// The switch for a program in C (a consumer of the installed stand-in): non-zero present, 0 missing.
YFWHOST_EXPORT void yfwhost_set_sysdb_library_present(int present) { yfwhost::set_sysdb_library_present(present != 0); }

// The C library's name, interposed for the library's file test.  Its declaration (unistd.h) says the path is
// never null, and a compiler that takes its word drops answer_access's null test once it is inlined here:
// the empty asm hands the path on as a value the compiler knows nothing of, at every optimisation level.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the C library's name
YFWHOST_EXPORT int access(const char *path, int mode) try {
    asm("" : "+r"(path));
    return yfwhost::answer_access(path, mode);
}
YFWHOST_NO_MEMORY((errno = ENOMEM, -1))

}  // extern "C"
