// The read-direction walk over the test model tests/walk/schema/rtest.read.schema:
// container walk, list-entry walk, leaf wrappers, augment walk, child
// dispatch (tag, state gate, namespace), SKIP handling, generated handler
// bodies, hooks, defaults, when hooks and the message sites.
//
// The handler names the walkers call are weak; this program defines most of
// them strongly, and each strong handler writes a "call ..." line into the
// stand-in's journal, so one ordered journal shows framework calls and
// handler calls together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "ocifgen_test/rtest_read.h"
#include "walk/walk.h"
#include "yfwhost/host.h"

using yfwhost::N;
using yfwhost::Spec;

namespace {

// Namespace of the test model's own nodes. A test sets it on the root Spec only; children without
// a namespace of their own take it over, which is why an unknown child "bogus" below such a root
// compares as urn:test:rtest.
const char *kOwnNs = "urn:test:rtest";
const char *kOtherNs = "urn:test:other";

// Status each recording handler returns, keyed by "<what>" or "<what>:<value of the node or its first child>".
std::map<std::string, uint32_t> g_status;

// Word that names a node in a "call" line. The node's own value wins, then the value of its first
// child, then its tag. A leaf d=x gives "x", an entry whose first child is name=e1 gives "e1", and
// a childless cfg gives "cfg". Put the key leaf first in a Spec, or entries can't be told apart in
// the journal.
std::string node_word(const yfw_map_node *n) {
    if (n == nullptr) return "-";
    if (n->value) return n->value;
    // The flag is tested before the array is touched, because several tests clear the flag, zero
    // the count or null the array on a built node. In these cases the word falls back to the tag.
    if ((n->flags & YFW_MAP_NF_CHILDREN) && n->child_count && n->children && n->children[0].value)
        return n->children[0].value;
    return n->tag ? n->tag : "-";
}

// Common body of the strong handlers: writes the journal line, then answers with the status a test
// has planted, or with 0 if none was.
uint32_t rec(const std::string &what, const yfw_map_node *n, const std::string &extra = "") {
    std::string w = node_word(n);
    yfwhost::journal_line("call " + what + " " + w + extra);
    // The key with the node's word is looked up before the bare one, so g_status["item:e2"] hits
    // one entry while g_status["cfg"] hits every call of that handler.
    auto it = g_status.find(what + ":" + w);
    if (it != g_status.end()) return it->second;
    it = g_status.find(what);
    return it == g_status.end() ? 0 : it->second;
}

}  // namespace

// ------------------------------------------------------------------ strong handlers of the test model
#define RT(name) ymap_qo_tst_rtest_##name
// The handler macros below name ctx, node and tree in their bodies, so these parameter names can't
// be changed here alone.
#define WALKER_ARGS yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree
// A container handler gets the child count as an argument of its own, between the node and the
// tree.
#define CONT_ARGS yfw_map_ctx *ctx, yfw_map_node *node, uint32_t count, yfw_map_datatree *tree
// Defines one strong leaf, list or hook handler. The C linkage makes its symbol the plain name the
// walkers call, so the linker takes it in place of the weak one.
#define REC_WALKER(name, what)                                                                                         \
    extern "C" uint32_t RT(name)(WALKER_ARGS) {                                                                        \
        (void)ctx;                                                                                                     \
        (void)tree;                                                                                                    \
        return rec(what, node);                                                                                        \
    }
// Same for a container handler. The count written is the one the walker passed and not the node's
// field, so a test can see a count of 0 for a node whose child_count is still 3.
#define REC_CONT(name, what)                                                                                           \
    extern "C" uint32_t RT(name)(CONT_ARGS) {                                                                          \
        (void)ctx;                                                                                                     \
        (void)tree;                                                                                                    \
        return rec(what, node, " count=" + std::to_string(count));                                                     \
    }

// The second argument is both the word in the "call" line and the key in g_status, so it must
// differ from row to row. Handlers left out of this list, such as those of the leaves a, b and c
// of cfg, keep the binding the generated code gives them, and tests below rely on that.
REC_CONT(cont_lvla_top_cfg, "cfg")
REC_CONT(cont_lvla_top_twin, "twin-a")
REC_CONT(cont_lvlb_top_twin, "twin-b")
REC_CONT(cont_lvla_top_item_sub, "sub")
REC_CONT(cont_lvla_top_stat, "stat")
REC_CONT(cont_lvla_box, "box")
REC_WALKER(leaf_lvla_top_cfg_d, "d")
REC_WALKER(man_leaf_lvla_top_cfg_c, "man-c")
REC_WALKER(list_lvla_top_item, "item")
REC_WALKER(leaf_lvla_top_item_name, "name")
REC_WALKER(list_lvla_item_sub_inner, "inner")
REC_WALKER(leaf_lvla_sub_inner_id, "inner-id")
REC_WALKER(list_lvla_top_item_nested, "nested")
REC_WALKER(leaf_lvla_item_nested_id, "nested-id")
REC_WALKER(list_lvla_top_zlist, "zlist")
REC_WALKER(list_lvla_top_zlist_nested, "znested")
REC_WALKER(leaf_lvla_bare_leafy, "leafy")
REC_WALKER(leaf_lvla_box_size, "size")
REC_WALKER(lvla_top_item_parse_augments, "item-hook")
REC_CONT(cont_lvla_textual_box, "textual-box")
REC_WALKER(list_lvla_textual_row, "row")
REC_WALKER(leaf_lvla_textual_row_id, "id")

extern "C" uint32_t rtest_external_walker(WALKER_ARGS) {
    (void)ctx;
    (void)tree;
    // Target of the model's call row for the tag "ext". It has a free name instead of one built
    // with RT, and records like the other handlers.
    return rec("ext", node);
}

namespace {

class ReadEngine : public hosttest::HostTest {
protected:
    // Owns the context, request, tree and nodes a test uses, so pointers from build() must not be
    // kept beyond a TearDown().
    std::unique_ptr<yfwhost::Session> s;

    // The base fixture is set up before the session is made. The session starts as a GET, so state
    // children and state adds are let through unless a test calls op().
    void SetUp() override {
        HostTest::SetUp();
        g_status.clear();
        s = std::make_unique<yfwhost::Session>(YFW_MAP_OP_CODE_GET);
        // Tracing is switched on for the context because most tests compare the "Start" and "End"
        // records.
        yfwhost::set_lstrace(s->ctx(), true);
    }
    // Undoes SetUp in reverse: the session goes first, while the base fixture is still up. Planted
    // statuses are cleared so that none reaches the next test.
    void TearDown() override {
        s.reset();
        g_status.clear();
        HostTest::TearDown();
    }

    // Writes into the live request, so the code may be changed between two walks of the same
    // session.
    void op(uint32_t code) { s->request()->op_code = code; }
    yfw_map_node *build(const Spec &sp) { return s->build(sp); }
    // Runs the walker of the model's root "top", through which most tests enter.
    uint32_t walk_top(yfw_map_node *n) { return ymap_qo_tst_rtest_lvla_top(s->ctx(), n, s->tree()); }

    // The journal without the stand-in's bookkeeping of node information.
    // The framework calls of the walk but node reads and the copy of a failure's subject (checked on its own).
    static std::vector<std::string> seq() {
        std::vector<std::string> out;
        // rfind with start position 0 can match at the beginning only, so both conditions are
        // prefix tests.
        for (const auto &l : yfwhost::journal())
            if (l.rfind("get_node_info", 0) != 0 && l.rfind("yfw_strdup text=", 0) != 0) out.push_back(l);
        return out;
    }
    // Handler calls alone, for tests that don't care about pushes and pops between them.
    static std::vector<std::string> calls() { return hosttest::journal_lines("call "); }

