// The dynamic symbol table of a shared library, as nm -D prints it, and the
// lists of exported names that tests hold against it.
#ifndef OCIFMGR_TESTS_DYNAMIC_SYMBOLS_H
#define OCIFMGR_TESTS_DYNAMIC_SYMBOLS_H

#include <map>
#include <string>
#include <vector>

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

}  // namespace symtest

#endif  // OCIFMGR_TESTS_DYNAMIC_SYMBOLS_H
