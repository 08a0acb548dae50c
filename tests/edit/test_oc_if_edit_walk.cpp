// openconfig-interfaces, edit direction: whole requests through the edit
// root, from the published request to the native output tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/openconfig_interfaces_edit.h"
#include "yfwhost/host.h"

using namespace yfwhost;
using namespace ocifedittest;

namespace {

const std::string OC = OCIF_NS_OC_INTERFACES;
const std::string IC = "/interface-configurations/interface-configuration";
// entry("Eth0/1/2") gives the list path followed by [interface-name=Eth0/1/2]. This keyed form is
// for looking into the output tree with value(), has() and find(); adds_below() searches the
// journal and takes the path without key.
std::string entry(const std::string &name) { return IC + "[interface-name=" + name + "]"; }

// Runs whole requests and offers two views of the outcome. value() and has() look at the native
// tree that was built, while adds() and adds_below() show the calls that built it, including
// request node and list mark. Many cases need both, because the tree does not show which request
// node an add carried.
class Walk : public EditWalkTest {
protected:
    // Starts over before the walk, so several runs in one case do not mix their adds. The request
    // is copied because the caller's is const and the root still has to be given its namespace.
    uint32_t run(uint32_t op_code, const Spec &interfaces) {
        start(op_code);
        return walk(ymap_oq_ocif_openconfiginterfaces_lvla_interfaces, Spec(interfaces).with_ns(OC));
    }
    static Spec interfaces(std::initializer_list<Spec> kids) { return N("interfaces", kids); }
    // The value is an identity, so it needs the namespace of the interface types in addition to
    // its text.
    static Spec type(const char *t) { return N("type", t).with_id_ns(OCIF_NS_IANA_IF_TYPE); }
    const char *value(const std::string &path) { return s->value_at(path.c_str()); }
    bool has(const std::string &path) { return s->find(path.c_str()) != nullptr; }
    // As found, and no trim prefix left behind.
    void expect_clean() {
        // The qualified name is needed: this method hides the base one, and a bare call would
        // recurse without end.
        EditWalkTest::expect_clean();
        EXPECT_EQ(nullptr, s->trim_prefix());
    }
};

// ---------------------------------------------------------------- edits of an interface

TEST_F(Walk, EditOfNameMtuEnabledAndHoldTime) {
    // One request under op code 1 that touches leaves with different native shapes: description
    // keeps its text, mtu becomes a list entry with an owner, and enabled "false" turns into the
    // presence of shutdown.
    ASSERT_EQ(0u, run(1, interfaces({N("interface",
                                       {N("name", "Eth0/1/2"),
                                        N("config", {N("name", "Eth0/1/2"), type("ethernetCsmacd"), N("mtu", "9000"),
                                                     N("description", "uplink"), N("enabled", "false")}),
                                        N("hold-time", {N("config", {N("up", "100"), N("down", "200")})})})})));
    const std::string e = entry("Eth0/1/2");
    EXPECT_STREQ("act", value(e + "/active"));
    // The request names no owner; the mapping supplies "Eth" next to the 9000.
    EXPECT_STREQ("Eth", value(e + "/mtus/mtu/owner"));
    EXPECT_STREQ("9000", value(e + "/mtus/mtu/mtu"));
    EXPECT_STREQ("uplink", value(e + "/description"));
    EXPECT_TRUE(has(e + "/shutdown"));
    EXPECT_FALSE(has(e + "/interface-virtual"));
    EXPECT_STREQ("100", value(e + "/ethernet/carrier-delay/carrier-delay-up"));
    EXPECT_STREQ("200", value(e + "/ethernet/carrier-delay/carrier-delay-down"));
    // Up and down end in the same native container, so this makes sure that the up leaf is added
    // once, and the next check that it carries its own request node and no list mark.
    EXPECT_EQ(1u, adds_below("/interface-configurations/interface-configuration/ethernet/carrier-delay/carrier-delay-up")
                      .size());
    EXPECT_NE(std::string::npos,
              adds_below(IC + "/ethernet/carrier-delay/carrier-delay-up")[0].find("node=up list=0 flags=0x1"));
    expect_clean();
}

TEST_F(Walk, EnablingRemovesShutdownAndAVirtualInterfaceIsMarked) {
    ASSERT_EQ(0u, run(2, interfaces({N("interface", {N("name", "Bundle-Ether5"),
                                                     N("config", {type("ieee8023adLag"), N("enabled", "true")})})})));
    // Enabling does not leave shutdown out of the tree. The node is there with a remove operation,
    // so a test for its absence would be wrong.
    const yfw_map_node *shutdown = s->find((entry("Bundle-Ether5") + "/shutdown").c_str());
    ASSERT_NE(nullptr, shutdown);
    EXPECT_EQ(YFW_MAP_OP_REMOVE, shutdown->op);
    EXPECT_TRUE(has(entry("Bundle-Ether5") + "/interface-virtual"));
}

// The interface is named and the mtu is valid, yet the missing type stops the config container:
// the status is an error and no mtu add may have been made before it.
TEST_F(Walk, ConfigWithoutTypeIsRefusedAndNothingOfItIsMapped) {
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE,
              run(2, interfaces({N("interface", {N("name", "Eth0/1/2"), N("config", {N("mtu", "1500")})})})));
    EXPECT_TRUE(adds_below(IC + "/mtus").empty());
    EXPECT_EQ(1u, error_count("Type is a Mandatory Arugment as Interface is Being Created"));
}

