/*
 * Hand-written functions of the native configuration read-back that no
 * schema file names as a handler: the reader of an interface's bundle-manager
 * "lacp" container in the openconfig-interfaces read, the port-activity
 * function of a bundle member, and the interface-configuration entry walk
 * that the root of the openconfig-interfaces read hands each entry to.
 */
#ifndef OCIFMGR_CFG_READ_H
#define OCIFMGR_CFG_READ_H

#include <stdint.h>

#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the native "lacp" container of an interface configuration into the aggregation lag type. */
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_lacp_mode(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                   yfw_map_datatree *tree);

/* Port activity of a bundle member: checks its arguments and writes nothing. */
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_man_leaf_lvla_bundlemember_id_portactivity(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

/*
 * One interface-configuration entry of the openconfig-interfaces read: the
 * entry's list-entry walk, then, for an entry whose "shutdown" leaf stands
 * before its "interface-name", the shutdown handler once more (its enabled
 * "false" stands over the name handler's "true"), after which the trim
 * prefix its list handler set is released, so that no entry's prefix is in
 * force for the next one.  A skipped entry answers 0.  Internal to the
 * library.
 */
uint32_t ocif_ifcfg_read_entry(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

#ifdef __cplusplus
}
#endif

#endif /* OCIFMGR_CFG_READ_H */
