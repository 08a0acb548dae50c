// ocifmap: loads libocifmgr.so into the platform stand-in and drives it, the
// way the framework's host process does: the eight registration records, the
// start hook, one request, the stop hook.  Each verb is one function of the
// verb table below.
//
//   ocifmap [OPTIONS] hooks         registration records, start and stop hooks
//   ocifmap [OPTIONS] edit FILE     a published edit (RFC 7951 JSON) -> native output tree
//   ocifmap [OPTIONS] filter FILE   a published read filter -> native paths to fetch
//   ocifmap [OPTIONS] read FILE     native data -> published answer
//   ocifmap [OPTIONS] read --root NAME FILE   the same through the exported read root NAME
//
// Exit status: 0 done; 1 the mapping (or the start hook, or loading the
// library) failed; 2 a bad command line or a bad input file; 3 --validate
// found something the published models refuse.
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "json_decode.h"
#include "json_print.h"
#include "models.h"
#include "requests.h"
#include "ocifmgr/yfw_types.h"
#include "yang_check.h"
#include "yfwhost/host.h"
#include "yfwhost/json_reader.h"

#ifndef OCIFMAP_SYSDB_LIB
#define OCIFMAP_SYSDB_LIB ""
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitMapping = 1;
constexpr int kExitUsage = 2;
constexpr int kExitRefused = 3;

// The library as loaded: its handle and the symbols the verbs look up.
struct Library {
    std::string path;
    void *handle = nullptr;

    template <typename T>
    T sym(const char *name) const {
        return reinterpret_cast<T>(dlsym(handle, name));
    }
};

// The library loaded without --lib: the one built beside the command, or,
// run from anywhere else (installed), the one installed with it
// (OCIFMAP_INSTALLED_LIB, relative to the command's directory).
const std::string &default_library() {
    static const std::string path = [] {
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec || std::filesystem::equivalent(self, OCIFMAP_BUILT_COMMAND, ec)) return std::string(OCIFMAP_DEFAULT_LIB);
        return (self.parent_path() / OCIFMAP_INSTALLED_LIB).lexically_normal().string();
    }();
    return path;
}

struct Options {
    std::string lib = default_library();
    std::string models;                  // empty: the compiled-in directory
    std::optional<uint32_t> op_code;     // default per verb
    bool journal = false;
    bool log = false;
    bool validate = false;
    std::string device;                  // empty: the embedded default device
    std::optional<uint32_t> router_type;
    std::string root;                    // read: the exported read root every top member goes to
    std::optional<uint32_t> max_members; // most members of one object in the input file
    std::vector<std::string> args;       // operands after the verb
};

using VerbFn = int (*)(const Library &, const Options &);

struct Verb {
    const char *name;
    const char *args;
    const char *help;
    VerbFn fn;
    bool takes_file;
};

using ocifmap::RegFn;
using ocifmap::Record;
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

// Whether a name is a read-direction walker by the naming grammar ("ymap_qo_",
// an occurrence level, no handler infix, no hook or when suffix): the only
// exported functions that take (context, node, tree) as a root does.
bool is_read_walker_name(const std::string &name) {
    auto ends_with = [&name](const char *tail) {
        const size_t n = strlen(tail);
        return name.size() >= n && name.compare(name.size() - n, n, tail) == 0;
    };
    if (name.rfind("ymap_qo_", 0) != 0 || name.find("_lvl") == std::string::npos) return false;
    for (const char *infix : {"_cont_lvl", "_list_lvl", "_leaf_lvl", "_duck_map_"})
        if (name.find(infix) != std::string::npos) return false;
    return !ends_with("_parse_augments") && !ends_with("_handle_when");
}

