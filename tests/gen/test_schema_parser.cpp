// Templates of the schema files (define ... end, "+-- use") and the parser's
// strictness: where a template's rows land, what they are named, which line
// they keep, and every text the parser refuses with its file:line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gen.h"
#include "schema.h"

namespace {

// Five header lines: the first line after them is line 6.
const char *kRead =
    "module m\n"
    "direction read\n"
    "prefix p_\n"
    "namespace \"urn:m\"\n"
    "ns pub \"urn:pub\"\n";

const char *kEdit =
    "module e\n"
    "direction edit\n"
    "prefix q_\n"
    "namespace \"urn:e\"\n"
    "ns pub \"urn:pub\"\n";

bool parse(const std::string &text, ocifgen::Model &m, std::string &err) {
    return ocifgen::parse_schema_text(text, "s.schema", m, err);
}

// "tag depth walker handler" of every row in pre-order.
std::vector<std::string> rows_of(const ocifgen::Model &m) {
    std::vector<std::string> r;
    for (const ocifgen::Node *n : m.preorder)
        r.push_back(n->tag + " " + std::to_string(n->depth) + " " + n->walker + " " + n->handler);
    return r;
}

TEST(SchemaTemplates, SubstituteTagsAttributesPathsAndActions) {
    ocifgen::Model m;
    std::string err;
    ASSERT_TRUE(parse(std::string(kRead) +
                          "define bdl-entry L W\n"                                                   // 6
                          "+-- {W}-entry  list  state  walker=$lvl@_{W}entry  path=/top/{W}-entry\n"  // 7
                          "|      handler=$list_lvl@_{W}entry  bind=gen\n"                        // 8
                          "=> add /pub/{W}/entry  ns=pub  no-value list=1\n"                         // 9
                          "   +-- name  leaf  handler=\"$leaf_lvl@_{W}entry_name\"  bind=gen\n"    // 10
                          "   => add /pub/{W}/name  ns=pub  value={W}-{L}\n"                         // 11
                          "end\n"                                                                    // 12
                          "+-- top  container  walker=$lvla_top  export\n"                           // 13
                          "   +-- use bdl-entry L=a W=member\n",                                     // 14
                      m, err))
        << err;
    ASSERT_EQ(3u, m.preorder.size());
    const ocifgen::Node &e = *m.preorder[1];
    EXPECT_EQ("member-entry", e.tag);
    EXPECT_EQ(ocifgen::Kind::List, e.kind);
    EXPECT_EQ("p_lvla_memberentry", e.walker);
    EXPECT_EQ("p_list_lvla_memberentry", e.handler);
    EXPECT_EQ("/top/member-entry", e.list_path);
    EXPECT_TRUE(e.config_false);
    ASSERT_EQ(1u, e.actions.size());
    EXPECT_EQ(std::vector<std::string>{"/pub/member/entry"}, e.actions[0].args);
    EXPECT_EQ("1", e.actions[0].get("list"));
    const ocifgen::Node &name = *m.preorder[2];
    EXPECT_EQ("p_leaf_lvla_memberentry_name", name.handler);  // quoted, prefix completed after substitution
    ASSERT_EQ(1u, name.actions.size());
    EXPECT_EQ(std::vector<std::string>{"/pub/member/name"}, name.actions[0].args);
    EXPECT_EQ("member-a", name.actions[0].get("value"));
    // A row keeps the line of its node in the template body; where it was placed is told beside.
    EXPECT_EQ(7, e.line);
    EXPECT_EQ(10, name.line);
    EXPECT_EQ(11, name.actions[0].line);
    EXPECT_EQ("template bdl-entry used at s.schema:14", e.via);
    EXPECT_EQ("s.schema:10: x (template bdl-entry used at s.schema:14)", m.error_at(&name, "x"));
    EXPECT_EQ(13, m.preorder[0]->line);
    EXPECT_EQ("", m.preorder[0]->via);
}

// Templates used at depth 0 and deep, bodies with several top nodes, a template passing its
// parameters on, and a define between a node and its children: the same tree as written out.
TEST(SchemaTemplates, PlaceBodiesWhereTheUseStandsAsTheWrittenOutTree) {
    const std::string with = std::string(kRead) +
                             "define t-counter W C\n"
                             "+-- {C}  leaf  state  handler=$leaf_lvl@_{W}_{C}\n"
                             "end\n"
                             "define t-group W\n"
                             "   # comment lines and '|' in front of +-- are kept out of the columns\n"
                             "   +-- {W}  container  state  walker=$lvl@_{W}\n"
                             "   |  +-- use t-counter W={W} C=sent\n"
                             "      +-- use t-counter W={W} C=received\n"
                             "      +-- deep  container  walker=$lvl@_{W}_deep\n"
                             "         +-- use t-counter W={W}deep C=drops\n"
                             "   +-- {W}-last  leaf  state  handler=$leaf_lvl@_{W}last\n"
                             "end\n"
                             "+-- use t-counter W=root C=up\n"
                             "+-- top  container  walker=$lvla_top\n"
                             "define t-unused-here X\n"
                             "+-- {X}  leaf  handler=$leaf_{X}\n"
                             "end\n"
                             "   +-- use t-group W=rx\n"
                             "   +-- mid  container  walker=$lvla_mid\n"
                             "            +-- use t-group W=tx\n"
                             "   +-- after  leaf  handler=$leaf_after\n";
    const std::string without = std::string(kRead) +
                                "+-- up  leaf  state  handler=$leaf_lvla_root_up\n"
                                "+-- top  container  walker=$lvla_top\n"
                                "   +-- rx  container  state  walker=$lvla_rx\n"
                                "      +-- sent  leaf  state  handler=$leaf_lvla_rx_sent\n"
                                "      +-- received  leaf  state  handler=$leaf_lvla_rx_received\n"
                                "      +-- deep  container  walker=$lvla_rx_deep\n"
                                "         +-- drops  leaf  state  handler=$leaf_lvla_rxdeep_drops\n"
                                "   +-- rx-last  leaf  state  handler=$leaf_lvla_rxlast\n"
                                "   +-- mid  container  walker=$lvla_mid\n"
                                "      +-- tx  container  state  walker=$lvla_tx\n"
                                "         +-- sent  leaf  state  handler=$leaf_lvla_tx_sent\n"
                                "         +-- received  leaf  state  handler=$leaf_lvla_tx_received\n"
                                "         +-- deep  container  walker=$lvla_tx_deep\n"
                                "            +-- drops  leaf  state  handler=$leaf_lvla_txdeep_drops\n"
                                "      +-- tx-last  leaf  state  handler=$leaf_lvla_txlast\n"
                                "   +-- after  leaf  handler=$leaf_after\n";
    ocifgen::Model a, b;
    std::string err;
    ASSERT_TRUE(parse(with, a, err)) << err;
    ASSERT_TRUE(parse(without, b, err)) << err;
    EXPECT_EQ(rows_of(b), rows_of(a));
    ASSERT_EQ(2u, a.tops.size());
    EXPECT_EQ("template t-counter used at s.schema:18", a.tops[0]->via);
    // A row of a template used by a template names both uses, the inner one first.
    const ocifgen::Node &drops = *a.preorder[6];
    EXPECT_EQ("drops", drops.tag);
    EXPECT_EQ(7, drops.line);
    EXPECT_EQ("template t-counter used at s.schema:15, template t-group used at s.schema:23", drops.via);
    ocifgen::Output o;
    o.header = "t/g.h";
    EXPECT_TRUE(ocifgen::generate_read(a, o, err)) << err;
}

// A body may name a template it uses by a parameter: each use picks its variant of a grouping.
TEST(SchemaTemplates, ABodyNamesTheTemplateItUsesByAParameter) {
    const std::string with = std::string(kRead) +
                             "define t-entry W SUMS\n"
                             "+-- {W}  list  state  walker=$lvl@_top_{W}  path=/top/{W}\n"
                             "   +-- name  leaf  state  handler=$leaf_lvl@_entry_name\n"
                             "   +-- use {SUMS}\n"
                             "   +-- last  leaf  state  handler=$leaf_lvl@_entry_last\n"
                             "end\n"
                             "define t-walked\n"
                             "+-- sent  leaf  state  handler=$leaf_lvl@_entry_sent  bind=gen\n"
                             "end\n"
                             "define t-mapped\n"
                             "+-- sent  leaf  state  handler=$leaf_lvl@_entry_sent  bind=man\n"
                             "=> add /pub/sent  ns=pub\n"
                             "end\n"
                             "+-- top  container  walker=$lvla_top\n"
                             "   +-- use t-entry W=cache SUMS=t-walked\n"
                             "   +-- use t-entry W=own SUMS=t-mapped\n";
    const std::string without = std::string(kRead) +
                                "+-- top  container  walker=$lvla_top\n"
                                "   +-- cache  list  state  walker=$lvla_top_cache  path=/top/cache\n"
                                "      +-- name  leaf  state  handler=$leaf_lvla_entry_name\n"
                                "      +-- sent  leaf  state  handler=$leaf_lvla_entry_sent  bind=gen\n"
                                "      +-- last  leaf  state  handler=$leaf_lvla_entry_last\n"
                                "   +-- own  list  state  walker=$lvla_top_own  path=/top/own\n"
                                "      +-- name  leaf  state  handler=$leaf_lvlb_entry_name\n"
                                "      +-- sent  leaf  state  handler=$leaf_lvlb_entry_sent  bind=man\n"
                                "      => add /pub/sent  ns=pub\n"
                                "      +-- last  leaf  state  handler=$leaf_lvlb_entry_last\n";
    ocifgen::Model a, b;
    std::string err;
    ASSERT_TRUE(parse(with, a, err)) << err;
    ASSERT_TRUE(parse(without, b, err)) << err;
    EXPECT_EQ(rows_of(b), rows_of(a));
    ASSERT_EQ(9u, a.preorder.size());
    EXPECT_EQ(ocifgen::Bind::Gen, a.preorder[3]->bind);
    EXPECT_EQ(ocifgen::Bind::Man, a.preorder[7]->bind);
    ASSERT_EQ(1u, a.preorder[7]->actions.size());
    EXPECT_EQ("template t-mapped used at s.schema:9, template t-entry used at s.schema:21", a.preorder[7]->via);
}

TEST(SchemaTemplates, WorkInEditFiles) {
    ocifgen::Model m;
    std::string err;
    ASSERT_TRUE(parse(std::string(kEdit) +
                          "define oc-cfg L\n"
                          "+-- config  container  walker=$lvl@_config\n"
                          "   +-- name  leaf  walker=$lvl@_config_name  handler=$leaf_lvl@_config_name  bind=gen\n"
                          "   => add /native/{L}/name  ns=pub  flags=0x2\n"
                          "end\n"
                          "+-- top  container  walker=$lvla_top  export\n"
                          "   +-- item  list  walker=$lvla_item  path=/top/item  key=name  keys-required\n"
                          "   |      handler=$list_lvla_item  bind=man\n"
                          "      +-- name  leaf  walker=$lvla_item_name  handler=$leaf_lvla_item_name  bind=gen  key\n"
                          "      => add /native/item/name  ns=pub\n"
                          "      +-- use oc-cfg L=a\n",
                      m, err))
        << err;
    ASSERT_EQ(5u, m.preorder.size());
    EXPECT_EQ("q_lvla_config_name", m.preorder[4]->walker);
    ocifgen::Output o;
    o.header = "t/g.h";
    EXPECT_TRUE(ocifgen::generate_edit(m, o, err)) << err;
    EXPECT_NE(std::string::npos, o.source.find("__q_leaf_lvla_config_name")) << o.source;
}

// A backend's refusal of a row from a template names the body line and the use.
TEST(SchemaTemplates, BackendErrorsNameTheBodyLineAndTheUse) {
    ocifgen::Model m;
    std::string err;
    ASSERT_TRUE(parse(std::string(kRead) +
                          "define t-bad L\n"
                          "+-- {L}  container  walker=$lvl@_{L}\n"
                          "   +-- broken  leaf  walker=$lvl@_{L}_broken\n"
                          "end\n"
                          "+-- use t-bad L=a\n",
                      m, err))
        << err;
    ocifgen::Output o;
    o.header = "t/g.h";
    EXPECT_FALSE(ocifgen::generate_read(m, o, err));
    EXPECT_EQ("s.schema:8: a leaf needs handler= (template t-bad used at s.schema:10)", err);
}

struct Refusal {
    const char *name;
    const char *head;  // kRead or kEdit
    const char *body;  // from line 6 on
    int line;
    const char *msg;
};

class SchemaRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(SchemaRefusals, NameTheLineAndTheWord) {
    const Refusal &c = GetParam();
    ocifgen::Model m;
    std::string err;
    EXPECT_FALSE(parse(std::string(c.head) + c.body, m, err));
    EXPECT_EQ(0u, err.find("s.schema:" + std::to_string(c.line) + ": ")) << err;
    EXPECT_NE(std::string::npos, err.find(c.msg)) << err;
}

#define LEAF_T "define t L\n+-- {L}  leaf  handler=$leaf_{L}\nend\n"  // lines 6-8

INSTANTIATE_TEST_SUITE_P(
    Templates, SchemaRefusals,
    ::testing::Values(
        Refusal{"unknown_template", kRead, "+-- use nothing X=1\n", 6, "unknown template 'nothing'"},
        Refusal{"unknown_template_in_body", kRead, "define t\n+-- a  leaf  handler=h\n+-- use nothing\nend\n", 8,
                "unknown template 'nothing'"},
        Refusal{"placeholder_not_a_parameter", kRead, "define t L\n+-- {L}  leaf  handler=$leaf_{M}\nend\n", 7,
                "'{M}' in template 't' is not one of its parameters"},
        Refusal{"placeholder_outside_a_template", kRead, "+-- a  leaf  handler=$leaf_{L}\n", 6, "'{L}' outside a template"},
        Refusal{"placeholder_passed_down_unbound", kRead, LEAF_T "+-- use t L={Q}\n", 9, "'{Q}' outside a template"},
        Refusal{"placeholder_in_a_body_use_unbound", kRead, LEAF_T "define u X\n+-- use t L={X}{Y}\nend\n", 10,
                "'{Y}' in template 'u' is not one of its parameters"},
        Refusal{"parameter_unused", kRead, "define t L W\n+-- {L}  leaf  handler=$leaf_{L}\nend\n", 6,
                "parameter 'W' of template 't' is not used in its body"},
        Refusal{"use_misses_a_parameter", kRead, LEAF_T "+-- use t\n", 9, "use of template 't' misses parameter 'L'"},
        Refusal{"use_gives_an_undeclared_parameter", kRead, LEAF_T "+-- use t L=a W=b\n", 9,
                "template 't' has no parameter 'W'"},
        Refusal{"use_gives_a_parameter_twice", kRead, LEAF_T "+-- use t L=a L=b\n", 9, "parameter 'L' given twice"},
        Refusal{"empty_value", kRead, LEAF_T "+-- use t L=\n", 9, "given an empty value"},
        Refusal{"nested_use_misses_a_parameter", kRead, LEAF_T "define u\n+-- use t\nend\n+-- use u\n", 10,
                "misses parameter 'L' (template u used at s.schema:12)"},
        Refusal{"letter_parameter", kRead, "define t L\n+-- a  leaf  handler=$leaf_lvl{L}_a\nend\n", 7,
                "'lvl{L}' in template 't': an occurrence letter is no parameter, write lvl@"},
        Refusal{"template_named_by_a_parameter_unknown", kRead,
                "define u T\n+-- a  container\n   +-- use {T}\nend\n+-- use u T=nothing\n", 8,
                "unknown template 'nothing' (template u used at s.schema:10)"},
        Refusal{"recursion_through_a_parameter", kRead, "define t T\n+-- a  container\n   +-- use {T} T={T}\nend\n+-- use t T=t\n",
                8, "template recursion: t uses t"},
        Refusal{"template_named_by_a_parameter_outside_a_template", kRead, "+-- use {T}\n", 6, "'{T}' outside a template"},
        Refusal{"recursion_direct", kRead, "define t\n+-- a  container\n   +-- use t\nend\n", 8,
                "template recursion: t uses t"},
        Refusal{"recursion_indirect", kRead, "define t\n+-- use u\nend\ndefine u\n+-- use t\nend\n", 10,
                "template recursion: t uses u uses t"},
        Refusal{"defined_twice", kRead, LEAF_T LEAF_T, 9, "template 't' defined twice (first at line 6)"},
        Refusal{"define_without_end", kRead, "define t L\n+-- {L}  leaf  handler=h\n", 6, "define 't' without end"},
        Refusal{"end_without_define", kRead, "+-- a  leaf  handler=h\nend\n", 7, "end without define"},
        Refusal{"define_inside_define", kRead, "define t\ndefine u\n", 7, "define inside template 't'"},
        Refusal{"empty_body", kRead, "define t\nend\n", 6, "template 't' has an empty body"},
        Refusal{"body_starts_with_a_continuation", kRead, "define t\n|  handler=h\nend\n", 7,
                "a template body starts with a node line"},
        Refusal{"header_line_in_a_body", kRead, "define t\n+-- a  leaf  handler=h\nmodule x\nend\n", 8,
                "a template body holds node, continuation, action and comment lines"},
        Refusal{"first_node_right_of_the_top", kRead, "define t\n   +-- a  leaf  handler=h\n+-- b  leaf  handler=g\nend\n",
                7, "stands right of other top nodes"},
        Refusal{"template_named_after_a_kind", kRead, "define leaf\n", 6, "not named after a kind"},
        Refusal{"continuation_after_a_use", kRead, LEAF_T "+-- use t L=a\n|  export\n", 10, "a use line takes no continuation"},
        Refusal{"child_of_a_use", kRead, LEAF_T "+-- use t L=a\n   +-- b  leaf  handler=g\n", 10, "a use has no children"},
        Refusal{"same_walker_from_two_uses", kRead,
                "define t\n+-- a  container  walker=w\nend\n+-- top  container\n   +-- use t\n   +-- use t\n", 7,
                "walker name used twice: w (already the walker of the row at s.schema:7 in template t used at "
                "s.schema:10) (template t used at s.schema:11)"},
        Refusal{"same_handler_written_out", kRead, "+-- a  leaf  handler=h\n+-- b  leaf  handler=h\n", 7,
                "handler name used twice: h (already the handler of the row at s.schema:6)"},
        Refusal{"hook_named_like_a_walker", kRead, "+-- a  container  walker=w\n+-- b  container  hook=w\n", 7,
                "hook name used twice: w (already the walker"},
        Refusal{"extra_hook_twice", kRead, "+-- a  list  path=/a  hook=h\n+-- b  list  path=/b  extra-hooks=g,h\n", 7,
                "hook name used twice: h"},
        // A second name is refused at the line it is written on.
        Refusal{"same_handler_on_a_continuation_line", kRead,
                "+-- a  leaf  handler=h\n+-- b  leaf  bind=gen\n|  handler=h\n", 8,
                "handler name used twice: h (already the handler of the row at s.schema:6)"},
        Refusal{"same_walker_on_a_continuation_line_in_a_template", kRead,
                "define t\n+-- a  container\n|      walker=w\nend\n+-- top  container\n   +-- use t\n   +-- use t\n", 8,
                "walker name used twice: w (already the walker of the row at s.schema:7 in template t used at "
                "s.schema:11) (template t used at s.schema:12)"},
        Refusal{"when_function_twice", kRead,
                "+-- a  container  handler=h  when\n+-- b  container  handler=g  when=h_handle_when\n", 7,
                "when function name used twice: h_handle_when"}),
    [](const ::testing::TestParamInfo<Refusal> &i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Strictness, SchemaRefusals,
    ::testing::Values(
        Refusal{"misspelt_flag", kEdit, "+-- e  list  walker=w  path=/e  key=k\n|   keys-requried\n", 7,
                "unknown flag 'keys-requried'"},
        Refusal{"unknown_attribute", kRead, "+-- a  leaf  handler=h  bogus=1\n", 6, "unknown attribute 'bogus': bogus=1"},
        Refusal{"flag_of_the_other_direction", kRead, "+-- e  list  path=/e  keys-required\n", 6,
                "unknown flag 'keys-required'"},
        Refusal{"attribute_of_the_other_direction", kEdit, "+-- a  container  walker=w  extra-hooks=h\n", 6,
                "unknown attribute 'extra-hooks'"},
        Refusal{"read_presence_rule_in_an_edit", kEdit, "+-- a  container  walker=w  tag-text\n", 6,
                "unknown flag 'tag-text'"},
        Refusal{"decoration_without_meaning", kEdit, "+-- a  container  walker=w  callable\n", 6, "unknown flag 'callable'"},
        Refusal{"duplicate_attribute", kRead, "+-- a  leaf  handler=h\n|   bind=gen  handler=g\n", 7,
                "attribute 'handler' given twice: handler=g"},
        Refusal{"duplicate_flag", kRead, "+-- a  leaf  handler=h  state state\n", 6, "flag 'state' given twice"},
        Refusal{"bad_bind", kRead, "+-- a  leaf  handler=h  bind=none\n", 6,
                "bind must be default, gen, man or extern: bind=none"},
        Refusal{"bad_name", kRead, "+-- a  container  walker=\"w x\"\n", 6, "walker must be a C name: walker=w x"},
        Refusal{"empty_name", kRead, "+-- a  container  walker=\n", 6, "walker must be a C name: walker="},
        Refusal{"bad_path", kRead, "+-- e  list  path=e\n", 6, "path must be a path starting with '/': path=e"},
        Refusal{"bad_form", kEdit, "+-- a  leaf  walker=w  handler=h  form=loud\n", 6,
                "form must be config, state, key, list or call: form=loud"},
        Refusal{"bad_tags", kEdit, "+-- e  list  walker=w  path=/e  key=k  childless=a,,b\n", 6,
                "childless must be tags separated by ','"},
        Refusal{"bad_extra_hooks", kRead, "+-- e  list  path=/e  extra-hooks=$a,b-c\n", 6,
                "extra-hooks must be C names separated by ','"},
        Refusal{"unknown_action", kRead, "+-- a  leaf  handler=h  bind=gen\n=> wobble /x\n", 7, "unknown action 'wobble'"},
        Refusal{"unknown_action_attribute", kEdit, "+-- a  leaf  walker=w  handler=h  bind=gen\n=> add /x  filter=config\n",
                7, "unknown attribute 'filter' of action 'add'"},
        Refusal{"unknown_action_flag", kRead, "+-- a  leaf  handler=h  bind=gen\n=> add /x  ns=pub  novalue\n", 7,
                "unknown flag 'novalue' of action 'add'"},
        Refusal{"duplicate_action_attribute", kRead, "+-- a  leaf  handler=h  bind=gen\n=> add /x  ns=pub  ns=oc\n", 7,
                "attribute 'ns' given twice"},
        Refusal{"bad_action_number", kRead, "+-- a  leaf  handler=h  bind=gen\n=> add /x  flags=lots\n", 7,
                "flags=N: N must be a number"},
        // A number the backends would cut to 32 bits, or could not convert at all.
        Refusal{"action_number_beyond_32_bits", kRead, "+-- a  leaf  handler=h  bind=gen\n=> add /x  flags=0x100000000\n",
                7, "flags=N: N must be a number (decimal or 0x hex) up to 0xffffffff: flags=0x100000000"},
        Refusal{"action_number_beyond_any_word", kEdit,
                "+-- a  leaf  walker=w  handler=h  bind=gen\n=> add /x  flags=99999999999999999999999\n", 7,
                "flags=N: N must be a number (decimal or 0x hex) up to 0xffffffff: flags=99999999999999999999999"},
        Refusal{"bad_action_choice", kEdit, "+-- a  leaf  walker=w  handler=h  bind=gen\n=> add /x  list=2\n", 7,
                "list must be 0 or 1: list=2"},
        Refusal{"action_without_its_path", kRead, "+-- a  leaf  handler=h  bind=gen\n=> add  ns=pub\n", 7,
                "action 'add' takes 1 word(s) before its attributes, not 0"},
        Refusal{"action_path_not_a_path", kRead, "+-- a  leaf  handler=h  bind=gen\n=> add x/y  ns=pub\n", 7,
                "word 1 of action 'add' must be a path starting with '/': x/y"},
        Refusal{"unknown_header_key", kRead, "modul x\n", 6, "unknown header key 'modul'"},
        Refusal{"header_key_twice", kRead, "prefix again_\n", 6, "header key 'prefix' given twice"},
        Refusal{"ns_alias_twice", kRead, "ns pub \"urn:other\"\n", 6, "ns alias 'pub' given twice"},
        Refusal{"header_value_count", kRead, "default-leaf a b\n", 6, "header key 'default-leaf' takes one value"},
        Refusal{"bad_defaults", kRead, "defaults some\n", 6, "defaults must be generate or none: defaults=some"},
        Refusal{"unknown_header_key_seen_at_the_first_node", kRead, "modul x\n+-- a  leaf  handler=h\n", 6,
                "unknown header key 'modul'"},
        Refusal{"bad_direction", "direction both\n", "", 1, "direction must be read or edit: both"}),
    [](const ::testing::TestParamInfo<Refusal> &i) { return std::string(i.param.name); });

}  // namespace
