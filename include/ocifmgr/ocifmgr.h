/*
 * The exported C interface of libocifmgr: registration entry points, start
 * and stop hooks, connection globals, interface utilities, conversions and
 * default-value hooks.  Root walkers, augment walkers and handler names are
 * declared in the generated header ocifmgr/generated.h.
 */
#ifndef OCIFMGR_OCIFMGR_H
#define OCIFMGR_OCIFMGR_H

#include <stdint.h>

#include "ocifmgr/yfw_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifndef OCIF_EXPORT
#define OCIF_EXPORT __attribute__((visibility("default")))
#endif

/* ------------------------------------------------------------ registration */

/* The eight entry points, one per row of ocifmgr/registrations.def (yfw_map_reg_ocifmgr_conf, ...). */
#define OCIF_REGISTRATION(entry_point, ...) OCIF_EXPORT void entry_point(yfw_map_reg_info *reg);
#include "ocifmgr/registrations.def"
#undef OCIF_REGISTRATION

/* 0 refuses the namespace: openconfig-lacp on router type 7. */
OCIF_EXPORT int yfw_map_lacp_disable_cabability_cb(const char *ns);

/* ------------------------------------------------------------ start and stop */

OCIF_EXPORT extern uint64_t yfw_ocifmgr_im_conn;
OCIF_EXPORT extern uint64_t yfw_intf_mgbl_connid;

OCIF_EXPORT uint32_t yfw_ifmgr_init(void);
OCIF_EXPORT void yfw_ifmgr_cleanup(void);

/* ------------------------------------------------------------ interface names and queries */

OCIF_EXPORT void convert_ifname_ifentry(char *out, const char *name);
OCIF_EXPORT void convert_ifname_output(char *out, const char *name);
OCIF_EXPORT int yfw_ocifmgr_interface_exists(const char *name);
OCIF_EXPORT int yfw_ocifmgr_util_is_virtual(const char *name, uint32_t *known);
OCIF_EXPORT uint16_t yfw_ocifmgr_util_get_iftype_for_ifhandle(uint32_t handle);
OCIF_EXPORT uint16_t yfw_ocifmgr_util_get_iftype_for_ifname(yfw_map_ctx *ctx, const char *name);
OCIF_EXPORT const char *yfw_get_interface_type(yfw_map_ctx *ctx, const char *name);
OCIF_EXPORT uint32_t yfw_validate_interface_type(yfw_map_ctx *ctx, const char *type, const char *name);
OCIF_EXPORT uint32_t yfw_get_ifindex(const char *name);
/* list and count receive the system database's answer; the caller frees the list. */
struct sysdb_list;
OCIF_EXPORT uint32_t yfw_get_subinterface_list(struct sysdb_list **list, uint32_t *count, const char *name);
OCIF_EXPORT int yfw_is_subinterface(const char *name);
OCIF_EXPORT int yfw_is_bundleinterface(const char *name);
OCIF_EXPORT int yfw_is_index_present(const yfw_map_node *entry);
OCIF_EXPORT int yfw_is_index_present_internal(const yfw_map_node *subinterfaces);
OCIF_EXPORT int yfw_is_index_present_internal2(const yfw_map_node *subinterface);
OCIF_EXPORT void copy_string(char **out, const char *text);

/* ------------------------------------------------------------ status and LACP words */

OCIF_EXPORT uint32_t yfw_im_state_string_to_enum(const char *state);
OCIF_EXPORT void yfw_im_state_to_adminoper_state(uint32_t state, uint32_t *admin, uint32_t *oper);
OCIF_EXPORT const char *yfw_admin_status_to_string(int32_t admin);
OCIF_EXPORT const char *yfw_oper_status_to_string(int32_t oper);
OCIF_EXPORT const char *yfw_get_lacp_state_activity(int32_t port_state);
OCIF_EXPORT const char *yfw_get_lacp_state_timeout(int32_t port_state);
OCIF_EXPORT const char *yfw_get_lacp_state_aggregatable(int32_t port_state);
OCIF_EXPORT const char *yfw_get_lacp_state_synchronization(int32_t port_state);
OCIF_EXPORT const char *yfw_get_lacp_state_collecting(int32_t port_state);
OCIF_EXPORT const char *yfw_get_lacp_state_distributing(int32_t port_state);
OCIF_EXPORT const char *yfw_convert_oclag_type_to_mode(const char *lag_type);
OCIF_EXPORT const char *yfw_convert_oclacpmode_to_mode(const char *lacp_mode);
OCIF_EXPORT const char *yfw_convert_iflacpmode_to_oclag_type(const char *mode);
OCIF_EXPORT const char *yfw_convert_iflacpmode_to_oclacp_mode(const char *mode, uint32_t *valid);

/* ------------------------------------------------------------ counters and time stamps */

OCIF_EXPORT uint32_t yfw_map_get_output_node_info_counters(yfw_map_ctx *ctx, yfw_map_datatree *tree,
                                                           yfw_map_datatree **out_entry, const char *list_path,
                                                           const char *key_value, const char *key_leaf,
                                                           const char *counter_leaf, char **out_value);
OCIF_EXPORT void yfw_convert_seconds_to_timestamp(char *out, uint32_t seconds);

/* ------------------------------------------------------------ default-value hooks */

OCIF_EXPORT uint32_t ymap_oc_if_openconfig_interface_create_defaults(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                     yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_oc_if_openconfig_interface_delete_defaults(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                     yfw_map_datatree *tree);
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvifmgr_get_defaults(yfw_map_ctx *ctx, yfw_map_node *node,
                                                               yfw_map_datatree *tree);

#ifdef __cplusplus
}
#endif

#endif /* OCIFMGR_OCIFMGR_H */
