// openconfig-lacp, edit direction, through the exported root: whole edits
// and read filters of "/lacp" become the native interface-configuration,
// bundle-manager configuration and bundle-manager operational paths.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "edit_support.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/openconfig_lacp_edit.h"
#include "yfwhost/host.h"

using namespace yfwhost;
using namespace ocifedittest;

namespace {

// Builds small openconfig-lacp request trees, walks each one from the exported root and compares
// the native adds it makes with an expected list. The spec helpers put a request into the LACP
// namespace; the path helpers spell out what a full expansion of config, state or a member asks
// for. A test calls start with the operation (0 and 10 read, 1 and 2 edit), which also empties the
// record of adds, then run, then looks at the status, the adds, the messages or the request tree.
// Lists are compared in order: the entry, its keys, then its settings.
constexpr const char *IFMGR = OCIF_NS_IFMGR_CFG;
constexpr const char *BDLCFG = OCIF_NS_BUNDLEMGR_CFG;
constexpr const char *BDLOPER = OCIF_NS_BUNDLEMGR_OPER;
const char *IC = "/interface-configurations/interface-configuration";
const std::string ICP = "/interface-configurations/interface-configuration/";
const std::string MEMBER = "/lacp-bundles/bundles/bundle/members/member";

std::string ic(const char *leaf) { return ICP + leaf; }
std::string mb(const char *leaf) { return MEMBER + "/" + leaf; }

// The namespace is given to the whole spec, children included, so a subtree built with plain N may
// be passed too. Wrapping a spec that has already been through L changes nothing.
Spec L(Spec s) { return hosttest::all_in_namespace(std::move(s), OCIF_NS_OC_LACP); }
Spec L(const std::string &tag, std::initializer_list<Spec> kids = {}) { return L(N(tag, kids)); }
Spec L(const std::string &tag, const char *value) { return L(N(tag, value)); }

// The name is the entry's first child and the extra containers follow in the order given. Tests
// depend on these positions: in the spec, kids[0].kids[0] is the interface and kids[1] below it is
// the first container passed; the request tree has the same indexes under children.
Spec lacp_interface(const char *name, std::initializer_list<Spec> rest = {}) {
    Spec e = L("interface", {L("name", name)});
    for (const Spec &k : rest) e.kids.push_back(L(k));
    return L("lacp", {L("interfaces", {e})});
}

// The native paths of an LACP interface's config (or state) leaves: bare in
// a read, deletions carrying node in a deletion.  The name adds nothing in
// either (the key handler keys the entry).
std::vector<std::string> bare_settings(const char *node = nullptr) {
    std::vector<std::string> v;
    // This is the order of the expansion, period before mode. Leaves that a request names itself
    // come in the request's order instead, which is why an edit giving lacp-mode and then interval
    // writes mode first.
    for (const std::string &l : std::vector<std::string>{
             add_line(ic("lacp/period").c_str(), BDLCFG, nullptr, node, 0, 1),
            add_line(ic("lacp/mode").c_str(), BDLCFG, nullptr, node, 0, 1),
            add_line(ic("lacp/system-mac").c_str(), BDLCFG, nullptr, node, 0, 1),
             add_line(ic("lacp/system-priority").c_str(), BDLCFG, nullptr, node, 0, 1)})
        v.push_back(l);
    return v;
}

// The bare paths a member's state expansion asks for, in schema order.
std::vector<std::string> member_state_paths() {
    // The list comes to 16 paths: 1 for the member's name, 6 for the port state and 9 from the
    // loop below.
    std::vector<std::string> v = {mb("member-interface")};
    // Several published flags, activity and timeout among them, are read from the one native port
    // state. Each flag makes its own add and repeats are not merged, so the path has to appear six
    // times.
    for (int i = 0; i < 6; ++i) v.push_back(mb("link-data/actor-port-state"));
    // illegal-packets-received stands twice because two published counters, lacp-unknown-errors
    // and lacp-errors, both ask for it.
    for (const char *p : {"mac-address/address", "link-data/actor-operational-key",
                          "link-data/partner-system-mac-address", "link-data/partner-operational-key",
                          "counters/lacpd-us-received", "counters/lacpd-us-transmitted",
                          "counters/excess-lacpd-us-received", "counters/illegal-packets-received",
                          "counters/illegal-packets-received"})
        v.push_back(mb(p));
    return v;
}

// When b is written as a braced list, T is deduced from a alone, so callers need not name the
// vector type. b must be a different vector from a, since insert may not read from the vector it
// is growing.
template <typename T>
void append(std::vector<T> &a, const std::vector<T> &b) {
    a.insert(a.end(), b.begin(), b.end());
}

class LacpWalk : public EditWalkTest {
protected:
    // Entering at the root means that a request passes the list, key and container handling before
    // a leaf is reached. The result is the status of the walk, 0 for success.
    uint32_t run(const Spec &req) { return walk(ymap_oq_ocif_openconfiglacp_lvla_lacp, req); }
};

// ====================================================================== edits

TEST_F(LacpWalk, EditOfAVirtualBundleWritesKeysAndConvertedSettings) {
    start(1);
    EXPECT_EQ(run(lacp_interface("Bundle-Ether5", {L("config", {L("name", "Bundle-Ether5"), L("lacp-mode", "ACTIVE"),
                                                                L("interval", "FAST"),
                                                                L("system-id-mac", "00:11:22:33:44:55"),
                                                                L("system-priority", "7")})})),
              0u);
    // Nine adds. The first four come from the entry and its key, and the entry itself carries no
    // request node. config/name then gives interface-name a second time, and the four settings
    // follow in request order, with ACTIVE turned into active and FAST into the value true.
    EXPECT_EQ(adds(), (std::vector<std::string>{
                          add_line(IC, IFMGR, nullptr, nullptr, 1),
                          add_line(ic("interface-name").c_str(), IFMGR, "Bundle-Ether5", "name"),
                          add_line(ic("active").c_str(), IFMGR, "act", "name"),
                          add_line(ic("interface-virtual").c_str(), IFMGR, nullptr, "name"),
                          add_line(ic("interface-name").c_str(), IFMGR, "Bundle-Ether5", "name"),
                          add_line(ic("lacp/mode").c_str(), BDLCFG, "active", "lacp-mode", 0, 1),
                          add_line(ic("lacp/period").c_str(), BDLCFG, "true", "interval", 0, 1),
                          add_line(ic("lacp/system-mac").c_str(), BDLCFG, "00:11:22:33:44:55", "system-id-mac", 0, 1),
                          add_line(ic("lacp/system-priority").c_str(), BDLCFG, "7", "system-priority", 0, 1),
                      }));
    EXPECT_TRUE(hosttest::journal_has("check_oc_leafref"));
    // No node of this request carries an operation, so none may be left in the context after the
    // walk.
    EXPECT_EQ(ctx()->last_list_op, 0u);
    expect_clean();
}

// The key handler leaves out interface-virtual for Eth0/1/2. For a Bundle-Ether name it would
// stand between active and the settings, making five paths instead of four.
TEST_F(LacpWalk, PhysicalInterfaceIsNotMarkedVirtual) {
    start(2);
    EXPECT_EQ(run(lacp_interface("Eth0/1/2", {L("config", {L("system-priority", "9")})})), 0u);
    EXPECT_EQ(paths(), (std::vector<std::string>{IC, ic("interface-name"), ic("active"), ic("lacp/system-priority")}));
}

// FAST is held natively as a period of true and SLOW as no period at all, so setting SLOW has to
// become a removal.
TEST_F(LacpWalk, SlowIntervalRemovesTheNativePeriod) {
    start(2);
    EXPECT_EQ(run(lacp_interface("Bundle-Ether1", {L("config", {L("interval", "SLOW")})})), 0u);
    // The walk marks the request node itself: interval goes in without an operation and comes out
    // with REMOVE.
    yfw_map_node *ivl = Session::child(Session::child(&root->children[0].children[0], "config"), "interval");
    ASSERT_NE(ivl, nullptr);
    EXPECT_EQ(ivl->op, YFW_MAP_OP_REMOVE);
    // Path, value and node tag are the same as for FAST. Only the operation on the carried node
    // tells a removal from a write, so this check means little without the one on the node and the
    // one on the dump.
    EXPECT_EQ(adds().back(), add_line(ic("lacp/period").c_str(), BDLCFG, "true", "interval", 0, 1));
    EXPECT_NE(s->dump().find("period = true [remove]"), std::string::npos) << s->dump();
}

// A refusal ends the walk at the node that caused it, but the adds already made stay on record, so
// adds_before tells how far the walk came. 0 means that nothing was opened, 1 that the native
// entry was, 3 that its two keys followed, and 4 that one setting was written as well.
TEST_F(LacpWalk, EditRefusals) {
    // Enumeration values are compared with their case: interval fast is refused where FAST is
    // accepted. Two keys are refused before the native entry is opened, a deleted key only
    // afterwards, hence 0 and 1 adds.
    struct Case {
        const char *name;
        uint32_t op_code;
        Spec req;
        uint32_t status;
        // Null leaves the recorded subject unchecked; it does not claim that none was set.
        const char *subject;
        size_t adds_before;  // adds made before the refusal
    } cases[] = {
        {"mode outside the enumeration", 2, lacp_interface("Eth0/1/2", {L("config", {L("lacp-mode", "ON")})}),
         YFW_MAP_ERR_UNSUPPORTED, nullptr, 3},
        {"interval outside the enumeration", 2, lacp_interface("Eth0/1/2", {L("config", {L("interval", "fast")})}),
         YFW_MAP_ERR_UNSUPPORTED, nullptr, 3},
        {"state in an edit", 2, lacp_interface("Eth0/1/2", {L("state")}), YFW_MAP_ERR_UNSUPPORTED, "state", 3},
        {"members in an edit", 2, lacp_interface("Eth0/1/2", {L("members")}), YFW_MAP_ERR_UNSUPPORTED, "members", 3},
        {"unknown config leaf", 2,
         lacp_interface("Eth0/1/2", {L("config", {L("system-priority", "1"), L("x", "1")})}), YFW_MAP_ERR_UNSUPPORTED,
         "x", 4},
        {"entry without keys", 1, L("lacp", {L("interfaces", {L("interface")})}), YFW_MAP_ERR_NO_SUBTREE, nullptr, 0},
        {"two keys", 2,
         L("lacp", {L("interfaces", {L("interface", {L("name", "Eth0/1/2"), L("name", "Eth0/1/3")})})}),
         YFW_MAP_ERR_LIST_KEY, "name", 0},
        {"deleted key", 2,
         L("lacp", {L("interfaces", {L("interface", {L("name", "Eth0/1/2").with_op(3), L("config")})})}),
         YFW_MAP_ERR_KEY_DELETE, nullptr, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.op_code);
        EXPECT_EQ(run(c.req), c.status);
        EXPECT_EQ(adds().size(), c.adds_before);
        if (c.subject != nullptr) {
            EXPECT_STREQ(st()->error_subject, c.subject);
        }
        expect_clean();
    }
}

// ====================================================================== deletions and replace

TEST_F(LacpWalk, DeletionOfAKeysOnlyEntryDeletesEveryConfigLeaf) {
    start(2);
    Spec req = lacp_interface("Eth0/1/3");
    // The operation sits on the interface entry. As the entry holds nothing but its key, the walk
    // expands it to the four config leaves.
    req.kids[0].kids[0].op = 3;
    EXPECT_EQ(run(req), 0u);
    // The key itself is not deleted: its handler names the entry as in an edit.
    std::vector<std::string> want = {add_line(IC, IFMGR, nullptr, "interface", 1),
                                     add_line(ic("interface-name").c_str(), IFMGR, "Eth0/1/3", "name"),
                                     add_line(ic("active").c_str(), IFMGR, "act", "name")};
    // Each expanded leaf goes out without a value and carries the interface node, the one on which
    // the deletion is marked.
    append(want, bare_settings("interface"));
    EXPECT_EQ(adds(), want);
    EXPECT_EQ(root->children[0].children[0].op, YFW_MAP_OP_REMOVE);
    expect_clean();
}

// The four settings are deleted before interval is written. In the other order the deletion of
// period would take away the value just added.
TEST_F(LacpWalk, ReplaceOfConfigDeletesThenWrites) {
    start(2);
    Spec req = lacp_interface("Bundle-Ether1", {L("config", {L("interval", "FAST")})});
    // kids[1] is config, behind the name key. The operation is on the container alone, so interval
    // below it is an ordinary write.
    req.kids[0].kids[0].kids[1].op = 1;
    EXPECT_EQ(run(req), 0u);
    std::vector<std::string> want = {add_line(IC, IFMGR, nullptr, nullptr, 1),
                                     add_line(ic("interface-name").c_str(), IFMGR, "Bundle-Ether1", "name"),
                                     add_line(ic("active").c_str(), IFMGR, "act", "name"),
                                     add_line(ic("interface-virtual").c_str(), IFMGR, nullptr, "name")};
    append(want, bare_settings("config"));
    want.push_back(add_line(ic("lacp/period").c_str(), BDLCFG, "true", "interval", 0, 1));
    EXPECT_EQ(adds(), want);
    expect_clean();
}

// ====================================================================== reads

TEST_F(LacpWalk, GetConfigOfTheInterfacesAsksForEveryConfiguredLeaf) {
    start(0);
    EXPECT_EQ(run(L("lacp", {L("interfaces")})), 0u);
    // Seven adds, and none carries a request node because this is a read. With no interface named,
    // interface-name goes out without a value, while active keeps its fixed value act.
    std::vector<std::string> want = {add_line(IC, IFMGR, nullptr, nullptr, 1),
                                     add_line(ic("interface-name").c_str(), IFMGR, nullptr, nullptr),
                                     add_line(ic("active").c_str(), IFMGR, "act", nullptr)};
    append(want, bare_settings());
    EXPECT_EQ(adds(), want);
    // The missing key is logged but does not fail a read. When such an entry is deleted, the same
    // message comes with a refusal.
    EXPECT_EQ(error_count("No keys specified with a list node."), 1u);
    expect_clean();
}

// Converted leaves are asked for bare: a published mode is no native content match.
TEST_F(LacpWalk, ContentMatchOnAConvertedLeafAsksForItBare) {
    start(0);
    EXPECT_EQ(run(lacp_interface("Bundle-Ether1", {L("config", {L("lacp-mode", "ACTIVE")})})), 0u);
    // Eight adds: mode is asked for once for the content match and once more in the expansion. A
    // config holding nothing but content matches selects no leaf, so the whole container is wanted
    // in the answer.
    std::vector<std::string> want = {add_line(IC, IFMGR, nullptr, nullptr, 1),
                                     add_line(ic("interface-name").c_str(), IFMGR, "Bundle-Ether1", nullptr),
                                     add_line(ic("active").c_str(), IFMGR, "act", nullptr),
                                     add_line(ic("lacp/mode").c_str(), BDLCFG, nullptr, nullptr, 0, 1)};
    append(want, bare_settings());  // the config held content matches only
    EXPECT_EQ(adds(), want);
    // The unconverted leaves keep their content match.
    start(0);
    // lacp-mode without a value is a selection, so config is not expanded this time: three adds
    // for the entry and one for each named leaf make five.
    EXPECT_EQ(run(lacp_interface("Bundle-Ether1", {L("config", {L("system-priority", "5"), L("lacp-mode")})})), 0u);
    EXPECT_EQ(adds().size(), 5u);
    EXPECT_TRUE(hosttest::journal_has(add_line(ic("lacp/system-priority").c_str(), BDLCFG, "5", nullptr, 0, 1)));
    // A filter keyed by its name keeps the key through the expansion of its config.
    start(0);
    EXPECT_EQ(run(lacp_interface("Bundle-Ether1", {L("config", {L("lacp-mode", "ACTIVE")})})), 0u);
    EXPECT_STREQ(s->value_at("/interface-configurations/interface-configuration/interface-name"), "Bundle-Ether1");
}

TEST_F(LacpWalk, GetOfANamedEntryExpandsConfigStateAndMembers) {
    start(10);
    EXPECT_EQ(run(lacp_interface("Bundle-Ether1")), 0u);
    std::vector<std::string> want = {IC, ic("interface-name"), ic("active")};
    // One pass is for config and one for state, which read the same four native leaves. With 3
    // paths for the entry, 1 for the member entry and 16 for the member, the read comes to 28.
    for (int pass = 0; pass < 2; ++pass) append(want, {ic("lacp/period"), ic("lacp/mode"), ic("lacp/system-mac"),
                                                       ic("lacp/system-priority")});
    want.push_back(MEMBER);
    append(want, member_state_paths());
    EXPECT_EQ(paths(), want);
    expect_clean();
}

// Operation 0 reads configuration. Starting from a bare lacp, the expansion passes over state and
// members without an error, and the global system-priority comes before the interface list.
TEST_F(LacpWalk, GetConfigOfTheEmptyRootSkipsStateAndMembers) {
    start(0);
    EXPECT_EQ(run(L("lacp")), 0u);
    EXPECT_EQ(paths(), (std::vector<std::string>{"/lacp/system-priority", IC, ic("interface-name"), ic("active"),
                                                 ic("lacp/period"), ic("lacp/mode"), ic("lacp/system-mac"),
                                                 ic("lacp/system-priority")}));
}

// ====================================================================== members

TEST_F(LacpWalk, MemberFilters) {
    struct Case {
        const char *name;
        Spec members;
        uint32_t status;
        // An unmapped leaf ends the walk where it stands: of lacp-in-pkts, lacp-tx-errors and
        // lacp-errors only the first gives a path, and the third is not reached. The closing
        // interface line is expected only where the walk succeeds.
        std::vector<std::string> paths;  // after the entry's three paths
    } cases[] = {
        {"empty members", L("members"), 0, {}},
        {"childless member", L("members", {L("member")}), 0, {}},
        {"member with an empty state", L("members", {L("member", {L("state")})}), 0, {}},  // + key completion
        // The member key has no native counterpart: the leaf default ends the walk.
        {"member named by its key", L("members", {L("member", {L("interface", "Eth0/1/2"), L("state")})}),
         YFW_MAP_UNMAPPED_LEAF, {MEMBER}},
        {"one selected state leaf", L("members", {L("member", {L("state", {L("activity")})})}), 0,
         {MEMBER, mb("link-data/actor-port-state"), "interface"}},
        {"unmapped counter", L("members", {L("member", {L("state", {L("counters", {L("lacp-in-pkts"),
                                                                                   L("lacp-tx-errors"),
                                                                                   L("lacp-errors")})})})}),
         YFW_MAP_UNMAPPED_LEAF, {MEMBER, mb("counters/lacpd-us-received")}},
        {"two counters on one native leaf",
         L("members", {L("member", {L("state", {L("counters", {L("lacp-unknown-errors"), L("lacp-errors")})})})}), 0,
         {MEMBER, mb("counters/illegal-packets-received"), mb("counters/illegal-packets-received"), "interface"}},
        {"unknown state leaf", L("members", {L("member", {L("state", {L("activity"), L("bogus")})})}),
         YFW_MAP_ERR_UNSUPPORTED, {MEMBER, mb("link-data/actor-port-state")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(10);
        EXPECT_EQ(run(lacp_interface("Bundle-Ether1", {c.members})), c.status);
        std::vector<std::string> want = {IC, ic("interface-name"), ic("active")};
        std::vector<std::string> expect = c.paths;
        // A case with status 0 and no paths stands for the full expansion of a member, which is
        // filled in here to keep the table short.
        if (c.status == 0 && expect.empty()) {
            expect.push_back(MEMBER);
            append(expect, member_state_paths());
            // A member entry naming children but no key gets its key for the answer.
            if (std::string(c.name) == "member with an empty state") expect.push_back("interface");
        }
        append(want, expect);
        EXPECT_EQ(paths(), want);
        expect_clean();
    }
}

// A port-state flag is a bit of the native actor port state: its content
// match asks for the port state bare, then the state container expands.
// Unconverted leaves keep their value.
TEST_F(LacpWalk, MemberStateContentMatchExpands) {
    start(10);
    EXPECT_EQ(run(lacp_interface("Bundle-Ether1", {L("members", {L("member", {L("state", {L("activity", "ACTIVE")})})})})),
              0u);
    auto a = adds();
    // Guards the index used next: 0 to 2 belong to the interface entry, 3 is the member entry and
    // 4 the first leaf the filter names.
    ASSERT_GE(a.size(), 5u);
    EXPECT_EQ(a[4], add_line(mb("link-data/actor-port-state").c_str(), BDLOPER, nullptr, nullptr));
    std::vector<std::string> want = {IC, ic("interface-name"), ic("active"), MEMBER, mb("link-data/actor-port-state")};
    append(want, member_state_paths());
    want.push_back("interface");  // the key named for the answer
    EXPECT_EQ(paths(), want);
    // The member entry named children but no key: the walk names the key for the answer.
    yfw_map_node *member = &root->children[0].children[0].children[1].children[0];
    yfw_map_node *key = Session::child(member, "interface");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->is_key, 1u);

    start(10);
    EXPECT_EQ(run(lacp_interface("Bundle-Ether1",
                                 {L("members", {L("member", {L("state", {L("oper-key", "7"), L("timeout", "SHORT"),
                                                                         L("partner-id", "00:01")})})})})),
              0u);
    a = adds();
    ASSERT_GE(a.size(), 7u);
    // 7 and 00:01 are passed on to the native leaves as they are. timeout, between them, is one
    // flag of the port state, so SHORT is dropped and the path goes out bare.
    EXPECT_EQ(a[4], add_line(mb("link-data/actor-operational-key").c_str(), BDLOPER, "7", nullptr));
    EXPECT_EQ(a[5], add_line(mb("link-data/actor-port-state").c_str(), BDLOPER, nullptr, nullptr));
    EXPECT_EQ(a[6], add_line(mb("link-data/partner-system-mac-address").c_str(), BDLOPER, "00:01", nullptr));
}

// A member's key is not checked: no message for a childless member, no
// key-count, empty-key or deleted-key refusal; the key's own answer (no native
// counterpart) is what a filter naming it gets.
TEST_F(LacpWalk, MemberKeysAreNotChecked) {
    struct Case {
        const char *name;
        Spec member;
        uint32_t status;
        size_t paths;  // after the entry's three
    } cases[] = {
        {"childless member", L("member"), 0, 1 + member_state_paths().size()},
        {"two keys", L("member", {L("interface", "Eth0/1/2"), L("interface", "Eth0/1/3")}), YFW_MAP_UNMAPPED_LEAF, 1},
        {"key without value", L("member", {L("interface")}), YFW_MAP_UNMAPPED_LEAF, 1},
        {"deleted key", L("member", {L("interface", "Eth0/1/2").with_op(3)}), YFW_MAP_UNMAPPED_LEAF, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(10);
        EXPECT_EQ(run(lacp_interface("Eth0/1/2", {L("members", {c.member})})), c.status);
        // For the childless member this is 3 + 1 + 16 = 20 paths. The other three cases end at the
        // key leaf, with the member entry as the fourth and last path.
        EXPECT_EQ(paths().size(), 3 + c.paths);
        EXPECT_EQ(paths()[3], MEMBER);
        EXPECT_TRUE(hosttest::log_texts(0).empty());
        yfw_map_node *member = &root->children[0].children[0].children[1].children[0];
        // Applies where the request named the key: although the leaf is answered as unmapped, its
        // node must still have been marked as a key leaf.
        if (yfw_map_node *key = Session::child(member, "interface")) {
            EXPECT_EQ(key->is_key, 1u);
            EXPECT_EQ(key->schema_kind, YFW_MAP_KIND_LEAF);
        }
        expect_clean();
    }
}

// A deletion that names no LACP interface would reach the native side without
// key: refused in every edit, while a read of the same entry expands.
TEST_F(LacpWalk, KeylessDeletionOfAnInterfaceIsRefused) {
    start(2);
    Spec req = L("lacp", {L("interfaces", {L("interface")})});
    req.kids[0].kids[0].op = 3;
    EXPECT_EQ(run(req), YFW_MAP_ERR_NO_SUBTREE);
    EXPECT_TRUE(adds().empty());
    EXPECT_EQ(error_count("No keys specified with a list node."), 2u);
    expect_clean();
    start(0);
    EXPECT_EQ(run(L("lacp", {L("interfaces", {L("interface")})})), 0u);
    // Three adds for the entry and four for its config: in a read, an entry without children asks
    // for the config of every interface.
    EXPECT_EQ(adds().size(), 7u);
}

// The config name is the native entry's interface-name: the LACP settings
// that follow it stay in the one native entry of the interface.
TEST_F(LacpWalk, ConfigNameKeepsTheSettingsInTheInterfaceEntry) {
    start(1);
    EXPECT_EQ(run(lacp_interface("Eth0/1/2", {L("config", {L("name", "Eth0/1/2"), L("lacp-mode", "PASSIVE")})})), 0u);
    // config/name adds interface-name a second time, and that add must land in the entry the key
    // opened. A count of 2 would mean that the settings had gone to a second entry.
    EXPECT_EQ(s->count("/interface-configurations/interface-configuration"), 1u) << s->dump();
    EXPECT_STREQ(s->value_at("/interface-configurations/interface-configuration[interface-name=Eth0/1/2]/lacp/mode"),
                 "passive");
    // Deleting the LACP config removes the LACP settings, not the interface.
    start(2);
    Spec req = lacp_interface("Eth0/1/2", {L("config")});
    // The operation is on config, so only the four settings carry its node. The entry goes out
    // without a request node and its two keys carry name, which keeps the deletion away from the
    // interface.
    req.kids[0].kids[0].kids[1].op = 3;
    EXPECT_EQ(run(req), 0u);
    std::vector<std::string> want = {add_line(IC, IFMGR, nullptr, nullptr, 1),
                                     add_line(ic("interface-name").c_str(), IFMGR, "Eth0/1/2", "name"),
                                     add_line(ic("active").c_str(), IFMGR, "act", "name")};
    append(want, bare_settings("config"));
    EXPECT_EQ(adds(), want);
}

TEST_F(LacpWalk, MembersAreStateOnly) {
    start(0);
    // Naming members outright in a configuration read is an error, whereas the expansion of a bare
    // lacp leaves them out silently. The three adds were made for the entry before members was
    // reached.
    EXPECT_EQ(run(lacp_interface("Bundle-Ether1", {L("members")})), YFW_MAP_ERR_UNSUPPORTED);
    EXPECT_STREQ(st()->error_subject, "members");
    EXPECT_EQ(adds().size(), 3u);
}

}  // namespace
