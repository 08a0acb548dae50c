// The ocifmap JSON decoder: request layout, namespaces, identities,
// operations, and the error paths of bad input files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <new>
#include <unistd.h>
#include <string>
#include <string_view>
#include <vector>

#include "json_decode.h"
#include "models_needed.h"
#include "yfwhost/host.h"
#include "ocifmgr/namespaces.h"
#include "yang_check.h"
#include "loaded_models.h"
#include "ocifmap_run.h"

using namespace ocifmap;

namespace {

// Holds the three outputs of a decode together. The nodes that doc points to take their memory
// from arena, so both live exactly as long as the test. Several tests call run() repeatedly on the
// same members, so doc and err describe the latest call only.
struct DecodeFixture : ::testing::Test {
    Arena arena;
    Decoded doc;
    DecodeError err;

    // Hands decode()'s verdict on: after true the tree is read through doc, after false the place
    // and reason through err.
    bool run(const std::string &text, const DecodeOptions &opts) { return decode(text, opts, arena, doc, err); }
    bool run_request(const std::string &text) { return run(text, request_options()); }

    // An edit of the interface entry named "E" holding members (its text in text), decoded with o.
    static bool entry_decodes(const std::string &members, const DecodeOptions &o, DecodeError &e, std::string &text)
    {
        // The members go behind "name": "E" inside an entry left open, which the last literal
        // closes. With "config": {"mtu": 1500} the leaf ends up at
        // /openconfig-interfaces:interfaces/interface/0/config/mtu. The finished text goes back to
        // the caller, which needs it to work out the column an error should report.
        text = std::string(R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "E", )") + members + "}]}}";
        // Arena and tree end with this call, so a caller can use only the verdict, the error and
        // the text, never a node.
        Arena a;
        Decoded d;
        return decode(text, o, a, d, e);
    }

    // List entries and leaf-list values are siblings that share one tag, so nth picks among the
    // children with that tag, not among all children. A tag that is missing, or has too few
    // children, gives nullptr; n itself must not be null, so in a nested call the outer tag has to
    // exist.
    static const yfw_map_node *kid(const yfw_map_node *n, const char *tag, int nth = 0)
    {
        for (uint32_t i = 0; i < n->child_count; ++i) {
            // The && lets nth count down only on a matching tag. For nth = 1 the first match
            // compares 1 with 0 and leaves 0, and the second match is then returned.
            if (std::strcmp(n->children[i].tag, tag) == 0 && nth-- == 0) {
                return &n->children[i];
            }
        }
        return nullptr;
    }
};

// Gives access to the loaded published models. Tests run OCIFMAP_NEED_MODELS() before they call
// this.
YangModels &models() { return ocifmaptest::loaded_models(); }

// One edit with many shapes in it: a number, a boolean, an identity, a plain string, a member of a
// second module and an entry that is deleted. Three tests decode it, and the first pins its exact
// counts (two entries, three children in the first, five leaves in config), so a member added here
// changes those numbers.
constexpr const char *kEdit = R"({
  "openconfig-interfaces:interfaces": {
    "interface": [
      { "name": "Eth0/1/2",
        "config": { "name": "Eth0/1/2", "mtu": 1500, "enabled": false,
                    "type": "iana-if-type:ethernetCsmacd", "description": "uplink" },
        "openconfig-if-aggregate:aggregation": { "config": { "lag-type": "LACP" } } },
      { "name": "Eth0/1/3", "@": { "ietf-netconf:operation": "delete" } }
    ]
  }
})";

}  // namespace

// No schema is passed here, so node kinds, namespaces and flags come from the JSON text alone.
TEST_F(DecodeFixture, MembersBecomeChildrenInFileOrderWithConsistentFlags)
{
    ASSERT_TRUE(run_request(kEdit)) << err.to_string();
    ASSERT_EQ(doc.count, 1u);
    const yfw_map_node *top = &doc.tops[0];
    EXPECT_STREQ(top->tag, "interfaces");
    EXPECT_STREQ(top->ns, OCIF_NS_OC_INTERFACES);
    // The flags are compared whole, so this also proves that a container carries no value flag.
    EXPECT_EQ(top->flags, YFW_MAP_NF_TAG | YFW_MAP_NF_NS | YFW_MAP_NF_CHILDREN);
    EXPECT_EQ(top->value, nullptr);

    // One list-entry node per array element, siblings with the list's tag.
    ASSERT_EQ(top->child_count, 2u);
    const yfw_map_node *e0 = &top->children[0];
    const yfw_map_node *e1 = &top->children[1];
    EXPECT_STREQ(e0->tag, "interface");
    EXPECT_STREQ(e1->tag, "interface");
    // The list is recognised by its JSON shape, an array of objects, since no schema says that
    // "interface" is one.
    EXPECT_EQ(e0->schema_kind, YFW_MAP_KIND_LIST_ENTRY);

    // Order of the file, contiguous children.
    ASSERT_EQ(e0->child_count, 3u);
    EXPECT_STREQ(e0->children[0].tag, "name");
    EXPECT_STREQ(e0->children[1].tag, "config");
    EXPECT_STREQ(e0->children[2].tag, "aggregation");
    const yfw_map_node *cfg = &e0->children[1];
    const char *order[] = {"name", "mtu", "enabled", "type", "description"};
    ASSERT_EQ(cfg->child_count, 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(cfg->children[i].tag, order[i]);
        EXPECT_EQ(&cfg->children[i], cfg->children + i);
        // The namespace flag is set on each leaf although none of them is written with a module:
        // an inherited namespace counts as one. The exact comparison also rules out the children
        // flag.
        EXPECT_EQ(cfg->children[i].flags, YFW_MAP_NF_TAG | YFW_MAP_NF_VALUE | YFW_MAP_NF_NS);
        EXPECT_EQ(cfg->children[i].schema_kind, YFW_MAP_KIND_LEAF);
        EXPECT_EQ(cfg->children[i].child_count, 0u);
    }
    // Numbers and booleans as their text.
    EXPECT_STREQ(kid(cfg, "mtu")->value, "1500");
    EXPECT_STREQ(kid(cfg, "enabled")->value, "false");

    // A qualified member switches the namespace; its children inherit it.
    const yfw_map_node *agg = &e0->children[2];
    EXPECT_STREQ(agg->ns, OCIF_NS_OC_AGGREGATE);
    EXPECT_STREQ(kid(kid(agg, "config"), "lag-type")->ns, OCIF_NS_OC_AGGREGATE);
    EXPECT_STREQ(kid(kid(agg, "config"), "lag-type")->value, "LACP");
    // The switch made by "aggregation" stays inside that member; its sibling config keeps the
    // namespace of the top member.
    EXPECT_STREQ(cfg->ns, OCIF_NS_OC_INTERFACES);

    // "@" inside an entry is the entry's operation; nothing else inherits it.
    EXPECT_EQ(e0->op, YFW_MAP_OP_NONE);
    EXPECT_EQ(e1->op, YFW_MAP_OP_DELETE);
    // The entry was written with two members, "name" and "@". Only "name" becomes a node.
    ASSERT_EQ(e1->child_count, 1u);
    EXPECT_EQ(e1->children[0].op, YFW_MAP_OP_NONE);
}

// Decoded without a schema, a string is split at its module prefix when it looks like an identity:
// "iana-if-type:ethernetCsmacd" becomes the value "ethernetCsmacd", and the module's namespace is
// kept apart from the node's own ns.
TEST_F(DecodeFixture, IdentityValueReachesTheLibraryAsBareNameWithItsNamespaceKept)
{
    ASSERT_TRUE(run_request(kEdit)) << err.to_string();
    const yfw_map_node *cfg = kid(&doc.tops[0].children[0], "config");
    const yfw_map_node *type = kid(cfg, "type");
    EXPECT_STREQ(type->value, "ethernetCsmacd");
    EXPECT_STREQ(arena.value_ns(type), OCIF_NS_IANA_IF_TYPE);
    // A value written without a module has no value namespace, and the answer is nullptr rather
    // than the namespace of the leaf.
    EXPECT_EQ(arena.value_ns(kid(cfg, "description")), nullptr);
    EXPECT_EQ(arena.value_ns(kid(cfg, "mtu")), nullptr);
}

