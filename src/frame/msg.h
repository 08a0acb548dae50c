/*
 * Message sites.
 *
 * A site of level 0 (error) or 3 (trace) asks the gate, hands the logger the
 * site's own filter slot and the format "ERR: YFW: ctx=%p,<text>" (or
 * "TRC: ..."), and, when the context's trace buffer is on, formats
 * "#%u: ERR: %s:%d ctx=%p,<text>" into 1024 bytes and appends it to the
 * trace buffer.  A silent site costs one gate call and two tests.
 *
 *   YFW_ERR(ctx, "text %s", arg);          site named after the enclosing function
 *   YFW_TRC(ctx, "text");
 *   YFW_ERR_AS(ctx, name, "text");         site that reports another function's name
 *   YFW_TRC_AT(ctx, slot, name, line, "text");
 *                                          site whose slot and line come from a table row
 */
#ifndef OCIFMGR_MSG_H
#define OCIFMGR_MSG_H

#include <stdint.h>
#include <stdio.h>

#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define YFW_LVL_ERR 0
#define YFW_LVL_TRC 3
#define YFW_SLOT_INIT 0xFFFFFFFFu
#define YFW_RECORD_SIZE 1024

/* Prints "<path>: <line> <cond> -- assertion failed" under the stream lock and ends the process. */
__attribute__((noreturn)) void yfw_assert_fail(const char *file, int line, const char *cond);

/* Keeps the compiler from folding the test of a member's address. */
static inline int yfw_addr_is_null(const void *p) {
    const void *volatile q = p;
    return q == NULL;
}

#define YFW_ASSERT(cond, text)                                                                                         \
    do {                                                                                                               \
        if (!(cond)) yfw_assert_fail(__FILE__, __LINE__, text);                                                        \
    } while (0)

#define YFW_SITE_(ctx_, lvl_, slot_, fn_, line_, log_fmt_, trc_fmt_, ...)                                            \
    do {                                                                                                               \
        yfw_map_ctx *yfw_c_ = (ctx_);                                                                                  \
        if (yfw_c_ == NULL) yfw_assert_fail(__FILE__, (line_), "NULL != ctx");                                         \
        int yfw_g_ = yfw_debug_should_log(&yfw_c_->_debug_ctx, (lvl_));                                                \
        if (yfw_addr_is_null(&yfw_c_->_debug_ctx))                                                                     \
            yfw_assert_fail(__FILE__, (line_), "NULL != (&((ctx)->_debug_ctx))");                                      \
        if (yfw_g_)                                                                                                    \
            (void)_ubo_dt_log_filter_adv((lvl_) == YFW_LVL_ERR ? yfw_c_->err_log : yfw_c_->trace_log, 0, 0, 0, 0,     \
                                         (uint64_t)0, (slot_), log_fmt_, (void *)yfw_c_, ##__VA_ARGS__);               \
        if (yfw_c_->lstrace_on) {                                                                                      \
            char yfw_rec_[YFW_RECORD_SIZE];                                                                            \
            (void)snprintf(yfw_rec_, sizeof yfw_rec_, trc_fmt_, ret_nc_yfw_trace_index_incr(), (fn_), (line_),        \
                           (void *)yfw_c_, ##__VA_ARGS__);                                                             \
            (void)_lstrace(yfw_c_->lstrace_handle, YFW_LSTRACE_CONST, yfw_rec_);                                       \
        }                                                                                                              \
    } while (0)

/* A site with an explicit slot, function name and line (table-driven walkers). */
#define YFW_ERR_AT(ctx, slot, fn, line, fmt, ...)                                                                      \
    YFW_SITE_(ctx, YFW_LVL_ERR, slot, fn, line, "ERR: YFW: ctx=%p," fmt, "#%u: ERR: %s:%d ctx=%p," fmt, ##__VA_ARGS__)
#define YFW_TRC_AT(ctx, slot, fn, line, fmt, ...)                                                                      \
    YFW_SITE_(ctx, YFW_LVL_TRC, slot, fn, line, "TRC: YFW: ctx=%p," fmt, "#%u: TRC: %s:%d ctx=%p," fmt, ##__VA_ARGS__)

/* A site with its own static slot, reporting the function name fn. */
#define YFW_ERR_AS(ctx, fn, fmt, ...)                                                                                  \
    do {                                                                                                               \
        static uint32_t yfw_slot_ = YFW_SLOT_INIT;                                                                     \
        YFW_ERR_AT(ctx, &yfw_slot_, fn, __LINE__, fmt, ##__VA_ARGS__);                                                 \
    } while (0)
#define YFW_TRC_AS(ctx, fn, fmt, ...)                                                                                  \
    do {                                                                                                               \
        static uint32_t yfw_slot_ = YFW_SLOT_INIT;                                                                     \
        YFW_TRC_AT(ctx, &yfw_slot_, fn, __LINE__, fmt, ##__VA_ARGS__);                                                 \
    } while (0)

/* A site of the enclosing function. */
#define YFW_ERR(ctx, fmt, ...) YFW_ERR_AS(ctx, __func__, fmt, ##__VA_ARGS__)
#define YFW_TRC(ctx, fmt, ...) YFW_TRC_AS(ctx, __func__, fmt, ##__VA_ARGS__)

#ifdef __cplusplus
}
#endif

#endif /* OCIFMGR_MSG_H */
