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

#include "read/cfg_read.h"
#include "read/cfg_read_util.h"
#include "frame/msg.h"
#include "ocifmgr/generated.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"

using ocif::cfgrd::Adds;
using ocif::cfgrd::config_and_state;
using ocif::cfgrd::config_withheld;
using ocif::cfgrd::is_get;

namespace {

constexpr size_t kAggregateIdField = 64;

// A native leaf whose value is published as it is, as a config leaf and its state twin.
uint32_t pass_leaf(yfw_map_ctx *ctx, const yfw_map_node *node, yfw_map_datatree *tree, const char *config_path,
                   const char *state_path, const char *ns, uint32_t flags) {
    if (node->value == nullptr) return 0;
    return config_and_state(ctx, tree, config_path, state_path, ns, node->value, flags);
}

}  // namespace

#define CFGRD_CHECK_ARGS(ctx, node, tree)                                                                              \
    do {                                                                                                               \
        OCIF_START(ctx);                                                                                               \
        OCIF_CHECK_ARGS(ctx, node, tree);                                                                              \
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
    OCIF_END(ctx);
    return adds.status();
}

// "links" of "bundle/minimum-active": the aggregate's min-links.
OCIF_FORWARDER(ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_bundle_minimumactive_links,
               pass_leaf(ctx, node, tree, "/interfaces/interface/aggregation/config/min-links",
                         "/interfaces/interface/aggregation/state/min-links", OCIF_NS_OC_AGGREGATE,
                         YFW_MAP_ADD_AUGMENT))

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
    OCIF_END(ctx);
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
    OCIF_END(ctx);
    return rc;
}

// "system-priority" of the global "lacp": the device's LACP system priority.
OCIF_FORWARDER(ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_systempriority,
               pass_leaf(ctx, node, tree, "/lacp/config/system-priority", "/lacp/state/system-priority",
                         OCIF_NS_OC_LACP, 0))

// "system-priority" of an interface's "lacp": the LACP interface's system priority.
OCIF_FORWARDER(ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvlb_lacp_systempriority,
               pass_leaf(ctx, node, tree, "/lacp/interfaces/interface/config/system-priority",
                         "/lacp/interfaces/interface/state/system-priority", OCIF_NS_OC_LACP, 0))

// "system-mac" of an interface's "lacp": the LACP interface's system id MAC.
OCIF_FORWARDER(ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvlb_lacp_systemmac,
               pass_leaf(ctx, node, tree, "/lacp/interfaces/interface/config/system-id-mac",
                         "/lacp/interfaces/interface/state/system-id-mac", OCIF_NS_OC_LACP, 0))

OCIF_NOOP_HANDLER(ymap_qo_ocif_zarvokelqvbundlemgrcfg_man_leaf_lvla_bundlemember_id_portactivity)

}  // extern "C"
