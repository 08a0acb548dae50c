// The edit-direction walk engine over the test model tests/walk/schema/tedit.edit.schema:
// container walk, child dispatch, replace passes, expansion walks, leaf wrappers,
// list-entry walk (keys, handler modes, itree instances, keys-only and childless
// expansions, key completion), generated handlers, defaults and hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/tedit_edit.h"
#include "ocifmgr/yfw_types.h"
#include "yfwhost/host.h"

using yfwhost::N;
using yfwhost::Spec;

namespace {

const char kNs[] = "urn:test:edit";
// A child in this namespace does not belong to the test model, so an unknown one goes to the
// augment hook. An unknown child in kNs is refused as unsupported.
const char kForeign[] = "urn:test:other";

using Fn3 = std::function<uint32_t(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *)>;
using Fn4 = std::function<uint32_t(yfw_map_ctx *, yfw_map_node *, uint32_t, yfw_map_datatree *)>;

// Behaviour of the test's own definitions of the hand-written names (empty: the generated binding).
Fn3 g_item_list, g_sub_list, g_conv, g_ext;
// Container handlers get the child count as an extra argument, hence the separate signature. When
// this is empty, the definition below falls back to the engine's container default, which returns
// 0 for valid arguments.
Fn4 g_item_config;

// What a handler saw when it was called.
struct Seen {
    // The fields are copies taken at the moment of the call, not pointers. The engine changes op,
    // modes and flags on the same nodes between passes and gives them back at the end, so reading
    // the node after the walk would show other values than the handler saw.
    std::string fn;
    std::string tag;
    uint32_t op;
    uint32_t list_walk_mode;
    uint32_t expand_all;
    uint32_t count;
};
std::vector<Seen> g_seen;

// A null node, or one without a tag, is recorded as "-", and a null node has op 0. The context and
// its request state are read without a test, so both must be set. List and leaf handlers have no
// child count and leave it at 0.
void see(const char *fn, yfw_map_ctx *ctx, yfw_map_node *node, uint32_t count = 0) {
    g_seen.push_back(Seen{fn, node && node->tag ? node->tag : "-", node ? node->op : 0,
                          ctx->request_state->list_walk_mode, ctx->request_state->expand_all, count});
}

// Keeps call order, so index 0 is the first pass and index 1 the second when a replace calls the
// same handler twice.
std::vector<Seen> seen_of(const std::string &fn) {
    std::vector<Seen> r;
    for (const Seen &s : g_seen)
        if (s.fn == fn) r.push_back(s);
    return r;
}

}  // namespace

extern "C" {

uint32_t ymap_oq_tedit_list_lvla_top_item(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    // Recorded before the override runs, so an op that the override itself sets on the node does
    // not show up in g_seen.
    see("item_list", ctx, node);
    if (g_item_list) return g_item_list(ctx, node, tree);
    return __ymap_oq_tedit_list_lvla_top_item(ctx, node, tree);
}

uint32_t ymap_oq_tedit_list_lvla_item_subs_sub(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    see("sub_list", ctx, node);
    if (g_sub_list) return g_sub_list(ctx, node, tree);
    return __ymap_oq_tedit_list_lvla_item_subs_sub(ctx, node, tree);
}

uint32_t ymap_oq_tedit_cont_lvla_top_item_config(yfw_map_ctx *ctx, yfw_map_node *node, uint32_t count,
                                                 yfw_map_datatree *tree) {
    see("item_config", ctx, node, count);
    if (g_item_config) return g_item_config(ctx, node, count, tree);
    // Unlike the two lists above, the fallback here is the shared container default. It adds no
    // path, so every add seen under config comes from the leaves.
    return ymap_oq_tedit_duck_map_container(ctx, node, count, tree);
}

uint32_t ymap_oq_tedit_man_leaf_lvla_item_config_conv(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    see("conv", ctx, node);
    // Without an override the leaf succeeds and adds nothing. It therefore never appears in
    // adds(), and tests that look at it read g_seen instead.
    return g_conv ? g_conv(ctx, node, tree) : 0;
}

uint32_t tedit_ext_call(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    see("ext", ctx, node);
    return g_ext ? g_ext(ctx, node, tree) : 0;
}

}  // extern "C"

namespace {

// A request node of the test model's namespace, children alike.
Spec T(Spec s) { return hosttest::all_in_namespace(std::move(s), kNs); }
// Every node below the tag is put into kNs as well. A tree that needs a foreign child must
// therefore be built with N() and given its namespaces one by one, as the dispatch and augment
// tests do.
Spec T(const std::string &tag, std::initializer_list<Spec> kids = {}) { return T(N(tag, kids)); }
Spec T(const std::string &tag, const char *value) { return T(N(tag, value)); }

using hosttest::started;

// Needs tracing switched on before the walk: run() does that, while a test that calls a walker
// directly has to call set_lstrace itself.
bool started_has(const std::string &name) {
    for (const std::string &s : started())
        if (s == name) return true;
    return false;
}

// add_path lines reduced to "path value node" for the paths below prefix.
std::vector<std::string> adds(const std::string &prefix = "/") {
    // For example, a line with "path=/native/item/b", "value=7" and "node=b" becomes
    // "/native/item/b 7 b". The prefix is compared as plain text, so "/native/item/a" also takes
    // in "/native/item/active"; use adds_at for one exact path.
    std::vector<std::string> out;
    for (const std::string &l : hosttest::add_paths()) {
        auto field = [&](const char *k) {
            // The leading space and the "=" keep a key from matching inside another word. A field
            // that is absent gives an empty string rather than an error.
            size_t a = l.find(std::string(" ") + k + "=");
            if (a == std::string::npos) return std::string();
            // Skips the key with its leading space and "=": for "path" that is 4 + 2 = 6
            // characters. The value then runs up to the next space, or to the end of the line if
            // there is none.
            a += std::strlen(k) + 2;
            size_t b = l.find(' ', a);
            return l.substr(a, b == std::string::npos ? std::string::npos : b - a);
        };
        std::string p = field("path");
        if (p.compare(0, prefix.size(), prefix) != 0) continue;
        out.push_back(p + " " + field("value") + " " + field("node"));
    }
    return out;
}

// The same for one path exactly.
std::vector<std::string> adds_at(const std::string &path) {
    std::vector<std::string> out;
    // The prefix search is too wide, so the path is compared once more together with the space
    // that ends it. "/native/item/a " then no longer matches "/native/item/active act name".
    for (const std::string &a : adds(path))
        if (a.compare(0, path.size() + 1, path + " ") == 0) out.push_back(a);
    return out;
}

// Compares whole entries, so value and node columns count too: "/native/item/a - -" and
// "/native/item/a - config" are different entries.
size_t count_of(const std::vector<std::string> &v, const std::string &s) {
    size_t n = 0;
    for (const auto &x : v)
        if (x == s) ++n;
    return n;
}

// Counts records that contain the text anywhere, at one level only. Used where the number of
// messages matters and log_has would be too weak.
size_t log_count(int level, const std::string &text) {
    size_t n = 0;
    for (const auto &t : hosttest::log_texts(level))
        if (t.find(text) != std::string::npos) ++n;
    return n;
}

// The overrides and g_seen are variables of this file, out of reach of yfwhost::reset_all(). They
// are cleared here before each test; a test that runs several sessions and looks at g_seen in each
// must clear it in between.
class EditEngine : public hosttest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        g_item_list = nullptr;
        g_sub_list = nullptr;
        g_conv = nullptr;
        g_ext = nullptr;
        g_item_config = nullptr;
        g_seen.clear();
    }

    // Walks the request from the root walker.
    uint32_t run(yfwhost::Session &s, const Spec &req) {
        // Must come before the walk: started() and the trace records are filled only while the
        // walkers run with tracing on.
        yfwhost::set_lstrace(s.ctx(), true);
        root = s.build(req);
        return ymap_oq_tedit_lvla_top(s.ctx(), root, s.tree());
    }

    // Set by run() so that a test can inspect the marks and ops the walk left on the request
    // nodes. It stays null in tests that call a walker directly.
    yfw_map_node *root = nullptr;
};

// ---------------------------------------------------------------- container walk and dispatch

TEST_F(EditEngine, GetConfigOfEmptyRootExpandsConfigChildrenOnly) {
    // The number is the op code of the request: 0 is a get-config, 10 a get, 2 an edit, and 1 an
    // edit in which list keys are mandatory. The same codes are used throughout these tests.
    yfwhost::Session s(0);
    EXPECT_EQ(run(s, T("top")), 0u);
    auto a = adds();
    // The two dashes stand for value and node. An expansion in a read adds the bare path, with
    // neither a value nor a request node.
    EXPECT_EQ(count_of(a, "/native/item - -"), 1u);
    EXPECT_EQ(count_of(a, "/native/item/a - -"), 1u);
    EXPECT_EQ(count_of(a, "/native/item/delay/up - -"), 1u);  // timers/config only
    EXPECT_EQ(count_of(a, "/native/ordered/x - -"), 1u);
    for (const auto &x : a) EXPECT_EQ(x.find("/oper/"), std::string::npos) << x;
    // The list walker met the root node as a childless entry.
    EXPECT_TRUE(hosttest::log_has(0, "No keys specified with a list node."));
    // After the walk the expansion mode, the hierarchy and the itree stack are back where they
    // started. Most tests repeat this check, because a missed pop would only show up in a later
    // walk.
    EXPECT_EQ(s.state()->expand_all, YFW_MAP_EXPAND_NONE);
    EXPECT_EQ(s.hierarchy_depth(), 0u);
    EXPECT_EQ(s.itree_size(), 0u);
}

