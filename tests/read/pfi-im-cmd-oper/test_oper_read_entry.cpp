// The interface operational read, entry by entry: each native interface entry
// opens one published interface, or one sub-interface below its parent (the
// parent created first when the output does not hold it yet), and its
// handlers write into that entry and no other, whatever the order of the
// native children; entries that cannot be published consistently are skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "oper_read_support.h"
#include "yfwhost/host.h"

using opertest::entry;
using opertest::entry_key_last;
using opertest::ifp;
using opertest::qv;
using opertest::subp;
using yfwhost::N;
using yfwhost::Spec;

namespace {

class Entry : public opertest::OperRead {};

// The add journal lines that name a path.
std::vector<std::string> adds_of(const std::string &path) {
    std::vector<std::string> out;
    for (const auto &l : hosttest::add_paths())
        if (l.find("path=" + path + " ") != std::string::npos) out.push_back(l);
    return out;
}

TEST_F(Entry, AnInterfaceNotYetPublishedIsCreatedAndNamed) {
    ASSERT_EQ(0u, run(qv({entry("Eth0/1/2")})));
    EXPECT_STREQ("Eth0/1/2", s->value_at(ifp("Eth0/1/2", "/name").c_str()));
    EXPECT_STREQ("Eth0/1/2", s->value_at(ifp("Eth0/1/2", "/state/name").c_str()));
    EXPECT_STREQ("true", s->value_at(ifp("Eth0/1/2", "/state/enabled").c_str()));
    auto created = adds_of("/interfaces/interface");
    ASSERT_EQ(1u, created.size());
    EXPECT_NE(std::string::npos, created[0].find("list=1 flags=0x8 ")) << created[0];
    EXPECT_STREQ("/interfaces/interface", s->trim_prefix());
}

TEST_F(Entry, AnInterfaceAlreadyPublishedIsReused) {
    ASSERT_EQ(0u, run(qv({entry("Eth0/1/2"), entry("Eth0/1/2", {N("mtu", "9000")})})));
    EXPECT_EQ(1u, s->count("/interfaces/interface"));
    EXPECT_EQ(1u, adds_of("/interfaces/interface").size());
    EXPECT_STREQ("9000", s->value_at(ifp("Eth0/1/2", "/state/mtu").c_str()));
}

// A sub-interface met before its parent, after another interface's entry:
// the parent is created with its name in its own entry (not in the entry the
// earlier native entry opened), the sub-interface below it; the parent's own
// native entry, met later, finds it.
TEST_F(Entry, ASubInterfaceBeforeItsParentCreatesTheParentFirst) {
    ASSERT_EQ(0u, run(qv({entry("Eth0/0/1"), entry("Eth0/1/3.10", {N("description", "uplink")}),
                          entry("Eth0/1/3", {N("mtu", "1514")})})));
    EXPECT_EQ(2u, s->count("/interfaces/interface"));
    EXPECT_EQ(1u, s->count(ifp("Eth0/0/1", "/name").c_str()));
    EXPECT_EQ(nullptr, s->find(ifp("Eth0/0/1", "/subinterfaces").c_str()));
    EXPECT_STREQ("Eth0/1/3", s->value_at(ifp("Eth0/1/3", "/name").c_str()));
    EXPECT_STREQ("10", s->value_at(subp("Eth0/1/3", "10", "/index").c_str()));
    EXPECT_STREQ("10", s->value_at(subp("Eth0/1/3", "10", "/state/index").c_str()));
    EXPECT_STREQ("Eth0/1/3.10", s->value_at(subp("Eth0/1/3", "10", "/state/name").c_str()));
    EXPECT_STREQ("true", s->value_at(subp("Eth0/1/3", "10", "/state/enabled").c_str()));
    EXPECT_STREQ("uplink", s->value_at(subp("Eth0/1/3", "10", "/state/description").c_str()));
    // The parent's own entry later writes its state into the same entry.
    EXPECT_STREQ("1514", s->value_at(ifp("Eth0/1/3", "/state/mtu").c_str()));
    EXPECT_STREQ("true", s->value_at(ifp("Eth0/1/3", "/state/enabled").c_str()));
    // The parent was created with flags 0, its sub-interface relative to it.
    auto parents = adds_of("/interfaces/interface");
    ASSERT_EQ(2u, parents.size());
    EXPECT_NE(std::string::npos, parents[1].find("list=1 flags=0x0 ")) << parents[1];
    auto subs = adds_of("/interfaces/interface/subinterfaces/subinterface");
    ASSERT_EQ(1u, subs.size());
    EXPECT_NE(std::string::npos, subs[0].find("flags=0x20 tree=entry")) << subs[0];
    EXPECT_STREQ("/interfaces/interface", s->trim_prefix());
}

TEST_F(Entry, ASubInterfaceBelowAPublishedParentIsAddedOnceAndThenFound) {
    ASSERT_EQ(0u, run(qv({entry("Eth0/1/3"), entry("Eth0/1/3.20"), entry("Eth0/1/3.20", {N("description", "x")}),
                          entry("Eth0/1/3.10")})));
    EXPECT_EQ(1u, s->count("/interfaces/interface"));
    EXPECT_EQ(2u, s->count(ifp("Eth0/1/3", "/subinterfaces/subinterface").c_str()));
    EXPECT_EQ(2u, adds_of("/interfaces/interface/subinterfaces/subinterface").size());
    EXPECT_STREQ("x", s->value_at(subp("Eth0/1/3", "20", "/state/description").c_str()));
    EXPECT_STREQ("/interfaces/interface/subinterfaces/subinterface", s->trim_prefix());
}

// The index is a decimal u32 taken after the first "."; anything else is no
// sub-interface, and sub-interface 0 is the interface itself (the published
// model has no sub-interface 0 of its own, and the configuration read-back
// skips it too): the entry is skipped and the walk goes on with the next one.
TEST_F(Entry, ASubInterfaceWhoseIndexIsNoDecimalU32OrZeroIsSkipped) {
    struct Case {
        const char *name;
        const char *index;  // none: skipped
    } cases[] = {
        {"Eth0/1/2.7", "7"},
        {"Eth0/1/2.0", nullptr},
        {"Eth0/1/2.00", nullptr},
        {"Eth0/1/2.4294967295", "4294967295"},
        {"Eth0/1/2.", nullptr},
        {"Eth0/1/2.7.1", nullptr},
        {"Eth0/1/2.x7", nullptr},
        {"Eth0/1/2.7 ", nullptr},
        {"Eth0/1/2.-1", nullptr},
        {"Eth0/1/2.4294967296", nullptr},
        {"Eth0/1/2.12345678901", nullptr},
        {".5", nullptr},
    };
    for (const Case &c : cases) {
        yfwhost::reset_all();
        yfwhost::Session ses(YFW_MAP_OP_CODE_GET);
        ASSERT_EQ(0u, opertest::read_root(ses, qv({entry(c.name, {N("mtu", "1")}), entry("Eth0/0/1")})))
            << c.name;
        EXPECT_STREQ("Eth0/0/1", ses.value_at(ifp("Eth0/0/1", "/name").c_str())) << c.name;
        if (c.index != nullptr) {
            EXPECT_STREQ(c.name, ses.value_at(subp("Eth0/1/2", c.index, "/state/name").c_str())) << c.name;
            EXPECT_STREQ(c.index, ses.value_at(subp("Eth0/1/2", c.index, "/index").c_str())) << c.name;
        } else {
            EXPECT_EQ(0u, ses.count("/interfaces/interface/subinterfaces/subinterface")) << c.name;
            EXPECT_EQ(1u, ses.count("/interfaces/interface")) << c.name;
            EXPECT_EQ(0u, ses.count("/interfaces/interface/state/mtu")) << c.name;
        }
    }
}

// cur_ifname comes from the entry's key, so a leaf before the key leaf
// already uses the entry's own name, not the previous entry's.
TEST_F(Entry, LeavesBeforeTheKeyLeafUseTheEntrysOwnName) {
    ASSERT_EQ(0u, run(qv({entry("Eth0/1/3.10"),
                          entry_key_last("Eth0/1/2", {N("mtu", "1500"), N("description", "core"),
                                                      N("interface-type", "x"), N("if-index", "99")})})));
    EXPECT_STREQ("1500", s->value_at(ifp("Eth0/1/2", "/state/mtu").c_str()));
    EXPECT_STREQ("core", s->value_at(ifp("Eth0/1/2", "/state/description").c_str()));
    EXPECT_STREQ("ethernetCsmacd", s->value_at(ifp("Eth0/1/2", "/state/type").c_str()));
    EXPECT_STREQ("3", s->value_at(ifp("Eth0/1/2", "/state/ifindex").c_str()));
    EXPECT_EQ(nullptr, s->find(subp("Eth0/1/3", "10", "/state/description").c_str()));
    EXPECT_STREQ("Eth0/1/2", s->state()->cur_ifname);
}

// A deleted native entry adds its deletion and writes none of its children,
// least of all into the entry that the previous native entry opened.
TEST_F(Entry, ADeletedEntryNeverWritesIntoThePreviousEntry) {
    Spec gone = entry("Eth0/1/3", {N("mtu", "1500"), N("description", "gone")}).with_op(YFW_MAP_OP_DELETE);
    ASSERT_EQ(0u, run(qv({entry("Eth0/1/2"), gone, entry("Eth0/0/1")})));
    EXPECT_EQ(nullptr, s->find(ifp("Eth0/1/2", "/state/mtu").c_str()));
    EXPECT_EQ(nullptr, s->find(ifp("Eth0/1/2", "/state/description").c_str()));
    EXPECT_EQ(1u, s->count(ifp("Eth0/1/2", "/name").c_str()));
    EXPECT_EQ(0u, s->count("/interfaces/interface/state/description"));
    EXPECT_TRUE(hosttest::journal_has("path=/interfaces/interface ns=openconfig-interfaces value=- node=interface list=1 flags=0x0"));
    EXPECT_STREQ("Eth0/0/1", s->value_at(ifp("Eth0/0/1", "/name").c_str()));
}

TEST_F(Entry, KeysThatDoNotFitOrAreEmptyAreSkipped) {
    const std::string too_long(201, 'E');
    const std::string fits(200, 'E');
    ASSERT_EQ(0u, run(qv({entry(too_long), entry(""), entry(fits), entry("Eth0/0/1")})));
    EXPECT_EQ(2u, s->count("/interfaces/interface"));
    EXPECT_STREQ(fits.c_str(), s->value_at(ifp(fits, "/name").c_str()));
    EXPECT_STREQ("Eth0/0/1", s->value_at(ifp("Eth0/0/1", "/name").c_str()));
}

// A skipped key is no silent loss: each drop leaves an error record naming
// the entry, a long name shown by its first 64 characters only.
TEST_F(Entry, ASkippedKeyIsTracedWithItsNameCut) {
    const std::string too_long = std::string(64, 'E') + std::string(4000, 'x');
    ASSERT_EQ(0u, run(qv({entry(too_long), entry(""), entry("Eth0/0/1")})));
    std::vector<std::string> skips;
    for (const std::string &t : hosttest::log_texts(0))
        if (t.find("Skipping interface") != std::string::npos) skips.push_back(t.substr(t.find("Skipping interface")));
    EXPECT_EQ((std::vector<std::string>{"Skipping interface " + std::string(64, 'E') + "...: its name passes 200 characters",
                                        "Skipping interface entry: its name is empty"}),
              skips);
    EXPECT_STREQ("Eth0/0/1", s->value_at(ifp("Eth0/0/1", "/name").c_str()));
}

// An entry whose name has no published entry of its own, sub-interface 0 or
// a name of no interface grammar, is skipped with a trace record that names
// it (a long name by its first 64 characters) and says why.
TEST_F(Entry, ANameWithoutEntryOfItsOwnIsTracedAtItsSkip) {
    const std::string long_malformed = std::string(70, 'E') + ".x";
    ASSERT_EQ(0u, run(qv({entry("Eth0/1/2.0"), entry("Eth0/1/3.x"), entry(long_malformed), entry("Eth0/0/1")})));
    std::vector<std::string> skips;
    for (const std::string &t : hosttest::log_texts(3))
        if (t.find(",Skipping interface") != std::string::npos) skips.push_back(t.substr(t.find(",Skipping") + 1));
    EXPECT_EQ((std::vector<std::string>{"Skipping interface Eth0/1/2.0: sub-interface 0 is the interface itself",
                                        "Skipping interface Eth0/1/3.x: its name is no interface or sub-interface name",
                                        "Skipping interface " + std::string(64, 'E') +
                                            "...: its name is no interface or sub-interface name"}),
              skips);
    EXPECT_EQ(1u, s->count("/interfaces/interface"));
}

// Failures of the entry's adds end the walk with their status.
TEST_F(Entry, FailedAddsOfTheEntryAreReturned) {
    struct Case {
        const char *what;
        Spec data;
        const char *op;
    } cases[] = {
        {"interface", qv({entry("Eth0/1/2"), entry("Eth0/0/1")}), "yfw_map_datatree_add_path_flagged"},
        {"parent of a sub-interface", qv({entry("Eth0/1/3.10"), entry("Eth0/0/1")}),
         "yfw_map_datatree_add_path_flagged"},
        {"trim prefix", qv({entry("Eth0/1/2"), entry("Eth0/0/1")}), "yfw_map_copy_trim_path_list_ctx"},
        {"key", qv({entry("Eth0/1/2"), entry("Eth0/0/1")}), "yfw_map_get_node_info"},
    };
    for (const Case &c : cases) {
        yfwhost::reset_all();
        yfwhost::Session ses(YFW_MAP_OP_CODE_GET);
        yfwhost::fail(c.op, 0x1234u, 1);
        EXPECT_EQ(0x1234u, opertest::read_root(ses, c.data)) << c.what;
        EXPECT_EQ(nullptr, ses.find(ifp("Eth0/0/1").c_str())) << c.what;
        EXPECT_EQ(0u, ses.count("/interfaces/interface/name")) << c.what;
        EXPECT_EQ(0u, ses.hierarchy_depth()) << c.what;
        EXPECT_EQ(0u, ses.state()->out_list_depth) << c.what;
    }
}

// The name handler makes several adds: the first failure stands.
TEST_F(Entry, TheNameHandlerReportsItsFirstFailedAdd) {
    for (const char *name : {"Eth0/1/2", "Eth0/1/2.5"}) {
        yfwhost::reset_all();
        yfwhost::Session ses(YFW_MAP_OP_CODE_GET);
        yfw_map_node *leaf = ses.node("interface-name", name);
        yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x77u, 1);
        EXPECT_EQ(0x77u, ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_interface_interfacename(
                             ses.ctx(), leaf, ses.tree()))
            << name;
        EXPECT_EQ(std::string(name).find('.') == std::string::npos ? 3u : 4u, hosttest::add_paths().size()) << name;
        EXPECT_STREQ(name, ses.state()->cur_ifname);
    }
}