// The status words a root can answer, by name.
struct StatusName {
    uint32_t status;
    const char *name;
};
constexpr StatusName kStatusNames[] = {
    {YFW_MAP_ERR_INVALID_ARGS, "YFW_MAP_ERR_INVALID_ARGS"},
    {YFW_MAP_ERR_NO_SUBTREE, "YFW_MAP_ERR_NO_SUBTREE"},
    {YFW_MAP_ERR_UNSUPPORTED, "YFW_MAP_ERR_UNSUPPORTED"},
    {YFW_MAP_ERR_LIST_KEY, "YFW_MAP_ERR_LIST_KEY"},
    {YFW_MAP_ERR_KEY_DELETE, "YFW_MAP_ERR_KEY_DELETE"},
    {YFW_MAP_SKIP_ENTRY, "YFW_MAP_SKIP_ENTRY"},
    {YFW_MAP_ERR_AUGMENT, "YFW_MAP_ERR_AUGMENT"},
    {YFW_MAP_ERR_NO_MEMORY, "YFW_MAP_ERR_NO_MEMORY"},
    {YFW_MAP_ERR_NOT_FOUND, "YFW_MAP_ERR_NOT_FOUND"},
    {YFW_MAP_UNMAPPED_LEAF, "YFW_MAP_UNMAPPED_LEAF"},
    {YFW_IFMGR_ERR_NO_SYSDB, "YFW_IFMGR_ERR_NO_SYSDB"},
    {yfwhost::kHierarchyNotTop, "HOST_HIERARCHY_NOT_TOP"},
    {yfwhost::kHierarchyEmpty, "HOST_HIERARCHY_EMPTY"},
    {yfwhost::kNotFound, "HOST_NOT_FOUND"},
    {yfwhost::kBadArgs, "HOST_BAD_ARGS"},
    {yfwhost::kNoMemory, "HOST_NO_MEMORY"},
    {yfwhost::kLeafrefMismatch, "HOST_LEAFREF_MISMATCH"},
    {yfwhost::kBadIdentityNs, "HOST_BAD_IDENTITY_NS"},
    {yfwhost::kBadPath, "HOST_BAD_PATH"},
    {yfwhost::kItreeFail, "HOST_ITREE_FAIL"},
    {yfwhost::kServiceFail, "HOST_SERVICE_FAIL"},
    {yfwhost::kUnplaced, "HOST_UNPLACED"},
};

std::string status_name(uint32_t status) {
    for (const StatusName &s : kStatusNames)
        if (s.status == status) return s.name;
    if ((status & YFW_MAP_ITREE_FAIL_MASK) != 0) return "ITREE_FAILURE";
    return "UNKNOWN_STATUS";
}

std::string hex32(uint32_t v) {
    char buf[16];
    snprintf(buf, sizeof buf, "0x%08x", v);
    return buf;
}

// The exported name of a function of the library, or its address.
std::string function_name(const void *fn) {
    if (fn == nullptr) return "-";
    Dl_info info;
    if (dladdr(fn, &info) != 0 && info.dli_sname != nullptr && info.dli_saddr == fn) return info.dli_sname;
    char buf[32];
    snprintf(buf, sizeof buf, "%p", fn);
    return buf;
}

void print_connections(const Library &lib) {
    const auto *db = lib.sym<const uint64_t *>("yfw_intf_mgbl_connid");
    const auto *im = lib.sym<const uint64_t *>("yfw_ocifmgr_im_conn");
    auto text = [](const uint64_t *v) {
        if (v == nullptr) return std::string("(not exported)");
        char buf[32];
        snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(*v));
        return std::string(buf);
    };
    printf("  system database   yfw_intf_mgbl_connid = %s\n", text(db).c_str());
    printf("  interface manager yfw_ocifmgr_im_conn  = %s\n", text(im).c_str());
}

// The stand-in's journal lines of the service calls, indented.
void print_service_calls() {
    for (const std::string &line : yfwhost::journal()) printf("    %s\n", line.c_str());
    for (const std::string &line : yfwhost::syslog_records()) {
        std::string one = line;
        for (char &c : one)
            if (c == '\n') c = ' ';
        printf("    syslog %s\n", one.c_str());
    }
    yfwhost::journal_clear();
}

