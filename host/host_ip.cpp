// The IP plug-in stand-in, resolved in the host process: each walker records
// its call and returns the status set for it (0 by default).
#include <string>

#include "yfwhost/host.h"
#include "yfwhost/internal.h"

using namespace yfwhost;

namespace {
uint32_t ip_call(const char *fn, yfw_map_node *node, yfw_map_datatree *tree) {
    if (detail::jon())
        detail::jf("%s node=%s tree=%s", fn, node && node->tag ? node->tag : "-", tree_kind(tree).c_str());
    return plugin_status(fn);
}
}  // namespace

extern "C" {

uint32_t ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                 yfw_map_datatree *tree) {
    (void)ctx;
    return ip_call(__func__, node, tree);
}

uint32_t ymap_oq_ocifip_openconfigifip_augment_lvlb_subinterface(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                 yfw_map_datatree *tree) {
    (void)ctx;
    return ip_call(__func__, node, tree);
}

uint32_t ymap_qo_ocifip_zarvokelqvipv4iocfg_augment_lvla_interface_configuration(yfw_map_ctx *ctx,
                                                                                 yfw_map_node *node,
                                                                                 yfw_map_datatree *tree) {
    (void)ctx;
    return ip_call(__func__, node, tree);
}

uint32_t ymap_qo_ocifip_zarvokelqvipv6macfg_augment_lvla_interface_configuration(yfw_map_ctx *ctx,
                                                                                 yfw_map_node *node,
                                                                                 yfw_map_datatree *tree) {
    (void)ctx;
    return ip_call(__func__, node, tree);
}

uint32_t ymap_qo_ocifip_zarvokelqvipv6ndcfg_augment_lvla_interface_configuration(yfw_map_ctx *ctx,
                                                                                 yfw_map_node *node,
                                                                                 yfw_map_datatree *tree) {
    (void)ctx;
    return ip_call(__func__, node, tree);
}

}  // extern "C"
