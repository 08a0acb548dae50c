// The ocifmap printers: the plain printer of native documents and the
// libyang printer and checks of published documents, over output trees
// written through the stand-in's framework operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "json_decode.h"
#include "json_print.h"
#include "models_needed.h"
#include "ocifmgr/namespaces.h"
#include "yang_check.h"
#include "loaded_models.h"
#include "yfwhost/host.h"

using namespace ocifmap;
using ojson = nlohmann::ordered_json;

namespace {

YangModels &models() { return ocifmaptest::loaded_models(); }

struct PrintFixture : ::testing::Test {
    void SetUp() override { yfwhost::reset_all(); }

    // Adds one node by its schema path and expects the framework's return code 0. A failure is
    // reported with the path, but the test goes on, so the returned pointer can then be null. A
    // list_flag of 1, with no value, opens a new list entry at that path. A req node lends its
    // operation to the added node, which the native test uses to get a delete annotation.
    yfw_map_datatree *add(yfwhost::Session &s, const char *path, const char *ns, const char *value,
                          uint32_t list_flag = 0, yfw_map_node *req = nullptr)
    {
        yfw_map_datatree *out = nullptr;
        EXPECT_EQ(yfw_map_datatree_add_path_flagged(s.ctx(), s.tree(), path, ns, value, req, &out, list_flag, 0), 0u)
            << path;
        return out;
    }

    // Finds or creates the interface entry with this key. The paths given to add() carry no key,
    // so what is added afterwards lands in the entry made last: the tests rely on this when they
    // fill "Eth0/1/2", call entry() again and then fill "Bundle-Ether1".
    yfw_map_datatree *entry(yfwhost::Session &s, const char *name)
    {
        yfw_map_datatree *e = nullptr;
        EXPECT_EQ(yfw_map_search_or_add_list(s.ctx(), s.tree(), &e, "/interfaces/interface", name, "name",
                                             OCIF_NS_OC_INTERFACES),
                  0u);
        return e;
    }
};

}  // namespace

TEST_F(PrintFixture, NativeTreeQualifiesAtTopAndWhereTheNamespaceChanges)
{
    yfwhost::Session s(1);
    // A request node that exists only for its operation: handed to add() for the shutdown leaf
    // below, it is what makes "@shutdown" appear in the output.
    yfw_map_node *del = s.node("enabled", "true", OCIF_NS_OC_INTERFACES, YFW_MAP_OP_DELETE);
    const char *E = "/interface-configurations/interface-configuration";
    for (const char *name : {"Eth0/1/2", "Eth0/1/3"}) {
        // The flag makes a second entry on the second pass instead of reopening the first. The
        // leaves that follow, and the shutdown and ethernet nodes after the loop, go to the newest
        // entry, here Eth0/1/3.
        add(s, E, OCIF_NS_IFMGR_CFG, nullptr, 1);
        add(s, (std::string(E) + "/active").c_str(), OCIF_NS_IFMGR_CFG, "act");
        add(s, (std::string(E) + "/interface-name").c_str(), OCIF_NS_IFMGR_CFG, name);
    }
    add(s, (std::string(E) + "/shutdown").c_str(), OCIF_NS_IFMGR_CFG, nullptr, 0, del);
    add(s, (std::string(E) + "/ethernet/carrier-delay/carrier-delay-up").c_str(), OCIF_NS_ETH_CFG, "10");
    s.refresh();

    PrintOptions o;
    // A negative indent gives the compact form on one line, so the result can be compared byte for
    // byte.
    o.indent = -1;
    const std::string got = print_plain(s.root_node(), o);
    // The module name stands on the top member and again on "ethernet", whose namespace differs
    // from its parent's; "carrier-delay" below it is bare because it stays in that namespace. The
    // leaf without a value prints as [null] with its annotation beside it, and "10" stays a string
    // because the plain printer has no schema to type it by.
    const std::string want =
        R"({"Zarvo-KEL-QV-ifmgr-cfg:interface-configurations":{"interface-configuration":[)"
        R"({"active":"act","interface-name":"Eth0/1/2"},)"
        R"({"active":"act","interface-name":"Eth0/1/3","shutdown":[null],"@shutdown":{"ietf-netconf:operation":"delete"},)"
        R"("Zarvo-KEL-QV-drivers-media-eth-cfg:ethernet":{"carrier-delay":{"carrier-delay-up":"10"}}}]}})"
        "\n";
    EXPECT_EQ(got, want);
}

