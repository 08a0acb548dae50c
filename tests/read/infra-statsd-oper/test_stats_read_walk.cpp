// The statistics tree below each interface that maps nothing: the cache,
// latest and total snapshots and the interface's MIB counters, data rates and
// generic counters are walked leaf by leaf and leave the output tree alone,
// the protocol counters of the snapshots included; and the binding of every
// handler name of the model in the shipped library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dynamic_symbols.h"
#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_infra_statsd_oper_read.h"
#include "schema.h"
#include "yfwhost/host.h"

using yfwhost::N;
using yfwhost::Spec;

namespace {

// Builds native statistics trees from the tags that the schema file lists, runs the read walkers
// on them in a host session, and judges each run by three traces it leaves: the output tree, the
// journal of hierarchy calls and the trace records. counter_sets() is the shared input of the tree
// builders and of the expected handler names, so both sides follow the schema. A test calls
// start() before it touches the session s, then walks, then picks function names out of the trace
// with traced() and count_of(). The last test needs no session: it looks up the same names in the
// library's dynamic symbol table.
const std::string P = "ymap_qo_ocif_zarvokelqvinfrastatsdoper_";

// The tags of the counter sets, as the schema file writes them (the cache snapshot's rows: every snapshot and the
// interface's own counters place the same templates), so that a counter added to a set is walked here too.
struct CounterSets {
    std::vector<std::string> counters;  // interfaces-mib-counters (generic-counters holds the same set)
    std::vector<std::string> rates;     // data-rate
    std::vector<std::string> protocol;  // a protocol entry's leaves, its key protocol-name first
    // These are already stripped by word(), while the three lists above keep the schema's hyphens
    // and go through word() before they become part of a handler name.
    std::vector<std::string> counted;   // the words of the protocol counters the interface's own entries sum
    size_t handlers = 0;                // the rows of the model that name a handler
};

// Gives the first direct child with this tag, or null. The node stays owned by its parent, so the
// pointer is good only while the parsed Model lives; read_counter_sets() therefore copies the tags
// out as strings.
const ocifgen::Node *child(const ocifgen::Node &n, const std::string &tag) {
    for (const auto &c : n.children)
        if (c->tag == tag) return c.get();
    return nullptr;
}

// Turns a schema tag into its spelling inside a C function name, where a hyphen cannot stand:
// "packets-sent" becomes "packetssent".
std::string word(const std::string &tag) {
    std::string w;
    for (char c : tag)
        if (c != '-') w += c;
    return w;
}

// Problems are reported with ADD_FAILURE and an early return, because the fatal ASSERT macros work
// only in functions that return void. The caller then gets empty lists, and the running test is
// already marked failed.
CounterSets read_counter_sets() {
    CounterSets sets;
    ocifgen::Model m;
    std::string err;
    const std::string path = OCIFMGR_SOURCE_DIR "/schema/zarvo-kel-qv-infra-statsd-oper.read.schema";
    if (!ocifgen::parse_schema_file(path, m, err) || m.tops.size() != 1) {
        ADD_FAILURE() << path << ": " << err;
        return sets;
    }
    // Each lookup hands a null on to the ones below it, so a missing level anywhere on the way
    // ends in a null at one of the four nodes that the single check below tests.
    const ocifgen::Node *interfaces = child(*m.tops[0], "interfaces");
    const ocifgen::Node *entry = interfaces ? child(*interfaces, "interface") : nullptr;
    const ocifgen::Node *cache = entry ? child(*entry, "cache") : nullptr;
    const ocifgen::Node *own = entry ? child(*entry, "protocols") : nullptr;
    const ocifgen::Node *snap = cache ? child(*cache, "protocols") : nullptr;
    const ocifgen::Node *mib = cache ? child(*cache, "interfaces-mib-counters") : nullptr;
    const ocifgen::Node *rate = cache ? child(*cache, "data-rate") : nullptr;
    const ocifgen::Node *protocol = snap ? child(*snap, "protocol") : nullptr;
    const ocifgen::Node *own_protocol = own ? child(*own, "protocol") : nullptr;
    if (!mib || !rate || !protocol || !own_protocol) {
        ADD_FAILURE() << path << ": no counter sets below infra-statistics/interfaces/interface";
        return sets;
    }
    for (const auto &c : mib->children) sets.counters.push_back(c->tag);
    for (const auto &c : rate->children) sets.rates.push_back(c->tag);
    for (const auto &c : protocol->children) sets.protocol.push_back(c->tag);
    // Taken from the interface's own protocol entry because a mapped counter is recognised by its
    // actions, and the rows of the snapshots carry none.
    for (const auto &c : own_protocol->children)
        if (!c->actions.empty()) sets.counted.push_back(word(c->tag));
    // Counts over the whole model, not just below the interface entry. The binding test compares
    // this with the number of names it checked, so a new handler row that no loop there covers
    // makes it fail.
    for (const ocifgen::Node *n : m.preorder) sets.handlers += n->handler.empty() ? 0 : 1;
    // protocol() and the loops over protocol counters start at index 1 to pass over the key. If
    // the key were not first, they would drop a real counter and treat the key as one.
    EXPECT_EQ("protocol-name", sets.protocol.empty() ? "" : sets.protocol.front()) << path;
    return sets;
}

// The file is parsed on the first call only. A parse failure is thus reported in whichever test
// asks first, and later tests see the same incomplete lists.
const CounterSets &counter_sets() {
    static const CounterSets sets = read_counter_sets();
    return sets;
}

// Makes a container with one child per tag, in the order of the list, all holding the same value.
Spec leaves(const std::string &tag, const std::vector<std::string> &tags, const std::string &value) {
    Spec c = N(tag);
    for (const std::string &t : tags) c.kids.push_back(N(t, value));
    return c;
}

// The key gets the protocol's name and the rest of the leaves get `value`. The key is written by
// hand, which is why the loop begins at 1.
Spec protocol(const std::string &name, const std::string &value) {
    Spec p = N("protocol", {N("protocol-name", name)});
    for (size_t i = 1; i < counter_sets().protocol.size(); ++i) p.kids.push_back(N(counter_sets().protocol[i], value));
    return p;
}

// A snapshot container holding every counter set, each counter `value`.
Spec snapshot(const std::string &tag, const std::string &value) {
    // Two protocol entries per container are what the later expectations count on: each protocol
    // leaf handler starts twice per level, and a summed counter is 5 + 5 = 10 when `value` is "5".
    return N(tag, {N("protocols", {protocol("IPV4_UNICAST", value), protocol("IPV6_UNICAST", value)}),
                   leaves("interfaces-mib-counters", counter_sets().counters, value),
                   leaves("data-rate", counter_sets().rates, value),
                   leaves("generic-counters", counter_sets().counters, value)});
}

// Names of the functions that traced "Start", and of those that traced anything.
std::vector<std::string> traced(const char *what) {
    // `what` is matched against the end of a record, and null accepts any ending. The name is the
    // text between the marker and the next colon, so ": TRC: abc:" gives "abc". Records with
    // neither marker are passed over, and the order of the trace is kept.
    std::vector<std::string> out;
    for (const auto &r : yfwhost::trace_records()) {
        size_t a = r.find(": TRC: ");
        if (a == std::string::npos) a = r.find(": ERR: ");
        if (a == std::string::npos) continue;
        if (what && r.compare(r.size() - strlen(what), strlen(what), what) != 0) continue;
        // Both markers are seven characters long, so one step lands on the function name in either
        // case.
        a += 7;
        out.push_back(r.substr(a, r.find(':', a) - a));
    }
    return out;
}

// Compares whole names, so a handler and its generated body, which differ only by the leading
// "__", are counted apart.
size_t count_of(const std::vector<std::string> &v, const std::string &name) {
    return static_cast<size_t>(std::count(v.begin(), v.end(), name));
}

// The session is not made in a SetUp, since tests need different operation codes. Until start()
// has run, s is null and neither walk() nor expect_balanced() may be called.
class StatsWalk : public hosttest::HostTest {
protected:
    void start(uint32_t op_code = YFW_MAP_OP_CODE_GET) {
        s = std::make_unique<yfwhost::Session>(op_code);
        // Tracing is switched on for this session's context because the tests tell which handlers
        // ran from the trace records alone.
        yfwhost::set_lstrace(s->ctx(), true);
    }
    void TearDown() override {
        // The session is destroyed before the base fixture is torn down, so its own clean-up still
        // runs inside the fixture it was created in.
        s.reset();
        hosttest::HostTest::TearDown();
    }
    // Holds after failed walks too: whatever a walker pushed on the hierarchy it must have removed
    // again on its way out. Equal add and remove counts in the journal back up the final depth of
    // zero.
    void expect_balanced() {
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
        EXPECT_EQ(hosttest::journal_count("hierarchy_add"), hosttest::journal_count("hierarchy_remove"));
        EXPECT_FALSE(hosttest::journal_has("hierarchy_error"));
    }
    std::unique_ptr<yfwhost::Session> s;
};

// ------------------------------------------------------------------ the whole entry

TEST_F(StatsWalk, EveryCounterSetIsWalkedAndOnlyTheOwnProtocolsArePublished) {
    start();
    // Only the children of this container are used. They are hung directly into the interface
    // entry below, so the tag "x" never reaches the walker.
    Spec own = snapshot("x", "5");
    // The name leaf stands after the three snapshots on purpose: the published entry must still be
    // keyed Eth0/1/2, so the key cannot depend on being the first child.
    Spec entry = N("interface", {snapshot("cache", "900"), snapshot("latest", "800"), snapshot("total", "700"),
                                 N("interface-name", "Eth0/1/2")});
    for (const Spec &k : own.kids) entry.kids.push_back(k);
    Spec data = N("infra-statistics", {N("interfaces", {entry})}).with_ns(OCIF_NS_STATSD_OPER);
    ASSERT_EQ(0u, ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics(s->ctx(), s->build(data), s->tree()));

    // Two kept protocols of 5: every published counter is 10; the snapshots' 900, 800, 700 reach nothing.
    for (const char *c : {"in-octets", "in-unicast-pkts", "out-octets", "out-unicast-pkts"})
        EXPECT_STREQ("10", s->value_at((std::string("/interfaces/interface[name=Eth0/1/2]/state/counters/") + c).c_str()))
            << c;
    EXPECT_EQ(1u, s->count("/interfaces/interface"));
    // Comparing the complete dump catches any extra node, for instance a snapshot value published
    // under a path that the checks above do not ask for.
    EXPECT_EQ(std::string("interfaces [openconfig-interfaces]\n"
                          "  interface[name=Eth0/1/2]\n"
                          "    name = Eth0/1/2\n"
                          "    state\n"
                          "      counters\n"
                          "        in-octets = 10\n"
                          "        in-unicast-pkts = 10\n"
                          "        out-octets = 10\n"
                          "        out-unicast-pkts = 10\n"),
              s->dump());
    expect_balanced();

    std::vector<std::string> started = traced(",Start");
    struct Set {
        const char *group;
        const std::vector<std::string> *tags;
    } sets[] = {{"interfacesmibcounters", &counter_sets().counters},
                {"datarate", &counter_sets().rates},
                {"genericcounters", &counter_sets().counters}};
    // In the handler names a, b and c are the levels of the three snapshots and d is that of the
    // interface's own counters.
    const char *letters[] = {"a", "b", "c", "d"};
    for (const char *l : letters) {
        for (const Set &set : sets)
            for (const std::string &t : *set.tags) {
                // For the tag "bandwidth" at level d this gives the prefix followed by
                // "lvld_infrastatistics_datarate_bandwidth". One start is expected because each
                // set stands once in each of the four places.
                std::string w = P + "lvl" + l + "_infrastatistics_" + set.group + "_" + word(t);
                EXPECT_EQ(1u, count_of(started, w)) << w;
            }
        // The snapshots' two protocol entries each; the own kept ones too.
        for (size_t i = 1; i < counter_sets().protocol.size(); ++i) {
            std::string w = P + "lvl" + l + "_infrastatistics_protocol_" + word(counter_sets().protocol[i]);
            EXPECT_EQ(2u, count_of(started, w)) << w;
        }
        EXPECT_EQ(2u, count_of(started, P + "lvl" + l + "_infrastatistics_protocols_protocol"));
    }
    // The snapshots' protocol counters reach their generated bodies, which write nothing.
    for (const char *l : {"a", "b", "c"})
        for (const std::string &c : counter_sets().counted)
            EXPECT_EQ(2u, count_of(started, "__" + P + "leaf_lvl" + l + "_infrastatistics_protocol_" + c)) << l << c;
    // The containers are all at level a, whichever snapshot they belong to; only lists and leaves
    // below them change the letter.
    for (const char *snap : {"cache", "latest", "total"}) {
        EXPECT_EQ(1u, count_of(started, P + "lvla_infrastatistics_interface_" + snap));
        for (const char *c : {"protocols", "interfacesmibcounters", "datarate", "genericcounters"})
            EXPECT_EQ(1u, count_of(started, P + "lvla_infrastatistics_" + snap + "_" + c)) << snap << c;
    }
    for (const char *c : {"protocols", "interfacesmibcounters", "datarate", "genericcounters"})
        EXPECT_EQ(1u, count_of(started, P + "lvla_infrastatistics_interface_" + c)) << c;
    // Level 0 is where a handler's "Invalid arguments passed!" is logged, so an empty list also
    // shows that no call along the walk was refused.
    EXPECT_TRUE(hosttest::log_texts(0).empty());
}

// ------------------------------------------------------------------ one counter container

using WalkFn = uint32_t (*)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);

