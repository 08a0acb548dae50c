// openconfig-interfaces, edit direction: configuration and state.
//
// The configuration handlers convert enabled (native shutdown), mtu (below
// the owner the interface name gives) and type (validated, written nowhere)
// and write the name keys; the state handlers open the native operational
// and statistics entries of the interface or sub-interface and name the
// native leaves and counters to fetch.
#include <safeclib/safe_str_lib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "edit/edit_util.h"
#include "edit/oc_interfaces.h"
#include "edit/oc_interfaces_common.h"
#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "util/if_name.h"

using namespace ocif::edit;

namespace {

// config/enabled: "true" removes the native shutdown, "false" sets it; any
// other value, or none, is refused.
Checked config_enabled(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    // Reads are settled before the value is looked at: a filter of "true", "false" or any other
    // text becomes the same bare selection of shutdown, so no read reaches the refusal at the end.
    if (is_read(ctx)) return {enabled_read(ctx, tree)};
    Adds adds(ctx, tree);
    // A deletion also goes ahead of the value tests, so it is accepted with no value or with one
    // that is neither "true" nor "false". The native leaf gets no value, and node goes along with
    // the operation it came with.
    if (yfw_map_is_request_delete(node) != 0)
        return {adds.leaf(kIcShutdown, OCIF_NS_IFMGR_CFG, nullptr, node, YFW_MAP_ADD_AUGMENT)};
    // The null test guards strcmp, and a missing value falls through to the refusal. The
    // comparison is exact: "True" or "1" is refused just like an empty element.
    const char *value = value_of(node);
    if (value != nullptr && std::strcmp(value, "true") == 0) {
        // Enabling is carried to the native side as a removal of shutdown.
        set_op(node, YFW_MAP_OP_REMOVE);
        // node is handed over with its operation already changed, so set_op has to stay ahead of
        // this add. The change is made on the request's own node, and code that looks at it later
        // finds a remove there. Example: enabled "true" ends as a remove of shutdown, whatever
        // operation the edit gave the leaf.
        return {adds.leaf(kIcShutdown, OCIF_NS_IFMGR_CFG, nullptr, node, YFW_MAP_ADD_AUGMENT)};
    }
    // Here the operation stays as the request gave it. Shutdown is an empty leaf, so its presence
    // alone carries the meaning and "false" itself is not passed on.
    if (value != nullptr && std::strcmp(value, "false") == 0)
        return {adds.leaf(kIcShutdown, OCIF_NS_IFMGR_CFG, nullptr, node, YFW_MAP_ADD_AUGMENT)};
    // Only this return sets the second member to true, which marks the result as a refusal for the
    // two enabled handlers that pass it on.
    return {fail(ctx, YFW_MAP_ERR_UNSUPPORTED, tag_of(node), "enabled"), true};
}

// config/name of an interface and of a sub-interface: the native key
// interface-name.  A read filters on it, an edit writes it; a deletion adds
// nothing, since a native list key is not deletable on its own.
uint32_t config_name(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    // Three read cases come out of this call: a name with a value is added as a filter, a bare
    // name with no interface in cur_ifname is added as a selection, and a bare name under a named
    // interface adds nothing and returns 0.
    if (is_read(ctx)) return read_key_leaf(ctx, node, tree, kIcName, OCIF_NS_IFMGR_CFG);
    if (yfw_map_is_request_delete(node) != 0) return 0;
    // Unlike the read, the edit passes node as the request node next to the value.
    return Adds(ctx, tree).leaf(kIcName, OCIF_NS_IFMGR_CFG, value_of(node), node);
}

// state/name of an interface (the operational entry's key) and state/index
// and state/name of a sub-interface (its configuration entry's key): named in
// reads only, without taking the key out of the filter.
uint32_t state_key_leaf(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, const char *path,
                        const char *ns) {
    // Outside a read the answer is 0, so a state leaf met in an edit is passed over and not
    // refused.
    return is_read(ctx) ? read_key_leaf(ctx, node, tree, path, ns) : 0;
}

// The interface index: a read filters on the published value.
uint32_t state_ifindex(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    // The index is no key of the native entry, so read_key_leaf is not needed: a bare selection is
    // added even when an interface is named, and it takes no key out of the filter.
    return is_read(ctx) ? Adds(ctx, tree).leaf(kOperIfIndex, OCIF_NS_PFI_IM_OPER, value_of(node), nullptr) : 0;
}

// Admin and oper status both come from the one native state leaf; a status
// filter value is not carried into the native request.
uint32_t oper_state_read(yfw_map_ctx *ctx, yfw_map_datatree *tree) {
    // The filter value is dropped, so this add does not narrow the native request: a filter of
    // "UP" and a bare selection both ask for the same state leaf.
    return read_bare(ctx, tree, kOperState, OCIF_NS_PFI_IM_OPER);
}

// The native counters of full-interface-stats that a read of a published
// counter asks for, bare, each by its whole path.
constexpr const char *kInDiscards[] = {
    "/interfaces/interface-qv/interface/interface-statistics/full-interface-stats/input-drops",
    "/interfaces/interface-qv/interface/interface-statistics/full-interface-stats/input-queue-drops",
};
// Drops and queue drops are separate native leaves on the output side as on the input side, so one
// published discards counter needs two fetches.
constexpr const char *kOutDiscards[] = {
    "/interfaces/interface-qv/interface/interface-statistics/full-interface-stats/output-drops",
    "/interfaces/interface-qv/interface/interface-statistics/full-interface-stats/output-queue-drops",
};
// One published unicast counter takes three native ones. The multicast and broadcast counters
// belong to the same group as the packet total and have to be asked for with it.
constexpr const char *kInUnicast[] = {
    "/interfaces/interface-qv/interface/interface-statistics/full-interface-stats/packets-received",
    "/interfaces/interface-qv/interface/interface-statistics/full-interface-stats/multicast-packets-received",
    "/interfaces/interface-qv/interface/interface-statistics/full-interface-stats/broadcast-packets-received",
};
constexpr const char *kOutUnicast[] = {
    "/interfaces/interface-qv/interface/interface-statistics/full-interface-stats/packets-sent",
    "/interfaces/interface-qv/interface/interface-statistics/full-interface-stats/multicast-packets-sent",
    "/interfaces/interface-qv/interface/interface-statistics/full-interface-stats/broadcast-packets-sent",
};

// Counter fan-out: a read asks for each native counter of `paths`, bare; the first failure.
template <size_t N>
uint32_t fan_out(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *const (&paths)[N]) {
    // A counter in an edit yields 0 and no add; it is not an error.
    if (!is_read(ctx)) return 0;
    Adds adds(ctx, tree);
    // N comes from the table itself: kInDiscards gives two adds, kInUnicast three, and a path put
    // into a table is fetched without any change here. Results are not tested one by one, because
    // the shared Adds object keeps the status for the whole group; a new Adds for each path would
    // lose an earlier failure.
    for (const char *path : paths) adds.leaf(path, OCIF_NS_PFI_IM_OPER, nullptr, nullptr);
    return adds.status();
}

}  // namespace