    // Texts (after "ctx=0x..,") of the trace-buffer records of one function.
    static std::vector<std::string> records_of(const std::string &fn) {
        std::vector<std::string> out;
        for (const auto &r : yfwhost::trace_records()) {
            // Worked on "#1: TRC: fn:9 ctx=0x1,Start": the first ": " ends the number, the second
            // ends "TRC", and the function name starts two characters after that.
            size_t a = r.find(": ", r.find(": ") + 2);  // after "#n: TRC"
            if (a == std::string::npos) continue;
            size_t colon = r.find(':', a + 2);
            // The name is compared over its full length up to the colon, so asking for the walker
            // of "top" doesn't bring in records of "top_cfg" or of the "__" body.
            if (colon == std::string::npos || r.compare(a + 2, colon - a - 2, fn) != 0) continue;
            // The text begins after the first comma behind the name. Later commas stay part of the
            // text.
            size_t comma = r.find(',', colon);
            out.push_back(r.substr(comma + 1));
        }
        return out;
    }
};

// ------------------------------------------------------------------ container walk

TEST_F(ReadEngine, ContainerWalkPushesCallsHandlerWalksChildrenAndPops) {
    // The smallest tree that passes through two container levels and a leaf.
    yfw_map_node *top = build(N("top", {N("cfg", {N("d", "x")})}).with_ns(kOwnNs));
    EXPECT_EQ(0u, walk_top(top));
    // The container is pushed before its handler runs, so the handler sees itself on the
    // hierarchy, and it is popped after its children. The "x" in the cfg line is the value of its
    // first child d.
    std::vector<std::string> want = {
        "hierarchy_add node=top kind=1",  "hierarchy_add node=cfg kind=1", "call cfg x count=1",
        "call d x",                       "hierarchy_remove node=cfg",     "hierarchy_remove node=top",
    };
    // Comparing the whole sequence also proves that the walk makes no other framework call than
    // those filtered out by seq().
    EXPECT_EQ(want, seq());
    EXPECT_EQ((std::vector<std::string>{"Start", "End"}), records_of("ymap_qo_tst_rtest_lvla_top"));
    EXPECT_EQ((std::vector<std::string>{"Start", "End"}), records_of("ymap_qo_tst_rtest_lvla_top_cfg"));
    // The root's handler is the model's container default: it traces "End" under its own name only.
    EXPECT_EQ((std::vector<std::string>{"End"}), records_of("ymap_qo_tst_rtest_duck_map_container"));
    EXPECT_EQ(0u, s->hierarchy_depth());
}

// The argument check comes before the push, and it returns at once: the trace shows "Start" and
// the message, but no "End".
TEST_F(ReadEngine, MissingNodeOrTreeIsInvalidWithoutPushOrEnd) {
    yfw_map_node *top = build(N("top").with_ns(kOwnNs));
    struct Case {
        const char *what;
        yfw_map_node *node;
        yfw_map_datatree *tree;
    } cases[] = {{"no node", nullptr, s->tree()}, {"no tree", top, nullptr}, {"neither", nullptr, nullptr}};
    for (const Case &c : cases) {
        // Empties the journal and the records for the next case. The error subject lies in the
        // session state, so it is cleared separately; a subject left from the case before would
        // satisfy the check below.
        yfwhost::reset_all();
        s->state()->error_subject = nullptr;
        EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, ymap_qo_tst_rtest_lvla_top(s->ctx(), c.node, c.tree)) << c.what;
        // With no usable node there is no tag to report, so the subject is the walker's own name.
        // Failures further into the walk report a tag.
        EXPECT_STREQ("ymap_qo_tst_rtest_lvla_top", s->state()->error_subject) << c.what;
        EXPECT_TRUE(seq().empty()) << c.what;
        EXPECT_EQ((std::vector<std::string>{"Start", "Invalid arguments passed!"}),
                  records_of("ymap_qo_tst_rtest_lvla_top"))
            << c.what;
        EXPECT_TRUE(hosttest::log_has(0, "ERR: YFW: ctx=")) << c.what;
    }
}

// The child array is checked before the node is pushed and before its handler is called. Unlike
// the argument check, this failure does trace "End".
TEST_F(ReadEngine, ChildCountWithoutArrayFailsBeforeAnyPush) {
    yfw_map_node *top = build(N("top", {N("cfg", {N("d", "1"), N("d", "2")})}).with_ns(kOwnNs));
    yfw_map_node *cfg = &top->children[0];
    // The node now claims two children it can't show. A walker that trusted the count would read
    // through a null pointer.
    cfg->children = nullptr;  // count 2, flag set, no array
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, walk_top(top));
    EXPECT_EQ((std::vector<std::string>{"Start", "Failed to get subtrees!", "End"}),
              records_of("ymap_qo_tst_rtest_lvla_top_cfg"));
    EXPECT_TRUE(calls().empty());  // handler not called
    EXPECT_STREQ("cfg", s->state()->error_subject);
    // There is no add and no remove for cfg, while the root, pushed earlier, is still popped on
    // the way out.
    EXPECT_EQ((std::vector<std::string>{"hierarchy_add node=top kind=1", "hierarchy_remove node=top"}), seq());
}

// The flag decides whether there are children. The count of 3 stays in the node, but the handler
// is told 0 and no child is visited.
TEST_F(ReadEngine, ChildrenFlagClearMeansChildlessWhateverTheCount) {
    yfw_map_node *top = build(N("top", {N("cfg", {N("d", "1"), N("d", "2"), N("d", "3")})}).with_ns(kOwnNs));
    top->children[0].flags &= static_cast<uint8_t>(~YFW_MAP_NF_CHILDREN);
    EXPECT_EQ(0u, walk_top(top));
    EXPECT_EQ((std::vector<std::string>{"call cfg cfg count=0"}), calls());
}

// Flag set and count 0 is a valid empty container, not the missing-subtree error.
TEST_F(ReadEngine, ChildrenFlagWithCountZeroIsNoError) {
    yfw_map_node *top = build(N("top", {N("cfg", {N("d", "1")})}).with_ns(kOwnNs));
    top->children[0].child_count = 0;
    EXPECT_EQ(0u, walk_top(top));
    EXPECT_EQ((std::vector<std::string>{"call cfg cfg count=0"}), calls());
}

// A non-zero status from the container handler stops the walk before the children, travels up
// unchanged and still leaves the hierarchy balanced.
TEST_F(ReadEngine, HandlerFailureSkipsChildrenButPops) {
    g_status["cfg"] = 0x1234u;
    yfw_map_node *top = build(N("top", {N("cfg", {N("d", "1")}), N("stat")}).with_ns(kOwnNs));
    EXPECT_EQ(0x1234u, walk_top(top));
    // The 1 is the value of d, taken as the word for cfg. It doesn't mean that d was walked.
    EXPECT_EQ((std::vector<std::string>{"call cfg 1 count=1"}), calls());  // neither "d" nor the sibling
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ((std::vector<std::string>{"Start", "End"}), records_of("ymap_qo_tst_rtest_lvla_top_cfg"));
}

// ------------------------------------------------------------------ child dispatch

TEST_F(ReadEngine, ChildWithoutTagEndsTheLoop) {
    yfw_map_node *top = build(N("top", {N("cfg"), N("lost"), N("stat")}).with_ns(kOwnNs));
    // Removed after the build, because a Spec names every node it makes.
    top->children[1].tag = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, walk_top(top));
    EXPECT_EQ((std::vector<std::string>{"call cfg cfg count=0"}), calls());  // "stat" not reached
    EXPECT_EQ((std::vector<std::string>{"Start", "Tag name is not available!", "End"}),
              records_of("ymap_qo_tst_rtest_lvla_top"));
    EXPECT_EQ(0u, s->hierarchy_depth());
}

