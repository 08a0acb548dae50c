// The exported names of the interface type-information subtree against the
// built library's dynamic symbol table (tests/read/pfi-im-cmd-oper/typeinfo_names.txt): each
// augments hook as its generated "__" body and its weak plain name at the
// same address, every container, list and leaf handler name as a weak name
// at the address of the model's default of its kind, the when hooks once
// each, as many of each as the handler table has, and none of the subtree's
// walkers exported.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "handler_table.h"
#include "typeinfo_support.h"

#ifndef OCIFMGR_LIBRARY
#define OCIFMGR_LIBRARY OCIFMGR_BINARY_DIR "/libocifmgr.so"
#endif

namespace {

using typeinfotest::Listed;
using typeinfotest::listed_names;

const std::string kPfi = "ymap_qo_ocif_zarvokelqvpfiimcmdoper_";
const std::string kNames = OCIFMGR_TEST_DIR "/typeinfo_names.txt";
const std::vector<std::string> kTops = {"/interfaces/interface-qv/interface/interface-type-information"};

struct Sym {
    char binding;
    std::string address;
};

std::map<std::string, Sym> dynamic_symbols() {
    std::map<std::string, Sym> out;
    const std::string cmd = std::string("nm -D --defined-only '") + OCIFMGR_LIBRARY + "' 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    if (p == nullptr) return out;
    char line[4096];
    while (fgets(line, sizeof line, p) != nullptr) {
        char addr[64], type[8], name[3000];
        if (sscanf(line, "%63s %7s %2999s", addr, type, name) == 3) out[name] = Sym{type[0], addr};
    }
    pclose(p);
    return out;
}

const std::map<std::string, Sym> &syms() {
    static const std::map<std::string, Sym> s = dynamic_symbols();
    return s;
}

bool is_when(const Listed &l) { return l.alias.empty() && l.name.rfind("__", 0) != 0; }

TEST(TypeInfoNames, TheListHoldsTheSubtreesCounts) {
    std::map<std::string, size_t> per_class;
    for (const Listed &l : listed_names()) {
        if (l.name.rfind("__", 0) == 0) ++per_class["hook body"];
        else if (l.alias == "body") ++per_class["hook"];
        else if (is_when(l)) ++per_class["when"];
        else ++per_class["duck_map_" + l.alias];
    }
    symtest::expect_counts(kNames, per_class, symtest::kPfiSchema, kTops,
                           {"hook body", "hook", "when", "duck_map_container", "duck_map_list", "duck_map_leaf"},
                           {{"hook body", "__NAME T"},
                            {"hook", "body"},
                            {"duck_map_container", "container"},
                            {"duck_map_list", "list"},
                            {"duck_map_leaf", "leaf"},
                            {"when", "NAME T"}});
}

TEST(TypeInfoNames, EveryNameIsExportedWithItsBindingAndAliasesItsTarget) {
    ASSERT_FALSE(syms().empty()) << "nm found no symbols in " << OCIFMGR_LIBRARY;
    const std::map<std::string, std::string> defaults = {
        {"container", kPfi + "duck_map_container"}, {"list", kPfi + "duck_map_list"}, {"leaf", kPfi + "duck_map_leaf"}};
    for (const auto &d : defaults) {
        ASSERT_TRUE(syms().count(d.second)) << d.second;
        EXPECT_EQ('T', syms().at(d.second).binding) << d.second;
    }
    for (const Listed &l : listed_names()) {
        auto it = syms().find(l.name);
        ASSERT_NE(syms().end(), it) << l.name << " is not exported";
        EXPECT_EQ(l.binding, it->second.binding) << l.name;
        if (l.alias.empty()) continue;
        const std::string target = l.alias == "body" ? "__" + l.name : defaults.at(l.alias);
        ASSERT_TRUE(syms().count(target)) << target;
        EXPECT_EQ(syms().at(target).address, it->second.address) << l.name << " is not an alias of " << target;
    }
}

TEST(TypeInfoNames, TheWhenHooksHaveOneDefinitionEach) {
    for (const Listed &l : listed_names()) {
        if (!is_when(l)) continue;
        EXPECT_EQ(0u, syms().count("__" + l.name)) << l.name;
        // Named after the container handler of a per-type container, and a function of its own.
        const std::string suffix = "_handle_when";
        ASSERT_GT(l.name.size(), suffix.size());
        const std::string handler = l.name.substr(0, l.name.size() - suffix.size());
        EXPECT_EQ(0u, handler.find(kPfi + "cont_lvla_interfaces_interfacetypeinformation_")) << l.name;
        ASSERT_TRUE(syms().count(handler)) << handler;
        EXPECT_NE(syms().at(handler).address, syms().at(l.name).address) << l.name;
    }
}

TEST(TypeInfoNames, NoWalkerOfTheSubtreeIsExported) {
    std::set<std::string> walkers;
    for (const Listed &l : listed_names()) {
        if (l.alias.empty()) continue;  // hook bodies and when hooks
        const std::string w = typeinfotest::walker_of(l);
        ASSERT_FALSE(w.empty()) << l.name;
        EXPECT_EQ(0u, syms().count(w)) << w << " is exported";
        walkers.insert(w);
    }
    symtest::expect_counts(kNames, {{"walker", walkers.size()}}, symtest::kPfiSchema, kTops, {"walker"});
}

}  // namespace
