// Hand-written functions of this program in place of weak names of the event
// history: the items list handlers of the 17 instances skip the entries whose
// event-type says "skip", and a few handlers and a hook of the events-member
// views answer what a test arms.  YFW_MAP_SKIP_ENTRY of an items entry is 0
// for a container view, which goes on; a list-entry view returns it, ending
// its own walk, and the container above goes on.  A failed record of the
// current list node of an items entry skips its handler and children and
// ends the walk, or counts as the skip it is.
#include <gtest/gtest.h>

#include <algorithm>

#include "events_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "oper_read_support.h"

#define EVT_SKIPPING_ITEMS(letter, view)                                                                               \
    SKIPPING_LIST_HANDLER(ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvl##letter##_bundleinformation_##view##_items,   \
                          "event-type")
EVT_SKIPPING_ITEMS(a, eventsrgmemberancestor)
EVT_SKIPPING_ITEMS(a, eventsrgbundleitemiccpgroup)
EVT_SKIPPING_ITEMS(a, eventsrgbundleancestor)
EVT_SKIPPING_ITEMS(a, eventsmemberitem)
EVT_SKIPPING_ITEMS(a, eventsmemberancestor)
EVT_SKIPPING_ITEMS(a, eventsbundleancestor)
EVT_SKIPPING_ITEMS(a, eventsbundleitem)
EVT_SKIPPING_ITEMS(a, eventsitem)
EVT_SKIPPING_ITEMS(a, eventsbundlechildrenmember)
EVT_SKIPPING_ITEMS(a, eventsbdlmemberancestor)
EVT_SKIPPING_ITEMS(a, eventsbdlbundleitem)
EVT_SKIPPING_ITEMS(b, eventsitem)
EVT_SKIPPING_ITEMS(a, eventsmbrbundlechildrenmember)
EVT_SKIPPING_ITEMS(c, eventsitem)
EVT_SKIPPING_ITEMS(a, eventsmbrmemberitem)
EVT_SKIPPING_ITEMS(a, eventsmbrbundlechildrenmembericcpgroup)
EVT_SKIPPING_ITEMS(d, eventsitem)

namespace {

// What the replacements below answer: 0 unless a test arms them.
uint32_t g_view = 0, g_item_name = 0, g_hook = 0;  // the events-member-item view's handler, item-name, hook
uint32_t g_update_fault = 0;                        // armed by the next events-member or events-item entry
void disarm() { g_view = g_item_name = g_hook = g_update_fault = 0; }

// The list handler of a view's parent entry: arms the fault of the next record of the current list node
// (the entry's own record has been made), once.
uint32_t arm_update(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *) {
    if (g_update_fault != 0) yfwhost::fail("yfw_map_update_current_list_node", g_update_fault, 1);
    g_update_fault = 0;
    return 0;
}

}  // namespace

extern "C" uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_cont_lvla_bundleinformation_eventsmember_eventsmemberitem(
    yfw_map_ctx *, yfw_map_node *, uint32_t, yfw_map_datatree *) {
    return g_view;
}
extern "C" uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_bundleinformation_eventsmemberitem_itemname(
    yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *) {
    return g_item_name;
}
extern "C" uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation_eventsmember_eventsmemberitem_parse_augments(
    yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *) {
    return g_hook;
}
extern "C" uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_bundleinformation_eventsmembers_eventsmember(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    return arm_update(ctx, node, tree);
}
extern "C" uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_bundleinformation_eventsbundledescendant_eventsitem(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    return arm_update(ctx, node, tree);
}

using namespace eventstest;
using yfwhost::N;
using yfwhost::Spec;

