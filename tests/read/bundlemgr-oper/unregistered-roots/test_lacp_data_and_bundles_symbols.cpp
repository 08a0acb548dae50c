// The exported names of the unregistered roots lacp-data and bundles and of
// everything below them, against tests/read/bundlemgr-oper/unregistered-roots/lacp_data_and_bundles_names.txt: the two roots, the
// augments hooks as a "__" body and its weak plain name, the handler names as
// weak aliases of the model's three defaults or of generated bodies, as many
// of each as the handler table has.  The list holds every exported name of the
// two subtrees that the generated header declares, and the header's internal
// walkers and leaf wrappers of the subtrees are not exported.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dynamic_symbols.h"
#include "handler_table.h"

#define OCIFMGR_LACP_DATA_AND_BUNDLES_NAMES OCIFMGR_TEST_DIR "/lacp_data_and_bundles_names.txt"
#ifndef OCIFMGR_GENERATED_HEADER
#define OCIFMGR_GENERATED_HEADER OCIFMGR_BINARY_DIR "/gen/ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#endif

namespace {

const std::string &kBm = symtest::kBundleMgrPrefix;

using symtest::DynSym;
using symtest::Listed;

using symtest::ends_with;

const std::vector<std::string> kTops = {"/lacp-data", "/bundles"};

class UnregisteredSymbols : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        syms_ = new std::map<std::string, DynSym>(symtest::dynamic_symbols(OCIFMGR_LIBRARY));
        list_ = new std::vector<Listed>(symtest::listed_names(OCIFMGR_LACP_DATA_AND_BUNDLES_NAMES));
    }
    static void TearDownTestSuite() {
        delete syms_;
        delete list_;
    }
    static std::map<std::string, DynSym> *syms_;
    static std::vector<Listed> *list_;
};
std::map<std::string, DynSym> *UnregisteredSymbols::syms_ = nullptr;
std::vector<Listed> *UnregisteredSymbols::list_ = nullptr;

TEST_F(UnregisteredSymbols, EveryListedNameIsExportedWithItsBindingAndTarget) {
    ASSERT_FALSE(syms_->empty()) << "nm -D gave nothing for " << OCIFMGR_LIBRARY;
    ASSERT_FALSE(list_->empty()) << OCIFMGR_LACP_DATA_AND_BUNDLES_NAMES;
    symtest::expect_listed(*syms_, *list_, kBm);
}

TEST_F(UnregisteredSymbols, RootsHooksHandlersAndBodiesAreCounted) {
    std::vector<std::string> roots;
    std::map<std::string, size_t> per_class;
    for (const Listed &l : *list_) {
        if (ends_with(l.name, "_parse_augments")) {
            ++per_class[l.binding == "T" ? "hook body" : "hook"];
            if (l.binding == "W") {
                EXPECT_EQ("__" + l.name, l.target);
            }
        } else if (l.name.rfind("__", 0) == 0) {
            ++per_class["generated body"];
        } else if (l.target.empty()) {
            roots.push_back(l.name);
            ++per_class["exported walker"];
        } else {
            ++per_class[l.target.rfind("__", 0) == 0 ? "generated" : l.target];
            if (l.target.rfind("__", 0) == 0) {
                EXPECT_EQ("__" + l.name, l.target);
            }
        }
    }
    EXPECT_EQ((std::vector<std::string>{"lvla_lacpdata", "lvla_bundles"}), roots);
    std::vector<std::string> classes = symtest::handler_classes();
    classes.push_back("exported walker");
    symtest::expect_counts(OCIFMGR_LACP_DATA_AND_BUNDLES_NAMES, per_class, symtest::kBundleMgrSchema, kTops, classes);
}

// The list is the whole exported surface of the subtrees: every name the generated header declares
// exported is listed, and every name it declares internal (the walkers below the roots and the leaf
// wrappers) is not exported.
TEST_F(UnregisteredSymbols, TheListIsCompleteAndTheInnerWalkersAreInternal) {
    const std::map<std::string, bool> decl =
        symtest::declared_names(OCIFMGR_GENERATED_HEADER, kBm, {"lacpdata", "bundles"});
    ASSERT_FALSE(decl.empty()) << OCIFMGR_GENERATED_HEADER;
    std::set<std::string> listed;
    for (const Listed &l : *list_) listed.insert(l.name);
    size_t internal = 0;
    for (const auto &[name, exported] : decl) {
        if (exported) {
            EXPECT_EQ(1u, listed.count(name)) << name << " is exported but not listed";
        } else {
            ++internal;
            EXPECT_EQ(0u, syms_->count(symtest::full_name(kBm, name))) << name << " is exported";
            EXPECT_EQ(0u, listed.count(name)) << name << " is internal but listed";
        }
    }
    // The walkers of bundles and of lacp-data but the two roots, exported.
    symtest::expect_counts(OCIFMGR_GENERATED_HEADER, {{"walker", internal}}, symtest::kBundleMgrSchema, kTops,
                           {"walker"});
    EXPECT_EQ(listed.size(), decl.size() - internal);
}

}  // namespace
