// openconfig-interfaces, edit direction: the hand-written handlers called
// directly with request nodes built through the stand-in.  Interface entry
// and name key, configuration (enabled, mtu, type, name, the config
// container), state and counters.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "edit/oc_interfaces.h"
#include "edit_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/openconfig_interfaces_edit.h"
#include "ocifmgr/openconfig_lacp_edit.h"
#include "yfwhost/host.h"

using namespace yfwhost;
using namespace ocifedittest;

// Calls the openconfig-interfaces handlers one at a time and compares the native adds each one
// makes. The macro completes a handler's exported name from its short form. A test sets the
// operation with start, puts into the shared state what an earlier handler would have left there
// (interface name, sub-interface index, child count), builds one request node and makes the call.
// Operations 0 and 10 are reads, whose adds carry no request node; 1 and 2 are edits, whose adds
// may carry it and then show its tag. The last class repeats the handlers that make several adds
// with injected failures.
#define OQ(name) ymap_oq_ocif_openconfiginterfaces_##name

namespace {

constexpr const char *IFMGR = OCIF_NS_IFMGR_CFG;
constexpr const char *PFI = OCIF_NS_PFI_IM_OPER;
constexpr const char *STATSD = OCIF_NS_STATSD_OPER;
const char *IC = "/interface-configurations/interface-configuration";
const std::string ICP = "/interface-configurations/interface-configuration/";

std::string ic(const char *leaf) { return ICP + leaf; }

using Walker = uint32_t (*)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);
using ContHandler = uint32_t (*)(yfw_map_ctx *, yfw_map_node *, uint32_t, yfw_map_datatree *);

// ====================================================================== every handler checks its arguments

struct NamedWalker {
    const char *name;
    Walker fn;
};

// These handlers share one signature. The three container handlers also take a child count and are
// listed in the test itself. A handler entered here gets its null checks without further change,
// since the expected number of messages is computed from the size of the table.
const NamedWalker kLeafHandlers[] = {
    {"list interface", OQ(list_lvla_interfaces_interface)},
    {"name key", OQ(leaf_lvla_interfaces_interface_name)},
    {"config enabled", OQ(man_leaf_lvla_interfaces_config_enabled)},
    {"sub config enabled", OQ(man_leaf_lvlb_interfaces_config_enabled)},
    {"mtu", OQ(man_leaf_lvla_interfaces_config_mtu)},
    {"type", OQ(man_leaf_lvla_interfaces_config_type)},
    {"config name", OQ(leaf_lvla_interfaces_config_name)},
    {"sub config name", OQ(leaf_lvlb_interfaces_config_name)},
    {"state enabled", OQ(man_leaf_lvla_interfaces_state_enabled)},
    {"sub state enabled", OQ(man_leaf_lvlb_interfaces_state_enabled)},
    {"state ifindex", OQ(man_leaf_lvla_interfaces_state_ifindex)},
    {"sub state ifindex", OQ(leaf_lvlb_interfaces_state_ifindex)},
    {"admin", OQ(man_leaf_lvla_interfaces_state_adminstatus)},
    {"sub admin", OQ(man_leaf_lvlb_interfaces_state_adminstatus)},
    {"oper", OQ(man_leaf_lvla_interfaces_state_operstatus)},
    {"sub oper", OQ(man_leaf_lvlb_interfaces_state_operstatus)},
    {"in-unicast man", OQ(man_leaf_lvla_interfaces_counters_inunicastpkts)},
    {"out-discards man", OQ(man_leaf_lvla_interfaces_counters_outdiscards)},
    {"oc2 indiscards", oc2_qv_indiscards},
    {"oc2 outdiscards", oc2_qv_outdiscards},
    {"oc2 sub indiscards", oc2_qv_sub_indiscards},
    {"oc2 subinunicast", oc2_qv_subinunicast},
    {"oc2 sub outunicast", oc2_qv_subinterface_outunicast},
    {"oc2 inunicast", oc2_qv_inunicast},
    {"oc2 outunicast", oc2_qv_outunicast},
    {"list subinterface", OQ(list_lvla_interfaces_subinterfaces_subinterface)},
    {"index key", OQ(leaf_lvla_interfaces_subinterface_index)},
    {"config index", OQ(leaf_lvla_interfaces_config_index)},
    {"check index data", OQ(subinterface_check_index_data)},
    {"interface hub", OQ(lvla_interfaces_interface_parse_augments)},
    {"subinterface hub", OQ(lvla_interfaces_subinterfaces_subinterface_parse_augments)},
};

class IfEditArgs : public EditTest {};

TEST_F(IfEditArgs, EveryHandlerRefusesAMissingNodeOrTreeWithoutEnd) {
    const ContHandler conts[] = {OQ(cont_lvla_interfaces_interface_config), OQ(cont_lvla_interfaces_interface_state),
                                 OQ(cont_lvla_interfaces_subinterface_state)};
    for (uint32_t op : {0u, 1u, 2u, 10u}) {
        start(op);
        // Tracing is switched on so that the search for End records below has something to look
        // at: a handler that refuses its arguments must return before it writes its closing
        // record.
        set_lstrace(ctx(), true);
        yfw_map_node *n = build(N("x", "v"));
        for (const auto &h : kLeafHandlers) {
            SCOPED_TRACE(h.name);
            // Only the journal is cleared between handlers, so the check for adds concerns the
            // handler at hand. The messages are left to add up, because they are counted once
            // after both loops.
            journal_clear();
            EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, h.fn(ctx(), nullptr, tree()));
            EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, h.fn(ctx(), n, nullptr));
            EXPECT_TRUE(adds().empty());
        }
        for (ContHandler c : conts) {
            EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, c(ctx(), nullptr, 0, tree()));
            EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, c(ctx(), n, 0, nullptr));
        }
        size_t ends = 0;
        for (const auto &r : trace_records())
            if (r.find(",End") != std::string::npos) ++ends;
        EXPECT_EQ(0u, ends);
        // Two refusals for each of 31 + 3 handlers make 68 messages for one operation. start
        // begins a new count for the next.
        EXPECT_EQ(2u * (std::size(kLeafHandlers) + std::size(conts)), error_count("Invalid arguments passed!"));
        // All calls share this node. A refused call must not have marked it with an operation, as
        // the enabled handler does when it accepts the value true in an edit.
        EXPECT_EQ(n->op, 0u);
    }
}

