// The unregistered bundle-manager roots lacp-data and bundles, walked from
// their exported root walkers: every node under its own walker name, the
// minimum-active-links leaf as the only add (and only with a value), list
// entries with their list paths, a get-config that walks nothing below the
// root, the look-alike tags and the two occurrences of the address leaf.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "lacp_views_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"

using namespace lacpviewstest;
using yfwhost::N;
using yfwhost::Spec;

namespace {

// A leaf of the bundles subtree below the parent word `parent` (letter a).
Desc bleaf(const std::string &parent, const std::string &tag, bool gen = false) {
    return leaf(tag, "lvla_bundles_" + parent + "_" + word(tag), gen);
}

const char *const kCounterLeaves[] = {
    "lacpd-us-received", "lacpd-us-transmitted", "marker-packets-received", "marker-responses-transmitted",
    "illegal-packets-received", "excess-lacpd-us-received", "excess-marker-packets-received", "defaulted",
    "expired", "last-cleared-sec", "last-cleared-nsec"};
const char *const kLinkDataLeaves[] = {
    "interface-handle", "actor-operational-key", "partner-system-priority", "partner-system-mac-address",
    "partner-operational-key", "selected-aggregator-id", "attached-aggregator-id", "actor-port-id",
    "actor-port-priority", "partner-port-id", "partner-port-priority", "actor-port-state", "partner-port-state"};
const char *const kMuxLeaves[] = {"mux-state", "error", "member-mux-state-reason", "member-state", "mux-state-reason"};
const char *const kMemberLeaves[] = {"bandwidth", "port-priority", "port-number", "underlying-link-id",
                                     "link-order-number", "interface-name", "iccp-node", "member-type",
                                     "member-name"};
// The leaves whose handler is a generated body, by parent word.
const std::set<std::string> kGenerated = {
    "data/minimum-active-links",         "counters/lacpd-us-received",          "counters/lacpd-us-transmitted",
    "counters/illegal-packets-received", "counters/excess-lacpd-us-received",   "linkdata/actor-operational-key",
    "linkdata/partner-system-mac-address", "linkdata/partner-operational-key", "linkdata/actor-port-state",
    "member/bandwidth"};

template <size_t N_>
std::vector<Desc> leaves(const std::string &parent, const char *const (&tags)[N_]) {
    std::vector<Desc> out;
    for (const char *t : tags) out.push_back(bleaf(parent, t, kGenerated.count(parent + "/" + t) != 0));
    return out;
}

Desc mac_address(const std::string &parent, const std::string &letter) {
    return cont("mac-address", "lvla_bundles_" + parent + "_macaddress",
                {leaf("address", "lvl" + letter + "_bundles_macaddress_address", true)});
}

Desc bfd_config() {
    std::vector<Desc> kids = {cont("destination-address", "lvla_bundles_bfdconfig_destinationaddress",
                                   {bleaf("destinationaddress", "af"), bleaf("destinationaddress", "ipv4"),
                                    bleaf("destinationaddress", "ipv6")})};
    for (Desc &d : leaves("bfdconfig", kBfdConfigLeaves)) kids.push_back(std::move(d));
    return entry("bfd-config", "lvla_bundles_data_bfdconfig", std::move(kids));
}

// The data container whole, in schema order; with bfd_first the bfd-config entry stands before
// minimum-active-links in the array.
Desc bundle_data(bool bfd_first) {
    std::vector<Desc> kids = {mac_address("data", "a")};
    for (Desc &d : leaves("data", kBundleDataLeaves)) {
        if (bfd_first && d.tag == "minimum-active-links") kids.push_back(bfd_config());
        kids.push_back(std::move(d));
    }
    if (!bfd_first) kids.push_back(bfd_config());
    return cont("data", "lvla_bundles_bundle_data", std::move(kids));
}

Desc member() {
    std::vector<Desc> mux = {cont("member-mux-state-reason-data", "lvla_bundles_membermuxdata_membermuxstatereasondata",
                                  {bleaf("membermuxstatereasondata", "reason-type"),
                                   bleaf("membermuxstatereasondata", "severity")})};
    for (Desc &d : leaves("membermuxdata", kMuxLeaves)) mux.push_back(std::move(d));
    std::vector<Desc> kids = {
        bleaf("member", "member-interface"),
        cont("counters", "lvla_bundles_member_counters", leaves("counters", kCounterLeaves)),
        cont("link-data", "lvla_bundles_member_linkdata", leaves("linkdata", kLinkDataLeaves)),
        cont("member-mux-data", "lvla_bundles_member_membermuxdata", std::move(mux)),
        mac_address("member", "b"),
    };
    for (Desc &d : leaves("member", kMemberLeaves)) kids.push_back(std::move(d));
    return entry("member", "lvla_bundles_members_member", std::move(kids));
}

Desc bundle(bool bfd_first, size_t members = 2) {
    std::vector<Desc> ms;
    for (size_t i = 0; i < members; ++i) ms.push_back(member());
    return entry("bundle", "lvla_bundles_bundles_bundle",
                 {bundle_data(bfd_first), cont("members", "lvla_bundles_bundle_members", std::move(ms)),
                  bleaf("bundle", "bundle-interface")});
}

Desc bundles_root(std::vector<Desc> bundles) {
    return cont("bundles", "lvla_bundles", {cont("bundles", "lvla_bundles_bundles", std::move(bundles))});
}

Desc lacp_data_root() {
    return cont(
        "lacp-data", "lvla_lacpdata",
        {cont("global", "lvla_lacpdata_global",
              {cont("system-id", "lvla_lacpdata_global_systemid",
                    {cont("system-id", "lvla_lacpdata_systemid_systemid",
                          {cont("system-mac-addr", "lvla_lacpdata_systemid_systemmacaddr",
                                {leaf("macaddr", "lvla_lacpdata_systemmacaddr_macaddr")}),
                           leaf("system-prio", "lvla_lacpdata_systemid_systemprio")}),
                     leaf("iccp-group-id", "lvla_lacpdata_systemid_iccpgroupid"),
                     leaf("system-priority", "lvla_lacpdata_systemid_systempriority"),
                     leaf("system-mac-address", "lvla_lacpdata_systemid_systemmacaddress")})})});
}

// The walker of the first child of d.
std::string first_walker(const Desc &d) { return d.kids.at(0).walker; }

// Runs the root that the described tree's top tag names.
uint32_t walk(yfwhost::Session &s, const Spec &spec) {
    yfw_map_node *n = s.build(spec);
    if (spec.tag == "lacp-data") return ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpdata(s.ctx(), n, s.tree());
    return ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundles(s.ctx(), n, s.tree());
}

// The node of a described tree reached by the tags (the first child so tagged at each step), or none.
Spec *at(Spec &spec, const std::vector<std::string> &tags) {
    Spec *cur = &spec;
    for (const std::string &t : tags) {
        auto it = std::find_if(cur->kids.begin(), cur->kids.end(), [&](const Spec &k) { return k.tag == t; });
        if (it == cur->kids.end()) return nullptr;
        cur = &*it;
    }
    return cur;
}

// The min-links leaf of the k-th bundle of a described bundles tree.
Spec &min_links(Spec &spec, size_t k) {
    Spec &bundles = spec.kids.at(0);
    Spec *leafp = at(bundles.kids.at(k), {"data", "minimum-active-links"});
    EXPECT_NE(nullptr, leafp);
    return *leafp;
}

std::string min_links_add(const std::string &value) {
    return "add_path path=/interfaces/interface/aggregation/state/min-links ns=openconfig-if-aggregate value=" +
           value + " node=- list=0 flags=0x1 tree=root";
}

const std::string kMinLinksBody = "__" + std::string("ymap_qo_ocif_zarvokelqvbundlemgroper_") +
                                  "leaf_lvla_bundles_data_minimumactivelinks";

class Unregistered : public LacpRead {};

// Two bundles of two members each, every node present, bfd-config ahead of minimum-active-links in the
// second: every node traces under its walker, each bundle adds its min-links with its value, in array order.
TEST_F(Unregistered, TwoBundlesWalkEveryNodeAndAddEachMinLinks) {
    const Desc top = bundles_root({bundle(false), bundle(true)});
    Spec spec = data(top);
    min_links(spec, 0).value = "2";
    min_links(spec, 1).value = "3";
    EXPECT_EQ(0u, walk(*s, spec));
    const std::vector<std::string> want = starts(top);
    EXPECT_EQ(want, started());
    // 2 root levels, 152 nodes and 22 generated bodies per bundle.
    EXPECT_EQ(2u + 2u * (152u + 22u), want.size());
    // Every walker of the subtree and every generated body: 106 nodes, 12 bodies.
    EXPECT_EQ(106u + 12u, std::set<std::string>(want.begin(), want.end()).size());
    EXPECT_EQ((std::vector<std::string>{min_links_add("2"), min_links_add("3")}), hosttest::add_paths());
    // The first bundle adds before its bfd-config entry is walked, the second after.
    std::vector<std::string> order;
    for (const std::string &l : yfwhost::journal())
        if (l.rfind("add_path ", 0) == 0) order.push_back("add");
        else if (l == "update_current_list_node path=/bundles/bundles/bundle/data/bfd-config") order.push_back("bfd");
    EXPECT_EQ((std::vector<std::string>{"add", "bfd", "bfd", "add"}), order);
    // Each entry records its list path before its handler and goes on the output list.
    const std::string b = "update_current_list_node path=/bundles/bundles/bundle";
    const std::string f = b + "/data/bfd-config", m = b + "/members/member";
    EXPECT_EQ((std::vector<std::string>{b, f, m, m, b, f, m, m}), hosttest::journal_lines("update_current_list_node"));
    EXPECT_EQ(8u, hosttest::journal_lines("output_list_push").size());
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ(0u, s->state()->out_list_depth);
    EXPECT_TRUE(hosttest::log_texts(0).empty());
    EXPECT_EQ(2u, count(kMinLinksBody, "End"));
}

TEST_F(Unregistered, FullLacpDataWalksEveryNodeAndAddsNothing) {
    const Desc top = lacp_data_root();
    EXPECT_EQ(0u, walk(*s, data(top)));
    EXPECT_EQ(starts(top), started());
    EXPECT_EQ(10u, started().size());
    EXPECT_EQ(5u, count(kBm + "duck_map_container", "End"));
    EXPECT_EQ(5u, count(kBm + "duck_map_leaf", "End"));
    EXPECT_TRUE(hosttest::add_paths().empty());
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_TRUE(hosttest::log_texts(0).empty());
}

// A minimum-active-links leaf adds its value; one without value adds nothing (no empty min-links in the
// answer), though its handler runs.
TEST_F(Unregistered, MinLinksAddsOnlyALeafThatCarriesAValue) {
    struct Case {
        const char *what;
        bool has_value;
        bool value_flag;  // kept on the record after the build
        std::vector<std::string> adds;
    } cases[] = {
        {"value 4", true, true, {min_links_add("4")}},
        {"no value", false, false, {}},
        {"value flag without text", false, true, {}},
        {"text without value flag", true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        Spec ml = N("minimum-active-links", "4");
        ml.has_value = c.has_value;
        if (!c.has_value) ml.value.clear();
        yfw_map_node *root = s->build(hosttest::in_namespace(
            N("bundles", {N("bundles", {N("bundle", {N("data", {ml}), N("bundle-interface", "Bundle-Ether1")})})}),
            OCIF_NS_BUNDLEMGR_OPER));
        yfw_map_node *leafn = &root->children[0].children[0].children[0].children[0];
        if (c.value_flag) leafn->flags |= YFW_MAP_NF_VALUE;
        else leafn->flags &= static_cast<uint8_t>(~YFW_MAP_NF_VALUE);
        EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundles(s->ctx(), root, s->tree()));
        EXPECT_EQ(c.adds, hosttest::add_paths());
        EXPECT_EQ(1u, count(kMinLinksBody, "End"));
        // The min-links lands in the entry of the bundle's interface.
        const char *placed = s->value_at("/interfaces/interface[name=Bundle-Ether1]/aggregation/state/min-links");
        EXPECT_EQ(c.adds.empty() ? "<none>" : "4", std::string(placed != nullptr ? placed : "<none>"));
    }
}

// A failed min-links add ends the walk: no later child of the data container, nothing more of its
// bundle and no later bundle is walked; everything pushed is popped and the status reaches the host.
TEST_F(Unregistered, FailedMinLinksAddEndsTheWalk) {
    const Desc top = bundles_root({bundle(false, 1), bundle(false, 1)});
    yfwhost::fail("yfw_map_datatree_add_path_flagged", 0x77u, 1);
    EXPECT_EQ(0x77u, walk(*s, data(top)));
    const std::vector<std::string> st = started();
    ASSERT_FALSE(st.empty());
    EXPECT_EQ(kMinLinksBody, st.back());
    EXPECT_EQ(1u, count(kBm + "lvla_bundles_bundles_bundle", "Start"));
    EXPECT_EQ(0u, count(kBm + "lvla_bundles_data_maximumactivelinks", "Start"));
    EXPECT_EQ(0u, count(kBm + "lvla_bundles_bundle_members", "Start"));
    EXPECT_EQ(1u, count(kBm + "lvla_bundles", "End"));
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ(0u, s->state()->out_list_depth);
}

// In a get-config a root pushes itself, calls its container handler, traces every child of the model's
// namespace as unsupported, hands another module's child to its own hook, and walks nothing below.
TEST_F(Unregistered, GetConfigWalksNothingBelowTheRoot) {
    struct Case {
        const char *what;
        Desc top;
        std::string root;
    } cases[] = {
        {"bundles", bundles_root({bundle(false)}), "lvla_bundles"},
        {"lacp-data", lacp_data_root(), "lvla_lacpdata"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        s->request()->op_code = YFW_MAP_OP_CODE_GET_CONFIG;
        Spec spec = data(c.top);
        const Spec first = spec.kids[0];
        spec.kids.push_back(first);  // two children of the model
        Spec foreign = N("other", "1");
        foreign.ns = kForeign;
        spec.kids.push_back(foreign);
        EXPECT_EQ(0u, walk(*s, spec));
        EXPECT_EQ((std::vector<std::string>{kBm + c.root, "__" + kBm + c.root + "_parse_augments"}), started());
        EXPECT_EQ(2u, count(kBm + c.root, "Unsupported tag. Ignoring."));
        EXPECT_EQ(1u, count(kBm + "duck_map_container", "End"));
        EXPECT_EQ((std::vector<std::string>{"hierarchy_add node=" + c.top.tag + " kind=1"}),
                  hosttest::journal_lines("hierarchy_add"));
        EXPECT_TRUE(hosttest::add_paths().empty());
        EXPECT_EQ(0u, s->hierarchy_depth());
    }
}

// The root frame of both roots: a node without the children flag is childless whatever its count, a
// count without a child array fails before anything is pushed, a missing tree is refused at once, a
// child without tag ends the walk after the children before it.
TEST_F(Unregistered, TheRootFrameChecksItsNodeAndItsChildren) {
    using Root = uint32_t (*)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);
    struct Case {
        const char *what;
        Root root;
        std::string name;
        Desc top;
    } cases[] = {
        {"bundles", ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundles, kBm + "lvla_bundles", bundles_root({})},
        {"lacp-data", ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpdata, kBm + "lvla_lacpdata", lacp_data_root()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        yfw_map_node *n = s->build(data(c.top));
        n->flags &= static_cast<uint8_t>(~YFW_MAP_NF_CHILDREN);
        n->child_count = 2;
        EXPECT_EQ(0u, c.root(s->ctx(), n, s->tree()));
        EXPECT_EQ(std::vector<std::string>{c.name}, started());
        EXPECT_EQ((std::vector<std::string>{"hierarchy_add node=" + c.top.tag + " kind=1",
                                            "hierarchy_remove node=" + c.top.tag}),
                  hosttest::journal_lines("hierarchy_"));

        restart();
        n = s->build(data(c.top));
        n->children = nullptr;
        EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, c.root(s->ctx(), n, s->tree()));
        EXPECT_EQ(1u, count(c.name, "Failed to get subtrees!"));
        EXPECT_EQ(1u, count(c.name, "End"));
        EXPECT_EQ(0u, count(kBm + "duck_map_container", "End"));
        EXPECT_TRUE(hosttest::journal_lines("hierarchy_").empty());

        restart();
        EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, c.root(s->ctx(), s->build(data(c.top)), nullptr));
        EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, c.root(s->ctx(), nullptr, s->tree()));
        EXPECT_EQ(2u, count(c.name, "Invalid arguments passed!"));
        EXPECT_EQ(0u, count(c.name, "End"));
        EXPECT_TRUE(hosttest::journal_lines("hierarchy_").empty());

