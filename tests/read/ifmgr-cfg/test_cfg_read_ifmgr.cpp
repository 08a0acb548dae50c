// Native interface configuration read back as openconfig-interfaces through
// the exported root: interface and sub-interface entries, name, type,
// enabled, description and mtu, the configuration-leaf test, keys-only
// reads, pre-configured entries, the trim prefix of each entry and the
// failure paths of the list and name handlers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cfg_read_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_types.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_oclacp_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_read.h"
#include "yfwhost/host.h"

using cfgreadtest::CfgReadTest;
using yfwhost::N;
using yfwhost::Spec;

namespace {

// Most tests hand this root a whole native tree, so the list and leaf handlers are reached through
// the walk in its real order. The returned code is 0 on success. Output is then checked by path
// with at() and count(), and the calls made to the host are checked through its journal, which
// also shows attempts that left nothing in the tree.
constexpr auto kRoot = ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations;
const std::string kEth = "/interfaces/interface[name=Eth0/1/2]";
// The native name Eth0/1/3.10 splits into the parent key Eth0/1/3 and the index 10. The parent
// differs from the one in kEth, so a leaf written into the wrong entry shows up.
const std::string kSub = "/interfaces/interface[name=Eth0/1/3]/subinterfaces/subinterface[index=10]";

using IfmgrRead = CfgReadTest;

// The entry holds no shutdown key, so "true" for enabled is written without a native leaf behind
// it. The type value is an identity of another module, which is why its namespace has to be
// declared on the entry's tree and is checked twice, on the leaf and in the journal.
TEST_F(IfmgrRead, GetConfigOfAnEthernetInterfaceWritesNameTypeEnabledThenItsDefaults) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    ASSERT_EQ(0u, run(kRoot, configurations({entry("Eth0/1/2")})));
    EXPECT_EQ("Eth0/1/2", at(kEth + "/name"));
    EXPECT_EQ("Eth0/1/2", at(kEth + "/config/name"));
    EXPECT_EQ("ethernetCsmacd", at(kEth + "/config/type"));
    EXPECT_STREQ(OCIF_NS_IANA_IF_TYPE, s().identity_ns_at((kEth + "/config/type").c_str()));
    EXPECT_TRUE(hosttest::journal_has("add_data_ns path=config/type ns=iana-if-type tree=entry"));
    EXPECT_EQ("true", at(kEth + "/config/enabled"));
    EXPECT_EQ(0u, s().count((kEth + "/state").c_str()));
    // The defaults are checked by the call alone. What that call adds to the tree is not looked at
    // here.
    EXPECT_TRUE(hosttest::journal_has("ymap_qo_oc_ethernet_get_interface_defaults ifname=Eth0/1/2"));
}

TEST_F(IfmgrRead, GetAddsTheStateNameAndEnabled) {
    start(YFW_MAP_OP_CODE_GET);
    ASSERT_EQ(0u, run(kRoot, configurations({entry("Eth0/1/2")})));
    EXPECT_EQ("Eth0/1/2", at(kEth + "/state/name"));
    EXPECT_EQ("true", at(kEth + "/state/enabled"));
}

// The type text is derived from the host's interface record, so the interface is registered before
// the read. With no text to write, the namespace declaration must be left out too, while name and
// enabled still appear.
TEST_F(IfmgrRead, NoTypeLeafNorNamespaceWhenTheInterfaceManagerKnowsNoTypeText) {
    yfwhost::Interface itf;
    itf.name = "Tunnel7";
    itf.handle = 9;
    itf.imtype = 99;  // converts to "other", which has no identity text
    yfwhost::device_add_interface(itf);
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    ASSERT_EQ(0u, run(kRoot, configurations({entry("Tunnel7")})));
    EXPECT_EQ(0u, s().count("/interfaces/interface[name=Tunnel7]/config/type"));
    EXPECT_FALSE(hosttest::journal_has("add_data_ns"));
    EXPECT_EQ("Tunnel7", at("/interfaces/interface[name=Tunnel7]/config/name"));
    EXPECT_EQ("true", at("/interfaces/interface[name=Tunnel7]/config/enabled"));
}

