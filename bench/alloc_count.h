// Allocation counting of the benchmark program: malloc, calloc and realloc
// (and with them operator new) are counted while counting is on.
#ifndef OCIFMGR_BENCH_ALLOC_COUNT_H
#define OCIFMGR_BENCH_ALLOC_COUNT_H

#include <cstddef>

namespace ocifbench {

struct AllocTotals {
    size_t bytes = 0;
    size_t calls = 0;
};

void alloc_count_on();
void alloc_count_off();
AllocTotals alloc_totals();  // since the program started, counted periods only

}  // namespace ocifbench

#endif  // OCIFMGR_BENCH_ALLOC_COUNT_H
