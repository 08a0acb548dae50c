/*
 * What the library calls in the process that hosts it: the mapping
 * framework, the logger and trace buffer, platform memory, the system
 * database, the interface manager, the interface-index service, the
 * interface-type conversion, the router type and time stamp, and the
 * sibling mapping plug-ins.  None of these are defined by the library; the
 * host process provides them.
 */
#ifndef OCIFMGR_YFW_PLATFORM_H
#define OCIFMGR_YFW_PLATFORM_H

#include <stddef.h>
#include <stdint.h>

#include "ocifmgr/yfw_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------ mapping framework */

/*
 * Adds one path to the output tree.  value, req_node and out_entry may be
 * none.  list_flag 1: the path names a list entry, which is created.  flags:
 * YFW_MAP_ADD_* bits.  out_entry receives the entry added (or found).
 */
uint32_t yfw_map_datatree_add_path_flagged(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *path,
                                           const char *ns, const char *value, yfw_map_node *req_node,
                                           yfw_map_datatree **out_entry, uint32_t list_flag, uint32_t flags);
/* Declares the namespace of an identity value already written at entry/rel_path. */
uint32_t yfw_map_datatree_add_data_ns(yfw_map_ctx *ctx, yfw_map_datatree *entry, const char *rel_path,
                                      const char *ns);

uint32_t yfw_map_add_to_node_hierarchy(yfw_map_ctx *ctx, yfw_map_node *node, uint32_t kind);
uint32_t yfw_map_remove_from_node_hierarchy(yfw_map_ctx *ctx, yfw_map_node *node);

/* Non-zero when both texts are given and equal. */
int yfw_map_do_these_match(const char *a, const char *b);
int yfw_map_is_request_add(const yfw_map_node *node);
int yfw_map_is_request_delete(const yfw_map_node *node);

