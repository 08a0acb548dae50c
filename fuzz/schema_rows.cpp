// The generator's rows as request trees (schema_rows.h).
#include "schema_rows.h"

#include <fstream>
#include <sstream>

#include "json_decode.h"

namespace ocif_fuzz {

// Rows keep the order of the file, and node_of() depends on that: a row's children are found by
// position and depth alone. The depth column must begin with a number, since std::stoi throws
// otherwise and nothing here catches it.
std::vector<Row> read_rows(const std::string &path) {
    std::vector<Row> out;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line)) {
        std::vector<std::string> cols;
        std::stringstream ss(line);
        std::string col;
        while (std::getline(ss, col, '\t')) cols.push_back(col);
        // A final empty column is not counted, because getline yields nothing after the last tab.
        // A line whose tag is empty thus splits into five columns and is skipped.
        if (cols.size() != 6) continue;
        Row r;
        r.prefix = cols[0];
        r.module = cols[1];
        r.direction = cols[2];
        r.depth = std::stoi(cols[3]);
        r.kind = cols[4];
        r.tag = cols[5];
        out.push_back(std::move(r));
    }
    return out;
}

namespace {

bool has(const std::string &tag, const char *part) { return tag.find(part) != std::string::npos; }

// A null from find_module() becomes an empty string, so m->ns is read only for a module that was
// found.
const char *ns_of(const std::string &module) {
    const ocifmap::ModuleInfo *m = ocifmap::find_module(module);
    return m != nullptr ? m->ns : "";
}

// The node of rows[i] and, below it, the rows that follow it one level deeper; i moves past them.
yfwhost::Spec node_of(const std::vector<Row> &rows, size_t &i, const char *ns) {
    const Row &r = rows[i];
    yfwhost::Spec s = r.kind == "leaf" || r.kind == "leaf-list" ? yfwhost::N(r.tag, seed_value(r.tag).c_str())
                                                                 : yfwhost::N(r.tag);
    // The schema kinds the JSON decoder gives: leaf 1, leaf-list entry 2, container 3, list entry 4.
    s.with_ns(ns).with_kind(r.kind == "leaf" ? 1u : r.kind == "leaf-list" ? 2u : r.kind == "list" ? 4u : 3u);
    // Stepping past the own row first means that each call consumes at least one row, so callers
    // need no increment after it.
    ++i;
    while (i < rows.size() && rows[i].depth > r.depth && rows[i].prefix == r.prefix) {
        // With depths 0, 1, 2, 1 the outer call adds two kids, and the recursive call for the
        // first kid takes the depth 2 row.
        if (rows[i].depth == r.depth + 1) {
            s.kids.push_back(node_of(rows, i, ns));
        } else {
            // A row that skips a level, such as depth 2 right after depth 0, has no parent and is
            // dropped. Without this step the loop would not end.
            ++i;
        }
    }
    return s;
}

// Places the children of every augment row of another module (same
// direction) below each node tagged like the augment row.
void place_augments(const std::vector<Row> &rows, const std::string &module, const std::string &direction,
                    yfwhost::Spec &s) {
    // The kids are visited before anything is added to s, so grafted nodes are not searched for
    // further augments and s.kids does not grow while it is iterated.
    for (yfwhost::Spec &kid : s.kids) place_augments(rows, module, direction, kid);
    for (size_t i = 0; i < rows.size();) {
        const Row &r = rows[i];
        if (r.kind != "augment" || r.depth != 0 || r.module == module || r.direction != direction || r.tag != s.tag) {
            ++i;
            continue;
        }
        // The augment row's own node is discarded and its children move to s, in the namespace of
        // the augmenting module.
        yfwhost::Spec aug = node_of(rows, i, ns_of(r.module));
        for (yfwhost::Spec &kid : aug.kids) s.kids.push_back(std::move(kid));
    }
}

}  // namespace

std::string seed_value(const std::string &tag) {
    // The first match wins, so the order matters: "bundle-name" must be caught here, or the
    // "-name" test below would make it "Eth0/1/2".
    if (has(tag, "bundle") && (has(tag, "name") || has(tag, "interface"))) return "Bundle-Ether1";
    if (has(tag, "interface") || tag == "name" || has(tag, "-name") || tag == "member") return "Eth0/1/2";
    if (has(tag, "mac")) return "00:11:22:33:44:55";
    if (tag == "state") return "im-state-up";
    if (tag == "active") return "act";
    if (tag == "enabled" || has(tag, "is-") || has(tag, "-enabled")) return "true";
    if (tag == "type") return "ethernetCsmacd";
    if (tag == "mode" || has(tag, "lacp-mode")) return "active";
    if (has(tag, "index")) return "5";
    if (has(tag, "protocol")) return "IPV4_UNICAST";
    return "1";
}

bool schema_tree(const std::vector<Row> &rows, const std::string &walker, const std::string &top, yfwhost::Spec &out) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        // The top row is matched by tag and by prefix. A walker name shorter than the prefix
        // compares unequal, so it is skipped without an error.
        if (r.depth != 0 || r.tag != top || r.kind == "augment" || walker.compare(0, r.prefix.size(), r.prefix) != 0)
            continue;
        out = node_of(rows, i, ns_of(r.module));
        place_augments(rows, r.module, r.direction, out);
        return true;
    }
    return false;
}

bool augment_tree(const std::vector<Row> &rows, const std::string &module, const std::string &tag,
                  yfwhost::Spec &out) {
    for (size_t i = 0; i < rows.size();) {
        const Row &r = rows[i];
        if (r.kind != "augment" || r.depth != 0 || r.module != module) {
            ++i;
            continue;
        }
        // node_of() moves i past the whole augment, so the search goes on with the next row when
        // no child has the tag. On failure out keeps its old value.
        yfwhost::Spec aug = node_of(rows, i, ns_of(r.module));
        for (yfwhost::Spec &kid : aug.kids) {
            if (kid.tag != tag) continue;
            out = kid;
            return true;
        }
    }
    return false;
}

}  // namespace ocif_fuzz