// When a child bears its tag, at a container and at a list entry under each rule: the model's rows take
// the tag-present flag with the tag text, the rows below a node flagged tag-text the text alone.  A child
// that bears no tag ends the walk of its parent ("Tag name is not available!", the parent's tag the
// subject); one that does is walked.
TEST_F(ReadEngine, ChildBearsItsTagByItsParentRowsRule) {
    enum class Tag { BitAndText, TextWithoutBit, BitWithoutText };
    struct Case {
        const char *what;
        bool text_rule;  // below the tag-text node "textual", else below "top"
        bool in_entry;   // the child of a list entry, else of the root container
        Tag tag;
        bool walked;
    };
    const Case cases[] = {
        {"flag rule, container, bit and text", false, false, Tag::BitAndText, true},
        {"flag rule, container, text without bit", false, false, Tag::TextWithoutBit, false},
        {"flag rule, container, bit without text", false, false, Tag::BitWithoutText, false},
        {"flag rule, list entry, bit and text", false, true, Tag::BitAndText, true},
        {"flag rule, list entry, text without bit", false, true, Tag::TextWithoutBit, false},
        {"flag rule, list entry, bit without text", false, true, Tag::BitWithoutText, false},
        {"text rule, container, bit and text", true, false, Tag::BitAndText, true},
        {"text rule, container, text without bit", true, false, Tag::TextWithoutBit, true},
        {"text rule, container, bit without text", true, false, Tag::BitWithoutText, false},
        {"text rule, list entry, bit and text", true, true, Tag::BitAndText, true},
        {"text rule, list entry, text without bit", true, true, Tag::TextWithoutBit, true},
        {"text rule, list entry, bit without text", true, true, Tag::BitWithoutText, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is already up when the loop starts, so each case first takes it down and
        // then sets it up again. That gives every case a null error subject and a zero list depth.
        // GoogleTest's own TearDown then ends the last case.
        TearDown();
        SetUp();
        // The child tested: a container below the root, or the leaf of a list entry below it.
        const Spec child = c.in_entry ? N(c.text_rule ? "id" : "name", "v1") : N(c.text_rule ? "box" : "cfg");
        const char *root_tag = c.text_rule ? "textual" : "top";
        Spec spec = c.in_entry ? N(root_tag, {N(c.text_rule ? "row" : "item", {child})}) : N(root_tag, {child});
        yfw_map_node *root = build(spec.with_ns(kOwnNs));
        yfw_map_node *parent = c.in_entry ? &root->children[0] : root;
        yfw_map_node &tested = parent->children[0];
        // The build sets both flag and text; one of the two is taken away here, and
        // Tag::BitAndText leaves the child as built.
        if (c.tag == Tag::TextWithoutBit) tested.flags &= static_cast<uint8_t>(~YFW_MAP_NF_TAG);
        if (c.tag == Tag::BitWithoutText) tested.tag = nullptr;
        const uint32_t status = c.text_rule ? ymap_qo_tst_rtest_lvla_textual(s->ctx(), root, s->tree()) : walk_top(root);
        // The refusal is traced by the walker of the parent, not of the child. For the text rule
        // in a list entry this gives "ymap_qo_tst_rtest_lvla_textual_row".
        const std::string walker = std::string("ymap_qo_tst_rtest_lvla_") + root_tag + (c.in_entry ? c.text_rule ? "_row" : "_item" : "");
        // Journal line expected if the child is walked, for instance "call name v1" for a leaf of
        // an entry or "call textual-box box count=0" for a container.
        const std::string call = c.in_entry ? std::string("call ") + (c.text_rule ? "id" : "name") + " v1"
                                            : std::string("call ") + (c.text_rule ? "textual-box box" : "cfg cfg") + " count=0";
        const std::vector<std::string> made = calls();
        // Searched for and not compared as a whole, because the handler of the parent entry writes
        // a line as well, even if its child is then refused.
        const bool child_called = std::find(made.begin(), made.end(), call) != made.end();
        const std::vector<std::string> recs = records_of(walker);
        const bool refused = std::find(recs.begin(), recs.end(), "Tag name is not available!") != recs.end();
        if (c.walked) {
            EXPECT_EQ(0u, status);
            EXPECT_TRUE(child_called);
            EXPECT_FALSE(refused);
            EXPECT_EQ(nullptr, s->state()->error_subject);
        } else {
            EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, status);
            EXPECT_FALSE(child_called);
            EXPECT_TRUE(refused);
            // The subject is the tag of the node whose children were being walked, since the child
            // has none to give.
            EXPECT_STREQ(c.in_entry ? c.text_rule ? "row" : "item" : root_tag, s->state()->error_subject);
        }
        // Both stacks must be level again, whether the child was walked or refused.
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
    }
}

// One child tag under one operation code and namespace, with what becomes of it. In the rows below
// a child is walked, reported as unsupported or given to the hook.
struct DispatchCase {
    const char *name;
    uint32_t op_code;
    const char *tag;
    const char *ns;  // none: absent
    const char *expect_call;  // "call ..." line, or "" for none
    bool unsupported;         // traced "Unsupported tag. Ignoring."
    bool default_hook;        // the root's generated hook ran
};

class Dispatch : public ReadEngine, public ::testing::WithParamInterface<DispatchCase> {};

// A plain cfg child follows the tested one. Its call must come last, which shows that an ignored
// or hooked child doesn't end the loop.
TEST_P(Dispatch, TagThenGateThenNamespace) {
    const DispatchCase &c = GetParam();
    op(c.op_code);
    yfw_map_node *top = build(N("top", {N(c.tag), N("cfg")}).with_ns(kOwnNs));
    yfw_map_node *child = &top->children[0];
    // Set after the build, since a child without a namespace in the Spec would take over the
    // root's.
    child->ns = c.ns ? const_cast<char *>(c.ns) : nullptr;
    EXPECT_EQ(0u, walk_top(top));
    std::vector<std::string> got = calls();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ("call cfg cfg count=0", got.back());  // the walk goes on after the child
    // Takes off the line of the trailing cfg, so what remains belongs to the tested child. In the
    // rows that test cfg itself, one equal line is left.
    got.pop_back();
    if (*c.expect_call) {
        EXPECT_EQ((std::vector<std::string>{c.expect_call}), got);
    } else {
        EXPECT_TRUE(got.empty());
    }
    std::vector<std::string> root = records_of("ymap_qo_tst_rtest_lvla_top");
    // Looked for in the root's records, because the dispatching walker writes this message.
    bool traced = std::find(root.begin(), root.end(), "Unsupported tag. Ignoring.") != root.end();
    EXPECT_EQ(c.unsupported, traced);
    EXPECT_EQ(c.default_hook, !records_of("__ymap_qo_tst_rtest_lvla_top_parse_augments").empty());
}

// A tag match with an open gate wins whatever the namespace says. The namespace counts only for a
// child that no row took: the model's own gives "Unsupported", a different or absent one goes to
// the hook. With code 0 the state child "stat" counts as not taken, and "twin" falls from its
// first row to its second.
INSTANTIATE_TEST_SUITE_P(
    Rows, Dispatch,
    ::testing::Values(
        DispatchCase{"config_child_own_ns", 0, "cfg", "urn:test:rtest", "call cfg cfg count=0", false, false},
        DispatchCase{"config_child_other_ns_by_tag", 0, "cfg", "urn:test:other", "call cfg cfg count=0", false, false},
        DispatchCase{"config_child_no_ns_by_tag", 0, "cfg", nullptr, "call cfg cfg count=0", false, false},
        DispatchCase{"state_child_in_get", 10, "stat", "urn:test:rtest", "call stat stat count=0", false, false},
        DispatchCase{"state_child_other_ns_in_get", 10, "stat", "urn:test:other", "call stat stat count=0", false, false},
        DispatchCase{"state_child_gated_own_ns", 0, "stat", "urn:test:rtest", "", true, false},
        DispatchCase{"state_child_gated_other_ns", 0, "stat", "urn:test:other", "", false, true},
        DispatchCase{"state_child_gated_edit_code", 1, "stat", "urn:test:rtest", "", true, false},
        DispatchCase{"twin_first_row_in_get", 10, "twin", "urn:test:rtest", "call twin-a twin count=0", false, false},
        DispatchCase{"twin_gated_falls_to_next_row", 0, "twin", "urn:test:rtest", "call twin-b twin count=0", false, false},
        DispatchCase{"unknown_own_ns", 10, "bogus", "urn:test:rtest", "", true, false},
        DispatchCase{"unknown_other_ns", 10, "bogus", "urn:test:other", "", false, true},
        DispatchCase{"unknown_no_ns_goes_to_hook", 10, "bogus", nullptr, "", false, true}),
    [](const ::testing::TestParamInfo<DispatchCase> &i) { return std::string(i.param.name); });

