// Zarvo-KEL-QV-pfi-im-cmd-oper, read direction: the hand-written handlers.
//
// One native entry of "interfaces/interface-qv/interface" becomes one
// published interface, or one sub-interface below its parent interface.  The
// list handler runs before any child of the entry: it reads the entry's key,
// records it in cur_ifname, finds or creates the published entry (for a
// sub-interface the parent first), leaves it in list_slot and leaves the
// entry's path as the trim prefix.  The leaf handlers of the entry and of its
// full-interface-stats then add absolute published paths, which the trim
// prefix places in that entry; they tell an interface from a sub-interface by
// cur_ifname.
//
// Rules every handler here keeps:
// - names follow the one interface-name grammar (util/if_name.h): a name
//   holding "." that is no sub-interface, and sub-interface 0 (the interface
//   itself), publish nothing;
// - a native leaf without value adds nothing (no conversion sees a null text);
// - where a handler makes several adds, the first failure is what it returns;
// - counter sums saturate at 2^64-1, and counter texts are formatted into
//   buffers that hold any u64.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "read/pfi_im_oper.h"
#include "read/read_util.h"
#include "util/counters.h"
#include "util/if_name.h"

namespace {

constexpr const char *kOcIf = OCIF_NS_OC_INTERFACES;
constexpr const char *kQvList = "/interfaces/interface-qv/interface";
constexpr const char *kFullStats = "/interfaces/interface-qv/interface/interface-statistics/full-interface-stats";
constexpr const char *kIf = "/interfaces/interface";
constexpr const char *kSubif = "/interfaces/interface/subinterfaces/subinterface";

// The published paths of one state leaf or counter: below the interface and below the sub-interface,
// joined when the library is built.
struct LeafPaths {
    const char *interface;
    const char *subinterface;
    const char *of(bool subif) const { return subif ? subinterface : interface; }
};
#define OPER_STATE(leaf)                                                                                               \
    (LeafPaths{"/interfaces/interface/state/" leaf, "/interfaces/interface/subinterfaces/subinterface/state/" leaf})
#define OPER_COUNTER(counter)                                                                                          \
    (LeafPaths{"/interfaces/interface/state/counters/" counter,                                                        \
               "/interfaces/interface/subinterfaces/subinterface/state/counters/" counter})

using namespace ocif::read;

constexpr size_t kServiceField = 64;  // the services' name form: 63 characters and the terminator

// Status numbers that the state conversion did not set.
constexpr uint32_t kNoStatus = 0xFFFFFFFFu;

static_assert(sizeof(yfw_map_request_state::cur_ifname) == kCurIfnameMax + 1, "cur_ifname holds 200 characters");

// The name the entry's handlers go by (set by the list handler from the entry's key).
const char *cur_name(yfw_map_ctx *ctx) { return rs(ctx) != nullptr ? rs(ctx)->cur_ifname : ""; }

bool cur_is_subif(yfw_map_ctx *ctx) { return yfw_is_subinterface(cur_name(ctx)) != 0; }

// A published leaf with value.
uint32_t add(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *path, const char *value) {
    return Adds(ctx, tree).leaf(path, kOcIf, value);
}

// The list flag of an add: a list entry, or a key leaf added with its entry.
constexpr uint32_t kListed = 1;

// A published list entry, or the key leaf `value` of one; *out (when given) receives the entry.
uint32_t add_listed(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *path, const char *value,
                    yfw_map_datatree **out, uint32_t flags = 0) {
    return yfw_map_datatree_add_path_flagged(ctx, tree, path, kOcIf, value, nullptr, out, kListed, flags);
}

// The deletion of a published list entry, the deleted native entry its request node.
uint32_t delete_listed(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *path, yfw_map_node *deleted) {
    return yfw_map_datatree_add_path_flagged(ctx, tree, path, kOcIf, nullptr, deleted, nullptr, kListed, 0);
}

// Adds a state leaf below the sub-interface or the interface, as cur_ifname names one or the other.
uint32_t add_state(yfw_map_ctx *ctx, yfw_map_datatree *tree, const LeafPaths &leaf, const char *value) {
    return add(ctx, tree, leaf.of(cur_is_subif(ctx)), value);
}

uint32_t add_counter(yfw_map_ctx *ctx, yfw_map_datatree *tree, bool subif, const LeafPaths &counter,
                     const char *value) {
    return add(ctx, tree, counter.of(subif), value);
}

// A native counter text read as an unsigned decimal number.
uint64_t counter_of(const char *text) { return text != nullptr ? u64_of_text(text) : 0; }

// A sibling counter of full-interface-stats; a leaf the framework does not supply counts 0.
uint64_t sibling(yfw_map_ctx *ctx, const char *tag) {
    char *text = nullptr;
    if (yfw_map_get_node_info(ctx, kFullStats, tag, &text) != 0) return 0;
    return counter_of(text);
}

// packets - (multicast + broadcast); a difference below zero (inconsistent native counters) is 0.
uint64_t unicast_of(uint64_t packets, uint64_t multicast, uint64_t broadcast) {
    if (multicast > packets || broadcast > packets - multicast) return 0;
    return packets - multicast - broadcast;
}

// A native text published unchanged as the state leaf `leaf` of the
// interface or sub-interface; nothing for a leaf without value.
uint32_t state_text(yfw_map_ctx *ctx, const yfw_map_node *node, yfw_map_datatree *tree, const LeafPaths &leaf) {
    const char *value = value_of(node);
    return value != nullptr ? add_state(ctx, tree, leaf, value) : 0;
}

// Where a counter published as its native text goes.
enum class Below : uint8_t {
    Either,            // below the sub-interface or the interface, as cur_ifname names one or the other
    SubinterfaceOnly,  // below a sub-interface only: the statistics model's read writes the interface's
};

// A counter published as its native text; nothing for a leaf without value.
uint32_t pass_counter(yfw_map_ctx *ctx, const yfw_map_node *node, yfw_map_datatree *tree, const LeafPaths &counter,
                      Below below) {
    const char *value = value_of(node);
    const bool subif = cur_is_subif(ctx);
    if (value == nullptr || (below == Below::SubinterfaceOnly && !subif)) return 0;
    return add_counter(ctx, tree, subif, counter, value);
}

// A unicast count of a sub-interface: the triggering leaf's packets less
// the siblings `multicast` and `broadcast`; nothing for an interface.
uint32_t unicast_counter(yfw_map_ctx *ctx, const yfw_map_node *node, yfw_map_datatree *tree, const LeafPaths &counter,
                         const char *multicast, const char *broadcast) {
    const char *packets = value_of(node);
    if (packets == nullptr || !cur_is_subif(ctx)) return 0;
    char unicast[kU64Text];
    u64_text(unicast, unicast_of(counter_of(packets), sibling(ctx, multicast), sibling(ctx, broadcast)));
    return add_counter(ctx, tree, true, counter, unicast);
}

// Discards: the triggering leaf's drops plus the sibling `queue_drops`.
uint32_t discards_counter(yfw_map_ctx *ctx, const yfw_map_node *node, yfw_map_datatree *tree, const LeafPaths &counter,
                          const char *queue_drops) {
    const char *drops = value_of(node);
    if (drops == nullptr) return 0;
    char sum[kU64Text];
    u64_text(sum, saturating_add(counter_of(drops), sibling(ctx, queue_drops)));
    return add_counter(ctx, tree, cur_is_subif(ctx), counter, sum);
}

}  // namespace