// ====================================================================== interface list handler

class IfListHandler : public EditTest {
protected:
    uint32_t call(yfw_map_node *e) { return OQ(list_lvla_interfaces_interface)(ctx(), e, tree()); }
};

TEST_F(IfListHandler, EditRecordsTheEntryAndOpensTheNativeEntryWithoutRequestNode) {
    // Stands for an index left over from an earlier entry. The handler has to reset it, or a name
    // composed later for this interface would end in .7.
    set_subif_index("7");
    yfw_map_node *e = build(N("interface", {N("name", "Eth0/1/2"), N("config", {N("mtu", "1500")})}));
    ASSERT_EQ(0u, call(e));
    EXPECT_STREQ("Eth0/1/2", st()->cur_ifname);
    EXPECT_STREQ("", st()->subif_index);
    EXPECT_EQ(0u, st()->index_present);
    // name and config make 2. The count is kept in the state for the name key handler, which looks
    // at it together with index_present.
    EXPECT_EQ(2u, st()->if_child_count);
    // A plain edit opens the native entry without the request node; only a deletion hands the node
    // on.
    EXPECT_EQ(std::vector<std::string>{add_line(IC, IFMGR, nullptr, nullptr, 1)}, adds());
}

TEST_F(IfListHandler, DeletionCarriesTheEntryAndRemembersItsOperation) {
    start(2);
    yfw_map_node *e = build(N("interface", {N("name", "Eth0/1/2")}).with_op(YFW_MAP_OP_DELETE));
    ASSERT_EQ(0u, call(e));
    EXPECT_EQ(std::vector<std::string>{add_line(IC, IFMGR, nullptr, "interface", 1)}, adds());
    // The entry's operation is also kept in the state, besides travelling with the node in the
    // add.
    EXPECT_EQ(YFW_MAP_OP_DELETE, st()->deleted_if_op);
}

// A name and one sub-interface asked for by index want nothing of the parent, so a read makes no
// add. A third child, here config, brings the parent entry back, and an edit opens it even with
// the two children alone.
TEST_F(IfListHandler, ReadOfOneSubInterfaceByIndexLeavesTheParentEntryToTheSubInterface) {
    struct Case {
        uint32_t op_code;
        bool third_child;
        bool expect_ic;
    } cases[] = {{0, false, false}, {10, false, false}, {0, true, true}, {2, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.op_code) + (c.third_child ? " with config" : ""));
        start(c.op_code);
        Spec entry = N("interface", {N("name", "Eth0/1/3"),
                                     N("subinterfaces", {N("subinterface", {N("index", "10")})})});
        if (c.third_child) entry.kids.push_back(N("config"));
        ASSERT_EQ(0u, call(build(entry)));
        // The flag is set in all four cases, the edit included, so it does not suppress the parent
        // entry by itself.
        EXPECT_EQ(1u, st()->index_present);
        EXPECT_EQ(c.expect_ic ? 1u : 0u, adds().size());
    }
}

TEST_F(IfListHandler, ChildCountSaturatesAndLongNamesAreCutAt200) {
    start(0);
    Spec entry = N("interface");
    entry.kids.push_back(N("name", std::string(250, 'a').c_str()));
    // With the name this makes 300 children, and the count must stop at 255. If it wrapped at 256,
    // it would read 44 here, and 258 children would read 2, the count that goes with a request for
    // a single sub-interface.
    for (int i = 0; i < 299; ++i) entry.kids.push_back(N("config"));
    ASSERT_EQ(0u, call(build(entry)));
    EXPECT_EQ(255u, st()->if_child_count);
    // 250 letters go in and 200 are kept. The cut is not an error: the call has returned 0.
    EXPECT_EQ(std::string(200, 'a'), std::string(st()->cur_ifname));
}

TEST_F(IfListHandler, AnEntryThatNamesNoInterfaceClearsTheNameOfTheLastOne) {
    start(0);
    // An empty entry, one without a name leaf and one whose name has no value must each leave an
    // empty name. Otherwise the handlers that follow would work on Eth0/1/2 from the call before.
    for (const Spec &entry : {N("interface"), N("interface", {N("config")}), N("interface", {N("name")})}) {
        set_ifname("Eth0/1/2");
        ASSERT_EQ(0u, call(build(entry)));
        EXPECT_STREQ("", st()->cur_ifname);
    }
}

TEST_F(IfListHandler, AnEditKeyWithoutValueIsRefusedBeforeAnythingIsAdded) {
    for (uint32_t op_code : {1u, 2u}) {
        // The entry's own operation makes no difference: a deletion with an empty key is refused
        // just like a write. start runs for each pair, so one message is expected every time.
        for (uint32_t op : {YFW_MAP_OP_NONE, YFW_MAP_OP_DELETE}) {
            start(op_code);
            yfw_map_node *e = build(N("interface", {N("name"), N("config")}).with_op(op));
            EXPECT_EQ(YFW_MAP_ERR_LIST_KEY, call(e));
            EXPECT_STREQ("name", st()->error_subject);
            EXPECT_EQ(1u, error_count("Empty list key specified."));
            EXPECT_TRUE(adds().empty());
        }
    }
}

