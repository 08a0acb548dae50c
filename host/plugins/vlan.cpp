// The VLAN plug-in stand-in (libyfwvlan): each function records its call in
// the journal and returns the status set for it (0 by default).
#include <string>

#include "ocifmgr/yfw_platform.h"
#include "yfwhost/host.h"

using namespace yfwhost;

namespace {
uint32_t vlan_call(const char *fn, yfw_map_node *node, yfw_map_datatree *tree) {
    if (journal_enabled())
        journal_line(std::string(fn) + " node=" + (node && node->tag ? node->tag : "-") + " tree=" + tree_kind(tree));
    return plugin_status(fn);
}
}  // namespace

extern "C" {

uint32_t ymap_oq_oc_vlan_openconfigvlan_augment_lvla_subinterface(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                  yfw_map_datatree *tree) {
    (void)ctx;
    return vlan_call(__func__, node, tree);
}

uint32_t ymap_qo_oc_vlan_zarvokelqvl2ethinfracfg_augment_lvla_interface_configuration(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    (void)ctx;
    return vlan_call(__func__, node, tree);
}

}  // extern "C"