TEST_F(PrintFixture, PlainPrinterKeepsInsertionOrderLeafListsAndEntryOperations)
{
    // A request-like tree printed back: the decoder and the printer agree.
    const std::string text = R"({"Zarvo-KEL-QV-bundlemgr-oper:lacp-bundles": {"bundles": {"bundle": [
        {"@": {"ietf-netconf:operation": "remove"}, "bundle-interface": "Bundle-Ether1",
         "member": ["Eth0/1/2", "Eth0/1/3"], "data": {"actor-bundle-data": {"bundle-name": "BE1"}}},
        {"bundle-interface": "Bundle-Ether5"}]}}})";
    Arena a;
    Decoded d;
    DecodeError e;
    ASSERT_TRUE(decode(text, native_options(), a, d, e)) << e.to_string();
    const std::string printed = print_plain(d.tops);
    // Both texts are parsed first, so spacing does not count. Member order does: ordered_json
    // keeps its members as a sequence and compares them in that order, so a printer that reordered
    // them would fail here.
    EXPECT_EQ(ojson::parse(printed), ojson::parse(text));
    EXPECT_LT(printed.find("Bundle-Ether1"), printed.find("Bundle-Ether5"));
}

TEST_F(PrintFixture, PublishedTreeIsEncodedAsTheModelsSay)
{
    OCIFMAP_NEED_MODELS();
    yfwhost::Session s(10);
    entry(s, "Eth0/1/2");
    const std::string P = "/interfaces/interface/";
    add(s, (P + "state/name").c_str(), OCIF_NS_OC_INTERFACES, "Eth0/1/2");
    add(s, (P + "state/mtu").c_str(), OCIF_NS_OC_INTERFACES, "1500");
    add(s, (P + "state/enabled").c_str(), OCIF_NS_OC_INTERFACES, "true");
    add(s, (P + "state/type").c_str(), OCIF_NS_OC_INTERFACES, "ethernetCsmacd");
    add(s, (P + "state/oper-status").c_str(), OCIF_NS_OC_INTERFACES, "UP");
    add(s, (P + "state/counters/in-octets").c_str(), OCIF_NS_OC_INTERFACES, "123");
    // The one value here that does not fit its type. It must cost only its own leaf: the rest of
    // the entry and the entry after it still have to print.
    add(s, (P + "state/ifindex").c_str(), OCIF_NS_OC_INTERFACES, "three");
    // This path crosses into another module's namespace, so the member is expected as
    // "openconfig-if-aggregate:aggregation" while "state" below it stays bare.
    add(s, (P + "aggregation/state/lag-speed").c_str(), OCIF_NS_OC_AGGREGATE, "10000");
    entry(s, "Bundle-Ether1");
    add(s, (P + "state/mtu").c_str(), OCIF_NS_OC_INTERFACES, "9000");
    s.refresh();

    std::string out, err;
    std::vector<std::string> refused;
    ASSERT_TRUE(models().print(s.root_node(), out, refused, err)) << err;
    const ojson doc = ojson::parse(out);
    const ojson &list = doc["openconfig-interfaces:interfaces"]["interface"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["name"], "Eth0/1/2");
    const ojson &st = list[0]["state"];
    EXPECT_EQ(st["mtu"], 1500);                                  // uint16: a number
    EXPECT_EQ(st["enabled"], true);                              // boolean
    EXPECT_EQ(st["type"], "iana-if-type:ethernetCsmacd");        // identity, qualified
    EXPECT_EQ(st["counters"]["in-octets"], "123");               // counter64: a string
    EXPECT_FALSE(st.contains("ifindex"));                        // refused, left out
    EXPECT_EQ(list[0]["openconfig-if-aggregate:aggregation"]["state"]["lag-speed"], 10000);
    EXPECT_EQ(list[1]["name"], "Bundle-Ether1");
    EXPECT_EQ(list[1]["state"]["mtu"], 9000);

    ASSERT_EQ(refused.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test. The node's
    // path, with its list key, and the value are fixed; the reason that follows the last colon is
    // left open.
    EXPECT_EQ(refused[0].rfind("refused: /openconfig-interfaces:interfaces/interface[name='Eth0/1/2']/state/ifindex"
                               " = three: ",
                               0),
              0u)
        << refused[0];
}

TEST_F(PrintFixture, PublishedNodesTheModelsDoNotHaveAreRefused)
{
    OCIFMAP_NEED_MODELS();
    yfwhost::Session s(10);
    entry(s, "Eth0/1/2");
    // Three nodes, two refusals: a leaf the module lacks, and a leaf whose name the module may
    // know but whose namespace belongs to no published module. The third has a null namespace,
    // which counts as its parent's, so it has to print.
    add(s, "/interfaces/interface/state/no-such-leaf", OCIF_NS_OC_INTERFACES, "1");
    add(s, "/interfaces/interface/state/description", OCIF_NS_IFMGR_CFG, "native");
    add(s, "/interfaces/interface/state/mtu", nullptr, "1500");
    s.refresh();
    std::string out, err;
    std::vector<std::string> refused;
    ASSERT_TRUE(models().print(s.root_node(), out, refused, err)) << err;
    // The indices used below depend on refusals being listed in the order in which the nodes were
    // added.
    ASSERT_EQ(refused.size(), 2u) << out;
    EXPECT_NE(refused[0].find("no-such-leaf = 1: the model has no node"), std::string::npos) << refused[0];
    EXPECT_NE(refused[1].find("state/description = native: no published module for namespace"), std::string::npos)
        << refused[1];
    EXPECT_EQ(ojson::parse(out)["openconfig-interfaces:interfaces"]["interface"][0]["state"]["mtu"], 1500);
}

TEST_F(PrintFixture, TheModulesAugmentingThePublishedOnesAreLoadedImplemented)
{
    OCIFMAP_NEED_MODELS();
    for (const char *name : {"openconfig-if-ip", "openconfig-vlan"}) {
        const ModuleInfo *m = models().modules().find(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_TRUE(m->implemented) << name;
    }
    // Their nodes print typed, whatever else the answer holds.
    const std::string text = R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/3",
        "subinterfaces": {"subinterface": [{"index": 10, "config": {"index": 10},
          "openconfig-if-ip:ipv6": {"config": {"enabled": false}, "state": {"enabled": false}},
          "openconfig-vlan:vlan": {"config": {"vlan-id": 100}}}]}}]}})";
    Arena a;
    Decoded d;
    DecodeError e;
    ASSERT_TRUE(decode(text, request_options(), a, d, e)) << e.to_string();
    std::string out, err;
    std::vector<std::string> refused;
    ASSERT_TRUE(models().print(d.tops, out, refused, err)) << err;
    // The streamed refused[0] is evaluated only when the expectation fails, that is, when the list
    // has an element; on success the empty vector is not indexed.
    EXPECT_TRUE(refused.empty()) << refused[0];
    std::vector<std::string> problems;
    EXPECT_TRUE(models().validate(d.tops, DataType::GetReply, problems)) << problems[0];
    const ojson sub =
        ojson::parse(out)["openconfig-interfaces:interfaces"]["interface"][0]["subinterfaces"]["subinterface"][0];
    EXPECT_EQ(sub["openconfig-if-ip:ipv6"]["config"]["enabled"], false) << out;  // boolean
    EXPECT_EQ(sub["openconfig-if-ip:ipv6"]["state"]["enabled"], false) << out;
    EXPECT_EQ(sub["openconfig-vlan:vlan"]["config"]["vlan-id"], 100) << out;  // number
}

