// openconfig-lacp, edit direction: the hand-written handlers.
//
// The key handler of an LACP interface entry gives the native
// interface-configuration entry its keys (interface-name, active "act") and
// marks a virtual interface; the name leaves of the entry's config and state
// name the same interface-name; the lacp-mode and interval handlers of the
// entry's config and state write the native bundle-manager leaves in the
// native value space ("active"/"passive" for the mode, period "true" for a
// fast interval, no period for a slow one); the six port-state flags of a
// member's state ask for the native actor port state.  Every other handler
// of the model is generated from its schema file.
//
// One native leaf has one value space whoever writes it: a published value
// that needs converting is never passed on as a native content match, so a
// read of a converted leaf adds the bare native path and lets the read
// direction filter what comes back.
#include <cstdint>

#include "msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"

namespace {

constexpr const char *kIcName = "/interface-configurations/interface-configuration/interface-name";
constexpr const char *kIcActive = "/interface-configurations/interface-configuration/active";
constexpr const char *kIcVirtual = "/interface-configurations/interface-configuration/interface-virtual";
constexpr const char *kLacpMode = "/interface-configurations/interface-configuration/lacp/mode";
constexpr const char *kLacpPeriod = "/interface-configurations/interface-configuration/lacp/period";
constexpr const char *kActorPortState = "/lacp-bundles/bundles/bundle/members/member/link-data/actor-port-state";
constexpr const char *kActive = "act";
constexpr const char *kPeriodFast = "true";

bool is_read(const yfw_map_ctx *ctx) {
    const uint32_t op = ctx->request_state->request->op_code;
    return op == YFW_MAP_OP_CODE_GET_CONFIG || op == YFW_MAP_OP_CODE_GET;
}

// The node's value when it carries one.
const char *value_of(const yfw_map_node *n) {
    return (n->flags & YFW_MAP_NF_VALUE) != 0 ? n->value : nullptr;
}

bool equals(const char *text, const char *word) { return text != nullptr && yfw_map_do_these_match(text, word) != 0; }

uint32_t add(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *path, const char *ns, const char *value,
             yfw_map_node *req, uint32_t flags) {
    return yfw_map_datatree_add_path_flagged(ctx, tree, path, ns, value, req, nullptr, 0, flags);
}

// The first failure of a run of adds: a later success does not hide it.
struct FirstFailure {
    uint32_t status = 0;
    void take(uint32_t s) {
        if (status == 0) status = s;
    }
};

void set_op(yfw_map_node *n, uint32_t op) {
    n->op = op;
    n->flags |= YFW_MAP_NF_OP_SET;
}

}  // namespace

#define LACP_START(ctx) YFW_TRC(ctx, "Start")
#define LACP_END(ctx) YFW_TRC(ctx, "End")
#define LACP_CHECK_ARGS(ctx, node, tree)                                                                               \
    do {                                                                                                               \
        if ((node) == nullptr || (tree) == nullptr) {                                                                  \
            YFW_ERR(ctx, "Invalid arguments passed!");                                                                 \
            return YFW_MAP_ERR_INVALID_ARGS;                                                                           \
        }                                                                                                              \
    } while (0)

extern "C" {

// The key "name" of "/lacp/interfaces/interface".  The native entry gets its
// two keys in every request: interface-name with the published name and
// active "act" (a deletion names the same entry it was created as).  An
// edit marks a virtual interface with an empty interface-virtual leaf; a
// key without a value asks the interface manager nothing.  The status is the
// first failed add's, else 0.  The guard that the interfaces mapping keeps
// for sub-interface requests belongs to that walk: what it left in the
// request state says nothing about this entry.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_interface_name(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                                yfw_map_datatree *tree) {
    LACP_START(ctx);
    LACP_CHECK_ARGS(ctx, node, tree);
    const char *name = value_of(node);
    // A read carries no request node; an edit and a deletion carry the key leaf.
    yfw_map_node *req = is_read(ctx) ? nullptr : node;
    FirstFailure st;
    st.take(add(ctx, tree, kIcName, OCIF_NS_IFMGR_CFG, name, req, 0));
    st.take(add(ctx, tree, kIcActive, OCIF_NS_IFMGR_CFG, kActive, req, 0));
    if (req != nullptr && yfw_map_is_request_delete(node) == 0 && name != nullptr &&
        yfw_ocifmgr_util_is_virtual(name, nullptr) != 0)
        st.take(add(ctx, tree, kIcVirtual, OCIF_NS_IFMGR_CFG, nullptr, node, 0));
    const uint32_t status = st.status;
    LACP_END(ctx);
    return status;
}

// config/name: the name of the interface, the native entry's key
// interface-name (the entry itself is opened by the list handler; a value on
// the entry path would stand beside it as another entry).  A read filters on
// a name it is given; a bare selection adds nothing, since the entry's key
// handler has already asked for interface-name, keyed or bare, and a bare
// add of the same leaf would take the key out of the filter.  Removing the
// published name removes nothing native: a native list key is not deletable
// on its own, and the interface's configuration is not the LACP settings' to
// delete.
static uint32_t lacp_name_leaf(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, bool state) {
    const char *name = value_of(node);
    if (is_read(ctx)) return name != nullptr ? add(ctx, tree, kIcName, OCIF_NS_IFMGR_CFG, name, nullptr, 0) : 0;
    if (state || yfw_map_is_request_delete(node) != 0) return 0;
    return add(ctx, tree, kIcName, OCIF_NS_IFMGR_CFG, name, node, 0);
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_config_name(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                             yfw_map_datatree *tree) {
    LACP_START(ctx);
    LACP_CHECK_ARGS(ctx, node, tree);
    const uint32_t status = lacp_name_leaf(ctx, node, tree, false);
    LACP_END(ctx);
    return status;
}

// state/name: the same native key, in gets only.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_state_name(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                            yfw_map_datatree *tree) {
    LACP_START(ctx);
    LACP_CHECK_ARGS(ctx, node, tree);
    const uint32_t status = lacp_name_leaf(ctx, node, tree, true);
    LACP_END(ctx);
    return status;
}

