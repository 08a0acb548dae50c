// The hooks verb: the registration records, the start hook, the stop hook (cli.h).
#include <cstring>
#include <string>
#include <system_error>

#include "cli.h"
#include "ocifmgr/yfw_types.h"
#include "requests.h"
#include "yfwhost/host.h"
#include "yfwhost/json_reader.h"

namespace ocifmap::cli {

namespace {

using InitFn = uint32_t (*)();
using CleanupFn = void (*)();

// The exported name of a function of the library, or its address.
std::string function_name(const void *fn) {
    // A null pointer comes back as "-", so a hook left empty in a record still prints.
    if (fn == nullptr) return "-";
    Dl_info info;
    // dladdr also succeeds for an address inside or past a symbol and then gives the nearest one
    // below it. Without the test of dli_saddr, a function that is not exported would be shown
    // under its neighbour's name. The result is tested first because info is filled only on
    // success.
    if (dladdr(fn, &info) != 0 && info.dli_sname != nullptr && info.dli_saddr == fn) return info.dli_sname;
    char buf[32];
    (void)std::snprintf(buf, sizeof buf, "%p", fn);  // at most 18 characters
    return buf;
}

// Takes a function pointer of whatever signature, so that the callbacks of a record need no cast
// where they are printed.
template <typename F>
std::string function_name_of(F fn) {
    return function_name(reinterpret_cast<const void *>(fn));
}

// sym gives the address of each variable and the value is read here, on each call: the call after
// the start and the one after the stop can print different numbers for the same variable.
void print_connections(const Library &lib) {
    const auto *db = lib.sym<const uint64_t *>("yfw_intf_mgbl_connid");
    const auto *im = lib.sym<const uint64_t *>("yfw_ocifmgr_im_conn");
    auto text = [](const uint64_t *v) {
        if (v == nullptr) return std::string("(not exported)");
        char buf[32];
        (void)std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(*v));  // at most 18 characters
        return std::string(buf);
    };
    out("  system database   yfw_intf_mgbl_connid = %s\n", text(db).c_str());
    out("  interface manager yfw_ocifmgr_im_conn  = %s\n", text(im).c_str());
}

// The stand-in's journal lines of the service calls since the last call, indented (the system-log
// lines among them).
void print_service_calls() {
    for (const std::string &line : yfwhost::journal()) out("    %s\n", line.c_str());
    yfwhost::journal_clear();
}

// One registration record as its entry point fills it; false when the library does not export it.
bool print_record(const Library &lib, const char *name) {
    RegFn fn = lib.sym<RegFn>(name);
    if (fn == nullptr) {
        out("  %s: not exported\n", name);
        return false;
    }
    yfw_map_reg_info reg;
    // A field the entry point leaves alone reads as zero or null, which is what the test of
    // capability_cb below relies on.
    std::memset(&reg, 0, sizeof reg);
    fn(&reg);
    out("  %s\n", name);
    out("    tree       %s\n", reg.tree_name);
    out("    native     %s %s\n", yfwhost::ns_module(reg.native_ns).c_str(), reg.native_top);
    out("    published  %s %s\n", yfwhost::ns_module(reg.published_ns).c_str(), reg.published_top);
    out("    edit root  %s\n", function_name_of(reg.edit_root).c_str());
    out("    read root  %s\n", function_name_of(reg.read_root).c_str());
    out("    words      reserved=%u interface-configurations=%u\n", reg.reserved_word, reg.interface_config_word);
    if (reg.capability_cb != nullptr) out("    capability %s\n", function_name_of(reg.capability_cb).c_str());
    return true;
}

}  // namespace

// The refused path is added only when the status is YFW_IFMGR_ERR_NO_SYSDB and a refusal is on
// record. That record outlives a call, so the caller clears it before the start it wants
// explained.
std::string start_status(uint32_t status) {
    std::string text = status_name(status) + " (" + hex32(status) + ")";
    const yfwhost::AccessAnswer *refused = yfwhost::last_refused_access();
    if (status == YFW_IFMGR_ERR_NO_SYSDB && refused != nullptr)
        text += ": the system-database library " + yfwhost::json::printable(refused->path) + " is not readable (" +
                std::generic_category().message(refused->error) + ")";
    return text;
}

int verb_hooks(const Library &lib, const Options &) {
    set_out_what("the report of the hooks");
    set_doing("reporting the hooks", std::string(), stdout);
    int rc = kExitOk;
    out("library %s\n", lib.path.c_str());
    out("registration records\n");
    // A record that is not exported sets the exit code but does not end the loop, so the others
    // are still reported.
    for (const char *name : registration_names())
        if (!print_record(lib, name)) rc = kExitMapping;

    auto init = lib.sym<InitFn>("yfw_ifmgr_init");
    auto cleanup = lib.sym<CleanupFn>("yfw_ifmgr_cleanup");
    // Both hooks must be there before either runs: a start without its stop would leave the
    // library started.
    if (init == nullptr || cleanup == nullptr) {
        out("start and stop hooks: not exported\n");
        return kExitMapping;
    }

    // What the record calls above left behind is dropped, so that the lines and the refusal shown
    // next belong to the start alone.
    yfwhost::journal_clear();
    yfwhost::refused_access_clear();
    const uint32_t status = init();
    check_memory();
    if (status == 0)
        out("start: yfw_ifmgr_init = 0x0\n");
    else
        out("start: yfw_ifmgr_init = 0x%x %s\n", status, start_status(status).c_str());
    print_service_calls();
    print_connections(lib);
    // A failed start does not return here: the stop hook still runs and is reported, and rc
    // carries the failure to the end.
    if (status != 0) rc = kExitMapping;

    cleanup();
    check_memory();
    out("stop: yfw_ifmgr_cleanup\n");
    print_service_calls();
    print_connections(lib);
    return rc;
}

}  // namespace ocifmap::cli
