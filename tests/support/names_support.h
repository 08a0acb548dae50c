// Helpers of the exported-name checks: a list of names of the library
// (tests/*_names.txt: one name a line with its nm binding and, for a weak
// name, what it aliases) checked against the built library's dynamic symbol
// table (dynamic_symbols.h).
#ifndef OCIFMGR_TESTS_NAMES_SUPPORT_H
#define OCIFMGR_TESTS_NAMES_SUPPORT_H

#include <map>
#include <string>
#include <vector>

#include "dynamic_symbols.h"

namespace namestest {

// One line of a names list.
struct Listed {
    std::string name;
    char binding = '?';
    std::string alias;    // "body" (the same name with a leading "__"), "container", "list", "leaf", or empty
    std::string section;  // the last comment line above it, without "# "
};
std::vector<Listed> read_names(const std::string &path);

// The walker of a listed name of the model with the prefix: a handler name without its kind infix, a hook
// name without "_parse_augments"; empty for "__" bodies and names without alias.
std::string walker_of(const Listed &l, const std::string &prefix);

// What is wrong with the listed names in syms, one line each (empty when nothing): a name that is not exported,
// exported with another binding, or not at the address of what it aliases (the "__" body, or the model's default
// prefix + "duck_map_<kind>", which must be exported as T).
std::vector<std::string> binding_problems(const std::vector<Listed> &listed,
                                          const std::map<std::string, symtest::DynSym> &syms,
                                          const std::string &prefix);

}  // namespace namestest

#endif  // OCIFMGR_TESTS_NAMES_SUPPORT_H
