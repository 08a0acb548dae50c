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
// Null mode's index of list entries (set_null_index, host_null.cpp): the output adds, searches and trim
// prefix as null mode answers them while it is on; reset by every new session.
extern bool g_null_index;
extern bool g_null_waiting;  // an entry the index made waits for its key
void null_index_reset();
uint32_t null_add(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *path, const char *value,
                  yfw_map_datatree **out_entry, uint32_t list_flag, uint32_t flags);
uint32_t null_search(yfw_map_ctx *ctx, yfw_map_datatree *tree, yfw_map_datatree **out_entry, const char *list_path,
                     const char *key_value, const char *key_leaf, bool add);
void null_trim(const char *prefix);
// Whether an output add can change the index: a list add, or any add while an entry waits for its key.
inline bool null_add_counts(uint32_t list_flag, const char *value) {
    return g_null_index && (g_null_waiting || (list_flag != 0 && value == nullptr));
}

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