        restart();
        Spec spec = data(c.top);
        const Spec first = spec.kids[0];
        spec.kids.push_back(N("untagged"));
        spec.kids.push_back(first);
        n = s->build(spec);
        n->children[1].tag = nullptr;
        EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, c.root(s->ctx(), n, s->tree()));
        EXPECT_EQ(1u, count(c.name, "Tag name is not available!"));
        EXPECT_EQ(1u, count(kBm + first_walker(c.top), "Start"));
        EXPECT_EQ(0u, s->hierarchy_depth());
    }
}

// A root tests no tag of its own: the lacp-data root handed a bundles container walks none of its
// children and answers 0.
TEST_F(Unregistered, ARootTestsNoTagOfItsOwn) {
    yfw_map_node *n = s->build(data(bundles_root({bundle(false, 1)})));
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpdata(s->ctx(), n, s->tree()));
    EXPECT_EQ(std::vector<std::string>{kBm + "lvla_lacpdata"}, started());
    EXPECT_EQ(1u, count(kBm + "lvla_lacpdata", "Unsupported tag. Ignoring."));
    EXPECT_TRUE(hosttest::add_paths().empty());
}

// The steps down the two subtrees.
const Step kBundlesTop{K::Container, "bundles", "lvla_bundles"};
const Step kBundlesC{K::Container, "bundles", "lvla_bundles_bundles"};
const Step kBundle{K::List, "bundle", "lvla_bundles_bundles_bundle"};
const Step kData{K::Container, "data", "lvla_bundles_bundle_data"};
const Step kDataMac{K::Container, "mac-address", "lvla_bundles_data_macaddress"};
const Step kBfd{K::List, "bfd-config", "lvla_bundles_data_bfdconfig"};
const Step kMembers{K::Container, "members", "lvla_bundles_bundle_members"};
const Step kMember{K::List, "member", "lvla_bundles_members_member"};
const Step kCounters{K::Container, "counters", "lvla_bundles_member_counters"};
const Step kLinkData{K::Container, "link-data", "lvla_bundles_member_linkdata"};
const Step kMux{K::Container, "member-mux-data", "lvla_bundles_member_membermuxdata"};
const Step kMemberMac{K::Container, "mac-address", "lvla_bundles_member_macaddress"};
const Step kLacpData{K::Container, "lacp-data", "lvla_lacpdata"};
const Step kGlobal{K::Container, "global", "lvla_lacpdata_global"};
const Step kOuter{K::Container, "system-id", "lvla_lacpdata_global_systemid"};
const Step kInner{K::Container, "system-id", "lvla_lacpdata_systemid_systemid"};

