// Journal, logger and trace buffer, system-log capture, fault injection and
// plug-in statuses of the stand-in.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ocifmgr/namespaces.h"
#include "yfwhost/hash_table.h"
#include "yfwhost/host.h"
#include "yfwhost/internal.h"
#include "yfwhost/json_reader.h"

namespace yfwhost::detail {

std::atomic<bool> g_journal_on{true};
std::atomic<bool> g_journal_verbose{false};
std::atomic<bool> g_null_mode{false};
// True while this thread has a fault armed or counts calls, so that request_memory_fails can leave
// without a map lookup. Whatever changes the fault map or the counting must bring it up to date,
// or armed faults are passed over.
YFWHOST_TLS bool t_faults_any = false;

// Every caller on every thread gets the same static node. It is zeroed apart from its tag and tag
// flag, so a reader that goes by the flags finds no value and no children.
yfw_map_datatree *null_entry() {
    static char empty_tag[1] = "";
    static yfw_map_node blank = [] {
        yfw_map_node n{};
        n.tag = empty_tag;
        n.flags = YFW_MAP_NF_TAG;
        return n;
    }();
    return reinterpret_cast<yfw_map_datatree *>(&blank);
}

// list_ holds the texts in the order they came and index_ finds them by hash with linear probing.
// False means the text was there already and the set is unchanged.
bool TextSet::add(std::string text) {
    // Keeps the table at most half full, so the probe below ends at a free slot at the latest.
    // With 64 slots the 32nd text still fits (2 * 32 = 64); the 33rd makes 66 and grows the table
    // first. The mask below needs a power-of-two size.
    if (2 * (list_.size() + 1) > index_.size()) grow_table(index_, 64, [](const Slot &s) { return s.at != 0; });
    const uint64_t h = hash_text(text);
    const size_t mask = index_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        Slot &slot = index_[i];
        if (slot.at == 0) {
            list_.push_back(std::move(text));
            // Taken after the push, the list size is the text's position plus one, which leaves 0
            // to mean a free slot.
            slot = Slot{h, list_.size()};
            return true;
        }
        if (slot.hash == h && list_[slot.at - 1] == text) return false;
    }
}

void TextSet::take(TextSet &from) {
    // An empty set takes over both containers whole, the index positions staying right because the
    // list comes along. Otherwise each text goes through add, which drops those already held.
    if (list_.empty()) {
        list_.swap(from.list_);
        index_.swap(from.index_);
    } else {
        for (std::string &text : from.list_) add(std::move(text));
    }
    from.clear();
}

void TextSet::clear() {
    list_.clear();
    index_.clear();
}

void Records::count_plugin_calls(const char *fn, size_t n) {
    // Names are compared by address first and by text second, since one name may come from two
    // addresses. The entry keeps the pointer, not a copy, so the text must outlive the records.
    auto it = plugin_calls.begin();
    while (it != plugin_calls.end() && it->first != fn && strcmp(it->first, fn) != 0) ++it;
    if (it == plugin_calls.end()) {
        plugin_calls.emplace_back(fn, n);
    } else {
        it->second += n;
    }
}

void Records::clear() {
    journal.clear();
    logs.clear();
    traces.clear();
    syslogs.clear();
    last_error.clear();
    last_error_hierarchy.clear();
    refusal = Refusal{};
    device_misses.clear();
    plugin_calls.clear();
}

