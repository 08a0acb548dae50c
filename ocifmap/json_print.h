/*
 * Output data tree -> RFC 7951 JSON.
 *
 * Native documents have no schema here and go through the plain printer
 * below (values as JSON strings); published documents go through the
 * published models (yang_check.h), which encode numbers, booleans,
 * counters and identities as the models say.
 *
 * The plain printer reads a tree of records (tag, value, ns, op, children,
 * child_count; see yfwhost/host.h) or the stand-in's output tree itself:
 *   - a record with tag "" (the output tree's root node) is the tree root:
 *     its children are the top members; any other record is printed as the
 *     one top member;
 *   - names are module-qualified ("Zarvo-KEL-QV-ifmgr-cfg:mtus") at the top
 *     and wherever a node's namespace differs from its parent's;
 *   - list entries (EntryTest for records, OutNode::entry in the output
 *     tree) with the same tag and namespace form one array, in insertion
 *     order; repeated leaves of one tag a leaf-list;
 *   - a node with children is an object; a leaf with a value is a string; a
 *     node with neither is the empty leaf [null];
 *   - an operation (op 1..4) is an RFC 7952 annotation: "@" inside an
 *     object, "@name" beside a leaf, {"ietf-netconf:operation": "delete"}.
 * It writes as it goes (out_stream.h): time and memory in proportion to the
 * answer.
 */
#ifndef OCIFMAP_JSON_PRINT_H
#define OCIFMAP_JSON_PRINT_H

#include <functional>
#include <string>
#include <string_view>

#include "ocifmgr/yfw_types.h"
#include "out_stream.h"
#include "yfwhost/host.h"

namespace ocifmap {

/* Whether an output record is a list entry. */
using EntryTest = std::function<bool(const yfw_map_node *)>;

/* The default test: schema_kind 4 (list entry). */
bool is_list_entry_kind(const yfw_map_node *n);

struct PrintOptions {
    EntryTest is_entry = is_list_entry_kind;
    int indent = 2;         /* -1: one line */
    size_t max_depth = 512; /* deeper nodes are printed as "..." strings */
    /* Published printing of a tree of records: the place in the input of a refused record (" at ..."), in its line. */
    std::function<std::string(const yfw_map_node *)> place;
};

/* The module name used to qualify a namespace text (the text itself when unknown). */
std::string module_name_of_ns(const char *ns);

/* A JSON string as the plain printer writes it (control characters escaped, bad UTF-8 replaced). */
void write_json_string(OutStream &out, std::string_view s);

/* The plain printer: the tree below root (or root itself) as RFC 7951 JSON, with a final newline. */
std::string print_plain(const yfw_map_node *root, const PrintOptions &opts = PrintOptions());
void print_plain(const yfw_map_node *root, OutStream &out, const PrintOptions &opts = PrintOptions());
void print_plain(const yfwhost::OutNode *root, OutStream &out, const PrintOptions &opts = PrintOptions());

}  // namespace ocifmap

#endif /* OCIFMAP_JSON_PRINT_H */