int verb_hooks(const Library &lib, const Options &) {
    int rc = 0;

    printf("library %s\n", lib.path.c_str());
    printf("registration records\n");
    for (const char *name : ocifmap::registration_names()) {
        RegFn fn = lib.sym<RegFn>(name);
        if (fn == nullptr) {
            printf("  %s: not exported\n", name);
            rc = 1;
            continue;
        }
        yfw_map_reg_info reg;
        memset(&reg, 0, sizeof reg);
        fn(&reg);
        printf("  %s\n", name);
        printf("    tree       %s\n", reg.tree_name);
        printf("    native     %s %s\n", yfwhost::ns_module(reg.native_ns).c_str(), reg.native_top);
        printf("    published  %s %s\n", yfwhost::ns_module(reg.published_ns).c_str(), reg.published_top);
        printf("    edit root  %s\n", function_name(reinterpret_cast<const void *>(reg.edit_root)).c_str());
        printf("    read root  %s\n", function_name(reinterpret_cast<const void *>(reg.read_root)).c_str());
        printf("    words      reserved=%u interface-configurations=%u\n", reg.reserved_word,
               reg.interface_config_word);
        if (reg.capability_cb != nullptr)
            printf("    capability %s\n", function_name(reinterpret_cast<const void *>(reg.capability_cb)).c_str());
    }

    auto init = lib.sym<InitFn>("yfw_ifmgr_init");
    auto cleanup = lib.sym<CleanupFn>("yfw_ifmgr_cleanup");
    if (init == nullptr || cleanup == nullptr) {
        printf("start and stop hooks: not exported\n");
        return 1;
    }

    yfwhost::journal_clear();
    const uint32_t status = init();
    printf("start: yfw_ifmgr_init = 0x%x\n", status);
    print_service_calls();
    print_connections(lib);
    if (status != 0) rc = 1;

    cleanup();
    printf("stop: yfw_ifmgr_cleanup\n");
    print_service_calls();
    print_connections(lib);
    return rc;
}

// ---------------------------------------------------------------- requests

// The eight records, filled by the library's entry points; false (with a
// message) when one is not exported.
bool register_all(const Library &lib, std::vector<Record> &out) {
    std::string missing;
    if (ocifmap::register_all([&lib](const char *name) { return lib.sym<RegFn>(name); }, out, missing)) return true;
    fprintf(stderr, "ocifmap: %s does not export %s\n", lib.path.c_str(), missing.c_str());
    return false;
}

// The stand-in of the platform's installed system-database library: the
// start hook only tests that the file is readable.
void ensure_sysdb_file() {
    const std::string path = OCIFMAP_SYSDB_LIB;
    if (path.empty() || access(path.c_str(), R_OK) == 0) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream f(path, std::ios::app);
}

// Loads the stand-in's device from a file; false after one line saying why.
bool load_device(const std::string &path) {
    std::string err;
    if (yfwhost::device_load_file(path, &err)) return true;
    if (err == "cannot read the file")
        fprintf(stderr, "ocifmap: %s: cannot read the file\n", path.c_str());
    else
        fprintf(stderr, "ocifmap: %s: bad device file: %s\n", path.c_str(), err.c_str());
    return false;
}

// Longest subject and reason printed whole.
constexpr size_t kSubjectShown = 200;
constexpr size_t kReasonShown = 1024;

