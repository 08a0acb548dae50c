// The interface type-information subtree of the interface operational read:
// every node below "interface-type-information" is walked in a get, reaches
// the model's default handler of its kind and adds nothing to the answer;
// children of another namespace go to the hook of the node that holds them,
// unless their tag is one of that node's children; tags of the model that a
// level does not hold are ignored; a malformed node ends the walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "ocifmap_run.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "oper_read_support.h"
#include "typeinfo_support.h"
#include "yfwhost/host.h"

using opertest::entry;
using opertest::kPfi;
using opertest::qv;
using yfwhost::N;
using yfwhost::Spec;

namespace {

namespace ti = typeinfotest;

const char *const kOther = "urn:example:other";

// Trace-buffer records of fn ending in text.
size_t records(const std::string &fn, const std::string &text) {
    size_t n = 0;
    const std::string head = "TRC: " + fn + ":";
    for (const auto &r : yfwhost::trace_records())
        if (r.find(head) != std::string::npos && r.size() >= text.size() &&
            r.compare(r.size() - text.size(), text.size(), text) == 0)
            ++n;
    return n;
}

size_t times_started(const std::string &fn) {
    const auto st = opertest::started();
    return static_cast<size_t>(std::count(st.begin(), st.end(), fn));
}

size_t ignored() {
    size_t n = 0;
    for (const auto &t : hosttest::log_texts(3)) n += t.find("Unsupported tag. Ignoring.") != std::string::npos;
    return n;
}

// The names of the subtree's walkers and of its hook bodies.
std::vector<std::string> walkers() {
    std::vector<std::string> out;
    for (const auto &l : ti::listed_names())
        if (l.alias != "body" && !ti::walker_of(l).empty()) out.push_back(ti::walker_of(l));
    return out;
}

std::vector<std::string> hook_bodies() {
    std::vector<std::string> out;
    for (const auto &l : ti::listed_names())
        if (l.alias == "body") out.push_back("__" + l.name);
    return out;
}

// (Written out: kPfi of the support library may not be initialised before these.)
const std::string kIti = "ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces_interface_interfacetypeinformation";
const std::string kItiHook = "__" + kIti + "_parse_augments";

// The interface entries of the oper read with what type information the test gives.
Spec interfaces(const Spec &eth_type_info, const Spec &bundle_type_info) {
    return qv({entry("Eth0/1/2", {N("mtu", "9000"), eth_type_info, N("description", "uplink")}),
               entry("Bundle-Ether1", {bundle_type_info, N("mtu", "1514")})});
}

class TypeInfo : public opertest::OperRead {
protected:
    // Runs the read root over the interface-type-information node given, in an entry of its own.
    uint32_t run_info(const Spec &info) { return run(qv({entry("Eth0/1/2", {info, N("mtu", "1500")})})); }
};

// A get of data in a session of its own: its status, published answer (journal
// adds and output tree) and what the walk traced.
struct Get {
    uint32_t status = 0;
    std::vector<std::string> adds;
    std::string tree;
    size_t leaf = 0, list = 0, cont = 0;  // calls of the model's three defaults
    size_t ignored = 0, depth = 0, out_depth = 0;
};
Get get(const Spec &data) {
    yfwhost::reset_all();
    yfwhost::Session ses(YFW_MAP_OP_CODE_GET);
    yfwhost::set_lstrace(ses.ctx(), true);
    Get g;
    g.status = opertest::read_root(ses, data);
    g.adds = hosttest::add_paths();
    g.tree = ses.dump();
    g.leaf = records(kPfi + "duck_map_leaf", ",End");
    g.list = records(kPfi + "duck_map_list", ",End");
    g.cont = records(kPfi + "duck_map_container", ",End");
    g.ignored = ignored();
    g.depth = ses.hierarchy_depth();
    g.out_depth = ses.state()->out_list_depth;
    return g;
}

TEST_F(TypeInfo, AGetWalksEveryNodeOnceAndPublishesWhatTheEntriesAloneDo) {
    const Spec full = ti::type_information();
    const Spec bundle = N("interface-type-information", {ti::bundle_information(), N("interface-type-info", "bundle")});
    const Get bare = get(interfaces(N("interface-type-information"), N("interface-type-information")));
    ASSERT_EQ(0u, bare.status);
    const Get with = get(interfaces(full, bundle));
    ASSERT_EQ(0u, with.status);
    EXPECT_EQ(0u, with.depth);
    EXPECT_EQ(0u, with.out_depth);
    EXPECT_EQ(0u, with.ignored);
    for (const std::string &w : walkers()) EXPECT_TRUE(opertest::started(w)) << w;
    for (const std::string &h : hook_bodies()) EXPECT_FALSE(opertest::started(h)) << h;
    EXPECT_EQ(bare.adds, with.adds);
    EXPECT_EQ(bare.tree, with.tree);
    // Each node reaches the default of its kind once (the bare run walks the two
    // interface-type-information containers without children).
    const ti::Census a = ti::census(full), b = ti::census(bundle);
    EXPECT_EQ(a.leaves + b.leaves, with.leaf - bare.leaf);
    EXPECT_EQ(a.entries + b.entries, with.list - bare.list);
    EXPECT_EQ(a.containers + b.containers - 2u, with.cont - bare.cont);
    EXPECT_EQ(30u, a.entries) << "two entries of each list, per entry above";
}

TEST_F(TypeInfo, EachListEntryIsRecordedWithItsListPath) {
    ASSERT_EQ(0u, run_info(ti::type_information()));
    const std::string ti_path = "/interfaces/interface-qv/interface/interface-type-information";
    const std::string srp = ti_path + "/srp-information/srp-information";
    const std::set<std::string> want = {
        ti_path + "/bundle-information/member",
        srp + "/ips-info/local-information",
        srp + "/ips-info/local-information/side-a/asserted-failure",
        srp + "/ips-info/local-information/side-b/asserted-failure",
        srp + "/topology-info/local-information",
        srp + "/topology-info/local-information/ring-node",
        srp + "/srr-info/srr-detailed-info",
        srp + "/srr-info/srr-detailed-info/nodes-on-ring",
        srp + "/srr-info/srr-detailed-info/nodes-not-on-ring",
        srp + "/rate-limit-info/rate-limit-detailed-info",
    };
    std::set<std::string> got;
    for (const auto &l : hosttest::journal_lines("update_current_list_node path=" + ti_path))
        got.insert(l.substr(std::string("update_current_list_node path=").size()));
    EXPECT_EQ(want, got);
}

// A child of another namespace goes to the hook of the node that holds it.
Spec with_foreign(Spec s) {
    if (s.kids.empty()) return s;
    for (Spec &k : s.kids) k = with_foreign(k);
    s.kids.insert(s.kids.begin(), N("vendor-extra", "1").with_ns(kOther));
    return s;
}

TEST_F(TypeInfo, AForeignChildAtEveryLevelReachesThatLevelsHookOnly) {
    const Spec info = ti::type_information();
    // Namespaces are set by the data builder only where none is given.
    ASSERT_EQ(0u, run_info(with_foreign(info)));
    const ti::Census c = ti::census(info);
    size_t total = 0;
    for (const std::string &h : hook_bodies()) {
        EXPECT_TRUE(opertest::started(h)) << h;
        total += times_started(h);
    }
    EXPECT_EQ(c.containers + c.entries, total);
    EXPECT_EQ(1u, times_started(kItiHook));
    EXPECT_EQ(0u, ignored());
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_STREQ("1500", s->value_at(opertest::ifp("Eth0/1/2", "/state/mtu").c_str()));
}

TEST_F(TypeInfo, AForeignChildOfATypeContainerReachesItsOwnHookNotTheTypeInformationHook) {
    struct Case {
        Spec (*container)();
        const char *hook;
    } cases[] = {
        {ti::srp_information, "lvla_interfaces_interfacetypeinformation_srpinformation_parse_augments"},
        {ti::tunnel_information, "lvla_interfaces_interfacetypeinformation_tunnelinformation_parse_augments"},
        {ti::bundle_information, "lvla_interfaces_interfacetypeinformation_bundleinformation_parse_augments"},
        {ti::serial_information, "lvla_interfaces_interfacetypeinformation_serialinformation_parse_augments"},
        {ti::sonet_pos_information, "lvla_interfaces_interfacetypeinformation_sonetposinformation_parse_augments"},
        {ti::tunnel_gre_information, "lvla_interfaces_interfacetypeinformation_tunnelgreinformation_parse_augments"},
        {ti::pseudowire_head_end_information,
         "lvla_interfaces_interfacetypeinformation_pseudowireheadendinformation_parse_augments"},
        {ti::cem_information, "lvla_interfaces_interfacetypeinformation_ceminformation_parse_augments"},
        {ti::gcc_information, "lvla_interfaces_interfacetypeinformation_gccinformation_parse_augments"},
    };
    for (const Case &c : cases) {
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        Spec container = c.container();
        container.kids.push_back(N("vendor-extra", "1").with_ns(kOther));
        ASSERT_EQ(0u, run_info(N("interface-type-information", {container}))) << c.hook;
        EXPECT_EQ(1u, times_started("__" + kPfi + c.hook)) << c.hook;
        EXPECT_EQ(0u, times_started(kItiHook)) << c.hook;
        size_t hooked = 0;
        for (const std::string &h : hook_bodies()) hooked += times_started(h);
        EXPECT_EQ(1u, hooked) << c.hook;
    }
}

// The tag decides alone: a child of another namespace whose tag is a child of
// the node is walked by that child's walker.
TEST_F(TypeInfo, AForeignChildWithAKnownTagIsWalkedByThatTagsWalker) {
    struct Case {
        Spec info;
        const char *walker;
    } cases[] = {
        {N("interface-type-information", {ti::tunnel_information().with_ns(kOther)}),
         "lvla_interfaces_interfacetypeinformation_tunnelinformation"},
        {N("interface-type-information", {N("tunnel-gre-information", {N("key", "7").with_ns(kOther)})}),
         "lvla_interfaces_tunnelgreinformation_key"},
        {N("interface-type-information", {N("bundle-information", {N("member", {N("port-number", "3")}).with_ns(kOther)})}),
         "lvla_interfaces_bundleinformation_member"},
        {N("interface-type-information", {N("interface-type-info", "srp").with_ns(kOther)}),
         "lvla_interfaces_interfacetypeinformation_interfacetypeinfo"},
    };
    for (const Case &c : cases) {
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        ASSERT_EQ(0u, run_info(c.info)) << c.walker;
        EXPECT_TRUE(opertest::started(kPfi + c.walker)) << c.walker;
        for (const std::string &h : hook_bodies()) EXPECT_FALSE(opertest::started(h)) << c.walker << ": " << h;
    }
}

// Outside a get the container handler still runs; every child of the model is
// ignored and every foreign child still reaches the hook.
TEST_F(TypeInfo, OutsideAGetTheChildrenAreIgnoredOrHooked) {
    yfwhost::reset_all();
    yfwhost::Session ses(YFW_MAP_OP_CODE_GET_CONFIG);
    yfwhost::set_lstrace(ses.ctx(), true);
    Spec info = ti::type_information();
    const size_t own = info.kids.size();
    info.kids.push_back(N("vendor-extra", "1").with_ns(kOther));
    yfw_map_node *n = ses.build(opertest::own(info));
    ASSERT_EQ(0u, ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces_interface_interfacetypeinformation(ses.ctx(), n,
                                                                                                        ses.tree()));
    EXPECT_EQ(1u, records(kPfi + "duck_map_container", ",End"));
    EXPECT_EQ(own, ignored());
    EXPECT_EQ((std::vector<std::string>{kIti, kItiHook}), opertest::started());
    EXPECT_EQ(0u, ses.hierarchy_depth());
    EXPECT_TRUE(hosttest::add_paths().empty());
}

// A tag of the model that a level does not hold is ignored; the walk goes on with the next child.
TEST_F(TypeInfo, TagsOfOtherLevelsAreIgnored) {
    struct Case {
        const char *what;
        Spec info;
        const char *next;  // the walker of the child after the stray one
    } cases[] = {
        {"timeslots below interface-type-information",
         N("interface-type-information", {N("timeslots", "1"), N("interface-type-info", "x")}),
         "lvla_interfaces_interfacetypeinformation_interfacetypeinfo"},
        {"member below gcc-information",
         N("interface-type-information", {N("gcc-information", {N("member", {N("port-number", "1")}), N("sec-state", "1")})}),
         "lvla_interfaces_gccinformation_secstate"},
        {"srp-information and is-admin-down below the inner srp-information",
         N("interface-type-information",
           {N("srp-information", {N("srp-information", {N("srp-information"), N("is-admin-down", "1"),
                                                         ti::with_leaves("srr-info", {"is-srr-enabled"})})})}),
         "lvla_interfaces_srrinfo_issrrenabled"},
        {"ring-node below topology-info",
         N("interface-type-information",
           {N("srp-information", {N("srp-information", {ti::with_leaves("topology-info", {"is-admin-down"},
                                                                         {N("ring-node", {N("hop-count", "1")})})})})}),
         "lvla_interfaces_topologyinfo_isadmindown"},
        {"nodes-on-ring below srr-info",
         N("interface-type-information",
           {N("srp-information", {N("srp-information", {ti::with_leaves("srr-info", {"is-srr-enabled"},
                                                                         {N("nodes-on-ring", {N("node-name", "a")})})})})}),
         "lvla_interfaces_srrinfo_issrrenabled"},
        {"bit-rate-sent below srp-statistics",
         N("interface-type-information",
           {N("srp-information", {ti::with_leaves("srp-statistics", {"bit-rate-sent", "data-rate-interval"})})}),
         "lvla_interfaces_srpstatistics_datarateinterval"},
        {"afi below tunnel-gre-information",
         N("interface-type-information", {ti::with_leaves("tunnel-gre-information", {"afi", "tunnel-tos"})}),
         "lvla_interfaces_tunnelgreinformation_tunneltos"},
        {"member-name below member-mux-data",
         N("interface-type-information",
           {N("bundle-information", {N("member", {ti::with_leaves("member-mux-data", {"member-name", "error"})})})}),
         "lvla_interfaces_membermuxdata_error"},
    };
    for (const Case &c : cases) {
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        ASSERT_EQ(0u, run_info(c.info)) << c.what;
        EXPECT_LE(1u, ignored()) << c.what;
        EXPECT_TRUE(opertest::started(kPfi + c.next)) << c.what;
        for (const std::string &h : hook_bodies()) EXPECT_FALSE(opertest::started(h)) << c.what << ": " << h;
        EXPECT_STREQ("1500", s->value_at(opertest::ifp("Eth0/1/2", "/state/mtu").c_str())) << c.what;
    }
}

// Removes the tag of every node tagged "drop-tag".
void drop_tags(yfw_map_node *n) {
    if (n->tag != nullptr && std::string(n->tag) == "drop-tag") {
        n->tag = nullptr;
        n->flags &= static_cast<uint8_t>(~YFW_MAP_NF_TAG);
    }
    if (n->flags & YFW_MAP_NF_CHILDREN)
        for (uint32_t i = 0; i < n->child_count; ++i) drop_tags(&n->children[i]);
}

TEST_F(TypeInfo, AChildWithoutTagEndsTheWalkThroughEveryLevel) {
    Spec tunnel = N("tunnel-information", {N("source-name", "Lo0"), N("key", "1"), N("drop-tag", "x"), N("ttl", "9")});
    Spec info = N("interface-type-information", {tunnel, ti::gcc_information()});
    yfw_map_node *root = s->build(opertest::own(qv({entry("Eth0/1/2", {info, N("mtu", "1500")}), entry("Eth0/0/1")})));
    drop_tags(root);
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces(s->ctx(), root, s->tree()));
    EXPECT_TRUE(hosttest::log_has(0, "Tag name is not available!"));
    EXPECT_TRUE(opertest::started(kPfi + "lvla_interfaces_tunnelinformation_key"));
    EXPECT_FALSE(opertest::started(kPfi + "lvla_interfaces_tunnelinformation_ttl"));
    EXPECT_FALSE(opertest::started(kPfi + "lvla_interfaces_interfacetypeinformation_gccinformation"));
    EXPECT_EQ(nullptr, s->value_at(opertest::ifp("Eth0/1/2", "/state/mtu").c_str()));
    EXPECT_EQ(0u, s->count("/interfaces/interface[name=Eth0/0/1]"));
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ(0u, s->state()->out_list_depth);
}

