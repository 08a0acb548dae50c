// openconfig-if-aggregate, edit direction, through the exported augment
// walkers and through the openconfig-interfaces root: the aggregation of an
// interface and the aggregate id of an Ethernet interface become native
// bundle-manager paths.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "edit_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/openconfig_if_aggregate_edit.h"
#include "ocifmgr/openconfig_interfaces_edit.h"
#include "yfwhost/host.h"

using namespace yfwhost;
using namespace ocifedittest;

// Pastes a short suffix onto the common prefix of the exported functions, so
// OQA(augment_lvla_config) becomes ymap_oq_ocif_openconfigifaggregate_augment_lvla_config.
#define OQA(name) ymap_oq_ocif_openconfigifaggregate_##name

namespace {

constexpr const char *BDLCFG = OCIF_NS_BUNDLEMGR_CFG;
constexpr const char *BDLOPER = OCIF_NS_BUNDLEMGR_OPER;
// Ends in a slash, so the suffixes joined to it have none. It must stay above MODE, LINKS and the
// other constants built from it, because objects in one source file are initialised in order of
// definition.
const std::string ICP = "/interface-configurations/interface-configuration/";
const std::string MODE = ICP + "lacp/mode";
const std::string LINKS = ICP + "bundle/minimum-active/links";
const std::string BUNDLE_ID = ICP + "bundle-member/id/bundle-id";
const std::string PORT_ACTIVITY = ICP + "bundle-member/id/port-activity";
const std::string MIN_ACTIVE = "/bundles/bundles/bundle/data/minimum-active-links";
const std::string BANDWIDTH = "/lacp-bundles/bundles/bundle/members/member/bandwidth";
const std::string MEMBER_IF =
    "/bundle-information/bundle/bundle-bundles/bundle-bundle/bundle-bundle-children-members/"
    "bundle-bundle-children-member/member-interface";

// Marks a whole request subtree as belonging to the aggregation model. The two overloads below
// build a node and pass it here: a braced list gives a container with children, a string gives a
// leaf with that value.
Spec A(Spec s) { return hosttest::all_in_namespace(std::move(s), OCIF_NS_OC_AGGREGATE); }
Spec A(const std::string &tag, std::initializer_list<Spec> kids = {}) { return A(N(tag, kids)); }
Spec A(const std::string &tag, const char *value) { return A(N(tag, value)); }

Spec I(Spec s) { return hosttest::in_namespace(std::move(s), OCIF_NS_OC_INTERFACES); }

// Gives the expected text of one recorded add, to be compared with adds(). A null value together
// with a null node describes a bare request, as reads make it; edits and deletions name the
// request node that caused the add.
std::string line(const std::string &path, const char *ns, const char *value, const char *node, unsigned list = 0,
                 unsigned flags = 0) {
    return add_line(path.c_str(), ns, value, node, list, flags);
}

using Walker = uint32_t (*)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);

class AggWalk : public EditWalkTest {
protected:
    // The tests inspect root after this call, so walk has to leave the node built from the request
    // there.
    uint32_t run(Walker w, const Spec &req) { return walk(w, req); }
};

// The entry points treat the same tag differently: an aggregate-id edit writes native leaves
// through kCfg but adds nothing through kState, and kCfg refuses an aggregation that kIf accepts.
const Walker kIf = OQA(augment_lvla_interface);
const Walker kCfg = OQA(augment_lvla_config);
const Walker kState = OQA(augment_lvla_state);

// ====================================================================== aggregation below an interface

TEST_F(AggWalk, EditOfLagTypeAndMinLinks) {
    start(2);
    EXPECT_EQ(run(kIf, A("aggregation", {A("config", {A("lag-type", "LACP"), A("min-links", "2")})})), 0u);
    // LACP turns into the native mode "active", while the link count passes through unchanged. The
    // adds follow the order of the leaves in the request. The extra parentheses keep the macro
    // from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(adds(), (std::vector<std::string>{line(MODE, BDLCFG, "active", "lag-type", 0, 1),
                                                line(LINKS, BDLCFG, "2", "min-links", 0, 1)}));
    EXPECT_TRUE(hosttest::log_has(3, "Processing tag 'aggregation'"));
    expect_clean();
    start(1);
    EXPECT_EQ(run(kIf, A("aggregation", {A("config", {A("lag-type", "STATIC")})})), 0u);
    EXPECT_EQ(adds(), (std::vector<std::string>{line(MODE, BDLCFG, "on", "lag-type", 0, 1)}));
}

