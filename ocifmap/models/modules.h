/*
 * The modules a document may name, by name and by namespace.
 *
 * The library's modules (library_modules()) are the ones its registration
 * records and handlers name (ocifmgr/namespaces.h): the native models, and
 * the published modules whose namespaces it compares.  They serve the
 * native documents, the printer of the native output tree and, without the
 * published models, the decoding of a published request.
 *
 * With the published models, the published side's modules are the ones
 * libyang's context holds after loading them (YangModels::modules()):
 * every module loaded, implemented or only imported, beside the library's
 * native modules.
 */
#ifndef OCIFMAP_MODULES_H
#define OCIFMAP_MODULES_H

#include <string_view>
#include <vector>

namespace ocifmap {

/* One module: its name and namespace text. */
struct ModuleInfo {
    const char *name;
    const char *ns;
    bool published;   /* a module of the published side (else a native one) */
    bool implemented; /* its nodes may stand in a document (else it only lends identities and types) */
};

class ModuleTable {
public:
    ModuleTable() = default;
    explicit ModuleTable(std::vector<ModuleInfo> modules) : modules_(std::move(modules)) {}

    /* The module of that name, or none. */
    const ModuleInfo *find(std::string_view name) const;
    /* The module of that namespace text, or none. */
    const ModuleInfo *find_by_ns(std::string_view ns) const;
    const std::vector<ModuleInfo> &all() const { return modules_; }
    void add(const ModuleInfo &m) { modules_.push_back(m); }

private:
    std::vector<ModuleInfo> modules_;
};

/* The library's modules (see above). */
const ModuleTable &library_modules();

/* library_modules().find(name), find_by_ns(ns) and all(). */
const ModuleInfo *find_module(std::string_view name);
const ModuleInfo *find_module_by_ns(std::string_view ns);
const std::vector<ModuleInfo> &known_modules();

}  // namespace ocifmap

#endif /* OCIFMAP_MODULES_H */
