/*
 * The exported C interface of libocifmgr: registration entry points, start
 * and stop hooks, connection globals, interface utilities, conversions and
 * default-value hooks.  The root walkers, augment walkers and handlers are
 * exported too, but declared in no installed header: a host reaches the root
 * walkers through the registration records (edit_root, read_root), and the
 * plug-in's dynamic symbol table lists every name (nm -D libocifmgr.so).
 * What each kind of them may return is said beside their types
 * (ocifmgr/yfw_types.h).
 *
 * Rules every function below keeps unless its comment says otherwise:
 * - texts are NUL-terminated; a text the library returns is a constant of
 *   the library (or of the platform service named), never freed by the
 *   caller; the library keeps no pointer to what a caller passes;
 * - an out argument the comment calls optional may be none, and is then not
 *   written; every other argument must be given;
 * - nothing here keeps state between calls (the connection globals
 *   excepted) or takes locks: the start and stop hooks must not run
 *   concurrently with each other or with a request;
 * - "service form" is a name with every "/" turned into "_", of at most 63
 *   characters, as the interface manager, the interface-index service and the
 *   system database take it; a name of 64 characters or more does not fit it.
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

/*
 * The eight entry points, one per row of ocifmgr/registrations.def
 * (yfw_map_reg_ocifmgr_conf, _oper, _bundle_oper, _lacpbundles_conf,
 * _lacpbundles_oper, _lacpbundles_global_conf, _bundleinformation_oper,
 * _infrastats_oper).  Each writes its row into *reg, which the framework owns:
 * native_ns, published_ns, tree_name, native_top and published_top (copied
 * into the record's 81-byte fields), edit_root, read_root, reserved_word 0,
 * interface_config_word and, where the row names one, capability_cb; every
 * other field stays as it was.  A text that does not fit its field ends the
 * process ("rc == EOK") in the conf and oper entry points and is left as
 * libsafec leaves a failed copy in the others (the library's texts all fit).
 * A reg of none writes nothing.  No status; any number of calls write the
 * same values.
 */
#define OCIF_REGISTRATION(entry_point, ...) OCIF_EXPORT void entry_point(yfw_map_reg_info *reg);
#include "ocifmgr/registrations.def"
#undef OCIF_REGISTRATION

/*
 * The capability callback of the LACP configuration record: 0 (the
 * namespace refused) for the openconfig-lacp namespace on router type 7, 1
 * for any other namespace on router type 7 and for every namespace on any
 * other router type (ns is then not read).  Writes nothing.
 */
OCIF_EXPORT int yfw_map_lacp_disable_cabability_cb(const char *ns);

/* ------------------------------------------------------------ start and stop */

/* The two service connections: 0 while not bound; only the start and stop hooks write them. */
OCIF_EXPORT extern uint64_t yfw_ocifmgr_im_conn;
OCIF_EXPORT extern uint64_t yfw_intf_mgbl_connid;

/*
 * The start hook: binds the system-database connection (when the system
 * database's library is installed) and then the interface-manager
 * connection, each only while it is 0.  0 when both are bound on return;
 * YFW_IFMGR_ERR_NO_SYSDB when the library file is not readable (nothing
 * bound); the system database's status when its bind fails (the interface
 * manager then not bound); the interface manager's status when its bind fails
 * (the database stays bound).  Each failure writes one system-log line.
 */
OCIF_EXPORT uint32_t yfw_ifmgr_init(void);

/*
 * The stop hook: unbinds each bound connection and sets it to 0 (the
 * database's only while its library is known to be installed).  No status,
 * no message.
 */
OCIF_EXPORT void yfw_ifmgr_cleanup(void);

/* ------------------------------------------------------------ interface names and queries */

/*
 * The service form of name ("/" becomes "_") into out, which must hold
 * IMC_IFNAME_LEN + 1 (65) bytes: the name and its terminator in out[0..n]
 * and a 0 in out[64], the bytes between left as they were; a name that does
 * not fit gives the empty text.  out or name none: nothing written.
 */
OCIF_EXPORT void convert_ifname_ifentry(char *out, const char *name);

/* The same the other way: a name in service form into out (65 bytes), every "_" turned into "/". */
OCIF_EXPORT void convert_ifname_output(char *out, const char *name);

/*
 * 1 when the interface manager knows name (asked in service form); 0
 * otherwise, and for none or a name that does not fit.  Writes nothing.
 */
OCIF_EXPORT int yfw_ocifmgr_interface_exists(const char *name);

/*
 * 1 when name is a virtual interface: the interface manager answers it as
 * virtual and not yet known (*known, optional, then left as the caller set
 * it); otherwise *known is set to 1 and the answer is 1 unless the flags query
 * fails, the flags mark an interface not configurable on its own, or the name
 * parses as a physical interface's (0).  None or a name that does not fit:
 * 0, *known set to 1.
 */
