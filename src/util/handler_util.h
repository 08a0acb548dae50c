/*
 * What the hand-written handlers of both directions share: the node
 * accessors (util/node.h) and request tests (util/request.h), the first
 * failure of a run of calls, a group of adds into the output tree, the
 * bounded copy of an interface name into the request state, and the message
 * prologue and exits of a handler.  What only one direction's handlers use
 * is that direction's: src/edit/edit_util.h, src/read/read_util.h.
 *
 * Everything here is inline (or a macro): nothing is exported and nothing
 * allocates or keeps state.  The macros expand to message sites
 * in the function that uses them, so each handler keeps its own filter slots
 * and its own name in trace records.
 */
#ifndef OCIFMGR_HANDLER_UTIL_H
#define OCIFMGR_HANDLER_UTIL_H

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

namespace ocif::util {

/* Most characters of an interface name kept in cur_ifname. */
inline constexpr size_t kCurIfnameMax = 200;

/* True when text is present and matches word. */
inline bool equals(const char *text, const char *word) {
    return text != nullptr && yfw_map_do_these_match(text, word) != 0;
}

/*
 * Keeps the first non-zero status of a run of calls.  Every call of the run
 * is still made; take() keeps a status unless a failure came first, so
 * `status` is the first failure so far (0 while all succeeded) and a failed
 * add is never hidden by a later success.  `called` tells whether any status
 * was taken.
 */
struct FirstFailure {
    uint32_t status = 0;
    bool called = false;
    void take(uint32_t s) {
        if (status == 0) status = s;
        called = true;
    }
};

/*
 * A group of adds into one output tree (or below one entry of it) whose
 * status is the first failure met: later adds still run (what they write
 * stays), but a failure is never replaced by a later success.  Each
 * direction's Adds (edit/edit_util.h, read/read_util.h) names what its adds
 * write; keep() takes any other status of the group.
 */
class AddGroup {
public:
    AddGroup(yfw_map_ctx *ctx, yfw_map_datatree *tree) : ctx_(ctx), tree_(tree) {}

    /* Any status of the group (a framework call other than an add); returns it. */
    uint32_t keep(uint32_t rc) {
        first_.take(rc);
        return rc;
    }

    /* The first failure of the group, 0 while none failed. */
    uint32_t status() const { return first_.status; }

protected:
    /* How an add is flagged for the framework's output lists. */
    enum class Listed : uint32_t {
        No = 0,  /* a leaf or container */
        Yes = 1, /* a list entry, a leaf-list entry, or a key leaf added as one */
    };

    /* One add, without out entry; returns its own status. */
    uint32_t add(const char *path, const char *ns, const char *value, yfw_map_node *req, Listed listed,
                 uint32_t flags) {
        return keep(yfw_map_datatree_add_path_flagged(ctx_, tree_, path, ns, value, req, nullptr,
                                                      static_cast<uint32_t>(listed), flags));
    }

private:
    yfw_map_ctx *ctx_;
    yfw_map_datatree *tree_;
    FirstFailure first_;
};

/* The first len characters of name (len at most kCurIfnameMax) into the request's cur_ifname, the rest zero. */
inline void set_cur_ifname_len(yfw_map_request_state *st, const char *name, size_t len) {
    memset(st->cur_ifname, 0, sizeof st->cur_ifname);
    memcpy(st->cur_ifname, name, len < kCurIfnameMax ? len : kCurIfnameMax);
}

/* Copies name, bounded to kCurIfnameMax characters, into the request's cur_ifname (none: the empty name). */
inline void set_cur_ifname(yfw_map_request_state *st, const char *name) {
    set_cur_ifname_len(st, name != nullptr ? name : "", name != nullptr ? strnlen(name, kCurIfnameMax) : 0);
}

}  // namespace ocif::util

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
 * ocif::util::fail(ctx, status, subject, stand_in).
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
        ocif::util::set_subject(ctx, subject, __func__);                                                               \
        OCIF_RETURN(ctx, status);                                                                                      \
    } while (0)

#define OCIF_RETURN_WITHOUT_END(status) return (status)

#define OCIF_FAIL_WITHOUT_END(ctx, status, subject) return ocif::util::fail(ctx, status, subject, __func__)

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

#endif /* OCIFMGR_HANDLER_UTIL_H */
