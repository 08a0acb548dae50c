/*
 * What the hand-written openconfig-interfaces edit handlers share across
 * their files (entry and key, configuration and state, sub-interfaces,
 * augments hubs): the native paths they write, the pause of the list walk
 * mode around a group of adds, and the read of a native key leaf.  Internal
 * to the library; everything here is inline.
 */
#ifndef OCIFMGR_EDIT_OC_INTERFACES_COMMON_H
#define OCIFMGR_EDIT_OC_INTERFACES_COMMON_H

#include <stdint.h>

#include "edit/edit_util.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"

namespace ocif::edit {

/* Native paths. */
inline constexpr const char *kIc = "/interface-configurations/interface-configuration";
inline constexpr const char *kIcSlash = "/interface-configurations/interface-configuration/";
inline constexpr const char *kIcName = "/interface-configurations/interface-configuration/interface-name";
inline constexpr const char *kIcActive = "/interface-configurations/interface-configuration/active";
inline constexpr const char *kIcVirtual = "/interface-configurations/interface-configuration/interface-virtual";
inline constexpr const char *kIcNonPhysical =
    "/interface-configurations/interface-configuration/interface-mode-non-physical";
inline constexpr const char *kIcShutdown = "/interface-configurations/interface-configuration/shutdown";
inline constexpr const char *kIcMtus = "/interface-configurations/interface-configuration/mtus";
inline constexpr const char *kIcMtu = "/interface-configurations/interface-configuration/mtus/mtu";
inline constexpr const char *kIcMtuOwner = "/interface-configurations/interface-configuration/mtus/mtu/owner";
inline constexpr const char *kIcMtuMtu = "/interface-configurations/interface-configuration/mtus/mtu/mtu";
inline constexpr const char *kOper = "/interfaces/interface-qv/interface";
inline constexpr const char *kOperName = "/interfaces/interface-qv/interface/interface-name";
inline constexpr const char *kOperIfIndex = "/interfaces/interface-qv/interface/if-index";
inline constexpr const char *kOperState = "/interfaces/interface-qv/interface/state";
inline constexpr const char *kStats = "/infra-statistics/interfaces/interface";
inline constexpr const char *kStatsName = "/infra-statistics/interfaces/interface/interface-name";

/* The native "active" key of every interface configuration the edit writes. */
inline constexpr const char *kActive = "act";

/* The name text, or none for the empty name (no interface named: every interface). */
inline const char *name_or_none(const char *name) { return name[0] != '\0' ? name : nullptr; }

/*
 * A non-zero list_walk_mode is cleared for a group of adds and set back to
 * YFW_MAP_LIST_WALK_EXPANSION after it (the leaf wrappers mark nothing
 * meanwhile, whatever the adds do).
 */
struct WalkModePause {
    yfw_map_request_state *state;
    bool paused = false;
    explicit WalkModePause(yfw_map_ctx *ctx, bool when = true) : state(ctx->request_state) {
        if (when && state->list_walk_mode != YFW_MAP_LIST_WALK_NONE) {
            state->list_walk_mode = YFW_MAP_LIST_WALK_NONE;
            paused = true;
        }
    }
    ~WalkModePause() {
        if (paused) state->list_walk_mode = YFW_MAP_LIST_WALK_EXPANSION;
    }
    WalkModePause(const WalkModePause &) = delete;
    WalkModePause &operator=(const WalkModePause &) = delete;
};

/*
 * A read of a leaf that is the native entry's key: a content match filters
 * on it; a bare selection is added only when no interface is named, since
 * the key handlers have already keyed the entry by its name and a bare add
 * of the same leaf would take that key out of the filter.
 */
inline uint32_t read_key_leaf(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, const char *path,
                              const char *ns) {
    if (!has_value(node) && ctx->request_state->cur_ifname[0] != '\0') return 0;
    return Adds(ctx, tree).leaf(path, ns, value_of(node), nullptr);
}

/*
 * The read case of an enabled filter: native shutdown is an empty leaf, so
 * the filter becomes a bare selection of it, whatever the published value
 * (nothing outside a read).
 */
inline uint32_t enabled_read(yfw_map_ctx *ctx, yfw_map_datatree *tree) {
    return read_bare(ctx, tree, kIcShutdown, OCIF_NS_IFMGR_CFG, YFW_MAP_ADD_AUGMENT);
}

}  // namespace ocif::edit

#endif /* OCIFMGR_EDIT_OC_INTERFACES_COMMON_H */
