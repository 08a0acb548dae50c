// ocifmap: loads libocifmgr.so into the platform stand-in and shows what it
// does.  Each verb is one function of the verb table below.
//
//   ocifmap [--lib PATH] hooks    registration records, start and stop hooks
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "ocifmgr/yfw_types.h"
#include "yfwhost/host.h"

namespace {

// The library as loaded: its handle and the symbols the verbs look up.
struct Library {
    std::string path;
    // Set by main before a verb runs and closed after it returns, so pointers obtained through sym
    // are good only within the verb.
    void *handle = nullptr;

    // T is the full pointer type: a function pointer for a function, a pointer to the variable's
    // type for data, since dlsym answers the variable's address. The result is null when the
    // library does not export the name, so callers test it before use.
    template <typename T>
    T sym(const char *name) const {
        return reinterpret_cast<T>(dlsym(handle, name));
    }
};

// What the command line gave; lib keeps the built-in default unless --lib replaces it.
struct Options {
    std::string lib = OCIFMAP_DEFAULT_LIB;
    std::vector<std::string> args;  // after the verb
};

using VerbFn = int (*)(const Library &, const Options &);

// One row of the verb table. The value fn returns becomes the exit status of the program.
struct Verb {
    const char *name;
    const char *args;
    const char *help;
    VerbFn fn;
};

using RegFn = void (*)(yfw_map_reg_info *);
using InitFn = uint32_t (*)();
using CleanupFn = void (*)();

// Looked up by name at run time, so a library lacking one of them still loads and the missing name
// is reported in the listing.
const char *const kRegistrations[] = {
    "yfw_map_reg_ocifmgr_conf",
    "yfw_map_reg_ocifmgr_oper",
    "yfw_map_reg_ocifmgr_infrastats_oper",
    "yfw_map_reg_ocifmgr_bundle_oper",
    "yfw_map_reg_ocifmgr_bundleinformation_oper",
    "yfw_map_reg_ocifmgr_lacpbundles_conf",
    "yfw_map_reg_ocifmgr_lacpbundles_oper",
    "yfw_map_reg_ocifmgr_lacpbundles_global_conf",
};

// The exported name of a function of the library, or its address.
std::string function_name(const void *fn) {
    if (fn == nullptr) return "-";
    Dl_info info;
    // dladdr answers the nearest symbol at or below the address. Without the comparison with
    // dli_saddr, a function that is not exported would be shown under the name of a neighbour.
    if (dladdr(fn, &info) != 0 && info.dli_sname != nullptr && info.dli_saddr == fn) return info.dli_sname;
    char buf[32];
    snprintf(buf, sizeof buf, "%p", fn);
    return buf;
}

void print_connections(const Library &lib) {
    // These are the addresses of the library's variables. The text helper reads through them on
    // each call, so the output after start and after stop shows the values of that moment.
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
        // Works on a copy, because line breaks inside a record are turned into spaces to keep one
        // output line per record.
        std::string one = line;
        for (char &c : one)
            if (c == '\n') c = ' ';
        printf("    syslog %s\n", one.c_str());
    }
    // Emptied after printing, so the next call lists only what was journalled since.
    yfwhost::journal_clear();
}

// Returns 0 only when every registration function and both hooks are exported and the start hook
// answers 0. A missing registration is noted and the loop goes on; a missing hook ends the verb.
int verb_hooks(const Library &lib, const Options &) {
    int rc = 0;

    printf("library %s\n", lib.path.c_str());
    printf("registration records\n");
    for (const char *name : kRegistrations) {
        RegFn fn = lib.sym<RegFn>(name);
        if (fn == nullptr) {
            printf("  %s: not exported\n", name);
            rc = 1;
            continue;
        }
        yfw_map_reg_info reg;
        // Fields that the registration function leaves alone must read as null or 0; the test of
        // capability_cb below depends on it.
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
    // Both hooks are required before either runs, so the start hook is not called when there is no
    // stop hook to undo it.
    if (init == nullptr || cleanup == nullptr) {
        printf("start and stop hooks: not exported\n");
        return 1;
    }

    // Drops what was journalled earlier, so the lines printed next belong to the start hook.
    yfwhost::journal_clear();
    const uint32_t status = init();
    printf("start: yfw_ifmgr_init = 0x%x\n", status);
    print_service_calls();
    print_connections(lib);
    // A failed start only sets the exit status; the stop hook is still run and shown.
    if (status != 0) rc = 1;

    cleanup();
    printf("stop: yfw_ifmgr_cleanup\n");
    print_service_calls();
    print_connections(lib);
    return rc;
}

// A new verb needs its function and a row here; main finds it by name and usage lists it.
const Verb kVerbs[] = {
    {"hooks", "", "print the registration records, run the start hook, then the stop hook", verb_hooks},
};

void usage(FILE *out) {
    fprintf(out, "usage: ocifmap [--lib PATH] VERB [ARGS]\n\n");
    fprintf(out, "  --lib PATH   the library to load (default %s)\n\n", OCIFMAP_DEFAULT_LIB);
    fprintf(out, "verbs:\n");
    for (const Verb &v : kVerbs) fprintf(out, "  %-8s %-12s %s\n", v.name, v.args, v.help);
}

}  // namespace

// Exit status 2 means a wrong command line, 1 a library that cannot be loaded; otherwise it is the
// verb's own result.
int main(int argc, char **argv) {
    Options opt;
    const Verb *verb = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Once the verb is known, everything after it is the verb's, even a word like --lib. The
        // library option therefore has to come first.
        if (verb != nullptr) {
            opt.args.push_back(a);
        } else if (a == "--lib") {
            if (++i >= argc) {
                usage(stderr);
                return 2;
            }
            opt.lib = argv[i];
        } else if (a.rfind("--lib=", 0) == 0) {
            // 6 is the length of "--lib=", so "--lib=/tmp/a.so" leaves "/tmp/a.so".
            opt.lib = a.substr(6);
        } else if (a == "-h" || a == "--help") {
            usage(stdout);
            return 0;
        } else {
            for (const Verb &v : kVerbs)
                if (a == v.name) verb = &v;
            if (verb == nullptr) {
                fprintf(stderr, "ocifmap: unknown verb '%s'\n", a.c_str());
                usage(stderr);
                return 2;
            }
        }
    }
    if (verb == nullptr) {
        usage(stderr);
        return 2;
    }

    Library lib;
    lib.path = opt.lib;
    // RTLD_GLOBAL: the library's undefined names resolve to the stand-in this program links.
    lib.handle = dlopen(opt.lib.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (lib.handle == nullptr) {
        fprintf(stderr, "ocifmap: cannot load %s: %s\n", opt.lib.c_str(), dlerror());
        return 1;
    }
    // Comes after dlopen, whose load-time constructors have run by then, and before the verb makes
    // its calls.
    yfwhost::reset_all();
    const int rc = verb->fn(lib, opt);
    dlclose(lib.handle);
    return rc;
}
