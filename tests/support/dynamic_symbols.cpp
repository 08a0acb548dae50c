/*
 * Runs nm on a shared library, parses what it prints into a map by name, and holds hand-written
 * name lists and generated headers against that map. listed_names() reads a list without the model
 * prefix; full_name() puts the prefix back wherever a listed name is looked up among the symbols.
 * The checks use EXPECT and ADD_FAILURE rather than ASSERT, so one run reports every mismatch in a
 * list. The header side works the other way round: declared_names() takes the prefix off, so its
 * keys have the same form as the names in a list.
 */
#include "dynamic_symbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace symtest {

std::map<std::string, DynSym> dynamic_symbols(const std::string &library) {
    std::map<std::string, DynSym> out;
    const std::string cmd = "nm -D --defined-only '" + library + "' 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char line[4096];
    while (fgets(line, sizeof line, p)) {
        // The widths in the sscanf format are one less than the buffers, which leaves room for the
        // terminating zero. A line that does not give all three fields is skipped.
        char addr[64], type[8], name[3000];
        if (sscanf(line, "%63s %7s %2999s", addr, type, name) == 3) out[name] = DynSym{type[0], addr};
    }
    // The exit status is not looked at: an nm that fails gives no lines to parse, and the caller
    // sees an empty map.
    pclose(p);
    return out;
}

std::map<std::string, char> symbol_types(const std::string &library) {
    std::map<std::string, char> out;
    for (const auto &[name, sym] : dynamic_symbols(library)) out[name] = sym.type;
    return out;
}

std::vector<Listed> listed_names(const std::string &file) {
    std::vector<Listed> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream w(line);
        Listed l;
        // Fields missing at the end of the line stay empty. expect_listed() relies on this: an
        // empty target means there is no alias to check.
        w >> l.name >> l.binding >> l.target;
        out.push_back(l);
    }
    return out;
}

std::string full_name(const std::string &prefix, const std::string &name) {
    // The prefix goes behind a leading "__", not in front of it: with prefix "p_", "cont_x"
    // becomes "p_cont_x" and "__cont_x" becomes "__p_cont_x".
    return name.rfind("__", 0) == 0 ? "__" + prefix + name.substr(2) : prefix + name;
}

void expect_listed(const std::map<std::string, DynSym> &syms, const std::vector<Listed> &list,
                   const std::string &prefix) {
    std::set<std::string> names;
    for (const Listed &l : list) {
        const std::string n = full_name(prefix, l.name);
        // The insert comes before the lookup, so a repeated name is reported even when it is not
        // exported.
        EXPECT_TRUE(names.insert(n).second) << n << " listed twice";
        auto it = syms.find(n);
        if (it == syms.end()) {
            ADD_FAILURE() << n << " is not exported";
            continue;
        }
        EXPECT_EQ(l.binding[0], it->second.type) << n;
        if (l.target.empty()) continue;
        auto t = syms.find(full_name(prefix, l.target));
        if (t == syms.end()) {
            ADD_FAILURE() << full_name(prefix, l.target) << ", the body of " << n << ", is not exported";
            continue;
        }
        EXPECT_EQ('T', t->second.type) << full_name(prefix, l.target);
        // Addresses are compared as the text nm printed, which is enough because both come from
        // the same nm run.
        EXPECT_EQ(t->second.addr, it->second.addr) << n << " is no alias of " << full_name(prefix, l.target);
    }
}