// "error: NAME (0x...) subject 'S'[: REASON]": the failed status, the subject
// the library left in the request state (control characters escaped, cut
// at 200 bytes) and the text of the last error record it logged (without
// the logger's "ERR: YFW: ctx=<address>," head).
std::string failure_line(uint32_t status, const char *subject) {
    const std::string_view s = subject != nullptr ? subject : "";
    std::string line = "error: " + status_name(status) + " (" + hex32(status) + ") subject '" +
                       yfwhost::json::printable(s, kSubjectShown) + "'";
    if (s.size() > kSubjectShown) line += " (" + std::to_string(s.size()) + " bytes)";
    std::string_view reason = yfwhost::last_error_record();
    const std::string_view head = "ERR: YFW: ctx=";
    if (reason.substr(0, head.size()) == head && reason.find(',') != std::string_view::npos)
        reason.remove_prefix(reason.find(',') + 1);
    if (!reason.empty()) line += ": " + yfwhost::json::printable(reason, kReasonShown);
    return line;
}

enum class Mode { Edit, Filter, Read };

// A read through one exported read root: every top member of the document
// goes to it, in document order, whatever record names its tree.  Returns the
// first non-zero status.
uint32_t run_named_root(yfw_map_walker_fn root, const ocifmap::Decoded &doc, yfwhost::Session &session) {
    uint32_t status = 0;
    for (uint32_t i = 0; i < doc.count && status == 0; ++i) status = root(session.ctx(), &doc.tops[i], session.tree());
    return status;
}