TEST_F(EditEngine, GetOfEmptyRootAlsoExpandsStateAfterConfigChildren) {
    yfwhost::Session s(10);
    EXPECT_EQ(run(s, T("top")), 0u);
    auto st = started();
    // Gives the index of the first start, or st.size() for a name that was never started.
    auto pos = [&](const std::string &n) {
        for (size_t i = 0; i < st.size(); ++i)
            if (st[i] == n) return i;
        return st.size();
    };
    // Childless expansion of the item list: key, config children in schema order, then the state child.
    size_t key = pos("ymap_oq_tedit_lvla_top_item_name"), cfg = pos("ymap_oq_tedit_lvla_top_item_config"),
           tim = pos("ymap_oq_tedit_lvla_top_item_timers"), subs = pos("ymap_oq_tedit_lvla_top_item_subs"),
           state = pos("ymap_oq_tedit_lvla_top_item_state"), hook = pos("__ymap_oq_tedit_lvla_top_item_parse_augments");
    // Since an absent name yields st.size(), this assertion and the chain of strict comparisons
    // below together prove that all six functions ran, not only that they are in order.
    ASSERT_LT(hook, st.size());
    EXPECT_LT(key, cfg);
    EXPECT_LT(cfg, tim);
    EXPECT_LT(tim, subs);
    EXPECT_LT(subs, state);
    EXPECT_LT(state, hook);
    EXPECT_EQ(count_of(adds(), "/oper/item/hits-total - -"), 1u);
}

