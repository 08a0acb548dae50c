/*
 * Hand-written handlers of openconfig-if-aggregate, edit direction
 * (oc_aggregate.cpp).  The handler names its schema rows bind are declared
 * by the model's generated header; declared here are the exported handlers
 * that no row names: callers outside the library reach them by name for
 * aggregate leaves the walked tree does not have (the aggregate's LACP mode
 * and interval, its members' LACP state and the member list).
 */
#ifndef OCIFMGR_OC_AGGREGATE_EDIT_H
#define OCIFMGR_OC_AGGREGATE_EDIT_H

#include <stdint.h>

#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* As a generated handler would hand them over: the aggregate's LACP mode (nothing of the aggregate's own is
 * written for it) and its members' LACP state (the six flags from the native actor port state, the member's
 * interface from its member-interface). */
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_config_lacpmode(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_lacpmode(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_activity(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_timeout(yfw_map_ctx *ctx,
                                                                                                yfw_map_node *node,
                                                                                                yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_synchronization(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_aggregatable(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_collecting(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_distributing(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_interface(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

/* The aggregate's configured LACP mode and interval, converted to the native leaves, and its member list. */
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregation_config_lacpmode(yfw_map_ctx *ctx,
                                                                                              yfw_map_node *node,
                                                                                              yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregation_config_interval(yfw_map_ctx *ctx,
                                                                                              yfw_map_node *node,
                                                                                              yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregation_state_members(yfw_map_ctx *ctx,
                                                                                            yfw_map_node *node,
                                                                                            yfw_map_datatree *tree);

#ifdef __cplusplus
}
#endif

#endif /* OCIFMGR_OC_AGGREGATE_EDIT_H */