// One container walker with the names needed to drive and check it: `tag` is the native spelling
// with hyphens, `group` the same word as it appears in function names, and `leaf` must be a tag
// the walker knows.
struct SetCase {
    const char *name;
    WalkFn fn;
    const char *tag;
    const char *group;
    const char *leaf;  // a leaf of the set
};

// These are the interface's own containers, not those of a snapshot. Their walkers are level a
// functions while their leaves are handled at level d, as walker() and wrapper() spell out.
const SetCase kSets[] = {
    {"Mib", ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics_interface_interfacesmibcounters,
     "interfaces-mib-counters", "interfacesmibcounters", "input-errors"},
    {"DataRate", ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics_interface_datarate, "data-rate",
     "datarate", "bandwidth"},
    {"Generic", ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics_interface_genericcounters,
     "generic-counters", "genericcounters", "input-errors"},
};

class StatsWalkSet : public StatsWalk, public ::testing::WithParamInterface<SetCase> {
protected:
    std::string walker() const { return P + "lvla_infrastatistics_interface_" + GetParam().group; }
    std::string wrapper(const std::string &tag) const {
        return P + "lvld_infrastatistics_" + GetParam().group + "_" + word(tag);
    }
    std::string hook() const { return "__" + walker() + "_parse_augments"; }
    // Calls the walker directly on a container node, so no entry is open in the output and a
    // handler that wrote something would show up in the node count.
    uint32_t walk(yfw_map_node *n) { return GetParam().fn(s->ctx(), n, s->tree()); }
};