extern "C" {

// ====================================================================== interface configuration

// config/enabled of an interface and of a sub-interface; a refused value
// ends without "End".
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_config_enabled(yfw_map_ctx *ctx,
                                                                                               yfw_map_node *node,
                                                                                               yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN_CHECKED_OR_REFUSE(ctx, config_enabled(ctx, node, tree));
}

// A sub-interface has a native configuration entry of its own in the same list as the interfaces,
// so the path and the conversion are those of the interface handler above.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvlb_interfaces_config_enabled(yfw_map_ctx *ctx,
                                                                                               yfw_map_node *node,
                                                                                               yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN_CHECKED_OR_REFUSE(ctx, config_enabled(ctx, node, tree));
}

// The native mtu sits in a list keyed by owner, below the mtus container. One published leaf
// therefore becomes four adds, from the outside in: container, list entry, owner key, value.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_config_mtu(yfw_map_ctx *ctx,
                                                                                           yfw_map_node *node,
                                                                                           yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    char owner[ifname::kNameSize];
    // The owner is derived from the interface name alone and not from the request's data. When
    // none can be derived the handler refuses before the first add, so no half-built mtus branch
    // is left behind.
    if (!ifname::owner_of(owner, ctx->request_state->cur_ifname)) {
        YFW_ERR(ctx, "Invalid input");
        OCIF_FAIL(ctx, YFW_MAP_ERR_UNSUPPORTED, ctx->request_state->cur_ifname);
    }
    const bool read = is_read(ctx);
    // Deletion is asked about only outside a read, so read and deleted are never both true and the
    // choices below need not rank them.
    const bool deleted = !read && yfw_map_is_request_delete(node) != 0;
    // Reads name the native data to fetch: no request node goes with them.
    yfw_map_node *req = read ? nullptr : node;
    // Outside a read the owner text is passed on as derived. Only a read may turn it into a bare
    // selection.
    const char *owner_value = owner;
    if (read && owner[0] == '\0') owner_value = nullptr;  // no interface named: every owner
    Adds adds(ctx, tree);
    // The same req goes with all four adds, so in an edit the container, the entry, its key and
    // the value are all tied to the published mtu node and its operation.
    adds.leaf(kIcMtus, OCIF_NS_IFMGR_CFG, nullptr, req);
    adds.leaf(kIcMtu, OCIF_NS_IFMGR_CFG, nullptr, req);
    adds.leaf(kIcMtuOwner, OCIF_NS_IFMGR_CFG, owner_value, req);
    // The published number is passed through without arithmetic: an mtu of 1500 is written as
    // 1500. A deletion names the leaf without a value, even if the request supplied one, while a
    // read with a value filters on it.
    adds.leaf(kIcMtuMtu, OCIF_NS_IFMGR_CFG, deleted ? nullptr : value_of(node), req);
    OCIF_RETURN(ctx, adds.status());
}

