// The stand-in's request context: node hierarchy, current list node, output
// list, itree stack, leafref and identity checks, operation tests and
// request memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"
#include "yfwhost/host.h"

using namespace yfwhost;
using hosttest::HostTest;

namespace {

using ContextTest = HostTest;

// A removal succeeds only for the newest node. With interface stacked on interfaces, removing
// interfaces returns kHierarchyNotTop, writes a journal line naming both nodes and leaves the
// depth at 2; unwinding in reverse order then works.
TEST_F(ContextTest, NodeHierarchyIsLifoAndAWrongRemoveIsRefusedAndJournaled) {
    Session s;
    yfw_map_node *a = s.node("interfaces");
    yfw_map_node *b = s.node("interface");
    ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), a, YFW_MAP_HIER_CONTAINER));
    ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), b, YFW_MAP_HIER_LIST_ENTRY));
    EXPECT_EQ(kHierarchyNotTop, yfw_map_remove_from_node_hierarchy(s.ctx(), a));
    EXPECT_TRUE(hosttest::journal_has("hierarchy_error remove node=interfaces: top is interface"));
    EXPECT_EQ(2u, s.hierarchy_depth());
    EXPECT_EQ(0u, yfw_map_remove_from_node_hierarchy(s.ctx(), b));
    EXPECT_EQ(0u, yfw_map_remove_from_node_hierarchy(s.ctx(), a));
    // This node was removed just above, so the refusal comes from an empty hierarchy. The depth
    // must then stay at 0 and not wrap.
    EXPECT_NE(0u, yfw_map_remove_from_node_hierarchy(s.ctx(), a));  // empty
    EXPECT_EQ(0u, s.hierarchy_depth());
    // A null node is refused when it is added, so no later reader of the hierarchy meets one.
    EXPECT_NE(0u, yfw_map_add_to_node_hierarchy(s.ctx(), nullptr, 1));
}

// Values are looked up by list path, not by the top of the hierarchy: with an mtu entry stacked on
// an interface-configuration entry, the outer path still yields Eth0/1/2 and the inner one Eth.
TEST_F(ContextTest, NodeInfoReadsTheKeyOfTheCurrentEntryOfThatList) {
    Session s(0);
    yfw_map_node *ic = s.build(N("interface-configuration", {N("active", "act"), N("interface-name", "Eth0/1/2")}));
    yfw_map_node *mtu = s.build(N("mtu", {N("owner", "Eth"), N("mtu", "1500")}));
    char *text = nullptr;
    EXPECT_NE(0u, yfw_map_update_current_list_node(s.ctx(), "/x"));  // empty hierarchy
    ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), ic, 2));
    // The call takes a path but no node, so it ties the path to the node added last. It must
    // therefore follow the add of its own entry and come before the next entry is added.
    ASSERT_EQ(0u, yfw_map_update_current_list_node(s.ctx(), "/interface-configurations/interface-configuration"));
    ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), mtu, 2));
    ASSERT_EQ(0u, yfw_map_update_current_list_node(s.ctx(), "/interface-configurations/interface-configuration/mtus/mtu"));
    ASSERT_EQ(0u, yfw_map_get_node_info(s.ctx(), "/interface-configurations/interface-configuration",
                                        "interface-name", &text));
    EXPECT_STREQ("Eth0/1/2", text);
    ASSERT_EQ(0u, yfw_map_get_node_info(s.ctx(), "/interface-configurations/interface-configuration/mtus/mtu",
                                        "owner", &text));
    EXPECT_STREQ("Eth", text);
    // The pointer still holds the result of the lookup above. Clearing it lets the check after the
    // failed lookup show that nothing was stored.
    text = nullptr;
    EXPECT_NE(0u, yfw_map_get_node_info(s.ctx(), "/interface-configurations/interface-configuration", "missing",
                                        &text));
    EXPECT_EQ(nullptr, text);
    EXPECT_NE(0u, yfw_map_get_node_info(s.ctx(), "/interface-configurations/interface-configuration",
                                        "interface-name", nullptr));
}

