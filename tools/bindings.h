// What a schema file binds to hand-written code, and how much of it is mapped.
//
// Both are read off the parsed model, the same for either direction:
//   - the names hand-written code must define with a strong definition:
//     handlers bound `man`, augments hooks with `hook-body=man`, and the
//     functions a generated body hands its node to (`=> call NAME`); until
//     one is written its name resolves to a weak default, which the build's
//     check of the library (scripts/check-man-names.sh) refuses;
//   - one line of counts: the nodes by the binding of their handler.
#ifndef OCIFGEN_BINDINGS_H
#define OCIFGEN_BINDINGS_H

#include <string>
#include <vector>

#include "schema.h"

namespace ocifgen {

struct ManName {
    std::string name;
    int line;         // schema line of the node (or action) that binds it
    std::string via;  // for a row a template placed: the template uses (Node::via)
};

// Every name the file binds to hand-written code, once each, in file order.
std::vector<ManName> man_names(const Model &m);

struct BindingCounts {
    unsigned gen = 0, man = 0, def = 0, ext = 0;  // nodes whose handler is bound so (a call node counts as extern)
    unsigned none = 0;                            // nodes walked without a handler of their own
};

BindingCounts count_bindings(const Model &m);

// "zarvo-kel-qv-ifmgr-cfg.read: 12 gen, 9 man, 40 default, 3 extern" (", 2 without handler" when there are any).
std::string binding_summary(const Model &m);

}  // namespace ocifgen

#endif  // OCIFGEN_BINDINGS_H
