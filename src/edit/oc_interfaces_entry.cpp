// openconfig-interfaces, edit direction: the interface entry and its key.
//
// The interface list handler records the entry being walked (its name, its
// shape) in the request state and opens the native interface-configuration
// entry; the key handler gives that entry its keys, interface-name and
// active "act", in every request kind, and marks a virtual interface.
#include <cstdint>
#include <cstring>

#include "edit/oc_interfaces.h"
#include "edit/oc_interfaces_common.h"
#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"

using namespace ocif::edit;

extern "C" {

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_list_lvla_interfaces_interface(yfw_map_ctx *ctx,
                                                                                      yfw_map_node *node,
                                                                                      yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    yfw_map_request_state *state = ctx->request_state;
    state->subif_index[0] = '\0';
    // An entry names its interface or none: nothing of the previous entry stays.
    std::memset(state->cur_ifname, 0, sizeof state->cur_ifname);

    const bool read = is_read(ctx);
    const bool deleted = yfw_map_is_request_delete(node) != 0;
    const yfw_map_node *name_leaf = nullptr;
    bool name_has_value = false;

    const Children kids = children_of(node);
    if (!kids.ok) {
        YFW_ERR(ctx, "Failed to get subtrees!");
        OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, tag_of(node));
    }
    state->index_present = yfw_is_index_present(node) != 0 ? 1u : 0u;
    state->if_child_count = kids.count > UINT8_MAX ? UINT8_MAX : static_cast<uint8_t>(kids.count);
    for (const yfw_map_node &kid : kids) {
        if (!has_tag(&kid)) {
            YFW_ERR(ctx, "No Tag is available!");
            OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, tag_of(node));
        }
        if (tag_is(&kid, "type")) {
            YFW_TRC(ctx, "Tag type matched");
            if (has_value(&kid)) YFW_TRC(ctx, "Interface Type data found");
        } else if (tag_is(&kid, "name")) {
            YFW_TRC(ctx, "Tag name matched");
            if (name_leaf == nullptr || !name_has_value) name_leaf = &kid;
            if (has_value(&kid)) {
                name_has_value = true;
                set_cur_ifname(state, kid.value);
            } else {
                YFW_ERR(ctx, "Interface name not present");
                state->cur_ifname[0] = '\0';
            }
        }
    }

    if (!read) {
        // An edit names the interface it changes: a key without value, or a
        // deletion that names no key, would reach the native side keyless.
        if (name_leaf != nullptr && !name_has_value) {
            YFW_ERR(ctx, "Empty list key specified.");
            OCIF_FAIL(ctx, YFW_MAP_ERR_LIST_KEY, "name");
        }
        if (deleted && name_leaf == nullptr && state->expand_all != YFW_MAP_EXPAND_ALL) {
            YFW_ERR(ctx, "No keys specified with a list node.");
            OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, "name");
        }
    }

    Adds adds(ctx, tree);
    if (deleted) {
        adds.entry(kIc, OCIF_NS_IFMGR_CFG, nullptr, node);
        state->deleted_if_op = node->op;
    } else if (!read || state->index_present == 0 || state->if_child_count > 2) {
        // A read of an entry that only names a sub-interface leaves the entry to the sub-interface handlers.
        adds.entry(kIc, OCIF_NS_IFMGR_CFG, nullptr, nullptr);
    }
    OCIF_RETURN(ctx, adds.status());
}

// The key "name": the native entry's interface-name with the published name
// and its active key "act", which names the same entry in a read, an edit
// and a deletion alike (a deletion names the entry it was created as).  A
// read of an entry that only names a sub-interface leaves the keys to the
// sub-interface handlers.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_leaf_lvla_interfaces_interface_name(yfw_map_ctx *ctx,
                                                                                           yfw_map_node *node,
                                                                                           yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    yfw_map_request_state *state = ctx->request_state;
    const char *value = value_of(node);
    const bool read = is_read(ctx);
    if (read && state->index_present != 0 && state->if_child_count <= 2) OCIF_RETURN(ctx, 0);
    const bool deleted = !read && yfw_map_is_request_delete(node) != 0;
    if (!read && !deleted && value == nullptr) {
        YFW_ERR(ctx, "Empty list key specified.");
        OCIF_FAIL(ctx, YFW_MAP_ERR_LIST_KEY, "name");
    }
    // A read names the entry to fetch and carries no request node.
    yfw_map_node *req = read ? nullptr : node;
    Adds adds(ctx, tree);
    adds.leaf(kIcName, OCIF_NS_IFMGR_CFG, value, req);
    adds.leaf(kIcActive, OCIF_NS_IFMGR_CFG, kActive, req);
    uint32_t known = 0;
    if (!read && !deleted && yfw_ocifmgr_util_is_virtual(value, &known) != 0)
        adds.leaf(kIcVirtual, OCIF_NS_IFMGR_CFG, nullptr, node);
    OCIF_RETURN(ctx, adds.status());
}

}  // extern "C"