TEST_F(ReadEngine, AbsentNamespaceNeverReachesTheComparison) {
    // Comparisons show up in the journal in verbose mode only.
    yfwhost::journal_verbose(true);
    yfw_map_node *top = build(N("top", {N("bogus")}).with_ns(kOwnNs));
    top->children[0].ns = nullptr;
    EXPECT_EQ(0u, walk_top(top));
    for (const auto &l : hosttest::journal_lines("do_these_match"))
        EXPECT_EQ(std::string::npos, l.find("b=-")) << l;  // no namespace test with a null text
    EXPECT_FALSE(records_of("__ymap_qo_tst_rtest_lvla_top_parse_augments").empty());
}

TEST_F(ReadEngine, TagTestsPassChildTagFirstAndNamespaceTestsOwnNamespaceFirst) {
    yfwhost::journal_verbose(true);
    yfw_map_node *top = build(N("top", {N("bogus")}).with_ns(kOwnNs));
    EXPECT_EQ(0u, walk_top(top));
    std::vector<std::string> m = hosttest::journal_lines("do_these_match");
    ASSERT_FALSE(m.empty());
    // The child's tag is the first argument and the row's the second. Keep this order when
    // changing the dispatch, as the journal text depends on it.
    EXPECT_EQ("do_these_match a=bogus b=cfg", m.front());  // schema order: "cfg" first
    // The namespace is compared last, after every tag row has failed.
    EXPECT_EQ("do_these_match a=urn:test:rtest b=urn:test:rtest", m.back());
}

// The hook of "item" is replaced by a strong handler. The foreign child "alien" has no row, so the
// hook gets the node itself, and the 0x77 it returns ends the entry before "sub" and then the
// root's walk.
TEST_F(ReadEngine, OverriddenHookReceivesForeignChildAndItsStatusEndsTheLoop) {
    g_status["item-hook"] = 0x77u;
    yfw_map_node *top = build(N("top", {N("item", {N("name", "e1"), N("alien", "z").with_ns(kOtherNs), N("sub")})})
                                  .with_ns(kOwnNs));
    EXPECT_EQ(0x77u, walk_top(top));
    EXPECT_EQ((std::vector<std::string>{"call item e1", "call name e1", "call item-hook z"}), calls());
    EXPECT_EQ(0u, s->hierarchy_depth());
}

// The order is that of the data, not of the schema, where cfg comes first. Nothing remembers that
// "stat" has been seen, so the second one is walked too.
TEST_F(ReadEngine, ChildrenInArrayOrderAndRepeatedTagsWalkedEachTime) {
    yfw_map_node *top = build(N("top", {N("stat"), N("cfg"), N("stat")}).with_ns(kOwnNs));
    EXPECT_EQ(0u, walk_top(top));
    EXPECT_EQ((std::vector<std::string>{"call stat stat count=0", "call cfg cfg count=0", "call stat stat count=0"}),
              calls());
}

// The status of the named function is treated like that of a generated walker: 0x55 stops the
// entry, so "sub" isn't reached.
TEST_F(ReadEngine, CallRowHandsChildToNamedFunction) {
    g_status["ext"] = 0x55u;
    yfw_map_node *top =
        build(N("top", {N("item", {N("name", "e1"), N("ext", "v"), N("sub")})}).with_ns(kOwnNs));
    EXPECT_EQ(0x55u, walk_top(top));
    EXPECT_EQ((std::vector<std::string>{"call item e1", "call name e1", "call ext v"}), calls());
}

// ------------------------------------------------------------------ list-entry walk

TEST_F(ReadEngine, ListEntryWalkOrder) {
    yfw_map_node *top = build(N("top", {N("item", {N("name", "e1")})}).with_ns(kOwnNs));
    EXPECT_EQ(0u, walk_top(top));
    std::vector<std::string> want = {
        "hierarchy_add node=top kind=1",
        "hierarchy_add node=item kind=2",
        "update_current_list_node path=/top/item",
        "call item e1",
        "output_list_push node=item tree=root",
        "call name e1",
        "hierarchy_remove node=item",
        "output_list_pop node=item tree=root",
        "hierarchy_remove node=top",
    };
    EXPECT_EQ(want, seq());
    EXPECT_EQ(0u, s->state()->out_list_depth);
    EXPECT_EQ((std::vector<std::string>{"Start", "End"}), records_of("ymap_qo_tst_rtest_lvla_top_item_name"));
}

// An entry without children has no key, which is logged but isn't an error. The handler runs and
// the output list is pushed and popped as usual.
TEST_F(ReadEngine, ChildlessEntryIsLoggedAndStillHandled) {
    struct Case {
        const char *what;
        bool clear_flag;
    } cases[] = {{"flag clear", true}, {"count zero", false}};
    for (const Case &c : cases) {
        yfwhost::reset_all();
        yfw_map_node *top = build(N("top", {N("item", {N("name", "e1")})}).with_ns(kOwnNs));
        // Either change alone makes the entry childless, so both must lead to the same journal.
        if (c.clear_flag) top->children[0].flags &= static_cast<uint8_t>(~YFW_MAP_NF_CHILDREN);
        else top->children[0].child_count = 0;
        EXPECT_EQ(0u, walk_top(top)) << c.what;
        EXPECT_TRUE(hosttest::log_has(0, "No keys specified with a list node.")) << c.what;
        EXPECT_EQ((std::vector<std::string>{"call item item"}), calls()) << c.what;
        EXPECT_TRUE(hosttest::journal_has("output_list_push node=item")) << c.what;
        EXPECT_TRUE(hosttest::journal_has("output_list_pop node=item")) << c.what;
    }
}

TEST_F(ReadEngine, FailedCurrentListUpdateSkipsHandlerButStillPushesOutputList) {
    // The last argument limits the fault to one call. A second entry would therefore succeed, and
    // its absence from the journal shows that the walk really stopped.
    yfwhost::fail("yfw_map_update_current_list_node", 0x4321u, 1);
    yfw_map_node *top = build(N("top", {N("item", {N("name", "e1")}), N("item", {N("name", "e2")})}).with_ns(kOwnNs));
    EXPECT_EQ(0x4321u, walk_top(top));
    EXPECT_TRUE(calls().empty());  // no handler, no children, no second entry
    // The failure skips the handler and the children but not the output-list push, and the pop
    // matches it. Code that returned right after the failed update would break this order.
    std::vector<std::string> want = {
        "hierarchy_add node=top kind=1",
        "hierarchy_add node=item kind=2",
        "update_current_list_node path=/top/item fault=0x4321",
        "output_list_push node=item tree=root",
        "hierarchy_remove node=item",
        "output_list_pop node=item tree=root",
        "hierarchy_remove node=top",
    };
    EXPECT_EQ(want, seq());
}

// A skip is not a failure: the entry is left without a push to the output list, its hierarchy
// level is removed, and the container goes on with the next entry.
TEST_F(ReadEngine, SkippedEntryIsNeitherPushedNorWalkedAndTheNextIs) {
    g_status["item:e2"] = YFW_MAP_SKIP_ENTRY;
    yfw_map_node *top = build(N("top", {N("item", {N("name", "e1")}), N("item", {N("name", "e2")}),
                                        N("item", {N("name", "e3")})})
                                  .with_ns(kOwnNs));
    EXPECT_EQ(0u, walk_top(top));
    EXPECT_EQ((std::vector<std::string>{"call item e1", "call name e1", "call item e2", "call item e3",
                                        "call name e3"}),
              calls());
    // Two pushes and two pops for e1 and e3, but three hierarchy removals, because e2 had already
    // been added to the hierarchy when its handler answered.
    EXPECT_EQ(2u, hosttest::journal_count("output_list_push"));
    EXPECT_EQ(2u, hosttest::journal_count("output_list_pop"));
    EXPECT_EQ(3u, hosttest::journal_count("hierarchy_remove node=item"));
}

