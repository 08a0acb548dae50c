// What the generator says of a schema file's bindings: the names hand-written
// code must define (man-names.txt) and the one line of counts it prints; and
// the check of a library against that list (scripts/check-man-names.sh),
// over a library whose hand-written functions are partly missing or misspelt.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bindings.h"
#include "emit.h"
#include "ocifmap_run.h"
#include "schema.h"

namespace {

const char *kHead =
    "module m\n"
    "direction read\n"
    "prefix ymap_qo_t_m_\n"
    "namespace \"urn:t\"\n"
    "ns pub \"urn:p\"\n";

// The EXPECT does not stop the test: a text that fails to parse is reported here and the caller
// goes on with whatever the model holds. The file name in path shows up again in the summary line
// and in the places of template rows.
ocifgen::Model parse(const std::string &nodes, const std::string &path = "x.read.schema") {
    ocifgen::Model m;
    std::string err;
    EXPECT_TRUE(ocifgen::parse_schema_text(kHead + nodes, path, m, err)) << err;
    return m;
}

// Listed are a handler bound man, a hook with hook-body=man and a function in a call action, even
// under a row bound gen. The handlers of a to d are bound otherwise, and the hook of e has no
// hook-body, so they stay out. A leading $ becomes the prefix, while other_file_function is kept
// as written.
TEST(ManNames, HandlersHooksAndCalleesOnceEachInFileOrder) {
    ocifgen::Model m = parse(
        "+-- top  container  walker=$lvla_top  handler=$cont_lvla_top  bind=man\n"  // line 6
        "|      hook=$lvla_top_parse_augments  hook-body=man\n"
        "   +-- a  leaf  handler=$leaf_lvla_top_a  bind=gen\n"
        "   => call $man_leaf_lvla_top_shared\n"  // line 9
        "   +-- b  leaf  handler=$leaf_lvla_top_b\n"
        "   +-- c  leaf  handler=$leaf_lvla_top_c  bind=extern\n"
        "   +-- d  leaf  handler=$leaf_lvla_top_d  bind=gen\n"
        "   => call $man_leaf_lvla_top_shared\n"  // called twice: listed once
        "   +-- e  list  walker=$lvla_top_e  path=/top/e  handler=$list_lvla_top_e  bind=man\n"  // line 14
        "   |      hook=$lvla_top_e_parse_augments\n"
        "   => add /pub/e  ns=pub  no-value list=1\n"
        "   => call other_file_function\n"  // line 17
        "   +-- f  leaf  handler=$leaf_lvla_top_f  bind=man\n");
    std::vector<std::string> got;
    for (const ocifgen::ManName &n : ocifgen::man_names(m)) got.push_back(n.name + ":" + std::to_string(n.line));
    const std::vector<std::string> want = {
        "ymap_qo_t_m_cont_lvla_top:6",         "ymap_qo_t_m_lvla_top_parse_augments:6",
        "ymap_qo_t_m_man_leaf_lvla_top_shared:9", "ymap_qo_t_m_list_lvla_top_e:14",
        "other_file_function:17",              "ymap_qo_t_m_leaf_lvla_top_f:18",
    };
    EXPECT_EQ(want, got);
}

TEST(ManNames, ARowATemplatePlacedNamesItsUse) {
    ocifgen::Model m = parse(
        "define t-leaf W\n"                                            // line 6
        "+-- {W}  leaf  handler=$leaf_lvla_top_{W}  bind=man\n"       // line 7
        "end\n"
        "+-- top  container  walker=$lvla_top  handler=$cont_lvla_top\n"  // line 9
        "   +-- use t-leaf W=a\n"                                      // line 10
        "   +-- use t-leaf W=b\n",                                     // line 11
        "some/dir/x.read.schema");
    const std::vector<ocifgen::ManName> names = ocifgen::man_names(m);
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ("ymap_qo_t_m_leaf_lvla_top_b", names[1].name);
    EXPECT_EQ(7, names[1].line);
    EXPECT_EQ("template t-leaf used at some/dir/x.read.schema:11", names[1].via);
    // The generated comments name the file without its directory.
    ASSERT_EQ(3u, m.preorder.size());
    EXPECT_EQ("line 9", ocifgen::schema_place(m, *m.preorder[0]));
    EXPECT_EQ("line 7 in template t-leaf used at x.read.schema:10", ocifgen::schema_place(m, *m.preorder[1]));
    EXPECT_EQ("/top/b", ocifgen::schema_path(*m.preorder[2]));
}

// top has no bind= and counts as default beside d, and the call row f counts as extern beside e,
// which gives 2 and 2. The part about rows without handler appears where such rows exist: top, aug
// and box make 3 in the second case.
TEST(BindingSummary, CountsNodesByTheBindingOfTheirHandler) {
    struct Case {
        const char *name;
        const char *nodes;
        const char *want;
    } cases[] = {
        {"every_binding",
         "+-- top  container  walker=$lvla_top  handler=$cont_lvla_top\n"
         "   +-- a  leaf  handler=$leaf_a  bind=gen\n"
         "   +-- b  leaf  handler=$leaf_b  bind=gen\n"
         "   +-- c  leaf  handler=$leaf_c  bind=man\n"
         "   +-- d  leaf  handler=$leaf_d\n"
         "   +-- e  leaf  handler=$leaf_e  bind=extern\n"
         "   +-- f  call  call=other_walker\n",
         "x.read: 2 gen, 1 man, 2 default, 2 extern"},
        {"walked_without_handler",
         "+-- top  container  walker=$lvla_top  no-handler\n"
         "   +-- a  leaf  handler=$leaf_a  bind=man\n"
         "+-- aug  augment  walker=$augment_lvla_aug\n"
         "   +-- box  container  walker=$lvla_box\n",
         "x.read: 0 gen, 1 man, 0 default, 0 extern, 3 without handler"},
        {"empty", "", "x.read: 0 gen, 0 man, 0 default, 0 extern"},
    };
    for (const Case &c : cases) EXPECT_EQ(c.want, ocifgen::binding_summary(parse(c.nodes))) << c.name;
}

struct CheckRun {
    // Stays -1 when the script could not be started or did not exit by itself, so neither expected
    // code, 0 or 1, can match by accident.
    int status = -1;
    std::vector<std::string> lines;
};

CheckRun check(const std::string &library, const std::string &names) {
    CheckRun r;
    // Error output goes into the same pipe, so a FAIL line is collected whichever stream the
    // script writes it to.
    const std::string cmd = std::string(OCIFMGR_SOURCE_DIR "/scripts/check-man-names.sh '") + library + "' '" + names + "' 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char line[4096];
    while (fgets(line, sizeof line, p)) {
        std::string l(line);
        if (!l.empty() && l.back() == '\n') l.pop_back();
        r.lines.push_back(l);
    }
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The name of each "FAIL: NAME (bound at ...) ..." line.
std::set<std::string> refused(const CheckRun &r) {
    std::set<std::string> out;
    // The prefix is six characters long, so the name starts at offset 6 and ends before the next
    // space. Being a set, the result ignores order and repeats.
    for (const std::string &l : r.lines)
        if (l.rfind("FAIL: ", 0) == 0) out.insert(l.substr(6, l.find(' ', 6) - 6));
    return out;
}

TEST(ManNameCheck, RefusesExactlyTheMissingAndMisspeltFunctions) {
    const CheckRun r = check(MANCHECK_LIBRARY, MANCHECK_NAMES);
    EXPECT_EQ(1, r.status);
    const std::set<std::string> want = {
        "ymap_qo_tst_mancheck_leaf_lvla_top_missing",   // bound man, not written: the weak default answers
        "ymap_qo_tst_mancheck_list_lvla_top_entry",     // written as ..._enrty: the generated body answers
        "ymap_qo_tst_mancheck_man_leaf_lvla_top_conv",  // called by a generated body, not written
        "ymap_oq_tst_mancheck_leaf_lvla_top_missing",   // edit: bound man with actions, not written
        "ymap_oq_tst_mancheck_man_leaf_lvla_top_conv",  // edit: a weak reference, defined nowhere
    };
    // Whole sets are compared, so refusing a function that is written fails the test just as
    // missing one does.
    EXPECT_EQ(want, refused(r));
    for (const std::string &l : r.lines) {
        if (l.rfind("FAIL: ", 0) != 0) continue;
        EXPECT_NE(std::string::npos, l.find("(bound at ")) << l;  // where the schema binds it
        EXPECT_NE(std::string::npos, l.find(".schema:")) << l;
    }
}

TEST(ManNameCheck, PassesWhenEveryListedNameIsWritten) {
    const ocifmaptest::TempDir dir;  // this process's own
    // The library is the one that is refused above. With only written functions listed the check
    // passes, so its verdict follows the list it is given. The first line shows that a # comment
    // is accepted there.
    const std::string names = dir.write("written-names.txt",
                                        "# the written ones\n"
                                        "ymap_qo_tst_mancheck_cont_lvla_top mancheck.read.schema:12\n"
                                        "ymap_qo_tst_mancheck_lvla_top_parse_augments mancheck.read.schema:12\n"
                                        "ymap_qo_tst_mancheck_leaf_lvla_top_written mancheck.read.schema:14\n"
                                        "ymap_oq_tst_mancheck_leaf_lvla_top_written mancheck.edit.schema:13\n");
    const CheckRun r = check(MANCHECK_LIBRARY, names);
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(refused(r).empty());
}

TEST(ManNameCheck, EveryBoundNameOfTheModelsIsListed) {
    // The generator's list holds the written names too: the check reads them all.
    std::ifstream f(MANCHECK_NAMES);
    ASSERT_TRUE(f.good());
    std::set<std::string> listed;
    for (std::string name, where; f >> name >> where;) listed.insert(name);
    for (const char *n : {"ymap_qo_tst_mancheck_cont_lvla_top", "ymap_qo_tst_mancheck_lvla_top_parse_augments",
                          "ymap_qo_tst_mancheck_leaf_lvla_top_written", "ymap_oq_tst_mancheck_leaf_lvla_top_written"})
        EXPECT_EQ(1u, listed.count(n)) << n;
    EXPECT_EQ(0u, listed.count("ymap_qo_tst_mancheck_leaf_lvla_top_mapped"));  // gen
    EXPECT_EQ(0u, listed.count("ymap_qo_tst_mancheck_leaf_lvla_top_plain"));   // default
    // Nine is the four written names above plus the five refused in the first ManNameCheck test,
    // so a further man binding in those schemas changes this number.
    EXPECT_EQ(9u, listed.size());
}

}  // namespace