TEST_P(StatsWalkSet, ForeignTagOfALeafGoesToItsWrapperOthersToTheHook) {
    start();
    const SetCase &c = GetParam();
    // Four children cover the choices: a known leaf in a foreign namespace, an unknown foreign
    // tag, an unknown tag of the module's own namespace, and the known leaf again. The tag decides
    // first: both leaves reach the wrapper, the foreign unknown goes to the augment hook, and the
    // own unknown is reported as unsupported.
    yfw_map_node *n = s->build(N(c.tag, {N(c.leaf, "3").with_ns(OCIF_NS_OC_INTERFACES),
                                         N("foreign-thing", "1").with_ns(OCIF_NS_OC_INTERFACES),
                                         N("own-thing", "1").with_ns(OCIF_NS_STATSD_OPER), N(c.leaf, "4")})
                                   .with_ns(OCIF_NS_STATSD_OPER));
    EXPECT_EQ(0u, walk(n));
    std::vector<std::string> started = traced(",Start");
    EXPECT_EQ(2u, count_of(started, wrapper(c.leaf))) << "a leaf that occurs twice is walked twice";
    EXPECT_EQ(1u, count_of(started, hook()));
    EXPECT_EQ(1u, count_of(traced(",Unsupported tag. Ignoring."), walker()));
    EXPECT_EQ(0u, s->output_node_count());
    expect_balanced();
}