// The depth counts pushes, not distinct entries: the same entry pushed twice gives 2. It falls to
// 1, stays there through the failed push, reaches 0 with the last removal, and one removal more
// fails without wrapping it.
TEST_F(ContextTest, OutputListMovesTheDepth) {
    Session s(0);
    yfw_map_node *e = s.node("interface");
    ASSERT_EQ(0u, yfw_add_to_output_list_ctx(s.ctx(), e, s.tree()));
    ASSERT_EQ(0u, yfw_add_to_output_list_ctx(s.ctx(), e, s.tree()));
    EXPECT_EQ(2u, s.state()->out_list_depth);
    ASSERT_EQ(0u, yfw_remove_from_output_list_ctx(s.ctx(), e, s.tree()));
    EXPECT_EQ(1u, s.state()->out_list_depth);
    // The injected status is 7, so the check below can tell this failure from a refusal by the
    // output list itself.
    fail("yfw_add_to_output_list_ctx", 7, 1);
    EXPECT_EQ(7u, yfw_add_to_output_list_ctx(s.ctx(), e, s.tree()));
    EXPECT_EQ(1u, s.state()->out_list_depth);  // a failed push does not move it
    ASSERT_EQ(0u, yfw_remove_from_output_list_ctx(s.ctx(), e, s.tree()));
    EXPECT_NE(0u, yfw_remove_from_output_list_ctx(s.ctx(), e, s.tree()));
    EXPECT_EQ(0u, s.state()->out_list_depth);
}

// Only the address of this callback matters: the stack test pushes it with the first entry and
// compares the pointer read back from level 1.
uint32_t cb_noop(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *, uint32_t) { return 0; }

// Levels count from 1 at the bottom: after a, b and c are pushed, level 1 is a and level 3 is c,
// which is also the top. Peak, peak_level and pop report failure in the bits of
// YFW_MAP_ITREE_FAIL_MASK, so the checks for failure apply that mask.
TEST_F(ContextTest, ItreeStackPushPeakLevelPop) {
    Session s;
    yfw_map_node *a = s.node("a"), *b = s.node("b"), *c = s.node("c");
    yfw_map_itree_entry *top = nullptr;
    EXPECT_EQ(0u, yfw_map_util_itree_stack_size(s.ctx()));
    EXPECT_NE(0u, yfw_map_util_itree_stack_peak(s.ctx(), &top) & YFW_MAP_ITREE_FAIL_MASK);
    EXPECT_NE(0u, yfw_map_util_itree_stack_pop(s.ctx()) & YFW_MAP_ITREE_FAIL_MASK);
    ASSERT_EQ(0u, yfw_map_util_itree_stack_push(s.ctx(), a, 1, cb_noop));
    ASSERT_EQ(0u, yfw_map_util_itree_stack_push(s.ctx(), b, 2, nullptr));
    ASSERT_EQ(0u, yfw_map_util_itree_stack_push(s.ctx(), c, 3, nullptr));
    EXPECT_EQ(3u, yfw_map_util_itree_stack_size(s.ctx()));
    ASSERT_EQ(0u, yfw_map_util_itree_stack_peak(s.ctx(), &top));
    EXPECT_EQ(c, top->nodes);
    EXPECT_EQ(3u, top->count);
    struct Row { uint32_t level; yfw_map_node *nodes; };
    for (Row r : {Row{1, a}, Row{2, b}, Row{3, c}}) {
        yfw_map_itree_entry *e = nullptr;
        ASSERT_EQ(0u, yfw_map_util_itree_stack_peak_level(s.ctx(), r.level, &e)) << r.level;
        EXPECT_EQ(r.nodes, e->nodes) << r.level;
    }
    yfw_map_itree_entry *lvl1 = nullptr;
    ASSERT_EQ(0u, yfw_map_util_itree_stack_peak_level(s.ctx(), 1, &lvl1));
    EXPECT_EQ(cb_noop, lvl1->cb);
    // With three entries the valid levels are 1 to 3; 0 and 4 are the nearest values outside on
    // either side.
    for (uint32_t bad : {0u, 4u}) {
        yfw_map_itree_entry *e = nullptr;
        EXPECT_NE(0u, yfw_map_util_itree_stack_peak_level(s.ctx(), bad, &e) & YFW_MAP_ITREE_FAIL_MASK) << bad;
    }
    // Popping removes c alone, so the next peak must give b, the entry pushed before it.
    ASSERT_EQ(0u, yfw_map_util_itree_stack_pop(s.ctx()));
    ASSERT_EQ(0u, yfw_map_util_itree_stack_peak(s.ctx(), &top));
    EXPECT_EQ(b, top->nodes);
}

