// openconfig-if-aggregate, edit direction: the hand-written handlers.
//
// The lag-type handlers write the native LACP mode of the interface's
// bundle-manager configuration; the aggregate-id handler turns the name of
// the aggregate an Ethernet interface belongs to ("Bundle-Ether" and the
// bundle id) into its native bundle membership; and the exported handlers
// answer callers outside the library for aggregate leaves that the walked
// tree does not have (the aggregate's LACP mode and interval, its members'
// LACP state and the member list: edit/oc_aggregate.h).
//
// One native leaf has one value space whoever writes it: lag-type and
// lacp-mode both reach "lacp/mode" converted, interval reaches "lacp/period"
// as "true" or as its removal, and a read of a converted leaf adds the bare
// native path instead of using a published value as a native content match.
#include <safeclib/safe_str_lib.h>

#include <cstddef>
#include <cstdint>

#include "edit/edit_util.h"
#include "edit/oc_aggregate.h"
#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/openconfig_if_aggregate_edit.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"

using namespace ocif::edit;

namespace {

constexpr const char *kBundleId = "/interface-configurations/interface-configuration/bundle-member/id/bundle-id";
constexpr const char *kPortActivity =
    "/interface-configurations/interface-configuration/bundle-member/id/port-activity";
constexpr const char *kMemberInterface = "/lacp-bundles/bundles/bundle/members/member/member-interface";
constexpr const char *kChildrenMember =
    "/bundle-information/bundle/bundle-bundles/bundle-bundle/bundle-bundle-children-members/"
    "bundle-bundle-children-member";
constexpr const char *kChildrenMemberInterface =
    "/bundle-information/bundle/bundle-bundles/bundle-bundle/bundle-bundle-children-members/"
    "bundle-bundle-children-member/member-interface";
constexpr const char *kPortActivityInherit = "inherit";

constexpr const char kBundlePrefix[] = "Bundle-Ether";
constexpr size_t kBundlePrefixLen = sizeof kBundlePrefix - 1;
constexpr size_t kBundleIdSize = 24;  // the bundle id text: 23 characters and the terminator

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

extern "C" {

// ====================================================================== aggregation

// aggregation/config/lag-type: "STATIC" and "LACP" become the native modes
// "on" and "active"; any other value, or none, is refused and nothing is
// written.  A deletion removes the native mode and leaves the request node
// without value (and without the value-present flag); a read asks for the
// mode bare.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregation_config_lagtype(yfw_map_ctx *ctx,
                                                                                             yfw_map_node *node,
                                                                                             yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    uint32_t status;
    if (is_read(ctx)) {
        status = bundlemgr_cfg_leaf(ctx, tree, kIcLacpMode, nullptr, nullptr);
    } else if (yfw_map_is_request_delete(node) != 0) {
        node->value = nullptr;
        node->flags &= static_cast<uint8_t>(~YFW_MAP_NF_VALUE);
        status = bundlemgr_cfg_leaf(ctx, tree, kIcLacpMode, nullptr, node);
    } else {
        const char *value = value_of(node);
        if (!equals(value, "STATIC") && !equals(value, "LACP")) {
            YFW_ERR(ctx, "Invalid input");
            OCIF_FAIL(ctx, YFW_MAP_ERR_UNSUPPORTED, tag_of(node));
        }
        status = bundlemgr_cfg_leaf(ctx, tree, kIcLacpMode, yfw_convert_oclag_type_to_mode(value), node);
    }
    OCIF_RETURN(ctx, status);
}

// aggregation/state/lag-type: a get asks for the native mode, bare (the
// published lag type is not a native mode).
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregation_state_lagtype(yfw_map_ctx *ctx,
                                                                                            yfw_map_node *node,
                                                                                            yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, read_bare(ctx, tree, kIcLacpMode, OCIF_NS_BUNDLEMGR_CFG, YFW_MAP_ADD_AUGMENT));
}

// ====================================================================== aggregate id

