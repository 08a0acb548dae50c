/*
 * Message sites.
 *
 * A site of level 0 (error) or 3 (trace) asks the gate, hands the logger the
 * site's own filter slot and the format "ERR: YFW: ctx=%p,<text>" (or
 * "TRC: ..."), and, when the context's trace buffer is on, formats
 * "#%u: ERR: %s:%d ctx=%p,<text>" into 1024 bytes (in the frame of
 * yfw_lstrace_record, not the site's) and appends it to the trace buffer.  A
 * silent site costs one gate call and two tests; the sites of one walker
 * entry may share one gate call (YFW_TRC_GATED).
 *
 *   YFW_ERR(ctx, "text %s", arg);          site named after the enclosing function
 *   YFW_TRC(ctx, "text");
 *   YFW_ERR_AS(ctx, name, "text");         site that reports another function's name
 *   YFW_TRC_AT(ctx, slot, name, line, "text");
 *                                          site whose slot and line come from a table row
 *   YFW_TRC_GATED(ctx, gate, slot, name, line, "text");
 *                                          the same, with the gate's answer asked before (yfw_gate_at)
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

/*
 * The gate of a site of level lvl in the function of file and line: the
 * context is asserted, the logger asked.
 */
static inline int yfw_gate_at(yfw_map_ctx *ctx, int lvl, const char *file, int line) {
    if (ctx == NULL) yfw_assert_fail(file, line, "NULL != ctx");
    const int gate = yfw_debug_should_log(&ctx->_debug_ctx, lvl);
    if (yfw_addr_is_null(&ctx->_debug_ctx)) yfw_assert_fail(file, line, "NULL != (&((ctx)->_debug_ctx))");
    return gate;
}

/*
 * Formats one trace-buffer record (fmt: "#%u: ERR: %s:%d ctx=%p,<text>" and
 * its arguments) into YFW_RECORD_SIZE bytes and appends it to the context's
 * trace buffer.  Out of line, so that the record's buffer lives in this
 * frame only, not in the frame of every function with a site.
 */
__attribute__((noinline, cold, format(printf, 2, 3))) void yfw_lstrace_record(yfw_map_ctx *ctx, const char *fmt, ...);

/* A site whose gate was asked already (gate_: its answer). */
#define YFW_SITE_GATED_(ctx_, gate_, lvl_, slot_, fn_, line_, log_fmt_, trc_fmt_, ...)                                 \
    do {                                                                                                               \
        yfw_map_ctx *yfw_c_ = (ctx_);                                                                                  \
        if (gate_)                                                                                                     \
            (void)_ubo_dt_log_filter_adv((lvl_) == YFW_LVL_ERR ? yfw_c_->err_log : yfw_c_->trace_log, 0, 0, 0, 0,      \
                                         (uint64_t)0, (slot_), log_fmt_, (void *)yfw_c_, ##__VA_ARGS__);               \
        if (yfw_c_->lstrace_on)                                                                                        \
            yfw_lstrace_record(yfw_c_, trc_fmt_, ret_nc_yfw_trace_index_incr(), (fn_), (line_), (void *)yfw_c_,        \
                               ##__VA_ARGS__);                                                                         \
    } while (0)

#define YFW_SITE_(ctx_, lvl_, slot_, fn_, line_, log_fmt_, trc_fmt_, ...)                                              \
    do {                                                                                                               \
        yfw_map_ctx *yfw_s_ = (ctx_);                                                                                  \
        const int yfw_g_ = yfw_gate_at(yfw_s_, (lvl_), __FILE__, (line_));                                             \
        YFW_SITE_GATED_(yfw_s_, yfw_g_, lvl_, slot_, fn_, line_, log_fmt_, trc_fmt_, ##__VA_ARGS__);                   \
    } while (0)

/* A site with an explicit slot, function name and line (table-driven walkers). */
#define YFW_ERR_AT(ctx, slot, fn, line, fmt, ...)                                                                      \
    YFW_SITE_(ctx, YFW_LVL_ERR, slot, fn, line, "ERR: YFW: ctx=%p," fmt, "#%u: ERR: %s:%d ctx=%p," fmt, ##__VA_ARGS__)
#define YFW_TRC_AT(ctx, slot, fn, line, fmt, ...)                                                                      \
    YFW_SITE_(ctx, YFW_LVL_TRC, slot, fn, line, "TRC: YFW: ctx=%p," fmt, "#%u: TRC: %s:%d ctx=%p," fmt, ##__VA_ARGS__)
/* The same, the trace gate asked before (several sites of one entry share one answer). */
#define YFW_TRC_GATED(ctx, gate, slot, fn, line, fmt, ...)                                                             \
    YFW_SITE_GATED_(ctx, gate, YFW_LVL_TRC, slot, fn, line, "TRC: YFW: ctx=%p," fmt, "#%u: TRC: %s:%d ctx=%p," fmt,    \
                    ##__VA_ARGS__)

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
