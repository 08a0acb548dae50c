// Every failure of the library names its subject (the request state's
// error_subject, util/request.h has the rule):
// - each failure path of the engines, the generated bodies and the
//   hand-written handlers, one row of a table, names what it concerns, and
//   leaves a subject named before it as it found it (the first failure's
//   subject stands);
// - over the inputs the project keeps and makes (the fuzz targets' seeds and
//   kept findings, seeds with bytes changed, and fixed pseudo-random
//   inputs), each walk that answers a failure leaves a subject that is not
//   empty;
// - every failure that ocifmap prints for the golden cases, and for each
//   example under each operation code, names one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "checks.h"
#include "edit/oc_interfaces.h"
#include "host_fixture.h"
#include "ocifmap_run.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/openconfig_if_aggregate_edit.h"
#include "ocifmgr/openconfig_interfaces_edit.h"
#include "ocifmgr/openconfig_lacp_edit.h"
#include "ocifmgr/yfw_types.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_oclacp_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_infra_statsd_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "read/cfg_read.h"
#include "targets.h"
#include "tree_decoder.h"
#include "yfwhost/host.h"

// Exported for callers outside the library; no header declares them.
extern "C" uint32_t ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregation_config_lacpmode(yfw_map_ctx *,
                                                                                             yfw_map_node *,
                                                                                             yfw_map_datatree *);
// C linkage carries no parameter types, so neither compiler nor linker notices when this
// declaration and the definition drift apart. A change of the handler's parameters has to be made
// here by hand.
extern "C" uint32_t ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregation_config_interval(yfw_map_ctx *,
                                                                                             yfw_map_node *,
                                                                                             yfw_map_datatree *);

namespace fs = std::filesystem;

