// openconfig-if-aggregate, edit direction: the hand-written handlers called
// directly with request nodes built through the stand-in: the lag-type
// leaves, the aggregate id of an Ethernet interface, and the twelve exported
// handlers that only callers outside the library reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/oc_aggregate.h"
#include "edit_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/openconfig_if_aggregate_edit.h"
#include "yfwhost/host.h"

using namespace yfwhost;
using namespace ocifedittest;

// Pastes the handlers' common prefix onto the given suffix, so tests and tables name a handler by
// its distinguishing part alone. The argument must be the literal suffix, since a macro or
// variable name would be pasted as written. A suffix for which no handler is declared stops the
// build.
#define OQA(name) ymap_oq_ocif_openconfigifaggregate_##name

namespace {

// The configuration namespace goes with the paths that edits write, and also with reads of
// lag-type, aggregate-id, mode and interval. The operational one below appears just in the adds
// expected of the exported state handlers.
constexpr const char *BDLCFG = OCIF_NS_BUNDLEMGR_CFG;
constexpr const char *BDLOPER = OCIF_NS_BUNDLEMGR_OPER;
// Two published leaves end at this one native leaf: lag-type writes "active" for LACP and "on" for
// STATIC, while the exported lacp-mode handler writes "active" or "passive". A change to either
// mapping has to keep the other's values in mind.
const char *MODE = "/interface-configurations/interface-configuration/lacp/mode";
const char *PERIOD = "/interface-configurations/interface-configuration/lacp/period";
// aggregate-id maps to this path and to the port-activity path below, added in this order in an
// edit or a deletion. A read asks for the bundle id alone.
const char *BUNDLE_ID = "/interface-configurations/interface-configuration/bundle-member/id/bundle-id";
const char *PORT_ACTIVITY = "/interface-configurations/interface-configuration/bundle-member/id/port-activity";
// Six exported handlers (activity, timeout, synchronization, aggregatable, collecting and
// distributing) ask for this same native leaf, so their expected adds are identical.
const char *PORT_STATE = "/lacp-bundles/bundles/bundle/members/member/link-data/actor-port-state";
const char *MEMBER_IF = "/lacp-bundles/bundles/bundle/members/member/member-interface";
// The members handler adds this path itself first, with a 1 in the argument of add_line that is
// otherwise 0 or omitted, and then the member-interface leaf below it.
const char *CHILD_MEMBER =
    "/bundle-information/bundle/bundle-bundles/bundle-bundle/bundle-bundle-children-members/"
    "bundle-bundle-children-member";
// Counted among the traces: once for a refused aggregate-id, not at all for an accepted one.
const char *INVALID_ID = "Invalid Aggregateid, Correct format Bundle-Ether<id>";

// A request node of the model: tag, value (none: nullptr) and operation.
yfw_map_node *leaf(Session &s, const char *tag, const char *value, uint32_t op = 0) {
    // An op left at 0 stands for a node that asks for no deletion; the tests pass 3 or 4 for one
    // that does.
    return leaf_in(s, OCIF_NS_OC_AGGREGATE, tag, value, op);
}

// Adds nothing to the base fixture but its own suite name. The tests share one sequence: start()
// with an op_code, a request node built in the session *s, one direct handler call, then checks on
// the status, the recorded adds, the node and the messages. The node must come after start(),
// because it is built in that session.
class AggHandlers : public EditTest {};

// Pairs a handler with the label that SCOPED_TRACE prints, so a failure inside a loop tells which
// handler caused it.
struct Named {
    const char *name;
    Handler fn;
};

// Holds the three handlers for lag-type and aggregate-id and the twelve exported ones. The
// argument test walks just this table, so a new handler is covered there only once it has a row
// here.
const Named kAll[] = {
    {"config lag-type", OQA(leaf_lvla_aggregation_config_lagtype)},
    {"state lag-type", OQA(leaf_lvla_aggregation_state_lagtype)},
    {"aggregate-id", OQA(leaf_lvla_aggregateid)},
    {"man config lacpmode", OQA(man_leaf_lvla_aggregation_config_lacpmode)},
    {"man state lacpmode", OQA(man_leaf_lvla_aggregation_state_lacpmode)},
    {"activity", OQA(man_leaf_lvla_aggregation_state_activity)},
    {"timeout", OQA(man_leaf_lvla_aggregation_state_timeout)},
    {"synchronization", OQA(man_leaf_lvla_aggregation_state_synchronization)},
    {"aggregatable", OQA(man_leaf_lvla_aggregation_state_aggregatable)},
    {"collecting", OQA(man_leaf_lvla_aggregation_state_collecting)},
    {"distributing", OQA(man_leaf_lvla_aggregation_state_distributing)},
    {"member interface", OQA(man_leaf_lvla_aggregation_state_interface)},
    {"config lacpmode", OQA(leaf_lvla_aggregation_config_lacpmode)},
    {"config interval", OQA(leaf_lvla_aggregation_config_interval)},
    {"state members", OQA(leaf_lvla_aggregation_state_members)},
};

// ====================================================================== arguments

TEST_F(AggHandlers, EveryHandlerRefusesAMissingNodeOrTreeWithoutEnd) {
    for (const Named &h : kAll) {
        SCOPED_TRACE(h.name);
        // Pass 0 withholds the node and gives the tree; pass 1 gives the node and withholds the
        // tree. Each pass starts anew, so the counts below belong to a single call.
        for (int which = 0; which < 2; ++which) {
            start(2);
            yfw_map_node *n = leaf(*s, "x", "v");
            EXPECT_EQ(h.fn(ctx(), which == 0 ? nullptr : n, which == 0 ? tree() : nullptr),
                      YFW_MAP_ERR_INVALID_ARGS);
            EXPECT_EQ(error_count("Invalid arguments passed!"), 1u);
            EXPECT_EQ(trace_count("Start"), 1u);
            // A refusal of the arguments returns before the "End" trace. A refusal of the value is
            // different: the lag-type and aggregate-id tests expect "End" there too.
            EXPECT_EQ(trace_count("End"), 0u);
            EXPECT_TRUE(adds().empty());
        }
    }
}

// ====================================================================== lag-type



TEST_F(AggHandlers, LagTypeWritesTheNativeModeOrRefuses) {
    const Handler cfg = OQA(leaf_lvla_aggregation_config_lagtype);
    const Handler state = OQA(leaf_lvla_aggregation_state_lagtype);
    const uint32_t BAD = YFW_MAP_ERR_UNSUPPORTED;
    // The columns are name, handler, op_code, the node's op, value, expected status, expected adds
    // and the node's op afterwards. The STATIC row, for instance, runs with op_code 1 and op 0,
    // and expects status 0, one add of "on" at the mode path and an op still 0. Here op_code 1 and
    // 2 are edits, while 0 and 10 are reads.
    const LeafCase cases[] = {
        {"LACP", cfg, 2, 0, "LACP", 0, {add_line(MODE, BDLCFG, "active", "lag-type", 0, 1)}, 0},
        {"STATIC", cfg, 1, 0, "STATIC", 0, {add_line(MODE, BDLCFG, "on", "lag-type", 0, 1)}, 0},
        // Outside the enumeration: refused, nothing written (no "UNKNOWN" mode).
        {"lower case", cfg, 2, 0, "lacp", BAD, {}, 0},
        {"a LACP mode", cfg, 2, 0, "ACTIVE", BAD, {}, 0},
        {"no value", cfg, 2, 0, nullptr, BAD, {}, 0},
        {"content match", cfg, 0, 0, "LACP", 0, {add_line(MODE, BDLCFG, nullptr, nullptr, 0, 1)}, 0},
        {"get", cfg, 10, 0, nullptr, 0, {add_line(MODE, BDLCFG, nullptr, nullptr, 0, 1)}, 0},
        // The state lag-type is no native mode either: a get asks for the mode bare.
        {"state content match", state, 10, 0, "LACP", 0, {add_line(MODE, BDLCFG, nullptr, nullptr, 0, 1)}, 0},
        {"state in get-config", state, 0, 0, nullptr, 0, {add_line(MODE, BDLCFG, nullptr, nullptr, 0, 1)}, 0},
        {"state in an edit", state, 2, 0, "LACP", 0, {}, 0},
        {"state in a deletion", state, 2, 3, "LACP", 0, {}, 3},
    };
    for (const LeafCase &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.op_code);
        yfw_map_node *n = leaf(*s, "lag-type", c.value, c.op);
        EXPECT_EQ(c.fn(ctx(), n, tree()), c.status);
        // Compares the whole list, so an extra add fails as well as a missing one. In an edit or
        // deletion the expected line carries the tag "lag-type", showing that the request node
        // went along with the add; in a read it carries no node.
        EXPECT_EQ(adds(), c.adds);
        EXPECT_EQ(n->op, c.op_after);
        // A value outside the enumeration has to report one error, and the accepted cases none.
        // Status and message are tied together here, so a handler cannot refuse silently.
        EXPECT_EQ(error_count("Invalid input"), c.status == BAD ? 1u : 0u);
        EXPECT_EQ(trace_count("End"), 1u);
    }
}

