// One request of the edit, filter and read verbs: the framework's host over one input file (cli.h).
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "cli.h"
#include "json_print.h"
#include "models.h"
#include "ocifmgr/yfw_types.h"
#include "requests.h"
#include "yang_check.h"
#include "yfwhost/host.h"
#include "yfwhost/json_reader.h"

namespace ocifmap::cli {

namespace {

using InitFn = uint32_t (*)();
using CleanupFn = void (*)();

// The top members of the native subtrees whose read roots are exported but
// named by no registration record: a read accepts them with --root.
const char *const kUnregisteredTops[] = {
    "Zarvo-KEL-QV-bundlemgr-oper:lacp-data",
    "Zarvo-KEL-QV-bundlemgr-oper:bundles",
    "Zarvo-KEL-QV-bundlemgr-oper:lacp-bundle-members",
    "Zarvo-KEL-QV-bundlemgr-oper:bundles-adjacency",
};

// What one request holds from its start to its end.
struct Request {
    Request(const Library &l, const Options &o, Mode m) : lib(l), opt(o), mode(m) {}

    const Library &lib;
    const Options &opt;
    Mode mode;
    yfw_map_walker_fn named_root = nullptr;  // --root
    std::vector<Record> recs;
    InitFn init = nullptr;
    CleanupFn cleanup = nullptr;
    YangModels models;
    bool have_models = false;
    InputFile file;
    Arena arena;
    Decoded doc;
    // What the run says of the request (failures, notes), held until the input is known unchanged: of a file
    // that changed while it was read only the change is said, nothing made of the changed text.
    std::vector<std::string> held;
};

// The library's parts a request needs: the read root --root names, the eight records, the start and stop hooks.
int bind_library(Request &q) {
    const Library &lib = q.lib;
    if (!q.opt.root.empty()) {
        q.named_root = lib.sym<yfw_map_walker_fn>(q.opt.root.c_str());
        if (q.named_root == nullptr) {
            err("ocifmap: --root: %s does not export %s\n", yfwhost::json::printable(lib.path).c_str(),
                q.opt.root.c_str());
            return kExitUsage;
        }
    }
    std::string missing;
    if (!register_all([&lib](const char *name) { return lib.sym<RegFn>(name); }, q.recs, missing)) {
        err("ocifmap: %s does not export %s\n", yfwhost::json::printable(lib.path).c_str(), missing.c_str());
        return kExitMapping;
    }
    q.init = lib.sym<InitFn>("yfw_ifmgr_init");
    q.cleanup = lib.sym<CleanupFn>("yfw_ifmgr_cleanup");
    if (q.init == nullptr || q.cleanup == nullptr) {
        err("ocifmap: %s does not export its start and stop hooks\n", yfwhost::json::printable(lib.path).c_str());
        return kExitMapping;
    }
    return -1;
}

// The published models: the decoder's schema of a request, the printer of a published answer, the --validate
// checks.  Without them a read's answer is printed untyped and a request decoded untyped, after one warning
// line; --validate cannot go on, nor can an explicit --models DIR (the one place looked at).  --no-models
// asks for none.
int load_models(Request &q) {
    if (q.opt.no_models) return -1;  // untyped, as asked
    set_doing("loading the published models");
    const ModelsFound found = find_models(q.opt.models);
    std::string why;
    q.have_models = found.found() && q.models.load(why, &found.models);
    if (q.have_models) return -1;
    if (!found.found())
        why = found.message;
    else
        why = "published models not loaded: " + why;
    if (q.opt.validate || !q.opt.models.empty()) {  // --models DIR names the one place: the models must be there
        err("ocifmap: %s\n", yfwhost::json::printable(why).c_str());
        return kExitUsage;
    }
    err("ocifmap: warning: %s; %s\n", yfwhost::json::printable(why).c_str(),
        q.mode == Mode::Read ? "the answer is printed untyped"
                             : "the request is decoded untyped (names and values not checked against the models)");
    return -1;
}

// The most bytes read into memory of an input file or device file (--max-bytes).
size_t byte_limit(const Options &opt) { return opt.max_bytes ? static_cast<size_t>(*opt.max_bytes) : kDefaultMaxBytes; }

// The options of the decoder: the records decide which top members a document may hold.
DecodeOptions decode_options(const Request &q) {
    DecodeOptions d =
        q.mode == Mode::Read ? native_options() : request_options(q.have_models ? &q.models.schema() : nullptr);
    d.require_keys = q.mode == Mode::Edit;
    d.allowed_tops.clear();
    for (const Record &r : q.recs) {
        const std::string top = q.mode == Mode::Read ? qualified_top(r.reg.native_ns, r.reg.native_top)
                                                     : qualified_top(r.reg.published_ns, r.reg.published_top);
        if (!top.empty() && std::find(d.allowed_tops.begin(), d.allowed_tops.end(), top) == d.allowed_tops.end())
            d.allowed_tops.push_back(top);
    }
    if (q.named_root != nullptr)
        for (const char *top : kUnregisteredTops) d.allowed_tops.push_back(top);
    if (q.opt.max_members) d.max_members = *q.opt.max_members;
    d.max_bytes = byte_limit(q.opt);
    return d;
}

// One line saying why the stand-in could not load the device file.
void device_failed(const Options &opt, const std::string &why) {
    const std::string name = yfwhost::json::printable(opt.device);
    if (why.rfind("more than ", 0) == 0)
        err("ocifmap: %s: %s\n", name.c_str(), InputFile::too_long(byte_limit(opt)).c_str());
    else if (why.rfind("too large: ", 0) == 0)
        err("ocifmap: %s: %s\n", name.c_str(), InputFile::too_large(why).c_str());
    else if (why.rfind("cannot read the file", 0) == 0 || why.rfind("changed while it was read", 0) == 0)
        err("ocifmap: %s: %s\n", name.c_str(), why.c_str());
    else
        err("ocifmap: %s: bad device file: %s\n", name.c_str(), why.c_str());
}

// Loads the stand-in's device from a file; false after one line saying why.
bool load_device(const Options &opt) {
    set_doing("loading the device file", opt.device);
    std::string why;
    if (yfwhost::device_load_file(opt.device, &why, byte_limit(opt))) return true;
    device_failed(opt, why);
    return false;
}

// An input file that changed while it was read (InputFile::unchanged): one line, exit 2; else -1.
int input_changed(const Request &q) {
    std::string why;
    if (q.file.unchanged(why)) return -1;
    err("ocifmap: %s: %s\n", InputFile::shown_name(q.opt.args[0]).c_str(), why.c_str());
    return kExitUsage;
}

// The print options of the input document: a refused node's place in it.
PrintOptions input_places(const Request &q) {
    PrintOptions p;
    const std::string_view text = q.file.text();
    p.place = [text](const yfw_map_node *n) {
        size_t offset = 0;
        return node_place(n, offset) && offset < text.size() ? " " + place_text(text, offset) : std::string();
    };
    return p;
}

// A request the models refuse is not mapped: every refusal on standard error, exit 3.
int validate_input(const Request &q) {
    if (!q.opt.validate || q.mode == Mode::Read) return -1;
    set_doing("checking the request against the published models");
    std::vector<std::string> problems;
    if (q.mode == Mode::Edit)
        q.models.validate(&q.doc.tops[0], DataType::EditContent, problems, input_places(q));
    else
        q.models.validate_filter(&q.doc.tops[0], problems, input_places(q));
    if (problems.empty()) return -1;
    if (const int rc = input_changed(q); rc >= 0) return rc;  // the places are read from the file
    for (const std::string &p : problems) err("%s\n", p.c_str());
    return kExitRefused;
}

// The logger's gates and the journal as the options ask, then the start hook; its status.
uint32_t start(const Request &q, yfwhost::Session &session) {
    // The trace gate stays closed unless asked for; the error gate is open, so that a failure can say why
    // (the stand-in keeps the last error record either way).
    yfwhost::set_gate(0, true);
    yfwhost::set_gate(3, q.opt.log);
    yfwhost::log_keep(q.opt.log);
    yfwhost::journal_enable(q.opt.journal);
    if (q.opt.log) yfwhost::set_lstrace(session.ctx(), true);
    yfwhost::journal_clear();
    yfwhost::refused_access_clear();
    return q.init();
}

std::string start_failure(uint32_t started) {
    return "ocifmap: start hook yfw_ifmgr_init failed: " + start_status(started);
}

// The note of a top member of a read that no read root serves.
std::string unserved_note(const yfw_map_node &top) {
    return std::string("ocifmap: note: no read root serves top member \"") + top.tag + "\" (its tree is refused)";
}

// The start hook, the roots the request concerns, the stop hook.
int map(Request &q, yfwhost::Session &session) {
    set_doing("mapping the request");
    const uint32_t started = start(q, session);
    int rc = kExitOk;
    uint32_t status = 0;
    if (started != 0) {
        q.held.push_back(start_failure(started));
        rc = kExitMapping;
    } else if (q.named_root != nullptr) {
        for (uint32_t i = 0; i < q.doc.count && status == 0; ++i)
            status = q.named_root(session.ctx(), &q.doc.tops[i], session.tree());
    } else {
        // Only the records the request concerns are asked.
        const std::set<std::string> refused = refused_trees(q.recs, concerned(q.recs, q.doc, q.mode == Mode::Read));
        std::string refused_tree;
        if (q.mode == Mode::Read) {
            std::vector<uint32_t> unserved;
            status = run_read_roots(q.recs, refused, q.doc, session, &unserved);
            for (uint32_t i : unserved) q.held.push_back(unserved_note(q.doc.tops[i]));
        } else if (!run_edit_root(q.recs, refused, &q.doc.tops[0], session, status, refused_tree)) {
            q.held.push_back(std::string("ocifmap: the library refuses \"") + q.doc.tops[0].ns +
                             "\" on this router type (capability callback of \"" + refused_tree + "\")");
            rc = kExitMapping;
        }
    }
    check_memory();  // nothing the library made of memory that ran out is taken
    if (status != 0) {
        q.held.push_back(failure_line(status, session.state()->error_subject, q.file.text(), q.doc));
        rc = kExitMapping;
    }
    q.cleanup();
    check_memory();
    return rc;
}

// What the run prints: what it held, the journal or the answer on standard output, the log records on standard
// error.
int print_results(Request &q, yfwhost::Session &session, int rc) {
    // Nothing is printed of a file that changed while it was read (the last read of it is behind).
    if (const int changed = input_changed(q); changed >= 0) return changed;
    for (const std::string &line : q.held) err("%s\n", line.c_str());
    std::vector<std::string> problems;
    // A read's answer the models refuse is not printed.
    if (rc == kExitOk && q.opt.validate && q.mode == Mode::Read) {
        set_doing("checking the answer against the published models");
        q.models.validate(session.out_root(), DataType::GetReply, problems);
        if (!problems.empty()) rc = kExitRefused;
    }
    if (q.opt.journal && rc != kExitRefused) {
        set_out_what("the journal");
        set_doing("printing the journal", std::string(), stdout);
        for (const std::string &line : yfwhost::journal()) out("%s\n", line.c_str());
    }
    if (!q.opt.journal && rc == kExitOk) {
        set_out_what("the answer");
        set_doing("printing the answer", std::string(), stdout);
        // Written as it is printed: time and memory in proportion to the answer.
        OutStream stream(stdout);
        std::vector<std::string> refused;
        try {
            if (q.mode == Mode::Read && q.have_models) {
                std::string why;
                if (!q.models.print(session.out_root(), stream, refused, why)) {
                    err("ocifmap: cannot print the answer: %s\n", why.c_str());
                    rc = kExitMapping;
                }
            } else {
                print_plain(session.out_root(), stream);
            }
        } catch (const std::bad_alloc &) {
            if (stream.size() > 0) out_wrote();
            if (!stream.flush()) out_failed(stream.error());  // what it holds is handed on, as an answer's is
            throw;
        }
        set_doing("printing the messages");
        for (const std::string &line : refused) err("%s\n", line.c_str());
        if (!stream.flush()) out_failed(stream.error());
    }
    if (q.opt.log) {
        set_doing("printing the log", std::string(), stderr);
        for (const std::string &rec : yfwhost::trace_records()) err("%s\n", rec.c_str());
        for (const std::string &rec : yfwhost::syslog_records())
            err("syslog %s\n", yfwhost::json::printable(rec).c_str());
    }
    set_doing("printing the messages");
    for (const std::string &p : problems) err("%s\n", p.c_str());
    return rc;
}

// ---------------------------------------------------------------- a read in windows

/*
 * The read roots run in the order of the registration records, each root
 * once, its top members in document order (as run_read_roots), while the
 * native data is decoded in windows (json_decode.h WindowSink): the roots
 * get each window of their top members as it is decoded.  A top member that
 * is one window keeps its nodes, so that a root can have it whenever its
 * turn comes; the windows of a cut one are walked during a pass over the
 * document, and when the order of the roots asks for a cut top member
 * whose windows a pass has gone past, the document is decoded once more.
 * The first pass decodes the whole document, as decode() would: a fault of
 * the document is reported as before, and nothing the walks did is shown.
 */
class ReadWindows final : public WindowSink {
public:
    ReadWindows(Request &q, yfwhost::Session &s, bool walk) : q_(q), session_(s), walk_(walk) {}