TEST_F(AggWalk, LagTypeOutsideTheEnumerationIsRefused) {
    // The match is exact and case-sensitive. The valid min-links after the bad lag-type must not
    // be written either, so the refusal has to end the walk before the next leaf.
    for (const char *v : {"lacp", "ACTIVE", "UNKNOWN"}) {
        SCOPED_TRACE(v);
        start(2);
        EXPECT_EQ(run(kIf, A("aggregation", {A("config", {A("lag-type", v), A("min-links", "2")})})),
                  YFW_MAP_ERR_UNSUPPORTED);
        EXPECT_TRUE(adds().empty());
        EXPECT_EQ(error_count("Invalid input"), 1u);
        expect_clean();
    }
}

// The order is compared too, so the second pass must follow the complete first one. A get-config
// gives MODE, LINKS, MODE, LINKS; a get gives six paths per pass and twelve in all, with MODE
// twice in each pass because config and state both need it.
TEST_F(AggWalk, ReadsOfAChildlessAggregationAskForEveryPathTwice) {
    struct Case {
        uint32_t op_code;
        std::vector<std::string> once;
    } cases[] = {
        {0, {MODE, LINKS}},
        {10, {MODE, LINKS, MODE, MIN_ACTIVE, BANDWIDTH, MEMBER_IF}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op_code);
        start(c.op_code);
        EXPECT_EQ(run(kIf, A("aggregation")), 0u);
        std::vector<std::string> want = c.once;
        // The range comes from c.once because a vector must not be given iterators into itself as
        // the source of an insert.
        want.insert(want.end(), c.once.begin(), c.once.end());
        EXPECT_EQ(paths(), want);
        for (const auto &l : adds()) EXPECT_NE(l.find("value=- node=-"), std::string::npos) << l;
        expect_clean();
    }
}

TEST_F(AggWalk, ReadFilters) {
    // A null subject means that the error subject is not checked. In the first case the leading
    // MODE line comes from the lag-type filter itself, and the MODE and LINKS lines after it come
    // from the expanded config, which makes three adds for one leaf.
    struct Case {
        const char *name;
        uint32_t op_code;
        Spec req;
        uint32_t status;
        std::vector<std::string> adds;
        const char *subject;
    } cases[] = {
        // A published lag type is no native mode: asked for bare, then the config expands.
        {"config lag-type content match",
         0,
         A("aggregation", {A("config", {A("lag-type", "LACP")})}),
         0,
         {line(MODE, BDLCFG, nullptr, nullptr, 0, 1), line(MODE, BDLCFG, nullptr, nullptr, 0, 1),
          line(LINKS, BDLCFG, nullptr, nullptr, 0, 1)},
         nullptr},
        {"state lag-type content match",
         10,
         A("aggregation", {A("state", {A("lag-type", "LACP")})}),
         0,
         {line(MODE, BDLCFG, nullptr, nullptr, 0, 1), line(MODE, BDLCFG, nullptr, nullptr, 0, 1),
          line(MIN_ACTIVE, BDLOPER, nullptr, nullptr), line(BANDWIDTH, BDLOPER, nullptr, nullptr),
          line(MEMBER_IF, BDLOPER, nullptr, nullptr, 1)},
         nullptr},
        // min-links is not converted: its content match stands.
        {"min-links content match and a selection",
         0,
         A("aggregation", {A("config", {A("min-links", "2"), A("lag-type")})}),
         0,
         {line(LINKS, BDLCFG, "2", nullptr, 0, 1), line(MODE, BDLCFG, nullptr, nullptr, 0, 1)},
         nullptr},
        {"member with a value", 10, A("aggregation", {A("state", {A("member", "Eth0/1/2")})}), 0,
         {line(MEMBER_IF, BDLOPER, "Eth0/1/2", nullptr, 1)}, nullptr},
        {"state in a get-config", 0, A("aggregation", {A("state")}), YFW_MAP_ERR_UNSUPPORTED, {}, "state"},
        {"another tag of the namespace", 0, A("aggregate"), YFW_MAP_ERR_UNSUPPORTED, {}, "aggregate"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.op_code);
        EXPECT_EQ(run(kIf, c.req), c.status);
        EXPECT_EQ(adds(), c.adds);
        if (c.subject != nullptr) {
            EXPECT_STREQ(st()->error_subject, c.subject);
        }
        expect_clean();
    }
    // The leaf-list entry is marked as such and selects nothing.
    start(10);
    // An assertion is used because the next statement follows two levels of child pointers, from
    // aggregation through state to member, and needs the walk to have succeeded.
    ASSERT_EQ(run(kIf, A("aggregation", {A("state", {A("member", "Eth0/1/2")})})), 0u);
    const yfw_map_node *member = &root->children[0].children[0];
    EXPECT_EQ(member->schema_kind, YFW_MAP_KIND_LEAF_LIST);
    EXPECT_EQ(st()->select_bits & (YFW_MAP_SEL_CONTENT | YFW_MAP_SEL_SELECTION), 0u);
}