namespace {

std::string items_walker(const Instance &in) {
    return "lvl" + in.items_letter + "_bundleinformation_" + in.view_word + "_items";
}

// The instance's items entry without its children, as a skipped entry is walked.
Desc skipped(const Instance &in) {
    Desc d = eventstest::items(in);
    d.kids.clear();
    return d;
}

// bundle-information holding the data of d, the first items entry of in marked "skip".
Spec marked(const Desc &d, const Instance &in) {
    Spec top = data(d);
    Spec *first = eventstest::spec_of(top, d, items_walker(in));
    EXPECT_NE(nullptr, first);
    if (first != nullptr) first->kids.back().value = "skip";  // its event-type leaf
    return bundle_information(top);
}

std::vector<std::string> with_root(const Desc &d) {
    std::vector<std::string> want = {kBm + "lvla_bundleinformation"};
    starts(d, want);
    return want;
}

class EventReplaced : public LacpRead {
protected:
    // A new session, every replacement disarmed.
    void fresh() {
        restart();
        disarm();
    }
    void check_balanced() {
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
    }
};

// A skipped items entry (its list handler's YFW_MAP_SKIP_ENTRY), in every instance.  Below a container view
// (instances a to g, j, k, o) the view takes it as 0 and goes on: the next items entry and the item-name
// after it are walked.  Below a list-entry view (h, i, l, m, n, p, q) it ends the view entry, which returns
// it: the entry's later children are not walked, and the container above goes on with the next view entry.
TEST_F(EventReplaced, ASkippedItemsEntryLetsAContainerViewGoOnAndEndsAListEntryView) {
    size_t list_views = 0;
    for (const Instance &in : eventstest::kInstances) {
        SCOPED_TRACE("instance " + in.letter);
        fresh();
        const Desc h = eventstest::history(in);
        const std::string view = eventstest::view_walker(in);
        const Desc *v = eventstest::find(h, view);
        const Desc *holder = eventstest::parent_of(h, view);
        ASSERT_NE(nullptr, v);
        ASSERT_NE(nullptr, holder);
        ASSERT_EQ(in.list_view ? K::List : K::Container, v->kind);
        // The view's leaves (member-interface where it has one, item-name), the skipped entry before
        // item-name and one more entry after it; what is walked of it.
        Desc given = *v, walked = *v;
        given.kids.clear();
        walked.kids.clear();
        for (const Desc &k : v->kids) {
            if (k.kind != K::Leaf) continue;
            given.kids.push_back(k);
            if (k.tag == "member-interface") walked.kids.push_back(k);
        }
        given.kids.insert(given.kids.end() - 1, eventstest::items(in));
        given.kids.push_back(eventstest::items(in));
        walked.kids.push_back(skipped(in));
        if (!in.list_view) {
            walked.kids = {skipped(in), v->kids.front(), eventstest::items(in)};
            EXPECT_EQ(0u, read(*s, marked(eventstest::road(h, view, given.kids), in)));
            EXPECT_EQ(with_root(eventstest::road(h, view, walked.kids)), started());
            EXPECT_EQ(2u, hosttest::journal_count("hierarchy_add node=items kind=2"));
            EXPECT_EQ(1u, hosttest::journal_count("output_list_push node=items ")) << "not the skipped one";
            EXPECT_EQ(1u, count(kBm + view, "End"));
        } else {
            ++list_views;
            ASSERT_EQ(K::Container, holder->kind);
            EXPECT_EQ(0u, read(*s, marked(eventstest::road(h, holder->walker, {given, *v}), in)));
            EXPECT_EQ(with_root(eventstest::road(h, holder->walker, {walked, *v})), started());
            EXPECT_EQ(2u, count(kBm + view, "End"));
            EXPECT_EQ(2u, hosttest::journal_count("output_list_push node=" + v->tag + " "));
            EXPECT_EQ(2u, hosttest::journal_count("hierarchy_add node=items kind=2"));
            EXPECT_EQ(1u, hosttest::journal_count("output_list_push node=items ")) << "the second view's only";
            EXPECT_EQ(1u, count(kBm + holder->walker, "End"));
        }
        check_balanced();
    }
    EXPECT_EQ(7u, list_views);
}

// The events-member entries (whose two item lists never return a skip with the defaults): a skip from the
// view's own handler, its item-name handler or its hook is not an items entry's and passes up, ending the
// view and the entry; events-members takes it as 0 and walks the next entry.
TEST_F(EventReplaced, ASkipOfTheViewItselfEndsTheMemberEntry) {
    struct Case {
        const char *what;
        uint32_t *arm;
        size_t item_name;  // walks of the view's item-name
    } cases[] = {
        {"the view's container handler", &g_view, 0},
        {"its item-name handler", &g_item_name, 1},
        {"its augments hook", &g_hook, 1},
    };
    const Instance &d = eventstest::instance('d');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        *c.arm = YFW_MAP_SKIP_ENTRY;
        Spec odd = N("augmenting-node", "1");
        odd.ns = kForeign;
        Spec view = N("events-member-item", {N("item-name", "1"), odd, data(eventstest::items(d))});
        Spec events = N("events", {N("events-members", {N("events-member", {view, data(*eventstest::find(eventstest::events(),
                                                                                                  "lvla_bundleinformation_eventsmember_eventsmemberancestor")),
                                                                           N("member-interface", "Eth0/1/1")}),
                                                       N("events-member", {N("member-interface", "Eth0/1/2")})})});
        EXPECT_EQ(0u, read(*s, bundle_information(events)));
        EXPECT_EQ(c.item_name, count(kBm + "lvla_bundleinformation_eventsmemberitem_itemname", "Start"));
        EXPECT_EQ(0u, count(kBm + items_walker(d), "Start"));
        EXPECT_EQ(1u, count(kBm + "lvla_bundleinformation_eventsmember_eventsmemberitem", "End"));
        EXPECT_EQ(0u, count(kBm + "lvla_bundleinformation_eventsmember_eventsmemberancestor", "Start"));
        EXPECT_EQ(1u, count(kBm + "lvla_bundleinformation_eventsmember_memberinterface", "Start")) << "the second's";
        EXPECT_EQ(2u, count(kBm + "lvla_bundleinformation_eventsmembers_eventsmember", "End"));
        check_balanced();
    }
}

