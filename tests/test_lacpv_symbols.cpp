// The exported names of the LACP views of bundle-information, against the
// list in tests/lacpv_names.txt: the 85 augments hooks as a global "__" body
// and a weak plain name (170 symbols), the 361 handler names as weak aliases
// of nine bodies (the model's three defaults and six generated no-op leaf
// handlers), the eight when functions of local and foreign; the walkers and
// leaf wrappers of the views are not exported.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dynamic_symbols.h"

#ifndef OCIFMGR_LACPV_NAMES
#define OCIFMGR_LACPV_NAMES OCIFMGR_SOURCE_DIR "/tests/lacpv_names.txt"
#endif

namespace {

const std::string &kBm = symtest::kBundleMgrPrefix;

using symtest::DynSym;
using symtest::Listed;

std::string full(const std::string &n) { return symtest::full_name(kBm, n); }

using symtest::ends_with;

class LacpViewSymbols : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        syms_ = new std::map<std::string, DynSym>(symtest::dynamic_symbols(OCIFMGR_LIBRARY));
        list_ = new std::vector<Listed>(symtest::listed_names(OCIFMGR_LACPV_NAMES));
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
    ASSERT_FALSE(list_->empty()) << OCIFMGR_LACPV_NAMES;
    symtest::expect_listed(*syms_, *list_, kBm);
}

TEST_F(LacpViewSymbols, HooksHandlersAndWhenFunctionsAreCounted) {
    size_t hooks = 0, when = 0;
    std::vector<const Listed *> handlers;
    for (const Listed &l : *list_) {
        if (ends_with(l.name, "_parse_augments")) ++hooks;
        else if (ends_with(l.name, "_handle_when")) ++when;
        else handlers.push_back(&l);
    }
    EXPECT_EQ(170u, hooks);
    EXPECT_EQ(8u, when);
    ASSERT_EQ(361u, handlers.size());
    std::map<std::string, size_t> per_body;
    std::set<std::string> addrs;
    for (const Listed *h : handlers) {
        EXPECT_EQ("W", h->binding) << h->name;
        ++per_body[h->target];
        auto it = syms_->find(full(h->name));
        if (it != syms_->end()) addrs.insert(it->second.addr);
    }
    EXPECT_EQ(9u, per_body.size());
    EXPECT_EQ(9u, addrs.size());
    EXPECT_EQ(77u, per_body["duck_map_container"]);
    EXPECT_EQ(8u, per_body["duck_map_list"]);
    EXPECT_EQ(270u, per_body["duck_map_leaf"]);
    for (const auto &[body, n] : per_body) {
        if (body.rfind("__", 0) == 0) {
            EXPECT_EQ(1u, n) << body;
        }
    }
}

// The walkers and leaf wrappers of the views are internal: neither a handler's nor a hook's node
// exports its walker.
TEST_F(LacpViewSymbols, WalkersOfTheViewsAreNotExported) {
    size_t checked = 0;
    for (const Listed &l : *list_) {
        const std::string walker = symtest::walker_of(l.name);
        if (walker.empty()) continue;
        EXPECT_EQ(0u, syms_->count(kBm + walker)) << kBm + walker << " is exported";
        ++checked;
    }
    EXPECT_EQ(85u + 361u, checked);
}

}  // namespace