// Two strings of the same form sit in two leaves. With the schema the leaf's type decides, not the
// look of the text, so the description keeps its prefix and only the type is split.
TEST_F(DecodeFixture, WithTheSchemaOnlyIdentityLeavesAreSplit)
{
    OCIFMAP_NEED_MODELS();
    // The schema is passed as a pointer inside the options, so it has to stay alive for as long as
    // they are used.
    DecodeOptions o = request_options(&models().schema());
    const std::string text = R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
        "config": {"description": "iana-if-type:ethernetCsmacd", "type": "iana-if-type:softwareLoopback"}}]}})";
    ASSERT_TRUE(run(text, o)) << err.to_string();
    const yfw_map_node *cfg = kid(&doc.tops[0].children[0], "config");
    EXPECT_STREQ(kid(cfg, "description")->value, "iana-if-type:ethernetCsmacd");
    EXPECT_EQ(arena.value_ns(kid(cfg, "description")), nullptr);
    EXPECT_STREQ(kid(cfg, "type")->value, "softwareLoopback");
    EXPECT_STREQ(arena.value_ns(kid(cfg, "type")), OCIF_NS_IANA_IF_TYPE);
}

// Each operation is put on a container through "@" and on a leaf through "@mtu", and must reach
// those two nodes and not the unannotated sibling.
TEST_F(DecodeFixture, OperationAnnotationsMapToOpValues)
{
    struct Case {
        const char *op;
        // The numbers are spelled out so that a change of the constants shows up here. Merge is 0,
        // the same value an unannotated node has, so an explicit merge cannot be told from no
        // annotation in the tree.
        uint32_t value;
    } cases[] = {{"merge", 0}, {"replace", 1}, {"create", 2}, {"delete", 3}, {"remove", 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        // The arena is new for each case while doc belongs to the fixture, so the nodes in doc may
        // only be read within the same round.
        Arena a;
        const std::string ann = std::string("{\"ietf-netconf:operation\": \"") + c.op + "\"}";
        // "@mtu" is written ahead of "mtu" on purpose: an annotation has to find its member even
        // when that member comes later in the object.
        const std::string text = "{\"openconfig-interfaces:interfaces\": {\"interface\": [{\"name\": \"E\", "
                                 "\"config\": {\"@\": " + ann + ", \"@mtu\": " + ann + ", \"mtu\": 9000, "
                                 "\"description\": \"d\"}}]}}";
        ASSERT_TRUE(decode(text, request_options(), a, doc, err)) << err.to_string();
        const yfw_map_node *cfg = kid(&doc.tops[0].children[0], "config");
        EXPECT_EQ(cfg->op, c.value);
        EXPECT_EQ(kid(cfg, "mtu")->op, c.value);
        EXPECT_EQ(kid(cfg, "description")->op, 0u);
        // The annotation members themselves are no nodes.
        EXPECT_EQ(cfg->child_count, 2u);
    }
}

// Covers the values that have no text: [null] is an empty leaf, {} a container without children,
// and an array of scalars a leaf-list with one node per value.
TEST_F(DecodeFixture, EmptyLeafEmptyObjectAndLeafList)
{
    // The array in "@member" runs parallel to the values of "member", with null where a value has
    // no annotation. Its second entry therefore belongs to the value 2 alone.
    const std::string text = R"({"Zarvo-KEL-QV-ifmgr-cfg:interface-configurations": {
        "interface-configuration": [{"active": "act", "interface-name": "Eth0/1/2", "shutdown": [null],
                                     "mtus": {}, "member": ["a", 2, true],
                                     "@member": [null, {"ietf-netconf:operation": "remove"}, null],
                                     "@shutdown": {"ietf-netconf:operation": "delete"}}]}})";
    ASSERT_TRUE(run(text, native_options())) << err.to_string();
    const yfw_map_node *e = &doc.tops[0].children[0];
    EXPECT_STREQ(e->ns, OCIF_NS_IFMGR_CFG);
    const yfw_map_node *shut = kid(e, "shutdown");
    // An empty leaf shows its state twice, through a null value and through a cleared value flag.
    // Both are checked, because a reader of the tree may rely on either.
    EXPECT_EQ(shut->value, nullptr);
    EXPECT_EQ(shut->flags & YFW_MAP_NF_VALUE, 0);
    EXPECT_EQ(shut->op, YFW_MAP_OP_DELETE);
    // An empty object still gives a node, but with a null children pointer and the children flag
    // cleared, so a walk must go by child_count and not assume an array is there.
    const yfw_map_node *mtus = kid(e, "mtus");
    EXPECT_EQ(mtus->value, nullptr);
    EXPECT_EQ(mtus->child_count, 0u);
    EXPECT_EQ(mtus->children, nullptr);
    EXPECT_EQ(mtus->flags & YFW_MAP_NF_CHILDREN, 0);
    // A leaf-list: one leaf node per value, with its own annotation.
    const char *vals[] = {"a", "2", "true"};
    for (int i = 0; i < 3; ++i) {
        const yfw_map_node *m = kid(e, "member", i);
        ASSERT_NE(m, nullptr);
        // The number 2 and the boolean true arrive as text, just like the string "a".
        EXPECT_STREQ(m->value, vals[i]);
        EXPECT_EQ(m->schema_kind, YFW_MAP_KIND_LEAF_LIST);
        EXPECT_EQ(m->op, i == 1 ? YFW_MAP_OP_REMOVE : 0u);
    }
    // Seven nodes: active, interface-name, shutdown, mtus and three times member. The two
    // annotations add none.
    EXPECT_EQ(e->child_count, 7u);
}

// Native options accept more than one top member and keep them in file order, each with the
// namespace of its own module. Request options refuse such a document, as the two_tops case shows.
TEST_F(DecodeFixture, NativeDocumentTakesSeveralTopMembers)
{
    const std::string text = R"({"Zarvo-KEL-QV-pfi-im-cmd-oper:interfaces": {"interface-qv": {}},
                                 "Zarvo-KEL-QV-infra-statsd-oper:infra-statistics": {}})";
    ASSERT_TRUE(run(text, native_options())) << err.to_string();
    ASSERT_EQ(doc.count, 2u);
    EXPECT_STREQ(doc.tops[0].ns, OCIF_NS_PFI_IM_OPER);
    EXPECT_STREQ(doc.tops[1].ns, OCIF_NS_STATSD_OPER);
    EXPECT_EQ(&doc.tops[1], doc.tops + 1);
}

// ---------------------------------------------------------------- bad input

