// The exported names of the unregistered roots lacp-bundle-members and
// bundles-adjacency and of everything below them, against
// tests/read/bundlemgr-oper/unregistered-roots/members_and_adjacency_names.txt: the two roots, every augments hook as a global "__"
// body and a weak plain name, every container, list and leaf handler name as
// a weak alias of the model's default of its kind, but the two hand-written
// leaf handlers, which are strong and alone at their address.  The list holds
// every exported name of the two subtrees that the generated header declares,
// and no walker or leaf wrapper below the roots is exported.  With
// tests/read/bundlemgr-oper/unregistered-roots/lacp_data_and_bundles_names.txt (lacp-data and bundles) the lists make up the whole of
// the unregistered subtrees: as many roots, hooks, container, list and leaf
// handler names and generated bodies as the handler table has.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dynamic_symbols.h"
#include "handler_table.h"

#define OCIFMGR_MEMBERS_AND_ADJACENCY_NAMES OCIFMGR_TEST_DIR "/members_and_adjacency_names.txt"
#define OCIFMGR_LACP_DATA_AND_BUNDLES_NAMES OCIFMGR_TEST_DIR "/lacp_data_and_bundles_names.txt"
#ifndef OCIFMGR_GENERATED_HEADER
#define OCIFMGR_GENERATED_HEADER OCIFMGR_BINARY_DIR "/gen/ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#endif