TEST_F(IfListHandler, AKeylessDeletionIsRefusedExceptInTheRootsOwnExpansion) {
    // An entry that has children but no name among them counts as keyless just as an empty one
    // does, and DELETE and REMOVE are treated alike.
    for (const Spec &entry : {N("interface").with_op(YFW_MAP_OP_DELETE),
                              N("interface", {N("config")}).with_op(YFW_MAP_OP_REMOVE)}) {
        start(2);
        EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, call(build(entry)));
        EXPECT_EQ(1u, error_count("No keys specified with a list node."));
        EXPECT_TRUE(adds().empty());
    }
    // Deleting "/interfaces" expands the root: the whole native list goes.
    start(2);
    // This mark is what sets the root's expansion apart from a keyless entry in the request. The
    // handler is then given the node being expanded, so the add shows the tag interfaces and not
    // interface.
    st()->expand_all = YFW_MAP_EXPAND_ALL;
    ASSERT_EQ(0u, call(build(N("interfaces").with_op(YFW_MAP_OP_REMOVE))));
    EXPECT_EQ(std::vector<std::string>{add_line(IC, IFMGR, nullptr, "interfaces", 1)}, adds());
    // A keyless read is a filter on every interface.
    start(0);
    ASSERT_EQ(0u, call(build(N("interface", {N("config")}))));
    EXPECT_EQ(1u, adds().size());
}

TEST_F(IfListHandler, MalformedEntriesAreRefused) {
    start(0);
    yfw_map_node *e = build(N("interface", {N("name", "Eth0/1/2"), N("config")}));
    // Children are read in order, and the name taken from the first is not withdrawn when the
    // second is refused. After a failed call the state can therefore still hold the name of the
    // refused entry.
    e->children[1].tag = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, call(e));
    EXPECT_EQ(1u, error_count("No Tag is available!"));
    EXPECT_STREQ("Eth0/1/2", st()->cur_ifname);  // set by the child before it

    yfw_map_node *f = build(N("interface", {N("name", "Eth0/1/2")}));
    // The node still counts one child while the array is gone. That is an error, unlike an entry
    // whose child count is 0.
    f->children = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, call(f));
    EXPECT_EQ(1u, error_count("Failed to get subtrees!"));
    // The children are looked through before the native entry is opened, so neither malformed
    // entry leaves an add behind.
    EXPECT_TRUE(adds().empty());
}

TEST_F(IfListHandler, AFailedAddIsReturned) {
    // fail takes the function, the status it shall return and the number of calls to fail. One is
    // enough here, as the handler opens a single path.
    fail("yfw_map_datatree_add_path_flagged", 0x1234u, 1);
    EXPECT_EQ(0x1234u, call(build(N("interface", {N("name", "Eth0/1/2")}))));
}

// ====================================================================== name key handler

class NameKey : public EditTest {
protected:
    uint32_t call(yfw_map_node *n) { return OQ(leaf_lvla_interfaces_interface_name)(ctx(), n, tree()); }
};

TEST_F(NameKey, ReadFiltersOnNameAndActiveWithoutRequestNode) {
    start(0);
    ASSERT_EQ(0u, call(build(N("name", "Eth0/1/2"))));
    // The name given becomes a filter on interface-name. active is asked for with the fixed value
    // act, the same value that an edit writes.
    EXPECT_EQ((std::vector<std::string>{add_line(ic("interface-name").c_str(), IFMGR, "Eth0/1/2", nullptr),
                                        add_line(ic("active").c_str(), IFMGR, "act", nullptr)}),
              adds());
    // An entry asking for one sub-interface by index: nothing of the parent.
    journal_clear();
    st()->index_present = 1;
    st()->if_child_count = 2;
    ASSERT_EQ(0u, call(build(N("name", "Eth0/1/3"))));
    EXPECT_TRUE(adds().empty());
}