// The configured aggregate-id of an Ethernet interface: "Bundle-Ether<id>"
// becomes the native bundle membership (bundle-id <id>, port-activity
// "inherit").  A value that does not have that form, or whose id does not
// fit the bundle-id field, is refused and nothing is written.  A deletion
// removes both native leaves; a read asks for the bundle id bare.  With two
// adds the status is the first failed one's, else 0.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregateid(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                              yfw_map_datatree *tree) {
    char bundle_id[kBundleIdSize] = "0";
    OCIF_ENTER(ctx, node, tree);
    if (is_read(ctx)) OCIF_RETURN(ctx, bundlemgr_cfg_leaf(ctx, tree, kBundleId, nullptr, nullptr));
    Adds adds(ctx, tree);
    if (yfw_map_is_request_delete(node) != 0) {
        adds.leaf(kBundleId, OCIF_NS_BUNDLEMGR_CFG, nullptr, node, YFW_MAP_ADD_AUGMENT);
        adds.leaf(kPortActivity, OCIF_NS_BUNDLEMGR_CFG, nullptr, node, YFW_MAP_ADD_AUGMENT);
        OCIF_RETURN(ctx, adds.status());
    }
    if (!parse_aggregate_id(value_of(node), bundle_id)) {
        YFW_TRC(ctx, "Invalid Aggregateid, Correct format Bundle-Ether<id>");
        OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, tag_of(node));
    }
    adds.leaf(kBundleId, OCIF_NS_BUNDLEMGR_CFG, bundle_id, node, YFW_MAP_ADD_AUGMENT);
    adds.leaf(kPortActivity, OCIF_NS_BUNDLEMGR_CFG, kPortActivityInherit, node, YFW_MAP_ADD_AUGMENT);
    OCIF_RETURN(ctx, adds.status());
}

// The aggregate-id of the Ethernet state: a get asks for the native bundle
// id, bare (the published name is not a native bundle id).
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_leaf_lvlb_aggregateid(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                              yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, read_bare(ctx, tree, kBundleId, OCIF_NS_BUNDLEMGR_CFG, YFW_MAP_ADD_AUGMENT));
}

// ====================================================================== handlers for outside callers

// The aggregate's LACP mode, as a generated handler would hand it over:
// nothing of the aggregate's own is written for it.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_config_lacpmode(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, 0);
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_lacpmode(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, 0);
}

// The members' LACP state: the six flags all come from the native actor
// port state, the member's interface from its member-interface; a read asks
// for the native leaf.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_activity(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, actor_port_state_read(ctx, tree));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_timeout(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, actor_port_state_read(ctx, tree));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_synchronization(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, actor_port_state_read(ctx, tree));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_aggregatable(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, actor_port_state_read(ctx, tree));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_collecting(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, actor_port_state_read(ctx, tree));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_distributing(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, actor_port_state_read(ctx, tree));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_interface(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, read_bare(ctx, tree, kMemberInterface, OCIF_NS_BUNDLEMGR_OPER));
}

// The aggregate's configured LACP mode: "ACTIVE" and "PASSIVE" become the
// native modes "active" and "passive"; any other value, or none, is
// refused.  A deletion removes the mode; a read asks for it bare.
// A deletion is a removal of the native mode; the request node's operation stays as it is.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregation_config_lacpmode(yfw_map_ctx *ctx,
                                                                                              yfw_map_node *node,
                                                                                              yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN_CHECKED(ctx, lacp_mode_edit(ctx, node, tree));
}

// The aggregate's LACP interval: "FAST" sets the native period "true",
// "SLOW" removes it (the request node becomes a removal); any other value,
// or none, is refused.  A deletion removes the period; a read asks for it.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregation_config_interval(yfw_map_ctx *ctx,
                                                                                              yfw_map_node *node,
                                                                                              yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN_CHECKED(ctx, lacp_interval_edit(ctx, node, tree));
}

// The aggregate's member list: a read asks for the bundle's member entries
// and their member interfaces.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregation_state_members(yfw_map_ctx *ctx,
                                                                                            yfw_map_node *node,
                                                                                            yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    if (!is_read(ctx)) OCIF_RETURN(ctx, 0);
    Adds adds(ctx, tree);
    adds.entry(kChildrenMember, OCIF_NS_BUNDLEMGR_OPER, nullptr, nullptr);
    adds.leaf(kChildrenMemberInterface, OCIF_NS_BUNDLEMGR_OPER, nullptr, nullptr);
    OCIF_RETURN(ctx, adds.status());
}

}  // extern "C"
