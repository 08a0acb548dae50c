// openconfig-lacp, edit direction: the hand-written handlers.
//
// The key handler of an LACP interface entry gives the native
// interface-configuration entry its keys (interface-name, active "act") and
// marks a virtual interface; the name leaves of the entry's config and state
// name the same interface-name; the lacp-mode and interval handlers of the
// entry's config and state write the native bundle-manager leaves in the
// native value space ("active"/"passive" for the mode, period "true" for a
// fast interval, no period for a slow one); the six port-state flags of a
// member's state ask for the native actor port state.  Every other handler
// of the model is generated from its schema file.
//
// One native leaf has one value space whoever writes it: a published value
// that needs converting is never passed on as a native content match, so a
// read of a converted leaf adds the bare native path and lets the read
// direction filter what comes back.
#include <cstdint>

#include "edit/edit_util.h"
#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/openconfig_lacp_edit.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"

using namespace ocif::edit;

namespace {

constexpr const char *kIcName = "/interface-configurations/interface-configuration/interface-name";
constexpr const char *kIcActive = "/interface-configurations/interface-configuration/active";
constexpr const char *kIcVirtual = "/interface-configurations/interface-configuration/interface-virtual";
constexpr const char *kActive = "act";

// config/name: the name of the interface, the native entry's key
// interface-name (the entry itself is opened by the list handler; a value on
// the entry path would stand beside it as another entry).  A read filters on
// a name it is given; a bare selection adds nothing, since the entry's key
// handler has already asked for interface-name, keyed or bare, and a bare
// add of the same leaf would take the key out of the filter.  Removing the
// published name removes nothing native: a native list key is not deletable
// on its own, and the interface's configuration is not the LACP settings' to
// delete.  state/name: the same native key, in gets only.
uint32_t lacp_name_leaf(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, bool state) {
    const char *name = value_of(node);
    if (is_read(ctx)) return name != nullptr ? Adds(ctx, tree).leaf(kIcName, OCIF_NS_IFMGR_CFG, name, nullptr) : 0;
    if (state || yfw_map_is_request_delete(node) != 0) return 0;
    return Adds(ctx, tree).leaf(kIcName, OCIF_NS_IFMGR_CFG, name, node);
}

}  // namespace

extern "C" {

// The key "name" of "/lacp/interfaces/interface".  The native entry gets its
// two keys in every request: interface-name with the published name and
// active "act" (a deletion names the same entry it was created as).  An
// edit marks a virtual interface with an empty interface-virtual leaf; a
// key without a value asks the interface manager nothing.  The status is the
// first failed add's, else 0.  The guard that the interfaces mapping keeps
// for sub-interface requests belongs to that walk: what it left in the
// request state says nothing about this entry.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_interface_name(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                               yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    const char *name = value_of(node);
    // A read carries no request node; an edit and a deletion carry the key leaf.
    yfw_map_node *req = is_read(ctx) ? nullptr : node;
    Adds adds(ctx, tree);
    adds.leaf(kIcName, OCIF_NS_IFMGR_CFG, name, req);
    adds.leaf(kIcActive, OCIF_NS_IFMGR_CFG, kActive, req);
    if (req != nullptr && yfw_map_is_request_delete(node) == 0 && name != nullptr &&
        yfw_ocifmgr_util_is_virtual(name, nullptr) != 0)
        adds.leaf(kIcVirtual, OCIF_NS_IFMGR_CFG, nullptr, node);
    OCIF_RETURN(ctx, adds.status());
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_config_name(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                            yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, lacp_name_leaf(ctx, node, tree, false));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_state_name(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                           yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, lacp_name_leaf(ctx, node, tree, true));
}

// config/lacp-mode: "ACTIVE" and "PASSIVE" become the native modes "active"
// and "passive"; any other value is refused and nothing is written.  A
// deletion removes the native mode; a read asks for it bare.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_config_lacpmode(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                                yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN_CHECKED(ctx, lacp_mode_edit(ctx, node, tree));
}

// state/lacp-mode: a get asks for the native mode, bare.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_state_lacpmode(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                               yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, read_bare(ctx, tree, kIcLacpMode, OCIF_NS_BUNDLEMGR_CFG, YFW_MAP_ADD_AUGMENT));
}

// config/interval: "FAST" sets the native period "true"; "SLOW", the
// native default, removes it (the request node becomes a removal); any
// other value, or none, is refused and nothing is written.  A deletion
// removes the period; a read asks for it bare.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_config_interval(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                                yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN_CHECKED(ctx, lacp_interval_edit(ctx, node, tree));
}

// state/interval: a get asks for the native period, bare.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_state_interval(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                               yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, read_bare(ctx, tree, kIcLacpPeriod, OCIF_NS_BUNDLEMGR_CFG, YFW_MAP_ADD_AUGMENT));
}

// A member's activity, timeout, synchronization, aggregatable, collecting
// and distributing flags: a get asks for the native actor port state
// (edit/edit_util.h, actor_port_state_read).
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_state_activity(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                               yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, actor_port_state_read(ctx, tree));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_state_timeout(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                              yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, actor_port_state_read(ctx, tree));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_state_synchronization(yfw_map_ctx *ctx,
                                                                                      yfw_map_node *node,
                                                                                      yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, actor_port_state_read(ctx, tree));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_state_aggregatable(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                                   yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, actor_port_state_read(ctx, tree));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_state_collecting(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                                 yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, actor_port_state_read(ctx, tree));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_state_distributing(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                                   yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, actor_port_state_read(ctx, tree));
}

}  // extern "C"
