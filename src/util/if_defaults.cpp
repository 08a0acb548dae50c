// Interface default-value hooks.  The library owns no default values: an
// Ethernet interface is handed to the Ethernet plug-in, every other
// interface gets nothing.
#include <string.h>

#include "frame/msg.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "util/node.h"

namespace {

constexpr char kEthernetType[] = "ethernetCsmacd";
constexpr char kUnknownName[] = "<unknown>";

// The interface name a hook's node carries, or none.
const char *node_name(const yfw_map_node *node) { return node != nullptr ? ocif::util::value_of(node) : nullptr; }

bool is_ethernet(const char *type) { return type != nullptr && strcmp(type, kEthernetType) == 0; }

}  // namespace

extern "C" {

OCIF_EXPORT uint32_t ymap_oc_if_openconfig_interface_create_defaults(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                     yfw_map_datatree *tree) {
    const char *name = node_name(node);
    YFW_TRC(ctx, "Create time interface defaults has been called for %s, ", name != nullptr ? name : kUnknownName);
    if (name == nullptr) return 0;

    uint32_t known = 0;
    if (yfw_ocifmgr_util_is_virtual(name, &known)) return 0;

    const char *type = yfw_get_interface_type(ctx, name);
    if (!is_ethernet(type)) return 0;
    return ymap_oq_oc_ethernet_interface_create_defaults(name, ctx, node, tree);
}

OCIF_EXPORT uint32_t ymap_oc_if_openconfig_interface_delete_defaults(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                     yfw_map_datatree *tree) {
    (void)ctx;
    (void)node;
    (void)tree;
    return 0;
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvifmgr_get_defaults(yfw_map_ctx *ctx, yfw_map_node *node,
                                                               yfw_map_datatree *tree) {
    const char *name = node_name(node);
    const char *type = name != nullptr ? yfw_get_interface_type(ctx, name) : nullptr;
    YFW_TRC(ctx, "GET/GET-CONFIG interface defaults has been called for %s, type: %s",
            name != nullptr ? name : kUnknownName, type != nullptr ? type : kUnknownName);
    if (!is_ethernet(type)) return 0;
    return ymap_qo_oc_ethernet_get_interface_defaults(name, ctx, node, tree);
}

}  // extern "C"