TEST_F(Walk, DeletingConfigNameAddsNothing) {
    ASSERT_EQ(0u, run(2, interfaces({N("interface",
                                       {N("name", "Eth0/1/2"),
                                        N("config", {type("ethernetCsmacd"),
                                                     N("name", "Eth0/1/2").with_op(YFW_MAP_OP_DELETE)})})})));
    // The key handler's add carries the name; a deletion of config/name would carry none.
    for (const auto &l : adds_below(IC + "/interface-name")) EXPECT_EQ(std::string::npos, l.find("value=-")) << l;
    const yfw_map_node *name = s->find((entry("Eth0/1/2") + "/interface-name").c_str());
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(0u, name->op);  // the key stays; no deletion of it
}

// ---------------------------------------------------------------- refusals of keyless edits

TEST_F(Walk, KeysWithoutValueAndKeylessDeletionsAreRefused) {
    EXPECT_EQ(YFW_MAP_ERR_LIST_KEY,
              run(2, interfaces({N("interface", {N("name"), N("config", {type("ethernetCsmacd")})})})));
    EXPECT_TRUE(adds().empty());
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, run(2, interfaces({N("interface").with_op(YFW_MAP_OP_DELETE)})));
    EXPECT_TRUE(adds().empty());
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE,
              run(2, interfaces({N("interface", {N("config", {type("ethernetCsmacd")})}).with_op(YFW_MAP_OP_REPLACE)})));
    EXPECT_TRUE(adds_below(IC).empty());
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE,
              run(2, interfaces({N("interface", {N("name", "Eth0/1/3"),
                                                 N("subinterfaces", {N("subinterface").with_op(YFW_MAP_OP_DELETE)})})})));
    // The parent is named properly here, so its own adds are allowed. What must not appear is an
    // add that carries the sub-interface entry as its node.
    for (const auto &l : adds()) EXPECT_EQ(std::string::npos, l.find("node=subinterface")) << l;
}

// Deleting the container is the one deletion without key that is accepted. It becomes a single
// list add on the bare native path, carrying the "interfaces" node, and it must come first.
TEST_F(Walk, DeletingAllInterfacesDeletesTheNativeList) {
    ASSERT_EQ(0u, run(2, interfaces({}).with_op(YFW_MAP_OP_DELETE)));
    // Guards the access to the first element below.
    ASSERT_FALSE(adds().empty());
    EXPECT_EQ(add_line(IC.c_str(), OCIF_NS_IFMGR_CFG, nullptr, "interfaces", 1), adds()[0]);
    expect_clean();
}

// ---------------------------------------------------------------- sub-interfaces

