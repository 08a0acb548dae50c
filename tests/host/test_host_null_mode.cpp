// The stand-in's null mode (benchmarks): output-tree operations answer at
// once and write nothing, while the request context that steers a walk keeps
// working.
#include <gtest/gtest.h>

#include "host_fixture.h"
#include "yfwhost/host.h"

namespace {

using yfwhost::N;

// Switches null mode on for one session at a time and checks which calls still have an effect. The
// first test asks for an entry by add, by search-or-add and by search, compares the pointers, and
// then looks for traces in the tree, the trim prefix, the output list and the journal. The second
// pushes a real request node, reads its name back and pops it. The mode is set outside the
// session, so each test switches it explicitly.
class NullMode : public hosttest::HostTest {};

TEST_F(NullMode, OutputTreeOperationsWriteNothingAndHandOutOneBlankEntry) {
    yfwhost::Session s(10);
    yfwhost::set_null_mode(true);
    yfw_map_datatree *a = nullptr, *b = nullptr, *c = nullptr;
    EXPECT_EQ(0u, yfw_map_datatree_add_path_flagged(s.ctx(), s.tree(), "/interfaces/interface", nullptr, nullptr,
                                                    nullptr, &a, 1, 0));
    EXPECT_EQ(0u, yfw_map_search_or_add_list(s.ctx(), s.tree(), &b, "/interfaces/interface", "Eth0/1/2", "name",
                                             nullptr));
    // No call added Eth9/9/9, yet the search answers 0 with the same entry, so a walk gets no
    // not-found answer here.
    EXPECT_EQ(0u, yfw_map_search_list(s.ctx(), s.tree(), &c, "/interfaces/interface", "Eth9/9/9", "name", nullptr));
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(a, s.state()->list_slot);
    const auto *blank = reinterpret_cast<const yfw_map_node *>(a);
    // The tag is an empty string and not null, so code that compares tags can read it.
    ASSERT_NE(nullptr, blank->tag);
    EXPECT_STREQ("", blank->tag);
    EXPECT_EQ(nullptr, blank->value);
    EXPECT_EQ(0u, blank->child_count);
    EXPECT_EQ(0u, yfw_map_datatree_add_data_ns(s.ctx(), a, "type", "ns"));
    EXPECT_EQ(0u, yfw_map_copy_trim_path_list_ctx(s.ctx(), "/interfaces/interface"));
    EXPECT_EQ(nullptr, s.trim_prefix());
    EXPECT_EQ(0u, yfw_add_to_output_list_ctx(s.ctx(), s.root_node(), s.tree()));
    EXPECT_EQ(0u, s.state()->out_list_depth);
    yfwhost::set_null_mode(false);
    EXPECT_EQ(0u, s.output_node_count());
    EXPECT_TRUE(yfwhost::journal().empty());
}

TEST_F(NullMode, TheRequestContextStillAnswersTheWalk) {
    yfwhost::Session s(10);
    // Built before the mode goes on; the name read below comes from this node.
    yfw_map_node *entry = s.build(N("interface", {N("interface-name", "Eth0/1/2")}));
    yfwhost::set_null_mode(true);
    EXPECT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), entry, YFW_MAP_HIER_LIST_ENTRY));
    EXPECT_EQ(0u, yfw_map_update_current_list_node(s.ctx(), "/interfaces/interface-qv/interface"));
    char *name = nullptr;
    EXPECT_EQ(0u, yfw_map_get_node_info(s.ctx(), "/interfaces/interface-qv/interface", "interface-name", &name));
    EXPECT_STREQ("Eth0/1/2", name);
    EXPECT_EQ(1u, s.hierarchy_depth());
    EXPECT_EQ(0u, yfw_map_remove_from_node_hierarchy(s.ctx(), entry));
    EXPECT_EQ(0u, s.hierarchy_depth());
    EXPECT_TRUE(yfwhost::null_mode());
    yfwhost::reset_all();
    EXPECT_FALSE(yfwhost::null_mode());
}

}  // namespace
