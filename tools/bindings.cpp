// Hand-written names and binding counts of a schema file (bindings.h).
#include "bindings.h"

#include <set>

namespace ocifgen {

// Reads a parsed model's nodes in schema pre-order, in two independent passes that change nothing
// in it. One gathers the hand-written names from handlers, hooks and call actions; a repeated name
// keeps the line and template use of its first binding. The other puts each node in one counter,
// and the summary prints those totals.
std::vector<ManName> man_names(const Model &m) {
    std::vector<ManName> out;
    std::set<std::string> seen;
    for (const Node *n : m.preorder) {
        auto add = [&](const std::string &name, int line) {
            if (!name.empty() && seen.insert(name).second) out.push_back(ManName{name, line, n->via});
        };
        if (n->bind == Bind::Man) add(n->handler, n->line);
        if (n->hook_bind == Bind::Man) add(n->hook, n->line);
        for (const Action &a : n->actions) {
            if (a.verb != "call" || a.args.empty()) continue;
            const std::string &fn = a.args[0];
            // A leading "$" stands for the model's prefix: with prefix "ab_", "$foo" becomes
            // "ab_foo".
            add(!fn.empty() && fn[0] == '$' ? m.prefix + fn.substr(1) : fn, a.line);
        }
    }
    return out;
}

BindingCounts count_bindings(const Model &m) {
    BindingCounts c;
    for (const Node *n : m.preorder) {
        // Tested before the switch, so a node with an empty handler is never counted by its
        // binding, even Gen or Man.
        if (n->handler.empty() || n->bind == Bind::None) {
            if (n->kind == Kind::Call)
                ++c.ext;
            else
                ++c.none;
            continue;
        }
        switch (n->bind) {
        case Bind::Gen: ++c.gen; break;
        case Bind::Man: ++c.man; break;
        case Bind::Default: ++c.def; break;
        case Bind::Extern: ++c.ext; break;
        case Bind::None: break;
        }
    }
    return c;
}

std::string binding_summary(const Model &m) {
    const BindingCounts c = count_bindings(m);
    std::string s = m.basename + ": " + std::to_string(c.gen) + " gen, " + std::to_string(c.man) + " man, " +
                    std::to_string(c.def) + " default, " + std::to_string(c.ext) + " extern";
    if (c.none) s += ", " + std::to_string(c.none) + " without handler";
    return s;
}

}  // namespace ocifgen