extern "C" {

// ---------------------------------------------------------------- the interface entry

// Opens the published entry of one native interface entry.  Entries that
// cannot be published consistently are skipped (YFW_MAP_SKIP_ENTRY): a key
// that is empty or longer than cur_ifname holds (each drop written as an error
// record, a long name shown by its first characters), a name holding "." that
// is no sub-interface, and sub-interface 0, which is the interface itself
// (each traced with the name).  A key that cannot be read ends the walk.  A
// deleted entry adds its deletion and is skipped too: its children would
// otherwise land in the entry that the previous native entry opened.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_list_lvla_interfaces_interfaceqv_interface(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    if (ctx == nullptr) return YFW_MAP_ERR_NO_SUBTREE;
    OCIF_ENTER(ctx, node, tree);
    yfw_map_request_state *st = rs(ctx);
    char *key = nullptr;
    uint32_t status = yfw_map_get_node_info(ctx, kQvList, "interface-name", &key);
    if (status != 0 || key == nullptr || st == nullptr) {
        YFW_ERR(ctx, "Data interface name does not exists");
        OCIF_FAIL(ctx, status != 0 ? status : YFW_MAP_ERR_NO_SUBTREE, "interface-name");
    }
    const size_t len = strnlen(key, kCurIfnameMax + 1);
    if (len == 0) {
        YFW_ERR(ctx, "Skipping interface entry: its name is empty");
        OCIF_RETURN(ctx, YFW_MAP_SKIP_ENTRY);
    }
    if (len > kCurIfnameMax) {
        YFW_ERR(ctx, "Skipping interface %.*s...: its name passes %zu characters", kTracedName, key, kCurIfnameMax);
        OCIF_RETURN(ctx, YFW_MAP_SKIP_ENTRY);
    }
    set_cur_ifname_len(st, key, len);

    if (yfw_map_is_request_delete(node)) {
        status = delete_listed(ctx, tree, kIf, node);
        OCIF_RETURN(ctx, status != 0 ? status : YFW_MAP_SKIP_ENTRY);
    }

    const ifname::Form form = ifname::split(key);
    if (form.kind == ifname::Kind::Interface) {
        status = yfw_map_copy_trim_path_list_ctx(ctx, kIf);
        if (status != 0) OCIF_RETURN(ctx, status);
        if (yfw_map_search_list(ctx, tree, &st->list_slot, kIf, key, "name", kOcIf) == 0 && st->list_slot != nullptr)
            OCIF_RETURN(ctx, 0);
        st->list_slot = nullptr;
        OCIF_RETURN(ctx, add_listed(ctx, tree, kIf, nullptr, &st->list_slot, YFW_MAP_ADD_CREATED));
    }

    if (!ifname::own_subinterface(form)) {
        OCIF_TRC_NO_ENTRY_OF_ITS_OWN(ctx, key, form);
        OCIF_RETURN(ctx, YFW_MAP_SKIP_ENTRY);
    }
    const char *index = form.index;
    char parent[kCurIfnameMax + 1];
    memcpy(parent, key, form.parent_len);
    parent[form.parent_len] = '\0';
    yfw_map_datatree *parent_entry = nullptr;
    yfw_map_datatree *subif_entry = nullptr;
    bool create_subif = true;
    if (yfw_map_search_list(ctx, tree, &parent_entry, kIf, parent, "name", kOcIf) != 0 || parent_entry == nullptr) {
        // The parent comes first; its own native entry, met later, finds it by its name.
        parent_entry = nullptr;
        status = add_listed(ctx, tree, kIf, nullptr, &parent_entry);
        if (status == 0 && parent_entry == nullptr) status = fail(ctx, YFW_MAP_ERR_NOT_FOUND, parent, __func__);
        if (status != 0) OCIF_RETURN(ctx, status);
        status = yfw_map_copy_trim_path_list_ctx(ctx, kIf);
        if (status != 0) OCIF_RETURN(ctx, status);
        // Relative to the parent entry, whatever entry list_slot still holds.
        status = add_listed(ctx, parent_entry, "/interfaces/interface/name", parent, nullptr, YFW_MAP_ADD_RELATIVE);
        if (status != 0) {
            (void)yfw_map_free_trim_path_list_ctx(ctx);
            OCIF_RETURN(ctx, status);
        }
    } else if (yfw_map_search_list(ctx, parent_entry, &subif_entry, "/subinterfaces/subinterface", index, "index",
                                   nullptr) == 0 &&
               subif_entry != nullptr) {
        st->list_slot = subif_entry;
        create_subif = false;
    } else {
        status = yfw_map_copy_trim_path_list_ctx(ctx, kIf);
        if (status != 0) OCIF_RETURN(ctx, status);
    }
    if (create_subif) {
        st->list_slot = nullptr;
        status = add_listed(ctx, parent_entry, kSubif, nullptr, &st->list_slot, YFW_MAP_ADD_RELATIVE);
        const uint32_t freed = yfw_map_free_trim_path_list_ctx(ctx);
        if (status == 0) status = freed;
        if (status != 0) OCIF_RETURN(ctx, status);
    }
    OCIF_RETURN(ctx, yfw_map_copy_trim_path_list_ctx(ctx, kSubif));
}