// No Adds object is made in this handler: its whole effect is to accept or refuse. The presence of
// a type within the config container is checked separately by the container handler below.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_config_type(yfw_map_ctx *ctx,
                                                                                            yfw_map_node *node,
                                                                                            yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    const char *name = ctx->request_state->cur_ifname;
    // The value is checked before the kind of request is asked for, so a type with a value has to
    // be valid in a read filter or a deletion as much as in an edit.
    if (has_value(node)) {
        // The identity must first resolve in the interface type namespace; only then is its text
        // held against the interface name. A failure here ends the handler, so the second check
        // does not run on a value that failed the first.
        if (yfw_map_validate_data_ns(ctx, node, OCIF_NS_IANA_IF_TYPE, nullptr) != 0) {
            YFW_ERR(ctx, "Identityref node validation failed!");
            OCIF_FAIL(ctx, YFW_MAP_ERR_UNSUPPORTED, "type");
        }
        // has_value above is what allows node->value to be used directly. The result of the check
        // becomes the handler's own result.
        OCIF_RETURN(ctx, yfw_validate_interface_type(ctx, node->value, name));
    }
    // A type without a value is refused only when all three conditions hold: no read, no deletion,
    // and an interface that does not exist yet. A bare type in an edit of an existing interface
    // returns 0. The existence lookup stands last, so reads and deletions do not trigger it.
    if (!is_read(ctx) && yfw_map_is_request_delete(node) == 0 && yfw_ocifmgr_interface_exists(name) == 0) {
        YFW_ERR(ctx, "Interface type is a mandatory attribute");
        // The error needs some text to point at; with no interface named, the tag of the node
        // stands in for the name.
        OCIF_FAIL(ctx, YFW_MAP_ERR_UNSUPPORTED, name[0] != '\0' ? name : tag_of(node));
    }
    OCIF_RETURN(ctx, 0);
}

