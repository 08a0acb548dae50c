/*
 * Small helpers shared by the hand-written handlers of the native
 * configuration read-back (interface configuration, Ethernet media and
 * bundle-manager configuration): the published adds with their status
 * bookkeeping, the config leaf with its state twin, and the aggregate's lag
 * type.  Nothing here
 * allocates or keeps state.
 */
#ifndef OCIFMGR_CFG_READ_UTIL_H
#define OCIFMGR_CFG_READ_UTIL_H

#include <stdint.h>
#include <string.h>

#include "ocifmgr/namespaces.h"
#include "util/handler_util.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"

namespace ocif::cfgrd {

/* Native list path of an interface configuration entry. */
inline constexpr const char *kIfcfgListPath = "/interface-configurations/interface-configuration";

using ocif::config_leaves_withheld;
using ocif::is_get;

/*
 * A group of adds whose status is the first failure met: later adds still
 * run (what they write stays), but a failure is never replaced by a later
 * success.
 */
class Adds {
public:
    Adds(yfw_map_ctx *ctx, yfw_map_datatree *tree) : ctx_(ctx), tree_(tree) {}

    /* One published leaf or container: no request node, no out entry, list flag 0. */
    uint32_t leaf(const char *path, const char *ns, const char *value, uint32_t flags = 0) {
        return keep(yfw_map_datatree_add_path_flagged(ctx_, tree_, path, ns, value, nullptr, nullptr, 0, flags));
    }

    /* Any status of the group (a framework call other than a leaf add). */
    uint32_t keep(uint32_t rc) {
        first_.take(rc);
        return rc;
    }

    uint32_t status() const { return first_.status; }

private:
    yfw_map_ctx *ctx_;
    yfw_map_datatree *tree_;
    ocif::hu::FirstFailure first_;
};

/* A config leaf (unless configuration leaves are withheld) and its state twin (in a get), both with value. */
inline uint32_t config_and_state(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *config_path,
                                 const char *state_path, const char *ns, const char *value, uint32_t flags = 0) {
    Adds adds(ctx, tree);
    if (!config_leaves_withheld(ctx)) adds.leaf(config_path, ns, value, flags);
    if (is_get(ctx)) adds.leaf(state_path, ns, value, flags);
    return adds.status();
}

/* The lag type of a native LACP mode ("STATIC" for "on", else "LACP"), as the aggregate's config leaf and state twin. */
inline uint32_t lag_type_leaves(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *mode) {
    return config_and_state(ctx, tree, "/interfaces/interface/aggregation/config/lag-type",
                            "/interfaces/interface/aggregation/state/lag-type", OCIF_NS_OC_AGGREGATE,
                            strcmp(mode, "on") == 0 ? "STATIC" : "LACP", YFW_MAP_ADD_AUGMENT);
}

} /* namespace ocif::cfgrd */

#endif /* OCIFMGR_CFG_READ_UTIL_H */