// A failed record of an items entry's current list node: its list handler is not called (the entry,
// marked "skip", goes on the output list), its children are not walked, it goes off both lists again, and
// its status ends the walk up to the root; when the status is the skip, the view's rule applies to it.
TEST_F(EventReplaced, AFailedListUpdateOfAnItemsEntry) {
    const uint32_t kFault = 0x7a0f0004u;
    const Instance &d = eventstest::instance('d'), &h = eventstest::instance('h');
    const Desc ev = eventstest::events();
    const Desc *member_item = eventstest::find(ev, eventstest::view_walker(d));
    const Desc *events_item = eventstest::find(ev, eventstest::view_walker(h));
    ASSERT_NE(nullptr, member_item);
    ASSERT_NE(nullptr, events_item);
    struct Case {
        const char *what;
        const Instance *in;
        const char *view_tag;
        Desc given;  // the road down to the instance's view
        std::vector<std::string> after;  // walkers that start after the items entry only for the skip
    } cases[] = {
        {"container view, instance d", &d, "events-member-item",
         eventstest::road(ev, "lvla_bundleinformation_eventsmembers_eventsmember",
                   {cont("events-member-item", member_item->walker, {eventstest::items(d), member_item->kids[0]}),
                    leaf("member-interface", "lvla_bundleinformation_eventsmember_memberinterface")}),
         {"lvla_bundleinformation_eventsmemberitem_itemname", "lvla_bundleinformation_eventsmember_memberinterface"}},
        {"list-entry view, instance h", &h, "events-item",
         eventstest::road(ev, "lvla_bundleinformation_eventsbundle_eventsbundledescendant",
                   {entry("events-item", events_item->walker, {eventstest::items(h), events_item->kids[0]}),
                    entry("events-item", events_item->walker, {events_item->kids[0]})}),
         {"lvla_bundleinformation_eventsitem_itemname"}},
    };
    for (const Case &c : cases) {
        for (const uint32_t fault : {kFault, uint32_t(YFW_MAP_SKIP_ENTRY)}) {
            SCOPED_TRACE(std::string(c.what) + (fault == kFault ? ", a failure" : ", the skip"));
            fresh();
            g_update_fault = fault;
            EXPECT_EQ(fault == kFault ? kFault : 0u, read(*s, marked(c.given, *c.in)));
            char hex[16];
            snprintf(hex, sizeof hex, "0x%08x", fault);
            const std::vector<std::string> want = {
                "hierarchy_add node=items kind=2",
                "update_current_list_node path=" + c.in->path + " fault=" + hex,
                "output_list_push node=items tree=root",
                "hierarchy_remove node=items",
                "output_list_pop node=items tree=root",
                "hierarchy_remove node=" + std::string(c.view_tag),
            };
            const std::vector<std::string> &j = yfwhost::journal();
            auto at = std::find(j.begin(), j.end(), want[0]);
            ASSERT_NE(j.end(), at);
            ASSERT_GE(j.end() - at, 6);
            EXPECT_EQ(want, std::vector<std::string>(at, at + 6));
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(0u, count(kBm + "lvl" + c.in->letter + "_bundleinformation_items_" + eventstest::kKinds[k] + "evtinfo",
                                    "Start"));
            for (const std::string &w : c.after)
                EXPECT_EQ(fault == kFault ? 0u : 1u, count(kBm + w, "Start")) << w;
            check_balanced();
        }
    }
}

}  // namespace
