/*
 * What the hand-written read-direction handlers of every model share: the
 * published adds with named arguments, the request state of the entry being
 * read, the walk of one list entry that releases its trim prefix, the key of
 * the current native entry, the name of a bundle entry, and the records of
 * an entry skipped for its name.  Internal to the library; everything here
 * is inline (or a macro).
 */
#ifndef OCIFMGR_READ_READ_UTIL_H
#define OCIFMGR_READ_READ_UTIL_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "frame/msg.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"
#include "util/handler_util.h"
#include "util/if_name.h"

namespace ocif::read {

using namespace ocif::util;

/*
 * The published adds of a read handler, each named after what it writes:
 *
 *   leaf(path, ns, value [, flags])    a leaf or container
 *   entry(path, ns, value [, flags])   a list entry or a leaf-list entry
 *
 * value none adds the path without value; no request node goes with a read's
 * adds; flags are the add flags (YFW_MAP_ADD_*, none by default).  Each
 * returns its own status; status() is the group's first failure.
 */
class Adds : public AddGroup {
public:
    using AddGroup::AddGroup;

    uint32_t leaf(const char *path, const char *ns, const char *value, uint32_t flags = 0) {
        return add(path, ns, value, nullptr, Listed::No, flags);
    }

    uint32_t entry(const char *path, const char *ns, const char *value, uint32_t flags = 0) {
        return add(path, ns, value, nullptr, Listed::Yes, flags);
    }
};

/* The request state of the context. */
inline yfw_map_request_state *rs(yfw_map_ctx *ctx) { return ctx->request_state; }

/*
 * One read-direction list entry walked by `walk`, whose list handler leaves
 * the entry's trim prefix in force for the entry's later handlers: the prefix
 * is released when the entry ends, so that no entry's prefix holds for the
 * next one; `then`, when given, finishes a walk that succeeded before the
 * release, its status the entry's.  A skipped entry (its handler set no
 * prefix) answers 0.
 */
inline uint32_t walk_entry_then_release(yfw_map_walker_fn walk, yfw_map_ctx *ctx, yfw_map_node *node,
                                        yfw_map_datatree *tree, yfw_map_walker_fn then = nullptr) {
    uint32_t rc = walk(ctx, node, tree);
    if (rc == YFW_MAP_SKIP_ENTRY) return 0;
    if (node == nullptr || tree == nullptr) return rc;
    if (rc == 0 && then != nullptr) rc = then(ctx, node, tree);
    (void)yfw_map_free_trim_path_list_ctx(ctx);
    return rc;
}

/*
 * The key text of the current entry of list_path (its key leaf key_leaf), or
 * none when the read failed (*rc its non-zero status) or gave no text.
 */
inline const char *entry_key_text(yfw_map_ctx *ctx, const char *list_path, const char *key_leaf, uint32_t *rc) {
    char *text = nullptr;
    *rc = yfw_map_get_node_info(ctx, list_path, key_leaf, &text);
    return *rc == 0 && text != nullptr && *text != '\0' ? text : nullptr;
}

/*
 * The interface name of the current bundle entry of list_path (key leaf
 * key_leaf), or none with *answer the entry's answer: the read's status when
 * it failed (the key leaf then the failure's subject), YFW_MAP_SKIP_ENTRY for
 * a bundle with an empty name or named like a sub-interface, nothing of which
 * may land in the entries that earlier bundles or roots left open; *skipped
 * then holds the skipped name ("" for an empty one), else none.  The handler
 * writes the records (OCIF_BUNDLE_NAME_OR_RETURN).
 */
inline const char *bundle_entry_name(yfw_map_ctx *ctx, const char *list_path, const char *key_leaf, uint32_t *answer,
                                     const char **skipped) {
    *skipped = nullptr;
    char *text = nullptr;
    *answer = yfw_map_get_node_info(ctx, list_path, key_leaf, &text);
    if (*answer != 0) {
        set_subject(ctx, key_leaf);
        return nullptr;
    }
    if (text == nullptr || *text == '\0' || yfw_is_subinterface(text)) {
        *skipped = text != nullptr ? text : "";
        *answer = YFW_MAP_SKIP_ENTRY;
        return nullptr;
    }
    return text;
}

/* The most characters of a native entry's name that the record of its skip shows. */
inline constexpr int kTracedName = 64;

/* The "%.*s%s" arguments of a name in a record: its first kTracedName characters, then "..." when it has more. */
inline const char *traced_cut(const char *name) {
    return name != nullptr && strnlen(name, kTracedName + 1) > static_cast<size_t>(kTracedName) ? "..." : "";
}

}  // namespace ocif::read

#define OCIF_TRACED_NAME(name) ocif::read::kTracedName, ((name) != nullptr ? (name) : ""), ocif::read::traced_cut(name)

/*
 * In a bundle entry's list handler: `name` (a const char *) the bundle's
 * interface name (read::bundle_entry_name), or the handler returns the
 * entry's answer: a failed read of the key with its error record, a skipped
 * bundle with the trace record of its skip.
 */
#define OCIF_BUNDLE_NAME_OR_RETURN(ctx, name, list_path, key_leaf)                                                     \
    uint32_t ocif_bundle_answer_ = 0;                                                                                  \
    const char *ocif_bundle_skipped_ = nullptr;                                                                        \
    const char *name /* NOLINT(bugprone-macro-parentheses): the name of the variable declared here */ =                \
        ocif::read::bundle_entry_name(ctx, list_path, key_leaf, &ocif_bundle_answer_, &ocif_bundle_skipped_);          \
    if ((name) == nullptr) {                                                                                           \
        if (ocif_bundle_skipped_ == nullptr)                                                                           \
            YFW_ERR(ctx, "Data interface name does not exists");                                                       \
        else if (ocif_bundle_skipped_[0] == '\0')                                                                      \
            YFW_TRC(ctx, "Skipping bundle entry: its name is empty");                                                  \
        else                                                                                                           \
            YFW_TRC(ctx, "Skipping bundle %.*s%s: its name is a sub-interface name",                                   \
                    OCIF_TRACED_NAME(ocif_bundle_skipped_));                                                           \
        OCIF_RETURN(ctx, ocif_bundle_answer_);                                                                         \
    }

/*
 * In a read's list handler: the trace record of an entry skipped because its
 * interface name (its util::ifname::Form form) has no published entry of its
 * own, sub-interface 0 or a name of no interface grammar.
 */
#define OCIF_TRC_NO_ENTRY_OF_ITS_OWN(ctx, name, form)                                                                  \
    do {                                                                                                               \
        if ((form).kind == ocif::util::ifname::Kind::SubInterface)                                                     \
            YFW_TRC(ctx, "Skipping interface %.*s%s: sub-interface 0 is the interface itself",                         \
                    OCIF_TRACED_NAME(name));                                                                           \
        else                                                                                                           \
            YFW_TRC(ctx, "Skipping interface %.*s%s: its name is no interface or sub-interface name",                  \
                    OCIF_TRACED_NAME(name));                                                                           \
    } while (0)

#endif /* OCIFMGR_READ_READ_UTIL_H */
