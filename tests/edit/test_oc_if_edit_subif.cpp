// openconfig-interfaces, edit direction: the sub-interface handlers called
// directly.  Index key and config/index (the native sub-interface name),
// the sub-interface list handler (the entry's own key, enumeration,
// deletion), the instance callback, and the enumeration of the system
// database's sub-interfaces as synthesised list instances.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "edit_support.h"
#include "edit/oc_interfaces.h"
#include "ocifmgr/namespaces.h"
#include "yfwhost/host.h"

using namespace yfwhost;
using namespace ocifedittest;
using hosttest::journal_count;
using hosttest::log_has;

// Pastes the handler's short name onto the common prefix, so OQ(subinterface_list_cb) is the
// symbol ymap_oq_ocif_openconfiginterfaces_subinterface_list_cb. The result is a plain function
// name: it can be called, have its address taken, or be stored in a table as the last case of this
// file does.
#define OQ(name) ymap_oq_ocif_openconfiginterfaces_##name

namespace {

constexpr const char *IFMGR = OCIF_NS_IFMGR_CFG;
// The native list path is needed in two spellings because expected add lines are compared as text:
// opening an entry adds the path with a trailing slash, deleting one adds it without. ICP repeats
// the slashed text as a std::string so that ic() can append a leaf with +, which two C strings
// would not allow.
const char *IC = "/interface-configurations/interface-configuration";
const char *IC_SLASH = "/interface-configurations/interface-configuration/";
const std::string ICP = "/interface-configurations/interface-configuration/";

std::string ic(const char *leaf) { return ICP + leaf; }

// The adds of a sub-interface's name: active, interface-name and, for a real
// sub-interface, interface-mode-non-physical.
std::vector<std::string> name_adds(const char *name, const char *active_node, const char *name_node,
                                   bool non_physical) {
    // The order of the lines counts, since the result is compared with adds() as a whole vector.
    // The request node of "active" is a separate argument because the two index handlers differ
    // there: the list key passes "index" for it, config/index passes none. A null name stands for
    // an add without value.
    std::vector<std::string> v = {add_line(ic("active").c_str(), IFMGR, "act", active_node),
                                  add_line(ic("interface-name").c_str(), IFMGR, name, name_node)};
    // The mode add carries the same request node as the name. name_adds("Eth0/1/3.10", nullptr,
    // "index", true) thus yields three lines: active without node, then name and mode with node
    // "index".
    if (non_physical) v.push_back(add_line(ic("interface-mode-non-physical").c_str(), IFMGR, "default", name_node));
    return v;
}

// ====================================================================== sub-interface index key

class IndexKey : public EditTest {
protected:
    // Hands the handler the fixture's context and tree and returns its status untouched. A case
    // therefore sets up the interface name and op code with start() and set_ifname() before it
    // calls.
    uint32_t call(yfw_map_node *n) { return OQ(leaf_lvla_interfaces_subinterface_index)(ctx(), n, tree()); }
};

// The suffix is decided by the number, not the text: "10" on Eth0/1/3 gives Eth0/1/3.10, while "0"
// and "00" both give the bare parent and no mode add. 4294967295 is the largest 32-bit value and
// still gets its suffix.
TEST_F(IndexKey, EditBuildsTheNativeSubInterfaceName) {
    struct Case {
        const char *index;
        const char *name;
        bool non_physical;
    } cases[] = {{"10", "Eth0/1/3.10", true},
                 {"0", "Eth0/1/3", false},
                 {"00", "Eth0/1/3", false},
                 {"4294967295", "Eth0/1/3.4294967295", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        // Every case starts over, because adds() is compared whole and lines left from the case
        // before would break the equality.
        start(2);
        set_ifname("Eth0/1/3");
        ASSERT_EQ(0u, call(build(N("index", c.index))));
        EXPECT_EQ(name_adds(c.name, "index", "index", c.non_physical), adds());
        // The state keeps the index as it was written: "00" stays "00" although the name was built
        // as for zero.
        EXPECT_STREQ(c.index, st()->subif_index);
    }
}

// Under op code 0 the name still selects the sub-interface, but the adds carry no request node,
// and interface-mode-non-physical is left out even for index 20.
TEST_F(IndexKey, ReadFiltersOnTheNameWithoutRequestNode) {
    start(0);
    set_ifname("Eth0/1/3");
    ASSERT_EQ(0u, call(build(N("index", "20"))));
    EXPECT_EQ(name_adds("Eth0/1/3.20", nullptr, nullptr, false), adds());
    // Without value: the parent (or every interface when none is named).
    start(0);
    // A missing value is no failure in a read: the status stays 0 and the filter widens to the
    // parent, with one logged error as the trace of it.
    set_ifname("Eth0/1/3");
    ASSERT_EQ(0u, call(build(N("index"))));
    EXPECT_EQ(name_adds("Eth0/1/3", nullptr, nullptr, false), adds());
    EXPECT_EQ(1u, error_count("index is not present in the input"));
    // Op code 10 with no interface named: the name add is still made but has no value, so it
    // filters on nothing. The node passed is the list entry rather than an index leaf.
    start(10);
    ASSERT_EQ(0u, call(build(N("subinterface"))));
    EXPECT_EQ(name_adds(nullptr, nullptr, nullptr, false), adds());
}

// Reads and edits refuse the same texts. 4294967296 is one above the 32-bit limit. "00000000001"
// has the value 1 but eleven digits, one more than the largest index has, so the length of the
// text is limited as well as its value, while short runs of zeros such as "000" are accepted
// elsewhere.
TEST_F(IndexKey, AnIndexThatIsNoNumberIsRefusedInsteadOfLandingOnTheParent) {
    for (const char *bad : {"12x", "-4", "4294967296", "abc", "", "1e3", "00000000001"}) {
        for (uint32_t op_code : {0u, 2u}) {
            SCOPED_TRACE(std::string(bad) + " op_code " + std::to_string(op_code));
            start(op_code);
            set_ifname("Eth0/1/3");
            // A value is put in beforehand so that the check below can tell "left alone" from
            // "cleared": a refused index must not touch the stored one.
            set_subif_index("9");
            EXPECT_EQ(YFW_MAP_ERR_LIST_KEY, call(build(N("index", bad))));
            EXPECT_STREQ("index", st()->error_subject);
            EXPECT_STREQ("9", st()->subif_index);
            EXPECT_TRUE(adds().empty());
        }
    }
}

// The native name may have at most 63 characters. A parent of 61 takes ".3" (63) but not ".30"
// (64). A parent of 63 passes with "0" or "000", since nothing is appended, and fails with "1". At
// 64 even index 0 is refused.
TEST_F(IndexKey, TheLengthTestAppliesOnlyWhenASuffixIsAppended) {
    const std::string p61(61, 'p'), p63(63, 'p');
    struct Case {
        std::string parent;
        const char *index;
        uint32_t status;
    } cases[] = {{p61, "3", 0},  // 61 + 1 + 1 = 63
                 {p61, "30", YFW_MAP_ERR_NO_SUBTREE},
                 {p63, "0", 0},
                 {p63, "000", 0},
                 {p63, "1", YFW_MAP_ERR_NO_SUBTREE},
                 {std::string(64, 'p'), "0", YFW_MAP_ERR_NO_SUBTREE}};  // would be cut
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.parent.size()) + "." + c.index);
        start(2);
        set_ifname(c.parent.c_str());
        EXPECT_EQ(c.status, call(build(N("index", c.index))));
        // A refusal leaves no partial result: one error is logged, no add is made, and the stored
        // index is still empty, so the length must be tested before the index is kept.
        if (c.status != 0) {
            EXPECT_EQ(1u, error_count("subinterfaces name length is greater than MAX"));
            EXPECT_TRUE(adds().empty());
            EXPECT_STREQ("", st()->subif_index);
        }
    }
    // The table checks just the status of accepted names. This run also checks that the longest
    // one, 63 characters, arrives uncut with its suffix.
    start(2);
    set_ifname(p61.c_str());
    ASSERT_EQ(0u, call(build(N("index", "3"))));
    EXPECT_EQ(name_adds((p61 + ".3").c_str(), "index", "index", true), adds());
}

