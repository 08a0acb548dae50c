// The event history of bundle-information (events-rg, events, events-bdl,
// events-mbr) walked from the bundle-information root: every node under its
// own walker name, with the instance and data letters of its place, each
// list entry with its list path, nothing written; foreign children by tag or
// to the hook of the node walked; malformed nodes end the walk; an items
// entry whose children-present flag is clear has no children whatever its
// count says; the when functions of the event-information containers are
// called by no walker.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "events_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"

using namespace eventstest;
using yfwhost::N;
using yfwhost::Spec;

namespace {

std::string root_name() { return kBm + "lvla_bundleinformation"; }

// bundle-information holding the native data of each description.
Spec bundle_information_of(const std::vector<Desc> &histories, const std::string &ns = "",
                           const Spec *extra = nullptr) {
    Spec bi = bundle_information(data(histories.front(), ns, extra));
    for (size_t i = 1; i < histories.size(); ++i) bi.kids.push_back(data(histories[i], ns, extra));
    return bi;
}

std::vector<Desc> all_histories() { return {eventstest::events_rg(), eventstest::events(), eventstest::events_bdl(), eventstest::events_mbr()}; }

std::vector<std::string> with_root(const std::vector<Desc> &histories) {
    std::vector<std::string> want = {root_name()};
    for (const Desc &h : histories) starts(h, want);
    return want;
}

size_t nodes(const Desc &d, K kind) {
    size_t n = 0;
    each(d, [&](const Desc &x) { n += x.kind == kind; });
    return n;
}

class EventHistory : public LacpRead {};

// One read per history: the walkers in pre-order of the data, each list entry's path recorded once
// before its handler, pushed on and popped from the output list, nothing written.
TEST_F(EventHistory, EachHistoryIsWalkedNodeByNodeWithItsListPaths) {
    const Desc events = eventstest::events();
    struct Road {
        const char *what;
        Desc top;
        size_t containers, entries, leaves;  // the handler names of the subtree, by kind
    } roads[] = {
        {"events, member branch", cont("events", events.walker, {events.kids[0]}), 1 + 3 + 12, 1 + 2, 1 + 2 + 38},
        {"events, events-bundles", cont("events", events.walker, {events.kids[1]}), 1 + 5 + 24, 3 + 4, 6 + 76},
        {"events-rg", eventstest::events_rg(), 25, 6, 63},
        {"events-bdl", eventstest::events_bdl(), 25, 7, 63},
        {"events-mbr", eventstest::events_mbr(), 39, 12, 105},
    };
    for (const Road &r : roads) {
        SCOPED_TRACE(r.what);
        restart();
        EXPECT_EQ(r.containers, nodes(r.top, K::Container));
        EXPECT_EQ(r.entries, nodes(r.top, K::List));
        EXPECT_EQ(r.leaves, nodes(r.top, K::Leaf));
        EXPECT_EQ(0u, read(*s, bundle_information(data(r.top))));
        EXPECT_EQ(with_root({r.top}), started());
        std::vector<std::string> want_paths;
        for (const std::string &p : eventstest::list_paths(r.top)) {
            ASSERT_FALSE(p.empty());
            want_paths.push_back("update_current_list_node path=" + p);
        }
        EXPECT_EQ(want_paths, hosttest::journal_lines("update_current_list_node"));
        EXPECT_EQ(r.entries, hosttest::journal_lines("output_list_push").size());
        EXPECT_EQ(r.entries, hosttest::journal_lines("output_list_pop").size());
        EXPECT_EQ(r.entries, count(kBm + "duck_map_list", "End"));
        EXPECT_EQ(r.containers + 1, count(kBm + "duck_map_container", "End")) << "and bundle-information's";
        EXPECT_EQ(r.leaves, count(kBm + "duck_map_leaf", "End"));
        EXPECT_EQ(0u, s->output_node_count());
        EXPECT_TRUE(hosttest::add_paths().empty());
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
        EXPECT_TRUE(hosttest::log_texts(0).empty());
        for (const Rec &rec : records()) {
            EXPECT_EQ(std::string::npos, rec.name.find("_parse_augments")) << rec.name;
            EXPECT_EQ(std::string::npos, rec.name.find("_handle_when")) << rec.name;
        }
    }
}

// The walkers below each items entry bear the instance letter of its view and the data letters of its
// place: in one read of the four histories each instance's entry is walked as one run of its own names.
TEST_F(EventHistory, EveryInstanceWalksUnderItsInstanceAndDataLetters) {
    const std::vector<Desc> all = all_histories();
    ASSERT_EQ(0u, read(*s, bundle_information_of(all)));
    const std::vector<std::string> got = started();
    EXPECT_EQ(with_root(all), got);
    std::set<std::string> seen;
    for (const Instance &in : kInstances) {
        SCOPED_TRACE("instance " + in.letter);
        const std::vector<std::string> want = starts(eventstest::items(in));
        ASSERT_EQ(26u, want.size());
        EXPECT_EQ(1, std::count(got.begin(), got.end(), want.front()));
        EXPECT_NE(got.end(), std::search(got.begin(), got.end(), want.begin(), want.end()));
        EXPECT_EQ(kBm + "lvl" + in.letter + "_bundleinformation_items_eventtype", want.back());
        for (int k = 0; k < 3; ++k) {
            const std::string kind = eventstest::kKinds[k];
            EXPECT_EQ(1u, count(kBm + "lvl" + in.letter + "_bundleinformation_items_" + kind + "evtinfo", "Start"));
            EXPECT_EQ(1u, count(kBm + "lvl" + in.letter + "_bundleinformation_" + kind + "evtinfo_" + kind + "eventtype",
                                "Start"));
            for (const char *leafword : {"datatype", "nodata", "error", "stringdata"})
                EXPECT_EQ(1u, count(kBm + "lvl" + in.data[k] + "_bundleinformation_data_" + leafword, "Start"));
        }
        for (const std::string &w : want) EXPECT_TRUE(seen.insert(w).second) << w << " walked at two places";
    }
    EXPECT_EQ(17u * 26u, seen.size());
}

// A schema tag is matched whatever its namespace: the same data in another module's namespace is walked
// the same way and no hook is called.
TEST_F(EventHistory, SchemaTagsInAnotherNamespaceAreWalkedByTheirTag) {
    const std::vector<Desc> all = all_histories();
    EXPECT_EQ(0u, read(*s, bundle_information_of(all, kForeign)));
    EXPECT_EQ(with_root(all), started());
    EXPECT_EQ(0u, s->output_node_count());
    for (const Rec &r : records()) EXPECT_EQ(std::string::npos, r.name.find("_parse_augments")) << r.name;
}

// A child that no tag takes goes, at every container and list entry, to the hook of the node walked when
// it is of another module, once, while that node's walk is open; in the model's own namespace it is
// traced "Unsupported tag. Ignoring." there instead.
TEST_F(EventHistory, AnUnknownChildReachesTheHookOfTheNodeWalked) {
    const std::vector<Desc> all = all_histories();
    size_t holders = 0;
    for (const Desc &h : all) holders += nodes(h, K::Container) + nodes(h, K::List);
    EXPECT_EQ(169u, holders);
    for (const bool foreign : {true, false}) {
        SCOPED_TRACE(foreign ? "another module's namespace" : "the model's namespace");
        restart();
        Spec odd = N("no-such-node", "1");
        odd.ns = foreign ? kForeign : OCIF_NS_BUNDLEMGR_OPER;
        EXPECT_EQ(0u, read(*s, bundle_information_of(all, "", &odd)));
        std::vector<std::string> walked;
        for (const std::string &n : started())
            if (n.rfind("__", 0) != 0) walked.push_back(n);
        EXPECT_EQ(with_root(all), walked);
        std::vector<std::string> open;
        std::map<std::string, int> hooked, ignored;
        for (const Rec &r : records()) {
            const bool hook = r.name.rfind("__", 0) == 0 && r.name.size() > 15 &&
                              r.name.compare(r.name.size() - 15, 15, "_parse_augments") == 0;
            if (hook) {
                if (r.text != "Start") continue;
                ASSERT_FALSE(open.empty());
                EXPECT_EQ(open.back(), r.name.substr(2, r.name.size() - 2 - 15)) << r.name;
                ++hooked[open.back()];
            } else if (r.text == "Start") {
                open.push_back(r.name);
            } else if (r.text == "End" && !open.empty() && open.back() == r.name) {
                open.pop_back();
            } else if (r.text == "Unsupported tag. Ignoring.") {
                ++ignored[r.name];
            }
        }
        EXPECT_TRUE(open.empty());
        std::map<std::string, int> &got = foreign ? hooked : ignored;
        EXPECT_TRUE((foreign ? ignored : hooked).empty());
        for (const Desc &h : all)
            each(h, [&](const Desc &d) {
                if (d.kind == K::Leaf) return;
                EXPECT_EQ(1, got[kBm + d.walker]) << d.walker;
            });
        EXPECT_EQ(holders, got.size());
    }
}

// A child without tag in an items entry: the children before it are walked, "Tag name is not available!"
// under the entry's walker, and NO_SUBTREE goes up to the root, every push undone.
TEST_F(EventHistory, AChildWithoutTagEndsTheWalkUpToTheRoot) {
    for (char l : {'a', 'h', 'o'}) {
        const Instance &in = eventstest::instance(l);
        SCOPED_TRACE("instance " + in.letter);
        restart();
        const Desc h = eventstest::history(in);
        const Desc *items = eventstest::find(h, "lvl" + in.items_letter + "_bundleinformation_" + in.view_word + "_items");
        ASSERT_NE(nullptr, items);
        yfw_map_node *root = s->build(bundle_information(data(h)));
        yfw_map_node *entry = eventstest::node_of(&root->children[0], h, items);
        ASSERT_NE(nullptr, entry);
        ASSERT_EQ(4u, entry->child_count);
        yfw_map_node *arr = s->set_children(entry, {&entry->children[0], &entry->children[1], s->node("x"),
                                                    &entry->children[3]});
        arr[2].tag = nullptr;
        arr[2].flags &= ~YFW_MAP_NF_TAG;
        EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE,
                  ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation(s->ctx(), root, s->tree()));
        EXPECT_EQ(1u, count(kBm + items->walker, "Tag name is not available!"));
        EXPECT_EQ(1u, count(kBm + "lvl" + in.letter + "_bundleinformation_items_memberevtinfo", "End"));
        EXPECT_EQ(1u, count(kBm + "lvl" + in.letter + "_bundleinformation_items_bundleevtinfo", "End"));
        EXPECT_EQ(0u, count(kBm + "lvl" + in.letter + "_bundleinformation_items_eventtype", "Start"));
        EXPECT_EQ(1u, count(kBm + items->walker, "End"));
        EXPECT_EQ(1u, count(root_name(), "End"));
        // nothing after the entry starts
        EXPECT_EQ(kBm + "lvl" + in.letter + "_bundleinformation_bundleevtinfo_timestamp", started().back());
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
    }
}

