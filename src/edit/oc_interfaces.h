/*
 * Hand-written handlers of openconfig-interfaces, edit direction, one file a
 * concern: the interface entry and its key (oc_interfaces_entry.cpp), the
 * configuration and state handlers that convert or fan out a published leaf
 * (oc_interfaces_config.cpp), the sub-interface list and key handlers with
 * the sub-interface enumeration, its instance callback and the builders of
 * synthesised list instances (oc_interfaces_subif.cpp), and the two augments
 * hubs (oc_interfaces_hubs.cpp).  Each plain handler name here is a strong
 * definition that takes the place of the generated weak name of the same
 * spelling.
 */
#ifndef OCIFMGR_OC_INTERFACES_EDIT_H
#define OCIFMGR_OC_INTERFACES_EDIT_H

#include <stdint.h>

#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OCIF_OQ_IF_FN(name)                                                                                            \
    OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_##name(yfw_map_ctx *ctx, yfw_map_node *node,               \
                                                                  yfw_map_datatree *tree)

/* A container handler ymap_oq_ocif_openconfiginterfaces_<name> (declaration, or with a body its definition). */
#define OCIF_OQ_IF_CONT_FN(name)                                                                                       \
    OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_##name(yfw_map_ctx *ctx, yfw_map_node *node,               \
                                                                  uint32_t child_count, yfw_map_datatree *tree)

/* ---------------------------------------------------------------- interface entry and name key */
OCIF_OQ_IF_FN(list_lvla_interfaces_interface);
OCIF_OQ_IF_FN(leaf_lvla_interfaces_interface_name);

/* ---------------------------------------------------------------- interface configuration */
OCIF_OQ_IF_FN(man_leaf_lvla_interfaces_config_enabled);
OCIF_OQ_IF_FN(man_leaf_lvlb_interfaces_config_enabled);
OCIF_OQ_IF_FN(man_leaf_lvla_interfaces_config_mtu);
OCIF_OQ_IF_FN(man_leaf_lvla_interfaces_config_type);
OCIF_OQ_IF_FN(leaf_lvla_interfaces_config_name);
OCIF_OQ_IF_FN(leaf_lvlb_interfaces_config_name);
OCIF_OQ_IF_CONT_FN(cont_lvla_interfaces_interface_config);

/* ---------------------------------------------------------------- state and counters */
OCIF_OQ_IF_FN(leaf_lvla_interfaces_state_name);
OCIF_OQ_IF_FN(leaf_lvla_interfaces_state_index);
OCIF_OQ_IF_FN(leaf_lvlb_interfaces_state_name);
OCIF_OQ_IF_FN(man_leaf_lvla_interfaces_state_enabled);
OCIF_OQ_IF_FN(man_leaf_lvlb_interfaces_state_enabled);
OCIF_OQ_IF_FN(man_leaf_lvla_interfaces_state_ifindex);
OCIF_OQ_IF_FN(leaf_lvlb_interfaces_state_ifindex);
OCIF_OQ_IF_FN(man_leaf_lvla_interfaces_state_adminstatus);
OCIF_OQ_IF_FN(man_leaf_lvlb_interfaces_state_adminstatus);
OCIF_OQ_IF_FN(man_leaf_lvla_interfaces_state_operstatus);
OCIF_OQ_IF_FN(man_leaf_lvlb_interfaces_state_operstatus);
OCIF_OQ_IF_FN(man_leaf_lvla_interfaces_counters_inunicastpkts);
OCIF_OQ_IF_FN(man_leaf_lvla_interfaces_counters_outdiscards);
OCIF_EXPORT uint32_t oc2_qv_indiscards(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_EXPORT uint32_t oc2_qv_outdiscards(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_EXPORT uint32_t oc2_qv_sub_indiscards(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_EXPORT uint32_t oc2_qv_subinunicast(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_EXPORT uint32_t oc2_qv_subinterface_outunicast(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_EXPORT uint32_t oc2_qv_inunicast(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_EXPORT uint32_t oc2_qv_outunicast(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
OCIF_OQ_IF_CONT_FN(cont_lvla_interfaces_interface_state);
OCIF_OQ_IF_CONT_FN(cont_lvla_interfaces_subinterface_state);

/* ---------------------------------------------------------------- sub-interfaces */
OCIF_OQ_IF_FN(list_lvla_interfaces_subinterfaces_subinterface);
OCIF_OQ_IF_FN(leaf_lvla_interfaces_subinterface_index);
OCIF_OQ_IF_FN(leaf_lvla_interfaces_config_index);
OCIF_OQ_IF_FN(subinterface_check_index_data);
OCIF_OQ_IF_FN(populate_list_ins_from_sysdb);
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_subinterface_list_cb(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                           yfw_map_datatree *tree, uint32_t zero);
OCIF_EXPORT uint32_t ymap_list_create_subtree(yfw_map_node **array, uint32_t pos, const char *key_tag,
                                              const char *ns, const char *key_value, yfw_map_node *model);
OCIF_EXPORT uint32_t ymap_list_create_subtree_helper(yfw_map_node **array, uint32_t pos, const char *tag,
                                                     const char *ns, const char *value, yfw_map_node *model);

/* ---------------------------------------------------------------- augments hubs */
OCIF_OQ_IF_FN(lvla_interfaces_interface_parse_augments);
OCIF_OQ_IF_FN(lvla_interfaces_subinterfaces_subinterface_parse_augments);

/* The aggregate mapping's augment walker below an interface entry. */
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_augment_lvla_interface(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                              yfw_map_datatree *tree);

/* Internal: 1 when the entry's first "index" child with a value reads as 0. */
int ymap_oq_ocif_openconfiginterfaces_subinterface_index_is_zero(const yfw_map_node *entry);

#undef OCIF_OQ_IF_FN

#ifdef __cplusplus
}
#endif

#endif /* OCIFMGR_OC_INTERFACES_EDIT_H */
