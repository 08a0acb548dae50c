// The generator's occurrence letters: a name written "lvl@" takes the letter
// of the rule once the templates are placed (nested ones included), every
// letter written out is checked by the same rule and a wrong one is refused at
// its line with the letter it should be; a name bound extern with another
// model's prefix is left out, and listed as such.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "letters.h"
#include "schema.h"

namespace {

// Five header lines: the first line after them is line 6.
const char *kHead =
    "module m\n"
    "direction read\n"
    "prefix p_\n"
    "namespace \"urn:m\"\n"
    "ns pub \"urn:pub\"\n";

// The name s.schema opens every error text that the refusal cases compare. Callers put the header
// in front themselves.
bool parse(const std::string &text, ocifgen::Model &m, std::string &err) {
    return ocifgen::parse_schema_text(text, "s.schema", m, err);
}

TEST(OccurrenceLetters, RunAToZThenTwoLetters) {
    // The letters count in base 26 without a zero: 27 is 1*26+1 and gives aa, 52 is 1*26+26 and
    // gives az, 53 is 2*26+1 and gives ba. The cases stand on both sides of each step to a longer
    // name; 702 is 26*26+26, the last with two letters.
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "a"}, {2, "b"}, {26, "z"}, {27, "aa"}, {51, "ay"}, {52, "az"}, {53, "ba"}, {702, "zz"}, {703, "aaa"}};
    for (const auto &[k, want] : cases) EXPECT_EQ(want, ocifgen::occurrence_letter(k)) << k;
}

// letter_site finds the part of a name that the rule governs. lvl must begin the name or follow an
// underscore, and what stands between it and the next underscore or the end must be lower-case
// letters or the placeholder @. A capital, a digit or nothing at all there means no site.
TEST(OccurrenceLetters, StandRightAfterLvlAtTheStartOfAWord) {
    struct Case {
        const char *name;
        bool found;
        const char *letter;
    };
    // The last case shows that a failed candidate does not end the search: in p_lvlx9_lvlb_y the
    // digit rules out the first lvl, and the b after the second is reported.
    const std::vector<Case> cases = {
        {"p_lvla_top", true, "a"},
        {"p_cont_lvlab_top_x", true, "ab"},
        {"p_augment_lvlc_a_b", true, "c"},
        {"p_lvl@_top", true, "@"},
        {"p_lvlb", true, "b"},
        {"p_xlvla_top", false, ""},
        {"p_lvlA_top", false, ""},
        {"p_lvl_top", false, ""},
        {"p_lvla1_top", false, ""},
        {"p_get_defaults", false, ""},
        {"lvlq_top", true, "q"},
        {"p_lvlx9_lvlb_y", true, "b"},
    };
    for (const Case &c : cases) {
        size_t pos = 0, len = 0;
        const bool found = ocifgen::letter_site(c.name, pos, len);
        EXPECT_EQ(c.found, found) << c.name;
        // Position and length are read only after a hit. For p_cont_lvlab_top_x they are 10 and 2,
        // which cuts out ab.
        if (found) {
            EXPECT_EQ(c.letter, std::string(c.name).substr(pos, len)) << c.name;
        }
    }
}

