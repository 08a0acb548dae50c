// The exported names of the LACP views of bundle-information, against the
// list in tests/read/bundlemgr-oper/lacp-views/lacp_views_names.txt: the augments hooks as a global "__" body and
// a weak plain name, the handler names as weak aliases of the model's three
// defaults or of generated no-op leaf handlers (one name each), the when
// functions of local and foreign, as many of each as the handler table has;
// the walkers and leaf wrappers of the views are not exported.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dynamic_symbols.h"
#include "handler_table.h"

#define OCIFMGR_LACP_VIEWS_NAMES OCIFMGR_TEST_DIR "/lacp_views_names.txt"

namespace {

const std::string &kBm = symtest::kBundleMgrPrefix;

using symtest::DynSym;
using symtest::Listed;

std::string full(const std::string &n) { return symtest::full_name(kBm, n); }

using symtest::ends_with;

const std::vector<std::string> kTops = {"/bundle-information/lacp"};

class LacpViewSymbols : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        syms_ = new std::map<std::string, DynSym>(symtest::dynamic_symbols(OCIFMGR_LIBRARY));
        list_ = new std::vector<Listed>(symtest::listed_names(OCIFMGR_LACP_VIEWS_NAMES));
    }
    static void TearDownTestSuite() {
        delete syms_;
        delete list_;
    }
    static std::map<std::string, DynSym> *syms_;
    static std::vector<Listed> *list_;
};
std::map<std::string, DynSym> *LacpViewSymbols::syms_ = nullptr;
std::vector<Listed> *LacpViewSymbols::list_ = nullptr;

TEST_F(LacpViewSymbols, EveryListedNameIsExportedWithItsBindingAndTarget) {
    ASSERT_FALSE(syms_->empty()) << "nm -D gave nothing for " << OCIFMGR_LIBRARY;
    ASSERT_FALSE(list_->empty()) << OCIFMGR_LACP_VIEWS_NAMES;
    symtest::expect_listed(*syms_, *list_, kBm);
}

TEST_F(LacpViewSymbols, HooksHandlersAndWhenFunctionsAreCounted) {
    std::map<std::string, size_t> per_class;
    std::vector<const Listed *> handlers;
    for (const Listed &l : *list_) {
        if (ends_with(l.name, "_parse_augments")) ++per_class[l.name.rfind("__", 0) == 0 ? "hook body" : "hook"];
        else if (ends_with(l.name, "_handle_when")) ++per_class["when"];
        else handlers.push_back(&l);
    }
    std::map<std::string, size_t> per_body;
    std::set<std::string> addrs;
    for (const Listed *h : handlers) {
        EXPECT_EQ("W", h->binding) << h->name;
        ++per_body[h->target];
        ++per_class[h->target.rfind("__", 0) == 0 ? "generated" : h->target];
        auto it = syms_->find(full(h->name));
        if (it != syms_->end()) addrs.insert(it->second.addr);
    }
    // The list names the generated bodies through their plain names only.
    symtest::expect_counts(OCIFMGR_LACP_VIEWS_NAMES, per_class, symtest::kBundleMgrSchema, kTops,
                           {"hook body", "hook", "when", "duck_map_container", "duck_map_list", "duck_map_leaf",
                            "generated"});
    // Each body its own address: the three defaults and one generated body per generated name.
    EXPECT_EQ(per_body.size(), addrs.size());
    for (const auto &[body, n] : per_body) {
        if (body.rfind("__", 0) == 0) {
            EXPECT_EQ(1u, n) << body;
        }
    }
}

// The walkers and leaf wrappers of the views are internal: neither a handler's nor a hook's node
// exports its walker.
TEST_F(LacpViewSymbols, WalkersOfTheViewsAreNotExported) {
    std::set<std::string> walkers;
    for (const Listed &l : *list_) {
        const std::string walker = symtest::walker_of(l.name);
        if (walker.empty()) continue;
        EXPECT_EQ(0u, syms_->count(kBm + walker)) << kBm + walker << " is exported";
        walkers.insert(walker);
    }
    symtest::expect_counts(OCIFMGR_LACP_VIEWS_NAMES, {{"walker", walkers.size()}}, symtest::kBundleMgrSchema, kTops,
                           {"walker"});
}

}  // namespace
