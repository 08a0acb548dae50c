// The stand-in's output tree: an add with the list flag and a value makes one
// more entry of a leaf-list of the published models (the aggregation state's
// member), in call order and keeping duplicates; every other add with the
// flag and a value is a leaf that a second add replaces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"
#include "yfwhost/host.h"

using namespace yfwhost;

namespace {

constexpr const char *kMember = "/interfaces/interface/aggregation/state/member";

class LeafListTest : public hosttest::HostTest {
protected:
    Session s{YFW_MAP_OP_CODE_GET};
    uint32_t add(const char *path, const char *value, uint32_t list, const char *ns = OCIF_NS_OC_AGGREGATE,
                 uint32_t flags = YFW_MAP_ADD_AUGMENT) {
        return yfw_map_datatree_add_path_flagged(s.ctx(), s.tree(), path, ns, value, nullptr, nullptr, list, flags);
    }
    void entry(const char *name) {
        yfw_map_datatree *e = nullptr;
        ASSERT_EQ(0u, yfw_map_search_or_add_list(s.ctx(), s.tree(), &e, "/interfaces/interface", name, "name",
                                                 OCIF_NS_OC_INTERFACES));
    }
    // The values of the nodes found at path, in tree order.
    std::vector<std::string> values(const std::string &path) {
        s.refresh();
        std::vector<std::string> out;
        const yfw_map_node *state = s.find(path.substr(0, path.rfind('/')).c_str());
        if (state == nullptr) return out;
        const std::string last = path.substr(path.rfind('/') + 1);
        for (uint32_t i = 0; i < state->child_count; ++i)
            if (last == state->children[i].tag)
                out.push_back(state->children[i].value ? state->children[i].value : "-");
        return out;
    }
};

TEST_F(LeafListTest, MemberAddsAppendInCallOrderKeepingDuplicates) {
    entry("Bundle-Ether5");
    for (const char *m : {"Eth0/0/0/2", "Eth0/0/0/1", "Eth0/0/0/2"}) ASSERT_EQ(0u, add(kMember, m, 1));
    EXPECT_EQ((std::vector<std::string>{"Eth0/0/0/2", "Eth0/0/0/1", "Eth0/0/0/2"}),
              values("/interfaces/interface[name=Bundle-Ether5]/aggregation/state/member"));
}

TEST_F(LeafListTest, EachEntryGetsItsOwnMembers) {
    entry("Bundle-Ether5");
    ASSERT_EQ(0u, add(kMember, "Eth0/0/0/1", 1));
    entry("Bundle-Ether7");
    ASSERT_EQ(0u, add(kMember, "Eth0/1/2", 1));
    entry("Bundle-Ether5");  // found again: the most recent entry
    ASSERT_EQ(0u, add(kMember, "Eth0/0/0/3", 1));
    EXPECT_EQ((std::vector<std::string>{"Eth0/0/0/1", "Eth0/0/0/3"}),
              values("/interfaces/interface[name=Bundle-Ether5]/aggregation/state/member"));
    EXPECT_EQ((std::vector<std::string>{"Eth0/1/2"}),
              values("/interfaces/interface[name=Bundle-Ether7]/aggregation/state/member"));
}

// Adds that are not leaf-list entries keep the leaf rule: the second value replaces the first.
TEST_F(LeafListTest, OtherAddsWithAValueStayLeaves) {
    struct Case {
        const char *what;
        const char *path;
        uint32_t list;
        const char *ns;
    };
    const Case cases[] = {
        {"a native list key written with the flag", "/interface-configurations/interface-configuration/interface-name",
         1, OCIF_NS_IFMGR_CFG},
        {"a published key written with the flag", "/interfaces/interface/name", 1, OCIF_NS_OC_INTERFACES},
        {"the member path in another module", kMember, 1, OCIF_NS_OC_INTERFACES},
        {"the member path without namespace", kMember, 1, nullptr},
        {"the member path without the list flag", kMember, 0, OCIF_NS_OC_AGGREGATE},
        {"a member leaf at another place", "/interfaces/interface/aggregation/config/member", 1, OCIF_NS_OC_AGGREGATE},
        {"the member tag at the top", "/state/member", 1, OCIF_NS_OC_AGGREGATE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Session fresh{YFW_MAP_OP_CODE_GET};
        yfw_map_datatree *entry = nullptr;  // the interface entry a read's list handler opens
        ASSERT_EQ(0u, yfw_map_search_or_add_list(fresh.ctx(), fresh.tree(), &entry, "/interfaces/interface", "Eth0",
                                                 "name", OCIF_NS_OC_INTERFACES));
        ASSERT_EQ(0u, yfw_map_datatree_add_path_flagged(fresh.ctx(), fresh.tree(), c.path, c.ns, "one", nullptr,
                                                        nullptr, c.list, 0));
        ASSERT_EQ(0u, yfw_map_datatree_add_path_flagged(fresh.ctx(), fresh.tree(), c.path, c.ns, "two", nullptr,
                                                        nullptr, c.list, 0));
        EXPECT_EQ(1u, fresh.count(c.path));
        EXPECT_STREQ("two", fresh.value_at(c.path));
    }
}

TEST_F(LeafListTest, ListFlagWithoutValueStillMakesAListEntry) {
    entry("Bundle-Ether5");
    ASSERT_EQ(0u, add(kMember, nullptr, 1));
    ASSERT_EQ(0u, add(kMember, nullptr, 1));
    EXPECT_EQ(2u, s.count(kMember));
}

}  // namespace