// The key leaf: the published name, index and enabled of the entry.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_interface_interfacename(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    yfw_map_request_state *st = rs(ctx);
    if (st == nullptr) OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, "interface-name");
    const char *name = value_of(node);
    if (name == nullptr)
        name = st->cur_ifname;  // the entry's key, as the list handler recorded it
    else if (name[0] == '\0')
        st->cur_ifname[0] = '\0';
    else
        set_cur_ifname(st, name);
    const ifname::Form form = ifname::split(st->cur_ifname);
    FirstFailure first;
    if (form.kind == ifname::Kind::Interface) {
        first.take(add(ctx, tree, "/interfaces/interface/name", name));
        first.take(add(ctx, tree, "/interfaces/interface/state/name", name));
        first.take(add(ctx, tree, "/interfaces/interface/state/enabled", "true"));
    } else if (ifname::own_subinterface(form)) {
        first.take(add(ctx, tree, "/interfaces/interface/subinterfaces/subinterface/index", form.index));
        first.take(add(ctx, tree, "/interfaces/interface/subinterfaces/subinterface/state/index", form.index));
        first.take(add(ctx, tree, "/interfaces/interface/subinterfaces/subinterface/state/name", name));
        first.take(add(ctx, tree, "/interfaces/interface/subinterfaces/subinterface/state/enabled", "true"));
    }
    // Anything else is no published sub-interface (the list handler skips such entries).
    OCIF_RETURN(ctx, first.status);
}