TEST_F(EditEngine, DispatchFailuresEndTheWalk) {
    struct Case {
        const char *name;
        uint32_t op_code;
        Spec req;
        uint32_t status;
        const char *subject;  // nullptr: not set
        const char *message;
    };
    // Built with N() because T() would move the child into the model's own namespace, and the case
    // would then test the unsupported-tag path instead of the hook.
    Spec foreign_add = N("bogus", "1").with_ns(kForeign);
    Spec foreign_del = N("bogus", "1").with_ns(kForeign).with_op(YFW_MAP_OP_DELETE);
    // The namespace decides who answers for an unknown child. In the own namespace it is
    // unsupported at once; a foreign one goes to the hook, which refuses an add but accepts a
    // deletion. A known state container counts as unsupported unless the op code is 10, and a leaf
    // without a mapping has a status of its own.
    const Case cases[] = {
        {"own namespace", 2, T("top", {T("bogus"), T("item", {T("name", "x")})}), YFW_MAP_ERR_UNSUPPORTED, "bogus",
         "Unsupported tag is specified in the request."},
        {"state in get-config", 0, T("top", {T("item", {T("name", "x"), T("state")})}), YFW_MAP_ERR_UNSUPPORTED,
         "state", "Unsupported tag is specified in the request."},
        {"state in an edit", 2, T("top", {T("item", {T("name", "x"), T("timers", {T("state")})})}),
         YFW_MAP_ERR_UNSUPPORTED, "state", "Unsupported tag is specified in the request."},
        {"foreign child added", 2, N("top", {foreign_add}).with_ns(kNs), YFW_MAP_ERR_AUGMENT, "bogus", nullptr},
        {"foreign child deleted", 2, N("top", {foreign_del}).with_ns(kNs), 0, nullptr, nullptr},
        {"unmapped leaf", 2, T("top", {T("unmapped", "1")}), YFW_MAP_UNMAPPED_LEAF, "unmapped", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Needed before each session: without it a message logged by the previous case could
        // satisfy log_has in this one.
        yfwhost::reset_all();
        yfwhost::Session s(c.op_code);
        EXPECT_EQ(run(s, c.req), c.status);
        if (c.subject) {
            EXPECT_STREQ(s.state()->error_subject, c.subject);
        } else {
            // A walk that succeeds must leave the subject unset, so that a caller does not report
            // a node that was accepted.
            EXPECT_EQ(s.state()->error_subject, nullptr);
        }
        if (c.message) {
            EXPECT_TRUE(hosttest::log_has(0, c.message));
        }
        EXPECT_EQ(s.hierarchy_depth(), 0u);
    }
}

TEST_F(EditEngine, ChildWithoutTagOrNamespace) {
    {
        yfwhost::Session s(2);
        yfw_map_node *top = s.build(T("top", {T("bogus", "1"), T("item", {T("name", "x")})}));
        // The tag is removed from the built node, since a request spec always names one. The item
        // after it is a valid entry, and its handler not being seen shows that the walk ended at
        // the first child.
        top->children[0].tag = nullptr;
        EXPECT_EQ(ymap_oq_tedit_lvla_top(s.ctx(), top, s.tree()), YFW_MAP_ERR_NO_SUBTREE);
        EXPECT_TRUE(hosttest::log_has(0, "Tag name is not available!"));
        EXPECT_TRUE(seen_of("item_list").empty());
        EXPECT_EQ(s.hierarchy_depth(), 0u);
    }
    yfwhost::reset_all();
    {
        // A child without namespace is not of the own module: it reaches the hook, which refuses an add.
        yfwhost::Session s(2);
        yfw_map_node *top = s.build(T("top", {T("bogus", "1")}));
        // Pointer and presence flag are cleared together, so the node looks the same whichever of
        // the two the engine consults.
        top->children[0].ns = nullptr;
        top->children[0].flags &= static_cast<uint8_t>(~YFW_MAP_NF_NS);
        EXPECT_EQ(ymap_oq_tedit_lvla_top(s.ctx(), top, s.tree()), YFW_MAP_ERR_AUGMENT);
        EXPECT_STREQ(s.state()->error_subject, "bogus");
        EXPECT_FALSE(hosttest::log_has(0, "Unsupported tag"));
    }
}

TEST_F(EditEngine, UnsupportedChildStopsLaterSiblings) {
    yfwhost::Session s(2);
    // The refused child stands before "a" in the request, and children are walked in request
    // order. The item's key has already been handled by then, but the leaf behind the refused one
    // is never written.
    EXPECT_EQ(run(s, T("top", {T("item", {T("name", "x"), T("config", {T("bogus", "1"), T("a", "5")})})})),
              YFW_MAP_ERR_UNSUPPORTED);
    EXPECT_EQ(count_of(adds(), "/native/item/a 5 a"), 0u);
}

TEST_F(EditEngine, ChildCountWithoutArrayFailsBeforeAnythingIsPushed) {
    yfwhost::Session s(2);
    yfw_map_node *top = s.node("top", nullptr, kNs);
    // The flag and the count promise two children while the array is null. The engine has to
    // notice this before it pushes the node on the hierarchy or marks it, which the empty journal
    // and the schema_kind of 0 show.
    top->flags |= YFW_MAP_NF_CHILDREN;
    top->child_count = 2;
    top->children = nullptr;
    EXPECT_EQ(ymap_oq_tedit_lvla_top(s.ctx(), top, s.tree()), YFW_MAP_ERR_NO_SUBTREE);
    EXPECT_TRUE(hosttest::log_has(0, "Failed to get subtrees!"));
    EXPECT_TRUE(hosttest::journal_lines("hierarchy_add").empty());
    EXPECT_EQ(top->schema_kind, 0u);
}

TEST_F(EditEngine, MissingNodeOrTreeIsRefusedWithoutEnd) {
    yfwhost::Session s(2);
    yfwhost::set_lstrace(s.ctx(), true);
    yfw_map_node *n = s.node("top", nullptr, kNs);
    EXPECT_EQ(ymap_oq_tedit_lvla_top(s.ctx(), nullptr, s.tree()), YFW_MAP_ERR_INVALID_ARGS);
    EXPECT_EQ(ymap_oq_tedit_lvla_top(s.ctx(), n, nullptr), YFW_MAP_ERR_INVALID_ARGS);
    EXPECT_EQ(ymap_oq_tedit_lvla_top_item(s.ctx(), n, nullptr), YFW_MAP_ERR_INVALID_ARGS);
    EXPECT_EQ(ymap_oq_tedit_lvla_item_config_a(s.ctx(), n, nullptr), YFW_MAP_ERR_INVALID_ARGS);
    // One message for each of the four calls: root walker without node, root walker without tree,
    // list walker without tree and leaf wrapper without tree. The early return also skips the End
    // record and calls no handler.
    EXPECT_EQ(log_count(0, "Invalid arguments passed!"), 4u);
    for (const auto &r : yfwhost::trace_records()) EXPECT_EQ(r.find(",End"), std::string::npos) << r;
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(n->schema_kind, 0u);
}

TEST_F(EditEngine, ChildrenFlagClearCountsAsChildless) {
    yfwhost::Session s(0);
    yfwhost::set_lstrace(s.ctx(), true);
    yfw_map_node *item = s.build(T("item", {T("name", "x"), T("config", {T("a", "1")})}));
    yfw_map_node *cfg = yfwhost::Session::child(item, "config");
    // The flag alone decides whether a node has children. With it cleared, the handler is told a
    // count of 0 and the container is expanded, even though child_count and the array still
    // describe "a".
    cfg->flags &= static_cast<uint8_t>(~YFW_MAP_NF_CHILDREN);  // count and array still there
    EXPECT_EQ(ymap_oq_tedit_lvla_top_item_config(s.ctx(), cfg, s.tree()), 0u);
    auto a = adds();
    EXPECT_EQ(count_of(a, "/native/item/a - -"), 1u);  // expanded, the child not walked
    EXPECT_EQ(count_of(a, "/native/item/a 1 -"), 0u);
    ASSERT_FALSE(seen_of("item_config").empty());
    EXPECT_EQ(seen_of("item_config")[0].count, 0u);
}

TEST_F(EditEngine, RefusingContainerHandlerKeepsChildrenButNotTheExpansion) {
    // The same refusal has two effects. With children present, as in the edit below, the walk of
    // the children is skipped; a childless container in a read is still expanded, and the
    // handler's status is returned afterwards all the same.
    g_item_config = [](yfw_map_ctx *, yfw_map_node *, uint32_t, yfw_map_datatree *) { return YFW_MAP_ERR_NO_SUBTREE; };
    {
        yfwhost::Session s(2);
        EXPECT_EQ(run(s, T("top", {T("item", {T("name", "x"), T("config", {T("a", "5")})})})),
                  YFW_MAP_ERR_NO_SUBTREE);
        EXPECT_TRUE(adds_at("/native/item/a").empty());
    }
    yfwhost::reset_all();
    {
        yfwhost::Session s(0);  // a childless config in a read still expands
        EXPECT_EQ(run(s, T("top", {T("item", {T("name", "x"), T("config")})})), YFW_MAP_ERR_NO_SUBTREE);
        EXPECT_EQ(count_of(adds(), "/native/item/a - -"), 1u);
    }
}

TEST_F(EditEngine, ReplaceOfAContainerDeletesThenWrites) {
    yfwhost::Session s(2);
    // A replace is run as two passes over the same node: first a removal that hides the children
    // and deletes every mapped leaf, then a plain write of what the request names. Swapping the
    // passes would delete the new values.
    Spec cfg = T("config", {T("a", "5")}).with_op(YFW_MAP_OP_REPLACE);
    EXPECT_EQ(run(s, T("top", {T("item", {T("name", "x"), cfg})})), 0u);
    auto a = adds("/native/item/");
    // First pass: every leaf deleted with the container as request node; second: the named leaf written.
    std::vector<std::string> want = {"/native/item/a - config",    "/native/item/b - config",
                                     "/native/item/b-copy - config", "/native/item/tags - config",
                                     "/native/item/a 5 a"};
    std::vector<std::string> got;
    // rfind with position 0 tests for a prefix. The key leaf's two paths, name and active, are
    // dropped because they come from the entry and not from the replaced container.
    for (const auto &x : a)
        if (x.rfind("/native/item/name", 0) != 0 && x.rfind("/native/item/active", 0) != 0) got.push_back(x);
    EXPECT_EQ(got, want);
    auto cs = seen_of("item_config");
    ASSERT_EQ(cs.size(), 2u);
    // In the deleting pass the handler sees no children, although the request has one; in the
    // writing pass it sees the true count of 1. This is how a handler can tell the passes apart
    // along with the op.
    EXPECT_EQ(cs[0].count, 0u);
    EXPECT_EQ(cs[0].op, YFW_MAP_OP_REMOVE);
    EXPECT_EQ(cs[1].count, 1u);
    EXPECT_EQ(cs[1].op, YFW_MAP_OP_NONE);
    yfw_map_node *c = yfwhost::Session::child(yfwhost::Session::child(root, "item"), "config");
    // The replace op is used up: the node ends as NONE with its op flag still set, while the
    // children flag and count hidden for the first pass are back. The pass flags must be gone too,
    // or the next node would be taken for part of this replace.
    EXPECT_EQ(c->op, YFW_MAP_OP_NONE);
    EXPECT_TRUE(c->flags & YFW_MAP_NF_OP_SET);
    EXPECT_TRUE(c->flags & YFW_MAP_NF_CHILDREN);
    EXPECT_EQ(c->child_count, 1u);
    EXPECT_EQ(s.state()->edit_pass_flags & (YFW_MAP_PASS_REPLACE_DELETE | YFW_MAP_PASS_SECOND), 0u);
}

TEST_F(EditEngine, DeletionOfChildlessContainerCarriesOpFourThenThree) {
    yfwhost::Session s(2);
    EXPECT_EQ(run(s, T("top", {T("item", {T("name", "x"), T("config").with_op(YFW_MAP_OP_DELETE)})})), 0u);
    auto cv = seen_of("conv");
    ASSERT_EQ(cv.size(), 1u);
    // DELETE is 3 and REMOVE is 4. During the expansion the node carries REMOVE, so that leaf
    // handlers under it treat the shared request node as a removal; afterwards it gets its DELETE
    // back.
    EXPECT_EQ(cv[0].op, YFW_MAP_OP_REMOVE);
    EXPECT_EQ(cv[0].expand_all, YFW_MAP_EXPAND_ALL);
    EXPECT_EQ(count_of(adds(), "/native/item/a - config"), 1u);
    yfw_map_node *c = yfwhost::Session::child(yfwhost::Session::child(root, "item"), "config");
    EXPECT_EQ(c->op, YFW_MAP_OP_DELETE);
    EXPECT_TRUE(c->flags & YFW_MAP_NF_OP_SET);
    EXPECT_EQ(s.state()->expand_all, YFW_MAP_EXPAND_NONE);
}

TEST_F(EditEngine, StateContainersExpandOnlyInReads) {
    {
        yfwhost::Session s(2);  // a deletion of a childless state subtree expands nothing
        // The op 3 on timers/config is a delete. It removes the config leaf "up" below it, with
        // the container as request node, and touches nothing under /oper/.
        EXPECT_EQ(run(s, T("top", {T("item", {T("name", "x"), T("timers", {T("config").with_op(3)})})})), 0u);
        EXPECT_EQ(count_of(adds(), "/native/item/delay/up - config"), 1u);
        EXPECT_EQ(adds("/oper/").size(), 0u);
    }
    yfwhost::reset_all();
    {
        yfwhost::Session s(10);
        EXPECT_EQ(run(s, T("top", {T("item", {T("name", "x"), T("state")})})), 0u);
        auto a = adds("/oper/");
        // Compared as a whole list, so order and completeness both count: a, then the two paths of
        // hits.
        EXPECT_EQ(a, (std::vector<std::string>{"/oper/item/a - -", "/oper/item/hits - -", "/oper/item/hits-total - -"}));
    }
}

// An expansion walks its plain leaves in its own loop while nothing is traced: the same calls into the
// framework in the same order, the same marks on the request nodes and the same selection bits as with the
// trace gate open and the trace buffer kept, where every leaf writes its records.
TEST_F(EditEngine, ExpansionUntracedCallsAndMarksAsTraced) {
    struct Case {
        const char *name;
        uint32_t op_code;
        Spec request;
    };
    const Case cases[] = {
        {"get-config of the empty root", 0, T("top")},
        {"get of the empty root", 10, T("top")},
        {"childless state in a get", 10, T("top", {T("item", {T("name", "x"), T("state")})})},
        {"childless config beside a content match", 0,
         T("top", {T("item", {T("name", "x"), T("config")}), T("item", {T("name", "y"), T("config", {T("a", "1")})})})},
        {"deleted childless config", 2, T("top", {T("item", {T("name", "x"), T("config").with_op(YFW_MAP_OP_DELETE)})})},
    };
    // Holds copies only, so that the results of two sessions can be compared after both are gone.
    struct Walked {
        uint32_t status;
        std::vector<std::string> journal, marks;
        uint32_t select_bits;
        size_t traces;
    };
    auto walk = [&](const Case &c, bool traced) {
        yfwhost::reset_all();
        yfwhost::Session s(c.op_code);
        // The level 3 gate and the context's trace switch are set together, so that "quiet" means
        // neither log nor trace buffer takes a record.
        yfwhost::set_gate(3, traced);
        yfwhost::set_lstrace(s.ctx(), traced);
        yfw_map_node *req = s.build(c.request);
        // The members of a braced initializer are evaluated from left to right, so the walk has
        // finished before journal() is copied. Marks, selection bits and trace count are filled in
        // below.
        Walked w{ymap_oq_tedit_lvla_top(s.ctx(), req, s.tree()), yfwhost::journal(), {}, 0, 0};
        // A std::function because the lambda calls itself. It lists each node by its path with the
        // marks the walk can change, so a difference names the node it belongs to.
        std::function<void(const yfw_map_node *, const std::string &)> marks = [&](const yfw_map_node *n,
                                                                                  const std::string &at) {
            const std::string here = at + "/" + (n->tag ? n->tag : "-");
            w.marks.push_back(here + " " + std::to_string(n->walk_flags) + " " + std::to_string(n->schema_kind) + " " +
                              std::to_string(n->is_key) + " " + std::to_string(n->key_flags) + " " +
                              std::to_string(n->op));
            for (uint32_t i = 0; i < n->child_count && n->children != nullptr; ++i) marks(&n->children[i], here);
        };
        marks(req, "");
        w.select_bits = s.state()->select_bits;
        w.traces = yfwhost::trace_records().size();
        return w;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Walked traced = walk(c, true);
        const Walked quiet = walk(c, false);
        EXPECT_EQ(traced.status, quiet.status);
        EXPECT_EQ(traced.journal, quiet.journal);
        EXPECT_EQ(traced.marks, quiet.marks);
        EXPECT_EQ(traced.select_bits, quiet.select_bits);
        // These two checks make sure that the runs really differed. If tracing were on or off in
        // both, the comparisons above would hold without proving anything.
        EXPECT_GT(traced.traces, 0u);
        EXPECT_EQ(quiet.traces, 0u);
    }
}

TEST_F(EditEngine, ContentMatchOnlyContainerIsExpanded) {
    yfwhost::Session s(0);
    // In a read, a leaf with a value is a filter and not a request for that leaf. With nothing but
    // filters in it, the container counts as selected whole: "a" is added once with the value 1
    // and once bare by the expansion, and "b" is added bare.
    EXPECT_EQ(run(s, T("top", {T("item", {T("name", "x"), T("config", {T("a", "1")})})})), 0u);
    auto a = adds("/native/item/");
    EXPECT_EQ(count_of(a, "/native/item/a 1 -"), 1u);
    EXPECT_EQ(count_of(a, "/native/item/a - -"), 1u);
    EXPECT_EQ(count_of(a, "/native/item/b - -"), 1u);
    // After the expansion only the extra content bit is left. Compare the next test, where a
    // selection node prevents the expansion and the other two bits remain.
    EXPECT_EQ(s.state()->select_bits, YFW_MAP_SEL_CONTENT_EXTRA);
}

TEST_F(EditEngine, SelectionBesideContentMatchIsNotExpanded) {
    yfwhost::Session s(0);
    // The valueless "b" is a selection node, so the client has said what it wants: "b" is added
    // bare, and "a" appears as a filter only.
    EXPECT_EQ(run(s, T("top", {T("item", {T("name", "x"), T("config", {T("a", "1"), T("b")})})})), 0u);
    auto a = adds("/native/item/");
    EXPECT_EQ(count_of(a, "/native/item/a 1 -"), 1u);
    EXPECT_EQ(count_of(a, "/native/item/a - -"), 0u);
    EXPECT_EQ(count_of(a, "/native/item/b - -"), 1u);
    EXPECT_EQ(s.state()->select_bits,
              YFW_MAP_SEL_SELECTION | YFW_MAP_SEL_CONTENT | YFW_MAP_SEL_CONTENT_EXTRA);
}

TEST_F(EditEngine, WalkerInsideContentOnlyExpansionIgnoresChildren) {
    yfwhost::Session s(0);
    yfw_map_node *cfg = s.build(T("config", {T("a", "1")}));
    // Puts the state by hand into what an enclosing expansion would have set, without walking one.
    s.state()->expand_all = YFW_MAP_EXPAND_ALL;
    s.state()->select_bits = YFW_MAP_SEL_CONTENT_ONLY;
    EXPECT_EQ(ymap_oq_tedit_lvla_top_item_config(s.ctx(), cfg, s.tree()), 0u);
    EXPECT_EQ(count_of(adds(), "/native/item/a 1 -"), 0u);
    EXPECT_EQ(count_of(adds(), "/native/item/a - -"), 1u);
    // The mode belongs to the enclosing expansion, so a walker that finds it set must leave it
    // alone. It also neither marks the node nor pushes it on the hierarchy.
    EXPECT_EQ(s.state()->expand_all, YFW_MAP_EXPAND_ALL);
    EXPECT_EQ(cfg->schema_kind, 0u);
    EXPECT_TRUE(hosttest::journal_lines("hierarchy_add").empty());
}

// ---------------------------------------------------------------- leaf wrappers

TEST_F(EditEngine, LeafWrapperMarks) {
    struct Case {
        const char *name;
        uint32_t op_code;
        const char *wrapper;  // a, tags or the key
        bool value;
        uint32_t expand_all, list_walk_mode;
        uint32_t kind, visited, bits;
    };
    // In a read a valueless leaf is a selection (kind 1) and a valued one a content match (kind 6
    // with both content bits). A key and a leaf-list never set selection bits here, even with a
    // value, and neither does an edit. Inside an expansion or a list walk mode the node is shared
    // with the enclosing walk, so it gets no marks at all.
    const Case cases[] = {
        {"selection node", 0, "a", false, 0, 0, 1, YFW_MAP_WF_VISITED, YFW_MAP_SEL_SELECTION},
        {"content match", 10, "a", true, 0, 0, 6, YFW_MAP_WF_VISITED, YFW_MAP_SEL_CONTENT | YFW_MAP_SEL_CONTENT_EXTRA},
        {"edit with value", 2, "a", true, 0, 0, 1, YFW_MAP_WF_VISITED, 0},
        {"edit with keys", 1, "a", false, 0, 0, 1, YFW_MAP_WF_VISITED, 0},
        {"inside an expansion", 0, "a", true, 1, 0, 0, 0, 0},
        {"list walk mode", 0, "a", true, 0, 2, 0, 0, 0},
        {"key in a read", 0, "key", true, 0, 0, 1, YFW_MAP_WF_VISITED, 0},
        {"leaf-list in a read", 0, "tags", true, 0, 0, 2, YFW_MAP_WF_VISITED, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        yfwhost::reset_all();
        yfwhost::Session s(c.op_code);
        // The node is tagged "a" even when the key or leaf-list wrapper is called. The expected
        // marks follow from the wrapper and the value, not from the tag.
        yfw_map_node *n = c.value ? s.node("a", "1", kNs) : s.node("a", nullptr, kNs);
        s.state()->expand_all = c.expand_all;
        s.state()->list_walk_mode = c.list_walk_mode;
        uint32_t st;
        if (std::string(c.wrapper) == "key")
            st = ymap_oq_tedit_lvla_top_item_name(s.ctx(), n, s.tree());
        else if (std::string(c.wrapper) == "tags")
            st = ymap_oq_tedit_lvla_item_config_tags(s.ctx(), n, s.tree());
        else
            st = ymap_oq_tedit_lvla_item_config_a(s.ctx(), n, s.tree());
        EXPECT_EQ(st, 0u);
        EXPECT_EQ(n->schema_kind, c.kind);
        EXPECT_EQ(n->walk_flags & YFW_MAP_WF_VISITED, c.visited);
        EXPECT_EQ(s.state()->select_bits, c.bits);
        EXPECT_FALSE(adds().empty());  // the handler ran in every case
    }
}

TEST_F(EditEngine, FailingHandlerStillMarksTheLeaf) {
    // The override fails the handler in order to show that marking does not depend on its status:
    // the leaf still gets its kind and its selection bit, the End record is still written, and the
    // status is passed on.
    g_conv = [](yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *) { return YFW_MAP_ERR_UNSUPPORTED; };
    yfwhost::Session s(0);
    yfwhost::set_lstrace(s.ctx(), true);
    yfw_map_node *n = s.node("conv", nullptr, kNs);
    EXPECT_EQ(ymap_oq_tedit_lvla_item_config_conv(s.ctx(), n, s.tree()), YFW_MAP_ERR_UNSUPPORTED);
    EXPECT_EQ(n->schema_kind, 1u);
    EXPECT_EQ(s.state()->select_bits, YFW_MAP_SEL_SELECTION);
    ASSERT_FALSE(yfwhost::trace_records().empty());
    EXPECT_NE(yfwhost::trace_records().back().find("ymap_oq_tedit_lvla_item_config_conv:"), std::string::npos);
    EXPECT_NE(yfwhost::trace_records().back().find(",End"), std::string::npos);
}

// ---------------------------------------------------------------- generated handlers and defaults

TEST_F(EditEngine, GeneratedHandlerForms) {
    struct Case {
        const char *name;
        uint32_t op_code;
        uint32_t op;
        int which;  // 0 config leaf b, 1 state leaf hits, 2 key name, 3 list item
        std::vector<std::string> want;
    };
    // Reads add without a node; edits pass it, shown as "n". A config leaf drops its value only
    // when an edit deletes it, so a delete op in a read still gives "7". A key keeps its value
    // even in a deletion, and "active" takes the fixed "act" only in a plain edit. A state leaf in
    // an edit succeeds without adding anything.
    const Case cases[] = {
        {"config read", 0, 0, 0, {"/native/item/b 7 -", "/native/item/b-copy 7 -"}},
        {"config read of a deleted node", 10, 3, 0, {"/native/item/b 7 -", "/native/item/b-copy 7 -"}},
        {"config deletion", 2, 3, 0, {"/native/item/b - n", "/native/item/b-copy - n"}},
        {"config edit", 2, 0, 0, {"/native/item/b 7 n", "/native/item/b-copy 7 n"}},
        {"state read", 10, 0, 1, {"/oper/item/hits 7 -", "/oper/item/hits-total 7 -"}},
        {"state edit", 2, 0, 1, {}},
        {"key read", 0, 0, 2, {"/native/item/name 7 -", "/native/item/active 7 -"}},
        {"key deletion", 2, 4, 2, {"/native/item/name 7 n", "/native/item/active 7 n"}},
        {"key edit takes the fixed value", 2, 0, 2, {"/native/item/name 7 n", "/native/item/active act n"}},
        {"list read", 0, 0, 3, {"/native/item - -"}},
        {"list read of a deleted entry", 0, 3, 3, {"/native/item - n"}},
        {"list edit", 2, 0, 3, {"/native/item - -"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        yfwhost::reset_all();
        yfwhost::Session s(c.op_code);
        yfw_map_node *n = s.node("n", "7", kNs, c.op);
        uint32_t st = 0;
        switch (c.which) {
            case 0: st = ymap_oq_tedit_leaf_lvla_item_config_b(s.ctx(), n, s.tree()); break;
            case 1: st = ymap_oq_tedit_leaf_lvla_item_counters_hits(s.ctx(), n, s.tree()); break;
            case 2: st = ymap_oq_tedit_leaf_lvla_top_item_name(s.ctx(), n, s.tree()); break;
            // Called by its double-underscore name to reach the generated body directly; the plain
            // name is defined above by this test and would record the call and obey an override.
            case 3: st = __ymap_oq_tedit_list_lvla_top_item(s.ctx(), n, s.tree()); break;
        }
        EXPECT_EQ(st, 0u);
        EXPECT_EQ(adds(), c.want);
    }
}

TEST_F(EditEngine, GeneratedHandlerKeepsTheFirstFailedAdd) {
    yfwhost::Session s(2);
    yfw_map_node *n = s.node("b", "7", kNs);
    // One failure only: the second add of the same leaf still runs and succeeds, but its 0 must
    // not replace the earlier 0x1234.
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x1234u, 1);  // the first add fails, the second succeeds
    EXPECT_EQ(ymap_oq_tedit_leaf_lvla_item_config_b(s.ctx(), n, s.tree()), 0x1234u);
    yfwhost::clear_faults();
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x1234u, -1);
    EXPECT_EQ(ymap_oq_tedit_leaf_lvla_item_config_b(s.ctx(), n, s.tree()), 0x1234u);
    yfwhost::clear_faults();
    EXPECT_EQ(ymap_oq_tedit_leaf_lvla_item_config_b(s.ctx(), nullptr, s.tree()), YFW_MAP_ERR_INVALID_ARGS);
    // Each add carries its own flags: b 1, b-copy 0.
    yfwhost::journal_clear();
    // Fresh call with no fault set and an emptied journal, so the two lines compared below can
    // only come from here.
    EXPECT_EQ(ymap_oq_tedit_leaf_lvla_item_config_b(s.ctx(), n, s.tree()), 0u);
    auto l = hosttest::add_paths();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_NE(l[0].find("path=/native/item/b ns=urn:test:native value=7 node=b list=0 flags=0x1"), std::string::npos)
        << l[0];
    EXPECT_NE(l[1].find("path=/native/item/b-copy ns=urn:test:native value=7 node=b list=0 flags=0x0"),
              std::string::npos)
        << l[1];
}

TEST_F(EditEngine, DelegatingHandlerPassesItsArgumentsOrAnswersAsTheLeafDefault) {
    yfwhost::Session s(2);
    yfw_map_node *n = s.node("conv", "1", kNs);
    yfw_map_node *got = nullptr;
    // The lambda refers to locals of this test, so nothing may call it once the test has ended;
    // SetUp drops it before the next one.
    g_conv = [&](yfw_map_ctx *, yfw_map_node *node, yfw_map_datatree *) {
        got = node;
        return 0x77u;
    };
    // An unusual status is chosen so that it can only have come from the override, and the
    // captured pointer shows that the node is handed on unchanged.
    EXPECT_EQ(ymap_oq_tedit_leaf_lvla_item_config_conv(s.ctx(), n, s.tree()), 0x77u);
    EXPECT_EQ(got, n);
    // The hand-written function of "gone" is not linked: the body answers as the leaf default.
    EXPECT_EQ(ymap_oq_tedit_leaf_lvla_item_config_gone(s.ctx(), n, s.tree()), YFW_MAP_UNMAPPED_LEAF);
}

TEST_F(EditEngine, DefaultsAndDefaultHook) {
    yfwhost::Session s(2);
    yfwhost::set_lstrace(s.ctx(), true);
    yfw_map_node *n = s.node("x", nullptr, kForeign);
    EXPECT_EQ(ymap_oq_tedit_duck_map_leaf(s.ctx(), n, s.tree()), YFW_MAP_UNMAPPED_LEAF);
    EXPECT_EQ(ymap_oq_tedit_duck_map_leaf(s.ctx(), n, nullptr), YFW_MAP_ERR_INVALID_ARGS);
    // The container default takes any count; 5 does not match the node's children and is not
    // checked against them.
    EXPECT_EQ(ymap_oq_tedit_duck_map_container(s.ctx(), n, 5, s.tree()), 0u);
    EXPECT_EQ(ymap_oq_tedit_duck_map_container(s.ctx(), n, 0, nullptr), YFW_MAP_ERR_INVALID_ARGS);
    size_t before = yfwhost::trace_records().size();
    // Unlike the leaf and container defaults, the list default takes a null node and a null tree
    // without complaint and writes exactly one record, its End.
    EXPECT_EQ(ymap_oq_tedit_duck_map_list(s.ctx(), nullptr, nullptr), 0u);
    ASSERT_EQ(yfwhost::trace_records().size(), before + 1);
    EXPECT_NE(yfwhost::trace_records().back().find("ymap_oq_tedit_duck_map_list:"), std::string::npos);
    EXPECT_NE(yfwhost::trace_records().back().find(",End"), std::string::npos);
    // Unbound handler names reach the defaults.
    EXPECT_EQ(ymap_oq_tedit_cont_lvla_top(s.ctx(), n, 3, s.tree()), 0u);
    EXPECT_EQ(ymap_oq_tedit_leaf_lvla_top_unmapped(s.ctx(), n, s.tree()), YFW_MAP_UNMAPPED_LEAF);
    // The default hook refuses an added child and accepts a deleted one.
    EXPECT_EQ(ymap_oq_tedit_lvla_top_parse_augments(s.ctx(), n, s.tree()), YFW_MAP_ERR_AUGMENT);
    EXPECT_STREQ(s.state()->error_subject, "x");
    // Turns the same node into a deletion. The subject left by the refusal is cleared by hand, so
    // that the check below proves the accepted call sets none.
    n->op = YFW_MAP_OP_DELETE;
    s.state()->error_subject = nullptr;
    EXPECT_EQ(ymap_oq_tedit_lvla_top_parse_augments(s.ctx(), n, s.tree()), 0u);
    EXPECT_EQ(s.state()->error_subject, nullptr);
    EXPECT_TRUE(started_has("__ymap_oq_tedit_lvla_top_parse_augments"));
    EXPECT_TRUE(started_has("ymap_oq_tedit_duck_map_leaf"));
}

TEST_F(EditEngine, EverySiteHasItsOwnSlot) {
    yfwhost::Session s(0);
    EXPECT_EQ(run(s, T("top", {T("item", {T("name", "x"), T("config", {T("a", "1"), T("b")})})})), 0u);
    std::vector<const uint32_t *> starts;
    for (const auto &r : yfwhost::log_records())
        if (r.level == 3 && r.text.size() >= 6 && r.text.compare(r.text.size() - 6, 6, ",Start") == 0)
            starts.push_back(r.slot);
    // The root, the entry, the key wrapper, config, two wrappers and their handlers: distinct functions, distinct slots.
    std::vector<std::string> names = started();
    // Names and slots come from two separate lists that are matched by position. Unequal lengths
    // would pair the wrong ones, and the loop below would read past the end of the shorter list.
    ASSERT_EQ(names.size(), starts.size());
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = 0; j < names.size(); ++j)
            if (names[i] != names[j]) {
                // The same function may start more than once and then shares its slot with itself,
                // so only pairs with different names are compared.
                EXPECT_NE(starts[i], starts[j]) << names[i] << " " << names[j];
            }
    EXPECT_TRUE(started_has("ymap_oq_tedit_lvla_top"));
    EXPECT_TRUE(started_has("ymap_oq_tedit_lvla_top_item"));
    EXPECT_TRUE(started_has("ymap_oq_tedit_lvla_item_config_a"));
    EXPECT_TRUE(started_has("__ymap_oq_tedit_leaf_lvla_item_config_a"));
}

// Every site of a row stands at the schema line of its node (tests/walk/schema/tedit.edit.schema), as in
// the read direction: the root at line 9, the entry at line 11 (its "No keys" error as well), and a
// generated body at the line of the node whose handler it is.
TEST_F(EditEngine, TraceRecordsCarryTheSchemaLineOfTheirNode) {
    yfwhost::Session s(0);
    // The first item has no children, so the list walker also writes its "No keys" error, and the
    // line number of an error record is checked along with the trace records.
    EXPECT_EQ(run(s, T("top", {T("item"), T("item", {T("name", "x"), T("config", {T("a", "1")})})})), 0u);
    auto lines_of = [](const std::string &fn) {
        std::set<std::string> lines;
        for (const std::string &r : yfwhost::trace_records()) {
            // The "TRC: " in front and the colon behind pin down the whole name: a search for
            // lvla_top matches neither lvla_top_item nor a generated body with leading
            // underscores.
            const size_t at = r.find("TRC: " + fn + ":");
            const size_t err = r.find("ERR: " + fn + ":");
            const size_t p = at != std::string::npos ? at : err;
            if (p == std::string::npos) continue;
            // Skips the 5 characters of "TRC: " or "ERR: ", the name and the colon, which leaves
            // the line number up to the next space. Collecting into a set shows that all records
            // of one function carry a single line.
            const size_t from = p + 5 + fn.size() + 1;
            lines.insert(r.substr(from, r.find(' ', from) - from));
        }
        return lines;
    };
    EXPECT_EQ(std::set<std::string>{"9"}, lines_of("ymap_oq_tedit_lvla_top"));
    EXPECT_EQ(std::set<std::string>{"11"}, lines_of("ymap_oq_tedit_lvla_top_item"));
    EXPECT_EQ(std::set<std::string>{"21"}, lines_of("ymap_oq_tedit_lvla_item_config_a"));
    EXPECT_EQ(std::set<std::string>{"21"}, lines_of("__ymap_oq_tedit_leaf_lvla_item_config_a"));
    EXPECT_TRUE(hosttest::log_has(0, "No keys specified with a list node."));
}

// ---------------------------------------------------------------- list-entry walk

TEST_F(EditEngine, EditWithKeysChecksLeafrefAndWalksChildren) {
    yfwhost::Session s(1);
    EXPECT_EQ(run(s, T("top", {T("item", {T("name", "x"), T("config", {T("a", "5")})})})), 0u);
    // The engine compares the entry's key with the leaf of the same name in config, once per
    // entry. A config that does not repeat the key, as here, passes.
    EXPECT_EQ(hosttest::journal_count("check_oc_leafref path=/top/item container=config key=name"), 1u);
    yfw_map_node *item = yfwhost::Session::child(root, "item");
    yfw_map_node *name = yfwhost::Session::child(item, "name");
    EXPECT_EQ(name->is_key, 1u);
    // The consumed flag marks the key as already handled, while is_key sets it apart from the
    // ordinary leaves of the entry.
    EXPECT_TRUE(name->key_flags & YFW_MAP_KF_CONSUMED);
    EXPECT_EQ(item->schema_kind, YFW_MAP_KIND_LIST_ENTRY);
    EXPECT_EQ(s.ctx()->last_list_op, 0u);
    EXPECT_EQ(count_of(adds(), "/native/item/active act name"), 1u);
    EXPECT_EQ(count_of(adds(), "/native/item/a 5 a"), 1u);
    EXPECT_EQ(s.hierarchy_depth(), 0u);
}

TEST_F(EditEngine, ListKeyFailures) {
    struct Case {
        const char *name;
        uint32_t op_code;
        Spec entry;
        uint32_t preset_mode;
        uint32_t status;
        const char *subject;
        const char *message;
        size_t messages;
    };
    // The key test counts key leaves and not values, so a second "name" is refused even when it is
    // empty. A missing entry body is logged twice under op code 1. For a deleted key the subject
    // is the key's value "x", whereas the other refusals name the key leaf.
    const Case cases[] = {
        {"no children with keys required", 1, T("item"), 0, YFW_MAP_ERR_NO_SUBTREE, "name",
         "No keys specified with a list node.", 2},
        {"no key with keys required", 1, T("item", {T("config", {T("a", "1")})}), 0, YFW_MAP_ERR_LIST_KEY, "name",
         "List key node error.", 1},
        {"two keys", 2, T("item", {T("name", "x"), T("name", "y")}), 0, YFW_MAP_ERR_LIST_KEY, "name",
         "List key node error.", 1},
        {"two key leaves, one valued", 2, T("item", {T("name", "x"), T("name")}), 0, YFW_MAP_ERR_LIST_KEY, "name",
         "List key node error.", 1},
        {"empty key in list walk mode", 1, T("item", {T("name")}), 1, YFW_MAP_ERR_LIST_KEY, "name",
         "Empty list key specified.", 1},
        {"deleted key", 2, T("item", {T("name", "x").with_op(YFW_MAP_OP_DELETE)}), 0, YFW_MAP_ERR_KEY_DELETE, "x",
         "The key node should not have delete operation.", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        yfwhost::reset_all();
        g_seen.clear();
        yfwhost::Session s(c.op_code);
        yfw_map_node *e = s.build(c.entry);
        // Set after the node is built and before the walk, to act as an enclosing walk. The walker
        // must hand this mode back unchanged on every failing path, which is checked below.
        s.state()->list_walk_mode = c.preset_mode;
        EXPECT_EQ(ymap_oq_tedit_lvla_top_item(s.ctx(), e, s.tree()), c.status);
        if (c.subject) {
            EXPECT_STREQ(s.state()->error_subject, c.subject);
        } else {
            EXPECT_EQ(s.state()->error_subject, nullptr);
        }
        EXPECT_EQ(log_count(0, c.message), c.messages);
        EXPECT_EQ(s.hierarchy_depth(), 0u);
        EXPECT_EQ(s.state()->list_walk_mode, c.preset_mode);
        // A missing body or a wrong number of keys has to be found before the list handler is
        // called, since the handler would otherwise act on an entry it cannot identify.
        if (c.status == YFW_MAP_ERR_NO_SUBTREE || std::string(c.message) == "List key node error.") {
            EXPECT_TRUE(seen_of("item_list").empty());
        }
    }
}

TEST_F(EditEngine, FailedLeafrefIsReturnedAtOnce) {
    yfwhost::Session s(1);
    // config/name holds "y" while the key holds "x". The mismatch ends the entry before its list
    // handler runs, so nothing is added for an entry that contradicts itself.
    yfw_map_node *e = s.build(T("item", {T("name", "x"), T("config", {T("name", "y")})}));
    EXPECT_EQ(ymap_oq_tedit_lvla_top_item(s.ctx(), e, s.tree()), yfwhost::kLeafrefMismatch);
    EXPECT_TRUE(hosttest::log_has(0, "leafref value check fail"));
    EXPECT_TRUE(seen_of("item_list").empty());
    EXPECT_EQ(s.hierarchy_depth(), 0u);
}

TEST_F(EditEngine, FailedCurrentListNodeUpdateIsNotOverwrittenByTheKeyTest) {
    yfwhost::Session s(1);
    // This entry also lacks its key, so two failures compete. The earlier one from the node update
    // must win: no key message is logged and no subject is set.
    yfw_map_node *e = s.build(T("item", {T("config", {T("a", "1")})}));
    yfwhost::fail("yfw_map_update_current_list_node", 0x4321u, 1);
    EXPECT_EQ(ymap_oq_tedit_lvla_top_item(s.ctx(), e, s.tree()), 0x4321u);
    EXPECT_FALSE(hosttest::log_has(0, "List key node error."));
    EXPECT_EQ(s.state()->error_subject, nullptr);
    EXPECT_TRUE(seen_of("item_list").empty());
    EXPECT_EQ(s.hierarchy_depth(), 0u);
}

TEST_F(EditEngine, KeysOnlyReadExpandsTheEntry) {
    yfwhost::Session s(0);
    EXPECT_EQ(run(s, T("top", {T("item", {T("name", "x")})})), 0u);
    auto a = adds();
    EXPECT_EQ(count_of(a, "/native/item/name x -"), 1u);
    EXPECT_EQ(count_of(a, "/native/item/a - -"), 1u);
    EXPECT_EQ(count_of(a, "/native/item/delay/up - -"), 1u);
    EXPECT_TRUE(adds("/oper/").empty());
    // The engine pushes the entry itself as a single instance without a callback. Instances pushed
    // by this file's handlers come with one and are journalled as cb=yes.
    EXPECT_EQ(hosttest::journal_count("itree_push count=1 cb=none"), 1u);
    EXPECT_EQ(s.itree_size(), 0u);
    yfw_map_node *item = yfwhost::Session::child(root, "item");
    // The key child is set aside for the expansion, and the entry must have it again afterwards.
    EXPECT_EQ(item->child_count, 1u);  // given back
    EXPECT_TRUE(item->flags & YFW_MAP_NF_CHILDREN);
    // The key wrapper ran once: not again in the expansion.
    size_t keys = 0;
    // Adds 1 for each start of the key wrapper, as the comparison yields a bool.
    for (const auto &n : started()) keys += n == "ymap_oq_tedit_lvla_top_item_name";
    EXPECT_EQ(keys, 1u);
}

TEST_F(EditEngine, KeysOnlyExpansionFollowsTheListsCallList) {
    yfwhost::Session s(10);
    EXPECT_EQ(run(s, T("top", {T("ordered", {T("id", "1")})})), 0u);
    // keys-only=state,config: the state leaf before the config one.
    EXPECT_EQ(adds("/oper/ordered/x").size(), 1u);
    auto a = adds();
    // Both positions start at a.size(), meaning not found. The two comparisons below therefore
    // prove presence as well as order: st < cf < a.size().
    size_t st = a.size(), cf = a.size();
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == "/oper/ordered/x - -") st = i;
        if (a[i] == "/native/ordered/x - -") cf = i;
    }
    EXPECT_LT(st, cf);
    EXPECT_LT(cf, a.size());
}

