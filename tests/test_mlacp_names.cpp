// The exported names of the mlacp-brief, mlacp and mlacp-bundle-counters
// subtrees against the built library's dynamic symbol table
// (tests/mlacp_names.txt): every container, list and leaf handler name as a
// weak alias of the model's default of its kind, the four address handlers
// as weak aliases of their generated "__" bodies, every augments hook twice
// (its "__" body and its weak plain name at the same address), and none of
// the subtrees' walkers or leaf wrappers exported.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "names_support.h"
#include "ocifmap_run.h"

#ifndef OCIFMGR_LIBRARY
#define OCIFMGR_LIBRARY OCIFMGR_BINARY_DIR "/libocifmgr.so"
#endif

namespace {

using namestest::Listed;

const std::string kBm = "ymap_qo_ocif_zarvokelqvbundlemgroper_";

const std::vector<Listed> &listed() {
    static const std::vector<Listed> l = namestest::read_names(OCIFMGR_SOURCE_DIR "/tests/mlacp_names.txt");
    return l;
}

const std::map<std::string, symtest::DynSym> &syms() {
    static const std::map<std::string, symtest::DynSym> s = symtest::dynamic_symbols(OCIFMGR_LIBRARY);
    return s;
}

bool is_hook(const Listed &l) {
    const std::string suffix = "_parse_augments";
    return l.name.size() > suffix.size() && l.name.compare(l.name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

struct Counts {
    size_t container = 0, list = 0, leaf = 0, generated = 0, hooks = 0;
};

// The names of one of the two subtrees (the sections of the list name them).
Counts counts(const std::string &subtree) {
    Counts c;
    for (const Listed &l : listed()) {
        if (l.section.rfind(subtree + ":", 0) != 0 || l.name.rfind("__", 0) == 0) continue;
        if (is_hook(l))
            ++c.hooks;
        else if (l.alias == "container")
            ++c.container;
        else if (l.alias == "list")
            ++c.list;
        else if (l.alias == "leaf")
            ++c.leaf;
        else if (l.alias == "body")
            ++c.generated;
    }
    return c;
}

TEST(MlacpNames, TheListHoldsTheHandlerNamesAndHooksOfEachSubtree) {
    const Counts data = counts("mLACP data");  // mlacp-brief and mlacp, each 13, 11, 52 and 2
    EXPECT_EQ(26u, data.container);
    EXPECT_EQ(22u, data.list);
    EXPECT_EQ(104u, data.leaf);
    EXPECT_EQ(4u, data.generated);
    EXPECT_EQ(48u, data.hooks);
    const Counts counters = counts("mLACP bundle counters");
    EXPECT_EQ(49u, counters.container);
    EXPECT_EQ(13u, counters.list);
    EXPECT_EQ(141u, counters.leaf);
    EXPECT_EQ(0u, counters.generated);
    EXPECT_EQ(62u, counters.hooks);
    // Every hook and generated handler is listed with its body, and nothing else is.
    size_t bodies = 0;
    for (const Listed &l : listed()) bodies += l.name.rfind("__", 0) == 0;
    EXPECT_EQ(48u + 62u + 4u, bodies);
    EXPECT_EQ(26u + 22u + 104u + 4u + 48u + 49u + 13u + 141u + 62u + bodies, listed().size());
}

TEST(MlacpNames, EveryNameIsExportedWithItsBindingAndAliasesItsTarget) {
    ASSERT_FALSE(syms().empty()) << "nm found no symbols in " << OCIFMGR_LIBRARY;
    for (const std::string &problem : namestest::binding_problems(listed(), syms(), kBm)) ADD_FAILURE() << problem;
}

TEST(MlacpNames, TheFourAddressHandlersAreTheirGeneratedBodies) {
    for (const char letter : {'k', 'l', 'm', 'n'}) {
        const std::string name = kBm + "leaf_lvl" + letter + "_bundleinformation_macaddress_address";
        ASSERT_TRUE(syms().count(name) && syms().count("__" + name)) << name;
        EXPECT_EQ('W', syms().at(name).type) << name;
        EXPECT_EQ('T', syms().at("__" + name).type) << name;
        EXPECT_EQ(syms().at("__" + name).addr, syms().at(name).addr) << name;
        EXPECT_NE(syms().at(kBm + "duck_map_leaf").addr, syms().at(name).addr) << name;
    }
}

TEST(MlacpNames, NoWalkerOrLeafWrapperOfTheSubtreesIsExported) {
    size_t checked = 0;
    for (const Listed &l : listed()) {
        if (l.name.rfind("__", 0) == 0) continue;
        const std::string w = namestest::walker_of(l, kBm);
        ASSERT_FALSE(w.empty()) << l.name;
        EXPECT_EQ(0u, syms().count(w)) << w << " is exported";
        ++checked;
    }
    EXPECT_EQ(26u + 22u + 104u + 4u + 48u + 49u + 13u + 141u + 62u, checked);
}

std::string file_text(const std::string &rel) {
    return ocifmaptest::slurp(std::string(OCIFMGR_SOURCE_DIR) + "/" + rel);
}

// The logged read of the example walks every node of the three subtrees and answers nothing.
TEST(MlacpExample, TheLoggedReadTracesEveryWalkerAndLeafWrapperAndAnswersNothing) {
    const std::string golden = "tests/golden/read-bundle-information-mlacp";
    EXPECT_EQ("{\n}\n", file_text(golden + ".out"));
    const std::string err = file_text(golden + ".err"), journal = file_text(golden + ".journal");
    const std::string ok = "exit: 0\n";
    ASSERT_GE(err.size(), ok.size());
    EXPECT_EQ(ok, err.substr(err.size() - ok.size()));
    // Every walker, and the generated address bodies; no hook body (the data are all of the model's namespace).
    for (const Listed &l : listed()) {
        const bool body = l.name.rfind("__", 0) == 0;
        const std::string fn = body ? l.name : namestest::walker_of(l, kBm);
        const bool traced = err.find(": TRC: " + fn + ":<line> ctx=<ctx>,Start\n") != std::string::npos;
        EXPECT_EQ(!(body && is_hook(l)), traced) << fn;
    }
    EXPECT_EQ(std::string::npos, err.find("Unsupported tag. Ignoring."));
    EXPECT_EQ(std::string::npos, err.find(": ERR: "));
    EXPECT_EQ(std::string::npos, journal.find("add_path"));
}

}  // namespace