// ------------------------------------------------------------ configuration-leaf test

struct FilterCase {
    // Becomes the suffix of the test name through the generator at the end of the suite, so it
    // must be unique and hold letters, digits and underscores only.
    const char *name;
    // The cases that withhold have 2 here together with a selection. With 1, the same select bit
    // 0x01 withholds nothing.
    uint32_t data_type;
    // Copied byte for byte into the request. One bit in any of the three bytes is enough when
    // data_type is 2, so a test of the first byte alone would fail the second_byte and third_byte
    // cases.
    uint8_t select[3];
    // Flags of the request's selection node. The value 0x40 withholds even though all three select
    // bytes are zero.
    uint8_t node_flags;
    // Expected outcome: true means the tested configuration leaves are absent while the read still
    // succeeds.
    bool withheld;
};

class IfmgrFilter : public CfgReadTest, public ::testing::WithParamInterface<FilterCase> {};

// The op code stays at get in every case, so a difference between cases can come only from the
// request fields, and the state leaves are there to show that the walk went through both entries.
TEST_P(IfmgrFilter, ConfigLeavesFollowTheTestAndStateLeavesTheOpCodeAlone) {
    const FilterCase &c = GetParam();
    start(YFW_MAP_OP_CODE_GET);
    s().request()->data_type = c.data_type;
    std::memcpy(s().request()->select_flags, c.select, 3);
    s().request()->select_node.flags = c.node_flags;
    // One entry is a plain interface and the other a sub-interface, because both kinds of entry
    // write configuration leaves of their own. The shutdown key makes enabled differ from the
    // "true" an entry without it gets.
    ASSERT_EQ(0u, run(kRoot, configurations({entry("Eth0/1/2", {N("description", "d"), N("shutdown"),
                                                                N("mtus", {N("mtu", {N("owner", "Eth"), N("mtu", "1500")})})}),
                                             entry("Eth0/1/3.10", {N("description", "s")})})));
    // For first_byte_bit_1 each count below must be 0, for no_filter each must be 1.
    const size_t config = c.withheld ? 0u : 1u;
    EXPECT_EQ(config, s().count((kEth + "/config/name").c_str()));
    EXPECT_EQ(config, s().count((kEth + "/config/type").c_str()));
    EXPECT_EQ(config, s().count((kEth + "/config/enabled").c_str()));
    EXPECT_EQ(config, s().count((kEth + "/config/description").c_str()));
    EXPECT_EQ(config, s().count((kSub + "/config/index").c_str()));
    EXPECT_EQ(config, s().count((kSub + "/config/description").c_str()));
    // The key, the state leaves and the mtu do not depend on the test.
    EXPECT_EQ("Eth0/1/2", at(kEth + "/name"));
    EXPECT_EQ("10", at(kSub + "/index"));
    // The value "false" proves that shutdown was still evaluated in the cases where config/enabled
    // was withheld.
    EXPECT_EQ("false", at(kEth + "/state/enabled"));
    EXPECT_EQ("Eth0/1/3.10", at(kSub + "/state/name"));
    EXPECT_EQ("1500", at(kEth + "/config/mtu"));
}

