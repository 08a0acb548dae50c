// The stand-in's output tree: placement of added paths, key lookups,
// request nodes as trees, contiguous children, printing and lookup.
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

class TreeTest : public HostTest {
protected:
    Session s{0};
    uint32_t add(const char *path, const char *value = nullptr, uint32_t list = 0, uint32_t flags = 0,
                 yfw_map_datatree *tree = nullptr, yfw_map_datatree **out = nullptr, yfw_map_node *req = nullptr,
                 const char *ns = OCIF_NS_OC_INTERFACES) {
        return yfw_map_datatree_add_path_flagged(s.ctx(), tree ? tree : s.tree(), path, ns, value, req, out, list,
                                                 flags);
    }
    yfw_map_datatree *entry(const char *name) {
        yfw_map_datatree *e = nullptr;
        EXPECT_EQ(0u, yfw_map_search_or_add_list(s.ctx(), s.tree(), &e, "/interfaces/interface", name, "name",
                                                 OCIF_NS_OC_INTERFACES));
        return e;
    }
};

TEST_F(TreeTest, AbsolutePathsResolveToTheMostRecentEntryOfEachList) {
    ASSERT_EQ(0u, add("/interfaces/interface", nullptr, 1));
    ASSERT_EQ(0u, add("/interfaces/interface/name", "Eth0/1/2"));
    ASSERT_EQ(0u, add("/interfaces/interface", nullptr, 1));
    ASSERT_EQ(0u, add("/interfaces/interface/name", "Eth0/1/3"));
    ASSERT_EQ(0u, add("/interfaces/interface/config/mtu", "9000"));

    EXPECT_EQ(2u, s.count("/interfaces/interface"));
    EXPECT_EQ(1u, s.count("/interfaces"));
    EXPECT_STREQ("9000", s.value_at("/interfaces/interface[name=Eth0/1/3]/config/mtu"));
    EXPECT_EQ(nullptr, s.find("/interfaces/interface[name=Eth0/1/2]/config/mtu"));

    // A search makes the found entry the most recent one again.
    yfw_map_datatree *e = nullptr;
    ASSERT_EQ(0u, yfw_map_search_list(s.ctx(), s.tree(), &e, "/interfaces/interface", "Eth0/1/2", "name", nullptr));
    ASSERT_EQ(0u, add("/interfaces/interface/config/mtu", "1500"));
    EXPECT_STREQ("1500", s.value_at("/interfaces/interface[name=Eth0/1/2]/config/mtu"));
    EXPECT_STREQ("9000", s.value_at("/interfaces/interface[name=Eth0/1/3]/config/mtu"));
}

TEST_F(TreeTest, SameLeafOfSameEntryAddedAgainReplacesItsValue) {
    entry("Eth0/1/2");
    ASSERT_EQ(0u, add("/interfaces/interface/config/enabled", "true"));
    ASSERT_EQ(0u, add("/interfaces/interface/config/enabled", "false"));
    EXPECT_EQ(1u, s.count("/interfaces/interface/config/enabled"));
    EXPECT_STREQ("false", s.value_at("/interfaces/interface/config/enabled"));
    // A key leaf added with the list flag and a value is a leaf too.
    ASSERT_EQ(0u, add("/interfaces/interface/name", "Eth0/1/2", 1));
    EXPECT_EQ(1u, s.count("/interfaces/interface/name"));
}

TEST_F(TreeTest, TrimPrefixPlacesPathsBelowListSlot) {
    yfw_map_datatree *a = entry("Eth0/1/2");
    entry("Eth0/1/3");  // most recent, but the slot is moved back to a below
    s.state()->list_slot = a;
    ASSERT_EQ(0u, yfw_map_copy_trim_path_list_ctx(s.ctx(), "/interfaces/interface"));
    ASSERT_EQ(0u, add("/interfaces/interface/config/description", "uplink"));
    EXPECT_STREQ("uplink", s.value_at("/interfaces/interface[name=Eth0/1/2]/config/description"));
    EXPECT_EQ(nullptr, s.find("/interfaces/interface[name=Eth0/1/3]/config/description"));
    // The prefix itself is not below the prefix: an absolute add.
    ASSERT_EQ(0u, add("/interfaces/interface", nullptr, 1));
    EXPECT_EQ(3u, s.count("/interfaces/interface"));
    // A new copy replaces the prefix in force; free clears it.
    ASSERT_EQ(0u, yfw_map_copy_trim_path_list_ctx(s.ctx(), "/lacp/interfaces/interface"));
    EXPECT_STREQ("/lacp/interfaces/interface", s.trim_prefix());
    ASSERT_EQ(0u, yfw_map_free_trim_path_list_ctx(s.ctx()));
    EXPECT_EQ(nullptr, s.trim_prefix());
}

