// The exported names of the mLACP member counters and the ICCP group
// counters of bundle-information, against tests/mlacpc_member_names.txt and
// tests/mlacpc_iccp_names.txt: every augments hook as a global "__" body and
// a weak plain name, every container, list and leaf handler name as a weak
// alias of the model's default of its kind; the walkers and leaf wrappers of
// the two subtrees are not exported.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dynamic_symbols.h"

#ifndef OCIFMGR_MLACPC_NAMES_DIR
#define OCIFMGR_MLACPC_NAMES_DIR OCIFMGR_SOURCE_DIR "/tests"
#endif

namespace {

const std::string &kBm = symtest::kBundleMgrPrefix;

using symtest::Listed;

const std::map<std::string, symtest::DynSym> &syms() {
    return symtest::library_symbols();
}

struct Subtree {
    const char *file;
    size_t hooks, containers, lists, leaves;
};

// The counts of the model's handler table for the two subtrees.
const Subtree kSubtrees[] = {
    {"mlacpc_member_names.txt", 68, 49, 19, 156},
    {"mlacpc_iccp_names.txt", 31, 30, 1, 201},
};

class MlacpCounterSymbols : public ::testing::TestWithParam<Subtree> {
protected:
    std::vector<Listed> list() const {
        return symtest::listed_names(std::string(OCIFMGR_MLACPC_NAMES_DIR) + "/" + GetParam().file);
    }
};

TEST_P(MlacpCounterSymbols, EveryListedNameIsExportedWithItsBindingAndTarget) {
    ASSERT_FALSE(syms().empty()) << "nm -D gave nothing for " << OCIFMGR_LIBRARY;
    const std::vector<Listed> l = list();
    ASSERT_FALSE(l.empty()) << GetParam().file;
    symtest::expect_listed(syms(), l, kBm);
}

// Each hook twice (its body and its weak name), each handler name once, weak, at the address of the
// default of its kind.
TEST_P(MlacpCounterSymbols, HooksAndHandlersAreCountedAndBoundToTheDefaults) {
    const Subtree &t = GetParam();
    const std::map<std::string, size_t> want = {{"hook body", t.hooks},
                                                {"hook", t.hooks},
                                                {"duck_map_container", t.containers},
                                                {"duck_map_list", t.lists},
                                                {"duck_map_leaf", t.leaves}};
    EXPECT_EQ(want, symtest::count_listed(list()));
}

// No walker or leaf wrapper of the subtree is exported: neither a handler's nor a hook's node.
TEST_P(MlacpCounterSymbols, WalkersAreNotExported) {
    const Subtree &t = GetParam();
    EXPECT_EQ(t.containers + t.lists + t.leaves, symtest::expect_walkers_hidden(syms(), list(), kBm));
}

INSTANTIATE_TEST_SUITE_P(Subtrees, MlacpCounterSymbols, ::testing::ValuesIn(kSubtrees),
                         [](const ::testing::TestParamInfo<Subtree> &i) {
                             return i.index == 0 ? std::string("MemberCounters") : std::string("IccpGroupCounters");
                         });

}  // namespace