// The cases separate the two conditions: data type 2 without a selection and a selection with data
// type 1 both leave the leaves in place, and only the two together withhold them.
INSTANTIATE_TEST_SUITE_P(
    Request, IfmgrFilter,
    ::testing::Values(FilterCase{"no_filter", 0, {0, 0, 0}, 0, false},
                      FilterCase{"data_type_2_without_selection", 2, {0, 0, 0}, 0, false},
                      FilterCase{"first_byte_bit_1", 2, {0x01, 0, 0}, 0, true},
                      FilterCase{"first_byte_bit_2", 2, {0x02, 0, 0}, 0, true},
                      FilterCase{"second_byte", 2, {0, 0x02, 0}, 0, true},
                      FilterCase{"third_byte", 2, {0, 0, 0x10}, 0, true},
                      FilterCase{"selection_node_flag", 2, {0, 0, 0}, 0x40, true},
                      FilterCase{"selection_with_other_data_type", 1, {0x01, 0, 0}, 0, false}),
    [](const ::testing::TestParamInfo<FilterCase> &i) { return std::string(i.param.name); });

// ------------------------------------------------------------ keys only

TEST_F(IfmgrRead, KeysOnlyWritesTheListKeyOfInterfacesAndSubInterfacesAlone) {
    start(YFW_MAP_OP_CODE_GET);
    // Set between start and run, since the handlers look at it during the walk.
    s().state()->keys_only = 1;
    ASSERT_EQ(0u, run(kRoot, configurations({entry("Eth0/1/2"), entry("Eth0/1/3.10")})));
    // The sequence is exact. Eth0/1/2 gives the first path, its key; its list entry appears
    // without an added path of its own. Eth0/1/3.10 gives the other four: the missing parent, the
    // parent's key, the sub-interface and its index.
    EXPECT_EQ((std::vector<std::string>{"/interfaces/interface/name", "/interfaces/interface",
                                        "/interfaces/interface/name",
                                        "/interfaces/interface/subinterfaces/subinterface",
                                        "/interfaces/interface/subinterfaces/subinterface/index"}),
              added_paths());
    EXPECT_EQ("10", at(kSub + "/index"));
    // A full read of Eth0/1/2 asks for the Ethernet defaults, so their absence here is due to
    // keys_only.
    EXPECT_FALSE(hosttest::journal_has("get_interface_defaults"));
}

// ------------------------------------------------------------ enabled and shutdown

struct ShutCase {
    const char *name;
    const char *ifname;
    // True puts shutdown ahead of interface-name, so it is met before the entry's name has been
    // read.
    bool shutdown_first;
    // Output entry in which enabled is expected. It is copied from kEth or kSub, which are defined
    // earlier in this file and are therefore initialised first.
    std::string base;
};

class IfmgrShutdown : public CfgReadTest, public ::testing::WithParamInterface<ShutCase> {};

// Both positions must end in "false". With shutdown first, the fact has to last until the name
// handler writes enabled; with shutdown last, it has to prevail over the "true" that a name alone
// would give. The entry is built by hand because the order of its keys is what varies.
TEST_P(IfmgrShutdown, AShutInterfaceReadsBackNotEnabledWhereverShutdownStands) {
    const ShutCase &c = GetParam();
    start(YFW_MAP_OP_CODE_GET);
    Spec e = N("interface-configuration");
    e.kids.push_back(N("active", "act"));
    if (c.shutdown_first) e.kids.push_back(N("shutdown"));
    e.kids.push_back(N("interface-name", c.ifname));
    if (!c.shutdown_first) e.kids.push_back(N("shutdown"));
    ASSERT_EQ(0u, run(kRoot, configurations({e})));
    EXPECT_EQ("false", at(c.base + "/config/enabled"));
    EXPECT_EQ("false", at(c.base + "/state/enabled"));
}

INSTANTIATE_TEST_SUITE_P(Order, IfmgrShutdown,
                         ::testing::Values(ShutCase{"plain_shutdown_first", "Eth0/1/2", true, kEth},
                                           ShutCase{"plain_shutdown_last", "Eth0/1/2", false, kEth},
                                           ShutCase{"sub_shutdown_first", "Eth0/1/3.10", true, kSub},
                                           ShutCase{"sub_shutdown_last", "Eth0/1/3.10", false, kSub}),
                         [](const ::testing::TestParamInfo<ShutCase> &i) { return std::string(i.param.name); });

