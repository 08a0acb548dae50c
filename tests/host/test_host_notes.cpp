// What the stand-in remembers for the notes and places of ocifmap: the node
// hierarchy when the library writes an error record, the interface names its
// services were asked about that the device lacks, the calls of the plug-in
// stand-ins, and native list entries merged by key into one output entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"
#include "yfwhost/host.h"

using namespace yfwhost;
using hosttest::HostTest;

namespace {

using HostNotes = HostTest;

uint32_t im_find(const char *service_name) {
    imc_ifname_request rq{};
    rq.count = 1;
    snprintf(rq.name, sizeof rq.name, "%s", service_name);
    imc_ifhandle_response rs{};
    return imc_interface_find(0x1c0001u, 1, &rq, 0, &rs) == 0 ? rs.status : 0xffffffffu;
}

TEST_F(HostNotes, AnErrorRecordKeepsTheHierarchyTheWalkWasIn) {
    Session s(1);
    yfw_map_node *top = s.build(N("interfaces", {N("interface", {N("name", "Eth0/1/2")})}));
    yfw_map_node *entry = &top->children[0];
    uint32_t slot = 0;
    ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), top, YFW_MAP_HIER_CONTAINER));
    ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), entry, YFW_MAP_HIER_LIST_ENTRY));
    _ubo_dt_log_filter_adv(s.ctx()->trace_log, 0, 0, 0, 0, 0, &slot, "TRC: not an error");
    EXPECT_TRUE(last_error_hierarchy().empty());
    _ubo_dt_log_filter_adv(s.ctx()->err_log, 0, 0, 0, 0, 0, &slot, "ERR: YFW: bad");
    ASSERT_EQ(0u, yfw_map_remove_from_node_hierarchy(s.ctx(), entry));
    EXPECT_EQ((std::vector<const yfw_map_node *>{top, entry}), last_error_hierarchy())
        << "kept as it was when the record was written, though the walk popped it since";
    _ubo_dt_log_filter_adv(s.ctx()->err_log, 0, 0, 0, 0, 0, &slot, "ERR: YFW: worse");
    EXPECT_EQ((std::vector<const yfw_map_node *>{top}), last_error_hierarchy()) << "the last record's";
    error_record_clear();
    EXPECT_TRUE(last_error_hierarchy().empty());
}

TEST_F(HostNotes, TheNamesTheServicesWereAskedAboutThatTheDeviceLacksAreKeptOnce) {
    EXPECT_EQ(0u, im_find("Eth0_1_2"));
    EXPECT_EQ(kImNotFound, im_find("Eth0_1_5"));
    EXPECT_EQ(kImNotFound, im_find("Eth0_1_5"));
    uint32_t ifindex = 0;
    EXPECT_NE(0u, ifname_to_index("Eth9/9/9", &ifindex));
    EXPECT_EQ(0u, ifname_to_index("Eth0/1/2", &ifindex));
    // Sub-interfaces of an interface the device holds but lists none of: nothing lacked.
    uint32_t count = 0;
    sysdb_list *list = nullptr;
    ASSERT_EQ(0u, sysdb_find(0x5d5d0001u, "Eth0_1_2.", "", &count, &list, 4, 3));
    sysdb_list_free(list);
    ASSERT_EQ(0u, sysdb_find(0x5d5d0001u, "Eth0_2_1.", "", &count, &list, 4, 3));
    sysdb_list_free(list);
    EXPECT_EQ((std::vector<std::string>{"Eth0/1/5", "Eth9/9/9", "Eth0/2/1"}), device_misses());
    EXPECT_EQ(
        (std::vector<std::string>{"Eth0/1/2", "Eth0/1/3", "Eth0/0/1", "Bundle-Ether1", "Bundle-Ether5", "Loopback5"}),
        device_interface_names());
    device_misses_clear();
    EXPECT_TRUE(device_misses().empty());
}

