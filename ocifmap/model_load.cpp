// Loading the published models into a libyang context (model_load.h).
#include "model_load.h"

#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <libyang/libyang.h>

#include "models.h"
#include "yang_values.h"

namespace ocifmap {

namespace {

/*
 * The module of the operation annotation of edit-config content.  libyang
 * gives a module of this name the NETCONF annotations ("operation" among
 * them) itself; the module only has to exist, with the feature they name.
 */
constexpr const char *kOperationModule =
    "module ietf-netconf {\n"
    "  yang-version 1.1;\n"
    "  namespace \"urn:ietf:params:xml:ns:netconf:base:1.0\";\n"
    "  prefix nc;\n"
    "  feature xpath;\n"
    "}\n";

/*
 * The records libyang keeps of a step that failed because a step below it
 * failed, whose own record comes first: the beginning and the end of each
 * message.
 */
constexpr std::pair<std::string_view, std::string_view> kFailedBelow[] = {
    {"Loading \"", "\" module failed."},
    {"Parsing module \"", "\" failed."},
    {"Parsing submodule", " failed."},
    {"Including \"", " failed."},
    {"Unable to create input handler", "."},
    {"Compilation of a deviated and/or refined node failed.", ""},
};

bool failed_below(std::string_view msg) {
    for (const auto &[head, tail] : kFailedBelow)
        if (msg.size() >= head.size() + tail.size() && msg.substr(0, head.size()) == head &&
            msg.substr(msg.size() - tail.size()) == tail)
            return true;
    return false;
}

/*
 * The module a record says libyang's search did not find ("Data model
 * "NAME" not found in local searchdirs."); empty for another record, or one
 * of a revision the import asks for.
 */
std::string_view not_found(std::string_view msg) {
    constexpr std::string_view head = "Data model \"", tail = "\" not found in local searchdirs.";
    if (msg.size() <= head.size() + tail.size() || msg.substr(0, head.size()) != head ||
        msg.substr(msg.size() - tail.size()) != tail)
        return {};
    const std::string_view name = msg.substr(head.size(), msg.size() - head.size() - tail.size());
    return name.find('@') == std::string_view::npos ? name : std::string_view();
}

/*
 * Whether a step of loading the models of dir failed for want of memory,
 * from every record libyang kept of it, rather than for a fault of the
 * modules' text: a record of memory that ran out (memory_recorded: LY_EMEM
 * or LY_EINT, or a system call's ENOMEM), a module its search did not find
 * that dir holds, or no record of a cause at all, only of steps that failed
 * because one below them did (libyang keeps no record it cannot allocate).
 */
bool ran_out(const ly_ctx *ctx, const std::string &dir) {
    if (memory_recorded(ctx)) return true;
    bool cause = false;
    for (const struct ly_err_item *e = ly_err_first(ctx); e != nullptr; e = e->next) {
        if (e->level != LY_LLERR || e->msg == nullptr) continue;
        const std::string_view msg = e->msg;
        const std::string_view missing = e->no == LY_ENOTFOUND ? not_found(msg) : std::string_view();
        if (!missing.empty() && !module_files({std::string(missing)}, dir).empty()) return true;
        cause = cause || !failed_below(msg);
    }
    return !cause;
}

/*
 * The context of a load that ran out of memory, kept to the end of the
 * process: libyang may not survive destroying it (its dictionary holds what
 * the failed step left half made).
 */
ly_ctx *g_spent = nullptr;

}  // namespace

ly_ctx *load_models(const std::string &dir, std::string &err) {
    ly_log_options(LY_LOSTORE_LAST);
    ly_ctx *ctx = nullptr;
    const LY_ERR made =
        ly_ctx_new(dir.c_str(), LY_CTX_DISABLE_SEARCHDIR_CWD | LY_CTX_REF_IMPLEMENTED | LY_CTX_EXPLICIT_COMPILE, &ctx);
    if (made != LY_SUCCESS) {
        throw_if_no_memory(made);
        err = "cannot create the YANG context for " + dir;
        return nullptr;
    }
    // Every record of the load is kept while it runs, to tell what a failure came of; none once it is loaded.
    uint32_t every_record = LY_LOSTORE;
    ly_temp_log_options(&every_record);
    struct Restore {
        ~Restore() { ly_temp_log_options(nullptr); }
    } restore;
    // A step that failed: memory that ran out ends the command; anything else destroys the context, err saying why.
    auto failed = [&ctx, &err, &dir](std::string what) -> ly_ctx * {
        if (ran_out(ctx, dir)) {
            g_spent = ctx;
            throw std::bad_alloc();
        }
        err = std::move(what) + last_error(ctx);
        ly_ctx_destroy(ctx);
        return nullptr;
    };
    const char *all[] = {"*", nullptr};
    for (const std::string &name : modules_to_load(dir)) {
        if (ly_ctx_load_module(ctx, name.c_str(), nullptr, all) == nullptr) {
            std::string what = "cannot load the module ";
            what.append(name).append(" from ").append(dir).append(": ");
            return failed(std::move(what));
        }
    }
    struct lys_module *opmod = nullptr;
    if (lys_parse_mem(ctx, kOperationModule, LYS_IN_YANG, &opmod) != LY_SUCCESS)
        return failed("cannot load the operation annotation: ");
    if (ly_ctx_compile(ctx) != LY_SUCCESS) return failed("cannot compile the modules of " + dir + ": ");
    ly_err_clean(ctx, nullptr);  // the warnings of the load
    return ctx;
}

ModuleTable context_modules(const ly_ctx *ctx) {
    std::vector<ModuleInfo> mods;
    auto named = [&mods](const char *name) -> ModuleInfo * {
        for (ModuleInfo &m : mods)
            if (std::strcmp(m.name, name) == 0) return &m;
        return nullptr;
    };
    uint32_t it = 0;
    for (const struct lys_module *m; (m = ly_ctx_get_module_iter(ctx, &it)) != nullptr;) {
        // Of two revisions of a module, the implemented one answers for its name.
        if (ModuleInfo *had = named(m->name)) {
            had->implemented = had->implemented || m->implemented != 0;
            continue;
        }
        mods.push_back(ModuleInfo{m->name, m->ns, true, m->implemented != 0});
    }
    for (const ModuleInfo &m : library_modules().all())
        if (!m.published && named(m.name) == nullptr) mods.push_back(m);
    return ModuleTable(std::move(mods));
}

}  // namespace ocifmap