namespace {

const std::string &kBm = symtest::kBundleMgrPrefix;

using symtest::DynSym;
using symtest::Listed;

const std::map<std::string, DynSym> &syms() {
    return symtest::library_symbols();
}

const std::vector<Listed> &list() {
    static const auto l = symtest::listed_names(OCIFMGR_MEMBERS_AND_ADJACENCY_NAMES);
    return l;
}

using symtest::ends_with;

const std::vector<std::string> kTops = {"/lacp-bundle-members", "/bundles-adjacency"};
const std::vector<std::string> kRoots = {"lvla_lacpbundlemembers", "lvla_bundlesadjacency"};
const std::vector<std::string> kHandWritten = {"leaf_lvla_lacpbundlemembers_data_actorportstate",
                                               "leaf_lvla_lacpbundlemembers_member_memberinterface"};

TEST(MembersAdjacencySymbols, EveryListedNameIsExportedWithItsBindingAndTarget) {
    ASSERT_FALSE(syms().empty()) << "nm -D gave nothing for " << OCIFMGR_LIBRARY;
    ASSERT_FALSE(list().empty()) << OCIFMGR_MEMBERS_AND_ADJACENCY_NAMES;
    symtest::expect_listed(syms(), list(), kBm);
}

// The roots, the hooks (body and weak name), and the handler names by what they are bound to.
TEST(MembersAdjacencySymbols, RootsHooksAndHandlersAreCounted) {
    std::vector<std::string> roots, strong;
    std::map<std::string, size_t> per;
    for (const Listed &l : list()) {
        if (ends_with(l.name, "_parse_augments")) {
            if (l.name.rfind("__", 0) == 0) {
                EXPECT_EQ("T", l.binding) << l.name;
                ++per["hook body"];
            } else {
                EXPECT_EQ("W", l.binding) << l.name;
                EXPECT_EQ("__" + l.name, l.target);
                ++per["hook"];
            }
        } else if (symtest::walker_of(l.name).empty()) {
            roots.push_back(l.name);
        } else if (l.target.empty()) {
            EXPECT_EQ("T", l.binding) << l.name;
            strong.push_back(l.name);
        } else {
            EXPECT_EQ("W", l.binding) << l.name;
            // cont_ to duck_map_container, list_ to duck_map_list, leaf_ to duck_map_leaf.
            EXPECT_EQ(l.name.substr(0, 4), l.target.substr(9, 4)) << l.name << " bound to " << l.target;
            ++per[l.target];
        }
    }
    EXPECT_EQ(kRoots, roots);
    EXPECT_EQ(kHandWritten, strong);
    per["exported walker"] = roots.size();
    per["extern"] = strong.size();
    std::vector<std::string> classes = symtest::handler_classes();
    classes.insert(classes.end(), {"exported walker", "extern"});
    symtest::expect_counts(OCIFMGR_MEMBERS_AND_ADJACENCY_NAMES, per, symtest::kBundleMgrSchema, kTops, classes);
}

// The two hand-written handlers are the only definitions of their names: global text symbols, with no
// generated "__" body and no other exported name (a default's alias) at their address.
TEST(MembersAdjacencySymbols, HandWrittenHandlersAreStrongAndAlone) {
    const auto leaf_default = syms().find(kBm + "duck_map_leaf");
    ASSERT_NE(syms().end(), leaf_default);
    for (const std::string &n : kHandWritten) {
        SCOPED_TRACE(n);
        const auto it = syms().find(kBm + n);
        ASSERT_NE(syms().end(), it);
        EXPECT_EQ('T', it->second.type);
        EXPECT_NE(leaf_default->second.addr, it->second.addr);
        EXPECT_EQ(0u, syms().count("__" + kBm + n));
        for (const auto &[other, sym] : syms()) {
            if (other == kBm + n) continue;
            EXPECT_NE(it->second.addr, sym.addr) << other << " shares the address";
        }
    }
}

// The list is the whole exported surface of the two subtrees: every name the generated header declares
// exported is listed, and every name it declares internal (the walkers below the roots and the leaf
// wrappers, the node of each listed handler and hook) is not exported.  The two hand-written handlers
// are no generated names.
TEST(MembersAdjacencySymbols, TheListIsCompleteAndTheInnerWalkersAreInternal) {
    const std::map<std::string, bool> decl =
        symtest::declared_names(OCIFMGR_GENERATED_HEADER, kBm, {"lacpbundlemembers", "bundlesadjacency"});
    ASSERT_FALSE(decl.empty()) << OCIFMGR_GENERATED_HEADER;
    std::set<std::string> listed, walkers;
    for (const Listed &l : list()) {
        listed.insert(l.name);
        const std::string w = symtest::walker_of(l.name);
        if (!w.empty()) walkers.insert(w);
    }
    size_t internal = 0;
    for (const auto &[name, exported] : decl) {
        if (exported) {
            EXPECT_EQ(1u, listed.count(name)) << name << " is exported but not listed";
            continue;
        }
        ++internal;
        EXPECT_EQ(1u, walkers.count(name)) << name << " is internal and no walker of a listed name";
        EXPECT_EQ(0u, syms().count(kBm + name)) << name << " is exported";
        EXPECT_EQ(0u, listed.count(name)) << name << " is internal but listed";
    }
    // The nodes of lacp-bundle-members and of bundles-adjacency, the two roots exported.
    symtest::expect_counts(OCIFMGR_GENERATED_HEADER, {{"walker", internal}}, symtest::kBundleMgrSchema, kTops,
                           {"walker"});
    EXPECT_EQ(internal + kRoots.size(), walkers.size());
    for (const std::string &n : kHandWritten) EXPECT_EQ(0u, decl.count(n)) << n;
    EXPECT_EQ(listed.size(), decl.size() - internal + kHandWritten.size());
}

// Both lists together: the unregistered subtrees whole, every name listed once.
TEST(MembersAdjacencySymbols, TheTwoListsMakeUpTheUnregisteredSubtrees) {
    std::vector<Listed> all = symtest::listed_names(OCIFMGR_LACP_DATA_AND_BUNDLES_NAMES);
    ASSERT_FALSE(all.empty()) << OCIFMGR_LACP_DATA_AND_BUNDLES_NAMES;
    all.insert(all.end(), list().begin(), list().end());
    std::set<std::string> names;
    std::vector<std::string> roots, strong;
    std::map<std::string, size_t> per;  // handler names by kind infix
    const std::map<std::string, std::string> kind_of = {
        {"cont_", "container handler"}, {"list_", "list handler"}, {"leaf_", "leaf handler"}};
    for (const Listed &l : all) {
        EXPECT_TRUE(names.insert(l.name).second) << l.name << " listed twice";
        if (ends_with(l.name, "_parse_augments")) {
            ++per[l.name.rfind("__", 0) == 0 ? "hook body" : "hook"];
        } else if (l.name.rfind("__", 0) == 0) {
            EXPECT_EQ("T", l.binding) << l.name;
            ++per["generated body"];
        } else if (symtest::walker_of(l.name).empty()) {
            roots.push_back(l.name);
        } else {
            auto k = kind_of.find(l.name.substr(0, 5));
            ASSERT_NE(kind_of.end(), k) << l.name;
            ++per[k->second];
            if (l.target.empty()) strong.push_back(l.name);
        }
    }
    EXPECT_EQ((std::vector<std::string>{"lvla_lacpdata", "lvla_bundles", kRoots[0], kRoots[1]}), roots);
    per["exported walker"] = roots.size();
    symtest::expect_counts(std::string(OCIFMGR_LACP_DATA_AND_BUNDLES_NAMES) + " with " + OCIFMGR_MEMBERS_AND_ADJACENCY_NAMES, per,
                           symtest::kBundleMgrSchema, {"/lacp-data", "/bundles", kTops[0], kTops[1]},
                           {"hook body", "hook", "generated body", "container handler", "list handler", "leaf handler",
                            "exported walker"});
    EXPECT_EQ(kHandWritten, strong);
}

}  // namespace
