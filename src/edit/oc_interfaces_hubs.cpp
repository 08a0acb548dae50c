// openconfig-interfaces, edit direction: the two augments hubs.
//
// The interface hub sends an interface's children of other namespaces to the
// mapping that owns them (aggregation, Ethernet), and in an expansion walk of
// a read hands the whole interface to both; the sub-interface hub does the
// same for the VLAN and IP children of a sub-interface.  An added child that
// no mapping owns is refused with its tag as the error subject.
#include <cstdint>

#include "edit/oc_interfaces.h"
#include "edit/oc_interfaces_common.h"
#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"

using namespace ocif::edit;

extern "C" {

// The aggregate mapping's augment walker (generated from
// schema/openconfig-if-aggregate.edit.schema; its name is weak so that a test
// program may put a double in its place).
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_augment_lvla_interface(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                               yfw_map_datatree *tree);

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_lvla_interfaces_interface_parse_augments(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    yfw_map_request_state *state = ctx->request_state;
    const bool expand = state->expand_all == YFW_MAP_EXPAND_ALL;
    const bool read = is_read(ctx);

    // Find the interface: in an expansion walk, its native entry in the
    // output becomes list_slot and its path the trim prefix.
    uint32_t lookup = 0;
    if (expand) {
        yfw_map_itree_entry *entry = nullptr;
        const uint32_t r = yfw_map_util_itree_stack_peak_level(ctx, 1, &entry);
        const char *key = nullptr;
        if ((r & YFW_MAP_ITREE_FAIL_MASK) == 0 && entry != nullptr && entry->nodes != nullptr && entry->count > 0)
            key = value_of(&entry->nodes[0]);
        yfw_map_datatree *found = nullptr;
        lookup = yfw_map_search_list(ctx, tree, &found, kIcSlash, key, "interface-name", nullptr);
        if (lookup == 0 && found != nullptr) {
            state->list_slot = found;
            (void)yfw_map_copy_trim_path_list_ctx(ctx, kIcSlash);
        }
    } else {
        char *text = nullptr;
        lookup = yfw_map_get_node_info(ctx, "/interfaces/interface", "name", &text);
    }

    FirstFailure mapped;
    bool refused = false;
    bool ethernet_child = false;
    if (yfw_map_do_these_match(node->ns, OCIF_NS_OC_AGGREGATE) != 0) {
        mapped.take(ymap_oq_ocif_openconfigifaggregate_augment_lvla_interface(ctx, node, tree));
    } else if (yfw_map_do_these_match(node->ns, OCIF_NS_OC_ETHERNET) != 0) {
        mapped.take(ymap_oq_oc_ethernet_openconfigifethernet_augment_lvla_interface(ctx, node, tree));
        ethernet_child = true;
    } else if (!expand && !read && yfw_map_do_these_match(node->ns, OCIF_NS_OC_INTERFACES) == 0 &&
               yfw_map_is_request_add(node) != 0) {
        // An added child that no mapping owns.
        set_subject(ctx, tag_of(node), __func__);
        refused = true;
    }

    if (!refused && !ethernet_child && expand && read) {
        mapped.take(ymap_oq_oc_ethernet_openconfigifethernet_augment_lvla_interface(ctx, node, tree));
        if (state->cur_ifname[0] == '\0' || yfw_is_bundleinterface(state->cur_ifname) != 0)
            mapped.take(ymap_oq_ocif_openconfigifaggregate_augment_lvla_interface(ctx, node, tree));
    }

    if (state->list_slot != nullptr) {
        (void)yfw_map_free_trim_path_list_ctx(ctx);
        state->list_slot = nullptr;
    }
    OCIF_RETURN(ctx, refused ? YFW_MAP_ERR_AUGMENT : (mapped.called ? mapped.status : lookup));
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_lvla_interfaces_subinterfaces_subinterface_parse_augments(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    if (!has_tag(node)) {
        YFW_ERR(ctx, "Tag name is not available!");
        OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, "subinterface");
    }
    YFW_TRC(ctx, "Processing tag '%s'", node->tag);
    yfw_map_request_state *state = ctx->request_state;
    uint32_t status = 0;
    if (state->expand_all == YFW_MAP_EXPAND_ALL || state->list_walk_mode != YFW_MAP_LIST_WALK_NONE) {
        FirstFailure all;
        all.take(ymap_oq_oc_vlan_openconfigvlan_augment_lvla_subinterface(ctx, node, tree));
        all.take(ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface(ctx, node, tree));
        all.take(ymap_oq_ocifip_openconfigifip_augment_lvlb_subinterface(ctx, node, tree));
        status = all.status;
    } else if (yfw_map_do_these_match(node->ns, OCIF_NS_OC_VLAN) != 0) {
        status = ymap_oq_oc_vlan_openconfigvlan_augment_lvla_subinterface(ctx, node, tree);
    } else if (yfw_map_do_these_match(node->ns, OCIF_NS_OC_IP) != 0) {
        if (tag_is(node, "ipv4"))
            status = ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface(ctx, node, tree);
        else if (tag_is(node, "ipv6"))
            status = ymap_oq_ocifip_openconfigifip_augment_lvlb_subinterface(ctx, node, tree);
    } else {
        OCIF_FAIL(ctx, YFW_MAP_ERR_AUGMENT, tag_of(node));
    }
    OCIF_RETURN(ctx, status);
}

}  // extern "C"