TEST_F(TreeTest, RelativeFlagAddsBelowTheEntryPassedAsTree) {
    yfw_map_datatree *parent = entry("Eth0/1/3");
    entry("Eth0/1/2");
    ASSERT_EQ(0u, yfw_map_copy_trim_path_list_ctx(s.ctx(), "/interfaces/interface"));
    yfw_map_datatree *sub = nullptr;
    ASSERT_EQ(0u, add("/interfaces/interface/subinterfaces/subinterface", nullptr, 1, YFW_MAP_ADD_RELATIVE, parent,
                      &sub));
    ASSERT_EQ(0u, yfw_map_free_trim_path_list_ctx(s.ctx()));
    ASSERT_NE(nullptr, sub);
    EXPECT_STREQ("subinterface", reinterpret_cast<yfw_map_node *>(sub)->tag);
    s.state()->list_slot = sub;
    ASSERT_EQ(0u, yfw_map_copy_trim_path_list_ctx(s.ctx(), "/interfaces/interface/subinterfaces/subinterface"));
    ASSERT_EQ(0u, add("/interfaces/interface/subinterfaces/subinterface/index", "10"));
    EXPECT_NE(nullptr, s.find("/interfaces/interface[name=Eth0/1/3]/subinterfaces/subinterface[index=10]"));
    EXPECT_EQ(nullptr, s.find("/interfaces/interface[name=Eth0/1/2]/subinterfaces"));
    // Without a prefix, the entry's own path is stripped from an absolute path.
    ASSERT_EQ(0u, yfw_map_free_trim_path_list_ctx(s.ctx()));
    ASSERT_EQ(0u, add("/interfaces/interface/config/mtu", "1514", 0, YFW_MAP_ADD_RELATIVE, parent));
    EXPECT_STREQ("1514", s.value_at("/interfaces/interface[name=Eth0/1/3]/config/mtu"));
}

TEST_F(TreeTest, ListFlagAlwaysCreatesAnEntryAndTrailingSlashIsIgnored) {
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(0u, add("/interface-configurations/interface-configuration/", nullptr, 1));
    EXPECT_EQ(3u, s.count("/interface-configurations/interface-configuration"));
}

TEST_F(TreeTest, DeletionRequestNodeRecordsItsOperation) {
    Session &r = s;
    yfw_map_node *del = r.node("shutdown", nullptr, nullptr, YFW_MAP_OP_REMOVE);
    yfw_map_node *edit = r.node("mtu", "1500", nullptr, YFW_MAP_OP_NONE);
    ASSERT_EQ(0u, add("/interface-configurations/interface-configuration", nullptr, 1));
    ASSERT_EQ(0u, add("/interface-configurations/interface-configuration/shutdown", nullptr, 0, 0, nullptr, nullptr,
                      del, OCIF_NS_IFMGR_CFG));
    ASSERT_EQ(0u, add("/interface-configurations/interface-configuration/mtu", "1500", 0, 0, nullptr, nullptr, edit,
                      OCIF_NS_IFMGR_CFG));
    EXPECT_EQ(YFW_MAP_OP_REMOVE, s.find("/interface-configurations/interface-configuration/shutdown")->op);
    EXPECT_EQ(YFW_MAP_OP_NONE, s.find("/interface-configurations/interface-configuration/mtu")->op);
    std::string d = s.dump();
    EXPECT_NE(std::string::npos, d.find("shutdown [Zarvo-KEL-QV-ifmgr-cfg] [remove]")) << d;
    EXPECT_NE(std::string::npos, d.find("    mtu = 1500")) << d;
}

