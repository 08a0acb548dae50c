// The interface operational read as a whole tree: the root hands
// "interface-qv" to the interface walk and walks the summaries, briefs, node
// type sets and the brief interface list down to their leaves without
// writing anything; every container of an interface entry is walked down to
// its leaves; get-config walks nothing below the root; failures of any
// subtree end the walk with their status; the when hooks answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "oper_read_support.h"
#include "read/pfi_im_oper.h"
#include "yfwhost/host.h"

using opertest::entry;
using opertest::ifp;
using opertest::kPfi;
using opertest::qv;
using yfwhost::N;
using yfwhost::Spec;

namespace {

// Empty fixture whose only purpose is to group the tests under their own suite name; the session
// `s` and `run()` come from the base.
class Walk : public opertest::OperRead {};

// The numbers add up, 4 = 2 up + 1 down + 1 admin-down. The same four leaves are reused below each
// summary and below its first interface type, and the walker that takes them depends on where they
// stand: letters a and b in the node type sets, c and d in the inventory summary, e and f in the
// top-level summary.
Spec counts() {
    return N("interface-counts", {N("interface-count", "4"), N("up-interface-count", "2"),
                                  N("down-interface-count", "1"), N("admin-down-interface-count", "1")});
}

// Builds a summary under the given tag, so the interface summary and the inventory summary get the
// same content and differ only in the walkers they reach. The three interface-type entries go from
// full to name only to no children at all; the last one makes the walk log the missing keys and
// must not stop it.
Spec summary(const char *tag) {
    return N(tag, {counts(), N("interface-type", {counts(), N("interface-type-name", "IFT_ETHERNET"),
                                                  N("interface-type-description", "GigabitEthernet")}),
                   N("interface-type", {N("interface-type-name", "IFT_LOOPBACK")}), N("interface-type")});
}

// The first entry carries a whole summary, the second only its name, so an entry that lacks its
// other children is walked too.
Spec node_type_sets() {
    return N("node-type-sets", {N("node-type-set", {N("node-name", "0/RP0"), N("type-set-name", "all"),
                                                     summary("interface-summary")}),
                                N("node-type-set", {N("node-name", "0/0")})});
}

// The first brief gets fourteen leaves that all hold the same interface name. The values are of no
// interest to the tests, which look at the traces and at the absence of writes.
Spec briefs() {
    Spec b = N("interface-brief");
    for (const char *t : {"interface-name", "interface", "parent-interface", "type", "state", "actual-state",
                          "line-state", "actual-line-state", "encapsulation", "encapsulation-type-string", "mtu",
                          "sub-interface-mtu-overhead", "l2-transport", "bandwidth"})
        b.kids.push_back(N(t, "Eth0/1/2"));
    // The second brief names an interface that no interface-qv entry of the whole-tree test has,
    // so an entry created from a brief would raise the interface count there.
    return N("interface-briefs", {b, N("interface-brief", {N("interface-name", "Eth0/0/1")})});
}

// The list sits in a container with the same tag as the root, one level further down. Its name has
// the form of a subinterface: if these leaves were taken for an interface-qv entry, Eth0/1/3 or a
// subinterfaces node would turn up in the output.
Spec brief_list() {
    return N("interfaces", {N("interface", {N("interface-name", "Eth0/1/3.10"), N("interface", "Eth0/1/3.10"),
                                            N("state", "im-state-up"), N("line-state", "im-state-up"),
                                            N("description", "brief")})});
}

// Every container of an interface entry, with some leaves each.
Spec full_entry(const char *name) {
    // Two places are built to tell look-alikes apart. Input errors are 3 in the full statistics
    // and 4 in the basic ones that follow, and block-array stands both directly below the L2
    // statistics and inside an element-array. Leaves such as outer-tag 4 and encapsulation-type
    // come after nested containers, so their traces also show that the walk returned to the right
    // level.
    return entry(
        name,
        {N("dampening-information", {N("penalty", "1"), N("half-life", "2")}),
         N("mac-address", {N("address", "00:11:22:33:44:55")}), N("burned-in-address", {N("address", "00:11")}),
         N("carrier-delay", {N("carrier-delay-up", "10"), N("carrier-delay-down", "20")}),
         N("arp-information", {N("arp-timeout", "14400"), N("arp-type-name", "ARPA")}),
         N("ip-information", {N("ip-address", "10.0.0.1"), N("subnet-mask-length", "24")}),
         N("encapsulation-information",
           {N("frame-relay-information", {N("lmidlci", "0")}),
            N("dot1q-information",
              {N("encapsulation-details",
                 {N("stack", {N("outer-tag", "1"), N("second-tag", "2")}),
                  N("service-instance-details",
                    {N("local-traffic-stack", {N("local-traffic-tag", {N("ethertype", "x"), N("vlan-id", "5")})}),
                     N("payload-ethertype", "any"),
                     N("tags-to-match", {N("ethertype", "dot1q"), N("vlan-range", {N("vlan-id-low", "1")}),
                                         N("vlan-range", {N("vlan-id-low", "7")})}),
                     N("pushe", {N("vlan-id", "9")})}),
                  N("dot1ad-dot1q-stack", {N("outer-tag", "3")}), N("outer-tag", "4")})}),
            N("ppp-information", {N("lcp-state", "open"), N("ncp-info-array", {N("ncp-state", "open")}),
                                  N("ncp-info-array", {N("ncp-identifier", "ipcp")})}),
            N("encapsulation-type", "ether")}),
         N("interface-type-information", {N("interface-type-info", "ether")}),
         N("data-rates", {N("input-data-rate", "1"), N("reliability", "255")}),
         N("interface-statistics", {N("stats-type", "full"), N("full-interface-stats", {N("input-errors", "3")}),
                                    N("basic-interface-stats", {N("input-errors", "4")})}),
         N("l2-interface-statistics",
           {N("stats-id", {N("id-type", "x")}), N("stats-type", "y"), N("contents", "z"),
            N("block-array", {N("type", "1")}), N("element-array", {N("key", "k"), N("block-array", {N("data", "d")})})}),
         N("jw-optical", {N("controller", "c")}), N("interface-handle", "h"), N("speed", "1000000"),
         N("description", "all")});
}

// A get of all six children: only interface-qv writes; every walker of the tree traces.
TEST_F(Walk, AGetWalksTheWholeTreeAndPublishesOnlyTheInterfaceList) {
    // interface-qv stands before the node type sets, the briefs and the brief list, so a write or
    // a change of the entry state by one of those would still be visible in the checks below.
    // interface-summary is given twice, first with its counts only and last in full.
    Spec data = N("interfaces", {N("interface-summary", {counts()}), N("interface-qv", {full_entry("Eth0/1/2")}),
                                 node_type_sets(), briefs(), summary("inventory-summary"), brief_list(),
                                 summary("interface-summary")});
    ASSERT_EQ(0u, run(data));
    // Both depths must be back at zero: each level the walk entered, container or list entry, has
    // to be left again.
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ(0u, s->state()->out_list_depth);
    // The data names three different interfaces, Eth0/1/2, Eth0/0/1 and Eth0/1/3.10, but only the
    // first has an interface-qv entry.
    EXPECT_EQ(1u, s->count("/interfaces/interface"));
    EXPECT_EQ(0u, s->count("/interfaces/interface/subinterfaces"));
    EXPECT_STREQ("all", s->value_at(ifp("Eth0/1/2", "/state/description").c_str()));
    // The basic statistics come later in the entry and hold 4, so a 3 here means that they did not
    // overwrite the value from the full statistics.
    EXPECT_STREQ("3", s->value_at(ifp("Eth0/1/2", "/state/counters/in-errors").c_str()));
    // The brief entries leave the entry state of interface-qv alone.
    EXPECT_STREQ("Eth0/1/2", s->state()->cur_ifname);
    // Looks for the parent of the brief list's Eth0/1/3.10, which is the entry that a split of
    // that name would create.
    EXPECT_EQ(nullptr, s->find("/interfaces/interface[name=Eth0/1/3]"));
    // These are walker names without their common prefix. The letter after lvl tells apart walkers
    // whose remaining path words are equal: the counts below an interface type are lvlb in the
    // node type sets, lvld in the inventory summary and lvlf in the top-level summary. A new
    // container in the data above needs its names added here to be checked.
    const char *walkers[] = {
        "lvla_interfaces", "lvla_interfaces_interfaceqv", "lvla_interfaces_interfaceqv_interface",
        "lvla_interfaces_interface_interfacename", "lvla_interfaces_interface_dampeninginformation",
        "lvla_interfaces_dampeninginformation_halflife", "lvla_interfaces_macaddress_address",
        "lvla_interfaces_burnedinaddress_address", "lvla_interfaces_carrierdelay_carrierdelaydown",
        "lvla_interfaces_arpinformation_arptypename", "lvla_interfaces_ipinformation_subnetmasklength",
        "lvla_interfaces_interface_encapsulationinformation",
        "lvla_interfaces_framerelayinformation_lmidlci",
        "lvla_interfaces_encapsulationinformation_dot1qinformation",
        "lvla_interfaces_dot1qinformation_encapsulationdetails", "lvla_interfaces_stack_secondtag",
        "lvla_interfaces_encapsulationdetails_serviceinstancedetails",
        "lvla_interfaces_localtrafficstack_localtraffictag", "lvla_interfaces_localtraffictag_vlanid",
        "lvla_interfaces_serviceinstancedetails_payloadethertype", "lvla_interfaces_tagstomatch_vlanrange",
        "lvla_interfaces_vlanrange_vlanidlow", "lvla_interfaces_pushe_vlanid",
        "lvla_interfaces_dot1addot1qstack_outertag", "lvla_interfaces_encapsulationdetails_outertag",
        "lvla_interfaces_pppinformation_ncpinfoarray", "lvla_interfaces_ncpinfoarray_ncpidentifier",
        "lvla_interfaces_encapsulationinformation_encapsulationtype",
        "lvla_interfaces_interface_interfacetypeinformation", "lvla_interfaces_datarates_reliability",
        "lvla_interfaces_interfacestatistics_statstype", "lvla_interfaces_fullinterfacestats_inputerrors",
        "lvla_interfaces_basicinterfacestats_inputerrors", "lvla_interfaces_l2interfacestatistics_statsid",
        "lvla_interfaces_statsid_idtype", "lvla_interfaces_l2interfacestatistics_contents",
        "lvla_interfaces_blockarray_type", "lvla_interfaces_elementarray_key",
        "lvla_interfaces_elementarray_blockarray", "lvlb_interfaces_blockarray_data",
        "lvla_interfaces_jwoptical_controller", "lvla_interfaces_interface_interfacehandle",
        "lvla_interfaces_interface_speed", "lvla_interfaces_interface_description",
        // node type sets, with the summary of occurrence 1
        "lvla_interfaces_nodetypesets", "lvla_interfaces_nodetypesets_nodetypeset",
        "lvla_interfaces_nodetypeset_nodename", "lvla_interfaces_nodetypeset_typesetname",
        "lvla_interfaces_nodetypeset_interfacesummary", "lvla_interfaces_interfacesummary_interfacecounts",
        "lvla_interfaces_interfacecounts_admindowninterfacecount", "lvla_interfaces_interfacesummary_interfacetype",
        "lvla_interfaces_interfacetype_interfacecounts", "lvlb_interfaces_interfacecounts_upinterfacecount",
        "lvla_interfaces_interfacetype_interfacetypename", "lvla_interfaces_interfacetype_interfacetypedescription",
        // briefs
        "lvla_interfaces_interfacebriefs", "lvla_interfaces_interfacebriefs_interfacebrief",
        "lvla_interfaces_interfacebrief_interfacename", "lvla_interfaces_interfacebrief_linestate",
        "lvla_interfaces_interfacebrief_bandwidth", "lvla_interfaces_interfacebrief_subinterfacemtuoverhead",
        // inventory summary, occurrence 2
        "lvla_interfaces_inventorysummary", "lvla_interfaces_inventorysummary_interfacecounts",
        "lvlc_interfaces_interfacecounts_interfacecount", "lvla_interfaces_inventorysummary_interfacetype",
        "lvlb_interfaces_interfacetype_interfacecounts", "lvld_interfaces_interfacecounts_downinterfacecount",
        "lvlb_interfaces_interfacetype_interfacetypename",
        // the brief interface list
        "lvla_interfaces_interfaces", "lvla_interfaces_interfaces_interface",
        "lvlb_interfaces_interface_interfacename", "lvla_interfaces_interface_interface",
        "lvlb_interfaces_interface_state", "lvlb_interfaces_interface_linestate",
        "lvlb_interfaces_interface_description",
        // the top-level summary, occurrence 3
        "lvla_interfaces_interfacesummary", "lvlb_interfaces_interfacesummary_interfacecounts",
        "lvle_interfaces_interfacecounts_interfacecount", "lvlb_interfaces_interfacesummary_interfacetype",
        "lvlc_interfaces_interfacetype_interfacecounts", "lvlf_interfaces_interfacecounts_upinterfacecount",
        "lvlc_interfaces_interfacetype_interfacetypedescription",
    };
    // The name is streamed into the message because a failing check in a loop would otherwise not
    // tell which walker left no trace.
    for (const char *w : walkers) EXPECT_TRUE(opertest::started(kPfi + w)) << w;
    // The brief list's leaves never reach the handlers of interface-qv.
    for (const auto &n : opertest::started())
        EXPECT_NE(kPfi + "leaf_lvla_interfaces_interface_state", n);
    // The brief entry has a description as well, "brief", so a second write to this path would
    // mean that it had reached the output.
    EXPECT_EQ(1u, hosttest::journal_count("path=/interfaces/interface/state/description"));
}

TEST_F(Walk, TheSubtreesBesideInterfaceQvWriteNothing) {
    // interface-qv is left out on purpose. The briefs and the brief list still carry interface
    // names, so any output or entry state found afterwards can only have come from them.
    Spec data = N("interfaces", {node_type_sets(), briefs(), summary("inventory-summary"), brief_list(),
                                 summary("interface-summary")});
    ASSERT_EQ(0u, run(data));
    EXPECT_TRUE(hosttest::add_paths().empty());
    EXPECT_EQ(0u, s->output_node_count());
    EXPECT_STREQ("", s->state()->cur_ifname);
    // The slot is checked along with the name because an entry could be opened in the output list
    // without its name having been stored.
    EXPECT_EQ(nullptr, s->state()->list_slot);
    // An interface-type entry without children is walked on.
    EXPECT_TRUE(hosttest::log_has(0, "No keys specified with a list node."));
}

TEST_F(Walk, AGetConfigWalksNothingBelowTheRoot) {
    // The fixture's session is not used here: the operation code is given when a session is made,
    // so this test needs one of its own and has to switch tracing on for it.
    yfwhost::Session ses(YFW_MAP_OP_CODE_GET_CONFIG);
    yfwhost::set_lstrace(ses.ctx(), true);
    Spec data = N("interfaces", {N("interface-qv", {entry("Eth0/1/2")}), node_type_sets(), briefs()});
    // Ignoring the children is not an error, so the status is still 0.
    ASSERT_EQ(0u, opertest::read_root(ses, data));
    EXPECT_TRUE(hosttest::add_paths().empty());
    auto st = opertest::started();
    // The assertion stops the test before st[0] is read from an empty list.
    ASSERT_EQ(1u, st.size());
    EXPECT_EQ(kPfi + "lvla_interfaces", st[0]);
    size_t ignored = 0;
    // Traces are logged at the same level as the ignore message, so the texts are searched instead
    // of counting the lines; each match adds 1.
    for (const auto &t : hosttest::log_texts(3)) ignored += t.find("Unsupported tag. Ignoring.") != std::string::npos;
    // One message for each direct child of the root: interface-qv, node-type-sets and
    // interface-briefs. A higher number would mean that the walk had gone below one of them.
    EXPECT_EQ(3u, ignored);
}

// Children of another namespace go to the augments hooks; children of the
// model's own namespace that no row takes are ignored; a tag decides alone.
TEST_F(Walk, ForeignAndUnknownChildrenAreHookedOrIgnored) {
    // Used at two levels, below the root and inside an interface entry, because each level has its
    // own augments hook.
    Spec foreign = N("vendor-extra", "1").with_ns("urn:other");
    // Known tag, other namespace: the walk still takes this as the interface list, and its
    // Eth0/0/1 is expected in the output next to Eth0/1/2.
    Spec foreign_qv = N("interface-qv", {entry("Eth0/0/1")}).with_ns("urn:other");
    // "interface" directly below the root and "mystery" inside the entry are the unknown tags of
    // the model's own namespace. Neither may end the walk, which is why the status is 0 and both
    // interfaces are written.
    Spec data = N("interfaces", {foreign, N("interface", "x"), foreign_qv,
                                 N("interface-qv", {entry("Eth0/1/2", {N("mystery", "1"), foreign})})});
    ASSERT_EQ(0u, run(data));
    // The hook's trace name is the walker prefix with two more underscores in front.
    EXPECT_TRUE(opertest::started("__" + kPfi + "lvla_interfaces_parse_augments"));
    EXPECT_TRUE(opertest::started("__" + kPfi + "lvla_interfaces_interfaceqv_interface_parse_augments"));
    EXPECT_STREQ("Eth0/0/1", s->value_at(ifp("Eth0/0/1", "/name").c_str()));
    EXPECT_STREQ("Eth0/1/2", s->value_at(ifp("Eth0/1/2", "/name").c_str()));
    EXPECT_TRUE(hosttest::log_has(3, "Unsupported tag. Ignoring."));
}

// A malformed subtree ends the walk with its status: what interface-qv wrote
// before stays, what stands after it is not walked.
TEST_F(Walk, MalformedSubtreesEndTheWalk) {
    // qv_first decides whether the valid interface list stands before or after the malformed
    // subtree, and with it whether one interface or none is expected in the output.
    struct Case {
        const char *what;
        Spec bad;
        bool qv_first;
    } cases[] = {
        {"summary after the interfaces", N("interface-summary", {N("interface-counts", {N("interface-count", "1"),
                                                                                         N("")})}),
         true},
        {"node type sets before the interfaces", N("node-type-sets", {N("node-type-set", {N("")})}), false},
        {"brief entry", N("interface-briefs", {N("interface-brief", {N("interface-name", "a")}),
                                               N("interface-brief", {N("")})}),
         true},
    };
    for (const Case &c : cases) {
        // The log has to be emptied for each case, as a message left over from the case before
        // would satisfy the log check at the end of the loop. The new session gives each case an
        // output tree of its own.
        yfwhost::reset_all();
        yfwhost::Session ses(YFW_MAP_OP_CODE_GET);
        Spec bad = c.bad;
        // A node without tag: the builder's empty tag is turned into none below.
        Spec good = N("interface-qv", {entry("Eth0/1/2")});
        Spec data = c.qv_first ? N("interfaces", {good, bad}) : N("interfaces", {bad, good});
        // The tree is only built here and the walker is called by hand further down, since the
        // nodes have to be changed in between.
        yfw_map_node *root = ses.build(opertest::own(data));
        // Strip the empty tags.
        std::vector<yfw_map_node *> stack = {root};
        // Depth-first over the whole tree with an explicit stack. The order of the visits does not
        // matter, because each node is changed on its own.
        while (!stack.empty()) {
            yfw_map_node *n = stack.back();
            stack.pop_back();
            if (n->tag != nullptr && n->tag[0] == '\0') {
                // Pointer and flag are cleared together so that the node is consistently one
                // without a tag. The mask leaves the other flag bits as they were, and the cast is
                // there because the complement is computed as an int.
                n->tag = nullptr;
                n->flags &= static_cast<uint8_t>(~YFW_MAP_NF_TAG);
            }
            // The child array is only read when the flag says that there is one.
            if (n->flags & YFW_MAP_NF_CHILDREN)
                for (uint32_t i = 0; i < n->child_count; ++i) stack.push_back(&n->children[i]);
        }
        // The bad node lies up to three levels below the root, and the status must come up through
        // all of them unchanged. In the brief case it is the second entry that fails, after a good
        // one has been walked.
        EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces(ses.ctx(), root, ses.tree()))
            << c.what;
        EXPECT_EQ(c.qv_first ? 1u : 0u, ses.count("/interfaces/interface")) << c.what;
        // A failing walk has to leave the levels it entered just as a successful one does;
        // otherwise a later read in the same session would start at the wrong depth.
        EXPECT_EQ(0u, ses.hierarchy_depth()) << c.what;
        EXPECT_EQ(0u, ses.state()->out_list_depth) << c.what;
        EXPECT_TRUE(hosttest::log_has(0, "Tag name is not available!")) << c.what;
    }
}