TEST_F(AggWalk, DeletionOfAChildlessAggregation) {
    start(2);
    EXPECT_EQ(run(kIf, A("aggregation").with_op(3)), 0u);
    // The request names no leaf, so both deletions carry the aggregation node and no value.
    const std::vector<std::string> once = {line(MODE, BDLCFG, nullptr, "aggregation", 0, 1),
                                           line(LINKS, BDLCFG, nullptr, "aggregation", 0, 1)};
    std::vector<std::string> want = once;
    want.insert(want.end(), once.begin(), once.end());
    EXPECT_EQ(adds(), want);
    EXPECT_EQ(root->op, YFW_MAP_OP_DELETE);
    // The lag-type deletion left the node it was handed without value, flag included.
    EXPECT_EQ(root->value, nullptr);
    EXPECT_EQ(root->flags & YFW_MAP_NF_VALUE, 0u);
    expect_clean();
}

TEST_F(AggWalk, ReplaceOfTheAggregationDeletesThenWrites) {
    start(2);
    EXPECT_EQ(run(kIf, A("aggregation", {A("config", {A("min-links", "3")})}).with_op(1)), 0u);
    // The two deletions come first, since in the reverse order they would remove the minimum just
    // written. The mode is deleted and not written again, because the new config holds no
    // lag-type. The deletion pair appears once here, unlike in the childless deletion.
    EXPECT_EQ(adds(), (std::vector<std::string>{line(MODE, BDLCFG, nullptr, "aggregation", 0, 1),
                                                line(LINKS, BDLCFG, nullptr, "aggregation", 0, 1),
                                                line(LINKS, BDLCFG, "3", "min-links", 0, 1)}));
    // The replace operation does not stay on the node once its deletion and writes have been made.
    EXPECT_EQ(root->op, YFW_MAP_OP_NONE);
    expect_clean();
}

TEST_F(AggWalk, ForeignNodes) {
    // An added node of another namespace nobody maps.
    start(2);
    // An unknown tag in a foreign namespace gives the augment error, whereas an unknown tag in the
    // aggregation namespace gives the unsupported one, as ReadFilters shows.
    EXPECT_EQ(run(kIf, N("bogus").with_ns("urn:other")), YFW_MAP_ERR_AUGMENT);
    EXPECT_STREQ(st()->error_subject, "bogus");
    EXPECT_TRUE(adds().empty());
    // The same node deleted: ignored, and (childless) the aggregation expands as a deletion.
    start(2);
    EXPECT_EQ(run(kIf, N("bogus").with_ns("urn:other").with_op(3)), 0u);
    // One pass only: a deleted aggregation node itself yields this pair twice.
    EXPECT_EQ(paths(), (std::vector<std::string>{MODE, LINKS}));
    // An interface entry holding its key adds nothing here.
    start(0);
    // The deletion operation alone does not trigger the expansion: this entry has a child, unlike
    // the node above.
    EXPECT_EQ(run(kIf, I(N("interface", {N("name", "Bundle-Ether1")})).with_op(3)), 0u);
    EXPECT_TRUE(adds().empty());
}

