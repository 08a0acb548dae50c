// Counting wrappers over the C library's allocator.  The program's own
// malloc, calloc and realloc take precedence over the C library's for every
// object of the process (the library, the stand-in, the C++ runtime), and
// hand the work to the C library's entry points.  One thread drives the
// benchmarks; the counters are plain words.
#include "alloc_count.h"

#include <cstddef>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
}

namespace {
bool g_counting = false;
size_t g_bytes = 0;
size_t g_calls = 0;

inline void note(size_t n) {
    if (g_counting) {
        g_bytes += n;
        ++g_calls;
    }
}
}  // namespace

extern "C" {

void *malloc(size_t size) {
    note(size);
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size) {
    note(count * size);
    return __libc_calloc(count, size);
}

void *realloc(void *p, size_t size) {
    note(size);
    return __libc_realloc(p, size);
}

}  // extern "C"

namespace ocifbench {

void alloc_count_on() { g_counting = true; }
void alloc_count_off() { g_counting = false; }
AllocTotals alloc_totals() { return AllocTotals{g_bytes, g_calls}; }

}  // namespace ocifbench