// An items entry whose children-present flag is clear has no children, whatever its child count says: it
// is logged "No keys specified with a list node.", recorded with its list path, handled, pushed on and
// popped from the output list, and no child is read (a count of 2 and no array).  The walk goes on.
TEST_F(EventHistory, AnItemsEntryWithoutTheChildrenFlagHasNoChildrenWhateverItsCount) {
    for (const Instance &in : kInstances) {
        SCOPED_TRACE("instance " + in.letter);
        restart();
        const Desc h = eventstest::history(in);
        const std::string walker = "lvl" + in.items_letter + "_bundleinformation_" + in.view_word + "_items";
        const Desc *items = eventstest::find(h, walker);
        ASSERT_NE(nullptr, items);
        yfw_map_node *root = s->build(bundle_information(data(h)));
        yfw_map_node *entry = eventstest::node_of(&root->children[0], h, items);
        ASSERT_NE(nullptr, entry);
        entry->flags &= ~YFW_MAP_NF_CHILDREN;
        entry->child_count = 2;
        entry->children = nullptr;
        EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation(s->ctx(), root, s->tree()));
        size_t no_keys = 0;
        for (const Rec &r : records())
            if (r.err) {
                EXPECT_EQ("No keys specified with a list node.", r.text);
                EXPECT_EQ(kBm + walker, r.name);
                ++no_keys;
            }
        EXPECT_EQ(1u, no_keys);
        // every node but the entry's 25 descendants, in order
        std::vector<std::string> want = {root_name()};
        const std::vector<std::string> below = starts(*items);
        for (const std::string &w : starts(h))
            if (std::find(below.begin() + 1, below.end(), w) == below.end()) want.push_back(w);
        EXPECT_EQ(want, started());
        const std::vector<std::string> entry_calls = {
            "hierarchy_add node=items kind=2",
            "update_current_list_node path=" + in.path,
            "output_list_push node=items tree=root",
            "hierarchy_remove node=items",
            "output_list_pop node=items tree=root",
        };
        const std::vector<std::string> &j = yfwhost::journal();
        auto at = std::find(j.begin(), j.end(), entry_calls[1]);
        ASSERT_NE(j.end(), at);
        ASSERT_NE(j.begin(), at);
        ASSERT_GE(j.end() - at, 4);
        EXPECT_EQ(entry_calls, std::vector<std::string>(at - 1, at + 4));
        EXPECT_EQ(1, std::count(j.begin(), j.end(), entry_calls[1]));
        EXPECT_EQ(nodes(h, K::List), count(kBm + "duck_map_list", "End")) << "the entry's handler is called too";
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
    }
}