// What a session noted goes to the thread when it ends: the names the thread lacks join its own, after
// them, in the order first asked, each once, whichever form (service or slash) asked it.  Enough names that
// a set is needed for it (every interface of a read without the device's file is one).
TEST_F(HostNotes, TheLackedNamesOfEndedSessionsJoinTheThreadsOnceEach) {
    constexpr int kMany = 3000;
    auto name = [](int i) { return "Eth7/" + std::to_string(i / 100) + "/" + std::to_string(i % 100); };
    auto service_form = [](std::string n) {
        for (char &c : n)
            if (c == '/') c = '_';
        return n;
    };
    std::vector<std::string> want;
    EXPECT_EQ(kImNotFound, im_find("Eth0_1_5"));  // the thread's own, outside any session
    want.push_back("Eth0/1/5");
    {
        Session first(10);
        for (int i = 0; i < kMany; i += 2) EXPECT_EQ(kImNotFound, im_find(service_form(name(i)).c_str()));
        EXPECT_EQ(kImNotFound, im_find("Eth0_1_5"));
        for (int i = 0; i < kMany; i += 2) want.push_back(name(i));
        EXPECT_EQ(size_t{kMany / 2 + 1}, device_misses().size()) << "the session's own, Eth0/1/5 among them";
    }
    EXPECT_EQ(want, device_misses());
    {
        Session second(10);
        uint32_t ifindex = 0;
        for (int i = kMany - 1; i >= 0; --i) EXPECT_NE(0u, ifname_to_index(name(i).c_str(), &ifindex));
        for (int i = kMany - 1; i >= 0; --i)
            if (i % 2 == 1) want.push_back(name(i));
    }
    EXPECT_EQ(want, device_misses()) << "the odd names only, in the order the second session asked them";
    device_misses_clear();
    EXPECT_TRUE(device_misses().empty());
    {
        Session third(10);  // its names become the thread's whole list
        EXPECT_EQ(kImNotFound, im_find("Eth0_1_5"));
        EXPECT_EQ(kImNotFound, im_find("Eth0_1_6"));
    }
    EXPECT_EQ(kImNotFound, im_find("Eth0_1_6"));
    EXPECT_EQ(kImNotFound, im_find("Eth0_1_7"));
    EXPECT_EQ((std::vector<std::string>{"Eth0/1/5", "Eth0/1/6", "Eth0/1/7"}), device_misses());
}

TEST_F(HostNotes, PlugInCallsAreCountedByFunction) {
    EXPECT_TRUE(plugin_calls().empty());
    Session s(10);
    yfw_map_node *n = s.node("subinterface");
    EXPECT_EQ(0u, ymap_oq_oc_vlan_openconfigvlan_augment_lvla_subinterface(s.ctx(), n, s.tree()));
    EXPECT_EQ(0u, ymap_oq_oc_vlan_openconfigvlan_augment_lvla_subinterface(s.ctx(), n, s.tree()));
    EXPECT_EQ(0u, ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface(s.ctx(), n, s.tree()));
    EXPECT_EQ(
        (std::vector<std::pair<std::string, size_t>>{{"ymap_oq_oc_vlan_openconfigvlan_augment_lvla_subinterface", 2},
                                                     {"ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface", 1}}),
        plugin_calls());
    // A session's calls join the thread's when it ends, counted by the function's name, whatever the text's
    // address.
    const std::string vlan_name = "ymap_oq_oc_vlan_openconfigvlan_augment_lvla_subinterface";
    {
        Session inner(10);
        EXPECT_EQ(0u, plugin_answer(vlan_name.c_str()));
        EXPECT_EQ(0u, ymap_oq_oc_vlan_openconfigvlan_augment_lvla_subinterface(inner.ctx(), n, inner.tree()));
        EXPECT_EQ(0u, plugin_answer("a_function_of_a_test"));
    }
    EXPECT_EQ(
        (std::vector<std::pair<std::string, size_t>>{{vlan_name, 4},
                                                     {"ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface", 1},
                                                     {"a_function_of_a_test", 1}}),
        plugin_calls());
}

// A native entry of the list native_list entered as the read engine enters one: on the hierarchy above its
// list's parent, the current entry of its list, its key (key_leaf) read; then the output list at list_path
// below tree searched for search_key, which the entry then leaves open.
struct Search {
    const char *native_list = "/interfaces/interface";
    const char *key_leaf = "interface-name";
    const char *list_path = "/interfaces/interface";
    const char *out_key = "name";
};
yfw_map_datatree *enter_entry(Session &s, yfw_map_node *entry, const char *search_key, const Search &how = {},
                              yfw_map_datatree *tree = nullptr) {
    EXPECT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), entry, YFW_MAP_HIER_LIST_ENTRY));
    EXPECT_EQ(0u, yfw_map_update_current_list_node(s.ctx(), how.native_list));
    char *key = nullptr;
    EXPECT_EQ(0u, yfw_map_get_node_info(s.ctx(), how.native_list, how.key_leaf, &key));
    yfw_map_datatree *out = nullptr;
    EXPECT_EQ(0u, yfw_map_search_or_add_list(s.ctx(), tree != nullptr ? tree : s.tree(), &out, how.list_path,
                                             search_key, how.out_key, OCIF_NS_OC_INTERFACES));
    return out;
}
void walk_entry(Session &s, yfw_map_node *entry, const char *search_key) {
    enter_entry(s, entry, search_key);
    ASSERT_EQ(0u, yfw_map_remove_from_node_hierarchy(s.ctx(), entry));
}