// Op codes 1 and 2 both refuse an index leaf without value, unlike the read above, which falls
// back to the parent: an edit that did so would change the wrong interface.
TEST_F(IndexKey, EditWithoutValueIsRefusedAndADeletedEntryAddsNothing) {
    for (uint32_t op_code : {1u, 2u}) {
        start(op_code);
        set_ifname("Eth0/1/3");
        EXPECT_EQ(YFW_MAP_ERR_LIST_KEY, call(build(N("index"))));
        EXPECT_EQ(1u, error_count("Empty list key specified."));
        EXPECT_TRUE(adds().empty());
    }
    // A list entry marked for removal and carrying no index succeeds and adds nothing, where an
    // index leaf without value is an error.
    start(2);
    set_ifname("Eth0/1/3");
    EXPECT_EQ(0u, call(build(N("subinterface").with_op(YFW_MAP_OP_REMOVE))));
    EXPECT_TRUE(adds().empty());
    // An edit below an interface entry that named no interface.
    start(2);
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, call(build(N("index", "5"))));
    EXPECT_EQ(1u, error_count("Interface name does not exists"));
}

// The mode goes in as keys-only and comes out as expansion, so the handler writes a fixed value
// and does not put back what it found. Code that calls it must not count on its earlier mode
// surviving.
TEST_F(IndexKey, ListWalkModeIsClearedForTheAddsAndSetBackToOne) {
    start(2);
    set_ifname("Eth0/1/3");
    st()->list_walk_mode = YFW_MAP_LIST_WALK_KEYS_ONLY;
    ASSERT_EQ(0u, call(build(N("index", "10"))));
    EXPECT_EQ(YFW_MAP_LIST_WALK_EXPANSION, st()->list_walk_mode);
}