TEST_F(TypeInfo, AChildCountWithoutChildrenFailsBeforeTheHandler) {
    yfw_map_node *n = s->build(opertest::own(N("interface-type-information", {ti::gcc_information(), N("x", "1")})));
    n->children = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE,
              ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces_interface_interfacetypeinformation(s->ctx(), n,
                                                                                                    s->tree()));
    EXPECT_TRUE(hosttest::log_has(0, "Failed to get subtrees!"));
    EXPECT_EQ(0u, records(kPfi + "duck_map_container", ",End"));
    EXPECT_EQ(1u, records(kIti, ",End"));
    EXPECT_EQ(0u, s->hierarchy_depth());
}

// A type container without children reaches its handler with child count 0 and
// the walk goes on with the next type container.
TEST_F(TypeInfo, AnEmptyTypeContainerIsHandledAndTheWalkGoesOn) {
    ASSERT_EQ(0u, run_info(N("interface-type-information", {N("tunnel-information"), ti::cem_information()})));
    EXPECT_TRUE(opertest::started(kPfi + "lvla_interfaces_interfacetypeinformation_tunnelinformation"));
    EXPECT_TRUE(opertest::started(kPfi + "lvla_interfaces_ceminformation_timeslots"));
    EXPECT_EQ(0u, s->hierarchy_depth());
}

