/*
 * Small helpers shared by the hand-written handlers of the native
 * configuration read-back (interface configuration, Ethernet media and
 * bundle-manager configuration): the config leaf with its state twin, and
 * the aggregate's lag type.  Nothing here allocates or keeps state.
 */
#ifndef OCIFMGR_CFG_READ_UTIL_H
#define OCIFMGR_CFG_READ_UTIL_H

#include <stdint.h>
#include <string.h>

#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"
#include "read/read_util.h"

namespace ocif::read {

/* Native list path of an interface configuration entry. */
inline constexpr const char *kIfcfgListPath = "/interface-configurations/interface-configuration";

/* A config leaf (unless configuration leaves are withheld) and its state twin (in a get), both with value. */
inline uint32_t config_and_state(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *config_path,
                                 const char *state_path, const char *ns, const char *value, uint32_t flags = 0) {
    Adds adds(ctx, tree);
    if (!config_leaves_withheld(ctx)) adds.leaf(config_path, ns, value, flags);
    if (is_get(ctx)) adds.leaf(state_path, ns, value, flags);
    return adds.status();
}

/* The lag type of a native LACP mode ("STATIC" for "on", else "LACP"), as the aggregate's config leaf and state twin. */
inline uint32_t lag_type_leaves(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *mode) {
    return config_and_state(ctx, tree, "/interfaces/interface/aggregation/config/lag-type",
                            "/interfaces/interface/aggregation/state/lag-type", OCIF_NS_OC_AGGREGATE,
                            strcmp(mode, "on") == 0 ? "STATIC" : "LACP", YFW_MAP_ADD_AUGMENT);
}

}  // namespace ocif::read

#endif /* OCIFMGR_CFG_READ_UTIL_H */
