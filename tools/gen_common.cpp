// What the two direction backends emit alike (gen_common.h), through the
// templates below (emit.h).
#include "gen_common.h"

#include <algorithm>
#include <cstdio>

#include "walk/tag_key.h"

namespace ocifgen {

namespace {

// ---------------------------------------------------------------- templates

// $0 the header, $1 the module, $2 the direction.
const char *kFileHead = R"cc(
#include <stdint.h>

#include "$0"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_types.h"
#include "walk/walk.h"

// $1, $2 direction.

)cc";

// $0 the declarations.
const char *kForeignNames = R"cc(
// Names of other files and libraries.
$0
)cc";

// A name of another file or library.  $0 name, $1 parameters.
const char *kExternDecl = R"cc(
extern "C" uint32_t $0($1);
)cc";

// A weak name of a function of this file.  $0 name, $1 parameters, $2 target.
const char *kWeakAlias = R"cc(
extern "C" __attribute__((visibility("default"))) uint32_t $0($1) __attribute__((weak, alias("$2")));
)cc";

// A weak name of a function of another file.  $0 name, $1 parameters, $2 target, $3 its arguments.
const char *kWeakForwarder = R"cc(
extern "C" __attribute__((visibility("default"))) __attribute__((weak)) uint32_t $0($1) {
    return $2($3);
}
)cc";

// One step of a generated body.  $0 function, $1 path, $2 ns, $3 value, $4 value mode, $5 when, $6 list flag,
// $7 add flags, $8 the action's schema line.
const char *kAdd = R"cc(
    {.fn = $0, .path = $1, .ns = $2, .value = $3, .value_mode = $4, .when = $5, .list_flag = $6u, .flags = $7u},  // line $8
)cc";

// The record of a generated function.  $0 slots, $1 record, $2 the function's name as a string, $3 form, $4 steps,
// $5 step count, $6 schema line, $7 the function itself (a field naming it).
const char *kBodyRecord = R"cc(
static constinit ocif::walk::Slots<ocif::walk::kBodySites> $0;
static const ocif::walk::Body $1 = {
    .sites = {.name = $2, .slots = $0.slot, .line = $6u},
    .form = ocif::walk::$3, .adds = $4, .add_count = $5u$7};
)cc";

// A generated handler, hook or default.  $0 name, $1 parameters, $2 more lines, $3 record.
const char *kBodyFn = R"cc(
extern "C" __attribute__((visibility("default"))) uint32_t $0($1) {
$2    return ocif::walk::body($3, ctx, node, tree);
}
)cc";

// A container's when function.  $0 name, $1 record.
const char *kWhenFn = R"cc(
extern "C" __attribute__((visibility("default"))) uint32_t $0(yfw_map_ctx *ctx, yfw_map_node *node) {
    return ocif::walk::when_body($1, ctx, node);
}
)cc";

// The comment in front of a node's definitions and of its row.  $0 indent, $1 row, $2 schema path, $3 where
// the schema file says it.
const char *kNodeComment = R"cc(
$0// [$1] $2, $3
)cc";

// The children of a row.  $0 array, $1 row indexes, $2 their tags.
const char *kKids = R"cc(
static const uint32_t $0[] = {$1};  // $2
)cc";

// The lookup of a row's children by tag.  $0 array, $1 slots (key, position + 1), $2 the schema path.
const char *kKidSlots = R"cc(
static const ocif::walk::TagSlot $0[] = {$1};  // $2
)cc";

// The next child bearing the same tag, per child.  $0 array, $1 position + 1 of each, 0 none.
const char *kKidTwins = R"cc(
static const uint16_t $0[] = {$1};
)cc";

// A row's lookup.  $0 slots, $1 twins, $2 multiplier, $3 bits, $4 and $5 the positions its keys read.
const char *kRowLookup = R"cc(,
     .lookup = {.slots = $0, .twins = $1, .seed = $2, .bits = $3, .p = $4, .q = $5})cc";

// The message filter slots of a row: as many as its kind has sites.  $0 slots, $1 kind.
const char *kRowSlots = R"cc(
static constinit ocif::walk::Slots<ocif::walk::site_count(ocif::walk::$1)> $0;
)cc";

// One row of the node table.  $0 name, $1 slots, $2 line, $3 tag, $4 kind, $5 flags, $6 container handler,
// $7 handler, $8 hook, $9 list path, $10 children, $11 child count, $12 the edit direction's own fields,
// $13 the site lines or nothing, $14 the lookup of the children or nothing, $15 the record of the generated
// body behind the handler's name or nothing.
const char *kRow = R"cc(
    {.sites = {.name = $0, .slots = $1, .line = $2u$13}, .tag = $3, .kind = ocif::walk::$4, .flags = $5,
     .container_handler = $6, .handler = $7, .hook = $8,
     .list_path = $9, .children = $10, .child_count = $11u$12$14$15},
)cc";