// ====================================================================== aggregate id

TEST_F(AggWalk, ConfiguredAggregateId) {
    // An edit splits one value into two leaves: Bundle-Ether10 gives bundle id "10" and a port
    // activity of "inherit". A deletion clears both leaves, twice over and without values, while
    // reads ask only for the bundle id, also twice. An id of 24 digits is refused just like a name
    // with the wrong prefix.
    struct Case {
        const char *name;
        uint32_t op_code;
        Spec req;
        uint32_t status;
        std::vector<std::string> adds;
    } cases[] = {
        {"edit", 2, A("aggregate-id", "Bundle-Ether10"), 0,
         {line(BUNDLE_ID, BDLCFG, "10", "aggregate-id", 0, 1),
          line(PORT_ACTIVITY, BDLCFG, "inherit", "aggregate-id", 0, 1)}},
        {"edit with a bad value", 2, A("aggregate-id", "Ethernet0"), YFW_MAP_ERR_NO_SUBTREE, {}},
        {"edit with an id too long", 1, A("aggregate-id", "Bundle-Ether123456789012345678901234"),
         YFW_MAP_ERR_NO_SUBTREE, {}},
        {"deletion",
         2,
         A("aggregate-id", "Bundle-Ether10").with_op(3),
         0,
         {line(BUNDLE_ID, BDLCFG, nullptr, "aggregate-id", 0, 1),
          line(PORT_ACTIVITY, BDLCFG, nullptr, "aggregate-id", 0, 1),
          line(BUNDLE_ID, BDLCFG, nullptr, "aggregate-id", 0, 1),
          line(PORT_ACTIVITY, BDLCFG, nullptr, "aggregate-id", 0, 1)}},
        {"selection", 0, A("aggregate-id"), 0,
         {line(BUNDLE_ID, BDLCFG, nullptr, nullptr, 0, 1), line(BUNDLE_ID, BDLCFG, nullptr, nullptr, 0, 1)}},
        {"content match", 0, A("aggregate-id", "Bundle-Ether10"), 0,
         {line(BUNDLE_ID, BDLCFG, nullptr, nullptr, 0, 1), line(BUNDLE_ID, BDLCFG, nullptr, nullptr, 0, 1)}},
        {"aggregation below the Ethernet config", 2, A("aggregation"), YFW_MAP_ERR_UNSUPPORTED, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.op_code);
        EXPECT_EQ(run(kCfg, c.req), c.status);
        EXPECT_EQ(adds(), c.adds);
        // The message must appear for a refused id and be absent otherwise, including the
        // unsupported aggregation case. This relies on start clearing the log, since good cases
        // follow bad ones in the table.
        EXPECT_EQ(hosttest::log_has(3, "Invalid Aggregateid, Correct format Bundle-Ether<id>"),
                  c.status == YFW_MAP_ERR_NO_SUBTREE);
        if (c.req.op == 3) {
            EXPECT_EQ(root->op, YFW_MAP_OP_DELETE);
        }
    }
}

// State is read-only here: edits and deletions succeed without adding anything and leave the
// operation on the node. A get asks for the bundle id twice, a get-config once.
TEST_F(AggWalk, StateAggregateId) {
    struct Case {
        const char *name;
        uint32_t op_code;
        Spec req;
        // A count is enough, because the loop below compares each recorded add with the same bare
        // bundle-id line.
        size_t adds;
    } cases[] = {
        {"get", 10, A("aggregate-id"), 2},
        {"get-config", 0, A("aggregate-id"), 1},
        {"edit", 2, A("aggregate-id", "Bundle-Ether1"), 0},
        {"deletion", 2, A("aggregate-id").with_op(3), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.op_code);
        EXPECT_EQ(run(kState, c.req), 0u);
        EXPECT_EQ(adds().size(), c.adds);
        for (const auto &l : adds()) EXPECT_EQ(l, line(BUNDLE_ID, BDLCFG, nullptr, nullptr, 0, 1));
        EXPECT_EQ(root->op, c.req.op);
    }
    // The published name is no native bundle id: a content match asks for the id bare.
    start(10);
    EXPECT_EQ(run(kState, A("aggregate-id", "Bundle-Ether5")), 0u);
    EXPECT_EQ(adds(), (std::vector<std::string>(2, line(BUNDLE_ID, BDLCFG, nullptr, nullptr, 0, 1))));
}

