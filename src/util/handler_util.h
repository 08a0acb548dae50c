/*
 * Small helpers shared by the hand-written handlers of both directions: the
 * node accessors (util/node.h) and request tests (util/request.h), the
 * published or native add with its first-failure bookkeeping, the bounded
 * copy of an interface name into the request state, and the message
 * prologue and exits of a handler.
 *
 * Everything here has internal linkage (or is a macro): nothing is exported
 * and nothing allocates or keeps state.  The macros expand to message sites
 * in the function that uses them, so each handler keeps its own filter slots
 * and its own name in trace records.
 */
#ifndef OCIFMGR_HANDLER_UTIL_H
#define OCIFMGR_HANDLER_UTIL_H

#include <safeclib/safe_str_lib.h>

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"
#include "util/if_name.h"
#include "util/node.h"
#include "util/request.h"

namespace ocif::hu {

using ocif::has_tag;
using ocif::has_value;
using ocif::is_get;
using ocif::is_read;
using ocif::fail;
using ocif::set_subject;
using ocif::tag_is;
using ocif::value_of;

/* Most characters of an interface name kept in cur_ifname. */
inline constexpr size_t kCurIfnameMax = 200;

/* The request state of the context. */
static inline yfw_map_request_state *rs(yfw_map_ctx *ctx) { return ctx->request_state; }

/* True when text is present and matches word. */
static inline bool equals(const char *text, const char *word) {
    return text != nullptr && yfw_map_do_these_match(text, word) != 0;
}

/* Gives the request node the operation op. */
static inline void set_op(yfw_map_node *n, uint32_t op) {
    n->op = op;
    n->flags |= YFW_MAP_NF_OP_SET;
}

/* One add of a path: no out entry. */
static inline uint32_t add(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *path, const char *ns,
                           const char *value, yfw_map_node *req, uint32_t list_flag, uint32_t flags) {
    return yfw_map_datatree_add_path_flagged(ctx, tree, path, ns, value, req, nullptr, list_flag, flags);
}

/* A read asks for the path bare; any other request adds nothing. */
static inline uint32_t read_bare(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *path, const char *ns,
                                 uint32_t flags) {
    return is_read(ctx) ? add(ctx, tree, path, ns, nullptr, nullptr, 0, flags) : 0;
}

/*
 * Keeps the first non-zero status of a run of calls.  Every call of the run
 * is still made; calling it with a status gives the first failure so far (0
 * while all succeeded), so a failed add is never hidden by a later success.
 * `called` tells whether any status was taken.
 */
struct FirstFailure {
    uint32_t status = 0;
    bool called = false;
    void take(uint32_t s) {
        if (status == 0) status = s;
        called = true;
    }
    uint32_t operator()(uint32_t s) {
        take(s);
        return status;
    }
};

/*
 * One read-direction list entry walked by `walk`, whose list handler leaves
 * the entry's trim prefix in force for the entry's later handlers: the prefix
 * is released when the entry ends, so that no entry's prefix holds for the
 * next one; `then`, when given, finishes a walk that succeeded before the
 * release, its status the entry's.  A skipped entry (its handler set no
 * prefix) answers 0.
 */
static inline uint32_t walk_entry_then_release(yfw_map_walker_fn walk, yfw_map_ctx *ctx, yfw_map_node *node,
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
static inline const char *entry_key_text(yfw_map_ctx *ctx, const char *list_path, const char *key_leaf, uint32_t *rc) {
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
static inline const char *bundle_entry_name(yfw_map_ctx *ctx, const char *list_path, const char *key_leaf,
                                            uint32_t *answer, const char **skipped) {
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
static inline const char *traced_cut(const char *name) {
    return name != nullptr && strnlen(name, kTracedName + 1) > static_cast<size_t>(kTracedName) ? "..." : "";
}
#define OCIF_TRACED_NAME(name) ocif::hu::kTracedName, ((name) != nullptr ? (name) : ""), ocif::hu::traced_cut(name)

/* The first len characters of name (len at most kCurIfnameMax) into the request's cur_ifname, the rest zero. */
static inline void set_cur_ifname_len(yfw_map_request_state *st, const char *name, size_t len) {
    memset(st->cur_ifname, 0, sizeof st->cur_ifname);
    memcpy(st->cur_ifname, name, len < kCurIfnameMax ? len : kCurIfnameMax);
}

/* Copies name, bounded to kCurIfnameMax characters, into the request's cur_ifname (none: the empty name). */
static inline void set_cur_ifname(yfw_map_request_state *st, const char *name) {
    set_cur_ifname_len(st, name != nullptr ? name : "", name != nullptr ? strnlen(name, kCurIfnameMax) : 0);
}

/* ------------------------------------------------ the bundle-manager LACP settings of an interface, edit direction */

inline constexpr const char *kIcLacpMode = "/interface-configurations/interface-configuration/lacp/mode";
inline constexpr const char *kIcLacpPeriod = "/interface-configurations/interface-configuration/lacp/period";

/*
 * A configured LACP mode: "ACTIVE" and "PASSIVE" become the native modes
 * "active" and "passive"; any other value, or none, sets *invalid and writes
 * nothing.  A deletion removes the native mode; a read asks for it bare.
 */
static inline uint32_t lacp_mode_edit(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, bool *invalid) {
    *invalid = false;
    if (is_read(ctx))
        return add(ctx, tree, kIcLacpMode, OCIF_NS_BUNDLEMGR_CFG, nullptr, nullptr, 0, YFW_MAP_ADD_AUGMENT);
    if (yfw_map_is_request_delete(node) != 0)
        return add(ctx, tree, kIcLacpMode, OCIF_NS_BUNDLEMGR_CFG, nullptr, node, 0, YFW_MAP_ADD_AUGMENT);
    const char *value = value_of(node);
    if (!equals(value, "ACTIVE") && !equals(value, "PASSIVE")) {
        *invalid = true;
        return fail(ctx, YFW_MAP_ERR_UNSUPPORTED, node->tag, "lacp-mode");
    }
    return add(ctx, tree, kIcLacpMode, OCIF_NS_BUNDLEMGR_CFG, yfw_convert_oclacpmode_to_mode(value), node, 0,
               YFW_MAP_ADD_AUGMENT);
}

/*
 * A configured LACP interval: "FAST" sets the native period "true"; "SLOW",
 * the native default, removes it (the request node becomes a removal); any
 * other value, or none, sets *invalid and writes nothing.  A deletion removes
 * the period; a read asks for it bare.
 */
static inline uint32_t lacp_interval_edit(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree,
                                          bool *invalid) {
    constexpr const char *kPeriodFast = "true";
    *invalid = false;
    if (is_read(ctx))
        return add(ctx, tree, kIcLacpPeriod, OCIF_NS_BUNDLEMGR_CFG, nullptr, nullptr, 0, YFW_MAP_ADD_AUGMENT);
    if (yfw_map_is_request_delete(node) != 0)
        return add(ctx, tree, kIcLacpPeriod, OCIF_NS_BUNDLEMGR_CFG, nullptr, node, 0, YFW_MAP_ADD_AUGMENT);
    const char *value = value_of(node);
    if (equals(value, "FAST"))
        return add(ctx, tree, kIcLacpPeriod, OCIF_NS_BUNDLEMGR_CFG, kPeriodFast, node, 0, YFW_MAP_ADD_AUGMENT);
    if (equals(value, "SLOW")) {
        set_op(node, YFW_MAP_OP_REMOVE);
        return add(ctx, tree, kIcLacpPeriod, OCIF_NS_BUNDLEMGR_CFG, kPeriodFast, node, 0, YFW_MAP_ADD_AUGMENT);
    }
    *invalid = true;
    return fail(ctx, YFW_MAP_ERR_UNSUPPORTED, node->tag, "interval");
}

}  // namespace ocif::hu

/* ------------------------------------------------ message prologue and exits of a handler */

/*
 * A handler enters with OCIF_ENTER ("Start" and the argument check) or
 * OCIF_START, each a statement of the handler's own scope that asks the
 * trace gate once for the handler's "Start" and "End", and leaves through
 * one of:
 *   OCIF_RETURN(ctx, status)            "End", then the status;
 *   OCIF_FAIL(ctx, status, subject)     the failure's subject named, "End", the status;
 *   OCIF_RETURN_WITHOUT_END(status)     the status without "End": the places that end early on purpose;
 *   OCIF_FAIL_WITHOUT_END(ctx, status, subject)
 *                                       the failure's subject named, the status without "End";
 *   OCIF_REQUIRE(ctx, ok)               unless ok holds: "Invalid arguments passed!" and the
 *                                       invalid-arguments status, without "End".
 *
 * Every failure a handler answers names its subject (the rule is
 * set_subject's, util/request.h): OCIF_FAIL and OCIF_FAIL_WITHOUT_END with
 * the tag, key value or interface name it concerns (the handler's own name
 * standing in for a missing or empty text), OCIF_REQUIRE with the handler's
 * name; a status passed up from a callee through OCIF_RETURN keeps the
 * callee's subject.  A helper of a handler that answers a failure returns
 * ocif::fail(ctx, status, subject, stand_in).
 */
#define OCIF_START(ctx)                                                                                                \
    const int ocif_trace_gate_ = yfw_gate_at((ctx), YFW_LVL_TRC, __FILE__, __LINE__);                                  \
    OCIF_GATED_TRC_(ctx, "Start")
#define OCIF_END(ctx) OCIF_GATED_TRC_(ctx, "End")

/* A trace site of the handler, under the gate its "Start" asked: one gate call per handler entry. */
#define OCIF_GATED_TRC_(ctx, text)                                                                                     \
    do {                                                                                                               \
        static uint32_t yfw_slot_ = YFW_SLOT_INIT;                                                                     \
        YFW_TRC_GATED(ctx, ocif_trace_gate_, &yfw_slot_, __func__, __LINE__, text);                                    \
    } while (0)

#define OCIF_RETURN(ctx, status)                                                                                       \
    do {                                                                                                               \
        const uint32_t ocif_status_ = (status);                                                                        \
        OCIF_END(ctx);                                                                                                 \
        return ocif_status_;                                                                                           \
    } while (0)

#define OCIF_FAIL(ctx, status, subject)                                                                                \
    do {                                                                                                               \
        ocif::set_subject(ctx, subject, __func__);                                                                     \
        OCIF_RETURN(ctx, status);                                                                                      \
    } while (0)

#define OCIF_RETURN_WITHOUT_END(status) return (status)

#define OCIF_FAIL_WITHOUT_END(ctx, status, subject)                                                                    \
    return ocif::fail(ctx, status, subject, __func__)

#define OCIF_REQUIRE(ctx, ok)                                                                                          \
    do {                                                                                                               \
        if (!(ok)) {                                                                                                   \
            YFW_ERR(ctx, "Invalid arguments passed!");                                                                 \
            OCIF_FAIL_WITHOUT_END(ctx, YFW_MAP_ERR_INVALID_ARGS, __func__);                                            \
        }                                                                                                              \
    } while (0)

#define OCIF_CHECK_ARGS(ctx, node, tree) OCIF_REQUIRE(ctx, (node) != nullptr && (tree) != nullptr)

/* The entry of a handler (ctx, node, tree): "Start", then the argument check. */
#define OCIF_ENTER(ctx, node, tree)                                                                                    \
    OCIF_START(ctx);                                                                                                   \
    OCIF_CHECK_ARGS(ctx, node, tree)

/* The same for a handler that needs the request state as well. */
#define OCIF_ENTER_WITH_STATE(ctx, node, tree)                                                                         \
    OCIF_START(ctx);                                                                                                   \
    OCIF_REQUIRE(ctx, (node) != nullptr && (tree) != nullptr && (ctx)->request_state != nullptr)

/*
 * An exported handler (ctx, node, tree) whose status is expr, evaluated
 * between "Start" with the argument check and "End".  Each expansion is a
 * function of its own, with its own message sites.
 */
#define OCIF_FORWARDER(fn, expr)                                                                                       \
    OCIF_EXPORT uint32_t fn(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {                           \
        OCIF_ENTER(ctx, node, tree);                                                                                   \
        OCIF_RETURN(ctx, (expr));                                                                                      \
    }

/*
 * An exported handler (ctx, node, tree) whose status is that of
 * edit(ctx, node, tree, &invalid); a value the edit refuses is reported as
 * "Invalid input" before "End".
 */
#define OCIF_CHECKED_EDIT(fn, edit)                                                                                    \
    OCIF_EXPORT uint32_t fn(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {                           \
        OCIF_ENTER(ctx, node, tree);                                                                                   \
        bool invalid = false;                                                                                          \
        const uint32_t status = edit(ctx, node, tree, &invalid);                                                       \
        if (invalid) YFW_ERR(ctx, "Invalid input");                                                                    \
        OCIF_RETURN(ctx, status);                                                                                      \
    }

/*
 * In a bundle entry's list handler: `name` (a const char *) the bundle's
 * interface name (hu::bundle_entry_name), or the handler returns the
 * entry's answer: a failed read of the key with its error record, a skipped
 * bundle with the trace record of its skip.
 */
#define OCIF_BUNDLE_NAME_OR_RETURN(ctx, name, list_path, key_leaf)                                                    \
    uint32_t ocif_bundle_answer_ = 0;                                                                                  \
    const char *ocif_bundle_skipped_ = nullptr;                                                                        \
    const char *name /* NOLINT(bugprone-macro-parentheses): the name of the variable declared here */ =                \
        ocif::hu::bundle_entry_name(ctx, list_path, key_leaf, &ocif_bundle_answer_, &ocif_bundle_skipped_);            \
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
 * interface name (its ifname::Form form) has no published entry of its own,
 * sub-interface 0 or a name of no interface grammar.
 */
#define OCIF_TRC_NO_ENTRY_OF_ITS_OWN(ctx, name, form)                                                                  \
    do {                                                                                                               \
        if ((form).kind == ocif::ifname::Kind::SubInterface)                                                           \
            YFW_TRC(ctx, "Skipping interface %.*s%s: sub-interface 0 is the interface itself", OCIF_TRACED_NAME(name)); \
        else                                                                                                           \
            YFW_TRC(ctx, "Skipping interface %.*s%s: its name is no interface or sub-interface name",                  \
                    OCIF_TRACED_NAME(name));                                                                           \
    } while (0)

/* An exported handler (ctx, node, tree) that checks its arguments and maps nothing. */
#define OCIF_NOOP_HANDLER(fn)                                                                                          \
    OCIF_EXPORT uint32_t fn(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {                           \
        OCIF_ENTER(ctx, node, tree);                                                                                   \
        OCIF_RETURN(ctx, 0);                                                                                           \
    }

#endif /* OCIFMGR_HANDLER_UTIL_H */