// One run of the framework's host over one input file.
int run_request(const Library &lib, const Options &opt, Mode mode) {
    const std::string &file = opt.args[0];
    const uint32_t op_code = opt.op_code.value_or(mode == Mode::Edit ? YFW_MAP_OP_CODE_EDIT_KEYS : YFW_MAP_OP_CODE_GET);

    // --root: the read root by its exported name; a name the library does not export is a bad command line.
    yfw_map_walker_fn named_root = nullptr;
    if (!opt.root.empty()) {
        named_root = lib.sym<yfw_map_walker_fn>(opt.root.c_str());
        if (named_root == nullptr) {
            fprintf(stderr, "ocifmap: --root: %s does not export %s\n", lib.path.c_str(), opt.root.c_str());
            return kExitUsage;
        }
    }

    std::vector<Record> recs;
    if (!register_all(lib, recs)) return kExitMapping;
    auto init = lib.sym<InitFn>("yfw_ifmgr_init");
    auto cleanup = lib.sym<CleanupFn>("yfw_ifmgr_cleanup");
    if (init == nullptr || cleanup == nullptr) {
        fprintf(stderr, "ocifmap: %s does not export its start and stop hooks\n", lib.path.c_str());
        return kExitMapping;
    }

    // The published models: the decoder's schema of a request, the printer of
    // a published answer, the --validate checks.
    // Without them a read's answer is printed untyped and a request decoded
    // without its schema, after one warning line; --validate cannot go on.
    ocifmap::YangModels models;
    const ocifmap::ModelsFound found = ocifmap::find_models(opt.models);
    std::string models_err;
    const bool have_models = found.found() && models.load(models_err, found.dir);
    if (!have_models) {
        const std::string why = found.found() ? "published models not loaded: " + models_err : found.message;
        if (opt.validate) {
            fprintf(stderr, "ocifmap: %s\n", why.c_str());
            return kExitUsage;
        }
        fprintf(stderr, "ocifmap: warning: %s; %s\n", why.c_str(),
                mode == Mode::Read ? "the answer is printed untyped" : "the request is decoded without them");
    }

    // The records decide which top members a document may hold.
    ocifmap::DecodeOptions dopts;
    if (mode == Mode::Read) {
        dopts = ocifmap::native_options();
    } else {
        dopts = ocifmap::request_options(have_models ? &models.schema() : nullptr);
    }
    dopts.allowed_tops.clear();
    for (const Record &r : recs) {
        const std::string top = mode == Mode::Read ? ocifmap::qualified_top(r.reg.native_ns, r.reg.native_top)
                                                   : ocifmap::qualified_top(r.reg.published_ns, r.reg.published_top);
        if (!top.empty() && std::find(dopts.allowed_tops.begin(), dopts.allowed_tops.end(), top) == dopts.allowed_tops.end())
            dopts.allowed_tops.push_back(top);
    }
    if (named_root != nullptr)
        for (const char *top : kUnregisteredTops) dopts.allowed_tops.push_back(top);

    if (opt.max_members) dopts.max_members = *opt.max_members;

    ocifmap::Arena arena;
    ocifmap::Decoded doc;
    std::string message;
    if (!ocifmap::decode_file(file, dopts, arena, doc, message)) {
        fprintf(stderr, "ocifmap: %s\n", message.c_str());
        return kExitUsage;
    }

    // The device the stand-in answers for.
    if (!opt.device.empty() && !load_device(opt.device)) return kExitUsage;
    if (opt.router_type) yfwhost::set_router_type(*opt.router_type);

    // A request the models refuse is not mapped.
    if (opt.validate && mode != Mode::Read) {
        std::vector<std::string> problems;
        if (mode == Mode::Edit)
            models.validate(&doc.tops[0], ocifmap::DataType::EditContent, problems);
        else
            models.validate_filter(&doc.tops[0], problems);
        if (!problems.empty()) {
            for (const std::string &p : problems) fprintf(stderr, "%s\n", p.c_str());
            return kExitRefused;
        }
    }

    // Logging: the trace gate stays closed unless asked for; the error gate
    // is open, so that a failure can say why (the stand-in keeps the last
    // error record either way).
    yfwhost::set_gate(0, true);
    yfwhost::set_gate(3, opt.log);
    yfwhost::log_keep(opt.log);
    yfwhost::journal_enable(opt.journal);

    yfwhost::Session session(op_code);
    if (opt.log) yfwhost::set_lstrace(session.ctx(), true);
    yfwhost::journal_clear();

    ensure_sysdb_file();
    int rc = kExitOk;
    const uint32_t started = init();
    uint32_t status = 0;
    if (started != 0) {
        fprintf(stderr, "ocifmap: start hook yfw_ifmgr_init failed: %s (%s)\n", status_name(started).c_str(),
                hex32(started).c_str());
        rc = kExitMapping;
    } else {
        // Only the records the request concerns are asked (none when a root is named).
        const std::set<std::string> refused =
            named_root != nullptr ? std::set<std::string>()
                                  : ocifmap::refused_trees(recs, ocifmap::concerned(recs, doc, mode == Mode::Read));
        std::string refused_tree;
        if (named_root != nullptr) {
            status = run_named_root(named_root, doc, session);
        } else if (mode == Mode::Read) {
            std::vector<uint32_t> unserved;
            status = ocifmap::run_read_roots(recs, refused, doc, session, &unserved);
            for (uint32_t i : unserved)
                fprintf(stderr, "ocifmap: note: no read root serves top member \"%s\" (its tree is refused)\n",
                        doc.tops[i].tag);
        } else if (!ocifmap::run_edit_root(recs, refused, &doc.tops[0], session, status, refused_tree)) {
            fprintf(stderr, "ocifmap: the library refuses \"%s\" on this router type (capability callback of \"%s\")\n",
                    doc.tops[0].ns, refused_tree.c_str());
            rc = kExitMapping;
        }
        if (status != 0) {
            fprintf(stderr, "%s\n", failure_line(status, session.state()->error_subject).c_str());
            rc = kExitMapping;
        }
    }
    cleanup();

    // A read's answer the models refuse is not printed.
    std::vector<std::string> problems;
    if (rc == kExitOk && opt.validate && mode == Mode::Read) {
        models.validate(session.out_root(), ocifmap::DataType::GetReply, problems);
        if (!problems.empty()) rc = kExitRefused;
    }
    if (opt.journal && rc != kExitRefused) {
        for (const std::string &line : yfwhost::journal()) printf("%s\n", line.c_str());
    }
    if (!opt.journal && rc == kExitOk) {
        // Written as it is printed: time and memory in proportion to the answer.
        ocifmap::OutStream stream(stdout);
        if (mode == Mode::Read && have_models) {
            std::string err;
            std::vector<std::string> refused;
            if (!models.print(session.out_root(), stream, refused, err)) {
                fprintf(stderr, "ocifmap: cannot print the answer: %s\n", err.c_str());
                rc = kExitMapping;
            }
            for (const std::string &line : refused) fprintf(stderr, "%s\n", line.c_str());
        } else {
            ocifmap::print_plain(session.out_root(), stream);
        }
    }
    if (opt.log) {
        for (const std::string &rec : yfwhost::trace_records()) fprintf(stderr, "%s\n", rec.c_str());
        for (const std::string &rec : yfwhost::syslog_records()) fprintf(stderr, "syslog %s\n", rec.c_str());
    }
    for (const std::string &p : problems) fprintf(stderr, "%s\n", p.c_str());
    fflush(stdout);
    return rc;
}