// ====================================================================== config/index

class ConfigIndex : public EditTest {
protected:
    uint32_t call(yfw_map_node *n) { return OQ(leaf_lvla_interfaces_config_index)(ctx(), n, tree()); }
};

// Two differences from the list key show here: the "active" add carries no request node, and the
// index is not stored in subif_index. The native name is built in the same way, with 0 again
// standing for the parent.
TEST_F(ConfigIndex, EditReadAndDeletion) {
    start(2);
    set_ifname("Eth0/1/3");
    ASSERT_EQ(0u, call(build(N("index", "10"))));
    EXPECT_EQ(name_adds("Eth0/1/3.10", nullptr, "index", true), adds());
    EXPECT_STREQ("", st()->subif_index);

    // A read passes no request node and creates no interface-mode-non-physical.
    for (uint32_t op_code : {0u, 10u}) {
        start(op_code);
        set_ifname("Eth0/1/3");
        ASSERT_EQ(0u, call(build(N("index", "10"))));
        EXPECT_EQ(name_adds("Eth0/1/3.10", nullptr, nullptr, false), adds());
    }

    // The index names the native key: not deletable on its own.
    start(2);
    set_ifname("Eth0/1/3");
    ASSERT_EQ(0u, call(build(N("index", "10").with_op(YFW_MAP_OP_DELETE))));
    EXPECT_TRUE(adds().empty());

    start(2);
    set_ifname("Eth0/1/3");
    ASSERT_EQ(0u, call(build(N("index", "0"))));
    EXPECT_EQ(name_adds("Eth0/1/3", nullptr, "index", false), adds());
}

TEST_F(ConfigIndex, ExpansionsAndBadIndexes) {
    // An expansion passes the config container: no value, nothing added.
    start(0);
    // Set after start(), so that the fresh state carries it. The node is the config container
    // itself, which has no index value to read.
    st()->expand_all = YFW_MAP_EXPAND_ALL;
    set_ifname("Eth0/1/3");
    EXPECT_EQ(0u, call(build(N("config"))));
    EXPECT_EQ(1u, error_count("index is not present in the input"));
    EXPECT_TRUE(adds().empty());
    // Here a usable value is present, yet nothing is added: under an expansion the handler makes
    // no name adds whether or not it is given an index.
    start(2);
    st()->expand_all = YFW_MAP_EXPAND_ALL;
    set_ifname("Eth0/1/3");
    EXPECT_EQ(0u, call(build(N("index", "7"))));
    EXPECT_TRUE(adds().empty());

    for (const char *bad : {"7a", "-1", "4294967296"}) {
        start(2);
        set_ifname("Eth0/1/3");
        EXPECT_EQ(YFW_MAP_ERR_LIST_KEY, call(build(N("index", bad))));
        EXPECT_TRUE(adds().empty());
    }
    // The same limit of 63 characters holds here: 62 + 1 + 2 = 65 is refused.
    start(2);
    set_ifname(std::string(62, 'q').c_str());
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, call(build(N("index", "12"))));
}

// ====================================================================== index-is-zero and the instance callback

TEST_F(EditTest, IndexIsZeroLooksAtTheFirstIndexWithAValue) {
    struct Case {
        Spec entry;
        int zero;
    } cases[] = {
        {N("subinterface", {N("index", "0")}), 1},
        {N("subinterface", {N("index", "00")}), 1},
        {N("subinterface", {N("index"), N("index", "0")}), 1},
        {N("subinterface", {N("index", "5")}), 0},
        {N("subinterface", {N("config")}), 0},
        {N("subinterface"), 0},
        {N("subinterface", {N("index", "x")}), 0},
    };
    for (const Case &c : cases) EXPECT_EQ(c.zero, OQ(subinterface_index_is_zero)(build(c.entry)));
    EXPECT_EQ(0, OQ(subinterface_index_is_zero)(nullptr));
}

