// The dynamic symbol table of a shared library, as nm -D prints it, and the
// lists of exported names that tests hold against it.
#ifndef OCIFMGR_TESTS_DYNAMIC_SYMBOLS_H
#define OCIFMGR_TESTS_DYNAMIC_SYMBOLS_H

#include <map>
#include <string>
#include <vector>

#ifndef OCIFMGR_LIBRARY
#define OCIFMGR_LIBRARY OCIFMGR_BINARY_DIR "/libocifmgr.so"
#endif

namespace symtest {

struct DynSym {
    char type;         // T text, W weak, D data, B bss, ...
    std::string addr;  // the symbol's value: aliases of one body share it
};

// The defined dynamic symbols of library by name; empty when nm gives nothing.
std::map<std::string, DynSym> dynamic_symbols(const std::string &library);
// The same, the binding letter only.
std::map<std::string, char> symbol_types(const std::string &library);

// One line of a names file: "NAME BINDING [TARGET]", the names written without the model prefix (which
// stands after a leading "__"); BINDING as nm prints it, TARGET the body a weak name is an alias of.
// Empty lines and lines starting with '#' are comments.
struct Listed {
    std::string name, binding, target;
};
std::vector<Listed> listed_names(const std::string &file);

// A listed name with the model prefix.
std::string full_name(const std::string &prefix, const std::string &name);

// Expects every listed name once, exported with its binding, and a weak name at the address of its
// target, itself a global text symbol.
void expect_listed(const std::map<std::string, DynSym> &syms, const std::vector<Listed> &list,
                   const std::string &prefix);

// The walker (without prefix) whose node a listed handler name (cont_, list_ or leaf_ taken off) or
// augments hook name (_parse_augments taken off) belongs to; empty for a "__" body, a when
// function or another name.
std::string walker_of(const std::string &name);

// How many names of the list are of each kind: "hook body" and "hook" (an augments hook's "__" body and its weak
// plain name), "generated body" and "generated" (a handler's generated "__" body and its weak plain name), or the
// default a weak handler name is bound to (its target, as "duck_map_leaf").  Expects bodies global ("T"), every other
// name weak ("W"), a weak name over a "__" body to be that body's plain name, a handler name bound to the default of
// its own kind.
std::map<std::string, size_t> count_listed(const std::vector<Listed> &list);

// Expects no walker of a listed name (walker_of) exported by syms; returns how many walkers the list names.
size_t expect_walkers_hidden(const std::map<std::string, DynSym> &syms, const std::vector<Listed> &list,
                             const std::string &prefix);

// The generated header of every schema file of schema_dir: gen_dir/ocifmgr/<basename>.h, the basename spelt as
// the build spells it (every character outside [A-Za-z0-9] an "_"), in the order of the file names; with
// direction "read" or "edit" those of that direction only.
std::vector<std::string> generated_headers(const std::string &schema_dir, const std::string &gen_dir,
                                           const std::string &direction = "");

#if defined(OCIFMGR_SOURCE_DIR) && defined(OCIFMGR_BINARY_DIR)
// The generated headers of the library's models (schema/).
inline std::vector<std::string> model_headers(const std::string &direction = "") {
    return generated_headers(OCIFMGR_SOURCE_DIR "/schema", OCIFMGR_BINARY_DIR "/gen", direction);
}
#endif

// The names a generated header declares of its own (a name of another file or library that it declares too
// carries no visibility) of the subtrees whose first path word is one of words, by visibility (true:
// exported).  A name is taken with the model prefix off (after an optional "__") when
// an optional kind infix (cont_, list_, leaf_), "lvl" and its letter are followed by one of the words,
// whole.
std::map<std::string, bool> declared_names(const std::string &header, const std::string &prefix,
                                           const std::vector<std::string> &words);

// The prefix of the bundle-manager operational model's names.
inline const std::string kBundleMgrPrefix = "ymap_qo_ocif_zarvokelqvbundlemgroper_";

inline bool ends_with(const std::string &s, const std::string &tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

#ifdef OCIFMGR_BINARY_DIR
// The dynamic symbols of the library the tests are built with, read once.
inline const std::map<std::string, DynSym> &library_symbols() {
    static const auto s = dynamic_symbols(OCIFMGR_LIBRARY);
    return s;
}
#endif

}  // namespace symtest

#endif  // OCIFMGR_TESTS_DYNAMIC_SYMBOLS_H