TEST_P(StatsWalkSet, OutsideAGetNoLeafIsDispatched) {
    // The same kind of leaf that is dispatched under a plain GET is treated as an unknown tag
    // here: two leaves give two "Unsupported tag" records and no start of the wrapper, yet the
    // walk returns 0.
    start(YFW_MAP_OP_CODE_GET_CONFIG);
    const SetCase &c = GetParam();
    yfw_map_node *n = s->build(
        N(c.tag, {N(c.leaf, "3").with_ns(OCIF_NS_STATSD_OPER), N(c.leaf, "4").with_ns(OCIF_NS_STATSD_OPER)})
            .with_ns(OCIF_NS_STATSD_OPER));
    EXPECT_EQ(0u, walk(n));
    EXPECT_EQ(0u, count_of(traced(",Start"), wrapper(c.leaf)));
    EXPECT_EQ(2u, count_of(traced(",Unsupported tag. Ignoring."), walker()));
    expect_balanced();
}

TEST_P(StatsWalkSet, EmptyContainerCallsTheHandlerOnce) {
    start();
    yfw_map_node *n = s->build(N(GetParam().tag).with_ns(OCIF_NS_STATSD_OPER));
    n->child_count = 3;  // the children-present flag is clear: counts as childless
    EXPECT_EQ(0u, walk(n));
    // The default container handler traces only its end, so it is looked for under ",End", while
    // the walker itself must be the only function that started.
    EXPECT_EQ(1u, count_of(traced(",End"), P + "duck_map_container"));
    EXPECT_EQ((std::vector<std::string>{walker()}), traced(",Start"));
    expect_balanced();
}