// The site lines of rows: how many lines below its line each site of a row stands.  $0 array, $1 distances.
const char *kBelow = R"cc(
static const uint8_t $0[] = {$1};
)cc";

// The edit direction's own fields of a row.  $0 key tag, $1 key row, $2 expansion, $3 its length,
// $4 childless expansion, $5 its length.
const char *kEditRowFields = R"cc(,
     .key_tag = $0, .key_row = $1, .expand = $2, .expand_count = $3u,
     .childless = $4, .childless_count = $5u)cc";

// The node table.  $0 rows, $1 direction, $2 namespace, $3 row count, $4 the model's name.
const char *kTable = R"cc(

// The node table: one row per schema node, in schema pre-order.
static const ocif::walk::Row kRows[$3] = {
$0};
// The model, by a name of the library's own (not exported) for programs linked with its objects.
namespace ocif::walk::models {
extern const Model $4 __attribute__((visibility("hidden")));
const Model $4 = {.direction = ocif::walk::$1, .ns = $2, .rows = kRows, .row_count = $3u};
}  // namespace ocif::walk::models
static const ocif::walk::Model &kModel = ocif::walk::models::$4;

)cc";

// A thin walker entering the walk at its row.  $0 visibility and linkage, $1 name, $2 parameters, $3 row.
const char *kWalker = R"cc(
extern "C" $0 uint32_t $1($2) {
    return ocif::walk::walk(kModel, $3u, ctx, node, tree);
}
)cc";

// The keys of tags with positions p and q.
std::vector<uint64_t> keys_of(const std::vector<std::string> &tags, uint8_t p, uint8_t q) {
    std::vector<uint64_t> k;
    k.reserve(tags.size());
    for (const std::string &t : tags) k.push_back(ocif::walk::tag_key(t.data(), t.size(), p, q));
    return k;
}

template <class T>
bool all_distinct(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return std::adjacent_find(v.begin(), v.end()) == v.end();
}

}  // namespace

bool tag_lookup(const std::vector<std::string> &tags, TagLookupPlan &plan) {
    std::vector<std::string> distinct;
    size_t longest = 0;
    for (const std::string &t : tags) {
        if (t.empty() || t.size() > 255) return false;
        if (std::find(distinct.begin(), distinct.end(), t) == distinct.end()) distinct.push_back(t);
        longest = std::max(longest, t.size());
    }
    if (distinct.empty() || tags.size() > UINT16_MAX) return false;
    // The first pair of positions, in order, that keeps the keys apart.
    bool keyed = false;
    std::vector<uint64_t> keys;
    for (size_t p = 0; p < longest && !keyed; ++p)
        for (size_t q = p; q < longest && !keyed; ++q) {
            keys = keys_of(distinct, static_cast<uint8_t>(p), static_cast<uint8_t>(q));
            if (all_distinct(keys)) {
                plan.p = static_cast<uint8_t>(p);
                plan.q = static_cast<uint8_t>(q);
                keyed = true;
            }
        }
    if (!keyed) return false;
    // The smallest table of at least two slots per tag, and the first multiplier that gives every key a slot.
    uint8_t bits = 1;
    while ((size_t{1} << bits) < 2 * distinct.size()) ++bits;
    for (; bits <= 16; ++bits)
        for (uint64_t k = 1; k <= 4096; ++k) {
            const uint64_t seed = (k * 0x9E3779B97F4A7C15ull) | 1u;
            std::vector<uint32_t> at;
            at.reserve(keys.size());
            for (uint64_t key : keys) at.push_back(ocif::walk::tag_slot(key, seed, bits));
            if (!all_distinct(at)) continue;
            plan.seed = seed;
            plan.bits = bits;
            plan.slots.assign(size_t{1} << bits, TagLookupPlan::Slot{});
            for (size_t j = 0; j < tags.size(); ++j) {
                const size_t d =
                    static_cast<size_t>(std::find(distinct.begin(), distinct.end(), tags[j]) - distinct.begin());
                TagLookupPlan::Slot &s = plan.slots[at[d]];
                if (s.pos == 0) s = TagLookupPlan::Slot{keys[d], static_cast<uint32_t>(j + 1)};
            }
            plan.twins.assign(tags.size(), 0);
            plan.has_twins = false;
            for (size_t j = 0; j < tags.size(); ++j)
                for (size_t l = j + 1; l < tags.size(); ++l)
                    if (tags[l] == tags[j]) {
                        plan.twins[j] = static_cast<uint16_t>(l + 1);
                        plan.has_twins = true;
                        break;
                    }
            return true;
        }
    return false;
}

