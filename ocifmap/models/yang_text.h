/*
 * What the loading of the models reads of a YANG module's text, without
 * parsing it: its statements, as a keyword, an optional argument (quoted
 * strings joined by "+" are one) and ";" or a block, comments skipped.
 */
#ifndef OCIFMAP_YANG_TEXT_H
#define OCIFMAP_YANG_TEXT_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace ocifmap {

// A module or submodule a text imports or includes, and the revision it asks for (empty: the latest).
struct ModuleDependency {
    std::string name;
    std::string revision;  // the argument of the statement's revision-date
    bool include = false;  // an include statement (else an import)
    size_t begin = 0;      // the statement's bytes in the text: from its keyword
    size_t end = 0;        // to just after its ";" or its block's "}"
    bool operator==(const ModuleDependency &o) const { return name == o.name && revision == o.revision; }
};

// What the loading needs of one module or submodule text.
struct ModuleText {
    std::string module;    // the module (of a submodule: the one it belongs to)
    std::string revision;  // its latest revision: the greatest argument of its revision statements
    std::vector<ModuleDependency> dependencies;   // its import and include statements
    std::map<std::string, std::string> prefixes;  // prefix -> module: its own and those of its imports
    std::vector<std::string> augments;            // the targets of its top-level augment statements
};

/* The facts above of a module's or submodule's text. */
ModuleText scan_module(const std::string &text);

}  // namespace ocifmap

#endif /* OCIFMAP_YANG_TEXT_H */