namespace {
// One refused document and what its error must say. The pointer is compared whole, the message
// only by a part of it.
struct BadCase {
    const char *name;
    std::string text;
    // Selects native_options() instead of request_options().
    bool native;
    // Asks for the published schema. It only has an effect when native is false, because
    // native_options() is called without one.
    bool schema;
    const char *pointer;  // expected JSON pointer
    const char *message;  // expected part of the message
};

// GoogleTest finds this by argument-dependent lookup and prints the case name when a test fails,
// instead of the raw bytes of the struct.
void PrintTo(const BadCase &c, std::ostream *os) { *os << c.name; }

// Each row is a document that decode() must refuse for the reason in the last column. A row that
// needs the models only sets a flag, so building the table does not touch them.
std::vector<BadCase> bad_cases()
{
    // Leaves the outer object open, so every text built on it ends with one more closing brace: I
    // + "{}}" is a complete document with an empty "interfaces".
    const std::string I = R"({"openconfig-interfaces:interfaces": )";
    // The columns are name, text, native, schema, pointer and message. Pointers follow JSON
    // Pointer: array positions are numbers counted from 0, an empty pointer is the whole document,
    // and within a name ~ is written ~0 and / is written ~1, so the member a/b~c shows as a~1b~0c.
    return {
        {"not_json", "{\"openconfig-interfaces:interfaces\": {\"interface\": [", false, false,
         "/openconfig-interfaces:interfaces/interface", "not JSON"},
        {"garbage_after", I + "{}} x", false, false, "", "not JSON"},
        {"empty_file", "", false, false, "", "not JSON"},
        {"document_not_object", "[1]", false, false, "", "must be a JSON object"},
        {"no_top", "{}", false, false, "", "no top member"},
        {"two_tops", R"({"openconfig-interfaces:interfaces": {}, "openconfig-lacp:lacp": {}})", false, false, "",
         "exactly one top member"},
        {"wrong_top", R"({"openconfig-interfaces:interface": {}})", false, false,
         "/openconfig-interfaces:interface", "unexpected top member"},
        {"unqualified_top", R"({"interfaces": {}})", false, false, "/interfaces", "qualified"},
        {"top_not_object", R"({"openconfig-interfaces:interfaces": [1]})", false, false,
         "/openconfig-interfaces:interfaces", "must be an object"},
        {"native_top_in_request", R"({"Zarvo-KEL-QV-ifmgr-cfg:interface-configurations": {}})", false, false,
         "/Zarvo-KEL-QV-ifmgr-cfg:interface-configurations", "unexpected top member"},
        {"published_top_in_native", R"({"openconfig-interfaces:interfaces": {}})", true, false,
         "/openconfig-interfaces:interfaces", "published module in a native document"},
        {"unknown_module", I + R"({"interface": [{"name": "E", "acme-x:thing": 1}]}})", false, false,
         "/openconfig-interfaces:interfaces/interface/0/acme-x:thing", "unknown module \"acme-x\""},
        {"unknown_top_module", R"({"acme-x:top": {}})", true, false, "/acme-x:top", "unknown module"},
        {"null_value", I + R"({"interface": [{"name": null}]}})", false, false,
         "/openconfig-interfaces:interfaces/interface/0/name", "null is not a value"},
        {"mixed_array", I + R"({"interface": [{"name": "E"}, 3]}})", false, false,
         "/openconfig-interfaces:interfaces/interface/1", "only list entries"},
        {"nested_array", I + R"({"x": [[1]]}})", false, false, "/openconfig-interfaces:interfaces/x/0",
         "only list entries"},
        {"duplicate_member", I + R"({"interface": [{"name": "E", "name": "F"}]}})", false, false,
         "/openconfig-interfaces:interfaces/interface/0/name", "duplicate member"},
        {"unknown_operation", I + R"({"@": {"ietf-netconf:operation": "erase"}}})", false, false,
         "/openconfig-interfaces:interfaces/@/ietf-netconf:operation", "unknown operation \"erase\""},
        {"operation_not_string", I + R"({"@": {"ietf-netconf:operation": 3}}})", false, false,
         "/openconfig-interfaces:interfaces/@/ietf-netconf:operation", "must be a string"},
        {"unknown_annotation", I + R"({"@": {"acme:colour": "red"}}})", false, false,
         "/openconfig-interfaces:interfaces/@/acme:colour", "unknown annotation"},
        {"annotation_not_object", I + R"({"@": "delete"}})", false, false, "/openconfig-interfaces:interfaces/@",
         "must be an object"},
        {"annotation_of_missing_member", I + R"({"@mtu": {"ietf-netconf:operation": "delete"}}})", false, false,
         "/openconfig-interfaces:interfaces/@mtu", "does not have"},
        {"leaf_annotation_on_container", I + R"({"@x": {}, "x": {"a": 1}}})", false, false,
         "/openconfig-interfaces:interfaces/@x", "member \"@\" inside"},
        {"leaf_list_annotation_length", I + R"({"x": [1, 2], "@x": [null]}})", false, false,
         "/openconfig-interfaces:interfaces/@x", "one entry per value"},
        {"pointer_escapes", I + R"({"a/b~c": null}})", false, false, "/openconfig-interfaces:interfaces/a~1b~0c",
         "null"},
        // With the published schema: the JSON types must fit the nodes.
        {"list_not_array", I + R"({"interface": {"name": "E"}}})", false, true,
         "/openconfig-interfaces:interfaces/interface", "is a list"},
        {"list_as_scalar", I + R"({"interface": "E"}})", false, true, "/openconfig-interfaces:interfaces/interface",
         "is a list"},
        {"container_as_scalar", I + R"({"interface": [{"name": "E", "config": "x"}]}})", false, true,
         "/openconfig-interfaces:interfaces/interface/0/config", "is a container"},
        {"leaf_as_object", I + R"({"interface": [{"name": {"a": 1}}]}})", false, true,
         "/openconfig-interfaces:interfaces/interface/0/name", "is a leaf"},
        {"leaf_as_array", I + R"({"interface": [{"name": ["a"]}]}})", false, true,
         "/openconfig-interfaces:interfaces/interface/0/name", "not a leaf-list"},
        {"container_as_null_leaf", I + R"({"interface": [{"name": "E", "config": [null]}]}})", false, true,
         "/openconfig-interfaces:interfaces/interface/0/config", "[null]"},
        {"identity_of_unknown_module", I + R"({"interface": [{"name": "E", "config": {"type": "acme:eth"}}]}})",
         false, true, "/openconfig-interfaces:interfaces/interface/0/config/type", "unknown module \"acme\""},
    };
}
}  // namespace

// Runs once for each row of bad_cases(). It does not derive from DecodeFixture, so the test makes
// its own arena, document and error.
class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, GivesAClearErrorNamingThePlace)
{
    const BadCase &c = GetParam();
    // Only the rows marked for the schema ask for the models; the others do not depend on them.
    if (c.schema) {
        OCIFMAP_NEED_MODELS();
    }
    Arena a;
    Decoded d;
    DecodeError e;
    DecodeOptions o = c.native ? native_options() : request_options(c.schema ? &models().schema() : nullptr);
    ASSERT_FALSE(decode(c.text, o, a, d, e));
    EXPECT_EQ(e.pointer, c.pointer) << e.to_string();
    // A substring is enough here, so the wording around it can change without touching the table.
    EXPECT_NE(e.message.find(c.message), std::string::npos) << e.to_string();
    // A refused document leaves no partial tree behind: the Decoded that went in empty comes out
    // with no tops and a count of 0.
    EXPECT_EQ(d.tops, nullptr);
    EXPECT_EQ(d.count, 0u);
    // rfind with position 0 matches only at the start, which makes it a prefix test. The rendered
    // error starts with "at " even for the rows whose pointer is empty.
    EXPECT_EQ(e.to_string().rfind("at ", 0), 0u);
}

// The table is built while tests are being registered, before any of them runs. The lambda turns
// the row's name into the last part of the test name, so names must be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Decoder, BadInput, ::testing::ValuesIn(bad_cases()),
                         [](const ::testing::TestParamInfo<BadCase> &i) { return std::string(i.param.name); });

// The text is well formed and its nesting is the only thing wrong with it, so the depth limit has
// to stop the decoder before the recursion or the tree grows with the input.
TEST_F(DecodeFixture, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    std::string text = "{\"Zarvo-KEL-QV-ifmgr-cfg:interface-configurations\": ";
    // Far beyond the default limit of 512 that the message names.
    const int depth = 10000;
    for (int i = 0; i < depth; ++i) {
        text += "{\"a\": ";
    }
    text += "1";
    for (int i = 0; i < depth; ++i) {
        text += "}";
    }
    text += "}";
    ASSERT_FALSE(run(text, native_options()));
    EXPECT_NE(err.message.find("nesting deeper than 512"), std::string::npos) << err.message;
    // Only the beginning of the pointer is checked, because the rest repeats "/a" for each level
    // down to the limit.
    EXPECT_EQ(err.pointer.rfind("/Zarvo-KEL-QV-ifmgr-cfg:interface-configurations/a/a", 0), 0u);
    // The message stays readable although the place is 511 levels down.
    EXPECT_LT(err.to_string().size(), 400u);

    // Arrays count as levels too.
    std::string arrays = "{\"Zarvo-KEL-QV-ifmgr-cfg:x\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
    // An array directly inside an array is refused at any depth, as the nested_array case shows.
    // Here the depth is what gets reported, so it is checked ahead of that rule.
    ASSERT_FALSE(run(arrays, native_options()));
    EXPECT_NE(err.message.find("nesting deeper"), std::string::npos);
}