TEST_F(EditEngine, KeysOnlyDeletionRunsInListWalkModes) {
    yfwhost::Session s(2);
    EXPECT_EQ(run(s, T("top", {T("item", {T("name", "x")}).with_op(YFW_MAP_OP_DELETE)})), 0u);
    auto il = seen_of("item_list");
    ASSERT_EQ(il.size(), 1u);
    // The list handler runs in the keys-only mode, and the leaves reached by the following
    // expansion see the expansion mode. A handler can thus tell whether it is called for the entry
    // itself or as part of a larger removal.
    EXPECT_EQ(il[0].list_walk_mode, YFW_MAP_LIST_WALK_KEYS_ONLY);
    auto cv = seen_of("conv");
    ASSERT_EQ(cv.size(), 1u);
    EXPECT_EQ(cv[0].list_walk_mode, YFW_MAP_LIST_WALK_EXPANSION);
    EXPECT_EQ(cv[0].op, YFW_MAP_OP_REMOVE);
    EXPECT_EQ(count_of(adds(), "/native/item/a - item"), 1u);
    EXPECT_EQ(count_of(adds(), "/native/item - item"), 1u);
    EXPECT_EQ(s.state()->list_walk_mode, YFW_MAP_LIST_WALK_NONE);
    // An entry deleted by its keys keeps REMOVE after the walk. A childless entry or container, in
    // contrast, gets its DELETE back.
    EXPECT_EQ(yfwhost::Session::child(root, "item")->op, YFW_MAP_OP_REMOVE);
}

