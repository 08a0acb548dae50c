/*
 * What the hand-written edit-direction handlers of every model share: the
 * native adds with named arguments, the bare read of a native path, the end
 * of a handler whose edit may refuse its value, the read of a member's LACP
 * state, and the rules of the bundle-manager settings of an interface, which
 * the aggregate and LACP models both write.  Internal to the library;
 * everything here is inline (or a macro).
 */
#ifndef OCIFMGR_EDIT_EDIT_UTIL_H
#define OCIFMGR_EDIT_EDIT_UTIL_H

#include <stdint.h>

#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"
#include "util/handler_util.h"

namespace ocif::edit {

using namespace ocif::util;

/*
 * The native adds of an edit handler, each named after what it writes:
 *
 *   leaf(path, ns, value, req [, flags])    a leaf or container
 *   entry(path, ns, value, req [, flags])   a list entry, or a key leaf the framework lists with it
 *
 * value none adds the path bare (a read names what to fetch); req is the
 * request node that goes with the add (none in a read, and where the native
 * side is not the request's to change); flags are the add flags
 * (YFW_MAP_ADD_*, none by default).  Each returns its own status; status()
 * is the group's first failure.
 */
class Adds : public AddGroup {
public:
    using AddGroup::AddGroup;

    uint32_t leaf(const char *path, const char *ns, const char *value, yfw_map_node *req, uint32_t flags = 0) {
        return add(path, ns, value, req, Listed::No, flags);
    }

    uint32_t entry(const char *path, const char *ns, const char *value, yfw_map_node *req, uint32_t flags = 0) {
        return add(path, ns, value, req, Listed::Yes, flags);
    }
};

/* A read asks for the native path bare; any other request adds nothing. */
inline uint32_t read_bare(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *path, const char *ns,
                          uint32_t flags = 0) {
    return is_read(ctx) ? Adds(ctx, tree).leaf(path, ns, nullptr, nullptr, flags) : 0;
}

/* The status of an edit that may refuse its value, and whether it did (it then wrote nothing). */
struct Checked {
    uint32_t status = 0;
    bool invalid = false;
};

/* ------------------------------------------------ a member's LACP state */

inline constexpr const char *kActorPortState = "/lacp-bundles/bundles/bundle/members/member/link-data/actor-port-state";

/*
 * A member's activity, timeout, synchronization, aggregatable, collecting
 * and distributing flags are bits of the native actor port state: a get
 * asks for that leaf bare (a published flag word is no native port state).
 */
inline uint32_t actor_port_state_read(yfw_map_ctx *ctx, yfw_map_datatree *tree) {
    return read_bare(ctx, tree, kActorPortState, OCIF_NS_BUNDLEMGR_OPER);
}

/* ------------------------------------------------ the bundle-manager settings of an interface */

inline constexpr const char *kIcLacpMode = "/interface-configurations/interface-configuration/lacp/mode";
inline constexpr const char *kIcLacpPeriod = "/interface-configurations/interface-configuration/lacp/period";

/* A leaf of the interface's bundle-manager configuration (an augmenting module of the interface's). */
inline uint32_t bundlemgr_cfg_leaf(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *path, const char *value,
                                   yfw_map_node *req) {
    return Adds(ctx, tree).leaf(path, OCIF_NS_BUNDLEMGR_CFG, value, req, YFW_MAP_ADD_AUGMENT);
}

/*
 * A configured LACP mode: "ACTIVE" and "PASSIVE" become the native modes
 * "active" and "passive"; any other value, or none, is refused (invalid)
 * and writes nothing.  A deletion removes the native mode; a read asks for
 * it bare.
 */
inline Checked lacp_mode_edit(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    if (is_read(ctx)) return {bundlemgr_cfg_leaf(ctx, tree, kIcLacpMode, nullptr, nullptr)};
    if (yfw_map_is_request_delete(node) != 0) return {bundlemgr_cfg_leaf(ctx, tree, kIcLacpMode, nullptr, node)};
    const char *value = value_of(node);
    if (!equals(value, "ACTIVE") && !equals(value, "PASSIVE"))
        return {fail(ctx, YFW_MAP_ERR_UNSUPPORTED, node->tag, "lacp-mode"), true};
    return {bundlemgr_cfg_leaf(ctx, tree, kIcLacpMode, yfw_convert_oclacpmode_to_mode(value), node)};
}

/*
 * A configured LACP interval: "FAST" sets the native period "true"; "SLOW",
 * the native default, removes it (the request node becomes a removal); any
 * other value, or none, is refused (invalid) and writes nothing.  A
 * deletion removes the period; a read asks for it bare.
 */
inline Checked lacp_interval_edit(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    constexpr const char *kPeriodFast = "true";
    if (is_read(ctx)) return {bundlemgr_cfg_leaf(ctx, tree, kIcLacpPeriod, nullptr, nullptr)};
    if (yfw_map_is_request_delete(node) != 0) return {bundlemgr_cfg_leaf(ctx, tree, kIcLacpPeriod, nullptr, node)};
    const char *value = value_of(node);
    if (equals(value, "FAST")) return {bundlemgr_cfg_leaf(ctx, tree, kIcLacpPeriod, kPeriodFast, node)};
    if (equals(value, "SLOW")) {
        set_op(node, YFW_MAP_OP_REMOVE);
        return {bundlemgr_cfg_leaf(ctx, tree, kIcLacpPeriod, kPeriodFast, node)};
    }
    return {fail(ctx, YFW_MAP_ERR_UNSUPPORTED, node->tag, "interval"), true};
}

}  // namespace ocif::edit

/*
 * The end of a handler whose edit (an ocif::edit::Checked) may refuse its
 * value: a refused value writes "Invalid input"; then "End" and the status.
 */
#define OCIF_RETURN_CHECKED(ctx, checked)                                                                              \
    do {                                                                                                               \
        const ocif::edit::Checked ocif_checked_ = (checked);                                                           \
        if (ocif_checked_.invalid) YFW_ERR(ctx, "Invalid input");                                                      \
        OCIF_RETURN(ctx, ocif_checked_.status);                                                                        \
    } while (0)

/* The same, but a refused value ends the handler without "End". */
#define OCIF_RETURN_CHECKED_OR_REFUSE(ctx, checked)                                                                    \
    do {                                                                                                               \
        const ocif::edit::Checked ocif_checked_ = (checked);                                                           \
        if (ocif_checked_.invalid) {                                                                                   \
            YFW_ERR(ctx, "Invalid input");                                                                             \
            OCIF_RETURN_WITHOUT_END(ocif_checked_.status);                                                             \
        }                                                                                                              \
        OCIF_RETURN(ctx, ocif_checked_.status);                                                                        \
    } while (0)

#endif /* OCIFMGR_EDIT_EDIT_UTIL_H */