TEST_P(StatsWalkSet, MalformedChildrenFailWithNoSubtree) {
    start();
    const SetCase &c = GetParam();
    yfw_map_node *n = s->build(N(c.tag, {N(c.leaf, "1"), N("x", "2"), N(c.leaf, "3")}).with_ns(OCIF_NS_STATSD_OPER));
    // The tag is removed after building, leaving three children with a nameless one in the middle.
    // The first leaf has been walked by the time the walk stops, so its wrapper starts once and
    // not twice.
    n->children[1].tag = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, walk(n));
    EXPECT_EQ(1u, count_of(traced(",Start"), wrapper(c.leaf))) << "the leaf after the tagless child is not walked";
    EXPECT_EQ(1u, count_of(traced(",Tag name is not available!"), walker()));
    expect_balanced();

    // Clears the journal so that the hierarchy check below sees only the second walk.
    yfwhost::journal_clear();
    yfw_map_node *bare = s->build(N(c.tag, {N(c.leaf, "1")}).with_ns(OCIF_NS_STATSD_OPER));
    // The node was built with a child and then loses its child array. The walker has to notice
    // this before it pushes the node, which is why no hierarchy line may appear at all.
    bare->children = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, walk(bare));
    EXPECT_EQ(1u, count_of(traced(",Failed to get subtrees!"), walker()));
    EXPECT_TRUE(hosttest::journal_lines("hierarchy").empty()) << "nothing is pushed";
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, walk(nullptr));
}

INSTANTIATE_TEST_SUITE_P(Sets, StatsWalkSet, ::testing::ValuesIn(kSets),
                         [](const ::testing::TestParamInfo<SetCase> &i) { return std::string(i.param.name); });

// ------------------------------------------------------------------ defaults and no-op bodies