TEST_F(EditEngine, ReadWithoutKeyGetsTheKeyAsSelectionChild) {
    yfwhost::Session s(0);
    EXPECT_EQ(run(s, T("top", {T("item", {T("config", {T("a")})})})), 0u);
    yfw_map_node *item = yfwhost::Session::child(root, "item");
    // The engine appends the missing key to the entry during the walk, so the child is looked up
    // afterwards and not taken from the built request.
    yfw_map_node *name = yfwhost::Session::child(item, "name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->is_key, 1u);
    EXPECT_TRUE(name->key_flags & YFW_MAP_KF_CONSUMED);
}

TEST_F(EditEngine, FailedKeyCompletionIsReturnedAndMarksNothing) {
    // The list handler is made to add nothing, and "ext" adds nothing by default. The first add of
    // the walk is then the one that completes the key, and that is the one made to fail.
    g_item_list = [](yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *) { return 0u; };
    yfwhost::Session s(0);
    yfw_map_node *e = s.build(T("item", {T("ext")}));
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x999u, 1);
    EXPECT_EQ(ymap_oq_tedit_lvla_top_item(s.ctx(), e, s.tree()), 0x999u);
    // "ext" has run although the walk failed, so the key is completed after the children are
    // walked. The failed completion attaches no "name" child to the entry.
    ASSERT_EQ(seen_of("ext").size(), 1u);
    EXPECT_EQ(yfwhost::Session::child(e, "name"), nullptr);
    EXPECT_EQ(s.hierarchy_depth(), 0u);
}

