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
}

// A native list walked as the read engine walks it: each entry on the hierarchy below its list's parent, its
// key read, then the output list searched for it.
void walk_entry(Session &s, yfw_map_node *entry, const char *search_key) {
    ASSERT_EQ(0u, yfw_map_add_to_node_hierarchy(s.ctx(), entry, YFW_MAP_HIER_LIST_ENTRY));
    ASSERT_EQ(0u, yfw_map_update_current_list_node(s.ctx(), "/interfaces/interface"));
    char *key = nullptr;
    ASSERT_EQ(0u, yfw_map_get_node_info(s.ctx(), "/interfaces/interface", "interface-name", &key));
    yfw_map_datatree *out = nullptr;
    ASSERT_EQ(0u, yfw_map_search_or_add_list(s.ctx(), s.tree(), &out, "/interfaces/interface", search_key, "name",
                                             OCIF_NS_OC_INTERFACES));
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

}  // namespace
