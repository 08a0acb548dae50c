// The stand-in's sessions and threads: each session keeps its own request
// memory and records (journal, logs, traces, system log, last error), a call
// that names a context goes to the context's session, a context-free call to
// the session serving the calling thread; faults at a later call of an
// operation, and at the nth allocation; the bump arena under both.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/yfw_platform.h"
#include "yfwhost/arena.h"
#include "yfwhost/host.h"

using namespace yfwhost;
using hosttest::HostTest;

namespace {

using SessionsTest = HostTest;
using FaultAtTest = HostTest;

// A call that names a context is the context's session's, whichever session serves the thread; the inner
// session's records go to the one serving after it.
TEST_F(SessionsTest, CallsGoToTheSessionOfTheirContext) {
    Session outer;
    yfw_map_node *n = outer.node("interfaces");
    const size_t outer_blocks = outer.live_allocations();
    {
        Session inner;
        EXPECT_EQ(&inner, Session::current());
        ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(outer.ctx(), n, YFW_MAP_HIER_CONTAINER));
        EXPECT_EQ(1u, outer.hierarchy_depth());
        EXPECT_EQ(0u, inner.hierarchy_depth());
        EXPECT_EQ(std::vector<std::string>{"hierarchy_add node=interfaces kind=1"}, outer.journal());
        EXPECT_TRUE(inner.journal().empty());
        EXPECT_EQ(kBadArgs, imc_ifname_parse("Eth0/1/2", 0, nullptr));  // no record to fill
        EXPECT_EQ(std::vector<std::string>{"imc_ifname_parse name=Eth0/1/2"}, inner.journal());
        char *copy = yfw_strdup("inner's", "YFW MAP");
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(1u, inner.live_allocations());
        EXPECT_EQ(outer_blocks, outer.live_allocations());
    }
    // What the inner session recorded came to the outer one, which serves the thread again.
    EXPECT_EQ(&outer, Session::current());
    ASSERT_EQ(3u, outer.journal().size());
    EXPECT_EQ("imc_ifname_parse name=Eth0/1/2", outer.journal()[1]);
    EXPECT_EQ(0u, yfw_map_remove_from_node_hierarchy(outer.ctx(), n));
}

// The logger finds the session by the handles of its context: error records, traces and the last error are
// the session's; the system log, context-free, the serving session's.
TEST_F(SessionsTest, EachSessionKeepsItsOwnLogAndLastError) {
    Session a;
    Session b;
    int dummy = 0;
    _ubo_dt_log_filter_adv(a.ctx()->err_log, 0, 0, 0, 0, 0, reinterpret_cast<uint32_t *>(&dummy), "ERR: of a");
    _ubo_dt_log_filter_adv(b.ctx()->trace_log, 0, 0, 0, 0, 0, reinterpret_cast<uint32_t *>(&dummy), "TRC: of b");
    _lstrace(a.ctx()->lstrace_handle, YFW_LSTRACE_CONST, "#1: ERR: f:1 ctx=0x1,of a");
    EXPECT_EQ("ERR: of a", a.last_error_record());
    EXPECT_EQ("", b.last_error_record());
    // b serves the thread: the free functions read b's records.
    ASSERT_EQ(1u, log_records().size());
    EXPECT_EQ(3, log_records()[0].level);
    EXPECT_EQ("TRC: of b", log_records()[0].text);
    EXPECT_TRUE(trace_records().empty());
    EXPECT_EQ("", last_error_record());
    // A session's trace handle passed as its trace-buffer handle is kept, marked.
    _lstrace(b.ctx()->trace_log, YFW_LSTRACE_CONST, "wrong handle");
    ASSERT_EQ(1u, trace_records().size());
    EXPECT_EQ(0u, trace_records()[0].find("[handle="));
}

// A session made on one thread serves another while a Serve lives there; the threads' faults are their own.
TEST_F(SessionsTest, ServeLendsASessionToAnotherThread) {
    Session s;
    fail("yfw_strdup", kNoMemory);  // this thread's: the other thread's copies go through
    char *theirs = nullptr;
    size_t their_fired = 1;
    std::thread other([&] {
        Session::Serve serve(s);
        theirs = yfw_strdup("lent", "YFW MAP");
        their_fired = faults_fired();
    });
    other.join();
    ASSERT_NE(nullptr, theirs);
    EXPECT_STREQ("lent", theirs);
    EXPECT_EQ(0u, their_fired);
    EXPECT_EQ(1u, s.live_allocations());
    EXPECT_EQ(nullptr, yfw_strdup("mine", "YFW MAP"));
    EXPECT_EQ(1u, faults_fired("yfw_strdup"));
    // A thread that serves no session gets no memory, and records its calls on its own.
    char *none = reinterpret_cast<char *>(1);
    std::thread lone([&] {
        none = yfw_strdup("x", "YFW MAP");
        journal_line("lone");
        if (journal() != std::vector<std::string>{"yfw_strdup text=x tag=YFW MAP", "lone"}) none = none + 1;
    });
    lone.join();
    EXPECT_EQ(nullptr, none);
}