TEST_F(EditEngine, ReplaceOfAnEntryDeletesThroughTheKeysThenWrites) {
    yfwhost::Session s(2);
    EXPECT_EQ(run(s, T("top", {T("item", {T("name", "x"), T("config", {T("a", "5")})}).with_op(YFW_MAP_OP_REPLACE)})),
              0u);
    auto il = seen_of("item_list");
    ASSERT_EQ(il.size(), 2u);
    // The first pass treats the entry as a deletion by its keys, even though it also has a config;
    // the second is an ordinary write with no list mode set.
    EXPECT_EQ(il[0].op, YFW_MAP_OP_REMOVE);
    EXPECT_EQ(il[0].list_walk_mode, YFW_MAP_LIST_WALK_KEYS_ONLY);
    EXPECT_EQ(il[1].op, YFW_MAP_OP_NONE);
    EXPECT_EQ(il[1].list_walk_mode, YFW_MAP_LIST_WALK_NONE);
    auto a = adds_at("/native/item/a");
    // The deletion goes through the entry node, the write through the leaf node. Their order in
    // this list is the order of the two passes.
    EXPECT_EQ(a, (std::vector<std::string>{"/native/item/a - item", "/native/item/a 5 a"}));
    yfw_map_node *item = yfwhost::Session::child(root, "item");
    EXPECT_EQ(item->op, YFW_MAP_OP_NONE);
    EXPECT_EQ(s.state()->edit_pass_flags, 0u);
    EXPECT_EQ(s.ctx()->last_list_op, 0u);
}

