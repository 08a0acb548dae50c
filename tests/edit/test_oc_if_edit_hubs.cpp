// openconfig-interfaces, edit direction: the two augments hubs (dispatch by
// namespace, the interface lookup of an expansion walk, statuses), and the
// sub-interface enumeration against a system database whose count cannot be
// trusted or whose failed lookup hands a list back.
//
// This program replaces two functions: the aggregate mapping's augment
// walker (the library's weak stand-in for it gives way to the one below) and
// the system database's sysdb_find (the stand-in's is called through, then
// its count rewritten or its status replaced).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "edit/oc_interfaces.h"
#include "edit_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/openconfig_if_aggregate_edit.h"
#include "yfwhost/host.h"

using namespace yfwhost;
using namespace ocifedittest;
using hosttest::journal_count;

#define OQ(name) ymap_oq_ocif_openconfiginterfaces_##name

namespace {

// ---------------------------------------------------------------- test doubles

uint32_t g_aggregate_status = 0;
std::vector<std::string> g_aggregate_calls;  // "<tag> slot=<0|1> trim=<prefix or ->"

bool g_rewrite_count = false;
uint32_t g_count = 0;
uint32_t g_find_status = 0;  // not 0: a find that succeeds answers it, its list handed back all the same

}  // namespace

extern "C" uint32_t ymap_oq_ocif_openconfigifaggregate_augment_lvla_interface(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                              yfw_map_datatree *tree) {
    (void)tree;
    const char *trim = Session::current() ? Session::current()->trim_prefix() : nullptr;
    g_aggregate_calls.push_back(std::string(node && node->tag ? node->tag : "-") +
                                " slot=" + (ctx->request_state->list_slot ? "1" : "0") + " trim=" + (trim ? trim : "-"));
    return g_aggregate_status;
}

extern "C" uint32_t sysdb_find(uint64_t conn, const char *path, const char *pattern, uint32_t *count,
                               sysdb_list **list, uint32_t a, uint32_t b) {
    using Fn = uint32_t (*)(uint64_t, const char *, const char *, uint32_t *, sysdb_list **, uint32_t, uint32_t);
    static Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "sysdb_find"));
    const uint32_t r = next(conn, path, pattern, count, list, a, b);
    if (r == 0 && g_rewrite_count && count) *count = g_count;
    return r == 0 && g_find_status != 0 ? g_find_status : r;
}

namespace {

class Hub : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        g_aggregate_status = 0;
        g_aggregate_calls.clear();
        g_rewrite_count = false;
        g_find_status = 0;
    }
    uint32_t iface(yfw_map_node *n) { return OQ(lvla_interfaces_interface_parse_augments)(ctx(), n, tree()); }
    uint32_t subif(yfw_map_node *n) {
        return OQ(lvla_interfaces_subinterfaces_subinterface_parse_augments)(ctx(), n, tree());
    }
    // Plug-in stand-in calls journaled, by function.
    static size_t calls(const char *fn) { return journal_grep(fn).size(); }
    // Make the interface entry the current list entry (what the list walker does).
    void enter(yfw_map_node *entry) {
        ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(ctx(), entry, YFW_MAP_HIER_LIST_ENTRY));
        ASSERT_EQ(0u, yfw_map_update_current_list_node(ctx(), "/interfaces/interface"));
    }
};

const char *ETH_FN = "ymap_oq_oc_ethernet_openconfigifethernet_augment_lvla_interface";
const char *VLAN_FN = "ymap_oq_oc_vlan_openconfigvlan_augment_lvla_subinterface";
const char *IP4_FN = "ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface";
const char *IP6_FN = "ymap_oq_ocifip_openconfigifip_augment_lvlb_subinterface";

// ====================================================================== interface hub

TEST_F(Hub, InterfaceChildrenGoToTheMappingOfTheirNamespace) {
    yfw_map_node *entry = build(N("interface", {N("name", "Eth0/1/2")}));
    enter(entry);
    ASSERT_EQ(0u, iface(build(N("aggregation").with_ns(OCIF_NS_OC_AGGREGATE))));
    EXPECT_EQ(std::vector<std::string>{"aggregation slot=0 trim=-"}, g_aggregate_calls);
    EXPECT_EQ(0u, calls(ETH_FN));

    set_plugin_status(ETH_FN, 0x31u);
    EXPECT_EQ(0x31u, iface(build(N("ethernet").with_ns(OCIF_NS_OC_ETHERNET))));
    EXPECT_EQ(1u, calls(ETH_FN));
    EXPECT_EQ(1u, g_aggregate_calls.size());

    g_aggregate_status = 0x44u;
    EXPECT_EQ(0x44u, iface(build(N("aggregation").with_ns(OCIF_NS_OC_AGGREGATE))));
    EXPECT_EQ(nullptr, st()->list_slot);
}

