/*
 * Zarvo-KEL-QV-bundlemgr-oper, read direction, lacp-bundles: hand-written
 * functions that no generated table names (the model's generated header
 * declares the handlers the walkers call).
 */
#ifndef OCIFMGR_BUNDLEMGR_OPER_LACPBUNDLES_H
#define OCIFMGR_BUNDLEMGR_OPER_LACPBUNDLES_H

#include <stdint.h>

#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Exported for callers outside the library; nothing here calls them.  The
 * first adds the node's value as the aggregate's LACP member name and returns
 * the add's status; the second checks its arguments and maps nothing.
 */
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_man_leaf_lvla_lacpbundles_member_memberinterface(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_man_leaf_lvla_lacpbundlemembers_member_memberinterface(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

/*
 * One bundle entry of lacp-bundles: the entry's list-entry walk, after which
 * the trim prefix its list handler set is released, so that no bundle's
 * prefix is in force for the next one.  A skipped entry answers 0.  Internal
 * to the library.
 */
uint32_t ocif_lacpbdl_read_entry(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

#ifdef __cplusplus
}
#endif

#endif /* OCIFMGR_BUNDLEMGR_OPER_LACPBUNDLES_H */