// The request node goes along only when an edit names a real sub-interface. Index 0 is the parent
// interface, and reads pass no node, so for those the entry is opened bare.
TEST_F(EditTest, InstanceCallbackOpensTheSubInterfaceEntry) {
    struct Case {
        uint32_t op_code;
        const char *index;
        const char *node;
    } cases[] = {{2, "5", "subinterface"}, {2, "0", nullptr}, {2, "00", nullptr}, {0, "5", nullptr}, {10, "5", nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.op_code) + " " + c.index);
        start(c.op_code);
        st()->list_walk_mode = YFW_MAP_LIST_WALK_EXPANSION;
        ASSERT_EQ(0u, OQ(subinterface_list_cb)(ctx(), build(N("subinterface", {N("index", c.index)})), tree(), 0));
        // The trailing 1 marks an add of a list entry, which the journal shows as list=1. Exactly
        // one add is expected: the callback opens the entry and leaves the name to the index
        // handler.
        EXPECT_EQ(std::vector<std::string>{add_line(IC_SLASH, IFMGR, nullptr, c.node, 1)}, adds());
        EXPECT_EQ(YFW_MAP_LIST_WALK_EXPANSION, st()->list_walk_mode);
    }
    // A null instance is reported as an argument error instead of being read for its index.
    start(2);
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, OQ(subinterface_list_cb)(ctx(), nullptr, tree(), 0));
}

// ====================================================================== sub-interface list handler

class SubifList : public EditTest {
protected:
    // Drives the list handler with one entry. Its two outcomes are told apart by where they leave
    // their trace: an entry that names its index shows in adds(), an enumeration shows as an entry
    // on the itree stack.
    uint32_t call(yfw_map_node *e) { return OQ(list_lvla_interfaces_subinterfaces_subinterface)(ctx(), e, tree()); }
    // The index values of the itree stack's top entry, and its callback.
    std::vector<std::string> top_indexes(yfw_map_itree_cb *cb = nullptr) {
        // An empty stack gives an empty vector and leaves *cb unwritten, so a case that expected
        // an enumeration fails on the comparison. Reading children[0] relies on the index key
        // being the first child of an instance, which the Enumeration cases check.
        std::vector<std::string> out;
        yfw_map_itree_entry *e = nullptr;
        if (yfw_map_util_itree_stack_peak(ctx(), &e) != 0 || e == nullptr) return out;
        if (cb) *cb = e->cb;
        for (uint32_t i = 0; i < e->count; ++i) out.push_back(e->nodes[i].children[0].value);
        return out;
    }
};

// Both settings of index_present must give the same single add and no enumeration. If the handler
// followed that word, the entry for 20 could be replaced by a walk over all sub-interfaces
// whenever the word was 0.
TEST_F(SubifList, AnEntryNamingItsIndexIsThatSubInterfaceWhateverTheInterfaceLevelWord) {
    for (uint32_t index_present : {0u, 1u}) {
        start(2);
        set_ifname("Eth0/1/3");
        st()->index_present = index_present;  // set from the first sub-interface entry only
        ASSERT_EQ(0u, call(build(N("subinterface", {N("index", "20"), N("config", {N("enabled", "false")})}))));
        EXPECT_EQ(std::vector<std::string>{add_line(IC_SLASH, IFMGR, nullptr, "subinterface", 1)}, adds());
        EXPECT_EQ(0u, s->itree_size());
    }
    start(2);
    set_ifname("Eth0/1/3");
    ASSERT_EQ(0u, call(build(N("subinterface", {N("index", "0")}))));
    EXPECT_EQ(std::vector<std::string>{add_line(IC_SLASH, IFMGR, nullptr, nullptr, 1)}, adds());
}