// Only the pointer is taken away, while the child count and the flags stay. The node then
// announces children that it cannot supply, which is an error, unlike a node that has none.
TEST_F(Walk, AChildCountWithoutChildrenFailsBeforeAnythingIsPushed) {
    yfw_map_node *root = s->build(opertest::own(N("interfaces", {N("interface-qv", {entry("Eth0/1/2")})})));
    yfw_map_node *iqv = &root->children[0];
    iqv->children = nullptr;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces(s->ctx(), root, s->tree()));
    EXPECT_TRUE(hosttest::log_has(0, "Failed to get subtrees!"));
    EXPECT_EQ(0u, s->hierarchy_depth());
    // The tree is still broken, yet a different status is expected: the arguments are checked
    // before the children are looked at.
    EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces(s->ctx(), root, nullptr));
}

// With no children the depth is zero at the end in any case, so the journal is asked as well:
// exactly one level was added, the root's own, and it was removed again.
TEST_F(Walk, ATopNodeWithoutChildrenCallsItsHandlerOnly) {
    ASSERT_EQ(0u, run(N("interfaces")));
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_TRUE(hosttest::add_paths().empty());
    EXPECT_EQ(1u, hosttest::journal_count("hierarchy_add"));
}

// The table mixes list, container and leaf walkers with both forms of the augments functions,
// since each checks its arguments itself.
TEST_F(Walk, InnerWalkersAndWrappersCheckTheirArguments) {
    using Fn = uint32_t (*)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);
    const Fn fns[] = {
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces_interfaceqv,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces_interfaceqv_interface,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces_interface_interfacename,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces_interface_interfacestatistics,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces_fullinterfacestats_packetsreceived,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces_interface_interfacetypeinformation,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces_nodetypeset_nodename,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces_interfacebrief_linestate,
        ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces_parse_augments,
        __ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces_interfaceqv_interface_parse_augments,
    };
    // One node serves all of the functions although its tag fits only one of them; the calls have
    // to fail before the tag matters.
    yfw_map_node *n = s->node("interface-name", "Eth0/1/2");
    for (Fn f : fns) {
        EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, f(s->ctx(), n, nullptr));
        EXPECT_EQ(YFW_MAP_ERR_INVALID_ARGS, f(s->ctx(), nullptr, s->tree()));
    }
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_TRUE(hosttest::add_paths().empty());
    // An empty journal shows that no node was even inspected during the twenty calls.
    EXPECT_TRUE(hosttest::journal_lines("get_node_info").empty());
}