TEST_F(StatsWalk, DefaultsCheckNothingAndTraceOnlyEnd) {
    start();
    // The null nodes and trees are deliberate: the defaults must return 0 without looking at them,
    // since a great many handler names resolve to these three functions.
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvinfrastatsdoper_duck_map_container(s->ctx(), nullptr, 5, nullptr));
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvinfrastatsdoper_duck_map_list(s->ctx(), nullptr, nullptr));
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvinfrastatsdoper_duck_map_leaf(s->ctx(), nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{P + "duck_map_container", P + "duck_map_list", P + "duck_map_leaf"}),
              traced(",End"));
    // Three calls and three records: nothing besides the end of each default is traced, neither a
    // start nor a complaint about the nulls.
    EXPECT_EQ(3u, yfwhost::trace_records().size());
}

TEST_F(StatsWalk, SnapshotCounterBodyChecksItsArgumentsAndWritesNothing) {
    start();
    yfw_map_node *leaf = s->node("bytes-sent", "12");
    // Called by its public name, which for a snapshot level resolves to the generated body; that
    // is why the trace below is searched for the name with "__".
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS,
              ymap_qo_ocif_zarvokelqvinfrastatsdoper_leaf_lvlb_infrastatistics_protocol_bytessent(s->ctx(), leaf,
                                                                                                  nullptr));
    EXPECT_TRUE(hosttest::log_has(0, "Invalid arguments passed!"));
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvinfrastatsdoper_leaf_lvlb_infrastatistics_protocol_bytessent(s->ctx(), leaf,
                                                                                                     s->tree()));
    EXPECT_EQ(0u, s->output_node_count());
    const std::string body = "__" + P + "leaf_lvlb_infrastatistics_protocol_bytessent";
    // Both calls trace a start, but the one refused for its null tree returns before the end is
    // traced, hence two starts and one end.
    EXPECT_EQ(2u, count_of(traced(",Start"), body));
    EXPECT_EQ(1u, count_of(traced(",End"), body));
}

// The bodies whose names the hand-written handlers hold still do what they were generated to do.
TEST_F(StatsWalk, UnboundBodiesAddTheNativeValueUnchanged) {
    start();
    hosttest::open_interface(*s);  // where the counter's absolute path lands
    // The leading zeros show that the generated body passes the text on as it is, without parsing
    // or summing it.
    yfw_map_node *leaf = s->node("bytes-received", "0042");
    // The "__" name is needed to reach this body, because the plain name at level d belongs to the
    // hand-written handler.
    EXPECT_EQ(0u, __ymap_qo_ocif_zarvokelqvinfrastatsdoper_leaf_lvld_infrastatistics_protocol_bytesreceived(
                      s->ctx(), leaf, s->tree()));
    EXPECT_STREQ("0042", s->value_at("/interfaces/interface/state/counters/in-octets"));
    yfw_map_node *entry = s->node("interface");
    EXPECT_EQ(0u, __ymap_qo_ocif_zarvokelqvinfrastatsdoper_list_lvla_infrastatistics_interfaces_interface(
                      s->ctx(), entry, s->tree()));
    std::vector<std::string> adds = hosttest::add_paths();
    ASSERT_EQ(2u, adds.size());
    EXPECT_NE(std::string::npos, adds[1].find("path=/interfaces/interface ns=openconfig-interfaces value=- node=- "
                                              "list=1 flags=0x0"))
        << adds[1];
}

// ------------------------------------------------------------------ binding of every handler name

using Symbol = symtest::DynSym;