// Decides between three outcomes for an entry without index: a read or an expansion is answered
// from the system database, a plain edit is refused.
TEST_F(SubifList, EnumerationOnlyInReadsAndExpansions) {
    // A read naming no sub-interface lists them all.
    start(0);
    set_ifname("Eth0/1/3");
    // The interface-level word claims that an index is present while this entry has none; the
    // entry decides, and the list is enumerated.
    st()->index_present = 1;
    ASSERT_EQ(0u, call(build(N("subinterface", {N("config")}))));
    yfw_map_itree_cb cb = nullptr;
    // Instance 0 comes first and stands for the interface itself; 10 and 20 are what the fixture's
    // database lists for Eth0/1/3.
    EXPECT_EQ((std::vector<std::string>{"0", "10", "20"}), top_indexes(&cb));
    EXPECT_EQ(&OQ(subinterface_list_cb), cb);
    EXPECT_TRUE(adds().empty());

    // An expansion (the subinterfaces container or the entry stands in), read or deletion.
    for (uint32_t op : {YFW_MAP_OP_NONE, YFW_MAP_OP_REMOVE}) {
        // The removal runs as an edit and the other as a read, so expand_all opens the enumeration
        // under both op codes.
        start(op ? 2 : 10);
        set_ifname("Bundle-Ether1");
        st()->expand_all = YFW_MAP_EXPAND_ALL;
        ASSERT_EQ(0u, call(build(N("subinterfaces").with_op(op))));
        EXPECT_EQ((std::vector<std::string>{"0", "100"}), top_indexes());
    }

    // An edit naming no sub-interface is refused, not replaced by an enumeration.
    for (const Spec &entry : {N("subinterface", {N("config", {N("enabled", "true")})}), N("subinterface"),
                              N("subinterface").with_op(YFW_MAP_OP_DELETE)}) {
        start(2);
        set_ifname("Eth0/1/3");
        EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, call(build(entry)));
        EXPECT_EQ(1u, error_count("No keys specified with a list node."));
        // No itree entry, no add and no database lookup: the refusal comes before any of the work.
        // Otherwise a deletion without key could reach all sub-interfaces of the interface.
        EXPECT_EQ(0u, s->itree_size());
        EXPECT_TRUE(adds().empty());
        EXPECT_TRUE(journal_grep("sysdb_find").empty());
    }
}

// An index that is present but empty of value, or is no number, gives YFW_MAP_ERR_LIST_KEY, while
// an entry with no index at all gives YFW_MAP_ERR_NO_SUBTREE. A null text in the table builds an
// index leaf without value. Deletions are held to the same rule as plain edits.
TEST_F(SubifList, KeysWithoutValueOrThatAreNoNumberAreRefused) {
    struct Case {
        uint32_t op;
        const char *index;
        uint32_t status;
    } cases[] = {{0, nullptr, YFW_MAP_ERR_LIST_KEY},
                 {YFW_MAP_OP_DELETE, nullptr, YFW_MAP_ERR_LIST_KEY},
                 {0, "12x", YFW_MAP_ERR_LIST_KEY},
                 {YFW_MAP_OP_DELETE, "-4", YFW_MAP_ERR_LIST_KEY}};
    for (const Case &c : cases) {
        start(2);
        set_ifname("Eth0/1/3");
        EXPECT_EQ(c.status, call(build(N("subinterface", {N("index", c.index)}).with_op(c.op))));
        EXPECT_STREQ("index", st()->error_subject);
        EXPECT_TRUE(adds().empty());
    }
}

// Deleting uses the list path without trailing slash. For 10 the request entry goes along as node;
// for 0 the add differs in having none, because that entry would be the parent interface.
TEST_F(SubifList, DeletionOfSubInterfaceZeroKeepsTheParent) {
    start(2);
    set_ifname("Eth0/1/3");
    ASSERT_EQ(0u, call(build(N("subinterface", {N("index", "10")}).with_op(YFW_MAP_OP_DELETE))));
    EXPECT_EQ(std::vector<std::string>{add_line(IC, IFMGR, nullptr, "subinterface", 1)}, adds());

    start(2);
    set_ifname("Eth0/1/3");
    // Starting from keys-only shows that the deletion branch also leaves the mode at expansion.
    st()->list_walk_mode = YFW_MAP_LIST_WALK_KEYS_ONLY;
    ASSERT_EQ(0u, call(build(N("subinterface", {N("index", "0")}).with_op(YFW_MAP_OP_DELETE))));
    EXPECT_EQ(std::vector<std::string>{add_line(IC, IFMGR, nullptr, nullptr, 1)}, adds());
    EXPECT_EQ(YFW_MAP_LIST_WALK_EXPANSION, st()->list_walk_mode);
}

// ====================================================================== enumeration and instances

class Enumeration : public EditTest {
protected:
    uint32_t call(yfw_map_node *e) { return OQ(populate_list_ins_from_sysdb)(ctx(), e, tree()); }
    // Yields null when nothing was pushed. The entry still belongs to the stack, so the cases read
    // it and do not release it.
    yfw_map_itree_entry *top() {
        yfw_map_itree_entry *e = nullptr;
        return yfw_map_util_itree_stack_peak(ctx(), &e) == 0 ? e : nullptr;
    }
};