// This handler adds nothing to the native request. It looks through the children for a type that
// has a value and leaves judging that value to the type leaf handler.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_cont_lvla_interfaces_interface_config(yfw_map_ctx *ctx,
                                                                                             yfw_map_node *node,
                                                                                             uint32_t child_count,
                                                                                             yfw_map_datatree *tree) {
    (void)child_count;
    OCIF_ENTER(ctx, node, tree);
    const Children kids = children_of(node);
    // This check and the tag check in the loop apply to reads and deletions too, since the kind of
    // request is looked at only after the loop.
    if (!kids.ok) {
        YFW_ERR(ctx, "Failed to get subtrees!");
        OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, tag_of(node));
    }
    bool typed = false;
    // The scan stops at the first type with a value, so order matters: an untagged child ahead of
    // it is refused, while one behind it is not looked at. For example, name, type with a value,
    // untagged child passes; untagged child, type with a value fails.
    for (const yfw_map_node &kid : kids) {
        if (!has_tag(&kid)) {
            YFW_ERR(ctx, "No Tag is available!");
            OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, tag_of(node));
        }
        if (!tag_is(&kid, "type")) continue;
        YFW_TRC(ctx, "Tag type matched");
        // A type without a value does not end the search; typed stays false and the loop goes on
        // to the next child.
        if (has_value(&kid)) {
            YFW_TRC(ctx, "Interface Type data found");
            typed = true;
            break;
        }
    }
    // Only the request itself is consulted here, not the existence of the interface as in the type
    // leaf handler. A config container holding just name and mtu is refused in an edit, but
    // accepted in a read or a deletion.
    if (!is_read(ctx) && yfw_map_is_request_delete(node) == 0 && !typed) {
        YFW_ERR(ctx, "Type is a Mandatory Arugment as Interface is Being Created");
        OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, "type");
    }
    OCIF_RETURN(ctx, 0);
}

// Interfaces and sub-interfaces are entries of one native list, so this handler and the next share
// config_name and its path; a change there affects both levels.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_leaf_lvla_interfaces_config_name(yfw_map_ctx *ctx,
                                                                                        yfw_map_node *node,
                                                                                        yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, config_name(ctx, node, tree));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_leaf_lvlb_interfaces_config_name(yfw_map_ctx *ctx,
                                                                                        yfw_map_node *node,
                                                                                        yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, config_name(ctx, node, tree));
}

// ====================================================================== state and counters

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_leaf_lvla_interfaces_state_name(yfw_map_ctx *ctx,
                                                                                       yfw_map_node *node,
                                                                                       yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, state_key_leaf(ctx, node, tree, kOperName, OCIF_NS_PFI_IM_OPER));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_leaf_lvla_interfaces_state_index(yfw_map_ctx *ctx,
                                                                                        yfw_map_node *node,
                                                                                        yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, state_key_leaf(ctx, node, tree, kIcName, OCIF_NS_IFMGR_CFG));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_leaf_lvlb_interfaces_state_name(yfw_map_ctx *ctx,
                                                                                       yfw_map_node *node,
                                                                                       yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, state_key_leaf(ctx, node, tree, kIcName, OCIF_NS_IFMGR_CFG));
}

// state/enabled of an interface maps nothing; of a sub-interface, a read asks for the native shutdown.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_state_enabled(yfw_map_ctx *ctx,
                                                                                              yfw_map_node *node,
                                                                                              yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, 0);
}

// The answer is drawn from the native configuration, not from operational data: it is the same
// selection that a read of config/enabled makes.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvlb_interfaces_state_enabled(yfw_map_ctx *ctx,
                                                                                              yfw_map_node *node,
                                                                                              yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, enabled_read(ctx, tree));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_state_ifindex(yfw_map_ctx *ctx,
                                                                                              yfw_map_node *node,
                                                                                              yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, state_ifindex(ctx, node, tree));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_leaf_lvlb_interfaces_state_ifindex(yfw_map_ctx *ctx,
                                                                                          yfw_map_node *node,
                                                                                          yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, state_ifindex(ctx, node, tree));
}

// This handler and the three after it, admin and oper status at both levels, all go through
// oper_state_read, so a request for both statuses names the one native leaf twice.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_state_adminstatus(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, oper_state_read(ctx, tree));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvlb_interfaces_state_adminstatus(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, oper_state_read(ctx, tree));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_state_operstatus(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, oper_state_read(ctx, tree));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvlb_interfaces_state_operstatus(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, oper_state_read(ctx, tree));
}

// The argument check is all that happens here. The handler that names the native unicast counters
// for an interface is oc2_qv_inunicast.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_counters_inunicastpkts(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, 0);
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_counters_outdiscards(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, 0);
}

