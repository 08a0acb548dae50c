// Output counter lookup: the value an earlier handler wrote for one counter
// leaf of a published interface entry, read back from the output tree that
// the stand-in builds, with the scan rules for "state", "counters" and the
// counter leaf.
#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "yfwhost/host.h"

using namespace yfwhost;
using hosttest::HostTest;
using hosttest::log_texts;

namespace {

constexpr char kList[] = "/interfaces/interface";
constexpr char kNs[] = OCIF_NS_OC_INTERFACES;
// Marks a value pointer the lookup did not touch. Tests compare its address with EXPECT_EQ, not
// its text, so writing any other pointer shows, even one to an equal text. The array is not const
// because the lookup takes a char **.
char kPreset[] = "preset";

class CounterLookup : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        // Each test starts with its own session. TearDown deletes it before the base class tears
        // down the host it was made on.
        s_ = new Session(10);
    }
    void TearDown() override {
        delete s_;
        HostTest::TearDown();
    }

    yfw_map_ctx *ctx() { return s_->ctx(); }

    // Creates the published entry of an interface and returns it.
    yfw_map_datatree *entry(const char *name) {
        yfw_map_datatree *e = nullptr;
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // After a failure the test therefore goes on with whatever e holds.
        EXPECT_EQ(0u, yfw_map_search_or_add_list(ctx(), s_->tree(), &e, kList, name, "name", kNs));
        return e;
    }
    // Adds a path below an entry; list 1 makes a new node even where one of the tag exists.
    void add(yfw_map_datatree *e, const char *rel, const char *value, uint32_t list = 0) {
        // The path is relative to e, so "state/counters/in-octets" lands below that entry and no
        // other. A failing ASSERT leaves just this helper; the calling test carries on.
        ASSERT_EQ(0u, yfw_map_datatree_add_path_flagged(ctx(), e, rel, kNs, value, nullptr, nullptr, list,
                                                        YFW_MAP_ADD_RELATIVE))
            << rel;
    }

    // Fixes the list path and the key leaf, leaving the entry, the counter and the two outputs to
    // the test. The status is returned unchecked because several tests expect a failure.
    uint32_t lookup(const char *name, const char *counter, yfw_map_datatree **found, char **value) {
        return yfw_map_get_output_node_info_counters(ctx(), s_->tree(), found, kList, name, "name", counter, value);
    }

    Session *s_ = nullptr;
};

TEST_F(CounterLookup, ReadsTheCounterOfTheKeyedEntry) {
    yfw_map_datatree *a = entry("Eth0/1/2");
    add(a, "state/counters/in-octets", "100");
    add(a, "state/counters/out-octets", "7");
    // The second entry holds a config container before state, and another leaf before counters, so
    // the scan has to step over siblings to reach 200. Its different value also shows that the
    // key, not the position, picks the entry.
    yfw_map_datatree *b = entry("Eth0/1/3");
    add(b, "config/mtu", "1500");
    add(b, "state/oper-status", "UP");
    add(b, "state/counters/in-octets", "200");

    // A null value stands for a counter the entry does not hold: the lookup still returns 0 and
    // the entry, and leaves the value pointer as it was.
    struct Row {
        const char *name;
        const char *counter;
        yfw_map_datatree *entry;
        const char *value;
    };
    const Row rows[] = {{"Eth0/1/2", "in-octets", a, "100"},
                        {"Eth0/1/2", "out-octets", a, "7"},
                        {"Eth0/1/3", "in-octets", b, "200"},
                        {"Eth0/1/3", "out-octets", b, nullptr},
                        {"Eth0/1/2", "in-unicast-pkts", a, nullptr}};
    for (const Row &r : rows) {
        yfw_map_datatree *found = nullptr;
        // Set anew for each row, so a pointer left from an earlier row cannot pass for an answer.
        char *value = kPreset;
        EXPECT_EQ(0u, lookup(r.name, r.counter, &found, &value)) << r.name << " " << r.counter;
        EXPECT_EQ(r.entry, found) << r.name;
        if (r.value == nullptr) {
            EXPECT_EQ(kPreset, value) << r.name << " " << r.counter;
        } else {
            EXPECT_STREQ(r.value, value) << r.name << " " << r.counter;
        }
    }
}

