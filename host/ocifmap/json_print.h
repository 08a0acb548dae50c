/*
 * Output data tree -> RFC 7951 JSON.
 *
 * Native documents have no schema here and go through the plain printer
 * below (values as JSON strings); published documents go through libyang
 * (yang_check.h), which encodes numbers, booleans, counters and identities
 * as the models say.
 *
 * The plain printer reads the output tree's records (tag, value, ns, op,
 * children, child_count; see yfwhost/host.h):
 *   - a record with tag "" is the tree root: its children are the top
 *     members; any other record is printed as the one top member;
 *   - names are module-qualified ("Zarvo-KEL-QV-ifmgr-cfg:mtus") at the top
 *     and wherever a node's namespace differs from its parent's;
 *   - list entries (EntryTest) with the same tag and namespace form one
 *     array, in insertion order; repeated leaves of one tag a leaf-list;
 *   - a node with children is an object; a leaf with a value is a string; a
 *     node with neither is the empty leaf [null];
 *   - an operation (op 1..4) is an RFC 7952 annotation: "@" inside an
 *     object, "@name" beside a leaf, {"ietf-netconf:operation": "delete"}.
 */
#ifndef OCIFMAP_JSON_PRINT_H
#define OCIFMAP_JSON_PRINT_H

#include <functional>
#include <string>

#include "ocifmgr/yfw_types.h"

namespace ocifmap {

/* Whether an output record is a list entry. */
using EntryTest = std::function<bool(const yfw_map_node *)>;

/* The default test: schema_kind 4 (list entry). */
bool is_list_entry_kind(const yfw_map_node *n);

struct PrintOptions {
    EntryTest is_entry = is_list_entry_kind;
    int indent = 2;          /* -1: one line */
    size_t max_depth = 512;  /* deeper nodes are printed as "..." strings */
};

/* The module name used to qualify a namespace text (the text itself when unknown). */
std::string module_name_of_ns(const char *ns);

/* The plain printer: the tree below root (or root itself) as RFC 7951 JSON, with a final newline. */
std::string print_plain(const yfw_map_node *root, const PrintOptions &opts = PrintOptions());

}  // namespace ocifmap

#endif /* OCIFMAP_JSON_PRINT_H */
