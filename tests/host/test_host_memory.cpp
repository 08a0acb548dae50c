// Memory that runs out in a C operation of the stand-in: the operation answers
// as the platform answers memory it cannot have (kNoMemory, or none for
// request memory), no exception reaches the frames of its caller, and the
// stand-in keeps that memory ran out for its host (memory_ran_out).  Each case
// runs in a child under a limit of its address space (RLIMIT_AS) a little
// above what it holds when it starts.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"
#include "yfwhost/host.h"

namespace {

// The address space of this process now, in bytes (0 where it cannot be told).
uint64_t address_space() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        uint64_t kib = 0;
        if (key == "VmSize:" && status >> kib) return kib << 10;
    }
    return 0;
}

// Limits the address space to what the process holds and `more` bytes; false where it cannot.
bool limit_address_space(uint64_t more) {
    const uint64_t now = address_space();
    const struct rlimit space = {now + more, now + more};
    return now != 0 && setrlimit(RLIMIT_AS, &space) == 0;
}

enum class Op { Adds, RequestMemory };

// Calls op until it fails: 0 when it failed as memory that ran out does, else what went otherwise.
int run_out(Op op) {
    if (!limit_address_space(uint64_t(64) << 20)) return 2;
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    if (yfwhost::memory_ran_out()) return 3;
    if (op == Op::RequestMemory) {
        // More than the limit leaves in one piece: none, as the platform answers it.
        void *memory = ubo_named_calloc_(1, size_t(128) << 20, "test", 0);
        return memory == nullptr && yfwhost::memory_ran_out() ? 0 : 4;
    }
    char key[32];
    uint32_t status = 0;
    for (uint64_t i = 0; status == 0 && i < (uint64_t(1) << 32); ++i) {
        (void)std::snprintf(key, sizeof key, "Eth%llu", static_cast<unsigned long long>(i));
        yfw_map_datatree *entry = nullptr;
        status = yfw_map_search_or_add_list(s.ctx(), s.tree(), &entry, "/interfaces/interface", key, "name",
                                            OCIF_NS_OC_INTERFACES);
        if (status == 0)
            status = yfw_map_datatree_add_path_flagged(s.ctx(), entry, "config/description", OCIF_NS_OC_INTERFACES,
                                                       key, nullptr, nullptr, 0, 0);
    }
    return status == yfwhost::kNoMemory && yfwhost::memory_ran_out() ? 0 : 5;
}

TEST(MemoryRunsOut, AnOperationAnswersItAndTheStandInKeepsIt) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's runtime takes more address space than a small RLIMIT_AS leaves";
#endif
    for (const Op op : {Op::Adds, Op::RequestMemory}) {
        SCOPED_TRACE(op == Op::Adds ? "adds to the output tree" : "request memory");
        yfwhost::reset_all();
        EXPECT_EXIT(_exit(run_out(op)), ::testing::ExitedWithCode(0), "");
        EXPECT_FALSE(yfwhost::memory_ran_out()) << "the child's, not this process's";
    }
}

}  // namespace
