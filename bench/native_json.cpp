// Benchmark workloads as JSON (see native_json.h).
#include "native_json.h"

#include <cstdio>
#include <cstring>

#include "yfwhost/host.h"

namespace ocifbench {

namespace {

void put_string(std::string &out, const char *s) {
    out += '"';
    for (const char *p = s; *p; ++p) {
        // Unsigned, so that bytes from 0x80 up do not turn negative and fall under the control
        // test; UTF-8 text passes through unchanged.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// Takes 1 to 15 digits without a leading zero, so "0" and "9014" are numbers while "007", "-5" and
// the empty text become strings. JSON allows no leading zeros, and 15 digits still fit a double
// exactly.
bool is_number(const char *v) {
    const size_t n = strlen(v);
    if (n == 0 || n > 15 || (v[0] == '0' && n > 1)) return false;
    for (size_t i = 0; i < n; ++i)
        if (v[i] < '0' || v[i] > '9') return false;
    return true;
}

bool same_ns(const char *a, const char *b) { return a == b || (a && b && strcmp(a, b) == 0); }

void put_name(std::string &out, const yfw_map_node *n, const char *parent_ns) {
    std::string name;
    // A node without a namespace is never qualified. A null parent_ns differs from every
    // namespace, which is how the top records get their module name.
    if (n->ns && !same_ns(n->ns, parent_ns)) name = yfwhost::ns_module(n->ns) + ":";
    name += n->tag;
    put_string(out, name.c_str());
    out += ':';
}

bool has_kids(const yfw_map_node *n) { return (n->flags & YFW_MAP_NF_CHILDREN) && n->children && n->child_count; }

// Declared ahead because put_members() and put_value() call each other down the tree.
void put_value(std::string &out, const yfw_map_node *n);

// The members for the children of parent: entries of one tag as one array.
void put_members(std::string &out, const yfw_map_node *kids, uint32_t count, const char *parent_ns) {
    bool first = true;
    for (uint32_t i = 0; i < count; ++i) {
        const yfw_map_node *c = &kids[i];
        // Only neighbours form a run: for the tags a, a, b the first a prints both entries, the
        // second is skipped and b follows. Entries of one tag must therefore lie side by side, or
        // the member name would appear twice.
        if (c->schema_kind == YFW_MAP_KIND_LIST_ENTRY && i > 0 && kids[i - 1].schema_kind == YFW_MAP_KIND_LIST_ENTRY &&
            strcmp(kids[i - 1].tag, c->tag) == 0)
            continue;  // printed with the first entry of its run
        if (!first) out += ',';
        first = false;
        put_name(out, c, parent_ns);
        if (c->schema_kind == YFW_MAP_KIND_LIST_ENTRY) {
            out += '[';
            for (uint32_t j = i; j < count && kids[j].schema_kind == YFW_MAP_KIND_LIST_ENTRY &&
                                 strcmp(kids[j].tag, c->tag) == 0;
                 ++j) {
                if (j > i) out += ',';
                put_value(out, &kids[j]);
            }
            out += ']';
        } else {
            put_value(out, c);
        }
    }
}

void put_value(std::string &out, const yfw_map_node *n) {
    // A list entry is an object even when it has no children, and then prints as {}.
    if (has_kids(n) || n->schema_kind == YFW_MAP_KIND_LIST_ENTRY) {
        out += '{';
        if (has_kids(n)) put_members(out, n->children, n->child_count, n->ns);
        out += '}';
    } else if (!n->value) {
        // Tested before the branches below, which all read the value.
        out += "[null]";
    } else if (const char *id = yfwhost::identity_ns(n)) {
        put_string(out, (yfwhost::ns_module(id) + ":" + n->value).c_str());
    } else if (is_number(n->value) || strcmp(n->value, "true") == 0 || strcmp(n->value, "false") == 0) {
        out += n->value;
    } else {
        put_string(out, n->value);
    }
}

}  // namespace

std::string workload_json(const Workload &w) {
    std::string out;
    out.reserve(w.nodes * 40);
    out += '{';
    for (size_t i = 0; i < w.tops.size(); ++i) {
        if (i) out += ',';
        // Each top is a run of one, so put_members() writes no comma between tops; this loop does.
        put_members(out, w.tops[i], 1, nullptr);
    }
    out += "}\n";
    return out;
}

}  // namespace ocifbench