int verb_edit(const Library &lib, const Options &opt) { return run_request(lib, opt, Mode::Edit); }
int verb_filter(const Library &lib, const Options &opt) { return run_request(lib, opt, Mode::Filter); }
int verb_read(const Library &lib, const Options &opt) { return run_request(lib, opt, Mode::Read); }

const Verb kVerbs[] = {
    {"hooks", "", "print the registration records, run the start hook, then the stop hook", verb_hooks, false},
    {"edit", "FILE", "a published edit -> the native output tree (default --op-code 1)", verb_edit, true},
    {"filter", "FILE", "a published read filter -> the native paths to fetch (default --op-code 10)", verb_filter,
     true},
    {"read", "FILE", "native data -> the published answer (default --op-code 10; --root NAME: through that root)",
     verb_read, true},
};

void usage(FILE *out) {
    fprintf(out, "usage: ocifmap [OPTIONS] VERB [ARGS]\n\n");
    fprintf(out, "verbs:\n");
    for (const Verb &v : kVerbs) fprintf(out, "  %-7s %-5s %s\n", v.name, v.args, v.help);
    fprintf(out,
            "\noptions (before or after the verb):\n"
            "  --lib PATH         the library to load (default %s)\n"
            "  --root NAME        read: hand every top member to the exported read root NAME instead of the\n"
            "                     registration records (also the top members of the unregistered subtrees)\n"
            "  --op-code N        the request's operation code: 0 get-config, 10 get, 1 edit with keys\n"
            "  --journal          print every call the library made into the stand-in instead of the tree\n"
            "  --log              open the trace gate and the trace buffer; print the records to stderr\n"
            "  --device FILE      load the stand-in's device (interfaces, sub-interfaces, ifindex) from JSON\n"
            "  --router-type N    the router type the platform reports\n"
            "  --max-members N    the most members one object of FILE may have (default 100000)\n"
            "  --validate         check the published document against the models before the mapping\n"
            "                     (edit: the request as edit-config content; filter: as a get filter)\n"
            "                     or before printing (read: the answer as a get reply); on a refusal\n"
            "                     print every refusal, no tree, and exit 3\n"
            "  --models DIR       the published models (default: the first that holds them of\n"
            "                     $OCIFMAP_MODELS, the build's OCIFMAP_MODELS_DIR, ../shared/models/openconfig\n"
            "                     beside the repository, models/openconfig below the build directory;\n"
            "                     here: %s)\n"
            "  --version          print the version and exit\n"
            "  -h, --help         print this text and exit\n"
            "\nFILE is RFC 7951 JSON.  Operations of an edit are RFC 7952 annotations holding\n"
            "{\"ietf-netconf:operation\": OP}: \"@\" inside a container or list entry, \"@name\" beside a\n"
            "leaf; OP is merge (op 0), replace (1), create (2), delete (3) or remove (4).\n"
            "\nexit status: 0 done, 1 the mapping failed, 2 bad command line or input, 3 refused by --validate\n",
            default_library().c_str(), ocifmap::describe(ocifmap::models_places()).c_str());
}