// A get-config reaches no history: the root dispatches its children only in a get.
TEST_F(EventHistory, AGetConfigWalksNothingOfTheHistories) {
    yfwhost::Session cfg(YFW_MAP_OP_CODE_GET_CONFIG);
    yfwhost::set_lstrace(cfg.ctx(), true);
    EXPECT_EQ(0u, read(cfg, bundle_information_of(all_histories())));
    EXPECT_EQ(std::vector<std::string>{root_name()}, started());
}

// The 51 when functions of member-evt-info, bundle-evt-info and rg-evt-info: exported, called by no walker
// (above), 1 for a missing node and 0 for any node, traced under their own names.
using When = uint32_t (*)(yfw_map_ctx *, yfw_map_node *);
#define EVT_WHEN(l, k) {#l, #k, ymap_qo_ocif_zarvokelqvbundlemgroper_cont_lvl##l##_bundleinformation_items_##k##evtinfo_handle_when}
#define EVT_WHENS(l) EVT_WHEN(l, member), EVT_WHEN(l, bundle), EVT_WHEN(l, rg)
struct WhenFn {
    const char *letter, *kind;
    When fn;
};
const WhenFn kWhens[] = {EVT_WHENS(a), EVT_WHENS(b), EVT_WHENS(c), EVT_WHENS(d), EVT_WHENS(e), EVT_WHENS(f),
                         EVT_WHENS(g), EVT_WHENS(h), EVT_WHENS(i), EVT_WHENS(j), EVT_WHENS(k), EVT_WHENS(l),
                         EVT_WHENS(m), EVT_WHENS(n), EVT_WHENS(o), EVT_WHENS(p), EVT_WHENS(q)};

TEST_F(EventHistory, WhenFunctionsAnswerOneForAMissingNodeOnly) {
    ASSERT_EQ(51u, sizeof kWhens / sizeof kWhens[0]);
    yfw_map_node *any = s->node("event-type", "1");
    yfw_map_node *other = s->node("time-stamp");
    for (const WhenFn &w : kWhens) {
        const std::string name = kBm + "cont_lvl" + w.letter + "_bundleinformation_items_" + w.kind + "evtinfo_handle_when";
        SCOPED_TRACE(name);
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        EXPECT_EQ(1u, w.fn(s->ctx(), nullptr));
        EXPECT_EQ(0u, w.fn(s->ctx(), any));
        EXPECT_EQ(0u, w.fn(s->ctx(), other));
        std::vector<std::string> texts;
        for (const Rec &r : records()) {
            EXPECT_EQ(name, r.name);
            EXPECT_FALSE(r.err);
            texts.push_back(r.text);
        }
        EXPECT_EQ((std::vector<std::string>{"Start", "No valid input to validate when statement ", "End", "Start",
                                            "End", "Start", "End"}),
                  texts);
        EXPECT_TRUE(yfwhost::journal().empty()) << "no framework operation";
    }
}

}  // namespace
