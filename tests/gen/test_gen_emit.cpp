// The generator's text templates (tools/emit.h): placeholders, the dropped
// first newline, and the stop on a template that does not match its
// arguments (a fault of the generator, never a generated source).
#include <gtest/gtest.h>

#include <string>

#include "emit.h"

namespace {

TEST(GenTemplate, FillsPlaceholdersInAnyOrderAndCount) {
    struct Case {
        const char *name;
        std::string got, want;
    } cases[] = {
        {"first_newline_dropped", ocifgen::fill(R"cc(
a $0;
)cc", "x"), "a x;\n"},
        {"reused_and_reordered", ocifgen::fill("$1 $0 $1", "a", "b"), "b a b"},
        {"integers", ocifgen::fill("{$0u, $1}", 7u, -1L), "{7u, -1}"},
        {"two_digits", ocifgen::fill("$10|$0$1$2$3$4$5$6$7$8$9|$10u", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, "ten"), "ten|0123456789|tenu"},
        {"dollar", ocifgen::fill("$$0 $0", "v"), "$0 v"},
        {"no_placeholder", ocifgen::fill("plain"), "plain"},
    };
    for (const Case &c : cases) EXPECT_EQ(c.want, c.got) << c.name;
}

TEST(GenTemplateDeathTest, StopsOnATemplateThatDoesNotMatchItsArguments) {
    EXPECT_DEATH(ocifgen::fill("$1", "only one"), "placeholder without its argument");
    EXPECT_DEATH(ocifgen::fill("$0", "a", "unused"), "argument no placeholder uses");
    EXPECT_DEATH(ocifgen::fill("cost: $ 5"), "lone \\$");
}

TEST(GenRecordNames, NamedAfterTheFunctionOnceEach) {
    ocifgen::RecordNames names("ymap_qo_t_");
    EXPECT_EQ("leaf_lvla_a_adds", names("ymap_qo_t_leaf_lvla_a", "adds"));
    EXPECT_EQ("leaf_lvla_a_body", names("__ymap_qo_t_leaf_lvla_a", "body"));
    EXPECT_EQ("other_fn_slots", names("other_fn", "slots"));
    EXPECT_EQ("leaf_lvla_a_adds_2", names("leaf_lvla_a", "adds"));  // the same short name again
}

}  // namespace
