/*
 * What the loading of the models reads of a YANG module's text, without
 * parsing it: its statements, as a keyword, an optional argument (quoted
 * strings joined by "+" are one) and ";" or a block, comments skipped.
 */
#ifndef OCIFMAP_YANG_TEXT_H
#define OCIFMAP_YANG_TEXT_H

#include <map>
#include <string>
#include <vector>

namespace ocifmap {

// What the loading needs of one module or submodule text.
struct ModuleText {
    std::string module;                           // the module (of a submodule: the one it belongs to)
    std::vector<std::string> dependencies;        // the arguments of its import and include statements
    std::map<std::string, std::string> prefixes;  // prefix -> module: its own and those of its imports
    std::vector<std::string> augments;            // the targets of its top-level augment statements
};

/* The facts above of a module's or submodule's text. */
ModuleText scan_module(const std::string &text);

}  // namespace ocifmap

#endif /* OCIFMAP_YANG_TEXT_H */
