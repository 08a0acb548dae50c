// The exported names of the bfd-counters, scheduled-actions and bundle
// subtrees of bundle-information (tests/bdl_subtree_names.txt) against the
// library's dynamic symbol table: 62 augments hooks, each a weak name over a
// strong generated body (124 symbols); 412 handler names, weak over the model
// default, weak over one of 47 generated bodies, or strong and hand-written
// (2, whose generated bodies stay exported and called by nothing).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dynamic_symbols.h"

namespace {

struct Name {
    std::string subtree;  // the "subtree" line above it
    std::string kind;     // hook or handler
    std::string name;
    std::string bind;  // handlers: default, gen or man
};

std::vector<Name> listed() {
    std::vector<Name> out;
    std::ifstream f(OCIFMGR_SOURCE_DIR "/tests/bdl_subtree_names.txt");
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

TEST(BundleSubtreeNames, CountsAreThoseOfTheHandlerTable) {
    const std::vector<Name> names = listed();
    ASSERT_FALSE(names.empty());
    // container, list and leaf names bound to the default, generated bodies, hand-written functions
    struct Row {
        int cont = 0, list = 0, leaf = 0, gen = 0, man = 0, hooks = 0;
        bool operator==(const Row &o) const {
            return cont == o.cont && list == o.list && leaf == o.leaf && gen == o.gen && man == o.man &&
                   hooks == o.hooks;
        }
    };
    std::map<std::string, Row> got;
    std::set<std::string> seen;
    for (const Name &n : names) {
        EXPECT_TRUE(seen.insert(n.name).second) << n.name << " is listed twice";
        Row &r = got[n.subtree];
        if (n.kind == "hook") {
            ++r.hooks;
            continue;
        }
        ASSERT_EQ("handler", n.kind) << n.name;
        if (n.bind == "gen")
            ++r.gen;
        else if (n.bind == "man")
            ++r.man;
        else if (n.name.find("_cont_lvl") != std::string::npos)
            ++r.cont;
        else if (n.name.find("_list_lvl") != std::string::npos)
            ++r.list;
        else if (n.name.find("_leaf_lvl") != std::string::npos)
            ++r.leaf;
        else
            ADD_FAILURE() << n.name << " has no kind infix";
    }
    EXPECT_EQ(1, got["bundle-information"].hooks);
    const Row bfd{8, 4, 32, 0, 0, 12}, sched{3, 2, 5, 0, 0, 5}, bundle{36, 7, 266, 47, 2, 44};
    EXPECT_TRUE(got["bfd-counters"] == bfd);
    EXPECT_TRUE(got["scheduled-actions"] == sched);
    EXPECT_TRUE(got["bundle"] == bundle);
    EXPECT_EQ(62u + 412u, names.size());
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
    EXPECT_EQ(124u, hook_symbols);
    EXPECT_EQ(412u, handler_names);
    EXPECT_EQ(47u, bodies);
    EXPECT_EQ(2u, unused_bodies);
}

}  // namespace