TEST_F(CounterLookup, TheValueIsTheOutputTreesOwnText) {
    yfw_map_datatree *a = entry("Eth0/1/2");
    add(a, "state/counters/in-octets", "100");
    char *value = nullptr;
    ASSERT_EQ(0u, lookup("Eth0/1/2", "in-octets", nullptr, &value));
    const yfw_map_node *leaf = s_->find("/interfaces/interface[name=Eth0/1/2]/state/counters/in-octets");
    ASSERT_NE(nullptr, leaf);
    // Compares addresses, not texts: the lookup hands out the leaf's own string and makes no copy.
    // The caller thus borrows it from the tree and must not free it.
    EXPECT_EQ(leaf->value, value);
    // Both outputs are optional; with neither, the call just tells by its status whether the entry
    // exists.
    EXPECT_EQ(0u, lookup("Eth0/1/2", "in-octets", nullptr, nullptr));
}

TEST_F(CounterLookup, AMissingEntryIsNotFoundAndLeavesTheValueAlone) {
    entry("Eth0/1/2");
    char *value = kPreset;
    EXPECT_EQ(YFW_MAP_ERR_NOT_FOUND, lookup("Eth0/1/3", "in-octets", nullptr, &value));
    EXPECT_EQ(kPreset, value);
    // Eth0/1/2 does exist, so this result comes from the failing search alone. Its status 0x55 is
    // not passed on: the lookup answers YFW_MAP_ERR_NOT_FOUND, as for a missing entry.
    fail("yfw_map_search_list", 0x55, 1);
    EXPECT_EQ(YFW_MAP_ERR_NOT_FOUND, lookup("Eth0/1/2", "in-octets", nullptr, &value));
    EXPECT_EQ(kPreset, value);
    // A tree with no entry at all gives the same answer. The function is called directly because
    // the helper works on s_.
    Session fresh(10);
    EXPECT_EQ(YFW_MAP_ERR_NOT_FOUND,
              yfw_map_get_output_node_info_counters(fresh.ctx(), fresh.tree(), nullptr, kList, "Eth0/1/2", "name",
                                                    "in-octets", &value));
    EXPECT_TRUE(log_texts(0).empty());
    EXPECT_TRUE(log_texts(3).empty());
}

TEST_F(CounterLookup, WhatIsMissingBelowTheEntryIsNoError) {
    // Each case builds one entry in its own way. The lambdas capture nothing, which lets them
    // convert to plain function pointers, so the fixture comes in as an argument.
    struct Case {
        const char *what;
        void (*build)(CounterLookup *, yfw_map_datatree *);
    };
    const Case cases[] = {
        {"no state", [](CounterLookup *t, yfw_map_datatree *e) { t->add(e, "config/mtu", "1500"); }},
        {"state without children", [](CounterLookup *t, yfw_map_datatree *e) { t->add(e, "state", nullptr, 1); }},
        {"no counters", [](CounterLookup *t, yfw_map_datatree *e) { t->add(e, "state/oper-status", "UP"); }},
        {"counters without children",
         [](CounterLookup *t, yfw_map_datatree *e) { t->add(e, "state/counters", nullptr, 1); }},
        {"counter without value",
         [](CounterLookup *t, yfw_map_datatree *e) { t->add(e, "state/counters/in-octets", nullptr); }},
        // The first leaf of the tag decides: a later one with a value is not looked at.
        {"second leaf of the tag",
         [](CounterLookup *t, yfw_map_datatree *e) {
             t->add(e, "state/counters/in-octets", nullptr, 1);
             t->add(e, "state/counters/in-octets", "9");
         }},
        // A childless "state" ends the lookup before a later "state" holding the counter.
        {"childless state first",
         [](CounterLookup *t, yfw_map_datatree *e) {
             // The two flagged adds make two state containers, and the path added next goes into
             // the later one. The first thus stays childless, which is what ends the scan.
             t->add(e, "state", nullptr, 1);
             t->add(e, "state", nullptr, 1);
             t->add(e, "state/counters/in-octets", "9");
         }},
        {"childless counters first",
         [](CounterLookup *t, yfw_map_datatree *e) {
             t->add(e, "state/counters", nullptr, 1);
             t->add(e, "state/counters", nullptr, 1);
             t->add(e, "state/counters/in-octets", "9");
         }},
    };
    for (const Case &c : cases) {
        Session fresh(10);
        Session *saved = s_;
        // The helpers all work on s_, so pointing it at a local session gives each case an empty
        // tree. It must point back before fresh goes out of scope, or TearDown would delete an
        // object that was never on the heap. The checks in this loop are EXPECTs, so a failure
        // cannot skip the restore.
        s_ = &fresh;
        yfw_map_datatree *e = entry("Eth0/1/2");
        c.build(this, e);
        yfw_map_datatree *found = nullptr;
        char *value = kPreset;
        EXPECT_EQ(0u, lookup("Eth0/1/2", "in-octets", &found, &value)) << c.what;
        EXPECT_EQ(e, found) << c.what;
        EXPECT_EQ(kPreset, value) << c.what;
        s_ = saved;
    }
}