TEST_F(Hub, AnAddedChildOfAnUnknownNamespaceIsRefused) {
    yfw_map_node *entry = build(N("interface", {N("name", "Eth0/1/2")}));
    for (uint32_t op_code : {1u, 2u}) {
        start(op_code);
        entry = build(N("interface", {N("name", "Eth0/1/2")}));
        enter(entry);
        for (uint32_t op : {YFW_MAP_OP_NONE, YFW_MAP_OP_CREATE, YFW_MAP_OP_REPLACE}) {
            EXPECT_EQ(YFW_MAP_ERR_AUGMENT, iface(build(N("thing").with_ns("urn:nobody").with_op(op))));
            EXPECT_STREQ("thing", st()->error_subject);
        }
        EXPECT_EQ(YFW_MAP_ERR_AUGMENT, iface(build(N("nsless"))));
        // A deletion of it is accepted without effect.
        EXPECT_EQ(0u, iface(build(N("thing").with_ns("urn:nobody").with_op(YFW_MAP_OP_DELETE))));
    }
    // So is a read.
    for (uint32_t op_code : {0u, 10u}) {
        start(op_code);
        entry = build(N("interface", {N("name", "Eth0/1/2")}));
        enter(entry);
        EXPECT_EQ(0u, iface(build(N("thing").with_ns("urn:nobody"))));
        EXPECT_EQ(nullptr, st()->error_subject);
    }
    EXPECT_TRUE(g_aggregate_calls.empty());
    EXPECT_EQ(0u, calls(ETH_FN));
}

TEST_F(Hub, ExpansionOfAReadFindsTheNativeEntryAndAsksEthernetAndForBundlesTheAggregate) {
    struct Case {
        const char *ifname;
        bool aggregate;
    } cases[] = {{"Eth0/1/2", false}, {"Bundle-Ether1", true}, {"", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ifname);
        start(0);
        g_aggregate_calls.clear();
        set_ifname(c.ifname);
        // The native entry the list handler and name key opened, and the keys
        // the list walker pushed for its keys-only expansion.
        yfw_map_datatree *entry = nullptr;
        ASSERT_EQ(0u, yfw_map_datatree_add_path_flagged(ctx(), tree(), "/interface-configurations/interface-configuration",
                                                        OCIF_NS_IFMGR_CFG, nullptr, nullptr, &entry, 1, 0));
        ASSERT_EQ(0u, yfw_map_datatree_add_path_flagged(ctx(), tree(),
                                                        "/interface-configurations/interface-configuration/interface-name",
                                                        OCIF_NS_IFMGR_CFG, c.ifname, nullptr, nullptr, 0, 0));
        yfw_map_node *e = build(N("interface", {N("name", c.ifname)}).with_ns(OCIF_NS_OC_INTERFACES));
        ASSERT_EQ(0u, yfw_map_util_itree_stack_push(ctx(), e->children, 1, nullptr));
        st()->expand_all = YFW_MAP_EXPAND_ALL;
        ASSERT_EQ(0u, iface(e));
        EXPECT_EQ(1u, calls(ETH_FN));
        if (c.aggregate) {
            ASSERT_EQ(1u, g_aggregate_calls.size());
            if (c.ifname[0] != '\0') {
                // The stand-in keeps the prefix without its trailing "/".
                EXPECT_EQ(0u, g_aggregate_calls[0].find(
                                  "interface slot=1 trim=/interface-configurations/interface-configuration"));
            }
        } else {
            EXPECT_TRUE(g_aggregate_calls.empty());
        }
        EXPECT_EQ(nullptr, st()->list_slot);
        EXPECT_EQ(nullptr, s->trim_prefix());
    }
}

TEST_F(Hub, AFailureOfACalledMappingIsNeverDropped) {
    struct Case {
        const char *ifname;
        uint32_t eth;
        uint32_t agg;
        uint32_t want;
    } cases[] = {{"", 0, 0x66, 0x66},          {"", 0x51, 0x66, 0x51},         {"Bundle-Ether1", 0, 0x66, 0x66},
                 {"Bundle-Ether1", 0x51, 0, 0x51}, {"Eth0/1/2", 0x51, 0x66, 0x51}, {"Eth0/1/2", 0, 0x66, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ifname) + " " + std::to_string(c.eth) + " " + std::to_string(c.agg));
        start(10);
        set_ifname(c.ifname);
        set_plugin_status(ETH_FN, c.eth);
        g_aggregate_status = c.agg;
        st()->expand_all = YFW_MAP_EXPAND_ALL;
        EXPECT_EQ(c.want, iface(build(N("interface").with_ns(OCIF_NS_OC_INTERFACES))));
    }
}