// The schema of its own: two sides placed by one template, each with a counter set and a peer's counter
// set from a template that uses a template; then rows written out with the letters that follow.
TEST(OccurrenceLetters, PlaceholdersResolveInNestedTemplatesPerRoleInSchemaOrder) {
    ocifgen::Model m;
    std::string err;
    ASSERT_TRUE(ocifgen::parse_schema_file(OCIFMGR_SOURCE_DIR "/tests/gen/schema-letters/letters.read.schema", m, err))
        << err;
    // An empty string in a row means that the node has no name in that role.
    struct Row {
        const char *tag, *walker, *handler, *hook;
    };
    // Letters are counted per role and per full name, in schema order. The counters rows of member
    // and partner differ in name, so both get a, while t_lvl@_peer_counters occurs on both sides
    // and goes from a to b. The name of sent holds only its parent's tag and is placed four times
    // by templates, hence a to d.
    const std::vector<Row> want = {
        {"top", "t_lvla_top", "t_cont_lvla_top", "t_lvla_top_parse_augments"},
        {"member", "t_lvla_top_member", "t_cont_lvla_top_member", ""},
        {"counters", "t_lvla_member_counters", "t_cont_lvla_member_counters", "t_lvla_member_counters_parse_augments"},
        {"sent", "t_lvla_counters_sent", "t_leaf_lvla_counters_sent", ""},
        {"received", "t_lvla_counters_received", "t_leaf_lvla_counters_received", ""},
        {"peer", "t_lvla_member_peer", "", ""},
        {"counters", "t_lvla_peer_counters", "t_cont_lvla_peer_counters", "t_lvla_peer_counters_parse_augments"},
        {"sent", "t_lvlb_counters_sent", "t_leaf_lvlb_counters_sent", ""},
        {"received", "t_lvlb_counters_received", "t_leaf_lvlb_counters_received", ""},
        {"partner", "t_lvla_top_partner", "t_cont_lvla_top_partner", ""},
        {"counters", "t_lvla_partner_counters", "t_cont_lvla_partner_counters",
         "t_lvla_partner_counters_parse_augments"},
        {"sent", "t_lvlc_counters_sent", "t_leaf_lvlc_counters_sent", ""},
        {"received", "t_lvlc_counters_received", "t_leaf_lvlc_counters_received", ""},
        {"peer", "t_lvla_partner_peer", "", ""},
        {"counters", "t_lvlb_peer_counters", "t_cont_lvlb_peer_counters", "t_lvlb_peer_counters_parse_augments"},
        {"sent", "t_lvld_counters_sent", "t_leaf_lvld_counters_sent", ""},
        {"received", "t_lvld_counters_received", "t_leaf_lvld_counters_received", ""},
        // Written out: the fifth walker of its name takes e.
        {"sent", "t_lvle_counters_sent", "t_leaf_lvle_counters_sent", ""},
        // A handler without walker: the fifth handler of its name, while its walker's name counts four rows.
        {"received", "", "t_leaf_lvle_counters_received", ""},
    };
    // The loop indexes both lists by row, so a difference in length must stop the test first.
    ASSERT_EQ(want.size(), m.preorder.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const ocifgen::Node &n = *m.preorder[i];
        // Several rows share a tag, so a failure is reported with its row, its schema line and the
        // templates that placed it.
        SCOPED_TRACE("row " + std::to_string(i) + ", line " + std::to_string(n.line) + " " + n.via);
        EXPECT_EQ(want[i].tag, n.tag);
        EXPECT_EQ(want[i].walker, n.walker);
        EXPECT_EQ(want[i].handler, n.handler);
        EXPECT_EQ(want[i].hook, n.hook);
        if (!n.walker.empty()) {
            EXPECT_EQ(n.walker, n.get("walker"));  // the attributes hold the resolved names too
        }
    }
    // The peer's counters of the member side come from a template used by a template.
    EXPECT_EQ("template counter-received used at " OCIFMGR_SOURCE_DIR
              "/tests/gen/schema-letters/letters.read.schema:14, template counters used at " OCIFMGR_SOURCE_DIR
              "/tests/gen/schema-letters/letters.read.schema:28, template side used at " OCIFMGR_SOURCE_DIR
              "/tests/gen/schema-letters/letters.read.schema:33",
              m.preorder[8]->via);
    EXPECT_TRUE(m.letters_left_out.empty());
}

TEST(OccurrenceLetters, WhenFunctionsAndCalledFunctionsFollowTheirNames) {
    ocifgen::Model m;
    std::string err;
    ASSERT_TRUE(parse(std::string(kHead) +
                          "define t W\n"
                          "+-- {W}  container  state  walker=$lvl@_x_{W}  handler=$cont_lvl@_x_{W}  when\n"
                          "   +-- v  leaf  state  handler=$leaf_lvl@_{W}_v  bind=gen\n"
                          "   => call $man_leaf_lvla_shared_v\n"
                          "end\n"
                          "+-- x  container  walker=$lvla_x\n"
                          "   +-- use t W=a\n"
                          "   +-- y  container  walker=$lvl@_y\n"
                          "      +-- use t W=a\n",
                      m, err))
        << err;
    // The rows are x, a, v, y, a, v, so indexes 4 and 5 are the second placement of the template.
    // W is a both times, which repeats the names, and the second placement therefore gets b. The
    // bare word when takes its function's name from the handler after the letter is filled in:
    // p_cont_lvlb_x_a plus _handle_when.
    ASSERT_EQ(6u, m.preorder.size());
    EXPECT_EQ("p_cont_lvlb_x_a_handle_when", m.preorder[4]->when_fn);
    EXPECT_EQ("p_leaf_lvlb_a_v", m.preorder[5]->handler);
    // One function called by two rows: its name counts once.
    EXPECT_EQ("$man_leaf_lvla_shared_v", m.preorder[5]->actions[0].args[0]);
}