// The depth is a byte and can't rise above 255. From 254 the push raises it to 255 and a pop
// brings it back; at 255 the push changes nothing, so a pop would take away a level this entry
// doesn't own.
TEST_F(ReadEngine, OutputListPopOnlyAfterAPushThatRaisedTheDepth) {
    struct Case {
        uint8_t depth;
        bool pop;
    } cases[] = {{0, true}, {254, true}, {255, false}};
    for (const Case &c : cases) {
        yfwhost::reset_all();
        // Planted before the walk, which then starts as if that many lists were already open.
        s->state()->out_list_depth = c.depth;
        yfw_map_node *top = build(N("top", {N("item", {N("name", "e1")})}).with_ns(kOwnNs));
        EXPECT_EQ(0u, walk_top(top)) << int(c.depth);
        EXPECT_EQ(1u, hosttest::journal_count("output_list_push")) << int(c.depth);
        EXPECT_EQ(c.pop ? 1u : 0u, hosttest::journal_count("output_list_pop")) << int(c.depth);
        EXPECT_EQ(c.depth, s->state()->out_list_depth) << int(c.depth);
    }
}

// Compare with a skip: after a real failure the output list is still pushed and popped once,
// though no child is walked and the status goes to the caller.
TEST_F(ReadEngine, ListHandlerFailureEndsTheWalkAfterThePops) {
    g_status["item:e1"] = 0x99u;
    yfw_map_node *top = build(N("top", {N("item", {N("name", "e1")}), N("item", {N("name", "e2")})}).with_ns(kOwnNs));
    EXPECT_EQ(0x99u, walk_top(top));
    EXPECT_EQ((std::vector<std::string>{"call item e1"}), calls());
    EXPECT_EQ(1u, hosttest::journal_count("output_list_pop"));
    EXPECT_EQ(0u, s->hierarchy_depth());
}

// Steps: the handler of n1 returns the skip, the walk of entry e1 ends with it before "sub", and
// the container "top" takes it as zero and goes on with e2.
TEST_F(ReadEngine, SkipFromNestedEntryEndsTheEnclosingEntryAndTheContainerTurnsItIntoZero) {
    g_status["nested:n1"] = YFW_MAP_SKIP_ENTRY;
    yfw_map_node *top = build(N("top", {N("item", {N("name", "e1"), N("nested", {N("id", "n1")}), N("sub")}),
                                        N("item", {N("name", "e2")})})
                                  .with_ns(kOwnNs));
    EXPECT_EQ(0u, walk_top(top));
    // "sub" of the first entry is not walked; the second entry is.
    EXPECT_EQ((std::vector<std::string>{"call item e1", "call name e1", "call nested n1", "call item e2",
                                        "call name e2"}),
              calls());
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ(0u, s->state()->out_list_depth);
}

// Here the container "sub" lies between the skip and the entry. It absorbs the skip of i1 and
// walks i2, so the entry sees zero and still reaches "ext".
TEST_F(ReadEngine, SkipInsideAContainerOfAnEntryBecomesZeroThere) {
    g_status["inner:i1"] = YFW_MAP_SKIP_ENTRY;
    yfw_map_node *top =
        build(N("top", {N("item", {N("name", "e1"), N("sub", {N("inner", {N("id", "i1")}), N("inner", {N("id", "i2")})}),
                                   N("ext", "v")})})
                  .with_ns(kOwnNs));
    EXPECT_EQ(0u, walk_top(top));
    // The word for sub is its tag, because its first child "inner" has no value of its own.
    EXPECT_EQ((std::vector<std::string>{"call item e1", "call name e1", "call sub sub count=2", "call inner i1",
                                        "call inner i2", "call inner-id i2", "call ext v"}),
              calls());
}

// The entry "zlist" has a different rule from "item": a skip from a nested entry doesn't end it,
// so b is handled after a.
TEST_F(ReadEngine, SkipZeroEntryGoesOnAfterANestedSkip) {
    g_status["znested:a"] = YFW_MAP_SKIP_ENTRY;
    yfw_map_node *top = build(N("top", {N("zlist", {N("nested", "a"), N("nested", "b")})}).with_ns(kOwnNs));
    EXPECT_EQ(0u, walk_top(top));
    EXPECT_EQ((std::vector<std::string>{"call zlist a", "call znested a", "call znested b"}), calls());
}

// Turning a skip into zero is the work of the enclosing container. Called directly, the entry
// walker has none around it, so its caller must be ready for YFW_MAP_SKIP_ENTRY.
TEST_F(ReadEngine, SkipFromTheRootsOwnEntryWalkerIsReturnedToADirectCaller) {
    g_status["item:e1"] = YFW_MAP_SKIP_ENTRY;
    yfw_map_node *entry = build(N("item", {N("name", "e1")}).with_ns(kOwnNs));
    EXPECT_EQ(YFW_MAP_SKIP_ENTRY, ymap_qo_tst_rtest_lvla_top_item(s->ctx(), entry, s->tree()));
    EXPECT_EQ((std::vector<std::string>{"Start", "End"}), records_of("ymap_qo_tst_rtest_lvla_top_item"));
}

// ------------------------------------------------------------------ leaves

TEST_F(ReadEngine, LeafWrapperTracesUnderItsOwnNameAndReturnsTheHandlerStatus) {
    // Planted on the last leaf, so the status must pass through the leaf wrapper, cfg and top
    // unchanged to reach the test.
    g_status["d"] = 0x31u;
    yfw_map_node *top = build(N("top", {N("cfg", {N("b", "1"), N("d", "2")})}).with_ns(kOwnNs));
    EXPECT_EQ(0x31u, walk_top(top));
    EXPECT_EQ((std::vector<std::string>{"Start", "End"}), records_of("ymap_qo_tst_rtest_lvla_top_cfg_d"));
    // "b" has no wrapper: its handler (the leaf default) is called directly and traces "End" only.
    EXPECT_EQ((std::vector<std::string>{"End"}), records_of("ymap_qo_tst_rtest_duck_map_leaf"));
}

// The wrapper checks before it calls the handler, with the same message as the container walker
// and likewise without "End".
TEST_F(ReadEngine, LeafWrapperChecksItsArguments) {
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, ymap_qo_tst_rtest_lvla_top_cfg_d(s->ctx(), nullptr, s->tree()));
    EXPECT_EQ((std::vector<std::string>{"Start", "Invalid arguments passed!"}),
              records_of("ymap_qo_tst_rtest_lvla_top_cfg_d"));
    EXPECT_TRUE(calls().empty());
}

// ------------------------------------------------------------------ generated handler bodies

struct GenCase {
    // Inputs of one request and the add_path lines expected from the generated body of leaf a, in
    // order. The three sel bytes go into select_flags[0] to [2].
    const char *name;
    uint32_t op_code;
    uint32_t data_type;
    uint8_t sel0, sel1, sel2;
    uint8_t select_node_flags;
    std::vector<std::string> adds;
};

class GenLeaf : public ReadEngine, public ::testing::WithParamInterface<GenCase> {};

// One leaf is published twice: under config, unless the selection withholds it, and under state,
// if the request is a GET. The selection has no effect on the state copy.
TEST_P(GenLeaf, ConfigLeafUnderFilterAndStateTwinInAGet) {
    const GenCase &c = GetParam();
    op(c.op_code);
    s->request()->data_type = c.data_type;
    s->request()->select_flags[0] = c.sel0;
    s->request()->select_flags[1] = c.sel1;
    s->request()->select_flags[2] = c.sel2;
    s->request()->select_node.flags = c.select_node_flags;
    yfw_map_node *top = build(N("top", {N("cfg", {N("a", "42")})}).with_ns(kOwnNs));
    EXPECT_EQ(0u, walk_top(top));
    EXPECT_EQ(c.adds, hosttest::add_paths());
}

