// openconfig-if-aggregate, edit direction: the hand-written handlers.
//
// The lag-type handlers write the native LACP mode of the interface's
// bundle-manager configuration; the aggregate-id handler turns the name of
// the aggregate an Ethernet interface belongs to ("Bundle-Ether" and the
// bundle id) into its native bundle membership; and twelve exported handlers
// answer callers outside the library for aggregate leaves that the walked
// tree does not have (the aggregate's LACP mode and interval, its members'
// LACP state and the member list).
//
// One native leaf has one value space whoever writes it: lag-type and
// lacp-mode both reach "lacp/mode" converted, interval reaches "lacp/period"
// as "true" or as its removal, and a read of a converted leaf adds the bare
// native path instead of using a published value as a native content match.
#include <safeclib/safe_str_lib.h>

#include <cstddef>
#include <cstdint>

#include "msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"

namespace {

constexpr const char *kLacpMode = "/interface-configurations/interface-configuration/lacp/mode";
constexpr const char *kLacpPeriod = "/interface-configurations/interface-configuration/lacp/period";
constexpr const char *kBundleId = "/interface-configurations/interface-configuration/bundle-member/id/bundle-id";
constexpr const char *kPortActivity =
    "/interface-configurations/interface-configuration/bundle-member/id/port-activity";
constexpr const char *kActorPortState = "/lacp-bundles/bundles/bundle/members/member/link-data/actor-port-state";
constexpr const char *kMemberInterface = "/lacp-bundles/bundles/bundle/members/member/member-interface";
constexpr const char *kChildrenMember =
    "/bundle-information/bundle/bundle-bundles/bundle-bundle/bundle-bundle-children-members/"
    "bundle-bundle-children-member";
constexpr const char *kChildrenMemberInterface =
    "/bundle-information/bundle/bundle-bundles/bundle-bundle/bundle-bundle-children-members/"
    "bundle-bundle-children-member/member-interface";
constexpr const char *kPortActivityInherit = "inherit";
constexpr const char *kPeriodFast = "true";

constexpr const char kBundlePrefix[] = "Bundle-Ether";
constexpr size_t kBundlePrefixLen = sizeof kBundlePrefix - 1;
constexpr size_t kBundleIdSize = 24;  // the bundle id text: 23 characters and the terminator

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
             yfw_map_node *req, uint32_t list_flag, uint32_t flags) {
    return yfw_map_datatree_add_path_flagged(ctx, tree, path, ns, value, req, nullptr, list_flag, flags);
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

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads "Bundle-Ether<id>": the prefix at the very start, case included,
// blanks after it skipped, the id the run of characters up to the next
// blank or the end.  false (and id untouched) when the prefix is not there,
// no id follows it, or the id does not fit the 23 characters of the field.
bool parse_aggregate_id(const char *value, char (&id)[kBundleIdSize]) {
    if (value == nullptr) return false;
    for (size_t i = 0; i < kBundlePrefixLen; ++i)
        if (value[i] != kBundlePrefix[i]) return false;  // a shorter value stops at its terminator
    const char *p = value + kBundlePrefixLen;
    while (is_blank(*p)) ++p;
    size_t len = 0;
    while (p[len] != '\0' && !is_blank(p[len])) {
        if (++len >= kBundleIdSize) return false;
    }
    if (len == 0) return false;
    return strncpy_s(id, sizeof id, p, len) == EOK;
}

}  // namespace

#define AGG_START(ctx) YFW_TRC(ctx, "Start")
#define AGG_END(ctx) YFW_TRC(ctx, "End")
#define AGG_CHECK_ARGS(ctx, node, tree)                                                                                \
    do {                                                                                                               \
        if ((node) == nullptr || (tree) == nullptr) {                                                                  \
            YFW_ERR(ctx, "Invalid arguments passed!");                                                                 \
            return YFW_MAP_ERR_INVALID_ARGS;                                                                           \
        }                                                                                                              \
    } while (0)