// Outside a get the interface list is not entered even when its walker is called.
TEST_F(Walk, TheInterfaceListIsWalkedOnlyInAGet) {
    // The root walker already stops in a get-config, so the list walker is called directly to show
    // that it makes the same check itself. It reports success and ignores both entries, hence the
    // count of 2.
    yfwhost::Session ses(YFW_MAP_OP_CODE_GET_CONFIG);
    yfw_map_node *iqv = ses.build(opertest::own(N("interface-qv", {entry("Eth0/1/2"), entry("Eth0/0/1")})));
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces_interfaceqv(ses.ctx(), iqv, ses.tree()));
    EXPECT_TRUE(hosttest::journal_lines("get_node_info").empty());
    EXPECT_TRUE(hosttest::add_paths().empty());
    size_t ignored = 0;
    for (const auto &t : hosttest::log_texts(3)) ignored += t.find("Unsupported tag. Ignoring.") != std::string::npos;
    EXPECT_EQ(2u, ignored);
}

// ---------------------------------------------------------------- when hooks

uint32_t (*const kWhenHooks[])(yfw_map_ctx *, yfw_map_node *) = {
    ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_encapsulationinformation_framerelayinformation_handle_when,
    ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_encapsulationinformation_dot1qinformation_handle_when,
    ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_encapsulationdetails_stack_handle_when,
    ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_encapsulationdetails_serviceinstancedetails_handle_when,
    ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_encapsulationdetails_dot1addot1qstack_handle_when,
    ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_encapsulationinformation_pppinformation_handle_when,
    ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_srpinformation_handle_when,
    ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_tunnelinformation_handle_when,
    ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_bundleinformation_handle_when,
    ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_serialinformation_handle_when,
    ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_sonetposinformation_handle_when,
    ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_tunnelgreinformation_handle_when,
    ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_pseudowireheadendinformation_handle_when,
    ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_ceminformation_handle_when,
    ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_gccinformation_handle_when,
    ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacestatistics_fullinterfacestats_handle_when,
    ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacestatistics_basicinterfacestats_handle_when,
};