TEST_F(TreeTest, AddedValuesAndPathsAreCopies) {
    char path[64], value[16];
    strcpy(path, "/interfaces/interface/config/mtu");
    strcpy(value, "1500");
    entry("Eth0/1/2");
    ASSERT_EQ(0u, add(path, value));
    memset(path, 'x', sizeof path - 1);
    strcpy(value, "zzzz");
    EXPECT_STREQ("1500", s.value_at("/interfaces/interface/config/mtu"));
}

TEST_F(TreeTest, KeyLookupFindsTheRightEntryAmongMany) {
    constexpr int kN = 5000;
    for (int i = 0; i < kN; ++i) {
        std::string n = "Eth0/0/" + std::to_string(i);
        if (i % 2) {
            entry(n.c_str());
        } else {  // entries made by plain adds are indexed too
            ASSERT_EQ(0u, add("/interfaces/interface", nullptr, 1));
            ASSERT_EQ(0u, add("/interfaces/interface/name", n.c_str()));
        }
        ASSERT_EQ(0u, add("/interfaces/interface/config/mtu", std::to_string(1000 + i).c_str()));
    }
    for (int i : {0, 1, 2, 777, 2500, kN - 1}) {
        std::string n = "Eth0/0/" + std::to_string(i);
        yfw_map_datatree *e = nullptr;
        ASSERT_EQ(0u, yfw_map_search_list(s.ctx(), s.tree(), &e, "/interfaces/interface", n.c_str(), "name",
                                          nullptr));
        auto *rec = reinterpret_cast<yfw_map_node *>(e);
        ASSERT_EQ(2u, rec->child_count);
        EXPECT_STREQ(n.c_str(), rec->children[0].value);
        // children are contiguous copies, with their own children current
        EXPECT_STREQ("config", rec->children[1].tag);
        ASSERT_EQ(1u, rec->children[1].child_count);
        EXPECT_STREQ(std::to_string(1000 + i).c_str(), rec->children[1].children[0].value);
    }
    yfw_map_datatree *e = nullptr;
    EXPECT_NE(0u, yfw_map_search_list(s.ctx(), s.tree(), &e, "/interfaces/interface", "Eth9/9/9", "name", nullptr));
    // search_or_add of an existing key adds nothing
    entry("Eth0/0/3");
    EXPECT_EQ(static_cast<size_t>(kN), s.count("/interfaces/interface"));
}

TEST_F(TreeTest, KeyIndexFollowsAReplacedKeyValue) {
    ASSERT_EQ(0u, add("/interfaces/interface", nullptr, 1));
    ASSERT_EQ(0u, add("/interfaces/interface/name", "A"));
    yfw_map_datatree *e = nullptr;
    ASSERT_EQ(0u, yfw_map_search_list(s.ctx(), s.tree(), &e, "/interfaces/interface", "A", "name", nullptr));
    ASSERT_EQ(0u, add("/interfaces/interface/name", "B"));
    EXPECT_NE(0u, yfw_map_search_list(s.ctx(), s.tree(), &e, "/interfaces/interface", "A", "name", nullptr));
    EXPECT_EQ(0u, yfw_map_search_list(s.ctx(), s.tree(), &e, "/interfaces/interface", "B", "name", nullptr));
}

TEST_F(TreeTest, SearchOrAddSetsListSlotAndSearchBelowAnEntryIsRelative) {
    yfw_map_datatree *p = entry("Eth0/1/3");
    EXPECT_EQ(p, s.state()->list_slot);
    yfw_map_datatree *sub = nullptr;
    EXPECT_NE(0u, yfw_map_search_list(s.ctx(), p, &sub, "/subinterfaces/subinterface", "10", "index", nullptr));
    ASSERT_EQ(0u, yfw_map_search_or_add_list(s.ctx(), p, &sub, "/subinterfaces/subinterface", "10", "index",
                                             OCIF_NS_OC_INTERFACES));
    yfw_map_datatree *again = nullptr;
    ASSERT_EQ(0u, yfw_map_search_list(s.ctx(), p, &again, "/subinterfaces/subinterface", "10", "index", nullptr));
    EXPECT_EQ(sub, again);
    EXPECT_STREQ("10", s.value_at("/interfaces/interface[name=Eth0/1/3]/subinterfaces/subinterface/index"));
}