// Checks the shape of a synthesised entry field by field, since the walk treats it like an entry
// of the request: tag, namespace, inherited operation and one index child holding the key.
TEST_F(Enumeration, InstancesAreListEntriesWithTheirIndexKey) {
    start(0);
    set_ifname("Eth0/1/3");
    yfw_map_node *e = build(N("subinterfaces").with_op(YFW_MAP_OP_REMOVE));
    // The flag is set by hand, because with_op() alone does not mark the operation as set by the
    // mapping. The second half of this case leaves it out.
    e->flags |= YFW_MAP_NF_OP_SET;
    ASSERT_EQ(0u, call(e));
    yfw_map_itree_entry *t = top();
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(3u, t->count);
    const char *want[] = {"0", "10", "20"};
    for (uint32_t i = 0; i < 3; ++i) {
        const yfw_map_node &n = t->nodes[i];
        EXPECT_STREQ("LIST_INSTANCE_NODE", n.tag);
        EXPECT_EQ(nullptr, n.value);
        EXPECT_STREQ(OCIF_NS_OC_INTERFACES, n.ns);
        EXPECT_EQ(YFW_MAP_OP_REMOVE, n.op);
        // Compared for equality and not by mask, so a stray flag fails too. YFW_MAP_NF_VALUE is
        // absent because an instance has children and no value.
        EXPECT_EQ(YFW_MAP_NF_TAG | YFW_MAP_NF_NS | YFW_MAP_NF_CHILDREN | YFW_MAP_NF_OP_SET, n.flags);
        ASSERT_EQ(1u, n.child_count);
        const yfw_map_node &k = n.children[0];
        EXPECT_STREQ("index", k.tag);
        EXPECT_STREQ(want[i], k.value);
        EXPECT_STREQ(OCIF_NS_OC_INTERFACES, k.ns);
        EXPECT_EQ(YFW_MAP_NF_TAG | YFW_MAP_NF_VALUE | YFW_MAP_NF_NS, k.flags);
        // The operation stays on the instance; its key does not inherit it.
        EXPECT_EQ(0u, k.op);
    }
    EXPECT_EQ(1u, journal_grep("sysdb_list_free").size());
    // One allocation holds the whole array: two database entries plus instance 0 make three.
    EXPECT_EQ(1u, journal_count("ubo_named_calloc_ count=3 size=200 tag=YFW MAP mysub if"));
    // The request entry's own operation is taken only when the mapping set it.
    start(0);
    set_ifname("Eth0/1/3");
    ASSERT_EQ(0u, call(build(N("subinterfaces").with_op(YFW_MAP_OP_DELETE))));
    EXPECT_EQ(0u, top()->nodes[1].op);
    EXPECT_EQ(YFW_MAP_NF_TAG | YFW_MAP_NF_NS | YFW_MAP_NF_CHILDREN, top()->nodes[1].flags);
}

// The database's names follow the one interface-name grammar: a name that is
// no sub-interface of a decimal index is dropped, and so is sub-interface 0,
// which is the interface itself (instance 0 already); each drop is traced.
TEST_F(Enumeration, WhatTheDatabaseListsDecidesTheInstances) {
    const std::string no_number = ": its index is not a number";
    const std::string itself = ": sub-interface 0 is the interface itself";
    struct Case {
        const char *parent;
        // subs is what the database lists, in its own spelling with underscores; parent and
        // dropped use slashes. indexes always begins with "0", the interface itself, followed by
        // the accepted entries in database order.
        std::vector<std::string> subs;
        std::vector<std::string> indexes;
        std::vector<std::string> dropped;  // name and reason
    } cases[] = {
        {"Eth0/1/2", {}, {"0"}, {}},
        {"Eth0/1/2", {"Eth0_1_2.5", "Eth0_1_2", "Eth0_1_2.7"}, {"0", "5", "7"}, {}},  // no "." : no instance
        {"Eth0/1/2",
         {"Eth0_1_2.5.7", "Eth0_1_2.x", "Eth0_1_2.", "Eth0_1_2.9"},
         {"0", "9"},
         {"Eth0/1/2.5.7" + no_number, "Eth0/1/2.x" + no_number, "Eth0/1/2." + no_number}},  // indexes that are no number
        {"Eth0/1/2", {"..Eth0_1_2.4"}, {"0", "4"}, {}},
        // Instance 0 once, whatever the database lists for it.
        {"Eth0/1/2",
         {"Eth0_1_2.0", "Eth0_1_2.3", "Eth0_1_2.00"},
         {"0", "3"},
         {"Eth0/1/2.0" + itself, "Eth0/1/2.00" + itself}},
    };
    for (const Case &c : cases) {
        start(0);
        set_ifname(c.parent);
        // Placed between start() and the call, so that the list belongs to the state the handler
        // is about to read.
        device_set_subinterfaces(c.parent, c.subs);
        ASSERT_EQ(0u, call(build(N("subinterfaces"))));
        std::vector<std::string> got;
        for (uint32_t i = 0; i < top()->count; ++i) got.push_back(top()->nodes[i].children[0].value);
        EXPECT_EQ(c.indexes, got);
        // The text is cut from the marker on, so whatever a log line puts before it does not
        // matter. The whole vector is compared, hence order counts and an unexpected trace fails
        // the cases where nothing is dropped.
        std::vector<std::string> traced;
        for (const std::string &t : hosttest::log_texts(3))
            if (t.find("Skipping sub-interface ") != std::string::npos)
                traced.push_back(t.substr(t.find("Skipping sub-interface ")));
        std::vector<std::string> want;
        for (const std::string &d : c.dropped) want.push_back("Skipping sub-interface " + d);
        EXPECT_EQ(want, traced);
    }
}

