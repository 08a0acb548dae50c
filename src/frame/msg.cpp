// Assertions and trace-buffer records of the message sites.
#include "frame/msg.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Source paths are printed as the device's build tree names them.
static const char kSourceRoot[] = "manageability/yang/framework/mapping/ocifmgr/src/";

extern "C" void yfw_assert_fail(const char *file, int line, const char *cond) {
    const char *base = file ? strrchr(file, '/') : nullptr;
    base = base ? base + 1 : (file ? file : "");
    flockfile(stderr);
    // The process ends next: a failed write has nowhere to be told.
    (void)fprintf(stderr, "%s%s: %d %s -- assertion failed\n", kSourceRoot, base, line, cond);
    (void)fflush(stderr);
    // The stream lock stays held: the process ends here.
    abort();
}

extern "C" void yfw_lstrace_record(yfw_map_ctx *ctx, const char *fmt, ...) {
    char record[YFW_RECORD_SIZE];
    va_list ap;
    va_start(ap, fmt);
    (void)vsnprintf(record, sizeof record, fmt, ap);
    va_end(ap);
    (void)_lstrace(ctx->lstrace_handle, YFW_LSTRACE_CONST, record);
}
