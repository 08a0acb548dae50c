// The exported names of the mLACP member counters and the ICCP group
// counters of bundle-information, against tests/read/bundlemgr-oper/mlacp-member-counters/mlacp_member_counters_names.txt and
// tests/read/bundlemgr-oper/mlacp-member-counters/iccp_group_counters_names.txt: every augments hook as a global "__" body and
// a weak plain name, every container, list and leaf handler name as a weak
// alias of the model's default of its kind, as many of each class as the
// handler table has; the walkers and leaf wrappers of the two subtrees are
// not exported.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dynamic_symbols.h"
#include "handler_table.h"


namespace {

const std::string &kBm = symtest::kBundleMgrPrefix;

using symtest::Listed;

const std::map<std::string, symtest::DynSym> &syms() {
    return symtest::library_symbols();
}

struct Subtree {
    const char *file;
    const char *top;  // the subtree's node in the schema
};

const Subtree kSubtrees[] = {
    {"mlacp_member_counters_names.txt", "/bundle-information/mlacp-member-counters"},
    {"iccp_group_counters_names.txt", "/bundle-information/mlacp-iccp-group-counters"},
};

class MlacpCounterSymbols : public ::testing::TestWithParam<Subtree> {
protected:
    std::string file() const { return std::string(OCIFMGR_TEST_DIR) + "/" + GetParam().file; }
    std::vector<Listed> list() const { return symtest::listed_names(file()); }
};

TEST_P(MlacpCounterSymbols, EveryListedNameIsExportedWithItsBindingAndTarget) {
    ASSERT_FALSE(syms().empty()) << "nm -D gave nothing for " << OCIFMGR_LIBRARY;
    const std::vector<Listed> l = list();
    ASSERT_FALSE(l.empty()) << GetParam().file;
    symtest::expect_listed(syms(), l, kBm);
}

// Each hook twice (its body and its weak name), each handler name once, weak, at the address of the
// default of its kind: as many of each as the handler table has.
TEST_P(MlacpCounterSymbols, HooksAndHandlersAreCountedAndBoundToTheDefaults) {
    symtest::expect_counts(file(), symtest::count_listed(list()), symtest::kBundleMgrSchema, {GetParam().top},
                           symtest::handler_classes());
}

// No walker or leaf wrapper of the subtree is exported: neither a handler's nor a hook's node.
TEST_P(MlacpCounterSymbols, WalkersAreNotExported) {
    const std::map<std::string, size_t> walkers = {
        {"walker", symtest::expect_walkers_hidden(syms(), list(), kBm)}};
    symtest::expect_counts(file(), walkers, symtest::kBundleMgrSchema, {GetParam().top}, {"walker"});
}

INSTANTIATE_TEST_SUITE_P(Subtrees, MlacpCounterSymbols, ::testing::ValuesIn(kSubtrees),
                         [](const ::testing::TestParamInfo<Subtree> &i) {
                             return i.index == 0 ? std::string("MemberCounters") : std::string("IccpGroupCounters");
                         });

}  // namespace
