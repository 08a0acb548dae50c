// Native interface configuration read back as openconfig-interfaces and
// openconfig-lacp: the interface-configuration list handler and name handler
// of both reads, the shutdown, description and mtu read, the augments hub of
// an interface configuration and the reader of its bundle-manager "lacp"
// container.
//
// Every native interface-configuration entry opens the published interface
// (or, for a name holding ".", the sub-interface below its parent) and sets
// the trim prefix of that entry; the entry walk releases the prefix when the
// entry ends.  The entry being walked is remembered for the entry's name
// handler, which writes enabled "false" when the entry holds "shutdown",
// wherever that leaf stands among the entry's children.
#include <string.h>

#include "read/cfg_read.h"
#include "read/cfg_read_util.h"
#include "frame/msg.h"
#include "ocifmgr/generated.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"

using ocif::cfgrd::Adds;
using ocif::cfgrd::child_tagged;
using ocif::cfgrd::config_and_state;
using ocif::cfgrd::config_withheld;
using ocif::cfgrd::is_get;
using ocif::cfgrd::kIfcfgListPath;
using ocif::cfgrd::state_of;
using ocif::hu::set_cur_ifname;

namespace {

constexpr const char *kIfList = "/interfaces/interface";
constexpr const char *kSubifList = "/interfaces/interface/subinterfaces/subinterface";
constexpr const char *kLacpIfList = "/lacp/interfaces/interface";
constexpr const char *kAllocTag = "YFW MAP";

// What the name handler needs of the native entry being walked on this
// thread: the range of its children and whether one of them is "shutdown".
// Taken by the list handler (no node is read later), cleared when the entry
// walk ends.
struct EntryNote {
    const yfw_map_node *kids = nullptr;
    uint32_t count = 0;
    bool shutdown = false;
};
thread_local EntryNote t_entry;

void note_entry(const yfw_map_node *entry) {
    t_entry.count = ocif::cfgrd::child_count_of(entry);
    t_entry.kids = t_entry.count != 0 ? entry->children : nullptr;
    t_entry.shutdown = child_tagged(entry, "shutdown") != nullptr;
}

// True when the entry is pre-configured: its "active" key is "pre".
bool is_preconfigured(const yfw_map_node *entry) {
    const yfw_map_node *active = child_tagged(entry, "active");
    return active != nullptr && active->value != nullptr && strcmp(active->value, "pre") == 0;
}

// The "." that splits a sub-interface name into parent and index: the first
// one that follows a character other than "." (dots opening the name stay in
// the parent).  None when the name has no such dot.
const char *split_point(const char *name) {
    for (const char *p = name; *p != '\0'; ++p)
        if (*p == '.' && p != name && p[-1] != '.') return p;
    return nullptr;
}

// Index 0 is the parent interface itself: never a sub-interface entry.
bool is_zero_index(const char *index) {
    if (*index == '\0') return false;
    for (const char *p = index; *p != '\0'; ++p)
        if (*p != '0') return false;
    return true;
}

// The parent part of a sub-interface name, NUL-terminated: in the caller's
// buffer when it fits, else in a request copy.  None when no copy can be made.
const char *parent_of(const char *name, const char *dot, char *buf, size_t size) {
    const size_t len = static_cast<size_t>(dot - name);
    if (len < size) {
        memcpy(buf, name, len);
        buf[len] = '\0';
        return buf;
    }
    char *copy = yfw_strdup(name, kAllocTag);
    if (copy == nullptr) return nullptr;
    copy[len] = '\0';
    return copy;
}

// The enabled text of the entry whose name leaf is `leaf`: "false" when the
// entry being walked holds "shutdown", else "true".
const char *enabled_text(const yfw_map_node *leaf) {
    const EntryNote &e = t_entry;
    const bool in_entry = e.kids != nullptr && leaf >= e.kids && leaf < e.kids + e.count;
    return in_entry && e.shutdown ? "false" : "true";
}

// Opens the published sub-interface entry of `name` (split at `dot`) below
// its parent, creating the parent when the output has none yet.
uint32_t open_subinterface(yfw_map_ctx *ctx, yfw_map_request_state *st, yfw_map_datatree *tree, const char *name,
                           const char *dot) {
    char buf[256];
    const char *parent = parent_of(name, dot, buf, sizeof buf);
    if (parent == nullptr) return YFW_MAP_ERR_NO_MEMORY;
    const char *index = dot + 1;
    Adds adds(ctx, tree);
    yfw_map_datatree *parent_entry = nullptr;
    uint32_t rc = yfw_map_search_list(ctx, tree, &parent_entry, kIfList, parent, "name", OCIF_NS_OC_INTERFACES);
    if (rc != 0 || parent_entry == nullptr) {
        adds.keep(yfw_map_datatree_add_path_flagged(ctx, tree, kIfList, OCIF_NS_OC_INTERFACES, nullptr, nullptr,
                                                    &st->list_slot, 1, YFW_MAP_ADD_CREATED));
        adds.keep(yfw_map_datatree_add_path_flagged(ctx, tree, "/interfaces/interface/name", OCIF_NS_OC_INTERFACES,
                                                    parent, nullptr, nullptr, 1, 0));
        adds.keep(yfw_map_copy_trim_path_list_ctx(ctx, kIfList));
        adds.keep(yfw_map_datatree_add_path_flagged(ctx, st->list_slot, kSubifList, OCIF_NS_OC_INTERFACES, nullptr,
                                                    nullptr, &st->list_slot, 1, YFW_MAP_ADD_RELATIVE));
        adds.keep(yfw_map_free_trim_path_list_ctx(ctx));
    } else {
        yfw_map_datatree *sub = nullptr;
        rc = yfw_map_search_list(ctx, parent_entry, &sub, "/subinterfaces/subinterface", index, "index", nullptr);
        if (rc == 0 && sub != nullptr) {
            st->list_slot = sub;
        } else {
            adds.keep(yfw_map_copy_trim_path_list_ctx(ctx, kIfList));
            adds.keep(yfw_map_datatree_add_path_flagged(ctx, parent_entry, kSubifList, OCIF_NS_OC_INTERFACES, nullptr,
                                                        nullptr, &st->list_slot, 1, YFW_MAP_ADD_RELATIVE));
            adds.keep(yfw_map_free_trim_path_list_ctx(ctx));
        }
    }
    if (adds.status() == 0) adds.keep(yfw_map_copy_trim_path_list_ctx(ctx, kSubifList));
    return adds.status();
}

}  // namespace