// Without an interface name the call succeeds and does not ask the database, so an empty stack
// here is no error.
TEST_F(Enumeration, NoInterfaceNamedNothingEnumerated) {
    start(0);
    ASSERT_EQ(0u, call(build(N("subinterfaces"))));
    EXPECT_EQ(0u, s->itree_size());
    EXPECT_TRUE(journal_grep("sysdb_find").empty());
}

// Two rules hold across these failures: a list the lookup handed out is released exactly once, and
// instances finished before the failure are pushed although an error is returned.
TEST_F(Enumeration, FailuresReleaseTheListAndPushOnlyWhatWasBuilt) {
    // The lookup fails: nothing built or pushed.
    start(0);
    set_ifname("Eth0/1/3");
    fail("sysdb_find", 0x99u);
    EXPECT_EQ(0x99u, call(build(N("subinterfaces"))));
    EXPECT_EQ(0u, s->itree_size());
    EXPECT_TRUE(journal_grep("sysdb_list_free").empty()) << "no list handed back, none released";

    // The instance array cannot be allocated.
    start(0);
    set_ifname("Eth0/1/3");
    fail("ubo_named_calloc_", 1u, 1);
    EXPECT_EQ(YFW_MAP_ERR_NO_MEMORY, call(build(N("subinterfaces"))));
    EXPECT_EQ(1u, error_count("Failed to allocate subtrees!"));
    EXPECT_EQ(0u, s->itree_size());
    EXPECT_EQ(1u, journal_grep("sysdb_list_free").size());

    // A text copy fails while instance 0 is built: nothing to push.
    start(0);
    set_ifname("Eth0/1/3");
    // The request is built before the fault is set, so that the failing copies are the handler's
    // own.
    yfw_map_node *e = build(N("subinterfaces"));
    fail("yfw_strdup", 0u, -1);
    EXPECT_EQ(YFW_MAP_ERR_NO_MEMORY, call(e));
    EXPECT_EQ(0u, s->itree_size());
    EXPECT_EQ(1u, journal_grep("sysdb_list_free").size());
    clear_faults();

    // sysdb_list_next fails with entries still promised.
    start(0);
    set_ifname("Eth0/1/3");
    fail("sysdb_list_next", 0x42u);
    // The error status and a pushed entry come together here. A caller must not take a non-zero
    // status as proof that the stack is unchanged.
    EXPECT_EQ(0x42u, call(build(N("subinterfaces"))));
    EXPECT_TRUE(log_has(3, "sysdb_list_next failed"));
    ASSERT_EQ(1u, s->itree_size());
    EXPECT_EQ(1u, top()->count);  // instance 0 only
    EXPECT_EQ(1u, journal_grep("sysdb_list_free").size());
}

// Slot 1 is filled first and slot 0 must stay blank, which shows that the position argument is
// respected. The model node lends the instance its operation; with a null model nothing is
// inherited.
TEST_F(Enumeration, BuildersFillOneNode) {
    start(0);
    auto *arr = static_cast<yfw_map_node *>(ubo_named_calloc_(2, sizeof(yfw_map_node), "t", 0));
    ASSERT_NE(nullptr, arr);
    yfw_map_node model{};
    model.op = YFW_MAP_OP_REMOVE;
    model.flags = YFW_MAP_NF_OP_SET;
    ASSERT_EQ(0u, ymap_list_create_subtree(&arr, 1, "index", "urn:x", "4", &model));
    EXPECT_STREQ("LIST_INSTANCE_NODE", arr[1].tag);
    EXPECT_EQ(YFW_MAP_OP_REMOVE, arr[1].op);
    EXPECT_STREQ("4", arr[1].children[0].value);
    EXPECT_EQ(nullptr, arr[0].tag);
    // The helper fills a single node. Without a value it sets neither the value pointer nor the
    // value flag, so flags and contents agree.
    ASSERT_EQ(0u, ymap_list_create_subtree_helper(&arr, 0, "t", "urn:x", nullptr, nullptr));
    EXPECT_EQ(YFW_MAP_NF_TAG | YFW_MAP_NF_NS, arr[0].flags);
    EXPECT_EQ(nullptr, arr[0].value);
    fail("yfw_strdup", 0u, 1);
    EXPECT_EQ(YFW_MAP_ERR_NO_MEMORY, ymap_list_create_subtree_helper(&arr, 0, "t", "urn:x", "v", nullptr));
    fail("ubo_named_calloc_", 0u, 1);
    EXPECT_EQ(YFW_MAP_ERR_NO_MEMORY, ymap_list_create_subtree(&arr, 0, "index", "urn:x", "0", nullptr));
}

