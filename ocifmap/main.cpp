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
// FILE "-" is standard input; "--" ends the options.  Exit status: 0 done;
// 1 the mapping (or the start hook, or loading the library) failed, or
// memory ran out; 2 a bad command line or a bad input file; 3 --validate
// found something the published models refuse; 4 the request succeeded and
// an output it asked for could not be written (a failed request keeps its
// status).
#include <string.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli.h"
#include "help_text.h"
#include "models.h"
#include "settings.h"
#include "yfwhost/host.h"
#include "yfwhost/printable.h"

// The library loaded without --lib (cli.h): in the build tree the one built beside the command (named by the
// build tree's file, models.h) where it counts, else none; elsewhere the one installed with it
// (OCIFMAP_INSTALLED_LIB, relative to the command's directory or absolute).  A relative one needs the command's
// own place; where that cannot be told, there is no default rather than a path that the working directory would
// decide.
const ocifmap::cli::DefaultLibrary &ocifmap::cli::default_library() {
    static const DefaultLibrary lib = [] {
        const ocifmap::BuildTree &tree = ocifmap::build_tree();
        if (!tree.build.empty()) return DefaultLibrary{tree.library, tree.library_refused};
        const std::filesystem::path installed(OCIFMAP_INSTALLED_LIB);
        if (installed.is_absolute()) return DefaultLibrary{installed.lexically_normal().string(), ""};
        const ocifmap::Self self = ocifmap::own_path();
        if (self.path.empty()) return DefaultLibrary{"", "the command cannot tell where it lies (" + self.why + ")"};
        return DefaultLibrary{(std::filesystem::path(self.path).parent_path() / installed).lexically_normal().string(),
                              ""};
    }();
    return lib;
}