TEST_F(CounterLookup, ContainersWithoutTheCounterAreScannedPast) {
    yfw_map_datatree *e = entry("Eth0/1/2");
    // A first "state" whose "counters" lacks the leaf, then one that holds it.
    add(e, "state", nullptr, 1);
    add(e, "state/counters/out-octets", "1");
    // The flag gives in-octets a state container of its own. Unlike a childless state, the first
    // one has children that merely lack the counter, so the scan goes on to the second and finds
    // 42.
    add(e, "state", nullptr, 1);
    add(e, "state/counters/in-octets", "42");
    char *value = kPreset;
    ASSERT_EQ(0u, lookup("Eth0/1/2", "in-octets", nullptr, &value));
    EXPECT_STREQ("42", value);
}

TEST_F(CounterLookup, TracesEachStateAndCountersContainerMet) {
    yfw_map_datatree *e = entry("Eth0/1/2");
    add(e, "state/counters/in-octets", "1");
    // Tracing is switched on for this context before the lookup, since the trace records checked
    // below come from it.
    set_lstrace(ctx(), true);
    char *value = nullptr;
    ASSERT_EQ(0u, lookup("Eth0/1/2", "in-octets", nullptr, &value));
    char p[32];
    // The traces carry the context's address, which differs from run to run, so the expected text
    // is built here.
    snprintf(p, sizeof p, "%p", static_cast<void *>(ctx()));
    const std::string c(p);
    std::vector<std::string> traces = log_texts(3);
    // One trace for the state container and one for counters, in the order met; finding the leaf
    // itself adds none.
    ASSERT_EQ(2u, traces.size());
    EXPECT_EQ("TRC: YFW: ctx=" + c + ",State container found inside the interface list =Eth0/1/2", traces[0]);
    EXPECT_EQ("TRC: YFW: ctx=" + c + ",Found counters cntainer inside the interface list = Eth0/1/2.", traces[1]);
    ASSERT_EQ(2u, trace_records().size());
    EXPECT_NE(std::string::npos, trace_records()[0].find(": TRC: yfw_map_get_output_node_info_counters:"));
    EXPECT_TRUE(log_texts(0).empty());
}

TEST_F(CounterLookup, LooksUpThroughTheFrameworkSearchWithoutNamespace) {
    entry("Eth0/1/2");
    // Drops what creating the entry left in the journal, so that the lines below come from the
    // lookup alone.
    journal_clear();
    char *value = nullptr;
    ASSERT_EQ(0u, lookup("Eth0/1/2", "in-octets", nullptr, &value));
    std::vector<std::string> searches = journal_grep("search_list ");
    ASSERT_EQ(1u, searches.size());
    // The entry was created with kNs, yet the search carries no namespace, shown as "ns=-".
    EXPECT_EQ("search_list path=/interfaces/interface key=name=Eth0/1/2 ns=- tree=root", searches[0]);
    // The lookup reads only: even with the counter absent, as here, it adds no path to the tree.
    EXPECT_TRUE(journal_grep("add_path").empty());
}

}  // namespace