uint32_t yfw_map_update_current_list_node(yfw_map_ctx *ctx, const char *list_schema_path);
uint32_t yfw_add_to_output_list_ctx(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
uint32_t yfw_remove_from_output_list_ctx(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

/* Key value of the list entry being walked at list_path; *out_text set on success. */
uint32_t yfw_map_get_node_info(yfw_map_ctx *ctx, const char *list_path, const char *key_leaf, char **out_text);

uint32_t yfw_map_search_list(yfw_map_ctx *ctx, yfw_map_datatree *tree, yfw_map_datatree **out_entry,
                             const char *list_path, const char *key_value, const char *key_leaf, const char *ns);
uint32_t yfw_map_search_or_add_list(yfw_map_ctx *ctx, yfw_map_datatree *tree, yfw_map_datatree **out_entry,
                                    const char *list_path, const char *key_value, const char *key_leaf,
                                    const char *ns);

uint32_t yfw_map_copy_trim_path_list_ctx(yfw_map_ctx *ctx, const char *prefix);
uint32_t yfw_map_free_trim_path_list_ctx(yfw_map_ctx *ctx);

uint32_t yfw_map_check_oc_leafref(yfw_map_ctx *ctx, const char *list_path, const char *container,
                                  const char *key_tag, yfw_map_node *list_node);
uint32_t yfw_map_validate_data_ns(yfw_map_ctx *ctx, yfw_map_node *node, const char *ns, void *none);

uint32_t yfw_map_util_itree_stack_push(yfw_map_ctx *ctx, yfw_map_node *nodes, uint32_t count, yfw_map_itree_cb cb);
uint32_t yfw_map_util_itree_stack_size(yfw_map_ctx *ctx);
uint32_t yfw_map_util_itree_stack_peak(yfw_map_ctx *ctx, yfw_map_itree_entry **out_entry);
uint32_t yfw_map_util_itree_stack_peak_level(yfw_map_ctx *ctx, uint32_t level, yfw_map_itree_entry **out_entry);
uint32_t yfw_map_util_itree_stack_pop(yfw_map_ctx *ctx);

/* A copy of text allocated from the request, or none when memory is exhausted. */
char *yfw_strdup(const char *text, const char *alloc_tag);

/* ------------------------------------------------------------ logger and trace buffer */

int yfw_debug_should_log(yfw_debug_ctx *debug_ctx, int level);
int _ubo_dt_log_filter_adv(void *log_handle, int a, int b, int c, int d, uint64_t e, uint32_t *filter_slot,
                           const char *fmt, ...) __attribute__((format(printf, 8, 9)));
uint32_t ret_nc_yfw_trace_index_incr(void);
int _lstrace(void *lstrace_handle, uint64_t constant, const char *record);

/* ------------------------------------------------------------ platform memory */

void *ubo_named_calloc_(size_t count, size_t size, const char *alloc_tag, uint32_t zero);

/* ------------------------------------------------------------ system database */

typedef struct sysdb_list sysdb_list;

uint32_t _sysdb_bind(uint64_t *conn, const char *path, uint32_t flags);
uint32_t _sysdb_unbind(uint64_t conn);
/* count is in/out (preset by the caller); *list receives the entries below path. */
uint32_t sysdb_find(uint64_t conn, const char *path, const char *pattern, uint32_t *count, sysdb_list **list,
                    uint32_t a, uint32_t b);
/* 0 while an entry is returned: *name its name in service form. */
uint32_t sysdb_list_next(sysdb_list *list, const char **name, const void **second, uint32_t zero);
void sysdb_list_free(sysdb_list *list);

/* ------------------------------------------------------------ interface manager */

#define IMC_IFNAME_LEN 64
#define IMC_ERR_VIRTUAL_UNKNOWN 0x409a0600u /* answer for a virtual interface not yet known */

typedef struct imc_ifname_request {
    uint32_t count;
    char name[IMC_IFNAME_LEN];
} imc_ifname_request;

typedef struct imc_ifhandle_response {
    uint32_t handle;
    uint32_t status;
} imc_ifhandle_response;

typedef struct imc_iftype_request {
    uint32_t count;
    uint32_t handle;
} imc_iftype_request;

typedef struct imc_iftype_response {
    uint32_t status;
    uint16_t type;
} imc_iftype_response;

/* The name parse record: 184 bytes, the first u32 is the name's kind. */
typedef struct imc_ifname_parse_record {
    uint32_t kind;
    uint8_t rest[180];
} imc_ifname_parse_record;

#define IMC_IFNAME_KIND_PHYSICAL 2u

uint32_t imc_db_bind(const uint32_t *request, uint32_t b, uint64_t *conn);
uint32_t imc_db_unbind(uint64_t *conn, uint32_t zero);
uint32_t imc_interface_find(uint64_t conn, uint32_t count, const imc_ifname_request *request, uint32_t zero,
                            imc_ifhandle_response *response);
uint32_t imc_interface_get_type(uint64_t conn, uint32_t count, const imc_iftype_request *request, uint32_t zero,
                                imc_iftype_response *response);
uint32_t imc_s_interface_get_flags(uint64_t conn, uint32_t handle, uint32_t zero, uint64_t *flags);
uint32_t imc_ifname_parse(const char *name, uint32_t zero, imc_ifname_parse_record *record);

/* ------------------------------------------------------------ ifindex and type conversion */

uint32_t ifindex_initialize(uint32_t mode);
uint32_t ifname_to_index(const char *name, uint32_t *ifindex);
uint32_t convert_imtype_to_ifmibtype(uint32_t imtype, uint32_t a, uint32_t b);
const char *convert_ifmibtype_to_string(uint32_t ifmibtype);

/* ------------------------------------------------------------ router type and time */

uint32_t platform_get_router_type(void);
uint64_t fts_get_stamp_fast(void);

/* ------------------------------------------------------------ sibling mapping plug-ins */

/* Ethernet plug-in (a library the product links). */
uint32_t ymap_oq_oc_ethernet_openconfigifethernet_augment_lvla_interface(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                         yfw_map_datatree *tree);
uint32_t ymap_qo_oc_ethernet_zarvokelqvmdrvlibcfg_augment_lvla_interface_configuration(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
uint32_t ymap_qo_oc_ethernet_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
uint32_t ymap_oq_oc_ethernet_interface_create_defaults(const char *ifname, yfw_map_ctx *ctx, yfw_map_node *node,
                                                       yfw_map_datatree *tree);
uint32_t ymap_qo_oc_ethernet_get_interface_defaults(const char *ifname, yfw_map_ctx *ctx, yfw_map_node *node,
                                                    yfw_map_datatree *tree);

/* VLAN plug-in (a library the product links). */
uint32_t ymap_oq_oc_vlan_openconfigvlan_augment_lvla_subinterface(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                  yfw_map_datatree *tree);
uint32_t ymap_qo_oc_vlan_zarvokelqvl2ethinfracfg_augment_lvla_interface_configuration(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

/* IP plug-in (resolved in the host process). */
uint32_t ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                 yfw_map_datatree *tree);
uint32_t ymap_oq_ocifip_openconfigifip_augment_lvlb_subinterface(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                 yfw_map_datatree *tree);
uint32_t ymap_qo_ocifip_zarvokelqvipv4iocfg_augment_lvla_interface_configuration(yfw_map_ctx *ctx,
                                                                                 yfw_map_node *node,
                                                                                 yfw_map_datatree *tree);
uint32_t ymap_qo_ocifip_zarvokelqvipv6macfg_augment_lvla_interface_configuration(yfw_map_ctx *ctx,
                                                                                 yfw_map_node *node,
                                                                                 yfw_map_datatree *tree);
uint32_t ymap_qo_ocifip_zarvokelqvipv6ndcfg_augment_lvla_interface_configuration(yfw_map_ctx *ctx,
                                                                                 yfw_map_node *node,
                                                                                 yfw_map_datatree *tree);

#ifdef __cplusplus
}
#endif

#endif /* OCIFMGR_YFW_PLATFORM_H */