const std::vector<Step> kToData = {kBundlesTop, kBundlesC, kBundle, kData};
const std::vector<Step> kToMember = {kBundlesTop, kBundlesC, kBundle, kMembers, kMember};

std::vector<Step> plus(std::vector<Step> to, const Step &last) {
    to.push_back(last);
    return to;
}

// The tags that differ from their neighbours, and the address leaf of both occurrences of the
// mac-address grouping: each goes to the walker of its own name (and its generated body).
TEST_F(Unregistered, OddTagsAndBothAddressLettersReachTheirOwnWalkers) {
    struct Case {
        const char *what;
        Desc top;
    } cases[] = {
        {"maximize-threshold-value-band-width", chain(kToData, {bleaf("data", "maximize-threshold-value-band-width")})},
        {"ipv4bfd-status", chain(kToData, {bleaf("data", "ipv4bfd-status")})},
        {"zarvo-extensions", chain(kToData, {bleaf("data", "zarvo-extensions")})},
        {"address of the data's mac-address, letter a", chain(kToData, {mac_address("data", "a")})},
        {"address of the member's mac-address, letter b", chain(kToMember, {mac_address("member", "b")})},
        {"lacpd-us-received", chain(plus(kToMember, kCounters), {bleaf("counters", "lacpd-us-received", true)})},
        {"excess-lacpd-us-received",
         chain(plus(kToMember, kCounters), {bleaf("counters", "excess-lacpd-us-received", true)})},
        {"actor-port-state of link-data",
         chain(plus(kToMember, kLinkData), {bleaf("linkdata", "actor-port-state", true)})},
        {"bundle-status of bfd-config", chain(plus(kToData, kBfd), {bleaf("bfdconfig", "bundle-status")})},
        {"system-prio of the inner system-id",
         chain({kLacpData, kGlobal, kOuter, kInner}, {leaf("system-prio", "lvla_lacpdata_systemid_systemprio")})},
        {"system-priority of the outer system-id",
         chain({kLacpData, kGlobal, kOuter}, {leaf("system-priority", "lvla_lacpdata_systemid_systempriority")})},
        {"system-mac-address (a leaf) of the outer system-id",
         chain({kLacpData, kGlobal, kOuter}, {leaf("system-mac-address", "lvla_lacpdata_systemid_systemmacaddress")})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        EXPECT_EQ(0u, walk(*s, data(c.top)));
        EXPECT_EQ(starts(c.top), started());
        for (const Rec &r : records()) EXPECT_NE("Unsupported tag. Ignoring.", r.text) << r.name;
        EXPECT_TRUE(hosttest::add_paths().empty());
    }
}

// A tag of a neighbour, one level too high or too low, or spelt as its neighbours are: unsupported
// where it stands, traced under the walker that holds it.
TEST_F(Unregistered, LookAlikeTagsAreUnsupportedWhereTheyStand) {
    struct Case {
        const char *what;
        std::vector<Step> to;  // down to the node that holds the odd child
        const char *odd;
    } cases[] = {
        {"band-width spelt bandwidth", kToData, "maximize-threshold-value-bandwidth"},
        {"ipv4-bfd-status with a dash", kToData, "ipv4-bfd-status"},
        {"address directly below data", kToData, "address"},
        {"member directly below a bundle", {kBundlesTop, kBundlesC, kBundle}, "member"},
        {"bundle directly below the root", {kBundlesTop}, "bundle"},
        {"data below a member", kToMember, "data"},
        {"bundle-interface below a member", kToMember, "bundle-interface"},
        {"actor-port-state below counters", plus(kToMember, kCounters), "actor-port-state"},
        {"lacpd-us-received below link-data", plus(kToMember, kLinkData), "lacpd-us-received"},
        {"reason-type below member-mux-data", plus(kToMember, kMux), "reason-type"},
        {"address below bfd-config", plus(kToData, kBfd), "address"},
        {"af below bfd-config", plus(kToData, kBfd), "af"},
        {"macaddr below the data's mac-address", plus(kToData, kDataMac), "macaddr"},
        {"system-id below the inner system-id", {kLacpData, kGlobal, kOuter, kInner}, "system-id"},
        {"system-priority below the inner system-id", {kLacpData, kGlobal, kOuter, kInner}, "system-priority"},
        {"system-prio below the outer system-id", {kLacpData, kGlobal, kOuter}, "system-prio"},
        {"system-mac-addr below the outer system-id", {kLacpData, kGlobal, kOuter}, "system-mac-addr"},
        {"macaddr below the inner system-id", {kLacpData, kGlobal, kOuter, kInner}, "macaddr"},
        {"system-id directly below lacp-data", {kLacpData}, "system-id"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        const Desc top = chain(c.to, {});
        Spec spec = data(top);
        deepest(spec).kids.push_back(N(c.odd, "1").with_ns(OCIF_NS_BUNDLEMGR_OPER));
        EXPECT_EQ(0u, walk(*s, spec));
        EXPECT_EQ(starts(top), started());
        EXPECT_EQ(1u, count(kBm + c.to.back().walker, "Unsupported tag. Ignoring."));
    }
}

// Every container and list entry hands a child of another module that no tag takes to its own hook,
// inside its own walk: the nineteen hooks of the two subtrees, each once.
TEST_F(Unregistered, ForeignChildGoesToTheHookOfTheNodeThatHoldsIt) {
    for (const Desc &top : {bundles_root({bundle(false, 1)}), lacp_data_root()}) {
        restart();
        Spec odd = N("no-such-node", "1");
        odd.ns = kForeign;
        EXPECT_EQ(0u, walk(*s, data(top, "", &odd)));
        const HookCalls h = hook_calls();
        EXPECT_TRUE(h.misplaced.empty()) << h.misplaced.front();
        EXPECT_TRUE(h.balanced);
        EXPECT_EQ(top.tag == "bundles" ? 14u : 5u, h.called.size()) << top.tag;
        EXPECT_EQ(h.called.size(), std::set<std::string>(h.called.begin(), h.called.end()).size());
        for (const Rec &r : records()) EXPECT_NE("Unsupported tag. Ignoring.", r.text) << r.name;
    }
}

// The twelve generated bodies check their arguments; the eleven no-op ones add nothing for any leaf.
TEST_F(Unregistered, GeneratedBodiesCheckTheirArgumentsAndOnlyMinLinksAdds) {
    struct Body {
        const char *name;  // after "__" and the model prefix
        uint32_t (*fn)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);
    };
#define BODY(n) Body{#n, __ymap_qo_ocif_zarvokelqvbundlemgroper_##n}
    const Body bodies[] = {
        BODY(leaf_lvla_bundles_data_minimumactivelinks),
        BODY(leaf_lvla_bundles_macaddress_address),
        BODY(leaf_lvlb_bundles_macaddress_address),
        BODY(leaf_lvla_bundles_counters_lacpdusreceived),
        BODY(leaf_lvla_bundles_counters_lacpdustransmitted),
        BODY(leaf_lvla_bundles_counters_illegalpacketsreceived),
        BODY(leaf_lvla_bundles_counters_excesslacpdusreceived),
        BODY(leaf_lvla_bundles_linkdata_actoroperationalkey),
        BODY(leaf_lvla_bundles_linkdata_partnersystemmacaddress),
        BODY(leaf_lvla_bundles_linkdata_partneroperationalkey),
        BODY(leaf_lvla_bundles_linkdata_actorportstate),
        BODY(leaf_lvla_bundles_member_bandwidth),
    };
#undef BODY
    for (const Body &b : bodies) {
        SCOPED_TRACE(b.name);
        restart();
        const std::string name = "__" + kBm + b.name;
        hosttest::open_interface(*s, "Bundle-Ether1");  // where the min-links lands
        yfw_map_node *n = s->node("x", "5", kForeign.c_str());
        EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, b.fn(s->ctx(), n, nullptr));
        EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, b.fn(s->ctx(), nullptr, s->tree()));
        EXPECT_EQ(2u, count(name, "Invalid arguments passed!"));
        EXPECT_EQ(0u, count(name, "End"));
        EXPECT_EQ(0u, b.fn(s->ctx(), n, s->tree()));
        EXPECT_EQ(1u, count(name, "End"));
        const bool min_links = std::string(b.name).find("minimumactivelinks") != std::string::npos;
        EXPECT_EQ(min_links ? std::vector<std::string>{min_links_add("5")} : std::vector<std::string>{},
                  hosttest::add_paths());
    }
}

}  // namespace
