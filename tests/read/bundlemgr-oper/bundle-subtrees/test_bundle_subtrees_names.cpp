// The exported names of the bfd-counters, scheduled-actions and bundle
// subtrees of bundle-information (tests/read/bundlemgr-oper/bundle-subtrees/bundle_subtrees_names.txt) against the
// library's dynamic symbol table and the handler table: augments hooks, each
// a weak name over a strong generated body; handler names, weak over the
// model default, weak over a generated body, or strong and hand-written
// (whose generated bodies stay exported and called by nothing), as many of
// each as the handler table has.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dynamic_symbols.h"
#include "handler_table.h"

namespace {

struct Name {
    std::string subtree;  // the "subtree" line above it
    std::string kind;     // hook or handler
    std::string name;
    std::string bind;  // handlers: default, gen or man
};

std::vector<Name> listed() {
    std::vector<Name> out;
    std::ifstream f(OCIFMGR_TEST_DIR "/bundle_subtrees_names.txt");
    std::string line, subtree;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        Name n{subtree, "", "", ""};
        in >> n.kind >> n.name >> n.bind;
        if (n.kind == "subtree") {
            subtree = n.name;
            continue;
        }
        out.push_back(n);
    }
    return out;
}

const std::string kNames = OCIFMGR_TEST_DIR "/bundle_subtrees_names.txt";

// Each "subtree" block against the handler table of its node below bundle-information; the block of
// bundle-information itself holds the hook of its own row alone.
TEST(BundleSubtreeNames, CountsAreThoseOfTheHandlerTable) {
    const std::vector<Name> names = listed();
    ASSERT_FALSE(names.empty());
    // container, list and leaf names bound to the default, generated bodies, hand-written functions
    std::map<std::string, std::map<std::string, size_t>> got;
    std::set<std::string> seen;
    for (const Name &n : names) {
        EXPECT_TRUE(seen.insert(n.name).second) << n.name << " is listed twice";
        std::map<std::string, size_t> &r = got[n.subtree];
        if (n.kind == "hook") {
            ++r["hook"];
            continue;
        }
        ASSERT_EQ("handler", n.kind) << n.name;
        if (n.bind == "gen")
            ++r["generated"];
        else if (n.bind == "man")
            ++r["man"];
        else if (n.name.find("_cont_lvl") != std::string::npos)
            ++r["duck_map_container"];
        else if (n.name.find("_list_lvl") != std::string::npos)
            ++r["duck_map_list"];
        else if (n.name.find("_leaf_lvl") != std::string::npos)
            ++r["duck_map_leaf"];
        else
            ADD_FAILURE() << n.name << " has no kind infix";
    }
    const std::map<std::string, std::string> words = {{"hook", "hook"},
                                                      {"generated", "handler NAME gen"},
                                                      {"man", "handler NAME man"},
                                                      {"duck_map_container", "handler cont_NAME default"},
                                                      {"duck_map_list", "handler list_NAME default"},
                                                      {"duck_map_leaf", "handler leaf_NAME default"}};
    const std::vector<std::string> classes = {"hook",          "generated",     "man", "duck_map_container",
                                              "duck_map_list", "duck_map_leaf"};
    ASSERT_EQ((std::set<std::string>{"bundle-information", "bfd-counters", "scheduled-actions", "bundle"}),
              [&] {
                  std::set<std::string> s;
                  for (const auto &kv : got) s.insert(kv.first);
                  return s;
              }());
    for (const auto &[subtree, counts] : got) {
        SCOPED_TRACE("subtree " + subtree);
        const bool root = subtree == "bundle-information";
        symtest::expect_counts(kNames, counts, symtest::kBundleMgrSchema,
                               {root ? "/bundle-information" : "/bundle-information/" + subtree},
                               root ? std::vector<std::string>{"hook"} : classes, words, root);
    }
}

TEST(BundleSubtreeNames, TheLibraryExportsEachWithItsBinding) {
    const std::map<std::string, char> syms = symtest::symbol_types(OCIFMGR_BINARY_DIR "/libocifmgr.so");
    ASSERT_FALSE(syms.empty()) << "nm -D gave nothing for the library";
    auto binding = [&](const std::string &name) {
        auto it = syms.find(name);
        return it == syms.end() ? '-' : it->second;
    };
    size_t hook_symbols = 0, handler_names = 0, bodies = 0, unused_bodies = 0;
    for (const Name &n : listed()) {
        SCOPED_TRACE(n.name);
        const char plain = binding(n.name), body = binding("__" + n.name);
        if (n.kind == "hook") {
            EXPECT_EQ('W', plain);
            EXPECT_EQ('T', body);
            hook_symbols += (plain == 'W') + (body == 'T');
        } else if (n.bind == "default") {
            EXPECT_EQ('W', plain);
            EXPECT_EQ('-', body);
            handler_names += plain == 'W';
        } else if (n.bind == "gen") {
            EXPECT_EQ('W', plain);
            EXPECT_EQ('T', body);
            handler_names += plain == 'W';
            bodies += body == 'T';
        } else {
            EXPECT_EQ("man", n.bind);
            EXPECT_EQ('T', plain);
            EXPECT_EQ('T', body);
            handler_names += plain == 'T';
            unused_bodies += body == 'T';
        }
    }
    // Every listed name carries the symbols of its binding.
    size_t hooks = 0, handlers = 0, gen = 0, man = 0;
    for (const Name &n : listed()) {
        (n.kind == "hook" ? hooks : handlers) += 1;
        gen += n.bind == "gen";
        man += n.bind == "man";
    }
    EXPECT_EQ(2 * hooks, hook_symbols);
    EXPECT_EQ(handlers, handler_names);
    EXPECT_EQ(gen, bodies);
    EXPECT_EQ(man, unused_bodies);
}

}  // namespace