// The counterpart of the refusal above: a tree that goes right up to the limit is built
// completely, down to its innermost leaf.
TEST_F(DecodeFixture, NestingUpToTheLimitIsBuilt)
{
    // 512 levels: the document object, the top member and 510 containers.
    std::string text = "{\"Zarvo-KEL-QV-ifmgr-cfg:interface-configurations\": ";
    // The loop below writes 509 objects that hold "a", and the one holding "leaf" is the 510th.
    const int inner = 510;
    for (int i = 0; i < inner - 1; ++i) {
        text += "{\"a\": ";
    }
    text += "{\"leaf\": \"v\"}";
    for (int i = 0; i < inner - 1; ++i) {
        text += "}";
    }
    text += "}";
    ASSERT_TRUE(run(text, native_options())) << err.to_string();
    const yfw_map_node *n = &doc.tops[0];
    int levels = 0;
    // Steps down while the only child has a child of its own, and so stops at the container of
    // "leaf", whose child_count is 0. Starting at the top node that takes 509 steps, which is
    // inner - 1.
    while (n->child_count == 1 && n->children[0].child_count == 1) {
        n = &n->children[0];
        ++levels;
    }
    EXPECT_EQ(levels, inner - 1);
    EXPECT_STREQ(n->children[0].tag, "leaf");
    EXPECT_STREQ(n->children[0].value, "v");

    DecodeOptions tight = native_options();
    // The same text fails under a smaller limit, so the depth allowed comes from the options and
    // is not fixed in the decoder.
    tight.max_depth = 20;
    EXPECT_FALSE(run(text, tight));
}

// A value and a member name are both measured against the text limit, and the error gives the size
// in bytes.
TEST_F(DecodeFixture, HugeStringsAreRefusedAsValuesAndAsNames)
{
    // 1 << 20 is 1048576 bytes, the number the two messages must show.
    const std::string big(1 << 20, 'x');
    const std::string I = R"({"openconfig-interfaces:interfaces": {"interface": [{"name": ")";
    ASSERT_FALSE(run_request(I + big + "\"}]}}"));
    EXPECT_EQ(err.pointer, "/openconfig-interfaces:interfaces/interface/0/name");
    EXPECT_NE(err.message.find("1048576 bytes"), std::string::npos) << err.message;

    ASSERT_FALSE(run_request(R"({"openconfig-interfaces:interfaces": {")" + big + "\": 1}}"));
    EXPECT_NE(err.message.find("member name of 1048576 bytes"), std::string::npos);
    // The oversized name must not be copied into the message; its size is reported instead.
    EXPECT_LT(err.to_string().size(), 400u);

    // At the limit the text is taken whole.
    DecodeOptions o = request_options();
    // The limit is inclusive: a string of exactly max_text bytes is accepted.
    o.max_text = big.size();
    ASSERT_TRUE(run(I + big + "\"}]}}", o)) << err.to_string();
    EXPECT_EQ(std::strlen(doc.tops[0].children[0].children[0].value), big.size());
}

// Walks the whole module table and checks that looking up by name and by namespace both lead back
// to the same entry.
TEST(DecodeModules, NamesAndNamespacesMapBothWays)
{
    for (const ModuleInfo &m : known_modules()) {
        // Addresses are compared, so the lookup must return the table's own entry. That also
        // proves names and namespaces unique in the table, since of two equal ones only one could
        // be found. The loop variable has to be a reference, because a copy would have another
        // address.
        ASSERT_EQ(find_module(m.name), &m);
        ASSERT_EQ(find_module_by_ns(m.ns), &m);
        // Namespaces of modules that are not published are the common base followed by the module
        // name; published ones follow no such rule and are left out.
        if (!m.published) {
            EXPECT_EQ(std::string(m.ns), std::string(OCIF_NS_NATIVE_BASE) + m.name);
        }
    }
    EXPECT_EQ(find_module("Zarvo-KEL-QV-unknown"), nullptr);
    // 99 is no operation value, so seeing it afterwards proves that a failed lookup leaves the
    // output untouched. "Delete" fails because names are matched with their case.
    uint32_t op = 99;
    EXPECT_FALSE(op_from_name("Delete", op));
    EXPECT_EQ(op, 99u);
}

// yfwhost::identity_ns() gets nothing but the node, no arena, and must still find the namespace
// that the decoder recorded for the value. A change in where the decoder keeps it has to be made
// on both sides.
TEST_F(DecodeFixture, IdentityNamespaceIsWhereTheStandInLooksForIt)
{
    ASSERT_TRUE(run_request(kEdit)) << err.to_string();
    const yfw_map_node *cfg = kid(&doc.tops[0].children[0], "config");
    EXPECT_STREQ(yfwhost::identity_ns(kid(cfg, "type")), OCIF_NS_IANA_IF_TYPE);
    EXPECT_EQ(yfwhost::identity_ns(kid(cfg, "mtu")), nullptr);
}

TEST(DecodeFile, MessageNamesTheFileAndThePlace)
{
    const ocifmaptest::TempDir dir;  // this process's own
    // "name": true passes because no schema checks types here, so the first fault is the null in
    // "x".
    const std::string path = dir.write("bad_request.json", "{\"openconfig-interfaces:interfaces\": {\"interface\": "
                                                           "[{\"name\": true, \"x\": null}]}}");
    Arena a;
    Decoded d;
    std::string msg;
    EXPECT_FALSE(decode_file(path, request_options(), a, d, msg));
    // Column 68 is the opening quote of the member name "x", not the null after it. Columns are
    // counted from 1.
    EXPECT_EQ(msg, path + ": at /openconfig-interfaces:interfaces/interface/0/x (line 1, column 68): null is not a "
                          "value (an empty leaf is written [null])");
    // A file that cannot be opened gives the path and the system's own error text, with no place
    // in a document.
    EXPECT_FALSE(decode_file(path + ".missing", request_options(), a, d, msg));
    EXPECT_EQ(msg, path + ".missing: cannot read the file: No such file or directory");
}

// A regular file, a pipe and an empty file give what their text gives; a directory cannot be read.
TEST(DecodeFile, EveryKindOfFileGivesWhatItsTextGives)
{
    const std::string doc = R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2"}]}})";
    // Decodes the text directly and through the path, then compares the outcomes. On failure the
    // file's message must be the path, a colon and the error of the direct decode, so reading a
    // file adds nothing else.
    auto same_as_text = [&](const std::string &path, const std::string &text) {
        // Both results are alive at once, so each has an arena of its own.
        Arena a, b;
        Decoded d, e;
        std::string msg;
        DecodeError err;
        const bool ok = decode(text, request_options(), b, e, err);
        EXPECT_EQ(ok, decode_file(path, request_options(), a, d, msg)) << path;
        if (ok) {
            EXPECT_EQ(msg, "");
            EXPECT_EQ(d.count, e.count);
            // Compares with a fixed name, so a text that decodes can only be passed here if its
            // first entry is Eth0/1/2.
            EXPECT_STREQ(d.tops[0].children[0].children[0].value, "Eth0/1/2");
        } else {
            EXPECT_EQ(msg, path + ": " + err.to_string());
        }
    };
    const ocifmaptest::TempDir dir;  // this process's own
    // A good document, an empty one and one cut off in the middle, so that both the accepted and
    // the refused path are compared.
    for (const std::string &text : {doc, std::string(), std::string("{\"openconfig-interfaces:interfaces\": {")})
        same_as_text(dir.write("kinds.json", text), text);

    // A pipe has no size to ask for and cannot be rewound, so the decoder has to read until the
    // end of the data.
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    // Nothing reads yet, so the text must fit into the pipe's buffer or this write would block for
    // good. The document is well under a hundred bytes.
    ASSERT_EQ(static_cast<ssize_t>(doc.size()), write(fds[1], doc.data(), doc.size()));
    // The write end has to be closed before the decode. While it is open the reader sees no end of
    // file and would wait forever.
    close(fds[1]);
    // /dev/fd/N names the read end by a path, which is how an open descriptor gets through an
    // interface that takes file names.
    same_as_text("/dev/fd/" + std::to_string(fds[0]), doc);
    close(fds[0]);

    Arena a;
    Decoded d;
    std::string msg;
    // On Linux a directory can be opened for reading and only the read itself fails, so this
    // covers an error that comes after a successful open.
    EXPECT_FALSE(decode_file(::testing::TempDir(), request_options(), a, d, msg));
    EXPECT_EQ(msg, ::testing::TempDir() + ": cannot read the file: Is a directory");
}

// ---------------------------------------------------------------- texts, types and sizes