#define OCIF_OQ_AGG_FN(name)                                                                                           \
    OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_##name(yfw_map_ctx *ctx, yfw_map_node *node,              \
                                                                   yfw_map_datatree *tree)

namespace {

// A member state leaf of the aggregate: a read asks for its native leaf.
uint32_t member_state_leaf(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *path) {
    return is_read(ctx) ? add(ctx, tree, path, OCIF_NS_BUNDLEMGR_OPER, nullptr, nullptr, 0, 0) : 0;
}

}  // namespace

extern "C" {

// ====================================================================== aggregation

// aggregation/config/lag-type: "STATIC" and "LACP" become the native modes
// "on" and "active"; any other value, or none, is refused and nothing is
// written.  A deletion removes the native mode and leaves the request node
// without value (and without the value-present flag); a read asks for the
// mode bare.
OCIF_OQ_AGG_FN(leaf_lvla_aggregation_config_lagtype) {
    AGG_START(ctx);
    AGG_CHECK_ARGS(ctx, node, tree);
    uint32_t status;
    if (is_read(ctx)) {
        status = add(ctx, tree, kLacpMode, OCIF_NS_BUNDLEMGR_CFG, nullptr, nullptr, 0, YFW_MAP_ADD_AUGMENT);
    } else if (yfw_map_is_request_delete(node) != 0) {
        node->value = nullptr;
        node->flags &= static_cast<uint8_t>(~YFW_MAP_NF_VALUE);
        status = add(ctx, tree, kLacpMode, OCIF_NS_BUNDLEMGR_CFG, nullptr, node, 0, YFW_MAP_ADD_AUGMENT);
    } else {
        const char *value = value_of(node);
        if (!equals(value, "STATIC") && !equals(value, "LACP")) {
            YFW_ERR(ctx, "Invalid input");
            AGG_END(ctx);
            return YFW_MAP_ERR_UNSUPPORTED;
        }
        status = add(ctx, tree, kLacpMode, OCIF_NS_BUNDLEMGR_CFG, yfw_convert_oclag_type_to_mode(value), node, 0,
                     YFW_MAP_ADD_AUGMENT);
    }
    AGG_END(ctx);
    return status;
}

// aggregation/state/lag-type: a get asks for the native mode, bare (the
// published lag type is not a native mode).
OCIF_OQ_AGG_FN(leaf_lvla_aggregation_state_lagtype) {
    AGG_START(ctx);
    AGG_CHECK_ARGS(ctx, node, tree);
    uint32_t status = 0;
    if (is_read(ctx))
        status = add(ctx, tree, kLacpMode, OCIF_NS_BUNDLEMGR_CFG, nullptr, nullptr, 0, YFW_MAP_ADD_AUGMENT);
    AGG_END(ctx);
    return status;
}

// ====================================================================== aggregate id

// The configured aggregate-id of an Ethernet interface: "Bundle-Ether<id>"
// becomes the native bundle membership (bundle-id <id>, port-activity
// "inherit").  A value that does not have that form, or whose id does not
// fit the bundle-id field, is refused and nothing is written.  A deletion
// removes both native leaves; a read asks for the bundle id bare.  With two
// adds the status is the first failed one's, else 0.
OCIF_OQ_AGG_FN(leaf_lvla_aggregateid) {
    char bundle_id[kBundleIdSize] = "0";
    AGG_START(ctx);
    AGG_CHECK_ARGS(ctx, node, tree);
    uint32_t status;
    if (is_read(ctx)) {
        status = add(ctx, tree, kBundleId, OCIF_NS_BUNDLEMGR_CFG, nullptr, nullptr, 0, YFW_MAP_ADD_AUGMENT);
    } else if (yfw_map_is_request_delete(node) != 0) {
        FirstFailure st;
        st.take(add(ctx, tree, kBundleId, OCIF_NS_BUNDLEMGR_CFG, nullptr, node, 0, YFW_MAP_ADD_AUGMENT));
        st.take(add(ctx, tree, kPortActivity, OCIF_NS_BUNDLEMGR_CFG, nullptr, node, 0, YFW_MAP_ADD_AUGMENT));
        status = st.status;
    } else {
        if (!parse_aggregate_id(value_of(node), bundle_id)) {
            YFW_TRC(ctx, "Invalid Aggregateid, Correct format Bundle-Ether<id>");
            AGG_END(ctx);
            return YFW_MAP_ERR_NO_SUBTREE;
        }
        FirstFailure st;
        st.take(add(ctx, tree, kBundleId, OCIF_NS_BUNDLEMGR_CFG, bundle_id, node, 0, YFW_MAP_ADD_AUGMENT));
        st.take(add(ctx, tree, kPortActivity, OCIF_NS_BUNDLEMGR_CFG, kPortActivityInherit, node, 0,
                    YFW_MAP_ADD_AUGMENT));
        status = st.status;
    }
    AGG_END(ctx);
    return status;
}

// The aggregate-id of the Ethernet state: a get asks for the native bundle
// id, bare (the published name is not a native bundle id).
OCIF_OQ_AGG_FN(leaf_lvlb_aggregateid) {
    AGG_START(ctx);
    AGG_CHECK_ARGS(ctx, node, tree);
    uint32_t status = 0;
    if (is_read(ctx))
        status = add(ctx, tree, kBundleId, OCIF_NS_BUNDLEMGR_CFG, nullptr, nullptr, 0, YFW_MAP_ADD_AUGMENT);
    AGG_END(ctx);
    return status;
}

// ====================================================================== handlers for outside callers

// The aggregate's LACP mode, as a generated handler would hand it over:
// nothing of the aggregate's own is written for it.
OCIF_OQ_AGG_FN(man_leaf_lvla_aggregation_config_lacpmode) {
    AGG_START(ctx);
    AGG_CHECK_ARGS(ctx, node, tree);
    AGG_END(ctx);
    return 0;
}

OCIF_OQ_AGG_FN(man_leaf_lvla_aggregation_state_lacpmode) {
    AGG_START(ctx);
    AGG_CHECK_ARGS(ctx, node, tree);
    AGG_END(ctx);
    return 0;
}

// The members' LACP state: the six flags all come from the native actor
// port state; a read asks for it.
#define OCIF_AGG_MEMBER_STATE_FN(name, path)                                                                           \
    OCIF_OQ_AGG_FN(name) {                                                                                             \
        AGG_START(ctx);                                                                                                \
        AGG_CHECK_ARGS(ctx, node, tree);                                                                               \
        const uint32_t status = member_state_leaf(ctx, tree, path);                                                    \
        AGG_END(ctx);                                                                                                  \
        return status;                                                                                                 \
    }

OCIF_AGG_MEMBER_STATE_FN(man_leaf_lvla_aggregation_state_activity, kActorPortState)
OCIF_AGG_MEMBER_STATE_FN(man_leaf_lvla_aggregation_state_timeout, kActorPortState)
OCIF_AGG_MEMBER_STATE_FN(man_leaf_lvla_aggregation_state_synchronization, kActorPortState)
OCIF_AGG_MEMBER_STATE_FN(man_leaf_lvla_aggregation_state_aggregatable, kActorPortState)
OCIF_AGG_MEMBER_STATE_FN(man_leaf_lvla_aggregation_state_collecting, kActorPortState)
OCIF_AGG_MEMBER_STATE_FN(man_leaf_lvla_aggregation_state_distributing, kActorPortState)
OCIF_AGG_MEMBER_STATE_FN(man_leaf_lvla_aggregation_state_interface, kMemberInterface)

#undef OCIF_AGG_MEMBER_STATE_FN

// The aggregate's configured LACP mode: "ACTIVE" and "PASSIVE" become the
// native modes "active" and "passive"; any other value, or none, is
// refused.  A deletion removes the mode; a read asks for it bare.
OCIF_OQ_AGG_FN(leaf_lvla_aggregation_config_lacpmode) {
    AGG_START(ctx);
    AGG_CHECK_ARGS(ctx, node, tree);
    uint32_t status;
    if (is_read(ctx)) {
        status = add(ctx, tree, kLacpMode, OCIF_NS_BUNDLEMGR_CFG, nullptr, nullptr, 0, YFW_MAP_ADD_AUGMENT);
    } else if (yfw_map_is_request_delete(node) != 0) {
        // A removal of the native mode; the request node's operation stays as it is.
        status = add(ctx, tree, kLacpMode, OCIF_NS_BUNDLEMGR_CFG, nullptr, node, 0, YFW_MAP_ADD_AUGMENT);
    } else {
        const char *value = value_of(node);
        if (!equals(value, "ACTIVE") && !equals(value, "PASSIVE")) {
            YFW_ERR(ctx, "Invalid input");
            AGG_END(ctx);
            return YFW_MAP_ERR_UNSUPPORTED;
        }
        status = add(ctx, tree, kLacpMode, OCIF_NS_BUNDLEMGR_CFG, yfw_convert_oclacpmode_to_mode(value), node, 0,
                     YFW_MAP_ADD_AUGMENT);
    }
    AGG_END(ctx);
    return status;
}

// The aggregate's LACP interval: "FAST" sets the native period "true",
// "SLOW" removes it (the request node becomes a removal); any other value,
// or none, is refused.  A deletion removes the period; a read asks for it.
OCIF_OQ_AGG_FN(leaf_lvla_aggregation_config_interval) {
    AGG_START(ctx);
    AGG_CHECK_ARGS(ctx, node, tree);
    uint32_t status;
    if (is_read(ctx)) {
        status = add(ctx, tree, kLacpPeriod, OCIF_NS_BUNDLEMGR_CFG, nullptr, nullptr, 0, YFW_MAP_ADD_AUGMENT);
    } else if (yfw_map_is_request_delete(node) != 0) {
        status = add(ctx, tree, kLacpPeriod, OCIF_NS_BUNDLEMGR_CFG, nullptr, node, 0, YFW_MAP_ADD_AUGMENT);
    } else {
        const char *value = value_of(node);
        if (equals(value, "FAST")) {
            status = add(ctx, tree, kLacpPeriod, OCIF_NS_BUNDLEMGR_CFG, kPeriodFast, node, 0, YFW_MAP_ADD_AUGMENT);
        } else if (equals(value, "SLOW")) {
            set_op(node, YFW_MAP_OP_REMOVE);
            status = add(ctx, tree, kLacpPeriod, OCIF_NS_BUNDLEMGR_CFG, kPeriodFast, node, 0, YFW_MAP_ADD_AUGMENT);
        } else {
            YFW_ERR(ctx, "Invalid input");
            AGG_END(ctx);
            return YFW_MAP_ERR_UNSUPPORTED;
        }
    }
    AGG_END(ctx);
    return status;
}

// The aggregate's member list: a read asks for the bundle's member entries
// and their member interfaces.
OCIF_OQ_AGG_FN(leaf_lvla_aggregation_state_members) {
    AGG_START(ctx);
    AGG_CHECK_ARGS(ctx, node, tree);
    uint32_t status = 0;
    if (is_read(ctx)) {
        FirstFailure st;
        st.take(add(ctx, tree, kChildrenMember, OCIF_NS_BUNDLEMGR_OPER, nullptr, nullptr, 1, 0));
        st.take(add(ctx, tree, kChildrenMemberInterface, OCIF_NS_BUNDLEMGR_OPER, nullptr, nullptr, 0, 0));
        status = st.status;
    }
    AGG_END(ctx);
    return status;
}

}  // extern "C"