TEST_F(NameKey, EditGivesTheKeysAndMarksVirtualInterfaces) {
    struct Case {
        const char *name;
        bool is_virtual;
    } cases[] = {{"Eth0/1/2", false}, {"Bundle-Ether5", true}, {"Loopback5", true}, {"Bundle-Ether1", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(1);
        ASSERT_EQ(0u, call(build(N("name", c.name))));
        std::vector<std::string> want = {add_line(ic("interface-name").c_str(), IFMGR, c.name, "name"),
                                         add_line(ic("active").c_str(), IFMGR, "act", "name")};
        // interface-virtual comes after the two keys and has no value. Bundle-Ether and Loopback
        // names get it; Eth0/1/2 does not.
        if (c.is_virtual) want.push_back(add_line(ic("interface-virtual").c_str(), IFMGR, nullptr, "name"));
        EXPECT_EQ(want, adds());
    }
}

TEST_F(NameKey, DeletedEntryInItsExpansionCarriesTheEntry) {
    start(2);
    // In an expansion the handler gets the node being expanded and not a name leaf. There is no
    // name to take from it, so interface-name goes out without a value, and both adds carry the
    // node on which the removal is marked.
    ASSERT_EQ(0u, call(build(N("interfaces").with_op(YFW_MAP_OP_REMOVE))));
    EXPECT_EQ((std::vector<std::string>{add_line(ic("interface-name").c_str(), IFMGR, nullptr, "interfaces"),
                                        add_line(ic("active").c_str(), IFMGR, "act", "interfaces")}),
              adds());
}

// A deletion names the native entry it was created as: its active key is
// "act" (never the interface name), from the interface key handler and from
// the LACP interface key handler alike.
TEST_F(NameKey, ADeletionKeysTheNativeEntryWithActiveActInBothMappings) {
    const struct {
        const char *mapping;
        Walker key_handler;
    } handlers[] = {{"interfaces", OQ(leaf_lvla_interfaces_interface_name)},
                    {"lacp", ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_interface_name}};
    for (const auto &h : handlers) {
        // On a leaf that is itself deleted, a missing value is passed on as null. Without an
        // operation on the leaf, the same gap is an error in an edit.
        for (const char *value : {"Eth0/1/2", static_cast<const char *>(nullptr)}) {
            SCOPED_TRACE(std::string(h.mapping) + " " + (value != nullptr ? value : "(no value)"));
            start(2);
            yfw_map_node *n = build(value != nullptr ? N("name", value) : N("name"));
            n->op = YFW_MAP_OP_DELETE;
            ASSERT_EQ(0u, h.key_handler(ctx(), n, tree()));
            EXPECT_EQ((std::vector<std::string>{add_line(ic("interface-name").c_str(), IFMGR, value, "name"),
                                                add_line(ic("active").c_str(), IFMGR, "act", "name")}),
                      adds());
        }
    }
}

TEST_F(NameKey, EditKeyWithoutValueNeverReachesTheVirtualTest) {
    for (uint32_t op_code : {1u, 2u}) {
        start(op_code);
        EXPECT_EQ(YFW_MAP_ERR_LIST_KEY, call(build(N("name"))));
        EXPECT_STREQ("name", st()->error_subject);
        EXPECT_TRUE(adds().empty());
        // The virtual test looks the interface up by its name, so a missing value has to be caught
        // first. Neither the lookup nor an add may show in the journal.
        EXPECT_TRUE(journal_grep("imc_interface_find").empty());
    }
}

// ====================================================================== enabled

TEST_F(EditTest, ReadFilterEnabledIsABareSelectionOfShutdownWhateverItsValue) {
    // The state handler of the sub-interface is in this list but that of the interface is not,
    // because the latter makes no add in a read.
    const Walker handlers[] = {OQ(man_leaf_lvla_interfaces_config_enabled), OQ(man_leaf_lvlb_interfaces_config_enabled),
                               OQ(man_leaf_lvlb_interfaces_state_enabled)};
    for (Walker h : handlers) {
        for (uint32_t op_code : {0u, 10u}) {
            // The native leaf has the opposite sense: shutdown is present for false and absent for
            // true. A filter on true would have no native node to match, so the value is dropped
            // and the leaf is asked for bare.
            for (const char *value : {"true", "false", static_cast<const char *>(nullptr)}) {
                start(op_code);
                ASSERT_EQ(0u, h(ctx(), build(N("enabled", value)), tree()));
                EXPECT_EQ(std::vector<std::string>{add_line(ic("shutdown").c_str(), IFMGR, nullptr, nullptr, 0, 1)},
                          adds());
            }
        }
    }
}

TEST_F(EditTest, EditOfEnabledWritesOrRemovesShutdown) {
    const Walker handlers[] = {OQ(man_leaf_lvla_interfaces_config_enabled), OQ(man_leaf_lvlb_interfaces_config_enabled)};
    // One line serves true, false and a deletion, because the add is the same for all three. What
    // differs is the operation on the node it carries.
    const std::string shutdown = add_line(ic("shutdown").c_str(), IFMGR, nullptr, "enabled", 0, 1);
    for (Walker h : handlers) {
        start(2);
        yfw_map_node *t = build(N("enabled", "true"));
        ASSERT_EQ(0u, h(ctx(), t, tree()));
        // The handler uses REMOVE and not DELETE. In NETCONF, removing data that does not exist is
        // no error, so an interface without shutdown can be enabled again. The flag has to be set
        // along with the operation.
        EXPECT_EQ(YFW_MAP_OP_REMOVE, t->op);
        EXPECT_TRUE(t->flags & YFW_MAP_NF_OP_SET);
        EXPECT_EQ(std::vector<std::string>{shutdown}, adds());
        // The leaf must be in the native tree even for true: the removal is expressed by a node
        // that carries the operation, not by leaving the node out.
        EXPECT_TRUE(s->find("/interface-configurations/interface-configuration/shutdown") != nullptr);

        start(2);
        yfw_map_node *f = build(N("enabled", "false"));
        ASSERT_EQ(0u, h(ctx(), f, tree()));
        // false is a plain write, so the node keeps operation 0.
        EXPECT_EQ(0u, f->op);
        EXPECT_EQ(std::vector<std::string>{shutdown}, adds());

        start(2);
        yfw_map_node *d = build(N("enabled", "false").with_op(YFW_MAP_OP_DELETE));
        ASSERT_EQ(0u, h(ctx(), d, tree()));
        // The value false does not turn the deletion into a write: an operation that the request
        // put on the node is kept.
        EXPECT_EQ(YFW_MAP_OP_DELETE, d->op);
        EXPECT_EQ(std::vector<std::string>{shutdown}, adds());

        // Only the exact words true and false are accepted in an edit. Upper case, empty text and
        // a missing value are refused before any add.
        for (const char *bad : {"yes", "TRUE", "", static_cast<const char *>(nullptr)}) {
            start(1);
            EXPECT_EQ(YFW_MAP_ERR_UNSUPPORTED, h(ctx(), build(N("enabled", bad)), tree()));
            EXPECT_EQ(1u, error_count("Invalid input"));
            EXPECT_STREQ("enabled", st()->error_subject);
            EXPECT_TRUE(adds().empty());
        }
    }
}

// ====================================================================== mtu

class Mtu : public EditTest {
protected:
    uint32_t call(yfw_map_node *n) { return OQ(man_leaf_lvla_interfaces_config_mtu)(ctx(), n, tree()); }
    // The expected adds in the order the handler makes them: the container, the list entry, its
    // owner, then the value. All four carry the same node, or none in a read.
    static std::vector<std::string> lines(const char *owner, const char *mtu, const char *node) {
        return {add_line(ic("mtus").c_str(), IFMGR, nullptr, node), add_line(ic("mtus/mtu").c_str(), IFMGR, nullptr, node),
                add_line(ic("mtus/mtu/owner").c_str(), IFMGR, owner, node),
                add_line(ic("mtus/mtu/mtu").c_str(), IFMGR, mtu, node)};
    }
};

TEST_F(Mtu, OwnerIsTheNameUpToItsFirstDigit) {
    // Eth0/1/2 gives Eth, and Bundle-Ether1.100 gives Bundle-Ether. A name without a digit is the
    // owner as a whole. One that begins with a digit gives an empty owner, which is still a value
    // and not null.
    struct Case {
        const char *ifname;
        const char *owner;
    } cases[] = {{"Eth0/1/2", "Eth"}, {"Bundle-Ether1.100", "Bundle-Ether"}, {"Loopback", "Loopback"}, {"0x", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ifname);
        start(2);
        // The owner comes from the interface name in the state and not from the request node. It
        // has to be set after start, which clears it.
        set_ifname(c.ifname);
        ASSERT_EQ(0u, call(build(N("mtu", "9000"))));
        EXPECT_EQ(lines(c.owner, "9000", "mtu"), adds());
    }
}

TEST_F(Mtu, ReadsPassNoRequestNodeAndDeletionsNoValue) {
    start(10);
    set_ifname("Eth0/1/2");
    ASSERT_EQ(0u, call(build(N("mtu", "1500"))));
    EXPECT_EQ(lines("Eth", "1500", nullptr), adds());

    start(0);
    ASSERT_EQ(0u, call(build(N("mtu"))));  // no interface named: every owner
    EXPECT_EQ(lines(nullptr, nullptr, nullptr), adds());

    start(2);
    set_ifname("Eth0/1/2");
    ASSERT_EQ(0u, call(build(N("mtu", "1500").with_op(YFW_MAP_OP_DELETE))));
    // The owner still goes out with a deletion, as it tells which mtu entry is meant. Only the mtu
    // value is dropped.
    EXPECT_EQ(lines("Eth", nullptr, "mtu"), adds());
}

TEST_F(Mtu, AnOwnerLongerThanTheNativeFieldIsRefused) {
    start(2);
    // The digit ends the owner and is not part of it, so the two names of this test give owners of
    // 64 and 63 letters. 63 is accepted. 64 is refused and not shortened, since a shortened owner
    // would name a different entry.
    set_ifname((std::string(64, 'a') + "0").c_str());
    EXPECT_EQ(YFW_MAP_ERR_UNSUPPORTED, call(build(N("mtu", "1500"))));
    EXPECT_TRUE(adds().empty());
    set_ifname((std::string(63, 'a') + "0").c_str());
    EXPECT_EQ(0u, call(build(N("mtu", "1500"))));
}

TEST_F(Mtu, AFailureOfAnEarlierAddIsReturnedAndTheLaterAddsAreStillMade) {
    // Only the first of the four adds fails: the entry is incomplete, so the
    // handler must not report success.
    start(2);
    set_ifname("Eth0/1/2");
    fail("yfw_map_datatree_add_path_flagged", 0x77u, 1);
    EXPECT_EQ(0x77u, call(build(N("mtu", "1500"))));
    std::vector<std::string> want = lines("Eth", "1500", "mtu");
    // A failed add is journalled too, with the fault at the end of its line. The comparison
    // therefore shows both that the first add failed and that the other three were still made.
    want[0] += " fault=0x77";
    EXPECT_EQ(want, adds());
    // The first three fail, the last succeeds: still the failure.
    start(2);
    set_ifname("Eth0/1/2");
    fail("yfw_map_datatree_add_path_flagged", 0x77u, 3);
    // Catches a handler that returns the status of its last add: that one succeeds here, although
    // three before it failed.
    EXPECT_EQ(0x77u, call(build(N("mtu", "1500"))));
    EXPECT_EQ(4u, adds().size());
    // Every add fails.
    start(2);
    set_ifname("Eth0/1/2");
    fail("yfw_map_datatree_add_path_flagged", 0x77u, 4);
    EXPECT_EQ(0x77u, call(build(N("mtu", "1500"))));
}

// ====================================================================== type and the config container

TEST_F(EditTest, TypeIsValidatedAndWrittenNowhere) {
    // The type has to fit the interface name: ieee8023adLag is accepted for Bundle-Ether5 and
    // refused for Eth0/1/2. An edit without a value passes for Eth0/1/2 but not for Eth9/9/9,
    // where only a read or a deletion may leave it out. The namespace of the identity is checked
    // in a read as well.
    struct Case {
        uint32_t op_code;
        const char *ifname;
        const char *value;
        const char *id_ns;
        uint32_t op;
        uint32_t status;
        const char *error;
    } cases[] = {
        {2, "Eth0/1/2", "ethernetCsmacd", OCIF_NS_IANA_IF_TYPE, 0, 0, nullptr},
        {2, "Eth0/1/2", "ieee8023adLag", OCIF_NS_IANA_IF_TYPE, 0, YFW_MAP_ERR_UNSUPPORTED, nullptr},
        {2, "Bundle-Ether5", "ieee8023adLag", OCIF_NS_IANA_IF_TYPE, 0, 0, nullptr},
        {0, "Eth0/1/2", "ethernetCsmacd", "urn:other", 0, YFW_MAP_ERR_UNSUPPORTED, "Identityref node validation failed!"},
        {2, "Eth0/1/2", nullptr, nullptr, 0, 0, nullptr},
        {2, "Eth9/9/9", nullptr, nullptr, 0, YFW_MAP_ERR_UNSUPPORTED, "Interface type is a mandatory attribute"},
        {2, "Eth9/9/9", nullptr, nullptr, YFW_MAP_OP_DELETE, 0, nullptr},
        {0, "Eth9/9/9", nullptr, nullptr, 0, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ifname) + " " + (c.value ? c.value : "-"));
        start(c.op_code);
        set_ifname(c.ifname);
        // A null value gives a type leaf without a value. The identity namespace is attached only
        // where the case names one.
        Spec sp = N("type", c.value).with_op(c.op);
        if (c.id_ns) sp.with_id_ns(c.id_ns);
        EXPECT_EQ(c.status, OQ(man_leaf_lvla_interfaces_config_type)(ctx(), build(sp), tree()));
        if (c.error) {
            EXPECT_EQ(1u, error_count(c.error));
        }
        if (c.id_ns && std::strcmp(c.id_ns, "urn:other") == 0) {
            EXPECT_STREQ("type", st()->error_subject);
        }
        // A valid type makes no add either: the handler checks it and passes nothing on.
        EXPECT_TRUE(adds().empty());
    }
}

