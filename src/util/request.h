/*
 * What the walk engines and the handlers ask of the request being mapped:
 *
 *   op_code(ctx)                 the request's op_code, 0 when the context carries no request
 *   is_read(ctx), is_get(ctx)    a read (get-config or get), a get
 *   config_leaves_withheld(ctx)  the configuration-leaf test of the read direction
 *   set_subject(ctx, text)       the error subject: a copy of text tagged "YFW MAP", none for none
 *
 * Nothing here allocates (but the subject's copy) or keeps state.
 */
#ifndef OCIFMGR_UTIL_REQUEST_H
#define OCIFMGR_UTIL_REQUEST_H

#include <stdint.h>

#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"

namespace ocif {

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

inline void set_subject(yfw_map_ctx *ctx, const char *text) {
    ctx->request_state->error_subject = text != nullptr ? yfw_strdup(text, "YFW MAP") : nullptr;
}

}  // namespace ocif

#endif /* OCIFMGR_UTIL_REQUEST_H */