TEST_F(PrintFixture, EditContentValidationParsesAsYanglintEditDoesAndRefusesBadValues)
{
    OCIFMAP_NEED_MODELS();
    // problem is the prefix the first reported problem must have, and is looked at only where ok
    // is false. The bad value, 70000, is above 65535, the largest uint16, which is the type of
    // mtu.
    struct Case {
        const char *name;
        const char *text;
        bool ok;
        const char *problem;
    } cases[] = {
        {"config", R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "config": {"name": "Eth0/1/2", "mtu": 1500, "enabled": true, "type": "iana-if-type:ethernetCsmacd"}}]}})",
         true, ""},
        {"deletion", R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "config": {"@mtu": {"ietf-netconf:operation": "delete"}, "mtu": [null]}}]}})",
         true, ""},
        // Parsed, not validated, as `yanglint -t edit` parses it: state is taken.
        {"state", R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "state": {"mtu": 1500}}]}})",
         true, ""},
        {"bad_value", R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "config": {"mtu": 70000}}]}})",
         false, "refused: /openconfig-interfaces:interfaces/interface[name='Eth0/1/2']/config/mtu = 70000: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Arena a;
        Decoded d;
        DecodeError e;
        // Decoded without the schema, which would refuse the bad value itself.
        ASSERT_TRUE(decode(c.text, request_options(), a, d, e)) << e.to_string();
        std::vector<std::string> problems;
        EXPECT_EQ(models().validate(d.tops, DataType::EditContent, problems), c.ok);
        if (!c.ok) {
            ASSERT_FALSE(problems.empty());
            EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
        } else {
            EXPECT_TRUE(problems.empty()) << problems[0];
        }
    }
}