// Moves everything from the other records behind what is here and leaves them empty. A Session's
// destructor calls it after the session stopped serving; before that, records_of(nullptr) could
// name the very records being taken.
void Records::take(Records &from) {
    auto append = [](auto &to, auto &more) {
        if (to.empty()) {
            to.swap(more);
        } else {
            to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
        more.clear();
    };
    append(journal, from.journal);
    append(logs, from.logs);
    append(traces, from.traces);
    append(syslogs, from.syslogs);
    // The ended session's error is the later one, so it replaces this one together with its
    // refusal. Without an error there, the error and refusal held here stay as they are.
    if (!from.last_error.empty()) {
        last_error.swap(from.last_error);
        refusal = std::move(from.refusal);
    }
    from.last_error.clear();
    from.refusal = Refusal{};
    last_error_hierarchy.clear();  // the nodes of an ended session
    from.last_error_hierarchy.clear();
    device_misses.take(from.device_misses);
    // Added name by name, so a plug-in called three times here and twice there shows five calls,
    // not two entries.
    for (const auto &[fn, n] : from.plugin_calls) count_plugin_calls(fn, n);
    from.plugin_calls.clear();
}

namespace {

// One armed fault of an operation: the calls it lets pass first, then the calls it fails.
struct Fault {
    uint32_t status;
    int times;      // -1: every call from the first it fails on
    uint64_t pass;  // calls of the operation still to let pass
};

// What one thread arms and counts: faults by operation (each fault counting the calls on its own), the
// plug-in statuses, the faults fired.
struct ThreadFaults {
    std::unordered_map<std::string, std::vector<Fault>> faults;
    std::unordered_map<std::string, uint32_t> plugin_status;
    size_t fired = 0;
    std::unordered_map<std::string, size_t> fired_by_op;
    bool counting = false;                            // count_calls
    std::unordered_map<std::string, uint64_t> calls;  // by operation, while counting
};

ThreadFaults &tf() {
    // Made at a thread's first use, one per thread: a fault armed on one thread does not fire on
    // another.
    static thread_local ThreadFaults t;
    return t;
}

// The process's switches and logger state, set between requests.
std::atomic<bool> g_gate[8] = {true, true, true, true, true, true, true, true};
// While false, the logger still keeps error-log text as the last error; only the list of log
// records stops growing.
std::atomic<bool> g_keep_logs{true};
std::atomic<bool> g_marker{false};
// The increment answers the value before it, so the first caller after a reset gets 1.
std::atomic<uint32_t> g_trace_index{1};

// The logger's handles outside any session: distinct host objects (a session has its own, host_tree.cpp).
char g_err_log_obj[16] = "err_log";
char g_trace_log_obj[16] = "trace_log";
char g_lstrace_obj[16] = "lstrace";

void count_fired(const char *op) {
    ThreadFaults &t = tf();
    ++t.fired;
    ++t.fired_by_op[op];
}

}  // namespace

void jline(SessionImpl *s, std::string line) { records_of(s).journal.push_back(std::move(line)); }

void jf(SessionImpl *s, const char *fmt, ...) {
    // Most lines should fit here and need one formatting pass; a longer one is formatted again
    // into a string of the measured size.
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // A format error adds no line at all.
    if (n < 0) return;
    std::vector<std::string> &journal = records_of(s).journal;
    // n leaves out the terminator: 1023 characters fit the buffer, 1024 take the second pass.
    if (static_cast<size_t>(n) < sizeof buf) {
        journal.emplace_back(buf, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    // The first pass used up ap, so it has to be started afresh.
    va_start(ap, fmt);
    (void)vsnprintf(big.data(), big.size(), fmt, ap);  // the length the first pass measured
    va_end(ap);
    // Cuts off the extra character that gave vsnprintf room for its terminator.
    big.resize(static_cast<size_t>(n));
    journal.push_back(std::move(big));
}

// Passing null for %s is undefined, so journal arguments go through here.
const char *s_or_dash(const char *s) { return s ? s : "-"; }

// Adds to the last journal line, so it belongs right after the failing call's own line, with
// nothing journaled between. Status 0x10 adds " fault=0x10".
void jfault(SessionImpl *s, uint32_t status) {
    std::vector<std::string> &journal = records_of(s).journal;
    if (!jon() || journal.empty()) return;
    char buf[32];
    (void)snprintf(buf, sizeof buf, " fault=0x%x", status);  // at most 17 characters
    journal.back() += buf;
}

// Shows one call to every fault armed for op. The first one due in arming order gives the status,
// yet the others due use up one of their times too.
bool fault_hit_slow(const char *op, uint32_t *status) {
    ThreadFaults &t = tf();
    // Counted before the lookup, so calls of an operation without faults count as well.
    if (t.counting) ++t.calls[op];
    auto it = t.faults.find(op);
    if (it == t.faults.end()) return false;
    bool hit = false;
    std::vector<Fault> &list = it->second;
    for (size_t i = 0; i < list.size();) {
        Fault &f = list[i];
        // Still letting calls pass: this call uses up one, even when another fault of the list
        // fails it.
        if (f.pass > 0) {
            --f.pass;
            ++i;
            continue;
        }
        if (!hit) *status = f.status;
        hit = true;
        // A limited fault goes once its last time is used; -1 is not counted down. The erase moves
        // the next fault to index i, so i must stay.
        if (f.times > 0 && --f.times == 0) {
            list.erase(list.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
    // Once per failed call, however many faults were due. It reads the key, so it has to come
    // before the erase below.
    if (hit) count_fired(it->first.c_str());
    if (list.empty()) {
        t.faults.erase(it);
        t_faults_any = !t.faults.empty() || t.counting;
    }
    return hit;
}

// Request memory can fail by the operation's own name or by kAllocation, which counts the calls of
// all operations that come through here.
bool request_memory_fails(const char *op, uint32_t *status) {
    if (!t_faults_any) return false;
    uint32_t any = 0;
    // Both checks run even when the first hits, so the kAllocation count misses no call. When both
    // hit, the operation's own status stands.
    const bool own = fault_hit_slow(op, status);
    // The flag is read again because the first check may have removed the last fault.
    const bool counted = t_faults_any && fault_hit_slow(kAllocation, &any);
    if (counted && !own) {
        *status = any;
        // The check has counted kAllocation only; this makes the failure show under the
        // operation's name too, so the total rises by two.
        count_fired(op);
    }
    return own || counted;
}

void plugins_reset_internal() {
    tf().plugin_status.clear();
    g_marker = false;
}

}  // namespace yfwhost::detail

using namespace yfwhost::detail;
using yfwhost::SessionImpl;

namespace yfwhost {

// ---------------------------------------------------------------- journal

void journal_enable(bool on) { g_journal_on = on; }
bool journal_enabled() { return jon(); }
void journal_verbose(bool on) { g_journal_verbose = on; }
void journal_clear() { records_of(nullptr).journal.clear(); }
// The reference names the records chosen at the moment of the call. A session's journal ends with
// the session, so take the reference again after one starts or ends.
const std::vector<std::string> &journal() { return records_of(nullptr).journal; }

std::vector<std::string> journal_grep(const std::string &prefix) {
    std::vector<std::string> out;
    // A line shorter than the prefix does not match, and an empty prefix matches every line.
    for (const auto &l : journal())
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

std::string journal_text() {
    std::string out;
    for (const auto &l : journal()) {
        out += l;
        out += '\n';
    }
    return out;
}

void journal_line(std::string line) {
    if (jon()) jline(nullptr, std::move(line));
}

// Shortens a namespace for journal and dump: a known one to its module name, a native one to what
// follows the base, any other unchanged.
std::string ns_module(const char *ns) {
    if (!ns) return "-";
    static const std::pair<const char *, const char *> kKnown[] = {
        {OCIF_NS_OC_INTERFACES, "openconfig-interfaces"},
        {OCIF_NS_OC_AGGREGATE, "openconfig-if-aggregate"},
        {OCIF_NS_OC_LACP, "openconfig-lacp"},
        {OCIF_NS_OC_ETHERNET, "openconfig-if-ethernet"},
        {OCIF_NS_OC_VLAN, "openconfig-vlan"},
        {OCIF_NS_OC_IP, "openconfig-if-ip"},
        {OCIF_NS_IANA_IF_TYPE, "iana-if-type"},
    };
    for (const auto &k : kKnown)
        if (strcmp(ns, k.first) == 0) return k.second;
    static const size_t base_len = strlen(OCIF_NS_NATIVE_BASE);
    // The base with nothing after it is not cut, as that would leave an empty name.
    if (strncmp(ns, OCIF_NS_NATIVE_BASE, base_len) == 0 && ns[base_len] != '\0') return ns + base_len;
    return ns;
}

// ---------------------------------------------------------------- logger

void set_gate(int level, bool on) {
    // Levels outside 0 to 7 are ignored, which keeps the index inside g_gate.
    if (level >= 0 && level < 8) g_gate[level] = on;
}
void set_lstrace(yfw_map_ctx *ctx, bool on) {
    if (ctx) ctx->lstrace_on = on ? 1u : 0u;
}
void log_keep(bool on) { g_keep_logs = on; }
const std::vector<LogRecord> &log_records() { return records_of(nullptr).logs; }
const std::vector<std::string> &trace_records() { return records_of(nullptr).traces; }
const std::vector<std::string> &syslog_records() { return records_of(nullptr).syslogs; }
const std::string &last_error_record() { return records_of(nullptr).last_error; }
// Bare pointers to the session's nodes: Records::take drops them when the session ends, so read
// them before that.
const std::vector<const yfw_map_node *> &last_error_hierarchy() { return records_of(nullptr).last_error_hierarchy; }
const Refusal &last_refusal() { return records_of(nullptr).refusal; }
void error_record_clear() {
    // Error, hierarchy and refusal go together, so that no refusal is left beside an error it does
    // not belong to. The log list is untouched.
    Records &r = records_of(nullptr);
    r.last_error.clear();
    r.last_error_hierarchy.clear();
    r.refusal = Refusal{};
}
uint32_t trace_index() { return g_trace_index.load(); }
void *err_log_handle() { return g_err_log_obj; }
void *trace_log_handle() { return g_trace_log_obj; }
void *lstrace_handle() { return g_lstrace_obj; }

// Turns off the journal, all gates and the log list; error-log calls still set the last error.
// reset_all turns them on again.
void quiet() {
    g_journal_on = false;
    for (auto &g : g_gate) g = false;
    g_keep_logs = false;
}

// An operation such as yfw_map_validate_data_ns answers 0 in this mode before it journals or tests
// for a fault.
void set_null_mode(bool on) { g_null_mode = on; }
bool null_mode() { return g_null_mode; }

// ---------------------------------------------------------------- faults

void fail(const std::string &op, uint32_t status, int times) {
    // Zero times arms nothing and leaves the faults already armed in place.
    if (times == 0) return;
    // Replaces all faults of op, those of fail_at included. Any negative count becomes -1, which
    // fails every call until cleared.
    tf().faults[op] = {Fault{status, times < 0 ? -1 : times, 0}};
    t_faults_any = true;
}

// Adds a fault beside those already armed, nth counting from 1 at the moment of arming. With nth 3
// and times 2, pass starts at 2: calls 1 and 2 pass, 3 and 4 fail, 5 passes.
void fail_at(const std::string &op, uint64_t nth, uint32_t status, int times) {
    // nth 0 has to stop here, since nth - 1 would wrap to a huge number of calls to let pass.
    if (times == 0 || nth == 0) return;
    tf().faults[op].push_back(Fault{status, times < 0 ? -1 : times, nth - 1});
    t_faults_any = true;
}

// Drops faults and counts but leaves counting on when it was on, hence the flag's last value.
// Plug-in statuses stay.
void clear_faults() {
    ThreadFaults &t = tf();
    t.faults.clear();
    t.fired = 0;
    t.fired_by_op.clear();
    t.calls.clear();
    t_faults_any = t.counting;
}

// Turning it off keeps the counts for calls_counted; the flag stays up while faults are armed.
void count_calls(bool on) {
    ThreadFaults &t = tf();
    t.counting = on;
    t_faults_any = on || !t.faults.empty();
}

uint64_t calls_counted(const std::string &op) {
    const ThreadFaults &t = tf();
    // A find, not the [] operator, so asking for an operation never called adds no entry.
    auto it = t.calls.find(op);
    return it == t.calls.end() ? 0 : it->second;
}

size_t faults_fired() { return tf().fired; }
size_t faults_fired(const std::string &op) {
    const ThreadFaults &t = tf();
    auto it = t.fired_by_op.find(op);
    return it == t.fired_by_op.end() ? 0 : it->second;
}

// ---------------------------------------------------------------- plug-in statuses

void set_plugin_status(const std::string &fn, uint32_t status) { tf().plugin_status[fn] = status; }
uint32_t plugin_status(const std::string &fn) {
    const ThreadFaults &t = tf();
    auto it = t.plugin_status.find(fn);
    return it == t.plugin_status.end() ? 0u : it->second;
}
// Without any status set nothing is looked up (no name is copied on the way).
uint32_t plugin_status(const char *fn) {
    return tf().plugin_status.empty() || fn == nullptr ? 0u : plugin_status(std::string(fn));
}
// The call is counted first, even if it then fails. An armed fault wins over a status set for fn,
// and 0 is the answer when neither applies.
uint32_t plugin_answer(const char *fn) {
    if (fn != nullptr) {
        // One more call of fn, in the records of the session serving the thread (the name's text is static).
        records_of(nullptr).count_plugin_calls(fn, 1);
    }
    uint32_t status = 0;
    if (fn != nullptr && fault_hit(fn, &status)) return status;  // a fault armed with fail() or fail_at()
    status = plugin_status(fn);
    // A set status that is not 0 counts as fired on each call, so faults_fired covers both ways of
    // failing a plug-in.
    if (status != 0) count_fired(fn);
    return status;
}

std::vector<std::pair<std::string, size_t>> plugin_calls() {
    // The names are copied into strings, so the result does not depend on the records it came
    // from.
    std::vector<std::pair<std::string, size_t>> out;
    for (const auto &[fn, n] : records_of(nullptr).plugin_calls) out.emplace_back(fn, n);
    return out;
}

uint32_t plugin_call(const char *fn, const yfw_map_node *node, const yfw_map_datatree *tree) {
    if (journal_enabled())
        journal_line(std::string(fn) + " node=" + (node && node->tag ? node->tag : "-") + " tree=" + tree_kind(tree));
    return plugin_answer(fn);
}
void set_plugin_marker(bool on) { g_marker = on; }
bool plugin_marker() { return g_marker; }

// ---------------------------------------------------------------- memory that ran out

namespace {
// Stays set on this thread until reset_all. yfw_strdup and ubo_named_calloc_ set it when the block
// itself cannot be had; a failure by an armed fault returns before that.
YFWHOST_TLS bool t_memory_ran_out = false;
}  // namespace

bool memory_ran_out() { return t_memory_ran_out; }
void note_memory_ran_out() { t_memory_ran_out = true; }

// ---------------------------------------------------------------- reset

void reset_all() {
    t_memory_ran_out = false;
    // Clears the serving session's records if there is one, else the thread's own. Records of
    // other sessions and threads stay, as do faults armed on other threads.
    records_of(nullptr).clear();
    clear_faults();
    for (auto &g : g_gate) g = true;
    g_keep_logs = true;
    g_trace_index = 1;
    g_journal_on = true;
    g_journal_verbose = false;
    g_null_mode = false;
    g_null_index = false;
    plugins_reset_internal();
    device_reset_internal();
    access_reset_internal();
}

}  // namespace yfwhost

// ---------------------------------------------------------------- C operations

extern "C" {

int yfw_debug_should_log(yfw_debug_ctx *debug_ctx, int level) try {
    (void)debug_ctx;
    uint32_t status;
    // The armed status becomes the answer itself: 0 reads as a closed gate, anything else as an
    // open one.
    if (fault_hit("yfw_debug_should_log", &status)) return static_cast<int>(status);
    if (level < 0 || level >= 8) return 0;
    // Relaxed is enough: the gate is a flag on its own and orders no other data.
    return g_gate[level].load(std::memory_order_relaxed) ? 1 : 0;
}
YFWHOST_NO_MEMORY(0)

int _ubo_dt_log_filter_adv(void *log_handle, int a, int b, int c, int d, uint64_t e, uint32_t *filter_slot,
                           const char *fmt, ...) try {
    (void)a;
    (void)b;
    (void)c;
    (void)d;
    (void)e;
    int level = -1;
    SessionImpl *owner = session_of_handle(log_handle, &level);
    // Outside a session's handles the level comes from the address of the process-wide objects. An
    // unknown handle keeps -1 and is still recorded.
    if (owner == nullptr) level = log_handle == g_err_log_obj ? 0 : log_handle == g_trace_log_obj ? 3 : -1;
    const bool error_log = level == 0;
    const bool keep = g_keep_logs.load(std::memory_order_relaxed);
    // With keeping off, error-log calls go on, since last_error must follow them even then.
    if (!fmt || (!keep && !error_log)) return 0;
    Records &s = records_of(owner);
    char buf[2048];
    va_list ap, ap2;
    va_start(ap, fmt);
    // Copied before the first pass uses up ap; a text of 2048 characters or more is formatted
    // again from the copy.
    va_copy(ap2, ap);
    const int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    yfwhost::LogRecord r;
    r.level = level;
    // A format error (n < 0) keeps no text.
    if (n >= 0 && static_cast<size_t>(n) >= sizeof buf) {  // the logger keeps the whole text
        r.text.resize(static_cast<size_t>(n) + 1);
        (void)vsnprintf(r.text.data(), r.text.size(), fmt, ap2);  // the length the first pass measured
        r.text.resize(static_cast<size_t>(n));
    } else if (n > 0) {
        r.text.assign(buf, static_cast<size_t>(n));
    }
    va_end(ap2);
    r.slot = filter_slot;
    if (error_log) {
        // Copied, not moved: the record still goes to the log list with its text.
        s.last_error = r.text;
        current_hierarchy(owner, s.last_error_hierarchy);
        s.refusal = yfwhost::Refusal{};  // a refusal stands with its own record only
    }
    if (keep) s.logs.push_back(std::move(r));
    if (jon() && jverbose()) jf(owner, "_ubo_dt_log_filter_adv slot=%p", static_cast<void *>(filter_slot));
    return 0;
}
YFWHOST_NO_MEMORY(-1)

uint32_t ret_nc_yfw_trace_index_incr(void) { return g_trace_index.fetch_add(1, std::memory_order_relaxed); }

int _lstrace(void *lstrace_handle, uint64_t constant, const char *record) try {
    if (!record) return -1;
    int level = -1;
    SessionImpl *owner = session_of_handle(lstrace_handle, &level);
    Records &s = records_of(owner);
    // Right is the process-wide trace buffer or a session's handle of level 4, each with the
    // expected constant. A session's error-log handle has level 0 and so gets the mark.
    if ((owner == nullptr && lstrace_handle != g_lstrace_obj) || (owner != nullptr && level != 4) ||
        constant != YFW_LSTRACE_CONST) {
        // Kept, but marked, so tests see a wrong handle or constant.
        char head[96];
        (void)snprintf(head, sizeof head, "[handle=%p const=0x%llx] ", lstrace_handle,  // at most 53 characters
                       static_cast<unsigned long long>(constant));
        s.traces.push_back(std::string(head) + record);
        return 0;
    }
    s.traces.emplace_back(record);
    return 0;
}
YFWHOST_NO_MEMORY(-1)

// System-log capture: the library's syslog calls land here and go nowhere else.
static void syslog_keep(int priority, const char *fmt, va_list ap) try {
    char buf[1024];
    // Without a format the line holds the priority alone, and a format error ends the same way.
    int n = fmt ? vsnprintf(buf, sizeof buf, fmt, ap) : 0;
    if (n < 0) n = 0;
    std::string line = std::to_string(priority) + ": ";
    // n is the full length the text would have, so it is capped at the 1023 characters the buffer
    // holds; longer messages are cut. Priority 3 with "up" gives "3: up".
    line.append(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
    if (jon())
        jline(nullptr, "syslog " + ::yfwhost::json::printable(line));  // one line per call: the text's breaks escaped
    // Kept with its line breaks, unlike the journal's copy. The move must come last, as the
    // journal line above is made from the same text.
    records_of(nullptr).syslogs.push_back(std::move(line));
}
YFWHOST_NO_MEMORY()

// The C library's names the stand-in defines in the program's place, declared as the C library does (its header
// is not included: with _FORTIFY_SOURCE it defines syslog as an inline function of its own).
void syslog(int priority, const char *fmt, ...);
void vsyslog(int priority, const char *fmt, va_list ap);
void __syslog_chk(int priority, int flag, const char *fmt, ...);          // NOLINT(bugprone-reserved-identifier)
void __vsyslog_chk(int priority, int flag, const char *fmt, va_list ap);  // NOLINT(bugprone-reserved-identifier)

void syslog(int priority, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    syslog_keep(priority, fmt, ap);
    va_end(ap);
}

// The caller started ap and remains the one to end it.
void vsyslog(int priority, const char *fmt, va_list ap) { syslog_keep(priority, fmt, ap); }

// The C library's names of syslog and vsyslog in a program built with _FORTIFY_SOURCE: the stand-in keeps those
// messages too.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the C library's header calls
void __syslog_chk(int priority, int flag, const char *fmt, ...) {
    (void)flag;
    va_list ap;
    va_start(ap, fmt);
    syslog_keep(priority, fmt, ap);
    va_end(ap);
}

// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the C library's header calls
void __vsyslog_chk(int priority, int flag, const char *fmt, va_list ap) {
    (void)flag;
    syslog_keep(priority, fmt, ap);
}

}  // extern "C"
