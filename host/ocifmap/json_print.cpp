/* Output data tree -> RFC 7951 JSON, plain printer (see json_print.h). */
#include "json_print.h"

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "json_decode.h"

namespace ocifmap {

using ojson = nlohmann::ordered_json;

bool is_list_entry_kind(const yfw_map_node *n) { return n != nullptr && n->schema_kind == YFW_MAP_KIND_LIST_ENTRY; }

// A null namespace gives an empty string. An unknown one gives the namespace text, so the member
// name built from it in members still tells two unknown namespaces apart.
std::string module_name_of_ns(const char *ns)
{
    if (ns == nullptr) {
        return "";
    }
    const ModuleInfo *m = find_module_by_ns(ns);
    return m != nullptr ? m->name : ns;
}

namespace {

// Two null namespaces count as equal, and a null one never equals a text. Equal pointers settle
// the answer without strcmp, which must not be given null.
bool same_ns(const char *a, const char *b)
{
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return a == b || std::strcmp(a, b) == 0;
}

const char *tag_of(const yfw_map_node *n) { return n->tag != nullptr ? n->tag : ""; }

bool has_value(const yfw_map_node *n) { return n->value != nullptr; }

// Both the count and the pointer are tested, so a record with a count but no array is treated as
// childless and the callers can index children directly.
bool has_kids(const yfw_map_node *n) { return n->child_count > 0 && n->children != nullptr; }

// An operation that op_name does not know is written as its decimal number, so it still appears in
// the output instead of being dropped.
ojson op_annotation(uint32_t op)
{
    ojson a = ojson::object();
    const char *name = op_name(op);
    a["ietf-netconf:operation"] = name != nullptr ? name : std::to_string(op);
    return a;
}

// Recursive printer: members groups siblings and picks their JSON form, fill_object writes one
// node into an object and calls members again for its children.
class Printer {
public:
    explicit Printer(const PrintOptions &o) : opts_(o) {}

    /* Fills obj with the members for the children of parent (whose namespace is parent_ns). */
    void members(ojson &obj, const yfw_map_node *kids, uint32_t count, const char *parent_ns, size_t depth)
    {
        /* Group by name in first-appearance order. */
        struct Group {
            std::string name;
            std::vector<const yfw_map_node *> nodes;
        };
        std::vector<Group> groups;
        // Maps a member name to its position in groups. A position stays right when push_back
        // moves the vector's storage, where a pointer would not.
        std::unordered_map<std::string, size_t> index;
        for (uint32_t i = 0; i < count; ++i) {
            const yfw_map_node *c = &kids[i];
            std::string name = tag_of(c);
            // A child without a namespace belongs to its parent's and stays unqualified. At the
            // top parent_ns is null, so a node with a namespace is qualified there. Grouping uses
            // the qualified name, so one tag in two namespaces makes two members.
            if (!same_ns(c->ns, parent_ns) && c->ns != nullptr) {
                name = module_name_of_ns(c->ns) + ":" + name;
            }
            // For a new name the current size is the position the group is about to get; for a
            // known name emplace changes nothing and returns the old position. Children mtu, name,
            // mtu give two groups: mtu with nodes 0 and 2, name with node 1.
            auto [it, fresh] = index.emplace(name, groups.size());
            if (fresh) {
                groups.push_back(Group{name, {}});
            }
            groups[it->second].nodes.push_back(c);
        }
        for (const Group &g : groups) {
            // The first node decides the JSON form of the whole group.
            const yfw_map_node *first = g.nodes.front();
            const bool entries = opts_.is_entry(first);
            if (entries) {
                ojson arr = ojson::array();
                for (const yfw_map_node *n : g.nodes) {
                    arr.push_back(object_of(n, depth + 1));
                }
                obj[g.name] = std::move(arr);
            } else if (g.nodes.size() > 1 && !has_kids(first)) {
                /* A leaf-list (or a leaf added twice): values in order. */
                ojson arr = ojson::array();
                // Runs parallel to the values, with null where a value has no operation, because
                // RFC 7952 pairs annotations with leaf-list entries by position. Values a and b
                // with an operation on b give [null, {...}].
                ojson anns = ojson::array();
                bool any_op = false;
                for (const yfw_map_node *n : g.nodes) {
                    arr.push_back(has_value(n) ? ojson(n->value) : ojson(nullptr));
                    anns.push_back(n->op != 0 ? op_annotation(n->op) : ojson(nullptr));
                    any_op = any_op || n->op != 0;
                }
                obj[g.name] = std::move(arr);
                if (any_op) {
                    obj["@" + g.name] = std::move(anns);
                }
            } else {
                /* Containers repeated under one name are merged in order. */
                if (has_kids(first) || g.nodes.size() > 1) {
                    ojson o = ojson::object();
                    for (const yfw_map_node *n : g.nodes) {
                        fill_object(o, n, depth + 1);
                    }
                    obj[g.name] = std::move(o);
                } else if (has_value(first)) {
                    obj[g.name] = first->value;
                    if (first->op != 0) {
                        obj["@" + g.name] = op_annotation(first->op);
                    }
                } else {
                    obj[g.name] = ojson::array({nullptr});
                    if (first->op != 0) {
                        obj["@" + g.name] = op_annotation(first->op);
                    }
                }
            }
        }
    }

    ojson object_of(const yfw_map_node *n, size_t depth)
    {
        ojson o = ojson::object();
        fill_object(o, n, depth);
        return o;
    }

    void fill_object(ojson &o, const yfw_map_node *n, size_t depth)
    {
        // When several containers are merged into one object, the first operation found is the one
        // kept.
        if (n->op != 0 && !o.contains("@")) {
            o["@"] = op_annotation(n->op);
        }
        // The operation is written before this test, so a node cut here still shows it. Top
        // objects arrive with depth 1: with max_depth 2 their members are printed, and an object
        // among those members holds only the "..." text.
        if (depth >= opts_.max_depth) {
            o["..."] = "deeper than " + std::to_string(opts_.max_depth) + " levels";
            return;
        }
        if (has_kids(n)) {
            members(o, n->children, n->child_count, n->ns, depth);
        }
    }

private:
    // A reference, so the options must outlive the printer; print_plain keeps both within one
    // call.
    const PrintOptions &opts_;
};

}  // namespace

std::string print_plain(const yfw_map_node *root, const PrintOptions &opts)
{
    ojson doc = ojson::object();
    if (root != nullptr) {
        Printer p(opts);
        if (root->tag == nullptr || root->tag[0] == '\0') {
            if (has_kids(root)) {
                p.members(doc, root->children, root->child_count, nullptr, 0);
            }
        } else {
            // A named root is passed as an array of one node, so it gets the same grouping and
            // qualification as a child.
            p.members(doc, root, 1, nullptr, 0);
        }
    }
    // The replace handler turns invalid UTF-8 in a value into the replacement character; the
    // default handler would throw.
    return doc.dump(opts.indent, ' ', false, ojson::error_handler_t::replace) + "\n";
}

}  // namespace ocifmap