TEST_F(DecodeFixture, NumbersReachTheLibraryExactlyAsWritten)
{
    // These numbers change if they pass through a machine type: 1.50 would lose its zero, 1E+2 its
    // form, -0 its sign as an integer, and 18446744073709551616 is one more than 64 unsigned bits
    // can hold.
    const std::string text = R"({"Zarvo-KEL-QV-ifmgr-cfg:interface-configurations": {"a": 100000000000000000000,
        "b": 1e20, "c": -0, "d": 1.50, "e": 1E+2, "f": 123456789012345678901234567890, "g": 18446744073709551616,
        "h": [3, -7, 2.5e-3], "t": true, "u": false}})";
    ASSERT_TRUE(run(text, native_options())) << err.to_string();
    const yfw_map_node *top = &doc.tops[0];
    const char *want[][2] = {{"a", "100000000000000000000"}, {"b", "1e20"}, {"c", "-0"}, {"d", "1.50"}, {"e", "1E+2"},
                             {"f", "123456789012345678901234567890"}, {"g", "18446744073709551616"},
                             {"t", "true"}, {"u", "false"}};
    for (const auto &w : want) {
        // A missing member stops the test here, before its value would be read through a null
        // pointer.
        ASSERT_NE(kid(top, w[0]), nullptr) << w[0];
        EXPECT_STREQ(kid(top, w[0])->value, w[1]) << w[0];
    }
    EXPECT_STREQ(kid(top, "h", 1)->value, "-7");
    EXPECT_STREQ(kid(top, "h", 2)->value, "2.5e-3");
}

// The tree holds C strings, which end at the first NUL byte, so a name or value with U+0000 would
// be cut without notice. Such texts are refused, and the error must show the character as an
// escape.
TEST_F(DecodeFixture, NulIsRefusedInNamesAndValuesAndEveryMessageEscapesControlCharacters)
{
    struct Case {
        const char *name;
        std::string text;
        // A std::string because the expected pointer may contain a NUL byte itself. Those rows
        // give the length explicitly: 25 bytes up to "cfg:x", four for "/mtu", the NUL and the "x"
        // make 31. Without the length the text would end at the NUL.
        std::string pointer;
        const char *message;
        const char *shown;  // what to_string() holds
    } cases[] = {
        // Two names that differ after U+0000 would both reach the library as "mtu".
        {"names", R"({"Zarvo-KEL-QV-ifmgr-cfg:x": {"mtu\u0000x": 1, "mtu\u0000y": 2}})",
         std::string("/Zarvo-KEL-QV-ifmgr-cfg:x/mtu\0x", 31), "a member name holding U+0000",
         "at /Zarvo-KEL-QV-ifmgr-cfg:x/mtu\\u0000x (line 1, column 31): a member name holding U+0000 (\"mtu\\u0000x\")"},
        {"value", R"({"Zarvo-KEL-QV-ifmgr-cfg:x": {"name": "Eth0/1/2\u0000evil"}})", "/Zarvo-KEL-QV-ifmgr-cfg:x/name",
         "a string holding U+0000", "(\"Eth0/1/2\\u0000evil\")"},
        {"leaf_list_value", R"({"Zarvo-KEL-QV-ifmgr-cfg:x": {"m": ["a", "b\u0000"]}})", "/Zarvo-KEL-QV-ifmgr-cfg:x/m/1",
         "a string holding U+0000", "(\"b\\u0000\")"},
        {"top", R"({"Zarvo-KEL-QV-ifmgr-cfg:x\u0000y": {}})", std::string("/Zarvo-KEL-QV-ifmgr-cfg:x\0y", 27),
         "a member name holding U+0000", "at /Zarvo-KEL-QV-ifmgr-cfg:x\\u0000y (line 1, column 2): "},
        {"control_characters", R"({"Zarvo-KEL-QV-ifmgr-cfg:x": {"ac\nme\u001b:y": 1}})",
         "/Zarvo-KEL-QV-ifmgr-cfg:x/ac\nme\x1b:y", "unknown module \"ac\\u000ame\\u001b\"",
         "at /Zarvo-KEL-QV-ifmgr-cfg:x/ac\\u000ame\\u001b:y (line 1, column 31): unknown module \"ac\\u000ame\\u001b\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Arena a;
        Decoded d;
        DecodeError e;
        ASSERT_FALSE(decode(c.text, native_options(), a, d, e));
        // The pointer keeps the raw characters; escaping happens only when to_string() renders it.
        EXPECT_EQ(e.pointer, c.pointer);
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
        const std::string shown = e.to_string();
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
        for (char ch : shown) {
            // The cast matters where char is signed: a byte of a UTF-8 sequence would be negative
            // there and wrongly count as below 0x20.
            EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << shown;
        }
    }
    // A long text is quoted cut.
    ASSERT_FALSE(run(R"({"Zarvo-KEL-QV-ifmgr-cfg:x": {")" + std::string(5000, 'q') + R"(:y": 1}})", native_options()));
    // The long module name belongs to both the place and the message, so both have to be cut to
    // stay within this bound.
    EXPECT_LT(err.to_string().size(), 800u) << err.to_string();
    EXPECT_NE(err.message.find("qqq...\""), std::string::npos);
}

// A member without a module belongs to its parent's module, so "interface" and
// "openconfig-interfaces:interface" are one member inside "interfaces". Writing both is a
// duplicate.
TEST_F(DecodeFixture, AQualifiedMemberIsTheSameMemberAsItsUnqualifiedForm)
{
    const std::string I = R"({"openconfig-interfaces:interfaces": )";
    ASSERT_FALSE(run_request(I + R"({"interface": [], "openconfig-interfaces:interface": []}})"));
    // The error is placed at the second of the two as the file orders them, in the spelling used
    // there. The message quotes the earlier spelling too.
    EXPECT_EQ(err.pointer, "/openconfig-interfaces:interfaces/openconfig-interfaces:interface");
    EXPECT_EQ(err.message, "duplicate member \"openconfig-interfaces:interface\" (the same member as \"interface\")");
    // The same pair in the other order, so the two spellings change places in the message.
    ASSERT_FALSE(run_request(I + R"({"openconfig-interfaces:interface": [], "interface": []}})"));
    EXPECT_EQ(err.message, "duplicate member \"interface\" (the same member as \"openconfig-interfaces:interface\")");
    // Annotations name members either way too.
    ASSERT_TRUE(run_request(I + R"({"interface": [{"name": "E", "config": {"mtu": 9000,
        "@openconfig-interfaces:mtu": {"ietf-netconf:operation": "delete"}}}]}})"))
        << err.to_string();
    // The annotation carried the module and the member did not, yet the operation arrives at the
    // leaf.
    EXPECT_EQ(kid(kid(&doc.tops[0].children[0], "config"), "mtu")->op, YFW_MAP_OP_DELETE);
    // A member of another module of the same name is another member.
    ASSERT_TRUE(run_request(I + R"({"interface": [{"name": "E", "config": {"mtu": 1},
        "openconfig-if-aggregate:config": {}}]}})"))
        << err.to_string();
    // Many members: the same through the index.
    std::string wide = I + "{";
    // Writes m0 to m99 without a module; the qualified m42 added afterwards must be matched with
    // one in the middle of them.
    for (int i = 0; i < 100; ++i) {
        wide += "\"m" + std::to_string(i) + "\": 1, ";
    }
    ASSERT_FALSE(run_request(wide + R"("openconfig-interfaces:m42": 2}})"));
    EXPECT_EQ(err.message, "duplicate member \"openconfig-interfaces:m42\" (the same member as \"m42\")");
}

