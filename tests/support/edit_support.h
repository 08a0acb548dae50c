// Helpers for the openconfig-interfaces edit tests: expected journal lines of
// output-tree adds, and a fixture holding one session.
#ifndef OCIFMGR_TESTS_EDIT_SUPPORT_H
#define OCIFMGR_TESTS_EDIT_SUPPORT_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host_fixture.h"
#include "yfwhost/host.h"

namespace ocifedittest {

// The journal line of one output-tree add: ns is a namespace text (or none),
// value and node the value and the request node's tag (none: "-").
std::string add_line(const char *path, const char *ns, const char *value, const char *node, unsigned list = 0,
                     unsigned flags = 0, const char *tree = "root");

// The add lines of the journal with " tree=..." kept, in order.
std::vector<std::string> adds();

// The add lines whose path starts with prefix.
std::vector<std::string> adds_below(const std::string &prefix);

// The paths of the add lines, in order.
std::vector<std::string> paths();

// Count of error records (level 0) whose text is exactly "ERR: YFW: ctx=<p>,<text>".
size_t error_count(const std::string &text);
// The same for trace records (level 3).
size_t trace_count(const std::string &text);

// A request leaf in namespace ns: tag, value (none: nullptr) and operation.
yfw_map_node *leaf_in(yfwhost::Session &s, const char *ns, const char *tag, const char *value, uint32_t op = 0);

using Handler = uint32_t (*)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);

// One row of a table of leaf-handler cases: the request's op code, the node's
// operation and value, the status, the adds and the node's operation afterwards.
struct LeafCase {
    const char *name;
    Handler fn;
    uint32_t op_code;
    uint32_t op;
    const char *value;
    uint32_t status;
    std::vector<std::string> adds;
    uint32_t op_after;
};

// One request session per test; the op code is chosen by start().
class EditTest : public hosttest::HostTest {
protected:
    std::unique_ptr<yfwhost::Session> s;
    // A fresh session; the stand-in back to its defaults (journal, logs, faults, device).
    void start(uint32_t op_code) {
        s.reset();
        yfwhost::reset_all();
        s = std::make_unique<yfwhost::Session>(op_code);
        yfwhost::journal_clear();
    }
    void SetUp() override {
        hosttest::HostTest::SetUp();
        start(1);
    }
    void TearDown() override {
        s.reset();
        hosttest::HostTest::TearDown();
    }
    yfw_map_ctx *ctx() { return s->ctx(); }
    yfw_map_request_state *st() { return s->state(); }
    yfw_map_datatree *tree() { return s->tree(); }
    yfw_map_node *build(const yfwhost::Spec &spec) { return s->build(spec); }
    void set_ifname(const char *name);
    void set_subif_index(const char *index);
};

// A whole request walked from one exported walker: walk() builds the request and keeps its root.
class EditWalkTest : public EditTest {
protected:
    uint32_t walk(Handler walker, const yfwhost::Spec &req) {
        root = build(req);
        return walker(ctx(), root, tree());
    }
    // Nothing left on the node hierarchy or the itree stack, and the request state as found.
    void expect_clean() {
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->itree_size());
        EXPECT_EQ(YFW_MAP_EXPAND_NONE, st()->expand_all);
        EXPECT_EQ(YFW_MAP_LIST_WALK_NONE, st()->list_walk_mode);
        EXPECT_EQ(0u, st()->edit_pass_flags);
    }
    yfw_map_node *root = nullptr;
};

}  // namespace ocifedittest

#endif  // OCIFMGR_TESTS_EDIT_SUPPORT_H
