// The dynamic symbol table of a shared library, as nm -D prints it.
#ifndef OCIFMGR_TESTS_DYNAMIC_SYMBOLS_H
#define OCIFMGR_TESTS_DYNAMIC_SYMBOLS_H

#include <map>
#include <string>

namespace symtest {

struct DynSym {
    char type;         // T text, W weak, D data, B bss, ...
    std::string addr;  // the symbol's value: aliases of one body share it
};

// The defined dynamic symbols of library by name; empty when nm gives nothing.
std::map<std::string, DynSym> dynamic_symbols(const std::string &library);
// The same, the binding letter only.
std::map<std::string, char> symbol_types(const std::string &library);

}  // namespace symtest

#endif  // OCIFMGR_TESTS_DYNAMIC_SYMBOLS_H