// The check fails only when config holds a name that differs from the key of the entry. A missing
// config or a missing config/name passes, and the order of the children does not matter. A key
// leaf without a value does not equal Eth0/1/3, so that row is a mismatch too.
TEST_F(ContextTest, LeafrefCheck) {
    Session s(1);
    struct Row {
        Spec entry;
        bool ok;
    } rows[] = {
        {N("interface", {N("name", "Eth0/1/2")}), true},                                        // no config
        {N("interface", {N("name", "Eth0/1/2"), N("config", {N("mtu", "1500")})}), true},       // no config/name
        {N("interface", {N("name", "Eth0/1/2"), N("config", {N("name", "Eth0/1/2")})}), true},  // equal
        {N("interface", {N("config", {N("name", "Eth0/1/2")}), N("name", "Eth0/1/2")}), true},  // order free
        {N("interface", {N("name", "Eth0/1/2"), N("config", {N("name", "Eth0/1/3")})}), false},
        {N("interface", {N("name"), N("config", {N("name", "Eth0/1/3")})}), false},  // key without value
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        yfw_map_node *e = s.build(rows[i].entry);
        uint32_t st = yfw_map_check_oc_leafref(s.ctx(), "/interfaces/interface", "config", "name", e);
        if (rows[i].ok)
            EXPECT_EQ(0u, st) << i;
        else
            EXPECT_EQ(kLeafrefMismatch, st) << i;
    }
    // A null entry is an error, unlike an entry that merely lacks the leaf to compare.
    EXPECT_NE(0u, yfw_map_check_oc_leafref(s.ctx(), "/interfaces/interface", "config", "name", nullptr));
}

// A value without an identity namespace is accepted, and one that carries a namespace must carry
// the expected one. When no namespace is expected at all, even the good node is refused.
TEST_F(ContextTest, IdentityNamespaceValidation) {
    Session s(1);
    yfw_map_node *none = s.build(N("type", "ethernetCsmacd"));
    yfw_map_node *good = s.build(N("type", "ethernetCsmacd").with_id_ns(OCIF_NS_IANA_IF_TYPE));
    yfw_map_node *bad = s.build(N("type", "ethernetCsmacd").with_id_ns("urn:other"));
    EXPECT_EQ(0u, yfw_map_validate_data_ns(s.ctx(), none, OCIF_NS_IANA_IF_TYPE, nullptr));
    EXPECT_EQ(0u, yfw_map_validate_data_ns(s.ctx(), good, OCIF_NS_IANA_IF_TYPE, nullptr));
    EXPECT_NE(0u, yfw_map_validate_data_ns(s.ctx(), bad, OCIF_NS_IANA_IF_TYPE, nullptr));
    EXPECT_NE(0u, yfw_map_validate_data_ns(s.ctx(), good, nullptr, nullptr));
}

// Operations 0, 1 and 2 count as an add, 3 and 4 as a delete, and 9 as neither. The two tests are
// thus not each other's negation, and code must not derive one from the other.
TEST_F(ContextTest, OperationTestsAndMatch) {
    struct Row {
        uint32_t op;
        int add, del;
    } rows[] = {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 1}, {4, 0, 1}, {9, 0, 0}};
    for (const Row &r : rows) {
        yfw_map_node n{};
        n.op = r.op;
        // The result is folded to 1 or 0 first, so that any nonzero return counts as true.
        EXPECT_EQ(r.add, yfw_map_is_request_add(&n) ? 1 : 0) << r.op;
        EXPECT_EQ(r.del, yfw_map_is_request_delete(&n) ? 1 : 0) << r.op;
    }
    EXPECT_EQ(0, yfw_map_is_request_add(nullptr));
    EXPECT_EQ(0, yfw_map_is_request_delete(nullptr));
    // A match needs the whole string, so mtu does not match mtus. A null matches nothing, not even
    // another null.
    EXPECT_NE(0, yfw_map_do_these_match("mtu", "mtu"));
    EXPECT_EQ(0, yfw_map_do_these_match("mtu", "mtus"));
    EXPECT_EQ(0, yfw_map_do_these_match(nullptr, "mtu"));
    EXPECT_EQ(0, yfw_map_do_these_match("mtu", nullptr));
    EXPECT_EQ(0, yfw_map_do_these_match(nullptr, nullptr));
}