TEST_F(EditEngine, LastListOpFollowsTheHandler) {
    g_item_list = [](yfw_map_ctx *, yfw_map_node *node, yfw_map_datatree *) {
        // The engine reads the op for last_list_op from the node after the handler returns, so a
        // handler can change it. The op and its flag are set together.
        node->op = YFW_MAP_OP_REMOVE;
        node->flags |= YFW_MAP_NF_OP_SET;
        return 0u;
    };
    yfwhost::Session s(2);
    // A value that is no result of the walk, so the check cannot pass on what was there before.
    s.ctx()->last_list_op = 77;
    EXPECT_EQ(run(s, T("top", {T("item", {T("name", "x"), T("config", {T("a", "5")})})})), 0u);
    EXPECT_EQ(s.ctx()->last_list_op, YFW_MAP_OP_REMOVE);
}

TEST_F(EditEngine, DeletionOfAChildlessEntryExpandsIt) {
    // Not refused like an edit with mandatory keys: the handler runs and every mapped leaf is deleted.
    yfwhost::Session s(2);
    yfw_map_node *e = s.build(T("item").with_op(YFW_MAP_OP_DELETE));
    EXPECT_EQ(ymap_oq_tedit_lvla_top_item(s.ctx(), e, s.tree()), 0u);
    // Logged by the entry and by the sub-list walker its expansion reaches; refused by neither.
    EXPECT_EQ(log_count(0, "No keys specified with a list node."), 2u);
    ASSERT_EQ(seen_of("item_list").size(), 1u);
    auto cv = seen_of("conv");
    ASSERT_EQ(cv.size(), 1u);
    EXPECT_EQ(cv[0].op, YFW_MAP_OP_REMOVE);
    // Even the handler's own entry is walked as an expansion here, and its key leaf is deleted
    // with the others, as no key value is known.
    EXPECT_EQ(cv[0].list_walk_mode, YFW_MAP_LIST_WALK_EXPANSION);
    EXPECT_EQ(count_of(adds(), "/native/item/name - item"), 1u);
    EXPECT_EQ(count_of(adds(), "/native/item/a - item"), 1u);
    EXPECT_EQ(e->op, YFW_MAP_OP_DELETE);
    EXPECT_EQ(s.state()->list_walk_mode, YFW_MAP_LIST_WALK_NONE);
    EXPECT_EQ(s.hierarchy_depth(), 0u);
}

TEST_F(EditEngine, ChildlessEntryDeletedByAnEnclosingExpansion) {
    yfwhost::Session s(2);
    EXPECT_EQ(run(s, T("top").with_op(YFW_MAP_OP_DELETE)), 0u);
    auto il = seen_of("item_list");
    ASSERT_EQ(il.size(), 1u);
    // The expansion passes the enclosing node down to the walkers it calls, so the list handler
    // sees "top" and not an item. A handler must not assume that the tag is its own.
    EXPECT_EQ(il[0].tag, "top");
    EXPECT_EQ(il[0].list_walk_mode, YFW_MAP_LIST_WALK_EXPANSION);
    EXPECT_EQ(il[0].op, YFW_MAP_OP_REMOVE);
    EXPECT_EQ(count_of(adds(), "/native/item/a - top"), 1u);
    EXPECT_EQ(root->op, YFW_MAP_OP_DELETE);
    EXPECT_EQ(s.state()->list_walk_mode, YFW_MAP_LIST_WALK_NONE);
    EXPECT_EQ(s.state()->expand_all, YFW_MAP_EXPAND_NONE);
}

// ---------------------------------------------------------------- itree instances

struct Instances {
    std::vector<yfw_map_node *> made;
    int callbacks = 0;
};
// The callback is a plain function and cannot capture, so the test's record is reached through
// this pointer. It has to be set before a walk that runs the callback, and is cleared because the
// record lives on the test's stack.
Instances *g_inst = nullptr;

uint32_t instance_cb(yfw_map_ctx *, yfw_map_node *instance, yfw_map_datatree *, uint32_t zero) {
    // The engine passes 0 as the last argument. The callback returns 0 so that the walk goes on
    // with the instance.
    EXPECT_EQ(zero, 0u);
    g_inst->callbacks++;
    g_inst->made.push_back(instance);
    return 0;
}

// A list handler that pushes n instances keyed "index" 1..n, then answers status.
Fn3 pushing(yfwhost::Session &s, uint32_t n, uint32_t status) {
    // The session is held by reference, so the handler is valid only while that session lives. The
    // status is captured too, and is returned after the push, so even a failing handler leaves n
    // instances on the stack for the engine to pop.
    return [&s, n, status](yfw_map_ctx *ctx, yfw_map_node *, yfw_map_datatree *) {
        std::vector<yfw_map_node *> kids;
        yfw_map_node *holder = s.node("holder");
        for (uint32_t i = 0; i < n; ++i) {
            std::string v = std::to_string(i + 1);
            yfw_map_node *inst = s.build(T("LIST_INSTANCE_NODE", {T("index", v.c_str())}));
            kids.push_back(inst);
        }
        // The engine gets the array that set_children returns and not the single nodes built
        // above. For n = 2 it holds two instances with index 1 and 2.
        yfw_map_node *arr = s.set_children(holder, kids);
        (void)yfw_map_util_itree_stack_push(ctx, arr, n, instance_cb);
        return status;
    };
}

TEST_F(EditEngine, InstancesArePushedWalkedAndPopped) {
    Instances inst;
    g_inst = &inst;
    yfwhost::Session s(0);
    // Set after the session is created, because the handler keeps a reference to it.
    g_sub_list = pushing(s, 2, 0);
    EXPECT_EQ(run(s, T("top", {T("item", {T("name", "p"), T("subs", {T("sub")})})})), 0u);
    EXPECT_EQ(inst.callbacks, 2);
    auto a = adds("/native/sub/");
    // The index of each instance arrives as the value of the name path, which shows that the walk
    // uses the pushed instances as list entries. Having only a key, each is then expanded.
    EXPECT_EQ(count_of(a, "/native/sub/name 1 -"), 1u);
    EXPECT_EQ(count_of(a, "/native/sub/name 2 -"), 1u);
    EXPECT_EQ(count_of(a, "/native/sub/d - -"), 2u);  // one keys-only expansion per instance
    EXPECT_EQ(s.itree_size(), 0u);
    EXPECT_EQ(s.hierarchy_depth(), 0u);
    EXPECT_EQ(hosttest::journal_count("hierarchy_add node=LIST_INSTANCE_NODE kind=2"), 1u);  // the second only
    g_inst = nullptr;
}

TEST_F(EditEngine, InstancesOfADeletionCarryOpFour) {
    Instances inst;
    g_inst = &inst;
    yfwhost::Session s(2);
    g_sub_list = pushing(s, 2, 0);
    EXPECT_EQ(run(s, T("top", {T("item", {T("name", "p"), T("subs", {T("sub").with_op(YFW_MAP_OP_DELETE)})})})), 0u);
    ASSERT_EQ(inst.made.size(), 2u);
    // The handler builds its instances without an op. The engine carries the deletion of the
    // request node over to each one as REMOVE, so that the walk below them deletes too.
    for (yfw_map_node *n : inst.made) EXPECT_EQ(n->op, YFW_MAP_OP_REMOVE);
    EXPECT_EQ(s.itree_size(), 0u);
    g_inst = nullptr;
}

