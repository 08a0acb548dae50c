// Journal, logger and trace buffer, system-log capture, fault injection and
// plug-in statuses of the stand-in.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "ocifmgr/namespaces.h"
#include "yfwhost/host.h"
#include "yfwhost/internal.h"

namespace yfwhost::detail {

bool g_journal_on = true;
bool g_journal_verbose = false;
bool g_faults_any = false;
bool g_null_mode = false;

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

namespace {

struct Fault {
    uint32_t status;
    int times;  // -1: forever
};

struct State {
    std::vector<std::string> journal;
    std::vector<LogRecord> logs;
    std::vector<std::string> traces;
    std::vector<std::string> syslogs;
    std::unordered_map<std::string, Fault> faults;
    std::unordered_map<std::string, uint32_t> plugin_status;
    bool gate[8] = {true, true, true, true, true, true, true, true};
    bool keep_logs = true;
    std::string last_error;
    uint32_t trace_index = 1;
    bool marker = false;
    size_t fired = 0;  // faults that fired since the last reset
    std::unordered_map<std::string, size_t> fired_by_op;  // the same, by operation
};

State &st() {
    static State *s = new State();  // lives to the end of the process
    return *s;
}

// The logger's handles: distinct host objects.
char g_err_log_obj[16] = "err_log";
char g_trace_log_obj[16] = "trace_log";
char g_lstrace_obj[16] = "lstrace";

}  // namespace

void jline(std::string line) { st().journal.push_back(std::move(line)); }

void jf(const char *fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof buf) {
        st().journal.emplace_back(buf, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    va_start(ap, fmt);
    vsnprintf(big.data(), big.size(), fmt, ap);
    va_end(ap);
    big.resize(static_cast<size_t>(n));
    st().journal.push_back(std::move(big));
}

const char *s_or_dash(const char *s) { return s ? s : "-"; }

void jfault(uint32_t status) {
    if (!g_journal_on || st().journal.empty()) return;
    char buf[32];
    snprintf(buf, sizeof buf, " fault=0x%x", status);
    st().journal.back() += buf;
}

bool fault_hit_slow(const char *op, uint32_t *status) {
    auto &f = st().faults;
    auto it = f.find(op);
    if (it == f.end()) return false;
    *status = it->second.status;
    ++st().fired;
    ++st().fired_by_op[it->first];
    if (it->second.times > 0 && --it->second.times == 0) {
        f.erase(it);
        g_faults_any = !f.empty();
    }
    return true;
}

void plugins_reset_internal() {
    st().plugin_status.clear();
    st().marker = false;
}

}  // namespace yfwhost::detail

using namespace yfwhost::detail;

namespace yfwhost {

// ---------------------------------------------------------------- journal

void journal_enable(bool on) { g_journal_on = on; }
bool journal_enabled() { return g_journal_on; }
void journal_verbose(bool on) { g_journal_verbose = on; }
void journal_clear() { st().journal.clear(); }
const std::vector<std::string> &journal() { return st().journal; }

std::vector<std::string> journal_grep(const std::string &prefix) {
    std::vector<std::string> out;
    for (const auto &l : st().journal)
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

std::string journal_text() {
    std::string out;
    for (const auto &l : st().journal) {
        out += l;
        out += '\n';
    }
    return out;
}

void journal_line(std::string line) {
    if (g_journal_on) jline(std::move(line));
}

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
    if (strncmp(ns, OCIF_NS_NATIVE_BASE, base_len) == 0 && ns[base_len] != '\0') return ns + base_len;
    return ns;
}

// ---------------------------------------------------------------- logger

void set_gate(int level, bool on) {
    if (level >= 0 && level < 8) st().gate[level] = on;
}
void set_lstrace(yfw_map_ctx *ctx, bool on) {
    if (ctx) ctx->lstrace_on = on ? 1u : 0u;
}
void log_keep(bool on) { st().keep_logs = on; }
const std::vector<LogRecord> &log_records() { return st().logs; }
const std::vector<std::string> &trace_records() { return st().traces; }
const std::vector<std::string> &syslog_records() { return st().syslogs; }
const std::string &last_error_record() { return st().last_error; }
void error_record_clear() { st().last_error.clear(); }
uint32_t trace_index() { return st().trace_index; }
void *err_log_handle() { return g_err_log_obj; }
void *trace_log_handle() { return g_trace_log_obj; }
void *lstrace_handle() { return g_lstrace_obj; }

void quiet() {
    g_journal_on = false;
    for (bool &g : st().gate) g = false;
    st().keep_logs = false;
}

void set_null_mode(bool on) { g_null_mode = on; }
bool null_mode() { return g_null_mode; }

// ---------------------------------------------------------------- faults

void fail(const std::string &op, uint32_t status, int times) {
    if (times == 0) return;
    st().faults[op] = Fault{status, times < 0 ? -1 : times};
    g_faults_any = true;
}

void clear_faults() {
    st().faults.clear();
    st().fired = 0;
    st().fired_by_op.clear();
    g_faults_any = false;
}

size_t faults_fired() { return st().fired; }
size_t faults_fired(const std::string &op) {
    auto it = st().fired_by_op.find(op);
    return it == st().fired_by_op.end() ? 0 : it->second;
}

// ---------------------------------------------------------------- plug-in statuses

void set_plugin_status(const std::string &fn, uint32_t status) { st().plugin_status[fn] = status; }
uint32_t plugin_status(const std::string &fn) {
    auto it = st().plugin_status.find(fn);
    return it == st().plugin_status.end() ? 0u : it->second;
}
// Without any status set nothing is looked up (no name is copied on the way).
uint32_t plugin_status(const char *fn) {
    return st().plugin_status.empty() || fn == nullptr ? 0u : plugin_status(std::string(fn));
}
uint32_t plugin_answer(const char *fn) {
    const uint32_t status = plugin_status(fn);
    if (status != 0) {
        ++st().fired;
        ++st().fired_by_op[fn];
    }
    return status;
}

uint32_t plugin_call(const char *fn, const yfw_map_node *node, const yfw_map_datatree *tree) {
    if (journal_enabled())
        journal_line(std::string(fn) + " node=" + (node && node->tag ? node->tag : "-") + " tree=" + tree_kind(tree));
    return plugin_answer(fn);
}
void set_plugin_marker(bool on) { st().marker = on; }
bool plugin_marker() { return st().marker; }

// ---------------------------------------------------------------- reset

void reset_all() {
    State &s = st();
    s.journal.clear();
    s.logs.clear();
    s.traces.clear();
    s.syslogs.clear();
    s.last_error.clear();
    clear_faults();
    for (bool &g : s.gate) g = true;
    s.keep_logs = true;
    s.trace_index = 1;
    g_journal_on = true;
    g_journal_verbose = false;
    g_null_mode = false;
    g_null_index = false;
    plugins_reset_internal();
    device_reset_internal();
}

}  // namespace yfwhost

// ---------------------------------------------------------------- C operations

extern "C" {

int yfw_debug_should_log(yfw_debug_ctx *debug_ctx, int level) {
    (void)debug_ctx;
    uint32_t status;
    if (fault_hit("yfw_debug_should_log", &status)) return static_cast<int>(status);
    if (level < 0 || level >= 8) return 0;
    return st().gate[level] ? 1 : 0;
}

int _ubo_dt_log_filter_adv(void *log_handle, int a, int b, int c, int d, uint64_t e, uint32_t *filter_slot,
                           const char *fmt, ...) {
    (void)a;
    (void)b;
    (void)c;
    (void)d;
    (void)e;
    State &s = st();
    const bool error_log = log_handle == g_err_log_obj;
    if (!fmt || (!s.keep_logs && !error_log)) return 0;
    char buf[2048];
    va_list ap, ap2;
    va_start(ap, fmt);
    va_copy(ap2, ap);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    yfwhost::LogRecord r;
    r.level = log_handle == g_err_log_obj ? 0 : log_handle == g_trace_log_obj ? 3 : -1;
    if (n < 0) {
        n = 0;
    } else if (static_cast<size_t>(n) >= sizeof buf) {  // the logger keeps the whole text
        r.text.resize(static_cast<size_t>(n) + 1);
        vsnprintf(r.text.data(), r.text.size(), fmt, ap2);
        r.text.resize(static_cast<size_t>(n));
    } else {
        r.text.assign(buf, static_cast<size_t>(n));
    }
    va_end(ap2);
    r.slot = filter_slot;
    if (error_log) s.last_error = r.text;
    if (s.keep_logs) s.logs.push_back(std::move(r));
    if (g_journal_on && g_journal_verbose) jf("_ubo_dt_log_filter_adv slot=%p", static_cast<void *>(filter_slot));
    return 0;
}

uint32_t ret_nc_yfw_trace_index_incr(void) { return st().trace_index++; }

int _lstrace(void *lstrace_handle, uint64_t constant, const char *record) {
    State &s = st();
    if (!record) return -1;
    if (lstrace_handle != g_lstrace_obj || constant != YFW_LSTRACE_CONST) {
        // Kept, but marked, so tests see a wrong handle or constant.
        char head[96];
        snprintf(head, sizeof head, "[handle=%p const=0x%llx] ", lstrace_handle,
                 static_cast<unsigned long long>(constant));
        s.traces.push_back(std::string(head) + record);
        return 0;
    }
    s.traces.emplace_back(record);
    return 0;
}

// System-log capture: the library's syslog calls land here and go nowhere else.
static void syslog_keep(int priority, const char *fmt, va_list ap) {
    char buf[1024];
    int n = fmt ? vsnprintf(buf, sizeof buf, fmt, ap) : 0;
    if (n < 0) n = 0;
    std::string line = std::to_string(priority) + ": ";
    line.append(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
    if (g_journal_on) jline("syslog " + line);
    st().syslogs.push_back(std::move(line));
}

void syslog(int priority, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    syslog_keep(priority, fmt, ap);
    va_end(ap);
}

void vsyslog(int priority, const char *fmt, va_list ap) { syslog_keep(priority, fmt, ap); }

void __syslog_chk(int priority, int flag, const char *fmt, ...) {
    (void)flag;
    va_list ap;
    va_start(ap, fmt);
    syslog_keep(priority, fmt, ap);
    va_end(ap);
}

void __vsyslog_chk(int priority, int flag, const char *fmt, va_list ap) {
    (void)flag;
    syslog_keep(priority, fmt, ap);
}

}  // extern "C"
