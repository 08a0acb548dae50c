/*
 * Zarvo-KEL-QV-pfi-im-cmd-oper, read direction: hand-written functions that
 * no generated table names (the model's generated header declares the others).
 */
#ifndef OCIFMGR_PFI_IM_OPER_READ_H
#define OCIFMGR_PFI_IM_OPER_READ_H

#include <stdint.h>

#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Exported for callers outside the library; they check their arguments and map nothing. */
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_man_leaf_lvla_interfaces_fullinterfacestats_bytesreceived(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_man_leaf_lvla_interfaces_fullinterfacestats_packetssent(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

#ifdef __cplusplus
}
#endif

#endif /* OCIFMGR_PFI_IM_OPER_READ_H */