// Shutdown belongs to a single native entry. The parent stands before the shut sub-interface and
// shares its output entry, and Eth0/1/2 follows it, so a value written to the wrong level or
// carried into the next entry would turn one of the "true" checks to "false".
TEST_F(IfmgrRead, AShutSubInterfaceLeavesItsParentEnabledAndAShutEntryLeavesTheNextEnabled) {
    start(YFW_MAP_OP_CODE_GET);
    ASSERT_EQ(0u, run(kRoot, configurations({entry("Eth0/1/3"), entry("Eth0/1/3.10", {N("shutdown")}),
                                             entry("Eth0/1/2")})));
    EXPECT_EQ("false", at(kSub + "/config/enabled"));
    EXPECT_EQ("true", at("/interfaces/interface[name=Eth0/1/3]/config/enabled"));
    EXPECT_EQ("true", at("/interfaces/interface[name=Eth0/1/3]/state/enabled"));
    EXPECT_EQ("true", at(kEth + "/config/enabled"));
}

// ------------------------------------------------------------ pre-configured entries

TEST_F(IfmgrRead, ThePreTestReadsTheActiveKeyWhereverItStands) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    // The active key stands last, so a test that looked at the first key alone would publish this
    // entry.
    Spec pre_last = N("interface-configuration", {N("interface-name", "Eth0/1/2"), N("active", "pre")});
    // Here "pre" is the value of the description and stands ahead of active, so a test that
    // matched the value without the key would skip an entry that must be published.
    Spec act_after_pre_value =
        N("interface-configuration", {N("description", "pre"), N("active", "act"), N("interface-name", "Eth0/0/1")});
    ASSERT_EQ(0u, run(kRoot, configurations({pre_last, act_after_pre_value, entry("Eth0/1/3", {}, "pre")})));
    // A skipped entry leaves no list entry at all, not even one with just its key.
    EXPECT_EQ(0u, s().count(kEth.c_str()));
    EXPECT_EQ(0u, s().count("/interfaces/interface[name=Eth0/1/3]"));
    EXPECT_EQ("Eth0/0/1", at("/interfaces/interface[name=Eth0/0/1]/config/name"));
    EXPECT_EQ("pre", at("/interfaces/interface[name=Eth0/0/1]/config/description"));
}

// ------------------------------------------------------------ sub-interfaces

TEST_F(IfmgrRead, ASubInterfaceWithoutParentEntryCreatesTheParentWithItsName) {
    start(YFW_MAP_OP_CODE_GET);
    ASSERT_EQ(0u, run(kRoot, configurations({entry("Eth0/1/3.10")})));
    const std::vector<std::string> adds = hosttest::add_paths();
    ASSERT_GE(adds.size(), 3u);
    // The parent is added to the root tree with flags 0x8 and gets its key next. The sub-interface
    // is then added to the tree of that entry, not to the root.
    EXPECT_EQ("add_path path=/interfaces/interface ns=openconfig-interfaces value=- node=- list=1 flags=0x8 tree=root",
              adds[0]);
    EXPECT_EQ("add_path path=/interfaces/interface/name ns=openconfig-interfaces value=Eth0/1/3 node=- list=1 "
              "flags=0x0 tree=root",
              adds[1]);
    EXPECT_EQ("add_path path=/interfaces/interface/subinterfaces/subinterface ns=openconfig-interfaces value=- "
              "node=- list=1 flags=0x20 tree=entry",
              adds[2]);
    EXPECT_EQ("10", at(kSub + "/index"));
    EXPECT_EQ("10", at(kSub + "/config/index"));
    EXPECT_EQ("true", at(kSub + "/config/enabled"));
    // The ipv6 leaves come with the sub-interface itself, as the native entry has no ipv6 key.
    EXPECT_EQ("false", at(kSub + "/ipv6/config/enabled"));
    EXPECT_EQ("false", at(kSub + "/ipv6/state/enabled"));
    EXPECT_EQ("true", at(kSub + "/state/enabled"));
    // The parent is there to carry the sub-interface. Its configuration would come from a native
    // entry of its own, and there is none.
    EXPECT_EQ(0u, s().count("/interfaces/interface[name=Eth0/1/3]/config"));
}