// The hooks do not evaluate a condition here: without a node they answer 1 and log why, and with a
// node they answer 0, whatever its tag is.
TEST_F(Walk, WhenHooksAnswerOnlyWhetherANodeWasGiven) {
    // The loop cannot notice a hook that is missing from the table, so the number is pinned. A
    // when hook added to the table has to be counted here too.
    ASSERT_EQ(17u, sizeof kWhenHooks / sizeof kWhenHooks[0]);
    yfw_map_node *n = s->node("anything");
    for (auto hook : kWhenHooks) {
        // Reset for each hook, so that exactly its own three traces are found; tracing is then
        // switched on again for the session.
        yfwhost::reset_all();
        yfwhost::set_lstrace(s->ctx(), true);
        EXPECT_EQ(1u, hook(s->ctx(), nullptr));
        // The texts are taken before the second call, whose own traces would otherwise be counted
        // as well.
        const auto traces = hosttest::log_texts(3);
        // An assertion and not an expectation, because the three elements are indexed right below.
        ASSERT_EQ(3u, traces.size());
        EXPECT_NE(std::string::npos, traces[0].find(",Start"));
        EXPECT_NE(std::string::npos, traces[1].find(",No valid input to validate when statement "));
        EXPECT_NE(std::string::npos, traces[2].find(",End"));
        EXPECT_EQ(0u, hook(s->ctx(), n));
        EXPECT_TRUE(hosttest::log_texts(0).empty());
    }
}

}  // namespace
