/*
 * Reads a names list into records and checks them against a map of exported symbols. read_names
 * keeps the list's order and carries the last heading along as each record's section.
 * binding_problems takes those records with a symbol map and collects its findings as text instead
 * of stopping at the first, while walker_of works on one record and needs no symbols.
 */
#include "names_support.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace namestest {

std::vector<Listed> read_names(const std::string &path) {
    std::vector<Listed> out;
    std::ifstream f(path);
    std::string line, section;
    while (std::getline(f, line)) {
        if (line.empty()) continue;
        // "# leaf handlers" makes the section "leaf handlers"; a bare "#" clears it for the names
        // that follow.
        if (line[0] == '#') {
            section = line.size() > 2 ? line.substr(2) : "";
            continue;
        }
        std::istringstream words(line);
        Listed l;
        std::string binding;
        // A line with a name alone leaves the binding at '?' and the alias empty, since the
        // extractions after it fail without touching the record's defaults.
        words >> l.name >> binding >> l.alias;
        if (!binding.empty()) l.binding = binding[0];
        l.section = section;
        out.push_back(l);
    }
    return out;
}

std::string walker_of(const Listed &l, const std::string &prefix) {
    if (l.alias.empty()) return "";
    // With prefix "p_", the name "p_leaf_a_b" becomes "p_a_b": the infix goes, the prefix stays. A
    // name shorter than prefix and infix simply compares unequal.
    for (const char *infix : {"cont_", "list_", "leaf_"})
        if (l.name.compare(0, prefix.size() + std::strlen(infix), prefix + infix) == 0)
            return prefix + l.name.substr(prefix.size() + std::strlen(infix));
    const std::string suffix = "_parse_augments";
    if (l.alias == "body" && l.name.size() > suffix.size() &&
        l.name.compare(l.name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return l.name.substr(0, l.name.size() - suffix.size());
    return "";
}

std::vector<std::string> binding_problems(const std::vector<Listed> &listed,
                                          const std::map<std::string, symtest::DynSym> &syms,
                                          const std::string &prefix) {
    std::vector<std::string> out;
    for (const char *kind : {"container", "list", "leaf"}) {
        const std::string d = prefix + "duck_map_" + kind;
        auto it = syms.find(d);
        if (it == syms.end() || it->second.type != 'T') out.push_back(d + " is not exported as T");
    }
    for (const Listed &l : listed) {
        auto it = syms.find(l.name);
        if (it == syms.end()) {
            out.push_back(l.name + " is not exported");
            continue;
        }
        // A wrong binding does not end the checks of this name, so one name can give two lines;
        // only a name that is absent skips the rest.
        if (it->second.type != l.binding)
            out.push_back(l.name + " is exported as " + it->second.type + ", listed as " + l.binding);
        if (l.alias.empty()) continue;
        // An alias shows in the symbol table only as a second name at the same address, so the
        // target's address is what gets compared.
        const std::string target = l.alias == "body" ? "__" + l.name : prefix + "duck_map_" + l.alias;
        auto t = syms.find(target);
        if (t == syms.end())
            out.push_back(target + " (the target of " + l.name + ") is not exported");
        else if (t->second.addr != it->second.addr)
            out.push_back(l.name + " is not an alias of " + target);
    }
    return out;
}

}  // namespace namestest