TEST_F(TreeTest, RequestNodeAsTreeGetsANewChild) {
    yfw_map_node *e = s.build(N("interface", {N("config", {N("mtu")})}).with_ns(OCIF_NS_OC_INTERFACES));
    yfw_map_node *old_children = e->children;
    yfw_map_datatree *out = nullptr;
    ASSERT_EQ(0u, yfw_map_datatree_add_path_flagged(s.ctx(), reinterpret_cast<yfw_map_datatree *>(e), "name", e->ns,
                                                    nullptr, nullptr, &out, 0, 0));
    ASSERT_NE(nullptr, out);
    ASSERT_EQ(2u, e->child_count);
    auto *k = reinterpret_cast<yfw_map_node *>(out);
    EXPECT_EQ(&e->children[1], k);
    EXPECT_STREQ("name", k->tag);
    EXPECT_STREQ(OCIF_NS_OC_INTERFACES, k->ns);
    EXPECT_EQ(YFW_MAP_NF_TAG | YFW_MAP_NF_NS, k->flags);
    EXPECT_STREQ("config", e->children[0].tag);
    EXPECT_STREQ("config", old_children[0].tag);  // the old array stays readable
    EXPECT_EQ(0u, s.output_node_count());          // the output tree is untouched
}

TEST_F(TreeTest, DataNsIsRecordedOnTheNamedLeaf) {
    yfw_map_datatree *e = entry("Eth0/1/2");
    ASSERT_EQ(0u, add("/interfaces/interface/config/type", "ethernetCsmacd"));
    ASSERT_EQ(0u, yfw_map_datatree_add_data_ns(s.ctx(), e, "interface/config/type", OCIF_NS_IANA_IF_TYPE));
    EXPECT_STREQ(OCIF_NS_IANA_IF_TYPE, s.identity_ns_at("/interfaces/interface/config/type"));
    EXPECT_NE(0u, yfw_map_datatree_add_data_ns(s.ctx(), e, "interface/config/nothing", OCIF_NS_IANA_IF_TYPE));
    EXPECT_NE(std::string::npos, s.dump().find("type = ethernetCsmacd {iana-if-type}"));
}

TEST_F(TreeTest, BadArgumentsFailWithoutCrashing) {
    yfw_map_datatree *out = nullptr;
    EXPECT_NE(0u, yfw_map_datatree_add_path_flagged(s.ctx(), nullptr, "/a", nullptr, nullptr, nullptr, &out, 0, 0));
    EXPECT_NE(0u, yfw_map_datatree_add_path_flagged(s.ctx(), s.tree(), nullptr, nullptr, nullptr, nullptr, &out, 0, 0));
    EXPECT_NE(0u, yfw_map_datatree_add_path_flagged(s.ctx(), s.tree(), "///", nullptr, nullptr, nullptr, &out, 0, 0));
    EXPECT_NE(0u, yfw_map_datatree_add_path_flagged(nullptr, s.tree(), "/a", nullptr, nullptr, nullptr, &out, 0, 0));
    EXPECT_NE(0u, yfw_map_search_list(s.ctx(), s.tree(), nullptr, "/a/b", "k", "name", nullptr));
    EXPECT_NE(0u, yfw_map_search_list(s.ctx(), s.tree(), &out, "/a/b", nullptr, "name", nullptr));
    EXPECT_NE(0u, yfw_map_search_or_add_list(s.ctx(), nullptr, &out, "/a/b", "k", "name", nullptr));
    EXPECT_EQ(0u, s.output_node_count());
}

TEST_F(TreeTest, DumpPrintsKeysNamespacesAndValues) {
    entry("Eth0/1/2");
    ASSERT_EQ(0u, add("/interfaces/interface/config/mtu", "1500"));
    ASSERT_EQ(0u, add("/interfaces/interface/aggregation/config/lag-type", "LACP", 0, 1, nullptr, nullptr, nullptr,
                      OCIF_NS_OC_AGGREGATE));
    EXPECT_EQ("interfaces [openconfig-interfaces]\n"
              "  interface[name=Eth0/1/2]\n"
              "    name = Eth0/1/2\n"
              "    config\n"
              "      mtu = 1500\n"
              "    aggregation [openconfig-if-aggregate]\n"
              "      config\n"
              "        lag-type = LACP\n",
              s.dump());
}

}  // namespace