    // The (root, top member) pairs to run, in order.
    std::vector<std::pair<yfw_map_walker_fn, uint32_t>> pairs;
    uint32_t status = 0;
    std::string failure;  // the failure line, made while the failed window's nodes are there

    void window(uint32_t index, yfw_map_node *top, bool given_back) override {
        if (pass_ == 1) {
            if (seen_.size() <= index) seen_.resize(index + 1, Seen::No);
            seen_[index] = given_back ? Seen::Cut : Seen::Kept;
        }
        if (index != current_) {
            if (running_) end_pair();
            current_ = index;
            first_ = true;
        }
        drain(index, first_);
        if (running_ && pairs[next_].second == index) walk(pairs[next_].first, top);
        first_ = false;
        if (given_back) session_.native_released();
    }

    // A pass over the document ends: the pair it walked is done; the kept top members' turns come.
    void end_pass() {
        if (running_) end_pair();
        drain(UINT32_MAX, false);
        current_ = UINT32_MAX;
    }
    // Another pass is needed: a pair is left whose top member was cut.
    bool more() const { return status == 0 && walk_ && next_ < pairs.size(); }
    void next_pass() { ++pass_; }

private:
    enum class Seen : uint8_t { No, Kept, Cut };

    void walk(yfw_map_walker_fn root, yfw_map_node *top) {
        if (status != 0 || !walk_) return;
        status = root(session_.ctx(), top, session_.tree());
        check_memory();  // nothing the library made of memory that ran out is taken
        if (status != 0) {
            const Decoded first{top_record(0), 1};
            failure = failure_line(status, session_.state()->error_subject, q_.file.text(), first);
        }
    }
    void end_pair() {
        running_ = false;
        ++next_;
    }
    // The pairs whose turn has come: those of kept top members; the pair of top member `index` starts on its
    // first window in this pass.
    void drain(uint32_t index, bool first) {
        while (!running_ && next_ < pairs.size() && status == 0 && walk_) {
            const uint32_t t = pairs[next_].second;
            const Seen seen = t < seen_.size() ? seen_[t] : Seen::No;
            if (seen == Seen::Kept) {
                walk(pairs[next_].first, top_record(t));
                ++next_;
            } else if (seen == Seen::Cut && t == index && first) {
                running_ = true;
            } else {
                break;
            }
        }
    }