// Trace of the four entries: the first creates Eth0/1/3 and index 10, the second finds the parent
// and adds index 20, the third finds both again, and the last fills the configuration of the
// parent already there. That leaves one interface with two sub-interfaces.
TEST_F(IfmgrRead, SubInterfacesMeetTheirParentInOneEntryAndEachSubInterfaceInOne) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    ASSERT_EQ(0u, run(kRoot, configurations({entry("Eth0/1/3.10"), entry("Eth0/1/3.20"), entry("Eth0/1/3.10"),
                                             entry("Eth0/1/3")})));
    EXPECT_EQ(1u, s().count("/interfaces/interface[name=Eth0/1/3]"));
    EXPECT_EQ(2u, s().count("/interfaces/interface[name=Eth0/1/3]/subinterfaces/subinterface"));
    EXPECT_EQ(1u, s().count(kSub.c_str()));
    EXPECT_EQ("Eth0/1/3", at("/interfaces/interface[name=Eth0/1/3]/config/name"));
    EXPECT_EQ(1u, hosttest::journal_count("flags=0x8"));  // the parent is created once
}

// A sub-interface's name is state only in the published model: a get writes
// it below the sub-interface's state, a get-config nowhere.
TEST_F(IfmgrRead, ASubInterfaceNameIsPublishedAsItsStateNameOnly) {
    for (const uint32_t op : {YFW_MAP_OP_CODE_GET, YFW_MAP_OP_CODE_GET_CONFIG}) {
        start(op);
        ASSERT_EQ(0u, run(kRoot, configurations({entry("Eth0/1/3.10")}))) << op;
        EXPECT_EQ(0u, s().count((kSub + "/config/name").c_str())) << op;
        // The journal is searched as well as the tree, so an add that was tried and left no leaf
        // would be noticed. The expected count is zero, so lines left from the first pass cannot
        // distort the second.
        EXPECT_EQ(0u, hosttest::journal_count("subinterface/config/name")) << op;
        EXPECT_EQ("10", at(kSub + "/config/index")) << op;
        if (op == YFW_MAP_OP_CODE_GET)
            EXPECT_EQ("Eth0/1/3.10", at(kSub + "/state/name"));
        else
            EXPECT_EQ(0u, s().count((kSub + "/state").c_str()));
    }
}

// The one interface-name grammar: only a name whose text after its first
// "." is an index names a sub-interface, and index 0 is the interface
// itself; the others publish no entry and the walk goes on.
TEST_F(IfmgrRead, OnlyANameWithAnIndexOtherThanZeroIsASubInterface) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    // After the first dot, "10.5" is no index, "Eth0/1/4." leaves nothing, and 4294967296 is 2^32,
    // one more than 32 bits hold. ".5" has no interface part. Both "0" and "00" read as index 0.
    // The valid Eth0/1/3.7 stands last to prove that the skips did not stop the walk.
    ASSERT_EQ(0u, run(kRoot, configurations({entry("Eth0/1/3.10.5"), entry("Eth0/1/2.0"), entry("Eth0/1/2.00"),
                                             entry(".5"), entry("Eth0/1/4."), entry("Eth0/1/3.4294967296"),
                                             entry("Eth0/1/3.7")})));
    EXPECT_EQ(0u, s().count("/interfaces/interface[name=Eth0/1/2]"));
    EXPECT_EQ(0u, s().count("/interfaces/interface[name=Eth0/1/4]"));
    // The single interface is the parent created for Eth0/1/3.7.
    EXPECT_EQ(1u, s().count("/interfaces/interface"));
    EXPECT_EQ(1u, s().count("/interfaces/interface/subinterfaces/subinterface"));
    EXPECT_EQ("7", at("/interfaces/interface[name=Eth0/1/3]/subinterfaces/subinterface[index=7]/config/index"));
    // Each skip is traced with the entry's name and why.
    std::vector<std::string> skips;
    // Each text is cut at ",Skipping" so that the comparison does not depend on what the trace
    // puts in front of the message.
    for (const std::string &t : hosttest::log_texts(3))
        if (t.find(",Skipping interface") != std::string::npos) skips.push_back(t.substr(t.find(",Skipping") + 1));
    const std::string grammar = ": its name is no interface or sub-interface name";
    const std::string zero = ": sub-interface 0 is the interface itself";
    EXPECT_EQ((std::vector<std::string>{"Skipping interface Eth0/1/3.10.5" + grammar, "Skipping interface Eth0/1/2.0" + zero,
                                        "Skipping interface Eth0/1/2.00" + zero, "Skipping interface .5" + grammar,
                                        "Skipping interface Eth0/1/4." + grammar,
                                        "Skipping interface Eth0/1/3.4294967296" + grammar}),
              skips);
}