// Expected journal lines for the two copies. They differ in the path only, so a mix-up of config
// and state shows at once.
const std::string kCfgA = "add_path path=/pub/config/a ns=urn:test:published value=42 node=- list=0 flags=0x0 tree=root";
const std::string kStateA = "add_path path=/pub/state/a ns=urn:test:published value=42 node=- list=0 flags=0x0 tree=root";

// Withholding needs data type 2 and a selection bit that the filter reads. The row
// "unread_selection_bits" sets 0xfc, 0xfc and 0xef, the complements of 0x03, 0x03 and 0x10, and
// nothing is withheld. With code 0 and a withheld config copy no add is left, hence the empty
// list.
INSTANTIATE_TEST_SUITE_P(
    Rows, GenLeaf,
    ::testing::Values(GenCase{"get_config", 0, 0, 0, 0, 0, 0, {kCfgA}},
                      GenCase{"get", 10, 0, 0, 0, 0, 0, {kCfgA, kStateA}},
                      GenCase{"get_withheld_by_first_byte", 10, 2, 0x02, 0, 0, 0, {kStateA}},
                      GenCase{"get_withheld_by_second_byte", 10, 2, 0, 0x01, 0, 0, {kStateA}},
                      GenCase{"get_withheld_by_third_byte", 10, 2, 0, 0, 0x10, 0, {kStateA}},
                      GenCase{"get_withheld_by_select_node", 10, 2, 0, 0, 0, 0x04, {kStateA}},
                      GenCase{"get_config_withheld", 0, 2, 0x01, 0, 0, 0, {}},
                      GenCase{"data_type_2_without_selection", 10, 2, 0, 0, 0, 0, {kCfgA, kStateA}},
                      GenCase{"selection_without_data_type_2", 10, 1, 0x03, 0x03, 0x10, 0xff, {kCfgA, kStateA}},
                      GenCase{"unread_selection_bits", 10, 2, 0xfc, 0xfc, 0xef, 0, {kCfgA, kStateA}}),
    [](const ::testing::TestParamInfo<GenCase> &i) { return std::string(i.param.name); });

// Sets the selection through a bitfield of select_node instead of its flags byte. The filter must
// withhold the config copy in this case as well.
TEST_F(ReadEngine, FrameworkSelectionBitfieldsWithholdConfigLeaves) {
    op(10);
    s->request()->data_type = YFW_MAP_DATA_TYPE_SELECTIVE;
    s->request()->select_node.fw_sel_c = 4;
    yfw_map_node *top = build(N("top", {N("cfg", {N("a", "42")})}).with_ns(kOwnNs));
    EXPECT_EQ(0u, walk_top(top));
    EXPECT_EQ(std::vector<std::string>{kStateA}, hosttest::add_paths());
}

TEST_F(ReadEngine, GeneratedBodyKeepsTheFirstFailedAdd) {
    yfw_map_node *leaf = build(N("a", "7").with_ns(kOwnNs));
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x66u, 1);  // the config add fails, the state add succeeds
    EXPECT_EQ(0x66u, ymap_qo_tst_rtest_leaf_lvla_top_cfg_a(s->ctx(), leaf, s->tree()));
    // The body doesn't stop at the failed config add: the state add is still tried, and its
    // success doesn't overwrite the 0x66. Failed attempts are in the journal too, hence 2.
    EXPECT_EQ(2u, hosttest::add_paths().size());
    yfwhost::clear_faults();
    // A count of -1 keeps the fault in place for all further calls.
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x66u, -1);
    EXPECT_EQ(0x66u, ymap_qo_tst_rtest_leaf_lvla_top_cfg_a(s->ctx(), leaf, s->tree()));
    op(0);  // only the config add is made: its failure stands
    EXPECT_EQ(0x66u, ymap_qo_tst_rtest_leaf_lvla_top_cfg_a(s->ctx(), leaf, s->tree()));
}

// The fault is armed for every add, so a result of 0 proves that no add was attempted, not that
// one succeeded.
TEST_F(ReadEngine, GeneratedBodyWithoutAddsToMakeReturnsZero) {
    op(0);
    s->request()->data_type = YFW_MAP_DATA_TYPE_SELECTIVE;
    s->request()->select_flags[0] = 1;
    yfw_map_node *leaf = build(N("a", "7").with_ns(kOwnNs));
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x66u, -1);
    EXPECT_EQ(0u, ymap_qo_tst_rtest_leaf_lvla_top_cfg_a(s->ctx(), leaf, s->tree()));
    EXPECT_TRUE(hosttest::add_paths().empty());
}

// The add publishes the fixed text "on", not the node's "native". The call step then hands the
// node itself to man-c, whose status the body returns.
TEST_F(ReadEngine, GeneratedBodyFixedValueFlagsAndCallStep) {
    g_status["man-c"] = 0x12u;
    yfw_map_node *leaf = build(N("c", "native").with_ns(kOwnNs));
    EXPECT_EQ(0x12u, ymap_qo_tst_rtest_leaf_lvla_top_cfg_c(s->ctx(), leaf, s->tree()));
    EXPECT_EQ((std::vector<std::string>{
                  "add_path path=/pub/fixed ns=urn:test:published value=on node=- list=0 flags=0x21 tree=root"}),
              hosttest::add_paths());
    EXPECT_EQ((std::vector<std::string>{"call man-c native"}), calls());
    // The body traces under its "__" name, though it was called by the plain one.
    EXPECT_EQ((std::vector<std::string>{"Start", "End"}), records_of("__ymap_qo_tst_rtest_leaf_lvla_top_cfg_c"));
}