// ---------------------------------------------------------------- faults at a later call

TEST_F(FaultAtTest, TheNthCallFailsAndTheOthersPass) {
    struct Row {
        const char *what;
        uint64_t nth;
        int times;
        std::vector<bool> fails;  // calls 1, 2, ...
    } rows[] = {
        {"the third call only", 3, 1, {false, false, true, false, false}},
        {"the second and third", 2, 2, {false, true, true, false}},
        {"every call from the fourth", 4, -1, {false, false, false, true, true, true}},
        {"the first", 1, 1, {true, false}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        clear_faults();
        fail_at("ifname_to_index", r.nth, kServiceFail, r.times);
        size_t fired = 0;
        for (size_t i = 0; i < r.fails.size(); ++i) {
            uint32_t index = 0;
            const uint32_t status = ifname_to_index("Eth0/1/2", &index);
            EXPECT_EQ(r.fails[i] ? kServiceFail : 0u, status) << "call " << i + 1;
            fired += r.fails[i];
        }
        EXPECT_EQ(fired, faults_fired("ifname_to_index"));
    }
}

// Faults of one operation count its calls each on its own; fail() replaces them all.
TEST_F(FaultAtTest, FaultsOfOneOperationCountApart) {
    fail_at("sysdb_list_next", 1, kNotFound, 1);
    fail_at("sysdb_list_next", 3, kServiceFail, 1);
    const char *name = nullptr;
    sysdb_list *list = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(0u, sysdb_find(0, "Eth0_1_3.", "*", &count, &list, 0, 0));
    EXPECT_EQ(kNotFound, sysdb_list_next(list, &name, nullptr, 0));
    EXPECT_EQ(0u, sysdb_list_next(list, &name, nullptr, 0));
    EXPECT_EQ(kServiceFail, sysdb_list_next(list, &name, nullptr, 0));
    EXPECT_EQ(0u, sysdb_list_next(list, &name, nullptr, 0));
    EXPECT_EQ(2u, faults_fired("sysdb_list_next"));
    fail_at("ifname_to_index", 2, kServiceFail, 1);
    fail("ifname_to_index", kNotFound, 1);
    uint32_t index = 0;
    EXPECT_EQ(kNotFound, ifname_to_index("Eth0/1/2", &index));
    EXPECT_EQ(0u, ifname_to_index("Eth0/1/2", &index));  // the replaced fault counts no more
    sysdb_list_free(list);
}

// Every allocation of request memory counts as a call of kAllocation, whichever its operation; a failed one
// counts as a fault of its own operation too, and is journaled as such.
TEST_F(FaultAtTest, TheNthAllocationFailsWhicheverItIs) {
    Session s;
    fail_at(kAllocation, 3, kNoMemory, 1);
    EXPECT_NE(nullptr, yfw_strdup("one", "YFW MAP"));
    EXPECT_NE(nullptr, ubo_named_calloc_(1, 8, "YFW MAP", 0));
    EXPECT_EQ(nullptr, ubo_named_calloc_(2, 8, "YFW MAP", 0));
    EXPECT_NE(nullptr, yfw_strdup("four", "YFW MAP"));
    EXPECT_EQ(1u, faults_fired(kAllocation));
    EXPECT_EQ(1u, faults_fired("ubo_named_calloc_"));
    EXPECT_EQ(0u, faults_fired("yfw_strdup"));
    EXPECT_TRUE(hosttest::journal_has("ubo_named_calloc_ count=2 size=8 tag=YFW MAP fault=0x70a10005"));
    // Beside a fault of the operation itself, both count.
    fail("yfw_strdup", kNoMemory, 1);
    fail_at(kAllocation, 2, kNoMemory, 1);
    EXPECT_EQ(nullptr, yfw_strdup("five", "YFW MAP"));
    EXPECT_EQ(nullptr, yfw_strdup("six", "YFW MAP"));
    EXPECT_NE(nullptr, yfw_strdup("seven", "YFW MAP"));
    EXPECT_EQ(2u, faults_fired("yfw_strdup"));
}

// A plug-in stand-in answers a fault armed with fail_at at its nth call, before its set status.
TEST_F(FaultAtTest, APlugInFailsAtItsNthCall) {
    const char *fn = "ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface";
    fail_at(fn, 2, 0x5a5a0001u, 1);
    EXPECT_EQ(0u, plugin_answer(fn));
    EXPECT_EQ(0x5a5a0001u, plugin_answer(fn));
    EXPECT_EQ(0u, plugin_answer(fn));
    set_plugin_status(fn, 7);
    EXPECT_EQ(7u, plugin_answer(fn));
    EXPECT_EQ(2u, faults_fired(fn));
}

// A success that hands back none, and a count left unsaid, as the faults "<op>.none" and "sysdb_find.count"
// make them; counted calls tell where each could be armed.
TEST_F(FaultAtTest, SuccessesThatHandBackNone) {
    Session s;
    count_calls(true);
    yfw_map_datatree *entry = reinterpret_cast<yfw_map_datatree *>(1);
    fail_at("yfw_map_search_or_add_list.none", 2, 0, 1);
    EXPECT_EQ(0u, yfw_map_search_or_add_list(s.ctx(), s.tree(), &entry, "/interfaces/interface", "a", "name", nullptr));
    EXPECT_NE(nullptr, entry);
    EXPECT_EQ(0u, yfw_map_search_or_add_list(s.ctx(), s.tree(), &entry, "/interfaces/interface", "b", "name", nullptr));
    EXPECT_EQ(nullptr, entry);
    EXPECT_EQ(1u, s.count("/interfaces/interface[name=b]"));  // made all the same
    EXPECT_EQ(2u, calls_counted("yfw_map_search_or_add_list"));
    EXPECT_EQ(2u, calls_counted("yfw_map_search_or_add_list.none"));
    sysdb_list *list = nullptr;
    uint32_t count = 77;
    fail("sysdb_find.count", 0, 1);
    ASSERT_EQ(0u, sysdb_find(0, "Eth0_1_3.", "*", &count, &list, 0, 0));
    EXPECT_EQ(77u, count);
    const char *name = "x";
    fail("sysdb_list_next.none", 0, 1);
    EXPECT_EQ(0u, sysdb_list_next(list, &name, nullptr, 0));
    EXPECT_EQ(nullptr, name);
    EXPECT_EQ(0u, sysdb_list_next(list, &name, nullptr, 0));
    EXPECT_STREQ("Eth0_1_3.10", name);
    sysdb_list_free(list);
    count_calls(false);
}

// ---------------------------------------------------------------- the arena

TEST(HostArena, BlocksGrowAndKeepWhatWasTaken) {
    Arena a(64);
    std::vector<char *> texts;
    for (int i = 0; i < 200; ++i) texts.push_back(a.dup("text " + std::to_string(i)));
    for (int i = 0; i < 200; ++i) EXPECT_EQ("text " + std::to_string(i), texts[static_cast<size_t>(i)]);
    for (size_t align : {size_t(1), size_t(8), size_t(64), size_t(4096)}) {
        void *p = a.take(3, align);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % align) << align;
    }
    // Larger than any block so far: a block of its own, the next small one still served.
    auto *big = static_cast<unsigned char *>(a.zeroed(size_t(1) << 22));
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(0u, big[0] | big[(size_t(1) << 22) - 1]);
    EXPECT_NE(nullptr, a.take(1));
    EXPECT_EQ(nullptr, a.take(SIZE_MAX - 8));  // beyond any memory: none, and no throw
    EXPECT_THROW(a.alloc(SIZE_MAX - 8), std::bad_alloc);
    EXPECT_EQ(nullptr, a.dup(static_cast<const char *>(nullptr)));
}

