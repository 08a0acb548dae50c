/*
 * Zarvo-KEL-QV-pfi-im-cmd-oper, read direction: hand-written functions that
 * no generated table names (the generated header declares the others).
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

/* When hooks of the per-type containers below interface-type-information: 1 for a missing node, else 0. */
#define OCIF_PFI_TYPEINFO_WHEN_HOOKS(X)                                                                                \
    X(ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_srpinformation_handle_when)   \
    X(ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_tunnelinformation_handle_when) \
    X(ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_bundleinformation_handle_when) \
    X(ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_serialinformation_handle_when) \
    X(ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_sonetposinformation_handle_when) \
    X(ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_tunnelgreinformation_handle_when) \
    X(ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_pseudowireheadendinformation_handle_when) \
    X(ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_ceminformation_handle_when)   \
    X(ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces_interfacetypeinformation_gccinformation_handle_when)

#define OCIF_PFI_DECLARE_WHEN_HOOK(fn) OCIF_EXPORT uint32_t fn(yfw_map_ctx *ctx, yfw_map_node *node);
OCIF_PFI_TYPEINFO_WHEN_HOOKS(OCIF_PFI_DECLARE_WHEN_HOOK)
#undef OCIF_PFI_DECLARE_WHEN_HOOK

#ifdef __cplusplus
}
#endif

#endif /* OCIFMGR_PFI_IM_OPER_READ_H */
