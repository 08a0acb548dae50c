// openconfig-interfaces, edit direction: configuration and state.
//
// The configuration handlers convert enabled (native shutdown), mtu (below
// the owner the interface name gives) and type (validated, written nowhere)
// and write the name keys; the state handlers open the native operational
// and statistics entries of the interface or sub-interface and name the
// native leaves and counters to fetch.
#include <safeclib/safe_str_lib.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "edit/oc_interfaces.h"
#include "edit/oc_interfaces_common.h"
#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "util/handler_util.h"
#include "util/if_name.h"

using namespace ocif;
using namespace ocif::hu;
using namespace ocif::ifedit;

namespace {

uint32_t config_enabled(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, bool *invalid) {
    *invalid = false;
    if (is_read(ctx)) return enabled_read(ctx, tree);
    if (yfw_map_is_request_delete(node) != 0)
        return add(ctx, tree, kIcShutdown, OCIF_NS_IFMGR_CFG, nullptr, node, 0, YFW_MAP_ADD_AUGMENT);
    const char *value = value_of(node);
    if (value != nullptr && std::strcmp(value, "true") == 0) {
        // Enabling is carried to the native side as a removal of shutdown.
        set_op(node, YFW_MAP_OP_REMOVE);
        return add(ctx, tree, kIcShutdown, OCIF_NS_IFMGR_CFG, nullptr, node, 0, YFW_MAP_ADD_AUGMENT);
    }
    if (value != nullptr && std::strcmp(value, "false") == 0)
        return add(ctx, tree, kIcShutdown, OCIF_NS_IFMGR_CFG, nullptr, node, 0, YFW_MAP_ADD_AUGMENT);
    *invalid = true;
    return fail(ctx, YFW_MAP_ERR_UNSUPPORTED, tag_of(node), "enabled");
}

// config/name of an interface and of a sub-interface: the native key
// interface-name.  A read filters on it, an edit writes it; a deletion adds
// nothing, since a native list key is not deletable on its own.
uint32_t config_name(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    if (is_read(ctx)) return read_key_leaf(ctx, node, tree, kIcName, OCIF_NS_IFMGR_CFG);
    if (yfw_map_is_request_delete(node) != 0) return 0;
    return add(ctx, tree, kIcName, OCIF_NS_IFMGR_CFG, value_of(node), node, 0, 0);
}

// state/name of an interface (the operational entry's key) and state/index
// and state/name of a sub-interface (its configuration entry's key): named in
// reads only, without taking the key out of the filter.
uint32_t state_key_leaf(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, const char *path,
                        const char *ns) {
    return is_read(ctx) ? read_key_leaf(ctx, node, tree, path, ns) : 0;
}

// The interface index: a read filters on the published value.
uint32_t state_ifindex(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    return is_read(ctx) ? add(ctx, tree, kOperIfIndex, OCIF_NS_PFI_IM_OPER, value_of(node), nullptr, 0, 0) : 0;
}

// Counter fan-out: each native counter below full-interface-stats, bare (its whole path given).
uint32_t fan_out(yfw_map_ctx *ctx, yfw_map_datatree *tree, std::initializer_list<const char *> paths) {
    if (!is_read(ctx)) return 0;
    FirstFailure first;
    for (const char *path : paths) first(add(ctx, tree, path, OCIF_NS_PFI_IM_OPER, nullptr, nullptr, 0, 0));
    return first.status;
}

}  // namespace

extern "C" {

// ====================================================================== interface configuration

// config/enabled of an interface and of a sub-interface; a refused value
// ends without "End".
#define OCIF_IF_CONFIG_ENABLED(name)                                                                                   \
    OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_##name(yfw_map_ctx *ctx, yfw_map_node *node,                \
                                                                  yfw_map_datatree *tree) {                            \
        OCIF_ENTER(ctx, node, tree);                                                                                   \
        bool invalid = false;                                                                                          \
        const uint32_t status = config_enabled(ctx, node, tree, &invalid);                                             \
        if (invalid) {                                                                                                 \
            YFW_ERR(ctx, "Invalid input");                                                                             \
            OCIF_RETURN_WITHOUT_END(status);                                                                           \
        }                                                                                                              \
        OCIF_RETURN(ctx, status);                                                                                      \
    }

OCIF_IF_CONFIG_ENABLED(man_leaf_lvla_interfaces_config_enabled)
OCIF_IF_CONFIG_ENABLED(man_leaf_lvlb_interfaces_config_enabled)

