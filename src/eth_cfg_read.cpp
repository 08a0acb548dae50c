// Ethernet media configuration read back as openconfig-interfaces: the
// carrier delays of an interface's native "ethernet/carrier-delay" become its
// hold-time up and down.  The paths land below the published interface entry
// that the interface-configuration list handler opened.  A sub-interface has
// no hold-time of its own, so its carrier delays write nothing (they would
// otherwise land in its parent's hold-time).
#include "cfg_read_util.h"
#include "msg.h"
#include "ocifmgr/generated.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"

namespace {

uint32_t carrier_delay(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, const char *config_path,
                       const char *state_path) {
    ocif::cfgrd::Adds adds(ctx, tree);
    yfw_map_request_state *st = ocif::cfgrd::state_of(ctx);
    if (node->value == nullptr || yfw_is_subinterface(st->cur_ifname)) return 0;
    if (!ocif::cfgrd::config_withheld(ctx)) adds.leaf(config_path, OCIF_NS_OC_INTERFACES, node->value);
    if (ocif::cfgrd::is_get(ctx)) adds.leaf(state_path, OCIF_NS_OC_INTERFACES, node->value);
    return adds.status();
}

}  // namespace

extern "C" {

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvdriversmediaethcfg_leaf_lvla_ethernet_carrierdelay_carrierdelayup(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    YFW_TRC(ctx, "Start");
    if (node == nullptr || tree == nullptr || ocif::cfgrd::state_of(ctx) == nullptr) {
        YFW_ERR(ctx, "Invalid arguments passed!");
        return YFW_MAP_ERR_INVALID_ARGS;
    }
    const uint32_t rc = carrier_delay(ctx, node, tree, "/interfaces/interface/hold-time/config/up",
                                      "/interfaces/interface/hold-time/state/up");
    YFW_TRC(ctx, "End");
    return rc;
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvdriversmediaethcfg_leaf_lvla_ethernet_carrierdelay_carrierdelaydown(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    YFW_TRC(ctx, "Start");
    if (node == nullptr || tree == nullptr || ocif::cfgrd::state_of(ctx) == nullptr) {
        YFW_ERR(ctx, "Invalid arguments passed!");
        return YFW_MAP_ERR_INVALID_ARGS;
    }
    const uint32_t rc = carrier_delay(ctx, node, tree, "/interfaces/interface/hold-time/config/down",
                                      "/interfaces/interface/hold-time/state/down");
    YFW_TRC(ctx, "End");
    return rc;
}

}  // extern "C"
