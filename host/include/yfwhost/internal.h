/*
 * Internals shared by the source files of libyfwhost (not for tests).
 */
#ifndef YFWHOST_INTERNAL_H
#define YFWHOST_INTERNAL_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "yfwhost/host.h"

namespace yfwhost::detail {

// Journal: cheap test first, formatting only when on.
extern bool g_journal_on;
extern bool g_journal_verbose;
inline bool jon() { return g_journal_on; }
void jline(std::string line);
// printf-style journal line; call only when jon().
void jf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
const char *s_or_dash(const char *s);
// Appends " fault=0x<hex>" to the last journal line (the failing call's).
void jfault(uint32_t status);

// Null mode (see set_null_mode): the output-tree operations answer at once.
extern bool g_null_mode;
// The blank record null mode hands out as every output entry.
yfw_map_datatree *null_entry();

// Faults: true when the next call of op fails; *status receives the status.
extern bool g_faults_any;
bool fault_hit_slow(const char *op, uint32_t *status);
inline bool fault_hit(const char *op, uint32_t *status) { return g_faults_any && fault_hit_slow(op, status); }

// In an operation returning a status: return the injected fault of op, journaled, when one is due.
#define YFWHOST_FAULT(op)                                                                                              \
    do {                                                                                                               \
        uint32_t fs_;                                                                                                  \
        if (::yfwhost::detail::fault_hit(op, &fs_)) {                                                                  \
            ::yfwhost::detail::jfault(fs_);                                                                            \
            return fs_;                                                                                                \
        }                                                                                                              \
    } while (0)

// Session lookup from a context (its fw_private), or the current session.
SessionImpl *session_of(yfw_map_ctx *ctx);
SessionImpl *current_impl();

// Device model reset (used by reset_all).
void device_reset_internal();
void plugins_reset_internal();

}  // namespace yfwhost::detail

#endif /* YFWHOST_INTERNAL_H */
