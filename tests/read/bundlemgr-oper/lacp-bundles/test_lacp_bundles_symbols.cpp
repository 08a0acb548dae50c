// The names of the lacp-bundles read (tests/read/bundlemgr-oper/lacp-bundles/lacp_bundles_names.txt) against the
// dynamic symbol table of libocifmgr.so: each name is exported with its
// binding, and a weak name resolves to what the list says it is bound to (the
// model's default of its kind, or its generated body); walkers and leaf
// wrappers are not exported.  The list is complete: every name of the subtree
// that the model's generated header declares is in it, and it counts of each class
// as many names as the handler table has.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dynamic_symbols.h"
#include "handler_table.h"

namespace {

const std::map<std::string, symtest::DynSym> &syms() {
    static const std::map<std::string, symtest::DynSym> s =
        symtest::dynamic_symbols(OCIFMGR_BINARY_DIR "/libocifmgr.so");
    return s;
}

struct Entry {
    std::string name;
    std::string cls;
};

const std::vector<Entry> &names() {
    static const std::vector<Entry> list = [] {
        std::vector<Entry> out;
        std::ifstream f(OCIFMGR_TEST_DIR "/lacp_bundles_names.txt");
        std::string line;
        while (std::getline(f, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream in(line);
            Entry e;
            in >> e.name >> e.cls;
            if (!e.name.empty()) out.push_back(e);
        }
        return out;
    }();
    return list;
}

const std::string kP = "ymap_qo_ocif_zarvokelqvbundlemgroper_";

// The address a name resolves to, or "" when it is not exported.
std::string addr_of(const std::string &name) {
    auto it = syms().find(name);
    return it == syms().end() ? std::string() : it->second.addr;
}

// A name of the lacp-bundles subtree: the model prefix (after an optional
// "__"), an optional kind infix, "lvl" and a letter, then "lacpbundles" as the
// first path word.
bool of_the_subtree(const std::string &name) {
    size_t p = name.rfind("__", 0) == 0 ? 2 : 0;
    if (name.compare(p, kP.size(), kP) != 0) return false;
    p += kP.size();
    for (const char *infix : {"cont_", "list_", "leaf_", "man_leaf_"}) {
        const std::string i(infix);
        if (name.compare(p, i.size(), i) == 0) {
            p += i.size();
            break;
        }
    }
    if (name.compare(p, 3, "lvl") != 0) return false;
    p += 3;
    while (p < name.size() && name[p] >= 'a' && name[p] <= 'z') ++p;
    const std::string word = "_lacpbundles";
    return name.compare(p, word.size(), word) == 0 && (p + word.size() == name.size() || name[p + word.size()] == '_');
}

TEST(LacpBundlesSymbols, EveryNameCarriesItsBinding) {
    ASSERT_FALSE(syms().empty()) << "nm -D gave nothing for the library";
    ASSERT_FALSE(names().empty()) << "lacp_bundles_names.txt is empty or missing";
    const std::map<std::string, std::string> default_of = {
        {"cont-default", kP + "duck_map_container"},
        {"list-default", kP + "duck_map_list"},
        {"leaf-default", kP + "duck_map_leaf"},
    };
    for (const Entry &e : names()) {
        auto it = syms().find(e.name);
        if (e.cls == "internal") {
            EXPECT_EQ(syms().end(), it) << e.name << " is exported";
            continue;
        }
        if (it == syms().end()) {
            ADD_FAILURE() << e.name << " (" << e.cls << ") is not exported";
            continue;
        }
        const symtest::DynSym &s = it->second;
        if (e.cls == "root" || e.cls == "default" || e.cls == "body" || e.cls == "hook-body" || e.cls == "man-fn") {
            EXPECT_EQ('T', s.type) << e.name;
        } else if (e.cls == "man") {
            EXPECT_EQ('T', s.type) << e.name << ": no hand-written function takes the name";
            EXPECT_NE(addr_of("__" + e.name), s.addr) << e.name << " is its generated body";
        } else if (e.cls == "gen" || e.cls == "hook") {
            EXPECT_EQ('W', s.type) << e.name;
            EXPECT_EQ(addr_of("__" + e.name), s.addr) << e.name << " is not its generated body";
        } else if (default_of.count(e.cls)) {
            EXPECT_EQ('W', s.type) << e.name;
            EXPECT_EQ(addr_of(default_of.at(e.cls)), s.addr) << e.name << " is not the " << e.cls;
        } else {
            ADD_FAILURE() << e.name << ": unknown class " << e.cls;
        }
    }
}

// The list's class words, counted, against the handler table of the subtree (lacp-bundles and the bundle
// entry its hand-written entry walk goes through): the bodies of the hand-written names stay exported
// beside the generated ones.
TEST(LacpBundlesSymbols, HandlerNamesBindAsCounted) {
    const std::map<std::string, std::string> table_class = {
        {"cont-default", "duck_map_container"}, {"list-default", "duck_map_list"}, {"leaf-default", "duck_map_leaf"},
        {"gen", "generated"},                   {"man", "man"},                     {"body", "generated body"},
        {"hook", "hook"},                       {"hook-body", "hook body"},         {"root", "exported walker"},
        {"internal", "walker"}};
    std::map<std::string, size_t> count;
    std::map<std::string, std::string> words;
    std::vector<std::string> classes;
    for (const auto &[word, cls] : table_class) {
        words[cls] = word;
        classes.push_back(cls);
    }
    for (const Entry &e : names()) {
        auto it = table_class.find(e.cls);
        if (it != table_class.end()) ++count[it->second];
    }
    symtest::expect_counts(OCIFMGR_TEST_DIR "/lacp_bundles_names.txt", count, symtest::kBundleMgrSchema,
                           {"/lacp-bundles", "/bundle"}, classes, words);
}

// Every name of the subtree the generated header declares is in the list, with
// its visibility: hidden for walkers and leaf wrappers, default otherwise.
TEST(LacpBundlesSymbols, TheListHoldsEveryGeneratedNameOfTheSubtree) {
    std::map<std::string, std::string> listed;
    for (const Entry &e : names()) listed[e.name] = e.cls;
    std::ifstream h(OCIFMGR_BINARY_DIR "/gen/ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h");
    ASSERT_TRUE(h.good());
    const std::string open = "__attribute__((visibility(\"", mid = "\"))) uint32_t ";
    size_t seen = 0;
    std::string line;
    while (std::getline(h, line)) {
        // __attribute__((visibility("<vis>"))) uint32_t <name>(...);
        if (line.rfind(open, 0) != 0) continue;
        const size_t v_end = line.find(mid, open.size());
        if (v_end == std::string::npos) continue;
        const std::string vis = line.substr(open.size(), v_end - open.size());
        const size_t n_begin = v_end + mid.size();
        const std::string name = line.substr(n_begin, line.find('(', n_begin) - n_begin);
        if (!of_the_subtree(name)) continue;
        ++seen;
        auto it = listed.find(name);
        if (it == listed.end()) {
            ADD_FAILURE() << name << " is not in lacp_bundles_names.txt";
            continue;
        }
        EXPECT_EQ(vis == "hidden", it->second == "internal") << name << " is declared " << vis;
    }
    // Everything but the defaults and the functions no table names.
    size_t untabled = 0;
    for (const Entry &e : names()) untabled += e.cls == "default" || e.cls == "man-fn";
    EXPECT_EQ(names().size() - untabled, seen);
}

}  // namespace