#undef OCIF_IF_CONFIG_ENABLED

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_config_mtu(yfw_map_ctx *ctx,
                                                                                           yfw_map_node *node,
                                                                                           yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    char owner[ifname::kNameSize];
    if (!ifname::owner_of(owner, ctx->request_state->cur_ifname)) {
        YFW_ERR(ctx, "Invalid input");
        OCIF_FAIL(ctx, YFW_MAP_ERR_UNSUPPORTED, ctx->request_state->cur_ifname);
    }
    const bool read = is_read(ctx);
    const bool deleted = !read && yfw_map_is_request_delete(node) != 0;
    // Reads name the native data to fetch: no request node goes with them.
    yfw_map_node *req = read ? nullptr : node;
    const char *owner_value = owner;
    if (read && owner[0] == '\0') owner_value = nullptr;  // no interface named: every owner
    FirstFailure first;
    first(add(ctx, tree, kIcMtus, OCIF_NS_IFMGR_CFG, nullptr, req, 0, 0));
    first(add(ctx, tree, kIcMtu, OCIF_NS_IFMGR_CFG, nullptr, req, 0, 0));
    first(add(ctx, tree, kIcMtuOwner, OCIF_NS_IFMGR_CFG, owner_value, req, 0, 0));
    OCIF_RETURN(ctx, first(add(ctx, tree, kIcMtuMtu, OCIF_NS_IFMGR_CFG, deleted ? nullptr : value_of(node), req, 0, 0)));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_config_type(yfw_map_ctx *ctx,
                                                                                            yfw_map_node *node,
                                                                                            yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    const char *name = ctx->request_state->cur_ifname;
    if (has_value(node)) {
        if (yfw_map_validate_data_ns(ctx, node, OCIF_NS_IANA_IF_TYPE, nullptr) != 0) {
            YFW_ERR(ctx, "Identityref node validation failed!");
            OCIF_FAIL(ctx, YFW_MAP_ERR_UNSUPPORTED, "type");
        }
        OCIF_RETURN(ctx, yfw_validate_interface_type(ctx, node->value, name));
    }
    if (!is_read(ctx) && yfw_map_is_request_delete(node) == 0 && yfw_ocifmgr_interface_exists(name) == 0) {
        YFW_ERR(ctx, "Interface type is a mandatory attribute");
        OCIF_FAIL(ctx, YFW_MAP_ERR_UNSUPPORTED, name[0] != '\0' ? name : tag_of(node));
    }
    OCIF_RETURN(ctx, 0);
}

OCIF_OQ_IF_CONT_FN(cont_lvla_interfaces_interface_config) {
    (void)child_count;
    OCIF_ENTER(ctx, node, tree);
    const ocif::Children kids = children_of(node);
    if (!kids.ok) {
        YFW_ERR(ctx, "Failed to get subtrees!");
        OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, tag_of(node));
    }
    bool typed = false;
    for (const yfw_map_node &kid : kids) {
        if (!has_tag(&kid)) {
            YFW_ERR(ctx, "No Tag is available!");
            OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, tag_of(node));
        }
        if (!tag_is(&kid, "type")) continue;
        YFW_TRC(ctx, "Tag type matched");
        if (has_value(&kid)) {
            YFW_TRC(ctx, "Interface Type data found");
            typed = true;
            break;
        }
    }
    if (!is_read(ctx) && yfw_map_is_request_delete(node) == 0 && !typed) {
        YFW_ERR(ctx, "Type is a Mandatory Arugment as Interface is Being Created");
        OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, "type");
    }
    OCIF_RETURN(ctx, 0);
}

OCIF_IF_FORWARDER(leaf_lvla_interfaces_config_name, config_name(ctx, node, tree))
OCIF_IF_FORWARDER(leaf_lvlb_interfaces_config_name, config_name(ctx, node, tree))

// ====================================================================== state and counters

OCIF_IF_FORWARDER(leaf_lvla_interfaces_state_name, state_key_leaf(ctx, node, tree, kOperName, OCIF_NS_PFI_IM_OPER))
OCIF_IF_FORWARDER(leaf_lvla_interfaces_state_index, state_key_leaf(ctx, node, tree, kIcName, OCIF_NS_IFMGR_CFG))
OCIF_IF_FORWARDER(leaf_lvlb_interfaces_state_name, state_key_leaf(ctx, node, tree, kIcName, OCIF_NS_IFMGR_CFG))

OCIF_NOOP_HANDLER(ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_state_enabled)
OCIF_IF_FORWARDER(man_leaf_lvlb_interfaces_state_enabled, is_read(ctx) ? enabled_read(ctx, tree) : 0)