TEST_F(EditTest, ConfigContainerRequiresATypedTypeInAnEditThatIsNotADeletion) {
    // One type child with a value is enough, wherever it stands. An empty type in front of it does
    // no harm, but an empty type alone does not count. Reads and deletions need no type.
    struct Case {
        uint32_t op_code;
        uint32_t op;
        Spec config;
        uint32_t status;
    } cases[] = {
        {2, 0, N("config", {N("mtu", "1500")}), YFW_MAP_ERR_NO_SUBTREE},
        {1, 0, N("config"), YFW_MAP_ERR_NO_SUBTREE},
        {2, 0, N("config", {N("type"), N("mtu", "1500")}), YFW_MAP_ERR_NO_SUBTREE},
        {2, 0, N("config", {N("type"), N("type", "ethernetCsmacd")}), 0},
        {2, 0, N("config", {N("mtu", "1500"), N("type", "ethernetCsmacd")}), 0},
        {2, YFW_MAP_OP_DELETE, N("config"), 0},
        {0, 0, N("config", {N("mtu")}), 0},
        {10, 0, N("config"), 0},
    };
    for (const Case &c : cases) {
        start(c.op_code);
        // The case is const, so the operation is set on a copy of its spec.
        yfw_map_node *n = build(Spec(c.config).with_op(c.op));
        EXPECT_EQ(c.status, OQ(cont_lvla_interfaces_interface_config)(ctx(), n, n->child_count, tree()));
        EXPECT_EQ(c.status ? 1u : 0u, error_count("Type is a Mandatory Arugment as Interface is Being Created"));
        EXPECT_TRUE(adds().empty());
    }
    start(0);
    yfw_map_node *n = build(N("config", {N("mtu"), N("type", "x")}));
    // Operation 0 asks for no type, yet the children are still looked through. The first one has
    // no tag, and that ends the call before the type behind it is reached.
    n->children[0].tag = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, OQ(cont_lvla_interfaces_interface_config)(ctx(), n, 2, tree()));
    EXPECT_EQ(1u, error_count("No Tag is available!"));
    n->children = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, OQ(cont_lvla_interfaces_interface_config)(ctx(), n, 2, tree()));
    EXPECT_EQ(1u, error_count("Failed to get subtrees!"));
}

