// Message sites: the gate, the logger call with the site's own filter slot,
// the trace-buffer record, the function name and line it carries, and the
// assertions that end the process.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>

#include <ostream>
#include <string>

#include "frame/msg.h"
#include "yfwhost/host.h"

namespace {

// Expected texts are built with the same %p form that the messages show after ctx=, so addresses
// can be compared as text. The buffer holds 0x and sixteen hex digits with room to spare.
std::string ptr_text(const void *p) {
    char buf[32];
    snprintf(buf, sizeof buf, "%p", p);
    return buf;
}

// One site of each level; returns the line the site stands on.
int emit_site(yfw_map_ctx *ctx, int level) {
    // The macro and the return must stay on one source line: the trace record carries the line of
    // the macro, and the caller compares it with the value returned here. Moving the return to the
    // next line would make the two differ by one.
    if (level == YFW_LVL_ERR) { YFW_ERR(ctx, "value=%d,%s", 42, "x"); return __LINE__; }
    // A level other than YFW_LVL_ERR ends up here, so callers should pass only the two levels the
    // tests use.
    YFW_TRC(ctx, "value=%d,%s", 42, "x"); return __LINE__;
}

// A site whose expansion is as long as the caller wants.
int emit_long(yfw_map_ctx *ctx, const std::string &text) {
    // The text goes in as an argument to %s and not as the format, so its length alone decides how
    // long the record gets.
    YFW_TRC(ctx, "%s", text.c_str()); return __LINE__;
}

// Two sites with the same text.
void two_sites(yfw_map_ctx *ctx) {
    // These must remain two separate expansions with equal text. The slot test calls this function
    // twice and expects the slots to come back in the order first, second, first, second.
    YFW_TRC(ctx, "End");
    YFW_TRC(ctx, "End");
}

// A walker-like function with the entry, argument check and exit every walker carries.
uint32_t sample_walker(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    YFW_TRC(ctx, "Start");
    // This check has to come before the flags are read through node. It returns without the
    // closing "End" message, which is why the expected lists for missing arguments stop at the
    // error.
    if (node == nullptr || tree == nullptr) {
        YFW_ERR(ctx, "Invalid arguments passed!");
        return YFW_MAP_ERR_INVALID_ARGS;
    }
    // All three conditions must hold: the flag announces children, the count is not zero and the
    // pointer is null. A node with the flag set but a count of 0 goes on to the normal exit.
    if ((node->flags & YFW_MAP_NF_CHILDREN) != 0 && node->child_count != 0 && node->children == nullptr) {
        YFW_ERR(ctx, "Failed to get subtrees!");
        // Unlike the argument check, this failure logs "End" after its error, so the order here is
        // Start, error, End.
        YFW_TRC(ctx, "End");
        return YFW_MAP_ERR_NO_SUBTREE;
    }
    YFW_TRC(ctx, "End");
    return 0;
}

// The constant is defined on the same source line as the site so that __LINE__ gives it the line
// the assertion will report. The death tests need it beforehand, because a call that aborts
// returns nothing.
void null_ctx_site(yfw_map_ctx *ctx) { YFW_TRC(ctx, "Start"); } const int kNullCtxSiteLine = __LINE__;
// The condition tested and the text reported are separate arguments: the code compares with 0,
// while the message says "rc == EOK". The expected text must therefore follow the second argument.
void failed_copy_site(int rc) { YFW_ASSERT(rc == 0, "rc == EOK"); } const int kFailedCopyLine = __LINE__;

class MsgSite : public ::testing::Test {
protected:
    // Tests count records exactly, so leftovers from an earlier test would break them. Several
    // tests never call set_gate and still expect both levels in the logger, so they rely on the
    // gates being open after this reset.
    void SetUp() override { yfwhost::reset_all(); }
};

// One combination of the two independent switches: gate belongs to a level and decides about the
// logger, lstrace belongs to a context and decides about the trace buffer.
struct GateCase {
    int level;
    bool gate;
    bool lstrace;
};
// GoogleTest finds this overload through the argument's type and uses it to describe the parameter
// when a case fails.
void PrintTo(const GateCase &c, std::ostream *os) {
    *os << "level " << c.level << (c.gate ? ", gate open" : ", gate shut") << (c.lstrace ? ", trace on" : ", trace off");
}

class MsgGate : public MsgSite, public ::testing::WithParamInterface<GateCase> {};

TEST_P(MsgGate, LoggerAndTraceBufferFollowTheGateAndTheContextSwitch) {
    const GateCase c = GetParam();
    yfwhost::Session s;
    yfwhost::set_gate(c.level, c.gate);
    yfwhost::set_lstrace(s.ctx(), c.lstrace);
    // Read before the site runs, because a record carries the number that was current when it was
    // written and the index moves on afterwards.
    const uint32_t number = yfwhost::trace_index();

    const int line = emit_site(s.ctx(), c.level);

    const char *lvl = c.level == YFW_LVL_ERR ? "ERR" : "TRC";
    const std::string ctx = ptr_text(s.ctx());
    const auto &logs = yfwhost::log_records();
    if (c.gate) {
        // This has to be an ASSERT: the next checks index the first record, which does not exist
        // if the count is 0.
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0].level, c.level);
        EXPECT_EQ(logs[0].text, std::string(lvl) + ": YFW: ctx=" + ctx + ",value=42,x");
        EXPECT_NE(logs[0].slot, nullptr);
    } else {
        EXPECT_TRUE(logs.empty());
    }
    const auto &traces = yfwhost::trace_records();
    if (c.lstrace) {
        ASSERT_EQ(traces.size(), 1u);
        EXPECT_EQ(traces[0], "#" + std::to_string(number) + ": " + lvl + ": emit_site:" + std::to_string(line) +
                                 " ctx=" + ctx + ",value=42,x");
        EXPECT_EQ(yfwhost::trace_index(), number + 1) << "a record takes one trace number";
    } else {
        EXPECT_TRUE(traces.empty());
        EXPECT_EQ(yfwhost::trace_index(), number) << "no record, no trace number";
    }
}