namespace {

TEST_F(TreeTest, ACopyOfAnEntryReadFromItsParentActsAsTheEntry) {
    entry("Eth0/1/2");
    entry("Eth0/1/3");
    s.refresh();
    const yfw_map_node *ifs = s.find("/interfaces");
    ASSERT_EQ(2u, ifs->child_count);
    // The library may hand a child copy back as the tree: adds land in the entry itself.
    auto *copy = reinterpret_cast<yfw_map_datatree *>(const_cast<yfw_map_node *>(&ifs->children[0]));
    ASSERT_EQ(0u, add("config/mtu", "1400", 0, 0, copy));
    EXPECT_STREQ("1400", s.value_at("/interfaces/interface[name=Eth0/1/2]/config/mtu"));
    EXPECT_EQ(nullptr, s.find("/interfaces/interface[name=Eth0/1/3]/config"));
    EXPECT_EQ(0u, s.find("/interfaces/interface[name=Eth0/1/2]/config")->op);
}

TEST_F(TreeTest, HandlesStayValidWhileTheTreeGrows) {
    yfw_map_datatree *first = entry("Eth0/0/0");
    for (int i = 1; i < 2000; ++i) entry(("Eth0/0/" + std::to_string(i)).c_str());
    auto *rec = reinterpret_cast<yfw_map_node *>(first);
    EXPECT_STREQ("interface", rec->tag);
    ASSERT_EQ(0u, add("state/counters/in-octets", "5", 0, 0, first));
    yfw_map_datatree *found = nullptr;
    ASSERT_EQ(0u, yfw_map_search_list(s.ctx(), s.tree(), &found, "/interfaces/interface", "Eth0/0/0", "name",
                                      nullptr));
    EXPECT_EQ(first, found);
    ASSERT_EQ(2u, rec->child_count);  // refreshed by the search
    EXPECT_STREQ("state", rec->children[1].tag);
    EXPECT_STREQ("5", rec->children[1].children[0].children[0].value);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- keyless adds across a published list

constexpr const char *kMinLinks = "/interfaces/interface/aggregation/state/min-links";
constexpr const char *kBundleList = "/bundles/bundles/bundle";

class KeylessAdd : public TreeTest {
protected:
    // The walk of native entry e of list_path below the walk's top node, as the read engine walks one: on
    // the node hierarchy, the current entry of its list, on the output list.
    void enter(yfw_map_node *top, yfw_map_node *e, const char *list_path) {
        if (s.hierarchy_depth() == 0) {
            ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), top, YFW_MAP_HIER_CONTAINER));
        }
        ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), e, YFW_MAP_HIER_LIST_ENTRY));
        ASSERT_EQ(0u, yfw_map_update_current_list_node(s.ctx(), list_path));
        ASSERT_EQ(0u, yfw_add_to_output_list_ctx(s.ctx(), e, s.tree()));
    }
    void leave(yfw_map_node *e) {
        ASSERT_EQ(0u, yfw_map_remove_from_node_hierarchy(s.ctx(), e));
        ASSERT_EQ(0u, yfw_remove_from_output_list_ctx(s.ctx(), e, s.tree()));
    }
    void end_walk(yfw_map_node *top) { ASSERT_EQ(0u, yfw_map_remove_from_node_hierarchy(s.ctx(), top)); }
    uint32_t min_links(const char *value) {
        return add(kMinLinks, value, 0, YFW_MAP_ADD_AUGMENT, nullptr, nullptr, nullptr, OCIF_NS_OC_AGGREGATE);
    }
};