namespace {

using namespace ocifmap::cli;

using VerbFn = int (*)(const Library &, const Options &);

// The verbs as a set, for the options each takes.
enum VerbSet : unsigned { kHooks = 1, kEdit = 2, kFilter = 4, kRead = 8, kRequests = kEdit | kFilter | kRead };

// A verb: its name, its function, whether it takes FILE and its bit of a VerbSet (what it does is said in the help
// text).
struct Verb {
    const char *name;
    VerbFn fn;
    bool takes_file;
    unsigned bit;
};

// The options that serve only some verbs, and the words that name those verbs: given to another verb, an option
// would be taken without effect (hooks loads no models, no device and no FILE, and prints its own journal).
struct OptionOf {
    const char *option;
    unsigned verbs;
    const char *named;
};
constexpr OptionOf kOptionsOf[] = {
    {"--root", kRead, "read"},
    {"--window", kRead, "read"},
    {"--models", kRequests, "edit, filter and read"},
    {"--no-models", kRequests, "edit, filter and read"},
    {"--device", kRequests, "edit, filter and read"},
    {"--op-code", kRequests, "edit, filter and read"},
    {"--router-type", kRequests, "edit, filter and read"},
    {"--journal", kRequests, "edit, filter and read"},
    {"--log", kRequests, "edit, filter and read"},
    {"--validate", kRequests, "edit, filter and read"},
    {"--max-members", kRequests, "edit, filter and read"},
    {"--max-bytes", kRequests, "edit, filter and read"},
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

int verb_edit(const Library &lib, const Options &opt) { return run_request(lib, opt, Mode::Edit); }
int verb_filter(const Library &lib, const Options &opt) { return run_request(lib, opt, Mode::Filter); }
int verb_read(const Library &lib, const Options &opt) { return run_request(lib, opt, Mode::Read); }

const Verb kVerbs[] = {
    {"hooks", verb_hooks, false, kHooks},
    {"edit", verb_edit, true, kEdit},
    {"filter", verb_filter, true, kFilter},
    {"read", verb_read, true, kRead},
};

// The default of an option as the help text states it: the number after "default " on the option's line or
// the lines that continue it; 0 when it states none.
constexpr uint64_t stated_default(std::string_view help, std::string_view option) {
    size_t at = help.find(option);
    while (at != std::string_view::npos && (at < 3 || help.substr(at - 3, 3) != "\n  ")) at = help.find(option, at + 1);
    if (at == std::string_view::npos) return 0;
    const size_t next = help.find("\n  -", at);
    size_t d = help.find("default ", at);
    while (d != std::string_view::npos && d + 8 < help.size() && (help[d + 8] < '0' || help[d + 8] > '9'))
        d = help.find("default ", d + 1);
    if (d == std::string_view::npos || d > next) return 0;
    uint64_t v = 0;
    for (size_t i = d + 8; i < help.size() && help[i] >= '0' && help[i] <= '9'; ++i) v = v * 10 + (help[i] - '0');
    return v;
}
// The help text says the defaults the command has.
static_assert(stated_default(kHelpText, "--window") == kDefaultWindow);
static_assert(stated_default(kHelpText, "--max-bytes") == ocifmap::kDefaultMaxBytes);
static_assert(stated_default(kHelpText, "--max-members") == ocifmap::DecodeOptions{}.max_members);

// The help text (ocifmap/help.txt, also the man page's) with the run-time values: the library loaded by default
// and the places of the published models.
std::string usage() {
    std::string u(kHelpText);
    std::string places = "$OCIFMAP_MODELS";
    for (const ocifmap::ModelsPlace &p : ocifmap::models_places())
        if (p.what != "OCIFMAP_MODELS") places += ",\n                     " + p.dir;
    const DefaultLibrary &lib = default_library();
    const std::string library = lib.path.empty() ? "none: " + lib.why : lib.path;
    // Each token is looked for in the help text itself, never in a value put in: a directory named "{models}"
    // stays as it is.
    const std::pair<std::string_view, const std::string *> tokens[] = {{"{library}", &library}, {"{models}", &places}};
    std::string out;
    size_t from = 0;
    for (;;) {
        size_t at = std::string::npos;
        const std::pair<std::string_view, const std::string *> *hit = nullptr;
        for (const auto &t : tokens) {
            const size_t found = u.find(t.first, from);
            if (found < at) at = found, hit = &t;
        }
        if (hit == nullptr) break;
        out.append(u, from, at - from).append(*hit->second);
        from = at + hit->first.size();
    }
    return out.append(u, from);
}

// A decimal number of at most `most`: digits only, without sign, blank or leading zero (which other tools read as
// octal: "010" is refused, not taken as 8 or 10).
bool parse_number(const std::string &text, uint64_t most, uint64_t &out) {
    if (text.empty() || (text[0] == '0' && text.size() > 1)) return false;
    uint64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<uint64_t>(c - '0');
        if (v > (most - digit) / 10) return false;
        v = v * 10 + digit;
    }
    out = v;
    return true;
}

// What the command line gave (an option, a verb, a value) is said escaped: one line whatever it holds.
int bad(const std::string &msg) {
    err("ocifmap: %s\n", yfwhost::json::printable(msg).c_str());
    err("try 'ocifmap --help'\n");
    return kExitUsage;
}

// The value of an option that takes one; -1 to go on, else the exit status.
int take_value(const std::string &a, const std::string &v, Options &opt) {
    if (a == "--lib") {
        if (v.empty()) return bad("--lib needs a file");
        // A file, as every operand names one: "x.so" is the working directory's, not a name dlopen searches for.
        opt.lib = v.find('/') == std::string::npos ? "./" + v : v;
    } else if (a == "--models") {
        opt.models = v;
    } else if (a == "--device") {
        if (v.empty()) return bad("--device needs a file");
        opt.device = v;
    } else if (a == "--root") {
        if (!is_read_walker_name(v)) return bad("--root: '" + v + "' is not the name of a read-direction walker");
        opt.root = v;
    } else if (a == "--max-bytes") {
        uint64_t n = 0;
        if (!parse_number(v, UINT64_MAX, n) || n == 0)
            return bad(a + ": '" + v + "' is not a decimal number from 1 to " + std::to_string(UINT64_MAX));
        opt.max_bytes = n;
    } else {
        uint64_t n = 0;
        if (!parse_number(v, UINT32_MAX, n))
            return bad(a + ": '" + v + "' is not a decimal number from 0 to " + std::to_string(UINT32_MAX));
        (a == "--op-code"       ? opt.op_code
         : a == "--router-type" ? opt.router_type
         : a == "--window"      ? opt.window
                                : opt.max_members) = static_cast<uint32_t>(n);
    }
    return -1;
}

bool takes_value(const std::string &a) {
    for (const char *o : {"--lib", "--models", "--device", "--op-code", "--router-type", "--root", "--max-members",
                          "--max-bytes", "--window"})
        if (a == o) return true;
    return false;
}

// One word of the command line that is no option: the verb, then its operands.
int operand(const std::string &a, const Verb *&verb, Options &opt) {
    if (verb != nullptr) {
        opt.args.push_back(a);
        return -1;
    }
    for (const Verb &v : kVerbs)
        if (a == v.name) verb = &v;
    return verb == nullptr ? bad("unknown verb '" + a + "'") : -1;
}

// Parses the command line; returns -1 to go on, else the exit status.
int parse_args(int argc, char **argv, Options &opt, const Verb *&verb) {
    bool options_end = false;
    std::vector<std::string> given;  // the options given, in order
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (options_end || a == "-" || a.empty() || a[0] != '-') {
            if (const int rc = operand(a, verb, opt); rc >= 0) return rc;
            continue;
        }
        if (a == "--") {
            options_end = true;
            continue;
        }
        std::string value;
        const bool has_value = a.rfind("--", 0) == 0 && a.find('=') != std::string::npos;
        if (has_value) {
            value = a.substr(a.find('=') + 1);
            a = a.substr(0, a.find('='));
        }
        if (has_value && (a == "--help" || a == "--version")) return bad("option " + a + " takes no value");
        if (a == "-h" || a == "--help") {
            set_out_what("the help");
            out("%s", usage().c_str());
            return kExitOk;
        }
        if (a == "--version") {
            set_out_what("the version");
            out("ocifmap %s\n", OCIFMAP_VERSION);
            return kExitOk;
        }
        given.push_back(a);
        if (takes_value(a)) {
            if (!has_value && i + 1 >= argc) return bad(a + " needs a value");
            if (const int rc = take_value(a, has_value ? value : argv[++i], opt); rc >= 0) return rc;
            continue;
        }
        if (has_value) return bad("option " + a + " takes no value");
        if (a == "--journal")
            opt.journal = true;
        else if (a == "--log")
            opt.log = true;
        else if (a == "--validate")
            opt.validate = true;
        else if (a == "--sysdb-missing")
            opt.sysdb_missing = true;
        else if (a == "--no-models")
            opt.no_models = true;
        else
            return bad("unknown option '" + a + "'");
    }
    if (verb == nullptr) {
        err("%s", usage().c_str());
        return kExitUsage;
    }
    if (verb->takes_file && opt.args.size() != 1)
        return bad(std::string(verb->name) + " takes one FILE" +
                   (opt.args.empty() ? "" : " (got " + std::to_string(opt.args.size()) + ")"));
    if (!verb->takes_file && !opt.args.empty()) return bad(std::string(verb->name) + " takes no operand");
    for (const std::string &a : given)
        for (const OptionOf &o : kOptionsOf)
            if (a == o.option && (o.verbs & verb->bit) == 0) return bad(a + " is an option of " + o.named);
    if (opt.no_models && !opt.models.empty()) return bad("--models and --no-models exclude each other");
    if (opt.no_models && opt.validate) return bad("--validate needs the published models (not --no-models)");
    if (opt.log) set_err_what("the log");
    return -1;
}

