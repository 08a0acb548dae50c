// The IP plug-in stand-in, resolved in the host process: each walker records
// its call and returns the status set for it (0 by default).
#include "yfwhost/host.h"

// A walker of the plug-in: its call recorded, its status returned.
#define YFWHOST_IP_WALKER(fn)                                                                                          \
    uint32_t fn(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) try {                                    \
        (void)ctx;                                                                                                     \
        return yfwhost::plugin_call(#fn, node, tree);                                                                  \
    }                                                                                                                  \
    YFWHOST_NO_MEMORY(yfwhost::kNoMemory)

extern "C" {

YFWHOST_IP_WALKER(ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface)
YFWHOST_IP_WALKER(ymap_oq_ocifip_openconfigifip_augment_lvlb_subinterface)
YFWHOST_IP_WALKER(ymap_qo_ocifip_zarvokelqvipv4iocfg_augment_lvla_interface_configuration)
YFWHOST_IP_WALKER(ymap_qo_ocifip_zarvokelqvipv6macfg_augment_lvla_interface_configuration)
YFWHOST_IP_WALKER(ymap_qo_ocifip_zarvokelqvipv6ndcfg_augment_lvla_interface_configuration)

}  // extern "C"
