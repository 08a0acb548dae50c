// Loaded into the command (LD_PRELOAD): once a directory named
// "ocifmap-models.XXXXXX" is made (mkdtemp), the next write() of the program
// sends it the signal OCIF_SIGNAL_AT_WRITE names (its number) before it
// writes: a signal that comes while the load's copy of the models is being
// laid down.  Every other call runs as it would.
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>

namespace {

bool g_armed = false;

template <typename F>
F next(const char *name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" char *mkdtemp(char *name) {
    static const auto real = next<char *(*)(char *)>("mkdtemp");
    char *made = real(name);
    if (made != nullptr && std::strstr(made, "/ocifmap-models.") != nullptr) g_armed = true;
    return made;
}

extern "C" ssize_t write(int fd, const void *data, size_t size) {
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    const char *sig = getenv("OCIF_SIGNAL_AT_WRITE");
    if (g_armed && sig != nullptr) {
        g_armed = false;
        (void)kill(getpid(), atoi(sig));
    }
    return real(fd, data, size);
}
