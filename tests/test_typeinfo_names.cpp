// The exported names of the interface type-information subtree against the
// built library's dynamic symbol table (tests/typeinfo_names.txt): each
// augments hook as its generated "__" body and its weak plain name at the
// same address, every container, list and leaf handler name as a weak name
// at the address of the model's default of its kind, the nine when hooks
// once each, and none of the subtree's walkers exported.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "typeinfo_support.h"

#ifndef OCIFMGR_LIBRARY
#define OCIFMGR_LIBRARY OCIFMGR_BINARY_DIR "/libocifmgr.so"
#endif

namespace {

using typeinfotest::Listed;
using typeinfotest::listed_names;

const std::string kPfi = "ymap_qo_ocif_zarvokelqvpfiimcmdoper_";

const std::map<std::string, symtest::DynSym> &syms() {
    static const std::map<std::string, symtest::DynSym> s = symtest::dynamic_symbols(OCIFMGR_LIBRARY);
    return s;
}

bool is_when(const Listed &l) { return l.alias.empty() && l.name.rfind("__", 0) != 0; }

TEST(TypeInfoNames, TheListHoldsTheSubtreesCounts) {
    size_t bodies = 0, hooks = 0, whens = 0;
    std::map<std::string, size_t> handlers;
    for (const Listed &l : listed_names()) {
        if (l.name.rfind("__", 0) == 0) ++bodies;
        else if (l.alias == "body") ++hooks;
        else if (is_when(l)) ++whens;
        else ++handlers[l.alias];
    }
    EXPECT_EQ(37u, bodies);
    EXPECT_EQ(37u, hooks);
    EXPECT_EQ(27u, handlers["container"]);
    EXPECT_EQ(10u, handlers["list"]);
    EXPECT_EQ(176u, handlers["leaf"]);
    EXPECT_EQ(3u, handlers.size());
    EXPECT_EQ(9u, whens);
}

TEST(TypeInfoNames, EveryNameIsExportedWithItsBindingAndAliasesItsTarget) {
    ASSERT_FALSE(syms().empty()) << "nm found no symbols in " << OCIFMGR_LIBRARY;
    for (const std::string &problem : namestest::binding_problems(listed_names(), syms(), kPfi)) ADD_FAILURE() << problem;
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
        EXPECT_NE(syms().at(handler).addr, syms().at(l.name).addr) << l.name;
    }
}

TEST(TypeInfoNames, NoWalkerOfTheSubtreeIsExported) {
    size_t checked = 0;
    for (const Listed &l : listed_names()) {
        if (l.alias.empty()) continue;  // hook bodies and when hooks
        const std::string w = typeinfotest::walker_of(l);
        ASSERT_FALSE(w.empty()) << l.name;
        EXPECT_EQ(0u, syms().count(w)) << w << " is exported";
        ++checked;
    }
    EXPECT_EQ(37u + 213u, checked);
}

}  // namespace