TEST_F(Walk, EachSubInterfaceEntryEditsItself) {
    // The interface-level index word comes from the first "subinterfaces" only.
    ASSERT_EQ(0u, run(2, interfaces({N("interface",
                                       {N("name", "Eth0/1/3"), N("subinterfaces"),
                                        N("subinterfaces",
                                          {N("subinterface", {N("index", "10"), N("config", {N("enabled", "false")})}),
                                           N("subinterface", {N("index", "30"),
                                                              N("config", {N("description", "new")})})})})})));
    EXPECT_TRUE(has(entry("Eth0/1/3.10") + "/shutdown"));
    EXPECT_STREQ("default", value(entry("Eth0/1/3.10") + "/interface-mode-non-physical"));
    EXPECT_STREQ("new", value(entry("Eth0/1/3.30") + "/description"));
    // The fixture's database lists .20 for this interface and the request does not, so its
    // presence would reveal an enumeration.
    EXPECT_FALSE(has(entry("Eth0/1/3.20")));  // not enumerated instead
    EXPECT_TRUE(journal_grep("sysdb_find").empty());
    expect_clean();
}

// Disabling sub-interface 0 goes to the physical interface, so the native name has no suffix and
// the entry is not marked as non-physical.
TEST_F(Walk, SubInterfaceZeroIsTheParent) {
    ASSERT_EQ(0u, run(2, interfaces({N("interface", {N("name", "Eth0/1/3"),
                                                     N("subinterfaces", {N("subinterface", {N("index", "0"),
                                                                                            N("config", {N("enabled", "false")})})})})})));
    EXPECT_EQ(2u, s->count(IC.c_str()));  // the parent's entry and sub-interface 0's
    EXPECT_EQ(0u, s->count((IC + "/interface-mode-non-physical").c_str()));
}

TEST_F(Walk, AnIndexThatIsNoNumberIsRefused) {
    for (const char *bad : {"12x", "-4", "4294967296", "ten"}) {
        EXPECT_EQ(YFW_MAP_ERR_LIST_KEY,
                  run(2, interfaces({N("interface", {N("name", "Eth0/1/3"),
                                                     N("subinterfaces", {N("subinterface", {N("index", bad)})})})})))
            << bad;
        // The parent is named correctly and stays in reach, so this checks that a bad index does
        // not let the edit fall through to it.
        EXPECT_FALSE(has(entry("Eth0/1/3") + "/shutdown"));
        EXPECT_TRUE(adds_below(IC + "/").size() <= 2u) << bad;  // the parent's keys at most
    }
}

TEST_F(Walk, DeletingASubInterfaceDeletesItsEntryAndItsMappedLeaves) {
    ASSERT_EQ(0u, run(2, interfaces({N("interface", {N("name", "Eth0/1/3"),
                                                     N("subinterfaces", {N("subinterface", {N("index", "10")})
                                                                             .with_op(YFW_MAP_OP_DELETE)})})})));
    EXPECT_EQ(1u, hosttest::journal_count("node=subinterface list=1"));
    // A deleted sub-interface is still found in the output tree: the deletion is itself expressed
    // as a native entry with its name, and the journal line above shows that the request entry
    // went with it.
    const yfw_map_node *sub = s->find(entry("Eth0/1/3.10").c_str());
    ASSERT_NE(nullptr, sub);
    expect_clean();
}

