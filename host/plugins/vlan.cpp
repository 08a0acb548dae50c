// The VLAN plug-in stand-in (libyfwvlan): each function records its call in
// the journal and returns the status set for it (0 by default).
#include "ocifmgr/yfw_platform.h"
#include "yfwhost/host.h"

extern "C" {

uint32_t ymap_oq_oc_vlan_openconfigvlan_augment_lvla_subinterface(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                  yfw_map_datatree *tree) try {
    (void)ctx;
    return yfwhost::plugin_call(__func__, node, tree);
}
YFWHOST_NO_MEMORY(yfwhost::kNoMemory)

uint32_t ymap_qo_oc_vlan_zarvokelqvl2ethinfracfg_augment_lvla_interface_configuration(yfw_map_ctx *ctx,
                                                                                      yfw_map_node *node,
                                                                                      yfw_map_datatree *tree) try {
    (void)ctx;
    return yfwhost::plugin_call(__func__, node, tree);
}
YFWHOST_NO_MEMORY(yfwhost::kNoMemory)

}  // extern "C"