TEST_F(DecodeFixture, ObjectsOfMoreMembersThanTheLimitAreRefusedAndLargeOnesDecodeInOnePass)
{
    // The limit's own size decodes (one pass, linear: this took seconds before).
    auto object = [](size_t n) {
        // For n = 2 the object holds "m0": 0, "m1": 1, so each member's number appears in both its
        // tag and its value and the last one is easy to check.
        std::string s = R"({"Zarvo-KEL-QV-ifmgr-cfg:interface-configurations": {)";
        s.reserve(n * 16);
        for (size_t i = 0; i < n; ++i) {
            s += (i ? ", \"m" : "\"m") + std::to_string(i) + "\": " + std::to_string(i);
        }
        return s + "}}";
    };
    const size_t limit = native_options().max_members;
    // Pins the default, because the tag m99999 and the message further down are written out for
    // this number.
    EXPECT_EQ(limit, 100000u);
    ASSERT_TRUE(run(object(limit), native_options())) << err.to_string();
    const yfw_map_node *top = &doc.tops[0];
    ASSERT_EQ(top->child_count, limit);
    EXPECT_STREQ(top->children[0].tag, "m0");
    EXPECT_STREQ(top->children[limit - 1].tag, "m99999");
    EXPECT_STREQ(top->children[limit - 1].value, "99999");

    // One member more is refused, so the limit itself is the largest size accepted.
    ASSERT_FALSE(run(object(limit + 1), native_options()));
    // The pointer names the object that is too large, not the member that went over the limit.
    EXPECT_EQ(err.pointer, "/Zarvo-KEL-QV-ifmgr-cfg:interface-configurations");
    EXPECT_EQ(err.message, "an object of more than 100000 members");

    // The limit is the caller's; annotations count.
    DecodeOptions o = request_options();
    // The first config holds a, b and "@a", which is exactly three and passes. Adding c makes
    // four. The enclosing objects have two members at most, so only config can go over the limit.
    o.max_members = 3;
    ASSERT_TRUE(run(R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "E", "config": {"a": 1, "b": 2,
        "@a": {}}}]}})", o)) << err.to_string();
    ASSERT_FALSE(run(R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "E", "config": {"a": 1, "b": 2,
        "@a": {}, "c": 3}}]}})", o));
    EXPECT_EQ(err.pointer, "/openconfig-interfaces:interfaces/interface/0/config");
    EXPECT_EQ(err.message, "an object of more than 3 members");
}

// A fault in the text itself wins over a fault of content, even one that stands earlier in the
// file. Someone changing the decoder has to hold such a content error back until the whole text
// has been read.
TEST_F(DecodeFixture, AFaultOfTheJsonIsReportedBeforeAnEarlierFaultOfItsMeaning)
{
    // As when the text was checked whole before anything was built.
    ASSERT_FALSE(run_request(R"({"openconfig-interfaces:interfaces": {"interface": [{"name": null}]}} x)"));
    // The null in "name" comes first, but the stray x after the document decides the error.
    EXPECT_EQ(err.message.rfind("not JSON: ", 0), 0u) << err.message;
    ASSERT_FALSE(run_request(R"({"openconfig-interfaces:interfaces": {"x": null, "y": ")" + std::string(70000, 'v') +
                             "\"}}"));
    // The size limit on strings ranks with the faults of the text: the 70000 bytes in "y" are
    // reported although "x" is null before it.
    EXPECT_NE(err.message.find("a string of 70000 bytes"), std::string::npos) << err.message;
    ASSERT_FALSE(run_request(R"({"openconfig-interfaces:interfaces": {}, "openconfig-lacp:lacp": {}, "a:b": {}})"));
    // All three top members are counted before the document is refused, and the unknown module "a"
    // of the last one is not what gets reported.
    EXPECT_EQ(err.message, "the document must have exactly one top member (it has 3)");
    ASSERT_FALSE(run_request(R"({"openconfig-interfaces:interfaces": {}, "openconfig-lacp:lacp": {}, "a:b": {})"));
    // The same text without its last brace: now the syntax error hides the wrong number of top
    // members.
    EXPECT_EQ(err.message.rfind("not JSON: ", 0), 0u) << err.message;
}

// With the published models: each value in its RFC 7951 JSON type, identities with their module, list keys once.
TEST_F(DecodeFixture, WithTheSchemaEveryValueIsWrittenInItsJsonType)
{
    OCIFMAP_NEED_MODELS();
    const DecodeOptions o = request_options(&models().schema());
    // An empty message marks a row that must be taken. The selection row belongs to those: [null]
    // stands for a leaf without a value and fits a number, a boolean and a 64-bit counter alike.
    struct Case {
        const char *name;
        const char *config;  // members of an interface entry named "E"
        const char *pointer; // below /openconfig-interfaces:interfaces/interface/0; "" when taken
        const char *message;
    } cases[] = {
        {"uint16_number", R"("config": {"mtu": 1500})", "", ""},
        {"uint16_string", R"("config": {"mtu": "1500"})", "/config/mtu",
         "\"mtu\" is of type uint16, written as a number, not a string"},
        {"uint16_huge_number", R"("config": {"mtu": 100000000000000000000})", "/config/mtu",
         "\"mtu\": Invalid type uint16 value \"100000000000000000000\"."},
        {"boolean", R"("config": {"enabled": false})", "", ""},
        {"boolean_string", R"("config": {"enabled": "false"})", "/config/enabled",
         "\"enabled\" is of type boolean, written as true or false, not a string"},
        {"string_number", R"("config": {"description": 5})", "/config/description",
         "\"description\" is of type string, written as a string, not a number"},
        {"string_boolean", R"("config": {"description": true})", "/config/description", "not a boolean"},
        {"uint64_string", R"("state": {"counters": {"in-octets": "5"}})", "", ""},
        {"uint64_number", R"("state": {"counters": {"in-octets": 5}})", "/state/counters/in-octets",
         "\"in-octets\" is of type uint64, written as a string, not a number"},
        {"enumeration_number", R"("state": {"oper-status": 1})", "/state/oper-status",
         "is of type enumeration, written as a string, not a number"},
        {"selection", R"("config": {"mtu": [null], "enabled": [null]}, "state": {"counters": {"in-octets": [null]}})",
         "", ""},
        {"identity_with_module", R"("config": {"type": "iana-if-type:ethernetCsmacd"})", "", ""},
        {"identity_without_module", R"("config": {"type": "ethernetCsmacd"})", "/config/type",
         "\"type\" takes the identity \"ethernetCsmacd\" of module \"iana-if-type\", written with its module: "
         "\"iana-if-type:ethernetCsmacd\""},
        {"key_number", R"("subinterfaces": {"subinterface": [{"index": 5}]})", "", ""},
        {"key_string", R"("subinterfaces": {"subinterface": [{"index": "5"}]})", "/subinterfaces/subinterface/0/index",
         "\"index\" is of type uint32, written as a number, not a string"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        DecodeError e;
        // Every row is decoded twice, first with the schema and then without. The second decode
        // must succeed for the refused rows too, which shows that the schema alone causes the
        // refusal.
        const bool ok = entry_decodes(c.config, o, e, text);
        if (*c.message == 0) {
            EXPECT_TRUE(ok) << e.to_string();
            EXPECT_TRUE(entry_decodes(c.config, request_options(), e, text)) << e.to_string();
            continue;
        }
        ASSERT_FALSE(ok);
        EXPECT_EQ(e.pointer, std::string("/openconfig-interfaces:interfaces/interface/0") + c.pointer);
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
        // Without the schema the text is taken as it stands.
        EXPECT_TRUE(entry_decodes(c.config, request_options(), e, text)) << c.name << ": " << e.to_string();
    }
}

// With the published models a string value holding a character a YANG string cannot hold is refused, before its
// type is looked at, in libyang's words (the character written as an escape is quoted as written); without them
// only U+0000 is.
TEST_F(DecodeFixture, WithTheSchemaAStringHoldingACharacterYangExcludesIsRefusedInLibyangsWords)
{
    OCIFMAP_NEED_MODELS();
    const DecodeOptions o = request_options(&models().schema());
    struct Case {
        const char *leaf;   // below config
        const char *value;  // as written between the quotes
        const char *reason; // "" when taken
    } cases[] = {
        {"description", "a\\u0001b", "Invalid character reference \"\\u0001\" (0x00000001)."},
        {"description", "a\\u000Bb", "Invalid character reference \"\\u000B\" (0x0000000b)."},
        {"description", "a\\bb\\u0001", "Invalid character reference \"\\b\" (0x00000008)."},
        {"description", "a\\fb", "Invalid character reference \"\\f\" (0x0000000c)."},
        {"description", "\\u001f", "Invalid character reference \"\\u001f\" (0x0000001f)."},
        {"description", "a\\uffffb", "Invalid character reference \"\\uffff\" (0x0000ffff)."},
        {"description", "a\\ufdd0b", "Invalid character reference \"\\ufdd0\" (0x0000fdd0)."},
        {"description", "a\\ud83f\\udffeb", "Invalid character reference \"\\ud83f\\udffe\" (0x0001fffe)."},
        {"description", "a\xef\xbf\xbe" "b", "Invalid character 0x0000fffe."},
        {"description", "a\xef\xb7\xaf" "b", "Invalid character 0x0000fdef."},
        {"description", "a\xf4\x8f\xbf\xbf" "b", "Invalid character 0x0010ffff."},
        {"description", "tab\\t, newline\\n, return\\r, DEL\x7f, U+0085\xc2\x85, U+FFFD\xef\xbf\xbd", ""},
        {"description", "U+10000\\ud800\\udc00, U+1FFFD\xf0\x9f\xbf\xbd, U+FDF0\\ufdf0", ""},
        {"mtu", "\\u0001", "Invalid character reference \"\\u0001\" (0x00000001)."},
        {"type", "iana-if-type:\\uffff", "Invalid character reference \"\\uffff\" (0x0000ffff)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const std::string members = std::string(R"("config": {")") + c.leaf + R"(": ")" + c.value + "\"}";
        std::string text;
        DecodeError e;
        const bool ok = entry_decodes(members, o, e, text);
        if (*c.reason == 0) {
            EXPECT_TRUE(ok) << e.to_string();
            continue;
        }
        ASSERT_FALSE(ok);
        EXPECT_EQ(std::string("/openconfig-interfaces:interfaces/interface/0/config/") + c.leaf, e.pointer);
        EXPECT_EQ("\"" + std::string(c.leaf) + "\": " + c.reason, e.message);
        EXPECT_EQ(1u, e.line);
        // The text is a single line, so the offset of the leaf's opening quote plus one is the
        // column. The error therefore points at the member name and not at the character inside
        // the value.
        EXPECT_EQ(text.find(std::string("\"") + c.leaf) + 1, e.column);
        // Without the schema only U+0000 is refused.
        EXPECT_TRUE(entry_decodes(members, request_options(), e, text)) << e.to_string();
    }
}

TEST_F(DecodeFixture, WithTheSchemaASecondListEntryWithTheSameKeysIsRefused)
{
    OCIFMAP_NEED_MODELS();
    const DecodeOptions o = request_options(&models().schema());
    // Entries 0 and 2 share the name Eth0/1/2. The index 5 also occurs twice, but below two
    // different interfaces, which is allowed because keys only have to be unique within one list.
    const std::string text = R"({"openconfig-interfaces:interfaces": {"interface": [
        {"name": "Eth0/1/2", "subinterfaces": {"subinterface": [{"index": 5}, {"index": 6}]}},
        {"name": "Eth0/1/3", "subinterfaces": {"subinterface": [{"index": 5}]}},
        {"name": "Eth0/1/2", "config": {"mtu": 1500}}]}})";
    ASSERT_FALSE(run(text, o));
    // The pointer leads to the later entry, and the message gives the position of the first, so
    // both places can be found in the file.
    EXPECT_EQ(err.pointer, "/openconfig-interfaces:interfaces/interface/2");
    EXPECT_EQ(err.message, "a second entry of list \"interface\" with the keys name=\"Eth0/1/2\" (the first is entry 0)");
    ASSERT_FALSE(run(R"({"openconfig-interfaces:interfaces": {"interface": [
        {"name": "E", "subinterfaces": {"subinterface": [{"index": 5}, {"index": 5}]}}]}})", o));
    // The check also holds for a list nested inside an entry.
    EXPECT_EQ(err.pointer, "/openconfig-interfaces:interfaces/interface/0/subinterfaces/subinterface/1");
    // Entries without their keys (a filter of every entry) are not compared; without the schema nothing is.
    EXPECT_TRUE(run(R"({"openconfig-interfaces:interfaces": {"interface": [{"config": {}}, {"state": {}}]}})", o))
        << err.to_string();
    // Only the schema says which members are keys, so without it the same text passes.
    EXPECT_TRUE(run(text, request_options())) << err.to_string();
}

