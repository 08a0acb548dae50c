// Loading the published models into a libyang context (model_load.h).
#include "model_load.h"

#include <cstring>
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
    // A step that failed: the context is destroyed; memory that ran out is said so, anything else by err.
    auto failed = [&ctx](LY_ERR r) {
        ly_ctx_destroy(ctx);
        throw_if_no_memory(r);
        return nullptr;
    };
    const char *all[] = {"*", nullptr};
    for (const std::string &name : modules_to_load(dir)) {
        if (ly_ctx_load_module(ctx, name.c_str(), nullptr, all) == nullptr) {
            const LY_ERR r = ly_errcode(ctx);
            err = "cannot load the module ";
            err += name;
            err += " from ";
            err += dir;
            err += ": ";
            err += last_error(ctx);
            return failed(r);
        }
    }
    struct lys_module *opmod = nullptr;
    if (const LY_ERR r = lys_parse_mem(ctx, kOperationModule, LYS_IN_YANG, &opmod); r != LY_SUCCESS) {
        err = "cannot load the operation annotation: " + last_error(ctx);
        return failed(r);
    }
    if (const LY_ERR r = ly_ctx_compile(ctx); r != LY_SUCCESS) {
        err = "cannot compile the modules of " + dir + ": " + last_error(ctx);
        return failed(r);
    }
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