TEST_F(EditEngine, FailingHandlerAfterPushingRunsTheLoopOnce) {
    Instances inst;
    g_inst = &inst;
    yfwhost::Session s(0);
    // Three instances are on the stack when the handler reports 0x5555. The callbacks are skipped
    // and the status is returned, but the stack must still be emptied.
    g_sub_list = pushing(s, 3, 0x5555u);
    EXPECT_EQ(run(s, T("top", {T("item", {T("name", "p"), T("subs", {T("sub")})})})), 0x5555u);
    EXPECT_EQ(inst.callbacks, 0);
    // The childless expansion of the entry ran once, not once per instance.
    size_t idx = 0;
    for (const auto &n : started()) idx += n == "ymap_oq_tedit_lvla_subs_sub_index";
    EXPECT_EQ(idx, 1u);
    EXPECT_EQ(s.itree_size(), 0u);
    EXPECT_EQ(s.hierarchy_depth(), 0u);
    g_inst = nullptr;
}

TEST_F(EditEngine, ReplacePassesPopWhatTheHandlerPushed) {
    Instances inst;
    g_inst = &inst;
    yfwhost::Session s(2);
    g_sub_list = pushing(s, 1, 0);
    EXPECT_EQ(run(s, T("top", {T("item", {T("name", "p"), T("subs", {T("sub", {T("index", "1"), T("config")})
                                                                          .with_op(YFW_MAP_OP_REPLACE)})})})),
              0u);
    // The handler is called in both passes and pushes one instance each time. Each pass must pop
    // its own; otherwise the second would start on top of what the first left behind.
    EXPECT_EQ(seen_of("sub_list").size(), 2u);
    EXPECT_EQ(hosttest::journal_count("itree_push count=1 cb=yes"), 2u);
    EXPECT_EQ(s.itree_size(), 0u);
    EXPECT_EQ(s.hierarchy_depth(), 0u);
    g_inst = nullptr;
}

// ---------------------------------------------------------------- error subjects

// The engine's own failures and the generated bodies' name their subject;
// what a discarded status of an expansion walk named goes with it, so that a
// later failure names its own.
TEST_F(EditEngine, FailuresNameTheirSubjectAndDiscardedOnesTakeThemAlong) {
    {
        // A call step whose hand-written function is not linked: the leaf.
        yfwhost::Session s(2);
        EXPECT_EQ(ymap_oq_tedit_leaf_lvla_item_config_gone(s.ctx(), s.node("gone", "1", kNs), s.tree()),
                  YFW_MAP_UNMAPPED_LEAF);
        EXPECT_STREQ(s.state()->error_subject, "gone");
    }
    {
        // An instance with a child count but no children: the list's tag.
        Instances inst;
        g_inst = &inst;
        yfwhost::reset_all();
        yfwhost::Session s(0);
        g_sub_list = [&s](yfw_map_ctx *ctx, yfw_map_node *, yfw_map_datatree *) {
            yfw_map_node *holder = s.node("holder");
            yfw_map_node *arr = s.set_children(holder, {s.build(T("LIST_INSTANCE_NODE", {T("index", "1")}))});
            // Only the array is taken away and the count stays 1, so the instance claims a child
            // it does not have.
            arr[0].children = nullptr;
            (void)yfw_map_util_itree_stack_push(ctx, arr, 1, instance_cb);
            return 0u;
        };
        EXPECT_EQ(run(s, T("top", {T("item", {T("name", "p"), T("subs", {T("sub")})})})), YFW_MAP_ERR_NO_SUBTREE);
        // The instance's own tag would mean nothing to the client, so the list node of the request
        // is named.
        EXPECT_STREQ(s.state()->error_subject, "sub");
        EXPECT_EQ(s.itree_size(), 0u);
        g_inst = nullptr;
        // The handler refers to this block's session. The next block walks the sub-list as well
        // and would call it after that session is gone.
        g_sub_list = nullptr;
    }
    {
        // A get-config of an item by its key alone expands it, and the unlinked "gone" fails inside the
        // expansion, its status discarded: the refused child after it names the subject.
        yfwhost::reset_all();
        yfwhost::Session s(0);
        yfwhost::set_lstrace(s.ctx(), true);
        EXPECT_EQ(run(s, T("top", {T("item", {T("name", "p")}), T("bogus")})), YFW_MAP_ERR_UNSUPPORTED);
        // Proves that "gone" was really reached and failed. Without this, the subject below could
        // be right merely because the expansion never got there.
        EXPECT_TRUE(started_has("__ymap_oq_tedit_leaf_lvla_item_config_gone"));
        EXPECT_STREQ(s.state()->error_subject, "bogus");
    }
}

TEST_F(EditEngine, WalkIsLinearInTheRequest) {
    // Many entries: each entry costs the same number of framework calls.
    auto calls_for = [](int entries) {
        yfwhost::reset_all();
        yfwhost::Session s(2);
        Spec top = T("top");
        for (int i = 0; i < entries; ++i) {
            std::string v = std::to_string(i);
            // Every entry gets its own key and the same single leaf, so entries differ in nothing
            // that could change their cost.
            top.kids.push_back(T("item", {T("name", v.c_str()), T("config", {T("a", "1")})}));
        }
        yfw_map_node *r = s.build(top);
        EXPECT_EQ(ymap_oq_tedit_lvla_top(s.ctx(), r, s.tree()), 0u);
        return yfwhost::journal().size();
    };
    size_t c10 = calls_for(10), c20 = calls_for(20);
    size_t c40 = calls_for(40);
    // Differences cancel the fixed cost of the root. From 10 to 20 there are 10 more entries and
    // from 20 to 40 there are 20, so at a constant cost per entry the second step is exactly twice
    // the first.
    EXPECT_EQ(c40 - c20, 2 * (c20 - c10));
}

}  // namespace

namespace {

// ---------------------------------------------------------------- augment walker

TEST_F(EditEngine, AugmentWalkerDispatchesTheNodeItself) {
    struct Case {
        const char *name;
        uint32_t op_code;
        Spec node;
        uint32_t status;
        size_t bare, valued;  // adds of /native/item/extra/e without and with the value 3
    };
    // A foreign node is accepted only as a removal, which the hook lets pass; as an add it is
    // refused. Once accepted in a read, a childless one is expanded and adds "e" bare, while one
    // with a child is not. In an edit, "extra" writes just the leaf it contains, with its value 3.
    const Case cases[] = {
        {"edit of the top", 2, T("extra", {T("e", "3")}), 0, 0, 1},
        {"childless top in a read: walked twice", 0, T("extra"), 0, 2, 0},
        {"foreign entry in a read: expanded", 0, N("entry", {}).with_ns(kForeign).with_op(YFW_MAP_OP_REMOVE), 0, 1, 0},
        {"foreign entry with a child: not expanded", 0,
         N("entry", {N("name", "x")}).with_ns(kForeign).with_op(YFW_MAP_OP_REMOVE), 0, 0, 0},
        {"other tag of the own namespace", 2, T("bogus"), YFW_MAP_ERR_UNSUPPORTED, 0, 0},
        {"foreign node added", 2, N("entry", {N("name", "x")}).with_ns(kForeign), YFW_MAP_ERR_AUGMENT, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        yfwhost::reset_all();
        yfwhost::Session s(c.op_code);
        yfwhost::set_lstrace(s.ctx(), true);
        yfw_map_node *n = s.build(c.node);
        // This walker is handed the augmenting node itself and matches that node's tag, whereas
        // the container walkers dispatch on the children of the node they get.
        EXPECT_EQ(ymap_oq_tedit_augment_lvla_item(s.ctx(), n, s.tree()), c.status);
        auto a = adds_at("/native/item/extra/e");
        EXPECT_EQ(count_of(a, "/native/item/extra/e - -"), c.bare);
        EXPECT_EQ(count_of(a, "/native/item/extra/e 3 e"), c.valued);
        EXPECT_TRUE(hosttest::log_has(3, "Processing tag '" + std::string(n->tag) + "'"));
        EXPECT_EQ(s.hierarchy_depth(), 0u);
        EXPECT_EQ(s.state()->expand_all, YFW_MAP_EXPAND_NONE);
    }
}

TEST_F(EditEngine, AugmentWalkerCarriesADeletedNodeAsOpFour) {
    yfwhost::Session s(2);
    yfw_map_node *n = s.build(N("entry", {}).with_ns(kForeign).with_op(YFW_MAP_OP_DELETE));
    EXPECT_EQ(ymap_oq_tedit_augment_lvla_item(s.ctx(), n, s.tree()), 0u);
    // The added path has the foreign entry as its node and no value, as in the expansion of a
    // deleted container.
    EXPECT_EQ(count_of(adds_at("/native/item/extra/e"), "/native/item/extra/e - entry"), 1u);
    EXPECT_EQ(n->op, YFW_MAP_OP_DELETE);
    EXPECT_TRUE(n->flags & YFW_MAP_NF_OP_SET);
    // Without tag: refused before anything is dispatched.
    n->tag = nullptr;
    EXPECT_EQ(ymap_oq_tedit_augment_lvla_item(s.ctx(), n, s.tree()), YFW_MAP_ERR_NO_SUBTREE);
}

}  // namespace