// The flags must say which fields of a record are filled: interface has a tag, a namespace and
// children but no value, while its name leaf has a value and no children. The namespace set on the
// root also reaches mtu, two levels below.
TEST_F(ContextTest, BuilderKeepsFlagsConsistent) {
    Session s;
    yfw_map_node *n = s.build(
        N("interface", {N("name", "Eth0/1/2").key(), N("config", {N("mtu", "1500")})}).with_ns(OCIF_NS_OC_INTERFACES));
    EXPECT_EQ(YFW_MAP_NF_TAG | YFW_MAP_NF_NS | YFW_MAP_NF_CHILDREN, n->flags);
    ASSERT_EQ(2u, n->child_count);
    EXPECT_EQ(YFW_MAP_NF_TAG | YFW_MAP_NF_VALUE | YFW_MAP_NF_NS, n->children[0].flags);
    EXPECT_EQ(1u, n->children[0].is_key);
    EXPECT_STREQ(OCIF_NS_OC_INTERFACES, n->children[1].children[0].ns);
    yfw_map_node *a = s.node("a", "1"), *b = s.node("b");
    yfw_map_node *p = s.node("p");
    // The parent starts without children, so set_children has to attach the array and raise the
    // children flag together; a reader that tests the flag first would otherwise skip them.
    yfw_map_node *arr = s.set_children(p, {a, b});
    EXPECT_EQ(arr, p->children);
    EXPECT_EQ(YFW_MAP_NF_TAG | YFW_MAP_NF_CHILDREN, p->flags);
    EXPECT_STREQ("b", p->children[1].tag);
}

// Neither allocator takes a context, so each depends on the current session: the innermost one is
// charged for the memory, and with no session both return null.
TEST_F(ContextTest, RequestMemoryIsFreedWithTheSession) {
    {
        Session s;
        char *c = yfw_strdup("YFW MAP text", "YFW MAP");
        ASSERT_NE(nullptr, c);
        EXPECT_STREQ("YFW MAP text", c);
        // Four records are requested and the last is inspected, so the zeroing is seen to reach
        // the end of the block.
        auto *nodes = static_cast<yfw_map_node *>(ubo_named_calloc_(4, sizeof(yfw_map_node), "YFW MAP mysub if", 0));
        ASSERT_NE(nullptr, nodes);
        EXPECT_EQ(nullptr, nodes[3].tag);  // zeroed
        EXPECT_EQ(nullptr, yfw_strdup(nullptr, "YFW MAP"));
        // Half of SIZE_MAX times 4 does not fit in size_t, so an unchecked multiplication would
        // wrap.
        EXPECT_EQ(nullptr, ubo_named_calloc_(SIZE_MAX / 2, 4, "x", 0));  // overflow refused
        EXPECT_GE(s.live_allocations(), 2u);
        // This fault covers one call: the first yfw_strdup fails and the second succeeds.
        fail("yfw_strdup", 1, 1);
        EXPECT_EQ(nullptr, yfw_strdup("x", "YFW MAP"));
        EXPECT_NE(nullptr, yfw_strdup("x", "YFW MAP"));
        fail("ubo_named_calloc_", 1);
        EXPECT_EQ(nullptr, ubo_named_calloc_(1, 8, "x", 0));
        clear_faults();
        // Nested sessions: the newest is current.
        {
            Session inner;
            EXPECT_EQ(&inner, Session::current());
            // The count is taken first because the session may already hold allocations of its
            // own; only the difference of one is checked.
            size_t before = inner.live_allocations();
            ASSERT_NE(nullptr, yfw_strdup("inner", "YFW MAP"));
            EXPECT_EQ(before + 1, inner.live_allocations());
        }
        EXPECT_EQ(&s, Session::current());
    }
    // Without a session nothing is handed out (and nothing leaks: run under ASan).
    EXPECT_EQ(nullptr, Session::current());
    EXPECT_EQ(nullptr, yfw_strdup("x", "YFW MAP"));
    EXPECT_EQ(nullptr, ubo_named_calloc_(1, 8, "x", 0));
}

}  // namespace