TEST_F(EditTest, ConfigNameFiltersAndWritesButIsNeverDeletedOnItsOwn) {
    for (Walker h : {OQ(leaf_lvla_interfaces_config_name), OQ(leaf_lvlb_interfaces_config_name)}) {
        start(0);
        ASSERT_EQ(0u, h(ctx(), build(N("name", "Eth0/1/2")), tree()));
        EXPECT_EQ(std::vector<std::string>{add_line(ic("interface-name").c_str(), IFMGR, "Eth0/1/2", nullptr)}, adds());
        start(2);
        ASSERT_EQ(0u, h(ctx(), build(N("name", "Eth0/1/2")), tree()));
        EXPECT_EQ(std::vector<std::string>{add_line(ic("interface-name").c_str(), IFMGR, "Eth0/1/2", "name")}, adds());
        // interface-name keys the native entry, so handing the deletion on would reach beyond this
        // one leaf. The handler returns success without an add instead.
        for (uint32_t op : {YFW_MAP_OP_DELETE, YFW_MAP_OP_REMOVE}) {
            start(2);
            ASSERT_EQ(0u, h(ctx(), build(N("name", "Eth0/1/2").with_op(op)), tree()));
            EXPECT_TRUE(adds().empty());
        }
    }
}

// ====================================================================== state and counters

TEST_F(EditTest, InterfaceStateOpensBothOperationalEntries) {
    start(10);
    set_ifname("Eth0/1/2");
    yfw_map_node *n = build(N("state", {N("mtu")}));
    ASSERT_EQ(0u, OQ(cont_lvla_interfaces_interface_state)(ctx(), n, 1, tree()));
    // Interface state is drawn from two native lists, so two entries are opened, each followed at
    // once by its own key. The name comes from the state, not from the request node.
    const std::vector<std::string> want = {
        add_line("/interfaces/interface-qv/interface", PFI, nullptr, nullptr, 1),
        add_line("/interfaces/interface-qv/interface/interface-name", PFI, "Eth0/1/2", nullptr, 1),
        add_line("/infra-statistics/interfaces/interface", STATSD, nullptr, nullptr, 1),
        add_line("/infra-statistics/interfaces/interface/interface-name", STATSD, "Eth0/1/2", nullptr, 0)};
    EXPECT_EQ(want, adds());
    // No interface named: the keys select every interface.
    start(10);
    // start has cleared the recorded name, so both keys go out with null. The order of the four
    // adds stays the same, which is why the keys are found at 1 and 3.
    ASSERT_EQ(0u, OQ(cont_lvla_interfaces_interface_state)(ctx(), n, 1, tree()));
    EXPECT_EQ(add_line("/interfaces/interface-qv/interface/interface-name", PFI, nullptr, nullptr, 1), adds()[1]);
    EXPECT_EQ(add_line("/infra-statistics/interfaces/interface/interface-name", STATSD, nullptr, nullptr, 0),
              adds()[3]);
}

TEST_F(EditTest, SubInterfaceStateKeysTheEntryByTheComposedName) {
    // The key is the name, a dot and the index: Bundle-Ether1 with 5 gives Bundle-Ether1.5. An
    // index of 0 or none means the interface itself and adds no suffix. Without an interface name
    // the key is null even if an index is set.
    struct Case {
        const char *ifname;
        const char *index;
        const char *key;
        uint32_t status;
    } cases[] = {
        {"Bundle-Ether1", "5", "Bundle-Ether1.5", 0},
        {"Bundle-Ether1", "0", "Bundle-Ether1", 0},
        {"Bundle-Ether1", "", "Bundle-Ether1", 0},
        {"Bundle-Ether1", "4294967295", "Bundle-Ether1.4294967295", 0},
        {"", "5", nullptr, 0},
        {"", "", nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ifname) + "." + c.index);
        start(10);
        set_ifname(c.ifname);
        set_subif_index(c.index);
        yfw_map_node *n = build(N("state"));
        ASSERT_EQ(c.status, OQ(cont_lvla_interfaces_subinterface_state)(ctx(), n, 0, tree()));
        // Two adds and not four: for a sub-interface the handler opens only the first of the two
        // lists that interface state uses.
        EXPECT_EQ((std::vector<std::string>{
                      add_line("/interfaces/interface-qv/interface", PFI, nullptr, nullptr, 1),
                      add_line("/interfaces/interface-qv/interface/interface-name", PFI, c.key, nullptr, 1)}),
                  adds());
    }
    // A composed name that does not fit the native field is refused, not cut.
    start(10);
    // 62 letters, the dot and 12 make 65 characters. Cut to 64, the name would end in .1 and mean
    // another sub-interface.
    set_ifname(std::string(62, 'a').c_str());
    set_subif_index("12");
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, OQ(cont_lvla_interfaces_subinterface_state)(ctx(), build(N("state")), 0, tree()));
    EXPECT_EQ(1u, error_count("subinterfaces name length is greater than MAX"));
    EXPECT_TRUE(adds().empty());
}