// ------------------------------------------------------------ description and mtu

TEST_F(IfmgrRead, DescriptionLandsInItsOwnEntryAndTheLastMtuStands) {
    start(YFW_MAP_OP_CODE_GET);
    // The sub-interface comes first, with an mtu of its own, so that a value landing in its parent
    // or in the following entry would show.
    ASSERT_EQ(0u, run(kRoot, configurations(
                                 {entry("Eth0/1/3.10", {N("description", "sub"),
                                                        N("mtus", {N("mtu", {N("owner", "Eth"), N("mtu", "1400")})})}),
                                  entry("Eth0/1/2", {N("description", "plain"),
                                                     N("mtus", {N("mtu", {N("owner", "Eth"), N("mtu", "1500")}),
                                                                N("mtu", {N("owner", "GigE"), N("mtu", "9000")})})})})));
    EXPECT_EQ("sub", at(kSub + "/config/description"));
    EXPECT_EQ("plain", at(kEth + "/config/description"));
    EXPECT_EQ(0u, s().count("/interfaces/interface[name=Eth0/1/3]/config"));
    // Both mtu entries write the same leaf whatever their owner, so 1500 is written first and 9000
    // replaces it.
    EXPECT_EQ("9000", at(kEth + "/config/mtu"));
    // Even a get writes no state copy of the mtu or the description, unlike the name and enabled.
    EXPECT_EQ(0u, s().count((kEth + "/state/mtu").c_str()));
    EXPECT_EQ(0u, s().count((kEth + "/state/description").c_str()));
    // The two adds are 1500 and 9000, so the sub-interface's 1400 caused none.
    EXPECT_EQ(2u, hosttest::journal_count("path=/interfaces/interface/config/mtu"));
}

// ------------------------------------------------------------ trim prefix

TEST_F(IfmgrRead, EveryEntrySetsItsPrefixAndReleasesItWhenTheEntryEnds) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    ASSERT_EQ(0u, run(kRoot, configurations({entry("Eth0/1/3.10"), entry("Eth0/1/2", {N("description", "d")}),
                                             entry("Eth0/0/1", {}, "pre")})));
    // Prefix changes and the pops of native entries are collected in one list, since their
    // relative order is what matters.
    std::vector<std::string> trims;
    for (const std::string &l : yfwhost::journal())
        if (l.rfind("trim_", 0) == 0 || l.rfind("output_list_pop node=interface-configuration", 0) == 0)
            trims.push_back(l);
    // A sub-interface takes two prefixes in turn, the interface one while its parent is created
    // and then its own longer one. The pop stands before the matching free, so the prefix holds
    // until the native entry has been left. The "pre" entry adds nothing to the list, neither a
    // prefix nor a pop.
    EXPECT_EQ((std::vector<std::string>{
                  "trim_set prefix=/interfaces/interface", "trim_free",  // parent created below the prefix
                  "trim_set prefix=/interfaces/interface/subinterfaces/subinterface",
                  "output_list_pop node=interface-configuration tree=root", "trim_free",
                  "trim_set prefix=/interfaces/interface", "output_list_pop node=interface-configuration tree=root",
                  "trim_free"}),
              trims);
    EXPECT_EQ(nullptr, s().trim_prefix());
    EXPECT_EQ("d", at(kEth + "/config/description"));
    EXPECT_EQ(0u, s().count((kSub + "/config/description").c_str()));
}