// The counters a read of in-discards, out-discards, in-unicast-pkts and
// out-unicast-pkts asks for, of an interface and of a sub-interface.
OCIF_EXPORT uint32_t oc2_qv_indiscards(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    // The counter paths contain no interface name. Which interface they are fetched for is settled
    // by the interface-name key that the state container handlers add for the same native entry.
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, fan_out(ctx, tree, kInDiscards));
}

OCIF_EXPORT uint32_t oc2_qv_outdiscards(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, fan_out(ctx, tree, kOutDiscards));
}

// The table is the one used for the interface: a sub-interface is an entry of the same operational
// list and differs only in its key.
OCIF_EXPORT uint32_t oc2_qv_sub_indiscards(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, fan_out(ctx, tree, kInDiscards));
}

OCIF_EXPORT uint32_t oc2_qv_subinunicast(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, fan_out(ctx, tree, kInUnicast));
}

OCIF_EXPORT uint32_t oc2_qv_subinterface_outunicast(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, fan_out(ctx, tree, kOutUnicast));
}

OCIF_EXPORT uint32_t oc2_qv_inunicast(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, fan_out(ctx, tree, kInUnicast));
}

OCIF_EXPORT uint32_t oc2_qv_outunicast(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, fan_out(ctx, tree, kOutUnicast));
}

// State comes from two native models, so two list entries are opened. Both are keyed by the same
// name, which keeps the operational data and the statistics on one interface.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_cont_lvla_interfaces_interface_state(yfw_map_ctx *ctx,
                                                                                            yfw_map_node *node,
                                                                                            uint32_t child_count,
                                                                                            yfw_map_datatree *tree) {
    (void)child_count;
    OCIF_ENTER(ctx, node, tree);
    // Without an interface name the key is a bare selection: every interface.
    const char *name = name_or_none(ctx->request_state->cur_ifname);
    Adds adds(ctx, tree);
    // None of the four adds carries a request node, because they name data to fetch and not a
    // change. Each list entry is added before its key.
    adds.entry(kOper, OCIF_NS_PFI_IM_OPER, nullptr, nullptr);
    adds.entry(kOperName, OCIF_NS_PFI_IM_OPER, name, nullptr);
    adds.entry(kStats, OCIF_NS_STATSD_OPER, nullptr, nullptr);
    adds.leaf(kStatsName, OCIF_NS_STATSD_OPER, name, nullptr);
    OCIF_RETURN(ctx, adds.status());
}

// Only the operational entry is opened for a sub-interface, with no statistics entry beside it.
// The key is the composed name of parent and index, not the parent's name.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_cont_lvla_interfaces_subinterface_state(yfw_map_ctx *ctx,
                                                                                               yfw_map_node *node,
                                                                                               uint32_t child_count,
                                                                                               yfw_map_datatree *tree) {
    (void)child_count;
    OCIF_ENTER(ctx, node, tree);
    yfw_map_request_state *state = ctx->request_state;
    char name[ifname::kNameSize];
    uint32_t index = 0;
    // An index that does not parse is passed to compose as a null text, which keeps it apart from
    // a real index 0: there the text is "0" and the pointer is set.
    const char *index_text = ifname::parse_index(state->subif_index, &index) ? state->subif_index : nullptr;
    // The composed name has to fit into kNameSize. If compose fails, the handler ends before any
    // add, and the error carries the parent's name, since the buffer holds no usable result.
    if (!ifname::compose(name, state->cur_ifname, index_text, index)) {
        YFW_ERR(ctx, "subinterfaces name length is greater than MAX");
        OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, state->cur_ifname);
    }
    // The parent's name decides, not the composed text: an index alone identifies no interface.
    // With cur_ifname empty and subif_index "7", key is null and the entry is selected for every
    // interface.
    const char *key = state->cur_ifname[0] != '\0' ? name : nullptr;
    Adds adds(ctx, tree);
    adds.entry(kOper, OCIF_NS_PFI_IM_OPER, nullptr, nullptr);
    adds.entry(kOperName, OCIF_NS_PFI_IM_OPER, key, nullptr);
    OCIF_RETURN(ctx, adds.status());
}

}  // extern "C"