// An add marked if-value is made only for a node that carries a value: its value flag set and a text.
TEST_F(ReadEngine, GeneratedAddIfValueNeedsTheValueFlagAndAText) {
    struct Case {
        const char *what;
        const char *value;
        bool flag;
        std::vector<std::string> adds;
    } cases[] = {
        {"value", "3", true,
         {"add_path path=/pub/valued ns=urn:test:published value=3 node=- list=0 flags=0x1 tree=root"}},
        {"empty text", "", true,
         {"add_path path=/pub/valued ns=urn:test:published value= node=- list=0 flags=0x1 tree=root"}},
        {"flag without text", nullptr, true, {}},
        {"text without flag", "3", false, {}},
        {"neither", nullptr, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        yfwhost::reset_all();
        // Node and text are made first and the flag is forced afterwards, which allows the two
        // mixed cases. An empty text still counts as a text.
        yfw_map_node *leaf = s->node("valued", c.value, kOwnNs);
        if (c.flag) leaf->flags |= YFW_MAP_NF_VALUE;
        else leaf->flags &= static_cast<uint8_t>(~YFW_MAP_NF_VALUE);
        EXPECT_EQ(0u, ymap_qo_tst_rtest_leaf_lvla_box_valued(s->ctx(), leaf, s->tree()));
        EXPECT_EQ(c.adds, hosttest::add_paths());
        EXPECT_EQ((std::vector<std::string>{"Start", "End"}), records_of("__ymap_qo_tst_rtest_leaf_lvla_box_valued"));
    }
    // Walked, a leaf without value passes through the body and adds nothing.
    yfwhost::reset_all();
    // The box is entered through the augment walker of the host entry. The leaf has neither value
    // nor flag, and the body still runs from "Start" to "End".
    yfw_map_node *box = build(N("box", {N("valued")}).with_ns(kOwnNs));
    EXPECT_EQ(0u, ymap_qo_tst_rtest_augment_lvla_host_entry(s->ctx(), box, s->tree()));
    EXPECT_TRUE(hosttest::add_paths().empty());
    EXPECT_EQ((std::vector<std::string>{"Start", "End"}), records_of("__ymap_qo_tst_rtest_leaf_lvla_box_valued"));
}

// The add carries the entry node for the operations 3 and 4 and "-" for 0, 1 and 2. The value is
// "-" throughout, as a list entry has none.
TEST_F(ReadEngine, GeneratedListBodyPassesTheEntryOnlyWhenDeleted) {
    struct Case {
        uint32_t op;
        const char *node;
    } cases[] = {{0, "-"}, {1, "-"}, {2, "-"}, {3, "item"}, {4, "item"}};
    for (const Case &c : cases) {
        yfwhost::reset_all();
        yfw_map_node *entry = build(N("item", {N("name", "e1")}).with_ns(kOwnNs).with_op(c.op));
        // Called by its "__" name, because this program replaces the plain one with a recording
        // handler.
        EXPECT_EQ(0u, __ymap_qo_tst_rtest_list_lvla_top_item(s->ctx(), entry, s->tree()));
        EXPECT_EQ((std::vector<std::string>{std::string("add_path path=/pub/item ns=urn:test:published value=- node=") +
                                            c.node + " list=1 flags=0x0 tree=root"}),
                  hosttest::add_paths())
            << c.op;
    }
}

// Leaf body, list body and both hooks share one signature and one argument check, so a single
// table covers them.
TEST_F(ReadEngine, GeneratedBodiesAndHooksCheckTheirArguments) {
    struct Case {
        const char *name;
        uint32_t (*fn)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);
    } cases[] = {
        {"__ymap_qo_tst_rtest_leaf_lvla_top_cfg_a", __ymap_qo_tst_rtest_leaf_lvla_top_cfg_a},
        {"__ymap_qo_tst_rtest_list_lvla_top_item", __ymap_qo_tst_rtest_list_lvla_top_item},
        {"__ymap_qo_tst_rtest_lvla_top_parse_augments", __ymap_qo_tst_rtest_lvla_top_parse_augments},
        {"__ymap_qo_tst_rtest_lvla_top_item_parse_augments", __ymap_qo_tst_rtest_lvla_top_item_parse_augments},
    };
    // Built once before the loop: reset_all() clears the journal and records but leaves the
    // session's nodes alone.
    yfw_map_node *n = build(N("x", "1"));
    for (const Case &c : cases) {
        yfwhost::reset_all();
        EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, c.fn(s->ctx(), nullptr, s->tree())) << c.name;
        EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, c.fn(s->ctx(), n, nullptr)) << c.name;
        // Two calls per case, so the pair of texts appears twice, with no "End" in between.
        EXPECT_EQ((std::vector<std::string>{"Start", "Invalid arguments passed!", "Start", "Invalid arguments passed!"}),
                  records_of(c.name))
            << c.name;
        EXPECT_TRUE(hosttest::add_paths().empty()) << c.name;
    }
}

// The generated hook returns 0 for a foreign child and makes no framework call, so the dispatch
// loop goes on after it.
TEST_F(ReadEngine, GeneratedHookAcceptsAnyChild) {
    yfw_map_node *n = build(N("alien", "1").with_ns(kOtherNs));
    EXPECT_EQ(0u, ymap_qo_tst_rtest_lvla_top_parse_augments(s->ctx(), n, s->tree()));
    EXPECT_EQ((std::vector<std::string>{"Start", "End"}), records_of("__ymap_qo_tst_rtest_lvla_top_parse_augments"));
    EXPECT_TRUE(seq().empty());
}

TEST_F(ReadEngine, WeakPlainNamesAnswerAsTheirBinding) {
    // The hook whose plain name this program replaces keeps its generated body under "__".
    yfw_map_node *n = build(N("alien", "1").with_ns(kOtherNs));
    EXPECT_EQ(0u, ymap_qo_tst_rtest_lvla_top_item_parse_augments(s->ctx(), n, s->tree()));
    EXPECT_EQ((std::vector<std::string>{"call item-hook 1"}), calls());
    // The "__" name reaches the generated body even while the plain name is replaced, so a strong
    // handler can still call it.
    EXPECT_EQ(0u, __ymap_qo_tst_rtest_lvla_top_item_parse_augments(s->ctx(), n, s->tree()));
    // A name bound to the default answers as the default.
    EXPECT_EQ(0u, ymap_qo_tst_rtest_leaf_lvla_top_cfg_b(s->ctx(), n, s->tree()));
    EXPECT_EQ((std::vector<std::string>{"End"}), records_of("ymap_qo_tst_rtest_duck_map_leaf"));
}

// Null arguments and a count of 5 without a node are accepted, because the defaults don't look at
// their arguments. The checks belong to the walkers that call them.
TEST_F(ReadEngine, DefaultsCheckNothingTraceOnlyEndAndWriteNothing) {
    EXPECT_EQ(0u, ymap_qo_tst_rtest_duck_map_leaf(s->ctx(), nullptr, nullptr));
    EXPECT_EQ(0u, ymap_qo_tst_rtest_duck_map_list(s->ctx(), nullptr, nullptr));
    EXPECT_EQ(0u, ymap_qo_tst_rtest_duck_map_container(s->ctx(), nullptr, 5, nullptr));
    EXPECT_EQ((std::vector<std::string>{"End"}), records_of("ymap_qo_tst_rtest_duck_map_leaf"));
    EXPECT_EQ((std::vector<std::string>{"End"}), records_of("ymap_qo_tst_rtest_duck_map_list"));
    EXPECT_EQ((std::vector<std::string>{"End"}), records_of("ymap_qo_tst_rtest_duck_map_container"));
    EXPECT_TRUE(seq().empty());
}

// The result is 1 without a node and 0 with one; the hook doesn't evaluate a condition. The blank
// at the end of the message is part of the text compared.
TEST_F(ReadEngine, WhenHookAnswersOnlyWhetherANodeWasGiven) {
    EXPECT_EQ(1u, ymap_qo_tst_rtest_cont_lvla_top_cfg_handle_when(s->ctx(), nullptr));
    EXPECT_EQ((std::vector<std::string>{"Start", "No valid input to validate when statement ", "End"}),
              records_of("ymap_qo_tst_rtest_cont_lvla_top_cfg_handle_when"));
    yfwhost::reset_all();
    yfw_map_node *n = build(N("cfg"));
    EXPECT_EQ(0u, ymap_qo_tst_rtest_cont_lvla_top_cfg_handle_when(s->ctx(), n));
    EXPECT_EQ((std::vector<std::string>{"Start", "End"}), records_of("ymap_qo_tst_rtest_cont_lvla_top_cfg_handle_when"));
    EXPECT_TRUE(hosttest::log_texts(0).empty());
}

// ------------------------------------------------------------------ root without handler, augment walker

TEST_F(ReadEngine, RootWithoutContainerHandlerOnlyPushes) {
    yfw_map_node *bare = build(N("bare", {N("leafy", "1")}).with_ns(kOwnNs));
    EXPECT_EQ(0u, ymap_qo_tst_rtest_lvla_bare(s->ctx(), bare, s->tree()));
    EXPECT_EQ((std::vector<std::string>{"hierarchy_add node=bare kind=1", "call leafy 1", "hierarchy_remove node=bare"}),
              seq());
    EXPECT_TRUE(records_of("ymap_qo_tst_rtest_duck_map_container").empty());
}

// One node handed straight to the augment walker: its tag and namespace, then the status, handler
// calls and trace expected.
struct AugCase {
    const char *name;
    const char *tag;  // none: no tag
    const char *ns;
    uint32_t status;
    std::vector<std::string> calls;
    bool unsupported;
    bool hook;
};

class Augment : public ReadEngine, public ::testing::WithParamInterface<AugCase> {};