// An extern name that does not begin with this model's prefix p_ is not counted here, so c and q
// are accepted although each is the first of its name. Row c is bound extern too, but its $ makes
// it a name of this model, and it stays under the rule.
TEST(OccurrenceLetters, AnExternNameOfAnotherModelIsLeftOutAndListed) {
    ocifgen::Model m;
    std::string err;
    ASSERT_TRUE(parse(std::string(kHead) +
                          "+-- a  list  walker=$lvla_a  path=/a  hook=other_augment_lvlc_a  hook-body=extern\n"  // 6
                          "   +-- b  leaf  handler=other_leaf_lvlq_b  bind=extern\n"                             // 7
                          "   +-- c  leaf  handler=$leaf_lvla_b  bind=extern\n",                                 // 8
                      m, err))
        << err;
    ASSERT_EQ(2u, m.letters_left_out.size());
    EXPECT_EQ("hook", m.letters_left_out[0].role);
    EXPECT_EQ("other_augment_lvlc_a", m.letters_left_out[0].name);
    EXPECT_EQ(6, m.letters_left_out[0].line);
    EXPECT_EQ("handler", m.letters_left_out[1].role);
    EXPECT_EQ("other_leaf_lvlq_b", m.letters_left_out[1].name);
    EXPECT_EQ(7, m.letters_left_out[1].line);
}

// One schema text that must be refused. The name field becomes part of the test's name, so it has
// to be unique in the list and made of letters, digits and underscores.
struct Refusal {
    const char *name;
    const char *body;  // from line 6 on
    // Counted from the start of the whole text, header included.
    int line;
    // The complete message after file and line. It is compared character for character, so
    // rewording an error in the generator means changing it here as well.
    const char *msg;
};

class LetterRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(LetterRefusals, NameTheLineAndTheLetterItShouldBe) {
    const Refusal &c = GetParam();
    ocifgen::Model m;
    std::string err;
    // Parsing itself refuses the text: letters are settled and checked before a backend is given
    // the model.
    EXPECT_FALSE(parse(std::string(kHead) + c.body, m, err));
    EXPECT_EQ("s.schema:" + std::to_string(c.line) + ": " + c.msg, err);
}