// Two levels times gate times trace gives eight cases, so the logger is also checked while the
// trace buffer is off, and the other way round.
INSTANTIATE_TEST_SUITE_P(Combinations, MsgGate,
                         ::testing::Values(GateCase{YFW_LVL_TRC, false, false}, GateCase{YFW_LVL_TRC, false, true},
                                           GateCase{YFW_LVL_TRC, true, false}, GateCase{YFW_LVL_TRC, true, true},
                                           GateCase{YFW_LVL_ERR, false, false}, GateCase{YFW_LVL_ERR, false, true},
                                           GateCase{YFW_LVL_ERR, true, false}, GateCase{YFW_LVL_ERR, true, true}));

TEST_F(MsgSite, GateOfOneLevelLeavesTheOtherAlone) {
    yfwhost::Session s;
    yfwhost::set_gate(YFW_LVL_ERR, true);
    yfwhost::set_gate(YFW_LVL_TRC, false);
    emit_site(s.ctx(), YFW_LVL_TRC);
    emit_site(s.ctx(), YFW_LVL_ERR);
    // The trace message was emitted first, so a gate that leaked between levels would show up as a
    // second record or as the wrong level in the first.
    ASSERT_EQ(yfwhost::log_records().size(), 1u);
    EXPECT_EQ(yfwhost::log_records()[0].level, YFW_LVL_ERR);
}

TEST_F(MsgSite, LongRecordIsCutAt1023CharactersWhileTheLoggerGetsItWhole) {
    yfwhost::Session s;
    yfwhost::set_gate(YFW_LVL_TRC, true);
    yfwhost::set_lstrace(s.ctx(), true);
    const uint32_t number = yfwhost::trace_index();
    // 3000 characters exceed the limit of 1023 on their own, so the record is cut however long the
    // address and the number in its prefix turn out.
    const std::string text(3000, 'q');

    const int line = emit_long(s.ctx(), text);

    const std::string ctx = ptr_text(s.ctx());
    const std::string whole =
        "#" + std::to_string(number) + ": TRC: emit_long:" + std::to_string(line) + " ctx=" + ctx + "," + text;
    ASSERT_EQ(yfwhost::trace_records().size(), 1u);
    const std::string &record = yfwhost::trace_records()[0];
    EXPECT_EQ(record.size(), 1023u);
    // The cut takes only the tail: number, level, function, line and context survive, and the text
    // fills what is left.
    EXPECT_EQ(record, whole.substr(0, 1023));
    ASSERT_EQ(yfwhost::log_records().size(), 1u);
    EXPECT_EQ(yfwhost::log_records()[0].text, "TRC: YFW: ctx=" + ctx + "," + text);
}