namespace {

using ocifmaptest::files_in;

const fs::path kFuzzDir = fs::path(OCIFMGR_SOURCE_DIR) / "fuzz";

// Going from char to uint8_t keeps the bit pattern: where char is signed, a byte read as -1
// becomes 255. The string holds zero bytes too, so its length and not a terminator decides where
// the input ends.
std::vector<uint8_t> bytes_of(const fs::path &p) {
    const std::string text = ocifmaptest::slurp(p.string());
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The statuses a walk of the library fails with: the fuzz targets' list.
using ocif_fuzz::is_failure;

// ---------------------------------------------------------------- the failure paths, one row each

using yfwhost::N;
using yfwhost::Spec;
using Walker = uint32_t (*)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);

const std::string kOcIf = OCIF_NS_OC_INTERFACES;
const std::string kOcLacp = OCIF_NS_OC_LACP;
const std::string kOcAgg = OCIF_NS_OC_AGGREGATE;
// A namespace for rows that need a child or an identity of some other module. The namespace
// decides the expected status: an unknown tag in the module's own namespace expects
// YFW_MAP_ERR_UNSUPPORTED, an unknown tag in this one YFW_MAP_ERR_AUGMENT.
const std::string kForeign = "urn:test:foreign";
const std::string kIfmgr = OCIF_NS_IFMGR_CFG;
const std::string kPfi = OCIF_NS_PFI_IM_OPER;

// A name of n characters without digits (no mtu owner fits it).
std::string long_name(size_t n) { return std::string(n, 'E'); }

// One request of a path: the session and what a row does to it before its call.
struct Req {
    // A reference, so a Req must not outlive its session. Rows build their trees and change the
    // request state through the same session that the test afterwards asks for error_subject.
    yfwhost::Session &s;
    yfw_map_ctx *ctx() { return s.ctx(); }
    yfw_map_datatree *tree() { return s.tree(); }
    yfw_map_node *build(const Spec &spec, const std::string &ns) { return s.build(hosttest::in_namespace(spec, ns)); }
    // The node's children flag and count stay, its array goes: "a child count without children".
    static yfw_map_node *no_array(yfw_map_node *n) {
        n->children = nullptr;
        return n;
    }
    // The first child tagged tag loses its tag.
    static yfw_map_node *untag(yfw_map_node *n, const char *tag) {
        // The parent is given back, not the child, so a row can nest the call in a handler's
        // argument. A tag that no child has changes nothing, and the handler then gets the
        // well-formed tree. The cast is there because ~ works on int and the result has to go back
        // into the flag byte.
        yfw_map_node *c = yfwhost::Session::child(n, tag);
        if (c != nullptr) c->flags &= static_cast<uint8_t>(~YFW_MAP_NF_TAG);
        return n;
    }
    // Clearing the whole buffer first means a shorter name leaves no tail of a longer one, and
    // copying at most size - 1 bytes leaves the last zero in place as terminator. A name that does
    // not fit is cut without notice. The rows that expect long_name(70) back as the subject
    // therefore need a buffer of at least 71 bytes.
    void ifname(const std::string &name) {
        std::memset(s.state()->cur_ifname, 0, sizeof s.state()->cur_ifname);
        std::strncpy(s.state()->cur_ifname, name.c_str(), sizeof s.state()->cur_ifname - 1);
    }
};

// One row of the table. The test opens a session with op_code, calls run on it, and compares the
// returned status and the state's error_subject for equality. It calls run twice, each time after
// a full reset and on a new session, so run has to set up what it needs, armed faults included, on
// each call and must not rely on anything left from the first.
struct Path {
    const char *where;  // the function and the condition that fails it
    uint32_t op_code;
    std::function<uint32_t(Req &)> run;
    uint32_t status;
    std::string subject;
};

// Typed as Walker, so a root whose signature changes stops the build here and not inside a row.
constexpr Walker kIfRoot = ymap_oq_ocif_openconfiginterfaces_lvla_interfaces;
constexpr Walker kLacpRoot = ymap_oq_ocif_openconfiglacp_lvla_lacp;
constexpr Walker kPfiRoot = ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces;
constexpr Walker kIfcfgRoot = ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations;

// An interfaces request of one interface entry with the given children, in the published namespace.
yfw_map_node *one_interface(Req &r, std::initializer_list<Spec> kids) {
    // Gives back the outer interfaces node, which is what the published root takes. Rows that call
    // the list handler directly need the entry below it and go through entry_of. An empty list of
    // children is allowed and makes an entry without its key, as the row on mandatory keys needs.
    return r.build(N("interfaces", {N("interface", kids)}), kOcIf);
}
yfw_map_node *entry_of(yfw_map_node *interfaces) { return yfwhost::Session::child(interfaces, "interface"); }

// A row's run for a handler given one request node: fn called with the described tree built in namespace ns, once
// cur_ifname holds ifname (when given).
std::function<uint32_t(Req &)> call(Walker fn, const Spec &spec, const std::string &ns,
                                    const std::string &ifname = "") {
    // Captures by copy, although spec, ns and ifname come in as references: the closure then owns
    // its own Spec and strings. That matters because it runs after failure_paths has returned,
    // when locals such as eth and loopback no longer exist.
    return [=](Req &r) {
        // An empty ifname means that the row leaves cur_ifname as the session set it up. The rows
        // titled "no interface named" depend on this.
        if (!ifname.empty()) r.ifname(ifname);
        return fn(r.ctx(), r.build(spec, ns), r.tree());
    };
}

// A row's run for a walker given a node without tag: fn called with a node of namespace ns whose tag flag is clear.
std::function<uint32_t(Req &)> call_untagged(Walker fn, const char *tag, const char *ns) {
    // The copy capture takes only the pointers tag and ns, not the text behind them, unlike the
    // strings in call. Pass string literals or other text that lives as long as the row.
    return [=](Req &r) {
        // The node stands alone, without a parent, and loses its tag flag before the call. With no
        // tag to report, the rows expect the name of the node that the augment hangs under, for
        // example "interface" for aggregation.
        yfw_map_node *n = r.s.node(tag, nullptr, ns);
        n->flags &= static_cast<uint8_t>(~YFW_MAP_NF_TAG);
        return fn(r.ctx(), n, r.tree());
    };
}

// A row's run for the sub-interface enumeration of Eth0/1/3 whose platform operation op fails once with status.
std::function<uint32_t(Req &)> enumerate_failing(const char *op, uint32_t status) {
    return [=](Req &r) {
        yfwhost::fail(op, status, 1);
        return call(ymap_oq_ocif_openconfiginterfaces_populate_list_ins_from_sysdb, N("subinterfaces"), kOcIf,
                    "Eth0/1/3")(r);
    };
}

// Pastes the common prefix, so OQ(duck_map_leaf) is
// ymap_oq_ocif_openconfiginterfaces_duck_map_leaf. A search for a handler's full name does not
// find the rows that use this macro; search for the part after the prefix. It is undefined again
// right after the table.
#define OQ(name) ymap_oq_ocif_openconfiginterfaces_##name

// Builds the table anew on each call. Rows for the engines mostly enter through a root, so that
// the walk itself reaches the bad node; rows for a single handler call it directly. The subject
// follows a pattern worth keeping in new rows: the tag of the node concerned, the parent's tag
// when a child has none, the interface name or key value when the value is at fault, and the
// function's name when an argument is null.
std::vector<Path> failure_paths() {
    const Spec eth = N("type", "ethernetCsmacd").with_id_ns(OCIF_NS_IANA_IF_TYPE);
    const Spec loopback = N("type", "softwareLoopback").with_id_ns(OCIF_NS_IANA_IF_TYPE);
    return {
        // ------------------------------------------------ the edit engine (through the published roots)
        {"edit walker: no node", 2, [](Req &r) { return kIfRoot(r.ctx(), nullptr, r.tree()); },
         YFW_MAP_ERR_INVALID_ARGS, "ymap_oq_ocif_openconfiginterfaces_lvla_interfaces"},
        {"edit walker: a child count without children", 2,
         [](Req &r) { return kIfRoot(r.ctx(), Req::no_array(one_interface(r, {N("name", "Eth0/1/2")})), r.tree()); },
         YFW_MAP_ERR_NO_SUBTREE, "interfaces"},
        {"edit container: a child without tag", 2,
         [](Req &r) {
             // The untagged child cannot name itself, so the expected subject is its parent,
             // interfaces.
             return kIfRoot(r.ctx(), Req::untag(one_interface(r, {N("name", "Eth0/1/2")}), "interface"), r.tree());
         },
         YFW_MAP_ERR_NO_SUBTREE, "interfaces"},
        {"edit container: a tag of its own module the schema has not", 2,
         [](Req &r) { return kIfRoot(r.ctx(), r.build(N("interfaces", {N("bogus", "1")}), kOcIf), r.tree()); },
         YFW_MAP_ERR_UNSUPPORTED, "bogus"},
        {"edit container: a state child in an edit", 2,
         [](Req &r) {
             return kIfRoot(r.ctx(), one_interface(r, {N("name", "Eth0/1/2"), N("state", {N("mtu", "1")})}), r.tree());
         },
         YFW_MAP_ERR_UNSUPPORTED, "state"},
        {"edit list entry: no children, keys mandatory", 1,
         [](Req &r) { return kIfRoot(r.ctx(), one_interface(r, {}), r.tree()); }, YFW_MAP_ERR_NO_SUBTREE, "name"},
        {"edit list entry: the key's leafref check fails", 1,
         [](Req &r) {
             // The key says Eth0/1/2 and config/name says Eth0/1/3, so the check that ties the two
             // together fails. The subject is the key's value, not its tag, which tells the reader
             // which entry is meant.
             return kLacpRoot(
                 r.ctx(),
                 r.build(N("lacp", {N("interfaces", {N("interface", {N("name", "Eth0/1/2"),
                                                                     N("config", {N("name", "Eth0/1/3")})})})}),
                         kOcLacp),
                 r.tree());
         },
         yfwhost::kLeafrefMismatch, "Eth0/1/2"},
        {"edit list entry: two keys", 2,
         [](Req &r) {
             // The values a and b differ, yet the subject is the tag name: the trouble is the
             // second key leaf and neither of the values.
             return kLacpRoot(
                 r.ctx(),
                 r.build(N("lacp", {N("interfaces", {N("interface", {N("name", "a"), N("name", "b")})})}), kOcLacp),
                 r.tree());
         },
         YFW_MAP_ERR_LIST_KEY, "name"},
        {"edit list entry: a child without tag", 2,
         [](Req &r) {
             // The tree is built whole and damaged afterwards: hold-time sits beside a valid key
             // and loses its tag. The entry gets past its key, and the tagless child is what fails
             // it, with the entry's own tag as subject.
             yfw_map_node *top = one_interface(r, {N("name", "Eth0/1/2"), N("hold-time")});
             Req::untag(entry_of(top), "hold-time");
             return kIfRoot(r.ctx(), top, r.tree());
         },
         YFW_MAP_ERR_NO_SUBTREE, "interface"},
        {"edit list entry: a key without value while a list walk mode is set", 1,
         [](Req &r) {
             // The mode belongs to the request state, so it has to be set before the root is
             // called. The key leaf is present but has no value, which differs from the row
             // further up where the entry has no children at all and expects
             // YFW_MAP_ERR_NO_SUBTREE.
             r.s.state()->list_walk_mode = YFW_MAP_LIST_WALK_EXPANSION;
             return kLacpRoot(r.ctx(), r.build(N("lacp", {N("interfaces", {N("interface", {N("name")})})}), kOcLacp),
                              r.tree());
         },
         YFW_MAP_ERR_LIST_KEY, "name"},
        {"edit list entry: a deleted key", 2,
         [](Req &r) {
             // The delete operation is on the key leaf alone, not on the entry. A key that still
             // has its value is named by it, so the subject is Eth0/1/2. The row on a deletion
             // naming no key is the reverse: there the entry is deleted and the key is absent.
             return kIfRoot(r.ctx(), one_interface(r, {N("name", "Eth0/1/2").with_op(YFW_MAP_OP_DELETE)}), r.tree());
         },
         YFW_MAP_ERR_KEY_DELETE, "Eth0/1/2"},
        {"edit augment walker: no tag", 2,
         call_untagged(ymap_oq_ocif_openconfigifaggregate_augment_lvla_interface, "aggregation", OCIF_NS_OC_AGGREGATE),
         YFW_MAP_ERR_NO_SUBTREE, "interface"},
        {"edit augment walker: a tag of its own module the schema has not", 2,
         call(ymap_oq_ocif_openconfigifaggregate_augment_lvla_interface, N("bogus"), kOcAgg), YFW_MAP_ERR_UNSUPPORTED,
         "bogus"},
        // ------------------------------------------------ generated bodies
        {"generated augments hook: an added child of another module", 2,
         [](Req &r) {
             // Only delay is put in the foreign namespace; hold-time and config stay in the
             // module's own. The walk therefore gets down two known levels before it meets the
             // added child.
             yfw_map_node *top = one_interface(
                 r, {N("name", "Eth0/1/2"), N("hold-time", {N("config", {N("delay").with_ns(kForeign)})})});
             return kIfRoot(r.ctx(), top, r.tree());
         },
         YFW_MAP_ERR_AUGMENT, "delay"},
        {"generated leaf default: a leaf without native twin", 2,
         call(OQ(duck_map_leaf), N("loopback-mode", "true"), kOcIf), YFW_MAP_UNMAPPED_LEAF, "loopback-mode"},
        {"generated handler: no tree", 2,
         [](Req &r) {
             // The null tree makes this an argument failure, named after a function and not after
             // a node. The expected text begins with two underscores that the called function's
             // name does not have, while the hand-written LACP handler's row expects the plain
             // name. Keep that difference when copying a row.
             return OQ(leaf_lvla_interfaces_config_description)(r.ctx(), r.build(N("description", "x"), kOcIf),
                                                                nullptr);
         },
         YFW_MAP_ERR_INVALID_ARGS, "__ymap_oq_ocif_openconfiginterfaces_leaf_lvla_interfaces_config_description"},
        // ------------------------------------------------ the read engine (through the native roots)
        {"read walker: no tree", 10, [](Req &r) { return kPfiRoot(r.ctx(), r.build(N("interfaces"), kPfi), nullptr); },
         YFW_MAP_ERR_INVALID_ARGS, "ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces"},
        {"read walker: a child count without children", 10,
         [](Req &r) {
             return kPfiRoot(r.ctx(), Req::no_array(r.build(N("interfaces", {N("interface-qv")}), kPfi)), r.tree());
         },
         YFW_MAP_ERR_NO_SUBTREE, "interfaces"},
        {"read container: a child without tag", 10,
         [](Req &r) {
             return kPfiRoot(r.ctx(), Req::untag(r.build(N("interfaces", {N("interface-qv")}), kPfi), "interface-qv"),
                             r.tree());
         },
         YFW_MAP_ERR_NO_SUBTREE, "interfaces"},
        {"read list entry: a child count without children", 10,
         [](Req &r) {
             yfw_map_node *top = r.build(
                 N("interfaces", {N("interface-qv", {N("interface", {N("interface-name", "Eth0/1/2")})})}), kPfi);
             // Goes down two levels, so that just the innermost entry loses its array. The nodes
             // above stay whole, and the failure is charged to interface and not to interfaces, as
             // it is in the rows that damage the top.
             Req::no_array(yfwhost::Session::child(yfwhost::Session::child(top, "interface-qv"), "interface"));
             return kPfiRoot(r.ctx(), top, r.tree());
         },
         YFW_MAP_ERR_NO_SUBTREE, "interface"},
        {"read augment walker: no tag", 0,
         call_untagged(ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvlb_interface_configuration, "bundle",
                       OCIF_NS_BUNDLEMGR_CFG),
         YFW_MAP_ERR_NO_SUBTREE, "interface-configuration"},
        // ------------------------------------------------ openconfig-interfaces edit: entry and key
        {"interface list handler: a child count without children", 2,
         [](Req &r) {
             // Calls the list handler on the entry itself, without a walk from the root. The outer
             // interfaces node is built only to get that entry.
             return OQ(list_lvla_interfaces_interface)(
                 r.ctx(), Req::no_array(entry_of(one_interface(r, {N("name", "x")}))), r.tree());
         },
         YFW_MAP_ERR_NO_SUBTREE, "interface"},
        {"interface list handler: a child without tag", 2,
         [](Req &r) {
             return OQ(list_lvla_interfaces_interface)(
                 r.ctx(), Req::untag(entry_of(one_interface(r, {N("name", "x"), N("config")})), "config"), r.tree());
         },
         YFW_MAP_ERR_NO_SUBTREE, "interface"},
        {"interface list handler: an edit's key without value", 2,
         [](Req &r) {
             return OQ(list_lvla_interfaces_interface)(r.ctx(), entry_of(one_interface(r, {N("name")})), r.tree());
         },
         YFW_MAP_ERR_LIST_KEY, "name"},
        {"interface list handler: a deletion naming no key", 2,
         [](Req &r) {
             // The operation is set on the finished entry node and not in the Spec. With a config
             // child but no key there is no value to report, so the subject is the tag of the key
             // that is missing.
             yfw_map_node *e = entry_of(one_interface(r, {N("config")}));
             e->op = YFW_MAP_OP_DELETE;
             return OQ(list_lvla_interfaces_interface)(r.ctx(), e, r.tree());
         },
         YFW_MAP_ERR_NO_SUBTREE, "name"},
        {"name key handler: an edit's key without value", 2,
         call(OQ(leaf_lvla_interfaces_interface_name), N("name"), kOcIf), YFW_MAP_ERR_LIST_KEY, "name"},
        // ------------------------------------------------ configuration
        {"config/enabled: a value other than true and false", 2,
         call(OQ(man_leaf_lvla_interfaces_config_enabled), N("enabled", "yes"), kOcIf), YFW_MAP_ERR_UNSUPPORTED,
         "enabled"},
        {"config/mtu: an interface name without mtu owner", 2,
         call(OQ(man_leaf_lvla_interfaces_config_mtu), N("mtu", "1500"), kOcIf, long_name(70)), YFW_MAP_ERR_UNSUPPORTED,
         long_name(70)},
        {"config/type: an identity of another module", 2,
         call(OQ(man_leaf_lvla_interfaces_config_type), N("type", "ethernetCsmacd").with_id_ns(kForeign), kOcIf,
              "Eth0/1/2"),
         YFW_MAP_ERR_UNSUPPORTED, "type"},
        {"config/type: a type that is not the interface's", 2,
         call(OQ(man_leaf_lvla_interfaces_config_type), loopback, kOcIf, "Eth0/1/2"), YFW_MAP_ERR_UNSUPPORTED,
         "Eth0/1/2"},
        {"config/type: an interface the interface manager does not find", 2,
         call(OQ(man_leaf_lvla_interfaces_config_type), eth, kOcIf, "Eth9/9/9"), YFW_MAP_ERR_UNSUPPORTED, "Eth9/9/9"},
        {"config/type: no type for an interface being created", 2,
         call(OQ(man_leaf_lvla_interfaces_config_type), N("type"), kOcIf, "Eth9/9/9"), YFW_MAP_ERR_UNSUPPORTED,
         "Eth9/9/9"},
        {"config container handler: a child count without children", 2,
         [](Req &r) {
             // The container handlers take a fourth argument, which does not fit the Walker type,
             // so these rows cannot use call() and spell out their lambdas.
             return OQ(cont_lvla_interfaces_interface_config)(
                 r.ctx(), Req::no_array(r.build(N("config", {N("mtu", "1")}), kOcIf)), 1, r.tree());
         },
         YFW_MAP_ERR_NO_SUBTREE, "config"},
        {"config container handler: a child without tag", 2,
         [](Req &r) {
             return OQ(cont_lvla_interfaces_interface_config)(
                 r.ctx(), Req::untag(r.build(N("config", {N("mtu", "1")}), kOcIf), "mtu"), 1, r.tree());
         },
         YFW_MAP_ERR_NO_SUBTREE, "config"},
        {"config container handler: an interface created without type", 2,
         [](Req &r) {
             return OQ(cont_lvla_interfaces_interface_config)(r.ctx(), r.build(N("config", {N("mtu", "1")}), kOcIf), 1,
                                                              r.tree());
         },
         YFW_MAP_ERR_NO_SUBTREE, "type"},
        {"sub-interface state: a name longer than the services take", 10,
         [](Req &r) {
             // The parent's name has 62 characters; with a dot and the index 12 the sub-interface
             // name has 65. The row expects the joined name to be refused, with the parent's name
             // as subject and without the index. The two index handlers further down use the same
             // 62 and 12, so changing the length here alone would let the rows drift apart.
             r.ifname(long_name(62));
             // Sets the index straight into the request state, since no index key handler runs
             // before the state container in this row.
             std::strcpy(r.s.state()->subif_index, "12");
             return OQ(cont_lvla_interfaces_subinterface_state)(r.ctx(), r.build(N("state"), kOcIf), 0, r.tree());
         },
         YFW_MAP_ERR_NO_SUBTREE, long_name(62)},
        // ------------------------------------------------ sub-interfaces
        {"sub-interface list handler: an edit's key without value", 2,
         call(OQ(list_lvla_interfaces_subinterfaces_subinterface), N("subinterface", {N("index")}), kOcIf),
         YFW_MAP_ERR_LIST_KEY, "index"},
        {"sub-interface list handler: an index that is no number", 2,
         call(OQ(list_lvla_interfaces_subinterfaces_subinterface), N("subinterface", {N("index", "x")}), kOcIf),
         YFW_MAP_ERR_LIST_KEY, "index"},
        {"sub-interface list handler: an edit naming no index", 2,
         call(OQ(list_lvla_interfaces_subinterfaces_subinterface), N("subinterface", {N("config")}), kOcIf),
         YFW_MAP_ERR_NO_SUBTREE, "index"},
        {"index key handler: an index that is no number", 2,
         call(OQ(leaf_lvla_interfaces_subinterface_index), N("index", "-1"), kOcIf, "Eth0/1/2"), YFW_MAP_ERR_LIST_KEY,
         "index"},
        {"index key handler: a name longer than the services take", 2,
         call(OQ(leaf_lvla_interfaces_subinterface_index), N("index", "12"), kOcIf, long_name(62)),
         YFW_MAP_ERR_NO_SUBTREE, long_name(62)},
        {"index key handler: an edit's key without value", 2,
         call(OQ(leaf_lvla_interfaces_subinterface_index), N("index"), kOcIf, "Eth0/1/2"), YFW_MAP_ERR_LIST_KEY,
         "index"},
        {"index key handler: a read of an interface name longer than the services take", 0,
         call(OQ(leaf_lvla_interfaces_subinterface_index), N("index"), kOcIf, long_name(70)), YFW_MAP_ERR_NO_SUBTREE,
         long_name(70)},
        {"index key handler: no interface named", 2,
         call(OQ(leaf_lvla_interfaces_subinterface_index), N("index", "3"), kOcIf), YFW_MAP_ERR_NO_SUBTREE, "index"},
        {"config/index: an index that is no number", 2,
         call(OQ(leaf_lvla_interfaces_config_index), N("index", "1x"), kOcIf), YFW_MAP_ERR_LIST_KEY, "index"},
        {"config/index: a name longer than the services take", 2,
         call(OQ(leaf_lvla_interfaces_config_index), N("index", "12"), kOcIf, long_name(62)), YFW_MAP_ERR_NO_SUBTREE,
         long_name(62)},
        {"config/index: no interface named", 2, call(OQ(leaf_lvla_interfaces_config_index), N("index", "3"), kOcIf),
         YFW_MAP_ERR_NO_SUBTREE, "index"},
        {"index check: no children", 2, call(OQ(subinterface_check_index_data), N("subinterface"), kOcIf),
         YFW_MAP_ERR_NO_SUBTREE, "subinterface"},
        {"index check: a child without tag", 2,
         [](Req &r) {
             return OQ(subinterface_check_index_data)(
                 r.ctx(), Req::untag(r.build(N("subinterface", {N("index", "1")}), kOcIf), "index"), r.tree());
         },
         YFW_MAP_ERR_NO_SUBTREE, "subinterface"},
        {"instance callback: no node", 0,
         [](Req &r) { return OQ(subinterface_list_cb)(r.ctx(), nullptr, r.tree(), 0); }, YFW_MAP_ERR_INVALID_ARGS,
         "ymap_oq_ocif_openconfiginterfaces_subinterface_list_cb"},
        {"enumeration: no node", 0, [](Req &r) { return OQ(populate_list_ins_from_sysdb)(r.ctx(), nullptr, r.tree()); },
         YFW_MAP_ERR_INVALID_ARGS, "ymap_oq_ocif_openconfiginterfaces_populate_list_ins_from_sysdb"},
        {"enumeration: an interface name the database cannot take", 0,
         call(OQ(populate_list_ins_from_sysdb), N("subinterfaces"), kOcIf, long_name(70)), YFW_MAP_ERR_UNSUPPORTED,
         long_name(70)},
        {"enumeration: the database lookup fails", 0, enumerate_failing("sysdb_find", 0x99u), 0x99u, "Eth0/1/3"},
        {"enumeration: the instance array cannot be allocated", 0, enumerate_failing("ubo_named_calloc_", 1u),
         YFW_MAP_ERR_NO_MEMORY, "Eth0/1/3"},
        {"enumeration: an instance cannot be built", 0, enumerate_failing("yfw_strdup", 1u), YFW_MAP_ERR_NO_MEMORY,
         "Eth0/1/3"},
        {"enumeration: the database list fails", 0, enumerate_failing("sysdb_list_next", 0x77u), 0x77u, "Eth0/1/3"},
        // ------------------------------------------------ augments hubs
        {"interface hub: an added child no mapping owns", 2,
         call(OQ(lvla_interfaces_interface_parse_augments), N("widget").with_ns(kForeign), kOcIf), YFW_MAP_ERR_AUGMENT,
         "widget"},
        {"sub-interface hub: no tag", 2,
         call_untagged(OQ(lvla_interfaces_subinterfaces_subinterface_parse_augments), "vlan", OCIF_NS_OC_VLAN),
         YFW_MAP_ERR_NO_SUBTREE, "subinterface"},
        {"sub-interface hub: a child no mapping owns", 2,
         call(OQ(lvla_interfaces_subinterfaces_subinterface_parse_augments), N("widget").with_ns(kForeign), kOcIf),
         YFW_MAP_ERR_AUGMENT, "widget"},
        // ------------------------------------------------ openconfig-if-aggregate and openconfig-lacp edit
        {"lag-type: a value other than STATIC and LACP", 2,
         call(ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregation_config_lagtype, N("lag-type", "DYNAMIC"),
              kOcAgg),
         YFW_MAP_ERR_UNSUPPORTED, "lag-type"},
        {"aggregate-id: no Bundle-Ether name", 2,
         call(ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregateid, N("aggregate-id", "Po1"), kOcAgg),
         YFW_MAP_ERR_NO_SUBTREE, "aggregate-id"},
        {"aggregate lacp-mode: a value other than ACTIVE and PASSIVE", 2,
         call(ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregation_config_lacpmode, N("lacp-mode", "ON"), kOcAgg),
         YFW_MAP_ERR_UNSUPPORTED, "lacp-mode"},
        {"aggregate interval: a value other than FAST and SLOW", 2,
         call(ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregation_config_interval, N("interval", "MEDIUM"),
              kOcAgg),
         YFW_MAP_ERR_UNSUPPORTED, "interval"},
        {"LACP lacp-mode: a value other than ACTIVE and PASSIVE", 2,
         call(ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_config_lacpmode, N("lacp-mode"), kOcLacp),
         YFW_MAP_ERR_UNSUPPORTED, "lacp-mode"},
        {"LACP interval: a value other than FAST and SLOW", 2,
         call(ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_config_interval, N("interval", "x"), kOcLacp),
         YFW_MAP_ERR_UNSUPPORTED, "interval"},
        {"hand-written handler: no tree", 2,
         [](Req &r) {
             return ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_interface_name(r.ctx(), r.build(N("name", "x"), kOcLacp),
                                                                              nullptr);
         },
         YFW_MAP_ERR_INVALID_ARGS, "ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_interface_name"},
        // ------------------------------------------------ configuration read-back
        {"interface-configuration list handler: no interface name", 0,
         call(ymap_qo_ocif_zarvokelqvifmgrcfg_list_lvla_interfaceconfigurations_interfaceconfiguration,
              N("interface-configuration", {N("active", "act")}), kIfmgr),
         YFW_MAP_ERR_UNSUPPORTED, "interface-name"},
        {"interface-configuration list handler of the LACP read: no interface name", 0,
         call(ymap_qo_oclacp_zarvokelqvifmgrcfg_list_lvla_interfaceconfigurations_interfaceconfiguration,
              N("interface-configuration", {N("active", "act")}), kIfmgr),
         YFW_MAP_ERR_UNSUPPORTED, "interface-name"},
        {"interface-configuration: the parent of a long sub-interface name cannot be copied", 0,
         [](Req &r) {
             // The name has 302 characters: 300 for the parent, then the dot and the 5. The
             // subject is expected to be the whole sub-interface name, although the copy that
             // fails is that of the parent.
             const std::string name = long_name(300) + ".5";
             yfw_map_node *top =
                 r.build(N("interface-configurations",
                           {N("interface-configuration", {N("active", "act"), N("interface-name", name.c_str())})}),
                         kIfmgr);
             // Armed after the tree is built. The fault holds for one call, so no copy made while
             // building can use it up before the walk gets there.
             yfwhost::fail("yfw_strdup", 1u, 1);
             return kIfcfgRoot(r.ctx(), top, r.tree());
         },
         YFW_MAP_ERR_NO_MEMORY, long_name(300) + ".5"},
        {"interface-name of the interfaces read: no value", 0,
         call(ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_interfacename,
              N("interface-name"), kIfmgr),
         YFW_MAP_ERR_NO_SUBTREE, "interface-name"},
        {"interface-name of the LACP read: no value", 0,
         call(ymap_qo_oclacp_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_interfacename,
              N("interface-name"), kIfmgr),
         YFW_MAP_ERR_NO_SUBTREE, "interface-name"},
        {"lacp container reader: a child count without children", 0,
         [](Req &r) {
             return ymap_qo_ocif_zarvokelqvbundlemgrcfg_lacp_mode(
                 r.ctx(), Req::no_array(r.build(N("lacp", {N("mode", "on")}), OCIF_NS_BUNDLEMGR_CFG)), r.tree());
         },
         YFW_MAP_ERR_NO_SUBTREE, "lacp"},
        {"lacp container reader: a child without tag", 0,
         [](Req &r) {
             return ymap_qo_ocif_zarvokelqvbundlemgrcfg_lacp_mode(
                 r.ctx(), Req::untag(r.build(N("lacp", {N("mode", "on")}), OCIF_NS_BUNDLEMGR_CFG), "mode"), r.tree());
         },
         YFW_MAP_ERR_NO_SUBTREE, "lacp"},
        // ------------------------------------------------ shared helpers
        {"type check: a type that is not the interface's", 2,
         [](Req &r) { return yfw_validate_interface_type(r.ctx(), "softwareLoopback", "Eth0/1/2"); },
         YFW_MAP_ERR_UNSUPPORTED, "Eth0/1/2"},
        {"published counter lookup: no such entry", 10,
         [](Req &r) {
             // The session is new and nothing has been published into its output tree, so the
             // search for the entry with name Eth0/1/2 has nothing to find. The subject is the key
             // value searched for.
             yfw_map_datatree *entry = nullptr;
             char *value = nullptr;
             return yfw_map_get_output_node_info_counters(r.ctx(), r.tree(), &entry, "/interfaces/interface",
                                                          "Eth0/1/2", "name", "in-octets", &value);
         },
         YFW_MAP_ERR_NOT_FOUND, "Eth0/1/2"},
    };
}

#undef OQ

TEST(FailureSubjects, EveryFailurePathNamesWhatItConcerns) {
    // Two passes per row. The first starts with no subject named and checks what the failure
    // names; the second plants a subject and checks that the same failure leaves it alone. The
    // inner blocks end each session before the next reset.
    for (const Path &p : failure_paths()) {
        SCOPED_TRACE(p.where);
        yfwhost::reset_all();
        {
            yfwhost::Session s(p.op_code);
            Req r{s};
            EXPECT_EQ(p.status, p.run(r));
            const char *subject = s.state()->error_subject;
            // A null subject is turned into "(none)", because comparing a std::string with a null
            // char pointer is undefined and would end the run without saying which row failed.
            EXPECT_EQ(p.subject, subject != nullptr ? subject : "(none)");
        }
        // The first failure names the subject: one named before stands.
        yfwhost::reset_all();
        {
            yfwhost::Session s(p.op_code);
            char earlier[] = "earlier";
            s.state()->error_subject = earlier;
            Req r{s};
            EXPECT_EQ(p.status, p.run(r));
            // Compares pointers, not text: earlier decays to the address of the local array. A
            // handler that put a fresh copy of the same word in its place would fail here.
            EXPECT_EQ(earlier, s.state()->error_subject);
        }
    }
}

// Failures that name their subject and leave exactly one error record saying why: a native entry whose key
// cannot be read, a type the interface cannot take (an identity the interface is not, an interface the
// interface manager does not find, a name too long for it).
TEST(FailureSubjects, EachFailureLeavesOneErrorRecord) {
    // A Path with one more expectation. These cases go beyond the table above: apart from status
    // and subject they pin the number of error records and the exact text.
    struct Case {
        Path path;
        std::string record;  // the error record's text (after the logger's head)
    };
    const std::string no_name = "Data interface name does not exists";
    // The rows that use this capture by reference, which holds because cases is run in this same
    // function while bm is still alive.
    auto bm = [](const Spec &spec) { return hosttest::in_namespace(spec, OCIF_NS_BUNDLEMGR_OPER); };
    // In the rows without a name the entry still has another child, such as mtu or protocols, so
    // it is the missing key that fails and not an empty entry. Record texts are compared whole:
    // the one for Eth9/9/9 includes its closing newline.
    const Case cases[] = {
        {{"operational interface entry without interface-name", 10,
          [](Req &r) {
              return kPfiRoot(r.ctx(), r.build(N("interfaces", {N("interface-qv", {N("interface", {N("mtu", "1")})})}), kPfi),
                              r.tree());
          },
          yfwhost::kNotFound, "interface-name"},
         no_name},
        {{"statistics interface entry without interface-name", 10,
          [](Req &r) {
              return ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics(
                  r.ctx(), r.build(N("infra-statistics", {N("interfaces", {N("interface", {N("protocols")})})}),
                                   OCIF_NS_STATSD_OPER),
                  r.tree());
          },
          yfwhost::kNotFound, "interface-name"},
         no_name},
        {{"interface configuration without interface-name", 0,
          [](Req &r) {
              return kIfcfgRoot(
                  r.ctx(), r.build(N("interface-configurations", {N("interface-configuration", {N("active", "act")})}), kIfmgr),
                  r.tree());
          },
          YFW_MAP_ERR_UNSUPPORTED, "interface-name"},
         no_name},
        {{"lacp-bundles bundle without bundle-interface", 10,
          [&](Req &r) {
              return ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles(
                  r.ctx(), r.build(bm(N("lacp-bundles", {N("bundles", {N("bundle", {N("members")})})})), ""), r.tree());
          },
          yfwhost::kNotFound, "bundle-interface"},
         no_name},
        {{"bundle-information bundle without bundle-interface", 10,
          [&](Req &r) {
              return ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation(
                  r.ctx(),
                  r.build(bm(N("bundle-information", {N("bundle", {N("bundle-bundles", {N("bundle-bundle", {N("data")})})})})),
                          ""),
                  r.tree());
          },
          yfwhost::kNotFound, "bundle-interface"},
         no_name},
        {{"config/type of an interface name of 64 characters", 2,
          call(ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_config_type,
               N("type", "ethernetCsmacd").with_id_ns(OCIF_NS_IANA_IF_TYPE), kOcIf, long_name(64)),
          YFW_MAP_ERR_UNSUPPORTED, long_name(64)},
         "Interface name length is greater than MAX"},
        {{"config/type: an identity the interface is not", 2,
          call(ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_config_type,
               N("type", "fooBar").with_id_ns(OCIF_NS_IANA_IF_TYPE), kOcIf, "Eth0/1/2"),
          YFW_MAP_ERR_UNSUPPORTED, "Eth0/1/2"},
         "Interface type fooBar differs from the interface's own type ethernetCsmacd"},
        {{"config/type: an interface the interface manager does not find", 2,
          call(ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_config_type,
               N("type", "ethernetCsmacd").with_id_ns(OCIF_NS_IANA_IF_TYPE), kOcIf, "Eth9/9/9"),
          YFW_MAP_ERR_UNSUPPORTED, "Eth9/9/9"},
         "Get iftype: IM_FIND failed for interface Eth9/9/9, rc = 0, rstatus = 1083834624\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.where);
        yfwhost::reset_all();
        yfwhost::Session s(c.path.op_code);
        Req r{s};
        EXPECT_EQ(c.path.status, c.path.run(r));
        const char *subject = s.state()->error_subject;
        EXPECT_EQ(c.path.subject, subject != nullptr ? subject : "(none)");
        const std::vector<std::string> errors = hosttest::log_texts(0);
        // Asserted, not just expected, because the next line reads errors[0].
        ASSERT_EQ(1u, errors.size());
        // Cuts the record after its first comma, which ends the logger's head. Later commas belong
        // to the message and stay, as in "... for interface Eth9/9/9, rc = 0, ...". Without a
        // comma, find gives npos, npos + 1 wraps to 0, and the whole record is compared.
        EXPECT_EQ(c.record, errors[0].substr(errors[0].find(',') + 1));
    }
}

// A lookup whose "not found" the walk answers on its own is no failure: the
// summer of a counter creates the interface nobody published yet, and the
// read names no subject.
TEST(FailureSubjects, ALookupThatFindsNothingYetLeavesNoSubject) {
    yfwhost::reset_all();
    yfwhost::Session s(YFW_MAP_OP_CODE_GET);
    Req r{s};
    const Spec proto = N("protocol", {N("protocol-name", "IPV4_UNICAST"), N("bytes-received", "100")});
    yfw_map_node *top =
        r.build(N("infra-statistics",
                  {N("interfaces", {N("interface", {N("interface-name", "Eth0/1/2"), N("protocols", {proto})})})}),
                OCIF_NS_STATSD_OPER);
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics(r.ctx(), top, r.tree()));
    // The one protocol brings 100 bytes, so the sum is 100. Getting it proves that the walk went
    // on past the lookup that found nothing. The same kind of lookup called directly is a failure
    // row in the table above, with Eth0/1/2 as subject; here the subject has to be null at the
    // end.
    EXPECT_STREQ("100", s.value_at("/interfaces/interface[name=Eth0/1/2]/state/counters/in-octets"));
    EXPECT_EQ(nullptr, s.state()->error_subject);
}

// The inputs of one target: its seeds and kept findings, each seed again
// with a few bytes changed, and pseudo-random inputs.
std::vector<std::vector<uint8_t>> inputs_of(const ocif_fuzz::Target &t) {
    std::vector<std::vector<uint8_t>> out;
    // The dash is part of the prefix, so a target whose name begins with another target's name
    // does not hand its findings to the shorter one, unless a dash follows at that very place.
    const std::string prefix = std::string(t.name) + "-";
    for (const fs::path f : files_in(kFuzzDir / ("corpus_" + std::string(t.name)))) out.push_back(bytes_of(f));
    for (const fs::path f : files_in(kFuzzDir / "crashes"))
        if (f.filename().string().compare(0, prefix.size(), prefix) == 0) out.push_back(bytes_of(f));
    // The seed depends only on the length of the name: five characters give 33. The sequence of
    // std::mt19937 is fixed by the standard, so a failure comes back on the next run as long as
    // the files stay the same and come in the same order. Targets with names of equal length draw
    // from the same sequence.
    std::mt19937 rng(28u + static_cast<uint32_t>(std::strlen(t.name)));
    // Taken before the loop appends, so changed inputs are not changed again. With 10 non-empty
    // files the target gets 10 + 10 * 12 + 300 = 430 inputs.
    const size_t kept = out.size();
    for (size_t k = 0; k < kept; ++k) {
        for (int m = 0; m < 12; ++m) {
            // Has to be a copy: the original must stay as it is for the next variant, and a
            // reference into out would dangle once push_back moves the storage.
            std::vector<uint8_t> in = out[k];
            // Nothing can be changed in an empty input, and the modulo below would divide by zero.
            if (in.empty()) break;
            // Writes one, two or three bytes as m % 3 is 0, 1 or 2, so four of the twelve variants
            // have each count. The same position may come up twice, and a byte may get the value
            // it already had, so fewer bytes can really differ.
            for (int b = 0; b < 1 + m % 3; ++b) in[rng() % in.size()] = static_cast<uint8_t>(rng());
            out.push_back(std::move(in));
        }
    }
    for (int i = 0; i < 300; ++i) {
        // Lengths run from 0 to 511, so an empty input can occur and the code that runs these has
        // to cope with it.
        std::vector<uint8_t> in(rng() % 512);
        for (uint8_t &b : in) b = static_cast<uint8_t>(rng());
        out.push_back(std::move(in));
    }
    return out;
}

// The number of bytes an input's walker selector takes.
size_t selector_size(const ocif_fuzz::Target &t, const std::vector<uint8_t> &in) {
    // select takes data and size by reference and moves them past the bytes it uses, so the drop
    // in size is the answer: an input of 40 bytes that comes back as 38 had a selector of 2. The
    // chosen walker does not matter here, and the input itself is not changed.
    const uint8_t *data = in.data();
    size_t size = in.size();
    bool entry_tree = false;
    (void)ocif_fuzz::select(t, data, size, entry_tree);
    return in.size() - size;
}

// Where a failure came from: the function and line of the last error record
// when the input runs again with its messages on (header bit 6).
std::string origin_of(const ocif_fuzz::Target &t, std::vector<uint8_t> in) {
    // The input came in by value, so growing it and setting the bit do not touch the caller's
    // copy. The header byte is the first one after the selector.
    const size_t header = selector_size(t, in);
    // An input that ends within or right after its selector has no header byte. It is filled up
    // with zeros to header + 1 bytes, so that the write below stays inside the vector.
    if (in.size() <= header) in.resize(header + 1, 0);
    in[header] |= 0x40u;
    std::string origin = "-";
    ocif_fuzz::run(t, in.data(), in.size(), [&](const ocif_fuzz::Outcome &, yfwhost::Session &) {
        const std::vector<std::string> &records = yfwhost::trace_records();
        // Searched from the end, because the last error record is wanted. If there is none, origin
        // stays "-".
        for (auto r = records.rbegin(); r != records.rend(); ++r) {
            const size_t at = r->find(": ERR: ");
            if (at == std::string::npos) continue;
            // 7 is the length of ": ERR: ". The text from there to the next space is taken, so "x:
            // ERR: f:12 text" gives "f:12". If no space follows, the count is larger than what is
            // left and substr takes the rest of the record.
            origin = r->substr(at + 7, r->find(' ', at + 7) - (at + 7));
            break;
        }
    });
    return origin;
}

// Totals over all targets. As long as an input reports one outcome, failures is the sum of named,
// excused and the counts in unnamed.
struct Census {
    size_t failures = 0;
    size_t named = 0;
    size_t excused = 0;                     // failures whose subject a fault of the input took
    std::map<std::string, size_t> unnamed;  // "<walker> <status> at <origin>" -> runs
};

TEST(FailureSubjects, EveryFailureOfTheKeptAndMadeInputsNamesItsSubject) {
    Census all;
    for (const ocif_fuzz::Target &t : ocif_fuzz::targets()) {
        for (const std::vector<uint8_t> &in : inputs_of(t)) {
            std::string unnamed;  // the walker and status of a failure without subject
            bool excused = false;  // a fault of the input that fired may have taken it (subject_excused)
            ocif_fuzz::run(t, in.data(), in.size(), [&](const ocif_fuzz::Outcome &o, yfwhost::Session &s) {
                // Recorded before the early return, but used only when unnamed was filled, so an
                // input without a failure is not counted as excused.
                excused = o.subject_excused;
                if (!is_failure(o.status)) return;
                ++all.failures;
                const char *subject = s.state()->error_subject;
                // An empty subject counts the same as none.
                if (subject != nullptr && subject[0] != '\0') {
                    ++all.named;
                    return;
                }
                // "0x" and eight digits with the terminator need 11 bytes, so 16 suffice for a
                // 32-bit status.
                char status[16];
                std::snprintf(status, sizeof status, "0x%08x", o.status);
                unnamed = std::string(o.entry != nullptr ? o.entry->walker : "-") + " " + status;
            });
            // origin_of runs the input a second time. That happens out here, after the first run
            // has returned, so the two runs are not nested, and only for failures that are really
            // reported.
            if (unnamed.empty()) continue;
            if (excused)
                ++all.excused;
            else
                ++all.unnamed[unnamed + " at " + origin_of(t, in)];
        }
    }
    std::printf("%zu failures, %zu name their subject, %zu lost it to a fault of the input\n", all.failures, all.named,
                all.excused);
    // One test failure for each distinct walker, status and origin, with its count, so that a
    // fault met by many inputs gives one line and not hundreds.
    for (const auto &[what, runs] : all.unnamed) ADD_FAILURE() << what << ": " << runs << " runs without subject";
    // Without this the test would pass on inputs that never make a walk fail, having checked
    // nothing.
    EXPECT_GT(all.failures, 0u);
}

// A failure line of ocifmap ("error: NAME (0x...) subject 'S'..."), when line is one, names its subject.
void expect_named(const std::string &line, const std::string &where, size_t &failures) {
    // rfind from position 0 tests for a prefix. Other lines are passed over without being counted,
    // so the callers can feed in whole outputs.
    if (line.rfind("error: ", 0) != 0) return;
    ++failures;
    const size_t at = line.find(" subject '");
    // Ends just this helper when it fails, so the caller goes on with its next line. It also keeps
    // npos out of the index below.
    ASSERT_NE(std::string::npos, at) << where << ": " << line;
    // " subject '" has 10 characters, so this looks at the first character of the subject. A quote
    // there closes it at once: the subject is empty. If the line stops at the opening quote, the
    // index equals the length, which a const string answers with a zero character.
    EXPECT_NE('\'', line[at + 10]) << where << ": " << line;
    // And placed: the pointer, line and column of the node it concerns in the input.
    const size_t place = line.find("' at /", at);
    EXPECT_NE(std::string::npos, place) << where << ": " << line;
    EXPECT_NE(std::string::npos, line.find(" (line ", place)) << where << ": " << line;
}

// Every failure the golden cases of ocifmap print ("error: NAME (0x...) subject 'S' at <pointer> (line L, column
// C)...") names its subject and its place.
TEST(FailureSubjects, EveryFailureOfTheGoldenCasesNamesItsSubject) {
    size_t failures = 0;
    for (const fs::path f : files_in(fs::path(OCIFMGR_SOURCE_DIR) / "tests" / "golden")) {
        // Only the recorded error outputs are read; ocifmap itself is not run here. The count
        // checked at the end makes the test fail if no such file holds a failure line, for example
        // after a rename.
        if (f.extension() != ".err") continue;
        std::ifstream in(f);
        for (std::string line; std::getline(in, line);) expect_named(line, f.filename().string(), failures);
    }
    EXPECT_GT(failures, 0u);
}

// Every example, through ocifmap under each operation code of its direction
// (a published request as an edit, which maps a filter alike once the code
// is given, under the read and the edit codes; native data as a get-config
// and a get), on the stand-in's own device and on the examples' device file:
// each mapping failure it prints names its subject.  The published models
// are not loaded (--no-models): the library maps the same texts either way,
// and loading them would take most of each run.
const std::vector<const char *> kRequestCodes = {"0", "1", "2", "10"};
// Native data is run under two codes and published requests under four. With both device settings
// that makes 4 runs for a native example and 8 for a published one.
const std::vector<const char *> kReadCodes = {"0", "10"};

TEST(FailureSubjects, EveryFailureOfTheExamplesNamesItsSubject) {
    if (std::string(OCIFMAP_BIN).empty()) GTEST_SKIP() << "ocifmap is not built";
    size_t runs = 0, failures = 0;
    for (const fs::path f : files_in(fs::path(OCIFMGR_SOURCE_DIR) / "examples")) {
        // device.json lies among the examples but describes the device, and is handed over with
        // --device below; it is not a request.
        if (f.extension() != ".json" || f.filename() == "device.json") continue;
        // The text of the file decides the direction, not its name. The quote in the pattern makes
        // the match begin a JSON string, so the prefix in the middle of some value does not count.
        // A new example needs no entry in a list.
        const bool native = ocifmaptest::slurp(f.string()).find("\"Zarvo-KEL-QV-") != std::string::npos;
        const std::string verb = native ? "read" : "edit";
        for (const bool device : {false, true}) {
            for (const char *op : native ? kReadCodes : kRequestCodes) {
                std::vector<std::string> args = {verb, "--no-models", "--op-code", op, f.string()};
                // The device option goes before the verb, hence the insertion at the front. Its
                // path is relative, unlike f, so it depends on the directory run_ocifmap starts
                // the program in.
                if (device) args.insert(args.begin(), {"--device", "examples/device.json"});
                const ocifmaptest::Result r = ocifmaptest::run_ocifmap(args);
                ++runs;
                const std::string where = f.filename().string() + " " + verb + " --op-code " + op +
                                          (device ? " --device examples/device.json" : "");
                // The exit status is not looked at: a run may succeed or fail, and only failure
                // lines in its error output are judged. where carries the whole variant, so a
                // report can be repeated by hand.
                for (const std::string &line : ocifmaptest::lines_of(r.err)) expect_named(line, where, failures);
            }
        }
    }
    std::printf("%zu runs, %zu failures\n", runs, failures);
    EXPECT_GT(failures, 0u);
}

}  // namespace
