// Loaded into the command ahead of the C++ runtime (LD_PRELOAD): every
// allocation by operator new fails (std::bad_alloc, or a null pointer for the
// nothrow forms) once standard output, a regular file, holds a byte.  So the
// command runs out of memory while it writes its answer, at the first
// allocation after its first buffer reached the file, wherever that is.
// With OCIFMAP_NEW_THROWS set, that allocation throws std::runtime_error of
// its text instead: an exception the command does not expect.
#include <sys/stat.h>

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

bool output_begun() {
    struct stat st {};
    return fstat(1, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// Whether the exception that takes a failed allocation's place is being made (its text is allocated by new).
bool g_making = false;

void *allocate(std::size_t n) {
    if (!g_making && output_begun()) return nullptr;
    return std::malloc(n != 0 ? n : 1);
}

void *allocate_or_throw(std::size_t n) {
    void *p = allocate(n);
    if (p != nullptr) return p;
    if (const char *what = std::getenv("OCIFMAP_NEW_THROWS")) {
        g_making = true;
        const std::runtime_error e(what);
        g_making = false;
        throw e;
    }
    throw std::bad_alloc();
}

}  // namespace

void *operator new(std::size_t n) { return allocate_or_throw(n); }
void *operator new[](std::size_t n) { return allocate_or_throw(n); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept { return allocate(n); }
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept { return allocate(n); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
