// Bundle-manager configuration read back as openconfig-if-aggregate,
// openconfig-if-ethernet and openconfig-lacp: the leaf handlers that the
// bundle, lacp and bundle-member walkers of an interface configuration and
// the global LACP root call.
//
// Each handler adds its config leaf unless configuration leaves are withheld,
// and its state twin in a get.  A native leaf without value maps to nothing.
// With several adds the first failure is the handler's status.
#include <stdio.h>
#include <string.h>

#include "cfg_read.h"
#include "cfg_read_util.h"
#include "msg.h"
#include "ocifmgr/generated.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"

using ocif::cfgrd::Adds;
using ocif::cfgrd::config_withheld;
using ocif::cfgrd::is_get;

namespace {

constexpr size_t kAggregateIdField = 64;

// A config leaf (unless withheld) and its state twin (in a get), both with `value`.
uint32_t config_and_state(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *config_path, const char *state_path,
                          const char *ns, const char *value, uint32_t flags) {
    Adds adds(ctx, tree);
    if (!config_withheld(ctx)) adds.leaf(config_path, ns, value, flags);
    if (is_get(ctx)) adds.leaf(state_path, ns, value, flags);
    return adds.status();
}

}  // namespace

#define CFGRD_CHECK_ARGS(ctx, node, tree)                                                                              \
    do {                                                                                                               \
        YFW_TRC(ctx, "Start");                                                                                         \
        if ((node) == nullptr || (tree) == nullptr) {                                                                  \
            YFW_ERR(ctx, "Invalid arguments passed!");                                                                 \
            return YFW_MAP_ERR_INVALID_ARGS;                                                                           \
        }                                                                                                              \
    } while (0)

extern "C" {

// "bundle-id" of "bundle-member/id": the member's aggregate id, "Bundle-Ether" and the id.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_bundlemember_id_bundleid(yfw_map_ctx *ctx,
                                                                                          yfw_map_node *node,
                                                                                          yfw_map_datatree *tree) {
    CFGRD_CHECK_ARGS(ctx, node, tree);
    const bool config = !config_withheld(ctx);
    const bool state = is_get(ctx);
    Adds adds(ctx, tree);
    // No Ethernet container is left without an aggregate id below it.
    if (node->value != nullptr && (config || state)) {
        char aggregate_id[kAggregateIdField];
        (void)snprintf(aggregate_id, sizeof aggregate_id, "%s%s", "Bundle-Ether", node->value);
        adds.leaf("/interfaces/interface/ethernet", OCIF_NS_OC_ETHERNET, nullptr, YFW_MAP_ADD_AUGMENT);
        if (config) {
            adds.leaf("/interfaces/interface/ethernet/config", OCIF_NS_OC_ETHERNET, nullptr, YFW_MAP_ADD_AUGMENT);
            adds.leaf("/interfaces/interface/ethernet/config/aggregate-id", OCIF_NS_OC_AGGREGATE, aggregate_id,
                      YFW_MAP_ADD_AUGMENT);
        }
        if (state) {
            adds.leaf("/interfaces/interface/ethernet/state", OCIF_NS_OC_ETHERNET, nullptr, YFW_MAP_ADD_AUGMENT);
            adds.leaf("/interfaces/interface/ethernet/state/aggregate-id", OCIF_NS_OC_AGGREGATE, aggregate_id,
                      YFW_MAP_ADD_AUGMENT);
        }
    }
    YFW_TRC(ctx, "End");
    return adds.status();
}

// "links" of "bundle/minimum-active": the aggregate's min-links.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_bundle_minimumactive_links(yfw_map_ctx *ctx,
                                                                                            yfw_map_node *node,
                                                                                            yfw_map_datatree *tree) {
    CFGRD_CHECK_ARGS(ctx, node, tree);
    uint32_t rc = 0;
    if (node->value != nullptr)
        rc = config_and_state(ctx, tree, "/interfaces/interface/aggregation/config/min-links",
                              "/interfaces/interface/aggregation/state/min-links", OCIF_NS_OC_AGGREGATE, node->value,
                              YFW_MAP_ADD_AUGMENT);
    YFW_TRC(ctx, "End");
    return rc;
}

// "mode" of an interface's "lacp": the aggregate's lag type, "STATIC" for "on", else "LACP".
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_mode(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                            yfw_map_datatree *tree) {
    CFGRD_CHECK_ARGS(ctx, node, tree);
    uint32_t rc = 0;
    if (node->value != nullptr) {
        const char *lag_type = strcmp(node->value, "on") == 0 ? "STATIC" : "LACP";
        rc = config_and_state(ctx, tree, "/interfaces/interface/aggregation/config/lag-type",
                              "/interfaces/interface/aggregation/state/lag-type", OCIF_NS_OC_AGGREGATE, lag_type,
                              YFW_MAP_ADD_AUGMENT);
    }
    YFW_TRC(ctx, "End");
    return rc;
}

// "period" of an interface's "lacp": the LACP interval, "FAST" for the native
// period "true" (what an edit of FAST writes), "SLOW" for any other value.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_period(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                              yfw_map_datatree *tree) {
    CFGRD_CHECK_ARGS(ctx, node, tree);
    uint32_t rc = 0;
    if (node->value != nullptr) {
        const char *interval = strcmp(node->value, "true") == 0 ? "FAST" : "SLOW";
        rc = config_and_state(ctx, tree, "/lacp/interfaces/interface/config/interval",
                              "/lacp/interfaces/interface/state/interval", OCIF_NS_OC_LACP, interval, 0);
    }
    YFW_TRC(ctx, "End");
    return rc;
}

// "system-priority" of the global "lacp": the device's LACP system priority.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_systempriority(yfw_map_ctx *ctx,
                                                                                      yfw_map_node *node,
                                                                                      yfw_map_datatree *tree) {
    CFGRD_CHECK_ARGS(ctx, node, tree);
    uint32_t rc = 0;
    if (node->value != nullptr)
        rc = config_and_state(ctx, tree, "/lacp/config/system-priority", "/lacp/state/system-priority",
                              OCIF_NS_OC_LACP, node->value, 0);
    YFW_TRC(ctx, "End");
    return rc;
}

// "system-priority" of an interface's "lacp": the LACP interface's system priority.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvlb_lacp_systempriority(yfw_map_ctx *ctx,
                                                                                      yfw_map_node *node,
                                                                                      yfw_map_datatree *tree) {
    CFGRD_CHECK_ARGS(ctx, node, tree);
    uint32_t rc = 0;
    if (node->value != nullptr)
        rc = config_and_state(ctx, tree, "/lacp/interfaces/interface/config/system-priority",
                              "/lacp/interfaces/interface/state/system-priority", OCIF_NS_OC_LACP, node->value, 0);
    YFW_TRC(ctx, "End");
    return rc;
}

// "system-mac" of an interface's "lacp": the LACP interface's system id MAC.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvlb_lacp_systemmac(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                                 yfw_map_datatree *tree) {
    CFGRD_CHECK_ARGS(ctx, node, tree);
    uint32_t rc = 0;
    if (node->value != nullptr)
        rc = config_and_state(ctx, tree, "/lacp/interfaces/interface/config/system-id-mac",
                              "/lacp/interfaces/interface/state/system-id-mac", OCIF_NS_OC_LACP, node->value, 0);
    YFW_TRC(ctx, "End");
    return rc;
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_man_leaf_lvla_bundlemember_id_portactivity(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    CFGRD_CHECK_ARGS(ctx, node, tree);
    YFW_TRC(ctx, "End");
    return 0;
}

}  // extern "C"
