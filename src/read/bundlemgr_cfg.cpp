// Bundle-manager configuration read back as openconfig-if-aggregate,
// openconfig-if-ethernet and openconfig-lacp: the leaf handlers that the
// bundle, lacp and bundle-member walkers of an interface configuration and
// the global LACP root call.
//
// Each handler adds its config leaf unless configuration leaves are withheld,
// and its state twin in a get.  A native leaf without value maps to nothing.
// With several adds the first failure is the handler's status.
#include <string.h>

#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_cfg_read.h"
#include "read/cfg_read.h"
#include "read/cfg_read_util.h"

using namespace ocif::read;

namespace {

constexpr size_t kAggregateIdField = 64;

// A native leaf whose value is published as it is, as a config leaf and its state twin.
uint32_t pass_leaf(yfw_map_ctx *ctx, const yfw_map_node *node, yfw_map_datatree *tree, const char *config_path,
                   const char *state_path, const char *ns, uint32_t flags) {
    const char *value = value_of(node);
    if (value == nullptr) return 0;
    return config_and_state(ctx, tree, config_path, state_path, ns, value, flags);
}

// The LACP interval of a native period: "FAST" for "true" (what an edit of FAST writes), "SLOW" for any other.
uint32_t interval_leaves(yfw_map_ctx *ctx, const yfw_map_node *node, yfw_map_datatree *tree) {
    const char *period = value_of(node);
    if (period == nullptr) return 0;
    return config_and_state(ctx, tree, "/lacp/interfaces/interface/config/interval",
                            "/lacp/interfaces/interface/state/interval", OCIF_NS_OC_LACP,
                            strcmp(period, "true") == 0 ? "FAST" : "SLOW", 0);
}

}  // namespace

extern "C" {

// "bundle-id" of "bundle-member/id": the member's aggregate id, "Bundle-Ether" and the id.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_bundlemember_id_bundleid(yfw_map_ctx *ctx,
                                                                                            yfw_map_node *node,
                                                                                            yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    const bool config = !config_leaves_withheld(ctx);
    const bool state = is_get(ctx);
    Adds adds(ctx, tree);
    // No Ethernet container is left without an aggregate id below it.
    const char *id = value_of(node);
    if (id != nullptr && (config || state)) {
        // "Bundle-Ether" and as much of the id as the field holds.
        constexpr char kBundleEther[] = "Bundle-Ether";
        constexpr size_t kPrefixLen = sizeof kBundleEther - 1;
        char aggregate_id[kAggregateIdField];
        const size_t id_len = strnlen(id, sizeof aggregate_id - 1 - kPrefixLen);
        memcpy(aggregate_id, kBundleEther, kPrefixLen);
        memcpy(aggregate_id + kPrefixLen, id, id_len);
        aggregate_id[kPrefixLen + id_len] = '\0';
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
    OCIF_RETURN(ctx, adds.status());
}

// "links" of "bundle/minimum-active": the aggregate's min-links.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_bundle_minimumactive_links(yfw_map_ctx *ctx,
                                                                                              yfw_map_node *node,
                                                                                              yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(
        ctx, pass_leaf(ctx, node, tree, "/interfaces/interface/aggregation/config/min-links",
                       "/interfaces/interface/aggregation/state/min-links", OCIF_NS_OC_AGGREGATE, YFW_MAP_ADD_AUGMENT));
}

// "mode" of an interface's "lacp": the aggregate's lag type, "STATIC" for "on", else "LACP".
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_mode(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                             yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    const char *mode = value_of(node);
    OCIF_RETURN(ctx, mode != nullptr ? lag_type_leaves(ctx, tree, mode) : 0);
}

// "period" of an interface's "lacp": the LACP interval.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_period(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                               yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, interval_leaves(ctx, node, tree));
}

// "system-priority" of the global "lacp": the device's LACP system priority.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_systempriority(yfw_map_ctx *ctx,
                                                                                       yfw_map_node *node,
                                                                                       yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, pass_leaf(ctx, node, tree, "/lacp/config/system-priority", "/lacp/state/system-priority",
                               OCIF_NS_OC_LACP, 0));
}

// "system-priority" of an interface's "lacp": the LACP interface's system priority.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvlb_lacp_systempriority(yfw_map_ctx *ctx,
                                                                                       yfw_map_node *node,
                                                                                       yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, pass_leaf(ctx, node, tree, "/lacp/interfaces/interface/config/system-priority",
                               "/lacp/interfaces/interface/state/system-priority", OCIF_NS_OC_LACP, 0));
}

// "system-mac" of an interface's "lacp": the LACP interface's system id MAC.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvlb_lacp_systemmac(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                                  yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, pass_leaf(ctx, node, tree, "/lacp/interfaces/interface/config/system-id-mac",
                               "/lacp/interfaces/interface/state/system-id-mac", OCIF_NS_OC_LACP, 0));
}

// The port activity of a bundle member: exported for callers outside the library, it maps nothing.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_man_leaf_lvla_bundlemember_id_portactivity(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, 0);
}

}  // extern "C"