// The order of the tests matters: bodies and when functions are ruled out first, then the hook
// suffix is tried, then the kind infixes. "lvla_x_parse_augments" and "cont_lvla_x" both give
// "lvla_x"; a name that is nothing but the suffix gives "".
std::string walker_of(const std::string &name) {
    static const std::string kHook = "_parse_augments", kWhen = "_handle_when";
    auto ends = [&](const std::string &tail) {
        return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (name.rfind("__", 0) == 0 || ends(kWhen)) return "";
    if (ends(kHook)) return name.substr(0, name.size() - kHook.size());
    for (const char *kind : {"cont_", "list_", "leaf_"})
        if (name.rfind(kind, 0) == 0) return name.substr(5);
    return "";
}

std::map<std::string, size_t> count_listed(const std::vector<Listed> &list) {
    static const std::string kHook = "_parse_augments";
    auto is_hook = [&](const std::string &n) {
        return n.size() > kHook.size() && n.compare(n.size() - kHook.size(), kHook.size(), kHook) == 0;
    };
    std::map<std::string, size_t> per;
    for (const Listed &l : list) {
        if (l.name.rfind("__", 0) == 0) {
            EXPECT_EQ("T", l.binding) << l.name;
            ++per[is_hook(l.name) ? "hook body" : "generated body"];
            continue;
        }
        EXPECT_EQ("W", l.binding) << l.name;
        if (l.target.rfind("__", 0) == 0) {
            EXPECT_EQ("__" + l.name, l.target);
            ++per[is_hook(l.name) ? "hook" : "generated"];
        } else {
            // Compares the kind words: "leaf_..." bound to "duck_map_leaf" has "leaf" at offset 9
            // of the target. A plain name needs a target of at least nine characters here, since
            // substr throws when it starts past the end.
            EXPECT_EQ(l.name.substr(0, 4), l.target.substr(9, 4)) << l.name << " bound to " << l.target;
            ++per[l.target];
        }
    }
    return per;
}

size_t expect_walkers_hidden(const std::map<std::string, DynSym> &syms, const std::vector<Listed> &list,
                             const std::string &prefix) {
    // A set, because a walker's handler and its augments hook can both be listed and must count as
    // one walker.
    std::set<std::string> walkers;
    for (const Listed &l : list) {
        const std::string w = walker_of(l.name);
        if (w.empty()) continue;
        walkers.insert(w);
        EXPECT_EQ(0u, syms.count(prefix + w)) << prefix + w << " is exported";
    }
    return walkers.size();
}

namespace {

// Expects the name without the model prefix. With the word "bundle", "cont_lvla_bundle_x" matches:
// "cont_" is dropped, p stops at 4 behind the letter, and "_bundle" is followed by "_".
// "lvla_bundles" does not match, as an "s" follows the word.
bool of_the_subtrees(std::string name, const std::vector<std::string> &words) {
    if (name.rfind("__", 0) == 0) name = name.substr(2);
    for (const char *infix : {"cont_", "list_", "leaf_"})
        if (name.rfind(infix, 0) == 0) name = name.substr(std::string(infix).size());
    if (name.rfind("lvl", 0) != 0) return false;
    size_t p = 3;
    while (p < name.size() && name[p] >= 'a' && name[p] <= 'z') ++p;
    for (const std::string &w : words) {
        const std::string word = "_" + w;
        if (name.compare(p, word.size(), word) == 0 && (p + word.size() == name.size() || name[p + word.size()] == '_'))
            return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> generated_headers(const std::string &schema_dir, const std::string &gen_dir,
                                           const std::string &direction) {
    std::vector<std::string> out;
    const std::string ext = ".schema";
    for (const auto &e : std::filesystem::directory_iterator(schema_dir)) {
        std::string base = e.path().filename().string();
        if (!ends_with(base, ext)) continue;
        base.resize(base.size() - ext.size());
        // Has to run before the loop below, which turns the dot in front of the direction into
        // "_": "a-b.read.schema" is matched as "a-b.read" and ends up as "a_b_read.h".
        if (!direction.empty() && !ends_with(base, "." + direction)) continue;
        for (char &c : base)
            if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
        out.push_back(gen_dir + "/ocifmgr/" + base + ".h");
    }
    // A directory iterator gives its entries in no fixed order; sorting makes the result
    // repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::map<std::string, bool> declared_names(const std::string &header, const std::string &prefix,
                                           const std::vector<std::string> &words) {
    std::map<std::string, bool> out;
    std::ifstream in(header);
    for (std::string line; std::getline(in, line);) {
        if (line.find("visibility(\"") == std::string::npos) continue;
        const size_t fn = line.find("uint32_t ");
        // The search for the parenthesis starts at the return type, so those of a visibility
        // attribute in front of it are not taken. Attribute, type, name and "(" must share one
        // line for a declaration to be seen.
        const size_t paren = line.find('(', fn);
        if (fn == std::string::npos || paren == std::string::npos) continue;
        std::string name = line.substr(fn + 9, paren - fn - 9);
        const bool underscores = name.rfind("__", 0) == 0;
        if (name.compare(underscores ? 2 : 0, prefix.size(), prefix) != 0) continue;
        name = (underscores ? "__" : "") + name.substr((underscores ? 2 : 0) + prefix.size());
        if (of_the_subtrees(name, words)) out[name] = line.find("visibility(\"default\")") != std::string::npos;
    }
    return out;
}

}  // namespace symtest