// Reads the symbol table of the built library instead of calling the handlers, so a name that fell
// back to the wrong function is found even if both functions would return 0.
TEST(StatsBinding, EveryHandlerNameResolvesAsTheModelSays) {
    const std::map<std::string, Symbol> syms = symtest::dynamic_symbols(OCIFMGR_BINARY_DIR "/libocifmgr.so");
    ASSERT_FALSE(syms.empty()) << "libocifmgr.so not readable";
    // Returns null for an unknown name. The pointers stay valid because the map is not changed
    // after loading.
    auto at = [&](const std::string &name) -> const Symbol * {
        auto it = syms.find(name);
        return it == syms.end() ? nullptr : &it->second;
    };
    size_t names = 0;
    // A bound name is a weak symbol at the same address as its target, which leaves room for a
    // strong definition of the same name. The name is counted before it is checked, so a missing
    // symbol does not also upset the total. The ASSERTs leave only this lambda, and the test goes
    // on with the next name.
    auto expect_bound = [&](const std::string &name, const std::string &target) {
        ++names;
        const Symbol *n = at(name), *t = at(target);
        ASSERT_NE(nullptr, n) << name << " is not exported";
        ASSERT_NE(nullptr, t) << target << " is not exported";
        EXPECT_EQ('W', n->type) << name;
        EXPECT_EQ(t->addr, n->addr) << name << " does not resolve to " << target;
    };
    // A hand-written handler is an ordinary strong function in the text section, type 'T', that
    // has displaced the weak default of the same name.
    auto expect_strong = [&](const std::string &name) {
        ++names;
        const Symbol *n = at(name);
        ASSERT_NE(nullptr, n) << name << " is not exported";
        EXPECT_EQ('T', n->type) << name;
    };

    // Containers: the defaults.
    std::vector<std::string> containers = {"infrastatistics", "infrastatistics_interfaces"};
    for (const char *c : {"cache", "latest", "total", "protocols", "interfacesmibcounters", "datarate",
                          "genericcounters"})
        containers.push_back(std::string("infrastatistics_interface_") + c);
    for (const char *snap : {"cache", "latest", "total"})
        for (const char *c : {"protocols", "interfacesmibcounters", "datarate", "genericcounters"})
            containers.push_back(std::string("infrastatistics_") + snap + "_" + c);
    for (const std::string &c : containers) expect_bound(P + "cont_lvla_" + c, P + "duck_map_container");

    // Lists: the snapshots' protocol lists are defaults; the interface list and the own protocol filter are hand-written.
    for (const char *l : {"a", "b", "c"})
        expect_bound(P + "list_lvl" + l + "_infrastatistics_protocols_protocol", P + "duck_map_list");
    expect_strong(P + "list_lvla_infrastatistics_interfaces_interface");
    expect_strong(P + "list_lvld_infrastatistics_protocols_protocol");

    // Leaves.
    expect_strong(P + "leaf_lvla_infrastatistics_interface_interfacename");
    // A protocol leaf falls into one of three cases. If it is not summed, it is bound to the
    // default leaf at any level; a summed one is hand-written at level d and bound to its own
    // generated body at a, b and c. So bytessent is strong at d, but at b resolves to its "__"
    // name.
    for (const char *l : {"a", "b", "c", "d"}) {
        const std::string base = P + "leaf_lvl" + l + "_infrastatistics_";
        for (const std::string &t : counter_sets().protocol) {
            const std::string w = word(t);
            if (std::find(counter_sets().counted.begin(), counter_sets().counted.end(), w) ==
                counter_sets().counted.end())
                expect_bound(base + "protocol_" + w, P + "duck_map_leaf");
            else if (std::string(l) == "d")
                expect_strong(base + "protocol_" + w);
            else
                expect_bound(base + "protocol_" + w, "__" + base + "protocol_" + w);
        }
        for (const char *g : {"interfacesmibcounters", "genericcounters"})
            for (const std::string &t : counter_sets().counters)
                expect_bound(base + g + "_" + word(t), P + "duck_map_leaf");
        for (const std::string &t : counter_sets().rates)
            expect_bound(base + "datarate_" + word(t), P + "duck_map_leaf");
    }
    // Every row's handler name of the model is checked.
    EXPECT_EQ(counter_sets().handlers, names);

    // Every generated body stays exported, the six whose names are held by hand-written handlers too.
    for (const char *b : {"list_lvla_infrastatistics_interfaces_interface",
                          "leaf_lvla_infrastatistics_interface_interfacename"})
        EXPECT_NE(nullptr, at("__" + P + b)) << b;
    for (const char *l : {"a", "b", "c", "d"})
        for (const std::string &c : counter_sets().counted)
            EXPECT_NE(nullptr, at("__" + P + "leaf_lvl" + l + "_infrastatistics_protocol_" + c)) << l << c;
    // A hand-written handler is not its generated body.
    EXPECT_NE(at(P + "leaf_lvld_infrastatistics_protocol_bytesreceived")->addr,
              at("__" + P + "leaf_lvld_infrastatistics_protocol_bytesreceived")->addr);
}

}  // namespace