OCIF_EXPORT int yfw_ocifmgr_util_is_virtual(const char *name, uint32_t *known);

/*
 * The interface-manager type of an interface handle; when the query fails,
 * the type field of the service's answer (0 unless the service filled it)
 * and one system-log line.
 */
OCIF_EXPORT uint16_t yfw_ocifmgr_util_get_iftype_for_ifhandle(uint32_t handle);

/*
 * The interface-manager type of name; 0 for a name the interface manager
 * does not find (with one error record on ctx, which must then be given)
 * and for none or a name that does not fit (no record).
 */
OCIF_EXPORT uint16_t yfw_ocifmgr_util_get_iftype_for_ifname(yfw_map_ctx *ctx, const char *name);

/*
 * The IANA interface-type text of name: the platform's conversion of its
 * interface-manager type (of 0 for a name the interface manager does not
 * find, which leaves its error record as above), the link-aggregation type
 * for the bundle types 28, 29 and 78; a constant of the platform, or none
 * where the conversion gives none.  None for none or a name that does not fit.
 */
OCIF_EXPORT const char *yfw_get_interface_type(yfw_map_ctx *ctx, const char *name);

/*
 * 0 when type (may be none) is exactly the IANA type text of name, or when
 * name is a virtual interface the interface manager does not know yet;
 * YFW_MAP_ERR_UNSUPPORTED otherwise, the request's error subject then name
 * ("type" where name is none or empty), with one error record saying why (a
 * name the interface manager does not find: its lookup's record).
 */
OCIF_EXPORT uint32_t yfw_validate_interface_type(yfw_map_ctx *ctx, const char *type, const char *name);

/*
 * The ifindex of name; 0 when the interface-index service cannot be bound
 * (one system-log line), for none or a name that does not fit, and where the
 * service gives none.
 */
OCIF_EXPORT uint32_t yfw_get_ifindex(const char *name);

/*
 * The sub-interfaces the system database holds below name: asks it for the
 * entries below name's service form followed by ".".  *count is first set
 * to 0xFFFFFFFF, then to what the database answers (an upper bound of the
 * entries; 0xFFFFFFFF still there says nothing); *list receives the
 * database's list, which belongs to the caller: read it with
 * sysdb_list_next (names in service form, convert_ifname_output) and free it
 * with sysdb_list_free, after a failure too when it is not none.  Returns the
 * database's status (0 success; a failure writes one system-log line);
 * YFW_MAP_ERR_INVALID_ARGS when list or count is none (nothing written);
 * YFW_MAP_ERR_UNSUPPORTED for none or a name that does not fit (*list none,
 * nothing asked).
 */
struct sysdb_list;
OCIF_EXPORT uint32_t yfw_get_subinterface_list(struct sysdb_list **list, uint32_t *count, const char *name);

/* 1 when name holds "." (a sub-interface name), else 0 (none included). */
OCIF_EXPORT int yfw_is_subinterface(const char *name);

/* 1 when name holds "Bundle" (case-sensitive: a bundle interface name), else 0 (none included). */
OCIF_EXPORT int yfw_is_bundleinterface(const char *name);

/*
 * Whether a published interface entry names a sub-interface index: 1 when
 * its first "subinterfaces" child's first "subinterface" child has an
 * "index" child with a value, else 0.  The three levels scan one way: a node
 * without children (by the children-present flag), or whose first child has
 * no tag, gives 0, and a child without tag ends the scan with 0.  entry may
 * be none (0); nothing is written.  _internal answers the same for a
 * "subinterfaces" node, _internal2 for a "subinterface" node.
 */
OCIF_EXPORT int yfw_is_index_present(const yfw_map_node *entry);
OCIF_EXPORT int yfw_is_index_present_internal(const yfw_map_node *subinterfaces);
OCIF_EXPORT int yfw_is_index_present_internal2(const yfw_map_node *subinterface);

/*
 * *out receives a copy of text allocated with malloc, which the caller frees
 * with free; none for a text of none, and when the allocation fails (one
 * system-log line).  out none: nothing written.
 */
OCIF_EXPORT void copy_string(char **out, const char *text);

/* ------------------------------------------------------------ status and LACP words */

/*
 * The interface-manager state number of a native state text
 * ("im-state-not-ready" 0 ... "im-state-last" 18; the down-immediate-admin
 * text gives 6, the begin and end error-disable texts 5); 17 for any other
 * text and for none.
 */
OCIF_EXPORT uint32_t yfw_im_state_string_to_enum(const char *state);

/*
 * The admin and oper status numbers (0 up, 1 down) of a state number into
 * *admin and *oper (each optional): 3 up and up, 2 up and down, 0, 1, 4 to
 * 10, 13 and 14 down and down; any other number writes neither, so that the
 * caller's preset stands.
 */
OCIF_EXPORT void yfw_im_state_to_adminoper_state(uint32_t state, uint32_t *admin, uint32_t *oper);