TEST_F(MsgSite, RecordThatFitsExactlyIsKeptWhole) {
    yfwhost::Session s;
    yfwhost::set_lstrace(s.ctx(), true);
    const uint32_t number = yfwhost::trace_index();
    // Measure the prefix with an empty text, then fill the record to 1023 characters.
    const int line = emit_long(s.ctx(), "");
    // Both calls go through the same site and context, so the measured prefix serves for the
    // second record too. A prefix of 60, for instance, leaves room for 963 characters of text.
    const size_t prefix = yfwhost::trace_records().at(0).size();
    ASSERT_LT(prefix, 1023u);
    emit_long(s.ctx(), std::string(1023 - prefix, 'z'));
    ASSERT_EQ(yfwhost::trace_records().size(), 2u);
    EXPECT_EQ(yfwhost::trace_records()[1].size(), 1023u);
    // A last character of 'z' shows that the final place holds text and was not given up to a
    // terminator or a cut mark.
    EXPECT_EQ(yfwhost::trace_records()[1].back(), 'z');
    EXPECT_EQ(yfwhost::trace_records()[0], "#" + std::to_string(number) + ": TRC: emit_long:" +
                                               std::to_string(line) + " ctx=" + ptr_text(s.ctx()) + ",");
}

TEST_F(MsgSite, EverySiteHasItsOwnSlotAndKeepsIt) {
    yfwhost::Session s;
    two_sites(s.ctx());
    two_sites(s.ctx());
    emit_site(s.ctx(), YFW_LVL_TRC);
    const auto &logs = yfwhost::log_records();
    // Records 0 and 1 come from the first call, 2 and 3 from the second, and 4 from the unrelated
    // site; the comparisons below depend on this order.
    ASSERT_EQ(logs.size(), 5u);
    EXPECT_NE(logs[0].slot, logs[1].slot) << "two sites with the same text share a slot";
    EXPECT_EQ(logs[0].slot, logs[2].slot);
    EXPECT_EQ(logs[1].slot, logs[3].slot);
    EXPECT_NE(logs[4].slot, logs[0].slot);
    EXPECT_NE(logs[4].slot, logs[1].slot);
}

TEST_F(MsgSite, TableRowSiteReportsTheWalkerItStandsForWithTheRowSlot) {
    yfwhost::Session s;
    yfwhost::set_lstrace(s.ctx(), true);
    // One slot for each table row, handed to the macro by address. The logger must report these
    // very addresses, so the checks compare pointers and not contents.
    static uint32_t row_slots[2] = {YFW_SLOT_INIT, YFW_SLOT_INIT};
    const uint32_t number = yfwhost::trace_index();

    YFW_TRC_AT(s.ctx(), &row_slots[0], "ymap_qo_ocif_example_lvla_top_node", 321, "Start");
    YFW_ERR_AT(s.ctx(), &row_slots[1], "ymap_qo_ocif_example_lvla_top_node", 322, "Tag name is not available!");
    // This form takes only a function name. Its slot must differ from both row slots, and the line
    // it reports is not given by the caller.
    YFW_TRC_AS(s.ctx(), "__ymap_qo_ocif_example_leaf_lvla_top_node", "End");

    const std::string ctx = ptr_text(s.ctx());
    const auto &logs = yfwhost::log_records();
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_EQ(logs[0].slot, &row_slots[0]);
    EXPECT_EQ(logs[1].slot, &row_slots[1]);
    EXPECT_EQ(logs[1].text, "ERR: YFW: ctx=" + ctx + ",Tag name is not available!");
    EXPECT_NE(logs[2].slot, &row_slots[0]);
    EXPECT_NE(logs[2].slot, &row_slots[1]);
    const auto &traces = yfwhost::trace_records();
    ASSERT_EQ(traces.size(), 3u);
    EXPECT_EQ(traces[0], "#" + std::to_string(number) + ": TRC: ymap_qo_ocif_example_lvla_top_node:321 ctx=" + ctx +
                             ",Start");
    EXPECT_EQ(traces[1], "#" + std::to_string(number + 1) +
                             ": ERR: ymap_qo_ocif_example_lvla_top_node:322 ctx=" + ctx +
                             ",Tag name is not available!");
    // Only the beginning is compared, since the line that follows the colon is not fixed by the
    // call; a find result of 0 means the record starts with this text.
    EXPECT_EQ(traces[2].find("#" + std::to_string(number + 2) + ": TRC: __ymap_qo_ocif_example_leaf_lvla_top_node:"),
              0u);
}

// The flags node and tree say whether a real pointer or null is passed. Messages are listed with
// the numeric level first, so "3 Start" is a trace message and "0 ..." an error.
struct WalkCase {
    const char *name;
    bool node;
    bool tree;
    bool children_missing;
    uint32_t status;
    std::vector<std::string> messages;  // "<level> <text>" in order
};
void PrintTo(const WalkCase &c, std::ostream *os) { *os << c.name; }