TEST_F(PrintFixture, GetReplyValidationTakesConfigurationAndState)
{
    OCIFMAP_NEED_MODELS();
    yfwhost::Session s(10);
    entry(s, "Eth0/1/2");
    add(s, "/interfaces/interface/config/name", OCIF_NS_OC_INTERFACES, "Eth0/1/2");
    add(s, "/interfaces/interface/config/mtu", OCIF_NS_OC_INTERFACES, "1500");
    add(s, "/interfaces/interface/state/counters/in-octets", OCIF_NS_OC_INTERFACES, "5");
    s.refresh();
    std::vector<std::string> problems;
    EXPECT_TRUE(models().validate(s.root_node(), DataType::GetReply, problems))
        << (problems.empty() ? "" : problems[0]);

    // Adding the same path again replaces the 5, as the single problem expected below shows. A
    // counter is unsigned, so -5 cannot be one.
    add(s, "/interfaces/interface/state/counters/in-octets", OCIF_NS_OC_INTERFACES, "-5");
    s.refresh();
    // The list is emptied so that the count of one covers the second validation alone.
    problems.clear();
    EXPECT_FALSE(models().validate(s.root_node(), DataType::GetReply, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("in-octets = -5"), std::string::npos) << problems[0];
}

namespace {

// The plain printer's reference: the same tree filled member by member into
// the JSON library's ordered object, then dumped by it.
class DomPrinter {
public:
    explicit DomPrinter(const PrintOptions &o) : opts_(o) {}

    // Takes two kinds of root. One with no tag, or an empty one, is only a holder, and its
    // children become the top members, none of them giving {}. A tagged node is itself the single
    // top member. Both start with a null parent namespace, so a top node that has a namespace is
    // written with its module name. The replace handler makes dump() substitute U+FFFD for invalid
    // UTF-8 where it would otherwise throw.
    std::string print(const yfw_map_node *root)
    {
        ojson doc = ojson::object();
        if (root->tag == nullptr || root->tag[0] == '\0') {
            if (has_kids(root)) members(doc, root->children, root->child_count, nullptr, 0);
        } else {
            members(doc, root, 1, nullptr, 0);
        }
        return doc.dump(opts_.indent, ' ', false, ojson::error_handler_t::replace) + "\n";
    }

private:
    static bool has_kids(const yfw_map_node *n) { return n->child_count > 0 && n->children != nullptr; }
    // An operation without a name is written as its number in decimal, so an unknown code still
    // shows in the output.
    static ojson ann(uint32_t op)
    {
        ojson a = ojson::object();
        const char *name = op_name(op);
        a["ietf-netconf:operation"] = name != nullptr ? name : std::to_string(op);
        return a;
    }

    // Works in two passes. Siblings are first gathered by qualified name, in order of first
    // appearance, even when others stand between them; then each group is written in a form chosen
    // from its first node. Writing through obj[...] settles name clashes: if a node tagged "@a"
    // meets the annotation of a node "a", the later write replaces the value but keeps the earlier
    // member's place.
    void members(ojson &obj, const yfw_map_node *kids, uint32_t count, const char *parent_ns, size_t depth)
    {
        struct Group {
            std::string name;
            std::vector<const yfw_map_node *> nodes;
        };
        std::vector<Group> groups;
        for (uint32_t i = 0; i < count; ++i) {
            const yfw_map_node *c = &kids[i];
            std::string name = c->tag != nullptr ? c->tag : "";
            // A null namespace means the parent's. With a null parent namespace, any namespace the
            // node has counts as a change and brings the module name in.
            const bool same = c->ns == nullptr || (parent_ns != nullptr && std::strcmp(c->ns, parent_ns) == 0);
            if (!same) name = module_name_of_ns(c->ns) + ":" + name;
            auto it = std::find_if(groups.begin(), groups.end(), [&](const Group &g) { return g.name == name; });
            if (it == groups.end()) {
                groups.push_back(Group{name, {}});
                // push_back may move the vector's storage, which makes the old iterator invalid,
                // so it is taken again from the new end.
                it = groups.end() - 1;
            }
            it->nodes.push_back(c);
        }
        for (const Group &g : groups) {
            const yfw_map_node *first = g.nodes.front();
            // Tested before the other forms, so a list of a single entry is still an array, and an
            // entry without children is an object in it.
            if (opts_.is_entry(first)) {
                ojson arr = ojson::array();
                for (const yfw_map_node *n : g.nodes) {
                    ojson o = ojson::object();
                    fill(o, n, depth + 1);
                    arr.push_back(std::move(o));
                }
                obj[g.name] = std::move(arr);
            } else if (g.nodes.size() > 1 && !has_kids(first)) {
                // Several nodes whose first has no children form a leaf-list. The annotations run
                // parallel to the values, with null where a node has no operation: for "1" and "2"
                // with only the second deleted, "@name" is [null, {...}]. The annotation member is
                // left out when no node has an operation.
                ojson arr = ojson::array(), anns = ojson::array();
                bool any_op = false;
                for (const yfw_map_node *n : g.nodes) {
                    arr.push_back(n->value != nullptr ? ojson(n->value) : ojson(nullptr));
                    anns.push_back(n->op != 0 ? ann(n->op) : ojson(nullptr));
                    any_op = any_op || n->op != 0;
                }
                obj[g.name] = std::move(arr);
                if (any_op) obj["@" + g.name] = std::move(anns);
            } else if (has_kids(first) || g.nodes.size() > 1) {
                // One container, or several of the same name merged into one object. fill() runs
                // on the same object for each node, so their children end up side by side, and a
                // later node's member replaces an earlier one of the same name.
                ojson o = ojson::object();
                for (const yfw_map_node *n : g.nodes) fill(o, n, depth + 1);
                obj[g.name] = std::move(o);
            } else {
                // A single leaf: its text as a string, or [null] when there is no value. Its
                // operation goes in a sibling "@name", since a string has no room for it, whereas
                // objects carry theirs inside under "@".
                obj[g.name] = first->value != nullptr ? ojson(first->value) : ojson::array({nullptr});
                if (first->op != 0) obj["@" + g.name] = ann(first->op);
            }
        }
    }

    // Writes a node's operation and then its children into an object that may already hold
    // members. Among merged containers the first operation wins, as "@" is not written twice here.
    void fill(ojson &o, const yfw_map_node *n, size_t depth)
    {
        if (n->op != 0 && !o.contains("@")) o["@"] = ann(n->op);
        // Top containers come here with depth 1. With max_depth 3 the objects of the third level
        // therefore get the "..." member in place of their children, even when they have none;
        // their own operation is still written.
        if (depth >= opts_.max_depth) {
            o["..."] = "deeper than " + std::to_string(opts_.max_depth) + " levels";
            return;
        }
        if (has_kids(n)) members(o, n->children, n->child_count, n->ns, depth);
    }

    // A reference, not a copy: the options must outlive the printer. The test below keeps them in
    // a local variable and uses each printer within one expression.
    const PrintOptions &opts_;
};

// Trees of few names, so that names meet: entries, leaf-lists, merged
// containers, annotations that collide with members, foreign namespaces,
// texts that need escaping or repair, and nesting past the depth limit.
yfwhost::Spec plain_shape(std::mt19937 &rng, size_t depth)
{
    // True in about pct of 100 draws. Each call takes a number from the generator, so adding or
    // removing one changes all the trees drawn after it.
    auto chance = [&](int pct) { return static_cast<int>(rng() % 100) < pct; };
    static const char *const kTags[] = {"a", "b", "mtu", "@a", "@", "x:y", ""};
    static const char *const kNs[] = {OCIF_NS_IFMGR_CFG, OCIF_NS_ETH_CFG, "urn:unknown"};
    static const char *const kValues[] = {"1", "", "q\"b\\s", "\t\n\x01", "caf\xc3\xa9", "\xff\xc3(", "\xe2\x82",
                                          "tail\xc3"};
    yfwhost::Spec s;
    // Nine times in ten the tag is one of the first three, which makes siblings collide often;
    // otherwise any of the seven may come, including the ones that look like annotations and the
    // empty one.
    s.tag = kTags[rng() % (chance(90) ? 3 : 7)];
    if (chance(20)) s.ns = kNs[rng() % 3];
    if (chance(15)) s.op = static_cast<uint32_t>(rng() % 7);
    // Drawn apart from the children, so entries without children occur, as do siblings of one name
    // of which only some are entries. The first one then decides the form of the group.
    if (chance(25)) s.schema_kind = YFW_MAP_KIND_LIST_ENTRY;
    // The depth test ends the recursion: tops are depth 0 and nodes at depth 5 get no children, so
    // a tree has at most six levels. That is enough to pass a limit of 3 and never one of 512.
    if (depth < 5 && chance(55)) {
        const size_t n = 1 + rng() % 5;
        for (size_t i = 0; i < n; ++i) s.kids.push_back(plain_shape(rng, depth + 1));
    } else if (chance(85)) {
        s.value = kValues[rng() % 8];
        // Tells an empty text from no value at all: "" prints as an empty string, a missing value
        // as null.
        s.has_value = true;
    }
    return s;
}

}  // namespace

TEST_F(PrintFixture, PlainPrinterWritesWhatTheJsonLibraryWritesForTreesOfEveryShape)
{
    // The seed is fixed and the sequence of mt19937 is laid down by the standard, so a failing
    // round, named by the trace, can be run again with the same tree.
    std::mt19937 rng(27);
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        yfwhost::Session s(1);
        yfwhost::Spec root = yfwhost::N("");
        // From none to three top nodes, so the empty document is covered too.
        const size_t tops = rng() % 4;
        for (size_t i = 0; i < tops; ++i) {
            yfwhost::Spec t = plain_shape(rng, 0);
            if (t.ns.empty()) t.ns = OCIF_NS_IFMGR_CFG;
            root.kids.push_back(t);
        }
        yfw_map_node *tree = s.build(root);
        PrintOptions o;
        // Runs through -1, 0 and 1: all on one line, line breaks without indentation, and one
        // space per level. As the depth limit changes with every fifth round, fifteen rounds bring
        // each indent together with both limits.
        o.indent = static_cast<int>(round % 3) - 1;
        o.max_depth = round % 5 == 0 ? 3 : 512;
        ASSERT_EQ(DomPrinter(o).print(tree), print_plain(tree, o));
        if (tree->child_count > 0) {
            // The same nodes again through the other entry, where the node passed in is itself the
            // top member and not a holder of members.
            ASSERT_EQ(DomPrinter(o).print(&tree->children[0]), print_plain(&tree->children[0], o));
        }
    }
}