// The deletion clears the request node's value and, with it, the
// value-present flag: no node claims a value it lacks.
TEST_F(AggHandlers, LagTypeDeletionLeavesANodeWithoutValue) {
    for (uint32_t op : {3u, 4u}) {
        start(2);
        yfw_map_node *n = leaf(*s, "lag-type", "LACP", op);
        // Makes sure the node starts out with the value flag. Without this the check after the
        // call would also pass for a node that never had a value.
        ASSERT_NE(n->flags & YFW_MAP_NF_VALUE, 0u);
        EXPECT_EQ(OQA(leaf_lvla_aggregation_config_lagtype)(ctx(), n, tree()), 0u);
        EXPECT_EQ(n->value, nullptr);
        EXPECT_EQ(n->flags & YFW_MAP_NF_VALUE, 0u);
        EXPECT_EQ(n->op, op);
        // The add still names the request node but has no value, for op 3 and op 4 alike.
        EXPECT_EQ(adds(), (std::vector<std::string>{add_line(MODE, BDLCFG, nullptr, "lag-type", 0, 1)}));
    }
}

// ====================================================================== aggregate id

struct IdCase {
    // The strings are borrowed, so whatever they point into must live as long as the table.
    const char *value;  // none: a leaf without value
    const char *id;     // none: refused
};