class MsgWalker : public MsgSite, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(MsgWalker, EntryArgumentCheckAndExit) {
    const WalkCase c = GetParam();
    yfwhost::Session s;
    yfw_map_node *n = s.node("interfaces");
    if (c.children_missing) {
        // Flag, count and null pointer are set together because the walker's subtree check fires
        // only when all three agree.
        n->flags |= YFW_MAP_NF_CHILDREN;
        n->child_count = 2;
        n->children = nullptr;
    }
    const uint32_t status = sample_walker(s.ctx(), c.node ? n : nullptr, c.tree ? s.tree() : nullptr);
    EXPECT_EQ(status, c.status);
    std::vector<std::string> got;
    const std::string prefix = ": YFW: ctx=" + ptr_text(s.ctx()) + ",";
    for (const auto &r : yfwhost::log_records()) {
        const std::string lvl = r.level == YFW_LVL_ERR ? "ERR" : "TRC";
        ASSERT_EQ(r.text.rfind(lvl + prefix, 0), 0u) << r.text;
        // Strips the part that varies between runs. "TRC: YFW: ctx=0x10,Start" loses 3 + 16
        // characters and becomes "3 Start". The check above guarantees that the removed part is
        // the expected prefix.
        got.push_back(std::to_string(r.level) + " " + r.text.substr(lvl.size() + prefix.size()));
    }
    EXPECT_EQ(got, c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MsgWalker,
    ::testing::Values(WalkCase{"NoNode", false, true, false, YFW_MAP_ERR_INVALID_ARGS,
                               {"3 Start", "0 Invalid arguments passed!"}},
                      WalkCase{"NoTree", true, false, false, YFW_MAP_ERR_INVALID_ARGS,
                               {"3 Start", "0 Invalid arguments passed!"}},
                      WalkCase{"Neither", false, false, false, YFW_MAP_ERR_INVALID_ARGS,
                               {"3 Start", "0 Invalid arguments passed!"}},
                      WalkCase{"ChildCountWithoutChildren", true, true, true, YFW_MAP_ERR_NO_SUBTREE,
                               {"3 Start", "0 Failed to get subtrees!", "3 End"}},
                      WalkCase{"Normal", true, true, false, 0, {"3 Start", "3 End"}}),
    [](const ::testing::TestParamInfo<WalkCase> &i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- assertions

std::string escaped(const std::string &s) {
    std::string out;
    for (char ch : s) {
        // The death-test macros read the expected text as a regular expression, so "test_msg.cpp"
        // must become "test_msg\.cpp" and the parentheses in a condition must be escaped. The
        // backslash is in the set as well, so it is doubled.
        if (std::string("\\.^$|()[]{}*+?").find(ch) != std::string::npos) out += '\\';
        out += ch;
    }
    return out;
}

std::string assertion_text(const char *file, int line, const char *cond) {
    return escaped(std::string("manageability/yang/framework/mapping/ocifmgr/src/") + file + ": " +
                   std::to_string(line) + " " + cond + " -- assertion failed");
}

using MsgAssertDeathTest = MsgSite;

TEST_F(MsgAssertDeathTest, MissingContextEndsTheProcessWithItsMessage) {
    // The statement runs in a child process, so the abort ends the child and the test goes on to
    // inspect its signal and its error output.
    EXPECT_EXIT(null_ctx_site(nullptr), ::testing::KilledBySignal(SIGABRT),
                assertion_text("test_msg.cpp", kNullCtxSiteLine, "NULL != ctx"));
}

TEST_F(MsgAssertDeathTest, MissingDebugBlockEndsTheProcessWithItsMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the context address that puts the debug block at 0 is refused by the sanitizers";
#else
    // A context address whose debug block lies at address 0.
    yfw_map_ctx *bad = reinterpret_cast<yfw_map_ctx *>(static_cast<uintptr_t>(0) - offsetof(yfw_map_ctx, _debug_ctx));
    // The pointer itself is not null, so the first assertion passes and the second one fires. With
    // the block at offset 0x40, the address is 0x40 below zero, and adding the offset wraps round
    // to 0.
    EXPECT_EXIT(null_ctx_site(bad), ::testing::KilledBySignal(SIGABRT),
                assertion_text("test_msg.cpp", kNullCtxSiteLine, "NULL != (&((ctx)->_debug_ctx))"));
#endif
}

TEST_F(MsgAssertDeathTest, FailedBoundedCopyEndsTheProcessWithItsMessage) {
    EXPECT_EXIT(failed_copy_site(403), ::testing::KilledBySignal(SIGABRT),
                assertion_text("test_msg.cpp", kFailedCopyLine, "rc == EOK"));
}

TEST_F(MsgSite, PassingAssertionChangesNothing) {
    // Called directly and not in a child: an assertion that fired wrongly would take down the
    // whole test program.
    failed_copy_site(0);
    EXPECT_TRUE(yfwhost::log_records().empty());
}

}  // namespace
