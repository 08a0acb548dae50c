// Ethernet media configuration read back as openconfig-interfaces: the
// carrier delays of an interface's native "ethernet/carrier-delay" become its
// hold-time up and down.  The paths land below the published interface entry
// that the interface-configuration list handler opened.  A sub-interface has
// no hold-time of its own, so its carrier delays write nothing (they would
// otherwise land in its parent's hold-time).
#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/zarvo_kel_qv_drivers_media_eth_cfg_read.h"
#include "read/cfg_read_util.h"

using namespace ocif::read;

namespace {

// A carrier delay as its config leaf and state twin; nothing for a sub-interface, whose carrier delays would
// otherwise land in its parent's hold-time.
uint32_t carrier_delay(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, const char *config_path,
                       const char *state_path) {
    const char *delay = value_of(node);
    if (delay == nullptr || yfw_is_subinterface(ctx->request_state->cur_ifname)) return 0;
    return config_and_state(ctx, tree, config_path, state_path, OCIF_NS_OC_INTERFACES, delay);
}

}  // namespace

extern "C" {

// The carrier delay handlers: node, tree and the request state are required.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvdriversmediaethcfg_leaf_lvla_ethernet_carrierdelay_carrierdelayup(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER_WITH_STATE(ctx, node, tree);
    OCIF_RETURN(ctx, carrier_delay(ctx, node, tree, "/interfaces/interface/hold-time/config/up",
                                   "/interfaces/interface/hold-time/state/up"));
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvdriversmediaethcfg_leaf_lvla_ethernet_carrierdelay_carrierdelaydown(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER_WITH_STATE(ctx, node, tree);
    OCIF_RETURN(ctx, carrier_delay(ctx, node, tree, "/interfaces/interface/hold-time/config/down",
                                   "/interfaces/interface/hold-time/state/down"));
}

}  // extern "C"
