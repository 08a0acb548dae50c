// The Ethernet plug-in stand-in (libyfweth): each function records its call
// in the journal and returns the status set for it (0 by default).  With the
// marker on, the augment walkers add "/interfaces/interface/ethernet/<tag>"
// below the tree they are given.
#include <string>

#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"
#include "yfwhost/host.h"

using namespace yfwhost;

namespace {

// A null node and a null tag both give "-", so the result is never null and can be appended to a
// std::string.
const char *tag_of(const yfw_map_node *n) { return n && n->tag ? n->tag : "-"; }

// fn is the exported function's own name, passed down because __func__ in here would name this
// helper instead.
uint32_t eth_call(const char *fn, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, bool marker) {
    uint32_t status = plugin_call(fn, node, tree);
    // The marker goes in only after status 0, so a call set to fail adds nothing to the tree; a
    // null ctx, tree, node or tag skips it and still returns 0.
    if (status == 0 && marker && plugin_marker() && ctx && tree && node && node->tag) {
        // A node tagged "mtu" gives "/interfaces/interface/ethernet/mtu".
        std::string path = std::string("/interfaces/interface/ethernet/") + node->tag;
        // The result replaces status, so a failed add reaches the caller as the plug-in's own
        // failure.
        status = yfw_map_datatree_add_path_flagged(ctx, tree, path.c_str(), OCIF_NS_OC_ETHERNET, node->value, nullptr,
                                                   nullptr, 0, 0);
    }
    return status;
}

// Writes its own journal line, because plugin_call has no parameter for ifname; the status then
// comes from plugin_answer, journal on or off.
uint32_t eth_defaults(const char *fn, const char *ifname, yfw_map_node *node, yfw_map_datatree *tree) {
    if (journal_enabled())
        journal_line(std::string(fn) + " ifname=" + (ifname ? ifname : "-") + " node=" + tag_of(node) +
                     " tree=" + tree_kind(tree));
    return plugin_answer(fn);
}

}  // namespace

extern "C" {

uint32_t ymap_oq_oc_ethernet_openconfigifethernet_augment_lvla_interface(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                         yfw_map_datatree *tree) try {
    // False keeps this walker from adding the marker even when plugin_marker() is on.
    return eth_call(__func__, ctx, node, tree, false);
}
// Supplies the handler that the function's try block needs.
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t ymap_qo_oc_ethernet_zarvokelqvmdrvlibcfg_augment_lvla_interface_configuration(yfw_map_ctx *ctx,
                                                                                       yfw_map_node *node,
                                                                                       yfw_map_datatree *tree) try {
    return eth_call(__func__, ctx, node, tree, true);
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t ymap_qo_oc_ethernet_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) try {
    return eth_call(__func__, ctx, node, tree, true);
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t ymap_oq_oc_ethernet_interface_create_defaults(const char *ifname, yfw_map_ctx *ctx, yfw_map_node *node,
                                                       yfw_map_datatree *tree) try {
    (void)ctx;
    return eth_defaults(__func__, ifname, node, tree);
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t ymap_qo_oc_ethernet_get_interface_defaults(const char *ifname, yfw_map_ctx *ctx, yfw_map_node *node,
                                                    yfw_map_datatree *tree) try {
    (void)ctx;
    return eth_defaults(__func__, ifname, node, tree);
}
YFWHOST_NO_MEMORY(kNoMemory)

}  // extern "C"