    Request &q_;
    yfwhost::Session &session_;
    bool walk_;
    int pass_ = 1;
    std::vector<Seen> seen_;
    size_t next_ = 0;
    bool running_ = false;
    uint32_t current_ = UINT32_MAX;
    bool first_ = false;
};

// The (root, top member) pairs of a read, as run_read_roots runs them; served[i]: a root serves top member i.
std::vector<std::pair<yfw_map_walker_fn, uint32_t>> read_pairs(const Request &q, const std::vector<std::string> &tops,
                                                               std::vector<bool> &served) {
    std::vector<std::pair<yfw_map_walker_fn, uint32_t>> pairs;
    served.assign(tops.size(), false);
    if (q.named_root != nullptr) {
        for (uint32_t i = 0; i < tops.size(); ++i) pairs.emplace_back(q.named_root, i);
        served.assign(tops.size(), true);
        return pairs;
    }
    std::vector<std::string> native(q.recs.size());
    std::vector<bool> used(q.recs.size(), false);
    for (size_t k = 0; k < q.recs.size(); ++k) {
        native[k] = qualified_top(q.recs[k].reg.native_ns, q.recs[k].reg.native_top);
        used[k] = !native[k].empty() && std::find(tops.begin(), tops.end(), native[k]) != tops.end();
    }
    const std::set<std::string> refused = refused_trees(q.recs, used);
    std::vector<yfw_map_walker_fn> ran;
    for (size_t k = 0; k < q.recs.size(); ++k) {
        const Record &r = q.recs[k];
        if (refused.count(r.reg.tree_name) || r.reg.read_root == nullptr) continue;
        if (std::find(ran.begin(), ran.end(), r.reg.read_root) != ran.end()) continue;
        bool any = false;
        for (uint32_t i = 0; i < tops.size(); ++i) {
            if (native[k].empty() || tops[i] != native[k]) continue;
            pairs.emplace_back(r.reg.read_root, i);
            served[i] = any = true;
        }
        if (any) ran.push_back(r.reg.read_root);
    }
    return pairs;
}

// A read whose top members the file's outer object names (tops): decoded in windows of `window` entries.
int run_read(Request &q, const std::vector<std::string> &tops, uint32_t window) {
    const Options &opt = q.opt;
    std::string device_error;
    if (!opt.device.empty()) set_doing("loading the device file", opt.device);
    if (!opt.device.empty() && !yfwhost::device_load_file(opt.device, &device_error, byte_limit(opt)) &&
        device_error.empty())
        device_error = "bad device file";
    set_doing("mapping", InputFile::shown_name(opt.args[0]));
    if (opt.router_type) yfwhost::set_router_type(*opt.router_type);
    yfwhost::Session session(opt.op_code.value_or(YFW_MAP_OP_CODE_GET));
    yfwhost::device_misses_clear();
    const uint32_t started = device_error.empty() ? start(q, session) : 0;
    ReadWindows sink(q, session, device_error.empty() && started == 0);
    std::vector<bool> served;
    if (device_error.empty() && started == 0) sink.pairs = read_pairs(q, tops, served);

    DecodeOptions d = decode_options(q);
    d.windows = &sink;
    d.window_entries = window;
    DecodeError derr;
    bool decoded = decode(q.file.text(), d, q.arena, q.doc, derr);
    sink.end_pass();
    for (Decoded again; decoded && sink.more();) {
        sink.next_pass();
        decoded = decode(q.file.text(), d, q.arena, again, derr);
        sink.end_pass();
    }
    if (!decoded) {
        if (device_error.empty()) q.cleanup();
        if (const int rc = input_changed(q); rc >= 0) return rc;  // whatever the passes made of a changed file
        err("ocifmap: %s: %s\n", InputFile::shown_name(opt.args[0]).c_str(), derr.to_string().c_str());
        return kExitUsage;
    }
    if (!device_error.empty()) {
        device_failed(opt, device_error);
        return kExitUsage;
    }
    int rc = kExitOk;
    if (started != 0) {
        q.held.push_back(start_failure(started));
        rc = kExitMapping;
    } else if (sink.status == 0 && q.named_root == nullptr) {
        for (uint32_t i = 0; i < q.doc.count && i < served.size(); ++i)
            if (!served[i]) q.held.push_back(unserved_note(q.doc.tops[i]));
    }
    if (sink.status != 0) {
        q.held.push_back(sink.failure);
        rc = kExitMapping;
    }
    q.cleanup();
    check_memory();
    rc = print_results(q, session, rc);
    if (rc == kExitOk || rc == kExitMapping) print_notes(opt, Mode::Read, rc == kExitMapping, session.merged_entries());
    return rc;
}

}  // namespace

int run_request(const Library &lib, const Options &opt, Mode mode) {
    Request q(lib, opt, mode);
    int rc = bind_library(q);
    if (rc < 0) rc = load_models(q);
    if (rc >= 0) return rc;
    bool loaded = false;
    set_doing("reading", InputFile::shown_name(opt.args[0]));
    if (mode == Mode::Read && opt.window.value_or(kDefaultWindow) > 0) {
        std::string why;
        if (!q.file.load(opt.args[0], decode_options(q).max_bytes, why)) {
            err("ocifmap: %s: %s\n", InputFile::shown_name(opt.args[0]).c_str(), why.c_str());
            return kExitUsage;
        }
        std::vector<std::string> tops;
        if (top_member_names(q.file.text(), tops)) return run_read(q, tops, opt.window.value_or(kDefaultWindow));
        loaded = true;  // the outer object cannot be told at a glance: the whole file at once, as below
    }
    std::string message;
    DecodeError derr;
    if (loaded ? !decode(q.file.text(), decode_options(q), q.arena, q.doc, derr)
               : !decode_file(opt.args[0], decode_options(q), q.arena, q.doc, message, &q.file)) {
        if (loaded && input_changed(q) >= 0) return kExitUsage;
        if (loaded) message = InputFile::shown_name(opt.args[0]) + ": " + derr.to_string();
        err("ocifmap: %s\n", message.c_str());
        return kExitUsage;
    }
    // The device the stand-in answers for.
    if (!opt.device.empty() && !load_device(opt)) return kExitUsage;
    if (opt.router_type) yfwhost::set_router_type(*opt.router_type);
    rc = validate_input(q);
    if (rc >= 0) return rc;

    yfwhost::Session session(
        opt.op_code.value_or(mode == Mode::Edit ? YFW_MAP_OP_CODE_EDIT_KEYS : YFW_MAP_OP_CODE_GET));
    yfwhost::device_misses_clear();
    rc = map(q, session);
    rc = print_results(q, session, rc);
    if (rc == kExitOk || rc == kExitMapping) print_notes(opt, mode, rc == kExitMapping, session.merged_entries());
    return rc;
}

}  // namespace ocifmap::cli
