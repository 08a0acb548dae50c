// The two hand-written handlers of the bundle subtree of bundle-information,
// called directly: the bundle-bundle list handler (finds or creates the
// bundle's published interface entry, skips a bundle without a name or with a
// sub-interface name) and the member-interface handler (one member entry in
// the published name form; nothing for a member without a name or with one
// the conversion cannot hold).  This program puts its own
// yfw_map_get_node_info in front of the stand-in's, to answer a key read with
// 0 and no text.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bundle_subtrees_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "oper_read_support.h"
#include "yfwhost/host.h"

using yfwhost::N;
using yfwhost::Spec;

namespace {

// The count is not reset between cases by the fixture, so code that arms g_no_text_read first sets
// this to 0; the number it names is then relative to that point.
int g_reads = 0;          // key reads so far
// At -1 no read matches, because the count starts at 0 and only goes up.
int g_no_text_read = -1;  // the key read of this number (from 0) answers 0 and no text

using NodeInfoFn = uint32_t (*)(yfw_map_ctx *, const char *, const char *, char **);

}  // namespace

extern "C" uint32_t yfw_map_get_node_info(yfw_map_ctx *ctx, const char *list_path, const char *key_leaf,
                                          char **out_text) {
    // RTLD_NEXT asks for the definition after this one in the lookup order; calling the function
    // by its plain name would recurse for ever. The static keeps the result, so the lookup happens
    // once.
    static const NodeInfoFn real = reinterpret_cast<NodeInfoFn>(dlsym(RTLD_NEXT, "yfw_map_get_node_info"));
    // The number is compared before it is raised. With g_reads at 0 and g_no_text_read at 1, the
    // first read compares 0 and goes through, the second compares 1 and gets no text, the third
    // compares 2 and goes through.
    if (g_reads++ == g_no_text_read) {
        // Cleared explicitly, so that the caller finds a null text and not whatever its variable
        // held before.
        if (out_text != nullptr) *out_text = nullptr;
        return 0;
    }
    return real(ctx, list_path, key_leaf, out_text);
}