TEST_F(AggHandlers, AggregateIdEditParsesBundleEtherAndTheId) {
    // These two lengths mark the limit: an id of 23 characters is accepted whole, and one of 24 is
    // refused, not cut short. The prefix is not counted. All four strings are named locals because
    // the table keeps pointers into them.
    const std::string id23(23, '7');
    const std::string id24(24, '7');
    const std::string v23 = "Bundle-Ether" + id23;
    const std::string v24 = "Bundle-Ether" + id24;
    // The prefix is matched with its case and from the first character. Blanks or a tab after it
    // are skipped, and the id runs to the next blank, so "Bundle-Ether12 x" gives "12". The id
    // need not be a number: "Bundle-EtherA" gives "A".
    const IdCase cases[] = {
        {"Bundle-Ether10", "10"},
        {"Bundle-Ether5", "5"},
        {"Bundle-Ether 12", "12"},
        {"Bundle-Ether\t12", "12"},
        {"Bundle-Ether12 x", "12"},
        {"Bundle-EtherA", "A"},
        {v23.c_str(), id23.c_str()},
        // Refused: no prefix, another case, a blank before it, prefix alone, no id, an id too long, no value.
        {"Ethernet5", nullptr},
        {"bundle-ether5", nullptr},
        {" Bundle-Ether5", nullptr},
        {"Bundle-Eth", nullptr},
        {"Bundle-Ether", nullptr},
        {"Bundle-Ether   ", nullptr},
        {"", nullptr},
        {v24.c_str(), nullptr},
        {nullptr, nullptr},
    };
    for (const IdCase &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(none)");
        start(2);
        yfw_map_node *n = leaf(*s, "aggregate-id", c.value);
        const uint32_t st = OQA(leaf_lvla_aggregateid)(ctx(), n, tree());
        if (c.id != nullptr) {
            EXPECT_EQ(st, 0u);
            // One accepted value makes two adds in this order: the parsed id, then the fixed
            // "inherit" for the port activity. Both carry the request node.
            EXPECT_EQ(adds(), (std::vector<std::string>{add_line(BUNDLE_ID, BDLCFG, c.id, "aggregate-id", 0, 1),
                                                        add_line(PORT_ACTIVITY, BDLCFG, "inherit", "aggregate-id",
                                                                 0, 1)}));
            EXPECT_EQ(trace_count(INVALID_ID), 0u);
        } else {
            // A malformed id answers with this status, not with the YFW_MAP_ERR_UNSUPPORTED that
            // lag-type gives for a bad value. Nothing is added, so no half-written bundle
            // membership remains.
            EXPECT_EQ(st, YFW_MAP_ERR_NO_SUBTREE);
            EXPECT_TRUE(adds().empty());
            EXPECT_EQ(trace_count(INVALID_ID), 1u);  // a trace, not an error
            EXPECT_TRUE(hosttest::log_texts(0).empty());
        }
        EXPECT_EQ(trace_count("End"), 1u);
    }
}

