// Loaded into the command (LD_PRELOAD): opening a directory whose name is
// "memory-runs-out-here" fails as the C library's allocation of its stream
// would (ENOMEM), by either road a walk of directories takes (opendir, or
// fdopendir after an open).  Every other directory opens as it would.
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

constexpr const char *kName = "memory-runs-out-here";

bool runs_out(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    return path.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, kName) == 0;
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