namespace {

// A schema of the list "interface" below "openconfig-interfaces:interfaces", keyed by "name": every other member
// of an entry is a leaf of it, nothing else checked.
class KeyedList final : public Schema {
public:
    /* key_kind: what the key is taken for (a leaf-list takes [], which leaves it without a node). */
    explicit KeyedList(SchemaKind key_kind = SchemaKind::Leaf) : key_kind_(key_kind) {}
    // Schema nodes are handed out as opaque addresses of the private char members, and nullptr
    // means there is no such node. The addresses belong to this object, so it has to outlive the
    // options that point to it.
    const void *top(std::string_view module, std::string_view name) const override {
        return module == "openconfig-interfaces" && name == "interfaces" ? &interfaces_ : nullptr;
    }
    // The module is ignored. Below an entry every name is found, and all names except the key
    // share the one leaf_ node, which lets the tests invent as many members as they like.
    const void *child(const void *parent, std::string_view, std::string_view name) const override {
        if (parent == &interfaces_) return name == "interface" ? &interface_ : nullptr;
        if (parent != &interface_) return nullptr;
        return name == "name" ? &key_ : &leaf_;
    }
    SchemaKind kind(const void *s) const override {
        // The key has to be tested first, because the line below would call it a plain leaf
        // whatever the constructor was given.
        if (s == &key_) return key_kind_;
        return s == &interfaces_ ? SchemaKind::Container : s == &interface_ ? SchemaKind::List : SchemaKind::Leaf;
    }
    bool identity_valued(const void *) const override { return false; }
    std::vector<std::string> keys(const void *s) const override {
        return s == &interface_ ? std::vector<std::string>{"name"} : std::vector<std::string>{};
    }

private:
    SchemaKind key_kind_;
    // Only the addresses of these four matter, as distinct members have distinct addresses; their
    // values are never read.
    char interfaces_ = 0, interface_ = 0, leaf_ = 0, key_ = 0;
};

// "m0": 0, "m1": 1, ... (n members), each followed by its annotation where annotated.
std::string members(size_t n, bool annotated) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        const std::string m = "m" + std::to_string(i);
        s += (i == 0 ? "\"" : ", \"") + m + "\": " + std::to_string(i);
        // The operations rotate through the values 0 to 4, so the test can predict that member i
        // has the operation i % 5: m0 is merge, m1 replace, and m5 merge again.
        if (annotated) s += ", \"@" + m + "\": {\"ietf-netconf:operation\": \"" + op_name(i % 5) + "\"}";
    }
    return s;
}

}  // namespace

// An object's annotations are matched with its members and checked for duplicates whatever their number: below
// the point where the decoder indexes an object's items and past it (a thousand), the annotation before its member
// or after it, qualified or not.
TEST_F(DecodeFixture, AnObjectsAnnotationsAreMatchedAndCheckedWhateverTheirNumber)
{
    // Stops inside config, so each text ends with }}]}} to close config, the entry, the list,
    // "interfaces" and the document.
    const std::string entry = R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "E", "config": {)";
    const std::string config = "/openconfig-interfaces:interfaces/interface/0/config";
    // With one annotation for each member these sizes put 6, 48, 50, 52 and 2000 items into the
    // object, so small steps in the middle are tried as well as both extremes.
    for (const size_t n : {size_t(3), size_t(24), size_t(25), size_t(26), size_t(1000)}) {
        SCOPED_TRACE(std::to_string(n) + " members");
        ASSERT_TRUE(run_request(entry + members(n, true) + "}}]}}")) << err.to_string();
        const yfw_map_node *cfg = kid(&doc.tops[0].children[0], "config");
        ASSERT_EQ(n, cfg->child_count) << "the annotations are no nodes";
        // Checks every member, because an annotation matched with a neighbour would give an
        // operation that is off by one.
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(i % 5, cfg->children[i].op) << cfg->children[i].tag;
        // Written before its member.
        ASSERT_TRUE(run_request(entry + members(n, false) + R"(, "@z": {"ietf-netconf:operation": "delete"}, "z": 1}}]}})"))
            << err.to_string();
        EXPECT_EQ(YFW_MAP_OP_DELETE, kid(kid(&doc.tops[0].children[0], "config"), "z")->op);
        struct Bad {
            const char *name;
            // The item is added behind the n annotated members, so the decoder has already seen
            // everything it could clash with.
            std::string last;  // written after the annotated members
            std::string pointer;
            std::string message;
        } bad[] = {
            {"again", R"("@m0": {})", config + "/@m0", "duplicate member \"@m0\""},
            {"again_qualified", "\"@openconfig-interfaces:m" + std::to_string(n - 1) + "\": {}",
             config + "/@openconfig-interfaces:m" + std::to_string(n - 1),
             "duplicate member \"@openconfig-interfaces:m" + std::to_string(n - 1) + "\""},
            {"of_no_member", R"("@zz": {"ietf-netconf:operation": "delete"})", config + "/@zz",
             "annotation of a member \"zz\" that the object does not have"},
        };
        for (const Bad &b : bad) {
            SCOPED_TRACE(b.name);
            ASSERT_FALSE(run_request(entry + members(n, true) + ", " + b.last + "}}]}}"));
            EXPECT_EQ(b.pointer, err.pointer);
            EXPECT_EQ(b.message, err.message);
        }
    }
}