/* "UP" for 0, "DOWN" for 1, "TESTING" for 2, "UNKNOWN" for any other number. */
OCIF_EXPORT const char *yfw_admin_status_to_string(int32_t admin);
OCIF_EXPORT const char *yfw_oper_status_to_string(int32_t oper);

/*
 * One published word per bit of an LACP port-state octet: activity (0x01)
 * "ACTIVE" or "PASSIVE", timeout (0x02) "SHORT" or "LONG", aggregatable
 * (0x04), collecting (0x10) and distributing (0x20) "true" or "false",
 * synchronization (0x08) "IN_SYNC" or "OUT_SYNC".  Other bits are not read.
 */
OCIF_EXPORT const char *yfw_get_lacp_state_activity(int32_t port_state);
OCIF_EXPORT const char *yfw_get_lacp_state_timeout(int32_t port_state);
OCIF_EXPORT const char *yfw_get_lacp_state_aggregatable(int32_t port_state);
OCIF_EXPORT const char *yfw_get_lacp_state_synchronization(int32_t port_state);
OCIF_EXPORT const char *yfw_get_lacp_state_collecting(int32_t port_state);
OCIF_EXPORT const char *yfw_get_lacp_state_distributing(int32_t port_state);

/*
 * Lag types and LACP modes between the published and the native words,
 * compared exactly: "STATIC" -> "on", "LACP" -> "active"; "ACTIVE" ->
 * "active", "PASSIVE" -> "passive"; "active" and "passive" -> "LACP", "on" ->
 * "STATIC"; "active" -> "ACTIVE", "passive" -> "PASSIVE".  Any other text
 * gives "UNKNOWN", none gives none.  *valid (optional) is 1 for "active" and
 * "passive", else 0.
 */
OCIF_EXPORT const char *yfw_convert_oclag_type_to_mode(const char *lag_type);
OCIF_EXPORT const char *yfw_convert_oclacpmode_to_mode(const char *lacp_mode);
OCIF_EXPORT const char *yfw_convert_iflacpmode_to_oclag_type(const char *mode);
OCIF_EXPORT const char *yfw_convert_iflacpmode_to_oclacp_mode(const char *mode, uint32_t *valid);

/* ------------------------------------------------------------ counters and time stamps */

/*
 * The value an earlier handler wrote for one counter of a published list
 * entry: searches tree for the entry of list_path whose key leaf key_leaf is
 * key_value (*out_entry, optional, receives the search's answer), then its
 * state/counters/<counter_leaf>.  *out_value (optional) receives the counter
 * leaf's value text when it has one, owned by the output tree (it lives as
 * long as that node); otherwise it is left as it was.  0 when the entry
 * exists, whether or not the counter does; YFW_MAP_ERR_NOT_FOUND when it
 * does not, the request's error subject then key_value (list_path standing
 * in).  Reads the tree only; writes a trace record per state and counters
 * container met.
 */
OCIF_EXPORT uint32_t yfw_map_get_output_node_info_counters(yfw_map_ctx *ctx, yfw_map_datatree *tree,
                                                           yfw_map_datatree **out_entry, const char *list_path,
                                                           const char *key_value, const char *key_leaf,
                                                           const char *counter_leaf, char **out_value);

/*
 * The local date and time that lies seconds before now (seconds 0: the
 * platform's time stamp in whole seconds before now), as
 * "YYYY-MM-DD hh:mm:ss.mmm ZONE" with the current milliseconds, into out
 * (optional; at least 80 bytes): at most 79 characters and the terminator,
 * out[79] set to 0; the empty text (out[0] alone written) when the moment
 * has no local time.
 */
OCIF_EXPORT void yfw_convert_seconds_to_timestamp(char *out, uint32_t seconds);

/* ------------------------------------------------------------ default-value hooks */

/*
 * The create hook of an interface, node's value its name: an Ethernet
 * interface ("ethernetCsmacd") that is not virtual goes to the Ethernet
 * plug-in's create-defaults hook, whose status it returns; any other, and a
 * node without value, gets 0.  One trace record; nothing of its own written.
 */
OCIF_EXPORT uint32_t ymap_oc_if_openconfig_interface_create_defaults(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                     yfw_map_datatree *tree);

/* The delete hook of an interface: reads nothing, writes nothing, 0. */
OCIF_EXPORT uint32_t ymap_oc_if_openconfig_interface_delete_defaults(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                     yfw_map_datatree *tree);

/*
 * The read-back hook of an interface, node's value its name: an Ethernet
 * interface goes to the Ethernet plug-in's get-defaults hook, whose status it
 * returns (no virtual-interface test); any other gets 0.  One trace record.
 */
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvifmgr_get_defaults(yfw_map_ctx *ctx, yfw_map_node *node,
                                                               yfw_map_datatree *tree);

#ifdef __cplusplus
}
#endif

#endif /* OCIFMGR_OCIFMGR_H */