TEST_F(AggWalk, AugmentWalkersCheckTheirNode) {
    for (Walker w : {kIf, kCfg, kState}) {
        start(2);
        // The walker is called directly, since run builds its node from a Spec and so cannot pass
        // a null one.
        EXPECT_EQ(w(ctx(), nullptr, tree()), YFW_MAP_ERR_INVALID_ARGS);
        EXPECT_EQ(error_count("Invalid arguments passed!"), 1u);
        start(2);
        yfw_map_node *n = s->node(nullptr, nullptr, OCIF_NS_OC_AGGREGATE);
        EXPECT_EQ(w(ctx(), n, tree()), YFW_MAP_ERR_NO_SUBTREE);
        EXPECT_EQ(error_count("Tag name is not available!"), 1u);
        start(2);
        n = s->node("aggregation", nullptr, OCIF_NS_OC_AGGREGATE);
        // Builds a node that claims two children but has no child array. The walker must notice
        // this before it goes through the children, or it would read through a null pointer.
        n->flags |= YFW_MAP_NF_CHILDREN;
        n->child_count = 2;
        n->children = nullptr;
        EXPECT_EQ(w(ctx(), n, tree()), YFW_MAP_ERR_NO_SUBTREE);
        EXPECT_EQ(error_count("Failed to get subtrees!"), 1u);
        EXPECT_TRUE(adds().empty());
    }
}

// ====================================================================== through the interfaces root

TEST_F(AggWalk, InterfaceEditReachesTheAggregation) {
    start(1);
    // The aggregation sits inside the interface entry but keeps its own namespace, so the
    // interfaces root has to hand it over to the augment walker.
    Spec req = I(N("interfaces", {N("interface", {N("name", "Bundle-Ether1"),
                                                 A("aggregation", {A("config", {A("lag-type", "LACP"),
                                                                                A("min-links", "1")})})})}));
    root = build(req);
    EXPECT_EQ(ymap_oq_ocif_openconfiginterfaces_lvla_interfaces(ctx(), root, tree()), 0u)
        << (st()->error_subject ? st()->error_subject : "-") << "\n" << yfwhost::journal_text();
    auto a = adds();
    // Stops the test before a.size() - 2, which is unsigned and would wrap round to a huge index
    // with fewer than two adds. Counting from the end leaves room for the adds of the interface
    // itself.
    ASSERT_GE(a.size(), 2u);
    EXPECT_EQ(a[a.size() - 2], line(MODE, BDLCFG, "active", "lag-type", 0, 1));
    EXPECT_EQ(a.back(), line(LINKS, BDLCFG, "1", "min-links", 0, 1));
    // The recorded lines carry no key, so this lookup proves that the mode landed under the entry
    // for Bundle-Ether1.
    EXPECT_STREQ(s->value_at("/interface-configurations/interface-configuration[interface-name=Bundle-Ether1]/lacp/mode"),
                 "active");
    expect_clean();
}

TEST_F(AggWalk, InterfaceGetConfigOfABundleAsksForItsAggregation) {
    start(0);
    root = build(I(N("interfaces", {N("interface", {N("name", "Bundle-Ether1")})})));
    EXPECT_EQ(ymap_oq_ocif_openconfiginterfaces_lvla_interfaces(ctx(), root, tree()), 0u);
    size_t modes = 0, links = 0;
    for (const auto &p : paths()) {
        // Each comparison adds 0 or 1. Counting just these two paths leaves the rest of the
        // interface expansion free to change.
        modes += p == MODE;
        links += p == LINKS;
    }
    // Exactly one request per path is expected through the root, while the augment walker called
    // directly on a childless aggregation asks twice.
    EXPECT_EQ(modes, 1u) << yfwhost::journal_text();
    EXPECT_EQ(links, 1u);
}

}  // namespace