// config/lacp-mode: "ACTIVE" and "PASSIVE" become the native modes "active"
// and "passive"; any other value is refused and nothing is written.  A
// deletion removes the native mode; a read asks for it bare.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_config_lacpmode(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                                 yfw_map_datatree *tree) {
    LACP_START(ctx);
    LACP_CHECK_ARGS(ctx, node, tree);
    uint32_t status;
    if (is_read(ctx)) {
        status = add(ctx, tree, kLacpMode, OCIF_NS_BUNDLEMGR_CFG, nullptr, nullptr, YFW_MAP_ADD_AUGMENT);
    } else if (yfw_map_is_request_delete(node) != 0) {
        status = add(ctx, tree, kLacpMode, OCIF_NS_BUNDLEMGR_CFG, nullptr, node, YFW_MAP_ADD_AUGMENT);
    } else {
        const char *value = value_of(node);
        if (!equals(value, "ACTIVE") && !equals(value, "PASSIVE")) {
            YFW_ERR(ctx, "Invalid input");
            LACP_END(ctx);
            return YFW_MAP_ERR_UNSUPPORTED;
        }
        status = add(ctx, tree, kLacpMode, OCIF_NS_BUNDLEMGR_CFG, yfw_convert_oclacpmode_to_mode(value), node,
                     YFW_MAP_ADD_AUGMENT);
    }
    LACP_END(ctx);
    return status;
}

// state/lacp-mode: a get asks for the native mode, bare.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_state_lacpmode(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                                yfw_map_datatree *tree) {
    LACP_START(ctx);
    LACP_CHECK_ARGS(ctx, node, tree);
    uint32_t status = 0;
    if (is_read(ctx)) status = add(ctx, tree, kLacpMode, OCIF_NS_BUNDLEMGR_CFG, nullptr, nullptr, YFW_MAP_ADD_AUGMENT);
    LACP_END(ctx);
    return status;
}

// config/interval: "FAST" sets the native period "true"; "SLOW", the
// native default, removes it (the request node becomes a removal); any
// other value, or none, is refused and nothing is written.  A deletion
// removes the period; a read asks for it bare.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_config_interval(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                                 yfw_map_datatree *tree) {
    LACP_START(ctx);
    LACP_CHECK_ARGS(ctx, node, tree);
    uint32_t status;
    if (is_read(ctx)) {
        status = add(ctx, tree, kLacpPeriod, OCIF_NS_BUNDLEMGR_CFG, nullptr, nullptr, YFW_MAP_ADD_AUGMENT);
    } else if (yfw_map_is_request_delete(node) != 0) {
        status = add(ctx, tree, kLacpPeriod, OCIF_NS_BUNDLEMGR_CFG, nullptr, node, YFW_MAP_ADD_AUGMENT);
    } else {
        const char *value = value_of(node);
        if (equals(value, "FAST")) {
            status = add(ctx, tree, kLacpPeriod, OCIF_NS_BUNDLEMGR_CFG, kPeriodFast, node, YFW_MAP_ADD_AUGMENT);
        } else if (equals(value, "SLOW")) {
            set_op(node, YFW_MAP_OP_REMOVE);
            status = add(ctx, tree, kLacpPeriod, OCIF_NS_BUNDLEMGR_CFG, kPeriodFast, node, YFW_MAP_ADD_AUGMENT);
        } else {
            YFW_ERR(ctx, "Invalid input");
            LACP_END(ctx);
            return YFW_MAP_ERR_UNSUPPORTED;
        }
    }
    LACP_END(ctx);
    return status;
}

// state/interval: a get asks for the native period, bare.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_state_interval(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                                yfw_map_datatree *tree) {
    LACP_START(ctx);
    LACP_CHECK_ARGS(ctx, node, tree);
    uint32_t status = 0;
    if (is_read(ctx))
        status = add(ctx, tree, kLacpPeriod, OCIF_NS_BUNDLEMGR_CFG, nullptr, nullptr, YFW_MAP_ADD_AUGMENT);
    LACP_END(ctx);
    return status;
}

// A member's activity, timeout, synchronization, aggregatable, collecting
// and distributing flags are bits of the native actor port state: a get asks
// for that leaf bare (a published flag word is no native port state).
#define OCIF_LACP_PORT_STATE_FN(flag)                                                                                 \
    OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_state_##flag(                                  \
        yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {                                               \
        LACP_START(ctx);                                                                                               \
        LACP_CHECK_ARGS(ctx, node, tree);                                                                              \
        uint32_t status = 0;                                                                                           \
        if (is_read(ctx)) status = add(ctx, tree, kActorPortState, OCIF_NS_BUNDLEMGR_OPER, nullptr, nullptr, 0);      \
        LACP_END(ctx);                                                                                                 \
        return status;                                                                                                 \
    }

OCIF_LACP_PORT_STATE_FN(activity)
OCIF_LACP_PORT_STATE_FN(timeout)
OCIF_LACP_PORT_STATE_FN(synchronization)
OCIF_LACP_PORT_STATE_FN(aggregatable)
OCIF_LACP_PORT_STATE_FN(collecting)
OCIF_LACP_PORT_STATE_FN(distributing)

#undef OCIF_LACP_PORT_STATE_FN

}  // extern "C"
