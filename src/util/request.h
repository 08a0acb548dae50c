/*
 * What the walk engines and the handlers ask of the request being mapped:
 *
 *   op_code(ctx)                 the request's op_code, 0 when the context carries no request
 *   is_read(ctx), is_get(ctx)    a read (get-config or get), a get
 *   config_leaves_withheld(ctx)  the configuration-leaf test of the read direction
 *   set_subject(ctx, text, stand_in)      names the failure's subject (the rule below)
 *   fail(ctx, status, text, stand_in)     the same, then status
 *   KeptSubject                           puts back the subject it found (statuses the walk does not keep)
 *
 * Nothing here allocates (but the subject's copy) or keeps state.
 */
#ifndef OCIFMGR_UTIL_REQUEST_H
#define OCIFMGR_UTIL_REQUEST_H

#include <stdint.h>

#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"

namespace ocif::util {

inline uint32_t op_code(const yfw_map_ctx *ctx) {
    if (ctx == nullptr || ctx->request_state == nullptr || ctx->request_state->request == nullptr) return 0;
    return ctx->request_state->request->op_code;
}

inline bool is_read(const yfw_map_ctx *ctx) {
    const uint32_t c = op_code(ctx);
    return c == YFW_MAP_OP_CODE_GET_CONFIG || c == YFW_MAP_OP_CODE_GET;
}

inline bool is_get(const yfw_map_ctx *ctx) { return op_code(ctx) == YFW_MAP_OP_CODE_GET; }

/*
 * The configuration-leaf test: configuration leaves are withheld for a
 * selective read (YFW_MAP_DATA_TYPE_SELECTIVE) with a selection flag set,
 * in the request's selection bytes or among the one-bit flags of its
 * selection node.  State leaves do not depend on it.
 */
inline bool config_leaves_withheld(const yfw_map_ctx *ctx) {
    if (ctx == nullptr || ctx->request_state == nullptr || ctx->request_state->request == nullptr) return false;
    const yfw_map_request *rq = ctx->request_state->request;
    if (rq->data_type != YFW_MAP_DATA_TYPE_SELECTIVE) return false;
    const bool flags = (rq->select_flags[0] & YFW_MAP_SELECT_FLAGS0) != 0 ||
                       (rq->select_flags[1] & YFW_MAP_SELECT_FLAGS1) != 0 ||
                       (rq->select_flags[2] & YFW_MAP_SELECT_FLAGS2) != 0;
    const yfw_map_node &sn = rq->select_node;
    const bool node_bits = sn.flags != 0 || (sn.key_flags & YFW_MAP_SELECT_NODE_KEY_FLAGS) != 0 ||
                           (sn.walk_flags & YFW_MAP_SELECT_NODE_WALK_FLAGS) != 0 || sn.fw_sel_a != 0 ||
                           sn.fw_sel_b != 0 || sn.fw_sel_c != 0;
    return flags || node_bits;
}

/*
 * The error subject (error_subject of the request state, a copy tagged
 * "YFW MAP" that the framework reports beside the walk's status) says what a
 * failure concerns.  One rule for the engines, the generated bodies and the
 * hand-written handlers:
 *
 * - Every failure the library answers (a YFW_MAP_ERR_* status, and
 *   YFW_MAP_UNMAPPED_LEAF) names a subject where it arises: the tag of the
 *   node it concerns; for a key error the key's value (its tag when the key
 *   has none, and for the key count and empty-key tests, which name the
 *   key's tag); for an interface check the interface's name; for missing
 *   arguments the name of the function called without them.  A text that is missing or empty gives
 *   way to `stand_in` (the row's tag or the function's name), so that a
 *   subject is never empty.
 * - The first failure names it: a subject already set is never replaced.
 *   A status passed up unchanged from a callee keeps the callee's subject,
 *   and where a run of calls answers its first failure (hu::FirstFailure)
 *   that failure's subject stands with its status.
 * - A status that the walk does not keep (the expansion walks) takes its
 *   subject with it: KeptSubject puts back what it found.
 * - A framework or service status is passed up as it came, naming
 *   nothing: the framework knows its own failures.  Where the library
 *   reports one with a message of its own as the walk's failure (a failed
 *   leafref check of a list key, a failed lookup of an interface's
 *   sub-interfaces, a native entry whose key cannot be read), it names the
 *   subject as for a failure of its own.
 * - A failure also says why in an error record, written once where it
 *   arises: a native entry whose key cannot be read ("Data interface name
 *   does not exists"), an interface type check that refuses (its reason;
 *   an interface-manager lookup that failed has written its own), beside
 *   the records the walks and handlers write at their own failures.  A
 *   caller that passes a status up writes none of its own.
 *
 * A copy that cannot be made leaves the subject none; the status is the
 * same.  A context without request state names nothing, and a function
 * given no context (the sub-interface lookup, the builders of synthesised
 * list instances) leaves the subject to its caller.
 */
inline void set_subject(yfw_map_ctx *ctx, const char *text, const char *stand_in = nullptr) {
    if (ctx == nullptr || ctx->request_state == nullptr || ctx->request_state->error_subject != nullptr) return;
    if (text == nullptr || text[0] == '\0') text = stand_in;
    if (text == nullptr || text[0] == '\0') return;
    ctx->request_state->error_subject = yfw_strdup(text, "YFW MAP");
}

/* A failure: its subject named as set_subject says, then its status. */
inline uint32_t fail(yfw_map_ctx *ctx, uint32_t status, const char *text, const char *stand_in = nullptr) {
    set_subject(ctx, text, stand_in);
    return status;
}

/* Puts back, when it ends, the subject it found: what a discarded status named goes with it. */
class KeptSubject {
public:
    explicit KeptSubject(yfw_map_ctx *ctx) : state_(ctx != nullptr ? ctx->request_state : nullptr) {
        if (state_ != nullptr) kept_ = state_->error_subject;
    }
    ~KeptSubject() {
        if (state_ != nullptr) state_->error_subject = kept_;
    }
    KeptSubject(const KeptSubject &) = delete;
    KeptSubject &operator=(const KeptSubject &) = delete;

private:
    yfw_map_request_state *state_;
    char *kept_ = nullptr;
};

}  // namespace ocif::util

#endif /* OCIFMGR_UTIL_REQUEST_H */
