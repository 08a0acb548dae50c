// Loaded into the command ahead of the C++ runtime (LD_PRELOAD): every
// allocation by operator new fails (std::bad_alloc, or a null pointer for the
// nothrow forms) once standard output, a regular file, holds a byte.  So the
// command runs out of memory while it writes its answer, at the first
// allocation after its first buffer reached the file, wherever that is.
#include <sys/stat.h>

#include <cstdlib>
#include <new>

namespace {

bool output_begun() {
    struct stat st {};
    return fstat(1, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

void *allocate(std::size_t n) {
    if (output_begun()) return nullptr;
    return std::malloc(n != 0 ? n : 1);
}

void *allocate_or_throw(std::size_t n) {
    void *p = allocate(n);
    if (p == nullptr) throw std::bad_alloc();
    return p;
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