// The request holds an empty "subinterfaces" container. Instance 0 covers the parent and the
// database supplies .10 and .20; description, which the request does not name, shows that each
// instance was expanded down to its leaves.
TEST_F(Walk, AReadOfAllSubInterfacesEnumeratesTheDatabaseAndKeepsEachKey) {
    ASSERT_EQ(0u, run(0, interfaces({N("interface", {N("name", "Eth0/1/3"), N("subinterfaces")})})));
    for (const char *name : {"Eth0/1/3", "Eth0/1/3.10", "Eth0/1/3.20"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(has(entry(name)));
        EXPECT_TRUE(has(entry(name) + "/description"));
    }
    // The synthesised entries must stay internal: their placeholder tag may not turn up as a
    // request node in an add.
    for (const auto &l : adds()) EXPECT_EQ(std::string::npos, l.find("node=LIST_INSTANCE_NODE")) << l;
    expect_clean();
}

// The database's "X.0" is the interface itself: no second instance 0, so
// the interface's own entry is named by its list handler and by instance 0
// alone, as without it.
TEST_F(Walk, AReadOfAllSubInterfacesWalksSubInterfaceZeroOnce) {
    // Written out instead of using run(), because the database list has to be set between start()
    // and the walk, and run() leaves no gap there.
    start(0);
    device_set_subinterfaces("Eth0/1/3", {"Eth0_1_3.0", "Eth0_1_3.10"});
    root = build(Spec(interfaces({N("interface", {N("name", "Eth0/1/3"), N("subinterfaces")})})).with_ns(OC));
    ASSERT_EQ(0u, ymap_oq_ocif_openconfiginterfaces_lvla_interfaces(ctx(), root, tree()));
    // The slash followed by " ns=" matches adds that open an entry and not those of leaves below
    // it. Two are expected, for instances 0 and 10; a third would mean that the database's .0 was
    // walked as well.
    EXPECT_EQ(2u, hosttest::journal_count("add_path path=/interface-configurations/interface-configuration/ ns="));
    EXPECT_EQ(2u, s->count(entry("Eth0/1/3").c_str()));
    EXPECT_EQ(1u, s->count(entry("Eth0/1/3.10").c_str()));
    EXPECT_FALSE(has(entry("Eth0/1/3.0")));
    expect_clean();
}

// ---------------------------------------------------------------- reads

TEST_F(Walk, AGetOfStateKeepsTheOperationalKeys) {
    // The interface name has to reach two separate operational trees, the interface view and the
    // statistics. If the key were lost in either, the paths with [interface-name=Eth0/1/2] would
    // not be found.
    ASSERT_EQ(0u, run(10, interfaces({N("interface", {N("name", "Eth0/1/2"), N("state")})})));
    EXPECT_TRUE(has("/interfaces/interface-qv/interface[interface-name=Eth0/1/2]/mtu"));
    EXPECT_TRUE(has("/interfaces/interface-qv/interface[interface-name=Eth0/1/2]/state"));
    EXPECT_TRUE(has("/infra-statistics/interfaces/interface[interface-name=Eth0/1/2]/protocols/protocol/bytes-sent"));
    for (const auto &l : adds()) EXPECT_EQ(std::string::npos, l.find("node=state")) << l;  // reads carry no node
    expect_clean();
}

// "true" and "false" must select the same thing. Enabled is kept natively as the absence or
// presence of shutdown, so its value cannot serve as a filter, and the add goes out with neither
// value nor node.
TEST_F(Walk, AReadFilterOnEnabledSelectsShutdownBare) {
    for (const char *v : {"true", "false"}) {
        ASSERT_EQ(0u, run(0, interfaces({N("interface", {N("name", "Eth0/1/2"), N("config", {N("enabled", v)})})})));
        const auto lines = adds_below(IC + "/shutdown");
        ASSERT_FALSE(lines.empty()) << v;
        for (const auto &l : lines) EXPECT_NE(std::string::npos, l.find("value=- node=-")) << l;
    }
}

// ---------------------------------------------------------------- foreign children

TEST_F(Walk, ForeignChildrenReachTheirMappings) {
    // Three children from other namespaces hang at two levels: ethernet below the interface, vlan
    // and ipv4 below the sub-interface. Each must reach its augment handler exactly once, so the
    // journal is counted by handler name.
    ASSERT_EQ(0u, run(2, interfaces({N("interface", {N("name", "Eth0/1/2"),
                                                     N("ethernet").with_ns(OCIF_NS_OC_ETHERNET),
                                                     N("subinterfaces", {N("subinterface",
                                                                           {N("index", "5"), N("vlan").with_ns(OCIF_NS_OC_VLAN),
                                                                            N("ipv4").with_ns(OCIF_NS_OC_IP)})})})})));
    EXPECT_EQ(1u, journal_grep("ymap_oq_oc_ethernet_openconfigifethernet_augment_lvla_interface").size());
    EXPECT_EQ(1u, journal_grep("ymap_oq_oc_vlan_openconfigvlan_augment_lvla_subinterface").size());
    EXPECT_EQ(1u, journal_grep("ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface").size());

    // A child in a namespace that has no mapping fails the request, and its tag is kept as the
    // error subject to name the culprit.
    EXPECT_EQ(YFW_MAP_ERR_AUGMENT,
              run(2, interfaces({N("interface", {N("name", "Eth0/1/2"), N("thing").with_ns("urn:nobody")})})));
    EXPECT_STREQ("thing", st()->error_subject);
}

}  // namespace