// The walker dispatches on the tag of the node it is given, not on the node's children. A match is
// walked like any container child, a mismatch is reported or sent to the hook by namespace.
TEST_P(Augment, OneNodeDispatchedByItsTag) {
    const AugCase &c = GetParam();
    yfw_map_node *n = build(N(c.tag ? c.tag : "x", {N("size", "3")}).with_ns(c.ns));
    // The build needs some tag, so "x" stands in and is taken away here.
    if (!c.tag) n->tag = nullptr;
    EXPECT_EQ(c.status, ymap_qo_tst_rtest_augment_lvla_host_entry(s->ctx(), n, s->tree()));
    EXPECT_EQ(c.calls, calls());
    std::vector<std::string> r = records_of("ymap_qo_tst_rtest_augment_lvla_host_entry");
    // Stops the test before r.front() and r[1] are read from a list that is too short.
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ("Start", r.front());
    EXPECT_EQ("End", r.back());
    if (c.tag) EXPECT_EQ(std::string("Processing tag '") + c.tag + "'", r[1]);
    else EXPECT_EQ("Tag name is not available!", r[1]);
    EXPECT_EQ(c.unsupported, std::find(r.begin(), r.end(), "Unsupported tag. Ignoring.") != r.end());
    EXPECT_EQ(c.hook, !records_of("__ymap_qo_tst_rtest_lvla_host_entry_parse_augments").empty());
    EXPECT_EQ(0u, s->hierarchy_depth());
}

// The matching tag is walked under any namespace. In these rows the word for box is 3, the value
// of its child "size".
INSTANTIATE_TEST_SUITE_P(
    Rows, Augment,
    ::testing::Values(AugCase{"own_tag", "box", "urn:test:rtest", 0, {"call box 3 count=1", "call size 3"}, false, false},
                      AugCase{"own_tag_any_ns", "box", "urn:test:other", 0, {"call box 3 count=1", "call size 3"}, false, false},
                      AugCase{"other_tag_own_ns", "crate", "urn:test:rtest", 0, {}, true, false},
                      AugCase{"other_tag_other_ns", "crate", "urn:test:other", 0, {}, false, true},
                      AugCase{"no_tag", nullptr, "urn:test:rtest", YFW_MAP_ERR_NO_SUBTREE, {}, false, false}),
    [](const ::testing::TestParamInfo<AugCase> &i) { return std::string(i.param.name); });

// Same two failures as for a container, with the same difference: the argument check ends without
// "End", the missing child array with it.
TEST_F(ReadEngine, AugmentWalkerChecksArgumentsAndChildArray) {
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, ymap_qo_tst_rtest_augment_lvla_host_entry(s->ctx(), nullptr, s->tree()));
    EXPECT_STREQ("ymap_qo_tst_rtest_augment_lvla_host_entry", s->state()->error_subject);
    // Cleared so that the second check can't be met by the subject of the first call.
    s->state()->error_subject = nullptr;
    yfw_map_node *n = build(N("box", {N("size", "3")}).with_ns(kOwnNs));
    n->children = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, ymap_qo_tst_rtest_augment_lvla_host_entry(s->ctx(), n, s->tree()));
    EXPECT_STREQ("box", s->state()->error_subject);
    EXPECT_EQ((std::vector<std::string>{"Start", "Invalid arguments passed!", "Start", "Failed to get subtrees!", "End"}),
              records_of("ymap_qo_tst_rtest_augment_lvla_host_entry"));
    EXPECT_TRUE(seq().empty());
}

// ------------------------------------------------------------------ message sites

TEST_F(ReadEngine, EverySiteHasItsOwnStableFilterSlot) {
    // The tree passes through different message sites and through none of them twice, which the
    // last check of this test relies on.
    yfw_map_node *top = build(N("top", {N("cfg", {N("d", "x")}), N("bogus")}).with_ns(kOwnNs));
    EXPECT_EQ(0u, walk_top(top));
    std::map<std::string, std::set<const uint32_t *>> by_text;
    std::set<const uint32_t *> all;
    std::vector<const uint32_t *> first;
    for (const auto &r : yfwhost::log_records()) {
        // The address of the slot is what identifies a message site, so addresses are collected
        // and not values.
        first.push_back(r.slot);
        all.insert(r.slot);
    }
    // Root Start, cfg Start, d Start, d End, cfg End, root Unsupported, root End: 7 sites (defaults excepted).
    ASSERT_GE(first.size(), 7u);
    // After the walk every slot still holds all ones.
    for (const uint32_t *p : all) EXPECT_EQ(0xFFFFFFFFu, *p);
    // Drops the records of the first walk. The slots themselves must keep their addresses for the
    // comparison below.
    yfwhost::reset_all();
    EXPECT_EQ(0u, walk_top(top));
    std::vector<const uint32_t *> second;
    for (const auto &r : yfwhost::log_records()) second.push_back(r.slot);
    EXPECT_EQ(first, second);  // the same sites, in the same order, with the same slots
    EXPECT_EQ(first.size(), all.size());  // no two sites share a slot
}

TEST_F(ReadEngine, TraceRecordsCarryNameLineAndContext) {
    yfw_map_node *top = build(N("top").with_ns(kOwnNs));
    EXPECT_EQ(0u, walk_top(top));
    const auto &tr = yfwhost::trace_records();
    ASSERT_FALSE(tr.empty());
    char ctx[32];
    // Formats the pointer here as the record shows it, since its value differs from run to run.
    snprintf(ctx, sizeof ctx, "%p", static_cast<void *>(s->ctx()));
    // The root's line is the line of its node in the schema file.
    EXPECT_NE(std::string::npos, tr.front().find(std::string(": TRC: ymap_qo_tst_rtest_lvla_top:9 ctx=") + ctx + ",Start"))
        << tr.front();
    // Compared with 0 because the record must begin with this number: counting starts again at 1
    // for each test.
    EXPECT_EQ(0u, tr.front().find("#1: "));
}

// Closing gates 0 and 3 silences the logger for this walk, but the trace buffer doesn't depend on
// the gates. So records_of() works with the gates open or closed, while log_has() needs them open.
TEST_F(ReadEngine, GatesOffKeepTheLoggerSilentButTheTraceBufferStillRecords) {
    yfwhost::set_gate(0, false);
    yfwhost::set_gate(3, false);
    yfw_map_node *top = build(N("top", {N("bogus")}).with_ns(kOwnNs));
    EXPECT_EQ(0u, walk_top(top));
    EXPECT_TRUE(yfwhost::log_records().empty());
    EXPECT_EQ((std::vector<std::string>{"Start", "Unsupported tag. Ignoring.", "End"}),
              records_of("ymap_qo_tst_rtest_lvla_top"));
}

// No fixture here, because the context itself is missing. It is checked before node and tree:
// these are null too, yet the program ends in the assertion and not with YFW_MAP_ERR_INVALID_ARGS.
TEST(ReadEngineDeath, MissingContextIsAnAssertion) {
    // In this style GoogleTest starts the test program anew for each death check instead of going
    // on in a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ymap_qo_tst_rtest_lvla_top(nullptr, nullptr, nullptr), "NULL != ctx -- assertion failed");
    EXPECT_DEATH(__ymap_qo_tst_rtest_lvla_top_parse_augments(nullptr, nullptr, nullptr),
                 "NULL != ctx -- assertion failed");
}

// ------------------------------------------------------------------ scale

TEST_F(ReadEngine, ManyEntriesAreWalkedOnceEachAndLeaveNothingBehind) {
    std::vector<yfw_map_node *> kids;
    // 2000 entries are far more than the list depth, which ends at 255, can hold. One level left
    // behind per entry would therefore show in the final depth.
    for (int i = 0; i < 2000; ++i) {
        yfw_map_node *e = s->node("item", nullptr, kOwnNs);
        std::string v = "e" + std::to_string(i);
        // Nodes are put together directly and not from a Spec, so each needs its namespace given
        // here.
        s->set_children(e, {s->node("name", v.c_str(), kOwnNs)});
        kids.push_back(e);
    }
    yfw_map_node *top = s->node("top", nullptr, kOwnNs);
    s->set_children(top, kids);
    // Without this the journal would collect several lines for each of the 2000 entries.
    yfwhost::journal_enable(false);
    // Counted after the tree is built, so the comparison covers what the walk itself allocates.
    size_t before = s->live_allocations();
    EXPECT_EQ(0u, walk_top(top));
    EXPECT_EQ(before, s->live_allocations());
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ(0u, s->state()->out_list_depth);
    yfwhost::journal_enable(true);
}

}  // namespace
