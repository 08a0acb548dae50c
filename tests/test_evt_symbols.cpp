// The exported names of the event history of bundle-information, against the
// list in tests/evt_names.txt: the 169 augments hooks of its containers and
// list entries as a global "__" body and a weak plain name, the 523 handler
// names as weak aliases of the model's three defaults (as many of each kind
// as the handler table counts for the four subtrees), the 51 when functions of the
// event-information containers once each; its walkers are not exported.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dynamic_symbols.h"

#ifndef OCIFMGR_EVT_NAMES
#define OCIFMGR_EVT_NAMES OCIFMGR_SOURCE_DIR "/tests/evt_names.txt"
#endif

namespace {

const std::string &kBm = symtest::kBundleMgrPrefix;

using symtest::DynSym;
using symtest::Listed;

using symtest::ends_with;

// The library's dynamic symbols and the list, read once.
const std::map<std::string, DynSym> &syms() {
    return symtest::library_symbols();
}
const std::vector<Listed> &listed() {
    static const std::vector<Listed> l = symtest::listed_names(OCIFMGR_EVT_NAMES);
    return l;
}

TEST(EventSymbols, EveryListedNameIsExportedWithItsBindingAndTarget) {
    ASSERT_FALSE(syms().empty()) << "nm -D gave nothing for " << OCIFMGR_LIBRARY;
    ASSERT_FALSE(listed().empty()) << OCIFMGR_EVT_NAMES;
    symtest::expect_listed(syms(), listed(), kBm);
}

TEST(EventSymbols, HooksHandlersAndWhenFunctionsAreCounted) {
    size_t bodies = 0, weak_hooks = 0, when = 0;
    std::map<std::string, size_t> per_body;
    for (const Listed &l : listed()) {
        if (ends_with(l.name, "_parse_augments")) {
            if (l.name.rfind("__", 0) == 0) {
                ++bodies;
                EXPECT_EQ("T", l.binding) << l.name;
            } else {
                ++weak_hooks;
                EXPECT_EQ("W", l.binding) << l.name;
                EXPECT_EQ("__" + l.name, l.target);
            }
        } else if (ends_with(l.name, "_handle_when")) {
            ++when;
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
            ++per_body[l.target];
        }
    }
    EXPECT_EQ(169u, bodies);
    EXPECT_EQ(169u, weak_hooks);
    EXPECT_EQ(51u, when);
    // The handler table's counts of the four subtrees (events-rg, events, events-bdl, events-mbr), by kind;
    // the walk tests count them per subtree.
    const std::map<std::string, size_t> want = {
        {"duck_map_container", 25u + 45u + 25u + 39u},
        {"duck_map_list", 6u + 10u + 7u + 12u},
        {"duck_map_leaf", 63u + 123u + 63u + 105u},
    };
    EXPECT_EQ(want, per_body);
}

// The walkers of the event history are internal: neither the walker of a handler's node nor that of a
// hook's node is exported.
TEST(EventSymbols, WalkersOfTheHistoryAreNotExported) {
    size_t checked = 0;
    for (const Listed &l : listed()) {
        if (l.name.rfind("__", 0) == 0 || ends_with(l.name, "_handle_when")) continue;
        const std::string walker = symtest::walker_of(l.name);
        ASSERT_FALSE(walker.empty()) << l.name;
        EXPECT_EQ(0u, syms().count(kBm + walker)) << kBm + walker << " is exported";
        ++checked;
    }
    EXPECT_EQ(169u + 523u, checked);
}

}  // namespace