// What release() gives back is handed out again from where it was, over
// the same blocks in their order; what was taken before the mark stays.
TEST(HostArena, ReleaseHandsOutAgainFromTheMark) {
    Arena a(256);
    char *kept = a.dup("before the mark");
    const Arena::Mark m = a.mark();
    std::vector<void *> first;
    for (int i = 0; i < 100; ++i) first.push_back(a.take(48, 16));  // several blocks
    for (int round = 0; round < 3; ++round) {
        a.release(m);
        for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], a.take(48, 16)) << round << " " << i;
    }
    EXPECT_STREQ("before the mark", kept);
    // Larger than every block given back: a block of its own after them, the small ones reused first.
    a.release(m);
    EXPECT_EQ(first[0], a.take(48, 16));
    auto *big = static_cast<char *>(a.take(size_t(1) << 16));
    ASSERT_NE(nullptr, big);
    for (void *p : first) EXPECT_FALSE(p >= big && p < big + (size_t(1) << 16));
    EXPECT_STREQ("before the mark", kept);
    // A mark taken before anything was taken gives everything back.
    Arena b(64);
    const Arena::Mark start = b.mark();
    b.release(start);  // nothing taken yet: nothing to give back
    void *p0 = b.take(8);
    for (int i = 0; i < 50; ++i) b.dup("some text");
    b.release(start);
    EXPECT_EQ(p0, b.take(8));
}

}  // namespace
