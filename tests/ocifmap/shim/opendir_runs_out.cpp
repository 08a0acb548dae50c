// Loaded into the command (LD_PRELOAD): a call on a name that begins with
// "memory-runs-out-here" fails as the C library's or the kernel's allocation
// would (ENOMEM): opening it as a directory, by either road a walk of
// directories takes (opendir, or fdopendir after an open), as a file to read
// (fopen, as a C++ stream opens one; openat, below a directory's
// descriptor) and following it (stat, as the C++ runtime asks a link's
// kind; fstatat, below a directory's descriptor).  Every other name opens as
// it would.
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

constexpr const char *kName = "memory-runs-out-here";

bool runs_out(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    return path.compare(slash == std::string::npos ? 0 : slash + 1, std::strlen(kName), kName) == 0;
}

template <typename F>
F next(const char *name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" DIR *opendir(const char *name) {
    static const auto real = next<DIR *(*)(const char *)>("opendir");
    if (runs_out(name)) {
        errno = ENOMEM;
        return nullptr;
    }
    return real(name);
}

extern "C" DIR *fdopendir(int fd) {
    static const auto real = next<DIR *(*)(int)>("fdopendir");
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
    if (n > 0 && runs_out(std::string(path, static_cast<size_t>(n)))) {
        errno = ENOMEM;
        return nullptr;
    }
    return real(fd);
}

extern "C" FILE *fopen(const char *name, const char *mode) {
    static const auto real = next<FILE *(*)(const char *, const char *)>("fopen");
    if (runs_out(name)) {
        errno = ENOMEM;
        return nullptr;
    }
    return real(name, mode);
}

// The name of fopen for large files, which the C++ runtime's streams call: on this system the same function.
extern "C" FILE *fopen64(const char *name, const char *mode) { return fopen(name, mode); }

extern "C" int stat(const char *name, struct stat *st) {
    static const auto real = next<int (*)(const char *, struct stat *)>("stat");
    if (runs_out(name)) {
        errno = ENOMEM;
        return -1;
    }
    return real(name, st);
}

extern "C" int openat(int dirfd, const char *name, int flags, ...) {
    static const auto real = next<int (*)(int, const char *, int, ...)>("openat");
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    if (runs_out(name)) {
        errno = ENOMEM;
        return -1;
    }
    return real(dirfd, name, flags, mode);
}

extern "C" int fstatat(int dirfd, const char *name, struct stat *st, int flags) {
    static const auto real = next<int (*)(int, const char *, struct stat *, int)>("fstatat");
    if (runs_out(name)) {
        errno = ENOMEM;
        return -1;
    }
    return real(dirfd, name, st, flags);
}

// The name of fstatat for large files: on this system the same function.
extern "C" int fstatat64(int dirfd, const char *name, struct stat64 *st, int flags) {
    return fstatat(dirfd, name, reinterpret_cast<struct stat *>(st), flags);
}