TEST_F(HostNotes, NativeEntriesOfOneKeyFoundForOneOutputEntryAreMerged) {
    Session s(10);
    yfw_map_node *top = s.build(
        N("interfaces",
          {N("interface", {N("interface-name", "Eth0/1/2")}), N("interface", {N("interface-name", "Eth0/1/3")}),
           N("interface", {N("interface-name", "Eth0/1/3.10")}), N("interface", {N("interface-name", "Eth0/1/2")})}));
    ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), top, YFW_MAP_HIER_CONTAINER));
    walk_entry(s, &top->children[0], "Eth0/1/2");
    walk_entry(s, &top->children[1], "Eth0/1/3");
    // A sub-interface's entry finds its parent interface: not the parent's key, no merge.
    walk_entry(s, &top->children[2], "Eth0/1/3");
    EXPECT_EQ(0u, s.merged_entries());
    walk_entry(s, &top->children[3], "Eth0/1/2");
    EXPECT_EQ(1u, s.merged_entries());
    walk_entry(s, &top->children[3], "Eth0/1/2");
    EXPECT_EQ(1u, s.merged_entries()) << "each entry counts once";
}

// A host that hands a native list on in windows puts each window's entries in the same memory, and a second
// root walks the list again window by window: the entries are told by their places in the document
// (native_place), so that an entry merged into an earlier one counts once, whichever window put it where and
// however many roots walk it; an entry a later window puts at an earlier one's address is not that entry.
TEST_F(HostNotes, AMergedEntryCountsOnceWhicheverWindowsAndRootsHandItOn) {
    Session s(10);
    yfw_map_node *top = s.build(N("interfaces", {N("interface", {N("interface-name", "")})}));
    yfw_map_node *entry = &top->children[0];
    set_native_place(top, 1);
    struct Entry {
        uint64_t place;
        const char *name;
    };
    const Entry doc[] = {{10, "Eth0/1/2"}, {20, "Eth0/1/3"}, {30, "Eth0/1/2"}, {40, "Eth0/1/2"}};
    for (int root = 0; root < 2; ++root) {
        for (const Entry &e : doc) {
            set_native_place(entry, e.place);
            entry->children[0].value = const_cast<char *>(e.name);
            ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), top, YFW_MAP_HIER_CONTAINER));
            walk_entry(s, entry, e.name);
            ASSERT_EQ(0u, yfw_map_remove_from_node_hierarchy(s.ctx(), top));
            s.native_released();
        }
        EXPECT_EQ(2u, s.merged_entries()) << "after root " << root;
    }
}

// Two native bundles of one key, each with a member of one key, the second bundle in the first one's memory:
// the second bundle merges into the first, its member is the first of its own list (another parent) and
// merges into nothing.
TEST_F(HostNotes, EntriesOfOneKeyBelowTwoParentsAreNotMerged) {
    Session s(10);
    yfw_map_node *top = s.build(N("lacp-bundles", {N("bundle", {N("bundle-interface", "Bundle-Ether1"),
                                                                N("member", {N("member-interface", "Eth0/1/2")})})}));
    yfw_map_node *bundle = &top->children[0];
    yfw_map_node *member = &bundle->children[1];
    set_native_place(top, 1);
    const Search bundles{"/lacp-bundles/bundle", "bundle-interface", "/interfaces/interface", "name"};
    const Search members{"/lacp-bundles/bundle/member", "member-interface", "/members/member", "interface"};
    for (uint64_t place : {10u, 40u}) {
        set_native_place(bundle, place);
        set_native_place(member, place + 1);
        ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), top, YFW_MAP_HIER_CONTAINER));
        yfw_map_datatree *out = enter_entry(s, bundle, "Bundle-Ether1", bundles);
        enter_entry(s, member, "Eth0/1/2", members, out);
        ASSERT_EQ(0u, yfw_map_remove_from_node_hierarchy(s.ctx(), member));
        ASSERT_EQ(0u, yfw_map_remove_from_node_hierarchy(s.ctx(), bundle));
        ASSERT_EQ(0u, yfw_map_remove_from_node_hierarchy(s.ctx(), top));
        s.native_released();
    }
    EXPECT_EQ(1u, s.merged_entries());
}

}  // namespace