// ---------------------------------------------------------------- the logged example

std::string file_text(const std::string &rel) { return ocifmaptest::slurp(std::string(OCIFMGR_SOURCE_DIR) + "/" + rel); }

// examples/read-interface-type-information.json is read-interface-state.json with
// every type container below its entries; its golden outputs (compared with the
// command's by the golden test) show the walk.
TEST(TypeInfoExample, TheLoggedReadTracesEveryWalkerAndAnswersAsWithoutTheSubtree) {
    const std::string out = file_text("tests/golden/read-interface-type-information.out");
    const std::string err = file_text("tests/golden/read-interface-type-information.err");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(file_text("tests/golden/read-interface-state.out"), out);
    ASSERT_GE(err.size(), std::string("exit: 0\n").size());
    EXPECT_EQ("exit: 0\n", err.substr(err.size() - std::string("exit: 0\n").size()));
    for (const std::string &w : walkers())
        EXPECT_NE(std::string::npos, err.find(": TRC: " + w + ":<line> ctx=<ctx>,Start\n")) << w;
    EXPECT_EQ(std::string::npos, err.find("Unsupported tag. Ignoring."));
    const std::string data = file_text("examples/read-interface-type-information.json");
    for (const char *t : {"srp-information", "tunnel-information", "bundle-information", "serial-information",
                          "sonet-pos-information", "tunnel-gre-information", "pseudowire-head-end-information",
                          "cem-information", "gcc-information"})
        EXPECT_NE(std::string::npos, data.find(std::string("\"") + t + "\"")) << t;
}

}  // namespace