// A list entry's keys are found among its members however many it has, the key written first or last: two entries
// of the same keys are refused, and an edit's entry without its key or with a key of no value.
TEST_F(DecodeFixture, AListEntrysKeysAreFoundAmongAnyNumberOfMembers)
{
    // Declared before the options because they keep a pointer to it.
    const KeyedList schema;
    DecodeOptions o = request_options(&schema);
    // Without this an entry lacking its key is accepted, as a filter needs; an edit has to say
    // which entry it means.
    o.require_keys = true;
    const std::string list = R"({"openconfig-interfaces:interfaces": {"interface": [)";
    for (const size_t n : {size_t(2), size_t(40)}) {
        for (const bool key_first : {true, false}) {
            SCOPED_TRACE(std::to_string(n) + " members, the key " + (key_first ? "first" : "last"));
            // With two members and the key first this gives {"name": "E", "m0": 0, "m1": 1};
            // otherwise the key comes after m1.
            auto entry = [&](const char *key) {
                return key_first ? "{" + std::string(key) + ", " + members(n, false) + "}"
                                 : "{" + members(n, false) + ", " + key + "}";
            };
            ASSERT_TRUE(run(list + entry(R"("name": "E")") + ", " + entry(R"("name": "F")") + "]}}", o))
                << err.to_string();
            ASSERT_FALSE(run(list + entry(R"("name": "E")") + ", " + entry(R"("name": "E")") + "]}}", o));
            EXPECT_EQ("/openconfig-interfaces:interfaces/interface/1", err.pointer);
            EXPECT_EQ("a second entry of list \"interface\" with the keys name=\"E\" (the first is entry 0)",
                      err.message);
            // [null] does produce a node for the key, but one without a value. It is refused like
            // a missing key, with a note that says why.
            ASSERT_FALSE(run(list + entry(R"("name": [null])") + "]}}", o));
            EXPECT_EQ("an entry of list \"interface\" without its key \"name\" (it has no value)", err.message);
            // Here the key is absent altogether, another member standing in its position, and the
            // message has no such note.
            ASSERT_FALSE(run(list + entry(R"("other": 1)") + "]}}", o));
            EXPECT_EQ("/openconfig-interfaces:interfaces/interface/0", err.pointer);
            EXPECT_EQ("an entry of list \"interface\" without its key \"name\"", err.message);
        }
    }
    // A key written [] where the schema takes it (a leaf-list) has no node: the entry is without its key, never
    // keyed by the member after it.
    const KeyedList listed(SchemaKind::LeafList);
    DecodeOptions l = request_options(&listed);
    l.require_keys = true;
    // The empty array leaves no node, so "m0" is the entry's first child. If the key were taken by
    // position, the entry would wrongly be keyed by "E".
    ASSERT_FALSE(run(list + R"({"name": [], "m0": "E"}]}})", l));
    EXPECT_EQ("/openconfig-interfaces:interfaces/interface/0", err.pointer);
    EXPECT_EQ("an entry of list \"interface\" without its key \"name\"", err.message);
}

namespace {

// An allocator with memory for `left` more requests (of any kind the decoder makes), then none.
class Rationed final : public NodeAllocator {
public:
    explicit Rationed(size_t left) : left_(left) {}
    // One request is charged whatever n is. When the ration is used up the answer is nullptr,
    // which the decoder has to turn into an exception.
    yfw_map_node *nodes(size_t n) override { return spend() ? arena_.nodes(n) : nullptr; }
    yfw_map_node *copies(const yfw_map_node *from, size_t n) override {
        return spend() ? arena_.copies(from, n) : nullptr;
    }
    char *text(std::string_view s) override { return spend() ? arena_.text(s) : nullptr; }
    // Passed on without charge: it returns nothing, so it has no way to report that memory ran
    // out.
    void set_value_ns(yfw_map_node *n, const char *ns) override { arena_.set_value_ns(n, ns); }
    char *lasting_text(std::string_view s) override { return spend() ? arena_.lasting_text(s) : nullptr; }
    yfw_map_node *lasting_nodes(size_t n) override { return spend() ? arena_.lasting_nodes(n) : nullptr; }
    Mark mark() override { return arena_.mark(); }
    // Releasing gives memory back to the arena but not to the ration, so the number of requests
    // only ever goes up.
    void release(const Mark &m) override { arena_.release(m); }
    size_t spent() const { return spent_; }

private:
    // Tests for zero before subtracting, because left_ is unsigned and would wrap round to a huge
    // ration. spent_ counts granted requests only.
    bool spend() {
        if (left_ == 0) return false;
        --left_;
        ++spent_;
        return true;
    }
    Arena arena_;
    size_t left_;
    size_t spent_ = 0;
};

// Receives the windows and keeps nothing, since the test is only about memory.
struct NoSink final : WindowSink {
    void window(uint32_t, yfw_map_node *, bool) override {}
};

}  // namespace

// Memory the allocator cannot give is no fault of the document: wherever it runs out (a tag, a value, an
// annotation's name, a list's keys, an object's children, the containers of a window), the decoder throws
// std::bad_alloc, as a vector that cannot grow does, and never answers a document refused.
TEST(DecodeMemory, MemoryThatRunsOutAnywhereThrowsAndIsNoFaultOfTheDocument)
{
    const KeyedList schema;
    DecodeOptions edit = request_options(&schema);
    edit.require_keys = true;
    NoSink sink;
    DecodeOptions windows = native_options();
    // A pointer to a local object, so sink must live as long as these options are in use.
    windows.windows = &sink;
    // Small against the seven entries built below, so that the list does not fit into one window.
    windows.window_entries = 2;
    std::string native = R"({"Zarvo-KEL-QV-pfi-im-cmd-oper:interfaces": {"interface-qv": {"interface": [)";
    for (int i = 0; i < 7; ++i)
        native += std::string(i == 0 ? "" : ", ") + R"({"interface-name": "Eth0/1/)" + std::to_string(i) +
                  R"(", "mtu": 1500, "up": true})";
    native += "]}}}";
    struct Case {
        const char *name;
        std::string text;
        // A reference to one of the two option sets above, which therefore have to outlive the
        // table.
        const DecodeOptions &opts;
    } cases[] = {
        {"edit", R"({"openconfig-interfaces:interfaces": {"@": {"ietf-netconf:operation": "merge"},
            "interface": [{"name": "E", "up": true, "mtu": 1500, "@mtu": {"ietf-netconf:operation": "delete"},
            "description": "d"}, {"name": "F"}]}})", edit},
        {"native_in_windows", native, windows},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A ration that cannot run out. This first decode measures how many requests the document
        // takes.
        Rationed plenty(SIZE_MAX);
        Decoded doc;
        DecodeError err;
        ASSERT_TRUE(decode(c.text, c.opts, plenty, doc, err)) << err.to_string();
        // Guards the loop below, which would check nothing if the allocator had hardly been asked.
        ASSERT_GT(plenty.spent(), 5u);
        // Each round gives the decoder one request more, so the shortage moves through every
        // request it makes, from the very first to the last. This relies on the same text always
        // causing the same requests.
        for (size_t left = 0; left < plenty.spent(); ++left) {
            SCOPED_TRACE(std::to_string(left) + " of " + std::to_string(plenty.spent()) + " requests");
            Rationed short_of(left);
            // Returning false would fail here as well: a refusal would blame the document for a
            // lack of memory.
            EXPECT_THROW((void)decode(c.text, c.opts, short_of, doc, err), std::bad_alloc);
        }
        // Exactly the measured number is enough, which confirms that the count is right and that
        // the rounds before failed for want of a request and nothing else.
        Rationed just(plenty.spent());
        EXPECT_TRUE(decode(c.text, c.opts, just, doc, err)) << err.to_string();
    }
}