TEST_F(AggHandlers, AggregateIdDeletionAndReads) {
    const char *ID = "aggregate-id";
    // There is no status column, because each of these cases must return 0, even the deletion
    // whose value would be refused in an edit.
    struct Case {
        const char *name;
        uint32_t op_code;
        uint32_t op;
        const char *value;
        std::vector<std::string> adds;
    } cases[] = {
        {"deletion",
         2,
         3,
         "Bundle-Ether10",
         {add_line(BUNDLE_ID, BDLCFG, nullptr, ID, 0, 1), add_line(PORT_ACTIVITY, BDLCFG, nullptr, ID, 0, 1)}},
        // The value of a deletion is not looked at.
        {"deletion of a bad value",
         2,
         4,
         "Ethernet0",
         {add_line(BUNDLE_ID, BDLCFG, nullptr, ID, 0, 1), add_line(PORT_ACTIVITY, BDLCFG, nullptr, ID, 0, 1)}},
        // The published name is no native bundle id: a read asks for it bare.
        {"content match", 0, 0, "Bundle-Ether10", {add_line(BUNDLE_ID, BDLCFG, nullptr, nullptr, 0, 1)}},
        {"selection", 10, 0, nullptr, {add_line(BUNDLE_ID, BDLCFG, nullptr, nullptr, 0, 1)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.op_code);
        yfw_map_node *n = leaf(*s, ID, c.value, c.op);
        EXPECT_EQ(OQA(leaf_lvla_aggregateid)(ctx(), n, tree()), 0u);
        EXPECT_EQ(adds(), c.adds);
    }
    // A failed add is reported, the first as well as the second.
    for (uint32_t op : {0u, 3u}) {
        start(2);
        yfw_map_node *n = leaf(*s, ID, "Bundle-Ether1", op);
        // Set after the node is built and just before the call. The count of 1 confines the
        // failure to the first add: the second must still be made, giving two recorded adds, and
        // its success must not hide the 0x99. The loop checks this for an edit (op 0) and a
        // deletion (op 3).
        fail("yfw_map_datatree_add_path_flagged", 0x99u, 1);
        EXPECT_EQ(OQA(leaf_lvla_aggregateid)(ctx(), n, tree()), 0x99u);
        EXPECT_EQ(adds().size(), 2u);
    }
    start(2);
    yfw_map_node *n = leaf(*s, ID, "Bundle-Ether1");
    // No count is given here, unlike the 1 above that limits the failure to the first add; the
    // status must again be 0x99.
    fail("yfw_map_datatree_add_path_flagged", 0x99u);
    EXPECT_EQ(OQA(leaf_lvla_aggregateid)(ctx(), n, tree()), 0x99u);
}

// ====================================================================== handlers without caller

struct ReadCase {
    const char *name;
    Handler fn;
    // An empty list means the handler adds nothing even in a read, which also leaves it out of the
    // failing-add check at the end of the loop.
    std::vector<std::string> adds;  // in a read
};

TEST_F(AggHandlers, ExportedHandlersAddTheirPathsInReadsOnly) {
    const std::string member_if = std::string(CHILD_MEMBER) + "/member-interface";
    const ReadCase cases[] = {
        {"man config lacpmode", OQA(man_leaf_lvla_aggregation_config_lacpmode), {}},
        {"man state lacpmode", OQA(man_leaf_lvla_aggregation_state_lacpmode), {}},
        {"activity", OQA(man_leaf_lvla_aggregation_state_activity), {add_line(PORT_STATE, BDLOPER, nullptr, nullptr)}},
        {"timeout", OQA(man_leaf_lvla_aggregation_state_timeout), {add_line(PORT_STATE, BDLOPER, nullptr, nullptr)}},
        {"synchronization",
         OQA(man_leaf_lvla_aggregation_state_synchronization),
         {add_line(PORT_STATE, BDLOPER, nullptr, nullptr)}},
        {"aggregatable",
         OQA(man_leaf_lvla_aggregation_state_aggregatable),
         {add_line(PORT_STATE, BDLOPER, nullptr, nullptr)}},
        {"collecting",
         OQA(man_leaf_lvla_aggregation_state_collecting),
         {add_line(PORT_STATE, BDLOPER, nullptr, nullptr)}},
        {"distributing",
         OQA(man_leaf_lvla_aggregation_state_distributing),
         {add_line(PORT_STATE, BDLOPER, nullptr, nullptr)}},
        {"member interface",
         OQA(man_leaf_lvla_aggregation_state_interface),
         {add_line(MEMBER_IF, BDLOPER, nullptr, nullptr)}},
        {"members",
         OQA(leaf_lvla_aggregation_state_members),
         {add_line(CHILD_MEMBER, BDLOPER, nullptr, nullptr, 1), add_line(member_if.c_str(), BDLOPER, nullptr, nullptr)}},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Both read forms are run against the same expected adds. The node carries "ACTIVE" on
        // purpose: a handler that passed the value on would show it in the add, where none is
        // expected.
        for (uint32_t op_code : {0u, 10u}) {
            start(op_code);
            yfw_map_node *n = leaf(*s, "x", "ACTIVE");
            EXPECT_EQ(c.fn(ctx(), n, tree()), 0u);
            EXPECT_EQ(adds(), c.adds);  // no value, not even a content match's
            EXPECT_EQ(trace_count("End"), 1u);
        }
        // In an edit, with or without a deletion, these handlers succeed without adding anything
        // and leave the node's op as it was.
        for (uint32_t op : {0u, 3u}) {
            start(2);
            yfw_map_node *n = leaf(*s, "x", "ACTIVE", op);
            EXPECT_EQ(c.fn(ctx(), n, tree()), 0u);
            EXPECT_TRUE(adds().empty());
            EXPECT_EQ(n->op, op);
        }
        // Handlers that add nothing have no add that could fail. For the members handler, which
        // makes two, this checks that a failure of the first is what the caller gets.
        if (!c.adds.empty()) {
            start(0);
            yfw_map_node *n = leaf(*s, "x", nullptr);
            fail("yfw_map_datatree_add_path_flagged", 0x55u, 1);  // the first add only
            EXPECT_EQ(c.fn(ctx(), n, tree()), 0x55u);
        }
    }
}

TEST_F(AggHandlers, ExportedLacpModeAndIntervalUseTheNativeValueSpace) {
    const Handler mode = OQA(leaf_lvla_aggregation_config_lacpmode);
    const Handler ivl = OQA(leaf_lvla_aggregation_config_interval);
    const uint32_t BAD = YFW_MAP_ERR_UNSUPPORTED;
    // FAST and SLOW both add "true" at the period path and differ in the node's operation: FAST
    // leaves op at 0, while SLOW turns it into 4, one of the two deletion operations. The last
    // column is therefore what tells them apart, and comparing the adds alone would not.
    const LeafCase cases[] = {
        {"mode ACTIVE", mode, 2, 0, "ACTIVE", 0, {add_line(MODE, BDLCFG, "active", "x", 0, 1)}, 0},
        {"mode PASSIVE", mode, 2, 0, "PASSIVE", 0, {add_line(MODE, BDLCFG, "passive", "x", 0, 1)}, 0},
        {"mode outside the enumeration", mode, 2, 0, "passive", BAD, {}, 0},
        {"mode without value", mode, 2, 0, nullptr, BAD, {}, 0},
        // A deletion without value; the node's operation is left alone.
        {"mode deletion", mode, 2, 3, "ACTIVE", 0, {add_line(MODE, BDLCFG, nullptr, "x", 0, 1)}, 3},
        {"mode content match", mode, 0, 0, "ACTIVE", 0, {add_line(MODE, BDLCFG, nullptr, nullptr, 0, 1)}, 0},
        {"interval FAST", ivl, 2, 0, "FAST", 0, {add_line(PERIOD, BDLCFG, "true", "x", 0, 1)}, 0},
        {"interval SLOW", ivl, 2, 0, "SLOW", 0, {add_line(PERIOD, BDLCFG, "true", "x", 0, 1)}, 4},
        {"interval lower case", ivl, 2, 0, "fast", BAD, {}, 0},
        {"interval without value", ivl, 2, 0, nullptr, BAD, {}, 0},
        {"interval deletion", ivl, 2, 3, "SLOW", 0, {add_line(PERIOD, BDLCFG, nullptr, "x", 0, 1)}, 3},
        {"interval read", ivl, 10, 0, "FAST", 0, {add_line(PERIOD, BDLCFG, nullptr, nullptr, 0, 1)}, 0},
    };
    for (const LeafCase &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.op_code);
        // The tag is a plain "x" for both handlers, so the mapping has to follow from the handler
        // called and the node's value, not from the tag.
        yfw_map_node *n = leaf(*s, "x", c.value, c.op);
        EXPECT_EQ(c.fn(ctx(), n, tree()), c.status);
        EXPECT_EQ(adds(), c.adds);
        // Read after the call, since the handler may change the node it was given: 0 becomes 4 for
        // SLOW, and a deletion that came in as 3 stays 3.
        EXPECT_EQ(n->op, c.op_after);
        EXPECT_EQ(error_count("Invalid input"), c.status == BAD ? 1u : 0u);
    }
}

}  // namespace