TEST_F(EditTest, StateLeavesNameNativeLeavesInReadsOnly) {
    struct Case {
        const char *name;
        Walker fn;
        const char *value;        // the filter's value
        const char *path;         // none: nothing in any request
        // if-index carries the filter's value, so 4 is matched natively. Admin and oper status
        // both ask for the one native state leaf, and UP or DOWN is left out.
        const char *added_value;  // the value the read carries
    } cases[] = {
        {"state enabled", OQ(man_leaf_lvla_interfaces_state_enabled), "true", nullptr, nullptr},
        {"state enabled false", OQ(man_leaf_lvla_interfaces_state_enabled), "false", nullptr, nullptr},
        {"ifindex", OQ(man_leaf_lvla_interfaces_state_ifindex), "4", "/interfaces/interface-qv/interface/if-index", "4"},
        {"sub ifindex", OQ(leaf_lvlb_interfaces_state_ifindex), nullptr, "/interfaces/interface-qv/interface/if-index",
         nullptr},
        {"admin", OQ(man_leaf_lvla_interfaces_state_adminstatus), "UP", "/interfaces/interface-qv/interface/state",
         nullptr},
        {"sub admin", OQ(man_leaf_lvlb_interfaces_state_adminstatus), nullptr,
         "/interfaces/interface-qv/interface/state", nullptr},
        {"oper", OQ(man_leaf_lvla_interfaces_state_operstatus), "DOWN", "/interfaces/interface-qv/interface/state",
         nullptr},
        {"sub oper", OQ(man_leaf_lvlb_interfaces_state_operstatus), "UP", "/interfaces/interface-qv/interface/state",
         nullptr},
        {"in-unicast man", OQ(man_leaf_lvla_interfaces_counters_inunicastpkts), "1", nullptr, nullptr},
        {"out-discards man", OQ(man_leaf_lvla_interfaces_counters_outdiscards), "1", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(10);
        // The node is simply tagged leaf, since the native path is fixed in each handler and does
        // not depend on the tag.
        ASSERT_EQ(0u, c.fn(ctx(), build(N("leaf", c.value)), tree()));
        if (c.path) {
            EXPECT_EQ(std::vector<std::string>{add_line(c.path, PFI, c.added_value, nullptr)}, adds());
        } else {
            EXPECT_TRUE(adds().empty());
        }
        // State cannot be written, but these handlers do not refuse an edit: they return 0 and add
        // nothing.
        for (uint32_t op_code : {1u, 2u}) {
            start(op_code);
            ASSERT_EQ(0u, c.fn(ctx(), build(N("leaf", c.value)), tree()));
            EXPECT_TRUE(adds().empty());
        }
    }
}

TEST_F(EditTest, CounterFanOutsNameEveryNativeCounterBare) {
    // Each published counter is spread over two or three native ones. A filter value such as 12
    // fits none of them alone, so it is dropped and each native counter is asked for bare.
    struct Case {
        const char *name;
        Walker fn;
        std::vector<const char *> leaves;
    } cases[] = {
        {"indiscards", oc2_qv_indiscards, {"input-drops", "input-queue-drops"}},
        {"outdiscards", oc2_qv_outdiscards, {"output-drops", "output-queue-drops"}},
        {"sub indiscards", oc2_qv_sub_indiscards, {"input-drops", "input-queue-drops"}},
        {"subinunicast", oc2_qv_subinunicast,
         {"packets-received", "multicast-packets-received", "broadcast-packets-received"}},
        {"sub outunicast", oc2_qv_subinterface_outunicast,
         {"packets-sent", "multicast-packets-sent", "broadcast-packets-sent"}},
        {"inunicast", oc2_qv_inunicast, {"packets-received", "multicast-packets-received", "broadcast-packets-received"}},
        {"outunicast", oc2_qv_outunicast, {"packets-sent", "multicast-packets-sent", "broadcast-packets-sent"}},
    };
    // Interface and sub-interface counters share this container. Which of the two is meant depends
    // on the entry that the state container handler opened and keyed before.
    const std::string base = "/interfaces/interface-qv/interface/interface-statistics/full-interface-stats/";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t op_code : {0u, 10u}) {
            start(op_code);
            ASSERT_EQ(0u, c.fn(ctx(), build(N("counter", "12")), tree()));
            std::vector<std::string> want;
            for (const char *leaf : c.leaves) want.push_back(add_line((base + leaf).c_str(), PFI, nullptr, nullptr));
            EXPECT_EQ(want, adds());
        }
        start(2);
        ASSERT_EQ(0u, c.fn(ctx(), build(N("counter", "12")), tree()));
        EXPECT_TRUE(adds().empty());
        // A failure of any add gives the status, the first add's too, and
        // every counter is still named.
        start(10);
        fail("yfw_map_datatree_add_path_flagged", 0x55u, 1);
        // Only the first add fails, so a handler that returned the status of its last add would
        // give 0 here.
        EXPECT_EQ(0x55u, c.fn(ctx(), build(N("counter")), tree()));
        EXPECT_EQ(c.leaves.size(), adds().size());
        clear_faults();
        start(10);
        // Now as many failures are set as the handler makes adds, so that none of them succeeds.
        fail("yfw_map_datatree_add_path_flagged", 0x55u, static_cast<int>(c.leaves.size()));
        EXPECT_EQ(0x55u, c.fn(ctx(), build(N("counter")), tree()));
        clear_faults();
    }
}

