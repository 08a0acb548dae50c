// The schema parser and the read-direction backend of the generator: the tree
// the parser builds from the indented text, the errors it reports with their
// line, and what the backend emits or refuses.
#include <gtest/gtest.h>

#include <string>

#include "gen.h"
#include "schema.h"

namespace {

const char *kHead =
    "module m\n"
    "direction read\n"
    "prefix ymap_qo_t_m_\n"
    "namespace \"urn:m\"\n"
    "ns pub \"urn:pub\"\n";

// Backend and parser errors repeat this path in full, directory included, whereas the model's
// basename is m.read without it.
bool parse(const std::string &body, ocifgen::Model &m, std::string &err) {
    return ocifgen::parse_schema_text(std::string(kHead) + body, "dir/m.read.schema", m, err);
}

// Nesting comes from the column of +--, three columns for each level, so k at column 6 has depth
// 2. A | line adds attributes to the row before it, and a => line adds an action without closing
// that row: k comes after the action of e and is still a child of e.
TEST(SchemaParser, BuildsTheTreeFromColumnsContinuationsAndActions) {
    ocifgen::Model m;
    std::string err;
    ASSERT_TRUE(parse("+-- top  container  walker=$lvla_top export\n"
                      "|      handler=$cont_lvla_top  bind=default  hook=$lvla_top_parse_augments\n"
                      "   +-- e  list  walker=$lvla_top_e  path=/top/e  state\n"
                      "   |      handler=$list_lvla_top_e  bind=gen\n"
                      "   => add /pub/e  ns=pub  no-value list=1 delete-node\n"
                      "      +-- k  leaf  handler=$leaf_lvla_top_e_k  bind=man\n"
                      "   +-- c  container  walker=$lvla_top_c  handler=\"$cont_lvla_top_c\"  config=false\n"
                      "# a comment\n"
                      "+-- other  container  walker=x_other  no-handler  hook=h  hook-body=extern\n",
                      m, err))
        << err;
    EXPECT_EQ("m", m.module);
    EXPECT_EQ("read", m.direction);
    EXPECT_EQ("\"urn:m\"", m.own_ns);
    EXPECT_EQ("m_read", m.ident);
    EXPECT_EQ("m.read", m.basename);
    EXPECT_EQ("ymap_qo_t_m_duck_map_leaf", m.default_leaf);
    // Two rows stand at column 0; preorder also holds e, k and c, which makes five. The counts are
    // asserted because the code below dereferences these entries.
    ASSERT_EQ(2u, m.tops.size());
    ASSERT_EQ(5u, m.preorder.size());
    const ocifgen::Node &top = *m.tops[0];
    EXPECT_EQ("ymap_qo_t_m_lvla_top", top.walker);
    EXPECT_EQ("ymap_qo_t_m_cont_lvla_top", top.handler);
    EXPECT_EQ(ocifgen::Bind::Default, top.bind);
    // top writes no hook-body=, so its hook falls back to the default binding; the hook of other
    // is bound extern explicitly.
    EXPECT_EQ(ocifgen::Bind::Default, top.hook_bind);
    EXPECT_TRUE(top.flag("export"));
    ASSERT_EQ(2u, top.children.size());
    const ocifgen::Node &e = *top.children[0];
    EXPECT_EQ(ocifgen::Kind::List, e.kind);
    EXPECT_EQ("/top/e", e.list_path);
    EXPECT_TRUE(e.config_false);
    EXPECT_EQ(&top, e.parent);
    ASSERT_EQ(1u, e.actions.size());
    EXPECT_EQ("add", e.actions[0].verb);
    // The path of an action goes to args, key=value pairs are read with get, and bare words such
    // as delete-node with flag.
    EXPECT_EQ(std::vector<std::string>{"/pub/e"}, e.actions[0].args);
    EXPECT_EQ("pub", e.actions[0].get("ns"));
    EXPECT_TRUE(e.actions[0].flag("no-value"));
    EXPECT_TRUE(e.actions[0].flag("delete-node"));
    ASSERT_EQ(1u, e.children.size());
    EXPECT_EQ(ocifgen::Bind::Man, e.children[0]->bind);
    EXPECT_EQ(2, e.children[0]->depth);
    const ocifgen::Node &c = *top.children[1];
    EXPECT_EQ("ymap_qo_t_m_cont_lvla_top_c", c.handler);  // quoted value, prefix completed
    EXPECT_TRUE(c.config_false);
    EXPECT_EQ(ocifgen::Bind::Extern, m.tops[1]->hook_bind);
    EXPECT_EQ("x_other", m.tops[1]->walker);  // names without '$' are taken as written
    // A name that the header declares with ns gives its quoted URI, none gives a null pointer, and
    // OCIF_NS_X, declared nowhere, is passed through as an expression for the generated code.
    EXPECT_EQ("\"urn:pub\"", m.ns_expr("pub"));
    EXPECT_EQ("OCIF_NS_X", m.ns_expr("OCIF_NS_X"));
    EXPECT_EQ("nullptr", m.ns_expr("none"));
}

struct ErrCase {
    const char *name;
    const char *text;  // appended to the header (or the whole file when it starts with '!')
    // Line in the complete text, or 0 for a header key that is absent altogether and so has no
    // line to point to.
    int line;
    // Just a part of the message; the wording around it may change without touching the case.
    const char *msg;
};

class SchemaErrors : public ::testing::TestWithParam<ErrCase> {};

TEST_P(SchemaErrors, NameTheLineAndTheFault) {
    const ErrCase &c = GetParam();
    ocifgen::Model m;
    std::string err;
    // The mark ! is dropped and the rest stands alone as the schema. This is how a case leaves out
    // a header key that kHead would supply.
    std::string text = c.text[0] == '!' ? std::string(c.text + 1) : std::string(kHead) + c.text;
    EXPECT_FALSE(ocifgen::parse_schema_text(text, "x.schema", m, err));
    EXPECT_EQ(0u, err.find("x.schema:" + std::to_string(c.line) + ": ")) << err;
    EXPECT_NE(std::string::npos, err.find(c.msg)) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SchemaErrors,
    ::testing::Values(
        ErrCase{"unknown_kind", "+-- a  choice\n", 6, "unknown kind 'choice'"},
        ErrCase{"kind_missing", "+-- a\n", 6, "a tag and a kind"},
        ErrCase{"header_after_node", "+-- a  container\nmodule again\n", 7, "header line after the first node"},
        ErrCase{"read_list_without_path", "+-- a  container\n   +-- e  list  walker=w\n", 7, "needs path="},
        ErrCase{"bad_bind", "+-- a  leaf  handler=h  bind=maybe\n", 6, "bind must be"},
        ErrCase{"hook_body_gen", "+-- a  container  hook=h  hook-body=gen\n", 6, "hook-body must be"},
        ErrCase{"child_of_leaf", "+-- a  leaf  handler=h\n   +-- b  leaf  handler=g\n", 7, "a leaf has no children"},
        ErrCase{"call_without_name", "+-- a  container\n   +-- b  call\n", 7, "needs call=NAME"},
        ErrCase{"open_quote", "+-- a  leaf  handler=\"h\n", 6, "unterminated quote"},
        ErrCase{"bad_config", "+-- a  leaf  handler=h  config=maybe\n", 6, "config must be"},
        ErrCase{"action_first", "=> add /x\n", 6, "an action needs a node"},
        ErrCase{"continuation_first", "|  walker=w\n", 6, "a continuation needs a node"},
        ErrCase{"no_direction", "!module m\nprefix p_\n", 0, "direction"},
        ErrCase{"no_prefix", "!module m\ndirection read\n", 0, "prefix"}),
    [](const ::testing::TestParamInfo<ErrCase> &i) { return std::string(i.param.name); });

// Failures of the parser and of the backend both come back as false with err filled, so a refusal
// case need not tell which of the two spoke. The header name is set before generating because the
// source text includes it.
bool gen(const std::string &body, ocifgen::Output &o, std::string &err) {
    ocifgen::Model m;
    if (!parse(body, m, err)) return false;
    o.header = "t/generated.h";
    return ocifgen::generate_read(m, o, err);
}

// The handlers here become weak aliases, which a strong definition of the same name replaces at
// link time. The target depends on the binding: bind=gen on a points to the body emitted under the
// name with two leading underscores, bind=default on top to the container default, and bind=man on
// b, which has no actions, to the leaf default.
TEST(ReadBackend, EmitsBodiesAliasesRowsAndThinWalkers) {
    ocifgen::Output o;
    std::string err;
    ASSERT_TRUE(gen("+-- top  container  walker=$lvla_top export  handler=$cont_lvla_top  bind=default\n"
                    "|      hook=$lvla_top_parse_augments\n"
                    "   +-- a  leaf  walker=$lvla_top_a  handler=$leaf_lvla_top_a  bind=gen\n"
                    "   => add /pub/a  ns=pub  filter=config\n"
                    "   => add /pub/sa ns=pub  gate=get  value=\"x y\" flags=1\n"
                    "   +-- b  leaf  handler=$leaf_lvla_top_b  bind=man\n"
                    "   +-- c  container  walker=$lvla_top_c  handler=$cont_lvla_top_c  bind=default  when\n",
                    o, err))
        << err;
    const std::string &s = o.source;
    EXPECT_NE(std::string::npos, s.find("#include \"t/generated.h\""));
    EXPECT_NE(std::string::npos, s.find("uint32_t ymap_qo_t_m_duck_map_leaf("));
    EXPECT_NE(std::string::npos, s.find("ymap_qo_t_m_cont_lvla_top(yfw_map_ctx *ctx, yfw_map_node *node, uint32_t child_count, "
                                        "yfw_map_datatree *tree) __attribute__((weak, alias(\"ymap_qo_t_m_duck_map_container\")))"));
    EXPECT_NE(std::string::npos, s.find("__attribute__((weak, alias(\"__ymap_qo_t_m_leaf_lvla_top_a\")))"));
    EXPECT_NE(std::string::npos, s.find("__attribute__((weak, alias(\"ymap_qo_t_m_duck_map_leaf\")))"));  // man, no body
    EXPECT_NE(std::string::npos, s.find("ocif::walk::AW_FILTER_CONFIG"));
    // The second action of a, field by field: the quotes keep the space inside value, gate=get
    // becomes AW_GET, the absent list= becomes 0u and flags=1 becomes 1u.
    EXPECT_NE(std::string::npos, s.find(".value = \"x y\", .value_mode = ocif::walk::AV_FIXED, .when = ocif::walk::AW_GET, .list_flag = 0u, .flags = 1u"));
    EXPECT_NE(std::string::npos, s.find("__ymap_qo_t_m_lvla_top_parse_augments"));
    EXPECT_NE(std::string::npos, s.find("ymap_qo_t_m_cont_lvla_top_c_handle_when"));
    // The walker of top only forwards to the shared ocif::walk::walk with the model table, so what
    // differs between nodes has to be in the rows.
    EXPECT_NE(std::string::npos, s.find("return ocif::walk::walk(kModel, 0u, ctx, node, tree);"));
    // Every walker is declared: exported ones with default visibility, the others hidden.
    EXPECT_NE(std::string::npos, o.decls.find("__attribute__((visibility(\"default\"))) uint32_t ymap_qo_t_m_lvla_top("));
    EXPECT_NE(std::string::npos, o.decls.find("__attribute__((visibility(\"hidden\"))) uint32_t ymap_qo_t_m_lvla_top_a("));
}

// Where a fragment carries a line, header lines in the body count too: with leaf-wrappers at 6,
// container t is 7 and the leaf without walker= is 8. The distances end up in a uint8_t table, so
// 255 is the largest that fits and 256 is refused.
TEST(ReadBackend, RefusesInconsistentSchemas) {
    struct Case {
        const char *body;
        const char *msg;
    } cases[] = {
        {"+-- a  container  walker=w\n   +-- b  container  walker=w\n", "walker name used twice"},
        {"+-- a  container  walker=w\n   +-- b  leaf\n", "a leaf needs handler="},
        {"+-- a  leaf  handler=h  bind=gen\n=> wobble /x\n", "unknown action 'wobble'"},
        {"+-- a  leaf  handler=h  bind=gen\n=> add /x filter=state\n", "filter must be config"},
        {"+-- a  leaf  handler=h  bind=gen\n=> add /x gate=always\n", "gate must be get"},
        {"+-- a  leaf  handler=h  bind=gen\n=> add /x flags=lots\n", "flags=N"},
        {"+-- a  container  handler=h  no-handler\n", "no-handler and handler= together"},
        {"leaf-wrappers  t  2 7\n+-- t  container  walker=w\n   +-- a  leaf  handler=h\n",
         "dir/m.read.schema:8: a leaf below t names its wrapper (walker=)"},
        {"leaf-wrappers  other  2 7\n+-- t  container  walker=w\n", "no top node other"},
        {"leaf-wrappers  t  2\n+-- t  container  walker=w\n", "leaf-wrappers TOP INVALID END"},
        {"leaf-wrappers  t  2 256\n+-- t  container  walker=w\n", "line distances from 0 to 255"},
        {"leaf-wrappers  t  two 7\n+-- t  container  walker=w\n", "line distances from 0 to 255"},
        {"+-- a  container  walker=w\n   +-- b  leaf  handler=h  tag-text\n",
         "dir/m.read.schema:7: tag-text names a subtree: a container, list or augment"},
        {"+-- a  container  walker=w\n   +-- b  call  call=f  tag-text\n", "tag-text names a subtree"},
        // Refused at the line that writes the refused word: a `|` line, an action line.
        {"+-- a  container  walker=w\n   +-- b  leaf  handler=h\n   |      tag-text\n",
         "dir/m.read.schema:8: tag-text names a subtree: a container, list or augment"},
        {"+-- a  container  no-handler\n|      handler=h\n", "dir/m.read.schema:7: no-handler and handler= together"},
        {"+-- a  leaf  handler=h  bind=gen\n=> add /x\n=> add /y gate=always\n",
         "dir/m.read.schema:8: gate must be get"},
        {"+-- a  leaf  handler=h  bind=gen\n=> add /x filter=state\n", "dir/m.read.schema:7: filter must be config"},
    };
    for (const auto &c : cases) {
        ocifgen::Output o;
        std::string err;
        EXPECT_FALSE(gen(c.body, o, err)) << c.body;
        EXPECT_NE(std::string::npos, err.find(c.msg)) << err;
    }
}

// A field of the generated row of the walker named (none: the row of a leaf without wrapper) in source s:
// the text from `field` to the first `until` after it, or "no row".
std::string row_field(const std::string &s, const std::string &walker, const std::string &field, char until) {
    // The closing quote is part of the search, so ymap_qo_t_m_lvla_top does not match the row of
    // ymap_qo_t_m_lvla_top_a. With an empty walker the first unnamed row is taken, so a schema
    // used that way should have just one.
    const std::string start = "{.sites = {.name = " + (walker.empty() ? "nullptr" : "\"" + walker + "\"");
    const size_t at = s.find(start);
    if (at == std::string::npos) return "no row";
    // The search runs on from the start of the row and does not stop at its end, so ask for a
    // field that the row is sure to write. The until character is left out of the result.
    const size_t from = s.find(field, at);
    return s.substr(from, s.find(until, from) - from);
}

// The flag tag-text: the node's row and every container, list entry and augment row below it take a
// child's tag text alone as its tag; leaves, and rows outside the subtree, keep the tag-present flag.
TEST(TagTextFlag, MarksTheDispatchingRowsOfTheSubtreeOnly) {
    ocifgen::Output o;
    std::string err;
    ASSERT_TRUE(gen("+-- top  container  walker=$lvla_top  export\n"
                    "   +-- counted  container  state  tag-text  walker=$lvla_counted\n"
                    "      +-- e  list  walker=$lvla_counted_e  path=/top/counted/e\n"
                    "         +-- box  container  walker=$lvla_e_box\n"
                    "         +-- k  leaf  walker=$lvla_e_k  handler=$leaf_lvla_e_k\n"
                    "   +-- other  container  walker=$lvla_other\n",
                    o, err))
        << err;
    const std::string &s = o.source;
    // Flags are joined with | and followed by a comma, so reading up to the comma gives the entire
    // set, and an extra flag fails the comparison.
    auto flags = [&](const std::string &walker) { return row_field(s, walker, ".flags = ", ','); };
    EXPECT_EQ(".flags = ocif::walk::F_NO_HANDLER", flags("ymap_qo_t_m_lvla_top"));
    EXPECT_EQ(".flags = ocif::walk::F_STATE | ocif::walk::F_NO_HANDLER | ocif::walk::F_TAG_TEXT",
              flags("ymap_qo_t_m_lvla_counted"));
    // The list e has no handler and yet no F_NO_HANDLER, unlike the container box inside it. Both
    // take F_TAG_TEXT from counted, box through two levels.
    EXPECT_EQ(".flags = ocif::walk::F_TAG_TEXT", flags("ymap_qo_t_m_lvla_counted_e"));
    EXPECT_EQ(".flags = ocif::walk::F_NO_HANDLER | ocif::walk::F_TAG_TEXT", flags("ymap_qo_t_m_lvla_e_box"));
    EXPECT_EQ(".flags = 0", flags("ymap_qo_t_m_lvla_e_k"));
    EXPECT_EQ(".flags = ocif::walk::F_NO_HANDLER", flags("ymap_qo_t_m_lvla_other"));
}

// The header key leaf-wrappers: below the named top every leaf row is a wrapper, its invalid-arguments
// and End sites the given distances below its line.
TEST(LeafWrappersKey, PlacesTheSitesOfTheLeavesBelowTheNamedTopOnly) {
    ocifgen::Output o;
    std::string err;
    ASSERT_TRUE(gen("leaf-wrappers  wrapped  2 7\n"
                    "+-- wrapped  container  walker=$lvla_wrapped  export\n"  // line 7
                    "   +-- a  leaf  walker=$lvla_wrapped_a  handler=$leaf_lvla_wrapped_a\n"
                    "   +-- l  list  walker=$lvla_wrapped_l  path=/wrapped/l\n"
                    "      +-- b  leaf-list  walker=$lvla_l_b  handler=$leaf_lvla_l_b\n"
                    "+-- plain  container  walker=$lvla_plain  export\n"
                    "   +-- c  leaf  walker=$lvla_plain_c  handler=$leaf_lvla_plain_c\n"
                    "   +-- d  leaf  handler=$leaf_lvla_plain_d\n",
                    o, err))
        << err;
    const std::string &s = o.source;
    // The sites of the row of the walker named (none: the row of the leaf without wrapper): its line and,
    // for a leaf wrapper, how far below it its sites stand.
    auto sites = [&](const std::string &walker) { return row_field(s, walker, ".line = ", '}'); };
    EXPECT_EQ(".line = 8u, .below = kSitesBelow_0_2_7", sites("ymap_qo_t_m_lvla_wrapped_a"));
    // A leaf-list counts as a leaf here, and the key reaches it through the list l, two levels
    // below the named top.
    EXPECT_EQ(".line = 10u, .below = kSitesBelow_0_2_7", sites("ymap_qo_t_m_lvla_l_b"));
    // The field is read up to the closing brace, so a bare line number proves that the row has no
    // .below.
    EXPECT_EQ(".line = 9u", sites("ymap_qo_t_m_lvla_wrapped_l"));  // not a leaf
    EXPECT_EQ(".line = 12u", sites("ymap_qo_t_m_lvla_plain_c"));   // below another top
    // d has no walker, so its row carries nullptr as its name; it is the one such row in this
    // schema, which makes the empty lookup unambiguous.
    EXPECT_EQ(".line = 13u", sites(""));
    // Start at the line, invalid arguments two lines below it, End seven.
    EXPECT_NE(std::string::npos, s.find("static const uint8_t kSitesBelow_0_2_7[] = {0, 2, 7};"));
}

}  // namespace