// The min-links of a bundle walked where no interface entry is open lands in the entry keyed by the
// bundle's key, made with it; without a native entry on the output list, or without a usable key, the add
// is refused with an error record that names the path, and nothing is added.
TEST_F(KeylessAdd, LandsInTheEntryOfTheNativeEntrysKeyOrIsRefused) {
    struct Case {
        const char *what;
        bool on_list;          // the bundle entry is on the output list
        const char *list;      // the list it is recorded under
        std::vector<Spec> kids;
        const char *refusal;   // none: placed in the entry of Bundle-Ether1
    };
    const Case cases[] = {
        {"a key from the output list", true, kBundleList, {N("data"), N("bundle-interface", "Bundle-Ether1")}, nullptr},
        {"no native entry on the output list", false, kBundleList, {N("bundle-interface", "Bundle-Ether1")},
         "no native entry is on the output list"},
        {"no key leaf", true, kBundleList, {N("data")}, "the native entry /bundles/bundles/bundle on the output list has no bundle-interface"},
        {"an empty key", true, kBundleList, {N("bundle-interface", "")}, "has no bundle-interface"},
        {"a key leaf without value", true, kBundleList, {N("bundle-interface")}, "has no bundle-interface"},
        {"a list whose key the stand-in does not know", true, "/elsewhere/bundle", {N("bundle-interface", "Bundle-Ether1")},
         "has no key the framework knows"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset_all();
        Session fresh{YFW_MAP_OP_CODE_GET};
        Spec b = N("bundle");
        b.kids = c.kids;
        yfw_map_node *top = fresh.build(N("bundles", {N("bundles", {b})}));
        yfw_map_node *bundle = &top->children[0].children[0];
        ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(fresh.ctx(), top, YFW_MAP_HIER_CONTAINER));
        ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(fresh.ctx(), bundle, YFW_MAP_HIER_LIST_ENTRY));
        ASSERT_EQ(0u, yfw_map_update_current_list_node(fresh.ctx(), c.list));
        if (c.on_list) {
            ASSERT_EQ(0u, yfw_add_to_output_list_ctx(fresh.ctx(), bundle, fresh.tree()));
        }
        const uint32_t status = yfw_map_datatree_add_path_flagged(fresh.ctx(), fresh.tree(), kMinLinks, OCIF_NS_OC_AGGREGATE,
                                                                  "2", nullptr, nullptr, 0, YFW_MAP_ADD_AUGMENT);
        if (c.refusal == nullptr) {
            EXPECT_EQ(0u, status);
            EXPECT_STREQ("2", fresh.value_at("/interfaces/interface[name=Bundle-Ether1]/aggregation/state/min-links"));
            EXPECT_EQ(1u, fresh.count("/interfaces/interface"));
            // The containers down to the entry and its key are the interfaces model's.
            EXPECT_EQ("interfaces [openconfig-interfaces]\n"
                      "  interface[name=Bundle-Ether1]\n"
                      "    name = Bundle-Ether1\n"
                      "    aggregation [openconfig-if-aggregate]\n"
                      "      state\n"
                      "        min-links = 2\n",
                      fresh.dump());
            EXPECT_TRUE(hosttest::log_texts(0).empty());
            EXPECT_EQ(0u, last_refusal().status);
        } else {
            EXPECT_EQ(kUnplaced, status);
            EXPECT_EQ(0u, fresh.output_node_count());
            const std::string record = last_error_record();
            EXPECT_EQ(0u, record.find(std::string("add of ") + kMinLinks + " refused: no open entry of /interfaces/interface holds it and "))
                << record;
            EXPECT_NE(std::string::npos, record.find(c.refusal)) << record;
            EXPECT_EQ(1u, hosttest::log_texts(0).size());
            // What was refused stays beside the record for the host: the add and the native entry on the
            // output list (none when it is not there).
            const Refusal &r = last_refusal();
            EXPECT_EQ(kUnplaced, r.status);
            EXPECT_EQ(kMinLinks, r.path);
            EXPECT_EQ("/interfaces/interface", r.list);
            EXPECT_EQ(c.on_list ? "bundle" : "", r.native_tag);
        }
    }
}