TEST_F(Hub, ExpansionOfADeletionAsksNoMapping) {
    start(2);
    set_ifname("Bundle-Ether1");
    st()->expand_all = YFW_MAP_EXPAND_ALL;
    // No native entry of that name in the output: the lookup's status stands.
    EXPECT_NE(0u, iface(build(N("interface").with_ns(OCIF_NS_OC_INTERFACES).with_op(YFW_MAP_OP_REMOVE))));
    EXPECT_EQ(0u, calls(ETH_FN));
    EXPECT_TRUE(g_aggregate_calls.empty());
}

// ====================================================================== sub-interface hub

TEST_F(Hub, SubInterfaceChildrenGoToVlanOrIp) {
    struct Case {
        const char *tag;
        const char *ns;
        const char *fn;  // none: nothing called
        uint32_t status;
    } cases[] = {{"vlan", OCIF_NS_OC_VLAN, VLAN_FN, 0},
                 {"ipv4", OCIF_NS_OC_IP, IP4_FN, 0},
                 {"ipv6", OCIF_NS_OC_IP, IP6_FN, 0},
                 {"other", OCIF_NS_OC_IP, nullptr, 0},
                 {"thing", "urn:nobody", nullptr, YFW_MAP_ERR_AUGMENT}};
    for (uint32_t op_code : {0u, 2u}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.tag);
            start(op_code);
            EXPECT_EQ(c.status, subif(build(N(c.tag).with_ns(c.ns))));
            for (const char *fn : {VLAN_FN, IP4_FN, IP6_FN}) {
                EXPECT_EQ(c.fn && !std::strcmp(fn, c.fn) ? 1u : 0u, calls(fn)) << fn;
            }
            if (c.status) {
                EXPECT_STREQ(c.tag, st()->error_subject);
            }
        }
    }
    start(2);
    yfw_map_node *n = build(N("vlan"));
    n->tag = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, subif(n));
    EXPECT_EQ(1u, error_count("Tag name is not available!"));
}

TEST_F(Hub, SubInterfaceExpansionAsksAllThreeAndKeepsTheFirstFailure) {
    for (bool by_mode : {false, true}) {
        start(0);
        if (by_mode) {
            st()->list_walk_mode = YFW_MAP_LIST_WALK_EXPANSION;
        } else {
            st()->expand_all = YFW_MAP_EXPAND_ALL;
        }
        set_plugin_status(VLAN_FN, 0x10u);
        set_plugin_status(IP4_FN, 0x20u);
        EXPECT_EQ(0x10u, subif(build(N("subinterface").with_ns(OCIF_NS_OC_INTERFACES))));
        EXPECT_EQ(1u, calls(VLAN_FN));
        EXPECT_EQ(1u, calls(IP4_FN));
        EXPECT_EQ(1u, calls(IP6_FN));
    }
}

// ====================================================================== a count the database left wrong

TEST_F(Hub, EnumerationSizesTheInstancesFromTheListNotFromTheCount) {
    struct Case {
        uint32_t count;
        uint32_t status;
        uint32_t instances;
    } cases[] = {
        {0xFFFFFFFFu, 0, 3},  // left at its preset: the list decides
        {2, 0, 3},
        {1, 0, 2},            // fewer promised: no more taken
        {0, 0, 1},
        {1000000, kNotFound, 3},  // far more promised than listed: the list's end is reported
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        start(0);
        set_ifname("Eth0/1/3");
        g_rewrite_count = true;
        g_count = c.count;
        EXPECT_EQ(c.status, OQ(populate_list_ins_from_sysdb)(ctx(), build(N("subinterfaces")), tree()));
        yfw_map_itree_entry *e = nullptr;
        ASSERT_EQ(0u, yfw_map_util_itree_stack_peak(ctx(), &e));
        EXPECT_EQ(c.instances, e->count);
        EXPECT_EQ(1u, journal_count("ubo_named_calloc_ count=" + std::to_string(c.instances) +
                                    " size=200 tag=YFW MAP mysub if"));
        EXPECT_EQ(1u, journal_grep("sysdb_list_free").size());
    }
}

// A lookup that fails but hands a list back all the same: the list is the database's and is released, once;
// nothing is built or pushed, and the failure names the interface.
TEST_F(Hub, AFailedLookupReleasesTheListItHandedBack) {
    start(0);
    set_ifname("Eth0/1/3");
    g_find_status = 0x77u;
    EXPECT_EQ(0x77u, OQ(populate_list_ins_from_sysdb)(ctx(), build(N("subinterfaces")), tree()));
    EXPECT_EQ(1u, journal_grep("sysdb_list_free").size());
    EXPECT_TRUE(journal_grep("sysdb_list_next").empty());
    EXPECT_TRUE(journal_grep("ubo_named_calloc_").empty());
    EXPECT_EQ(0u, s->itree_size());
    EXPECT_STREQ("Eth0/1/3", st()->error_subject);
}

}  // namespace