namespace {

// A FILE every write to fails as one to a pipe without a reader does (EPIPE), counting what it was handed.
struct ClosedPipeFile {
    size_t bytes = 0;  // handed to it, all refused
    size_t writes = 0;
    FILE *file = nullptr;

    ClosedPipeFile() {
        cookie_io_functions_t io{};
        // The C library takes a plain function pointer, so the lambda captures nothing and gets
        // the object back through the cookie.
        io.write = [](void *cookie, const char *, size_t n) -> ssize_t {
            auto *self = static_cast<ClosedPipeFile *>(cookie);
            self->bytes += n;
            ++self->writes;
            errno = EPIPE;
            return 0;  // nothing written: a cookie's write fails so (never negative)
        };
        // The FILE keeps this address as its cookie. The object must stay where it is, which is
        // why copying is deleted below.
        file = fopencookie(this, "w", io);
    }
    ~ClosedPipeFile() {
        // fclose may try to write what the FILE still buffers and so call the function above once
        // more. That is in order, because the counters outlive the destructor's body.
        if (file != nullptr) (void)fclose(file);
    }
    ClosedPipeFile(const ClosedPipeFile &) = delete;
    ClosedPipeFile &operator=(const ClosedPipeFile &) = delete;
};

}  // namespace

// A printer whose stream meets a closed pipe stops there (`ocifmap read ... | head -c1`): the stream hands on
// nothing after its first failed write, and the printers do not format the rest of a list of 20,000 entries.
// What the printer wrote and what the FILE was handed are a buffer's worth of the megabytes of the answer.  The
// published printer writes a tree it takes as it stands directly and merges one with a refused node first: both
// ways are run.
TEST_F(PrintFixture, APrinterStopsAtTheFirstFailedWrite)
{
    yfwhost::Session s(10);
    const std::string P = "/interfaces/interface";
    for (size_t i = 0; i < 20000; ++i) {
        // 48 names to a group keep every key distinct: i = 100 gives Eth0/2/4.
        const std::string name = "Eth0/" + std::to_string(i / 48) + "/" + std::to_string(i % 48);
        add(s, P.c_str(), OCIF_NS_OC_INTERFACES, nullptr, 1);
        add(s, (P + "/name").c_str(), OCIF_NS_OC_INTERFACES, name.c_str());
        add(s, (P + "/state/name").c_str(), OCIF_NS_OC_INTERFACES, name.c_str());
        add(s, (P + "/state/mtu").c_str(), OCIF_NS_OC_INTERFACES, "1500");
        add(s, (P + "/state/description").c_str(), OCIF_NS_OC_INTERFACES, "an interface of the line card");
    }
    constexpr size_t kBound = 2 * 65536;  // the stream's buffer and the FILE's
    // Runs the same printer twice. The first run, into a string, proves that the answer is far
    // larger than the bound, without which a small count in the second run would show nothing. An
    // ASSERT that fails in here leaves only this lambda, so the later checks still run.
    auto check = [&](const char *name, const std::function<void(OutStream &)> &print) {
        SCOPED_TRACE(name);
        std::string whole;
        {
            // The block ends the stream's life before the string is measured.
            OutStream out(whole);
            print(out);
        }
        ASSERT_GT(whole.size(), 10 * kBound) << "the answer is big beside what a failed write may cost";
        ClosedPipeFile pipe;
        ASSERT_NE(nullptr, pipe.file);
        // Declared after pipe and so destroyed before it: the stream is gone by the time the FILE
        // is closed.
        OutStream out(pipe.file);
        print(out);
        EXPECT_FALSE(out.ok());
        // Taken before flush(), so that the comparison below catches a flush that tries the FILE
        // again. The flush must also fail and leave the first error in place.
        const size_t writes = pipe.writes;
        EXPECT_FALSE(out.flush());
        EXPECT_EQ(EPIPE, out.error());
        EXPECT_EQ(writes, pipe.writes) << "nothing is handed on after the failed write";
        // At least one byte must have been offered; otherwise the printer could pass without ever
        // having met the closed pipe.
        EXPECT_GE(pipe.bytes, 1u);
        EXPECT_LE(pipe.bytes, kBound);
        EXPECT_LE(out.size(), kBound) << "formatted after the failed write";
    };
    check("plain", [&](OutStream &out) { print_plain(s.out_root(), out); });
    OCIFMAP_NEED_MODELS();
    // print() is expected to return true even on the closed pipe: a failed write is reported by
    // the stream, through ok() and error(), and not as a failure of the models.
    auto published = [&](OutStream &out) {
        std::vector<std::string> refused;
        std::string why;
        ASSERT_TRUE(models().print(s.out_root(), out, refused, why)) << why;
    };
    // Has to run before the leaf below is added: both runs print the same tree, and after the
    // addition it holds a refused node.
    check("published_directly", published);
    add(s, (P + "/state/ifindex").c_str(), OCIF_NS_OC_INTERFACES, "three");  // refused: the tree is merged first
    check("published_merged", published);
}