// Each bundle gets the entry of its own key: the entry the first one made is not open once that bundle
// left the output list.  An entry an earlier walk made is found, not made twice; an entry of another
// interface that an earlier walk opened last takes nothing.
TEST_F(KeylessAdd, EachNativeEntryFindsOrMakesItsOwnEntry) {
    yfw_map_node *earlier = s.build(N("interface-configurations"));
    ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), earlier, YFW_MAP_HIER_CONTAINER));
    entry("Bundle-Ether2");
    entry("Eth0/1/2");  // the most recent entry of the list
    end_walk(earlier);

    yfw_map_node *top = s.build(N("bundles", {N("bundles", {N("bundle", {N("bundle-interface", "Bundle-Ether1")}),
                                                          N("bundle", {N("bundle-interface", "Bundle-Ether2")})})}));
    for (uint32_t k = 0; k < 2; ++k) {
        yfw_map_node *bundle = &top->children[0].children[k];
        enter(top, bundle, kBundleList);
        ASSERT_EQ(0u, min_links(k == 0 ? "2" : "3"));
        leave(bundle);
    }
    end_walk(top);
    EXPECT_STREQ("2", s.value_at("/interfaces/interface[name=Bundle-Ether1]/aggregation/state/min-links"));
    EXPECT_STREQ("3", s.value_at("/interfaces/interface[name=Bundle-Ether2]/aggregation/state/min-links"));
    EXPECT_EQ(nullptr, s.find("/interfaces/interface[name=Eth0/1/2]/aggregation"));
    EXPECT_EQ(3u, s.count("/interfaces/interface"));
}

// Entries the walk opened take the absolute adds as before (rule 3): the LACP interface a bundle's walk
// opened and the member below it that the member's walk opened.  Once the member left the output list its
// entry is not open: the next member's add lands in the entry of its own key, below the LACP interface that
// is still open.  A path that crosses two lists no open entry holds is refused: the key places one.
TEST_F(KeylessAdd, OpenEntriesTakeTheAddsTheNativeKeyPlacesTheRest) {
    constexpr const char *kState = "/lacp/interfaces/interface/members/member/state/oper-key";
    constexpr const char *kMembers = "/lacp-bundles/bundles/bundle/members/member";
    yfw_map_node *top = s.build(N("lacp-bundles", {N("bundles", {N("bundle", {N("bundle-interface", "Bundle-Ether1"),
        N("members", {N("member", {N("member-interface", "Eth0/1/2")}), N("member", {N("member-interface", "Eth0/1/3")})})})})}));
    yfw_map_node *bundle = &top->children[0].children[0];
    yfw_map_node *m1 = &bundle->children[1].children[0];
    yfw_map_node *m2 = &bundle->children[1].children[1];
    auto lacp_add = [&](const char *value) {
        return add(kState, value, 0, 0, nullptr, nullptr, nullptr, OCIF_NS_OC_LACP);
    };
    ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), top, YFW_MAP_HIER_CONTAINER));
    ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), bundle, YFW_MAP_HIER_LIST_ENTRY));
    ASSERT_EQ(0u, yfw_map_update_current_list_node(s.ctx(), "/lacp-bundles/bundles/bundle"));
    // A path below two lists that no open entry holds.
    ASSERT_EQ(0u, yfw_add_to_output_list_ctx(s.ctx(), bundle, s.tree()));
    EXPECT_EQ(kUnplaced, lacp_add("0"));
    EXPECT_NE(std::string::npos, last_error_record().find("the native key places one list only")) << last_error_record();
    EXPECT_EQ(kState, last_refusal().path);
    EXPECT_EQ("/lacp/interfaces/interface/members/member", last_refusal().list);
    EXPECT_EQ("bundle", last_refusal().native_tag);
    ASSERT_EQ(0u, yfw_remove_from_output_list_ctx(s.ctx(), bundle, s.tree()));
    // The bundle's list handler opens its LACP interface, then the bundle goes on the output list.
    yfw_map_datatree *lacp = nullptr;
    ASSERT_EQ(0u, yfw_map_search_or_add_list(s.ctx(), s.tree(), &lacp, "/lacp/interfaces/interface", "Bundle-Ether1",
                                             "name", OCIF_NS_OC_LACP));
    ASSERT_EQ(0u, yfw_add_to_output_list_ctx(s.ctx(), bundle, s.tree()));
    // The first member's handler opens its member entry.
    ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), m1, YFW_MAP_HIER_LIST_ENTRY));
    ASSERT_EQ(0u, yfw_map_update_current_list_node(s.ctx(), kMembers));
    yfw_map_datatree *member = nullptr;
    ASSERT_EQ(0u, yfw_map_search_or_add_list(s.ctx(), lacp, &member, "/members/member", "Eth0/1/2", "interface",
                                             OCIF_NS_OC_LACP));
    ASSERT_EQ(0u, yfw_add_to_output_list_ctx(s.ctx(), m1, s.tree()));
    ASSERT_EQ(0u, lacp_add("1"));
    leave(m1);
    // The second member opens nothing: its add lands in the member of its key.
    enter(top, m2, kMembers);
    ASSERT_EQ(0u, lacp_add("2"));
    leave(m2);
    leave(bundle);
    end_walk(top);
    EXPECT_STREQ("1", s.value_at("/lacp/interfaces/interface[name=Bundle-Ether1]/members/member[interface=Eth0/1/2]/state/oper-key"));
    EXPECT_STREQ("2", s.value_at("/lacp/interfaces/interface[name=Bundle-Ether1]/members/member[interface=Eth0/1/3]/state/oper-key"));
    EXPECT_EQ(1u, s.count("/lacp/interfaces/interface"));
    EXPECT_EQ(2u, s.count("/lacp/interfaces/interface/members/member"));
}

