/*
 * Internals shared by the source files of libyfwhost (not for tests).
 *
 * Who owns what (host.h "sessions and threads"):
 *   - a session: its request memory, output tree, stacks, and its Records
 *     (journal, log and trace records, system-log lines, last error);
 *   - a thread: the sessions it serves (innermost last), the Records of the
 *     calls it made outside any session (and of the sessions that ended on
 *     it), its armed faults and plug-in statuses;
 *   - the process: the device model, the logger's gates and the switches
 *     (journal, verbose, null mode, plug-in marker), set between requests.
 */
#ifndef YFWHOST_INTERNAL_H
#define YFWHOST_INTERNAL_H

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "yfwhost/host.h"

// Thread-local state read by every operation: the library is linked at start, never opened later.
#define YFWHOST_TLS thread_local __attribute__((tls_model("initial-exec")))

namespace yfwhost::detail {

// Texts each held once, in the order first added: the ordered list beside a hash index of its places, so
// that adding a text, or the texts of another list, costs the same however many the list holds.
class TextSet {
public:
    const std::vector<std::string> &list() const { return list_; }
    bool empty() const { return list_.empty(); }
    // Adds text unless held already; true when added.
    bool add(std::string text);
    // Adds the texts of from that this one lacks, in from's order; from is left empty.
    void take(TextSet &from);
    void clear();

private:
    struct Slot {
        uint64_t hash = 0;
        size_t at = 0;  // the text's place in list_, plus one; 0: a free slot
    };
    std::vector<std::string> list_;
    std::vector<Slot> index_;  // a power of two long, at most half used
};

// What one session keeps of the calls made for it, or one thread of the calls made outside any session.
struct Records {
    std::vector<std::string> journal;
    std::vector<LogRecord> logs;
    std::vector<std::string> traces;
    std::vector<std::string> syslogs;
    std::string last_error;
    // The node hierarchy of the session when the last error record was written (its own, never taken over:
    // its nodes may end with it).
    std::vector<const yfw_map_node *> last_error_hierarchy;
    // What the stand-in refused, while the last error record is that refusal's (written after it).
    Refusal refusal;
    // The interface names the services were asked about that the device lacks (device_misses), each once:
    // one per interface of a request when the device is not the request's (ocifmap without --device).
    TextSet device_misses;
    // The calls of the plug-in stand-ins by function name (as few as the stand-ins' functions, whatever the
    // request: compared in place; the names are static).
    std::vector<std::pair<const char *, size_t>> plugin_calls;

    // n more calls of the plug-in stand-in function fn (its name told by its text).
    void count_plugin_calls(const char *fn, size_t n);
    void clear();
    // Appends what from holds (an ended session's records going to its thread); from's last error, when it
    // has one, becomes the last error.
    void take(Records &from);
};

// Session of a context (its fw_private, when that is a live session), else the session serving the calling
// thread; none when neither.
SessionImpl *session_of(yfw_map_ctx *ctx);
// The session serving the calling thread (the one it made or took last, still alive), or none.
extern YFWHOST_TLS SessionImpl *t_serving;
inline SessionImpl *current_impl() { return t_serving; }
// The records of session s, or (s none) of the session serving the calling thread, else the thread's own.
Records &records_of(SessionImpl *s);
// The session of a log or trace handle (a session's own handles), or none (the process's handles).
SessionImpl *session_of_handle(const void *handle, int *level);
// The node hierarchy of session s (none: the session serving the calling thread), bottom first; empty without one.
void current_hierarchy(SessionImpl *s, std::vector<const yfw_map_node *> &out);

// Journal: cheap test first, formatting only when on.
extern std::atomic<bool> g_journal_on;
extern std::atomic<bool> g_journal_verbose;
inline bool jon() { return g_journal_on.load(std::memory_order_relaxed); }
inline bool jverbose() { return g_journal_verbose.load(std::memory_order_relaxed); }
void jline(SessionImpl *s, std::string line);
// printf-style journal line into the records of s (records_of); call only when jon().
void jf(SessionImpl *s, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
const char *s_or_dash(const char *s);
// Appends " fault=0x<hex>" to the last journal line of s's records (the failing call's).
void jfault(SessionImpl *s, uint32_t status);

// Null mode (see set_null_mode): the output-tree operations answer at once.
extern std::atomic<bool> g_null_mode;
// The blank record null mode hands out as every output entry.
yfw_map_datatree *null_entry();
// Null mode's index of list entries (set_null_index, host_null.cpp): the output adds, searches and trim
// prefix as null mode answers them while it is on; reset by every new session.  One request at a time.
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

// Faults of the calling thread: true when this call of op fails; *status receives the status.
extern YFWHOST_TLS bool t_faults_any;
bool fault_hit_slow(const char *op, uint32_t *status);
inline bool fault_hit(const char *op, uint32_t *status) { return t_faults_any && fault_hit_slow(op, status); }
// Whether this call of op, an allocation of request memory (yfw_strdup or ubo_named_calloc_), fails: by a
// fault of op, or of kAllocation (every allocation counts as one call of it; such a fault counts as a fault
// of op too).  *status receives the status.
bool request_memory_fails(const char *op, uint32_t *status);

// In an operation returning a status: return the injected fault of op, journaled into s's records, when one
// is due.
#define YFWHOST_FAULT_OF(s, op)                                                                                        \
    do {                                                                                                               \
        uint32_t fs_;                                                                                                  \
        if (::yfwhost::detail::fault_hit(op, &fs_)) {                                                                  \
            if (::yfwhost::detail::jon()) ::yfwhost::detail::jfault((s), fs_);                                         \
            return fs_;                                                                                                \
        }                                                                                                              \
    } while (0)

// Device model reset (used by reset_all).
void device_reset_internal();
void access_reset_internal();
void plugins_reset_internal();
// The name of an interface a service was asked about that the device does not hold (device_misses).
void note_device_miss(const char *name);

}  // namespace yfwhost::detail

#endif /* YFWHOST_INTERNAL_H */