// ---------------------------------------------------------------- status and attribute leaves

// Admin and oper status from the interface manager's state text.  A state
// that the conversion gives no status numbers publishes oper-status
// "UNKNOWN" and no admin-status.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_man_leaf_lvla_interfaces_interface_state(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    const char *text = value_of(node);
    if (text == nullptr) OCIF_RETURN(ctx, 0);
    uint32_t admin = kNoStatus;
    uint32_t oper = kNoStatus;
    yfw_im_state_to_adminoper_state(yfw_im_state_string_to_enum(text), &admin, &oper);
    FirstFailure first;
    if (admin != kNoStatus)
        first.take(
            add_state(ctx, tree, OPER_STATE("admin-status"), yfw_admin_status_to_string(static_cast<int32_t>(admin))));
    first.take(add_state(ctx, tree, OPER_STATE("oper-status"),
                         oper != kNoStatus ? yfw_oper_status_to_string(static_cast<int32_t>(oper)) : "UNKNOWN"));
    OCIF_RETURN(ctx, first.status);
}

// The interface index, looked up by name; the native value is not used.  A
// name that does not fit the services' 64-byte form publishes nothing.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_man_leaf_lvla_interfaces_interface_ifindex(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    const char *name = cur_name(ctx);
    if (strnlen(name, kServiceField) >= kServiceField) OCIF_RETURN(ctx, 0);
    char service_name[kServiceField + 1];
    convert_ifname_ifentry(service_name, name);
    char text[kU64Text];
    u64_text(text, yfw_get_ifindex(service_name));
    OCIF_RETURN(ctx, add_state(ctx, tree, OPER_STATE("ifindex"), text));
}

// The IANA interface type of an interface, looked up by name; nothing for a
// sub-interface, a name that does not fit the services' form, or a type the
// conversion has no identity for.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_man_leaf_lvla_interfaces_interface_interfacetype(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    const char *name = cur_name(ctx);
    if (yfw_is_subinterface(name) || strnlen(name, kServiceField) >= kServiceField) OCIF_RETURN(ctx, 0);
    const char *type = yfw_get_interface_type(ctx, name);
    if (type == nullptr) OCIF_RETURN(ctx, 0);
    uint32_t status = add(ctx, tree, "/interfaces/interface/state/type", type);
    if (status == 0)
        status = yfw_map_datatree_add_data_ns(ctx, rs(ctx) != nullptr ? rs(ctx)->list_slot : nullptr,
                                              "interface/state/type", OCIF_NS_IANA_IF_TYPE);
    OCIF_RETURN(ctx, status);
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_interface_mtu(yfw_map_ctx *ctx,
                                                                                            yfw_map_node *node,
                                                                                            yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    const char *value = value_of(node);
    if (value == nullptr || cur_is_subif(ctx)) OCIF_RETURN(ctx, 0);
    OCIF_RETURN(ctx, add(ctx, tree, "/interfaces/interface/state/mtu", value));
}

// A native text published unchanged as a state leaf of the interface or
// sub-interface; nothing for a leaf without value.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_interface_description(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, state_text(ctx, node, tree, OPER_STATE("description")));
}