// A refusal stands with its own error record: a later record of the library's, or clearing the records,
// leaves none to read.
TEST_F(KeylessAdd, ARefusalStandsWhileItsRecordIsTheLast) {
    yfw_map_node *top = s.build(N("bundles", {N("bundles", {N("bundle", {N("data")})})}));
    yfw_map_node *bundle = &top->children[0].children[0];
    enter(top, bundle, kBundleList);
    ASSERT_EQ(kUnplaced, min_links("2"));
    EXPECT_EQ(kUnplaced, last_refusal().status);
    uint32_t slot = 0;
    _ubo_dt_log_filter_adv(s.ctx()->err_log, 0, 0, 0, 0, 0, &slot, "ERR: YFW: another");
    EXPECT_EQ(0u, last_refusal().status);
    ASSERT_EQ(kUnplaced, min_links("3"));
    EXPECT_EQ(kUnplaced, last_refusal().status);
    error_record_clear();
    EXPECT_EQ(0u, last_refusal().status);
    EXPECT_EQ("", last_refusal().path);
    leave(bundle);
    end_walk(top);
}

// A host that hands native data on in windows walks each window through the same memory, and a second root
// walks the list again: an entry opened under a native entry is open again whenever that node of the
// document (its place) is on the hierarchy again, as when the whole document is walked at once, and never
// for another node that a later window puts at the same address.
TEST_F(KeylessAdd, AnEntryOpenedUnderANativeNodeIsOpenWheneverThatNodeIsWalkedAgain) {
    // One window's memory: the top member and one entry, reused by every window.
    yfw_map_node *top = s.build(N("interface-configurations", {N("interface-configuration", {N("data")})}));
    yfw_map_node *e = &top->children[0];
    set_native_place(top, 1);
    constexpr const char *kConfigs = "/interface-configurations/interface-configuration";
    auto window = [&](uint64_t place, bool opens) {
        set_native_place(e, place);
        ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), top, YFW_MAP_HIER_CONTAINER));
        ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), e, YFW_MAP_HIER_LIST_ENTRY));
        ASSERT_EQ(0u, yfw_map_update_current_list_node(s.ctx(), kConfigs));
        if (opens) entry("Eth0/1/2");
        const uint32_t status = add("/interfaces/interface/config/mtu", place == 10 ? "1500" : "9000");
        if (place == 10) {
            EXPECT_EQ(0u, status);
        } else {
            EXPECT_EQ(kUnplaced, status) << "another node at the same address opens nothing";
        }
        ASSERT_EQ(0u, yfw_map_remove_from_node_hierarchy(s.ctx(), e));
        end_walk(top);
        s.native_released();
    };
    window(10, true);  // the first root: the entry opens its interface
    window(20, false);
    window(10, false);  // the second root walks the same node again, in another window
    EXPECT_STREQ("1500", s.value_at("/interfaces/interface[name=Eth0/1/2]/config/mtu"));
    EXPECT_EQ(1u, s.count("/interfaces/interface"));
}

}  // namespace
