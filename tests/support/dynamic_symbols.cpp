#include "dynamic_symbols.h"

#include <cstdio>

namespace symtest {

std::map<std::string, DynSym> dynamic_symbols(const std::string &library) {
    std::map<std::string, DynSym> out;
    const std::string cmd = "nm -D --defined-only '" + library + "' 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char line[4096];
    while (fgets(line, sizeof line, p)) {
        char addr[64], type[8], name[3000];
        if (sscanf(line, "%63s %7s %2999s", addr, type, name) == 3) out[name] = DynSym{type[0], addr};
    }
    pclose(p);
    return out;
}

std::map<std::string, char> symbol_types(const std::string &library) {
    std::map<std::string, char> out;
    for (const auto &[name, sym] : dynamic_symbols(library)) out[name] = sym.type;
    return out;
}

}  // namespace symtest
