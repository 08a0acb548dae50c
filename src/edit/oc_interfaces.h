/*
 * Hand-written handlers of openconfig-interfaces, edit direction, one file a
 * concern: the interface entry and its key (oc_interfaces_entry.cpp), the
 * configuration and state handlers that convert or fan out a published leaf
 * (oc_interfaces_config.cpp), the sub-interface list and key handlers with
 * the sub-interface enumeration, its instance callback and the builders of
 * synthesised list instances (oc_interfaces_subif.cpp), and the two augments
 * hubs (oc_interfaces_hubs.cpp).  Each handler name a schema row binds is a
 * strong definition that takes the place of the generated weak name of the
 * same spelling; the model's generated header, included here, declares
 * those.  Declared here are the hand-written functions that no row names.
 */
#ifndef OCIFMGR_OC_INTERFACES_EDIT_H
#define OCIFMGR_OC_INTERFACES_EDIT_H

#include <stdint.h>

#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/openconfig_interfaces_edit.h"
#include "ocifmgr/yfw_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------- state and counters */

/* Exported for callers outside the library; they check their arguments and map nothing. */
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_counters_inunicastpkts(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_counters_outdiscards(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

/* The native unicast counters of an interface: a read asks for the packets and the multicast and broadcast ones. */
OCIF_EXPORT uint32_t oc2_qv_inunicast(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_EXPORT uint32_t oc2_qv_outunicast(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

/* ---------------------------------------------------------------- sub-interfaces */

/*
 * Marks the first "index" child of a sub-interface entry as its consumed key;
 * YFW_MAP_ERR_NO_SUBTREE for an entry without children or with an untagged child.
 */
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_subinterface_check_index_data(yfw_map_ctx *ctx,
                                                                                     yfw_map_node *node,
                                                                                     yfw_map_datatree *tree);

/*
 * The sub-interfaces the system database holds below cur_ifname as
 * synthesised list instances on the itree stack (instance 0 the interface
 * itself), each walked through subinterface_list_cb.
 */
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_populate_list_ins_from_sysdb(yfw_map_ctx *ctx,
                                                                                    yfw_map_node *node,
                                                                                    yfw_map_datatree *tree);

/* The instance callback of one sub-interface instance: its native configuration entry (zero is always 0). */
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_subinterface_list_cb(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                            yfw_map_datatree *tree, uint32_t zero);

/*
 * The builders of synthesised list instances: record pos of *array becomes a
 * node tagged tag (or "LIST_INSTANCE_NODE" holding a key child key_tag with
 * key_value), with copies of the texts the framework frees.
 */
OCIF_EXPORT uint32_t ymap_list_create_subtree(yfw_map_node **array, uint32_t pos, const char *key_tag, const char *ns,
                                              const char *key_value, yfw_map_node *model);
OCIF_EXPORT uint32_t ymap_list_create_subtree_helper(yfw_map_node **array, uint32_t pos, const char *tag,
                                                     const char *ns, const char *value, yfw_map_node *model);

/* Internal: 1 when the entry's first "index" child with a value reads as 0. */
int ymap_oq_ocif_openconfiginterfaces_subinterface_index_is_zero(const yfw_map_node *entry);

#ifdef __cplusplus
}
#endif

#endif /* OCIFMGR_OC_INTERFACES_EDIT_H */