bool parse_u32(const std::string &text, uint32_t &out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    errno = 0;
    char *end = nullptr;
    const unsigned long long v = strtoull(text.c_str(), &end, 0);
    if (errno != 0 || end == nullptr || *end != '\0' || v > 0xffffffffull) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

// Parses the command line; returns -1 to go on, else the exit status.
int parse_args(int argc, char **argv, Options &opt, const Verb *&verb) {
    auto bad = [](const std::string &msg) {
        fprintf(stderr, "ocifmap: %s\n", msg.c_str());
        fprintf(stderr, "try 'ocifmap --help'\n");
        return kExitUsage;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string value;
        bool has_value = false;
        if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
            value = a.substr(a.find('=') + 1);
            a = a.substr(0, a.find('='));
            has_value = true;
        }
        auto take = [&](std::string &v) {
            if (has_value) {
                v = value;
                return true;
            }
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        if (a == "-h" || a == "--help") {
            usage(stdout);
            return kExitOk;
        }
        if (a == "--version") {
            printf("ocifmap %s\n", OCIFMAP_VERSION);
            return kExitOk;
        }
        if (a == "--lib" || a == "--models" || a == "--device" || a == "--op-code" || a == "--router-type" ||
            a == "--root" || a == "--max-members") {
            std::string v;
            if (!take(v)) return bad(a + " needs a value");
            if (a == "--lib") {
                opt.lib = v;
            } else if (a == "--models") {
                opt.models = v;
            } else if (a == "--device") {
                if (v.empty()) return bad("--device needs a file");
                opt.device = v;
            } else if (a == "--root") {
                if (!is_read_walker_name(v))
                    return bad("--root: '" + v + "' is not the name of a read-direction walker");
                opt.root = v;
            } else {
                uint32_t n = 0;
                if (!parse_u32(v, n)) return bad(a + ": '" + v + "' is not a number from 0 to 4294967295");
                (a == "--op-code" ? opt.op_code : a == "--router-type" ? opt.router_type : opt.max_members) = n;
            }
            continue;
        }
        if (has_value) return bad("option " + a + " takes no value");
        if (a == "--journal") {
            opt.journal = true;
        } else if (a == "--log") {
            opt.log = true;
        } else if (a == "--validate") {
            opt.validate = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return bad("unknown option '" + a + "'");
        } else if (verb == nullptr) {
            for (const Verb &v : kVerbs)
                if (a == v.name) verb = &v;
            if (verb == nullptr) return bad("unknown verb '" + a + "'");
        } else {
            opt.args.push_back(a);
        }
    }
    if (verb == nullptr) {
        usage(stderr);
        return kExitUsage;
    }
    if (verb->takes_file && opt.args.size() != 1)
        return bad(std::string(verb->name) + " takes one FILE" + (opt.args.empty() ? "" : " (got " + std::to_string(opt.args.size()) + ")"));
    if (!verb->takes_file && !opt.args.empty()) return bad(std::string(verb->name) + " takes no operand");
    if (!opt.root.empty() && verb->fn != verb_read) return bad("--root is an option of read");
    return -1;
}

}  // namespace

int main(int argc, char **argv) {
    Options opt;
    const Verb *verb = nullptr;
    const int parsed = parse_args(argc, argv, opt, verb);
    if (parsed >= 0) return parsed;

    Library lib;
    lib.path = opt.lib;
    // RTLD_GLOBAL: the library's undefined names resolve to the stand-in this program links.
    lib.handle = dlopen(opt.lib.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (lib.handle == nullptr) {
        fprintf(stderr, "ocifmap: cannot load %s: %s\n", opt.lib.c_str(), dlerror());
        return kExitMapping;
    }
    yfwhost::reset_all();
    const int rc = verb->fn(lib, opt);
    dlclose(lib.handle);
    return rc;
}