// ====================================================================== check-index helper

TEST_F(EditTest, CheckIndexDataMarksTheIndexAsKey) {
    // The index is put second, so the marks on children[1] show that the child was found by its
    // tag and not by its position, and that config was left unmarked.
    yfw_map_node *e = build(N("subinterface", {N("config"), N("index", "4")}));
    EXPECT_EQ(0u, OQ(subinterface_check_index_data)(ctx(), e, tree()));
    EXPECT_EQ(1u, e->children[1].is_key);
    EXPECT_TRUE(e->children[1].key_flags & YFW_MAP_KF_CONSUMED);
    EXPECT_EQ(0u, e->children[0].is_key);
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, OQ(subinterface_check_index_data)(ctx(), build(N("subinterface")), tree()));
    // With the first child's tag gone the same entry gives YFW_MAP_ERR_NO_SUBTREE, although an
    // index child still stands behind it.
    e->children[0].tag = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, OQ(subinterface_check_index_data)(ctx(), e, tree()));
    EXPECT_TRUE(adds().empty());
}

// ====================================================================== a failed add of the name adds

// The index handlers make two or three adds for one sub-interface name: the
// first that fails is returned, never hidden by the adds after it, and each
// add is still made in the same order with the same arguments.
TEST_F(EditTest, IndexHandlersReturnTheFirstFailedAddAndStillMakeEveryAdd) {
    using Handler = uint32_t (*)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);
    struct Case {
        const char *name;
        Handler fn;
        uint32_t op_code;
        const char *index;
        size_t adds;
    } cases[] = {
        {"index key read", OQ(leaf_lvla_interfaces_subinterface_index), 0, "20", 2},
        {"index key edit of a sub-interface", OQ(leaf_lvla_interfaces_subinterface_index), 2, "10", 3},
        {"index key edit of sub-interface 0", OQ(leaf_lvla_interfaces_subinterface_index), 2, "0", 2},
        {"config index read", OQ(leaf_lvla_interfaces_config_index), 10, "10", 2},
        {"config index edit of a sub-interface", OQ(leaf_lvla_interfaces_config_index), 2, "10", 3},
        {"config index edit of sub-interface 0", OQ(leaf_lvla_interfaces_config_index), 2, "0", 2},
    };
    // The literal " fault=0x5a" appended further down must be kept in step with this value.
    constexpr uint32_t kFault = 0x5au;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each run the same fresh state and a new node, so that the faulty runs can be
        // compared with the clean one line by line.
        auto prepare = [&] {
            start(c.op_code);
            set_ifname("Eth0/1/3");
            st()->list_walk_mode = YFW_MAP_LIST_WALK_EXPANSION;
            return build(N("index", c.index));
        };
        yfw_map_node *first = prepare();
        ASSERT_EQ(0u, c.fn(ctx(), first, tree()));
        const std::vector<std::string> clean = adds();
        ASSERT_EQ(c.adds, clean.size());
        // k is the number of leading adds that fail. With three adds and k = 2, lines one and two
        // end in the fault text and the third stays as in the clean run. For k below the number of
        // adds a later success must not overwrite the status already kept.
        for (size_t k = 1; k <= clean.size(); ++k) {
            SCOPED_TRACE("first " + std::to_string(k) + " adds failed");
            yfw_map_node *n = prepare();
            // Armed after prepare(), so the setup does not use up any of the k failures.
            fail("yfw_map_datatree_add_path_flagged", kFault, static_cast<int>(k));
            EXPECT_EQ(kFault, c.fn(ctx(), n, tree()));
            std::vector<std::string> want = clean;
            for (size_t i = 0; i < k; ++i) want[i] += " fault=0x5a";
            EXPECT_EQ(want, adds());
            EXPECT_EQ(YFW_MAP_LIST_WALK_EXPANSION, st()->list_walk_mode);  // set back after a failed group too
        }
    }
}

}  // namespace