TEST_F(IfmgrRead, ADeletedEntryAddsTheInterfaceAndSubInterfaceWithTheNativeNode) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    Spec e = entry("Eth0/1/2");
    e.with_op(YFW_MAP_OP_DELETE);
    ASSERT_EQ(0u, run(kRoot, configurations({e})));
    const std::vector<std::string> adds = hosttest::add_paths();
    ASSERT_GE(adds.size(), 2u);
    // For a delete the adds carry the native node, where an ordinary read shows "-", and go to the
    // root tree with flags 0. Both the interface and the sub-interface are added although Eth0/1/2
    // has no index.
    EXPECT_EQ("add_path path=/interfaces/interface ns=openconfig-interfaces value=- node=interface-configuration "
              "list=1 flags=0x0 tree=root",
              adds[0]);
    EXPECT_EQ("add_path path=/interfaces/interface/subinterfaces/subinterface ns=openconfig-interfaces value=- "
              "node=interface-configuration list=1 flags=0x0 tree=root",
              adds[1]);
    EXPECT_TRUE(hosttest::journal_has("trim_set prefix=/interfaces/interface"));
    EXPECT_EQ(nullptr, s().trim_prefix());
}

// ------------------------------------------------------------ names and failures

TEST_F(IfmgrRead, AnOverLongNameIsCutInTheRequestStateOnlyAndTheKeyCarriesItWhole) {
    // The name has 3 + 247 = 250 characters, 50 more than the request state keeps.
    const std::string name = "Eth" + std::string(247, 'x');
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    ASSERT_EQ(0u, run(kRoot, configurations({entry(name)})));
    EXPECT_EQ(200u, std::strlen(s().state()->cur_ifname));
    EXPECT_EQ(0, std::strncmp(name.c_str(), s().state()->cur_ifname, 200));
    // The full 250 characters in the output show that the key and the name leaf are not taken from
    // cur_ifname.
    EXPECT_EQ(name, at("/interfaces/interface[name=" + name + "]/config/name"));
}

TEST_F(IfmgrRead, AnEntryWithoutNameKeyEndsTheReadUnsupported) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    // The nameless entry stands first, so the absence of Eth0/1/2 below proves that the error
    // ended the whole read and was not a skip.
    Spec nameless = N("interface-configuration", {N("active", "act"), N("description", "x")});
    EXPECT_EQ(YFW_MAP_ERR_UNSUPPORTED, run(kRoot, configurations({nameless, entry("Eth0/1/2")})));
    EXPECT_EQ(0u, s().count("/interfaces/interface"));
    // The hierarchy must be unwound on the error path too, or the depth would stay above 0.
    EXPECT_EQ(0u, s().hierarchy_depth());
}

TEST_F(IfmgrRead, ANameLeafWithoutValueIsRefused) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    // A marker value, which must still be there afterwards: the refusal comes before the request
    // state is touched.
    std::strcpy(s().state()->cur_ifname, "before");
    // The leaf handler is called directly with a bare node, which isolates its own check from the
    // list handler's.
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE,
              run(ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_interfacename,
                  N("interface-name")));
    EXPECT_TRUE(hosttest::log_has(0, "Data interface name does not exists"));
    EXPECT_STREQ("before", s().state()->cur_ifname);
    EXPECT_TRUE(hosttest::add_paths().empty());
}