TEST_F(Entry, HandlersCheckTheirArguments) {
    yfw_map_node *n = s->node("interface");
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE,
              ymap_qo_ocif_zarvokelqvpfiimcmdoper_list_lvla_interfaces_interfaceqv_interface(nullptr, n, s->tree()));
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS,
              ymap_qo_ocif_zarvokelqvpfiimcmdoper_list_lvla_interfaces_interfaceqv_interface(s->ctx(), n, nullptr));
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS,
              ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_interface_interfacename(s->ctx(), nullptr,
                                                                                              s->tree()));
    EXPECT_TRUE(hosttest::log_has(0, "Invalid arguments passed!"));
    EXPECT_TRUE(hosttest::add_paths().empty());
}

// The generated bodies behind the hand-written names stay exported.
TEST_F(Entry, TheGeneratedBodiesAddTheirPaths) {
    yfw_map_node *e = s->node("interface");
    ASSERT_EQ(0u, __ymap_qo_ocif_zarvokelqvpfiimcmdoper_list_lvla_interfaces_interfaceqv_interface(s->ctx(), e,
                                                                                                   s->tree()));
    yfw_map_node *leaf = s->node("interface-name", "Eth0/1/2");
    ASSERT_EQ(0u, __ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_interface_interfacename(s->ctx(), leaf,
                                                                                                     s->tree()));
    auto adds = hosttest::add_paths();
    ASSERT_EQ(3u, adds.size());
    EXPECT_NE(std::string::npos, adds[0].find("path=/interfaces/interface ns=openconfig-interfaces value=- node=- list=1"));
    EXPECT_NE(std::string::npos, adds[1].find("path=/interfaces/interface/name ns=openconfig-interfaces value=Eth0/1/2"));
    EXPECT_NE(std::string::npos, adds[2].find("path=/interfaces/interface/state/name"));
}

}  // namespace