// The native transition time, published as last-change unchanged.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_interface_laststatetransitiontime(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, state_text(ctx, node, tree, OPER_STATE("last-change")));
}

// ---------------------------------------------------------------- counters of full-interface-stats

// The counters published as their native text (pass_counter): the octet
// counters below a sub-interface only, the others below the interface or
// the sub-interface.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_fullinterfacestats_bytesreceived(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, pass_counter(ctx, node, tree, OPER_COUNTER("in-octets"), Below::SubinterfaceOnly));
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_fullinterfacestats_bytessent(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, pass_counter(ctx, node, tree, OPER_COUNTER("out-octets"), Below::SubinterfaceOnly));
}

OCIF_EXPORT uint32_t
ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_fullinterfacestats_multicastpacketsreceived(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, pass_counter(ctx, node, tree, OPER_COUNTER("in-multicast-pkts"), Below::Either));
}

OCIF_EXPORT uint32_t
ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_fullinterfacestats_broadcastpacketsreceived(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, pass_counter(ctx, node, tree, OPER_COUNTER("in-broadcast-pkts"), Below::Either));
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_fullinterfacestats_multicastpacketssent(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, pass_counter(ctx, node, tree, OPER_COUNTER("out-multicast-pkts"), Below::Either));
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_fullinterfacestats_broadcastpacketssent(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, pass_counter(ctx, node, tree, OPER_COUNTER("out-broadcast-pkts"), Below::Either));
}

OCIF_EXPORT uint32_t
ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_fullinterfacestats_unknownprotocolpacketsreceived(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, pass_counter(ctx, node, tree, OPER_COUNTER("in-unknown-protos"), Below::Either));
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_fullinterfacestats_inputerrors(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, pass_counter(ctx, node, tree, OPER_COUNTER("in-errors"), Below::Either));
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_fullinterfacestats_outputerrors(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, pass_counter(ctx, node, tree, OPER_COUNTER("out-errors"), Below::Either));
}

// last-clear from the native discontinuity time, below the entry like every other counter.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_fullinterfacestats_lastdiscontinuitytime(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, pass_counter(ctx, node, tree, OPER_COUNTER("last-clear"), Below::Either));
}

// A sub-interface's unicast counts (unicast_counter): the triggering leaf's
// packets less the multicast and broadcast siblings.
OCIF_EXPORT uint32_t qv2_oc_inunicast(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, unicast_counter(ctx, node, tree, OPER_COUNTER("in-unicast-pkts"), "multicast-packets-received",
                                     "broadcast-packets-received"));
}

OCIF_EXPORT uint32_t qv2_oc_outunicast(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, unicast_counter(ctx, node, tree, OPER_COUNTER("out-unicast-pkts"), "multicast-packets-sent",
                                     "broadcast-packets-sent"));
}

// Discards (discards_counter): the triggering leaf's drops plus the queue drops sibling.
OCIF_EXPORT uint32_t qv2_oc_outdiscards(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, discards_counter(ctx, node, tree, OPER_COUNTER("out-discards"), "output-queue-drops"));
}

OCIF_EXPORT uint32_t qv2_oc_indiscards(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, discards_counter(ctx, node, tree, OPER_COUNTER("in-discards"), "input-queue-drops"));
}

// last-clear: the moment that lies the native number of seconds before now,
// in nanoseconds since the epoch (the model's timeticks64), now being the
// platform's clock.  The moment is the one the time-stamp text
// (yfw_convert_seconds_to_timestamp) names.
OCIF_EXPORT uint32_t
ymap_qo_ocif_zarvokelqvpfiimcmdoper_leaf_lvla_interfaces_fullinterfacestats_secondssincelastclearcounters(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    const char *value = value_of(node);
    if (value == nullptr) OCIF_RETURN(ctx, 0);
    const uint32_t seconds = static_cast<uint32_t>(strtol(value, nullptr, 10));
    char ticks[kU64Text];
    u64_text(ticks, moment_ns(seconds));
    OCIF_RETURN(ctx, add_counter(ctx, tree, cur_is_subif(ctx), OPER_COUNTER("last-clear"), ticks));
}

// Exported names that nothing calls: they check their arguments and map nothing.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_man_leaf_lvla_interfaces_fullinterfacestats_bytesreceived(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, 0);
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_man_leaf_lvla_interfaces_fullinterfacestats_packetssent(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, 0);
}

}  // extern "C"