OCIF_IF_FORWARDER(man_leaf_lvla_interfaces_state_ifindex, state_ifindex(ctx, node, tree))
OCIF_IF_FORWARDER(leaf_lvlb_interfaces_state_ifindex, state_ifindex(ctx, node, tree))

// Admin and oper status both come from the one native state leaf; a status
// filter value is not carried into the native request.
#define OCIF_IF_STATE_FORWARDER(name) OCIF_IF_FORWARDER(name, read_bare(ctx, tree, kOperState, OCIF_NS_PFI_IM_OPER, 0))

OCIF_IF_STATE_FORWARDER(man_leaf_lvla_interfaces_state_adminstatus)
OCIF_IF_STATE_FORWARDER(man_leaf_lvlb_interfaces_state_adminstatus)
OCIF_IF_STATE_FORWARDER(man_leaf_lvla_interfaces_state_operstatus)
OCIF_IF_STATE_FORWARDER(man_leaf_lvlb_interfaces_state_operstatus)

#undef OCIF_IF_STATE_FORWARDER

OCIF_NOOP_HANDLER(ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_counters_inunicastpkts)
OCIF_NOOP_HANDLER(ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_counters_outdiscards)

#define OC2_QV_FAN_OUT(fn, ...) OCIF_FORWARDER(fn, fan_out(ctx, tree, {__VA_ARGS__}))
#define C OCIF_OQ_FULL_STATS

OC2_QV_FAN_OUT(oc2_qv_indiscards, C("input-drops"), C("input-queue-drops"))
OC2_QV_FAN_OUT(oc2_qv_outdiscards, C("output-drops"), C("output-queue-drops"))
OC2_QV_FAN_OUT(oc2_qv_sub_indiscards, C("input-drops"), C("input-queue-drops"))
OC2_QV_FAN_OUT(oc2_qv_subinunicast, C("packets-received"), C("multicast-packets-received"),
               C("broadcast-packets-received"))
OC2_QV_FAN_OUT(oc2_qv_subinterface_outunicast, C("packets-sent"), C("multicast-packets-sent"),
               C("broadcast-packets-sent"))
OC2_QV_FAN_OUT(oc2_qv_inunicast, C("packets-received"), C("multicast-packets-received"),
               C("broadcast-packets-received"))
OC2_QV_FAN_OUT(oc2_qv_outunicast, C("packets-sent"), C("multicast-packets-sent"), C("broadcast-packets-sent"))

#undef C
#undef OC2_QV_FAN_OUT

OCIF_OQ_IF_CONT_FN(cont_lvla_interfaces_interface_state) {
    (void)child_count;
    OCIF_ENTER(ctx, node, tree);
    // Without an interface name the key is a bare selection: every interface.
    const char *name = name_or_none(ctx->request_state->cur_ifname);
    FirstFailure first;
    first(add(ctx, tree, kOper, OCIF_NS_PFI_IM_OPER, nullptr, nullptr, 1, 0));
    first(add(ctx, tree, kOperName, OCIF_NS_PFI_IM_OPER, name, nullptr, 1, 0));
    first(add(ctx, tree, kStats, OCIF_NS_STATSD_OPER, nullptr, nullptr, 1, 0));
    OCIF_RETURN(ctx, first(add(ctx, tree, kStatsName, OCIF_NS_STATSD_OPER, name, nullptr, 0, 0)));
}

OCIF_OQ_IF_CONT_FN(cont_lvla_interfaces_subinterface_state) {
    (void)child_count;
    OCIF_ENTER(ctx, node, tree);
    yfw_map_request_state *state = ctx->request_state;
    char name[ifname::kNameSize];
    uint32_t index = 0;
    const char *index_text = ifname::parse_index(state->subif_index, &index) ? state->subif_index : nullptr;
    if (!ifname::compose(name, state->cur_ifname, index_text, index)) {
        YFW_ERR(ctx, "subinterfaces name length is greater than MAX");
        OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, state->cur_ifname);
    }
    const char *key = state->cur_ifname[0] != '\0' ? name : nullptr;
    FirstFailure first;
    first(add(ctx, tree, kOper, OCIF_NS_PFI_IM_OPER, nullptr, nullptr, 1, 0));
    OCIF_RETURN(ctx, first(add(ctx, tree, kOperName, OCIF_NS_PFI_IM_OPER, key, nullptr, 1, 0)));
}

}  // extern "C"