// The advice ending a message depends on where the name stands. A plain row may write the letter
// or lvl@. A template body is told lvl@ alone, since its letter can change with each placement. A
// function called by name is told the letter alone, because a placeholder is refused there.
// Container handlers are counted as a role of their own, and extra-hooks together with hook.
INSTANTIATE_TEST_SUITE_P(
    Letters, LetterRefusals,
    ::testing::Values(
        // A counter added with a made-up letter where the rule gives a.
        Refusal{"made_up_letter", "+-- c  container  walker=$lvla_c\n   +-- lvl  leaf  handler=$leaf_lvlx_c_lvl\n", 7,
                "handler p_leaf_lvlx_c_lvl: the occurrence letter is 'x', the rule gives 'a': it is the 1st handler "
                "named p_leaf_lvl@_c_lvl in schema order (write lvla or lvl@)"},
        Refusal{
            "second_row_written_with_the_first_letter",
            "+-- a  container  walker=$lvla_x\n+-- b  container  walker=$lvla_y\n+-- c  container  walker=$lvla_x\n", 8,
            "walker p_lvla_x: the occurrence letter is 'a', the rule gives 'b': it is the 2nd walker named p_lvl@_x "
            "in schema order (write lvlb or lvl@)"},
        Refusal{
            "written_letter_after_placeholders",
            "+-- a  leaf  handler=$leaf_lvl@_x\n+-- b  leaf  handler=$leaf_lvl@_x\n+-- c  leaf  handler=$leaf_lvlb_x\n",
            8,
            "handler p_leaf_lvlb_x: the occurrence letter is 'b', the rule gives 'c': it is the 3rd handler named "
            "p_leaf_lvl@_x in schema order (write lvlc or lvl@)"},
        Refusal{"container_handler", "+-- a  container  handler=$cont_lvlb_a\n", 6,
                "container handler p_cont_lvlb_a: the occurrence letter is 'b', the rule gives 'a': it is the 1st "
                "container handler named p_cont_lvl@_a in schema order (write lvla or lvl@)"},
        Refusal{"extra_hook_counts_with_the_hooks",
                "+-- a  list  path=/a  hook=$lvla_a_parse_augments\n+-- b  list  path=/b  "
                "extra-hooks=$lvla_a_parse_augments\n",
                7,
                "hook p_lvla_a_parse_augments: the occurrence letter is 'a', the rule gives 'b': it is the 2nd hook "
                "named p_lvl@_a_parse_augments in schema order (write lvlb or lvl@)"},
        Refusal{"in_a_template_body",
                "define t W\n+-- {W}  container  walker=$lvl@_{W}\n   +-- n  leaf  handler=$leaf_lvlb_n\nend\n"
                "+-- use t W=a\n",
                8,
                "handler p_leaf_lvlb_n: the occurrence letter is 'b', the rule gives 'a': it is the 1st handler named "
                "p_leaf_lvl@_n in schema order (write lvl@) (template t used at s.schema:10)"},
        // A letter a template body writes out is right at its first placement and wrong at the next: the body
        // writes lvl@, and is refused at the `|` line that holds the name.
        Refusal{"in_a_template_placed_twice",
                "define t W\n+-- {W}  leaf\n|      handler=$leaf_lvla_n\nend\n+-- use t W=a\n+-- use t W=b\n", 8,
                "handler p_leaf_lvla_n: the occurrence letter is 'a', the rule gives 'b': it is the 2nd handler named "
                "p_leaf_lvl@_n in schema order (write lvl@) (template t used at s.schema:11)"},
        // A name written on a `|` line is refused there, not at its row's `+--` line.
        Refusal{"on_a_continuation_line", "+-- a  container  walker=$lvla_a\n|      handler=$cont_lvlb_a\n", 7,
                "container handler p_cont_lvlb_a: the occurrence letter is 'b', the rule gives 'a': it is the 1st "
                "container handler named p_cont_lvl@_a in schema order (write lvla or lvl@)"},
        Refusal{"extra_hook_on_a_continuation_line",
                "+-- a  list  path=/a  hook=$lvla_a_parse_augments\n+-- b  list  path=/b\n"
                "|      extra-hooks=$lvla_a_parse_augments\n",
                8,
                "hook p_lvla_a_parse_augments: the occurrence letter is 'a', the rule gives 'b': it is the 2nd hook "
                "named p_lvl@_a_parse_augments in schema order (write lvlb or lvl@)"},
        Refusal{"extern_of_this_model_is_checked", "+-- a  leaf  handler=$leaf_lvlb_a  bind=extern\n", 6,
                "handler p_leaf_lvlb_a: the occurrence letter is 'b', the rule gives 'a': it is the 1st handler named "
                "p_leaf_lvl@_a in schema order (write lvla or lvl@)"},
        Refusal{"function_called_by_name",
                "+-- a  leaf  handler=$leaf_lvla_a  bind=gen\n=> call $man_leaf_lvla_f\n"
                "+-- b  leaf  handler=$leaf_lvla_b  bind=gen\n=> call $man_leaf_lvlc_f\n",
                9,
                "function called p_man_leaf_lvlc_f: the occurrence letter is 'c', the rule gives 'b': it is the 2nd "
                "function called named p_man_leaf_lvl@_f in schema order (write lvlb)"},
        Refusal{"placeholder_in_a_function_called",
                "+-- a  leaf  handler=$leaf_lvla_a  bind=gen\n=> call $man_leaf_lvl@_f\n", 7,
                "a function called by name is written out whole: p_man_leaf_lvl@_f"},
        Refusal{"placeholder_in_an_extern_of_another_model",
                "+-- a  list  walker=$lvla_a  path=/a  hook-body=extern\n|      hook=other_augment_lvl@_a\n", 7,
                "hook other_augment_lvl@_a is bound extern with another model's prefix: its letter is that model's, "
                "write it out"},
        Refusal{"at_sign_elsewhere", "+-- a  container  walker=$x@_a\n", 6, "walker must be a C name: walker=p_x@_a"},
        Refusal{"two_placeholders", "+-- a  container  walker=$lvl@_lvl@_a\n", 6,
                "walker must be a C name: walker=p_lvl@_lvl@_a"}),
    [](const ::testing::TestParamInfo<Refusal> &i) { return std::string(i.param.name); });

}  // namespace