int run(int argc, char **argv) {
    Options opt;
    const Verb *verb = nullptr;
    const int parsed = parse_args(argc, argv, opt, verb);
    if (parsed >= 0) return parsed;

    if (opt.lib.empty()) {
        const DefaultLibrary &d = default_library();
        if (d.path.empty()) {
            err("ocifmap: no library to load by default: %s; give --lib PATH\n",
                yfwhost::json::printable(d.why).c_str());
            return kExitMapping;
        }
        opt.lib = d.path;
    }
    set_doing("loading", opt.lib);
    Library lib;
    lib.path = opt.lib;
    // RTLD_GLOBAL: the library's undefined names resolve to the stand-in this program links.
    lib.handle = dlopen(opt.lib.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (lib.handle == nullptr) {
        err("ocifmap: cannot load %s: %s\n", yfwhost::json::printable(opt.lib).c_str(),
            yfwhost::json::printable(dlerror()).c_str());
        return kExitMapping;
    }
    yfwhost::reset_all();
    if (opt.sysdb_missing) yfwhost::set_sysdb_library_present(false);
    const int rc = verb->fn(lib, opt);
    dlclose(lib.handle);
    return rc;
}

// The handler std::terminate called before on_terminate took its place: the C++ runtime's, which says what was
// thrown ("terminate called after throwing an instance of ...") and aborts.
std::terminate_handler g_runtime_terminate = nullptr;

// Memory that ran out where a function that may not throw let std::bad_alloc through (the C++ runtime's walk of a
// directory is such a one) ends the command as it ends it anywhere else: the one line, exit 1.  Anything else that
// ends it so ends it as before, by the runtime's handler.
[[noreturn]] void on_terminate() {
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_alloc &) {
            _exit(finish_output(out_of_memory()));
        } catch (...) {}
    }
    if (g_runtime_terminate != nullptr) g_runtime_terminate();
    std::abort();
}

}  // namespace

int main(int argc, char **argv) {
    g_runtime_terminate = std::set_terminate(on_terminate);
    start_output();
    int rc = kExitMapping;
    try {
        rc = run(argc, argv);
    } catch (const std::bad_alloc &) {
        rc = out_of_memory();  // one line; what was printed before stays as it stands
    }
    return finish_output(rc);
}