std::string flags_text(const std::vector<std::string> &flags) {
    if (flags.empty()) return "0";
    std::string f = flags[0];
    for (size_t k = 1; k < flags.size(); ++k) f += " | " + flags[k];
    return f;
}

Backend::Backend(const Model &model, Output &o, std::string &e, const char *dir)
    : m(model), out(o), err(e), direction(dir), records(model.prefix) {}

bool Backend::fail(const Node *n, const std::string &msg) {
    err = m.error_at(n, msg);
    return false;
}

bool Backend::fail(const Node *n, int line, const std::string &msg) {
    err = m.error_at(n, line, msg);
    return false;
}

void Backend::decl(const std::string &name, bool cont, const char *vis) {
    if (declared.count(name)) return;
    declared.insert(name);
    out.decls += std::string(vis) + " uint32_t " + name + "(" + params(cont) + ");\n";
}

void Backend::extern_decl(const std::string &name, bool cont, bool in_header) {
    if (declared.count(name)) return;
    declared.insert(name);
    fwd += fill(kExternDecl, name, params(cont));
    if (in_header) out.decls += "uint32_t " + name + "(" + params(cont) + ");\n";
}

void Backend::weak_alias(const std::string &name, const std::string &target, bool cont) {
    if (defined.count(name)) return;
    decl(name, cont, kExport);
    defined.insert(name);
    if (defined.count(target)) {
        if (body_records.count(target)) body_records[name] = body_records.at(target);
        body += fill(kWeakAlias, name, params(cont), target);
    } else {
        extern_decl(target, cont, false);
        body +=
            fill(kWeakForwarder, name, params(cont), target, cont ? "ctx, node, child_count, tree" : "ctx, node, tree");
    }
}

std::string Backend::add_line(const std::string &fn, const std::string &path, const std::string &ns,
                              const std::string &value, const std::string &mode, const std::string &when,
                              uint32_t list_flag, uint32_t flags, int line) {
    return fill(kAdd, fn, path, ns, value, mode, when, list_flag, flags, line);
}

void Backend::body_fn(const std::string &name, const std::string &owner, bool cont, const char *form,
                      const std::string &steps, size_t step_count, int line) {
    decl(name, cont, kExport);
    defined.insert(name);
    std::string adds = "nullptr";
    if (step_count != 0) {
        adds = records(owner, "adds");
        body += fill(kStaticArray, "ocif::walk::Add", adds, steps);
    }
    const std::string rec = records(owner, "body");
    body_records[name] = rec;
    body += fill(kBodyRecord, records(owner, "slots"), rec, c_string(name), form, adds, step_count, line,
                 std::string(cont ? ", .container_fn = " : ", .fn = ") + name);
    body += fill(kBodyFn, name, params(cont), cont ? "    (void)child_count;\n" : "", rec);
}

void Backend::when_fn(const std::string &name, int line) {
    defined.insert(name);
    declared.insert(name);
    out.decls += std::string(kExport) + " uint32_t " + name + "(yfw_map_ctx *ctx, yfw_map_node *node);\n";
    const std::string rec = records(name, "body");
    body += fill(kBodyRecord, records(name, "slots"), rec, c_string(name), "FORM_WHEN", "nullptr", 0, line, "");
    body += fill(kWhenFn, name, rec);
}

int Backend::defaults_line() const { return m.preorder.empty() ? 0 : m.preorder.front()->line; }

void Backend::defaults(const char *leaf_form, const char *list_form, const char *container_form) {
    if (m.header.count("defaults") && m.header.at("defaults") == "none") return;
    struct D {
        const std::string &name;
        const char *form;
        bool cont;
    };
    for (const D &d : {D{m.default_container, container_form, true}, D{m.default_list, list_form, false},
                       D{m.default_leaf, leaf_form, false}})
        if (!defined.count(d.name)) body_fn(d.name, d.name, d.cont, d.form, "", 0, defaults_line());
}

std::string Backend::below_array(const std::vector<uint32_t> &below) {
    std::string name = "kSitesBelow", list;
    for (size_t i = 0; i < below.size(); ++i) {
        name += "_" + std::to_string(below[i]);
        list += (i ? ", " : "") + std::to_string(below[i]);
    }
    if (below_arrays.insert(name).second) body += fill(kBelow, name, list);
    return name;
}

std::string Backend::node_comment(const Node &n, const char *indent) const {
    return fill(kNodeComment, indent, index.at(&n), schema_path(n), schema_place(m, n));
}

