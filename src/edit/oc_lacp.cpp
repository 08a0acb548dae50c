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

#include "util/handler_util.h"
#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"

namespace {

constexpr const char *kIcName = "/interface-configurations/interface-configuration/interface-name";
constexpr const char *kIcActive = "/interface-configurations/interface-configuration/active";
constexpr const char *kIcVirtual = "/interface-configurations/interface-configuration/interface-virtual";
constexpr const char *kLacpMode = ocif::hu::kIcLacpMode;
constexpr const char *kLacpPeriod = ocif::hu::kIcLacpPeriod;
constexpr const char *kActorPortState = "/lacp-bundles/bundles/bundle/members/member/link-data/actor-port-state";
constexpr const char *kActive = "act";

using namespace ocif;
using ocif::hu::FirstFailure;
using ocif::hu::read_bare;

// One add of a leaf (never a list entry).
uint32_t add(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *path, const char *ns, const char *value,
             yfw_map_node *req, uint32_t flags) {
    return ocif::hu::add(ctx, tree, path, ns, value, req, 0, flags);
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
    FirstFailure st;
    st.take(add(ctx, tree, kIcName, OCIF_NS_IFMGR_CFG, name, req, 0));
    st.take(add(ctx, tree, kIcActive, OCIF_NS_IFMGR_CFG, kActive, req, 0));
    if (req != nullptr && yfw_map_is_request_delete(node) == 0 && name != nullptr &&
        yfw_ocifmgr_util_is_virtual(name, nullptr) != 0)
        st.take(add(ctx, tree, kIcVirtual, OCIF_NS_IFMGR_CFG, nullptr, node, 0));
    OCIF_RETURN(ctx, st.status);
}

// config/name: the name of the interface, the native entry's key
// interface-name (the entry itself is opened by the list handler; a value on
// the entry path would stand beside it as another entry).  A read filters on
// a name it is given; a bare selection adds nothing, since the entry's key
// handler has already asked for interface-name, keyed or bare, and a bare
// add of the same leaf would take the key out of the filter.  Removing the
// published name removes nothing native: a native list key is not deletable
// on its own, and the interface's configuration is not the LACP settings' to
// delete.
static uint32_t lacp_name_leaf(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, bool state) {
    const char *name = value_of(node);
    if (is_read(ctx)) return name != nullptr ? add(ctx, tree, kIcName, OCIF_NS_IFMGR_CFG, name, nullptr, 0) : 0;
    if (state || yfw_map_is_request_delete(node) != 0) return 0;
    return add(ctx, tree, kIcName, OCIF_NS_IFMGR_CFG, name, node, 0);
}

OCIF_FORWARDER(ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_config_name, lacp_name_leaf(ctx, node, tree, false))

// state/name: the same native key, in gets only.
OCIF_FORWARDER(ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_state_name, lacp_name_leaf(ctx, node, tree, true))

// config/lacp-mode: "ACTIVE" and "PASSIVE" become the native modes "active"
// and "passive"; any other value is refused and nothing is written.  A
// deletion removes the native mode; a read asks for it bare.
OCIF_CHECKED_EDIT(ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_config_lacpmode, ocif::hu::lacp_mode_edit)

// state/lacp-mode: a get asks for the native mode, bare.
OCIF_FORWARDER(ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_state_lacpmode,
               read_bare(ctx, tree, kLacpMode, OCIF_NS_BUNDLEMGR_CFG, YFW_MAP_ADD_AUGMENT))

// config/interval: "FAST" sets the native period "true"; "SLOW", the
// native default, removes it (the request node becomes a removal); any
// other value, or none, is refused and nothing is written.  A deletion
// removes the period; a read asks for it bare.
OCIF_CHECKED_EDIT(ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_config_interval, ocif::hu::lacp_interval_edit)

// state/interval: a get asks for the native period, bare.
OCIF_FORWARDER(ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_state_interval,
               read_bare(ctx, tree, kLacpPeriod, OCIF_NS_BUNDLEMGR_CFG, YFW_MAP_ADD_AUGMENT))

// A member's activity, timeout, synchronization, aggregatable, collecting
// and distributing flags are bits of the native actor port state: a get asks
// for that leaf bare (a published flag word is no native port state).
#define OCIF_LACP_PORT_STATE_FN(flag)                                                                                 \
    OCIF_FORWARDER(ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_state_##flag,                                           \
                   read_bare(ctx, tree, kActorPortState, OCIF_NS_BUNDLEMGR_OPER, 0))

OCIF_LACP_PORT_STATE_FN(activity)
OCIF_LACP_PORT_STATE_FN(timeout)
OCIF_LACP_PORT_STATE_FN(synchronization)
OCIF_LACP_PORT_STATE_FN(aggregatable)
OCIF_LACP_PORT_STATE_FN(collecting)
OCIF_LACP_PORT_STATE_FN(distributing)

#undef OCIF_LACP_PORT_STATE_FN

}  // extern "C"
