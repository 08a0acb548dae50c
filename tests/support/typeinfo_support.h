// Helpers of the interface type-information tests: the native
// "interface-type-information" of an interface entry with every type
// container and every leaf, and the list of the subtree's exported names
// (tests/read/pfi-im-cmd-oper/typeinfo_names.txt).
#ifndef OCIFMGR_TESTS_TYPEINFO_SUPPORT_H
#define OCIFMGR_TESTS_TYPEINFO_SUPPORT_H

#include <initializer_list>
#include <string>
#include <vector>

#include "yfwhost/host.h"

namespace typeinfotest {

// A node holding kids, then one leaf of each tag (value "1").
yfwhost::Spec with_leaves(const std::string &tag, std::initializer_list<const char *> leaves,
                          std::initializer_list<yfwhost::Spec> kids = {});

// The type containers, each with all its leaves and with two entries of each list
// (two "member" entries, two "local-information" entries of "ips-info" with both
// sides, two "asserted-failure" entries per side, ...).
yfwhost::Spec srp_information();
yfwhost::Spec tunnel_information();
yfwhost::Spec bundle_information();
yfwhost::Spec serial_information();
yfwhost::Spec sonet_pos_information();
yfwhost::Spec tunnel_gre_information();
yfwhost::Spec pseudowire_head_end_information();
yfwhost::Spec cem_information();
yfwhost::Spec gcc_information();
// "interface-type-information" holding all nine and the leaf "interface-type-info".
yfwhost::Spec type_information();

// Tags of the subtree's list entries.
bool is_list_tag(const std::string &tag);

// Nodes of a built tree (yfwhost::Spec) by kind: leaves (a value, no children), list entries, containers.
struct Census {
    size_t leaves = 0, entries = 0, containers = 0;
};
Census census(const yfwhost::Spec &s);

// One line of typeinfo_names.txt.
struct Listed {
    std::string name;
    char binding = '?';
    std::string alias;  // "body", "container", "list", "leaf", or empty
};
std::vector<Listed> read_names(const std::string &path);
#ifdef OCIFMGR_SOURCE_DIR
inline std::vector<Listed> listed_names() { return read_names(OCIFMGR_SOURCE_DIR "/tests/read/pfi-im-cmd-oper/typeinfo_names.txt"); }
#endif

// The walker of a listed name: a handler name without its kind infix, a hook
// name without "_parse_augments"; empty for hook bodies and when hooks.
std::string walker_of(const Listed &l);

}  // namespace typeinfotest

#endif  // OCIFMGR_TESTS_TYPEINFO_SUPPORT_H
