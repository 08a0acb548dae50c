// The exported names of the mLACP data (mlacp-brief, mlacp) and the mLACP
// bundle counters of bundle-information, against tests/read/bundlemgr-oper/mlacp-data/mlacp_data_names.txt
// and tests/read/bundlemgr-oper/mlacp-data/mlacp_bundle_counters_names.txt: every container, list and leaf handler
// name as a weak alias of the model's default of its kind, the four address
// handlers as weak aliases of their generated "__" bodies, every augments
// hook twice (its "__" body and its weak plain name at the same address);
// the walkers and leaf wrappers of the subtrees are not exported.  The
// logged read of the example traces every one of those walkers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dynamic_symbols.h"
#include "handler_table.h"
#include "ocifmap_run.h"


namespace {

const std::string &kBm = symtest::kBundleMgrPrefix;

using symtest::Listed;

const std::map<std::string, symtest::DynSym> &syms() {
    return symtest::library_symbols();
}

std::string source(const std::string &rel) { return std::string(OCIFMGR_SOURCE_DIR) + "/" + rel; }
std::string beside(const std::string &name) { return std::string(OCIFMGR_TEST_DIR) + "/" + name; }

struct Subtree {
    const char *file;
    std::vector<std::string> tops;  // the subtrees' nodes in the schema
};

const Subtree kSubtrees[] = {
    {"mlacp_data_names.txt", {"/bundle-information/mlacp-brief", "/bundle-information/mlacp"}},
    {"mlacp_bundle_counters_names.txt", {"/bundle-information/mlacp-bundle-counters"}},
};

class MlacpNames : public ::testing::TestWithParam<Subtree> {
protected:
    std::vector<Listed> list() const { return symtest::listed_names(beside(GetParam().file)); }
};

TEST_P(MlacpNames, EveryListedNameIsExportedWithItsBindingAndTarget) {
    ASSERT_FALSE(syms().empty()) << "nm -D gave nothing for " << OCIFMGR_LIBRARY;
    const std::vector<Listed> l = list();
    ASSERT_FALSE(l.empty()) << GetParam().file;
    symtest::expect_listed(syms(), l, kBm);
}

// Each hook twice, each handler name once: weak, at the address of the default of its kind, or (the
// address leaves) at that of its own generated body; as many of each as the handler table has.
TEST_P(MlacpNames, HooksAndHandlersAreCountedAndBound) {
    symtest::expect_counts(beside(GetParam().file), symtest::count_listed(list()), symtest::kBundleMgrSchema,
                           GetParam().tops, symtest::handler_classes());
    for (const Listed &l : list()) {
        if (l.target.rfind("__leaf_", 0) != 0) continue;
        EXPECT_NE(std::string::npos, l.name.find("_bundleinformation_macaddress_address")) << l.name;
    }
}

// No walker or leaf wrapper of the subtree is exported: neither a handler's nor a hook's node.
TEST_P(MlacpNames, WalkersAreNotExported) {
    const std::map<std::string, size_t> walkers = {
        {"walker", symtest::expect_walkers_hidden(syms(), list(), kBm)}};
    symtest::expect_counts(beside(GetParam().file), walkers, symtest::kBundleMgrSchema, GetParam().tops, {"walker"});
}

// The logged read of the example walks every node of the subtree and answers nothing: every walker and
// leaf wrapper, and the generated address bodies, trace Start; no hook is called (the data are all of the
// model's namespace).
TEST_P(MlacpNames, TheLoggedReadOfTheExampleTracesEveryWalker) {
    const std::string golden = source("tests/golden/read-bundle-information-mlacp");
    EXPECT_EQ("{\n}\n", ocifmaptest::slurp(golden + ".out"));
    const std::string err = ocifmaptest::slurp(golden + ".err"), ok = "exit: 0\n";
    ASSERT_GE(err.size(), ok.size());
    EXPECT_EQ(ok, err.substr(err.size() - ok.size()));
    auto traced = [&](const std::string &fn) {
        return err.find(": TRC: " + fn + ":<line> ctx=<ctx>,Start\n") != std::string::npos;
    };
    for (const Listed &l : list()) {
        const std::string w = symtest::walker_of(l.name);
        if (!w.empty()) {
            EXPECT_TRUE(traced(kBm + w)) << w;
        } else {
            // A "__" body: the address handlers' run, the hooks' do not.
            EXPECT_EQ(l.name.rfind("__leaf_", 0) == 0, traced(symtest::full_name(kBm, l.name))) << l.name;
        }
    }
    EXPECT_EQ(std::string::npos, err.find("Unsupported tag. Ignoring."));
    EXPECT_EQ(std::string::npos, err.find(": ERR: "));
    EXPECT_EQ(std::string::npos, ocifmaptest::slurp(golden + ".journal").find("add_path"));
}

INSTANTIATE_TEST_SUITE_P(Subtrees, MlacpNames, ::testing::ValuesIn(kSubtrees),
                         [](const ::testing::TestParamInfo<Subtree> &i) {
                             return i.index == 0 ? std::string("MlacpData") : std::string("MlacpBundleCounters");
                         });

}  // namespace