namespace {

constexpr const char *kBundleList = "/bundle-information/bundle/bundle-bundles/bundle-bundle";
constexpr const char *kMember = "/interfaces/interface/aggregation/state/member";
// The status given to injected failures. The handlers have to hand back this very value, so
// replacing it with a status of their own would show.
constexpr uint32_t kFault = 0x70a1f00du;

// Full function names as they stand in the trace records, which ends() and opertest::started()
// look for.
const std::string kListHandler = std::string(bundlesubtreestest::kBdl) + "list_lvla_bundleinformation_bundlebundles_bundlebundle";
const std::string kMemberHandler =
    std::string(bundlesubtreestest::kBdl) + "leaf_lvla_bundleinformation_bundlebundlechildrenmember_memberinterface";

// Calls the handlers without the walk around them, so its helpers set up what a handler relies on:
// the current entry of the bundle list and, where a case needs it, an interface entry already open
// in the output tree.
class BundleHandlers : public bundlesubtreestest::BundleRead {
protected:
    void TearDown() override {
        // Disarmed here as well, since a failed ASSERT leaves a case early and the chosen number
        // would otherwise still be waiting for the reads of the next one.
        g_no_text_read = -1;
        BundleRead::TearDown();
    }
    // The bundle entry on the node hierarchy, recorded as the current entry of the bundle list.
    yfw_map_node *current_bundle(const Spec &entry) {
        yfw_map_node *e = s->build(bundlesubtreestest::own(entry));
        // The update below is given the list path but no node, so the entry has to be on the
        // hierarchy before it.
        yfw_map_add_to_node_hierarchy(s->ctx(), e, YFW_MAP_HIER_LIST_ENTRY);
        // EXPECT and not ASSERT: a fatal assertion needs a function returning void, and this one
        // returns the entry.
        EXPECT_EQ(0u, yfw_map_update_current_list_node(s->ctx(), kBundleList));
        return e;
    }
    uint32_t open_bundle(yfw_map_node *entry, yfw_map_datatree *tree) {
        return ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_bundleinformation_bundlebundles_bundlebundle(s->ctx(),
                                                                                                           entry, tree);
    }
    uint32_t add_member(yfw_map_node *leaf, yfw_map_datatree *tree) {
        return ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_bundleinformation_bundlebundlechildrenmember_memberinterface(
            s->ctx(), leaf, tree);
    }
    // Finds or creates an entry through the framework call itself, with the effects that brings:
    // list_slot is left on the entry, and the journal gains one search_or_add_list line. Cases
    // below count on both.
    yfw_map_datatree *interface_entry(const char *name) {
        yfw_map_datatree *e = nullptr;
        EXPECT_EQ(0u, yfw_map_search_or_add_list(s->ctx(), s->tree(), &e, "/interfaces/interface", name, "name",
                                                 OCIF_NS_OC_INTERFACES));
        return e;
    }
    // Counts how often the named function traced its End. The colon after the name keeps out
    // longer names that begin with it, and the "TRC: " directly before it keeps out the generated
    // body, whose name starts with two more underscores. The length is tested before the
    // subtraction, which is unsigned and would wrap on a short record.
    size_t ends(const std::string &name) {
        size_t n = 0;
        for (const auto &r : yfwhost::trace_records())
            if (r.find("TRC: " + name + ":") != std::string::npos && r.size() >= 4 &&
                r.compare(r.size() - 4, 4, ",End") == 0)
                ++n;
        return n;
    }
};

// ---------------------------------------------------------------- the bundle-bundle list handler

TEST_F(BundleHandlers, BundleOpensItsInterfaceEntryKeyedByTheNameUnchanged) {
    // The underscore of the second name has to survive: turning "_" into "/" belongs to the member
    // handler, and a bundle key converted that way would open a different entry.
    for (const char *name : {"Bundle-Ether7", "Bundle_Ether7"}) {
        SCOPED_TRACE(name);
        // Each name starts from new state; with the former name's entry still there, the count of
        // one below would not hold.
        fresh();
        yfw_map_node *e = current_bundle(N("bundle-bundle", {N("bundle-interface", name)}));
        ASSERT_EQ(0u, open_bundle(e, s->tree()));
        const std::string path = std::string("/interfaces/interface[name=") + name + "]";
        const yfw_map_node *found = s->find(path.c_str());
        ASSERT_NE(nullptr, found);
        // Members are added after this handler returns, so the slot has to be left on the entry
        // just opened. The casts reduce the comparison to the addresses.
        EXPECT_EQ(static_cast<const void *>(found), static_cast<const void *>(s->state()->list_slot));
        EXPECT_EQ(1u, s->count("/interfaces/interface"));
        EXPECT_STREQ(OCIF_NS_OC_INTERFACES, found->ns);
        EXPECT_TRUE(hosttest::add_paths().empty()) << "the handler adds no leaf itself";
        EXPECT_EQ(nullptr, s->trim_prefix());
    }
}

TEST_F(BundleHandlers, BundleFindsTheEntryAnEarlierRootMade) {
    // Made first and then displaced from list_slot by the Eth0/1/2 entry. The handler must move
    // the slot back by looking up the key; reusing the latest entry would fail the address check,
    // and adding a new one would make the count 3.
    yfw_map_datatree *earlier = interface_entry("Bundle-Ether7");
    interface_entry("Eth0/1/2");  // another entry is the most recent one
    yfw_map_node *e = current_bundle(N("bundle-bundle", {N("bundle-interface", "Bundle-Ether7")}));
    ASSERT_EQ(0u, open_bundle(e, s->tree()));
    EXPECT_EQ(2u, s->count("/interfaces/interface"));
    EXPECT_EQ(static_cast<void *>(earlier), static_cast<void *>(s->state()->list_slot));
}

// Skipped whole: the list handler answers YFW_MAP_SKIP_ENTRY, searches and creates nothing and
// leaves list_slot as it was.
TEST_F(BundleHandlers, BundleWithoutUsableNameIsSkipped) {
    struct Case {
        const char *what;
        Spec entry;
        bool key_without_text;
    };
    // The first three are refused for the name itself. The last has a name that would be accepted,
    // so only the missing text can cause its skip.
    const Case cases[] = {
        {"a sub-interface name", N("bundle-bundle", {N("bundle-interface", "Bundle-Ether7.100")}), false},
        {"a name of a dot alone", N("bundle-bundle", {N("bundle-interface", ".")}), false},
        {"an empty name", N("bundle-bundle", {N("bundle-interface", "")}), false},
        {"a key read answering 0 without text", N("bundle-bundle", {N("bundle-interface", "Bundle-Ether7")}), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // Gives list_slot a known value that is not null, so that a handler which cleared or moved
        // it would be noticed.
        yfw_map_datatree *before = interface_entry("Eth0/1/2");
        yfw_map_node *e = current_bundle(c.entry);
        // Set back only after the entry is prepared, so the handler's own key read is number 0,
        // the one armed on the next line.
        g_reads = 0;
        g_no_text_read = c.key_without_text ? 0 : -1;
        EXPECT_EQ(YFW_MAP_SKIP_ENTRY, open_bundle(e, s->tree()));
        g_no_text_read = -1;
        EXPECT_EQ(1u, s->count("/interfaces/interface"));
        EXPECT_EQ(static_cast<void *>(before), static_cast<void *>(s->state()->list_slot));
        EXPECT_EQ(1u, hosttest::journal_lines("search_or_add_list").size()) << "only the test's own search";
        // A skip is a normal return: End is traced, unlike after refused arguments.
        EXPECT_EQ(1u, ends(kListHandler));
    }
}

// A key read that fails, or a search that fails, ends the entry with its status.
TEST_F(BundleHandlers, FailedFrameworkCallsKeepTheirStatus) {
    struct Case {
        const char *what;
        Spec entry;
        const char *fault;  // operation failed with kFault, or none
        uint32_t want;
    };
    // The first two get their status from the key read itself, with no fault injected. The last
    // two have a usable name, so their status can come only from the injected failure of the named
    // call.
    const Case cases[] = {
        {"no key leaf", N("bundle-bundle", {N("bundle-bundle-item")}), nullptr, yfwhost::kNotFound},
        {"a key leaf without value", N("bundle-bundle", {N("bundle-interface")}), nullptr, yfwhost::kNotFound},
        {"a failed key read", N("bundle-bundle", {N("bundle-interface", "Bundle-Ether7")}), "yfw_map_get_node_info",
         kFault},
        {"a failed search", N("bundle-bundle", {N("bundle-interface", "Bundle-Ether7")}), "yfw_map_search_or_add_list",
         kFault},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        yfw_map_node *e = current_bundle(c.entry);
        // Armed after current_bundle(), so that the preparation cannot use up the fault meant for
        // the handler.
        if (c.fault) yfwhost::fail(c.fault, kFault, 1);
        EXPECT_EQ(c.want, open_bundle(e, s->tree()));
        yfwhost::clear_faults();
        EXPECT_EQ(0u, s->count("/interfaces/interface"));
        // Nothing was opened before, so the slot must still be null: a failed call leaves no
        // half-made entry behind.
        EXPECT_EQ(nullptr, s->state()->list_slot);
    }
}

// Through the walk: the bundle whose key read gives no text is skipped, the others are read.
TEST_F(BundleHandlers, KeyReadWithoutTextSkipsOnlyThatBundle) {
    g_reads = 0;
    // One key is read per bundle, in input order: Bundle-Ether5 is number 0, Bundle-Ether6 number
    // 1 and Bundle-Ether7 number 2, so the middle one loses its text.
    g_no_text_read = 1;
    ASSERT_EQ(
        0u,
        run(bundlesubtreestest::info({bundlesubtreestest::bundles({bundlesubtreestest::bundle("Bundle-Ether5", {bundlesubtreestest::members({"Eth0/0/0/1"})}),
                                             bundlesubtreestest::bundle("Bundle-Ether6", {bundlesubtreestest::members({"Eth0/0/0/2"})}),
                                             bundlesubtreestest::bundle("Bundle-Ether7", {bundlesubtreestest::members({"Eth0/0/0/3"})})})})));
    // Guards the numbering above: with a further read per bundle, number 1 would no longer belong
    // to Bundle-Ether6.
    EXPECT_EQ(3, g_reads);
    EXPECT_EQ((std::vector<std::string>{"Bundle-Ether5", "Bundle-Ether7"}), bundlesubtreestest::interfaces_of(*s));
    EXPECT_EQ(std::vector<std::string>{"Eth0/0/0/1"}, bundlesubtreestest::members_of(*s, "Bundle-Ether5"));
    EXPECT_EQ(std::vector<std::string>{"Eth0/0/0/3"}, bundlesubtreestest::members_of(*s, "Bundle-Ether7"));
    // The skip has to cover the bundle's children too. list_slot still points at Bundle-Ether5
    // then, so a member walked regardless could land under the wrong bundle.
    EXPECT_EQ(0u, hosttest::journal_count("Eth0/0/0/2"));
}

// ---------------------------------------------------------------- the member-interface handler

TEST_F(BundleHandlers, MemberNamesArriveInThePublishedForm) {
    // 3 characters of "Eth", 54 zeros and 6 of "_0_0_1" make 63, the longest name that is still
    // converted; 64 is refused further down.
    const std::string n63 = "Eth" + std::string(54, '0') + "_0_0_1";  // 63 characters
    ASSERT_EQ(63u, n63.size());
    std::string n63_published = n63;
    for (char &c : n63_published)
        if (c == '_') c = '/';
    struct Case {
        std::string value;
        std::string published;
    };
    // Covers a name with underscores, one already in the published form, one with nothing to
    // convert, and the longest one.
    const Case cases[] = {
        {"Eth0_0_0_1", "Eth0/0/0/1"},
        {"Eth0/1/2", "Eth0/1/2"},
        {"Bundle-Ether5", "Bundle-Ether5"},
        {n63, n63_published},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        fresh();
        // The member handler is told no bundle name, so the entry under which members_of() looks
        // for the member has to be open beforehand.
        interface_entry("Bundle-Ether5");
        ASSERT_EQ(0u, add_member(s->build(bundlesubtreestest::own(N("member-interface", c.value))), s->tree()));
        EXPECT_EQ(std::vector<std::string>{c.published}, bundlesubtreestest::members_of(*s, "Bundle-Ether5"));
        // Compares the whole list, so a second add would fail as well. The value is already
        // converted and list=1 marks a list entry, where the generated body adds list=0.
        EXPECT_EQ(std::vector<std::string>{"add_path path=" + std::string(kMember) +
                                           " ns=openconfig-if-aggregate value=" + c.published +
                                           " node=- list=1 flags=0x1 tree=root"},
                  hosttest::add_paths());
        EXPECT_TRUE(hosttest::log_texts(0).empty());
    }
}

// No member is invented: without a name nothing is added; a name the conversion cannot hold
// (64 characters or more) adds nothing and is logged as an error; the walk goes on with 0.
TEST_F(BundleHandlers, MemberWithoutUsableNameAddsNothing) {
    struct Case {
        const char *what;
        Spec leaf;
        bool logged;
    };
    // 64 is the first length refused, and 65 is 3 plus 62. A missing or empty name is passed over
    // silently, while one that is too long leaves exactly one error.
    const Case cases[] = {
        {"no value", N("member-interface"), false},
        {"an empty value", N("member-interface", ""), false},
        {"64 characters", N("member-interface", std::string(64, 'E')), true},
        {"65 characters", N("member-interface", "Eth" + std::string(62, '1')), true},
        {"300 characters", N("member-interface", std::string(300, '_')), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        EXPECT_EQ(0u, add_member(s->build(bundlesubtreestest::own(c.leaf)), s->tree()));
        EXPECT_TRUE(hosttest::add_paths().empty());
        // No interface entry was opened here, so the tree must stay empty altogether, without even
        // a parent made for the member.
        EXPECT_EQ(0u, s->output_node_count());
        EXPECT_EQ(c.logged, hosttest::log_has(0, "Member interface name length is greater than MAX"));
        EXPECT_EQ(c.logged ? 1u : 0u, hosttest::log_texts(0).size());
        EXPECT_EQ(1u, ends(kMemberHandler));
    }
}

TEST_F(BundleHandlers, FailedMemberAddKeepsItsStatus) {
    // Unlike an unusable name, which gives 0, a failed add must reach the caller as its own
    // status; End is still traced.
    yfwhost::fail("yfw_map_datatree_add_path_flagged", kFault, 1);
    EXPECT_EQ(kFault, add_member(s->build(bundlesubtreestest::own(N("member-interface", "Eth0/1/2"))), s->tree()));
    EXPECT_EQ(1u, ends(kMemberHandler));
}

// The generated bodies whose names the two handlers take stay exported; nothing calls them.
TEST_F(BundleHandlers, GeneratedBodiesBehindTheHandWrittenNamesStay) {
    // "B.1" and "Eth0_1" are chosen to tell the bodies from the handlers: the list body opens an
    // entry even for a sub-interface name and without reading the key, and the leaf body adds the
    // value with its underscore.
    ASSERT_EQ(0u, __ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_bundleinformation_bundlebundles_bundlebundle(
                      s->ctx(), s->build(bundlesubtreestest::own(N("bundle-bundle", {N("bundle-interface", "B.1")}))), s->tree()));
    ASSERT_EQ(
        0u,
        __ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_bundleinformation_bundlebundlechildrenmember_memberinterface(
            s->ctx(), s->build(bundlesubtreestest::own(N("member-interface", "Eth0_1"))), s->tree()));
    EXPECT_EQ(
        (std::vector<std::string>{
            "add_path path=/interfaces/interface ns=openconfig-interfaces value=- node=- list=1 flags=0x0 tree=root",
            "add_path path=" + std::string(kMember) +
                " ns=openconfig-if-aggregate value=Eth0_1 node=- list=0 flags=0x1 tree=root"}),
        hosttest::add_paths());
    EXPECT_TRUE(hosttest::journal_lines("get_node_info").empty());
}

// ---------------------------------------------------------------- arguments

TEST_F(BundleHandlers, MissingNodeOrTreeIsRefusedWithoutEnd) {
    // Both nodes are built before the loop, so the reset in each pass also clears what building
    // them recorded.
    yfw_map_node *leaf = s->build(bundlesubtreestest::own(N("member-interface", "Eth0/1/2")));
    yfw_map_node *entry = current_bundle(N("bundle-bundle", {N("bundle-interface", "Bundle-Ether7")}));
    struct Case {
        yfw_map_node *node;
        yfw_map_datatree *tree;
    };
    for (const Case &c : {Case{nullptr, s->tree()}, Case{entry, nullptr}, Case{nullptr, nullptr}}) {
        yfwhost::reset_all();
        // Switched on after the reset, because the checks for Start and End read the trace.
        yfwhost::set_lstrace(s->ctx(), true);
        EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, open_bundle(c.node, c.tree));
        // Cases hold the bundle entry as their node; the member handler gets its own leaf in its
        // place, or null where the case has no node.
        EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, add_member(c.node ? leaf : nullptr, c.tree));
        // One error from each of the two handlers.
        EXPECT_EQ(2u, hosttest::log_texts(0).size());
        EXPECT_TRUE(opertest::started(kListHandler));
        EXPECT_TRUE(opertest::started(kMemberHandler));
        EXPECT_EQ(0u, ends(kListHandler) + ends(kMemberHandler));
        // The arguments are checked before the key is read, so a refused call leaves no trace of a
        // read or an add in the journal.
        EXPECT_TRUE(hosttest::journal_lines("get_node_info").empty());
        EXPECT_TRUE(hosttest::add_paths().empty());
    }
}

}  // namespace