extern "C" {

// ---------------------------------------------------------------- openconfig-interfaces read

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvifmgrcfg_list_lvla_interfaceconfigurations_interfaceconfiguration(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_START(ctx);
    yfw_map_request_state *st = state_of(ctx);
    OCIF_REQUIRE(ctx, node != nullptr && tree != nullptr && st != nullptr);
    note_entry(node);
    if (is_preconfigured(node)) return YFW_MAP_SKIP_ENTRY;
    char *name = nullptr;
    uint32_t rc = yfw_map_get_node_info(ctx, kIfcfgListPath, "interface-name", &name);
    if (name == nullptr) return YFW_MAP_ERR_UNSUPPORTED;
    if (rc != 0) {
        OCIF_END(ctx);
        return rc;
    }

    Adds adds(ctx, tree);
    if (yfw_map_is_request_delete(node)) {
        adds.keep(yfw_map_datatree_add_path_flagged(ctx, tree, kIfList, OCIF_NS_OC_INTERFACES, nullptr, node,
                                                    &st->list_slot, 1, 0));
        adds.keep(yfw_map_copy_trim_path_list_ctx(ctx, kIfList));
        adds.keep(yfw_map_datatree_add_path_flagged(ctx, tree, kSubifList, OCIF_NS_OC_INTERFACES, nullptr, node,
                                                    nullptr, 1, 0));
        OCIF_END(ctx);
        return adds.status();
    }

    set_cur_ifname(st, name);
    if (!yfw_is_subinterface(name)) {
        adds.keep(yfw_map_search_or_add_list(ctx, tree, &st->list_slot, kIfList, name, "name", OCIF_NS_OC_INTERFACES));
        if (adds.status() == 0) adds.keep(yfw_map_copy_trim_path_list_ctx(ctx, kIfList));
        OCIF_END(ctx);
        return adds.status();
    }

    const char *dot = split_point(name);
    if (dot == nullptr) {
        OCIF_END(ctx);
        return YFW_MAP_ERR_UNSUPPORTED;
    }
    if (is_zero_index(dot + 1)) {
        // Sub-interface 0 is the interface itself: no entry of its own.
        OCIF_END(ctx);
        return YFW_MAP_SKIP_ENTRY;
    }
    rc = open_subinterface(ctx, st, tree, name, dot);
    OCIF_END(ctx);
    return rc;
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_interfacename(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_START(ctx);
    yfw_map_request_state *st = state_of(ctx);
    OCIF_REQUIRE(ctx, node != nullptr && tree != nullptr && st != nullptr);
    const char *value = node->value;
    if (value == nullptr) {
        YFW_ERR(ctx, "Data interface name does not exists");
        OCIF_END(ctx);
        return YFW_MAP_ERR_NO_SUBTREE;
    }
    set_cur_ifname(st, value);
    const bool keys_only = st->keys_only != 0;
    const bool withheld = config_withheld(ctx);
    const bool get = is_get(ctx);
    const char *enabled = enabled_text(node);
    Adds adds(ctx, tree);

    if (yfw_is_subinterface(value)) {
        const char *dot = split_point(value);
        if (dot == nullptr) {
            OCIF_END(ctx);
            return YFW_MAP_ERR_UNSUPPORTED;
        }
        const char *index = dot + 1;
        if (is_zero_index(index)) {
            // Sub-interface 0 is the interface itself: nothing of its own to write.
            OCIF_END(ctx);
            return 0;
        }
        // The list key, also when only keys are asked for.
        adds.leaf("/interfaces/interface/subinterfaces/subinterface/index", OCIF_NS_OC_INTERFACES, index);
        if (keys_only) {
            OCIF_END(ctx);
            return adds.status();
        }
        if (!withheld) {
            adds.leaf("/interfaces/interface/subinterfaces/subinterface/config/index", OCIF_NS_OC_INTERFACES, index);
            adds.leaf("/interfaces/interface/subinterfaces/subinterface/config/name", OCIF_NS_OC_INTERFACES, value);
            adds.leaf("/interfaces/interface/subinterfaces/subinterface/config/enabled", OCIF_NS_OC_INTERFACES,
                      enabled);
            adds.leaf("/interfaces/interface/subinterfaces/subinterface/ipv6/config/enabled", OCIF_NS_OC_IP, "false");
        }
        if (get) {
            adds.leaf("/interfaces/interface/subinterfaces/subinterface/state/index", OCIF_NS_OC_INTERFACES, index);
            adds.leaf("/interfaces/interface/subinterfaces/subinterface/state/name", OCIF_NS_OC_INTERFACES, value);
            adds.leaf("/interfaces/interface/subinterfaces/subinterface/state/enabled", OCIF_NS_OC_INTERFACES,
                      enabled);
            adds.leaf("/interfaces/interface/subinterfaces/subinterface/ipv6/state/enabled", OCIF_NS_OC_IP, "false");
        }
    } else {
        adds.leaf("/interfaces/interface/name", OCIF_NS_OC_INTERFACES, value);
        if (!withheld && !keys_only) {
            adds.leaf("/interfaces/interface/config/name", OCIF_NS_OC_INTERFACES, value);
            const char *type = yfw_get_interface_type(ctx, st->cur_ifname);
            if (type != nullptr) {
                if (adds.leaf("/interfaces/interface/config/type", OCIF_NS_OC_INTERFACES, type) == 0)
                    adds.keep(yfw_map_datatree_add_data_ns(ctx, st->list_slot, "config/type", OCIF_NS_IANA_IF_TYPE));
            }
            adds.leaf("/interfaces/interface/config/enabled", OCIF_NS_OC_INTERFACES, enabled);
        }
        if (get && !keys_only) {
            adds.leaf("/interfaces/interface/state/name", OCIF_NS_OC_INTERFACES, value);
            adds.leaf("/interfaces/interface/state/enabled", OCIF_NS_OC_INTERFACES, enabled);
        }
    }

    if (adds.status() == 0 && !keys_only) {
        const uint32_t rc = ymap_qo_ocif_zarvokelqvifmgr_get_defaults(ctx, node, tree);
        OCIF_END(ctx);
        return rc;
    }
    OCIF_END(ctx);
    return adds.status();
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvifmgrcfg_man_leaf_lvla_interfaceconfigurations_interfaceconfiguration_shutdown(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_START(ctx);
    yfw_map_request_state *st = state_of(ctx);
    OCIF_REQUIRE(ctx, node != nullptr && tree != nullptr && st != nullptr);
    const bool sub = yfw_is_subinterface(st->cur_ifname) != 0;
    const uint32_t rc =
        config_and_state(ctx, tree,
                         sub ? "/interfaces/interface/subinterfaces/subinterface/config/enabled"
                             : "/interfaces/interface/config/enabled",
                         sub ? "/interfaces/interface/subinterfaces/subinterface/state/enabled"
                             : "/interfaces/interface/state/enabled",
                         OCIF_NS_OC_INTERFACES, "false");
    OCIF_END(ctx);
    return rc;
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_description(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_START(ctx);
    yfw_map_request_state *st = state_of(ctx);
    OCIF_REQUIRE(ctx, node != nullptr && tree != nullptr && st != nullptr);
    uint32_t rc = 0;
    if (!config_withheld(ctx) && node->value != nullptr) {
        const char *path = yfw_is_subinterface(st->cur_ifname)
                               ? "/interfaces/interface/subinterfaces/subinterface/config/description"
                               : "/interfaces/interface/config/description";
        rc = yfw_map_datatree_add_path_flagged(ctx, tree, path, OCIF_NS_OC_INTERFACES, node->value, nullptr, nullptr,
                                               0, 0);
    }
    OCIF_END(ctx);
    return rc;
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvifmgrcfg_man_leaf_lvla_interfaceconfigurations_mtu_mtu(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_START(ctx);
    yfw_map_request_state *st = state_of(ctx);
    OCIF_REQUIRE(ctx, node != nullptr && tree != nullptr && st != nullptr);
    uint32_t rc = 0;
    if (!yfw_is_subinterface(st->cur_ifname) && node->value != nullptr)
        rc = yfw_map_datatree_add_path_flagged(ctx, tree, "/interfaces/interface/config/mtu", OCIF_NS_OC_INTERFACES,
                                               node->value, nullptr, nullptr, 0, 0);
    OCIF_END(ctx);
    return rc;
}

uint32_t ocif_ifcfg_read_entry(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    const uint32_t rc = ocif::hu::walk_entry_then_release(
        ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations_interfaceconfiguration, ctx, node, tree);
    t_entry = EntryNote{};
    return rc;
}

// ---------------------------------------------------------------- augments hub

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations_interfaceconfiguration_parse_augments(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_START(ctx);
    OCIF_CHECK_ARGS(ctx, node, tree);
    uint32_t status = 0;
    const char *ns = node->ns;
    if (yfw_map_do_these_match(ns, OCIF_NS_MDRV_LIB_CFG))
        status = ymap_qo_oc_ethernet_zarvokelqvmdrvlibcfg_augment_lvla_interface_configuration(ctx, node, tree);
    if (yfw_map_do_these_match(ns, OCIF_NS_ETH_CFG)) {
        // The Ethernet plug-in reads its part first; its failure is kept, and
        // the carrier delays are read all the same.
        const uint32_t plugin =
            ymap_qo_oc_ethernet_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration(ctx, node, tree);
        const uint32_t own = ymap_qo_ocif_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration(ctx, node,
                                                                                                            tree);
        status = plugin != 0 ? plugin : own;
    }
    if (yfw_map_do_these_match(ns, OCIF_NS_L2_ETH_CFG))
        status = ymap_qo_oc_vlan_zarvokelqvl2ethinfracfg_augment_lvla_interface_configuration(ctx, node, tree);
    if (yfw_map_do_these_match(ns, OCIF_NS_BUNDLEMGR_CFG)) {
        if (yfw_map_do_these_match(node->tag, "bundle"))
            status = ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvlb_interface_configuration(ctx, node, tree);
        else if (yfw_map_do_these_match(node->tag, "lacp"))
            status = ymap_qo_ocif_zarvokelqvbundlemgrcfg_lacp_mode(ctx, node, tree);
        else
            status = ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvld_interface_configuration(ctx, node, tree);
    }
    if (yfw_map_do_these_match(ns, OCIF_NS_IPV4_IO_CFG))
        status = ymap_qo_ocifip_zarvokelqvipv4iocfg_augment_lvla_interface_configuration(ctx, node, tree);
    if (yfw_map_do_these_match(ns, OCIF_NS_IPV6_MA_CFG))
        status = ymap_qo_ocifip_zarvokelqvipv6macfg_augment_lvla_interface_configuration(ctx, node, tree);
    if (yfw_map_do_these_match(ns, OCIF_NS_IPV6_ND_CFG))
        status = ymap_qo_ocifip_zarvokelqvipv6ndcfg_augment_lvla_interface_configuration(ctx, node, tree);
    OCIF_END(ctx);
    return status;
}

// ---------------------------------------------------------------- lacp container of an interface

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_lacp_mode(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                  yfw_map_datatree *tree) {
    OCIF_START(ctx);
    OCIF_CHECK_ARGS(ctx, node, tree);
    const bool has_kids = (node->flags & YFW_MAP_NF_CHILDREN) != 0;
    if (has_kids && node->child_count != 0 && node->children == nullptr) {
        YFW_ERR(ctx, "Failed to get subtrees!");
        OCIF_END(ctx);
        return YFW_MAP_ERR_NO_SUBTREE;
    }
    (void)yfw_map_add_to_node_hierarchy(ctx, node, YFW_MAP_HIER_CONTAINER);
    uint32_t status = 0;
    const uint32_t count = has_kids ? node->child_count : 0;
    for (uint32_t i = 0; i < count && status == 0; ++i) {
        const yfw_map_node *child = &node->children[i];
        if (child->tag == nullptr) {
            YFW_ERR(ctx, "Tag name is not available!");
            status = YFW_MAP_ERR_NO_SUBTREE;
            break;
        }
        if (!yfw_map_do_these_match(child->tag, "mode")) {
            YFW_TRC(ctx, "Unsupported tag. Ignoring.");
            continue;
        }
        if (child->value == nullptr) continue;  // a mode without value maps to nothing
        const char *lag_type = strcmp(child->value, "on") == 0 ? "STATIC" : "LACP";
        status = config_and_state(ctx, tree, "/interfaces/interface/aggregation/config/lag-type",
                                  "/interfaces/interface/aggregation/state/lag-type", OCIF_NS_OC_AGGREGATE, lag_type,
                                  YFW_MAP_ADD_AUGMENT);
    }
    (void)yfw_map_remove_from_node_hierarchy(ctx, node);
    OCIF_END(ctx);
    return status;
}

// ---------------------------------------------------------------- openconfig-lacp read

OCIF_EXPORT uint32_t ymap_qo_oclacp_zarvokelqvifmgrcfg_list_lvla_interfaceconfigurations_interfaceconfiguration(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_START(ctx);
    yfw_map_request_state *st = state_of(ctx);
    OCIF_REQUIRE(ctx, node != nullptr && tree != nullptr && st != nullptr);
    if (is_preconfigured(node)) return YFW_MAP_SKIP_ENTRY;
    char *name = nullptr;
    const uint32_t rc = yfw_map_get_node_info(ctx, kIfcfgListPath, "interface-name", &name);
    if (name == nullptr) return YFW_MAP_ERR_UNSUPPORTED;
    if (rc != 0) {
        OCIF_END(ctx);
        return rc;
    }
    Adds adds(ctx, tree);
    if (yfw_map_is_request_delete(node)) {
        adds.keep(yfw_map_datatree_add_path_flagged(ctx, tree, kLacpIfList, OCIF_NS_OC_LACP, nullptr, node,
                                                    &st->list_slot, 1, 0));
        adds.keep(yfw_map_copy_trim_path_list_ctx(ctx, kLacpIfList));
    } else {
        set_cur_ifname(st, name);
        adds.keep(yfw_map_search_or_add_list(ctx, tree, &st->list_slot, kLacpIfList, name, "name", OCIF_NS_OC_LACP));
    }
    OCIF_END(ctx);
    return adds.status();
}

OCIF_EXPORT uint32_t ymap_qo_oclacp_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_interfacename(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_START(ctx);
    yfw_map_request_state *st = state_of(ctx);
    OCIF_REQUIRE(ctx, node != nullptr && tree != nullptr && st != nullptr);
    if (node->value == nullptr) {
        YFW_ERR(ctx, "Data interface name does not exists");
        OCIF_END(ctx);
        return YFW_MAP_ERR_NO_SUBTREE;
    }
    set_cur_ifname(st, node->value);
    Adds adds(ctx, tree);
    if (!yfw_is_subinterface(node->value)) {
        adds.leaf("/lacp/interfaces/interface/name", OCIF_NS_OC_LACP, node->value);
        if (!config_withheld(ctx)) adds.leaf("/lacp/interfaces/interface/config/name", OCIF_NS_OC_LACP, node->value);
        if (is_get(ctx)) {
            adds.leaf("/lacp/interfaces/interface/state/name", OCIF_NS_OC_LACP, node->value);
            if (yfw_is_bundleinterface(node->value))
                adds.leaf("/lacp/interfaces/interface/state/interval", OCIF_NS_OC_LACP, "SLOW", YFW_MAP_ADD_AUGMENT);
        }
    }
    OCIF_END(ctx);
    return adds.status();
}

}  // extern "C"
