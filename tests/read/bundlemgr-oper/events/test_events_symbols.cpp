// The exported names of the event history of bundle-information, against the
// list in tests/read/bundlemgr-oper/events/events_names.txt: the augments hooks of its containers and list
// entries as a global "__" body and a weak plain name, the handler names as
// weak aliases of the model's three defaults, the when functions of the
// event-information containers once each, as many of each as the handler
// table counts for the four subtrees; its walkers are not exported.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dynamic_symbols.h"
#include "handler_table.h"

#define OCIFMGR_EVENTS_NAMES OCIFMGR_TEST_DIR "/events_names.txt"

namespace {

const std::string &kBm = symtest::kBundleMgrPrefix;

using symtest::DynSym;
using symtest::Listed;

using symtest::ends_with;

// The four subtrees of the event history.
const std::vector<std::string> kTops = {"/bundle-information/events-rg", "/bundle-information/events",
                                        "/bundle-information/events-bdl", "/bundle-information/events-mbr"};

// The library's dynamic symbols and the list, read once.
const std::map<std::string, DynSym> &syms() {
    return symtest::library_symbols();
}
const std::vector<Listed> &listed() {
    static const std::vector<Listed> l = symtest::listed_names(OCIFMGR_EVENTS_NAMES);
    return l;
}

TEST(EventSymbols, EveryListedNameIsExportedWithItsBindingAndTarget) {
    ASSERT_FALSE(syms().empty()) << "nm -D gave nothing for " << OCIFMGR_LIBRARY;
    ASSERT_FALSE(listed().empty()) << OCIFMGR_EVENTS_NAMES;
    symtest::expect_listed(syms(), listed(), kBm);
}

TEST(EventSymbols, HooksHandlersAndWhenFunctionsAreCounted) {
    std::map<std::string, size_t> per_class;
    for (const Listed &l : listed()) {
        if (ends_with(l.name, "_parse_augments")) {
            if (l.name.rfind("__", 0) == 0) {
                ++per_class["hook body"];
                EXPECT_EQ("T", l.binding) << l.name;
            } else {
                ++per_class["hook"];
                EXPECT_EQ("W", l.binding) << l.name;
                EXPECT_EQ("__" + l.name, l.target);
            }
        } else if (ends_with(l.name, "_handle_when")) {
            ++per_class["when"];
            EXPECT_EQ("T", l.binding) << l.name;
            EXPECT_TRUE(l.target.empty()) << l.name;
            // a function of its own, not an alias of the container handler it is named after
            const std::string handler = kBm + l.name.substr(0, l.name.size() - 12);
            auto h = syms().find(handler), w = syms().find(symtest::full_name(kBm, l.name));
            ASSERT_NE(syms().end(), h) << handler;
            ASSERT_NE(syms().end(), w) << l.name;
            EXPECT_NE(h->second.addr, w->second.addr) << l.name;
            EXPECT_EQ(0u, syms().count("__" + kBm + l.name)) << l.name;
        } else {
            EXPECT_EQ("W", l.binding) << l.name;
            ++per_class[l.target];
        }
    }
    // The handler table's counts of the four subtrees, by class; the walk tests count them per subtree.
    std::vector<std::string> classes = symtest::handler_classes();
    classes.push_back("when");
    symtest::expect_counts(OCIFMGR_EVENTS_NAMES, per_class, symtest::kBundleMgrSchema, kTops, classes);
}

// The walkers of the event history are internal: neither the walker of a handler's node nor that of a
// hook's node is exported.
TEST(EventSymbols, WalkersOfTheHistoryAreNotExported) {
    std::set<std::string> walkers;
    for (const Listed &l : listed()) {
        if (l.name.rfind("__", 0) == 0 || ends_with(l.name, "_handle_when")) continue;
        const std::string walker = symtest::walker_of(l.name);
        ASSERT_FALSE(walker.empty()) << l.name;
        EXPECT_EQ(0u, syms().count(kBm + walker)) << kBm + walker << " is exported";
        walkers.insert(walker);
    }
    symtest::expect_counts(OCIFMGR_EVENTS_NAMES, {{"walker", walkers.size()}}, symtest::kBundleMgrSchema, kTops,
                           {"walker"});
}

}  // namespace
