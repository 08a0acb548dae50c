/*
 * The root walkers the registration records name.  Each takes the request
 * (edit direction) or the fetched native data (read direction) at its top
 * node and the output tree, and returns a status word.
 */
#ifndef OCIFMGR_ROOTS_H
#define OCIFMGR_ROOTS_H

#include <stdint.h>

#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Edit direction. */
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_lvla_interfaces(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                       yfw_map_datatree *tree);
/* The address of this walker is stored in a record's edit_root, so its signature has to stay that
   of yfw_map_walker_fn, or the constexpr row that names it no longer compiles. */
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_lvla_lacp(yfw_map_ctx *ctx, yfw_map_node *node,
                                                           yfw_map_datatree *tree);

/* Read direction. */
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations(yfw_map_ctx *ctx,
                                                                                  yfw_map_node *node,
                                                                                  yfw_map_datatree *tree);
/* Shares its native top with the walker above. A record has room for one read_root, so a second
   published tree fed from the same container takes a row and a walker of its own; with C linkage
   there is no overloading, and only the oclacp prefix keeps the two symbols apart. */
OCIF_EXPORT uint32_t ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations(yfw_map_ctx *ctx,
                                                                                    yfw_map_node *node,
                                                                                    yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_lacp(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                   yfw_map_datatree *tree);
/* Ends in the same word as the edit walker of the published interfaces. The compiler can't catch a
   mix-up in a row, since edit_root and read_root have one type; qo against oq tells the directions
   apart. */
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                         yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics(yfw_map_ctx *ctx,
                                                                                 yfw_map_node *node,
                                                                                 yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                           yfw_map_datatree *tree);
/* Separate from the lacpbundles walker although both belong to one native module: a record names a
   single native_top, so each top container is registered with its own root. */
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation(yfw_map_ctx *ctx,
                                                                                 yfw_map_node *node,
                                                                                 yfw_map_datatree *tree);

#ifdef __cplusplus
}
#endif

#endif /* OCIFMGR_ROOTS_H */