void Backend::table(const std::vector<RowText> &rows) {
    if (rows.empty()) return;
    std::string row_lines;
    body += "\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        const Node &n = *m.preorder[i];
        const RowText &r = rows[i];
        const std::string &self = n.kind == Kind::Call ? n.call : n.walker;
        std::string kids = "nullptr", tags, list;
        for (size_t j = 0; j < n.children.size(); ++j) {
            list += (j ? ", " : "") + std::to_string(index.at(n.children[j].get())) + "u";
            tags += (j ? ", " : "") + n.children[j]->tag;
        }
        std::string lookup;
        if (!n.children.empty()) {
            const std::string owner = self.empty() ? n.handler : self;
            kids = records(owner, "kids");
            body += fill(kKids, kids, list, tags);
            lookup = lookup_of(n, owner);
        }
        // A call row, and a read leaf walked inside its parent, report nothing of their own.
        std::string slots = "nullptr";
        if (r.kind != "K_CALL" && !self.empty()) {
            const std::string rec = records(self, "slots");
            body += fill(kRowSlots, rec, r.kind);
            slots = rec + ".slot";
        }
        const std::string edit = r.edit ? fill(kEditRowFields, r.key_tag, r.key_row, r.expand, r.expand_count,
                                               r.childless, r.childless_count)
                                        : "";
        row_lines += node_comment(n, "    ");
        // The generated body standing behind the handler's name, which the walk may run under the row's gate.
        const std::string &named = r.container_handler != "nullptr" ? r.container_handler : r.handler;
        const std::string handler_body =
            r.kind != "K_CALL" && body_records.count(named) ? ",\n     .handler_body = &" + body_records.at(named) : "";
        row_lines += fill(kRow, self.empty() ? "nullptr" : c_string(self), slots, n.line, c_string(n.tag), r.kind,
                          r.flags, r.container_handler, r.handler, r.hook, r.list_path, kids, n.children.size(), edit,
                          r.below.empty() ? "" : ", .below = " + r.below, lookup, handler_body);
    }
    body += fill(kTable, row_lines, direction, m.own_ns.empty() ? "nullptr" : m.own_ns, rows.size(), m.ident);
}

std::string Backend::lookup_of(const Node &n, const std::string &owner) {
    std::vector<std::string> tags;
    for (const auto &c : n.children) tags.push_back(c->tag);
    TagLookupPlan plan;
    // A row whose tags no lookup keeps apart compares its children in order.
    if (!tag_lookup(tags, plan)) return "";
    std::string slots;
    for (size_t k = 0; k < plan.slots.size(); ++k) {
        char text[48] = "{}";
        if (plan.slots[k].pos != 0)
            (void)std::snprintf(text, sizeof text, "{0x%010llxull, %uu}",  // at most 36 characters
                                static_cast<unsigned long long>(plan.slots[k].key), plan.slots[k].pos);
        slots += (k ? ", " : "") + std::string(text);
    }
    const std::string slots_name = records(owner, "kid_slots");
    body += fill(kKidSlots, slots_name, slots, schema_path(n));
    std::string twins_name = "nullptr";
    if (plan.has_twins) {
        std::string list;
        for (size_t k = 0; k < plan.twins.size(); ++k) list += (k ? ", " : "") + std::to_string(plan.twins[k]);
        twins_name = records(owner, "kid_twins");
        body += fill(kKidTwins, twins_name, list);
    }
    return fill(kRowLookup, slots_name, twins_name, std::to_string(plan.seed) + "ull", static_cast<unsigned>(plan.bits),
                static_cast<unsigned>(plan.p), static_cast<unsigned>(plan.q));
}

void Backend::walkers() {
    for (size_t i = 0; i < m.preorder.size(); ++i) {
        const Node &n = *m.preorder[i];
        if (n.kind == Kind::Call || n.walker.empty()) continue;
        defined.insert(n.walker);
        // Flag "weak": the walker's name is weak, so that a program linking the library's objects may put a
        // function of its own in its place (another mapping's test).
        const std::string vis =
            std::string(n.flag("export") ? kExport : kHidden) + (n.flag("weak") ? " __attribute__((weak))" : "");
        body += fill(kWalker, vis, n.walker, kParams, i);
    }
}

bool Backend::declare_walkers() {
    std::set<std::string> names;
    for (const Node *n : m.preorder) {
        if (n->walker.empty()) continue;
        if (n->kind == Kind::Call) return fail(n, "a call node has no walker of its own");
        if (!names.insert(n->walker).second)
            return fail(n, n->attr_line("walker"), "walker name used twice: " + n->walker);
        decl(n->walker, false, n->flag("export") ? kExport : kHidden);
    }
    return true;
}

void Backend::finish(const std::vector<RowText> &rows) {
    table(rows);
    walkers();
    out.source +=
        fill(kFileHead, out.header, m.module, m.direction) + (fwd.empty() ? "" : fill(kForeignNames, fwd)) + body;
}

}  // namespace ocifgen