// ====================================================================== handlers making several adds

// A handler that makes several adds reports the first one that failed: a
// failed add is never hidden by the adds after it, and each add is still made
// in the same order with the same arguments.
class SeveralAdds : public EditTest {
protected:
    // check writes the text fault=0x5a into the expected lines, so this value and that text have
    // to change together.
    static constexpr uint32_t kFault = 0x5au;
    struct Case {
        const char *name;
        uint32_t op_code;
        const char *ifname;
        const char *subif_index;
        Spec node;
        // Takes the test object and not a ready context and tree, so that both are fetched at the
        // moment of the call, after prepare has run start.
        std::function<uint32_t(SeveralAdds &, yfw_map_node *)> call;
        // The number of adds in a run without faults, which is also the number of faulty runs that
        // check makes.
        size_t adds;
    };
    // start has to come first, since it clears the name and the index. The node is built anew for
    // every run because a handler may change it, for example by setting an operation on it.
    yfw_map_node *prepare(const Case &c) {
        start(c.op_code);
        set_ifname(c.ifname);
        set_subif_index(c.subif_index);
        return build(c.node);
    }
    // Once without fault, then once for each k with the first k adds failed.
    void check(const Case &c) {
        SCOPED_TRACE(c.name);
        yfw_map_node *n = prepare(c);
        ASSERT_EQ(0u, c.call(*this, n));
        const std::vector<std::string> clean = adds();
        // Asserted before the loop, because the loop runs once for each of these adds. A handler
        // that made none would otherwise pass without a single fault being tried.
        ASSERT_EQ(c.adds, clean.size());
        for (size_t k = 1; k <= clean.size(); ++k) {
            SCOPED_TRACE("first " + std::to_string(k) + " adds failed");
            n = prepare(c);
            // For a handler with 3 adds, k takes 1, 2 and 3. In the first two runs a later add
            // succeeds and must not cover the failure; in the last run every add fails.
            fail("yfw_map_datatree_add_path_flagged", kFault, static_cast<int>(k));
            EXPECT_EQ(kFault, c.call(*this, n));
            // The expected journal is that of the clean run with the fault marked on the first k
            // lines, so a failure may not change the order, the arguments or the number of the
            // adds.
            std::vector<std::string> want = clean;
            for (size_t i = 0; i < k; ++i) want[i] += " fault=0x5a";
            EXPECT_EQ(want, adds());
        }
    }
    // The pointer is captured by value, because the parameter no longer exists when the returned
    // function is called.
    static std::function<uint32_t(SeveralAdds &, yfw_map_node *)> leaf(Walker fn) {
        return [fn](SeveralAdds &t, yfw_map_node *n) { return fn(t.ctx(), n, t.tree()); };
    }
    // Container handlers take a child count as well, and it is fixed at 1 here for each of them.
    static std::function<uint32_t(SeveralAdds &, yfw_map_node *)> cont(ContHandler fn) {
        return [fn](SeveralAdds &t, yfw_map_node *n) { return fn(t.ctx(), n, 1, t.tree()); };
    }
};

TEST_F(SeveralAdds, TheFirstFailedAddIsReturnedAndEveryAddIsStillMade) {
    const Walker name_key = OQ(leaf_lvla_interfaces_interface_name);
    const Walker mtu = OQ(man_leaf_lvla_interfaces_config_mtu);
    // The rows make from 2 to 4 adds each; a handler with a single add has no later one that could
    // hide its failure. The name key and mtu stand here once for each kind of request, since
    // values and carried nodes differ between read, edit and deletion, and a virtual interface
    // adds a third line to the name key.
    const Case cases[] = {
        {"name key read", 0, "", "", N("name", "Eth0/1/2"), leaf(name_key), 2},
        {"name key deletion", 2, "", "", N("interfaces").with_op(YFW_MAP_OP_REMOVE), leaf(name_key), 2},
        {"name key edit", 1, "", "", N("name", "Eth0/1/2"), leaf(name_key), 2},
        {"name key edit of a virtual interface", 1, "", "", N("name", "Bundle-Ether5"), leaf(name_key), 3},
        {"mtu edit", 2, "Eth0/1/2", "", N("mtu", "9000"), leaf(mtu), 4},
        {"mtu deletion", 2, "Eth0/1/2", "", N("mtu", "9000").with_op(YFW_MAP_OP_DELETE), leaf(mtu), 4},
        {"mtu read", 10, "Eth0/1/2", "", N("mtu", "1500"), leaf(mtu), 4},
        {"interface state", 10, "Eth0/1/2", "", N("state"), cont(OQ(cont_lvla_interfaces_interface_state)),
         4},
        {"interface state, every interface", 0, "", "", N("state"),
         cont(OQ(cont_lvla_interfaces_interface_state)), 4},
        {"sub-interface state", 10, "Bundle-Ether1", "5", N("state"),
         cont(OQ(cont_lvla_interfaces_subinterface_state)), 2},
        {"indiscards", 10, "", "", N("counter"), leaf(oc2_qv_indiscards), 2},
        {"outdiscards", 10, "", "", N("counter"), leaf(oc2_qv_outdiscards), 2},
        {"sub indiscards", 10, "", "", N("counter"), leaf(oc2_qv_sub_indiscards), 2},
        {"subinunicast", 0, "", "", N("counter"), leaf(oc2_qv_subinunicast), 3},
        {"sub outunicast", 0, "", "", N("counter"), leaf(oc2_qv_subinterface_outunicast), 3},
        {"inunicast", 10, "", "", N("counter"), leaf(oc2_qv_inunicast), 3},
        {"outunicast", 10, "", "", N("counter"), leaf(oc2_qv_outunicast), 3},
    };
    for (const Case &c : cases) check(c);
}

}  // namespace