TEST_F(IfmgrRead, AFailedAddIsNeverReportedAsSuccess) {
    start(YFW_MAP_OP_CODE_GET);
    // The failure hits the first call of this function, and the code 0x1234 must come back
    // unchanged. The handler keeps that first error while it goes on with the remaining leaves,
    // and the error then stops the defaults call and the walk to the next entry.
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x1234u, 1);  // the name key
    EXPECT_EQ(0x1234u, run(kRoot, configurations({entry("Eth0/1/2"), entry("Eth0/0/1")})));
    EXPECT_EQ("Eth0/1/2", at(kEth + "/config/name"));  // the later adds still ran
    EXPECT_FALSE(hosttest::journal_has("get_interface_defaults"));
    EXPECT_EQ(0u, s().count("/interfaces/interface[name=Eth0/0/1]"));  // the failure ended the read
}

TEST_F(IfmgrRead, AFailedTypeNamespaceDeclarationFailsTheEntry) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    yfwhost::fail("yfw_map_datatree_add_data_ns", 0x77u, 1);
    EXPECT_EQ(0x77u, run(kRoot, configurations({entry("Eth0/1/2")})));
    // The enabled leaf is still written, so the returned error does not mean an empty entry.
    EXPECT_EQ("true", at(kEth + "/config/enabled"));
}

TEST_F(IfmgrRead, AFailedSearchEndsTheEntryWithoutPrefix) {
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    // The search comes before the prefix is set. When it fails there is no prefix to release and
    // no leaf may be added, as the leaf would have no entry to go into.
    yfwhost::fail("yfw_map_search_or_add_list", 0x99u, 1);
    EXPECT_EQ(0x99u, run(kRoot, configurations({entry("Eth0/1/2")})));
    EXPECT_FALSE(hosttest::journal_has("trim_set"));
    EXPECT_TRUE(hosttest::add_paths().empty());
    EXPECT_EQ(nullptr, s().trim_prefix());
}

TEST_F(IfmgrRead, HandlersRefuseAMissingNodeOrTree) {
    using Fn = cfgreadtest::WalkFn;
    // The table mixes root, list and leaf handlers of both output trees, because each handler
    // checks its own arguments and cannot rely on its caller.
    const Fn fns[] = {
        ymap_qo_ocif_zarvokelqvifmgrcfg_list_lvla_interfaceconfigurations_interfaceconfiguration,
        ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_interfacename,
        ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_shutdown,
        ymap_qo_ocif_zarvokelqvifmgrcfg_man_leaf_lvla_interfaceconfigurations_interfaceconfiguration_shutdown,
        ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_description,
        ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_mtu_mtu,
        ymap_qo_ocif_zarvokelqvifmgrcfg_man_leaf_lvla_interfaceconfigurations_mtu_mtu,
        ymap_qo_oclacp_zarvokelqvifmgrcfg_list_lvla_interfaceconfigurations_interfaceconfiguration,
        ymap_qo_oclacp_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_interfacename,
        kRoot,
    };
    start(YFW_MAP_OP_CODE_GET);
    // A real leaf goes with the null tree, so that refusal can only be due to the tree.
    yfw_map_node *leaf = s().build(N("interface-name", "Eth0/1/2"));
    for (Fn fn : fns) {
        EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, fn(s().ctx(), nullptr, s().tree()));
        EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, fn(s().ctx(), leaf, nullptr));
    }
    // One error text for each refused call: 10 handlers with 2 calls each give 20.
    EXPECT_EQ(2 * (sizeof fns / sizeof fns[0]), hosttest::log_texts(0).size());
    EXPECT_TRUE(hosttest::log_has(0, "Invalid arguments passed!"));
    EXPECT_TRUE(hosttest::add_paths().empty());
}

}  // namespace
