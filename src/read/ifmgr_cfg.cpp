// Native interface configuration read back as openconfig-interfaces and
// openconfig-lacp: the interface-configuration list handler and name handler
// of both reads, the shutdown, description and mtu read, the augments hub of
// an interface configuration and the reader of its bundle-manager "lacp"
// container.
//
// Every native interface-configuration entry opens the published interface
// (or, for a sub-interface name, the sub-interface below its parent) and
// sets the trim prefix of that entry; the entry walk releases the prefix
// when the entry ends.  Names follow the one interface-name grammar
// (util/if_name.h): a name holding "." that is no sub-interface, and
// sub-interface 0 (the interface itself), publish no entry.  The name
// handler writes enabled "true" and the shutdown handler "false" over it;
// the entry walk gives a shutdown leaf that stands before the name the last
// word, so that no handler needs to know what another one met.
#include <string.h>

#include <initializer_list>

#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_drivers_media_eth_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_oclacp_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_read.h"
#include "read/cfg_read.h"
#include "read/cfg_read_util.h"
#include "util/if_name.h"

using namespace ocif::read;

namespace {

constexpr const char *kIfList = "/interfaces/interface";
constexpr const char *kSubifList = "/interfaces/interface/subinterfaces/subinterface";
constexpr const char *kLacpIfList = "/lacp/interfaces/interface";
constexpr const char *kAllocTag = "YFW MAP";

// True when the entry is pre-configured: its "active" key is "pre".
bool is_preconfigured(const yfw_map_node *entry) {
    const yfw_map_node *active = child_tagged(entry, "active");
    return active != nullptr && equals(value_of(active), "pre");
}

// The interface name of an entry's "interface-name" leaf, now the name the
// entry's handlers go by (cur_ifname); none for a leaf without value, which
// leaves cur_ifname as it is.
const char *take_name(yfw_map_request_state *st, const yfw_map_node *leaf) {
    const char *name = value_of(leaf);
    if (name != nullptr) set_cur_ifname(st, name);
    return name;
}

// The key of a native entry that a list handler opens: the entry's
// interface name, or none with the handler's answer.  A pre-configured entry
// is skipped and an entry whose key has no text refused, both answered
// without "End" (`without_end`); a failed key lookup is answered with its
// status.  A key that gives no name is the failure's subject (`unnamed`:
// the handler writes its record).
struct EntryKey {
    char *name = nullptr;
    uint32_t status = 0;
    bool without_end = false;
    bool unnamed = false;
};

EntryKey entry_key(yfw_map_ctx *ctx, const yfw_map_node *entry) {
    EntryKey key;
    if (is_preconfigured(entry)) {
        key.status = YFW_MAP_SKIP_ENTRY;
        key.without_end = true;
        return key;
    }
    const uint32_t rc = yfw_map_get_node_info(ctx, kIfcfgListPath, "interface-name", &key.name);
    if (key.name == nullptr) {
        key.status = YFW_MAP_ERR_UNSUPPORTED;
        key.without_end = true;
    } else if (rc != 0) {
        key.name = nullptr;
        key.status = rc;
    }
    if (key.name == nullptr) {
        key.unnamed = true;
        set_subject(ctx, "interface-name");
    }
    return key;
}

// A list handler's answer when its entry key gives no name (entry_key), with
// the record of a key that cannot be read, without "End" where the key says so.
#define IFCFG_RETURN_UNLESS_NAMED(ctx, key)                                                                            \
    do {                                                                                                               \
        if ((key).unnamed) YFW_ERR(ctx, "Data interface name does not exists");                                        \
        if ((key).without_end) OCIF_RETURN_WITHOUT_END((key).status);                                                  \
        if ((key).name == nullptr) OCIF_RETURN(ctx, (key).status);                                                     \
    } while (0)

// A deleted native entry deletes its published entry `list` (namespace ns),
// which becomes list_slot and whose path becomes the trim prefix.
void delete_published(Adds &adds, yfw_map_ctx *ctx, yfw_map_datatree *tree, yfw_map_node *entry, const char *list,
                      const char *ns) {
    adds.keep(
        yfw_map_datatree_add_path_flagged(ctx, tree, list, ns, nullptr, entry, &ctx->request_state->list_slot, 1, 0));
    adds.keep(yfw_map_copy_trim_path_list_ctx(ctx, list));
}

// The parent part of a sub-interface name, NUL-terminated: in the caller's
// buffer when it fits, else in a request copy.  None when no copy can be made.
const char *parent_of(const char *name, size_t len, char *buf, size_t size) {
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

// The entry's "shutdown" leaf when it stands before the entry's
// "interface-name" leaf, else none.  The walk dispatches an entry's children
// in their order, and the name handler writes enabled "true": a shutdown
// walked before it needs its "false" once more after the entry's walk.
yfw_map_node *shutdown_before_name(const yfw_map_node *entry) {
    yfw_map_node *shutdown = nullptr;
    for (yfw_map_node &c : children_of(entry)) {
        if (tag_is(&c, "interface-name")) return shutdown;
        if (shutdown == nullptr && tag_is(&c, "shutdown")) shutdown = &c;
    }
    return nullptr;
}

// After an entry's walk: its shutdown once more when it stood before the name.
uint32_t shutdown_last(yfw_map_ctx *ctx, yfw_map_node *entry, yfw_map_datatree *tree) {
    yfw_map_node *shutdown = shutdown_before_name(entry);
    if (shutdown == nullptr) return 0;
    return ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_shutdown(
        ctx, shutdown, tree);
}

// Opens the published sub-interface entry of `name` below its parent,
// creating the parent when the output has none yet.
uint32_t open_subinterface(yfw_map_ctx *ctx, yfw_map_request_state *st, yfw_map_datatree *tree, const char *name,
                           const ifname::Form &form) {
    char buf[256];
    const char *parent = parent_of(name, form.parent_len, buf, sizeof buf);
    if (parent == nullptr) return fail(ctx, YFW_MAP_ERR_NO_MEMORY, name);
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
        rc = yfw_map_search_list(ctx, parent_entry, &sub, "/subinterfaces/subinterface", form.index, "index", nullptr);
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
    OCIF_ENTER_WITH_STATE(ctx, node, tree);
    yfw_map_request_state *st = rs(ctx);
    const EntryKey key = entry_key(ctx, node);
    IFCFG_RETURN_UNLESS_NAMED(ctx, key);
    const char *name = key.name;

    Adds adds(ctx, tree);
    if (yfw_map_is_request_delete(node)) {
        delete_published(adds, ctx, tree, node, kIfList, OCIF_NS_OC_INTERFACES);
        adds.keep(yfw_map_datatree_add_path_flagged(ctx, tree, kSubifList, OCIF_NS_OC_INTERFACES, nullptr, node,
                                                    nullptr, 1, 0));
        OCIF_RETURN(ctx, adds.status());
    }

    set_cur_ifname(st, name);
    const ifname::Form form = ifname::split(name);
    if (form.kind == ifname::Kind::Interface) {
        adds.keep(yfw_map_search_or_add_list(ctx, tree, &st->list_slot, kIfList, name, "name", OCIF_NS_OC_INTERFACES));
        if (adds.status() == 0) adds.keep(yfw_map_copy_trim_path_list_ctx(ctx, kIfList));
        OCIF_RETURN(ctx, adds.status());
    }
    // Sub-interface 0 is the interface itself, and a malformed name no sub-interface: no entry of their own.
    if (!ifname::own_subinterface(form)) {
        OCIF_TRC_NO_ENTRY_OF_ITS_OWN(ctx, name, form);
        OCIF_RETURN(ctx, YFW_MAP_SKIP_ENTRY);
    }
    OCIF_RETURN(ctx, open_subinterface(ctx, st, tree, name, form));
}

OCIF_EXPORT uint32_t
ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_interfacename(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER_WITH_STATE(ctx, node, tree);
    yfw_map_request_state *st = rs(ctx);
    const char *value = take_name(st, node);
    if (value == nullptr) {
        YFW_ERR(ctx, "Data interface name does not exists");
        OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, "interface-name");
    }
    const bool keys_only = st->keys_only != 0;
    const bool withheld = config_leaves_withheld(ctx);
    const bool get = is_get(ctx);
    const char *enabled = "true";  // the shutdown handler writes "false" over it
    Adds adds(ctx, tree);

    const ifname::Form form = ifname::split(value);
    if (form.kind != ifname::Kind::Interface) {
        // Sub-interface 0 and a malformed name have nothing of their own to write.
        if (!ifname::own_subinterface(form)) OCIF_RETURN(ctx, 0);
        const char *index = form.index;
        // The list key, also when only keys are asked for.
        adds.leaf("/interfaces/interface/subinterfaces/subinterface/index", OCIF_NS_OC_INTERFACES, index);
        if (keys_only) OCIF_RETURN(ctx, adds.status());
        // The sub-interface's name is state only in the published model: a get writes it below.
        if (!withheld) {
            adds.leaf("/interfaces/interface/subinterfaces/subinterface/config/index", OCIF_NS_OC_INTERFACES, index);
            adds.leaf("/interfaces/interface/subinterfaces/subinterface/config/enabled", OCIF_NS_OC_INTERFACES,
                      enabled);
            adds.leaf("/interfaces/interface/subinterfaces/subinterface/ipv6/config/enabled", OCIF_NS_OC_IP, "false");
        }
        if (get) {
            adds.leaf("/interfaces/interface/subinterfaces/subinterface/state/index", OCIF_NS_OC_INTERFACES, index);
            adds.leaf("/interfaces/interface/subinterfaces/subinterface/state/name", OCIF_NS_OC_INTERFACES, value);
            adds.leaf("/interfaces/interface/subinterfaces/subinterface/state/enabled", OCIF_NS_OC_INTERFACES, enabled);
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

    if (adds.status() == 0 && !keys_only) OCIF_RETURN(ctx, ymap_qo_ocif_zarvokelqvifmgr_get_defaults(ctx, node, tree));
    OCIF_RETURN(ctx, adds.status());
}

OCIF_EXPORT uint32_t
ymap_qo_ocif_zarvokelqvifmgrcfg_man_leaf_lvla_interfaceconfigurations_interfaceconfiguration_shutdown(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER_WITH_STATE(ctx, node, tree);
    yfw_map_request_state *st = rs(ctx);
    const bool sub = yfw_is_subinterface(st->cur_ifname) != 0;
    OCIF_RETURN(ctx, config_and_state(ctx, tree,
                                      sub ? "/interfaces/interface/subinterfaces/subinterface/config/enabled"
                                          : "/interfaces/interface/config/enabled",
                                      sub ? "/interfaces/interface/subinterfaces/subinterface/state/enabled"
                                          : "/interfaces/interface/state/enabled",
                                      OCIF_NS_OC_INTERFACES, "false"));
}

OCIF_EXPORT uint32_t
ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_description(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER_WITH_STATE(ctx, node, tree);
    yfw_map_request_state *st = rs(ctx);
    const char *value = value_of(node);
    if (config_leaves_withheld(ctx) || value == nullptr) OCIF_RETURN(ctx, 0);
    const char *path = yfw_is_subinterface(st->cur_ifname)
                           ? "/interfaces/interface/subinterfaces/subinterface/config/description"
                           : "/interfaces/interface/config/description";
    OCIF_RETURN(
        ctx, yfw_map_datatree_add_path_flagged(ctx, tree, path, OCIF_NS_OC_INTERFACES, value, nullptr, nullptr, 0, 0));
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvifmgrcfg_man_leaf_lvla_interfaceconfigurations_mtu_mtu(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER_WITH_STATE(ctx, node, tree);
    yfw_map_request_state *st = rs(ctx);
    const char *value = value_of(node);
    if (yfw_is_subinterface(st->cur_ifname) || value == nullptr) OCIF_RETURN(ctx, 0);
    OCIF_RETURN(ctx, yfw_map_datatree_add_path_flagged(ctx, tree, "/interfaces/interface/config/mtu",
                                                       OCIF_NS_OC_INTERFACES, value, nullptr, nullptr, 0, 0));
}

uint32_t ocif_ifcfg_read_entry(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    return walk_entry_then_release(ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations_interfaceconfiguration,
                                   ctx, node, tree, shutdown_last);
}

// ---------------------------------------------------------------- augments hub

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations_interfaceconfiguration_parse_augments(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    uint32_t status = 0;
    const char *ns = node->ns;
    // One namespace at most is the node's: the first that matches decides.
    if (yfw_map_do_these_match(ns, OCIF_NS_MDRV_LIB_CFG))
        status = ymap_qo_oc_ethernet_zarvokelqvmdrvlibcfg_augment_lvla_interface_configuration(ctx, node, tree);
    else if (yfw_map_do_these_match(ns, OCIF_NS_ETH_CFG)) {
        // The Ethernet plug-in reads its part first; its failure is kept, and
        // the carrier delays are read all the same.
        const uint32_t plugin =
            ymap_qo_oc_ethernet_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration(ctx, node, tree);
        const uint32_t own =
            ymap_qo_ocif_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration(ctx, node, tree);
        status = plugin != 0 ? plugin : own;
    } else if (yfw_map_do_these_match(ns, OCIF_NS_L2_ETH_CFG))
        status = ymap_qo_oc_vlan_zarvokelqvl2ethinfracfg_augment_lvla_interface_configuration(ctx, node, tree);
    else if (yfw_map_do_these_match(ns, OCIF_NS_BUNDLEMGR_CFG)) {
        if (yfw_map_do_these_match(node->tag, "bundle"))
            status = ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvlb_interface_configuration(ctx, node, tree);
        else if (yfw_map_do_these_match(node->tag, "lacp"))
            status = ymap_qo_ocif_zarvokelqvbundlemgrcfg_lacp_mode(ctx, node, tree);
        else
            status = ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvld_interface_configuration(ctx, node, tree);
    } else if (yfw_map_do_these_match(ns, OCIF_NS_IPV4_IO_CFG))
        status = ymap_qo_ocifip_zarvokelqvipv4iocfg_augment_lvla_interface_configuration(ctx, node, tree);
    else if (yfw_map_do_these_match(ns, OCIF_NS_IPV6_MA_CFG))
        status = ymap_qo_ocifip_zarvokelqvipv6macfg_augment_lvla_interface_configuration(ctx, node, tree);
    else if (yfw_map_do_these_match(ns, OCIF_NS_IPV6_ND_CFG))
        status = ymap_qo_ocifip_zarvokelqvipv6ndcfg_augment_lvla_interface_configuration(ctx, node, tree);
    OCIF_RETURN(ctx, status);
}

// ---------------------------------------------------------------- lacp container of an interface

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgrcfg_lacp_mode(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                   yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    const Children kids = children_of(node);
    if (!kids.ok) {
        YFW_ERR(ctx, "Failed to get subtrees!");
        OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, tag_of(node));
    }
    (void)yfw_map_add_to_node_hierarchy(ctx, node, YFW_MAP_HIER_CONTAINER);
    uint32_t status = 0;
    for (const yfw_map_node &child : kids) {
        if (!has_tag(&child)) {
            YFW_ERR(ctx, "Tag name is not available!");
            status = fail(ctx, YFW_MAP_ERR_NO_SUBTREE, tag_of(node), __func__);
            break;
        }
        if (!tag_is(&child, "mode")) {
            YFW_TRC(ctx, "Unsupported tag. Ignoring.");
            continue;
        }
        const char *mode = value_of(&child);
        if (mode == nullptr) continue;  // a mode without value maps to nothing
        status = lag_type_leaves(ctx, tree, mode);
        if (status != 0) break;
    }
    (void)yfw_map_remove_from_node_hierarchy(ctx, node);
    OCIF_RETURN(ctx, status);
}

// ---------------------------------------------------------------- openconfig-lacp read

OCIF_EXPORT uint32_t ymap_qo_oclacp_zarvokelqvifmgrcfg_list_lvla_interfaceconfigurations_interfaceconfiguration(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER_WITH_STATE(ctx, node, tree);
    const EntryKey key = entry_key(ctx, node);
    IFCFG_RETURN_UNLESS_NAMED(ctx, key);
    Adds adds(ctx, tree);
    if (yfw_map_is_request_delete(node)) {
        delete_published(adds, ctx, tree, node, kLacpIfList, OCIF_NS_OC_LACP);
    } else {
        yfw_map_request_state *st = rs(ctx);
        set_cur_ifname(st, key.name);
        adds.keep(
            yfw_map_search_or_add_list(ctx, tree, &st->list_slot, kLacpIfList, key.name, "name", OCIF_NS_OC_LACP));
    }
    OCIF_RETURN(ctx, adds.status());
}

OCIF_EXPORT uint32_t
ymap_qo_oclacp_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_interfacename(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER_WITH_STATE(ctx, node, tree);
    // The LACP interface of a plain interface; a sub-interface has none.
    const char *name = take_name(rs(ctx), node);
    if (name == nullptr) {
        YFW_ERR(ctx, "Data interface name does not exists");
        OCIF_FAIL(ctx, YFW_MAP_ERR_NO_SUBTREE, "interface-name");
    }
    Adds adds(ctx, tree);
    if (!yfw_is_subinterface(name)) {
        adds.leaf("/lacp/interfaces/interface/name", OCIF_NS_OC_LACP, name);
        if (!config_leaves_withheld(ctx)) adds.leaf("/lacp/interfaces/interface/config/name", OCIF_NS_OC_LACP, name);
        if (is_get(ctx)) {
            adds.leaf("/lacp/interfaces/interface/state/name", OCIF_NS_OC_LACP, name);
            if (yfw_is_bundleinterface(name))
                adds.leaf("/lacp/interfaces/interface/state/interval", OCIF_NS_OC_LACP, "SLOW", YFW_MAP_ADD_AUGMENT);
        }
    }
    OCIF_RETURN(ctx, adds.status());
}

}  // extern "C"

#undef IFCFG_RETURN_UNLESS_NAMED
